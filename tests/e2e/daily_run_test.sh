#!/usr/bin/env bash
# The daily run on a real terminal under a frozen-then-running clock: the report left on screen
# above the prompt, the waiting report's live clock and its end by a key or a left click, and the
# redraw for the next day at midnight. Every run must give the terminal back as it found it.
#   bash daily_run_test.sh path/to/kavo
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

# Writes the settings file of the next run: a fixed place, no alarm, then the given lines.
settings() {
  {
    printf 'LONG=2.350\r\nLAT=48.850\r\nSON=0\r\n'
    for line in "$@"; do printf '%s\r\n' "$line"; done
  } >"$E2E_WORK/KAVO.DAT"
}

# The clock field of row 12 (HH:MM:SS).
clock_text() { e2e_row 12 | grep -o '[0-9][0-9]:[0-9][0-9]:[0-9][0-9]' || true; }

# A key or click ended the wait: exit code 0, screen cleared, terminal as before.
expect_cleared_orderly_end() {
  local what=$1
  e2e_wait_exit
  [ "$(e2e_rc)" = 0 ] || e2e_fail "$what: exit code $(e2e_rc)"
  [ -z "$(e2e_screen | tr -d ' \n')" ] || e2e_fail "$what: screen not cleared"
  e2e_expect_terminal_given_back
}

# Without pause: the report stays, the cursor waits at column 1, row 13 for the prompt.
settings "PAUSE=NON" "14/07/96;Bal"
e2e_start --faketime '1996-07-14 08:30:00'
e2e_wait_exit
[ "$(e2e_rc)" = 0 ] || e2e_fail "no pause: exit code $(e2e_rc)"
e2e_row 2 | grep -qF "Dimanche 14 Juillet 1996" || e2e_fail "no pause: no date header on row 2"
e2e_row 2 | grep -qF "KAVO V 2.00" || e2e_fail "no pause: no version on row 2"
[ "$(e2e_row 10)" = "$(printf '%37s' '')Bal" ] || e2e_fail "no pause: agenda text not centred on row 10"
e2e_row 7 | grep -qF "Semaine 28" || e2e_fail "no pause: no week on row 7"
[ "$(e2e_sgr_at 68 2)" = "fg=31 bg=44" ] || e2e_fail "version is $(e2e_sgr_at 68 2), not red on blue"
[ "$(e2e_flag cursor_y)" = 12 ] && [ "$(e2e_flag cursor_x)" = 0 ] ||
  e2e_fail "cursor at $(e2e_flag cursor_x),$(e2e_flag cursor_y), not column 1 of row 13"
e2e_expect_terminal_given_back
[ "$(tr -d '\r' <"$E2E_WORK/kavo.txt" | wc -l)" = 11 ] || e2e_fail "report file is not 11 lines"
e2e_stop

# With pause: the clock runs, a key ends the wait.
settings "PAUSE=OUI"
e2e_start --faketime '1996-07-14 08:30:00'
e2e_wait_text "Dimanche 14 Juillet 1996"
first=$(clock_text)
for ((tries = E2E_TIMEOUT * 20; tries > 0; tries--)); do
  [ "$(clock_text)" != "$first" ] && break
  sleep 0.05
done
[ "$(clock_text)" != "$first" ] || e2e_fail "clock stuck at $first"
[ "$(e2e_flag mouse_any_flag)$(e2e_flag mouse_standard_flag)" != 00 ] ||
  e2e_fail "no mouse reporting while waiting"
e2e_keys Tab  # consumed, does not end the wait
sleep 0.3
[ ! -e "$E2E_DIR/rc" ] || e2e_fail "Tab ended the wait"
e2e_keys Enter
expect_cleared_orderly_end "key"
e2e_stop

# Waiting over midnight: the next day's report without any key.
settings "PAUSE=OUI"
e2e_start --faketime '1996-07-13 23:59:55'
e2e_wait_text "Samedi 13 Juillet 1996"
e2e_wait_text "Dimanche 14 Juillet 1996" 20
e2e_row 12 | grep -q " 00:00:0[0-9] " || e2e_fail "midnight: clock is $(clock_text)"
[ ! -e "$E2E_DIR/rc" ] || e2e_fail "midnight: the program ended"
grep -qF "Dimanche 14 Juillet 1996" "$E2E_WORK/kavo.txt" || e2e_fail "midnight: report file not rewritten"
e2e_keys Space
expect_cleared_orderly_end "after midnight"
e2e_stop

# A left click ends the wait.
settings "PAUSE=OUI"
e2e_start --faketime '1996-07-14 08:30:00'
e2e_wait_text "Dimanche 14 Juillet 1996"
for ((tries = E2E_TIMEOUT * 20; tries > 0; tries--)); do
  [ "$(e2e_flag mouse_any_flag)$(e2e_flag mouse_standard_flag)" != 00 ] && break
  sleep 0.05
done
e2e_mouse 2 10 5 press  # a right click does not end it
e2e_mouse 2 10 5 release
sleep 0.3
[ ! -e "$E2E_DIR/rc" ] || e2e_fail "a right click ended the wait"
# Press and release as one burst, as a quick click may reach the program.
e2e_hex $(printf '\033[<0;10;5M\033[<0;10;5m' | od -An -tx1)
expect_cleared_orderly_end "left click"

e2e_pass
