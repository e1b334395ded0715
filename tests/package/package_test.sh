#!/usr/bin/env bash
# The Debian package of the built tree: cpack makes kavo_<version>_<arch>.deb in a scratch
# directory (its staging too; on a built tree its build step has nothing to do). Checks its file
# list, its fields, its documents, the hardening of the program it holds, lintian's verdict, and
# that the program unpacked into a scratch root runs and writes the report.
#   bash package_test.sh path/to/build/kavo
set -euo pipefail
kavo=$(realpath "$1")
build=$(dirname "$kavo")
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "package_test: $*" >&2; exit 1; }

version=$("$kavo" --version)
version=${version#kavo }
arch=$(dpkg --print-architecture)
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -n 5 "$work/cpack.log")"
deb="$work/out/kavo_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no $(basename "$deb") among: $(ls "$work/out")"

# The files, with their modes: the program, both manual pages gzipped, the documents.
expected="drwxr-xr-x ./usr/
drwxr-xr-x ./usr/bin/
-rwxr-xr-x ./usr/bin/kavo
drwxr-xr-x ./usr/share/
drwxr-xr-x ./usr/share/doc/
drwxr-xr-x ./usr/share/doc/kavo/
-rw-r--r-- ./usr/share/doc/kavo/KAVO.DOC.gz
-rw-r--r-- ./usr/share/doc/kavo/README.md.gz
-rw-r--r-- ./usr/share/doc/kavo/changelog.gz
-rw-r--r-- ./usr/share/doc/kavo/copyright
drwxr-xr-x ./usr/share/doc/kavo/examples/
-rw-r--r-- ./usr/share/doc/kavo/examples/KAVO.DAT
drwxr-xr-x ./usr/share/lintian/
drwxr-xr-x ./usr/share/lintian/overrides/
-rw-r--r-- ./usr/share/lintian/overrides/kavo
drwxr-xr-x ./usr/share/man/
drwxr-xr-x ./usr/share/man/fr/
drwxr-xr-x ./usr/share/man/fr/man1/
-rw-r--r-- ./usr/share/man/fr/man1/kavo.1.gz
drwxr-xr-x ./usr/share/man/man1/
-rw-r--r-- ./usr/share/man/man1/kavo.1.gz"
listed=$(dpkg-deb -c "$deb" | awk '{ print $1, $6 }' | sort -k 2)
[ "$listed" = "$expected" ] || fail "file list differs from the expected one:
$(diff <(echo "$expected") <(echo "$listed"))"
owners=$(dpkg-deb -c "$deb" | awk '{ print $2 }' | sort -u)
[ "$owners" = root/root ] || fail "files owned by $(tr '\n' ' ' <<<"$owners")"

# The fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kavo ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), the program says $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is $(field Architecture)"
[ "$(field Section)" = utils ] || fail "Section is $(field Section)"
[ "$(field Priority)" = optional ] || fail "Priority is $(field Priority)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is \"$(field Maintainer)\""
# Depends from the program's symbols: the C library, at a version, and nothing else (the
# program loads libc alone at start).
[[ $(field Depends) =~ ^libc6\ \(\>=\ [0-9][0-9.]*\)$ ]] || fail "Depends is \"$(field Depends)\""
# Recommends: the packages of the two libraries that the first sound opens.
[[ $(field Recommends) =~ ^libasound2[a-z0-9]*,\ libadplug-[0-9.]+-[0-9]+$ ]] ||
  fail "Recommends is \"$(field Recommends)\""
description=$(field Description)
# The description is debian/control's, as the package of dpkg-buildpackage has it.
control=$(sed -n '/^Description: /,/^[^ ]/{s/^Description: //;/^[^ ]*:/d;p}' "$source/debian/control")
[ "$description" = "$control" ] || fail "the description is not debian/control's:
$(diff <(echo "$control") <(echo "$description"))"
[ "$(head -n 1 <<<"$description")" = "French daily ephemeris and agenda for the text terminal" ] ||
  fail "the synopsis is \"$(head -n 1 <<<"$description")\""
for text in "rise and set times" Moon Sun "report" "agenda" "alarm" "kavo /CONFIG" "Maidenhead"; do
  grep -qF "$text" <<<"$description" || fail "the long description does not say \"$text\""
done
if awk 'length > 80' <<<"$description" | grep -q .; then fail "a description line is over 80 columns"; fi

# The documents: the licence as LICENSE says it, the README as written, KAVO.DOC as the build
# made it, a changelog whose last entry is a Debian revision of this version, and an example
# settings file that the program reads.
dpkg-deb -x "$deb" "$work/root"
doc="$work/root/usr/share/doc/kavo"
head -n 1 "$doc/copyright" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  fail "copyright is not in the machine-readable format"
licence() { sed -n '/^ *Permission is hereby granted/,$p' "$1" | sed 's/^ //; /^\.\?$/d'; }
diff <(licence "$source/LICENSE") <(licence "$doc/copyright") >/dev/null ||
  fail "the licence in copyright is not the one of LICENSE"
