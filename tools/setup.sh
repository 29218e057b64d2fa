#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing plimo need, when missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-format git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libmpg123-dev mpg123 libpugixml-dev libsqlite3-dev sqlite3 libcurl4-openssl-dev
  libcpp-httplib-dev libssl-dev openssl
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk fonts-babelstone-han fonts-arphic-ukai fonts-symbola fonts-dejavu-core
  curl
  espeak-ng sox libsox-fmt-mp3 lame opencc unicode-data
  python3 python3-pil nodejs npm
  default-jdk-headless
  xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js may come from outside Debian's packages; a working npm is all the build needs.
if command -v npm >/dev/null 2>&1; then
  missing=("${missing[@]/nodejs}"); missing=("${missing[@]/npm}")
fi
read -r -a missing <<<"${missing[*]}"

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
