#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# veltrane-cli against pwgen, both making 99999 passwords of 16 characters, in one run.
#   bench/cli_vs_pwgen.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
cli="$build/src/cli/veltrane-cli"
command -v pwgen >/dev/null || { echo "pwgen is not installed (apt-get install pwgen)" >&2; exit 1; }
[ -x "$cli" ] || { echo "$cli not built" >&2; exit 1; }

. "$(dirname "$0")/lib.sh"

pw=$(best_ms 5 pwgen -s 16 99999)
vt=$(best_ms 5 "$cli" generate -n 99999 -L 16)
echo "pwgen -s 16 99999:                     ${pw} ms"
echo "veltrane-cli generate -n 99999 -L 16:  ${vt} ms"
awk -v a="$pw" -v b="$vt" 'BEGIN { if (b < 1) b = 1; printf "veltrane-cli is %.1f times faster\n", a / b }'
