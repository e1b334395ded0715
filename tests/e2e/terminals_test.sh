#!/usr/bin/env bash
# The terminals people have: a window larger or smaller than 80x25 and resized while kavo runs,
# the ways out that kavo does not choose (Ctrl+C, the end of piped input), TERM=dumb, NO_COLOR,
# a Latin-1 locale, typed characters that code page 437 lacks, and output that is no terminal.
#   bash terminals_test.sh path/to/kavo
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

date='2024-01-04 12:00:00'
pausing() { printf 'PAUSE=OUI\r\nSON=0\r\n%s' "${1:-}" >"$E2E_WORK/KAVO.DAT"; }

# Fails when a '#' of the earlier text is still on the pane.
expect_no_earlier_text() {
  if e2e_screen | grep -q '#'; then e2e_fail "$1: earlier text left on the window"; fi
}

# Waits until the pane is the given size and kavo has drawn again for it.
resize_to() {
  e2e_tmux resize-window -t kavo -x "$1" -y "$2"
  for ((tries = E2E_TIMEOUT * 20; tries > 0; tries--)); do
    [ "$(e2e_flag pane_width)x$(e2e_flag pane_height)" = "$1x$2" ] && break
    sleep 0.05
  done
  sleep 0.3  # SIGWINCH and the redraw
}

# Fails unless the cursor is at (column, row), 1-based.
expect_cursor_at() {
  local at="$(($(e2e_flag cursor_x) + 1)),$(($(e2e_flag cursor_y) + 1))"
  [ "$at" = "$1,$2" ] || e2e_fail "$3: cursor at $at, not $1,$2"
}

# 1. A 120x40 window full of earlier text: the report clears it all; a resize during the waiting
# screen redraws the whole window, and what others wrote meanwhile goes.
pausing
e2e_start --size 120x40 --fill --faketime "$date"
e2e_wait_text "Semaine 1"
expect_no_earlier_text "120x40 at the start"
e2e_wait_at 1 12 "─────"
printf '\033[5;90HAUTRE CHOSE' >"$(e2e_flag pane_tty)"
e2e_wait_text "AUTRE CHOSE"
resize_to 100 30
for ((tries = E2E_TIMEOUT * 20; tries > 0; tries--)); do
  [[ $(e2e_screen) != *"AUTRE CHOSE"* ]] && break
  sleep 0.05
done
[ "$tries" -gt 0 ] || e2e_fail "resized to 100x30: old text remains"
e2e_wait_text "Semaine 1"
while IFS= read -r line; do
  [ -z "${line:80}" ] || [ -z "${line:80// /}" ] || e2e_fail "resized to 100x30: text beyond column 80"
done < <(e2e_screen)
# Ctrl+C on the waiting screen: the report stays and the prompt comes on the row below it.
e2e_keys C-c
e2e_wait_exit
[ "$(e2e_rc)" = 130 ] || e2e_fail "Ctrl+C while waiting: exit code $(e2e_rc)"
[[ $(e2e_row 2) == *"Jeudi 04 Janvier 2024"* ]] || e2e_fail "Ctrl+C while waiting: the report is gone"
expect_cursor_at 1 13 "Ctrl+C while waiting"
e2e_expect_terminal_given_back
e2e_stop

# 2. A window too small: the notice, then the screen as soon as the window is large enough. The
# title screen's content reaches column 62 and row 24, so 80x24 holds it and 80x23 does not.
e2e_start --size 80x24 --faketime "$date" /config
e2e_wait_at 29 24 "Appuyez une touche ..."
e2e_stop
e2e_start --size 80x23 --faketime "$date" /config
e2e_wait_at 1 1 "Fenêtre trop petite : 62 colonnes sur 24 lignes nécessaires (actuellement"
e2e_expect_text_at 1 2 "80 × 23)." "80x23"
[[ $(e2e_screen) != *"CONFIGURATION"* ]] || e2e_fail "80x23: the title screen beside the notice"
resize_to 80 25
e2e_wait_at 29 24 "Appuyez une touche ..."
[[ $(e2e_screen) != *"trop petite"* ]] || e2e_fail "80x25: the notice remains"
e2e_keys Space
e2e_wait_at 4 23 "Configuration de base."
# Ctrl+C in the configuration mode: cleared, the prompt at the top left.
e2e_keys C-c
e2e_wait_exit
[ "$(e2e_rc)" = 130 ] || e2e_fail "Ctrl+C in the configuration: exit code $(e2e_rc)"
[ -z "$(e2e_screen | tr -d ' \n')" ] || e2e_fail "Ctrl+C in the configuration: screen not cleared"
expect_cursor_at 1 1 "Ctrl+C in the configuration"
e2e_expect_terminal_given_back
e2e_stop

