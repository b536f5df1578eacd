#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The vault command as a script meets it: an empty master password, another program holding the
# vault, a damaged vault, password files that are pipes, folders or endless, a closed output,
# and no core file.
#   vault_user_test.sh PATH_TO_VELTRANE_CLI
set -euo pipefail
cli=$1
# The messages checked below are the tool's English ones, whatever the user's locale.
export LC_ALL=C.UTF-8
dir=$(mktemp -d)
trap 'kill $(jobs -p) 2> /dev/null || true; rm -rf "$dir"' EXIT
vault=$dir/veltra.vtk

fail() {
    echo "$*" >&2
    exit 1
}

# expect CODE MESSAGE COMMAND...: the command ends with CODE and says MESSAGE on standard error.
expect() {
    local code=$1 message=$2
    shift 2
    set +e
    local said
    said=$("$@" 2>&1 > /dev/null)
    local got=$?
    set -e
    [[ $got == "$code" && $said == *"$message"* ]] ||
        fail "$*: code $got (not $code), said: $said"
}

# An empty master password makes no vault, as in the window.
expect 2 "The master password cannot be empty." \
    "$cli" vault create --vault "$vault" < <(printf '\n\n')
[[ ! -e $vault ]] || fail "a vault was made with an empty master password"
printf 'm\nm\n' | "$cli" vault create --vault "$vault"

# A command waiting for its password holds nothing: another one saves meanwhile.
mkfifo "$dir/later"
"$cli" vault add --site waiting --login w --vault "$vault" < "$dir/later" &
waiting=$!
exec 3> "$dir/later"
sleep 0.3
printf 'm\np\n' | timeout 10 "$cli" vault add --site first --login f --vault "$vault" ||
    fail "a command at its prompt held the vault"
printf 'm\np\n' >&3
exec 3>&-
wait "$waiting"
[[ $(printf 'm\n' | "$cli" vault list --no-passwords --vault "$vault") == $'first\tf\nwaiting\tw' ]] ||
    fail "the two adds did not both land"

# Another program holds the vault: the command gives up after a few seconds and changes nothing.
before=$(cksum < "$vault")
# The holder becomes the sleep itself, so ending it lets the lock go.
(flock 9 && exec sleep 30) 9> "$vault.lock" < /dev/null > /dev/null 2>&1 &
holder=$!
for ((i = 0; i < 200; i++)); do flock -n "$vault.lock" true || break; sleep 0.05; done
start=$SECONDS
expect 1 "The vault is in use by another program." \
    timeout 20 "$cli" vault add --site s --login l --vault "$vault" < <(printf 'm\np\n')
((SECONDS - start <= 10)) || fail "the command waited $((SECONDS - start)) s for the lock"
kill "$holder"
wait "$holder" 2> /dev/null || true
[[ $(cksum < "$vault") == "$before" ]] || fail "a held vault was changed"

# A damaged vault: listed as it reads, never written over. The vault's own cipher is the secure
# file mode under the file key phrase, so a damaged one can be made here.
printf 'rtb_pol_wany47\n' > "$dir/key"
damaged() {
    printf "$1" > "$dir/damaged.vtk"
    "$cli" encrypt --secure "$dir/damaged.vtk" --password-file "$dir/key" 2> /dev/null
    cksum < "$dir/damaged.vtk"
}
sum=$(damaged 'm\r\nno separators here\r\n')
expect 4 "The vault is damaged at line 2; it is left as it is." \
    "$cli" vault add --site s --login l --vault "$dir/damaged.vtk" < <(printf 'm\np\n')
expect 4 "damaged" "$cli" vault remove --site x --vault "$dir/damaged.vtk" < <(printf 'm\n')
[[ $(cksum < "$dir/damaged.vtk") == "$sum" ]] || fail "a damaged vault was written over"
printf 'm\n' | "$cli" vault list --vault "$dir/damaged.vtk" > /dev/null ||
    fail "a damaged vault could not be listed"
