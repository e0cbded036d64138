#!/usr/bin/env bash
# Installs what is missing, builds Quirel and starts it, on the given files.
# Usage: scripts/run.sh [file ...]   (build dir: build-release/, optimised;
# the tests build lighter in build/)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$here/build-release}"
export BUILD_TYPE="${BUILD_TYPE:-Release}"
"$here/scripts/build.sh" quirel
exec "$BUILD_DIR/quirel" "$@"
