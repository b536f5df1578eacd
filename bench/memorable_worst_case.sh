#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The memorable worst case (success possible but rare: one empty entry among the words) against
# the normal case (the same words with one space), 200 passwords each, medians of 11 taking
# turns in one run.
#   bench/memorable_worst_case.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
cli="$build/src/cli/veltrane-cli"
[ -x "$cli" ] || { echo "$cli not built" >&2; exit 1; }

. "$(dirname "$0")/lib.sh"

read -r worst normal < <(median_pair_ms 11 \
    "'$cli' generate --mode memorable --words 'abc  d e f g h i j k' -n 200" \
    "'$cli' generate --mode memorable --words 'abc d e f g h i j k' -n 200")
echo "memorable, --words \"abc  d e f g h i j k\" -n 200 (worst case): ${worst} ms"
echo "memorable, --words \"abc d e f g h i j k\" -n 200 (normal case): ${normal} ms"
awk -v a="$worst" -v b="$normal" 'BEGIN { if (b < 1) b = 1; printf "worst case / normal case: %.2f\n", a / b }'
