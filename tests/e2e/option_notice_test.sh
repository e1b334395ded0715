#!/usr/bin/env bash
# An option value of KAVO.DAT that the program does not know, as a user meets it: named once on
# the terminal's screen under the report, on standard error when the output is no terminal (its
# lines stay the report's), and never in the report file.
#   bash option_notice_test.sh path/to/kavo
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

notice="KAVO.DAT : HEURE=LOCAL inconnu, HEURE=LOCALE attendu"
lines=(PAUSE=NON "HEURE=LOCAL" "CODAGE = UTF-8" LONG=4.84 LAT=45.76)

# On the terminal: the notice on row 13, the prompt below it, the report file without it.
printf '%s\r\n' "${lines[@]}" >"$E2E_WORK/KAVO.DAT"
e2e_start --faketime '2027-05-06 12:00:00' --env LANG=C.UTF-8
e2e_wait_exit
[ "$(e2e_rc)" = 0 ] || e2e_fail "terminal: exit code $(e2e_rc)"
e2e_expect_text_at 3 13 "$notice" "terminal"
[ "$(e2e_screen | grep -c 'KAVO.DAT :')" = 1 ] || e2e_fail "terminal: not named once"
[ "$(e2e_flag cursor_y)" = 13 ] || e2e_fail "terminal: the prompt is not below the notice"
if grep -q 'KAVO.DAT\|inconnu' "$E2E_WORK/kavo.txt"; then e2e_fail "terminal: notice in the report file"; fi
e2e_stop

# With a coordinate warning the notice stands one row lower.
printf '%s\r\n' "${lines[@]}" LAT=x >"$E2E_WORK/KAVO.DAT"
e2e_start --faketime '2027-05-06 12:00:00' --env LANG=C.UTF-8
e2e_wait_exit
e2e_expect_text_at 3 14 "$notice" "below the warning"
e2e_stop

# Output that is no terminal: the same lines as without the typo on standard output, the notice
# alone on standard error.
run() {
  local name=$1
  shift
  mkdir -p "$E2E_DIR/$name"
  printf '%s\r\n' "$@" >"$E2E_DIR/$name/KAVO.DAT"
  e2e_faketime_env '2027-05-06 12:00:00'
  (cd "$E2E_DIR/$name" && e2e_bounded env "${E2E_FAKETIME_ENV[@]}" LANG=C.UTF-8 LC_ALL= \
    "$E2E_KAVO" </dev/null >out 2>err) || e2e_fail "$name: exit code $?"
}
# The clock runs on: the two runs may read different seconds.
timeless() { sed 's/[0-9][0-9]:[0-9][0-9]:[0-9][0-9]/hh:mm:ss/' "$1"; }
run typo "${lines[@]}"
run clean PAUSE=NON LONG=4.84 LAT=45.76
[ "$(timeless "$E2E_DIR/typo/out")" = "$(timeless "$E2E_DIR/clean/out")" ] ||
  e2e_fail "plain: standard output differs from the run without the typo"
[ "$(cat "$E2E_DIR/typo/err")" = "$notice" ] || e2e_fail "plain: standard error is \"$(cat "$E2E_DIR/typo/err")\""
[ ! -s "$E2E_DIR/clean/err" ] || e2e_fail "plain: a notice without a typo"
[ "$(timeless "$E2E_DIR/typo/kavo.txt")" = "$(timeless "$E2E_DIR/clean/kavo.txt")" ] ||
  e2e_fail "plain: the report files differ"

e2e_pass
