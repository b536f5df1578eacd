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
echo "the system's reasons follow the language where the system has it"
