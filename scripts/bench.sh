#!/usr/bin/env bash
# Builds the release preset, runs every benchmark and the program's own figures, and prints the
# README's tables (Markdown) with the machine's load. Other builds on the machine change the
# figures: compare only figures taken in the same run.
#
#   scripts/bench.sh            everything (about three minutes on an idle machine)
#   scripts/bench.sh --no-board without the board benchmark (the slowest part)
#
# The game-in-a-window figures need Xvfb and xdotool (scripts/deps.sh bench installs them); they
# are skipped with a note when either is missing. Start-up from outside the process uses
# hyperfine when it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
board=1
[ "${1:-}" = "--no-board" ] && board=0

scripts/deps.sh bench
cmake --preset release >/dev/null
cmake --build --preset release -j "${BENCH_JOBS:-8}" --target tolvanis tolvanis_resources \
    tolvanis_board_bench tolvanis_play_bench tolvanis_screens_bench tolvanis_render_bench \
    tolvanis_persistence_bench tolvanis_bare_start >/dev/null
bin=$PWD/build/release/bin
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy

# One Google Benchmark program, one line per benchmark: name,real,cpu,unit[,counters].
run_bench() {
    local program=$1
    shift
    SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software "$bin/$program" --benchmark_color=false \
        --benchmark_counters_tabular=false "$@" 2>/dev/null |
        awk '$1 ~ /^BM_/ && $3 == $5 { line = $1 "," $2 "," $4 "," $3
             for (i = 7; i <= NF; ++i) line = line "," $i
             print line }'
}
# The row of one benchmark from run_bench's output: "real cpu unit [counters]".
pick() { awk -F, -v n="$2" '$1 == n { printf "%.3g | %.3g | %s |", $2, $3, $4
                                     for (i = 5; i <= NF; ++i) printf " %s", $i; print "" }' <<<"$1"; }

echo "# Tolvanis figures, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo
echo "Machine: $(nproc) cores; load at the start: $(uptime | sed 's/.*load average: //')"
echo

if [ "$board" = 1 ]; then
    echo "## Board (tolvanis_board_bench, medians of five repetitions)"
    echo
    echo "| Benchmark | Median (real) | Median (CPU) |"
    echo "|---|---|---|"
    run_bench tolvanis_board_bench --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true |
        awk -F, '$1 ~ /_median$/ { sub(/_median$/, "", $1)
                 printf "| `%s` | %.3g %s | %.3g %s |\n", $1, $2, $4, $3, $4 }'
    echo
fi

play=$(run_bench tolvanis_play_bench --benchmark_filter='BM_(Drag|Idle|Tutorial|Scripted)')
render=$(run_bench tolvanis_render_bench --benchmark_filter='BM_ShowcaseFrame')
screens=$(run_bench tolvanis_screens_bench --benchmark_filter='BM_StartToPlayScreen')
saving=$(run_bench tolvanis_persistence_bench --benchmark_filter='BM_(Save|Load)')

echo "## Frames and start-up, headless (Google Benchmark, software renderer, 540x960)"
echo
echo "| What | real | CPU | unit | counters |"
echo "|---|---|---|---|---|"
row() { printf "| %s | %s\n" "$1" "$(pick "$2" "$3")"; }
row "showcase frame (tolvanis_render_bench)" "$render" "BM_ShowcaseFrame"
row "drag frame with line preview and bursts, drawn" "$play" "BM_DragFrame/draw:1/hop:1/full:0/wide:0/process_time"
row "the same, game logic only" "$play" "BM_DragFrame/draw:0/hop:1/full:0/wide:0/process_time"
row "idle frame through the renderer (nothing changed: not drawn)" "$play" "BM_IdleFrame/render:1/process_time"
row "idle frame, game logic only" "$play" "BM_IdleFrame/render:0/process_time"
row "tutorial frame (hand looping), drawn" "$play" "BM_TutorialHandFrame/draw:1/process_time"
row "the same, game logic only" "$play" "BM_TutorialHandFrame/draw:0/process_time"
row "200 scripted drops (six games), all threads" "$play" "BM_ScriptedGameOf200Drops/iterations:3/process_time"
row "start to the play screen, every changed frame drawn" "$screens" "BM_StartToPlayScreen/draw:1/iterations:5/process_time"
row "start to the play screen, state only" "$screens" "BM_StartToPlayScreen/draw:0/iterations:5/process_time"
row "saving a full game (file and folder synced)" "$saving" "BM_SaveToDisk"
row "loading it" "$saving" "BM_LoadFromDisk"
echo
echo "The start-up rows run the start's own fades and waits (about 0.73 s of game time) on the"
echo "virtual clock, so their wall time is the work outside those timed steps."
echo

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
    echo "(Xvfb or xdotool missing: no figures of the game in a window)"
    exit 0
