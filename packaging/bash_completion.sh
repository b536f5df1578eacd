#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the bash completion of veltrane-cli from the tool's own help, so a new option, a new
# choice or a new file argument completes the day it is built.
#   bash_completion.sh PATH_TO_VELTRANE_CLI > veltrane-cli
set -euo pipefail
cli=$1
export LANG=C.UTF-8 LC_ALL=C.UTF-8
commands=$("$cli" --help | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && /^  [a-z]/ { print $1 }')

# Reads one command's help and prints what its words take, as bash assignments:
#   options[COMMAND]   every option's names (COMMAND is @ for the tool's own);
#   values[COMMAND NAME]  for an option that takes a value, and values[COMMAND #N] for the Nth
#   positional (values[COMMAND #*] for the ones a repeated last positional takes): "file" for a
#   file name, "words:A B" for one of the listed words, "list:A B" for a comma-separated list
#   of them, "any" for a value there is nothing to offer for.
describe() {
    awk -v command="$1" '
        function take(rest) {
            if (rest ~ /^FILE/) return "file"
            if (match(rest, /^[A-Z]+:\{[^}]*\}/)) {
                set = substr(rest, 1, RLENGTH)
                sub(/^[A-Z]+:\{/, "", set)
                sub(/\}$/, "", set)
                gsub(/,/, " ", set)
                return "words:" set
            }
            if (rest ~ /^(TEXT|INT)/) return "any"
            return ""
        }
        # A help that says "comma-separated: a, b, or c." takes a list of those words.
        function list(line) {
            if (!match(line, /comma-separated: [^.]*\./)) return ""
            items = substr(line, RSTART + 17, RLENGTH - 18)
            gsub(/,? or /, " ", items)
            gsub(/,/, "", items)
            return "list:" items
        }
        function emit(key, value) { printf "_veltrane_cli_values[%s]=%s\n", q(command " " key), q(value) }
        function q(text) { gsub(/'\''/, "'\''\\'\'''\''", text); return "'\''" text "'\''" }
        /^Positionals:/ { section = "positionals"; next }
        /^Options:/ { section = "options"; next }
        /^[^ ]/ { section = ""; next }
        section == "positionals" && /^  [a-z]/ {
            rest = $0
            sub(/^ +[a-z-]+ /, "", rest)
            value = take(rest)
            emit("#" (++count), value)
            if (rest ~ /^[^ ]+ \.\.\./) emit("#*", value)
        }
        section == "options" && /^  +-/ {
            match($0, /^ +(-[A-Za-z],)?--[a-z-]+/)
            split(substr($0, RSTART, RLENGTH), names, ",")
            for (i in names) { gsub(/ /, "", names[i]); all = all " " names[i] }
            rest = substr($0, RLENGTH + 2)
            value = take(rest)
            if (value == "any" && list($0) != "") value = list($0)
            if (value != "") for (i in names) emit(names[i], value)
            last = value
            next
        }
        # A description on a line of its own, below its option.
        section == "options" && /^ {20,}/ && last == "any" && list($0) != "" {
            for (i in names) emit(names[i], list($0))
        }
        END { printf "_veltrane_cli_options[%s]=%s\n", q(command), q(substr(all, 2)) }
    '
}

# The subcommands a command's help lists.
subcommands() {
    sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && /^  [a-z]/ { print $1 }'
}

cat << 'HEAD'
# bash completion for veltrane-cli; generated from its help.
declare -gA _veltrane_cli_options=() _veltrane_cli_values=() _veltrane_cli_actions=()
HEAD
"$cli" --help | describe @
for command in $commands; do
    "$cli" "$command" --help | describe "$command"
    actions=$("$cli" "$command" --help | subcommands)
    [[ -n $actions ]] || continue
    echo "_veltrane_cli_actions[$command]='$(echo $actions)'"
    # An action takes its own options and those of its command (vault's --vault).
    for action in $actions; do
        "$cli" "$command" "$action" --help | describe "$command $action"
        echo "_veltrane_cli_options['$command $action']+=\" \${_veltrane_cli_options[$command]}\""
    done
done
echo "_veltrane_cli_commands='$(echo $commands)'"
cat << 'TAIL'
_veltrane_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} command=@ key= word i n=0
    # The words before the cursor: the command, the options that take the next word as their
    # value, and the positionals.
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $word == -* ]]; then
            if [[ -n ${_veltrane_cli_values["$command $word"]+set} ]]; then
                ((i + 1 == COMP_CWORD)) && key="$command $word"
                ((i += 1))
            fi
        elif [[ $command == @ ]]; then
            command=$word
        elif [[ -n ${_veltrane_cli_actions[$command]+set} && $command != *" "* &&
            " ${_veltrane_cli_actions[$command]} " == *" $word "* ]]; then
            command="$command $word"
        else
            ((n += 1))
        fi
    done
    if [[ -z $key && $cur != -* ]]; then
        if [[ $command == @ ]]; then
            COMPREPLY=($(compgen -W "$_veltrane_cli_commands" -- "$cur"))
            return
        fi
        # A command of actions, none given yet: the actions.
        if [[ -n ${_veltrane_cli_actions[$command]+set} && $n == 0 ]]; then
            COMPREPLY=($(compgen -W "${_veltrane_cli_actions[$command]}" -- "$cur"))
            return
        fi
        key="$command #$((n + 1))"
        [[ -n ${_veltrane_cli_values[$key]+set} ]] || key="$command #*"
    fi
    local value=
    [[ -n $key ]] && value=${_veltrane_cli_values[$key]-}
    case $value in
        file)
            # Outside a completion (a test calling this function) there is no option to set.
            compopt -o filenames 2> /dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
            ;;
        words:*) COMPREPLY=($(compgen -W "${value#words:}" -- "$cur")) ;;
        list:*)
            # The words already given stay; the last one completes.
            local given=
            [[ $cur == *,* ]] && given=${cur%,*},
            COMPREPLY=($(compgen -P "$given" -W "${value#list:}" -- "${cur##*,}"))
            ;;
        any) COMPREPLY=() ;;
        *) COMPREPLY=($(compgen -W "${_veltrane_cli_options[$command]-}" -- "$cur")) ;;
    esac
}
complete -F _veltrane_cli veltrane-cli
TAIL
