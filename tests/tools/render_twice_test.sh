#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Two runs of the page renderer draw the same pictures, byte for byte, so a change in a picture
# is always a change in the window. Between the runs a Qt save dialog elsewhere leaves its
# history and column widths behind, as any Qt program on the machine may.
set -eu
renderer=$1
dialogs_test=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
mkdir "$work/first" "$work/second"
"$renderer" "$work/first" >/dev/null
"$dialogs_test" >/dev/null 2>&1 || true
"$renderer" "$work/second" >/dev/null
count=$(ls "$work/first" | wc -l)
[ "$count" -gt 0 ] || { echo "no pictures drawn"; exit 1; }
status=0
for picture in "$work/first"/*.png; do
    name=$(basename "$picture")
    if ! cmp -s "$picture" "$work/second/$name"; then
        echo "differs between runs: $name"
        status=1
    fi
done
exit $status