fi

# A private display: the first free number from 150 up.
display=150
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 50); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done

# A data folder past the first-launch tutorial (its hand moves for ever): start once, press
# Skip, quit. Every run below starts from a copy of it, on the play screen with nothing moving.
played=$work/played
SDL_RENDER_DRIVER=software "$bin/tolvanis" --data-dir "$played" --seed 1 --log-level off &
game=$!
window=""
for _ in $(seq 100); do
    window=$(xdotool search --pid "$game" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
sleep 2.5  # the loading screen hands over and the tutorial's Skip button appears
xdotool mousemove --window "$window" 457 53 click 1 >/dev/null 2>&1 || true
sleep 1
kill "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true

fresh_copy() { rm -rf "$work/run"; cp -r "$played" "$work/run"; }

# CPU share of one core of a running game over `measure` seconds after `settle`.
idle_cpu() {
    local renderer=$1 settle=3 measure=10
    fresh_copy
    SDL_RENDER_DRIVER=$renderer "$bin/tolvanis" --data-dir "$work/run" --log-level off &
    local pid=$! tick
    tick=$(getconf CLK_TCK)
    sleep "$settle"
    local a b
    a=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    sleep "$measure"
    b=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v a="$a" -v b="$b" -v t="$tick" -v m="$measure" \
        'BEGIN { printf "%.2f %%", (b - a) / t / m * 100 }'
}

# The program's own figures of 600 frames in the window (10 s of them at 60 a second; once
# nothing moves the loop ticks slower, so the run takes about a minute).
report() {
    fresh_copy
    SDL_RENDER_DRIVER=$1 "$bin/tolvanis" --data-dir "$work/run" --frames 600 --log-level off
}
field() { grep "$1" <<<"$2" | sed "s/^[^:]*: //"; }

echo "## The game in a window (Xvfb $DISPLAY, 540x960, tutorial done, 600 frames)"
echo
echo "| Renderer | frames drawn | frame median / p99 | start to first frame | boot to play screen shown | peak RSS | CPU over the run | idle CPU (10 s) |"
echo "|---|---|---|---|---|---|---|---|"
for renderer in software opengl; do
    r=$(report "$renderer")
    printf "| %s | %s | %s | %s | %s | %s | %s | %s |\n" "$renderer" \
        "$(field '^frames' "$r")" "$(field 'frame CPU' "$r")" "$(field 'start to first' "$r")" \
        "$(field 'boot to play' "$r")" "$(field 'peak RSS' "$r")" "$(field 'process CPU' "$r")" \
        "$(idle_cpu "$renderer")"
done
echo
echo "\"boot to play screen shown\" includes the start's timed fades and waits, about 0.73 s;"
echo "the frames drawn are those that showed something new."
echo
# The floor under those figures: SDL alone opening the same window and renderer.
bare() { SDL_RENDER_DRIVER=$1 "$bin/tolvanis_bare_start" | sed 's/^[^:]*: //'; }
echo "SDL alone (\`tolvanis_bare_start\`): software $(bare software); opengl $(bare opengl)."
echo

if command -v hyperfine >/dev/null; then
    echo "## Exec to first frame and exit, from outside the process (hyperfine, 10 runs)"
    echo
    fresh_copy
    hyperfine --style none --warmup 2 --runs 10 --export-markdown "$work/start.md" \
        -n headless "$bin/tolvanis --headless --frames 1 --data-dir $work/run --log-level off" \
        -n software "SDL_RENDER_DRIVER=software $bin/tolvanis --frames 1 --data-dir $work/run --log-level off" \
        -n opengl "SDL_RENDER_DRIVER=opengl $bin/tolvanis --frames 1 --data-dir $work/run --log-level off" \
        >/dev/null
    cat "$work/start.md"
    echo
fi
echo "Load at the end: $(uptime | sed 's/.*load average: //')"
