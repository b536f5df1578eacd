#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Kills `veltrane-cli vault add` at random moments while it saves a large vault, again and again:
# after every kill the vault must read back as the records before that add or the records after
# it, never anything else, and nothing of the killed save may stay beside it. Also checks that a
# master password never shows on a command line.
#   vault_crash_test.sh PATH_TO_VELTRANE_CLI [TRIALS]
set -euo pipefail
cli=$1
trials=${2:-50}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
vault=$dir/veltra.vtk

printf 'crash-test\ncrash-test\n' | "$cli" vault create --vault "$vault"
{
    echo "name,url,username,password"
    for ((i = 1; i <= 60000; i++)); do echo "site$i.example.org,,user$i,password-$i"; done
} > "$dir/big.csv"
printf 'crash-test\n' | "$cli" vault import --csv "$dir/big.csv" --vault "$vault" > /dev/null
list() { printf 'crash-test\n' | "$cli" vault list --vault "$vault"; }
list > "$dir/before"

landed=0
for ((trial = 1; trial <= trials; trial++)); do
    printf 'crash-test\nnew-password\n' |
        "$cli" vault add --site "new$trial" --login "login$trial" --vault "$vault" &
    pid=$!
    # Anywhere from before the load to after the rename.
    sleep "0.$(printf '%03d' $((RANDOM % 250)))"
    kill -9 "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    if ! list > "$dir/after"; then
        echo "trial $trial: the vault no longer reads back" >&2
        exit 1
    fi
    # A copy that the kill left before its rename goes with the sign-in that followed.
    if compgen -G "$vault.*.veltrane-copy" > /dev/null; then
        echo "trial $trial: a killed save's copy is still there: $(ls "$dir")" >&2
        exit 1
    fi
    if cmp -s "$dir/before" "$dir/after"; then
        continue
    fi
    { cat "$dir/before"; printf 'new%s\tlogin%s\tnew-password\n' "$trial" "$trial"; } > "$dir/expected"
    if ! cmp -s "$dir/expected" "$dir/after"; then
        echo "trial $trial: the vault holds neither the old records nor the new ones" >&2
        exit 1
    fi
    landed=$((landed + 1))
    mv "$dir/after" "$dir/before"
done
echo "$trials kills, $landed saves landed, every vault whole"

# The master password reaches the program only on its input, never on its command line.
mkfifo "$dir/input"
"$cli" vault list --vault "$vault" < "$dir/input" > /dev/null &
pid=$!
exec 3> "$dir/input"
sleep 0.2
if tr '\0' ' ' < "/proc/$pid/cmdline" | grep -q crash-test; then
    echo "the master password is on the command line" >&2
    exit 1
fi
printf 'crash-test\n' >&3
exec 3>&-
wait "$pid"
