#include "daily/alarm_sounds.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "daily/daily_run_support.h"
#include "devices/memory_devices.h"
#include "files/program_end.h"
#include "settings/settings.h"

namespace kavo {
namespace {

using Kind = SoundRecorder::Kind;

// The register and value of each fmWrite in the log, with the time of the register's write.
struct RegisterWrite {
  std::int64_t atMs;
  int reg;
  int value;
};

// Pairs the address and data port writes of the log; a data write without its address, or
// two addresses in a row, fails the test.
std::vector<RegisterWrite> registerWrites(const SoundRecorder& recorder) {
  std::vector<RegisterWrite> writes;
  // The register still waiting for its value; -1 means none, which no register number can equal.
  int pendingReg = -1;
  std::int64_t pendingAt = 0;
  for (const auto& e : recorder.events) {
    // Speaker and alarm marks share the log, so they are passed over and may stand between port
    // writes.
    if (e.kind != Kind::PortWrite) continue;
    if (e.value == FmAddressPort) {
      // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
      // returns a value.
      EXPECT_EQ(pendingReg, -1) << "two register writes in a row at " << e.atMs << " ms";
      pendingReg = e.data;
      pendingAt = e.atMs;
    } else {
      EXPECT_EQ(e.value, FmDataPort);
      EXPECT_NE(pendingReg, -1) << "a value without its register at " << e.atMs << " ms";
      EXPECT_EQ(e.atMs, pendingAt + 1) << "the value follows its register after 1 ms";
      // An entry is added when the value arrives, so an address left without one at the end of the
      // log shows up as a missing write in the callers' size checks.
      writes.push_back({pendingAt, pendingReg, e.data});
      pendingReg = -1;
    }
  }
  return writes;
}

std::vector<int> registersOf(const std::vector<RegisterWrite>& writes) {
  std::vector<int> regs;
  for (const auto& w : writes) regs.push_back(w.reg);
  return regs;
}

// The frequency word keyed on in a channel: its A0h + c − 1 value and its key-on B0h + c − 1
// value less the key-on bit; 0 when the channel was not keyed on.
int keyedWord(const std::vector<RegisterWrite>& writes, int channel) {
  int low = -1;
  for (const auto& w : writes) {
    // The low byte must come before the key-on. With A0h ← 96h and then B0h ← 33h, bit 20h is
    // taken off to leave 13h, and the result is 1396h. The key-off that opens a tone writes 00h to
    // B0h, lacks the bit and is passed over.
    if (w.reg == 0xA0 + channel - 1) low = w.value;
    if (w.reg == 0xB0 + channel - 1 && (w.value & 0x20) && low >= 0)
      return ((w.value & ~0x20) << 8) | low;
  }
  return 0;
}

TEST(FmChip, fmWriteWaitsOneMillisecondAfterEachPort) {
  TestDevices t;
  // A start at 100 instead of 0 shows that the recorded times come from the device clock.
  t.time.nowMs = 100;
  detail::fmWrite(t.devices, 0xBD, 0x00);
  ASSERT_EQ(t.sound.events.size(), 2u);
  EXPECT_EQ(t.sound.events[0].atMs, 100);
  EXPECT_EQ(t.sound.events[0].value, 0x388);
  EXPECT_EQ(t.sound.events[0].data, 0xBD);
  EXPECT_EQ(t.sound.events[1].atMs, 101);
  EXPECT_EQ(t.sound.events[1].value, 0x389);
  EXPECT_EQ(t.sound.events[1].data, 0x00);
  // The second wait follows the data port, so the next write can start at once.
  EXPECT_EQ(t.time.nowMs, 102);
}

TEST(FmChip, fmToneOnWritesFourteenRegistersInOrder) {
  struct Case {
    int channel;
    std::vector<int> registers;
  };
  const Case cases[] = {
      {1, {0xB0, 0x20, 0x40, 0x60, 0x80, 0xE0, 0x23, 0x43, 0x63, 0x83, 0xE3, 0xA0, 0xB0, 0xC0}},
      {2, {0xB1, 0x21, 0x41, 0x61, 0x81, 0xE1, 0x24, 0x44, 0x64, 0x84, 0xE4, 0xA1, 0xB1, 0xC1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("channel " + std::to_string(c.channel));
    TestDevices t;
    // The word 1396h is split over two registers: 96h goes to A0h, and 13h with the key-on bit 20h
    // becomes 33h in B0h.
    fmToneOn(t.devices, c.channel, 0x1396);
    const auto writes = registerWrites(t.sound);
    EXPECT_EQ(registersOf(writes), c.registers);
    // Stops here on a wrong count, since the loop below indexes values by the position in writes.
    ASSERT_EQ(writes.size(), 14u);
    // Key off, modulator 01 00 F0 F0 00, carrier all 01 00 00 00 00, the word, key on, C0 ← 01.
    const std::vector<int> values = {0x00, 0x01, 0x00, 0xF0, 0xF0, 0x00, 0x01,
                                     0x00, 0x00, 0x00, 0x00, 0x96, 0x33, 0x01};
    for (std::size_t i = 0; i < writes.size(); ++i) EXPECT_EQ(writes[i].value, values[i]) << i;
    EXPECT_EQ(writes[12].atMs, 24) << "the key-on is the 13th write";
    EXPECT_EQ(t.time.nowMs, 28);
  }
}

TEST(FmChip, fmToneOffKeysTheChannelOff) {
  TestDevices t;
  fmToneOff(t.devices, 2);
  const auto writes = registerWrites(t.sound);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].reg, 0xB1);
  EXPECT_EQ(writes[0].value, 0x00);
}

TEST(FmChip, fmInitSelectsWaveformsAndMelodicMode) {
  TestDevices t;
  detail::fmInit(t.devices);
  const auto writes = registerWrites(t.sound);
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0].reg, 0x01);
  EXPECT_EQ(writes[0].value, 0x20);
  EXPECT_EQ(writes[1].reg, 0x08);
  EXPECT_EQ(writes[1].value, 0x00);
  EXPECT_EQ(writes[2].reg, 0xBD);
  EXPECT_EQ(writes[2].value, 0x00);
  EXPECT_EQ(t.time.nowMs, 6);
}

