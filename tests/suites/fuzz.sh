#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, with clang, libFuzzer, AddressSanitizer and UBSan) and runs
# each for a bounded time from its kept corpus fuzz/corpus/<target>/, and the settings reader
# once more on generated inputs of several megabytes. A crash, a sanitizer
# report, an input slower than 10 s or a leak fails the suite; what the fuzzer found new stays
# in the build directory (fuzz/corpus is only read).
#   bash tests/suites/fuzz.sh path/to/build      (the fuzz build goes to path/to/build-fuzz)
#   KAVO_FUZZ_SECONDS=n  seconds per target (default 45)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: fuzz.sh path/to/build}
fuzzBuild="$(realpath -m "$build")-fuzz"
seconds=${KAVO_FUZZ_SECONDS:-45}

command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing (./setup.sh installs it)" >&2; exit 1; }
cmake -S "$here/fuzz" -B "$fuzzBuild" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$fuzzBuild" -j 2 >/dev/null

status=0
# Runs a fuzz target with the given arguments and says how it went: what, log, target, args.
run_target() {
  local what=$1 log=$2 target=$3
  shift 3
  if "$target" -error_exitcode=77 -print_final_stats=1 "$@" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz: $what: $runs executions, no failure"
  else
    status=1
    echo "fuzz: $what: FAILED (log $log):" >&2
    grep -E 'ERROR|SUMMARY|_fuzz: ' "$log" | head -5 >&2
  fi
}
for target in "$fuzzBuild"/*_fuzz; do
  name=$(basename "$target" _fuzz)
  found="$fuzzBuild/found/$name" artifacts="$fuzzBuild/artifacts/$name"
  mkdir -p "$found" "$artifacts"
  # Absolute paths: the settings target works in a directory of its own.
  run_target "$name in $seconds s" "$fuzzBuild/$name.log" "$target" -max_total_time="$seconds" \
    -timeout=10 -artifact_prefix="$artifacts/" "$found" "$here/fuzz/corpus/$name"
done
# The settings reader once more on inputs of several megabytes, as a user's large file: many
# agenda lines in UTF-8 and CP437, long lines, CR CR LF line ends, a Ctrl-Z near the end.
large="$fuzzBuild/large/settings_reader"
mkdir -p "$large" "$fuzzBuild/artifacts/settings_reader_large"
awk 'BEGIN {
  printf "PAUSE=OUI\r\nLONG=2,35\r\nLAT=48.85\r\nFICHIER=été.txt\r\n"
  for (i = 0; i < 100000; i++)
    printf "%02d/%02d/%02d;%s %d\r\n", i % 31 + 1, i % 12 + 1, i % 100, (i % 2 ? "Réveillon de Noël" : "R\202veillon"), i
}' >"$large/agenda-4mb"
awk 'BEGIN { for (i = 0; i < 3000; i++) { for (j = 0; j < 100; j++) printf "LONG=%d;", j; printf "\r\r\n" } }' >"$large/long-lines-2mb"
{ cat "$large/agenda-4mb"; printf '\032'; head -c 100000 "$large/agenda-4mb"; } >"$large/ctrl-z-4mb"
run_target "settings_reader on inputs of several megabytes" "$fuzzBuild/settings_reader_large.log" \
  "$fuzzBuild/settings_reader_fuzz" -max_len=8388608 -max_total_time="$((seconds / 3 + 1))" \
  -timeout=60 -artifact_prefix="$fuzzBuild/artifacts/settings_reader_large/" "$large"
exit "$status"
