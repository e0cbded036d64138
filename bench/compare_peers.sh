#!/usr/bin/env bash
# Sets the delimited-text import and export against sqlite3 on one file:
# a generated million-row, eight-column comma-separated file unless one is
# given. Ours: quirel_import_export prints its parse, build and export times
# and its whole run is timed too. sqlite3: ".import" of the file into a new
# table of a new database, then, in a second process, the table written
# back with ".once" (csv mode); each process is timed from outside.
#
#   bench/compare_sqlite.sh [BUILD_DIR] [FILE]
# BUILD_DIR defaults to ./build; work files go to $TMPDIR (default /tmp).
set -euo pipefail

build=${1:-build}
driver="$build/bench/quirel_import_export"
work=$(mktemp -d "${TMPDIR:-/tmp}/quirel-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT

command -v sqlite3 >/dev/null || { echo "sqlite3 is not installed" >&2; exit 1; }
[ -x "$driver" ] || { echo "no $driver: build the project first" >&2; exit 1; }

input=${2:-}
if [ -z "$input" ]; then
    input="$work/rows.csv"
    "$driver" generate "$input"
fi
echo "file: $input ($(wc -c <"$input") bytes, $(wc -l <"$input") lines)"

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }'; }

echo
echo "== quirel"
start=$(now)
"$driver" run "$input" "$work/quirel-out.csv"
printf 'process %s s (import + export, with start-up)\n' "$(since "$start")"

echo
echo "== sqlite3 $(sqlite3 --version | cut -d' ' -f1)"
db="$work/t.db"
start=$(now)
sqlite3 "$db" <<SQL
.mode csv
.import '$input' t
SQL
import=$(since "$start")
start=$(now)
sqlite3 "$db" <<SQL
.mode csv
.headers on
.once '$work/sqlite-out.csv'
select * from t;
SQL
export=$(since "$start")
printf 'import %s s (process)\nexport %s s (process)\n' "$import" "$export"
echo "rows in table: $(sqlite3 "$db" 'select count(*) from t')"
echo
echo "output sizes: quirel $(wc -c <"$work/quirel-out.csv"), sqlite3 $(wc -c <"$work/sqlite-out.csv") bytes"
