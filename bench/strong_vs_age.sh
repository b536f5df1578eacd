#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Strong encrypt and decrypt of 1 GiB in place (a synced copy that takes the file's place, the
# key's derivation included) against age with a key writing a new file and then sync, taking
# turns, medians of 7, on tmpfs by default (the page cache alone) or in FOLDER. Installs age
# where it is missing.
#   bench/strong_vs_age.sh [BUILD_DIR] [FOLDER]
set -euo pipefail
here=$(dirname "$(realpath "$0")")
build=${1:-build}
folder=${2:-/dev/shm}
cli=$(realpath "$build/src/cli/veltrane-cli")
[ -x "$cli" ] || { echo "$cli not built" >&2; exit 1; }
if ! command -v age > /dev/null; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q age
fi
dir=$(mktemp -d "$folder/veltrane-bench-XXXXXX")
trap 'rm -rf "$dir"' EXIT
cd "$dir"
head -c 1073741824 /dev/urandom > data
echo bench > password
age-keygen -o key 2> /dev/null
recipient=$(age-keygen -y key)
age -r "$recipient" -o sealed.age data

. "$here/lib.sh"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b < 1) b = 1; printf "%.2f", a / b }'; }

# Each round leaves the file as it found it: encrypted, then decrypted again.
enc=() dec=() age_enc=() age_dec=()
for _ in $(seq 7); do
    enc+=("$(run_ms "'$cli' encrypt data --password-file password")")
    age_enc+=("$(run_ms "age -r '$recipient' -o out.age data && sync")")
    rm -f out.age
    dec+=("$(run_ms "'$cli' decrypt data --password-file password")")
    age_dec+=("$(run_ms "age -d -i key -o out sealed.age && sync")")
    rm -f out
done
median() { printf '%s\n' "$@" | sort -n | sed -n 4p; }
e=$(median "${enc[@]}") ae=$(median "${age_enc[@]}") d=$(median "${dec[@]}") ad=$(median "${age_dec[@]}")
echo "encrypt, 1 GiB on $(stat -f -c %T .): ${e} ms; age -r and sync: ${ae} ms; ratio $(ratio "$e" "$ae")"
echo "decrypt, 1 GiB on $(stat -f -c %T .): ${d} ms; age -d and sync: ${ad} ms; ratio $(ratio "$d" "$ad")"
