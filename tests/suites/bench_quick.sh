#!/usr/bin/env bash
# Proves that every figure of bench/measure.sh can be measured on the built program (short runs,
# figures not judged).
#   bash tests/suites/bench_quick.sh path/to/build
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: bench_quick.sh path/to/build}
exec "$here/bench/measure.sh" --quick "$build/kavo"