zcat "$doc/README.md.gz" | cmp -s - "$source/README.md" || fail "README.md.gz is not the README"
zcat "$doc/KAVO.DOC.gz" | cmp -s - "$build/doc/KAVO.DOC" || fail "KAVO.DOC.gz is not the KAVO.DOC built"
zcat "$doc/changelog.gz" >"$work/changelog"
entry=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[ "$(sed 's/^[0-9]*://; s/-[^-]*$//' <<<"$entry")" = "$version" ] ||
  fail "the changelog's last entry is $entry, not a revision of $version"

# The program's headers: PIE, read-only relocations bound at start, the stack protector and the
# fortified calls, stripped; and the C library alone among the libraries it loads.
bin="$work/root/usr/bin/kavo"
header=$(readelf -h "$bin")
dynamic=$(readelf -d "$bin")
segments=$(readelf -lW "$bin")
symbols=$(readelf --dyn-syms -W "$bin")
sections=$(readelf -SW "$bin")
grep -q 'Type: *DYN' <<<"$header" || fail "the program is not position-independent"
grep -q 'FLAGS_1.*PIE' <<<"$dynamic" || fail "no PIE flag"
grep -q '^ *GNU_RELRO ' <<<"$segments" || fail "no GNU_RELRO segment"
grep -Eq '\(FLAGS\).*BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || fail "no BIND_NOW"
grep -q ' __stack_chk_fail@' <<<"$symbols" || fail "no stack protector (__stack_chk_fail)"
grep -q ' __[a-z]*_chk@' <<<"$symbols" || fail "no fortified call (__printf_chk and the like)"
if grep -Eq ' \.(symtab|comment) ' <<<"$sections"; then fail "the program is not stripped"; fi
# Control-flow protection (x86): the program's objects are marked for IBT and SHSTK, and the
# program is exactly when the C library's start files are too (cmake/hardening.cmake); Debian
# 12's are not.
if [ "$(uname -m)" = x86_64 ]; then
  marked() { readelf -n "$1" | grep -q 'x86 feature: IBT, SHSTK'; }
  marked "$build/CMakeFiles/kavo.dir/app/main.cpp.o" || fail "main.cpp.o is not marked for IBT and SHSTK"
  startMarked=yes
  for file in Scrt1.o crti.o crtn.o; do
    marked "$(${CC:-cc} -print-file-name=$file)" || startMarked=no
  done
  programMarked=no
  if marked "$bin"; then programMarked=yes; fi
  [ $programMarked = $startMarked ] ||
    fail "the program's IBT and SHSTK marking is $programMarked, that of the C library's start files $startMarked"
fi
needed=$(sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' <<<"$dynamic" | grep -v '^ld-linux' || true)
[ "$needed" = libc.so.6 ] || fail "the program loads $(tr '\n' ' ' <<<"$needed")at start"

# The unpacked program, output not a terminal, in a directory of its own: without settings
# file, then with the example one (its report file is KAVO.TXT, its place has no warning).
[ "$("$bin" --version)" = "kavo $version" ] || fail "the unpacked program's --version is wrong"
for settings in none example; do
  run="$work/run-$settings"
  mkdir "$run"
  report=kavo.txt
  if [ $settings = example ]; then
    cp "$doc/examples/KAVO.DAT" "$run/"
    report=KAVO.TXT
  fi
  status=0
  (cd "$run" && timeout 20 "$bin" </dev/null | cat >"$work/out-$settings.txt") 2>"$work/err" || status=$?
  [ "$status" = 0 ] || fail "$settings: the unpacked kavo ended with $status: $(cat "$work/err")"
  for text in "KAVO V $version" Semaine LUNE SOLEIL; do
    grep -qF "$text" "$work/out-$settings.txt" || fail "$settings: the report lacks \"$text\""
  done
  [ "$(grep -c $'\r$' "$run/$report" 2>/dev/null)" = 11 ] || fail "$settings: no report file $report of 11 lines"
done
if grep -q KAVO.INI "$work/out-example.txt"; then fail "the example settings file gives the coordinate warning"; fi

# Lintian: no error and no warning; what it notes at the level of information is listed, and
# the package's overrides explain the French words it takes for misspellings.
command -v lintian >/dev/null || fail "lintian is missing (./setup.sh installs it)"
lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.log" 2>&1 ||
  fail "lintian: $(grep -v 'root privileges' "$work/lintian.log")"
grep -E '^[IP]: ' "$work/lintian.log" | sed 's/^/package_test: lintian: /' || true
echo "package_test: ok ($(basename "$deb"))"
