#!/usr/bin/env bash
# Builds every target in the two test configurations and runs all tests in both:
#   build/release  optimised build (-O2) with line tables
#   build/asan     AddressSanitizer + UndefinedBehaviorSanitizer, compiled with clang: much
#                  faster than GCC without optimisation, and a second compiler's warnings
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
jobs=${PXQ_JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen
# Let clones in other folders share the compiler cache.
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=true
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The font libraries' process-wide caches are theirs to keep until exit (scripts/lsan.supp).
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
start=$(date +%s)
configure() { # dir, extra cmake arguments
  local dir=$1; shift
  [ -f "$dir/build.ninja" ] || cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}
configure build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
CC=clang CXX=clang++ configure build/asan -DCMAKE_BUILD_TYPE=Debug -DPXQ_SANITIZE=ON
status=0
for cfg in release asan; do
  echo "== building $cfg"
  cmake --build "build/$cfg" -j "$jobs"
  echo "== testing $cfg"
  ctest --test-dir "build/$cfg" -j "$jobs" --output-on-failure --timeout 300 || status=1
done
echo "== total time: $(( $(date +%s) - start )) s"
exit $status
