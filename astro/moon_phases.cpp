#include "astro/moon_phases.h"

#include <iterator>

#include "astro/time_angle.h"

namespace kavo {
namespace {

constexpr double SynodicMonthDays = 29.530588861;
constexpr double FirstNewMoonJde = 2451550.09766;  // lunation 0, 6 January 2000
constexpr double LunationsPerCentury = 1236.85;

// One periodic term of ch. 49: coefficient (days) times E to a power times the sine of a sum of
// whole multiples of M' (the Moon's mean anomaly), M (the Sun's), F (the Moon's argument of
// latitude) and Omega (the longitude of its node).
struct PhaseTerm {
  double coefficient;
  int powerOfE;
  int mPrime, m, f, omega;
};
// clang-format off
// The new moon's terms; the full moon's are these arguments with the coefficients below.
constexpr PhaseTerm NewMoonTerms[] = {
//   days      E   M'  M  F  Om
    {-0.40720, 0,  1,  0, 0, 0}, { 0.17241, 1,  0,  1, 0, 0}, { 0.01608, 0,  2,  0, 0, 0},
    { 0.01039, 0,  0,  0, 2, 0}, { 0.00739, 1,  1, -1, 0, 0}, {-0.00514, 1,  1,  1, 0, 0},
    { 0.00208, 2,  0,  2, 0, 0}, {-0.00111, 0,  1,  0,-2, 0}, {-0.00057, 0,  1,  0, 2, 0},
    { 0.00056, 1,  2,  1, 0, 0}, {-0.00042, 0,  3,  0, 0, 0}, { 0.00042, 1,  0,  1, 2, 0},
    { 0.00038, 1,  0,  1,-2, 0}, {-0.00024, 1,  2, -1, 0, 0}, {-0.00017, 0,  0,  0, 0, 1},
    {-0.00007, 0,  1,  2, 0, 0}, { 0.00004, 0,  2,  0,-2, 0}, { 0.00004, 0,  0,  3, 0, 0},
    { 0.00003, 0,  1,  1,-2, 0}, { 0.00003, 0,  2,  0, 2, 0}, {-0.00003, 0,  1,  1, 2, 0},
    { 0.00003, 0,  1, -1, 2, 0}, {-0.00002, 0,  1, -1,-2, 0}, {-0.00002, 0,  3,  1, 0, 0},
    { 0.00002, 0,  4,  0, 0, 0},
};
constexpr double FullMoonCoefficients[] = {
    -0.40614,  0.17302,  0.01614,  0.01043,  0.00734, -0.00515,  0.00209, -0.00111, -0.00057,
     0.00056, -0.00042,  0.00042,  0.00038, -0.00024, -0.00017, -0.00007,  0.00004,  0.00004,
     0.00003,  0.00003, -0.00003,  0.00003, -0.00002, -0.00002,  0.00002,
};
constexpr PhaseTerm QuarterTerms[] = {
    {-0.62801, 0,  1,  0, 0, 0}, { 0.17172, 1,  0,  1, 0, 0}, {-0.01183, 1,  1,  1, 0, 0},
    { 0.00862, 0,  2,  0, 0, 0}, { 0.00804, 0,  0,  0, 2, 0}, { 0.00454, 1,  1, -1, 0, 0},
    { 0.00204, 2,  0,  2, 0, 0}, {-0.00180, 0,  1,  0,-2, 0}, {-0.00070, 0,  1,  0, 2, 0},
    {-0.00040, 0,  3,  0, 0, 0}, {-0.00034, 1,  2, -1, 0, 0}, { 0.00032, 1,  0,  1, 2, 0},
    { 0.00032, 1,  0,  1,-2, 0}, {-0.00028, 2,  1,  2, 0, 0}, { 0.00027, 1,  2,  1, 0, 0},
    {-0.00017, 0,  0,  0, 0, 1}, {-0.00005, 0,  1, -1,-2, 0}, { 0.00004, 0,  2,  0, 2, 0},
    {-0.00004, 0,  1,  1, 2, 0}, { 0.00004, 0,  1, -2, 0, 0}, { 0.00003, 0,  1,  1,-2, 0},
    { 0.00003, 0,  0,  3, 0, 0}, { 0.00002, 0,  2,  0,-2, 0}, { 0.00002, 0,  1, -1, 2, 0},
    {-0.00002, 0,  3,  1, 0, 0},
};

// The planetary arguments A1..A14 (degrees: a + b k, and A1 also c T^2) and their terms (days),
// the same for every phase.
struct PlanetaryTerm {
  double a, b, c, coefficient;
};
constexpr PlanetaryTerm PlanetaryTerms[] = {
    {299.77,  0.107408, -0.009173, 0.000325}, {251.88,  0.016321, 0, 0.000165},
    {251.83, 26.651886,  0,        0.000164}, {349.42, 36.412478, 0, 0.000126},
    { 84.66, 18.206239,  0,        0.000110}, {141.74, 53.303771, 0, 0.000062},
    {207.14,  2.453732,  0,        0.000060}, {154.84,  7.306860, 0, 0.000056},
    { 34.52, 27.261239,  0,        0.000047}, {207.19,  0.121824, 0, 0.000042},
    {291.34,  1.844379,  0,        0.000040}, {161.72, 24.198154, 0, 0.000037},
    {239.56, 25.513099,  0,        0.000035}, {331.55,  3.592518, 0, 0.000023},
};
// clang-format on
static_assert(std::size(FullMoonCoefficients) == std::size(NewMoonTerms),
              "the full moon's terms are the new moon's arguments");
static_assert(std::size(PlanetaryTerms) == 14, "A1 to A14");

double phaseFraction(MoonPhase phase) { return 0.25 * static_cast<int>(phase); }

}  // namespace

double principalPhaseMjd(int lunation, MoonPhase phase) {
  const double k = lunation + phaseFraction(phase);
  const double t = k / LunationsPerCentury;
  const double t2 = t * t;
  const double jde = FirstNewMoonJde + SynodicMonthDays * k + 0.00015437 * t2 -
                     0.000000150 * t2 * t + 0.00000000073 * t2 * t2;
  const double e = 1 - 0.002516 * t - 0.0000074 * t2;
  const double m = 2.5534 + 29.10535670 * k - 0.0000014 * t2 - 0.00000011 * t2 * t;
  const double mPrime =
      201.5643 + 385.81693528 * k + 0.0107582 * t2 + 0.00001238 * t2 * t - 0.000000058 * t2 * t2;
  const double f =
      160.7108 + 390.67050284 * k - 0.0016118 * t2 - 0.00000227 * t2 * t + 0.000000011 * t2 * t2;
  const double omega = 124.7746 - 1.56375588 * k + 0.0020672 * t2 + 0.00000215 * t2 * t;

  const bool quarter = phase == MoonPhase::FirstQuarter || phase == MoonPhase::LastQuarter;
  const PhaseTerm* terms = quarter ? QuarterTerms : NewMoonTerms;
  const std::size_t count = quarter ? std::size(QuarterTerms) : std::size(NewMoonTerms);
  double correction = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const PhaseTerm& term = terms[i];
    const double coefficient =
        phase == MoonPhase::Full ? FullMoonCoefficients[i] : term.coefficient;
    const double factor = term.powerOfE == 0 ? 1 : term.powerOfE == 1 ? e : e * e;
    correction += coefficient * factor *
                  sinDeg(term.mPrime * mPrime + term.m * m + term.f * f + term.omega * omega);
  }
  if (quarter) {
    const double w = 0.00306 - 0.00038 * e * cosDeg(m) + 0.00026 * cosDeg(mPrime) -
                     0.00002 * cosDeg(mPrime - m) + 0.00002 * cosDeg(mPrime + m) +
                     0.00002 * cosDeg(2 * f);
    correction += phase == MoonPhase::FirstQuarter ? w : -w;
  }
  for (const PlanetaryTerm& p : PlanetaryTerms) {
    correction += p.coefficient * sinDeg(p.a + p.b * k + p.c * t2);
  }
  return universalMjdOfJde(jde + correction);
}

