#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `vault list` of a compatible vault of 300 000 records, this build's tool against another's
# (say the build at 435d96e, before the session held every record as UTF-8), taking turns,
# medians of 5 of the wall time and of the peak resident memory; then a strong vault of the
# same records with this build, whose peak may exceed the compatible one's by its key
# derivation's 128 MiB and no more.
#   bench/vault_list_vs_build.sh OTHER_BUILD [BUILD] [RECORDS]
set -euo pipefail
other=$(realpath "$1")
build=$(realpath "${2:-build}")
records=${3:-300000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
new=$build/src/cli/veltrane-cli
old=$other/src/cli/veltrane-cli

/usr/bin/python3 - "$records" > "$work/records.csv" << 'PY'
import random, sys
random.seed(1)
letters = "abcdefghijklmnopqrstuvwxyz0123456789"
print("name,url,username,password")
for i in range(int(sys.argv[1])):
    site = "site%d.example.org" % i
    login = "user%d@mail.example" % random.randrange(10**6)
    password = "".join(random.choice(letters) for _ in range(16))
    print("%s,https://%s,%s,%s" % (site, site, login, password))
PY
printf 'master\n' > "$work/master"
make_vault() {
    printf 'master\nmaster\n' | "$new" vault --vault "$1" create 2> /dev/null
    { cat "$work/master"; cat "$work/records.csv"; } |
        "$new" vault --vault "$1" import --csv - -q
}
mkdir -p "$work/config/veltrane"
printf '[vault]\nformat = compatible\n' > "$work/config/veltrane/veltrane.ini"
make_vault "$work/compatible.vtk"
rm "$work/config/veltrane/veltrane.ini"
make_vault "$work/strong.vtk"

/usr/bin/python3 - "$new" "$old" "$work" << 'PY'
import os, statistics, subprocess, sys, time
new, old, work = sys.argv[1:4]

def run(cli, vault):
    with open(os.path.join(work, "master"), "rb") as master:
        start = time.perf_counter()
        child = subprocess.Popen([cli, "vault", "--vault", vault, "list"], stdin=master,
                                 stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        took = time.perf_counter() - start
    assert os.waitstatus_to_exitcode(status) == 0, (cli, vault)
    return took * 1000, usage.ru_maxrss / 1024

compatible = os.path.join(work, "compatible.vtk")
strong = os.path.join(work, "strong.vtk")
runs = {"this": [], "other": [], "strong": []}
for _ in range(5):
    runs["this"].append(run(new, compatible))
    runs["other"].append(run(old, compatible))
    runs["strong"].append(run(new, strong))
med = {k: (statistics.median(t for t, _ in v), statistics.median(m for _, m in v))
       for k, v in runs.items()}
t, m = med["this"]
ot, om = med["other"]
st, sm = med["strong"]
print("compatible vault list: this build %.0f ms, %.1f MiB; the other build %.0f ms, %.1f MiB "
      "(medians of 5, taking turns): %.2fx the time, %.2fx the memory" % (t, m, ot, om, t / ot, m / om))
print("strong vault list, this build: %.0f ms, %.1f MiB: %.1f MiB above the compatible one "
      "(at most 128)" % (st, sm, sm - m))
PY
