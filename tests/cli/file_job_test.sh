#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Interrupts `veltrane-cli encrypt` of a large file at moments spread over the whole job (some after
# its end), again and again, in the secure and the Strong mode: after every kill the file must hold
# the original bytes or the whole encrypted result, never a mix; a job that completed must say so;
# and a copy a kill left must go with the next job. Then a folder that takes no new file (as an
# ordinary user), too little space on a small file system, a full disk, and a reader that closes
# the output early.
#   file_job_test.sh PATH_TO_VELTRANE_CLI [TRIALS]
set -euo pipefail
cli=$1
# The messages checked below are the tool's English ones, whatever the user's locale.
export LC_ALL=C.UTF-8
trials=${2:-25}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

fail() {
    echo "$*" >&2
    exit 1
}
work=$dir/work
mkdir "$work"
printf 'kill-test\n' > "$dir/password"

# Kill times follow the measured length of a job, so a modest file reaches every phase of one,
# and the scalar build, whose cipher is several times slower, stays well within its time limit.
head -c $((24 << 20)) /dev/urandom > "$dir/original"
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

# Whether only the file is in the work folder. A copy that a kill left has a name the program
# knows ("data.<hash>.<letters>.veltrane-copy"), and `leftovers` counts those that were there.
only_the_file() {
    local name
    for name in "$work"/*; do
        case ${name##*/} in
            data) ;;
            data.????????????????.??????.veltrane-copy) [[ ${1-} == allow-copies ]] || return 1 ;;
            *) return 1 ;;
        esac
    done
}

# Kills `encrypt MODE` at moments spread over the whole job, some after it ended by itself.
kill_trials() {
    local mode=$1 count=$2
    local landed=0 completed=0 leftovers=0
    # One whole job first, to know how long one takes here.
    cp "$dir/original" "$work/data"
    local start=$EPOCHREALTIME
    "$cli" encrypt "$mode" "$work/data" --password-file "$dir/password"
    local reach
    reach=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", (b - a) * 1.5 }')
    for ((trial = 1; trial <= count; trial++)); do
        cp "$dir/original" "$work/data"
        "$cli" encrypt "$mode" "$work/data" --password-file "$dir/password" &
        local pid=$!
        local code=0
        if ((trial == count)); then
            # The last job is let end: one kill always comes after a job's end, however busy the
            # machine made the others slower than the measured one.
            wait "$pid" 2> /dev/null || code=$?
        else
            sleep "$(awk -v t="$trial" -v n="$count" -v r="$RANDOM" -v reach="$reach" \
                'BEGIN { printf "%.3f", (t - 1 + r / 32768) / n * reach }')"
            kill -9 "$pid" 2> /dev/null || true
            wait "$pid" 2> /dev/null || code=$?
        fi
        if cmp -s "$work/data" "$dir/original"; then
            [[ $code == 137 ]] || fail "$mode trial $trial: the file is unchanged, yet code $code"
        elif whole_result "$mode"; then
            landed=$((landed + 1))
            [[ $code == 0 ]] && completed=$((completed + 1))
            [[ $code == 0 || $code == 137 ]] ||
                fail "$mode trial $trial: the job completed, yet reported code $code"
        else
            fail "$mode trial $trial: the file is neither the original nor the result (code $code)"
        fi
        only_the_file allow-copies || fail "$mode trial $trial: $(ls "$work") beside the file"
        if ! only_the_file; then
            # The next job on the file removes what a killed one left.
            leftovers=$((leftovers + 1))
            "$cli" encrypt --secure "$work/data" --password-file "$dir/password"
            only_the_file || fail "$mode trial $trial: the next job left $(ls "$work")"
        fi
    done
    ((completed > 0)) || fail "$mode: no kill came after a job's end"
    echo "$mode: $count kills, $landed jobs landed ($completed before the kill)," \
        "$leftovers copies left and removed by the next job, every file whole"
}

kill_trials --secure "$trials"
kill_trials --strong $(((trials + 1) / 2))

# Writing fails half way (past 2 MiB a file-size limit refuses every write); the file stays as it
# was. Too little space is the small file system above: this is a write error mid-job. The limit's
# signal, which would kill the tool without a word, is the tool's to ignore; a stream into a file
# is told the same way.
head -c $((4 << 20)) /dev/urandom > "$work/data"
cp "$work/data" "$dir/before"
set +e
message=$( (
    ulimit -f 2048
    exec "$cli" encrypt --secure "$work/data" --password-file "$dir/password"
) 2>&1)
code=$?
streamed=$( (
    ulimit -f 2048
    exec "$cli" encrypt - --password-file "$dir/password" < "$work/data" > "$work/streamed"
) 2>&1)
streamedCode=$?
set -e
if [[ $code != 1 || $message != "veltrane-cli: $work/data: Writing the file failed: File too large" ]]; then
    echo "a full disk gave code $code: $message" >&2
    exit 1
