# Real-terminal test helpers, sourced by every tests/e2e/*_test.sh (run as `bash script path/to/kavo`).
# A private tmux server on its own socket runs kavo in a pane of its own, in a fresh temporary
# directory, optionally under libfaketime; the test sends keys and reads the pane.
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_init "$1"
#   e2e_start x                        # kavo x in an 80x25 pane
#   e2e_wait_text "Appuyez sur une touche"
#   e2e_keys Space
#   e2e_wait_exit; [ "$(e2e_rc)" = 0 ] || e2e_fail "exit code $(e2e_rc)"
#   e2e_expect_terminal_given_back
#   e2e_pass
#
# Time-outs are generous: a CI machine may be slow and share two cores. Every run of kavo that
# reads the date (a daily run, the configuration mode) starts its clock at a fixed moment, so
# that a test run across midnight gives the same result.

set -euo pipefail

E2E_TIMEOUT=${E2E_TIMEOUT:-15}  # seconds any wait may take before the test fails
E2E_NAME=$(basename "$0" .sh)

# Sets up the test: $E2E_KAVO (absolute path of the program), $E2E_DIR (scratch, removed at
# exit), $E2E_WORK (kavo's current directory); the cleanup trap kills the tmux server.
e2e_init() {
  [ -x "${1:-}" ] || { echo "$E2E_NAME: usage: bash $0 path/to/kavo" >&2; exit 2; }
  E2E_KAVO=$(realpath "$1")
  command -v tmux >/dev/null || { echo "$E2E_NAME: tmux is missing" >&2; exit 1; }
  E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kavo-e2e.XXXXXX")
  E2E_WORK="$E2E_DIR/work"
  mkdir "$E2E_WORK"
  # tmux wants a terminal type even for a detached server; CI may give none.
  export TERM=xterm-256color
  # tmux shows UTF-8 glyphs, and bash counts columns in characters, only under a UTF-8 locale.
  export LC_ALL=C.UTF-8
  trap e2e_cleanup EXIT
}

# Kills the private tmux server by its socket and removes the scratch directory.
e2e_cleanup() {
  if [ -S "${E2E_DIR:-}/sock" ]; then e2e_tmux kill-server 2>/dev/null || true; fi
  [ -n "${E2E_DIR:-}" ] && rm -rf "$E2E_DIR"
}

# Runs a tmux command on the private server.
e2e_tmux() { tmux -S "$E2E_DIR/sock" -f /dev/null "$@"; }

