#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the sample need.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config zlib1g-dev
  libgtest-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev libcpp-httplib-dev
  chromium nodejs
  lame sox librsvg2-bin python3
  locales
  fonts-liberation2
  clang libclang-rt-14-dev
  man-db groff-base
)

missing=()
# Node.js from elsewhere (NodeSource) brings npm in its own package, which Debian's npm
# conflicts with: npm comes from Debian only when there is none.
command -v npm >/dev/null || packages+=(npm)

for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  echo "installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
