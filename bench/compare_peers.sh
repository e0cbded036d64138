#!/usr/bin/env bash
# Sets our delimited-text import and export against sqlite3 and DuckDB on
# two generated files of ROWS rows and 8 columns:
#   comma      comma-separated, CR LF, point decimals, dates day/month/year;
#   semicolon  ";"-separated UTF-8 with a byte-order mark, accented texts,
#              quoted fields holding ";" and doubled quotes, empty cells,
#              decimal commas, dates day.month.year.
# Each tool reads the file into memory (ours a list, sqlite3 a typed table
# of an in-memory database, DuckDB a table of an in-memory database read by
# read_csv), then writes it back as delimited text, in one process that
# times both phases inside (wall time; CPU time too where the tool can tell
# it: ours and DuckDB); the process is timed from outside as well (wall,
# CPU, peak RSS). Every process runs alike: the same environment (only
# PATH, HOME, TZ and the locale variables, the same for all), the same
# working folder for its files, the same timer, the input already read once
# so that all find it cached, and the tools taking turns in each round.
# Ours syncs its output (fdatasync, as a safe save does), and so does
# DuckDB's side within its timed export; sqlite3 cannot, so its output is
# synced afterwards and that time shown beside.
# Between the import and the export, each tool also searches the list (a
# text column contains a few letters, case ignored, and a number column lies
# between two bounds) and sorts it by two columns, each timed on its first
# run and, ours and DuckDB, as the median of four more runs (sqlite3 once:
# its clock counts milliseconds); the rows kept and their order are checked
# alike across tools by their sums.
# Ours also reports the memory of its import and of the loaded list; each
# file's row counts must agree across tools. Then a document saved from the
# import of the comma file is opened, against reading its bytes plainly.
#
#   bench/compare_peers.sh [BUILD_DIR] [REPEATS]
# BUILD_DIR defaults to ./build, REPEATS (rounds, medians over them) to 5.
# LOADED (the rounds, 0 for none; REPEATS by default) then runs ours and
# DuckDB on the comma file again with LOAD_CORES (cores less one by default)
# busy loops beside them, as a build on most cores would be; the ratios of
# their import and export times, quiet and under that load, close the figures.
# ROWS (1000000), BENCH_TZ (Europe/Paris) and BENCH_LOCALE (C.UTF-8) may be
# set; BASELINE may name another build's bench/quirel_import_export (an
# earlier version of ours, kept aside), which then takes its turn in each
# round as the tool "before", so that a change is measured against what it
# changed in the same run; work files go to $TMPDIR (default /tmp). DuckDB is the
# @duckdb/node-api package of the npm registry, installed on first use
# under BUILD_DIR/duckdb (never in the sources); without node, npm or the
# package, DuckDB is left out with a message.
set -euo pipefail

