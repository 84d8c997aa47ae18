/*
 * Implements the out-of-line members of the three-double vector and its free operators. Tolerance
 * comparisons use bsVector::tolerance. Stream output writes a brace-delimited triple, and input
 * prompts for each component on standard output. Compile-time checks hold the layout that the
 * raw-pointer conversions rely on.
 */
#include "bsVector.h"

#include "bsAssert.h"

#include <cmath>
#include <iostream>
#include <type_traits>

// The double* conversions hand out &x as the start of three doubles; these checks stop the build
// if padding or a non-standard layout would break that.
static_assert(sizeof(bsVector) == 3 * sizeof(double), "bsVector must be three packed doubles");
static_assert(std::is_standard_layout<bsVector>::value, "bsVector must keep x first");

// All three results go into temporaries before any member is written, because each new component
// reads two old ones. This also keeps a ^= a correct, giving zero.
bsVector& bsVector::operator^=(const bsVector& b)
{
    const double nx = y * b.z - z * b.y;
    const double ny = z * b.x - x * b.z;
    const double nz = x * b.y - y * b.x;
    x = nx;
    y = ny;
    z = nz;
    return *this;
}

// Compares each component against an absolute tolerance of 1e-7. (0,0,0) equals (5e-8,0,0), and
// chains of such steps need not be transitive.
bool bsVector::operator==(const bsVector& b) const
{
    return std::fabs(x - b.x) < tolerance && std::fabs(y - b.y) < tolerance
        && std::fabs(z - b.z) < tolerance;
}

// Indices 0, 1 and 2 select x, y and z; any other index reaches the assertion.
double& bsVector::operator[](int i)
{
    switch (i) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: break;
    }
    BS_ASSERT(false);
}

// Reuses the non-const lookup through const_cast, only to read the element.
double bsVector::operator[](int i) const
{
    return const_cast<bsVector&>(*this)[i];
}

// Vectors shorter than tolerance are left unchanged rather than divided by a near-zero length, so
// the result is not always unit length.
void bsVector::normalize()
{
    const double length = std::sqrt(x * x + y * y + z * z);
    if (std::fabs(length) < tolerance)
        return;
    x /= length;
    y /= length;
    z /= length;
}

// Works per component, so the result can be a point that neither vector is: (1,5,0) minimised with
// (3,2,0) gives (1,2,0).
void bsVector::minimize(const bsVector& v)
{
    if (v.x < x) x = v.x;
    if (v.y < y) y = v.y;
    if (v.z < z) z = v.z;
}

void bsVector::maximize(const bsVector& v)
{
    if (v.x > x) x = v.x;
    if (v.y > y) y = v.y;
    if (v.z > z) z = v.z;
}

// Example: for (0.5,-0.9,0.2), x does not beat y, and y beats z by 0.7, so the result is (0,-1,0).
bsVector bsVector::getSnappedToAxis() const
{
    // Zero counts as negative; near ties go to the later axis.
    const double sx = x > 0 ? 1.0 : -1.0;
    const double sy = y > 0 ? 1.0 : -1.0;
    const double sz = z > 0 ? 1.0 : -1.0;
    const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    if (ax > ay && ax - ay >= tolerance && ax > az && ax - az >= tolerance)
        return bsVector(sx, 0.0, 0.0);
    if (ay > az && ay - az >= tolerance)
        return bsVector(0.0, sy, 0.0);
    return bsVector(0.0, 0.0, sz);
}

// a is measured from the xz-plane towards y, and b turns from z towards x, both in radians. For
// example, a = 0 and b = 0 give (0,0,r).
bsVector& bsVector::setValuesFromSpherical(double a, double b, double r)
{
    x = r * std::cos(a) * std::sin(b);
    y = r * std::sin(a);
    z = r * std::cos(a) * std::cos(b);
    return *this;
}

double bsVector::dotProduct(const bsVector& a, const bsVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

bool bsVector::isOrthogonal(const bsVector& a, const bsVector& b)
{
    return std::fabs(dotProduct(a, b)) < tolerance;
}

static double length(const bsVector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Uses acos of the dot product over both lengths, so the result is in radians within [0, pi].
double bsVector::getAngleR(const bsVector& a, const bsVector& b)
{
    return std::acos(dotProduct(a, b) / length(a) / length(b));
}

double bsVector::getAngleD(const bsVector& a, const bsVector& b)
{
    return std::acos(dotProduct(a, b) / length(a) / length(b)) * 180.0 / 3.141592653589793;
}

bsVector operator+(const bsVector& a, const bsVector& b) { return bsVector(a.x + b.x, a.y + b.y, a.z + b.z); }
bsVector operator-(const bsVector& a, const bsVector& b) { return bsVector(a.x - b.x, a.y - b.y, a.z - b.z); }
bsVector operator*(const bsVector& a, const bsVector& b) { return bsVector(a.x * b.x, a.y * b.y, a.z * b.z); }
bsVector operator/(const bsVector& a, const bsVector& b) { return bsVector(a.x / b.x, a.y / b.y, a.z / b.z); }
bsVector operator*(const bsVector& a, double s) { return bsVector(a.x * s, a.y * s, a.z * s); }
bsVector operator/(const bsVector& a, double s) { return bsVector(a.x / s, a.y / s, a.z / s); }

bsVector operator^(const bsVector& a, const bsVector& b)
{
    return bsVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

std::ostream& operator<<(std::ostream& out, const bsVector& v)
{
    out << "{" << v.x << "," << v.y << "," << v.z << "}";
    return out;
}

// The prompts always go to std::cout, whichever stream is being read.
std::istream& operator>>(std::istream& in, bsVector& v)
{
    std::cout << "x : ";
    in >> v.x;
    std::cout << "\ny : ";
    in >> v.y;
    std::cout << "\nz : ";
    in >> v.z;
    return in;
}
