#!/usr/bin/env bash
# The agenda alarm of a daily run, heard through the real ALSA library: a default device that
# writes a WAV file captures the speaker tune (SON=1) and the touch-tone alarm (SON=2), each with
# its tones, no sample far above its plateau and a fade to silence at its end; only SON=2 loads
# AdPlug, and with AdPlug hidden SON=1 still sounds while SON=2 rings the bell. With a default
# device that cannot open, the run still lasts the alarm and ends with code 0, printing nothing.
# The output is a file, so no terminal is needed.
#   bash alarm_sound_test.sh path/to/kavo
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"
command -v python3 >/dev/null || e2e_fail "python3 is missing"
measure="$(dirname "$0")/wav_measure.py"

capture="$E2E_DIR/capture.wav"
e2e_capture_conf "$E2E_DIR/capture.conf" "$capture"
cat >"$E2E_DIR/broken.conf" <<'CONF'
pcm.!default {
  type file
  slave.pcm "nowhere"
  file "/dev/null"
}
CONF
# AdPlug hidden: files of its names that the dynamic linker finds first and cannot load.
mkdir "$E2E_DIR/no-adplug"
touch "$E2E_DIR/no-adplug/libadplug-2.3.3.so.0" "$E2E_DIR/no-adplug/libadplug.so"

# The run's clock starts on 14 July 1996 at noon, the day of the agenda line.
e2e_faketime_env '1996-07-14 12:00:00'

# Runs the daily run with the sound mode and an agenda line of the day, the ALSA configuration
# given, and more environment if any; sets $status and $elapsed (seconds), and $libraries: the
# audio libraries mapped while it plays (asound, adplug), seen once the device is open.
daily_run() {
  local sound=$1 config=$2
  shift 2
  printf 'LONG=2.350\r\nLAT=48.850\r\nSON=%s\r\n14/07/96;Rendez-vous\r\n' "$sound" >"$E2E_WORK/KAVO.DAT"
  rm -f "$capture"
  local start end pid
  start=$(date +%s.%N)
  (cd "$E2E_WORK" && exec env "${E2E_FAKETIME_ENV[@]}" ALSA_CONFIG_PATH="$config" "$@" "$E2E_KAVO" \
    </dev/null \
    >"$E2E_DIR/screen.txt" 2>"$E2E_DIR/stderr.txt") &
  pid=$!
  libraries=""
  for ((tries = E2E_TIMEOUT * 100; tries > 0; tries--)); do
    if [ -e "$capture" ]; then
      libraries=$(grep -o -e 'libasound' -e 'libadplug' "/proc/$pid/maps" 2>/dev/null | sort -u | tr '\n' ' ' || true)
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  # $pid is kavo itself (env execs it), so its maps are the program's; bounded by hand.
  for ((tries = E2E_TIMEOUT * 100; tries > 0; tries--)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    e2e_fail "SON=$sound: ran past the time-out of $E2E_TIMEOUT s"
  fi
  status=0
  wait "$pid" || status=$?
  end=$(date +%s.%N)
  elapsed=$(python3 -c "print(round($end - $start, 3))")
  grep -qF "Rendez-vous" "$E2E_DIR/screen.txt" || e2e_fail "SON=$sound: agenda text not shown"
  [ ! -s "$E2E_DIR/stderr.txt" ] || e2e_fail "SON=$sound: printed $(cat "$E2E_DIR/stderr.txt")"
}

# Fails unless the capture holds the alarm of the mode, cleanly.
expect_alarm_captured() {
  local sound=$1 what=$2 problems
  [ -s "$capture" ] || e2e_fail "$what: nothing captured"
  problems=$(python3 "$measure" tones "$capture" "$sound")
  [ -z "$problems" ] || e2e_fail "$what: $problems"
  problems=$(python3 "$measure" levels "$capture" "$sound")
  [ -z "$problems" ] || e2e_fail "$what: $problems"
}

# sound mode, the audio libraries it maps
for row in "1 libasound" "2 libadplug libasound"; do
  read -r sound expected <<<"$row"
  daily_run "$sound" "$E2E_DIR/capture.conf"
  [ "$status" = 0 ] || e2e_fail "SON=$sound: exit code $status"
  expect_alarm_captured "$sound" "SON=$sound"
  [ "$libraries" = "$expected " ] || e2e_fail "SON=$sound: the libraries mapped are \"$libraries\", not \"$expected\""
done

# Without AdPlug the speaker needs ALSA alone; the FM alarm rings the bell, opening no device.
daily_run 1 "$E2E_DIR/capture.conf" LD_LIBRARY_PATH="$E2E_DIR/no-adplug"
[ "$status" = 0 ] || e2e_fail "no AdPlug, SON=1: exit code $status"
expect_alarm_captured 1 "no AdPlug, SON=1"
daily_run 2 "$E2E_DIR/capture.conf" LD_LIBRARY_PATH="$E2E_DIR/no-adplug"
[ "$status" = 0 ] || e2e_fail "no AdPlug, SON=2: exit code $status"
[ ! -e "$capture" ] || e2e_fail "no AdPlug, SON=2: the device was opened"
python3 -c "import sys; sys.exit(0 if $elapsed >= 3.8 else 1)" ||
  e2e_fail "no AdPlug, SON=2: the run took $elapsed s, less than the alarm"

# No usable device: the alarm keeps its duration (3597 ms for the speaker, about 3.9 s for FM).
for sound in 1 2; do
  daily_run "$sound" "$E2E_DIR/broken.conf"
  [ "$status" = 0 ] || e2e_fail "no device, SON=$sound: exit code $status"
  python3 -c "import sys; sys.exit(0 if $elapsed >= 3.5 else 1)" ||
    e2e_fail "no device, SON=$sound: the run took $elapsed s, less than the alarm"
done
e2e_pass
