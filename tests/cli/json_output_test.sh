#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every command's --json read back as a script reads it, with Python's json module, field by
# field: one object per line, the same keys and values in both languages, UTF-8 texts, and no
# password that the plain output would not print.
#   json_output_test.sh PATH_TO_VELTRANE_CLI
set -euo pipefail
cli=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export HOME=$work XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config LANG=C.UTF-8
vault=$work/v.vtk
printf 'master\nmaster\n' | "$cli" vault --vault "$vault" create 2> /dev/null
printf 'master\nпароль "в кавычках"\n' | "$cli" vault --vault "$vault" add --site 'почта' --login 'Иван	Т'
printf 'master\nqwerty\n' | "$cli" vault --vault "$vault" add --site bank.example --login me
printf 'master\nk7#Vq2!mZp9@Lx4$\n' | "$cli" vault --vault "$vault" add --site shop --login me

# Runs the tool in both languages: the two outputs must be the same bytes.
both() {
    local en ru
    en=$("$cli" --lang en "$@" < "$work/input")
    ru=$("$cli" --lang ru "$@" < "$work/input")
    [[ $en == "$ru" ]] || { echo "--json differs between the languages: $*" >&2; exit 1; }
    printf '%s\n' "$en"
}
printf 'master\n' > "$work/input"
both vault --vault "$vault" list --json > list.json
both vault --vault "$vault" list --json --no-passwords > names.json
both vault --vault "$vault" list --json --search ПОЧ > search.json
both vault --vault "$vault" show --site shop --json > show.json
both vault --vault "$vault" check --json > check.json
: > "$work/input"
both rate --json qwerty CyberTornado 'k7#Vq2!mZp9@Lx4$' '' 2> /dev/null > rate.json
"$cli" generate -n 3 -L 12 --json > generate.json
"$cli" generate --mode invert --text 'abc' --json > invert.json

/usr/bin/python3 - << 'PY'
import json, sys

def objects(name):
    with open(name, encoding="utf-8") as f:
        lines = f.read().splitlines()
    return [json.loads(line) for line in lines]

def same(got, want, what):
    if got != want:
        sys.exit(f"{what}: {got!r}, not {want!r}")

records = [
    {"site": "почта", "login": "Иван\tТ", "password": "пароль \"в кавычках\""},
    {"site": "bank.example", "login": "me", "password": "qwerty"},
    {"site": "shop", "login": "me", "password": "k7#Vq2!mZp9@Lx4$"},
]
same(objects("list.json"), records, "vault list --json")
same(objects("names.json"), [{k: r[k] for k in ("site", "login")} for r in records],
     "vault list --json --no-passwords")
same(objects("search.json"), records[:1], "vault list --json --search")
same(objects("show.json"), [dict(r, notes='') for r in records[2:]], "vault show --json")
same(objects("check.json"), [
    {"site": "bank.example", "login": "me", "problem": "common"},
    {"site": "bank.example", "login": "me", "problem": "weak"},
], "vault check --json")

rate = objects("rate.json")
same([r["score"] for r in rate], [60, 100, 184, 0], "rate scores")
same([r["level"] for r in rate], ["low", "high+", "high+", None], "rate levels")
same(rate[0]["crack_time"], "Common password or word :(", "a common password's crack time")
same([r["weak"] for r in rate], [True, True, False, False], "rate weak")
same([r["weak_because"] for r in rate], ["common", "pattern", None, None], "rate reasons")
same(rate[1]["pattern_bits"], 23.9, "CyberTornado's pattern estimate")
same(rate[1]["pattern_guesses_log10"], 7, "CyberTornado's guesses")
same(list(rate[0]), ["score", "level", "crack_time", "pattern_bits", "pattern_guesses_log10",
                     "weak", "weak_because"], "rate's keys")

generated = objects("generate.json")
same(len(generated), 3, "generate -n 3 --json")
for g in generated:
    same(list(g), ["password", "bits"], "generate's keys")
    same(len(g["password"]), 12, "a generated password's length")
    same(isinstance(g["bits"], float) and g["bits"] > 70, True, "the exact figure")
same(objects("invert.json"), [{"password": "cba", "bits": None}], "a result without a figure")
print("every --json read back field by field")
PY
