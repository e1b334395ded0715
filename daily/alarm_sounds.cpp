#include "daily/alarm_sounds.h"

#include <array>

#include "devices/devices.h"
#include "files/program_end.h"
#include "sound/sound.h"

namespace kavo {

using detail::fmWrite;

namespace {

constexpr int FmPortWaitMs = 1;
constexpr int FmKeyMs = 200;

// The speaker alarm's tones in order.
struct SpeakerTone {
  int hz;
  int durationMs;
};
constexpr SpeakerTone SpeakerTune[] = {
    {700, 999},
    {1000, 999},
    {800, 1599},
};

// clang-format off
constexpr char FmAlarmKeys[] = {'1', '4', '3', '1', '4', '3', '1', '4', '3',
                                '1', '4', '3', '1', '4', '3'};
// clang-format on

// YM3812 registers.
// clang-format off
constexpr std::uint8_t RegWaveformSelect     = 0x01;  // bit 5 enables the waveform select
constexpr std::uint8_t RegTimerControl       = 0x08;
constexpr std::uint8_t RegRhythm             = 0xBD;  // rhythm mode, tremolo and vibrato depth
constexpr std::uint8_t RegMultiple           = 0x20;  // + operator offset
constexpr std::uint8_t RegLevel              = 0x40;  // + operator offset
constexpr std::uint8_t RegAttackDecay        = 0x60;  // + operator offset
constexpr std::uint8_t RegSustainRelease     = 0x80;  // + operator offset
constexpr std::uint8_t RegWaveform           = 0xE0;  // + operator offset
constexpr std::uint8_t RegFrequencyLow       = 0xA0;  // + channel − 1
constexpr std::uint8_t RegKeyBlock           = 0xB0;  // + channel − 1
constexpr std::uint8_t RegFeedbackConnection = 0xC0;  // + channel − 1
constexpr std::uint8_t KeyOnBit              = 0x20;  // in RegKeyBlock
// clang-format on

// The YM3812's register map, slots and channels numbered from 1.
// clang-format off
// Register offset of each operator slot.
constexpr std::array<std::uint8_t, 18> FmOperatorOffsets = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05,  // slots  1 to  6
    0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,  // slots  7 to 12
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15,  // slots 13 to 18
};
// Modulator and carrier slot of each channel.
//                                     channel   1  2  3   4   5   6   7   8   9
constexpr std::array<int, 9> FmModulatorSlots = {1, 2, 3,  7,  8,  9, 13, 14, 15};
constexpr std::array<int, 9> FmCarrierSlots   = {4, 5, 6, 10, 11, 12, 16, 17, 18};
// clang-format on
static_assert(FmModulatorSlots.size() == FmCarrierSlots.size());

// Frequency words (F-number | block << 10) of the eight touch-tone frequencies of ITU-T Q.23;
// the chip sounds F-number × 49716 / 2^(20 − block) Hz.
//                                   word         F-number block  sounded
// clang-format off
constexpr std::uint16_t Dtmf697Hz  = 0x1396;  //    918      4     696.4 Hz
constexpr std::uint16_t Dtmf770Hz  = 0x13F7;  //   1015      4     770.0 Hz
constexpr std::uint16_t Dtmf852Hz  = 0x1631;  //    561      5     851.2 Hz
constexpr std::uint16_t Dtmf941Hz  = 0x166C;  //    620      5     940.7 Hz
constexpr std::uint16_t Dtmf1209Hz = 0x171D;  //    797      5    1209.2 Hz
constexpr std::uint16_t Dtmf1336Hz = 0x1770;  //    880      5    1335.1 Hz
constexpr std::uint16_t Dtmf1477Hz = 0x17CD;  //    973      5    1476.2 Hz
constexpr std::uint16_t Dtmf1633Hz = 0x1A1A;  //    538      6    1632.5 Hz
// clang-format on

// The keypad in the order of the two tables below: keys 1 to 16.
constexpr std::array<char, 16> DtmfKeys = {'1', '2', '3', '4', '5', '6', '7', '8',
                                           '9', '0', '*', '#', 'A', 'B', 'C', 'D'};

// Low-group tone of each key (the keypad's rows).
constexpr std::array<std::uint16_t, 16> DtmfLowGroup = {
    Dtmf697Hz, Dtmf697Hz, Dtmf697Hz,             // 1 2 3
    Dtmf770Hz, Dtmf770Hz, Dtmf770Hz,             // 4 5 6
    Dtmf852Hz, Dtmf852Hz, Dtmf852Hz,             // 7 8 9
    Dtmf941Hz, Dtmf941Hz, Dtmf941Hz,             // 0 * #
    Dtmf697Hz, Dtmf770Hz, Dtmf852Hz, Dtmf941Hz,  // A B C D
};

// High-group tone of each key (the keypad's columns).
constexpr std::array<std::uint16_t, 16> DtmfHighGroup = {
    Dtmf1209Hz, Dtmf1336Hz, Dtmf1477Hz,              // 1 2 3
    Dtmf1209Hz, Dtmf1336Hz, Dtmf1477Hz,              // 4 5 6
    Dtmf1209Hz, Dtmf1336Hz, Dtmf1477Hz,              // 7 8 9
    Dtmf1336Hz, Dtmf1209Hz, Dtmf1477Hz,              // 0 * #
    Dtmf1633Hz, Dtmf1633Hz, Dtmf1633Hz, Dtmf1633Hz,  // A B C D
};
static_assert(DtmfLowGroup.size() == DtmfKeys.size() && DtmfHighGroup.size() == DtmfKeys.size());

// The key's index 1..16 in the keypad tables, or 0 for a character not on the keypad.
int keypadIndex(char key) {
  const char upper = key >= 'a' && key <= 'd' ? static_cast<char>(key - 'a' + 'A') : key;
  for (std::size_t i = 0; i < DtmfKeys.size(); ++i)
    if (DtmfKeys[i] == upper) return static_cast<int>(i) + 1;
  return 0;
}

std::uint8_t channelRegister(std::uint8_t base, int channel) {
  return static_cast<std::uint8_t>(base + channel - 1);
}

// The five registers of one operator slot (1..18).
void fmSetOperator(Devices& dev, int slot, std::uint8_t r20, std::uint8_t r40, std::uint8_t r60,
                   std::uint8_t r80, std::uint8_t rE0) {
  const std::uint8_t o = FmOperatorOffsets[static_cast<std::size_t>(slot - 1)];
  const auto reg = [o](std::uint8_t base) { return static_cast<std::uint8_t>(base + o); };
  fmWrite(dev, reg(RegMultiple), r20);
  fmWrite(dev, reg(RegLevel), r40);
  fmWrite(dev, reg(RegAttackDecay), r60);
  fmWrite(dev, reg(RegSustainRelease), r80);
  fmWrite(dev, reg(RegWaveform), rE0);
}

// The FM alarm's tune: it begins the alarm, sets the chip up and plays its keys, each keyed off
// at its end.
void fmTune(Devices& dev) {
  dev.sound.beginAlarm(AlarmSource::Fm);
  detail::fmInit(dev);
  for (char key : FmAlarmKeys) fmPlayKey(dev, key);
}

// The end of every alarm, whether its tune ran out or an end from outside cut it short in one
// of its waits: silence, then the alarm's end (the sound fades out and the device closes), so
// that what follows the alarm is done in silence. The speaker's tune leaves its last tone
// sounding, which is silenced here; the FM tune keys each key off itself, and a cut key is
// silenced by the fade.
void endAlarmOn(Devices& dev, AlarmSource source) {
  if (source == AlarmSource::Speaker) dev.sound.speakerOff();
  dev.sound.endAlarm();
}

// Plays a tune that begins its alarm on the source, then ends the alarm, also when an end from
// outside comes in one of its waits; that end then goes on to the caller.
void playAlarm(Devices& dev, AlarmSource source, void (&tune)(Devices&)) {
  try {
    tune(dev);
  } catch (const ProgramEnd&) {
    endAlarmOn(dev, source);
    throw;
  }
  endAlarmOn(dev, source);
}

}  // namespace

