#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How often the window wakes while nobody uses it: the voluntary context switches of all its
# threads over 20 s, once it has settled, against a bare Qt window (a focused text box) as the
# baseline; the two take turns, medians of 3. Needs Xvfb; uses DISPLAY when set, else starts
# Xvfb on :98.
#   bench/idle_wakeups.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=${1:-build}
seconds=${2:-20}
program="$build/src/app/veltrane"
bare="$build/bench/veltrane_bare_window"
for binary in "$program" "$bare"; do
    [ -x "$binary" ] || { echo "$binary not built" >&2; exit 1; }
done
. "$(dirname "$0")/lib.sh"
use_display 98

# The sum over the process's threads.
switches() {
    local total=0 count
    for status in /proc/"$1"/task/*/status; do
        count=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$status" 2> /dev/null || echo 0)
        total=$((total + ${count:-0}))
    done
    echo "$total"
}

# The wakes of one idle run of a command over the measured seconds.
idle_run() {
    HOME=$home XDG_RUNTIME_DIR=$home QT_QPA_PLATFORM=xcb "$@" > /dev/null 2>&1 &
    local pid=$!
    # Settled: started, the splash gone, the first generation shown.
    sleep 3
    local before after
    before=$(switches "$pid")
    sleep "$seconds"
    after=$(switches "$pid")
    kill "$pid"
    wait "$pid" 2> /dev/null || true
    echo $((after - before))
}

window=()
baseline=()
for _ in 1 2 3; do
    window+=("$(idle_run "$program" /eng)")
    baseline+=("$(idle_run "$bare")")
done
median() { printf '%s\n' "$@" | sort -n | sed -n 2p; }
echo "voluntary context switches over ${seconds} s, idle, medians of 3 taking turns:"
echo "  window:      $(median "${window[@]}") (runs: ${window[*]})"
echo "  bare window: $(median "${baseline[@]}") (runs: ${baseline[*]})"
