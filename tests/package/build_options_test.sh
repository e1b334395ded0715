#!/usr/bin/env bash
# The build as a packager configures it, in scratch build directories (configured, not built):
# with BUILD_TESTING off neither GoogleTest nor Google Benchmark is looked for; the packager's
# CFLAGS, CXXFLAGS and LDFLAGS come after the hardening flags, so that theirs win; _FORTIFY_SOURCE
# only when optimising and never over the packager's own; the hardening and the static libstdc++
# can be turned off; the maintainer and home page are options; the changelog's date, and the
# versions it may give (any Debian revision of the program's). Then a build without the audio
# libraries, built and run: every alarm rings the bell; made from a checkout of group-writable
# files under umask 0002, its cpack package still has the modes 0644 and 0755.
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
[[ $flags == *-Werror=format-security* && $flags == *-Wformat* ]] || fail "no -Werror=format-security: $flags"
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

# The maintainer and the home page of cpack's package: debian/control's by default, or the
# options'.
cpackField() { sed -n "s/^set($1 \"\(.*\)\")$/\1/p" "$work/$2/CPackConfig.cmake"; }
[ "$(cpackField CPACK_PACKAGE_CONTACT plain)" = "$(sed -n 's/^Maintainer: //p' "$source/debian/control")" ] ||
  fail "the maintainer is not debian/control's: $(cpackField CPACK_PACKAGE_CONTACT plain)"
[ -z "$(cpackField CPACK_DEBIAN_PACKAGE_HOMEPAGE plain)" ] || fail "a home page without one given"
configure named -DKAVO_PACKAGE_MAINTAINER="A Packager <packager@example.net>" \
  -DKAVO_PACKAGE_HOMEPAGE=https://example.net/kavo
[ "$(cpackField CPACK_PACKAGE_CONTACT named)" = "A Packager <packager@example.net>" ] ||
  fail "KAVO_PACKAGE_MAINTAINER not used: $(cpackField CPACK_PACKAGE_CONTACT named)"
