#!/usr/bin/env bash
# The usage screen on a real terminal: its texts and colours, the end by a key, odd arguments,
# and the configuration entry; every run must give the terminal back as it found it.
#   bash usage_test.sh path/to/kavo
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

banner="KAVO V 2.00,    Programme d'éphéméride"
prompt="Appuyez sur une touche ..."

# Layout and colours.
e2e_start x
e2e_wait_text "$prompt"
e2e_expect_text_at 5 19 "$banner" "banner"
e2e_expect_text_at 29 24 "$prompt" "prompt"
[ "$(e2e_sgr_at 29 24)" = "fg=93 bg=40 blink" ] || e2e_fail "prompt is $(e2e_sgr_at 29 24), not blinking yellow"
[ "$(e2e_sgr_at 5 19)" = "fg=93 bg=40" ] || e2e_fail "banner is $(e2e_sgr_at 5 19), not steady yellow"
[ "$(e2e_flag cursor_flag)" = 0 ] || e2e_fail "cursor shown on the usage screen"
[ "$(e2e_stty_now)" != "$(e2e_stty_before)" ] || e2e_fail "terminal not in raw mode while waiting"
e2e_keys Space
e2e_expect_cleared_orderly_end "key"
e2e_stop

# Keys of every kind end it, each as one key: Enter, Esc alone, an extended key, a UTF-8 letter.
for key in Enter Escape Right F1 é; do
  e2e_start x
  e2e_wait_text "$prompt"
  e2e_keys "$key"
  e2e_expect_cleared_orderly_end "key $key"
  e2e_stop
done

# Odd arguments are no error: the usage screen, then a clean end.
long=$(head -c 10000 /dev/zero | tr '\0' 'A')
names=("10000 characters" "control characters" "invalid UTF-8" "two arguments")
args=("$long" $'\x01\x1b[2J\x07\x7f' $'\xff\xfe\xc3' "x")
for i in "${!names[@]}"; do
  e2e_start "${args[$i]}" y
  e2e_wait_text "$prompt"
  e2e_expect_text_at 5 19 "$banner" "${names[$i]}"
  e2e_keys Space
  e2e_expect_cleared_orderly_end "${names[$i]}"
  e2e_stop
done

# --version on a terminal: the line below the earlier text, nothing cleared, no key awaited, the
# terminal's modes untouched. Piped: that line alone on standard output, and no file written.
cat >"$E2E_DIR/version.sh" <<EOF
cd $(printf '%q' "$E2E_WORK")
echo "earlier text"
stty -g >../stty.before
$(printf '%q' "$E2E_KAVO") --version
echo "rc=\$?"
stty -g >../stty.after
exec sleep 3600
EOF
e2e_tmux new-session -d -s kavo -x 80 -y 25 "bash --norc --noprofile $E2E_DIR/version.sh"
e2e_wait_text "rc="
[ "$(e2e_screen | sed -n 1,3p)" = $'earlier text\nkavo 2.00\nrc=0' ] ||
  e2e_fail "--version on a terminal: rows 1-3 are \"$(e2e_screen | sed -n 1,3p)\""
e2e_expect_terminal_given_back
e2e_stop
status=0
(cd "$E2E_WORK" && "$E2E_KAVO" --version extra </dev/null >"$E2E_DIR/version.out" 2>"$E2E_DIR/version.err") ||
  status=$?
[ "$status" = 0 ] || e2e_fail "--version piped: exit code $status"
printf 'kavo 2.00\n' | cmp -s - "$E2E_DIR/version.out" ||
  e2e_fail "--version piped: output is \"$(cat "$E2E_DIR/version.out")\""
[ ! -s "$E2E_DIR/version.err" ] || e2e_fail "--version piped: error output $(cat "$E2E_DIR/version.err")"
[ -z "$(ls -A "$E2E_WORK")" ] || e2e_fail "--version piped: files written: $(ls -A "$E2E_WORK")"

# The configuration entry, with a further argument: whatever screens it shows (a title screen
# waiting for a key, the menu), it is left through QUITTER and ends cleared with exit code 0.
e2e_start --faketime '1996-07-14 08:30:00' /setup extra
stage=start
for ((tries = E2E_TIMEOUT * 20; tries > 0; tries--)); do
  [ -e "$E2E_DIR/rc" ] && break
  screen=$(e2e_screen)
  if [[ $screen == *QUITTER* && $stage != menu ]]; then
    e2e_keys End Enter
    stage=menu
  elif [[ $screen == *Appuyez* && $stage == start ]]; then
    e2e_keys Space
    stage=title
  fi
  sleep 0.05
done
e2e_expect_cleared_orderly_end "/setup extra"

e2e_pass
