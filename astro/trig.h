// Sine, cosine and arctangent of radians for the astronomy, computed here rather than by the
// maths library: loading that library costs as much as the whole daily computation, and the
// series only need the few turns around zero that these functions serve to double precision.
#pragma once

namespace kavo {

// sin x, within an ulp or two for |x| up to about 10^6 radians.
double sineRad(double x);
// cos x, likewise.
double cosineRad(double x);
// arctan v, in (-pi/2, pi/2).
double arcTangent(double v);

}  // namespace kavo
