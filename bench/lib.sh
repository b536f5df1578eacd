# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the benchmark scripts, which source it: wall-clock medians in milliseconds.

# The median of N wall-clock runs of a command.
median_ms() {
    local runs=$1
    shift
    local times=()
    for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s%N)
        times+=($(( (end - start) / 1000000 )))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p"
}

# The milliseconds one run of a shell command takes, its output discarded.
run_ms() {
    local start end
    start=$(date +%s%N)
    sh -c "$1" >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(( (end - start) / 1000000 ))
}

# Two shell commands run by turns N times, then a third, untimed, after each pair: a disk's speed
# drifts over a run, and taking turns gives both sides the same drift. Prints both medians in ms.
median_pair_ms() {
    local runs=$1 first=$2 second=$3 after=${4:-true}
    local a=() b=()
    for _ in $(seq "$runs"); do
        a+=("$(run_ms "$first")")
        b+=("$(run_ms "$second")")
        sh -c "$after"
    done
    local mid=$(( (runs + 1) / 2 ))
    echo "$(printf '%s\n' "${a[@]}" | sort -n | sed -n "${mid}p")" \
        "$(printf '%s\n' "${b[@]}" | sort -n | sed -n "${mid}p")"
}

# A scratch home and, unless DISPLAY names one, an Xvfb display of its own (`:NUMBER`), both gone
# when the script ends. Sets `home` and exports DISPLAY.
use_display() {
    home=$(mktemp -d)
    bench_xvfb=
    trap '[ -n "$bench_xvfb" ] && kill "$bench_xvfb" 2> /dev/null; rm -rf "$home"' EXIT
    if [ -z "${DISPLAY:-}" ]; then
        Xvfb ":$1" -screen 0 1280x1024x24 > /dev/null 2>&1 &
        bench_xvfb=$!
        export DISPLAY=":$1"
        sleep 1
    fi
}
