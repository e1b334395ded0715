#!/usr/bin/env bash
# KAVO.DOC as the build makes it from the French manual page: a DOS text in code page 437 (the
# accented letters as their CP437 bytes, no control code but CR LF, every line ended by CR LF),
# with the sections a user looks for, the program's version, and every run-time error that the
# README's troubleshooting lists, each with its meaning.
#   bash kavo_doc_test.sh path/to/build/kavo
set -euo pipefail
kavo=$1
doc="$(cd "$(dirname "$kavo")" && pwd)/doc/KAVO.DOC"
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "kavo_doc_test: $*" >&2; exit 1; }
[ -s "$doc" ] || fail "no $doc"

# Line ends: as many CR LF as LF, no CR elsewhere, nothing after the last line end.
lines=$(tr -cd '\n' <"$doc" | wc -c)
[ "$lines" -gt 100 ] || fail "only $lines lines"
[ "$(grep -c $'\r$' "$doc")" = "$lines" ] || fail "a line does not end with CR LF"
[ "$(tr -cd '\r' <"$doc" | wc -c)" = "$lines" ] || fail "a CR that does not end a line"
[ "$(tail -c 2 "$doc" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "the last line has no CR LF"
# No control code but CR and LF (the bullet is CP437's ∙, not the glyph of 07h).
if LC_ALL=C grep -q $'[\x01-\x09\x0b\x0c\x0e-\x1f\x7f]' "$doc"; then
  fail "control codes in the text: $(LC_ALL=C grep -n $'[\x01-\x09\x0b\x0c\x0e-\x1f\x7f]' "$doc" | head -n 3 | od -c | head -n 5)"
fi
# Code page 437, not UTF-8 nor Latin-1: é is 82h, è 8Ah, « AEh.
for pair in 'é:\x82' 'è:\x8a' '«:\xae'; do
  LC_ALL=C grep -q "$(printf "${pair#*:}")" "$doc" || fail "no byte ${pair#*:} for ${pair%%:*}"
done
iconv -f CP437 -t UTF-8 "$doc" | sed 's/\r$//' >"$work/doc.txt" || fail "does not decode as CP437"
if LC_ALL=C grep -q $'\xc3' "$doc"; then fail "UTF-8 sequences in the file"; fi

# What the document tells: the sections, the version of the page it comes from.
for heading in NOM DESCRIPTION "MODES DE LANCEMENT" FICHIERS KAVO.DAT "TOUCHES DE LA CONFIGURATION" \
               "CODE DE RETOUR"; do
  grep -q "^ *$heading\$" "$work/doc.txt" || fail "no heading $heading"
done
version=$("$kavo" --version)
grep -qF "$version" <<<"$(tail -n 1 "$work/doc.txt")" || fail "its last line lacks \"$version\""
for text in "éphéméride" "PAUSE=OUI" "COULEUR" "SON=" "FICHIER=" "LONG=" "LAT=" "Échap" \
            "Runtime error NNN at FICHIER."; do
  grep -qF -- "$text" "$work/doc.txt" || fail "lacks \"$text\""
done

# The run-time errors of the README, "(2 file not found, 3 path not found, ...)": each has its
# own line in the exit codes' list, its number followed by its meaning.
errors=$(sed -n '/^- \*\*"Runtime error NNN at NAME\."\*\*/,/^- /p' "$source/README.md" |
  tr '\n' ' ' | sed -n 's/[^(]*(\([^)]*\)).*/\1/p' | tr ',' '\n' | sed -n 's/^ *\([0-9][0-9]*\) .*/\1/p')
[ "$(wc -w <<<"$errors")" -ge 5 ] || fail "the README's run-time errors not found: \"$errors\""
exitCodes=$(sed -n '/^CODE DE RETOUR$/,/^[A-Z]/p' "$work/doc.txt")
for code in $errors; do
  grep -Eq "^ +$code +[a-zé]" <<<"$exitCodes" || fail "run-time error $code is not listed with its meaning"
done
echo "kavo_doc_test: ok ($(wc -w <<<"$errors") run-time errors: $(tr '\n' ' ' <<<"$errors"))"
