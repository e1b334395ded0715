#!/usr/bin/env bash
# The agenda alarm on audio devices as users have them, each an ALSA file device that writes
# into a command: sinks that are late, that stall, that read slowly, that close, fail or hang;
# the process stopped and continued, suspended with Ctrl+Z at four moments, and ended by each
# signal that ends the program mid-tone. For every case: the tunes heard (streams that took at
# least a second of samples) and the bells rung, the length of the run, the sounding runs and
# the largest step between two samples at each of their edges (under a quarter of the sound's
# own largest step; after a stop that nothing told, or a stall, the stop itself may cut), the
# exit code, and the terminal given back; the agenda text comes before any bell. The cases run
# six at a time, each in a tmux server of its own.
#   bash alarm_devices_test.sh path/to/kavo
#   KAVO_CASES=regex  only the cases whose names match
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"
command -v python3 >/dev/null || e2e_fail "python3 is missing"
command -v pv >/dev/null || e2e_fail "pv is missing"
measure="$(dirname "$0")/wav_measure.py"
base=$E2E_DIR

# The real clock (the audio thread's deadlines run on the kernel's); from 23:58 the test waits
# for the new day, so that every run has the same date.
while [ "$(date +%H%M)" -ge 2358 ]; do sleep 5; done
today=$(date +%d/%m/%y)

# The command of a sink; each stream it is opened for is kept in a file of its own in $1, and
# the bytes it took are added to $1/streams. A second of samples is 96000 bytes.
sink_command() {
  local dir=$1 kind=$2 keep="tee \$dir/stream.\$\$.raw | wc -c >>\$dir/streams"
  keep=${keep//\$dir/$dir}
  case "$kind" in
    late-*) echo "sleep ${kind#late-}; pv -q -L 96000 | $keep" ;;      # at the real rate, late
    stall) echo "{ head -c 96000; sleep 2; cat; } | $keep" ;;          # 1 s, then 2 s of nothing
    slow) echo "pv -q -L 48000 | $keep" ;;                             # at half the real rate
    plain) echo "$keep" ;;                                             # as fast as it comes
    closes) echo "exec true" ;;
    fails) echo "exec cat | head -c 1000 >/dev/null" ;;                # 1,000 bytes, then gone
    hangs) echo "echo \$\$ >>$dir/sleepers; exec sleep 600" ;;         # never reads
  esac
}

# Writes the ALSA configuration of a case: a pipe sink, (wav) a WAV file, or (fifo) a FIFO
# without a reader, whose opening never ends.
device_configuration() {
  local dir=$1 kind=$2
  if [ "$kind" = wav ]; then
    e2e_capture_conf "$dir/asound.conf" "$dir/stream.wav"
    return
  fi
  if [ "$kind" = fifo ]; then
    mkfifo "$dir/fifo"
    e2e_capture_conf "$dir/asound.conf" "$dir/fifo"
    return
  fi
  cat >"$dir/asound.conf" <<CONF
pcm.!default {
  type file
  slave.pcm "discard"
  file "|$(sink_command "$dir" "$kind")"
  format "raw"
}
pcm.discard {
  type null
}
CONF
}

# Milliseconds since the epoch.
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Waits until kavo's process has gone, polling every 2 ms; prints the milliseconds it took.
ms_until_gone() {
  local from pid=$1
  from=$(now_ms)
  for ((tries = E2E_TIMEOUT * 500; tries > 0; tries--)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.002
  done
  echo $(($(now_ms) - from))
}

# Sends an ending signal to kavo: a key for SIGINT and SIGQUIT, kill for the others.
send_signal() {
  case "$1" in
    INT) e2e_keys C-c ;;
    QUIT) e2e_keys 'C-\' ;;
    *) kill -s "$1" "$(e2e_pid)" ;;
  esac
}

# What is done to the running program, from the moment its agenda text is on the screen:
#   none | stop:AT:FOR (SIGSTOP, SIGCONT) | ctrlz:AT:FOR
#   signal:AT:NAME:MS (an ending signal; the program is gone within MS=min-max ms of it)
#   signal2:AT:NAME:MS (the same signal again 100 ms after the first)
act() {
  local action=$1 at for window pid
  IFS=: read -r kind at for window <<<"$action"
  [ "$kind" = none ] && return 0
  pid=$(e2e_pid)
  sleep "$at"
  case "$kind" in
    stop)  # the shell sees the job stopped; its fg continues it
      kill -STOP "$pid"
      e2e_wait_stopped
      sleep "$for"
      e2e_resume
      ;;
    ctrlz)
      e2e_keys C-z
      e2e_wait_stopped
      sleep "$for"
      e2e_resume
      ;;
    signal | signal2)
      local from gone
      from=$(now_ms)
      send_signal "$for"
      if [ "$kind" = signal2 ]; then
        sleep 0.1
        send_signal "$for"
      fi
      gone=$(ms_until_gone "$pid")  # from the last signal sent
      echo "$(($(now_ms) - from)) $gone" >"$E2E_DIR/exit.ms"
      echo "${window%-*} ${window#*-}" >"$E2E_DIR/exit.window"
      ;;
  esac
}

