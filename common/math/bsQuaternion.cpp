/*
 * Implements quaternions for rotations, with w as the scalar part, and bsFrame, which pairs such
 * an orientation with a position and a reference frame. Quaternions are built from an axis and an
 * angle in degrees or from a rotation matrix. They turn back into matrices whose sense matches
 * bsMatrix::rotationZ, and their products are normalized. bsFrame passes its state through a
 * matrix in both directions, and isCreatingLoop walks chains of reference frames.
 */
#include "bsQuaternion.h"

#include <cmath>
#include <iostream>

namespace {
const double kDegToRad = 0.017453292519943295;
const double kPi = 3.141592653589793;
}

bsQuaternion::bsQuaternion(double angle, const bsVector& axis)
{
    fromAxis(angle, axis);
}

bsQuaternion& bsQuaternion::fromAxis(double angle, bsVector axis)
{
    // axis is taken by value, so the caller's vector is not changed.
    axis.normalize();
    // Half the angle is used: fromAxis(180, (0, 0, 1)) gives (0, 0, 1, about 0), and 90 degrees
    // about z gives z = w = 0.7071.
    const double h = angle * kDegToRad * 0.5;
    const double s = std::sin(h);
    x = axis.x * s;
    y = axis.y * s;
    z = axis.z * s;
    w = std::cos(h);
    return normalize();
}

bsMatrix bsQuaternion::toMatrix() const
{
    bsMatrix m;
    return toMatrix(m);
}

bsMatrix& bsQuaternion::toMatrix(bsMatrix& m) const
{
    // This is the rotation part for a unit quaternion. With z = w = 0.7071 it puts -1 at (0, 1)
    // and 1 at (1, 0), the same as rotationZ(90). All sixteen entries are written, so the old
    // content of m does not matter.
    m(0, 0) = 1 - 2 * y * y - 2 * z * z;
    m(0, 1) = 2 * (x * y - w * z);
    m(0, 2) = 2 * (w * y + x * z);
    m(1, 0) = 2 * (w * z + x * y);
    m(1, 1) = 1 - 2 * x * x - 2 * z * z;
    m(1, 2) = 2 * (y * z - w * x);
    m(2, 0) = 2 * (x * z - w * y);
    m(2, 1) = 2 * (w * x + y * z);
    m(2, 2) = 1 - 2 * x * x - 2 * y * y;
    m(3, 0) = m(3, 1) = m(3, 2) = 0.0;
    m(0, 3) = m(1, 3) = m(2, 3) = 0.0;
    m(3, 3) = 1.0;
    return m;
}

bsQuaternion& bsQuaternion::fromMatrix(const bsMatrix& m)
{
    // For a rotation, trace + 1 equals 4w², so the first branch takes w = sqrt(trace)/2. The
    // identity gives 4, so s = 0.25 and the result is (0, 0, 0, 1). The other branches start from
    // the largest diagonal entry. Only the upper 3x3 is read, and the result is not normalized.
    const double trace = m(0, 0) + m(1, 1) + m(2, 2) + 1;
    // Near a half turn the trace is rounding noise (a few 1e-16 above zero for
    // a computed 180-degree frame) and dividing by its root gives a null
    // quaternion; the other cases are exact there.
    if (trace > 1e-6) {
        const double s = 0.5 / std::sqrt(trace);
        w = 0.25 / s;
        x = (m(2, 1) - m(1, 2)) * s;
        y = (m(0, 2) - m(2, 0)) * s;
        z = (m(1, 0) - m(0, 1)) * s;
    } else if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2)) {
        const double s = 0.5 / std::sqrt(1 + m(0, 0) - m(1, 1) - m(2, 2));
        x = 0.25 / s;
        y = (m(0, 1) + m(1, 0)) * s;
        z = (m(0, 2) + m(2, 0)) * s;
        w = (m(2, 1) - m(1, 2)) * s;
    } else if (m(1, 1) > m(2, 2)) {
        const double s = 0.5 / std::sqrt(1 - m(0, 0) + m(1, 1) - m(2, 2));
        y = 0.25 / s;
        x = (m(0, 1) + m(1, 0)) * s;
        z = (m(1, 2) + m(2, 1)) * s;
        w = (m(0, 2) - m(2, 0)) * s;
    } else {
        const double s = 0.5 / std::sqrt(1 - m(0, 0) - m(1, 1) + m(2, 2));
        z = 0.25 / s;
        x = (m(0, 2) + m(2, 0)) * s;
        y = (m(1, 2) + m(2, 1)) * s;
        w = (m(1, 0) - m(0, 1)) * s;
    }
    return *this;
}

