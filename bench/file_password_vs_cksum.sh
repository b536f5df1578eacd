#!/usr/bin/env bash
# veltrane-cli file-password against cksum on the same 1 GiB file, read from the page cache,
# in one run.
#   bench/file_password_vs_cksum.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
cli="$build/src/cli/veltrane-cli"
[ -x "$cli" ] || { echo "$cli not built" >&2; exit 1; }
file=$(mktemp /tmp/veltrane-bench-XXXXXX)
trap 'rm -f "$file"' EXIT
head -c 1073741824 /dev/urandom > "$file"
cat "$file" > /dev/null  # into the page cache

best() {
    local best_ms=
    for _ in 1 2 3 4 5; do
        local start end ms
        start=$(date +%s%N)
        "$@" >/dev/null
        end=$(date +%s%N)
        ms=$(( (end - start) / 1000000 ))
        if [ -z "$best_ms" ] || [ "$ms" -lt "$best_ms" ]; then best_ms=$ms; fi
    done
    echo "$best_ms"
}

ck=$(best cksum "$file")
vt=$(best "$cli" file-password "$file")
echo "cksum (1 GiB):                      ${ck} ms"
echo "veltrane-cli file-password (1 GiB): ${vt} ms"
awk -v a="$vt" -v b="$ck" 'BEGIN { if (b < 1) b = 1; printf "ratio to cksum: %.2f\n", a / b }'
