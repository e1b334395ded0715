#include "config/coordinates_screen.h"

#include <optional>
#include <string>
#include <string_view>

#include "config/form.h"
#include "config/screen_kit.h"
#include "devices/devices.h"
#include "geo/locator.h"
#include "settings/settings_file.h"
#include "terminal/console.h"
#include "terminal/cursor.h"
#include "text/cp437.h"

namespace kavo {
namespace {

using namespace ConfigLayout;

constexpr int LongitudeRow = 8;  // also the locator's row
constexpr int LatitudeRow = 10;
constexpr int SignColumn = 18;
constexpr int LongitudeDegreesColumn = 20;  // three digits
constexpr int LatitudeDegreesColumn = 21;   // two digits, in line with the longitude's last two
constexpr int MinutesColumn = 24;
constexpr int LowerBoxTopRow = 19;

// Asks the sign field again until it holds "+" or "-", each time showing what was typed.
std::string askSign(Devices& dev, ConfigState& config, int row) {
  std::string sign = " ";
  do {
    gotoXY(dev.console, SignColumn, row);
    sign = inputText(dev, config.form, sign);
  } while (sign != "+" && sign != "-");
  return sign;
}

// Asks a number field again until its value is within 0..max.
void askNumber(Devices& dev, ConfigState& config, int column, int row, std::int16_t& value,
               int digits, int max) {
  do {
    gotoXY(dev.console, column, row);
    value = inputNumber(dev, config.form, value, digits);
  } while (value < 0 || value > max);
}

// One half of the place: its hints, label and field positions, and where its values are kept.
struct AngleQuestion {
  std::string_view firstHint, secondHint, label;
  int row, degreesColumn, degreesDigits, maxDegrees;
  std::int16_t ConfigState::*degrees;
  std::int16_t ConfigState::*minutes;
};

// clang-format off
constexpr AngleQuestion LongitudeQuestion = {
    "Entrez votre longitude.   (EST=+ ,OUEST=-)", "Exemple: + 2 (°) 20 (')  à Paris     ",
    "LONGITUDE  : ", LongitudeRow, LongitudeDegreesColumn, 3, 179,
    &ConfigState::longitudeDegrees, &ConfigState::longitudeMinutes};
constexpr AngleQuestion LatitudeQuestion = {
    "Entrez votre latitude.   (NORD=+, SUD=-)    ", "Exemple: + 48 (°) 50 (')  à Paris     ",
    "LATITUDE   : ", LatitudeRow, LatitudeDegreesColumn, 2, 89,
    &ConfigState::latitudeDegrees, &ConfigState::latitudeMinutes};
// clang-format on

// Sign, degrees and minutes of one half; true for the sign "-". The degrees and minutes stay in
// the configuration state.
bool askAngle(Devices& dev, ConfigState& config, const AngleQuestion& q) {
  Console& con = dev.console;
  writeUtf8At(con, HintColumn, FirstHintRow, q.firstHint);
  writeUtf8At(con, HintColumn, SecondHintRow, q.secondHint);
  writeUtf8At(con, LabelColumn, q.row, q.label);
  setTextBackground(con, DosColour::Cyan);
  const std::string sign = askSign(dev, config, q.row);
  askNumber(dev, config, q.degreesColumn, q.row, config.*q.degrees, q.degreesDigits, q.maxDegrees);
  askNumber(dev, config, MinutesColumn, q.row, config.*q.minutes, 2, 59);
  setTextBackground(con, DosColour::Black);
  return sign == "-";
}

// The place of the signed degrees and minutes asked for the longitude, then the latitude.
std::optional<Place> askDegreesAndMinutes(Devices& dev, ConfigState& config) {
  const bool westward = askAngle(dev, config, LongitudeQuestion);
  const bool southward = askAngle(dev, config, LatitudeQuestion);
  return coordinatesFromDegreesAndMinutes(westward, config.longitudeDegrees,
                                          config.longitudeMinutes, southward,
                                          config.latitudeDegrees, config.latitudeMinutes);
}

// The six characters of the locator field exactly as returned, trailing blanks included.
std::string askLocator(Devices& dev, ConfigState& config) {
  Console& con = dev.console;
  writeUtf8At(con, HintColumn, FirstHintRow, "Entrez votre locator.                       ");
  writeUtf8At(con, HintColumn, SecondHintRow, "Exemple:  JN18ET pour Paris.                ");
  writeUtf8At(con, LabelColumn, LongitudeRow, "LOCATOR    : ");
  setTextBackground(con, DosColour::Cyan);
  const std::string place = inputText(dev, config.form, std::string(LocatorLength, ' '));
  setTextBackground(con, DosColour::Black);
  return place;
}

// The place over the lower box: locator, degrees-minutes-seconds and decimal degrees.
void showSummary(Console& con, const Place& place) {
  writeUtf8At(con, 25, LowerBoxTopRow, "Vos Données géographiques sont:");
  writeUtf8At(con, 1, LowerBoxTopRow + 1,
              "│  Locator                                          :  ");
  writeText(con, formatMaidenheadLocator(place));
  writeUtf8At(con, 1, LowerBoxTopRow + 2,
              "│  Coordonnées géographiques (Long/Lat en °,',\")    :  ");
  writeText(con, formatDegreesMinutesSeconds(place));
  writeUtf8At(con, 1, LowerBoxTopRow + 3,
              "│  Coordonnées géographiques (Long/Lat en décimal)  :  ");
  writeText(con, formatCoordinateText(place.longitudeEastDeg) + "/" +
                     formatCoordinateText(place.latitudeNorthDeg));
}

}  // namespace

void runCoordinatesScreen(Devices& dev, const Folder& folder, ConfigState& config) {
  Console& con = dev.console;
  setTextColour(con, DosColour::Yellow);
  setTextBackground(con, DosColour::Black);
  drawScreenHeader(con, "Détermination des coordonnées géographiques.", true);
  writeUtf8At(con, HintColumn, FirstHintRow, "Longitude et latitude  :   1 ");
  writeUtf8At(con, HintColumn, SecondHintRow, "Locator (radio-amateur):   2 ");
  writeUtf8At(con, LabelColumn, 6, "COORDONNEES: ");
  setTextBackground(con, DosColour::Cyan);
  writeText(con, " 1 / 2 ");
  setTextBackground(con, DosColour::Black);
  int method = 0;
  while (method != '1' && method != '2') method = readDeviceKey(con);

  showCursor(con);
  const std::optional<Place> place = method == '1' ? askDegreesAndMinutes(dev, config)
                                                   : parseCoordinateInput(askLocator(dev, config));
  hideCursor(con);

  if (place) {
    showSummary(con, *place);
  } else {
    writeUtf8At(con, HintColumn, FirstHintRow, "Calcul arrêté: données incorrectes.        ");
    writeUtf8At(con, HintColumn, SecondHintRow, std::string(59, ' '));
  }
  saveCoordinates(folder, place, lockWaitShownOn(dev));
  waitKeyPrompt(con, "Appuyez sur une touche ... ");
}

}  // namespace kavo
