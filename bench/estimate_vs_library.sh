#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The pattern estimate (rate --detailed's fourth column) of 100 000 lines against libzxcvbn with
# no added words on the same lines: random passwords, memorable ones of the English and the
# Russian word lists, and logins, a quarter each.
#   bench/estimate_vs_library.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
cli=$build/src/cli/veltrane-cli
lines=$(mktemp)
trap 'rm -f "$lines"' EXIT
{
    "$cli" generate -n 25000 -L 12
    "$cli" generate -n 25000 --mode memorable --word-list 0
    "$cli" generate -n 25000 --mode memorable --word-list 2
    "$cli" generate -n 25000 --mode login
} > "$lines"
"$build/bench/veltrane_estimate_bench" "$lines"
