#!/bin/bash
# Names every source file outside the package library (lib/package) that indexes a condition
# package by number: an environment entry, a part of the package, an element of its schedule.
# Code reads and writes packages through lib/package/package.h by name.
# Usage: check_package_index.sh <source root>
set -u
root=${1:-.}
cd "$root" || exit 2
# An environment entry, a part of the package or an element of its schedule, by number.
pattern='\b(env|environment|Env)\[[0-9]+\]|Element\((env|environment), *[0-9]+\)|[Pp]ackage[A-Za-z_]*(\([^()]*\))?(\.Array\(\))?\[[0-4]\]|Element\([^,]*[Pp]ackage[^,]*, *[0-4]\)|[Ss]chedule(\.Array\(\))?\[[0-3]\]|Element\([^,]*[Ss]chedule[^,]*, *[0-3]\)'
found=$(grep -rlE "$pattern" --include='*.cpp' --include='*.h' \
          appserver host lib platform PXQR07C PXQR07S runtime standalone tools v7 2>/dev/null |
        grep -vE '^lib/package/|_test\.cpp$|_fuzz\.cpp$|/testing/' | sort)
status=0
for f in $found; do
  echo "$f indexes a condition package by number; use lib/package/package.h:" >&2
  grep -nE "$pattern" "$f" >&2
  status=1
done
exit $status