# 3. A daily run without pause in a small window draws the rows that fit and writes its file;
# with the coordinate warning the prompt comes below it, on row 14.
printf 'LONG=x\r\n' >"$E2E_WORK/KAVO.DAT"
e2e_start --size 79x10 --faketime "$date"
e2e_wait_exit
[ "$(e2e_rc)" = 0 ] || e2e_fail "79x10 without pause: exit code $(e2e_rc)"
# Nothing scrolled: the bar is still on row 2, the week on row 7.
e2e_expect_text_at 1 2 "─────" "79x10 without pause"
e2e_expect_text_at 5 7 "Semaine 1" "79x10 without pause"
[ -f "$E2E_WORK/kavo.txt" ] || e2e_fail "79x10 without pause: no report file"
e2e_stop
printf 'LONG=x\r\n' >"$E2E_WORK/KAVO.DAT"
e2e_start --size 80x25 --faketime "$date"
e2e_wait_exit
e2e_expect_text_at 3 13 "Pas de decalage horaire actif" "the warning"
expect_cursor_at 1 14 "the end without pause below the warning"
e2e_stop

# 4. The end of piped input: the configuration mode ends cleared with the cursor at the top
# left, a pausing report stays with the cursor on the row below it; both end with 0.
e2e_start --stdin /dev/null --faketime "$date" /config
e2e_wait_exit
[ "$(e2e_rc)" = 0 ] || e2e_fail "configuration, input at its end: exit code $(e2e_rc)"
[ -z "$(e2e_screen | tr -d ' \n')" ] || e2e_fail "configuration, input at its end: not cleared"
expect_cursor_at 1 1 "configuration, input at its end"
e2e_stop
pausing
e2e_start --stdin /dev/null --faketime "$date"
e2e_wait_exit
[ "$(e2e_rc)" = 0 ] || e2e_fail "waiting screen, input at its end: exit code $(e2e_rc)"
[[ $(e2e_row 7) == *"Semaine 1"* ]] || e2e_fail "waiting screen, input at its end: the report is gone"
expect_cursor_at 1 13 "waiting screen, input at its end"
e2e_expect_terminal_given_back
e2e_stop

# 5. The waiting screen's keys on a terminal: Ctrl+J is ignored like Ctrl+A to Ctrl+L, a typed
# character that code page 437 lacks ends the wait like any other.
pausing
e2e_start --faketime "$date"
e2e_wait_text "Semaine 1"
e2e_keys C-j C-l Tab
sleep 0.5
[ ! -e "$E2E_DIR/rc" ] || e2e_fail "Ctrl+J ended the wait"
e2e_literal "€"
e2e_expect_cleared_orderly_end "€ on the waiting screen"
e2e_stop

# 6. TERM=dumb: the report as lines, no escape sequence, keys still read. NO_COLOR: no colour code.
pausing
e2e_start --record "$E2E_DIR/dumb.bytes" --env TERM=dumb --faketime "$date"
e2e_wait_text "Semaine 1"
e2e_keys Space
e2e_wait_exit
[ "$(e2e_rc)" = 0 ] || e2e_fail "TERM=dumb: exit code $(e2e_rc)"
if grep -q $'\x1b' "$E2E_DIR/dumb.bytes"; then e2e_fail "TERM=dumb: an escape sequence was written"; fi
grep -q "Jeudi 04 Janvier 2024" "$E2E_DIR/dumb.bytes" || e2e_fail "TERM=dumb: no report lines"
e2e_stop
# The configuration screen shown again after Ctrl+Z and fg: the shell's lines came below it.
e2e_start --record "$E2E_DIR/dumb-config.bytes" --env TERM=dumb --faketime "$date" /config
e2e_wait_text "Appuyez une touche"
e2e_keys C-z
e2e_wait_stopped
e2e_resume
for ((tries = E2E_TIMEOUT * 20; tries > 0; tries--)); do
  [ "$(grep -c "Appuyez une touche" "$E2E_DIR/dumb-config.bytes")" -ge 2 ] && break
  sleep 0.05
done
[ "$tries" -gt 0 ] || e2e_fail "TERM=dumb: the screen is not shown again after fg"
e2e_keys Space
e2e_wait_text "QUITTER"
e2e_stop
e2e_start --record "$E2E_DIR/plain.bytes" --env NO_COLOR=1 --faketime "$date"
e2e_wait_exit
[ "$(e2e_rc)" = 0 ] || e2e_fail "NO_COLOR: exit code $(e2e_rc)"
e2e_wait_text "Semaine 1"
if grep -aqE $'\x1b\\[[0-9;]*(3[0-7]|4[0-7]|9[0-7])[;m]' "$E2E_DIR/plain.bytes"; then
  e2e_fail "NO_COLOR: a colour code was written"
fi
[ "$(e2e_sgr_at 5 7)" = "fg=default bg=default" ] || e2e_fail "NO_COLOR: the week is $(e2e_sgr_at 5 7)"
e2e_stop

