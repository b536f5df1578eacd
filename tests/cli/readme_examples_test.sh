#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every veltrane-cli example of the README as a user would type it: the lines of its sh
# blocks, and the commands quoted in its text that have no placeholder (FILE, a|b, [option]).
# Each runs in a home of its own with the files the examples name: a vault whose master
# password is "master", ~/.pw, report.pdf, and old.doc, encrypted in the compatible
# secure mode with "master". Standard input holds "master" and a new master password twice,
# for the examples that ask. Each must end as the README says: 0, unless listed below.
#   readme_examples_test.sh README.md PATH_TO_VELTRANE_CLI
set -euo pipefail
readme=$1
cli=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The status the README gives an example that does not end with 0.
declare -A status=(
    ['veltrane-cli generate -n 99999 | head -1']=141
)

examples() {
    /usr/bin/python3 - "$readme" << 'EOF'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
for block in re.findall(r"^```sh\n(.*?)^```", text, re.S | re.M):
    for line in block.splitlines():
        if re.search(r"(^|\| )veltrane-cli ", line):
            print(re.sub(r"\s+#.*$", "", line))
blocks = re.sub(r"^ *```.*?^ *```", "", text, flags=re.S | re.M)
for span in re.findall(r"`([^`]+)`", blocks):
    span = " ".join(span.split())
    if (span.startswith("veltrane-cli ") and not re.search(r"\b[A-Z]{2,}\b|\w\|\w|\[", span)):
        print(span)
EOF
}

# One home for every example to start from.
stage=$work/stage
mkdir -p "$stage/bin" "$stage/home" "$stage/files"
ln -s "$cli" "$stage/bin/veltrane-cli"
in_stage() {
    (cd "$1/files" && env -i PATH="$1/bin:/usr/bin:/bin" HOME="$1/home" LANG=C.UTF-8 \
        XDG_CONFIG_HOME="$1/home/.config" XDG_DATA_HOME="$1/home/.local/share" \
        XDG_CACHE_HOME="$1/home/.cache" XDG_STATE_HOME="$1/home/.local/state" \
        XDG_RUNTIME_DIR="$1/run" timeout 120 bash -o pipefail -c "$2")
}
in_stage "$stage" "
    printf 'master\nmaster\n' | veltrane-cli vault create
    printf 'master\nan old password\n' | veltrane-cli vault add --site example.org --login ann
    printf 'secret\n' > ~/.pw
    head -c 100000 /dev/urandom > report.pdf
    printf 'an old document\n' > old.doc
    printf 'master\n' | veltrane-cli encrypt --secure old.doc" > /dev/null

count=0
failed=0
while IFS= read -r example; do
    rm -rf "$work/run" && cp -a "$stage" "$work/run" && mkdir -m 700 "$work/run/run"
    set +e
    # The input is offered, not forced: an example that ends without reading it (--version)
    # must not fail by the feeder's SIGPIPE, which pipefail would report.
    in_stage "$work/run" \
        "{ trap '' PIPE; printf 'master\nnew master\nnew master\n' 2> /dev/null || true; } |
        { $example; }" > "$work/out" 2> "$work/err"
    got=$?
    set -e
    expected=${status[$example]:-0}
    count=$((count + 1))
    if [[ $got != "$expected" ]]; then
        echo "FAILED ($got, not $expected): $example" >&2
        head -5 "$work/err" >&2
        failed=$((failed + 1))
    else
        echo "ok ($got): $example"
    fi
done < <(examples)
((count > 10)) || { echo "only $count examples found in $readme" >&2; exit 1; }
((failed == 0))
