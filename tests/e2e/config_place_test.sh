#!/usr/bin/env bash
# The coordinates screen and the help pages on a real terminal: degrees and minutes and a
# locator are stored as decimal degrees, a bad entry changes nothing but KAVO.BAK, and the help
# leads through its nine pages back to the menu (an extended key ending two pages).
#   bash config_place_test.sh path/to/kavo
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

# The file's bytes against lines joined with CR LF.
expect_file() {
  local name=$1 what=$2 expected
  shift 2
  expected=$(printf '%s\r\n' "$@" | od -An -c)
  [ -f "$E2E_WORK/$name" ] || e2e_fail "$what: no $name"
  [ "$(od -An -c <"$E2E_WORK/$name")" = "$expected" ] ||
    e2e_fail "$what: $name is $(od -An -c <"$E2E_WORK/$name")"
}


# Fails unless the row holds the text somewhere.
expect_in_row() {
  e2e_row "$1" | grep -qF -- "$2" || e2e_fail "\"$2\" not on row $1"
}

# From the menu (item 1 highlighted), opens item n.
open_item() {
  e2e_wait_at 4 23 "Configuration de base."
  local i
  for ((i = 1; i < $1; i++)); do e2e_keys Right; done
  e2e_keys Enter
}

DEFAULTS=(PAUSE=OUI COULEUR=OUI SON=1 FICHIER=KAVO.TXT)

e2e_start --faketime '1996-07-14 08:30:00' /config
e2e_wait_at 29 24 "Appuyez une touche ..."
e2e_keys Space

# Method 1: + 2 20 and + 48 50.
open_item 2
e2e_wait_at 5 6 "COORDONNEES:"
e2e_keys 1
e2e_wait_at 5 8 "LONGITUDE  :"
e2e_keys + Enter 2 Enter 2 0 Enter
e2e_wait_at 5 10 "LATITUDE   :"
e2e_keys + Enter 4 8 Enter 5 0 Enter
e2e_wait_text "Appuyez sur une touche ..."
expect_in_row 22 ":  2.333/48.833"
expect_file KAVO.DAT "method 1" "${DEFAULTS[@]}" LONG=2.333 LAT=48.833
e2e_keys Space

# Method 2: a lower-case locator.
open_item 2
e2e_wait_at 5 6 "COORDONNEES:"
e2e_keys 2
e2e_wait_at 5 8 "LOCATOR    :"
e2e_literal jn18et
e2e_keys Enter
e2e_wait_text "Appuyez sur une touche ..."
expect_in_row 20 ":  JN18ET"
expect_in_row 21 ":  2:22:30/48:48:45"
expect_in_row 22 ":  2.375/48.813"
expect_file KAVO.DAT "method 2" "${DEFAULTS[@]}" LONG=2.375 LAT=48.813
expect_file KAVO.BAK "method 2" "${DEFAULTS[@]}" LONG=2.333 LAT=48.833
e2e_keys Space

# A five-letter locator: nothing changes but the backup, which now holds the file as it is.
open_item 2
e2e_wait_at 5 6 "COORDONNEES:"
e2e_keys 2
e2e_wait_at 5 8 "LOCATOR    :"
e2e_literal JN18E
e2e_keys Enter
e2e_wait_text "Calcul arr"
e2e_wait_text "Appuyez sur une touche ..."
expect_file KAVO.DAT "bad entry" "${DEFAULTS[@]}" LONG=2.375 LAT=48.813
expect_file KAVO.BAK "bad entry" "${DEFAULTS[@]}" LONG=2.375 LAT=48.813
e2e_keys Space

# Texts that tell the nine help pages apart.
PAGES=("KAVO.EXE: Programme" "-Reconnait les cartes" "1.)  Config de Base." "- SON 0/1/2"
  "Conseils: vous pouvez" "- COORDONNEES: 1/2" "\"2\", Locator:" "-----------------------------------------"
  "Pour plus d'informations, voir KAVO.DOC")

# Nine keys, one per page, lead back to the menu.
open_item 4
for page in "${PAGES[@]}"; do
  e2e_wait_text "$page"
  e2e_keys Space
done
e2e_wait_at 4 23 "Configuration de base."

# PgDn gives two codes, so it ends page 1 and page 2: page 3 must come with no other key.
open_item 4
e2e_wait_text "${PAGES[0]}"
e2e_keys PageDown
for page in "${PAGES[@]:2}"; do
  e2e_wait_text "$page"
  e2e_keys Space
done
e2e_wait_at 4 23 "Configuration de base."

e2e_keys End Enter
e2e_wait_exit
[ "$(e2e_rc)" = 0 ] || e2e_fail "exit code $(e2e_rc)"
e2e_expect_terminal_given_back
expect_file KAVO.DAT "after QUITTER" "${DEFAULTS[@]}" LONG=2.375 LAT=48.813

e2e_pass
