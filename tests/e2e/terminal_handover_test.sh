#!/usr/bin/env bash
# How kavo and the shell hand the terminal to each other: Ctrl+Z and fg under a wrapper, the
# screen the shell gets on a suspend and at each end (its own colours, its own scrollback), where
# a run-time error and the prompt go, and the terminals that differ: a dumb one, NO_COLOR, a
# window too small, Latin-1 and Latin-9. One function per case, run from the table at the end.
#   bash terminal_handover_test.sh path/to/kavo
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"

date='2024-01-04 12:00:00'
settings() { printf '%s\r\n' "$@" >"$E2E_WORK/KAVO.DAT"; }

# Fails unless the cursor is at (column, row), 1-based.
expect_cursor_at() {
  local at="$(($(e2e_flag cursor_x) + 1)),$(($(e2e_flag cursor_y) + 1))"
  [ "$at" = "$1,$2" ] || e2e_fail "$3: cursor at $at, not $1,$2"
}

# Waits until the pane is the given size and kavo has had its SIGWINCH.
resize_to() {
  e2e_tmux resize-window -t kavo -x "$1" -y "$2"
  for ((tries = E2E_TIMEOUT * 20; tries > 0; tries--)); do
    [ "$(e2e_flag pane_width)x$(e2e_flag pane_height)" = "$1x$2" ] && break
    sleep 0.05
  done
  sleep 0.3
}

# Waits until the terminal modes are the given ones (kavo sets them just after it redraws).
wait_modes() {
  for ((tries = E2E_TIMEOUT * 20; tries > 0; tries--)); do
    [ "$(e2e_stty_now)" = "$1" ] && return 0
    sleep 0.05
  done
  e2e_fail "$2: terminal modes not $1"
}

# Waits until kavo is stopped and the shell has the terminal. (The shell's "Stopped" line may
# have gone to the alternate screen that kavo was leaving.)
wait_job_stopped() {
  local tty shell state
  tty=$(e2e_flag pane_tty)
  shell=$(e2e_flag pane_pid)
  for ((tries = E2E_TIMEOUT * 20; tries > 0; tries--)); do
    state=$(ps -o stat=,comm= -t "$tty" | awk '$2 == "kavo" { print substr($1, 1, 1) }')
    [ "$state" = T ] && [ "$(ps -o tpgid= -p "$shell" | tr -d ' ')" = "$shell" ] && return 0
    sleep 0.05
  done
  e2e_fail "$1: kavo not stopped (${state:-gone}) with the terminal at the shell"
}

