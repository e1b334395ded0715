#!/usr/bin/env bash
# Files that could make the program wait for ever, each run with a deadline: a FIFO without a
# reader as report file or as settings file is a run-time error at once; a FIFO with a reader,
# /dev/null and a terminal take the report with exit code 0; descriptors 0, 1 and 2 closed at
# the start end the program as /dev/null does.
#   bash files_that_wait_test.sh path/to/kavo path/to/fault_shim.so
source "$(dirname "$0")/lib.sh"
faults_init "${1:-}" "${2:-}"

checked=0
noKeys="$FAULTS_DIR/no.keys"
: >"$noKeys"
reader=""  # a process of ours that keeps a FIFO open
trap 'if [ -n "$reader" ]; then kill "$reader" 2>/dev/null || true; fi; faults_cleanup' EXIT

# A directory with a settings file naming the report file.
report_dir() {
  local dir="$FAULTS_DIR/$1"
  mkdir -p "$dir"
  printf '%s\r\n' "PAUSE=NON" "SON=0" "LONG=2.350" "LAT=48.850" "FICHIER=$2" >"$dir/KAVO.DAT"
  echo "$dir"
}

# --- Report files that are not regular files.
# case, report file name, exit code
reports=(
  "fifo-without-reader PIPE      152"
  "fifo-with-reader    PIPE      0"
  "dev-null            /dev/null 0"
)
for row in "${reports[@]}"; do
  read -r name file code <<<"$row"
  what="report file, $name"
  dir=$(report_dir "report-$name" "$file")
  case "$name" in
    fifo-*) mkfifo "$dir/PIPE" ;;
  esac
  if [ "$name" = fifo-with-reader ]; then
    # Opened for reading and writing, the FIFO has a reader that never blocks; what the
    # program writes waits in the pipe.
    sleep "$FAULTS_DEADLINE_S" <>"$dir/PIPE" &
    reader=$!
  fi
  faults_run "$dir" "$noKeys" --
  if [ "$code" = 0 ]; then
    [ "$FAULTS_RC" = 0 ] || faults_fail "$what: exit code $FAULTS_RC: $(cat "$dir.err")"
    [ ! -s "$dir.err" ] || faults_fail "$what: a message: $(cat "$dir.err")"
  else
    faults_expect_error "$what" "$dir" "$code" "$file"
  fi
  grep -qF "Semaine" "$dir.out" || faults_fail "$what: the report is not on the screen"
  if [ -n "$reader" ]; then
    got=$(timeout 5 head -n 11 "$dir/PIPE" | tr -d '\r')
    kill "$reader" 2>/dev/null || true
    wait "$reader" 2>/dev/null || true
    reader=""
    [ "$(printf '%s\n' "$got" | wc -l)" = 11 ] && printf '%s\n' "$got" | grep -qF "Semaine" ||
      faults_fail "$what: the reader did not get the report"
  fi
  checked=$((checked + 1))
done

# A FIFO whose reader never reads and whose pipe is full: the write waits, and an ending signal
# still ends the program at once (it is held back only while a regular file is written).
dir=$(report_dir report-fifo-full PIPE)
mkfifo "$dir/PIPE"
sleep "$FAULTS_DEADLINE_S" <>"$dir/PIPE" &
reader=$!
python3 -c 'import os, sys
fd = os.open(sys.argv[1], os.O_WRONLY | os.O_NONBLOCK)
try:
    while os.write(fd, b"x" * 4096): pass
except BlockingIOError:
    pass' "$dir/PIPE"
(cd "$dir" && exec "$FAULTS_KAVO" </dev/null >"$dir.out" 2>"$dir.err") &
kavo=$!
for ((tries = 500; tries > 0; tries--)); do
  grep -q pipe_write "/proc/$kavo/wchan" 2>/dev/null && break
  sleep 0.01
done
[ "$tries" -gt 0 ] || faults_fail "full FIFO: the program never waited in its write"
kill -TERM "$kavo"
for ((tries = 300; tries > 0; tries--)); do kill -0 "$kavo" 2>/dev/null || break; sleep 0.01; done
if kill -0 "$kavo" 2>/dev/null; then
  kill -KILL "$kavo"
  faults_fail "full FIFO: SIGTERM did not end the program within 3 s"
fi
status=0
wait "$kavo" || status=$?
[ "$status" = 143 ] || faults_fail "full FIFO: exit code $status after SIGTERM, not 143"
kill "$reader" 2>/dev/null || true
wait "$reader" 2>/dev/null || true
reader=""
checked=$((checked + 1))

# The same wait ended by SIGQUIT: the program ends itself with 131, as in any wait, and not by
# the signal's own action (which would leave a core in the settings folder). The wait status
# tells the two apart where the shell's cannot.
got=$(cd "$dir" && python3 - "$FAULTS_KAVO" <<'PY'
import os, signal, subprocess, sys, time
reader = os.open("PIPE", os.O_RDONLY | os.O_NONBLOCK)  # a reader that never reads
writer = os.open("PIPE", os.O_WRONLY | os.O_NONBLOCK)
try:
    while os.write(writer, b"x" * 4096): pass
except BlockingIOError:
    pass
kavo = subprocess.Popen([sys.argv[1]], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                        stderr=subprocess.DEVNULL, start_new_session=True)
for _ in range(500):
    try:
        if "pipe_write" in open(f"/proc/{kavo.pid}/wchan").read(): break
    except OSError:
        pass
    time.sleep(0.01)
kavo.send_signal(signal.SIGQUIT)
try:
    print(kavo.wait(timeout=3))
except subprocess.TimeoutExpired:
    kavo.kill()
    print("still running")
PY
)
[ "$got" = 131 ] || faults_fail "full FIFO: SIGQUIT gave $got (a negative status: ended by the signal), not exit code 131"
checked=$((checked + 1))

