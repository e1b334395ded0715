#!/usr/bin/env bash
# Where the screen goes: output that is no terminal gets the last screen as plain text and no
# escape byte; on a terminal the daily report stays above the prompt; the waiting screen
# reports the mouse only while it waits, and a left click ends it.
#   bash output_test.sh path/to/kavo
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

esc=$'\x1b'
banner="    KAVO V 2.00,    Programme d'éphéméride"
prompt="                            Appuyez sur une touche ..."

# Fails unless the file exists and holds no escape byte.
expect_plain() {
  [ -f "$2" ] || e2e_fail "$1: no output file"
  if grep -q "$esc" "$2"; then e2e_fail "$1: escape sequence in output that is no terminal"; fi
}

# Neither side a terminal. A key piped in ends the usage screen: the last screen is the cleared one.
out="$E2E_DIR/keyed.txt"
status=0
(cd "$E2E_WORK" && printf 'x' | e2e_bounded "$E2E_KAVO" x >"$out") || status=$?
[ "$status" = 0 ] || e2e_fail "piped key: exit code $status"
expect_plain "piped key" "$out"
[ -z "$(tr -d ' \n' <"$out")" ] || e2e_fail "piped key: the cleared screen is not empty: $(cat "$out")"

# The end of the input at the key prompt is an orderly end with the usage screen as it stood.
out="$E2E_DIR/ended.txt"
status=0
(cd "$E2E_WORK" && e2e_bounded "$E2E_KAVO" x </dev/null >"$out") || status=$?
[ "$status" = 0 ] || e2e_fail "input at its end: exit code $status"
expect_plain "input at its end" "$out"
[ "$(sed -n 19p "$out")" = "$banner" ] || e2e_fail "input at its end: row 19 is \"$(sed -n 19p "$out")\""
[ "$(sed -n 24p "$out")" = "$prompt" ] || e2e_fail "input at its end: row 24 is \"$(sed -n 24p "$out")\""
[ "$(wc -l <"$out")" = 24 ] || e2e_fail "input at its end: $(wc -l <"$out") lines, not 24 (empty row 25 dropped)"

# Keys from the terminal, screen to a file: the terminal gets nothing but its modes back.
out="$E2E_DIR/file.txt"
e2e_start --stdout "$out" x
e2e_keys Space
e2e_wait_exit
[ "$(e2e_rc)" = 0 ] || e2e_fail "output to a file: exit code $(e2e_rc)"
expect_plain "output to a file" "$out"
[ -z "$(e2e_screen | tr -d ' \n')" ] || e2e_fail "output to a file: the terminal was written on"
e2e_expect_terminal_given_back
e2e_stop

# The daily run without pause leaves its report on the terminal and the cursor on row 13,
# column 1, where the shell's prompt then appears.
e2e_start --faketime '2024-01-04 12:00:00'
e2e_wait_exit
[ "$(e2e_rc)" = 0 ] || e2e_fail "daily run: exit code $(e2e_rc)"
[[ $(e2e_row 2) == *"Jeudi 04 Janvier 2024"* ]] || e2e_fail "daily run: no report for the faked date"
[ "$(e2e_flag cursor_x),$(e2e_flag cursor_y)" = "0,12" ] ||
  e2e_fail "daily run: cursor at $(e2e_flag cursor_x),$(e2e_flag cursor_y) (0-based), not column 1, row 13"
e2e_expect_terminal_given_back
e2e_stop

# A run-time error (the report file cannot be written: a directory has its name) ends with its
# report on standard error and its code, the screen as it stood, and the terminal given back.
mkdir "$E2E_WORK/kavo.txt"
e2e_start --stderr "$E2E_DIR/err.txt" --faketime '2024-01-04 12:00:00'
e2e_wait_exit
[ "$(e2e_rc)" = 5 ] || e2e_fail "run-time error: exit code $(e2e_rc), not 5"
[ "$(cat "$E2E_DIR/err.txt")" = "Runtime error 005 at kavo.txt." ] ||
  e2e_fail "run-time error: standard error is \"$(cat "$E2E_DIR/err.txt")\""
[[ $(e2e_row 2) == *"Jeudi 04 Janvier 2024"* ]] || e2e_fail "run-time error: the report was cleared"
e2e_expect_terminal_given_back
e2e_stop

# SIGTERM in an alarm of a run whose output is no terminal: the alarm stops, the report is
# finished (the later agenda text shown on its own row, the file written) and printed, and the exit code is 143.
today=$(date +%d/%m/%y)
printf 'PAUSE=NON\r\nSON=1\r\n%s;Feu\r\n%s;Bal\r\n' "$today" "$today" >"$E2E_WORK/KAVO.DAT"
printf 'pcm.!default {\n  type null\n}\n' >"$E2E_DIR/null.conf"
rm -rf "$E2E_WORK/kavo.txt"
out="$E2E_DIR/signalled.txt"
(cd "$E2E_WORK" && ALSA_CONFIG_PATH="$E2E_DIR/null.conf" exec "$E2E_KAVO" </dev/null >"$out") &
kavo=$!
sleep 1  # in the first of the two alarms (3.6 s each)
kill -TERM "$kavo"
status=0
wait "$kavo" || status=$?
[ "$status" = 143 ] || e2e_fail "SIGTERM in an alarm, piped: exit code $status, not 143"
expect_plain "SIGTERM in an alarm, piped" "$out"
grep -q "Semaine" "$out" || e2e_fail "SIGTERM in an alarm, piped: the report's body is not printed"
[[ $(sed -n 10p "$out") == *Feu* && $(sed -n 11p "$out") == *Bal* ]] ||
  e2e_fail "SIGTERM in an alarm, piped: rows 10 and 11 are \"$(sed -n 10,11p "$out")\""
[ "$(grep -c $'\r$' "$E2E_WORK/kavo.txt" 2>/dev/null)" = 11 ] ||
  e2e_fail "SIGTERM in an alarm, piped: the report file is not whole"
grep -q "Feu / Bal" "$E2E_WORK/kavo.txt" || e2e_fail "SIGTERM in an alarm, piped: the file lacks the agenda texts"
rm -f "$E2E_WORK/KAVO.DAT"

# The waiting screen: mouse reporting on while it waits, unless TERM says the terminal cannot;
# a left click (press and release in one burst) ends it.
for term in screen dumb; do
  printf 'PAUSE=OUI\r\nSON=0\r\n' >"$E2E_WORK/KAVO.DAT"
  e2e_start --faketime '2024-01-04 12:00:00' --env "TERM=$term"
  e2e_wait_text "Semaine"
  expected=1
  [ "$term" = dumb ] && expected=0
  for ((tries = E2E_TIMEOUT * 20; tries > 0; tries--)); do
    [ "$(e2e_flag mouse_standard_flag)$(e2e_flag mouse_sgr_flag)" = "$expected$expected" ] && break
    sleep 0.05
  done
  [ "$tries" -gt 0 ] || e2e_fail "TERM=$term: mouse reporting is not $expected while waiting"
  if [ "$term" = dumb ]; then
    # A dumb terminal takes no escape sequence: nothing clears the report's lines at the end.
    e2e_keys Space
    e2e_wait_exit
    [ "$(e2e_rc)" = 0 ] || e2e_fail "TERM=dumb: exit code $(e2e_rc)"
    e2e_expect_terminal_given_back
  else
    e2e_hex $(printf '\033[<0;40;12M\033[<0;40;12m' | od -An -tx1)
    e2e_expect_cleared_orderly_end "TERM=$term"
  fi
  e2e_stop
done

e2e_pass