# The column (in characters, 1-based) where a text first stands on a row; fails when it is not there.
column_of() {
  local line prefix
  line=$(e2e_row "$2")
  [[ $line == *"$1"* ]] || e2e_fail "\"$1\" not on row $2 (row is \"$line\")"
  prefix=${line%%"$1"*}
  echo $((${#prefix} + 1))
}

# Waits until the FICHIER field holds exactly the text.
wait_field() {
  local line
  for ((tries = E2E_TIMEOUT * 20; tries > 0; tries--)); do
    line=$(e2e_row 14)
    line=${line:15}
    [ "${line%"${line##*[! ]}"}" = "$1" ] && return 0
    sleep 0.05
  done
  e2e_fail "$2: the field is \"$line\", not \"$1\""
}

# From the title screen to the FICHIER question of CONFIG.
to_report_file_question() {
  e2e_wait_at 29 24 "Appuyez une touche ..."
  e2e_keys Space
  e2e_wait_at 4 23 "Configuration de base."
  e2e_keys Enter
  e2e_wait_at 5 8 " PAUSE:"
  e2e_keys O
  e2e_wait_at 5 10 " COULEUR:"
  e2e_keys O
  e2e_wait_at 5 12 " SON:"
  e2e_keys 0
  e2e_wait_at 5 14 " FICHIER:"
}

# What the shell writes after kavo: the terminal's colours then in force must be its defaults,
# both where the shell writes and in a cell it never wrote.
expect_shell_colours() {
  local row=$(($(e2e_flag cursor_y) + 1)) column=$(($(e2e_flag cursor_x) + 1))
  printf 'PROMPT' >"$(e2e_flag pane_tty)"
  e2e_wait_text "PROMPT"
  [ "$(e2e_sgr_at "$column" "$row")" = "fg=default bg=default" ] ||
    e2e_fail "$1: the shell writes in $(e2e_sgr_at "$column" "$row")"
  if [ "$2" = cleared ]; then
    [ "$(e2e_sgr_at 40 20)" = "fg=default bg=default" ] || e2e_fail "$1: cleared in $(e2e_sgr_at 40 20)"
  fi
  if [ "$2" = kept ]; then
    # Below the report the terminal's own colours (a light theme's shell must not land on
    # black); the report's body keeps its black.
    [ "$(e2e_sgr_at 40 20)" = "fg=default bg=default" ] ||
      e2e_fail "$1: below the report $(e2e_sgr_at 40 20)"
    [[ $(e2e_sgr_at 5 7) == *bg=40* ]] || e2e_fail "$1: the report's body in $(e2e_sgr_at 5 7)"
  fi
}

# 1. Ctrl+Z and fg through a wrapper (`sh -c`) in an interactive shell, 20 rounds: the wrapper
# stops first and the shell may take the terminal before kavo has given it back (every other
# round makes sure of it); kavo must neither stay stopped nor stop again. After each fg the
# screen is drawn again whole and typing goes on.
case_wrapper_suspend() {
  e2e_tmux new-session -d -s kavo -x 80 -y 25 "env PS1='$ ' bash --norc --noprofile -i"
  e2e_tmux set-option -g status off
  e2e_wait_text '$'
  local before raw typed="" round letter
  before=$(e2e_stty_now)
  e2e_faketime_env "$date"
  e2e_literal "cd $(printf '%q' "$E2E_WORK") && env $(printf '%q ' "${E2E_FAKETIME_ENV[@]}")sh -c '\"\$0\" /CONFIG; exit \$?' $(printf '%q' "$E2E_KAVO")"
  e2e_keys Enter
  to_report_file_question
  raw=$(e2e_stty_now)
  local tty wrapper program
  tty=$(e2e_flag pane_tty)
  wrapper=$(ps -o pid=,comm= -t "$tty" | awk '$2 == "sh" { print $1 }')
  program=$(ps -o pid=,comm= -t "$tty" | awk '$2 == "kavo" { print $1 }')
  [ -n "$wrapper" ] && [ -n "$program" ] || e2e_fail "no wrapper and kavo on the pane"
  for ((round = 1; round <= 20; round++)); do
    if ((round % 2)); then
      e2e_keys C-z
    else
      # The order that made kavo stop for its own terminal: the wrapper stops and the shell
      # takes the terminal before kavo gets its SIGTSTP.
      kill -TSTP "$wrapper"
      for ((tries = E2E_TIMEOUT * 20; tries > 0; tries--)); do
        [ "$(ps -o tpgid= -p "$(e2e_flag pane_pid)" | tr -d ' ')" = "$(e2e_flag pane_pid)" ] && break
        sleep 0.05
      done
      kill -TSTP "$program"
    fi
    wait_job_stopped "round $round"
    [[ $(e2e_screen) != *FICHIER* ]] || e2e_fail "round $round: the form left on the shell's screen"
    e2e_literal "clear; fg"
    e2e_keys Enter
    e2e_wait_at 5 14 " FICHIER:"
    e2e_wait_at 5 8 " PAUSE:"
    wait_modes "$raw" "round $round"
    # Typing goes on: a letter in odd rounds, Backspace in even ones (the field holds 8).
    if ((round % 2)); then
      letter=$(printf "\\$(printf '%03o' $((97 + round / 2)))")
      e2e_literal "$letter"
      typed+=$letter
    else
      e2e_keys BSpace
      typed=${typed%?}
    fi
    wait_field "$typed" "round $round"
  done
  # Resumed in the background, kavo stops again and waits for fg.
  e2e_keys C-z
  wait_job_stopped "before bg"
  e2e_literal "bg"
  e2e_keys Enter
  sleep 0.5
  wait_job_stopped "after bg"
  e2e_literal "clear; fg"
  e2e_keys Enter
  e2e_wait_at 5 14 " FICHIER:"
  wait_modes "$raw" "fg after bg"
  e2e_literal z
  wait_field "${typed}z" "fg after bg"
  e2e_keys C-c
  sleep 0.5
  e2e_literal 'echo "rc=$?"'
  e2e_keys Enter
  e2e_wait_text "rc=130"
  [ "$(e2e_stty_now)" = "$before" ] || e2e_fail "after 20 rounds: terminal modes changed"
}

# 2. A run-time error on a terminal: its message on the row below the report, the prompt below
# it, the exit code kept; in a window of exactly the report's rows the window scrolls for both.
case_error_below_the_report() {
  settings PAUSE=OUI SON=0 FICHIER=nodir/x.txt
  e2e_start --faketime "$date"
  e2e_wait_exit
  [ "$(e2e_rc)" = 3 ] || e2e_fail "error: exit code $(e2e_rc)"
  e2e_expect_text_at 1 13 "Runtime error 003 at nodir/x.txt." "error"
  e2e_expect_text_at 36 4 "St Odilon" "error: the report"
  expect_cursor_at 1 14 "error"
  e2e_expect_terminal_given_back
  e2e_stop
  settings PAUSE=OUI SON=0 FICHIER=nodir/x.txt
  e2e_start --size 80x12 --faketime "$date"
  e2e_wait_exit
  e2e_expect_text_at 1 10 "─────" "error in 12 rows: the lower bar two rows up"
  e2e_expect_text_at 1 11 "Runtime error 003" "error in 12 rows"
  expect_cursor_at 1 12 "error in 12 rows"
}

# 3. Ctrl+Z in a configuration screen: the shell gets its own screen back, not a cursor in the
# middle of the form; fg draws the form again whole. A daily screen keeps its report with the
# cursor below it.
case_suspend_screens() {
  e2e_start --fill --faketime "$date" /config
  to_report_file_question
  e2e_keys C-z
  e2e_wait_stopped
  [[ $(e2e_screen) != *FICHIER* ]] || e2e_fail "suspended in the configuration: the form stays"
  [[ $(e2e_row 12) == "####"* ]] || e2e_fail "suspended in the configuration: the shell's screen is not back"
  e2e_resume
  e2e_wait_at 5 14 " FICHIER:"
  e2e_wait_at 5 8 " PAUSE:"
  e2e_keys C-c
  e2e_wait_exit
  e2e_stop
  settings PAUSE=OUI SON=0
  e2e_start --faketime "$date"
  e2e_wait_text "Semaine 1"
  e2e_keys C-z
  e2e_wait_stopped
  e2e_expect_text_at 5 7 "Semaine 1" "suspended on the waiting screen"
  expect_cursor_at 1 13 "suspended on the waiting screen"
  e2e_resume
  sleep 0.3
  e2e_expect_text_at 5 7 "Semaine 1" "resumed on the waiting screen"
  e2e_keys Space
  e2e_expect_cleared_orderly_end "after the resume"
}

# 4. A run without pause, or one ended by Ctrl+C on its pause, in a window of exactly the report's
# rows: the prompt below its last row,
# the window one line up (12 rows, 13 with the coordinate warning).
case_prompt_below_a_full_window() {
  local rows way
  for rows in 12 13 12-ctrl-c 13-ctrl-c; do
    way=${rows#*-}
    rows=${rows%%-*}
    if [ "$rows" = 12 ]; then settings SON=0; else settings SON=0 LONG=x; fi
    [ "$way" = ctrl-c ] && printf 'PAUSE=OUI\r\n' >>"$E2E_WORK/KAVO.DAT"
    e2e_start --size "80x$rows" --faketime "$date"
    if [ "$way" = ctrl-c ]; then
      e2e_wait_text "Semaine 1"
      e2e_keys C-c
    fi
    e2e_wait_exit
    local code=0
    [ "$way" = ctrl-c ] && code=130
    [ "$(e2e_rc)" = "$code" ] || e2e_fail "$rows rows: exit code $(e2e_rc)"
    e2e_expect_text_at 1 1 "──────" "$rows rows: the upper bar one row up"
    e2e_expect_text_at 1 11 "──────" "$rows rows: the lower bar one row up"
    [ "$rows" = 12 ] || e2e_expect_text_at 3 12 "Pas de decalage horaire actif" "13 rows: the warning"
    expect_cursor_at 1 "$rows" "$rows rows"
    [ -z "$(e2e_row "$rows" | tr -d ' ')" ] || e2e_fail "$rows rows: the prompt's row is not free"
    e2e_stop
  done
}

# 5. Every way out leaves the shell its own colours: no cell it writes, and no cell of a cleared
# window, stays on black.
case_shell_colours() {
  local way
  for way in quitter key ctrl-c no-pause usage input-end sigterm; do
    case $way in
      quitter)
        e2e_start --faketime "$date" /config
        e2e_wait_at 29 24 "Appuyez une touche ..."
        e2e_keys Space
        e2e_wait_at 4 23 "Configuration de base."
        e2e_keys End Enter ;;
      key | ctrl-c)
        settings PAUSE=OUI SON=0
        e2e_start --faketime "$date"
        e2e_wait_text "Semaine 1"
        if [ "$way" = key ]; then e2e_keys Space; else e2e_keys C-c; fi ;;
      no-pause)
        settings SON=0
        e2e_start --faketime "$date" ;;
      usage)
        e2e_start x
        e2e_wait_text "Appuyez sur une touche"
        e2e_keys Enter ;;
      input-end)
        e2e_start --stdin /dev/null --faketime "$date" /config ;;
      sigterm)
        e2e_start --faketime "$date" /config
        e2e_wait_at 29 24 "Appuyez une touche ..."
        kill -TERM "$(e2e_pid)" ;;
    esac
    e2e_wait_exit
    local look=cleared
    [[ $way == ctrl-c || $way == no-pause ]] && look=kept
    expect_shell_colours "$way" "$look"
    e2e_stop
  done
}

