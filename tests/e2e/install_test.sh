#!/usr/bin/env bash
# Installs the built tree into a temporary prefix, checks that both manual pages (English, and
# French under fr/) render without warnings and have the same sections, and runs the installed
# program as a script would (output to a file, no input).
#   bash install_test.sh path/to/build/kavo
source "$(dirname "$0")/lib.sh"  # the fixed clock and the time-out, without tmux
kavo=$(realpath "$1")
build=$(dirname "$kavo")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "install_test: $*" >&2; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
bin="$prefix/bin/kavo"
[ -x "$bin" ] || fail "no executable at $bin"
version=$("$bin" --version) || fail "kavo --version failed"

# A page: no warning from the formatter, neither in a UTF-8 locale nor in the C locale (where man
# falls back to ASCII), the program's version in its title line, and the sections a reader looks
# for.
checkPage() {
  local page=$1 headings=$2 texts=$3 locale warnings rendered heading text
  [ -f "$page" ] || fail "no manual page at $page"
  for locale in C.UTF-8 C; do
    warnings=$(zcat "$page" | LC_ALL=$locale preconv | groff -man -ww -Tutf8 -z 2>&1) ||
      fail "$page: groff failed"
    [ -z "$warnings" ] || fail "$page: groff warnings ($locale): $warnings"
    LC_ALL=$locale MANWIDTH=80 man -l --warnings "$page" >/dev/null 2>"$work/man.err" ||
      fail "$page: man failed: $(cat "$work/man.err")"
    [ ! -s "$work/man.err" ] || fail "$page: man warnings ($locale): $(cat "$work/man.err")"
  done
  rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page")
  grep -qF "$version" <<<"$(tail -n 1 <<<"$rendered")" || fail "$page: its footer lacks \"$version\""
  while IFS= read -r heading; do
    grep -q "^ *$heading\$" <<<"$rendered" || fail "$page lacks the heading $heading"
  done <<<"$headings"
  while IFS= read -r text; do
    grep -qF -- "$text" <<<"$rendered" || fail "$page lacks \"$text\""
  done <<<"$texts"
}
# The headings of a page's sections and subsections, one a line, as its source writes them.
headingsOf() { zcat "$1" | sed -n 's/^\.S[HS] //p'; }

shared='PAUSE=OUI
COULEUR=NON
SON=2
FICHIER=
LONG=
LAT=
jj/mm/aa;texte
Runtime error NNN at
/SETUP
--version
NO_COLOR
TZ
ALSA_CONFIG_PATH
LC_CTYPE
remind(1), cron(8)'
checkPage "$prefix/share/man/fr/man1/kavo.1.gz" 'NOM
SYNOPSIS
DESCRIPTION
FICHIERS
KAVO.DAT
KAVO.BAK
SON
ENVIRONNEMENT
CODE DE RETOUR
AUTEURS
VOIR AUSSI' "$shared"
checkPage "$prefix/share/man/man1/kavo.1.gz" 'NAME
SYNOPSIS
DESCRIPTION
FILES
KAVO.DAT
KAVO.BAK
SOUND
ENVIRONMENT
EXIT STATUS
AUTHORS
SEE ALSO' "${shared//jj\/mm\/aa;texte/dd\/mm\/yy;text}"
# The same sections in the same order: as many, and those named alike in both languages in the
# same places.
fr=$(headingsOf "$prefix/share/man/fr/man1/kavo.1.gz")
en=$(headingsOf "$prefix/share/man/man1/kavo.1.gz")
[ "$(wc -l <<<"$fr")" = "$(wc -l <<<"$en")" ] ||
  fail "the French page has $(wc -l <<<"$fr") headings, the English one $(wc -l <<<"$en")"
for same in SYNOPSIS DESCRIPTION KAVO.DAT KAVO.BAK; do
  [ "$(grep -nx "$same" <<<"$fr")" = "$(grep -nx "$same" <<<"$en")" ] ||
    fail "$same is not at the same place in both pages"
done

# The installed program, from a directory without settings file, as cron would run it (its
# clock started at a fixed moment).
run="$work/run"
mkdir "$run"
e2e_faketime_env '2024-01-04 12:00:00'
status=0
(cd "$run" && e2e_bounded env "${E2E_FAKETIME_ENV[@]}" "$bin" >"$work/out.txt" 2>"$work/err.txt" </dev/null) ||
  status=$?
[ "$status" -eq 0 ] || fail "installed kavo exited $status: $(cat "$work/err.txt")"
if grep -q $'\x1b' "$work/out.txt"; then fail "escape sequence in output that is not a terminal"; fi
for text in "Semaine" "LUNE" "SOLEIL" "KAVO V 2.00"; do
  grep -qF "$text" "$work/out.txt" || fail "report on standard output lacks \"$text\""
done
report="$run/kavo.txt"
[ -f "$report" ] || fail "no report file kavo.txt written"
lines=$(grep -c $'\r$' "$report" || true)
[ "$lines" -eq 11 ] || fail "report file has $lines CR LF lines, not 11"
grep -qa "Semaine" "$report" || fail "report file lacks the week"
echo "install_test: ok"
