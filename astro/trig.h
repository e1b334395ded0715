// Sine, cosine and arctangent of radians for the astronomy. On x86-64 they are the FPU's own
// instructions, so that the program needs no maths library at start-up (loading it costs as
// much as the whole daily computation); elsewhere they are the standard library's.
#pragma once

#include <cmath>

namespace kavo {

#if defined(__x86_64__) && defined(__GNUC__)

// The FPU reduces its argument with a 66-bit pi: for the few turns the series pass, the error
// stays near 1e-16, far below the twelve digits the computations need.
inline double sineRad(double x) {
  long double r = x;
  __asm__("fsin" : "+t"(r));
  return static_cast<double>(r);
}

inline double cosineRad(double x) {
  long double r = x;
  __asm__("fcos" : "+t"(r));
  return static_cast<double>(r);
}

// arctan(y / x) for x > 0 computed as the FPU's partial arctangent of y over 1.
inline double arcTangent(double v) {
  long double r;
  __asm__("fpatan" : "=t"(r) : "0"(1.0L), "u"(static_cast<long double>(v)) : "st(1)");
  return static_cast<double>(r);
}

#else

inline double sineRad(double x) { return std::sin(x); }
inline double cosineRad(double x) { return std::cos(x); }
inline double arcTangent(double v) { return std::atan(v); }

#endif

}  // namespace kavo
