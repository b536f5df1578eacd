#!/usr/bin/env bash
# veltrane-cli against pwgen, both making 99999 passwords of 16 characters, in one run.
#   bench/cli_vs_pwgen.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
cli="$build/src/cli/veltrane-cli"
command -v pwgen >/dev/null || { echo "pwgen is not installed (apt-get install pwgen)" >&2; exit 1; }
[ -x "$cli" ] || { echo "$cli not built" >&2; exit 1; }

# Best of five wall-clock times, in milliseconds.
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

pw=$(best pwgen -s 16 99999)
vt=$(best "$cli" generate -n 99999 -L 16)
echo "pwgen -s 16 99999:                     ${pw} ms"
echo "veltrane-cli generate -n 99999 -L 16:  ${vt} ms"
awk -v a="$pw" -v b="$vt" 'BEGIN { if (b < 1) b = 1; printf "veltrane-cli is %.1f times faster\n", a / b }'
