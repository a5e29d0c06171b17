#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer test configuration and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cmake --preset test
cmake --build --preset test -j "$(nproc)"
ctest --preset test
# Short fuzzing runs over seed corpora, when clang is there to build them.
if [ -x scripts/fuzz.sh ]; then bash scripts/fuzz.sh; fi
