// The Moon's principal phases by the method of Meeus, Astronomical Algorithms (2nd ed.,
// ch. 49: the mean phase of a lunation with the periodic and planetary corrections, within a
// minute from 1901 to 2099), and its illuminated fraction by the phase angle of ch. 48 from the
// mean elements of ch. 47 with their six largest terms. Pure: numbers only.
#pragma once

#include <optional>

namespace kavo {

enum class MoonPhase { New, FirstQuarter, Full, LastQuarter };

struct PhaseInstant {
  MoonPhase phase = MoonPhase::New;
  double mjd = 0;  // Universal Time
};

struct MoonLight {
  double illuminatedFraction = 0;  // 0 (new) .. 1 (full)
  bool waxing = false;             // from new moon to full moon
};

// The instant of the phase in lunation k (0: the new moon of 6 January 2000), as an MJD of UT.
double principalPhaseMjd(int lunation, MoonPhase phase);
// The first principal phase at or after fromMjd and before toMjd, if any.
std::optional<PhaseInstant> principalPhaseBetween(double fromMjd, double toMjd);
// The Moon's illuminated fraction and whether it waxes, at an instant of UT.
MoonLight moonLightAt(double mjd);

}  // namespace kavo