# 7. A Latin-1 session, its locale made here: "ème" arrives as the byte E8h, no byte in 80h-9Fh
# is sent, and typed Latin-1 letters are stored in code page 437.
localedef -i fr_FR -f ISO-8859-1 "$E2E_DIR/fr_FR.ISO-8859-1" 2>/dev/null ||
  e2e_fail "localedef could not make fr_FR.ISO-8859-1"
latin1=(--env "LOCPATH=$E2E_DIR" --env LC_ALL= --env LANG=fr_FR.ISO-8859-1)
e2e_start --record "$E2E_DIR/latin1.bytes" "${latin1[@]}" --faketime "$date" /config
e2e_wait_text "Appuyez une touche"
e2e_keys Space Right Right Enter
e2e_wait_text "JOUR"
e2e_keys 1 4 Enter 7 Enter 2 4 Enter
e2e_wait_text "TEXTE"
e2e_hex 46 ea 74 65 20 e0 20 4e 6f eb 6c 20 bd 0d  # "Fête à Noël ½" in ISO-8859-1
e2e_wait_text "Appuyez une touche"
e2e_keys Space End Enter
e2e_wait_exit
[ "$(e2e_rc)" = 0 ] || e2e_fail "Latin-1: exit code $(e2e_rc)"
LC_ALL=C grep -qa $'14/07/24;F\x88te \x85 No\x89l \xab\r' "$E2E_WORK/KAVO.DAT" ||
  e2e_fail "Latin-1: the agenda line is $(grep -a '14/07' "$E2E_WORK/KAVO.DAT" | od -An -c)"
if LC_ALL=C grep -aq $'[\x80-\x9f]' "$E2E_DIR/latin1.bytes"; then
  e2e_fail "Latin-1: a byte in 80h-9Fh was sent"
fi
e2e_stop
e2e_start --record "$E2E_DIR/report.bytes" "${latin1[@]}" --faketime "$date"
e2e_wait_exit
LC_ALL=C grep -aq $'4 \xe8me jour de l\'ann\xe9e' "$E2E_DIR/report.bytes" ||
  e2e_fail "Latin-1: no \"ème\" as E8h"
if LC_ALL=C grep -aq $'[\x80-\x9f]' "$E2E_DIR/report.bytes"; then
  e2e_fail "Latin-1: a byte in 80h-9Fh in the report"
fi
grep -qa -- '-----------' "$E2E_DIR/report.bytes" || e2e_fail "Latin-1: the bars are not drawn with -"
e2e_stop

# 8. Typed characters that code page 437 lacks, in UTF-8: look-alikes stored, not dropped.
e2e_start --faketime "$date" /config
e2e_wait_text "Appuyez une touche"
e2e_keys Space Right Right Enter
e2e_wait_text "JOUR"
e2e_keys 1 4 Enter 7 Enter 2 4 Enter
e2e_wait_text "TEXTE"
e2e_literal "l’œuvre de ma sœur : 5 € « ok »"
e2e_keys Enter
e2e_wait_text "Appuyez une touche"
e2e_keys Space End Enter
e2e_wait_exit
LC_ALL=C grep -qa $'14/07/24;l\'oeuvre de ma soeur : 5 EUR \xae ok \xaf\r' "$E2E_WORK/KAVO.DAT" ||
  e2e_fail "transliteration: the agenda line is $(grep -a '14/07' "$E2E_WORK/KAVO.DAT" | od -An -c)"
e2e_stop

# 9. Output that is no terminal: a pausing run prints its report and ends; a failed write is a
# run-time error.
pausing
status=0
(cd "$E2E_WORK" && "$E2E_KAVO" >"$E2E_DIR/out.txt" 2>"$E2E_DIR/err.txt" </dev/null) || status=$?
[ "$status" = 0 ] || e2e_fail "pausing to a file: exit code $status"
grep -q "Semaine" "$E2E_DIR/out.txt" || e2e_fail "pausing to a file: no report written"
[ -f "$E2E_WORK/kavo.txt" ] || e2e_fail "pausing to a file: no report file"
status=0
(cd "$E2E_WORK" && "$E2E_KAVO" >/dev/full 2>"$E2E_DIR/err.txt" </dev/null) || status=$?
[ "$status" = 101 ] || e2e_fail "output to /dev/full: exit code $status"
[ "$(cat "$E2E_DIR/err.txt")" = "Runtime error 101 at standard output." ] ||
  e2e_fail "output to /dev/full: standard error is \"$(cat "$E2E_DIR/err.txt")\""
status=0
(cd "$E2E_WORK" && "$E2E_KAVO" >&- 2>"$E2E_DIR/err.txt" </dev/null) || status=$?
[ "$status" = 101 ] || e2e_fail "closed standard output: exit code $status"

e2e_pass
