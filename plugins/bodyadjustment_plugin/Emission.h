// The emission of one marker, in the order of the Controller's
// "body marker_emission" parameter: direction x, y, z and the opening angle in
// degrees. Lists of them run parallel to lists of marker positions.
#pragma once

struct Emission
{
    double ex = 0.0;
    double ey = 0.0;
    double ez = 0.0;
    double alpha = 0.0;

    Emission() = default;
    Emission(double x, double y, double z, double angle) : ex(x), ey(y), ez(z), alpha(angle) {}
};
