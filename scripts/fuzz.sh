#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer and the address and undefined-behaviour
# sanitizers, and runs one target (or all of them) for a bounded time each.
#   bash scripts/fuzz.sh [all|<target>] [seconds per target]
# The default is 30 s a target; a campaign on a quiet machine runs 600 s a target:
#   bash scripts/fuzz.sh all 600
# Inputs that crash, leak or time out are copied into fuzz/corpus/<target>/ as regression cases
# (the replay tests of every build run them); the script then exits with status 1. With
# PXQ_FUZZ_KEEP=1, new inputs that widen the coverage are merged into the corpus as well.
# PXQ_FUZZ_DIR names the build tree (default build/fuzz); PXQ_FUZZ_JOBS the build jobs.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
dir=${PXQ_FUZZ_DIR:-build/fuzz}
jobs=${PXQ_FUZZ_JOBS:-$(nproc)}
[ -f "$dir/build.ninja" ] || CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPXQ_FUZZ=ON -DPXQ_WITH_QT=OFF >/dev/null || exit 1
# Every pxq_fuzzer target of the build tree.
all=$(ninja -C "$dir" -t targets all | grep -oE '^fuzz_[a-z0-9_]+: phony' | cut -d: -f1 | sort -u)
targets=$all
[ $# -ge 1 ] && [ -n "$1" ] && [ "$1" != all ] && targets=$1
seconds=${2:-30}
# -rss_limit_mb: the sanitizers' own memory counts; -timeout: one input taking longer is a fault.
fuzz_flags=(-max_total_time="$seconds" -rss_limit_mb=2560 -timeout=25 -print_final_stats=1)
# shellcheck disable=SC2086
cmake --build "$dir" --target $targets -j "$jobs" || exit 1
faults=0
start=$(date +%s)
for t in $targets; do
  exe="$dir/$(find "$dir" -name "$t" -type f -printf '%P\n' | head -1)"
  work=$(mktemp -d)
  mkdir -p "$work/corpus" "$work/artifacts"
  [ -d "fuzz/corpus/$t" ] && cp -r "fuzz/corpus/$t/." "$work/corpus/"
  echo "== $t for ${seconds}s"
  "$exe" "${fuzz_flags[@]}" -artifact_prefix="$work/artifacts/" "$work/corpus" \
    >"$work/log" 2>&1
  status=$?
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE)' "$work/log" || true
  if [ -n "$(ls -A "$work/artifacts")" ]; then
    faults=$((faults + 1))
    mkdir -p "fuzz/corpus/$t"
    for a in "$work/artifacts"/*; do
      cp "$a" "fuzz/corpus/$t/regression-$(basename "$a")"
      echo "FAULT $t: kept fuzz/corpus/$t/regression-$(basename "$a")"
    done
    grep -m1 -A12 -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' \
      "$work/log" || tail -20 "$work/log"
  elif [ $status -ne 0 ]; then
    faults=$((faults + 1))
    echo "FAULT $t: exit status $status"
    tail -20 "$work/log"
  elif [ "${PXQ_FUZZ_KEEP:-0}" = 1 ]; then
    mkdir -p "fuzz/corpus/$t"
    "$exe" -merge=1 "fuzz/corpus/$t" "$work/corpus" >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
done
echo "fuzzed $(echo "$targets" | wc -w) targets for $(($(date +%s) - start)) s, faults: $faults"
[ $faults -eq 0 ]
