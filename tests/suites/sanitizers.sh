#!/usr/bin/env bash
# Builds the unit and screen tests with AddressSanitizer and UBSan (-DKAVO_SANITIZE=ON) in a
# build directory of their own and runs them; any sanitizer report fails its test. Two jobs, as
# on a small CI machine. The terminal and fault tests, which time a real terminal, run in the
# ordinary build only: a sanitized program is too slow for their time-outs on such a machine;
# the package tests judge the ordinary build's program.
#   bash tests/suites/sanitizers.sh path/to/build   (the sanitizer build goes to path/to/build-asan)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: sanitizers.sh path/to/build}
asanBuild="$(realpath -m "$build")-asan"

cmake -S "$here" -B "$asanBuild" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVO_SANITIZE=ON -DKAVO_BENCH=OFF \
  -DKAVO_WERROR="${KAVO_WERROR:-OFF}" >/dev/null
cmake --build "$asanBuild" -j 2 >/dev/null
# Leaks count as failures too; a report names its test in the ctest output.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$asanBuild" --output-on-failure -j 2 --timeout 300 -L '^unit$'
