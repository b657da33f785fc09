#!/bin/bash
# Names every source file outside the package library (lib/package) that indexes a condition
# package by number: an environment entry, a part of the package, or an element of either.
# Code reads and writes packages through lib/package/package.h by name.
# Usage: check_package_index.sh <source root>
set -u
root=${1:-.}
cd "$root" || exit 2
# Files that still build or read a package by position, to be moved to the library; the list
# only shrinks.
pending=(
  appserver/service/jobs.cpp          # ReadJobRequest, JobOutputFlags
  lib/dialog/condition_package.cpp    # the base package: environment, option texts and values
)
pattern='\b(env|environment|Env)\[[0-9]+\]|Element\((env|environment), *[0-9]+\)|[Pp]ackage(\.Array\(\))?\[[0-4]\]|Element\([^,]*[Pp]ackage[^,]*, *[0-4]\)'
found=$(grep -rlE "$pattern" --include='*.cpp' --include='*.h' \
          appserver host lib platform PXQR07C PXQR07S runtime standalone tools v7 2>/dev/null |
        grep -vE '^lib/package/|_test\.cpp$|_fuzz\.cpp$|/testing/' | sort)
status=0
for f in $found; do
  skip=0
  for p in "${pending[@]}"; do [ "$f" = "$p" ] && skip=1; done
  if [ $skip = 0 ]; then
    echo "$f indexes a condition package by number; use lib/package/package.h:" >&2
    grep -nE "$pattern" "$f" >&2
    status=1
  fi
done
exit $status
