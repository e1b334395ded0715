// The test backend of every face: a memory console with scripted keys and virtual time, a
// clock that advances with that time, a scripted mouse and a recorder of sounds. Nothing here
// sleeps or reads the machine's clock, so a whole run in memory takes no wall-clock time.
#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "devices/devices.h"

namespace kavo {

// Milliseconds of virtual time shared by the memory backends, with the times at which a
// scripted event (a key, a mouse change) is due so that waits wake up for them.
struct VirtualTime {
  std::int64_t nowMs = 0;
  std::multiset<std::int64_t> dueTimes;

  // The earliest due time after now, or -1.
  std::int64_t nextDue() const;
  // Drops due times that have passed.
  void forgetPast();
};

// A run in memory that can never end by itself: its virtual time passed the console's limit,
// or it polled the console over and over with neither a key read nor time passing. Not a
// ProgramEnd, so nothing in the program catches it and the test fails.
struct RunawayRun : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class MemoryConsole final : public Console {
 public:
  explicit MemoryConsole(VirtualTime& time) : time_(time) {}

  // A call that reads no key past this virtual time throws RunawayRun: no test runs a day.
  static constexpr std::int64_t TimeLimitMs = 24 * 3600 * 1000;
  // Calls in a row that neither read a key nor let time pass before RunawayRun is thrown.
  static constexpr int IdleCallLimit = 100'000;

  // Queues key codes available at once (an extended key as 0 then its scan code).
  void typeCodes(const std::vector<int>& codes);
  // Queues CP437 characters typed at once.
  void type(const std::string& cp437Text);
  // Queues key codes that become available at the given virtual time.
  void typeCodesAt(std::int64_t atMs, const std::vector<int>& codes);

  int bellCount = 0;
  int presentCount = 0;
  // Set when a key was read past the last one; a test helper clears it before each run.
  bool keysRanOut = false;
  std::size_t keysLeft() const { return keys_.size(); }

  bool keyWaiting() override;
  int nextKeyCode() override;  // past the last key: sets keysRanOut, throws ProgramEnd{0}
  void delayMs(int ms) override;
  void waitForInput(int timeoutMs) override;
  void bell() override { ++bellCount; }
  void present() override { ++presentCount; }

 private:
  struct Key {
    std::int64_t atMs;
    int code;
  };
  bool keyDue() const { return !keys_.empty() && keys_.front().atMs <= time_.nowMs; }
  // Counts a call that read no key; throws RunawayRun past the limits.
  void idleCall();

  VirtualTime& time_;
  std::deque<Key> keys_;
  std::int64_t idleSinceMs_ = -1;
  int idleCalls_ = 0;
};

// A clock set to a date and time that runs on with the virtual time.
class SettableClock final : public Clock {
 public:
  explicit SettableClock(VirtualTime& time) : time_(time) {}
  // The reading at the present virtual time becomes this date and time.
  void set(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);
  ClockReading now() override;

 private:
  VirtualTime& time_;
  std::int64_t baseEpochMs_ = 0;  // civil time in ms since 1970-01-01 at virtual time 0
};

// Button states and positions that change at given virtual times.
class ScriptedMouse final : public Mouse {
 public:
  explicit ScriptedMouse(VirtualTime& time) : time_(time) {}
  bool present = true;  // a driver is installed: what driverPresent answers
  // From atMs on, these buttons are held at pixel (x, y); a newly held button counts a press.
  void holdAt(std::int64_t atMs, int buttons, int x = 0, int y = 0);

  // The driver functions called: resets, the ranges last set (-1 before any), buttons queried.
  int resetCount = 0;
  int horizontalMin = -1, horizontalMax = -1, verticalMin = -1, verticalMax = -1;
  std::vector<int> queriedButtons;

  bool driverPresent() override { return present; }
  void resetDriver() override;
  void setHorizontalRange(int min, int max) override;
  void setVerticalRange(int min, int max) override;
  MousePressInfo pressInfo(int button) override;

 private:
  struct Change {
    std::int64_t atMs;
    int buttons, x, y;
  };
  VirtualTime& time_;
  std::vector<Change> changes_;
  std::size_t applied_ = 0;
};

// Every sound event with its virtual time.
class SoundRecorder final : public Sound {
 public:
  enum class Kind { BeginAlarm, EndAlarm, SpeakerOn, SpeakerOff, PortWrite };
  struct Event {
    std::int64_t atMs;
    Kind kind;
    int value;              // hertz for SpeakerOn, port for PortWrite, AlarmSource for BeginAlarm
    std::uint8_t data = 0;  // byte for PortWrite
  };
  explicit SoundRecorder(VirtualTime& time) : time_(time) {}
  std::vector<Event> events;

  void beginAlarm(AlarmSource source) override {
    events.push_back({time_.nowMs, Kind::BeginAlarm, static_cast<int>(source)});
  }
  void endAlarm() override { events.push_back({time_.nowMs, Kind::EndAlarm, 0}); }
  void speakerOn(int hz) override { events.push_back({time_.nowMs, Kind::SpeakerOn, hz}); }
  void speakerOff() override { events.push_back({time_.nowMs, Kind::SpeakerOff, 0}); }
  void portWrite(int port, std::uint8_t value) override {
    events.push_back({time_.nowMs, Kind::PortWrite, port, value});
  }

 private:
  VirtualTime& time_;
};

// All memory backends together, and the bundle over them.
struct TestDevices {
  VirtualTime time;
  MemoryConsole console{time};
  SettableClock clock{time};
  ScriptedMouse mouse{time};
  SoundRecorder sound{time};
  Devices devices{console, clock, mouse, sound};
};

// The screen's text of one row (CP437 bytes, 80 of them).
std::string rowText(const TextScreen& screen, int row);

}  // namespace kavo
