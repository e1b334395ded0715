/*
 * Replaces the whole state with defaults first, then sets today's date, which the reset would
 * otherwise wipe.
 */
#include "daily/daily_state.h"

#include "calendar/calendar.h"
#include "machine/clock.h"

namespace kavo {

void applyDefaults(DailyState& state, const ClockReading& now) {
  state = DailyState{};
  state.today = Date{now.year, now.month, now.day};
  state.todayDate = dateText(now.day, now.month, now.year);
}

}  // namespace kavo