// A key is two tones at once, the lower on channel 1 and the higher on channel 2. For '1' these
// are 697 Hz and 1209 Hz, so 1396h and 171Dh. The letters A to D are tried in both cases and must
// give the same pair.
TEST(FmChip, fmPlayKeySoundsTheTouchTonePair) {
  // The words of the touch-tone frequencies: 697 Hz 1396h, 770 Hz 13F7h, 852 Hz 1631h,
  // 941 Hz 166Ch, 1209 Hz 171Dh, 1477 Hz 17CDh, 1633 Hz 1A1Ah.
  struct Case {
    char key;
    int lowWord;
    int highWord;
  };
  // clang-format off
  const Case cases[] = {
      {'1', 0x1396, 0x171D}, {'3', 0x1396, 0x17CD}, {'4', 0x13F7, 0x171D},
      {'A', 0x1396, 0x1A1A}, {'a', 0x1396, 0x1A1A}, {'B', 0x13F7, 0x1A1A},
      {'b', 0x13F7, 0x1A1A}, {'C', 0x1631, 0x1A1A}, {'c', 0x1631, 0x1A1A},
      {'D', 0x166C, 0x1A1A}, {'d', 0x166C, 0x1A1A},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("key ") + c.key);
    TestDevices t;
    fmPlayKey(t.devices, c.key);
    const auto writes = registerWrites(t.sound);
    // Two tones of 14 writes and two key-offs make 30.
    ASSERT_EQ(writes.size(), 30u);
    EXPECT_EQ(keyedWord(writes, 1), c.lowWord);
    EXPECT_EQ(keyedWord(writes, 2), c.highWord);
    // Channel 2 is keyed on after channel 1's 14 writes; 200 ms after its last write, both off.
    EXPECT_EQ(writes[14 + 12].atMs, 28 + 24);
    EXPECT_EQ(writes[28].reg, 0xB0);
    EXPECT_EQ(writes[28].value, 0x00);
    EXPECT_EQ(writes[28].atMs, 56 + 200);
    EXPECT_EQ(writes[29].reg, 0xB1);
    EXPECT_EQ(writes[29].value, 0x00);
    // Two tones take 56 ms, the hold 200 ms and the two key-offs 4 ms.
    EXPECT_EQ(t.time.nowMs, 260);
  }
}

