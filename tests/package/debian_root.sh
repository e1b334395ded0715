#!/usr/bin/env bash
# The Debian package as a distribution builds it, in a fresh Debian 12 root that mmdebstrap makes
# (essential packages, build-essential and apt, nothing else), from the source package a sponsor
# is given: the orig tarball that packaging/orig_tarball.sh makes (twice, the same bytes) and
# debian/. The Build-Depends are installed from debian/control alone; dpkg-buildpackage makes the
# source package and the binary ones, the build-time tests included; a second clean build gives
# the same .deb; a binNMU (dch --bin-nmu) builds too; lintian --pedantic finds nothing in either;
# the package depends on Debian's libstdc++ and has no Static-Built-Using; it installs with apt,
# with its Recommends; the installed kavo answers --version and writes its report through a
# pipe; the autopkgtest test passes; remove and purge leave none of its files. Then the CMake
# path in the same root: two clean builds and `cpack -G DEB` give the same bytes. Last, a cross
# build for arm64 (-Pcross,nocheck), when the root can install a cross compiler; skipped, and
# said so, when not.
# Needs root, mmdebstrap, git and Debian's mirror; takes several minutes (ctest label
# debian-root, which the test command leaves out).
#   bash debian_root.sh [path/to/build/kavo]   (the program is not used; the tree is)
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "debian_root: $*" >&2; exit 1; }
command -v mmdebstrap >/dev/null || fail "mmdebstrap is missing (./setup.sh installs it)"
[ "$(id -u)" = 0 ] || fail "must run as root"

version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
upstream=$(sed 's/^[0-9]*://; s/-[^-]*$//' <<<"$version")
# The orig tarball, made twice: the same bytes. debian/ as git holds it (and would add), with the
# work tree's contents.
mkdir "$work/again"
orig=$(bash "$source/packaging/orig_tarball.sh" "$work")
bash "$source/packaging/orig_tarball.sh" "$work/again" >/dev/null
cmp "$orig" "$work/again/$(basename "$orig")" || fail "two orig tarballs differ"
git -C "$source" ls-files -z --cached --others --exclude-standard debian |
  tar -C "$source" --null -T - -cf "$work/debian.tar"

# Runs in the root, as root, from /src; fails at the first failing step.
cat >"$work/inside.sh" <<'EOF'
set -euxo pipefail
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
version=$1 upstream=$2
apt-get update -qq
apt-get install -y -qq --no-install-recommends lintian devscripts

# unpacked DIR: the source as a sponsor gets it, unpacked into /src/DIR/kavo-UPSTREAM.
unpacked() {
  mkdir -p "/src/$1"
  cp /src/kavo_"$upstream".orig.tar.xz "/src/$1/"
  tar -C "/src/$1" -xf "/src/$1/kavo_$upstream.orig.tar.xz"
  tar -C "/src/$1/kavo-$upstream" -xf /src/debian.tar
  cd "/src/$1/kavo-$upstream"
}
# checked DEB...: lintian clean, Debian's libstdc++ and libgcc, no Static-Built-Using.
checked() {
  lintian --pedantic --display-info --fail-on error,warning,pedantic "$@"
  for deb in "$@"; do
    case "$deb" in *dbgsym*|*.dsc) continue ;; esac
    dpkg-deb -f "$deb" Depends | grep -q 'libstdc++6 (>= [0-9]'
    dpkg-deb -f "$deb" Depends | grep -q 'libgcc-s1'
    if dpkg-deb -I "$deb" control | grep -q '^Static-Built-Using:'; then exit 1; fi
    [ "$(dpkg-deb -f "$deb" Recommends)" = "libasound2, libadplug-2.3.3-0" ]
  done
}

unpacked first
apt-get build-dep -y -qq ./
dpkg-buildpackage -us -uc
cd /src/first
checked kavo_"$version".dsc kavo_"$version"_*.deb kavo-dbgsym_"$version"_*.deb

