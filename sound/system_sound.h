// The machine's own sound: the speaker and the FM chip synthesised into the default audio
// device, or the terminal bell once per alarm when the alarm cannot be sounded (no libasound,
// no AdPlug for the FM chip, no usable device).
//
// libasound is opened when the first alarm begins, AdPlug when the first FM alarm does. One audio
// thread makes every call on the device (open, write, drain, close) and renders the sound mixer
// into it, paced by the monotonic clock: the events of the program thread carry their monotonic
// times, and each block of samples is written once the moment of its last sample has passed, so
// that every tone change and register write is heard a fixed short time (SoundLeadMs) after it
// was made, also on a device that takes samples without waiting. Only between beginAlarm and
// endAlarm is anything written; after the end the stream fades out, drains and closes while the
// program goes on, and the thread then sleeps until the next alarm.
//
// The program thread never waits on the device without a deadline: the opening must answer
// within half of SoundDeviceWaitMs, and a stream must be closed within the other half after its
// alarm's end, by the next alarm or the program's end. A device that misses its deadline is given
// up on for the rest of the run (its thread may stay blocked in it): later alarms ring the bell.
// A write that fails (a sink that has gone away) ends that alarm's sound, never the program.
// A device that has taken no samples yet has not failed (a sound server may take a new stream's
// first samples a second late): the alarm's timeline then starts when it first takes some, and
// the whole tune plays. A device that takes none within 1.5 s of its opening, that fails, or
// that stops taking samples (a write that does not come back within SoundDeviceWaitMs) before
// the alarm's end rings the bell then, once for the alarm. A device that took its samples up to
// the end gets its latency and its late start on top of the close deadline (2 s at the most).
//
// A suspend (Ctrl+Z, told by the console) fades the sound out before the program stops. On the
// resume, and after a stop or a stall that nothing told (SIGSTOP, a device that held its
// samples), what the device still holds is dropped, and the stream goes on where the alarm's
// timeline stands once the program has caught up with it, after a new cushion, fading in: what
// fell in the gap is not played later, and nothing from before the stop is heard after it.
#pragma once

#include <functional>
#include <memory>

#include "sound/pcm_device.h"
#include "sound/sound.h"

namespace kavo {

// How long after an event it is heard: the silence the device gets before the first block.
inline constexpr int SoundLeadMs = 15;
// The longest the program waits for the audio device in one alarm.
inline constexpr int SoundDeviceWaitMs = 500;

// What the sound backend needs of the terminal: its bell (rung from the program thread or from
// the audio threads), a socket to hear of its suspends on, and, while an alarm sounds, an end in
// order on the signals that end the program.
struct SoundHost {
  std::function<void()> ringBell;
  std::function<void(int socketFd)> reportSuspendsTo;  // -1: no more reports
  std::function<void(bool alarmSounds)> alarmUnderWay;
};

// The sound backend of a real run; rings the host's bell when an alarm cannot be sounded, and
// hears of the host's suspends. Destroying it finishes a sound still playing first.
std::unique_ptr<Sound> makeSystemSound(SoundHost host);
// The same into the devices of another opener than ALSA's default device (the tests' stand-ins).
std::unique_ptr<Sound> makeSystemSound(SoundHost host, PcmOpener opener);

}  // namespace kavo