// Looks at the raw bytes without keyedWord, so a mistake in that helper cannot hide one here.
// Channel 2 starts at write 14, which puts its word at 14 + 11 = 25 and 26.
TEST(FmChip, fmPlayKeyOfTheFirstKeyWritesItsBytes) {
  TestDevices t;
  fmPlayKey(t.devices, '1');
  const auto writes = registerWrites(t.sound);
  ASSERT_EQ(writes.size(), 30u);
  EXPECT_EQ(writes[11].reg, 0xA0);
  EXPECT_EQ(writes[11].value, 0x96);
  EXPECT_EQ(writes[12].reg, 0xB0);
  EXPECT_EQ(writes[12].value, 0x33);
  EXPECT_EQ(writes[25].reg, 0xA1);
  EXPECT_EQ(writes[25].value, 0x1D);
  EXPECT_EQ(writes[26].reg, 0xB1);
  EXPECT_EQ(writes[26].value, 0x37);
}

TEST(FmChip, fmPlayKeyIgnoresACharacterOffTheKeypad) {
  // 'e' and 'E' come directly after the last valid letters, so they test the upper limit in both
  // cases.
  for (char key : {'?', 'e', 'E', ' '}) {
    SCOPED_TRACE(std::string("key ") + key);
    TestDevices t;
    fmPlayKey(t.devices, key);
    EXPECT_TRUE(t.sound.events.empty());
    // A time of 0 shows that the 200 ms hold is skipped too.
    EXPECT_EQ(t.time.nowMs, 0);
  }
}

TEST(FmChip, fmAlarmPlaysOneFourThreeFiveTimes) {
  TestDevices t;
  fmAlarm(t.devices);
  // front() and back() need at least one event.
  ASSERT_FALSE(t.sound.events.empty());
  EXPECT_EQ(t.sound.events.front().kind, Kind::BeginAlarm);
  EXPECT_EQ(t.sound.events.back().kind, Kind::EndAlarm);
  EXPECT_EQ(t.sound.events.back().atMs, 6 + 15 * 260) << "about 3.9 s in all";

  const auto writes = registerWrites(t.sound);
  ASSERT_EQ(writes.size(), 3u + 15u * 30u);
  EXPECT_EQ(writes[0].reg, 0x01);
  EXPECT_EQ(writes[1].reg, 0x08);
  EXPECT_EQ(writes[2].reg, 0xBD);
  std::string keys;
  for (int k = 0; k < 15; ++k) {
    // Cuts out one key's 30 writes after the three of fmInit; key index 1 covers writes 33 to 62.
    // Without the cut, keyedWord would return the first key's word each time.
    const std::vector<RegisterWrite> key(writes.begin() + 3 + 30 * k,
                                         writes.begin() + 3 + 30 * (k + 1));
    const int low = keyedWord(key, 1), high = keyedWord(key, 2);
    keys += low == 0x1396 && high == 0x171D   ? '1'
            : low == 0x13F7 && high == 0x171D ? '4'
            : low == 0x1396 && high == 0x17CD ? '3'
                                              : '?';
    EXPECT_EQ(key.front().atMs, 6 + 260 * k) << "key " << k + 1;
  }
  EXPECT_EQ(keys, "143143143143143");
}

TEST(Speaker, speakerAlarmLeavesItsLastToneSounding) {
  TestDevices t;
  speakerAlarm(t.devices);
  // One begin mark and three tones: neither SpeakerOff nor EndAlarm is logged here.
  // soundAgendaAlarm adds both at 3597 ms, as the next test shows.
  ASSERT_EQ(t.sound.events.size(), 4u);
  EXPECT_EQ(t.sound.events[0].kind, Kind::BeginAlarm);
  EXPECT_EQ(t.sound.events.back().kind, Kind::SpeakerOn);
  EXPECT_EQ(t.sound.events.back().value, 800);
  EXPECT_EQ(t.time.nowMs, 3597);
}

