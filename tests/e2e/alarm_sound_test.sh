#!/usr/bin/env bash
# The agenda alarm of a daily run, heard through the real ALSA library: a default device that
# writes raw samples to a file captures the speaker tune (SON=1) and the touch-tone alarm (SON=2);
# with a default device that cannot open, the run still lasts the alarm and ends with code 0,
# printing nothing. The output is a file, so no terminal is needed.
#   bash alarm_sound_test.sh path/to/kavo
source "$(dirname "$0")/lib.sh"
e2e_init "${1:-}"
command -v python3 >/dev/null || e2e_fail "python3 is missing"

capture="$E2E_DIR/capture.raw"
cat >"$E2E_DIR/capture.conf" <<CONF
pcm.!default {
  type file
  slave.pcm "discard"
  file "$capture"
  format "raw"
}
pcm.discard {
  type null
}
CONF
cat >"$E2E_DIR/broken.conf" <<'CONF'
pcm.!default {
  type file
  slave.pcm "nowhere"
  file "/dev/null"
}
CONF

# The run's clock starts on 14 July 1996 at noon, the day of the agenda line.
e2e_faketime_env '1996-07-14 12:00:00'

# Runs the daily run with the sound mode and an agenda line of the day, the ALSA configuration
# given; sets $status and $elapsed (seconds); its screen goes to $E2E_DIR/screen.txt.
daily_run() {
  local sound=$1 config=$2
  printf 'LONG=2.350\r\nLAT=48.850\r\nSON=%s\r\n14/07/96;Rendez-vous\r\n' "$sound" >"$E2E_WORK/KAVO.DAT"
  rm -f "$capture"
  local start end
  start=$(date +%s.%N)
  status=0
  (cd "$E2E_WORK" && e2e_bounded env "${E2E_FAKETIME_ENV[@]}" ALSA_CONFIG_PATH="$config" "$E2E_KAVO" \
    </dev/null >"$E2E_DIR/screen.txt" 2>"$E2E_DIR/stderr.txt") || status=$?
  end=$(date +%s.%N)
  elapsed=$(python3 -c "print(round($end - $start, 3))")
  grep -qF "Rendez-vous" "$E2E_DIR/screen.txt" || e2e_fail "SON=$sound: agenda text not shown"
  [ ! -s "$E2E_DIR/stderr.txt" ] || e2e_fail "SON=$sound: printed $(cat "$E2E_DIR/stderr.txt")"
}

# Measures the capture (python3, Goertzel over a Hann window) against the alarm of the mode;
# prints what is wrong, nothing when it is right.
measure() {
  python3 - "$capture" "$1" <<'PY'
import math, struct, sys
data = open(sys.argv[1], "rb").read()
samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
rate = 48000
onset = next((i for i, s in enumerate(samples) if abs(s) > 1000), None)
if onset is None:
    sys.exit(print("silent capture") or 0)

def amplitude(from_ms, to_ms, hz):
    part = samples[onset + int(from_ms * 48): onset + int(to_ms * 48)]
    n = len(part)
    if n < 2:
        return 0.0
    c = 2 * math.cos(2 * math.pi * hz / rate)
    s1 = s2 = weights = 0.0
    for i, x in enumerate(part):
        w = 0.5 - 0.5 * math.cos(2 * math.pi * i / (n - 1))
        weights += w
        s1, s2 = w * x + c * s1 - s2, s1
    return 2 * math.sqrt(max(s1 * s1 + s2 * s2 - c * s1 * s2, 0)) / weights

def strongest(from_ms, to_ms, candidates, count):
    levels = sorted(candidates, key=lambda hz: -amplitude(from_ms, to_ms, hz))
    return sorted(levels[:count])

if sys.argv[2] == "1":
    tones = [700, 1000, 800]
    for k, (hz, start, end) in enumerate([(700, 0, 999), (1000, 999, 1998), (800, 1998, 3597)]):
        found = strongest(start + 30, end - 30, tones, 1)
        if found != [hz]:
            print("tone %d: %s Hz, not %d Hz" % (k + 1, found, hz))
    if len(samples) - onset < 3597 * 48 - 480:
        print("capture ends %d ms after the first tone" % ((len(samples) - onset) // 48))
else:
    dtmf = [697, 770, 852, 941, 1209, 1336, 1477, 1633]
    pairs = {"1": [697, 1209], "4": [770, 1209], "3": [697, 1477]}
    # The first sound is channel 1's key-on, 31 ms into the alarm; a key takes 260 ms and both
    # of its tones sound from 54 to 256 ms into it.
    for k, key in enumerate("143" * 5):
        key_ms = 6 + 260 * k - 31
        found = strongest(key_ms + 74, key_ms + 236, dtmf, 2)
        if found != pairs[key]:
            print("key %d (%s): %s Hz, not %s Hz" % (k + 1, key, found, pairs[key]))
PY
}

daily_run 1 "$E2E_DIR/capture.conf"
[ "$status" = 0 ] || e2e_fail "SON=1: exit code $status"
[ -s "$capture" ] || e2e_fail "SON=1: nothing captured"
problems=$(measure 1)
[ -z "$problems" ] || e2e_fail "SON=1: $problems"

daily_run 2 "$E2E_DIR/capture.conf"
[ "$status" = 0 ] || e2e_fail "SON=2: exit code $status"
[ -s "$capture" ] || e2e_fail "SON=2: nothing captured"
problems=$(measure 2)
[ -z "$problems" ] || e2e_fail "SON=2: $problems"

# No usable device: the alarm keeps its duration (3597 ms for the speaker, about 3.9 s for FM).
for sound in 1 2; do
  daily_run "$sound" "$E2E_DIR/broken.conf"
  [ "$status" = 0 ] || e2e_fail "no device, SON=$sound: exit code $status"
  python3 -c "import sys; sys.exit(0 if $elapsed >= 3.5 else 1)" ||
    e2e_fail "no device, SON=$sound: the run took $elapsed s, less than the alarm"
done
e2e_pass
