#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Two runs of the page renderer draw the same pictures, byte for byte, so a change in a picture
# is always a change in the window. Between the runs a Qt save dialog elsewhere leaves its
# history and column widths behind, as any Qt program on the machine may. The README's picture
# of the window is the renderer's picture of today's window.
#   render_twice_test.sh RENDERER DIALOGS_TEST README_PICTURE
set -eu
renderer=$1
dialogs_test=$2
readme_picture=$3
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
if ! cmp -s "$readme_picture" "$work/first/en_generator_mode0.png"; then
    echo "$readme_picture is not what the window looks like now: copy the renderer's" \
        "en_generator_mode0.png over it"
    status=1
fi
exit $status