# 6. NO_COLOR: reverse video marks the highlighted menu item and the cyan fields and hints;
# the other items and the texts stay plain.
case_no_color_marks() {
  e2e_start --env NO_COLOR=1 --faketime "$date" /config
  e2e_wait_at 29 24 "Appuyez une touche ..."
  e2e_keys Space
  e2e_wait_at 4 23 "Configuration de base."
  local highlighted plain hint
  highlighted=$(column_of "CONFIG" 20)
  plain=$(column_of "QUITTER" 20)
  [[ $(e2e_sgr_at "$highlighted" 20) == *reverse* ]] || e2e_fail "NO_COLOR: the highlight is unmarked"
  [[ $(e2e_sgr_at "$plain" 20) != *reverse* ]] || e2e_fail "NO_COLOR: QUITTER is marked"
  e2e_keys Enter
  e2e_wait_at 5 8 " PAUSE:"
  hint=$(column_of "O / N" 8)
  [[ $(e2e_sgr_at "$hint" 8) == *reverse* ]] || e2e_fail "NO_COLOR: the O / N hint is unmarked"
  [[ $(e2e_sgr_at 7 8) != *reverse* ]] || e2e_fail "NO_COLOR: the PAUSE label is marked"
  if e2e_screen_colours | grep -qE $'\x1b\\[[0-9;]*(3[0-7]|4[0-7]|9[0-7])[;m]'; then
    e2e_fail "NO_COLOR: a colour on the screen"
  fi
  e2e_keys C-c
  e2e_wait_exit
}