fi
if [[ $streamedCode != 1 || $streamed != "veltrane-cli: Cannot write the output: File too large" ]]; then
    echo "a stream past the file-size limit gave code $streamedCode: $streamed" >&2
    exit 1
fi
cmp "$work/data" "$dir/before"

# no_copy_cases FOLDER ADVICE [RUNNER...]: in a folder where no copy fits beside the file, the old
# modes work in place only when asked, and Strong says what to do instead (ADVICE); the file is
# untouched until then.
no_copy_cases() {
    local folder=$1 advice=$2
    shift 2
    local code
    head -c $((5 << 20)) "$dir/original" > "$folder/data"
    cp "$folder/data" "$dir/before"
    for mode in --secure --strong; do
        set +e
        "$@" "$cli" encrypt "$mode" "$folder/data" --password-file "$folder/password" 2> "$dir/said"
        code=$?
        set -e
        [[ $code == 1 ]] || fail "$mode without room for a copy: code $code, $(cat "$dir/said")"
        cmp -s "$folder/data" "$dir/before" || fail "$mode without room for a copy changed the file"
    done
    grep -q "$advice" "$dir/said" || fail "Strong said: $(cat "$dir/said")"
    "$@" "$cli" encrypt --secure --in-place "$folder/data" --password-file "$folder/password" \
        2> /dev/null || fail "--in-place without room for a copy failed"
    "$@" "$cli" decrypt --secure "$folder/data" --password-file "$folder/password" --in-place \
        2> /dev/null
    cmp -s "$folder/data" "$dir/before" || fail "in place there and back changed the file"
}

# A folder that takes no new file. Root writes into any folder, so when the suite runs as root
# the case runs as nobody, with the tool copied to where that user can reach it.
closed=$(mktemp -d)
trap 'chmod -R u+w "$closed"; rm -rf "$dir" "$closed"' EXIT
cp "$cli" "$closed/veltrane-cli"
mkdir "$closed/folder"
cp "$dir/password" "$closed/folder/password"
chmod 755 "$closed" "$closed/veltrane-cli"
if [[ $(id -u) == 0 ]]; then
    cli_as_root=$cli
    cli=$closed/veltrane-cli
    touch "$closed/folder/data"
    chown nobody "$closed/folder/data" "$closed/folder/password"
    chmod 555 "$closed/folder"
    no_copy_cases "$closed/folder" "copy the file to a folder you can write" \
        setpriv --reuid=nobody --regid=nogroup --clear-groups --
    cli=$cli_as_root
else
    # The file is there before the folder closes, as in the root branch.
    touch "$closed/folder/data"
    chmod 555 "$closed/folder"
    no_copy_cases "$closed/folder" "copy the file to a folder you can write"
fi
chmod 755 "$closed/folder"
echo "a folder that takes no new file: in place only when asked"

# Too little space for a copy, on a small file system of the test's own: root mounts one in a
# mount namespace, anyone else in a user namespace where allowed.
space=$dir/space
mkdir "$space"
export -f no_copy_cases fail
export cli dir
small_disk='set -e; mount -t tmpfs -o size=8m tmpfs "$0" && cp "$dir/password" "$0/password" &&
    no_copy_cases "$0" "make room beside the file"'
if unshare -m --propagation private bash -c "$small_disk" "$space" 2> /dev/null ||
    unshare -rm --propagation private bash -c "$small_disk" "$space"; then
    echo "too little space for a copy: in place only when asked"
elif ! unshare -rm true 2> /dev/null && ! unshare -m true 2> /dev/null; then
    echo "skipped too little space: no mount namespace can be made here"
else
    fail "too little space for a copy failed"
fi

# Output into a full disk is a failure with a message.
set +e
message=$("$cli" digest "$work/data" 2>&1 > /dev/full)
code=$?
set -e
if [[ $code != 1 || $message != "veltrane-cli: Cannot write the output: No space left on device" ]]; then
    echo "output into a full disk gave code $code: $message" >&2
    exit 1
fi

# A reader that has what it wants ends the program quietly.
set +e
"$cli" generate -n 99999 2> "$dir/errors" | head -1 > /dev/null
code=${PIPESTATUS[0]}
yes 'kX9#mQ2$vL8@pR' | "$cli" rate 2>> "$dir/errors" | head -1 > /dev/null
rateCode=${PIPESTATUS[1]}
set -e
if [[ $code != 141 || $rateCode != 141 || -s $dir/errors ]]; then
    echo "a closed pipe gave codes $code and $rateCode: $(cat "$dir/errors")" >&2
    exit 1
fi