bsQuaternion& bsQuaternion::normalize()
{
    const double length = std::sqrt(x * x + y * y + z * z + w * w);
    // A zero-length quaternion becomes the identity rotation instead of being divided by zero.
    if (std::fabs(length) < bsVector::tolerance) {
        setValues(0.0, 0.0, 0.0, 1.0);
        return *this;
    }
    const double inv = 1.0 / length;
    x *= inv;
    y *= inv;
    z *= inv;
    w *= inv;
    return *this;
}

static bsQuaternion hamilton(const bsQuaternion& a, const bsQuaternion& b)
{
    // As a rotation, a * b applies b first and then a, the same order as matrix products.
    return bsQuaternion(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                        a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

bsQuaternion& bsQuaternion::operator*=(const bsQuaternion& q)
{
    *this = hamilton(*this, q);
    // Normalizing after each product keeps rounding drift from building up over chains of
    // products.
    return normalize();
}

bsQuaternion operator*(const bsQuaternion& a, const bsQuaternion& b)
{
    bsQuaternion r = hamilton(a, b);
    r.normalize();
    return r;
}

bsQuaternion& bsQuaternion::slerp(const bsQuaternion& a, const bsQuaternion& b, double t)
{
    // c is the 4D dot product. Requiring 1 - c > 0 excludes equal inputs, where sin(omega) would
    // be 0, and those fall back to linear weights. In both cases t = 0 gives a and t = 1 gives b.
    const double c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (1 + c > 0) {
        double k0, k1;
        if (1 - c > 0) {
            const double omega = std::acos(c);
            const double so = std::sin(omega);
            k0 = std::sin((1 - t) * omega) / so;
            k1 = std::sin(t * omega) / so;
        } else {
            k0 = 1 - t;
            k1 = t;
        }
        setValues(k0 * a.x + k1 * b.x, k0 * a.y + k1 * b.y, k0 * a.z + k1 * b.z, k0 * a.w + k1 * b.w);
    } else {
        // Opposite quaternions: no unique great circle, so go through the
        // quaternion perpendicular to a.
        const bsQuaternion p(-a.y, a.x, -a.w, a.z);
        // For a unit a, a and p are perpendicular unit quaternions, since their dot product is 0.
        // These weights keep the result at unit length, running from a at t = 0 to p at t = 1.
        const double k0 = std::sin((1 - t) * kPi / 2);
        const double k1 = std::sin(t * kPi / 2);
        setValues(k0 * a.x + k1 * p.x, k0 * a.y + k1 * p.y, k0 * a.z + k1 * p.z, k0 * a.w + k1 * p.w);
    }
    return *this;
}

std::ostream& operator<<(std::ostream& out, const bsQuaternion& q)
{
    out << "{" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << "}";
    return out;
}

std::istream& operator>>(std::istream& in, bsQuaternion& q)
{
    // Prompts go to std::cout whatever stream in is.
    std::cout << "x : ";
    in >> q.x;
    std::cout << "\ny : ";
    in >> q.y;
    std::cout << "\nz : ";
    in >> q.z;
    std::cout << "\nw : ";
    in >> q.w;
    return in;
}

bsFrame::bsFrame(const bsMatrix& m, bsFrame* reference)
    : position(m.getColumn(3)), referenceFrame(reference)
{
    // The orientation comes from the upper 3x3 and the position from column 3; the reference is
    // stored as given.
    orientation.fromMatrix(m);
}

// referenceFrame starts as null so the object is defined before operator= replaces it with f's
// reference.
bsFrame::bsFrame(const bsFrame& f)
    : referenceFrame(nullptr)
{
    *this = f;
}

bsFrame& bsFrame::operator=(const bsFrame& f)
{
    // Through a rotation matrix: the orientation comes back canonical
    // (w >= 0 whenever the trace test passes).
    bsMatrix m = f.orientation.toMatrix();
    m.setColumn(3, f.position, 1.0);
    // Everything is read from f before this object is written, so self-assignment keeps the same
    // state.
    bsFrame* const reference = f.referenceFrame;
    orientation.fromMatrix(m);
    position = m.getColumn(3);
    referenceFrame = reference;
    return *this;
}

bool bsFrame::isCreatingLoop(bsFrame* candidate)
{
    // Follows candidate's chain of references and returns true on reaching a frame whose reference
    // is this one. If A refers to B, B.isCreatingLoop(&A) is true, so B must not take A as its
    // reference. A null candidate gives false.
    while (candidate) {
        if (candidate->referenceFrame == this)
            return true;
        candidate = candidate->referenceFrame;
    }
    return false;
}