void speakerAlarm(Devices& dev) {
  dev.sound.beginAlarm(AlarmSource::Speaker);
  for (const SpeakerTone& tone : SpeakerTune) {
    dev.sound.speakerOn(tone.hz);
    delayMs(dev.console, tone.durationMs);
  }
}

namespace detail {

void fmWrite(Devices& dev, std::uint8_t reg, std::uint8_t value) {
  dev.sound.portWrite(FmAddressPort, reg);
  delayMs(dev.console, FmPortWaitMs);
  dev.sound.portWrite(FmDataPort, value);
  delayMs(dev.console, FmPortWaitMs);
}

void fmInit(Devices& dev) {
  fmWrite(dev, RegWaveformSelect, 0x20);
  fmWrite(dev, RegTimerControl, 0x00);
  fmWrite(dev, RegRhythm, 0x00);
}

}  // namespace detail

void fmToneOn(Devices& dev, int channel, std::uint16_t frequencyWord) {
  const auto c = static_cast<std::size_t>(channel - 1);
  fmWrite(dev, channelRegister(RegKeyBlock, channel), 0x00);
  // Modulator: multiple 1, loudest, attack 15 decay 0, sustain level 15 release 0, sine.
  fmSetOperator(dev, FmModulatorSlots[c], 0x01, 0x00, 0xF0, 0xF0, 0x00);
  // Carrier: multiple 1, loudest, rates and sustain level 0, sine.
  fmSetOperator(dev, FmCarrierSlots[c], 0x01, 0x00, 0x00, 0x00, 0x00);
  fmWrite(dev, channelRegister(RegFrequencyLow, channel),
          static_cast<std::uint8_t>(frequencyWord & 0xFF));
  fmWrite(dev, channelRegister(RegKeyBlock, channel),
          static_cast<std::uint8_t>((frequencyWord >> 8) | KeyOnBit));
  // Feedback 0, the two operators added rather than one modulating the other.
  fmWrite(dev, channelRegister(RegFeedbackConnection, channel), 0x01);
}

void fmToneOff(Devices& dev, int channel) {
  fmWrite(dev, channelRegister(RegKeyBlock, channel), 0x00);
}

void fmPlayKey(Devices& dev, char key) {
  const int k = keypadIndex(key);
  if (k == 0) return;
  fmToneOn(dev, 1, DtmfLowGroup[static_cast<std::size_t>(k - 1)]);
  fmToneOn(dev, 2, DtmfHighGroup[static_cast<std::size_t>(k - 1)]);
  delayMs(dev.console, FmKeyMs);
  fmToneOff(dev, 1);
  fmToneOff(dev, 2);
}

void fmAlarm(Devices& dev) { playAlarm(dev, AlarmSource::Fm, fmTune); }

void soundAgendaAlarm(Devices& dev, SoundMode mode) {
  switch (mode) {
    case SoundMode::Fm: fmAlarm(dev); break;
    case SoundMode::Speaker: playAlarm(dev, AlarmSource::Speaker, speakerAlarm); break;
    case SoundMode::None: break;
  }
}

}  // namespace kavo
