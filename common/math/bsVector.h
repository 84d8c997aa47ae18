/*
 * Declares a three-double vector whose x, y and z are public and stored contiguously, so it
 * converts directly to a double pointer. Arithmetic operators work component by component; ^ is
 * the cross product. Equality uses an absolute tolerance, and the ordering operators require all
 * three components to agree. Static helpers cover dot products, orthogonality and angles.
 */
#ifndef BSVECTOR_H
#define BSVECTOR_H

#include <iosfwd>

// Three-component vector (millimetres or unit directions). The three
// components are contiguous, x first, so the vector can be handed to OpenGL
// calls that take three doubles.
class bsVector
{
public:
    double x;
    double y;
    double z;

    bsVector() : x(0.0), y(0.0), z(0.0) {}
    // Sets all three components to v; it is explicit so that a bare double does not silently
    // become a vector.
    explicit bsVector(double v) : x(v), y(v), z(v) {}
    bsVector(double vx, double vy, double vz) : x(vx), y(vy), z(vz) {}
    // Reads exactly three elements from p; the caller must supply at least that many.
    explicit bsVector(const double* p) : x(p[0]), y(p[1]), z(p[2]) {}
    explicit bsVector(const float* p) : x(p[0]), y(p[1]), z(p[2]) {}
    bsVector(const bsVector&) = default;
    bsVector& operator=(const bsVector&) = default;

    void setValues(double v) { x = y = z = v; }
    void setValues(double vx, double vy, double vz) { x = vx; y = vy; z = vz; }
    void setValues(const double* p) { x = p[0]; y = p[1]; z = p[2]; }
    void setValues(const float* p) { x = p[0]; y = p[1]; z = p[2]; }

    bsVector& operator+=(const bsVector& b) { x += b.x; y += b.y; z += b.z; return *this; }
    bsVector& operator-=(const bsVector& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
    // These multiply and divide component by component; they are neither a dot nor a cross
    // product. Division by a zero component is not guarded.
    bsVector& operator*=(const bsVector& b) { x *= b.x; y *= b.y; z *= b.z; return *this; }
    bsVector& operator/=(const bsVector& b) { x /= b.x; y /= b.y; z /= b.z; return *this; }
    bsVector& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
    bsVector& operator/=(double s) { x /= s; y /= s; z /= s; return *this; }
    bsVector& operator^=(const bsVector& b);
    bsVector operator-() const { return bsVector(-x, -y, -z); }

    bool operator==(const bsVector& b) const;
    bool operator!=(const bsVector& b) const { return !(*this == b); }
    // Every ordering operator needs all three components to agree. For (1,2,0) and (2,1,0),
    // neither a < b nor b < a holds, so these give a partial order only.
    bool operator<(const bsVector& b) const { return x < b.x && y < b.y && z < b.z; }
    bool operator<=(const bsVector& b) const { return x <= b.x && y <= b.y && z <= b.z; }
    bool operator>(const bsVector& b) const { return x > b.x && y > b.y && z > b.z; }
    bool operator>=(const bsVector& b) const { return x >= b.x && y >= b.y && z >= b.z; }

    double& operator[](int i);
    double operator[](int i) const;
    // Returns the address of x, relying on the contiguous layout, for calls that take three
    // doubles.
    operator double*() { return &x; }
    operator double const*() const { return &x; }

    void normalize();
    void minimize(const bsVector& v);
    void maximize(const bsVector& v);
    bsVector getSnappedToAxis() const;
    // Returns *this so the call can be chained.
    bsVector& setValuesFromSpherical(double a, double b, double r);

    static double dotProduct(const bsVector& a, const bsVector& b);
    // True when the absolute dot product is below tolerance; with non-unit vectors, that threshold
    // scales with their lengths.
    static bool isOrthogonal(const bsVector& a, const bsVector& b);
    static double getAngleR(const bsVector& a, const bsVector& b);
    // Same as getAngleR, multiplied by 180 / pi.
    static double getAngleD(const bsVector& a, const bsVector& b);

    // Absolute tolerance of equality and normalisation, shared by the matrix
    // and quaternion types.
    static constexpr double tolerance = 1e-7;
};

bsVector operator+(const bsVector& a, const bsVector& b);
bsVector operator-(const bsVector& a, const bsVector& b);
bsVector operator*(const bsVector& a, const bsVector& b);
bsVector operator/(const bsVector& a, const bsVector& b);
bsVector operator*(const bsVector& a, double s);
bsVector operator/(const bsVector& a, double s);
bsVector operator^(const bsVector& a, const bsVector& b);

std::ostream& operator<<(std::ostream& out, const bsVector& v);
std::istream& operator>>(std::istream& in, bsVector& v);

#endif
