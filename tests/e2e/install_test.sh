#!/usr/bin/env bash
# Installs the built tree into a temporary prefix, checks that the manual page renders without
# warnings, and runs the installed program as a script would (output to a file, no input).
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
page="$prefix/share/man/man1/kavo.1"
[ -x "$bin" ] || fail "no executable at $bin"
[ -f "$page" ] || fail "no manual page at $page"

# The page: no warning from the formatter, and the sections a reader looks for.
warnings=$(preconv "$page" | groff -man -ww -z 2>&1) || fail "groff failed"
[ -z "$warnings" ] || fail "groff warnings: $warnings"
if command -v man >/dev/null; then
  rendered=$(MANWIDTH=80 man -l --warnings "$page" 2>"$work/man.err")
  [ ! -s "$work/man.err" ] || fail "man warnings: $(cat "$work/man.err")"
else
  rendered=$(preconv "$page" | groff -man -Tutf8 -P-cbou)
fi
for heading in NOM SYNOPSIS DESCRIPTION FICHIERS KAVO.DAT KAVO.BAK SON "CODE DE RETOUR"; do
  grep -q "^ *$heading\$" <<<"$rendered" || fail "manual page lacks the heading $heading"
done
for text in "PAUSE=OUI" "COULEUR=NON" "SON=2" "FICHIER=" "LONG=" "LAT=" "jj/mm/aa;texte" \
            "Runtime error NNN at FICHIER." "/SETUP"; do
  grep -qF "$text" <<<"$rendered" || fail "manual page lacks \"$text\""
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