std::optional<PhaseInstant> principalPhaseBetween(double fromMjd, double toMjd) {
  // Truncated toward zero: the loop below looks a lunation either side.
  const int lunation =
      static_cast<int>((fromMjd + JulianDayOfMjd0 - FirstNewMoonJde) / SynodicMonthDays);
  // The corrections move a phase by less than a day from its mean instant: the lunations on
  // either side hold every phase within a few days of fromMjd.
  std::optional<PhaseInstant> first;
  for (int k = lunation - 1; k <= lunation + 1; ++k) {
    for (const MoonPhase phase :
         {MoonPhase::New, MoonPhase::FirstQuarter, MoonPhase::Full, MoonPhase::LastQuarter}) {
      const double mjd = principalPhaseMjd(k, phase);
      if (mjd >= fromMjd && mjd < toMjd && (!first || mjd < first->mjd)) first = {phase, mjd};
    }
  }
  return first;
}

MoonLight moonLightAt(double mjd) {
  const double t = julianCenturies(mjd);
  const double t2 = t * t;
  // Ch. 47: the mean elongation D and the mean anomalies of the Sun (M) and the Moon (M').
  const double d =
      297.8501921 + 445267.1114034 * t - 0.0018819 * t2 + t2 * t / 545868 - t2 * t2 / 113065000;
  const double m = 357.5291092 + 35999.0502909 * t - 0.0001536 * t2 + t2 * t / 24490000;
  const double mPrime =
      134.9633964 + 477198.8675055 * t + 0.0087414 * t2 + t2 * t / 69699 - t2 * t2 / 14712000;
  // Ch. 48: the phase angle i = 180 - elongation, the elongation with its six largest terms.
  const double elongationDeg = d + 6.289 * sinDeg(mPrime) - 2.100 * sinDeg(m) +
                               1.274 * sinDeg(2 * d - mPrime) + 0.658 * sinDeg(2 * d) +
                               0.214 * sinDeg(2 * mPrime) + 0.110 * sinDeg(d);
  MoonLight light;
  light.illuminatedFraction = (1 - cosDeg(elongationDeg)) / 2;  // (1 + cos i) / 2
  light.waxing = fractionalPart(elongationDeg / 360) < 0.5;
  return light;
}

}  // namespace kavo
