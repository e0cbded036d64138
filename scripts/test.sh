#!/usr/bin/env bash
# Installs what is missing, builds Quirel and runs every test.
# Usage: scripts/test.sh            (build dir: build/)
#        BUILD_DIR=... BUILD_TYPE=RelWithDebInfo scripts/test.sh
# The default build type, Check, is neither optimised nor given debugging
# information, so that a clean build and test run stays short on small
# machines.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Files are compiled in batches (see QUIREL_UNITY_BUILD in CMakeLists.txt),
# which makes a clean build about three times cheaper.
CMAKE_ARGS="-DQUIREL_UNITY_BUILD=${QUIREL_UNITY_BUILD:-ON} ${CMAKE_ARGS:-}" \
  BUILD_TYPE="${BUILD_TYPE:-Check}" "$here/scripts/build.sh"

build="${BUILD_DIR:-$here/build}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --parallel "$jobs" --timeout 300
