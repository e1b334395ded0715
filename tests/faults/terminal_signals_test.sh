#!/usr/bin/env bash
# SIGINT, SIGTERM and SIGHUP on a real terminal (tmux) at four moments: right at the start of a
# daily run, on the waiting screen (mouse reporting on), during an agenda alarm, and on a
# configuration screen. Each time the terminal is given back as found (stty -g equal, cursor
# shown, mouse reporting off), the exit code is 128 + the signal (or 0 when the daily run was
# already over), KAVO.DAT is as it was, no temporary file is left, and a report file, if any, is
# whole (its eleven lines); a signal in the alarm still leaves the whole report and its file.
#   bash terminal_signals_test.sh path/to/kavo [path/to/fault_shim.so]
source "$(dirname "$0")/../e2e/lib.sh"
e2e_init "${1:-}"

# moment, settings lines (| between lines), arguments, what to wait for before the signal
moments=(
  "start   PAUSE=NON|14/07/96;Bal           -        -"
  "waiting PAUSE=OUI                        -        Semaine"
  "alarm   PAUSE=OUI|SON=1|14/07/96;Bal     -        Bal"
  "config  PAUSE=OUI                        /config  PAUSE:"
)
# signal, exit code
signals=("INT 130" "TERM 143" "HUP 129")

cases=0
for moment in "${moments[@]}"; do
  read -r name lines args waitFor <<<"$moment"
  for row in "${signals[@]}"; do
    read -r signal code <<<"$row"
    what="$name, SIG$signal"
    {
      printf 'LONG=2.350\r\nLAT=48.850\r\n'
      IFS='|' read -ra settings <<<"$lines"
      for line in "${settings[@]}"; do printf '%s\r\n' "$line"; done
      [[ "$lines" == *SON=* ]] || printf 'SON=0\r\n'
    } >"$E2E_WORK/KAVO.DAT"
    cp "$E2E_WORK/KAVO.DAT" "$E2E_DIR/former.dat"
    if [ "$args" = - ]; then e2e_start --faketime '1996-07-14 08:30:00'; else e2e_start --faketime '1996-07-14 08:30:00' "$args"; fi
    if [ "$name" = config ]; then
      e2e_wait_text "Appuyez une touche"
      e2e_keys Space
      e2e_wait_text "QUITTER"
      e2e_keys Enter
    fi
    [ "$waitFor" = - ] || e2e_wait_text "$waitFor"
    if [ "$name" = waiting ]; then
      [ "$(e2e_flag mouse_any_flag)$(e2e_flag mouse_standard_flag)" != 00 ] ||
        e2e_fail "$what: mouse reporting not on while waiting"
    fi
    kill -s "$signal" "$(e2e_pid)" 2>/dev/null || true
    e2e_wait_exit
    rc=$(e2e_rc)
    if [ "$name" = start ] && [ "$rc" = 0 ]; then :; else
      [ "$rc" = "$code" ] || e2e_fail "$what: exit code $rc, not $code"
    fi
    e2e_expect_terminal_given_back
    cmp -s "$E2E_WORK/KAVO.DAT" "$E2E_DIR/former.dat" || e2e_fail "$what: KAVO.DAT changed"
    stray=$(ls -A "$E2E_WORK" | grep -v -e '^KAVO\.DAT$' -e '^kavo\.txt$' || true)
    [ -z "$stray" ] || e2e_fail "$what: files left: $stray"
    if [ "$name" = alarm ]; then
      # The alarm stops at the signal, and the day's report is finished before the end.
      e2e_expect_text_at 5 7 "Semaine 28" "$what"
      [ -e "$E2E_WORK/kavo.txt" ] || e2e_fail "$what: no report file"
      grep -q "Bal" "$E2E_WORK/kavo.txt" || e2e_fail "$what: the report file lacks the agenda text"
    fi
    if [ -e "$E2E_WORK/kavo.txt" ]; then
      [ "$(grep -c $'\r$' "$E2E_WORK/kavo.txt")" = 11 ] && [ "$(tail -c 2 "$E2E_WORK/kavo.txt" | od -An -tx1 | tr -d ' ')" = 0d0a ] ||
        e2e_fail "$what: the report file is not whole"
    fi
    e2e_stop
    cases=$((cases + 1))
  done
done
echo "$E2E_NAME: $cases cases"
e2e_pass
