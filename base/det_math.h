#pragma once
// Exponential, logarithm, sine and cosine computed by our own code in plain double arithmetic, so that
// coefficients come out bit-identical in every build (the C libraries of the two builds do
// not agree on the last bit).

namespace zelko::dsp {

double DetExp(double x);
double DetLog(double x);  // natural logarithm, x > 0
// Sine and cosine to about 1e-16; NaN for infinite or NaN angles.
void DetSinCos(double radians, double& sine, double& cosine);

}  // namespace zelko::dsp
