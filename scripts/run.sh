#!/usr/bin/env bash
# Installs what is missing, builds the Release configuration into build/bin and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
exec ./build/bin/sarcore-driver "$@"
