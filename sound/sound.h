// The sound face: the PC speaker (a tone of a frequency, or silence) and the two I/O ports of
// the FM chip (388h address, 389h data). The pacing is the caller's: its waits are the timing.
#pragma once

#include <cstdint>

namespace kavo {

// What an alarm sounds on: the speaker alone, or the FM chip (the speaker stays available).
enum class AlarmSource : std::uint8_t { Speaker = 1, Fm = 2 };

inline constexpr int FmAddressPort = 0x388;
inline constexpr int FmDataPort = 0x389;

class Sound {
 public:
  virtual ~Sound() = default;
  // An alarm begins, on the speaker (AlarmSource::Speaker) or the FM chip (AlarmSource::Fm): a
  // backend that cannot sound it rings the bell here, once. Pairs of beginAlarm and endAlarm
  // may nest; only the outermost pair makes an alarm.
  virtual void beginAlarm(AlarmSource source) = 0;
  // The alarm is over: the backend may drain and close its device.
  virtual void endAlarm() = 0;
  // Starts a speaker tone of hz hertz (replacing any tone).
  virtual void speakerOn(int hz) = 0;
  // Silences the speaker.
  virtual void speakerOff() = 0;
  // Writes one byte to an I/O port of the FM chip.
  virtual void portWrite(int port, std::uint8_t value) = 0;
};

// The sound of a run without alarms: it opens no device and makes no sound.
class SilentSound final : public Sound {
 public:
  void beginAlarm(AlarmSource) override {}
  void endAlarm() override {}
  void speakerOn(int) override {}
  void speakerOff() override {}
  void portWrite(int, std::uint8_t) override {}
};

}  // namespace kavo