# One case in $base/$name, with a tmux server of its own; fails (exit 1) with its message.
run_case() {
  local name=$1 sound=$2 lines=$3 sink=$4 action=$5 tunes=$6 bells=$7 code=$8
  local shortest=$9 longest=${10} runs=${11} played=${12}
  E2E_DIR="$base/$name"
  E2E_WORK="$E2E_DIR/work"
  mkdir -p "$E2E_WORK"
  trap 'e2e_tmux kill-server 2>/dev/null || true
        [ -e "$E2E_DIR/sleepers" ] && while read -r p; do kill "$p" 2>/dev/null || true; done <"$E2E_DIR/sleepers"
        true' EXIT
  device_configuration "$E2E_DIR" "$sink"
  {
    printf 'LONG=2.350\r\nLAT=48.850\r\nSON=%s\r\nPAUSE=NON\r\n' "$sound"
    for ((i = 1; i <= lines; i++)); do printf '%s;Rendez-vous %s\r\n' "$today" "$i"; done
  } >"$E2E_WORK/KAVO.DAT"
  local start end
  e2e_start --record "$E2E_DIR/output" --env ALSA_CONFIG_PATH="$E2E_DIR/asound.conf"
  e2e_wait_text "Rendez-vous" 5
  start=$(now_ms)  # the first tune starts with its text
  act "$action"
  e2e_wait_exit
  end=$(now_ms)
  local seconds heard rung problems
  seconds=$(python3 -c "print(round(($end - $start) / 1000, 2))")
  # A sink may still read what the device left it: each tells the bytes it took at its end.
  local opened
  for ((tries = E2E_TIMEOUT * 20; tries > 0; tries--)); do
    opened=$(find "$E2E_DIR" -maxdepth 1 -name 'stream.*.raw' | wc -l)
    [ "$opened" = "$(cat "$E2E_DIR/streams" 2>/dev/null | wc -l)" ] && break
    sleep 0.05
  done
  heard=0
  if [ -e "$E2E_DIR/streams" ]; then
    heard=$(awk '$1 >= 96000 { n++ } END { print n + 0 }' "$E2E_DIR/streams")
  fi
  rung=$(tr -cd '\a' <"$E2E_DIR/output" | wc -c)
  # The agenda text reaches the terminal before anything the device does can hold it up.
  python3 - "$E2E_DIR/output" <<'PY' || e2e_fail "$name: a bell came before the agenda text"
import sys
out = open(sys.argv[1], "rb").read()
bell, text = out.find(b"\a"), out.find(b"Rendez-vous")
sys.exit(0 if bell < 0 or 0 <= text < bell else 1)
PY
  echo "$name: exit code $(e2e_rc), $heard tunes, $rung bells, ${seconds} s$(
    [ -e "$E2E_DIR/exit.ms" ] && read -r ms gone <"$E2E_DIR/exit.ms" &&
      echo ", ended $ms ms after the signal was sent, $gone ms after the last send returned")"
  [ "$(e2e_rc)" = "$code" ] || e2e_fail "$name: exit code $(e2e_rc), not $code"
  if [ "${action%%:*}" = stop ]; then
    # SIGSTOP cannot be caught: the shell's fg saved the raw modes it found and puts them back
    # after the program's end. What the program gives back itself is checked.
    [ "$(e2e_flag cursor_flag)" = 1 ] || e2e_fail "$name: cursor left hidden"
    [ "$(e2e_flag mouse_any_flag)" = 0 ] || e2e_fail "$name: mouse reporting left on"
  else
    e2e_expect_terminal_given_back
  fi
  [ "$heard" = "$tunes" ] || e2e_fail "$name: $heard tunes heard, not $tunes ($(tr '\n' ' ' <"$E2E_DIR/streams" 2>/dev/null) bytes)"
  [ "$rung" = "$bells" ] || e2e_fail "$name: $rung bells, not $bells"
  python3 -c "import sys; sys.exit(0 if $shortest <= $seconds <= $longest else 1)" ||
    e2e_fail "$name: the run took $seconds s, not $shortest to $longest s"
  if [ "$played" != - ]; then
    # What the streams took, the stops left out: a stop's time is not played later.
    local taken
    taken=$(cat "$E2E_DIR"/stream.*.raw | wc -c)
    python3 -c "import sys; sys.exit(0 if $taken / 96000 <= $played else 1)" ||
      e2e_fail "$name: $(python3 -c "print(round($taken / 96000, 2))") s of samples played, more than $played s"
  fi
  ! e2e_screen | grep -qi "pipe\|error" || e2e_fail "$name: a message on the screen"
  if [ -e "$E2E_DIR/exit.ms" ]; then
    local ms least most
    read -r ms _ <"$E2E_DIR/exit.ms"
    read -r least most <"$E2E_DIR/exit.window"
    [ "$ms" -ge "$least" ] && [ "$ms" -le "$most" ] ||
      e2e_fail "$name: ended $ms ms after the signal, not within $least to $most ms"
  fi
  if [ "$runs" != x ]; then
    local streams=("$E2E_DIR"/stream.*)
    [ -e "${streams[0]}" ] || e2e_fail "$name: no samples captured"
    # After a stop that nothing told, or a stall, what the device held is dropped: the stop cuts.
    local edges=edges
    [ "${action%%:*}" = stop ] || [ "$sink" = stall ] && edges=edges-cut
    problems=$(python3 "$measure" "$edges" "$runs" "${streams[@]}" 2>"$E2E_DIR/edges")
    [ -z "$problems" ] || e2e_fail "$name: $problems ($(cat "$E2E_DIR/edges"))"
    echo "$name: $(cat "$E2E_DIR/edges")"
  fi
  if [ "$sink" = wav ]; then
    # The device was closed: the WAV header gives the file's true lengths.
    python3 - "$E2E_DIR/stream.wav" <<'PY' || e2e_fail "$name: the WAV file was not closed"
