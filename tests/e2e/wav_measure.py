#!/usr/bin/env python3
"""Measures a WAV capture of an agenda alarm (16-bit mono at 48000 Hz, as the ALSA file device
writes it) and prints what is wrong with it, one line per fault, nothing when it is right.

  wav_measure.py tones  FILE MODE   the alarm's tones: SON=1 its three, SON=2 its fifteen keys
  wav_measure.py levels FILE MODE   no sample above 1.3 times the plateau (SON=2: away from the
                                    chip's own steps at its key-ons and key-offs), and the last
                                    millisecond that sounds under a tenth of it
  wav_measure.py runs   FILE HZ     SON=1 stopped once during the tone of HZ: no tone longer
                                    than its own length, and the stop fades out
  wav_measure.py edges  RUNS FILE.. one stream a file (a FILE that is no WAV file is raw samples,
                                    a pipe sink's): RUNS sounding runs in all (parted by 5 ms of
                                    silence; "-": any number), and every edge smooth (the steps
                                    between two samples in a run's first and last millisecond
                                    under a quarter of the largest one of the sound), but for the
                                    start of a stream, the tune's own (a square wave starts on
                                    its edge)
  wav_measure.py edges-cut RUNS FILE..  the same, but for the end of a run that another follows
                                    in its stream: the process was stopped without a word, or
                                    the device held its samples, and what it held then is
                                    dropped (the stop cuts it; only the resume must fade in)

Times are counted from the first clearly sounding sample (the onset). The speaker tune sounds
from it; the FM alarm's first sound is channel 1's key-on, 31 ms into the alarm.
"""
import math
import struct
import sys

RATE = 48000
PER_MS = RATE // 1000
SPEAKER_TONES = [(700, 0, 999), (1000, 999, 1998), (800, 1998, 3597)]  # hz, from, to (ms)
FM_KEYS = "143" * 5
FM_PAIRS = {"1": [697, 1209], "4": [770, 1209], "3": [697, 1477]}
DTMF = [697, 770, 852, 941, 1209, 1336, 1477, 1633]
FM_ONSET_MS = 31  # channel 1's key-on in the first key: 6 ms of fmInit, then 12 writes of 2 ms, +1
FM_KEY_MS = 260
# The register writes of each key that step the chip's output (key-on of channels 1 and 2, their
# key-offs), in ms from the key's start: the chip's own steps, which its AC coupling turns into
# excursions above the plateau for a few milliseconds.
FM_STEPS_MS = [25, 53, 257, 259]
FM_STEP_SPAN_MS = (-4, 12)  # the onset is seen a little after the first key-on


