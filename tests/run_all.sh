#!/usr/bin/env bash
# Runs every test of a built tree: unit and screen tests, terminal tests, the unit tests of a
# clang build, then the extra suites (sanitizers, fuzzing, benchmarks in quick mode) that
# tests/suites/*.sh add.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 2 ] && jobs=2
# The Debian root test (label debian-root) takes minutes and Debian's mirror: run it by hand
# (README, "Building a package").
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300 --label-exclude debian-root
# The program and its unit tests built with clang too, in a build folder beside the given one.
clangBuild="$build-clang"
CC=clang CXX=clang++ cmake -S "$here" -B "$clangBuild" -DCMAKE_BUILD_TYPE=Release -DKAVO_BENCH=OFF >/dev/null
cmake --build "$clangBuild" -j "$jobs" >/dev/null
ctest --test-dir "$clangBuild" --output-on-failure -j "$jobs" --timeout 300 \
  --label-exclude 'e2e|faults|package'
shopt -s nullglob
for suite in "$here"/tests/suites/*.sh; do
  echo "== $(basename "$suite")"
  bash "$suite" "$build"
done
