#!/usr/bin/env bash
# Short libFuzzer runs of every fuzz_* target over a small generated seed corpus.
# Exits non-zero when a target crashes, leaks or fails to build; skips without clang.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null 2>&1 || ! command -v clang >/dev/null 2>&1; then
  echo "fuzz.sh: clang is not installed; fuzzing is skipped"
  exit 0
fi

seconds="${DARUR_FUZZ_SECONDS:-5}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_targets -j 8

build=build-fuzz
work="$build/fuzz-run"
rm -rf "$work"
mkdir -p "$work"

# Seeds per target; a target without its own seeds starts from an empty corpus.
seed_fuzz_xml_parser() {
  local dir="$1"
  printf '%s' "<?xml version='1.0'?>"$'\r\n'"<a x='1' y = '2'> t <b/> u </a>" >"$dir/decl"
  printf '%s' '<product><burst/><burst a="v"><t0>5</t0></burst></product>' >"$dir/paths"
  printf '%s' $'product.burst[1].t0\n<product><burst><t0>1900-01-02T01:00:30.5+03:00</t0></burst></product>' >"$dir/date"
  printf '%s' '<a><?p?><b/></a>' >"$dir/pi"
  printf '%s' '<!-- c --><a/>' >"$dir/comment"
  printf '%s' '<a>1 <b/> 2</a><c/>' >"$dir/mixed"
  printf '%s' '<a><b></a>' >"$dir/mismatch"
}

status=0
shopt -s nullglob
for bin in "$build"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name="$(basename "$bin")"
  corpus="$work/$name"
  mkdir -p "$corpus"
  if declare -F "seed_$name" >/dev/null; then
    "seed_$name" "$corpus"
  fi
  echo "fuzz.sh: $name for ${seconds}s"
  if ! (cd "$work" && ASAN_OPTIONS=detect_leaks=1 "../fuzz/$name" -max_total_time="$seconds" \
        -rss_limit_mb=2048 -print_final_stats=1 "$name" >"$name.log" 2>&1); then
    echo "fuzz.sh: $name FAILED (log: $work/$name.log)"
    tail -n 40 "$work/$name.log"
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$work/$name.log" || true
  fi
done
exit "$status"
