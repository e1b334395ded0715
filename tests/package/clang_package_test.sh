#!/usr/bin/env bash
# The Debian package built with clang, as `CC=clang CXX=clang++ dpkg-buildpackage -b` builds it
# (the nocheck profile: the program and its documents only), from a copy of the tree in a scratch
# folder: it builds, its debugging symbols are clang's, and it has the hardening of GCC's
# package: the same flags on every compile line, a position-independent program with read-only
# relocations bound at start and the stack protector, stripped; Debian's libstdc++ and no
# Static-Built-Using; lintian finds no error nor warning; the program runs.
#   bash clang_package_test.sh path/to/build/kavo   (the program is not used; the tree is)
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "clang_package_test: $*" >&2; exit 1; }
command -v dh >/dev/null || fail "debhelper is missing (./setup.sh installs it)"
command -v clang++ >/dev/null || fail "clang is missing (./setup.sh installs it)"

version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
upstream=$(sed 's/^[0-9]*://; s/-[^-]*$//' <<<"$version")
arch=$(dpkg --print-architecture)
tree="$work/kavo-$upstream"
mkdir "$tree"
tar -C "$source" --exclude=.git --exclude='./build*' --exclude='./obj-*' --exclude='./debian/.debhelper' \
  -cf - . | tar -C "$tree" -xf -
(cd "$tree" && CC=clang CXX=clang++ DEB_BUILD_PROFILES=nocheck DEB_BUILD_OPTIONS="nocheck parallel=4" \
  dpkg-buildpackage -us -uc -b) >"$work/build.log" 2>&1 || fail "dpkg-buildpackage: $(tail -n 20 "$work/build.log")"
deb="$work/kavo_${version}_$arch.deb"
dbgsym="$work/kavo-dbgsym_${version}_$arch.deb"
[ -f "$deb" ] && [ -f "$dbgsym" ] || fail "no packages among: $(ls "$work")"

# Every compile line of the program's sources: clang, with Debian's hardening flags.
compiles=$(grep -E '^/usr/bin/clang\+\+ .* -c .*/(app|daily|sound|text)/' "$work/build.log" || true)
[ -n "$compiles" ] || fail "no compile line of clang++ in the log"
for flag in -D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection -Werror=format-security \
            '-fPI[CE]' -O2; do
  if grep -v -e " $flag " <<<"$compiles" | grep -q .; then fail "a compile line without $flag"; fi
done
if [ "$(uname -m)" = x86_64 ] && grep -v ' -fcf-protection ' <<<"$compiles" | grep -q .; then
  fail "a compile line without -fcf-protection"
fi

# The program: clang's, hardened as GCC's, Debian's libraries.
dpkg-deb -x "$deb" "$work/root"
dpkg-deb -x "$dbgsym" "$work/root"
bin="$work/root/usr/bin/kavo"
debug=$(find "$work/root/usr/lib/debug" -name '*.debug' | head -n 1)
[ -n "$debug" ] || fail "no debugging symbols in $(basename "$dbgsym")"
# (readelf complains of the debug file's missing interpreter, and says so in its status.)
producers=$(readelf --debug-dump=info "$debug" 2>/dev/null | grep DW_AT_producer | sort -u || true)
grep -q 'clang version' <<<"$producers" || fail "the debugging symbols are not clang's: $producers"
dynamic=$(readelf -d "$bin")
grep -q 'FLAGS_1.*PIE' <<<"$dynamic" || fail "no PIE flag"
grep -q '^ *GNU_RELRO ' <<<"$(readelf -lW "$bin")" || fail "no GNU_RELRO segment"
grep -Eq '\(FLAGS\).*BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || fail "no BIND_NOW"
grep -q ' __stack_chk_fail@' <<<"$(readelf --dyn-syms -W "$bin")" || fail "no stack protector (__stack_chk_fail)"
if readelf -SW "$bin" | grep -Eq ' \.(symtab|debug_info) '; then fail "the program is not stripped"; fi
grep -q 'libstdc++.so.6' <<<"$dynamic" || fail "libstdc++ is not linked shared"
[[ $(dpkg-deb -f "$deb" Depends) == *"libstdc++6 (>= "* ]] || fail "Depends is $(dpkg-deb -f "$deb" Depends)"
if dpkg-deb -I "$deb" control | grep -q '^Static-Built-Using:'; then fail "a Static-Built-Using field"; fi
[ "$("$bin" --version)" = "kavo $upstream" ] || fail "the program's --version is $("$bin" --version)"

lintian --fail-on error,warning "$deb" "$dbgsym" >"$work/lintian.log" 2>&1 ||
  fail "lintian: $(grep -v 'root privileges' "$work/lintian.log")"
echo "clang_package_test: ok ($(basename "$deb"))"
