#!/usr/bin/env bash
# Builds Quirel and every test with AddressSanitizer and
# UndefinedBehaviorSanitizer (the QUIREL_SANITIZE option) in a build folder of
# its own, then runs the whole suite with leak checks. Any report (a bad
# read or write, undefined behaviour, a leak) stops that test program and
# fails the run.
# Usage: scripts/sanitize.sh          (build dir: build-asan/, or BUILD_DIR)
#        JOBS=2 scripts/sanitize.sh
# No report of the program's is silenced: only leaks of system libraries
# that the program cannot free are, each named as narrowly as it can be in
# scripts/system-leaks.supp (fontconfig's process-long cache).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/deps.sh"

build="${BUILD_DIR:-$here/build-asan}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
start=$SECONDS
# Unoptimised with line tables: reports name the file and line. The
# benchmarks are not part of the suite.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Check -DQUIREL_SANITIZE=ON \
  -DQUIREL_UNITY_BUILD=ON -DQUIREL_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS_CHECK=-g1 -DCMAKE_CXX_FLAGS_CHECK=-g1 ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --parallel "$jobs"
built=$SECONDS

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$here/scripts/system-leaks.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
status=0
(cd "$build" && ctest --output-on-failure --parallel "$jobs" --timeout 900) || status=$?
echo "sanitize: built in $((built - start)) s, tested in $((SECONDS - built)) s on $jobs jobs"
exit $status