[ "$(cpackField CPACK_DEBIAN_PACKAGE_HOMEPAGE named)" = https://example.net/kavo ] ||
  fail "KAVO_PACKAGE_HOMEPAGE not used: $(cpackField CPACK_DEBIAN_PACKAGE_HOMEPAGE named)"

# The sonames that the program opens, and the packages it recommends, are the build machine's.
for link in asound adplug; do
  library=$(realpath "$(ldconfig -p | sed -n "s/.*lib$link\(-[0-9.]*\)\?\.so\..* => //p" | head -n 1)")
  soname=$(readelf -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  grep -qF "SONAME=\"$soname\"" "$work/plain/CMakeFiles/kavo_sound.dir/flags.make" ||
    fail "the program does not open $soname: $(grep -o '[A-Z_]*SONAME=[^ ]*' "$work/plain/CMakeFiles/kavo_sound.dir/flags.make")"
  package=$(dpkg-query -S "$library" | cut -d: -f1)
  grep -qw "$package" "$work/plain/recommends.txt" || fail "$package not among the Recommends: $(cat "$work/plain/recommends.txt")"
done

# The changelog: its last entry's date is the packages' time (SOURCE_DATE_EPOCH of cpack, here a
# leap day in a time zone west of Greenwich), and a version other than the program's is refused.
# In a copy of the tree with another changelog.
tree="$work/tree"
mkdir "$tree"
tar -C "$source" --exclude=.git --exclude='./build*' --exclude='./obj-*' -cf - . | tar -C "$tree" -xf -
date='Tue, 29 Feb 2028 23:30:00 -0130'
sed -i "s/^\( -- .*>  \).*/\1$date/" "$tree/debian/changelog"
cmake -S "$tree" -B "$work/dated" -DBUILD_TESTING=OFF >"$work/cmake.log" 2>&1 || fail "dated: $(tail -n 5 "$work/cmake.log")"
epoch=$(sed -n 's/.*SOURCE_DATE_EPOCH} \([0-9]*\))$/\1/p' "$work/dated/CPackTime.cmake")
[ "$epoch" = "$(date -d "$date" +%s)" ] || fail "SOURCE_DATE_EPOCH $epoch for $date, not $(date -d "$date" +%s)"
# Every Debian revision of the program's version configures: a binNMU, a non-maintainer upload,
# a backport, an epoch, a repacked tarball, none; another upstream version does not.
program=$(sed -n 's/^#define KAVO_VERSION "\(.*\)".*/\1/p' "$source/text/version.h")
for row in "$program-1 yes" "$program-1+b1 yes" "$program-1.1 yes" "$program-1~bpo12+1 yes" \
           "1:$program-2 yes" "$program+dfsg-1 yes" "$program+ds1-2 yes" "$program yes" \
           "$program-1-2 no" "9.99-1 no"; do
  read -r version accepted <<<"$row"
  sed -i "1s/(.*)/($version)/" "$tree/debian/changelog"
  if cmake -S "$tree" -B "$work/dated" -DBUILD_TESTING=OFF >"$work/cmake.log" 2>&1; then
    [ "$accepted" = yes ] || fail "a changelog of $version configured"
  else
    [ "$accepted" = no ] || fail "a changelog of $version refused: $(tail -n 5 "$work/cmake.log")"
    grep -q "debian/changelog's last entry is $version" "$work/cmake.log" ||
      fail "changelog of $version: $(tail -n 5 "$work/cmake.log")"
  fi
done

# Without the audio libraries: the two backends give way to the bell's, and the tests, which
# play alarms, cannot be configured with it.
if cmake -S "$source" -B "$work/silent-tests" -DKAVO_AUDIO=OFF >"$work/cmake.log" 2>&1; then
  fail "KAVO_AUDIO=OFF configured with the tests"
fi
grep -q "BUILD_TESTING=OFF" "$work/cmake.log" || fail "KAVO_AUDIO=OFF with tests: $(tail -n 5 "$work/cmake.log")"
grep -q no_audio_libraries "$work/plain/CMakeFiles/kavo_sound.dir/build.make" && fail "the bell's backend in the default build"
# Built from a copy of the tree whose files are group-writable, under umask 0002.
sed -i "1s/(.*)/($program-1)/" "$tree/debian/changelog"
chmod -R g+w "$tree"
(
  umask 0002
  cmake -S "$tree" -B "$work/silent" -DKAVO_AUDIO=OFF -DBUILD_TESTING=OFF >"$work/cmake.log" 2>&1 ||
    fail "KAVO_AUDIO=OFF: $(tail -n 5 "$work/cmake.log")"
  cmake --build "$work/silent" -j 4 >"$work/build.log" 2>&1 || fail "KAVO_AUDIO=OFF: $(grep -m 5 -B 2 -A 5 'error' "$work/build.log")"
  cd "$work/silent" && cpack -G DEB >"$work/cpack.log" 2>&1 || fail "KAVO_AUDIO=OFF, cpack: $(tail -n 5 "$work/cpack.log")"
)
soundObjects=$(grep -o '[a-z_]*\.cpp\.o' "$work/silent/CMakeFiles/kavo_sound.dir/build.make" | sort -u | tr '\n' ' ')
[[ $soundObjects == *no_audio_libraries.cpp.o* && $soundObjects != *alsa_output* && $soundObjects != *opl_library* ]] ||
  fail "KAVO_AUDIO=OFF builds $soundObjects"
silent=$work/silent/kavo
if grep -qaE 'libasound|libadplug' "$silent"; then fail "KAVO_AUDIO=OFF: the program names an audio library"; fi
# An alarm of today, for the speaker and for the FM chip, on a terminal (script's): the bell, and
# the run ends by itself.
for sound in 1 2; do
  run="$work/run-$sound"
  mkdir "$run"
  printf 'LONG=2.350\r\nLAT=48.850\r\nSON=%s\r\n%s;Rendez-vous\r\n' "$sound" "$(date +%d/%m/%y)" >"$run/KAVO.DAT"
  status=0
  (cd "$run" && TERM=xterm timeout 60 script -qec "$silent" screen.txt </dev/null >/dev/null) || status=$?
  [ "$status" = 0 ] || fail "KAVO_AUDIO=OFF, SON=$sound: ended with $status: $(tail -c 300 "$run/screen.txt")"
  grep -qF Rendez-vous "$run/screen.txt" || fail "KAVO_AUDIO=OFF, SON=$sound: no agenda text"
  grep -q $'\a' "$run/screen.txt" || fail "KAVO_AUDIO=OFF, SON=$sound: no bell"
done
# The package: no Recommends, and every file and folder 0644 or 0755.
deb=$(ls "$work/silent"/kavo_*.deb)
[ -z "$(dpkg-deb -f "$deb" Recommends)" ] || fail "KAVO_AUDIO=OFF recommends $(dpkg-deb -f "$deb" Recommends)"
modes=$(dpkg-deb -c "$deb" | awk '$1 != "drwxr-xr-x" && $1 != "-rw-r--r--" && $6 != "./usr/bin/kavo"')
[ -z "$modes" ] || fail "files of other modes in cpack's package:
$modes"

echo "build_options_test: ok"
