#include "am_locrot.h"

#include <cmath>

namespace {

// Numerical noise can push a sine or cosine just past +-1; the inverse
// functions would then give NaN for a perfectly good rotation.
double clampUnit(double v)
{
    if (v > 1.0)
        return 1.0;
    if (v < -1.0)
        return -1.0;
    return v;
}

} // namespace

extern "C" {

void am_rot_equals_ang(double *rot, const double *ang)
{
    const double s1 = std::sin(ang[0]), c1 = std::cos(ang[0]);
    const double s2 = std::sin(ang[1]), c2 = std::cos(ang[1]);
    const double s3 = std::sin(ang[2]), c3 = std::cos(ang[2]);

    rot[0] = c2 * c3;
    rot[1] = c1 * s3 + s1 * s2 * c3;
    rot[2] = s1 * s3 - c1 * s2 * c3;
    rot[3] = -c2 * s3;
    rot[4] = c1 * c3 - s1 * s2 * s3;
    rot[5] = s1 * c3 + c1 * s2 * s3;
    rot[6] = s2;
    rot[7] = -s1 * c2;
    rot[8] = c1 * c2;
}

void am_ang_equals_rot(double *ang, const double *rot)
{
    ang[0] = -std::atan2(rot[7], rot[8]);
    ang[1] = std::asin(clampUnit(rot[6]));
    ang[2] = -std::atan2(rot[3], rot[0]);
}

double am_rot_angle(const double *rot)
{
    double t = 1.0 + rot[0] + rot[4] + rot[8];
    if (t < 0.0)
        t = 0.0;
    return 2.0 * std::acos(clampUnit(0.5 * std::sqrt(t)));
}

void am_rot_orthonormalize(double *rot)
{
    for (int pass = 0; pass < 100; ++pass) {
        double c[3], r[3];
        double deviation = 0.0;
        for (int j = 0; j < 3; ++j) {
            const double col = std::sqrt(rot[j] * rot[j] + rot[j + 3] * rot[j + 3]
                                         + rot[j + 6] * rot[j + 6]);
            const double row = std::sqrt(rot[3 * j] * rot[3 * j] + rot[3 * j + 1] * rot[3 * j + 1]
                                         + rot[3 * j + 2] * rot[3 * j + 2]);
            // A zero row or column cannot be scaled to unit length; leave the
            // matrix as it is rather than fill it with infinities.
            if (col == 0.0 || row == 0.0 || !std::isfinite(col) || !std::isfinite(row))
                return;
            c[j] = std::sqrt(col);
            r[j] = std::sqrt(row);
            deviation = std::fmax(deviation, std::fabs(1.0 - col));
            deviation = std::fmax(deviation, std::fabs(1.0 - row));
        }
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                rot[3 * i + j] /= c[j] * r[i];
        if (!(deviation > 1e-6))
            break;
    }
}

} // extern "C"
