#!/usr/bin/env bash
# Windowed idle CPU: the real app on the main screen in its own Xvfb, its CPU share over a quiet
# window read from /proc/<pid>/stat ticks; several runs, reported as median and spread.
# Usage: bench/idle_cpu.sh [path/to/tavolin] [runs] [seconds]
set -euo pipefail
binary=${1:-build/src/app/tavolin}
runs=${2:-5}
seconds=${3:-10}
settle=${SETTLE_SECONDS:-4}
ticks_per_second=$(getconf CLK_TCK)

work=$(mktemp -d)
cleanup() {
    [[ -n ${app:-} ]] && kill "$app" 2>/dev/null || true
    [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 4 -screen 0 1280x720x24 -nolisten tcp 4> "$work/display" 2> /dev/null &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
display=":$(head -1 "$work/display")"

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

shares=()
for run in $(seq "$runs"); do
    DISPLAY=$display "$binary" --scene MainApp --data-dir "$work/data-$run" > "$work/app-$run.log" 2>&1 &
    app=$!
    sleep "$settle"
    before=$(cpu_ticks "$app")
    sleep "$seconds"
    after=$(cpu_ticks "$app")
    kill "$app"; wait "$app" 2>/dev/null || true
    app=
    share=$(awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }')
    echo "run $run: ${share} % of one core over ${seconds} s"
    shares+=("$share")
done
printf '%s\n' "${shares[@]}" | sort -g | awk '{ v[NR] = $1 } END {
    median = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "idle main screen: median %.2f %% of one core (min %.2f, max %.2f, %d runs)\n", median, v[1], v[NR], NR }'
