#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The time of a Debian changelog's newest entry, in seconds since 1970: the SOURCE_DATE_EPOCH
# that makes a package of the same tree the same bytes.
#   source_date_epoch.sh CHANGELOG
set -eu
when=$(sed -n 's/^ -- .*>  \(.*\)$/\1/p' "$1" | head -n 1)
[ -n "$when" ] || { echo "no entry with a date in $1" >&2; exit 1; }
date -u -d "$when" +%s
