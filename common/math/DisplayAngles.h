#ifndef DISPLAYANGLES_H
#define DISPLAYANGLES_H

#include <cmath>

// The three angles the tracking displays show for a body, in degrees, from
// the nine rotation values of a data line in the order of the line:
// rx = -atan2(r7, r8), ry = asin(r6), rz = -atan2(r3, r0).
// The factor is 180 / 3.141592 rather than 180 / pi: the displays have always
// shown these figures, and operators compare them with older records.
namespace displayangles {

constexpr double kDegreesPerRadian = 57.29579143313326;

inline void fromRotation(double *angles, const double *rot)
{
    angles[0] = -std::atan2(rot[7], rot[8]) * kDegreesPerRadian;
    // asin of a value rounded just beyond 1 would be NaN: clamp to the domain.
    const double s = rot[6] > 1.0 ? 1.0 : (rot[6] < -1.0 ? -1.0 : rot[6]);
    angles[1] = std::asin(s) * kDegreesPerRadian;
    angles[2] = -std::atan2(rot[3], rot[0]) * kDegreesPerRadian;
}

} // namespace displayangles

#endif
