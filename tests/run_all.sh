#!/usr/bin/env bash
# Runs every test of a built tree: unit and screen tests, terminal tests, then the extra suites
# (sanitizers, fuzzing, benchmarks in quick mode) that tests/suites/*.sh add.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 2 ] && jobs=2
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300
shopt -s nullglob
for suite in "$here"/tests/suites/*.sh; do
  echo "== $(basename "$suite")"
  bash "$suite" "$build"
done
