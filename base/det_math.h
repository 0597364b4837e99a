#pragma once
// Exponential, logarithm, sine, cosine and arc tangent computed by our own code in plain double arithmetic, so that
// coefficients come out bit-identical in every build (the C libraries of the two builds do
// not agree on the last bit).

namespace zelko::dsp {

double DetExp(double x);
double DetLog(double x);  // natural logarithm, x > 0
// Sine and cosine to about 1e-16; NaN for infinite or NaN angles.
void DetSinCos(double radians, double& sine, double& cosine);
// The angle of (x, y) in -pi..pi, as atan2(y, x), to about 1e-16; NaN when either is NaN.
double DetAtan2(double y, double x);

}  // namespace zelko::dsp
