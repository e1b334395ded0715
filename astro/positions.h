// Low-precision analytic series for the Moon's and the Sun's right ascension and declination.
#pragma once

namespace kavo {

struct EquatorialPosition {
  double rightAscension = 0;  // hours, 0 <= value < 24
  double declination = 0;     // degrees
};

// The Moon at t Julian centuries from MJD 51544.5.
EquatorialPosition moonPosition(double t);
// The Sun at t Julian centuries from MJD 51544.5.
EquatorialPosition sunPosition(double t);

}  // namespace kavo
