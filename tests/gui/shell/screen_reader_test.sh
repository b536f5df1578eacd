#!/bin/bash
# The window as a screen reader meets it, through the desktop's accessibility bus (AT-SPI) and
# its own client library: the result box and the About page's links by role, name and size.
#   screen_reader_test.sh PROGRAM
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/home" "$dir/config" "$dir/data" "$dir/state" "$dir/run"
chmod 700 "$dir/run"
export HOME=$dir/home XDG_CONFIG_HOME=$dir/config XDG_DATA_HOME=$dir/data \
    XDG_STATE_HOME=$dir/state XDG_RUNTIME_DIR=$dir/run LANG=C.UTF-8 LC_ALL=C.UTF-8
export PROGRAM=$program CLIENT=$here/screen_reader_client.py
# A session bus and a display of the test's own, the accessibility bus started on it.
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    set -euo pipefail
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    bus=$!
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$PROGRAM" &
    window=$!
    status=0
    /usr/bin/python3 "$CLIENT" || status=$?
    kill "$window" "$bus" 2>/dev/null || true
    wait "$window" 2>/dev/null || true
    exit "$status"'
