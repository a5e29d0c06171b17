#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer test configuration (the tests and the fuzz
# targets, one build with clang) and runs the whole suite, then runs the fuzz targets over their
# stored corpora (scripts/fuzz.sh). Prints the time of every phase at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

phases=()
started=$SECONDS
mark=$SECONDS
# Processor seconds of the finished child processes of this shell so far (cutime + cstime).
tick="$(getconf CLK_TCK)"
child_cpu() {
  awk -v tick="$tick" '{ sub(/^.*\) /, ""); printf "%d", ($14 + $15) / tick }' "/proc/$$/stat"
}
cpu_mark=0
phase_done() {
  local cpu
  cpu="$(child_cpu)"
  phases+=("$(printf '%-28s %5d s wall %7d s cpu' "$1" $((SECONDS - mark)) $((cpu - cpu_mark)))")
  mark=$SECONDS
  cpu_mark=$cpu
}
print_phases() {
  echo "== phase times =="
  local p
  for p in "${phases[@]}"; do echo "  $p"; done
  printf '  %-28s %5d s\n' "total" $((SECONDS - started))
}

bash scripts/install-deps.sh
phase_done "install packages"

export QT_QPA_PLATFORM=offscreen
# GDAL writes no side files (".aux.xml") beside what the tests and fuzz targets read.
export GDAL_PAM_ENABLED=NO
scratch="$(mktemp -d)"
cleanup() {
  [ -n "${fuzz_pid:-}" ] && kill -- "-$fuzz_pid" 2>/dev/null || true
  rm -rf "$scratch"
  print_phases
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# The compiler cache, when installed, is keyed on paths relative to this tree, so that a clone
# elsewhere reuses it; the precompiled test header needs its sloppiness settings.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
jobs="$(nproc)"

# DARUR_LOWEST_SETS=ON: every program of the build permits its kernels only SSE and SSE2,
# so that the whole suite and the fuzz targets run the narrowest paths.
lowest="${DARUR_LOWEST_SETS:-OFF}"
cmake --preset test -DDARUR_LOWEST_SETS="$lowest"
# Nothing outside the clone changes: the samples beside it are read, never written.
shared="$(cd .. && pwd)/shared"
touch "$scratch/start"
phase_done "configure"

cmake --build --preset test -j "$jobs"
phase_done "test build"

# The slowest tests start first: their times of an earlier run are kept in the tree.
mkdir -p build-test/Testing/Temporary
if [ -f cmake/test-costs.txt ] && [ ! -f build-test/Testing/Temporary/CTestCostData.txt ]; then
  cp cmake/test-costs.txt build-test/Testing/Temporary/CTestCostData.txt
fi
# The fuzz runs start beside the tests, below them in priority: they fill the cores the tests
# leave idle (a test waiting on the display, the disk or its leak check; the suite's tail). They
# have their own settings, runtime and temporary folders, and their own process group, which
# the end of a failed run stops.
fuzz_log="$scratch/fuzz.log"
mkdir -p "$scratch/fuzz/config" "$scratch/fuzz/runtime" "$scratch/fuzz/tmp"
chmod 700 "$scratch/fuzz/runtime"
XDG_CONFIG_HOME="$scratch/fuzz/config" XDG_RUNTIME_DIR="$scratch/fuzz/runtime" \
  TMPDIR="$scratch/fuzz/tmp" DARUR_FUZZ_BUILT=1 setsid nice -n 10 bash scripts/fuzz.sh \
  >"$fuzz_log" 2>&1 &
fuzz_pid=$!

# Half as many tests again as cores run at once: a test process spends part of its time
# starting, waiting on the display or the disk, and checking for leaks at its end.
test_jobs=$((jobs + jobs / 2))
# Windows stay offscreen; an X display (Xvfb) lets the OpenGL tests have a context.
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1600x1200x24" ctest --preset test -j "$test_jobs"
else
  echo "xvfb-run not found: the OpenGL tests skip"
  ctest --preset test -j "$test_jobs"
fi
phase_done "tests"

fuzz_ok=1
wait "$fuzz_pid" || fuzz_ok=0
fuzz_pid=""
cat "$fuzz_log"
if [ "$fuzz_ok" -ne 1 ]; then
  echo "test.sh: the fuzz runs failed"
  exit 1
fi
phase_done "fuzz runs (rest)"

if [ -d "$shared" ]; then
  touched="$(find "$shared" -newer "$scratch/start" 2>/dev/null | head -20)"
  if [ -n "$touched" ]; then
    echo "test.sh: the run wrote outside the clone, under $shared:"
    echo "$touched"
    exit 1
  fi
fi
