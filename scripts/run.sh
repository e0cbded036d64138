#!/usr/bin/env bash
# Installs what is missing, builds Quirel and starts it, on the given files.
# Usage: scripts/run.sh [file ...]   (build dir: build/, shared with scripts/test.sh)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/build.sh" quirel
exec "${BUILD_DIR:-$here/build}/quirel" "$@"