# A terminal: the report file is the terminal of a tmux pane the program runs in.
if command -v tmux >/dev/null; then
  dir=$(report_dir report-terminal /dev/tty)
  socket="$FAULTS_DIR/tmux.sock"
  tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$dir" \
    "'$FAULTS_KAVO' >/dev/null 2>'$dir.err'; echo \$? >'$dir.rc'; sleep $FAULTS_DEADLINE_S"
  tries=$((FAULTS_DEADLINE_S * 100))
  until [ -s "$dir.rc" ] || [ "$tries" -le 0 ]; do tries=$((tries - 1)); sleep 0.01; done
  tmux -S "$socket" kill-server 2>/dev/null || true
  [ -s "$dir.rc" ] || faults_fail "report file on a terminal: no end before the deadline"
  [ "$(cat "$dir.rc")" = 0 ] || faults_fail "report file on a terminal: exit code $(cat "$dir.rc"): $(cat "$dir.err")"
  checked=$((checked + 1))
else
  echo "$FAULTS_NAME: SKIP: report file on a terminal (no tmux)"
fi

# --- A settings file that is a FIFO without a writer: the daily run and the configuration end
# with error 5 at once.
for args in "" /config; do
  what="settings file FIFO, kavo ${args:-without argument}"
  dir="$FAULTS_DIR/fifo-settings${args:+-config}"
  mkdir -p "$dir"
  mkfifo "$dir/KAVO.DAT"
  faults_run "$dir" "$noKeys" -- $args
  faults_expect_error "$what" "$dir" 5 KAVO.DAT
  checked=$((checked + 1))
done

# --- Descriptors closed at the start. Each run must leave its files as the same run with
# /dev/null there, and end the same way, but for a closed standard output: what was to be shown
# there is lost, which is the run-time error of a failed write to it.
# case, kavo arguments (- none), the descriptors closed, the settings file's report line
closed=(
  "config-stdin          /config 0     FICHIER=KAVO.TXT"
  "config-all            /config 0,1,2 FICHIER=KAVO.TXT"
  "daily-stdin           -       0     FICHIER=KAVO.TXT"
  "daily-stdout          -       1     FICHIER=KAVO.TXT"
  "daily-stderr-failing  -       2     FICHIER=NODIR/R.TXT"
  "daily-pause-stdin     -       0     PAUSE=OUI"
)
# Runs kavo in dir with the descriptors of the list closed (null: opened on /dev/null instead);
# the others are empty input, dir.out and dir.err.
run_with() {
  local dir=$1 args=$2 fds=$3 how=$4 redirect="" fd
  [ "$args" = - ] && args=""
  local others=("<'$noKeys'" ">'$dir.out'" "2>'$dir.err'")
  for fd in 0 1 2; do
    if [[ ",$fds," != *",$fd,"* ]]; then redirect+=" ${others[$fd]}"
    elif [ "$how" = closed ]; then redirect+=" $fd>&-"
    else redirect+=" $fd<>/dev/null"
    fi
  done
  FAULTS_RC=0
  # The shim only skips the title screen's animation.
  (cd "$dir" && eval "LD_PRELOAD='$FAULTS_SHIM' KAVO_FAULT_NO_SLEEP=1 timeout -k 2 $FAULTS_DEADLINE_S \
    '$FAULTS_KAVO' $args $redirect") 2>/dev/null || FAULTS_RC=$?
}
for row in "${closed[@]}"; do
  read -r name args fds line <<<"$row"
  results=()
  for how in null closed; do
    dir="$FAULTS_DIR/closed-$name-$how"
    mkdir -p "$dir"
    printf '%s\r\n' "SON=0" "LONG=2.350" "LAT=48.850" "$line" >"$dir/KAVO.DAT"
    run_with "$dir" "$args" "$fds" "$how"
    [ "$FAULTS_RC" != 124 ] && [ "$FAULTS_RC" != 137 ] || faults_fail "descriptors $fds $how, $name: no end before the deadline"
    results+=("$FAULTS_RC $( (cat "$dir/KAVO.DAT" "$dir/KAVO.TXT" 2>/dev/null || true) | md5sum)")
  done
  [ "${results[0]#* }" = "${results[1]#* }" ] ||
    faults_fail "descriptors $fds closed, $name: the files differ from the run with /dev/null"
  expected=0
  case "$name" in *failing) expected=3 ;; esac
  [ "${results[0]%% *}" = "$expected" ] || faults_fail "$name with /dev/null: exit code ${results[0]%% *}, not $expected"
  [[ ",$fds," == *",1,"* ]] && expected=101
  [ "${results[1]%% *}" = "$expected" ] || faults_fail "$name closed: exit code ${results[1]%% *}, not $expected"
  checked=$((checked + 1))
done

faults_pass "$checked cases"
