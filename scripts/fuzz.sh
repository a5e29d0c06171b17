#!/usr/bin/env bash
# libFuzzer runs of every fuzz_* target, built beside the tests by the test preset (clang).
#
#   scripts/fuzz.sh                      replay each target's stored corpus, then fuzz it with a
#                                        fixed seed and a fixed count of runs (what CI does)
#   scripts/fuzz.sh --explore SECONDS [fuzz_x ...]
#                                        fuzz for SECONDS per target from a random seed; new
#                                        inputs are kept under build-test/fuzz-explore/<target>
#
# A target's corpus is every file under <module>/fuzz/corpus/<target>/; inputs of past failures
# are kept there too. The fixed runs never write into the tree: they work on a copy. A failure
# prints the command that reproduces it and the failing input in base64, so the log alone is
# enough to replay it. Exits non-zero when a target crashes, leaks, reports undefined behaviour
# or fails to build; skips without clang.
set -euo pipefail
cd "$(dirname "$0")/.."

explore=0
seconds=0
if [ "${1:-}" = "--explore" ]; then
  explore=1
  seconds="${2:?--explore needs a number of seconds}"
  shift 2
fi

if ! command -v clang++ >/dev/null 2>&1 || ! command -v clang >/dev/null 2>&1; then
  echo "fuzz.sh: clang is not installed; fuzzing is skipped"
  exit 0
fi

seed="${DARUR_FUZZ_SEED:-1}"
runs="${DARUR_FUZZ_RUNS:-6000}"
jobs="${DARUR_FUZZ_JOBS:-$(nproc)}"

# DARUR_FUZZ_BUILT=1: the caller has built the targets (the test command, whose tests may be
# running beside: a build now would copy the files beside the tests again under them).
if [ "${DARUR_FUZZ_BUILT:-0}" != 1 ]; then
  cmake --preset test >/dev/null
  cmake --build --preset fuzz -j "$(nproc)"
fi

build="$PWD/build-test"
if [ "$explore" -eq 1 ]; then work="$build/fuzz-explore"; else work="$build/fuzz-run"; rm -rf "$work"; fi
mkdir -p "$work"

# Runs of the targets whose inputs are files on disk (whole products) take longer each, and
# so do those that write a file the programs keep for every input (each write is synced).
# Counts chosen so that each of these takes some 20-40 s under the sanitizers on a busy
# machine. The HDF5 targets read every input in several forked reader processes, some 10 (the
# products) or 50 (ICEYE sets) a second; a map project is written one synced key at a time,
# some 30 a second.
declare -A runs_of=(
  [fuzz_hdf5_convert]=200 [fuzz_hdf5_product]=400 [fuzz_iceye_slc]=1500 [fuzz_iceye_grd]=500
  [fuzz_nitf_sicd]=400 [fuzz_sentinel_product]=800 [fuzz_ceos_image]=3000
  [fuzz_usgs_records]=3000 [fuzz_srtm_hgt]=60 [fuzz_gtopo30_image]=4000
  [fuzz_sirc_convert]=600 [fuzz_envisat_convert]=1000
  [fuzz_map_project]=1000 [fuzz_kernel_tags]=2500 [fuzz_raw_preview]=3000
  [fuzz_rdp_view]=3000 [fuzz_option_files]=4000 [fuzz_binary_presets]=4000
)
runs_for() {
  local name="$1"
  echo "${runs_of[$name]:-$runs}"
}

# The longest time one input may take, in seconds: far above what any input takes, so that
# only a hang fails on a busy machine. An HDF5 input runs several reader processes, each
# killed when silent for 10 s.
timeout="${DARUR_FUZZ_TIMEOUT:-60}"
declare -A timeout_of=([fuzz_hdf5_convert]=180 [fuzz_hdf5_product]=180 [fuzz_iceye_slc]=180)
timeout_for() {
  echo "${timeout_of[$1]:-$timeout}"
}

# Stored corpus folders of a target, anywhere in the tree outside the build folders.
corpus_dirs() {
  find . -path './build*' -prune -o -type d -path "*/fuzz/corpus/$1" -print | sort
}

