#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Interrupts `veltrane-cli encrypt` of a large file at random moments, again and again, in the
# secure and the Strong mode: after every kill the file must hold the original bytes or the
# whole encrypted result, never a mix.
# Then a full disk, and a reader that closes the output early.
#   file_job_test.sh PATH_TO_VELTRANE_CLI [TRIALS]
set -euo pipefail
cli=$1
trials=${2:-25}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
work=$dir/work
mkdir "$work"
printf 'kill-test\n' > "$dir/password"

head -c $((96 << 20)) /dev/urandom > "$dir/original"
cp "$dir/original" "$dir/encrypted"
"$cli" encrypt --secure "$dir/encrypted" --password-file "$dir/password"

# Whether the file is the whole result of the job: the same bytes for the old modes; for Strong,
# whose salt is new each time, a file that decrypts to the original.
whole_result() {
    if [[ $1 == --strong ]]; then
        cp "$work/data" "$dir/check"
        "$cli" decrypt "$dir/check" --password-file "$dir/password" 2> /dev/null &&
            cmp -s "$dir/check" "$dir/original"
    else
        cmp -s "$work/data" "$dir/encrypted"
    fi
}

# Kills `encrypt MODE` at random moments up to `reach` seconds after its start.
kill_trials() {
    local mode=$1 count=$2 reach=$3
    local landed=0 leftovers=0
    for ((trial = 1; trial <= count; trial++)); do
        cp "$dir/original" "$work/data"
        "$cli" encrypt "$mode" "$work/data" --password-file "$dir/password" &
        local pid=$!
        # Anywhere from before the first block to after the rename.
        sleep "$(awk -v r="$RANDOM" -v reach="$reach" 'BEGIN { printf "%.3f", r / 32768 * reach }')"
        kill -9 "$pid" 2> /dev/null || true
        wait "$pid" 2> /dev/null || true
        if ! cmp -s "$work/data" "$dir/original"; then
            if ! whole_result "$mode"; then
                echo "$mode trial $trial: the file is neither the original nor the result" >&2
                exit 1
            fi
            landed=$((landed + 1))
        fi
        # An unnamed copy vanishes with the process; only a file system without unnamed files
        # can keep a named one, and nothing else may appear.
        for name in "$work"/*; do
            case ${name##*/} in
                data | data.lock) ;;
                data.??????)
                    leftovers=$((leftovers + 1))
                    rm -f "$name"
                    ;;
                *)
                    echo "$mode trial $trial: unexpected file ${name##*/}" >&2
                    exit 1
                    ;;
            esac
        done
    done
    echo "$mode: $count kills, $landed jobs landed, $leftovers named copies left, every file whole"
}

kill_trials --secure "$trials" 0.9
# Strong first spends about half a second deriving its key.
kill_trials --strong $(((trials + 1) / 2)) 2.0

# A full disk: past 2 MiB every write fails, as on a full file system; the file stays as it was.
head -c $((4 << 20)) /dev/urandom > "$work/data"
cp "$work/data" "$dir/before"
set +e
message=$( (
    ulimit -f 2048
    trap '' XFSZ
    exec "$cli" encrypt --secure "$work/data" --password-file "$dir/password"
) 2>&1)
code=$?
set -e
if [[ $code != 1 || $message != "Writing the file failed: File too large" ]]; then
    echo "a full disk gave code $code: $message" >&2
    exit 1
fi
cmp "$work/data" "$dir/before"

# Output into a full disk is a failure with a message.
set +e
message=$("$cli" digest "$work/data" 2>&1 > /dev/full)
code=$?
set -e
if [[ $code != 1 || $message != "Cannot write the output: No space left on device" ]]; then
    echo "output into a full disk gave code $code: $message" >&2
    exit 1
fi

# A reader that has what it wants ends the program quietly.
set +e
"$cli" generate -n 99999 2> "$dir/errors" | head -1 > /dev/null
code=${PIPESTATUS[0]}
yes | "$cli" rate 2>> "$dir/errors" | head -1 > /dev/null
rateCode=${PIPESTATUS[1]}
set -e
if [[ $code != 141 || $rateCode != 141 || -s $dir/errors ]]; then
    echo "a closed pipe gave codes $code and $rateCode: $(cat "$dir/errors")" >&2
    exit 1
fi