build=${1:-build}
repeats=${2:-5}
rows=${ROWS:-1000000}
zone=${BENCH_TZ:-Europe/Paris}
locale=${BENCH_LOCALE:-C.UTF-8}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ -d "$build" ] || { echo "no build folder $build: build the project first" >&2; exit 1; }
build=$(cd "$build" && pwd)
driver="$build/bench/quirel_import_export"
work=$(mktemp -d "${TMPDIR:-/tmp}/quirel-compare.XXXXXX")
records="$work/records"
: >"$records"
loaded_rounds=${LOADED:-$repeats}
load_cores=${LOAD_CORES:-$(($(nproc) - 1))}
busy=()
# The busy loops end with the script, by their own ids.
stop_load() {
    if [ ${#busy[@]} -gt 0 ]; then kill "${busy[@]}" 2>/dev/null || true; fi
    busy=()
}
trap 'stop_load; rm -rf "$work"' EXIT

[ -x "$driver" ] || { echo "no $driver: build the project first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed (Debian package time)" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "sqlite3 is not installed" >&2; exit 1; }

# --- DuckDB, when it can be had
duckdb_api="$build/duckdb/node_modules/@duckdb/node-api"
have_duckdb=0
if command -v node >/dev/null && command -v npm >/dev/null; then
    if [ ! -d "$duckdb_api" ]; then
        echo "installing @duckdb/node-api under $build/duckdb ..."
        mkdir -p "$build/duckdb"
        (cd "$build/duckdb" && npm install --no-audit --no-fund --silent @duckdb/node-api >/dev/null 2>&1) || true
    fi
    if [ -d "$duckdb_api" ] && duckdb_api=$(cd "$duckdb_api" && pwd) &&
        node -e 'require(process.argv[1])' "$duckdb_api" 2>/dev/null; then
        have_duckdb=1
    else
        echo "DuckDB left out: @duckdb/node-api could not be installed or loaded"
    fi
else
    echo "DuckDB left out: node and npm are needed for @duckdb/node-api"
fi

# --- the files and how each tool reads them
# kind: separator, decimal mark, date format (ours / DuckDB), our column
# types, sqlite3's table.
declare -A separator=([comma]="," [semicolon]=";")
declare -A decimal=([comma]="." [semicolon]=",")
declare -A dates=([comma]="%d/%m/%Y" [semicolon]="%d.%m.%Y")
declare -A types=([comma]="TTTNNDNT" [semicolon]="TTTNDNNT")
declare -A table=(
    [comma]="Nom TEXT, Prenom TEXT, Ville TEXT, Code INTEGER, Montant REAL, Date TEXT, Quantite INTEGER, Ref TEXT"
    [semicolon]="Nom TEXT, Adresse TEXT, Ville TEXT, Montant REAL, Date TEXT, Quantite INTEGER, Taux REAL, Remarque TEXT")
kinds=(comma semicolon)
# The search and the sort: TITLE=TEXT, TITLE=LOW:HIGH, TITLE,-TITLE.
declare -A contains=([comma]="Nom=ar" [semicolon]="Nom=ez")
declare -A between=([comma]="Montant=20000:60000" [semicolon]="Montant=1000:5000")
declare -A sorting=([comma]="Ville,-Montant" [semicolon]="Ville,-Montant")

# Runs a command as every measured process runs: a clean environment, the
# work folder as current folder, timed by /usr/bin/time. Its output goes to
# $work/out, the timer's to $work/time.
measured() {
    (cd "$work" && env -i PATH="$PATH" HOME="$HOME" TZ="$zone" LANG="$locale" LC_ALL="$locale" \
        /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >"$work/out")
}

# Appends "tool kind metric value" records.
record() { echo "$1 $2 $3 $4" >>"$records"; }
field() { awk -v k="$1" '$1 == k { print $2; exit }' "$work/out"; }
# The whole line after the name.
field_line() { awk -v k="$1" '$1 == k { $1 = ""; print substr($0, 2); exit }' "$work/out"; }
process_records() {
    read -r wall user sys peak <"$work/time"
    record "$1" "$2" process_s "$wall"
    record "$1" "$2" cpu_s "$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')"
    record "$1" "$2" peak_MB "$(awk -v k="$peak" 'BEGIN { printf "%.1f", k * 1024 / 1e6 }')"
}
# The rows of a written file, its title line left out (no field holds a
# line break; lines may end in CR LF, LF or CR).
output_rows() { awk 'BEGIN { RS = "\r\n|\r|\n" } END { print NR - 1 }' "$1"; }
# Syncs a peer's output and records the time it took.
synced() {
    local start end
    start=$(date +%s.%N)
    sync --data "$3"
    end=$(date +%s.%N)
    record "$1" "$2" fdatasync_s "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')"
}

# Ours, or with a third argument the BASELINE driver as "before".
run_ours() {
    local kind=$1 input=$2 tool=${3:-ours} out="$work/ours-out.csv"
    local program=$driver
    if [ "$tool" = before ]; then program=$BASELINE; fi
    measured "$program" run "$input" "$out" --types "${types[$kind]}" --decimal "${decimal[$kind]}" \
        --dates "${dates[$kind]}" --separator "${separator[$kind]}" \
        --contains "${contains[$kind]}" --between "${between[$kind]}" --sort "${sorting[$kind]}"
    for metric in import import_cpu export export_cpu raw peak_import list heap peak_import_over_raw list_over_raw \
        $query_metrics; do
        record "$tool" "$kind" "$metric" "$(field "$metric")"
    done
    process_records "$tool" "$kind"
    record "$tool" "$kind" rows "$(field rows)"
    record "$tool" "$kind" output_rows "$(output_rows "$out")"
    rm -f "$out"
}

# sqlite3 has no clock command: its SQL clock (milliseconds) marks the phases.
run_sqlite() {
    local kind=$1 input=$2 out="$work/sqlite-out.csv" clock="cast((julianday('now') - 2440587.5) * 86400000 as integer)"
    local text=${contains[$kind]#*=} textTitle=${contains[$kind]%%=*} range=${between[$kind]#*=}
    local numberTitle=${between[$kind]%%=*} order="" key
    # sqlite3 keeps a number written with a decimal comma as text: it is
    # read as a number where the search and the sort compare it.
    local number=$numberTitle
    if [ "${decimal[$kind]}" != . ]; then number="cast(replace($numberTitle, '${decimal[$kind]}', '.') as real)"; fi
    for key in ${sorting[$kind]//,/ }; do
        local expression=${key#-}
        if [ "$expression" = "$numberTitle" ]; then expression=$number; fi
        if [[ $key == -* ]]; then order+="$expression desc, "; else order+="$expression, "; fi
    done
    cat >"$work/sqlite.sql" <<SQL
create table t (${table[$kind]});
.mode list
select 'start ' || $clock;
.mode csv
.separator "${separator[$kind]}"
.import --skip 1 '$input' t
.mode list
select 'imported ' || $clock;
create temp table kept as select rowid - 1 as r from t
    where $textTitle like '%$text%' and $number between ${range%%:*} and ${range#*:};
select 'searched ' || $clock;
create temp table sorted as select rowid - 1 as r from t order by $order rowid;
select 'sorted ' || $clock;
select 'search_kept ' || count(*) from kept;
select 'search_row_sum ' || coalesce(sum(r), 0) from kept;
select 'search_value_sum ' || printf('%.2f', coalesce(sum($number), 0)) from t where rowid - 1 in (select r from kept);
select 'sort_hash ' || sum(rowid * r) from sorted;
select 'query_end ' || $clock;
.mode csv
.separator "${separator[$kind]}"
.headers on
.once '$out'
select * from t;
.headers off
.mode list
select 'exported ' || $clock;
select 'rows ' || count(*) from t;
SQL
    measured sqlite3 :memory: <"$work/sqlite.sql"
    record sqlite3 "$kind" import "$(awk '$1 == "start" { s = $2 } $1 == "imported" { printf "%.3f", ($2 - s) / 1000 }' "$work/out")"
    record sqlite3 "$kind" export "$(awk '$1 == "query_end" { s = $2 } $1 == "exported" { printf "%.3f", ($2 - s) / 1000 }' "$work/out")"
    record sqlite3 "$kind" search_first "$(awk '$1 == "imported" { s = $2 } $1 == "searched" { printf "%.3f", ($2 - s) / 1000 }' "$work/out")"
    record sqlite3 "$kind" sort_first "$(awk '$1 == "searched" { s = $2 } $1 == "sorted" { printf "%.3f", ($2 - s) / 1000 }' "$work/out")"
    for metric in search_kept search_row_sum search_value_sum sort_hash; do
        record sqlite3 "$kind" "$metric" "$(field "$metric")"
    done
    process_records sqlite3 "$kind"
    record sqlite3 "$kind" rows "$(field rows)"
    record sqlite3 "$kind" output_rows "$(output_rows "$out")"
    synced sqlite3 "$kind" "$out"
    rm -f "$out"
}

run_duckdb() {
    local kind=$1 input=$2 out="$work/duckdb-out.csv"
    measured node "$here/duckdb_import_export.cjs" "$duckdb_api" "$input" "$out" "${separator[$kind]}" \
        "${dates[$kind]}" "${decimal[$kind]}" "${contains[$kind]}" "${between[$kind]}" "${sorting[$kind]}"
    for metric in import import_cpu export export_cpu $query_metrics; do
        record duckdb "$kind" "$metric" "$(field "$metric")"
    done
    process_records duckdb "$kind"
    record duckdb "$kind" rows "$(field rows)"
    record duckdb "$kind" output_rows "$(output_rows "$out")"
    if [ "$kind" = comma ]; then
        duckdb_columns=$(field_line columns)
        duckdb_threads=$(field threads)
    fi
    rm -f "$out"
}

query_metrics="search_first search search_kept search_row_sum search_value_sum sort_first sort sort_hash"

# --- the runs
tools=(ours sqlite3)
if [ -n "${BASELINE:-}" ]; then
    [ -x "$BASELINE" ] || { echo "BASELINE $BASELINE is not a program" >&2; exit 1; }
    tools=(before ours sqlite3)
fi
if [ "$have_duckdb" = 1 ]; then tools+=(duckdb); fi
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "environment of every process: TZ=$zone LANG=LC_ALL=$locale; work folder $work ($(df --output=fstype "$work" | tail -1 | tr -d ' '))"
echo "sqlite3 $(sqlite3 --version | cut -d' ' -f1)"
for kind in "${kinds[@]}"; do
    "$driver" generate "$work/$kind.csv" "$rows" --kind "$kind"
    cat "$work/$kind.csv" >/dev/null
    echo "$kind file: $(wc -c <"$work/$kind.csv") bytes, $(wc -l <"$work/$kind.csv") lines"
done
for ((round = 1; round <= repeats; ++round)); do
    for kind in "${kinds[@]}"; do
        if [ -n "${BASELINE:-}" ]; then run_ours "$kind" "$work/$kind.csv" before; fi
        run_ours "$kind" "$work/$kind.csv"
        run_sqlite "$kind" "$work/$kind.csv"
        if [ "$have_duckdb" = 1 ]; then run_duckdb "$kind" "$work/$kind.csv"; fi
    done
    echo "round $round of $repeats done"
done
quiet_records=$(wc -l <"$records")
if [ "$loaded_rounds" -gt 0 ]; then
    echo "under load: $load_cores busy loops beside each run of the comma file"
    for ((round = 1; round <= loaded_rounds; ++round)); do
        for ((k = 0; k < load_cores; ++k)); do
            sh -c 'while :; do :; done' &
            busy+=($!)
        done
        sleep 0.5
        run_ours comma "$work/comma.csv"
        if [ "$have_duckdb" = 1 ]; then run_duckdb comma "$work/comma.csv"; fi
        stop_load
        echo "loaded round $round of $loaded_rounds done"
    done
    # Their records go under a kind of their own.
    awk 'NR > quiet && $2 == "comma" { $2 = "comma-loaded" } { print }' quiet="$quiet_records" "$records" \
        >"$records.new" && mv "$records.new" "$records"
fi
if [ "$have_duckdb" = 1 ]; then echo "DuckDB: $duckdb_threads threads; comma file read as $duckdb_columns"; fi
echo "load average after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"

# --- the figures: median (lowest-highest) of each metric, tools side by side
summary() {
    local title=$1 kind=$2
    shift 2
    echo
    echo "== $title"
    printf '%-22s' metric
    for tool in "${tools[@]}"; do printf '%-26s' "$tool"; done
    echo
    for metric in "$@"; do
        printf '%-22s' "$metric"
        for tool in "${tools[@]}"; do
            awk -v t="$tool" -v k="$kind" -v m="$metric" '$1 == t && $2 == k && $3 == m { print $4 }' "$records" |
                sort -g | awk '{ v[NR] = $1 } END {
                    if (NR == 0) { printf "%-26s", "-"; exit }
                    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
                    printf "%-26s", sprintf("%.10g (%.10g-%.10g)", m, v[1], v[NR]) }'
        done
        echo
    done
}
status=0
for kind in "${kinds[@]}"; do
    summary "$kind file, $repeats rounds: median (lowest-highest); seconds, MB" "$kind" \
        import import_cpu search_first search sort_first sort export export_cpu fdatasync_s process_s cpu_s \
        peak_MB rows output_rows
    summary "$kind file: the memory of our import (MB; ratios to the raw cell bytes, above the start RSS)" \
        "$kind" raw peak_import list heap peak_import_over_raw list_over_raw
    counts=$(awk -v k="$kind" '$2 == k && ($3 == "rows" || $3 == "output_rows") { print $4 }' "$records" | sort -u)
    if [ "$(echo "$counts" | wc -l)" -ne 1 ] || [ "$counts" != "$rows" ]; then
        echo "ROW COUNTS DIFFER for the $kind file: $(echo $counts)" >&2
        status=1
    else
        echo "row counts agree: $counts in every table and every written file"
    fi
    for metric in search_kept search_row_sum search_value_sum sort_hash; do
        values=$(awk -v k="$kind" -v m="$metric" '$2 == k && $3 == m { print $4 }' "$records" | sort -u)
        if [ "$(echo "$values" | wc -l)" -ne 1 ] || [ -z "$values" ]; then
            echo "THE SEARCH OR SORT DIFFERS for the $kind file: $metric $(echo $values)" >&2
            status=1
        else
            echo "$metric agrees across tools: $values"
        fi
    done
done

# --- ratios: DuckDB's median time over ours (above 1: ours is ahead)
median_of() {
    awk -v t="$1" -v k="$2" -v m="$3" '$1 == t && $2 == k && $3 == m { print $4 }' "$records" | sort -g |
        awk '{ v[NR] = $1 } END { if (NR) print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
if [ "$have_duckdb" = 1 ]; then
    echo
    echo "== DuckDB's time over ours, medians (above 1: ours is ahead)"
    printf '%-16s%-12s%-12s\n' file import export
    ratio_kinds=("${kinds[@]}")
    if [ "$loaded_rounds" -gt 0 ]; then ratio_kinds+=(comma-loaded); fi
    for kind in "${ratio_kinds[@]}"; do
        printf '%-16s' "$kind"
        for metric in import export; do
            printf '%-12s' "$(awk -v d="$(median_of duckdb "$kind" "$metric")" -v o="$(median_of ours "$kind" "$metric")" \
                'BEGIN { if (o > 0 && d > 0) printf "%.2f", d / o; else print "-" }')"
        done
        echo
    done
    if [ "$loaded_rounds" -gt 0 ]; then
        summary "comma file under load ($load_cores busy cores), $loaded_rounds rounds: median (lowest-highest)" \
            comma-loaded import import_cpu export export_cpu peak_MB
    fi
fi

# --- a document saved from the import, opened against a plain read
echo
echo "== opening a document saved from the import of the comma file"
doc="$work/comma.quirel"
"$driver" save "$work/comma.csv" "$doc" --types "${types[comma]}" >/dev/null
for program in ${BASELINE:+"$BASELINE"} "$driver"; do
    if [ -n "${BASELINE:-}" ]; then
        if [ "$program" = "$BASELINE" ]; then echo "-- before"; else echo "-- ours"; fi
    fi
    (cd "$work" && env -i PATH="$PATH" HOME="$HOME" TZ="$zone" LANG="$locale" LC_ALL="$locale" \
        "$program" open "$doc" --repeat "$repeats") | grep -v '^run '
done
exit $status
