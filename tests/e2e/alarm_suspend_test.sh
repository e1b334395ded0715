#!/usr/bin/env bash
# Ctrl+Z during the speaker alarm, on a real terminal, with the default ALSA device writing a WAV
# file: the sound fades out before the program stops, and after fg the alarm goes on where its
# timeline stands, so that no tone lasts longer than its own duration; the run then ends as
# always, with its report file, and gives the terminal back.
#   bash alarm_suspend_test.sh path/to/kavo
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"
command -v python3 >/dev/null || e2e_fail "python3 is missing"
measure="$(dirname "$0")/wav_measure.py"

capture="$E2E_DIR/capture.wav"
e2e_capture_conf "$E2E_DIR/capture.conf" "$capture"

# The clock starts on 14 July 1996 at noon, the day of the agenda line.
printf 'LONG=2.350\r\nLAT=48.850\r\nSON=1\r\nPAUSE=NON\r\n14/07/96;Rendez-vous\r\n' >"$E2E_WORK/KAVO.DAT"
e2e_start --faketime '1996-07-14 12:00:00' --env ALSA_CONFIG_PATH="$E2E_DIR/capture.conf"
e2e_wait_text "Rendez-vous"
# The agenda text shows as the first tone begins; the second sounds from 999 to 1998 ms.
sleep 1.4
e2e_keys C-z
e2e_wait_stopped
# Stopped for 1 s: the 800 Hz tone keeps some 0.6 s of its time, enough to measure its level.
sleep 1
e2e_resume
e2e_wait_exit
[ "$(e2e_rc)" = 0 ] || e2e_fail "exit code $(e2e_rc)"
e2e_expect_terminal_given_back
[ "$(tr -d '\r' <"$E2E_WORK/kavo.txt" | wc -l)" = 11 ] || e2e_fail "the report file is not 11 lines"
e2e_row 7 | grep -qF "Semaine" || e2e_fail "no report body after the resume"

problems=$(python3 "$measure" runs "$capture" 1000 2>"$E2E_DIR/runs.txt")
[ -z "$problems" ] || e2e_fail "$problems (tone:ms $(cat "$E2E_DIR/runs.txt"))"
problems=$(python3 "$measure" levels "$capture" 1)
[ -z "$problems" ] || e2e_fail "$problems"
e2e_pass