sum=$(damaged 'no line at all')
expect 4 "damaged at line 1" \
    "$cli" vault add --site s --login l --vault "$dir/damaged.vtk" < <(printf 'm\np\n')
[[ $(cksum < "$dir/damaged.vtk") == "$sum" ]] || fail "a vault without lines was written over"
# A cut end.
cp "$vault" "$dir/cut.vtk"
truncate -s -1 "$dir/cut.vtk"
sum=$(cksum < "$dir/cut.vtk")
expect 4 "damaged" "$cli" vault add --site s --login l --vault "$dir/cut.vtk" < <(printf 'm\np\n')
[[ $(cksum < "$dir/cut.vtk") == "$sum" ]] || fail "a cut vault was written over"

# The setting makes new vaults in the compatible format, whose code page lacks some characters:
# a record's character it cannot store is named by its place, never shown.
mkdir -p "$dir/config/veltrane"
printf '[vault]\nformat = compatible\n' > "$dir/config/veltrane/veltrane.ini"
printf 'm\nm\n' | XDG_CONFIG_HOME=$dir/config "$cli" vault create --vault "$dir/compatible.vtk"
[[ $(head -c 14 "$dir/compatible.vtk") != "VELTRANE VAULT" ]] ||
    fail "the setting did not make a compatible vault"
printf 'm\nпароль漢\n' | "$cli" vault add --site s --login l --vault "$vault" ||
    fail "a strong vault refused a character"
set +e
said=$(printf 'm\nпароль漢\n' |
    "$cli" vault add --site s --login l --vault "$dir/compatible.vtk" 2>&1)
code=$?
set -e
[[ $code == 1 && $said == *"The password has a character at position 7"* && $said != *"漢"* &&
    $said != *"U+6F22"* ]] || fail "a refused password said: $said"

# Password files: a pipe written later, standard input, a process substitution, a folder, and
# an endless source.
printf 'secret data' > "$dir/data"
mkfifo "$dir/password"
(sleep 1 && printf 'pw\n' > "$dir/password") &
"$cli" encrypt --secure "$dir/data" --password-file "$dir/password" ||
    fail "a password pipe written after a delay was refused"
printf 'pw\n' | "$cli" decrypt --secure "$dir/data" --password-file /dev/stdin
"$cli" encrypt --secure "$dir/data" --password-file <(sleep 0.5 && printf 'pw\n')
"$cli" decrypt --secure "$dir/data" --password-file <(printf 'pw\n')
[[ $(cat "$dir/data") == "secret data" ]] || fail "the pipes did not give the password"
expect 2 "--password-file $dir: it is a folder" \
    "$cli" decrypt --secure "$dir/data" --password-file "$dir"
expect 2 "The password line is longer than 64 KiB." \
    timeout 10 "$cli" decrypt --secure "$dir/data" --password-file /dev/zero
expect 2 "The password line is longer than 64 KiB." \
    timeout 10 "$cli" vault list --vault "$vault" < /dev/zero

# With standard output closed, a generated password goes nowhere, least of all into a file the
# command opens.
printf 'm\n' | "$cli" vault add --site g --login g --generate --show --vault "$vault" >&- ||
    fail "a closed output failed the add"
[[ ! -s $vault.lock ]] || fail "the generated password went into the lock file"

# No core file, whatever ends the program.
"$cli" vault list --vault "$vault" < "$dir/later" > /dev/null 2>&1 &
listing=$!
exec 3> "$dir/later"
# Given the time to start (the shell that runs it comes first, then its own start-up).
for ((i = 0; i < 200; i++)); do
    grep -Eq '^Max core file size +0 +0 ' "/proc/$listing/limits" && break
    sleep 0.05
done
grep -Eq '^Max core file size +0 +0 ' "/proc/$listing/limits" ||
    fail "the tool may write a core file: $(grep core "/proc/$listing/limits")"
exec 3>&-
wait "$listing" || true

echo "every case as expected"
