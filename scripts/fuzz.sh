#!/usr/bin/env bash
# Fuzzes one target for a while with its corpus.
# Usage: scripts/fuzz.sh TARGET SECONDS    (e.g. scripts/fuzz.sh QVDesignStoreFuzz 300)
#        scripts/fuzz.sh list              (the targets)
#
# Builds the libFuzzer programs first, with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build folder of their own (build-fuzz/,
# or BUILD_DIR; JOBS limits the parallel jobs). The target starts from its
# seeds in tests/data (read only) and keeps what it finds new in
# build-fuzz/fuzz/corpus/TARGET, so that a later run goes on from there.
# Leaks are faults, as any bad read or write: an input that makes one is
# saved under build-fuzz/fuzz/findings/TARGET (as is an input slower than
# 10 s, counted apart); add it, once mended, to the target's seeds so that
# every test run replays it. A leak of a system
# library that the program cannot free is suppressed by name, narrowly, in
# scripts/system-leaks.supp.
# The last lines say how many inputs ran and what was found.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$here/build-fuzz}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

if [[ $# -lt 1 || ( "$1" != list && $# -lt 2 ) ]]; then
  sed -n '2,3p' "$0" | sed 's/^# //'
  exit 2
fi

"$here/scripts/deps.sh"
mkdir -p "$build"
# Two runs at once build one after the other.
exec 9>"$build/.fuzz-build.lock"
flock 9
# Optimised a little, with line tables: reports name the file and line.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUIREL_FUZZ=ON -DQUIREL_BUILD_TESTS=OFF -DQUIREL_BUILD_BENCH=OFF -DQUIREL_UNITY_BUILD=ON \
  -DCMAKE_BUILD_TYPE=Check "-DCMAKE_C_FLAGS_CHECK=-O1 -g1" "-DCMAKE_CXX_FLAGS_CHECK=-O1 -g1" \
  ${CMAKE_ARGS:-} >/dev/null

if [[ "$1" == list ]]; then
  for seeds in "$build"/fuzz/*.seeds; do basename "$seeds" .seeds; done
  exit 0
fi
target="$1"
seconds="$2"
if [[ ! -f "$build/fuzz/$target.seeds" ]]; then
  echo "fuzz: no target $target (scripts/fuzz.sh list names them)" >&2
  exit 2
fi
cmake --build "$build" --parallel "$jobs" --target "$target"
flock -u 9

corpus="$build/fuzz/corpus/$target"
findings="$build/fuzz/findings/$target"
mkdir -p "$corpus" "$findings"
mapfile -t seeds < "$build/fuzz/$target.seeds"

# A home of its own: the readers may look for settings and folders.
scratch="$(mktemp -d "${TMPDIR:-/tmp}/quirel-fuzz-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen QUIREL_RESOURCES="$here/resources"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$here/scripts/system-leaks.supp:print_suppressions=0"

log="$build/fuzz/$target.log"
# -rss_limit_mb: a reader that takes more than 2 GB for an input is a finding.
set +e
"$build/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=60 \
  -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" "${seeds[@]}" >"$log" 2>&1
status=$?
set -e
grep -E '^(#[0-9]+.*(INITED|DONE)|==[0-9]+==ERROR|SUMMARY|Done [0-9]+ runs)' "$log" || true

runs="$(grep -Eo 'Done [0-9]+ runs' "$log" | grep -Eo '[0-9]+' | tail -1 || true)"
# Crashes, leaks, time-outs and memory past the limit; inputs that were
# merely slow are counted apart.
found="$(find "$findings" -type f ! -name 'slow-unit-*' | wc -l)"
slow="$(find "$findings" -type f -name 'slow-unit-*' | wc -l)"
echo "fuzz: $target ran ${runs:-?} inputs in $seconds s; corpus $(find "$corpus" -type f | wc -l) inputs;" \
  "findings $found, slow inputs $slow (in $findings); log $log"
exit "$status"
