#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws every page with two builds' renderers and compares the pictures byte for byte: a change
# meant to leave the window as it was must leave every picture, in both languages, the same.
#   compare_renders.sh BUILD_BEFORE BUILD_AFTER
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
"$1/tools/veltrane-render" "$work/before" >/dev/null 2>&1
"$2/tools/veltrane-render" "$work/after" >/dev/null 2>&1
status=0
count=0
for picture in "$work/before"/*.png; do
    count=$((count + 1))
    name=$(basename "$picture")
    if ! cmp -s "$picture" "$work/after/$name"; then
        echo "differs: $name"
        status=1
    fi
done
[ "$(ls "$work/after" | wc -l)" -eq "$count" ] || { echo "another number of pictures"; status=1; }
echo "$count pictures compared"
exit $status
