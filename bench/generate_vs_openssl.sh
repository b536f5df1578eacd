#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# veltrane-cli generate -n 99999 -L 16 against openssl rand -base64 writing as many bytes, both
# drawing their randomness in user space, medians of 11 taking turns in one run. pwgen -s, whose
# cost is mostly the kernel's randomness, is shown as information.
#   bench/generate_vs_openssl.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
cli="$build/src/cli/veltrane-cli"
for tool in openssl pwgen; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (apt-get install $tool)" >&2; exit 1; }
done
[ -x "$cli" ] || { echo "$cli not built" >&2; exit 1; }

. "$(dirname "$0")/lib.sh"

generate="'$cli' generate -n 99999 -L 16"
bytes=$(sh -c "$generate" | wc -c)
# openssl's base64 writes 65 bytes (64 and a line break) for every 48 it draws.
draw=$(( bytes / 65 * 48 ))
written=$(openssl rand -base64 "$draw" | wc -c)
read -r vt ssl < <(median_pair_ms 11 "$generate" "openssl rand -base64 $draw")
read -r vt_again pw < <(median_pair_ms 11 "$generate" "pwgen -s 16 99999")
echo "veltrane-cli generate -n 99999 -L 16 ($bytes bytes):  ${vt} ms"
echo "openssl rand -base64 $draw ($written bytes):        ${ssl} ms"
awk -v a="$vt" -v b="$ssl" 'BEGIN { if (b < 1) b = 1; printf "ratio to openssl: %.2f\n", a / b }'
echo "for information: pwgen -s 16 99999: ${pw} ms (veltrane-cli in the same turns: ${vt_again} ms)"
