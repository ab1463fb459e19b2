// The quick arctangent and arcsine that the texture mappings and the
// shading use. Both give the same value on every machine.
#pragma once

// An approximation of atan2(y, x) in radians.
double fastAtan2(double y, double x);
// asin(x) interpolated from a table of 1001 values asin(i * 0.001); x is
// expected in -1..1 (values beyond are treated as +-1).
double fastArcSine(double x);