def samples_of(name, raw_allowed=False):
    data = open(name, "rb").read()
    if raw_allowed and data[:4] != b"RIFF":
        return struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(print("not a WAV file") or 0)
    at = 12
    while at + 8 <= len(data):
        kind, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if kind == b"data":
            # The length fields are written when the device closes; a capture cut short has 0.
            body = data[at + 8:]
            return struct.unpack("<%dh" % (len(body) // 2), body[: len(body) // 2 * 2])
        at += 8 + size
    sys.exit(print("no data chunk") or 0)


def onset_of(samples):
    return next((i for i, s in enumerate(samples) if abs(s) > 1000), None)


def amplitude(part, hz):
    """The amplitude of a sine of hz in the samples (Goertzel over a Hann window)."""
    n = len(part)
    if n < 2:
        return 0.0
    c = 2 * math.cos(2 * math.pi * hz / RATE)
    s1 = s2 = weights = 0.0
    for i, x in enumerate(part):
        w = 0.5 - 0.5 * math.cos(2 * math.pi * i / (n - 1))
        weights += w
        s1, s2 = w * x + c * s1 - s2, s1
    return 2 * math.sqrt(max(s1 * s1 + s2 * s2 - c * s1 * s2, 0)) / weights


class Capture:
    def __init__(self, name):
        self.samples = samples_of(name)
        self.onset = onset_of(self.samples)
        if self.onset is None:
            sys.exit(print("silent capture") or 0)

    def part(self, from_ms, to_ms):
        return self.samples[max(self.onset + int(from_ms * PER_MS), 0):
                            max(self.onset + int(to_ms * PER_MS), 0)]

    def strongest(self, from_ms, to_ms, candidates, count):
        part = self.part(from_ms, to_ms)
        levels = sorted(candidates, key=lambda hz: -amplitude(part, hz))
        return sorted(levels[:count])

    def peak(self, from_ms, to_ms):
        return max((abs(s) for s in self.part(from_ms, to_ms)), default=0)


def fm_key_ms(k):
    """The start of key k (from 0) in ms from the onset."""
    return 6 + FM_KEY_MS * k - FM_ONSET_MS


def tones(cap, mode):
    if mode == "1":
        for k, (hz, start, end) in enumerate(SPEAKER_TONES):
            found = cap.strongest(start + 30, end - 30, [t for t, _, _ in SPEAKER_TONES], 1)
            if found != [hz]:
                print("tone %d: %s Hz, not %d Hz" % (k + 1, found, hz))
        if len(cap.samples) - cap.onset < 3597 * PER_MS - 480:
            print("capture ends %d ms after the first tone" % ((len(cap.samples) - cap.onset) // PER_MS))
    else:
        # Both tones of a key sound from 54 to 256 ms into it.
        for k, key in enumerate(FM_KEYS):
            found = cap.strongest(fm_key_ms(k) + 74, fm_key_ms(k) + 236, DTMF, 2)
            if found != FM_PAIRS[key]:
                print("key %d (%s): %s Hz, not %s Hz" % (k + 1, key, found, FM_PAIRS[key]))


def levels(cap, mode):
    samples = cap.samples
    if mode == "1":
        # The square wave's level in the middle of each tone.
        plateau = min(cap.peak(start + 100, end - 100) for _, start, end in SPEAKER_TONES)
        judged = range(len(samples))
    else:
        plateau = min(cap.peak(fm_key_ms(k) + 80, fm_key_ms(k) + 230) for k in range(len(FM_KEYS)))
        stepped = set()
        for k in range(len(FM_KEYS)):
            for step in FM_STEPS_MS:
                start = cap.onset + (fm_key_ms(k) + step + FM_STEP_SPAN_MS[0]) * PER_MS
                stepped.update(range(start, start + (FM_STEP_SPAN_MS[1] - FM_STEP_SPAN_MS[0]) * PER_MS))
        judged = (i for i in range(len(samples)) if i not in stepped)
    if plateau < 2000:
        return print("no plateau: the tones peak at %d" % plateau)
    worst = max(judged, key=lambda i: abs(samples[i]))
    if abs(samples[worst]) > 1.3 * plateau:
        print("sample %d at %.2f ms is %.2f times the plateau %d" %
              (samples[worst], (worst - cap.onset) / PER_MS, abs(samples[worst]) / plateau, plateau))
    last = max(i for i, s in enumerate(samples) if s != 0)
    tail = max(abs(s) for s in samples[max(last + 1 - PER_MS, 0):last + 1])
    if tail >= plateau / 10:
        print("the last millisecond that sounds peaks at %d, %.2f of the plateau %d" %
              (tail, tail / plateau, plateau))


def runs(cap, cut_hz):
    """The speaker tune stopped once (Ctrl+Z) during the tone cut_hz, in 5 ms steps."""
    tones_hz = [hz for hz, _, _ in SPEAKER_TONES]
    lengths = {hz: end - start for hz, start, end in SPEAKER_TONES}
    plateau = cap.peak(100, 900)
    step = 5
    spans = []  # [hz or 0 for silence, from_ms, to_ms]
    for at in range(0, (len(cap.samples) - cap.onset) // PER_MS - step + 1, step):
        if cap.peak(at, at + step) < plateau / 10:
            what = 0
        else:
            what = max(tones_hz, key=lambda hz: amplitude(cap.part(at - 5, at + 10), hz))
        if spans and spans[-1][0] == what:
            spans[-1][2] = at + step
        else:
            spans.append([what, at, at + step])
    print(" ".join("%d:%d" % (hz, b - a) for hz, a, b in spans), file=sys.stderr)
    heard = [s for s in spans if s[0]]
    if [s[0] for s in heard] != tones_hz:
        return print("tones in this order: %s" % [(hz, b - a) for hz, a, b in heard])
    for hz, start, end in heard:
        # A window at each end may straddle a change, and a stop fades out over 6 ms.
        if end - start > lengths[hz] + 2 * step + 6:
            print("%d Hz sounds %d ms, longer than its %d ms" % (hz, end - start, lengths[hz]))
    cut = next(s for s in heard if s[0] == cut_hz)
    if cut[2] - cut[1] > lengths[cut_hz] - 100:
        print("the stop did not cut the %d Hz tone (it sounds %d ms)" % (cut_hz, cut[2] - cut[1]))
    # The stop: the device got the fade, then nothing until the cushion of the resume. The last
    # millisecond before that silence is under a tenth of the plateau.
    samples, silences = cap.samples, 0
    i = cap.onset
    while i < len(samples):
        if samples[i] != 0:
            i += 1
            continue
        j = i
        while j < len(samples) and samples[j] == 0:
            j += 1
        if j - i >= step * PER_MS and j < len(samples):
            silences += 1
            tail = max(abs(s) for s in samples[max(i - PER_MS, 0):i])
            if tail >= plateau / 10:
                print("the sound stops at %d ms on %d, not faded out" % ((i - cap.onset) // PER_MS, tail))
        i = j
    if silences != 1:
        print("%d silences within the tune, not the one of the stop" % silences)


def sounding_runs(samples):
    """The runs of sound, parted by 5 ms of exact silence, as [from, to) sample indexes."""
    runs, i, n = [], 0, len(samples)
    while i < n:
        if samples[i] == 0:
            i += 1
            continue
        j, zeros = i, 0
        while j < n and zeros < 5 * PER_MS:
            zeros = zeros + 1 if samples[j] == 0 else 0
            j += 1
        runs.append((i, j - zeros))
        i = j
    return runs


def edges(expected_runs, names, cut_stops=False):
    """Each stream in a file of its own (raw, or WAV)."""
    streams = [samples_of(name, raw_allowed=True) for name in names]
    found = [(k, run) for k, samples in enumerate(streams) for run in sounding_runs(samples)]
    if expected_runs != "-" and len(found) != int(expected_runs):
        print("%d sounding runs, not %s: %s" % (len(found), expected_runs,
              " ".join("%d:%d-%d ms" % (k, a // PER_MS, b // PER_MS) for k, (a, b) in found)))

    def steps(samples, a, b):
        a, b = max(a, 0), min(b, len(samples))
        return max((abs(samples[i + 1] - samples[i]) for i in range(a, b - 1)), default=0)
    if not found:
        return
    own = max(steps(streams[k], a, b) for k, (a, b) in found)
    worst, first = 0, set()
    for n, (k, (a, b)) in enumerate(found):
        samples = streams[k]
        # A stream's first sound is the tune's own start (a square wave starts on its edge).
        followed = n + 1 < len(found) and found[n + 1][0] == k
        judged = [] if cut_stops and followed else [("end", steps(samples, b - PER_MS, b + 1))]
        if k in first:
            judged.append(("start", steps(samples, a - 1, a + PER_MS)))
        first.add(k)
        for where, step in judged:
            worst = max(worst, step)
            if step >= own / 4:
                print("stream %d, the run at %d ms: its %s steps by %d, the sound's largest step "
                      "being %d" % (k + 1, a // PER_MS, where, step, own))
    print("runs=%d largest-step=%d largest-edge-step=%d" % (len(found), own, worst), file=sys.stderr)


def main():
    what, name = sys.argv[1], sys.argv[2]
    if what in ("edges", "edges-cut"):
        return edges(sys.argv[2], sys.argv[3:], what == "edges-cut")
    cap = Capture(name)
    if what == "tones":
        tones(cap, sys.argv[3])
    elif what == "levels":
        levels(cap, sys.argv[3])
    elif what == "runs":
        runs(cap, int(sys.argv[3]))


if __name__ == "__main__":
    main()