# 7. The configuration mode on the alternate screen: the scrollback is as long after a session
# through the menu, the nine help pages and QUITTER as before, and the shell's screen is back.
case_scrollback_kept() {
  e2e_start --fill --faketime "$date" /config
  e2e_wait_at 29 24 "Appuyez une touche ..."
  local before
  before=$(e2e_flag history_size)
  e2e_keys Space
  e2e_wait_at 4 23 "Configuration de base."
  e2e_keys Home Right Right Right Enter
  for ((page = 1; page <= 9; page++)); do
    sleep 0.3
    e2e_keys Space
  done
  e2e_wait_at 4 23 "Configuration de base."
  e2e_keys End Enter
  e2e_wait_exit
  [ "$(e2e_rc)" = 0 ] || e2e_fail "scrollback: exit code $(e2e_rc)"
  [ "$(e2e_flag history_size)" = "$before" ] ||
    e2e_fail "scrollback: $before lines before, $(e2e_flag history_size) after"
  [ "$(e2e_flag alternate_on)" = 0 ] || e2e_fail "scrollback: left on the alternate screen"
  [[ $(e2e_row 12) == "####"* ]] || e2e_fail "scrollback: the shell's screen is not back"
  e2e_expect_terminal_given_back
}

# 8. TERM=dumb: a screen once, then each typed character echoed: well under 200 bytes a key.
case_dumb_echo() {
  local bytes="$E2E_DIR/dumb.bytes" text=abcdefghijklmnopqrst
  e2e_start --record "$bytes" --env TERM=dumb --faketime "$date" /config
  # No cursor addressing: the texts are waited for anywhere on the pane.
  e2e_wait_text "Appuyez une touche ..."
  e2e_keys Space
  e2e_wait_text "Configuration de base."
  e2e_keys Enter
  e2e_wait_text "PAUSE:"
  e2e_keys O
  e2e_wait_text "COULEUR:"
  e2e_keys O
  e2e_wait_text "SON:"
  e2e_keys 0
  e2e_wait_text "FICHIER:"
  sleep 0.5
  local before
  before=$(stat -c %s "$bytes")
  for ((i = 0; i < ${#text}; i++)); do e2e_literal "${text:i:1}"; done
  e2e_wait_text "$text"
  sleep 0.3
  local per_key=$((($(stat -c %s "$bytes") - before) / ${#text}))
  [ "$per_key" -lt 200 ] || e2e_fail "TERM=dumb: $per_key bytes a typed key"
  echo "$E2E_NAME: TERM=dumb: $per_key bytes a typed key"
  if grep -q $'\x1b' "$bytes"; then e2e_fail "TERM=dumb: an escape sequence was written"; fi
  e2e_keys C-c
  e2e_wait_exit
}

# 9. The end of the input on the waiting screen, one behaviour for a closed input, /dev/null and
# a pipe: the report stays, the prompt on the row below it, exit code 0. (No libfaketime here: it
# would open its own file on a closed descriptor 0.)
case_input_end_on_the_waiting_screen() {
  local way real=$E2E_KAVO
  for way in closed null pipe; do
    settings PAUSE=OUI SON=0
    case $way in
      closed) e2e_start --stdin-closed ;;
      null) e2e_start --stdin /dev/null ;;
      pipe)
        E2E_KAVO=/bin/sh
        e2e_start -c 'printf "" | "$0"; exit $?' "$real"
        E2E_KAVO=$real ;;
    esac
    e2e_wait_exit
    [ "$(e2e_rc)" = 0 ] || e2e_fail "input $way: exit code $(e2e_rc)"
    e2e_expect_text_at 5 7 "Semaine" "input $way: the report"
    expect_cursor_at 1 13 "input $way"
    e2e_stop
  done
}

# 10. Keys typed while "Fenêtre trop petite" shows wait, in order, until the screen fits: the
# answer typed behind the notice is stored only once the form is back.
case_keys_wait_behind_the_notice() {
  e2e_start --faketime "$date" /config
  to_report_file_question
  local settings_before
  settings_before=$(od -An -c "$E2E_WORK/KAVO.DAT")
  resize_to 70 20
  e2e_wait_text "Fenêtre trop petite"
  e2e_literal po
  e2e_keys Enter
  e2e_literal txt
  e2e_keys Enter
  sleep 1
  [ "$(od -An -c "$E2E_WORK/KAVO.DAT")" = "$settings_before" ] || e2e_fail "notice: keys acted unseen"
  [[ $(e2e_screen) == *"trop petite"* ]] || e2e_fail "notice: gone before the window grew"
  resize_to 80 25
  e2e_wait_at 4 23 "Configuration de base."
  grep -qa $'FICHIER=po.txt\r' "$E2E_WORK/KAVO.DAT" ||
    e2e_fail "notice: KAVO.DAT is $(od -An -c "$E2E_WORK/KAVO.DAT")"
  e2e_keys C-c
  e2e_wait_exit
}

# 11. Latin-1 and Latin-9: the title's half blocks and ∙ as the nearest glyph of the set.
case_latin_glyphs() {
  localedef -i fr_FR -f ISO-8859-1 "$E2E_DIR/fr_FR.ISO-8859-1" 2>/dev/null ||
    e2e_fail "localedef could not make fr_FR.ISO-8859-1"
  localedef -i fr_FR -f ISO-8859-15 "$E2E_DIR/fr_FR.ISO-8859-15" 2>/dev/null ||
    e2e_fail "localedef could not make fr_FR.ISO-8859-15"
  local set
  for set in ISO-8859-1 ISO-8859-15; do
    local bytes="$E2E_DIR/$set.bytes"
    e2e_start --record "$bytes" --env "LOCPATH=$E2E_DIR" --env LC_ALL= --env "LANG=fr_FR.$set" \
      --faketime "$date" /config
    e2e_wait_at 29 24 "Appuyez une touche ..."
    LC_ALL=C grep -aq '#|| ' "$bytes" || e2e_fail "$set: the half blocks are not |"
    LC_ALL=C grep -aq $'\xb7' "$bytes" || e2e_fail "$set: no \xb7 for the dots"
    e2e_keys C-c
    e2e_wait_exit
    e2e_stop
  done
}

cases=(
  case_wrapper_suspend
  case_error_below_the_report
  case_suspend_screens
  case_prompt_below_a_full_window
  case_shell_colours
  case_no_color_marks
  case_scrollback_kept
  case_dumb_echo
  case_input_end_on_the_waiting_screen
  case_keys_wait_behind_the_notice
  case_latin_glyphs
)
only=${2:-}
for name in "${cases[@]}"; do
  [ -z "$only" ] || [ "$name" = "$only" ] || continue
  "$name"
  e2e_stop
done
e2e_pass
