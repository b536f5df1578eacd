#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and checks what a desktop and a Debian user get:
# the entry, the AppStream data, the manual pages, the icons, the completion, the programs. The
# Debian package has tests/package_test.sh.
#   install_test.sh BUILD_DIR
set -euo pipefail
# hardening-check and file read the tools' English output, whatever the user's locale.
export LC_ALL=C.UTF-8
build=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
prefix=$dir/usr
cmake --install "$build" --prefix "$prefix" > /dev/null

fail() {
    echo "$*" >&2
    exit 1
}

# The entry is named after the AppStream id, which the pedantic check finds nothing in. Hints
# are advice: one main category and Security, as desktop menus sort entries, still gets one.
problems=$(desktop-file-validate "$prefix/share/applications/app.veltrane.veltrane.desktop" 2>&1 |
    grep -v ': hint: ' || true)
[[ -z $problems ]] || fail "the desktop entry is not valid: $problems"
# In a UTF-8 locale whatever the caller's, so the check mark it prints is the one matched.
LC_ALL=C.UTF-8 appstreamcli validate --pedantic --no-net \
    "$prefix/share/metainfo/app.veltrane.veltrane.metainfo.xml" > "$dir/appstream" ||
    { cat "$dir/appstream" >&2; fail "the AppStream data is not valid"; }
grep -q '^✔ Validation was successful\.$' "$dir/appstream" ||
    { cat "$dir/appstream" >&2; fail "the AppStream data has pedantic issues"; }

for page in veltrane veltrane-cli; do
    file=$prefix/share/man/man1/$page.1.gz
    [[ -f $file ]] || fail "no manual page $page(1)"
    # Read in a UTF-8 locale, as the pages are written: in the C locale man cannot show Cyrillic.
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 > "$dir/$page.txt")
    [[ -z $warnings ]] || fail "man $page: $warnings"
    grep -q 'FILES' "$dir/$page.txt" || fail "man $page has no FILES section"
done
# The pages are UTF-8, with the help's Cyrillic texts as the help has them.
zcat "$prefix/share/man/man1/veltrane-cli.1.gz" | grep -qF '[Я], [я]' ||
    fail "man veltrane-cli lost the help's Cyrillic texts"
# Every option of every command is in the tool's page.
for option in --in-place --password-file --no-passwords --word-list; do
    grep -q -- "$option" "$dir/veltrane-cli.txt" || fail "man veltrane-cli does not name $option"
done

[[ -f $prefix/share/icons/hicolor/scalable/apps/veltrane.svg ]] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
    [[ $(file "$prefix/share/icons/hicolor/${size}x${size}/apps/veltrane.png") == \
        *"$size x $size"* ]] || fail "no $size pixel icon"
done

# Completion offers the words each place takes: options, commands, choices, lists, file names.
mkdir "$dir/files" && touch "$dir/files/pass.txt"
completes() {
    local expected=$1
    shift
    local got
    # shellcheck disable=SC1091,SC2016
    got=$(cd "$dir/files" && bash -c 'source "$1"; shift; COMP_WORDS=(veltrane-cli "$@")
        COMP_CWORD=$(($# )); _veltrane_cli; echo "${COMPREPLY[*]}"' _ \
        "$prefix/share/bash-completion/completions/veltrane-cli" "$@")
    [[ $got == "$expected" ]] || fail "completing '$*' gave '$got', not '$expected'"
}
completes --in-place encrypt --in
completes 'create convert check' vault c
completes '--no-passwords' vault list --no
completes 'strong' vault --vault pass.txt convert --to s
completes 'mask memorable' generate --mode m
completes 'digits,lower digits,lower-cyrillic' generate --sets digits,lo
completes pass.txt encrypt --password-file p
completes pass.txt vault --vault pass.txt import p
completes pass.txt file-password pass.txt p
completes '' generate --length ''
completes ru --lang r

[[ $("$prefix/bin/veltrane-cli" --version) =~ ^[0-9.]+$ ]] || fail "the installed tool does not run"
[[ -x $prefix/bin/veltrane ]] || fail "no veltrane"
# Stack protector, _FORTIFY_SOURCE, relro and bind-now, as Debian checks them. Debian 12's C start
# files carry no control-flow marks, so no program linked here can have them.
for program in veltrane veltrane-cli; do
    hardening-check --nocfprotection "$prefix/bin/$program" > "$dir/hardening" ||
        { cat "$dir/hardening" >&2; fail "$program is not hardened"; }
done

echo "installed: $prefix"
