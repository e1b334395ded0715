#!/usr/bin/env bash
# The configuration mode on a real terminal: a missing KAVO.DAT is created before the title
# screen, the base settings are stored, and QUITTER ends cleared with the terminal given back,
# with nothing to purge leaving the backup as it was.
#   bash config_menu_test.sh path/to/kavo
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

# The file's bytes against lines joined with CR LF.
expect_settings() {
  local what=$1 expected
  shift
  expected=$(printf '%s\r\n' "$@" | od -An -c)
  [ -f "$E2E_WORK/KAVO.DAT" ] || e2e_fail "$what: no KAVO.DAT"
  [ "$(od -An -c <"$E2E_WORK/KAVO.DAT")" = "$expected" ] ||
    e2e_fail "$what: KAVO.DAT is $(od -An -c <"$E2E_WORK/KAVO.DAT")"
}


e2e_start --faketime '1996-07-14 08:30:00' /config
e2e_wait_at 26 18 " CONFIGURATION DE KAVO.EXE,"
expect_settings "on the title screen" PAUSE=OUI COULEUR=OUI SON=1 FICHIER=KAVO.TXT LONG= LAT=
e2e_wait_at 29 24 "Appuyez une touche ..."
e2e_keys Space
e2e_wait_at 4 23 "Configuration de base."
[ "$(e2e_flag cursor_flag)" = 0 ] || e2e_fail "cursor shown on the menu"

# CONFIG: pause O, colour N, sound 2, report file rapport.txt.
e2e_keys Enter
e2e_wait_at 5 8 " PAUSE:"
e2e_keys O
e2e_wait_at 5 10 " COULEUR:"
e2e_keys N
e2e_wait_at 5 12 " SON:"
e2e_keys 2
e2e_wait_at 5 14 " FICHIER:"
e2e_literal rapport
e2e_keys Enter
e2e_wait_at 28 14 " EXTENTION:"
e2e_literal txt
e2e_keys Enter
e2e_wait_at 63 20 " QUITTER"
e2e_wait_at 4 23 "Configuration de base."
expect_settings "after CONFIG" PAUSE=OUI COULEUR=NON SON=2 FICHIER=rapport.txt LONG= LAT=

# QUITTER: End, then Enter.
e2e_keys End Enter
e2e_wait_exit
[ "$(e2e_rc)" = 0 ] || e2e_fail "exit code $(e2e_rc)"
[ -z "$(e2e_screen | tr -d ' \n')" ] || e2e_fail "screen not cleared"
e2e_expect_terminal_given_back
expect_settings "after QUITTER" PAUSE=OUI COULEUR=NON SON=2 FICHIER=rapport.txt LONG= LAT=
# QUITTER found no past agenda line: the backup of the CONFIG change stays as it was.
[ "$(od -An -c <"$E2E_WORK/KAVO.BAK")" = "$(printf '%s\r\n' PAUSE=OUI COULEUR=OUI SON=1 FICHIER=KAVO.TXT LONG= LAT= | od -An -c)" ] ||
  e2e_fail "KAVO.BAK is not the file before CONFIG"

e2e_pass
