#!/bin/bash
# Fails when a source file of the given folders hands a text written in the code to os::Ansi:
# the program's own texts (captions, hints, defaults of localised texts) are GB2312 whatever the
# ANSI code page and enter through os::SystemText; os::Ansi would give Big5 bytes on a Big5
# system, which the code-page converter then converts again. Test files (they type input in the
# ANSI code page) and fuzz targets are left out.
# Usage: check_system_texts.sh ROOT FOLDER...
set -u
root=$1
shift
cd "$root" || exit 2
found=$(grep -rnE --include='*.cpp' --include='*.h' '(^|[^A-Za-z_])Ansi\( *("|k[A-Z])' "$@" |
  grep -vE '^[^:]*(_test\.cpp|_fuzz\.cpp|/test_[^/:]*):')
if [ -n "$found" ]; then
  echo "Texts written in the code enter through os::Ansi instead of os::SystemText:"
  echo "$found"
  exit 1
fi
echo "Every text written in the code of $* enters through os::SystemText"
