// The alarm sounds: the speaker's three-tone tune, the FM chip's touch-tone alarm (keys 1, 4, 3
// five times on two channels of a YM3812), and the silent refusal pause of the field editor.
// Every wait is the console's delay: the waits are the whole pacing.
#pragma once

#include <cstdint>

namespace kavo {

struct Devices;

// Waits 40 ms, then silences the speaker.
void refusalPause(Devices& dev);
// 700 Hz for 999 ms, 1000 Hz for 999 ms, 800 Hz for 1599 ms, left sounding.
void speakerAlarm(Devices& dev);
// Register to port 388h, 1 ms, value to port 389h, 1 ms.
void fmWrite(Devices& dev, std::uint8_t reg, std::uint8_t value);
// Waveform select on, melodic mode.
void fmInit(Devices& dev);
// The five registers of one operator slot (1..18).
void fmSetOperator(Devices& dev, int slot, std::uint8_t r20, std::uint8_t r40, std::uint8_t r60,
                   std::uint8_t r80, std::uint8_t rE0);
// Sets up channel 1..9 with a sine tone of the frequency word and keys it on.
void fmToneOn(Devices& dev, int channel, std::uint16_t frequencyWord);
// Keys the channel off.
void fmToneOff(Devices& dev, int channel);
// The touch-tone pair of a keypad character for 200 ms on channels 1 and 2.
void fmPlayKey(Devices& dev, char key);
// fmInit and the keys 1, 4, 3 five times.
void fmAlarm(Devices& dev);

}  // namespace kavo