# The libfaketime library for threaded programs, or nothing when it is not installed.
e2e_faketime_library() {
  local lib
  for lib in /usr/lib/*/faketime/libfaketimeMT.so.1 /usr/lib/faketime/libfaketimeMT.so.1; do
    [ -e "$lib" ] && { echo "$lib"; return 0; }
  done
  return 1
}

# Sets E2E_FAKETIME_ENV to the environment (NAME=VALUE ...) under which kavo's clock starts at
# the moment 'YYYY-MM-DD hh:mm:ss' and runs on at normal speed.
e2e_faketime_env() {
  local lib
  lib=$(e2e_faketime_library) || e2e_fail "libfaketime is missing"
  # "@" makes the clock start at that moment and run on.
  E2E_FAKETIME_ENV=("LD_PRELOAD=$lib" "FAKETIME=@$1" "FAKETIME_NO_CACHE=1")
  # A sanitizer build wants its runtime first; the preloaded clock does no harm to it.
  E2E_FAKETIME_ENV+=("ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
}

# Writes an ALSA configuration whose default device writes what it plays to a WAV file.
e2e_capture_conf() {
  cat >"$1" <<CONF
pcm.!default {
  type file
  slave.pcm "discard"
  file "$2"
  format "wav"
}
pcm.discard {
  type null
}
CONF
}

# Runs a command that should end by itself (kavo outside tmux, say) within the time-out; a run
# still going then is killed, and its exit code is 124 (137 when it had to be killed with -9).
e2e_bounded() {
  local status=0
  timeout -k 5 "$E2E_TIMEOUT" "$@" || status=$?
  [ "$status" != 124 ] && [ "$status" != 137 ] || echo "$E2E_NAME: $1 ran past the time-out of $E2E_TIMEOUT s" >&2
  return "$status"
}

# Starts kavo with the given arguments in a fresh pane; options before the arguments:
#   --faketime 'YYYY-MM-DD hh:mm:ss'  the clock starts there and runs on (libfaketime)
#   --size COLSxROWS                  pane size (default 80x25; larger to see the prompt below)
#   --env NAME=VALUE                  an environment variable for kavo (repeatable)
#   --stdin FILE                      kavo's standard input instead of the pane's terminal
#   --stdin-closed                    kavo's standard input closed (<&-)
#   --stdout FILE                     kavo's standard output instead of the pane's terminal
#   --stderr FILE                     kavo's standard error instead of the pane's terminal
#   --fill                            the pane is full of earlier text ('#' in every cell) first
#   --record FILE                     every byte kavo writes to the pane goes to FILE too
# The pane's shell records `stty -g` before and after, kavo's exit code, and kavo's pid.
# When kavo is stopped (Ctrl+Z) the shell creates the file $E2E_DIR/stopped and waits for e2e_resume.
e2e_start() {
  local size=80x25 fake="" envs=() in="" out="" err="" fill=0 record=""
  while [ $# -gt 0 ]; do
    case "$1" in
      --fill) fill=1; shift ;;
      --record) record=$2; shift 2 ;;
      --faketime) fake=$2; shift 2 ;;
      --size) size=$2; shift 2 ;;
      --env) envs+=("$2"); shift 2 ;;
      --stdin) in=$2; shift 2 ;;
      --stdin-closed) in=-; shift ;;
      --stdout) out=$2; shift 2 ;;
      --stderr) err=$2; shift 2 ;;
      --) shift; break ;;
      *) break ;;
    esac
  done
  if [ -n "$fake" ]; then
    e2e_faketime_env "$fake"
    envs+=("${E2E_FAKETIME_ENV[@]}")
  fi
  local run="$E2E_DIR/run.sh" redirections=""
  if [ "$in" = - ]; then redirections+=" <&-"; elif [ -n "$in" ]; then redirections+=" <$(printf '%q' "$in")"; fi
  [ -n "$out" ] && redirections+=" >$(printf '%q' "$out")"
  [ -n "$err" ] && redirections+=" 2>$(printf '%q' "$err")"
  {
    echo "cd $(printf '%q' "$E2E_WORK")"
    # Job control as in an interactive shell: kavo gets a process group of its own, in the foreground.
    echo "set -m"
    echo "stty -g >../stty.before"
    # Every cell written, the last one too, without a line end that would scroll.
    [ $fill -eq 1 ] && echo "for ((r = 0; r < ${size#*x}; r++)); do printf '%*s' ${size%x*} '' | tr ' ' '#'; done"
    # Recording starts before kavo does: the shell waits until the pane is piped.
    [ -n "$record" ] && echo 'until [ -e ../recording ]; do sleep 0.05; done'
    # The pid file is written by the process that then becomes kavo, in the foreground.
    printf 'env %s bash -c %q _ ../pid %q' "${envs[*]:+$(printf '%q ' "${envs[@]}")}" \
      'echo $$ >"$1"; shift; exec "$@"' "$E2E_KAVO"
    [ $# -gt 0 ] && printf ' %q' "$@"
    echo "$redirections"
    echo 'status=$?'
    # Stopped (Ctrl+Z): the shell goes on, as an interactive one would; e2e_resume brings it back.
    echo 'while [ -n "$(jobs -sp)" ]; do'
    echo '  touch ../stopped; until [ -e ../resume ]; do sleep 0.05; done; rm -f ../stopped ../resume'
    echo '  fg >/dev/null; status=$?'
    echo 'done'
    echo 'echo $status >../rc.part; stty -g >../stty.after; mv ../rc.part ../rc'
    echo 'exec sleep 3600'  # keeps the pane and its screen for capture
  } >"$run"
  e2e_tmux new-session -d -s kavo -x "${size%x*}" -y "${size#*x}" "bash --norc --noprofile $run"
  e2e_tmux set-option -g status off
  if [ -n "$record" ]; then
    e2e_tmux pipe-pane -t kavo -o "cat >$(printf '%q' "$record")"
    touch "$E2E_DIR/recording"
  fi
  e2e_wait_for_file "$E2E_DIR/pid"
}

# Kills the pane's server and forgets the run, so that e2e_start can run kavo again afresh.
e2e_stop() {
  local server
  server=$(e2e_tmux display-message -p '#{pid}' 2>/dev/null || true)
  e2e_tmux kill-server 2>/dev/null || true
  # kill-server returns before the server has exited: a session started at once could still
  # reach it as it closes ("server exited unexpectedly"). Exited is gone, or a zombie.
  local tries=$((E2E_TIMEOUT * 100)) state
  while [ -n "$server" ] && [ "$tries" -gt 0 ]; do
    state=$(awk '{ sub(/^.*\) /, ""); print $1 }' "/proc/$server/stat" 2>/dev/null || true)
    [ -n "$state" ] && [ "$state" != Z ] || break
    tries=$((tries - 1))
    sleep 0.01
  done
  rm -rf "$E2E_DIR"/{pid,rc,rc.part,stty.before,stty.after,run.sh,stopped,resume,recording} "$E2E_WORK"
  mkdir "$E2E_WORK"
}

# Waits until a file exists (or the time-out passes: the test fails).
e2e_wait_for_file() {
  local tries=$((E2E_TIMEOUT * 20))
  while [ ! -e "$1" ]; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || e2e_fail "time-out waiting for $(basename "$1")"
    sleep 0.05
  done
}

# Waits until the shell has seen kavo stop (Ctrl+Z).
e2e_wait_stopped() { e2e_wait_for_file "$E2E_DIR/stopped"; }

# Brings a stopped kavo back to the foreground, as the shell's fg does.
e2e_resume() { touch "$E2E_DIR/resume"; }

# kavo's process id.
e2e_pid() { cat "$E2E_DIR/pid"; }

# Sends tmux key names or text to the pane (Space, Enter, Escape, C-c, Right, "abc").
e2e_keys() { e2e_tmux send-keys -t kavo "$@"; }

# Sends text literally, without key-name lookup.
e2e_literal() { e2e_tmux send-keys -t kavo -l -- "$1"; }

# Sends raw bytes given in hex (1b 5b 43), for escape sequences and mouse reports.
e2e_hex() { e2e_tmux send-keys -t kavo -H "$@"; }

# Sends an SGR mouse report: e2e_mouse BUTTON COLUMN ROW press|release (button 0 left, 1 middle, 2 right).
e2e_mouse() {
  local final=M
  [ "$4" = release ] && final=m
  local report
  report=$(printf '\033[<%d;%d;%d%s' "$1" "$2" "$3" "$final")
  e2e_hex $(printf '%s' "$report" | od -An -tx1)
}

# The pane as plain text, one line per row.
e2e_screen() { e2e_tmux capture-pane -p -t kavo; }

# The pane with its colours and attributes as SGR sequences (capture-pane -e).
e2e_screen_colours() { e2e_tmux capture-pane -p -e -t kavo; }

# One row of the pane (1-based) as plain text.
e2e_row() { e2e_screen | sed -n "${1}p"; }

# The colours and attributes in force at a cell (1-based column, row), from capture-pane -e:
# "fg=N bg=N" with the SGR colour numbers (default when unset), then "blink", "bold" and
# "reverse" if set.
e2e_sgr_at() {
  e2e_tmux capture-pane -p -e -t kavo -S $(($2 - 1)) -E $(($2 - 1)) | python3 -c '
import re, sys
column = int(sys.argv[1])
line = sys.stdin.read().rstrip("\n")
fg = bg = "default"
flags = set()
i = seen = 0
while i < len(line):
    m = re.match(r"\x1b\[([0-9;:]*)m", line[i:])
    if m:
        params = [int(p) if p else 0 for p in m.group(1).replace(":", ";").split(";")]
        k = 0
        while k < len(params):
            p = params[k]
            if p == 0: fg = bg = "default"; flags.clear()
            elif p == 1: flags.add("bold")
            elif p == 5: flags.add("blink")
            elif p == 7: flags.add("reverse")
            elif p == 27: flags.discard("reverse")
            elif p == 22: flags.discard("bold")
            elif p == 25: flags.discard("blink")
            elif 30 <= p <= 37 or 90 <= p <= 97: fg = str(p)
            elif p == 39: fg = "default"
            elif 40 <= p <= 47 or 100 <= p <= 107: bg = str(p)
            elif p == 49: bg = "default"
            elif p in (38, 48): k += 2 if params[k + 1:k + 2] == [5] else 4
            k += 1
        i += m.end()
        continue
    seen += 1
    if seen == column:
        break
    i += 1
print(" ".join(["fg=" + fg, "bg=" + bg] + sorted(flags)))
' "$1"
}

# Waits until the text appears on the pane, polling every 50 ms (fails after the time-out).
e2e_wait_text() {
  local text=$1 seconds=${2:-$E2E_TIMEOUT}
  local tries=$((seconds * 20))
  until [[ $(e2e_screen) == *"$text"* ]]; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || e2e_fail "time-out waiting for \"$text\""
    sleep 0.05
  done
}

# Waits until kavo has ended (fails after the time-out).
e2e_wait_exit() { e2e_wait_for_file "$E2E_DIR/rc"; }

# kavo's exit code (after e2e_wait_exit).
e2e_rc() { cat "$E2E_DIR/rc"; }

# The pane's terminal modes before and after kavo (stty -g).
e2e_stty_before() { cat "$E2E_DIR/stty.before"; }
e2e_stty_after() { cat "$E2E_DIR/stty.after"; }

# The pane's terminal modes now, read from outside (while kavo runs or is stopped).
e2e_stty_now() { stty -g -F "$(e2e_flag pane_tty)"; }

# A tmux format of the pane: e2e_flag cursor_flag, mouse_any_flag, cursor_x (0-based) ...
e2e_flag() { e2e_tmux display-message -p -t kavo "#{$1}"; }

# Fails unless kavo gave the terminal back: same modes, cursor visible, no mouse reporting.
e2e_expect_terminal_given_back() {
  [ "$(e2e_stty_before)" = "$(e2e_stty_after)" ] ||
    e2e_fail "terminal modes changed: $(e2e_stty_before) -> $(e2e_stty_after)"
  [ "$(e2e_flag cursor_flag)" = 1 ] || e2e_fail "cursor left hidden"
  local flag
  for flag in mouse_any_flag mouse_standard_flag mouse_sgr_flag; do
    [ "$(e2e_flag "$flag")" = 0 ] || e2e_fail "mouse reporting left on ($flag)"
  done
}

# Fails unless the text stands at (column, row) of the pane; what names the case in the message.
e2e_expect_text_at() {
  local column=$1 row=$2 text=$3 what=${4:-text} line
  line=$(e2e_row "$row")
  [ "${line:column-1:${#text}}" = "$text" ] ||
    e2e_fail "$what: \"$text\" not at column $column, row $row (row is \"$line\")"
}

# Waits until the text stands at (column, row), counted in characters (wide glyphs before it shift it).
e2e_wait_at() {
  local column=$1 row=$2 text=$3 line
  for ((tries = E2E_TIMEOUT * 20; tries > 0; tries--)); do
    line=$(e2e_row "$row")
    [ "${line:column-1:${#text}}" = "$text" ] && return 0
    sleep 0.05
  done
  e2e_fail "\"$text\" not at column $column, row $row"
}

# Waits for kavo's end and fails unless it was orderly: exit code 0, screen cleared, terminal given back.
e2e_expect_cleared_orderly_end() {
  local what=${1:-end}
  e2e_wait_exit
  [ "$(e2e_rc)" = 0 ] || e2e_fail "$what: exit code $(e2e_rc)"
  [ -z "$(e2e_screen | tr -d ' \n')" ] || e2e_fail "$what: screen not cleared"
  e2e_expect_terminal_given_back
}

# Reports a failure with the pane's last screen and ends the test.
e2e_fail() {
  echo "$E2E_NAME: FAIL: $*" >&2
  if [ -S "${E2E_DIR:-}/sock" ]; then
    echo "--- screen:" >&2
    e2e_screen >&2 || true
  fi
  exit 1
}

# Ends a passing test.
e2e_pass() { echo "$E2E_NAME: ok"; exit 0; }