# A second build from a fresh tree at the same place, without the tests: the same bytes.
mv /src/first /src/first.done
unpacked first
DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -b
for deb in /src/first.done/*.deb; do
  cmp "$deb" "/src/first/$(basename "$deb")"
done

# A binNMU of the same source builds and is as clean.
unpacked binnmu
DEBEMAIL=buildd@example.org DEBFULLNAME="Debian buildd" dch --bin-nmu "Rebuild."
binnmu=$(dpkg-parsechangelog -S Version)
[ "$binnmu" = "$version+b1" ]
DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -B
cd /src/binnmu
checked kavo_"$binnmu"_*.deb kavo-dbgsym_"$binnmu"_*.deb

cd /src/first.done
apt-get install -y -qq ./kavo_"$version"_*.deb
dpkg-query -W -f '${Status}\n' libasound2 libadplug-2.3.3-0 | grep -vx 'install ok installed' && exit 1
[ "$(kavo --version)" = "kavo $upstream" ]
mkdir /src/run
(cd /src/run && kavo </dev/null | cat >report.out && grep -q "KAVO V $upstream" report.out && test -s kavo.txt)
[ "$(zcat /usr/share/doc/kavo/KAVO.DOC.gz | sed -n 's/\r$//p' | grep -c 'Runtime error')" -gt 0 ]

apt-get install -y -qq --no-install-recommends autopkgtest
autopkgtest /src/first.done/kavo_"$version"_*.deb "/src/first.done/kavo-$upstream" -- null

dpkg-query -L kavo | sort >/src/files
apt-get remove -y -qq kavo
while read -r path; do
  [ -d "$path" ] || [ ! -e "$path" ] || { echo "left after remove: $path"; exit 1; }
done </src/files
dpkg --purge kavo
status=$(dpkg-query -W -f '${Status}' kavo 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = "unknown ok not-installed" ] || { echo "kavo is $status after purge"; exit 1; }
[ ! -e /usr/share/doc/kavo ] && [ ! -e /var/lib/dpkg/info/kavo.list ]

# The CMake path: two clean builds of the program alone, each packaged by cpack.
for n in 1 2; do
  cmake -S "/src/first.done/kavo-$upstream" -B "/src/cmake-$n" -DBUILD_TESTING=OFF
  cmake --build "/src/cmake-$n" -j "$(nproc)"
  (cd "/src/cmake-$n" && cpack -G DEB)
done
cmp /src/cmake-1/kavo_"$upstream"_*.deb /src/cmake-2/kavo_"$upstream"_*.deb
echo "inside: native ok"

# A cross build for arm64, when a cross compiler installs.
dpkg --add-architecture arm64
apt-get update -qq
if ! apt-get install -y -qq --no-install-recommends crossbuild-essential-arm64; then
  echo "inside: cross skipped (crossbuild-essential-arm64 does not install)"
  exit 0
fi
unpacked cross
apt-get build-dep -y -qq -a arm64 -Pcross,nocheck ./
dpkg-buildpackage -us -uc -a arm64 -Pcross,nocheck -B
cd /src/cross
dpkg-deb -x kavo_"$version"_arm64.deb root
[ "$(dpkg-deb -f kavo_"$version"_arm64.deb Architecture)" = arm64 ]
readelf -h root/usr/bin/kavo | grep -q 'Machine: *AArch64'
zcat root/usr/share/doc/kavo/KAVO.DOC.gz | grep -q 'Runtime error'
echo "inside: cross ok"
EOF

started=$SECONDS
mmdebstrap --variant=buildd --quiet \
  --customize-hook='mkdir "$1/src"' \
  --customize-hook="copy-in $orig $work/debian.tar $work/inside.sh /src" \
  --customize-hook="chroot \"\$1\" bash /src/inside.sh $version $upstream" \
  bookworm /dev/null >"$work/log" 2>&1 || fail "$(tail -n 40 "$work/log")"
grep -q "^inside: native ok" "$work/log" || fail "the steps in the root did not all run: $(tail -n 20 "$work/log")"
cross=$(grep "^inside: cross" "$work/log")
echo "debian_root: ok ($((SECONDS - started)) s; ${cross#inside: })"
