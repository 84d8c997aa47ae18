#ifndef DISPLAYANGLES_H
#define DISPLAYANGLES_H

#include <cmath>

// The angles the data displays show, in degrees, from the nine rotation
// values r0 .. r8 of a data line (in the order of the line):
//     angles[0] = rx = -atan2(r7, r8)
//     angles[1] = ry =  asin(r6)
//     angles[2] = rz = -atan2(r3, r0)
// The factor is 180 / 3.141592, not 180 / pi: the displays have always shown
// these values, and operators compare them with older records.
// A sine value a hair beyond 1 (rounding in the line) counts as 1, so the
// display shows 90.00 and not "nan". Header only; works on float and double
// records alike.
constexpr double kDisplayAngleFactor = 57.29579143313326;

template <typename A, typename R>
inline void _matrix2angles(A *angles, const R *rot)
{
    angles[0] = static_cast<A>(-std::atan2(double(rot[7]), double(rot[8])) * kDisplayAngleFactor);
    const double s = double(rot[6]);
    angles[1] = static_cast<A>(std::asin(s > 1.0 ? 1.0 : (s < -1.0 ? -1.0 : s)) * kDisplayAngleFactor);
    angles[2] = static_cast<A>(-std::atan2(double(rot[3]), double(rot[0])) * kDisplayAngleFactor);
}

namespace displayangles {
// The same for double records: rx, ry, rz into angles[0..2].
inline void fromRotation(double *angles, const double *rot)
{
    _matrix2angles(angles, rot);
}
} // namespace displayangles

#endif
