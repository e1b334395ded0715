// The instants of the equinoxes and solstices, by the method of Meeus, Astronomical Algorithms
// (2nd ed., ch. 27): the mean instant of the years 1000 to 3000 (table 27.B) corrected by the
// 24 periodic terms of table 27.C; within a minute or so from 1901 to 2099. Pure: numbers only.
#pragma once

namespace kavo {

// Which of the year's four: the March equinox, the June solstice, the September equinox, the
// December solstice.
enum class SeasonStart { MarchEquinox, JuneSolstice, SeptemberEquinox, DecemberSolstice };

// The instant of that equinox or solstice of the year, as an MJD of Universal Time.
double seasonStartMjd(int year, SeasonStart which);

}  // namespace kavo
