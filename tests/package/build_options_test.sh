#!/usr/bin/env bash
# The build as a packager configures it, in scratch build directories (configured, not built):
# with BUILD_TESTING off neither GoogleTest nor Google Benchmark is looked for; the packager's
# CFLAGS, CXXFLAGS and LDFLAGS come after the hardening flags, so that theirs win; _FORTIFY_SOURCE
# only when optimising and never over the packager's own; the hardening and the static libstdc++
# can be turned off.
#   bash build_options_test.sh path/to/build/kavo   (the program is not used; the tree is)
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "build_options_test: $*" >&2; exit 1; }

# configure DIR [cmake options...]: configures the tree into $work/DIR, in the environment given.
configure() {
  local dir=$work/$1
  shift
  cmake -S "$source" -B "$dir" "$@" >"$work/cmake.log" 2>&1 || fail "configure $*: $(tail -n 5 "$work/cmake.log")"
}
# The compile flags of the program's main source, and its link command.
compileFlags() { sed -n 's/^CXX_FLAGS = //p' "$work/$1/CMakeFiles/kavo.dir/flags.make"; }
linkLine() { cat "$work/$1/CMakeFiles/kavo.dir/link.txt"; }
# before TEXT FIRST SECOND: true when FIRST appears in TEXT and SECOND later.
before() { [[ $1 == *"$2"*"$3"* ]]; }

# Without the test libraries: a configure that could not find them at all still succeeds.
CFLAGS="-g -O2 -DPACKAGER_C" CXXFLAGS="-g -O2 -fstack-protector-all -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3" \
LDFLAGS="-Wl,-z,lazy" configure packager -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
[ ! -e "$work/packager/tests" ] && [ ! -e "$work/packager/bench" ] || fail "tests or benchmarks configured"
flags=$(compileFlags packager)
link=$(linkLine packager)
before "$flags" -fstack-protector-strong -fstack-protector-all || fail "packager's CXXFLAGS not last: $flags"
before "$flags" -fstack-clash-protection -fstack-protector-all || fail "no stack clash protection: $flags"
before "$flags" -fcf-protection -fstack-protector-all || fail "no control-flow protection: $flags"
[[ $flags != *_FORTIFY_SOURCE=2* ]] || fail "_FORTIFY_SOURCE=2 over the packager's own: $flags"
before "$link" "-Wl,-z,relro,-z,now" "-Wl,-z,lazy" || fail "packager's LDFLAGS not after ours: $link"
[[ $link == *-pie* && $flags == *-fPIE* ]] || fail "not position-independent: $flags / $link"
grep -q 'PACKAGER_C' "$work/packager/CMakeFiles/kavo.dir/link.txt" || fail "CFLAGS not on the C driver's link line: $link"
# The static libstdc++ by default; dynamic on request, through the C++ driver.
[[ $link == *"-Bstatic -lstdc++"* ]] || fail "libstdc++ not static by default: $link"
configure packager -DKAVO_SHARED_LIBSTDCXX=ON -DKAVO_HARDENING=OFF
link=$(linkLine packager)
[[ $link != *"-Bstatic -lstdc++"* && $link == *c++* ]] || fail "libstdc++ still static: $link"
# Hardening off: none of its flags (the packager's stay).
flags=$(compileFlags packager)
[[ $flags != *-fstack-protector-strong* && $flags != *-fcf-protection* && $link != *-z,now* ]] ||
  fail "hardening flags with KAVO_HARDENING=OFF: $flags / $link"

# _FORTIFY_SOURCE=2 follows the optimisation: not at -O0 (Debug), yes at -O2 (RelWithDebInfo),
# with the tests configured as by default.
configure plain -DCMAKE_BUILD_TYPE=Debug
flags=$(compileFlags plain)
[[ $flags != *_FORTIFY_SOURCE* && $flags == *-fstack-protector-strong* ]] || fail "Debug: $flags"
[ -e "$work/plain/tests" ] || fail "tests not configured by default"
configure plain -DCMAKE_BUILD_TYPE=RelWithDebInfo
flags=$(compileFlags plain)
[[ $flags == *-D_FORTIFY_SOURCE=2* ]] || fail "RelWithDebInfo without _FORTIFY_SOURCE=2: $flags"

echo "build_options_test: ok"
