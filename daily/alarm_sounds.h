// The alarm sounds: the speaker's three-tone tune, the FM chip's touch-tone alarm (keys 1, 4, 3
// five times on two channels of a YM3812).
// Every wait is the console's delay: the waits are the whole pacing. Nothing here reads a key.
#pragma once

#include <array>
#include <cstdint>

#include "settings/settings.h"
#include "sound/sound.h"

namespace kavo {

struct Devices;

// YM3812 register offset of each operator slot, slots 1 to 18 (the chip's register map).
inline constexpr std::array<std::uint8_t, 18> FmOperatorOffsets = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05,  // slots 1-6
    0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,  // slots 7-12
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15,  // slots 13-18
};

// Modulator and carrier slot of each channel, channels 1 to 9 (the chip's register map).
inline constexpr std::array<int, 9> FmModulatorSlots = {1, 2, 3, 7, 8, 9, 13, 14, 15};
inline constexpr std::array<int, 9> FmCarrierSlots = {4, 5, 6, 10, 11, 12, 16, 17, 18};

// Frequency words (F-number | block << 10) of the eight touch-tone frequencies of ITU-T Q.23;
// the chip sounds F-number × 49716 / 2^(20 − block) Hz.
//                                          word         F-number block  sounded
// clang-format off
inline constexpr std::uint16_t Dtmf697Hz  = 0x1396;  //    918      4     696.4 Hz
inline constexpr std::uint16_t Dtmf770Hz  = 0x13F7;  //   1015      4     770.0 Hz
inline constexpr std::uint16_t Dtmf852Hz  = 0x1631;  //    561      5     851.2 Hz
inline constexpr std::uint16_t Dtmf941Hz  = 0x166C;  //    620      5     940.7 Hz
inline constexpr std::uint16_t Dtmf1209Hz = 0x171D;  //    797      5    1209.2 Hz
inline constexpr std::uint16_t Dtmf1336Hz = 0x1770;  //    880      5    1335.1 Hz
inline constexpr std::uint16_t Dtmf1477Hz = 0x17CD;  //    973      5    1476.2 Hz
inline constexpr std::uint16_t Dtmf1633Hz = 0x1A1A;  //    538      6    1632.5 Hz
// clang-format on

// The keypad in the order of the two tables below: keys 1 to 16.
inline constexpr std::array<char, 16> DtmfKeys = {'1', '2', '3', '4', '5', '6', '7', '8',
                                                  '9', '0', '*', '#', 'A', 'B', 'C', 'D'};

// Low-group tone of each key (the keypad's rows).
inline constexpr std::array<std::uint16_t, 16> DtmfLowGroup = {
    Dtmf697Hz, Dtmf697Hz, Dtmf697Hz,             // 1 2 3
    Dtmf770Hz, Dtmf770Hz, Dtmf770Hz,             // 4 5 6
    Dtmf852Hz, Dtmf852Hz, Dtmf852Hz,             // 7 8 9
    Dtmf941Hz, Dtmf941Hz, Dtmf941Hz,             // 0 * #
    Dtmf697Hz, Dtmf770Hz, Dtmf852Hz, Dtmf941Hz,  // A B C D
};

// High-group tone of each key (the keypad's columns).
inline constexpr std::array<std::uint16_t, 16> DtmfHighGroup = {
    Dtmf1209Hz, Dtmf1336Hz, Dtmf1477Hz,              // 1 2 3
    Dtmf1209Hz, Dtmf1336Hz, Dtmf1477Hz,              // 4 5 6
    Dtmf1209Hz, Dtmf1336Hz, Dtmf1477Hz,              // 7 8 9
    Dtmf1336Hz, Dtmf1209Hz, Dtmf1477Hz,              // 0 * #
    Dtmf1633Hz, Dtmf1633Hz, Dtmf1633Hz, Dtmf1633Hz,  // A B C D
};

static_assert(DtmfLowGroup.size() == DtmfKeys.size() && DtmfHighGroup.size() == DtmfKeys.size());
static_assert(FmModulatorSlots.size() == FmCarrierSlots.size());

// Begins an alarm: 700 Hz for 999 ms, 1000 Hz for 999 ms, 800 Hz for 1599 ms, left sounding;
// the caller silences the speaker and ends the alarm (soundAgendaAlarm does both).
void speakerAlarm(Devices& dev);
// The five registers of one operator slot (1..18).
void fmSetOperator(Devices& dev, int slot, std::uint8_t r20, std::uint8_t r40, std::uint8_t r60,
                   std::uint8_t r80, std::uint8_t rE0);
// Sets up channel 1..9 with a sine tone of the frequency word and keys it on.
void fmToneOn(Devices& dev, int channel, std::uint16_t frequencyWord);
// Keys the channel off.
void fmToneOff(Devices& dev, int channel);
// The touch-tone pair of a keypad character for 200 ms on channels 1 and 2; a character that is
// not on the keypad plays nothing.
void fmPlayKey(Devices& dev, char key);
// An alarm from its beginning to its end: fmInit and the keys 1, 4, 3 five times.
void fmAlarm(Devices& dev);
// The agenda's alarm in the chosen sound mode, blocking until it is over: the FM alarm, the
// speaker alarm then silence, or nothing. A ProgramEnd from one of its waits ends the alarm
// (silence, endAlarm) and goes on to the caller.
void soundAgendaAlarm(Devices& dev, SoundMode mode);

// The steps of the FM alarm below fmSetOperator, for the tests.
namespace detail {
// Register to port 388h, 1 ms, value to port 389h, 1 ms.
void fmWrite(Devices& dev, std::uint8_t reg, std::uint8_t value);
// Waveform select on, melodic mode.
void fmInit(Devices& dev);
}  // namespace detail

}  // namespace kavo
