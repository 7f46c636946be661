#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang, libFuzzer, ASan + UBSan) and runs each one
# for SECONDS seconds, starting from its seed corpus in tests/fuzz/corpus/<target>.
#
#     scripts/fuzz.sh 600                    # ten minutes for each target
#     scripts/fuzz.sh 60 fuzz_saved_game     # one target
#
# New inputs that reach new code go to build/fuzz/corpus/<target> (the repository's seeds are
# only read); a finding is written to build/fuzz/findings/ and ends the run with status 1. Each
# target's last line ("Done N runs in S second(s)") gives its executions.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_record_startup fuzz_saved_game fuzz_preferences
                                     fuzz_games_service fuzz_command_line fuzz_remote_config)
export TOLVANIS_WERROR=${TOLVANIS_WERROR:-ON}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-software}
mkdir -p build/fuzz/findings
status=0
for target in "${targets[@]}"; do
    work=build/fuzz/corpus/$target
    mkdir -p "$work"
    echo "== $target: $seconds s"
    log=build/fuzz/$target.log
    rc=0
    build/fuzz/bin/"$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
        -print_final_stats=1 -artifact_prefix=build/fuzz/findings/"$target"- \
        "$work" tests/fuzz/corpus/"$target" >"$log" 2>&1 || rc=$?
    grep -E "^(Done |stat::number_of_executed_units|stat::new_units_added)" "$log" || true
    if [ "$rc" -ne 0 ]; then
        status=1
        echo "$target FAILED (status $rc); the end of its log:"
        tail -n 40 "$log"
    fi
done
exit $status
