#!/usr/bin/env python3
"""Side-by-side timing of two builds of a Google Benchmark program.

Runs BEFORE and AFTER alternately, one run of each per round with the order swapped every
round, pinned to one core, so that both see the same load; prints for every row the median and
the minimum CPU time over the rounds and their ratios (before / after). Used for the hint
search, where single runs swing by a third on a shared machine:

    bench/board/hint_ab.py OLD/bin/tolvanis_board_bench NEW/bin/tolvanis_board_bench \
        'BM_HintSearch/([3-9]|1[01]|18|19)/[0-3]$' --rounds 6 --core 9
"""
import argparse
import collections
import json
import statistics
import subprocess
import sys


def run_once(exe, pattern, core):
    out = subprocess.run(
        ['taskset', '-c', core, exe, '--benchmark_filter=' + pattern,
         '--benchmark_min_time=0.05', '--benchmark_format=json'],
        capture_output=True, text=True, check=True).stdout
    # Google Benchmark prints nothing at all when the filter matches no row.
    return json.loads(out)['benchmarks'] if out.strip() else []


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('before')
    parser.add_argument('after')
    parser.add_argument('filter', help='--benchmark_filter pattern')
    parser.add_argument('--rounds', type=int, default=6)
    parser.add_argument('--core', default='5', help='the core both builds are pinned to')
    args = parser.parse_args()

    # Keyed by side, not by path, so that a build against itself shows the noise.
    builds = (args.before, args.after)
    times = (collections.defaultdict(list), collections.defaultdict(list))
    units = {}
    for r in range(args.rounds):
        for side in ((0, 1) if r % 2 == 0 else (1, 0)):
            for row in run_once(builds[side], args.filter, args.core):
                times[side][row['name']].append(row['cpu_time'])
                units[row['name']] = row.get('time_unit', 'ns')
    if not times[0]:
        sys.exit('no benchmark matched ' + args.filter)

    print(f"{'row':28s} {'before med':>11s} {'after med':>11s} {'ratio':>7s} | "
          f"{'before min':>11s} {'after min':>11s} {'ratio':>7s}  CPU time")
    for name, before in times[0].items():
        after = times[1].get(name)
        if not after:
            continue
        mb, ma = statistics.median(before), statistics.median(after)
        nb, na = min(before), min(after)
        unit = units[name]
        print(f"{name:28s} {mb:9.3f}{unit:>2s} {ma:9.3f}{unit:>2s} {mb / ma:6.2f}x | "
              f"{nb:9.3f}{unit:>2s} {na:9.3f}{unit:>2s} {nb / na:6.2f}x")


if __name__ == '__main__':
    main()
