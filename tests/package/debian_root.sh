#!/usr/bin/env bash
# The Debian package as a distribution builds it, in a fresh Debian 12 root that mmdebstrap makes
# (essential packages, build-essential and apt, nothing else): the Build-Depends are installed
# from debian/control alone; dpkg-buildpackage makes the source package and the binary ones, the
# build-time tests included; a second clean build gives the same .deb; lintian --pedantic finds
# nothing; the package installs with apt, with its Recommends; the installed kavo answers
# --version and writes its report through a pipe; the autopkgtest test passes; remove and purge
# leave none of its files. Then the CMake path in the same root: two clean builds and `cpack -G
# DEB` give the same bytes.
# Needs root, mmdebstrap and Debian's mirror; takes several minutes (ctest label debian-root,
# which the test command leaves out).
#   bash debian_root.sh [path/to/build/kavo]   (the program is not used; the tree is)
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "debian_root: $*" >&2; exit 1; }
command -v mmdebstrap >/dev/null || fail "mmdebstrap is missing (./setup.sh installs it)"
[ "$(id -u)" = 0 ] || fail "must run as root"

version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
# The tree as it stands, without build folders nor the version control's files.
tar -C "$source" --exclude=.git --exclude='./build*' --exclude='./obj-*' \
  --transform "s|^\\.|kavo-$version|" -cf "$work/source.tar" .

# Runs in the root, as root, from /src; fails at the first failing step.
cat >"$work/inside.sh" <<'EOF'
set -euxo pipefail
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
version=$1
apt-get update -qq
cd /src
tar -xf /src/source.tar
cd "kavo-$version"
apt-get build-dep -y -qq ./
dpkg-buildpackage -us -uc -S
dpkg-buildpackage -us -uc -b
mkdir /src/first
mv ../kavo_"$version"_*.deb ../kavo-dbgsym_"$version"_*.deb /src/first/

# A second build from a fresh tree at the same place, without the tests.
cd /src
rm -rf "kavo-$version"
tar -xf /src/source.tar
(cd "kavo-$version" && DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -b)
for deb in /src/first/*.deb; do
  cmp "$deb" "/src/$(basename "$deb")"
done

apt-get install -y -qq --no-install-recommends lintian
lintian --pedantic --display-info --fail-on error,warning \
  /src/kavo_"$version".dsc /src/kavo_"$version"_*.deb /src/kavo-dbgsym_"$version"_*.deb

apt-get install -y -qq ./kavo_"$version"_*.deb
dpkg-query -W -f '${Status}\n' libasound2 libadplug-2.3.3-0 | grep -vx 'install ok installed' && exit 1
[ "$(kavo --version)" = "kavo $version" ]
mkdir /src/run
(cd /src/run && kavo </dev/null | cat >report.out && grep -q "KAVO V $version" report.out && test -s kavo.txt)
[ "$(sed -n 's/\r$//p' /usr/share/doc/kavo/KAVO.DOC | grep -c 'Runtime error')" -gt 0 ]

apt-get install -y -qq --no-install-recommends autopkgtest
autopkgtest /src/kavo_"$version"_*.deb "/src/kavo-$version" -- null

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
  cmake -S "/src/kavo-$version" -B "/src/cmake-$n" -DBUILD_TESTING=OFF
  cmake --build "/src/cmake-$n" -j "$(nproc)"
  (cd "/src/cmake-$n" && cpack -G DEB)
done
cmp /src/cmake-1/kavo_"$version"_*.deb /src/cmake-2/kavo_"$version"_*.deb
echo "inside: ok"
EOF

started=$SECONDS
mmdebstrap --variant=buildd --quiet \
  --customize-hook='mkdir "$1/src"' \
  --customize-hook="copy-in $work/source.tar $work/inside.sh /src" \
  --customize-hook="chroot \"\$1\" bash /src/inside.sh $version" \
  bookworm /dev/null >"$work/log" 2>&1 || fail "$(tail -n 40 "$work/log")"
grep -q "^inside: ok" "$work/log" || fail "the steps in the root did not all run: $(tail -n 20 "$work/log")"
echo "debian_root: ok ($((SECONDS - started)) s)"
