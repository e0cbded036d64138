#!/usr/bin/env bash
# Installs the Debian packages Quirel builds and tests with. Quiet and
# idempotent: it does nothing when everything is there. Without root it only
# names what is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config ccache clang
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libplist-dev libuchardet-dev libicu-dev zlib1g-dev libarchive-dev libssl-dev
  libgtest-dev libbenchmark-dev poppler-utils
  libhunspell-dev hunspell-en-us hunspell-fr
  qt6-translations-l10n
  fonts-dejavu-core fonts-urw-base35 fonts-liberation
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Quirel needs these Debian packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq >/dev/null
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
