#!/usr/bin/env bash
# Installs every Debian package Darur needs to build, test and run.
# Non-interactive; a no-op when everything is already installed.
set -euo pipefail

packages=(
  build-essential g++ clang libclang-rt-dev libomp-dev cmake ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libqt6openglwidgets6 qt6-translations-l10n
  qt6-svg-dev
  libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
  libgdal-dev gdal-bin libproj-dev proj-bin
  python3-gdal python3-numpy
  libhdf5-dev hdf5-tools
  libtiff-dev libtiff-tools libgeotiff-dev geotiff-bin
  zlib1g-dev libpng-dev nlohmann-json3-dev libboost-dev
  libdevil-dev libxml2-dev libcurl4-openssl-dev openssl
  unixodbc unixodbc-dev libsqliteodbc
  libfftw3-dev
  hashdeep xvfb xauth tzdata xdg-utils poppler-utils
  ccache mold
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "Installing: ${missing[*]}"
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
