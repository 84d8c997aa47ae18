/*
 * Declares a quaternion orientation type with its four components public, and a pose type. The
 * pose pairs a bsVector position with such an orientation and a pointer to another pose. Both are
 * plain value types. Conversion to and from bsMatrix, composition by multiplication, interpolation
 * and stream operators are declared alongside them.
 */
#ifndef BSQUATERNION_H
#define BSQUATERNION_H

#include "bsMatrix.h"
#include "bsVector.h"

#include <iosfwd>

// Orientation as a quaternion: (x, y, z) = axis * sin(angle/2), w = cos(angle/2).
// Angles are in degrees.
class bsQuaternion
{
public:
    double x;
    double y;
    double z;
    double w;

    // The default is the identity rotation: w = 1 with a zero vector part is a turn of 0 degrees.
    bsQuaternion() : x(0.0), y(0.0), z(0.0), w(1.0) {}
    bsQuaternion(double qx, double qy, double qz, double qw) : x(qx), y(qy), z(qz), w(qw) {}
    bsQuaternion(double angle, const bsVector& axis);
    bsQuaternion(const bsQuaternion&) = default;
    bsQuaternion& operator=(const bsQuaternion&) = default;

    // Stores the components exactly as given; nothing here rescales them to unit length, so
    // normalize stays a separate call.
    void setValues(double qx, double qy, double qz, double qw) { x = qx; y = qy; z = qz; w = qw; }
    bsQuaternion& fromAxis(double angle, bsVector axis);
    bsMatrix toMatrix() const;
    bsMatrix& toMatrix(bsMatrix& m) const;
    bsQuaternion& fromMatrix(const bsMatrix& m);
    bsQuaternion& normalize();
    bsQuaternion& operator*=(const bsQuaternion& q);
    bsQuaternion& slerp(const bsQuaternion& a, const bsQuaternion& b, double t);
};

bsQuaternion operator*(const bsQuaternion& a, const bsQuaternion& b);
std::ostream& operator<<(std::ostream& out, const bsQuaternion& q);
std::istream& operator>>(std::istream& in, bsQuaternion& q);

// A pose: position and orientation, optionally relative to another frame
// (not owned).
class bsFrame
{
public:
    bsVector position;
    bsQuaternion orientation;
    // Copied and assigned by the pose's own copy operations; nulled by the default constructor,
    // which means no reference frame.
    bsFrame* referenceFrame;

    // The position starts at the origin, since bsVector defaults to zeros, and the orientation
    // starts as the identity.
    bsFrame() : referenceFrame(nullptr) {}
    bsFrame(const bsVector& pos, const bsQuaternion& ori, bsFrame* reference = nullptr)
        : position(pos), orientation(ori), referenceFrame(reference) {}
    explicit bsFrame(const bsMatrix& m, bsFrame* reference = nullptr);
    bsFrame(const bsFrame& f);
    bsFrame& operator=(const bsFrame& f);

    // Only stores the pointer; it makes no loop check here.
    void setReferenceFrame(bsFrame* reference) { referenceFrame = reference; }
    bsFrame* getReferenceFrame() const { return referenceFrame; }
    bool isCreatingLoop(bsFrame* candidate);
};

#endif
