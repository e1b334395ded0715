/*
 * Checks the conversions between places on Earth and their texts: Maidenhead locators, degrees
 * with minutes and seconds, and decimal degrees. The tests are tables of inputs with results
 * worked out beforehand, run through the parsers, which give an empty optional for a refused text,
 * and through the formatters. Two tests go both ways instead: locators are turned into centres and
 * back, and the numbers of the coordinates screen are compared with the text they stand for.
 * Longitude comes first in a Place and counts positive to the east, latitude positive to the
 * north.
 */
#include "geo/locator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "geo/internal.h"

namespace kavo {
namespace {

using namespace detail;

// The tables give thirds and the like to six decimals, so an expected value is off by at most half
// of this.
constexpr double ToleranceDeg = 1e-6;

struct InputCase {
  const char* name;
  std::string text;
  // False for a text that must be refused; such rows leave out the two degrees, which are then not
  // looked at.
  bool ok;
  double longitude = 0;
  double latitude = 0;
};

void expectParsed(const InputCase& c, const std::optional<Place>& got) {
  SCOPED_TRACE(std::string(c.name) + ": \"" + c.text + "\"");
  // Stops here on a mismatch, since the comparisons below read the Place that got must hold.
  ASSERT_EQ(got.has_value(), c.ok);
  if (!c.ok) return;
  EXPECT_NEAR(got->longitudeEastDeg, c.longitude, ToleranceDeg);
  EXPECT_NEAR(got->latitudeNorthDeg, c.latitude, ToleranceDeg);
}

// JN18ET traced: the longitude is 9*20-180 for J, plus 1*2 for the digit 1, plus 4/12 for E, plus
// half a sub-square, 1/24, which makes 2.375. The latitude is 13*10-90 for N, plus 8, plus 19/24
// for T, plus 1/48, which makes 48.8125. Fields go up to R, sub-squares up to X, and the text must
// have exactly six characters.
TEST(ParseCoordinateInput, locators) {
  const InputCase cases[] = {
      {"Paris", "JN18ET", true, 2.375, 48.8125},
      {"lower case", "jn18et", true, 2.375, 48.8125},
      {"mixed case", "jN18eT", true, 2.375, 48.8125},
      {"first sub-square", "AA00AA", true, -179.958333, -89.979167},
      {"last sub-square", "RR99XX", true, 179.958333, 89.979167},
      {"field longitude beyond R", "SN18ET", false},
      {"field latitude beyond R", "JS18ET", false},
      {"sub-square longitude beyond X", "JN18YT", false},
      {"sub-square latitude beyond X", "JN18EY", false},
      {"letter in the square pair", "JNA8ET", false},
      {"digit in the field pair", "J118ET", false},
      {"five characters and a blank", "JN18E ", false},
      {"five characters", "JN18E", false},
      {"seven characters", "JN18ETA", false},
      {"leading blank", " JN18E", false},
      {"empty", "", false},
      {"six digits read as a coordinate text", "123456", false},
  };
  for (const InputCase& c : cases) expectParsed(c, parseCoordinateInput(c.text));
}

// Fields add up as degrees + minutes/60 + seconds/3600, so 2:75 is accepted and gives 3.25. The
// limits are 180 and 90 inclusive and are checked on the sum: 180:0:1 is refused for its one
// second. Both halves must be of one form, sexagesimal or decimal, and a text of 21 characters is
// refused even when its value is in range.
TEST(ParseCoordinateInput, coordinateTexts) {
  const InputCase cases[] = {
      {"degrees and minutes from the screen", "+2:20:00/+48:50:00", true, 2.333333, 48.833333},
      {"west and south", "-2:20:00/-48:50:00", true, -2.333333, -48.833333},
      {"degrees only", "2/48", true, 2, 48},
      {"degrees only, signed", "+2/+48", true, 2, 48},
      {"minus before zero degrees", "-0:30/-0:15", true, -0.5, -0.25},
      {"minutes beyond 59 carry", "2:75/0", true, 3.25, 0},
      {"latitude 90", "0/90", true, 0, 90},
      {"longitude -180", "-180/0", true, -180, 0},
      {"both limits, decimal", "180.0/-90.0", true, 180, -90},
      {"latitude 90.5 decimal", "0.0/90.5", false},
      {"latitude 90:30", "0/90:30", false},
      {"latitude 91", "0/91", false},
      {"longitude -180.5", "-180.5/0.0", false},
      {"longitude 180:0:1", "180:0:1/0", false},
      {"20 characters", "+02:20:00/+048:50:00", true, 2.333333, 48.833333},
      {"21 characters", "+002:20:00/+048:50:00", false},
      {"mixed forms", "2/48.5", false},
      {"mixed forms, decimal first", "2.5/48", false},
      {"decimal with minutes", "2.5:3/48.5", false},
      {"point without fraction", "2./48.5", false},
      {"no latitude", "2/", false},
      {"no longitude", "/48", false},
      {"no slash", "2:20", false},
      {"two slashes", "2/48/5", false},
      {"four fields", "1:2:3:4/5", false},
      {"two signs", "+-2/48", false},
      {"sign after digits", "2-/48", false},
      {"blank inside", "2 /48", false},
      {"letter inside", "2E/48N", false},
  };
  for (const InputCase& c : cases) expectParsed(c, parseCoordinateInput(c.text));
}

// The place of the command line: the centre of a square or a sub-square, or latitude first and
// longitude after, as maps give them.
TEST(ParsePlaceText, locatorsAndLatitudeLongitude) {
  // The expected columns are longitude then latitude, while a pair of numbers in the text stands
  // the other way round: "48.8566,2.3522" must give 2.3522 and 48.8566. A four-character locator
  // gives the centre of a square 2 degrees wide and 1 high: JN18 begins at 2 and 48, so its centre
  // is 3.0 and 48.5.
  const InputCase cases[] = {
      {"square: its centre", "JN18", true, 3.0, 48.5},
      {"square in lower case", "jn18", true, 3.0, 48.5},
      {"first square", "AA00", true, -179.0, -89.5},
      {"last square", "RR99", true, 179.0, 89.5},
      {"sub-square: its centre", "JN18ET", true, 2.375, 48.8125},
      {"square beyond R", "SN18", false},
      {"letters where the digits go", "JNAB", false},
      {"three characters", "JN1", false},
      {"five characters", "JN18E", false},
      {"latitude, longitude", "48.8566,2.3522", true, 2.3522, 48.8566},
      {"blank after the comma", "48.8566, 2.3522", true, 2.3522, 48.8566},
      {"south and west", "-33.86,-151.21", true, -151.21, -33.86},
      {"plus signs and whole degrees", "+45,+7", true, 7.0, 45.0},
      {"the poles and the date line", "90,-180", true, -180.0, 90.0},
      {"latitude past the pole", "90.5,0", false},
      {"longitude past the date line", "0,180.01", false},
      {"decimal commas", "48,85,2,35", false},
      {"one number", "48.85", false},
      {"empty longitude", "48.85,", false},
      {"a point alone after the digits", "48.,2", false},
      {"a fraction without digits before it", ".5,2", false},
      {"an exponent", "4e1,2", false},
      {"degrees and minutes", "48:50,2:20", false},
      {"letters", "nord,est", false},
      {"empty", "", false},
  };
  for (const InputCase& c : cases) expectParsed(c, parsePlaceText(c.text));
}

TEST(MaidenheadToCoordinates, centreRoundsAsItsExactValue) {
  // The centres are multiples of 1/24° and 1/48°; a sum that loses the last bit turns the tie
  // 48.8125 into 48.81249999 and the stored text into 48.812.
  const struct {
    // IN97QH has a tie in its latitude: 40 + 7 + 7/24 + 1/48 is 47.3125, which must round up to
    // 47.313. AA00AA shows the cut to seven characters: -179.958 has eight and loses its last
    // digit, while -89.979 just fits.
    const char* locator;
    const char* longitude;
    const char* latitude;
  } cases[] = {
      {"JN18ET", "2.375", "48.813"},
      {"jn18et", "2.375", "48.813"},
      {"IN97QH", "-0.625", "47.313"},
      {"AA00AA", "-179.95", "-89.979"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locator);
    const std::optional<Place> found = maidenheadToCoordinates(c.locator);
    EXPECT_TRUE(found);
    // The check above does not stop the test, so a locator that is refused falls back to a default
    // Place instead of reading an empty optional.
    const Place centre = found.value_or(Place{});
    EXPECT_EQ(formatCoordinateText(centre.longitudeEastDeg), c.longitude);
    EXPECT_EQ(formatCoordinateText(centre.latitudeNorthDeg), c.latitude);
  }
}

// 1:2:3 is 1 + 2/60 + 3/3600 = 1.034167 and 4:5:6 is 4.085. A sign covers its own half only:
// "1:2:3/-4:30" gives a positive longitude and -4.5 for the latitude.
TEST(ParseCoordinateText, acceptsEachTemplate) {
  // One text per template, in the templates' order, with its value worked out by hand.
  const InputCase cases[] = {
      {"VZ:Z:Z/VZ:Z:Z", "1:2:3/4:5:6", true, 1.034167, 4.085},
      {"VZ:Z:Z/VZ:Z", "1:2:3/-4:30", true, 1.034167, -4.5},
      {"VZ:Z:Z/VZ", "-1:2:3/4", true, -1.034167, 4},
      {"VZ:Z/VZ:Z:Z", "1:30/4:5:6", true, 1.5, 4.085},
      {"VZ:Z/VZ:Z", "+1:30/+4:45", true, 1.5, 4.75},
      {"VZ:Z/VZ", "1:30/4", true, 1.5, 4},
      {"VZ/VZ:Z:Z", "1/4:5:6", true, 1, 4.085},
      {"VZ/VZ:Z", "1/4:45", true, 1, 4.75},
      {"VZ/VZ", "10/-45", true, 10, -45},
      {"VZ.Z/VZ.Z", "-1.25/+4.125", true, -1.25, 4.125},
  };
  // The loop uses one index for both tables, so their sizes must agree first; a template added
  // without its case stops the test here.
  ASSERT_EQ(std::size(cases), CoordinateTemplates.size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The case's name is the template itself, which ties each text to the template at the same
    // position.
    EXPECT_EQ(cases[i].name, CoordinateTemplates[i]);
    expectParsed(cases[i], parseCoordinateText(cases[i].text));
  }
}

// The sign belongs to the whole sum: -2:30:36 is -(2 + 0.5 + 0.01) = -2.51, where a minus on the
// degrees alone would give -1.49. In "-0:30" the sign cannot come from the number 0, so it has to
// be taken from the text.
TEST(DmsTextToDegrees, signAppliesToEveryField) {
  // clang-format off
  const struct {
    const char* text;
    double degrees;
  } cases[] = {
      {"7", 7},
      {"+48:50", 48.833333},
      {"-2:30:36", -2.51},
      {"2:75", 3.25},
      {"-0:30", -0.5},
      {"0:0:36", 0.01},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_NEAR(dmsTextToDegrees(c.text), c.degrees, ToleranceDeg);
  }
}

TEST(FormatMaidenheadLocator, givesTheLocatorOfAPlace) {
  const struct {
    const char* name;
    double longitude, latitude;
    const char* locator;
  } cases[] = {
      {"Paris", 2.375, 48.8125, "JN18ET"},
      {"south-west corner", -180, -90, "AA00AA"},
      {"last sub-square", 179.99, 89.99, "RR99XX"},
      {"west and south", -2.2, -48.52, "IE81VL"},
      {"longitude +180 gives field S", 180, 0, "SJ00AA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(formatMaidenheadLocator({c.longitude, c.latitude}), c.locator);
  }
}

// The hard cases are those whose sums are not exact in binary: 2 + 20/60 lies exactly 4 twelfths
// into its square and must give E, but a result a hair below 4, simply cut to an integer, would
// give D.
TEST(FormatMaidenheadLocator, placeOnAGridLineTakesTheSquareEastAndNorthOfIt) {
  const struct {
    const char* name;
    double longitude, latitude;
    const char* locator;
  } cases[] = {
      {"whole degrees", 2, 48, "JN18AA"},
      {"degrees and minutes", 2 + 20 / 60.0, 48 + 50 / 60.0, "JN18EU"},
      {"west and south", -(2 + 20 / 60.0), -(48 + 50 / 60.0), "IE81UE"},
      {"half degree of longitude", 2.5, 0, "JJ10GA"},
      {"quarter degree of latitude", 0, 1.25, "JJ01AG"},
      {"whole degrees west and south", -1, -89, "IA91MA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(formatMaidenheadLocator({c.longitude, c.latitude}), c.locator);
  }
}

TEST(FormatMaidenheadLocator, everySubSquareCentreGivesItsLocatorBack) {
  // Every field, with squares and sub-squares spread over their ranges.
  for (char f1 = 'A'; f1 <= 'R'; ++f1) {
    for (char f2 = 'A'; f2 <= 'R'; ++f2) {
      for (int k = 0; k < 10; ++k) {
        // k runs the first digit up and the second down, and likewise the last two letters: k = 0
        // gives "09ax", k = 5 gives "54ml" and k = 9 gives "90xa". With 18 by 18 fields that makes
        // 3240 locators.
        const std::string locator = {f1,
                                     f2,
                                     static_cast<char>('0' + k),
                                     static_cast<char>('0' + (9 - k)),
                                     static_cast<char>('a' + (k * 23) / 9),
                                     static_cast<char>('x' - (k * 23) / 9)};
        const Place centre = maidenheadToCoordinates(locator).value_or(Place{});
        std::string upper = locator;
        // The locator was built with lower-case sub-square letters, which the formatter gives back
        // as capitals. toupper needs a value in the range of unsigned char, hence the inner cast.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ASSERT_EQ(formatMaidenheadLocator(centre), upper) << locator;
      }
    }
  }
}

// Rounding has to happen before the split into fields: 2.99999 degrees is 10799.964 seconds,
// rounded to 10800, which is 3:0:0 and not 2:59:60. The longest text has 20 characters, the
// longest that parseCoordinateInput is shown to accept above.
TEST(FormatDegreesMinutesSeconds, roundsTheSecondsAndCarries) {
  const struct {
    const char* name;
    double longitude, latitude;
    const char* text;
  } cases[] = {
      {"Paris locator", 2.375, 48.8125, "2:22:30/48:48:45"},
      {"60 seconds below zero carry", -2.3333333333, 48.5, "-2:20:0/48:30:0"},
      {"seconds and minutes carry", 2.99999, 10, "3:0:0/10:0:0"},
      {"minus before zero degrees", -0.5, -0.25, "-0:30:0/-0:15:0"},
      {"zero", 0, 0, "0:0:0/0:0:0"},
      {"longest text", -179.9997222, -89.9997222, "-179:59:59/-89:59:59"},
      {"carry to 180", -179.99999, 89.99999, "-180:0:0/90:0:0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(formatDegreesMinutesSeconds({c.longitude, c.latitude}), c.text);
  }
}

// Two steps, in this order: round to three decimals, ties away from zero, then cut to seven
// characters without rounding again. -123.4567 becomes -123.457 and then -123.45, not -123.46. A
// value that rounds to zero loses its minus sign.
TEST(FormatCoordinateText, threeDecimalsCutToSevenCharacters) {
  const struct {
    const char* name;
    double degrees;
    const char* text;
  } cases[] = {
      {"exact", 2.375, "2.375"},
      {"tie rounds up", 48.8125, "48.813"},
      {"negative tie rounds down", -0.0625, "-0.063"},
      {"thirds round down", 2.3333333, "2.333"},
      {"five sixths round up", 48.8333333, "48.833"},
      {"trailing zeros kept", -2.2, "-2.200"},
      {"half", 48.5, "48.500"},
      {"zero", 0, "0.000"},
      {"below half a thousandth, negative", -0.0004, "0.000"},
      {"small", 0.007, "0.007"},
      {"three integer digits", 179.958333, "179.958"},
      {"minus and three digits keep two decimals", -123.4567, "-123.45"},
      {"minus 180", -180, "-180.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(formatCoordinateText(c.degrees), c.text);
  }
}

}  // namespace
}  // namespace kavo

namespace kavo {
namespace {

TEST(DegreesAndMinutes, giveThePlaceOfTheirCoordinateText) {
  // The coordinates screen's numbers make the very place its text "+d:m:00/+d:m:00" reads as,
  // bit for bit, so that the stored LONG= and LAT= values do not move by a rounding.
  for (const bool west : {false, true}) {
    for (const bool south : {false, true}) {
      for (int degrees = 0; degrees <= 179; degrees += 7) {
        for (int minutes = 0; minutes <= 59; minutes += 3) {
          // Brings the latitude below 90 whatever the longitude is: 98 degrees east goes with 8
          // degrees of latitude, 175 with 85. Each pair therefore stays within the limits and both
          // calls must give a place.
          const int latDegrees = degrees % 90;
          const std::string text = std::string(west ? "-" : "+") + std::to_string(degrees) + ":" +
                                   std::to_string(minutes) + ":00/" + (south ? "-" : "+") +
                                   std::to_string(latDegrees) + ":" + std::to_string(minutes) +
                                   ":00";
          SCOPED_TRACE(text);
          const std::optional<Place> fromText = parseCoordinateInput(text);
          const std::optional<Place> fromNumbers =
              coordinatesFromDegreesAndMinutes(west, degrees, minutes, south, latDegrees, minutes);
          ASSERT_TRUE(fromText && fromNumbers);
          // Plain equality takes -0.0 and 0.0 for the same number; the sign bit tells them apart
          // when the degrees and minutes are both zero on the west side.
          ASSERT_EQ(std::signbit(fromNumbers->longitudeEastDeg),
                    std::signbit(fromText->longitudeEastDeg));
          // Exact equality on purpose, with no tolerance: one bit of difference can turn a tie and
          // change the third decimal of the stored text.
          ASSERT_EQ(fromNumbers->longitudeEastDeg, fromText->longitudeEastDeg);
          ASSERT_EQ(fromNumbers->latitudeNorthDeg, fromText->latitudeNorthDeg);
          ASSERT_EQ(formatCoordinateText(fromNumbers->longitudeEastDeg),
                    formatCoordinateText(fromText->longitudeEastDeg));
        }
      }
    }
  }
  // Just outside the limits: 181 degrees of longitude, and one minute past 90 degrees south.
  EXPECT_FALSE(coordinatesFromDegreesAndMinutes(false, 181, 0, false, 0, 0));
  EXPECT_FALSE(coordinatesFromDegreesAndMinutes(false, 0, 0, true, 90, 1));
}

}  // namespace
}  // namespace kavo
