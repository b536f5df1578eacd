#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fast mode on a 1 GiB file in the page cache, written beside and synced before it takes the
# file's place, against dd copying the same file to a new one and syncing it; then the in-place
# way (a file with two names, --in-place) against dd rewriting the file in place. Medians of 5,
# in one run.
#   bench/cipher_vs_dd.sh [BUILD_DIR] [FOLDER]
set -euo pipefail
build=${1:-build}
folder=${2:-/tmp}
cli="$build/src/cli/veltrane-cli"
[ -x "$cli" ] || { echo "$cli not built" >&2; exit 1; }
dir=$(mktemp -d "$folder/veltrane-bench-XXXXXX")
trap 'rm -rf "$dir"' EXIT
file=$dir/data
head -c 1073741824 /dev/urandom > "$file"
cat "$file" > /dev/null

. "$(dirname "$0")/lib.sh"

dd_ms=$(median_ms 5 dd if="$file" of="$dir/copy" bs=1M conv=fsync)
rm -f "$dir/copy"
vt_ms=$(median_ms 5 sh -c "echo bench | '$cli' encrypt --fast '$file'")
ln "$file" "$dir/second-name"
dd_place_ms=$(median_ms 5 dd if="$file" of="$file" bs=1M conv=notrunc)
vt_place_ms=$(median_ms 5 sh -c "echo bench | '$cli' encrypt --fast --in-place '$file'")
echo "dd bs=1M conv=fsync, a copy (1 GiB):              ${dd_ms} ms"
echo "veltrane-cli encrypt --fast (1 GiB):              ${vt_ms} ms"
awk -v a="$vt_ms" -v b="$dd_ms" 'BEGIN { if (b < 1) b = 1; printf "ratio to dd: %.2f\n", a / b }'
echo "dd bs=1M conv=notrunc, in place (1 GiB):          ${dd_place_ms} ms"
echo "veltrane-cli encrypt --fast --in-place (1 GiB):   ${vt_place_ms} ms"
awk -v a="$vt_place_ms" -v b="$dd_place_ms" \
    'BEGIN { if (b < 1) b = 1; printf "ratio to dd in place: %.2f\n", a / b }'
