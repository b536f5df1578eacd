#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the bash completion of veltrane-cli from the tool's own help, so a new option completes
# the day it is built.
#   bash_completion.sh PATH_TO_VELTRANE_CLI > veltrane-cli
set -euo pipefail
cli=$1
export LANG=C.UTF-8 LC_ALL=C.UTF-8
commands=$("$cli" --help | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && /^  [a-z]/ { print $1 }')
options() {
    "$@" --help | grep -oE '^  +(-[A-Za-z],)?--[a-z-]+' | grep -oE -- '--?[A-Za-z-]+' | sort -u |
        tr '\n' ' ' | sed 's/ $//'
}
cat << HEAD
# bash completion for veltrane-cli; generated from its help.
_veltrane_cli() {
    local cur=\${COMP_WORDS[COMP_CWORD]} previous= command= word
    for word in "\${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        if [[ \$word != -* && \$previous != --lang ]]; then
            command=\$word
            break
        fi
        previous=\$word
    done
    if [[ \${COMP_WORDS[COMP_CWORD-1]} == --lang ]]; then
        COMPREPLY=(\$(compgen -W 'en ru' -- "\$cur"))
        return
    fi
    case \$command in
HEAD
for command in $commands; do
    echo "        $command) COMPREPLY=(\$(compgen -W '$(options "$cli" "$command")' -- \"\$cur\")) ;;"
done
cat << TAIL
        *) COMPREPLY=(\$(compgen -W '$(echo $commands) $(options "$cli")' -- "\$cur")) ;;
    esac
    if [[ \$cur != -* && -n \$command ]]; then
        COMPREPLY+=(\$(compgen -f -- "\$cur"))
    fi
}
complete -o filenames -F _veltrane_cli veltrane-cli
TAIL
