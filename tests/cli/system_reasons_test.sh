#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The system's reason in a message is in the tool's language where the system has it: with a
# Russian locale (made here, in a folder of the test's own) and Russian chosen, glibc's Russian
# words; in English, or without the locale, its English ones.
#   system_reasons_test.sh PATH_TO_VELTRANE_CLI
set -euo pipefail
cli=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() {
    echo "$*" >&2
    exit 1
}
localedef -i ru_RU -f UTF-8 "$dir/ru_RU.UTF-8" 2> /dev/null || [[ -d $dir/ru_RU.UTF-8 ]] ||
    fail "localedef made no Russian locale"
missing=$dir/missing.bin
said() {
    "$@" digest "$missing" 2>&1 || true
}
[[ $(LOCPATH=$dir said "$cli" --lang ru) == *"Нет такого файла или каталога"* ]] ||
    fail "Russian with the locale: $(LOCPATH=$dir said "$cli" --lang ru)"
[[ $(LOCPATH=$dir said "$cli" --lang en) == *"No such file or directory"* ]] ||
    fail "English with the locale: $(LOCPATH=$dir said "$cli" --lang en)"
# A system without the locale keeps English reasons in a Russian message.
[[ $(LOCPATH=$dir/none said "$cli" --lang ru) == *"No such file or directory"* ]] ||
    fail "Russian without the locale: $(LOCPATH=$dir/none said "$cli" --lang ru)"
# Output that cannot be written: the reason in Russian, as glibc gives it, once encoded, for
# every kind of output the tool writes.
vault=$dir/veltra.vtk
printf 'm\nm\n' | "$cli" vault --vault "$vault" create 2> /dev/null
printf 'm\np\n' | "$cli" vault --vault "$vault" add --site s --login l 2> /dev/null
printf 'data' > "$dir/plain"
printf 'k\n' > "$dir/key"
"$cli" encrypt "$dir/plain" --password-file "$dir/key" -o "$dir/sealed" 2> /dev/null
full() {
    local input=$1
    shift
    LOCPATH=$dir LANG=ru_RU.UTF-8 "$cli" "$@" < "$input" > /dev/full 2>&1 && return 1
    LOCPATH=$dir LANG=ru_RU.UTF-8 "$cli" "$@" < "$input" 2>&1 > /dev/full || true
}
printf 'm\n' > "$dir/master"
for command in "generate" "generate --json" "rate abc" "--help" \
    "vault --vault $vault list" "vault --vault $vault list --json" \
    "encrypt - --password-file $dir/key" "decrypt $dir/sealed --password-file $dir/key -o -"; do
    input=/dev/null
    [[ $command == vault* ]] && input=$dir/master
    [[ $command == encrypt* ]] && input=$dir/plain
    # shellcheck disable=SC2086
    said=$(full "$input" $command) || fail "$command: exit 0 into a full device"
    [[ $said == *"Не удаётся записать результат: На устройстве не осталось свободного места"* ]] ||
        fail "$command: $said"
done
echo "the system's reasons follow the language where the system has it"
