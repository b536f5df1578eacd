#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# File jobs against the tools a user would compare them with, medians of 5 taken by turns in one
# run, every file in the page cache first:
# - fast mode on 1 GiB, a synced copy that takes the file's place, against dd copying the file
#   to a new one and syncing it, and the same dd followed by mv over the file;
# - the same in place (a file with two names, --in-place) against dd rewriting it in place;
# - secure mode on 256 MiB against openssl enc -aes-128-ctr writing a new file, then sync;
# - Strong on 1 GiB against openssl enc -aes-256-ctr writing a new file, then sync; its key
#   derivation is timed apart, as Strong on an empty file.
#   bench/cipher_vs_dd.sh [BUILD_DIR] [FOLDER]
set -euo pipefail
here=$(dirname "$(realpath "$0")")
build=${1:-build}
folder=${2:-/tmp}
cli=$(realpath "$build/src/cli/veltrane-cli")
[ -x "$cli" ] || { echo "$cli not built" >&2; exit 1; }
dir=$(mktemp -d "$folder/veltrane-bench-XXXXXX")
trap 'rm -rf "$dir"' EXIT
cd "$dir"
head -c 1073741824 /dev/urandom > data
head -c 268435456 /dev/urandom > small
cat data small > /dev/null
echo bench > password

. "$here/lib.sh"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b < 1) b = 1; printf "%.2f", a / b }'; }

read -r vt dd_ms < <(median_pair_ms 5 "'$cli' encrypt --fast data < password" \
    "dd if=data of=copy bs=1M conv=fsync" "rm -f copy")
echo "encrypt --fast, 1 GiB: ${vt} ms; dd bs=1M conv=fsync copy: ${dd_ms} ms; ratio $(ratio "$vt" "$dd_ms")"
# The whole of what the job does: the copy also takes the file's place, and the file system
# releases the old one (slow where it discards freed blocks at once).
read -r vt dd_ms < <(median_pair_ms 5 "'$cli' encrypt --fast data < password" \
    "dd if=data of=copy bs=1M conv=fsync && mv copy data")
echo "encrypt --fast, 1 GiB: ${vt} ms; the same dd, then mv over the file: ${dd_ms} ms; ratio $(ratio "$vt" "$dd_ms")"

ln data second-name
read -r vt dd_ms < <(median_pair_ms 5 "'$cli' encrypt --fast --in-place data < password" \
    "dd if=data of=data bs=1M conv=notrunc")
rm second-name
echo "encrypt --fast --in-place, 1 GiB: ${vt} ms; dd conv=notrunc: ${dd_ms} ms; ratio $(ratio "$vt" "$dd_ms")"

read -r vt ssl < <(median_pair_ms 5 "'$cli' encrypt --secure small < password" \
    "openssl enc -aes-128-ctr -pass pass:bench -pbkdf2 -in small -out copy && sync copy" \
    "rm -f copy")
echo "encrypt --secure, 256 MiB: ${vt} ms; openssl enc -aes-128-ctr + sync: ${ssl} ms; ratio $(ratio "$vt" "$ssl")"

: > empty
derive=$(median_ms 5 sh -c "'$cli' encrypt --strong --force empty < password")
read -r vt ssl < <(median_pair_ms 5 "'$cli' encrypt --strong --force data < password" \
    "openssl enc -aes-256-ctr -pass pass:bench -pbkdf2 -in data -out copy && sync copy" \
    "rm -f copy")
echo "encrypt --strong, 1 GiB: ${vt} ms, of which deriving the key ${derive} ms; openssl enc -aes-256-ctr + sync: ${ssl} ms; ratio $(ratio "$vt" "$ssl"), without the derivation $(ratio $((vt - derive)) "$ssl")"
