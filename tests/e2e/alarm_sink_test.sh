#!/usr/bin/env bash
# The agenda alarm into an audio device that fails, in both sound modes: the default ALSA device
# writes into a pipe whose reader closes at once (the writes fail, the audio thread must not die
# of SIGPIPE), or whose reader never reads (the writes block, then the drain and the close). The
# run keeps its course: exit code 0, the whole report on the screen and in the report file, the
# same as without sound, within the alarm's length plus 2 s. The output is a file, and once a
# terminal, which is given back.
#   bash alarm_sink_test.sh path/to/kavo
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"
command -v python3 >/dev/null || e2e_fail "python3 is missing"

# A default device writing its samples into the standard input of a command.
sink_configuration() {
  cat <<CONF
pcm.!default {
  type file
  slave.pcm "discard"
  file "|$1"
  format "raw"
}
pcm.discard {
  type null
}
CONF
}
sink_configuration "exec true" >"$E2E_DIR/closed.conf"
# The reader that never reads records its pid, to be ended by this test.
sink_configuration "echo \$\$ >>$E2E_DIR/sleepers; exec sleep 600" >"$E2E_DIR/blocked.conf"
end_sleepers() {
  if [ -e "$E2E_DIR/sleepers" ]; then
    while read -r pid; do kill "$pid" 2>/dev/null || true; done <"$E2E_DIR/sleepers"
  fi
  e2e_cleanup
}
trap end_sleepers EXIT

# The real clock: under a faked monotonic clock the audio thread's deadlines are not kept (the
# waits of its condition variables run on the kernel's clock). The runs take under a minute, so
# from 23:58 the test waits for the new day: every run then has the same date.
while [ "$(date +%H%M)" -ge 2358 ]; do sleep 5; done
today=$(date +%d/%m/%y)
# Runs the daily run with the sound mode and the ALSA configuration; its screen goes to
# $E2E_DIR/screen.$name, its report file to $E2E_DIR/report.$name; sets $status and $elapsed.
daily_run() {
  local name=$1 sound=$2 config=$3
  printf 'LONG=2.350\r\nLAT=48.850\r\nSON=%s\r\n%s;Rendez-vous\r\n' "$sound" "$today" >"$E2E_WORK/KAVO.DAT"
  rm -f "$E2E_WORK/kavo.txt"
  local start end
  start=$(date +%s.%N)
  status=0
  (cd "$E2E_WORK" && ALSA_CONFIG_PATH="$config" timeout 60 "$E2E_KAVO" </dev/null \
    >"$E2E_DIR/screen.$name" 2>"$E2E_DIR/stderr.$name") || status=$?
  end=$(date +%s.%N)
  elapsed=$(python3 -c "print(round($end - $start, 3))")
  # The clock of the last row runs on; everything else must be the same.
  sed 's/[0-9][0-9]:[0-9][0-9]:[0-9][0-9]/hh:mm:ss/' "$E2E_DIR/screen.$name" >"$E2E_DIR/screen.$name.masked"
  cp "$E2E_WORK/kavo.txt" "$E2E_DIR/report.$name" 2>/dev/null || true
}

# The reference: the same day without sound.
daily_run silent 0 "$E2E_DIR/closed.conf"
[ "$status" = 0 ] || e2e_fail "without sound: exit code $status"
grep -qF "Semaine" "$E2E_DIR/screen.silent" || e2e_fail "without sound: no report body"
[ "$(tr -d '\r' <"$E2E_DIR/report.silent" | wc -l)" = 11 ] || e2e_fail "without sound: no whole report file"

# sink, sound mode, the alarm's length in seconds
cases=(
  "closed  1 3.597"
  "closed  2 3.906"
  "blocked 1 3.597"
  "blocked 2 3.906"
)
for row in "${cases[@]}"; do
  read -r sink sound length <<<"$row"
  what="SON=$sound, sink $sink"
  daily_run "$sink.$sound" "$sound" "$E2E_DIR/$sink.conf"
  [ "$status" = 0 ] || e2e_fail "$what: exit code $status"
  [ ! -s "$E2E_DIR/stderr.$sink.$sound" ] || e2e_fail "$what: printed $(cat "$E2E_DIR/stderr.$sink.$sound")"
  cmp -s "$E2E_DIR/screen.silent.masked" "$E2E_DIR/screen.$sink.$sound.masked" ||
    e2e_fail "$what: the screen differs from the run without sound: $(diff "$E2E_DIR/screen.silent.masked" "$E2E_DIR/screen.$sink.$sound.masked")"
  cmp -s "$E2E_DIR/report.silent" "$E2E_DIR/report.$sink.$sound" ||
    e2e_fail "$what: the report file differs from the run without sound"
  python3 -c "import sys; sys.exit(0 if $length <= $elapsed <= $length + 2 else 1)" ||
    e2e_fail "$what: the run took $elapsed s, for an alarm of $length s"
  echo "$E2E_NAME: $what: $elapsed s"
done

# On a real terminal, the device that blocks: the report stays on the screen above the prompt
# and the terminal is given back as it was found.
printf 'LONG=2.350\r\nLAT=48.850\r\nSON=1\r\n%s;Rendez-vous\r\n' "$today" >"$E2E_WORK/KAVO.DAT"
e2e_start --env ALSA_CONFIG_PATH="$E2E_DIR/blocked.conf"
e2e_wait_exit
[ "$(e2e_rc)" = 0 ] || e2e_fail "on a terminal, sink blocked: exit code $(e2e_rc)"
e2e_expect_terminal_given_back
e2e_row 7 | grep -qF "Semaine" || e2e_fail "on a terminal, sink blocked: no report body"
[ "$(wc -l <"$E2E_DIR/sleepers")" = 3 ] || e2e_fail "the blocking sink was not started three times"
e2e_pass