import struct, sys
data = open(sys.argv[1], "rb").read()
riff = struct.unpack("<I", data[4:8])[0]
sys.exit(0 if riff == len(data) - 8 and len(data) > 44 else 1)
PY
  fi
  e2e_tmux kill-server 2>/dev/null || true
}

# The speaker tune lasts 3.597 s, the touch-tone alarm 3.906 s; a run's length counts from its
# first agenda text on the screen to the end of the program, and played bounds the seconds of
# samples the streams took. The text is seen through polling: a run may look a little shorter. Stops and stalls are part of the tunes' time:
# what they take is not played later. An ending signal fades the sound out and waits for the
# device to be closed: a late one plays out what it holds (some 0.5 s) first, unless a second
# signal of the same kind ends the program at once. Each key of the touch-tone alarm is a run of
# its own (its channels fade out and are silent until the next key): its runs are not counted.
# name          SON lines sink     action                   tunes bells code shortest longest runs played
cases=(
  "late-0.1       1  3  late-0.1  none                       3   0   0    10.2   13.5   3   -"
  "late-0.3       1  3  late-0.3  none                       3   0   0    10.2   14     3   -"
  "late-0.5       1  3  late-0.5  none                       3   0   0    10.2   14.5   3   -"
  "late-0.3-fm    2  3  late-0.3  none                       3   0   0    11.1   15     -   -"
  "stall          1  1  stall     none                       1   1   0    3.0    5.5    -   -"
  "slow-reader    1  1  slow      none                       1   0   0    3.0    6      -   -"
  "stopped        1  1  plain     stop:1.2:1                 1   0   0    3.0    5      2   2.8"
  "ctrlz-first    1  1  plain     ctrlz:0.3:1                1   0   0    3.0    5      2   2.8"
  "ctrlz-second   1  1  plain     ctrlz:1.2:1                1   0   0    3.0    5      2   2.8"
  "ctrlz-fm       2  1  plain     ctrlz:1.2:1                1   0   0    3.3    5.3    -   3.1"
  "ctrlz-end      1  1  plain     ctrlz:3.3:1                1   0   0    3.8    6      1   -"
  "ctrlz-over     1  1  plain     ctrlz:1.2:3                1   0   0    3.7    6.2    1   2"
  "sigint         1  1  wav       signal:1.2:INT:0-1000      0   0   130  0.9    3      1   -"
  "sigterm        2  1  wav       signal:1.2:TERM:0-1000     0   0   143  0.9    3      -   -"
  "sighup         1  1  wav       signal:1.2:HUP:0-1000      0   0   129  0.9    3      1   -"
  "sigquit        2  1  wav       signal:1.2:QUIT:0-1000     0   0   131  0.9    3      -   -"
  "sigterm-late   1  1  late-0.5  signal:1.2:TERM:350-1500   1   0   143  1.2    3.5    1   -"
  "sigterm-twice  1  1  late-0.5  signal2:1.2:TERM:0-450     1   0   143  1.0    3      x   -"
  "closes         1  1  closes    none                       0   1   0    3.0    5.5    x   -"
  "fails          2  1  fails     none                       0   1   0    3.3    5.8    x   -"
  "hangs          1  1  hangs     none                       0   1   0    3.0    6      x   -"
  "hangs-three    1  3  hangs     none                       0   3   0    10.2   14.5   x   -"
  "open-hangs     2  1  fifo      none                       0   1   0    3.3    5.2    x   -"
)
# At most this many cases at a time: the sound's timing must not depend on a crowded machine.
parallel=6
names=()
for row in "${cases[@]}"; do
  read -r name rest <<<"$row"
  [[ $name =~ ${KAVO_CASES:-.} ]] || continue
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  # shellcheck disable=SC2086
  (run_case "$name" $rest && touch "$base/$name.passed") >"$base/$name.log" 2>&1 &
  names+=("$name")
done
wait
failed=0
for name in "${names[@]}"; do
  [ -e "$base/$name.passed" ] || failed=$((failed + 1))
  cat "$base/$name.log"
done
E2E_DIR=$base
[ "$failed" = 0 ] || e2e_fail "$failed of ${#names[@]} cases failed"
e2e_pass
