#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# veltrane-cli file-password against cksum on the same 1 GiB file, read from the page cache,
# medians of 7 taking turns in one run.
#   bench/file_password_vs_cksum.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
cli="$build/src/cli/veltrane-cli"
[ -x "$cli" ] || { echo "$cli not built" >&2; exit 1; }
file=$(mktemp /tmp/veltrane-bench-XXXXXX)
trap 'rm -f "$file"' EXIT
head -c 1073741824 /dev/urandom > "$file"
cat "$file" > /dev/null  # into the page cache

. "$(dirname "$0")/lib.sh"

read -r vt ck < <(median_pair_ms 7 "'$cli' file-password '$file'" "cksum '$file'")
echo "cksum (1 GiB):                      ${ck} ms"
echo "veltrane-cli file-password (1 GiB): ${vt} ms"
awk -v a="$vt" -v b="$ck" 'BEGIN { if (b < 1) b = 1; printf "ratio to cksum: %.2f\n", a / b }'
