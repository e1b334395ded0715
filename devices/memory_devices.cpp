/*
 * Runs a whole test on one virtual clock. Reading a key, delaying and waiting move it forward; the
 * date and the mouse state are worked out from it when asked for. Keys and mouse changes set for
 * later share one set of due times, so a console wait also stops at a mouse change.
 */
#include "devices/memory_devices.h"

#include <algorithm>

#include "files/program_end.h"

namespace kavo {
namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(int y, int m, int d) {
  // Years are counted from March, so the leap day falls at a year's end. 1970-01-01 becomes month
  // 10 of 1969: era 4, year 369, day 306, hence 584388 + 135080 - 719468 = 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

}  // namespace

std::int64_t VirtualTime::nextDue() const {
  auto it = dueTimes.upper_bound(nowMs);
  return it == dueTimes.end() ? -1 : *it;
}

void VirtualTime::forgetPast() { dueTimes.erase(dueTimes.begin(), dueTimes.upper_bound(nowMs)); }

void MemoryConsole::typeCodes(const std::vector<int>& codes) { typeCodesAt(time_.nowMs, codes); }

void MemoryConsole::type(const std::string& cp437Text) {
  std::vector<int> codes;
  for (unsigned char c : cp437Text) codes.push_back(c);
  typeCodes(codes);
}

// Keys are handed out in the order queued, not by time: one queued behind a later key waits for
// it.
void MemoryConsole::typeCodesAt(std::int64_t atMs, const std::vector<int>& codes) {
  for (int c : codes) keys_.push_back({atMs, c});
  if (atMs > time_.nowMs) time_.dueTimes.insert(atMs);
}

void MemoryConsole::idleCall() {
  if (time_.nowMs > TimeLimitMs) {
    throw RunawayRun("the run went on past " + std::to_string(TimeLimitMs / 3'600'000) +
                     " h of virtual time");
  }
  // A change of time restarts the count, so only calls at one and the same millisecond add up;
  // call 100,001 throws.
  if (time_.nowMs != idleSinceMs_) {
    idleSinceMs_ = time_.nowMs;
    idleCalls_ = 0;
  }
  if (++idleCalls_ > IdleCallLimit) {
    throw RunawayRun("the run polled the console " + std::to_string(IdleCallLimit) +
                     " times without reading a key or letting time pass");
  }
}

bool MemoryConsole::keyWaiting() {
  idleCall();
  return keyDue();
}

int MemoryConsole::nextKeyCode() {
  present();
  if (keys_.empty()) {
    keysRanOut = true;
    throw ProgramEnd{0};
  }
  const Key k = keys_.front();
  keys_.pop_front();
  // A key set for later is waited for by jumping to its time: at 500 with a key at 2000, the time
  // becomes 2000.
  if (k.atMs > time_.nowMs) time_.nowMs = k.atMs;
  time_.forgetPast();
  // No time equals -1, so the next idle call counts afresh even if the time stood still.
  idleSinceMs_ = -1;
  return k.code;
}

void MemoryConsole::delayMs(int ms) {
  present();
  if (ms > 0) time_.nowMs += ms;
  time_.forgetPast();
  idleCall();
}

void MemoryConsole::waitForInput(int timeoutMs) {
  present();
  if (!keyDue()) {
    std::int64_t until = time_.nowMs + std::max(timeoutMs, 0);
    const std::int64_t due = time_.nextDue();
    // At 1000 with a timeout of 500 and a mouse change due at 1200, the wait ends at 1200 with no
    // key to read.
    if (due >= 0 && due < until) until = due;
    time_.nowMs = until;
    time_.forgetPast();
  }
  idleCall();
}

void SettableClock::set(int year, int month, int day, int hour, int minute, int second) {
  const std::int64_t ms =
      (daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second) * 1000;
  baseEpochMs_ = ms - time_.nowMs;
}

ClockReading SettableClock::now() {
  const std::int64_t ms = baseEpochMs_ + time_.nowMs;
  std::int64_t days = ms / 86'400'000;
  std::int64_t inDay = ms % 86'400'000;
  // Division rounds toward zero, so a time before 1970 is moved to the day before: -1 ms becomes
  // day -1, 23:59:59.
  if (inDay < 0) {
    inDay += 86'400'000;
    --days;
  }
  ClockReading r;
  civilFromDays(days, r.year, r.month, r.day);
  r.hour = static_cast<int>(inDay / 3'600'000);
  r.minute = static_cast<int>(inDay / 60'000 % 60);
  r.second = static_cast<int>(inDay / 1000 % 60);
  r.msToNextSecond = 1000 - static_cast<int>(inDay % 1000);
  return r;
}

void ScriptedMouse::holdAt(std::int64_t atMs, int buttons, int x, int y) {
  changes_.push_back({atMs, buttons, x, y});
  // Changes already applied stay in place, since applied_ counts them from the start; equal times
  // keep the order of the calls.
  std::stable_sort(changes_.begin() + static_cast<std::ptrdiff_t>(applied_), changes_.end(),
                   [](const Change& a, const Change& b) { return a.atMs < b.atMs; });
  if (atMs > time_.nowMs) time_.dueTimes.insert(atMs);
}

void ScriptedMouse::resetDriver() {
  ++resetCount;
  resetMouseDriver(driver);
}

void ScriptedMouse::setHorizontalRange(int min, int max) {
  horizontalMin = min;
  horizontalMax = max;
  setMouseHorizontalRange(driver, min, max);
}

void ScriptedMouse::setVerticalRange(int min, int max) {
  verticalMin = min;
  verticalMax = max;
  setMouseVerticalRange(driver, min, max);
}

MousePressInfo ScriptedMouse::pressInfo(int button) {
  while (applied_ < changes_.size() && changes_[applied_].atMs <= time_.nowMs) {
    const Change& c = changes_[applied_++];
    // A button held before and after is in neither mask, so it counts no new press: from 1 to 3
    // only 2 is pressed.
    releaseMouseButtons(driver, driver.held & ~c.buttons);
    pressMouseButtons(driver, c.buttons & ~driver.held, c.x, c.y);
  }
  queriedButtons.push_back(button);
  return takeMousePressInfo(driver, button);
}

std::string rowText(const TextScreen& screen, int row) {
  std::string text(ScreenColumns, ' ');
  for (int i = 0; i < ScreenColumns; ++i) text[i] = static_cast<char>(screen.cells[row - 1][i].ch);
  return text;
}

}  // namespace kavo
