#!/usr/bin/env bash
# Installs what is missing, builds Quirel and starts it, on the given files.
# Usage: scripts/run.sh [file ...]          (build dir: build-release/, optimised)
#        scripts/run.sh --build-only        builds the program and stops
#        scripts/run.sh --configure-only    only configures the build
# The program is compiled in the same batches as the tests (see
# QUIREL_UNITY_BUILD in CMakeLists.txt), only optimised: what the test
# command compiles is what this command compiles.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode=run
case "${1:-}" in
  --build-only) mode=build; shift ;;
  --configure-only) mode=configure; shift ;;
esac
build="${BUILD_DIR:-$here/build-release}"
[ "$mode" = configure ] && export CONFIGURE_ONLY=1
BUILD_DIR="$build" BUILD_TYPE="${BUILD_TYPE:-Release}" \
  CMAKE_ARGS="-DQUIREL_UNITY_BUILD=ON ${CMAKE_ARGS:-}" "$here/scripts/build.sh" quirel
[ "$mode" != run ] && exit 0
exec "$build/quirel" "$@"
