#!/usr/bin/env bash
# Signals while kavo waits at the usage screen's key prompt: the ending ones give the terminal
# back and exit with 128 + signal; a suspend gives it back and a resume takes it again and
# redraws the screen.
#   bash signals_test.sh path/to/kavo
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

prompt="Appuyez sur une touche ..."

# name, how it is sent (a key typed on the terminal or kill), exit code
cases=(
  "SIGINT  key  C-c   130"
  "SIGQUIT key  C-\\  131"
  "SIGTERM kill TERM  143"
  "SIGHUP  kill HUP   129"
)
for row in "${cases[@]}"; do
  read -r name how what code <<<"$row"
  e2e_start x
  e2e_wait_text "$prompt"
  if [ "$how" = key ]; then e2e_keys "$what"; else kill -s "$what" "$(e2e_pid)"; fi
  e2e_wait_exit
  [ "$(e2e_rc)" = "$code" ] || e2e_fail "$name: exit code $(e2e_rc), not $code"
  e2e_expect_terminal_given_back
  e2e_stop
done

# Suspend and resume.
e2e_start x
e2e_wait_text "$prompt"
raw=$(e2e_stty_now)
[ "$raw" != "$(e2e_stty_before)" ] || e2e_fail "not in raw mode while waiting"
e2e_keys C-z
e2e_wait_stopped
[ "$(e2e_flag cursor_flag)" = 1 ] || e2e_fail "suspended with the cursor hidden"
[ "$(e2e_stty_now)" = "$(e2e_stty_before)" ] || e2e_fail "suspended without giving the modes back"
# Something else writes on the terminal meanwhile; the resumed program must draw over it.
printf '\033[24;1HSOMETHING ELSE WAS HERE' >"$(e2e_flag pane_tty)"
e2e_wait_text "SOMETHING ELSE"
e2e_resume
e2e_wait_text "$prompt"
for ((tries = E2E_TIMEOUT * 20; tries > 0; tries--)); do
  [[ $(e2e_screen) != *SOMETHING* ]] && [ "$(e2e_stty_now)" = "$raw" ] && break
  sleep 0.05
done
[ "$tries" -gt 0 ] || e2e_fail "resumed without raw mode and a full redraw"
[ "$(e2e_flag cursor_flag)" = 0 ] || e2e_fail "cursor shown after the resume"
e2e_keys Space
e2e_wait_exit
[ "$(e2e_rc)" = 0 ] || e2e_fail "after the resume: exit code $(e2e_rc)"
e2e_expect_terminal_given_back

e2e_pass
