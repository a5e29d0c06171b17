#!/usr/bin/env bash
# Installs what is missing, builds the Release configuration into build/ and converts
# Sentinel-1 products into internal raster files (".rdp") with the console batch converter,
# then prints for every output its size, pixel type, the statistics of tag 2 and its
# georeference. With a display (DISPLAY or WAYLAND_DISPLAY set) it then starts the workstation
# Darur on the first output; --no-gui keeps to the console.
#
#   bash scripts/run.sh                      a small product that the build generates
#   bash scripts/run.sh A.SAFE [B.SAFE ...]  these products (SAFE folders or manifest.safe files)
#   bash scripts/run.sh --no-gui [...]       the same without starting Darur
#
# Outputs go to build/run-output (made afresh each run), named at the end. DARUR_JOBS sets the
# build's parallel jobs (default: every processor).
set -euo pipefail
gui=1
if [ "${1:-}" = "--no-gui" ]; then
  gui=0
  shift
fi
cd "$(dirname "$0")/.."
root="$PWD"
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "${DARUR_JOBS:-$(nproc)}"

bin="$root/build/bin"
tools="$root/build/tools"
out="$root/build/run-output"
rm -rf "$out"
mkdir -p "$out"

# The inputs: manifest paths, each with the name of its output.
inputs=()
names=()
if [ $# -eq 0 ]; then
  manifest="$("$tools/darur-sample-safe" "$out/products/S1B_IW_GRDH_SAMPLE.SAFE" grd)"
  inputs+=("$manifest")
  names+=("S1B_IW_GRDH_SAMPLE")
else
  for product in "$@"; do
    if [ -d "$product" ]; then
      manifest="$(cd "$product" && pwd)/manifest.safe"
    else
      manifest="$(cd "$(dirname "$product")" && pwd)/$(basename "$product")"
    fi
    if [ ! -f "$manifest" ]; then
      echo "run.sh: no Sentinel-1 product at '$product' (no manifest.safe)" >&2
      exit 1
    fi
    name="$(basename "$(dirname "$manifest")")"
    inputs+=("$manifest")
    names+=("${name%.SAFE}")
  done
fi

# The batch settings file; its path keys carry the byte 0xB9.
settings="$out/settings.pac"
{
  printf '[FilesList]\nNumberOfInputImages=%d\nNumberOfOutputImages=%d\n' "${#inputs[@]}" "${#inputs[@]}"
  printf 'InputImagesType=2\nOutputImagesType=0\n[InputFiles]\n'
  for i in "${!inputs[@]}"; do printf 'InputPathName \xb9%d=%s\n' "$i" "${inputs[$i]}"; done
  printf '[OutputFiles]\n'
  for i in "${!inputs[@]}"; do printf 'OutputPathName \xb9%d=%s\n' "$i" "$out/${names[$i]}.rdp"; done
} >"$settings"

status=0
"$bin/TransvertPackConsole" "$settings" || status=$?
echo
if [ "$status" -ne 0 ]; then
  echo "run.sh: TransvertPackConsole ended with exit code $status" >&2
  exit "$status"
fi

shopt -s nullglob
outputs=("$out"/*.rdp)
if [ ${#outputs[@]} -eq 0 ]; then
  echo "run.sh: no product was converted" >&2
  exit 1
fi
"$tools/darur-rdp-summary" "${outputs[@]}"
echo
echo "Output folder: $out"
if [ "$gui" -eq 1 ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting Darur on ${outputs[0]}"
  exec "$bin/Darur" "${outputs[0]}"
fi
echo "Open it in the workstation: $bin/Darur ${outputs[0]}"
