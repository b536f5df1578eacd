#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What help2man reads for veltrane-cli: the tool's own help, then every command's, so that the
# manual page lists each option the tool has the day it is built.
#   cli_help.sh PATH_TO_VELTRANE_CLI --help|--version
set -euo pipefail
cli=$1
case $2 in
    --version)
        echo "veltrane-cli $("$cli" --version)"
        ;;
    --help)
        "$cli" --help
        subcommands() {
            sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && /^  [a-z]/ { print $1 }'
        }
        # The description of a command (or of one of its actions), then its arguments, as one
        # block of this section.
        block() {
            echo
            echo "Command $*:"
            "$cli" "$@" --help | sed -e '/^Usage:/d' -e '/^[A-Z][a-z]*:$/d' -e '/^$/d' \
                -e "1s/^/  veltrane-cli $*: /" -e '2,$s/^/  /'
        }
        for command in $("$cli" --help | subcommands); do
            block "$command"
            for action in $("$cli" "$command" --help | subcommands); do
                block "$command" "$action"
            done
        done
        ;;
esac
