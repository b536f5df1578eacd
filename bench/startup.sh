#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Time from starting the window to the window being visible on an X display, median of 5 runs,
# with the start routine's own 500 ms pause shown apart. Needs Xvfb and xdotool; uses DISPLAY
# when set, else starts Xvfb on :97.
#   bench/startup.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
program="$build/src/app/veltrane"
[ -x "$program" ] || { echo "$program not built" >&2; exit 1; }
. "$(dirname "$0")/lib.sh"
use_display 97
times=()
for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    HOME=$home XDG_RUNTIME_DIR=$home "$program" /eng > /dev/null 2>&1 &
    pid=$!
    # xdotool's own --sync waits half a second between looks; look as often as it can run.
    until xdotool search --onlyvisible --name '^Veltrane Viriroza v' > /dev/null 2>&1; do :; done
    end=$(date +%s%N)
    kill "$pid"
    wait "$pid" 2> /dev/null || true
    times+=($(( (end - start) / 1000000 )))
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
echo "start to visible window: ${median} ms (runs: ${times[*]})"
echo "of which the start routine's own pause: 500 ms; the rest: $((median - 500)) ms"
