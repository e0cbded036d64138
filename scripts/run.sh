#!/usr/bin/env bash
# Installs what is missing, builds Quirel and starts it, on the given files.
# Usage: scripts/run.sh [file ...]      (build dir: build-release/, optimised)
#        scripts/run.sh --build-only    builds the program and stops
# The program is compiled in the same batches as the tests (see
# QUIREL_UNITY_BUILD in CMakeLists.txt), which also makes a clean build
# several times cheaper.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_only=0
if [ "${1:-}" = "--build-only" ]; then
  build_only=1
  shift
fi
build="${BUILD_DIR:-$here/build-release}"
BUILD_DIR="$build" BUILD_TYPE="${BUILD_TYPE:-Release}" \
  CMAKE_ARGS="-DQUIREL_UNITY_BUILD=ON ${CMAKE_ARGS:-}" "$here/scripts/build.sh" quirel
[ "$build_only" = 1 ] && exit 0
exec "$build/quirel" "$@"
