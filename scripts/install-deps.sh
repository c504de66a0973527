#!/usr/bin/env bash
# Installs every package the build, the program and the tests need (Debian 12). Idempotent.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-multimedia-dev
  libsndfile1-dev libmp3lame-dev libsoxr-dev libmpg123-dev
  libsqlcipher-dev
  libzip-dev libpugixml-dev libfreexl-dev
  libreoffice-writer-nogui libreoffice-calc-nogui
  libgtest-dev libgmock-dev libbenchmark-dev
  espeak-ng sox ffmpeg
  fonts-liberation
  xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
