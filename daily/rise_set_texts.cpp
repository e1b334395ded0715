/*
 * Turns the Moon's and the Sun's events into fixed-width screen columns and short report texts.
 * Each body adds 18 columns to one shared string, either two 9-column fields or one caption, so
 * the order of the appends decides what stands where.
 */
#include "daily/rise_set_texts.h"

#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

#include "daily/internal.h"
#include "daily/report_texts.h"
#include "text/text_helpers.h"

namespace kavo {
namespace {

constexpr std::string_view MissingEventField = "   ----- ";  // for one 9-column event field
constexpr std::string_view MissingEventText = "-----";

// ":" and the minutes as two digits.
std::string colonAndMinutes(int minutes) {
  return std::string(minutes <= 9 ? ":0" : ":").append(std::to_string(minutes));
}

// Appends one event's screen field and keeps its report text.
void reportEvent(const std::optional<double>& hoursUt, std::string& screenFields,
                 std::string& reportText) {
  if (!hoursUt) {
    screenFields += MissingEventField;
    reportText = MissingEventText;
    return;
  }
  detail::EventTimeTexts texts = detail::formatEventTime(*hoursUt);
  screenFields += texts.screenField;
  reportText = std::move(texts.reportText);
}

}  // namespace

detail::EventTimeTexts detail::formatEventTime(double hours) {
  const std::int32_t m = static_cast<std::int32_t>(std::trunc(hours * 60 + 0.5));
  const double rounded = m / 60.0;
  const std::int16_t h = static_cast<std::int16_t>(std::trunc(rounded));
  // The added half makes up for binary fractions: 441 minutes give 7.35, whose remainder times 60
  // lands just under 21 and would be cut to 20.
  const int mi = static_cast<int>(std::trunc((rounded - h) * 60 + 0.5));
  const std::string minutes = colonAndMinutes(mi);
  return {integerToText(h, 5) + minutes + " ", integerToText(h, 2) + minutes};
}

RiseSetReport riseSetReportOf(const DayRiseSet& day) {
  RiseSetReport report;
  // The Moon's texts are entries 0 and 1, the Sun's 2 and 3.
  const std::pair<const RiseSet*, std::size_t> bodies[] = {{&day.moon, 0}, {&day.sun, 2}};
  for (const auto& [events, first] : bodies) {
    // A single missing event gets dashes; only when both are missing does aboveAtStart choose a
    // caption.
    if (events->rise || events->set) {
      reportEvent(events->rise, report.screenFields, report.texts[first]);
      reportEvent(events->set, report.screenFields, report.texts[first + 1]);
    } else {
      report.screenFields += events->aboveAtStart ? texts::AlwaysUpField : texts::AlwaysDownField;
    }
  }
  return report;
}

}  // namespace kavo
