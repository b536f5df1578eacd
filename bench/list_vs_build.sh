#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's list of 99999 passwords (veltrane_list_bench ... batched) of this build against
# another build, such as the one before a change, runs taking turns, medians of 7 in one run.
# Each run prints its own time from the click to the list's end; that is what is compared. This
# build's runs also time the same lines put into a bare text document, the floor under the list.
#   bench/list_vs_build.sh OTHER_BUILD_DIR [BUILD_DIR]
set -euo pipefail
other=${1:?the other build folder}
build=${2:-build}
for dir in "$other" "$build"; do
    [ -x "$dir/bench/veltrane_list_bench" ] || { echo "$dir/bench/veltrane_list_bench not built" >&2; exit 1; }
done
run() { "$1/bench/veltrane_list_bench" 99999 batched 2>/dev/null; }
list_ms() { sed -n 's/^list of .*: \([0-9]*\) ms$/\1/p'; }
a=()
b=()
floor=()
for _ in 1 2 3 4 5 6 7; do
    a+=("$(run "$other" | list_ms)")
    out=$(run "$build")
    b+=("$(list_ms <<< "$out")")
    floor+=("$(sed -n 's/^the same lines into a bare text document: \([0-9]*\) ms.*/\1/p' <<< "$out")")
done
median() { printf '%s\n' "$@" | sort -n | sed -n 4p; }
echo "list of 99999, $other: $(median "${a[@]}") ms (runs: ${a[*]})"
echo "list of 99999, $build: $(median "${b[@]}") ms (runs: ${b[*]})"
awk -v a="$(median "${b[@]}")" -v b="$(median "${a[@]}")" 'BEGIN { if (b < 1) b = 1; printf "ratio: %.2f\n", a / b }'
if [ -n "${floor[0]}" ]; then
    echo "the same lines into a bare text document, after each run of $build: $(median "${floor[@]}") ms (runs: ${floor[*]})"
fi
