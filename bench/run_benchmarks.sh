#!/usr/bin/env bash
# Runs every benchmark program given and prints one table of their result lines (see result.h).
# Each program's full output goes to <log folder>/<program>.log.
#   run_benchmarks.sh <log folder> <program>...
set -uo pipefail
logs=$1
shift
mkdir -p "$logs"
results=$(mktemp)
failed=0
for program in "$@"; do
  name=$(basename "$program")
  echo "running $name ..." >&2
  "$program" >"$logs/$name.log" 2>&1
  status=$?
  grep -P '^BENCH\t' "$logs/$name.log" >>"$results"
  if ! grep -qP '^BENCH\t' "$logs/$name.log"; then
    echo "$name gave no result (exit status $status); see $logs/$name.log" >&2
    failed=1
  fi
done
echo
sort -t$'\t' -k2,2 "$results" | awk -F'\t' '
  BEGIN { printf "%-4s | %-52s | %-12s | %-30s | %6s | %-28s | %-4s | %s\n", "row", "measured",
          "time", "baseline", "ratio", "goal", "met", "note"
          printf "%s\n", "-----+------------------------------------------------------+--------------+--------------------------------+--------+------------------------------+------+-----" }
  { printf "%-4s | %-52s | %-12s | %-30s | %6s | %-28s | %-4s | %s\n", $2, $3, $4, $5, $6 "x", $7, $8, $9 }'
rm -f "$results"
exit $failed
