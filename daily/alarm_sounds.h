// The alarm sounds: the speaker's three-tone tune, the FM chip's touch-tone alarm (keys 1, 4, 3
// five times on two channels of a YM3812).
// Every wait is the console's delay: the waits are the whole pacing. Nothing here reads a key.
#pragma once

#include <cstdint>

#include "settings/settings.h"

namespace kavo {

struct Devices;

// Begins an alarm: 700 Hz for 999 ms, 1000 Hz for 999 ms, 800 Hz for 1599 ms, left sounding;
// the caller silences the speaker and ends the alarm (soundAgendaAlarm does both).
void speakerAlarm(Devices& dev);
// Sets up channel 1..9 with a sine tone of the frequency word and keys it on.
void fmToneOn(Devices& dev, int channel, std::uint16_t frequencyWord);
// Keys the channel off.
void fmToneOff(Devices& dev, int channel);
// The touch-tone pair of a keypad character for 200 ms on channels 1 and 2; a character that is
// not on the keypad plays nothing.
void fmPlayKey(Devices& dev, char key);
// An alarm from its beginning to its end: fmInit and the keys 1, 4, 3 five times. A ProgramEnd
// from one of its waits ends the alarm there and goes on to the caller.
void fmAlarm(Devices& dev);
// The agenda's alarm in the chosen sound mode, blocking until it is over: the FM alarm, the
// speaker alarm then silence, or nothing. A ProgramEnd from one of its waits ends the alarm
// there, as its tune's end does, and goes on to the caller.
void soundAgendaAlarm(Devices& dev, SoundMode mode);

// The steps of the FM alarm below fmToneOn, for the tests.
namespace detail {
// Register to port 388h, 1 ms, value to port 389h, 1 ms.
void fmWrite(Devices& dev, std::uint8_t reg, std::uint8_t value);
// Waveform select on, melodic mode.
void fmInit(Devices& dev);
}  // namespace detail

}  // namespace kavo