TEST(AgendaAlarm, eachSoundModeGivesItsAlarm) {
  // One event the mode must log, in order. The tone starts 0, 999 and 1998 and the end at 3597
  // give lengths of 999, 999 and 1599 ms.
  struct Expected {
    Kind kind;
    std::int64_t atMs;
    int value = 0;  // hertz of a tone, the source of an alarm
  };
  struct Case {
    const char* name;
    SoundMode mode;
    std::int64_t durationMs;
    std::vector<Expected> speakerEvents;  // every event but the port writes
  };
  const Case cases[] = {
      {"none", SoundMode::None, 0, {}},
      {"speaker",
       SoundMode::Speaker,
       3597,
       {{Kind::BeginAlarm, 0, static_cast<int>(AlarmSource::Speaker)},
        {Kind::SpeakerOn, 0, 700},
        {Kind::SpeakerOn, 999, 1000},
        {Kind::SpeakerOn, 1998, 800},
        {Kind::SpeakerOff, 3597},
        {Kind::EndAlarm, 3597}}},
      {"fm",
       SoundMode::Fm,
       3906,
       {{Kind::BeginAlarm, 0, static_cast<int>(AlarmSource::Fm)}, {Kind::EndAlarm, 3906}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDevices t;
    // A waiting key shows that the alarm neither reads the keyboard nor is cut short by it.
    t.console.type("x");
    soundAgendaAlarm(t.devices, c.mode);
    EXPECT_EQ(t.time.nowMs, c.durationMs);
    std::vector<SoundRecorder::Event> other;
    for (const auto& e : t.sound.events)
      if (e.kind != Kind::PortWrite) other.push_back(e);
    ASSERT_EQ(other.size(), c.speakerEvents.size());
    for (std::size_t i = 0; i < other.size(); ++i) {
      EXPECT_EQ(other[i].kind, c.speakerEvents[i].kind) << i;
      EXPECT_EQ(other[i].atMs, c.speakerEvents[i].atMs) << i;
      // Other kinds have no value given in the table, so their default 0 is not compared.
      if (other[i].kind == Kind::SpeakerOn || other[i].kind == Kind::BeginAlarm) {
        EXPECT_EQ(other[i].value, c.speakerEvents[i].value) << i;
      }
    }
    EXPECT_EQ(t.console.keysLeft(), 1u) << "a key typed before the alarm stays waiting";
  }
}

// Regression: the FM alarm ended its alarm only when its tune ran out, so that an end from
// outside in fmAlarm left the alarm open. Either alarm now ends where the end comes, in silence
// (the speaker silenced, the FM chip left to the fade), and nothing sounds after it.
TEST(AgendaAlarm, anEndFromOutsideEndsEitherAlarmWhereItComes) {
  struct Case {
    const char* name;
    void (*alarm)(Devices&);
    std::int64_t atMs;
    std::vector<Kind> endEvents;  // at the end's time, the port writes aside
  };
  const auto speaker = [](Devices& d) { soundAgendaAlarm(d, SoundMode::Speaker); };
  const auto fm = [](Devices& d) { soundAgendaAlarm(d, SoundMode::Fm); };
  const Case cases[] = {
      {"speaker, in its second tone", speaker, 1200, {Kind::SpeakerOff, Kind::EndAlarm}},
      {"speaker, at its first tone",
       speaker,
       0,
       {Kind::BeginAlarm, Kind::SpeakerOn, Kind::SpeakerOff, Kind::EndAlarm}},
      {"fm, in a key", fm, 1000, {Kind::EndAlarm}},
      {"fmAlarm alone, in a key", fmAlarm, 1000, {Kind::EndAlarm}},
      {"fmAlarm alone, in a port's wait", fmAlarm, 7, {Kind::EndAlarm}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WatchedRun run;
    run.console.signalAtMs = c.atMs;
    run.console.signal = SIGTERM;
    int exitCode = -1;
    try {
      c.alarm(run.devices);
    } catch (const ProgramEnd& end) {
      exitCode = end.exitCode;
    }
    EXPECT_EQ(exitCode, 128 + SIGTERM) << "the end goes on to the caller";
    EXPECT_EQ(run.t.time.nowMs, c.atMs);
    std::vector<Kind> atEnd;
    for (const auto& e : run.t.sound.events) {
      EXPECT_LE(e.atMs, c.atMs) << "nothing sounds after the end";
      if (e.atMs == c.atMs && e.kind != Kind::PortWrite) atEnd.push_back(e.kind);
    }
    EXPECT_EQ(atEnd, c.endEvents);
  }
}

}  // namespace
}  // namespace kavo
