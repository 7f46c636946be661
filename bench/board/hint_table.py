#!/usr/bin/env python3
"""The README's hint-search table from one run of the board benchmark.

    build/board-release/bin/tolvanis_board_bench --benchmark_repetitions=5 \
        --benchmark_min_time=0.1 --benchmark_report_aggregates_only=true \
        --benchmark_out=board.json --benchmark_out_format=json
    bench/board/hint_table.py board.json

One row per board: the median CPU time of each search as the range over the four value tables,
then each baseline's time over this search's, taken table by table. Below the table it prints
the slowest median of this search and the lowest ratio to the port, the two figures the
targets are about.
"""
import collections
import json
import re
import sys

SEARCHES = ['BM_HintSearch', 'BM_Baseline_PortedSearch', 'BM_Baseline_MaskSearch',
            'BM_Reference_HintSearch']
TO_MICROSECONDS = {'ns': 0.001, 'us': 1.0, 'ms': 1000.0, 's': 1e6}


def read_medians(path):
    """{(search, board, table): median CPU µs} and {board: label}."""
    medians, labels = {}, {}
    for row in json.load(open(path))['benchmarks']:
        if row.get('aggregate_name') != 'median':
            continue
        m = re.match(r'(BM_\w+)/(\d+)/(\d)_median$', row['name'])
        if not m or m.group(1) not in SEARCHES:
            continue
        board, table = int(m.group(2)), int(m.group(3))
        medians[(m.group(1), board, table)] = row['cpu_time'] * TO_MICROSECONDS[row['time_unit']]
        labels[board] = row.get('label', str(board)).rsplit(', type', 1)[0]
    return medians, labels


def figure(x):
    """Three significant figures, thousands spaced: 0.0356, 79.2, 1 890."""
    s = f"{x:.3g}"
    if 'e' in s:
        s = str(int(float(s)))
    if '.' not in s and len(s) > 3:
        s = s[:-3] + ' ' + s[-3:]
    return s


def duration(us):
    return figure(us / 1000) + ' ms' if us >= 1000 else figure(us) + ' µs'


def time_range(values):
    lo, hi = duration(min(values)), duration(max(values))
    if lo.split()[1] == hi.split()[1]:
        return lo.split()[0] + '–' + hi
    return lo + '–' + hi


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    medians, labels = read_medians(sys.argv[1])
    if not labels:
        sys.exit('no hint-search medians in ' + sys.argv[1])
    slowest, lowest_port = (0.0, None), (float('inf'), None)
    for board in sorted(labels):
        tables = [t for t in range(4) if all((s, board, t) in medians for s in SEARCHES)]
        if not tables:
            continue
        ours = {t: medians[('BM_HintSearch', board, t)] for t in tables}
        cells = [time_range([medians[(s, board, t)] for t in tables]) for s in SEARCHES]
        for s in SEARCHES[1:]:
            ratios = [medians[(s, board, t)] / ours[t] for t in tables]
            cells.append(figure(min(ratios)) + '–' + figure(max(ratios)) + '×')
        print(f"| {labels[board]} | " + ' | '.join(cells) + ' |')
        for t in tables:
            slowest = max(slowest, (ours[t], f"{labels[board]}, table {t}"), key=lambda p: p[0])
            ratio = medians[('BM_Baseline_PortedSearch', board, t)] / ours[t]
            lowest_port = min(lowest_port, (ratio, f"{labels[board]}, table {t}"),
                              key=lambda p: p[0])
    print()
    print(f"slowest median of this search: {duration(slowest[0])} ({slowest[1]})")
    print(f"lowest port / this search: {figure(lowest_port[0])}× ({lowest_port[1]})")


if __name__ == '__main__':
    main()
