#!/usr/bin/env bash
# Fast mode in place on a 1 GiB file in the page cache, against rewriting the same file in place
# with dd, in one run.
#   bench/cipher_vs_dd.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
cli="$build/src/cli/veltrane-cli"
[ -x "$cli" ] || { echo "$cli not built" >&2; exit 1; }
file=$(mktemp /tmp/veltrane-bench-XXXXXX)
trap 'rm -f "$file"' EXIT
head -c 1073741824 /dev/urandom > "$file"
cat "$file" > /dev/null

. "$(dirname "$0")/lib.sh"

dd_ms=$(best_ms 3 dd if="$file" of="$file" bs=1M conv=notrunc)
vt_ms=$(best_ms 3 sh -c "echo bench | '$cli' encrypt --fast '$file'")
echo "dd bs=1M conv=notrunc (1 GiB):       ${dd_ms} ms"
echo "veltrane-cli encrypt --fast (1 GiB): ${vt_ms} ms"
awk -v a="$vt_ms" -v b="$dd_ms" 'BEGIN { if (b < 1) b = 1; printf "ratio to dd: %.2f\n", a / b }'
