#!/usr/bin/env bash
# Installs what is missing, builds Quirel and runs every test.
# Usage: scripts/test.sh            (build dir: build/)
#        BUILD_DIR=... scripts/test.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/build.sh"

build="${BUILD_DIR:-$here/build}"
jobs="$(nproc 2>/dev/null || echo 2)"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --parallel "$jobs" --timeout 300
