#!/usr/bin/env bash
# Installs what is missing, builds Quirel and starts it, on the given files.
# Usage: scripts/run.sh [file ...]   (build dir: build/, shared with scripts/test.sh)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/deps.sh"

build="${BUILD_DIR:-$here/build}"
jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" ${CMAKE_ARGS:-}
cmake --build "$build" --parallel "$jobs" --target quirel
exec "$build/quirel" "$@"