# One target: replay, then fuzz (fixed or exploring). Writes $work/<name>.log and .status.
run_target() {
  local bin="$1" count="$2" limit="$3" name dir n
  name="$(basename "$bin")"
  local log="$work/$name.log" live="$work/$name"
  mkdir -p "$live"
  local stored=()
  while IFS= read -r dir; do stored+=("$dir"); done < <(corpus_dirs "$name")
  for dir in "${stored[@]}"; do cp -r "$dir/." "$live/"; done
  n="$(find "$live" -type f | wc -l)"
  local common=(-rss_limit_mb=2048 -timeout="$limit" -print_final_stats=1 -artifact_prefix="$work/$name-")
  local cmd
  {
    echo "corpus: $n files from ${stored[*]:-(none)}"
    if [ "$explore" -eq 1 ]; then
      cmd=("$bin" "${common[@]}" -max_total_time="$seconds" "$live")
    else
      # Replay alone first, so that a stored input that fails is named as such.
      if [ "$n" -gt 0 ]; then
        echo "replay: ${bin#$PWD/} -runs=0 <corpus>"
        "$bin" "${common[@]}" -runs=0 "$live" || { echo "REPLAY FAILED"; exit 1; }
      fi
      cmd=("$bin" "${common[@]}" -seed="$seed" -runs="$count" "$live")
    fi
    if [ "$explore" -eq 0 ] && [ "$count" -eq 0 ]; then
      echo "run: replay only"
    else
      echo "run: ${cmd[*]#$PWD/}"
      ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 "${cmd[@]}"
    fi
  } >"$log" 2>&1 && echo 0 >"$work/$name.status" || echo 1 >"$work/$name.status"
}
export -f run_target corpus_dirs
export work explore seconds seed

targets=()
for bin in "$build"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name="$(basename "$bin")"
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  targets+=("$bin")
done

for bin in "${targets[@]}"; do
  name="$(basename "$bin")"
  printf '%s\0%s\0%s\0' "$bin" "$(runs_for "$name")" "$(timeout_for "$name")"
done | xargs -0 -n 3 -P "$jobs" bash -c 'run_target "$1" "$2" "$3"' _

failed() {
  [ "$(cat "$work/$1.status" 2>/dev/null || echo 1)" != 0 ]
}

# A failure's input first, then its log's end; the reasons come last, after the targets that
# passed, where a cut log still shows them.
status=0
for bin in "${targets[@]}"; do
  name="$(basename "$bin")"
  failed "$name" || continue
  status=1
  log="$work/$name.log"
  for art in "$work/$name"-*; do
    [ -f "$art" ] || continue
    echo "fuzz.sh: failing input ${art#$PWD/} ($(stat -c %s "$art") bytes), base64:"
    head -c 65536 "$art" | base64 -w 100
    echo "fuzz.sh: replay with: base64 -d > input <<'EOF' ... EOF; build-test/fuzz/$name input"
  done
  echo "fuzz.sh: $name FAILED (log: ${log#$PWD/}), its end:"
  tail -n 60 "$log"
done
for bin in "${targets[@]}"; do
  name="$(basename "$bin")"
  failed "$name" && continue
  log="$work/$name.log"
  execs="$(grep -E '^stat::number_of_executed_units' "$log" | tail -n 1 | awk '{print $2}')"
  persec="$(grep -E '^stat::average_exec_per_sec' "$log" | tail -n 1 | awk '{print $2}')"
  echo "fuzz.sh: $name ok, ${execs:-0} runs, ${persec:-0}/s, $(head -n 1 "$log")"
done
for bin in "${targets[@]}"; do
  name="$(basename "$bin")"
  failed "$name" || continue
  log="$work/$name.log"
  echo "fuzz.sh: $name FAILED: $(grep -m 1 -E 'ERROR:|runtime error:|REPLAY FAILED|reader process ended|deadly signal' "$log" || echo '(no error line; see its log above)')"
  grep -m 1 -E '^SUMMARY:' "$log" | sed 's/^/fuzz.sh:   /' || true
  for art in "$work/$name"-*; do
    if [ -f "$art" ]; then echo "fuzz.sh:   input: ${art#$PWD/}"; fi
  done
done
if [ "$explore" -eq 1 ]; then
  echo "fuzz.sh: explored corpora are under ${work#$PWD/}; copy an input worth keeping into its corpus folder"
fi
exit "$status"
