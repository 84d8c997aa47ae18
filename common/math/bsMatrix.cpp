/*
 * Implements bsMatrix's arithmetic on sixteen doubles kept in column order and reached through
 * data(r, c). The builders, such as scaling, translation and the rotations, rewrite the whole
 * matrix from the identity, so transformations are combined with operator*, where (a * b) * p
 * applies b first. There are two inversions: fastInvert for rotation-plus-translation matrices and
 * gaussInvert for any matrix. Each has a form that writes to an output matrix and an in-place form
 * that goes through a temporary. Row and column indices are checked with BS_ASSERT, which aborts
 * in every build.
 */
#include "bsMatrix.h"

#include "bsAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

// The pointer conversion and the memcpy calls rely on the object being exactly its sixteen
// doubles.
static_assert(sizeof(bsMatrix) == 16 * sizeof(double), "bsMatrix must be sixteen packed doubles");

namespace {
const double kDegToRad = 0.017453292519943295;
// One absolute tolerance serves both the pivot search in gaussInvert and operator==.
const double kTolerance = 1e-7;
}

bsMatrix::bsMatrix()
{
    // Default construction gives the null matrix, not the identity.
    std::fill(m, m + 16, 0.0);
}

bsMatrix::bsMatrix(double v)
{
    std::fill(m, m + 16, v);
}

bsMatrix::bsMatrix(const double* values)
{
    // values must hold at least sixteen doubles in column order, with element (r, c) at values[c*4
    // + r].
    std::memcpy(m, values, sizeof(m));
}

bsMatrix::bsMatrix(const bsMatrix& other)
{
    std::memcpy(m, other.m, sizeof(m));
}

bsMatrix& bsMatrix::operator=(const bsMatrix& mat)
{
    // Named "m" so that a failure reports "&m != this".
    const bsMatrix& m = mat;
    // Self-assignment aborts in every build, because BS_ASSERT stays in release builds.
    BS_ASSERT(&m != this);
    std::memcpy(this->m, m.m, sizeof(this->m));
    return *this;
}

void bsMatrix::setRow(int n, const bsVector& v, double w)
{
    BS_ASSERT(n>=0 && n<4);
    data(n, 0) = v.x;
    data(n, 1) = v.y;
    data(n, 2) = v.z;
    data(n, 3) = w;
}

void bsMatrix::setColumn(int n, const bsVector& v, double w)
{
    BS_ASSERT(n>=0 && n<4);
    data(0, n) = v.x;
    data(1, n) = v.y;
    data(2, n) = v.z;
    data(3, n) = w;
}

bsVector bsMatrix::getRow(int n) const
{
    BS_ASSERT(n>=0 && n<4);
    // Only the first three entries of the row come back; data(n, 3) is dropped.
    return bsVector(data(n, 0), data(n, 1), data(n, 2));
}

bsVector bsMatrix::getColumn(int n) const
{
    BS_ASSERT(n>=0 && n<4);
    // The fourth entry is dropped, so getColumn(3) gives the translation.
    return bsVector(data(0, n), data(1, n), data(2, n));
}

bsMatrix& bsMatrix::setNull()
{
    std::fill(m, m + 16, 0.0);
    return *this;
}

bsMatrix& bsMatrix::setIdentity()
{
    std::memcpy(m, getIdentityMatrix().m, sizeof(m));
    return *this;
}

bsMatrix& bsMatrix::scaling(double sx, double sy, double sz)
{
    // Each builder starts from the identity, so anything set before is lost: a call to translation
    // after scaling leaves only the translation.
    setIdentity();
    data(0, 0) = sx;
    data(1, 1) = sy;
    data(2, 2) = sz;
    return *this;
}

bsMatrix& bsMatrix::scaling(const bsVector& s)
{
    return scaling(s.x, s.y, s.z);
}

bsMatrix& bsMatrix::translation(double tx, double ty, double tz)
{
    setIdentity();
    // translation(1, 2, 3) maps the origin to (1, 2, 3) through operator*(bsVector).
    data(0, 3) = tx;
    data(1, 3) = ty;
    data(2, 3) = tz;
    return *this;
}

bsMatrix& bsMatrix::translation(const bsVector& t)
{
    return translation(t.x, t.y, t.z);
}

bsMatrix& bsMatrix::rotationX(double a)
{
    // Angles are in degrees. For rotationZ(90), c is about 0 and s is 1, so (1, 0, 0) maps to
    // about (0, 1, 0): a counter-clockwise turn seen from +z.
    const double c = std::cos(a * kDegToRad), s = std::sin(a * kDegToRad);
    setIdentity();
    data(1, 1) = c;
    data(1, 2) = -s;
    data(2, 1) = s;
    data(2, 2) = c;
    return *this;
}

bsMatrix& bsMatrix::rotationY(double a)
{
    const double c = std::cos(a * kDegToRad), s = std::sin(a * kDegToRad);
    setIdentity();
    data(0, 0) = c;
    data(0, 2) = s;
    data(2, 0) = -s;
    data(2, 2) = c;
    return *this;
}

bsMatrix& bsMatrix::rotationZ(double a)
{
    const double c = std::cos(a * kDegToRad), s = std::sin(a * kDegToRad);
    setIdentity();
    data(0, 0) = c;
    data(0, 1) = -s;
    data(1, 0) = s;
    data(1, 1) = c;
    return *this;
}

bsMatrix& bsMatrix::rotation(double a, const bsVector& axis)
{
    // Turns the opposite way to rotationX/Y/Z; callers rely on both senses.
    const double c = std::cos(a * kDegToRad), s = std::sin(a * kDegToRad);
    // The axis is used as given, without normalization, so the result is a rotation only for a
    // unit axis. rotation(90, (0, 0, 1)) puts 1 at (0, 1) and -1 at (1, 0), which maps (1, 0, 0)
    // to (0, -1, 0), the opposite of rotationZ(90).
    const double x = axis.x, y = axis.y, z = axis.z;
    setIdentity();
    data(0, 0) = x * x + (1 - x * x) * c;
    data(1, 1) = y * y + (1 - y * y) * c;
    data(2, 2) = z * z + (1 - z * z) * c;
    data(0, 1) = x * y * (1 - c) + z * s;
    data(1, 0) = x * y * (1 - c) - z * s;
    data(0, 2) = x * z * (1 - c) - y * s;
    data(2, 0) = x * z * (1 - c) + y * s;
    data(1, 2) = y * z * (1 - c) + x * s;
    data(2, 1) = y * z * (1 - c) - x * s;
    return *this;
}

const bsMatrix& bsMatrix::getNullMatrix()
{
    // Function-local statics are built on the first call; both matrices are shared and read-only.
    static const bsMatrix nullMatrix;
    return nullMatrix;
}

const bsMatrix& bsMatrix::getIdentityMatrix()
{
    static const double table[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    static const bsMatrix identity(table);
    return identity;
}

bsMatrix bsMatrix::operator*(double s) const
{
    bsMatrix r(*this);
    r *= s;
    return r;
}

bsMatrix bsMatrix::operator/(double s) const
{
    bsMatrix r(*this);
    r /= s;
    return r;
}

bsMatrix bsMatrix::operator-() const
{
    bsMatrix r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = 0 - m[i];
    return r;
}

bsMatrix& bsMatrix::operator+=(const bsMatrix& b)
{
    for (int i = 0; i < 16; ++i)
        m[i] += b.m[i];
    return *this;
}

bsMatrix& bsMatrix::operator-=(const bsMatrix& b)
{
    for (int i = 0; i < 16; ++i)
        m[i] -= b.m[i];
    return *this;
}

bsMatrix& bsMatrix::operator*=(double s)
{
    for (double& v : m)
        v *= s;
    return *this;
}

bsMatrix& bsMatrix::operator/=(double s)
{
    for (double& v : m)
        v /= s;
    return *this;
}

bsMatrix& bsMatrix::operator*=(const bsMatrix& b)
{
    // The product goes to a temporary first because each element reads a whole row of this;
    // computing in place would read entries already overwritten. The result is this * b, so b acts
    // first on points.
    const bsMatrix product = *this * b;
    std::memcpy(m, product.m, sizeof(m));
    return *this;
}

bsVector bsMatrix::operator*(const bsVector& p) const
{
    bsVector r(data(0, 0) * p.x + data(0, 1) * p.y + data(0, 2) * p.z + data(0, 3),
               data(1, 0) * p.x + data(1, 1) * p.y + data(1, 2) * p.z + data(1, 3),
               data(2, 0) * p.x + data(2, 1) * p.y + data(2, 2) * p.z + data(2, 3));
    // The fourth row gives the homogeneous w, which is 1 for an affine matrix. When w is 0 the
    // division is skipped and the unscaled xyz is returned.
    const double w = data(3, 0) * p.x + data(3, 1) * p.y + data(3, 2) * p.z + data(3, 3);
    if (w != 0.0)
        r /= w;
    return r;
}

bsMatrix& bsMatrix::transpose()
{
    // getTranspose writes out while it reads this, so transposing in place through it would
    // overwrite entries not yet read; the temporary avoids that.
    bsMatrix t;
    getTranspose(t);
    std::memcpy(m, t.m, sizeof(m));
    return *this;
}

bsMatrix& bsMatrix::getTranspose(bsMatrix& out) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.data(c, r) = data(r, c);
    return out;
}

bsMatrix& bsMatrix::fastInvert()
{
    // Assumes the upper 3x3 is a rotation, whose inverse is its transpose, and that row 3 is (0,
    // 0, 0, w); the swaps transpose it in place.
    std::swap(data(1, 0), data(0, 1));
    std::swap(data(2, 0), data(0, 2));
    std::swap(data(2, 1), data(1, 2));
    const double t0 = data(0, 3), t1 = data(1, 3), t2 = data(2, 3);
    // The new column 3 is -Rᵀt. It is built in row 3, then moved, and row 3 ends as zeros while
    // data(3, 3) is kept. translation(1, 2, 3) gets (-1, -2, -3) in column 3.
    for (int i = 0; i < 3; ++i)
        data(3, i) = -(data(i, 0) * t0 + data(i, 1) * t1 + data(i, 2) * t2);
    for (int i = 0; i < 3; ++i) {
        data(i, 3) = data(3, i);
        data(3, i) = 0.0;
    }
    return *this;
}

bsMatrix& bsMatrix::fastInvert(bsMatrix& out) const
{
    // Reads everything first so that out may even alias this matrix.
    const bsMatrix src(*this);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.data(r, c) = src.data(c, r);
    const double t0 = src.data(0, 3), t1 = src.data(1, 3), t2 = src.data(2, 3);
    for (int i = 0; i < 3; ++i) {
        out.data(i, 3) = -(out.data(i, 0) * t0 + out.data(i, 1) * t1 + out.data(i, 2) * t2);
        out.data(3, i) = 0.0;
    }
    // As in the in-place form, the corner element is copied rather than set to 1.
    out.data(3, 3) = src.data(3, 3);
    return out;
}

bsMatrix& bsMatrix::gaussInvert()
{
    bsMatrix inverse;
    gaussInvert(inverse);
    std::memcpy(m, inverse.m, sizeof(m));
    return *this;
}

bsMatrix& bsMatrix::gaussInvert(bsMatrix& out) const
{
    // Augmented [A | I]: the row operations that turn the left half into the identity turn the
    // right half into the inverse.
    double w[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            w[r][c] = data(r, c);
            w[r][4 + c] = (r == c) ? 1.0 : 0.0;
        }
    for (int i = 0; i < 4; ++i) {
        // The pivot is the first row from i down whose entry reaches kTolerance, not the largest
        // one; if no row does, k reaches 4 and no swap happens.
        int k = i;
        while (k < 4 && std::fabs(w[k][i]) < kTolerance)
            ++k;
        if (k < 4 && k != i)
            for (int c = 0; c < 8; ++c)
                std::swap(w[i][c], w[k][c]);
        // A singular matrix is not reported: the division then yields very
        // large or non-finite values, as documented for callers.
        const double inv = 1.0 / w[i][i];
        for (int c = 0; c < 8; ++c)
            w[i][c] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == i)
                continue;
            // After the scaling above, w[i][i] is 1 for a usable pivot, so f is just the entry to
            // eliminate.
            const double f = w[r][i] / w[i][i];
            for (int c = 0; c < 8; ++c)
                w[r][c] -= f * w[i][c];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.data(r, c) = w[r][4 + c];
    return out;
}

double bsMatrix::getDeterminant() const
{
    // Leibniz expansion over the 24 permutations of the column indices.
    int p[4] = { 0, 1, 2, 3 };
    double det = 0.0;
    // std::next_permutation, starting from the sorted order, visits all 24 orders and returns
    // false after the last one. An odd inversion count gives a term a minus sign: (1, 0, 2, 3) has
    // one inversion and contributes -a01·a10·a22·a33.
    do {
        int inversions = 0;
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b)
                if (p[a] > p[b])
                    ++inversions;
        const double term = data(0, p[0]) * data(1, p[1]) * data(2, p[2]) * data(3, p[3]);
        det += (inversions % 2) ? -term : term;
    } while (std::next_permutation(p, p + 4));
    return det;
}

double bsMatrix::getNormeSquared() const
{
    double sum = 0.0;
    // Sums all sixteen squares, the translation and bottom row included: the identity gives 4, and
    // getNorm gives 2.
    for (double v : m)
        sum += v * v;
    return sum;
}

double bsMatrix::getNorm() const
{
    return std::sqrt(getNormeSquared());
}

bool bsMatrix::isOrthonormal() const
{
    // Checks only the squared lengths of the three upper-left columns and rows against
    // 0.999..1.001; it does not test that they are perpendicular. scaling(2, 1, 1) fails on its
    // first column, whose squared length is 4.
    for (int i = 0; i < 3; ++i) {
        const double col = data(0, i) * data(0, i) + data(1, i) * data(1, i) + data(2, i) * data(2, i);
        const double row = data(i, 0) * data(i, 0) + data(i, 1) * data(i, 1) + data(i, 2) * data(i, 2);
        if (col < 0.999 || col > 1.001 || row < 0.999 || row > 1.001)
            return false;
    }
    return true;
}

bsMatrix operator+(const bsMatrix& a, const bsMatrix& b)
{
    bsMatrix r(a);
    r += b;
    return r;
}

bsMatrix operator-(const bsMatrix& a, const bsMatrix& b)
{
    bsMatrix r(a);
    r -= b;
    return r;
}

bsMatrix operator*(const bsMatrix& a, const bsMatrix& b)
{
    bsMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            // Row i of a times column j of b.
            for (int k = 0; k < 4; ++k)
                sum += a(i, k) * b(k, j);
            r(i, j) = sum;
        }
    return r;
}

bool operator==(bsMatrix a, bsMatrix b)
{
    // The by-value parameters convert to their column-order arrays through operator double const*.
    const double* pa = a;
    const double* pb = b;
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(pa[i] - pb[i]) < kTolerance))
            return false;
    return true;
}

bool operator!=(bsMatrix a, bsMatrix b)
{
    return !(a == b);
}

std::ostream& operator<<(std::ostream& out, const bsMatrix& m)
{
    // Printed row by row, so the output reads as the matrix rather than as its column-order
    // storage.
    for (int r = 0; r < 4; ++r) {
        out << "[";
        for (int c = 0; c < 4; ++c)
            out << m(r, c) << "\t";
        out << "]\n";
    }
    return out;
}

std::istream& operator>>(std::istream& in, bsMatrix& m)
{
    // Prompts go to std::cout whatever stream in is, and entries are read in row order into (r,
    // c); testing the stream state is left to the caller.
    static const char* const prompts[4] = { "? a0 b0 c0 d0 : ", "? a1 b1 c1 d1 : ",
                                            "? a2 b2 c2 d2 : ", "? a3 b3 c3 d3 : " };
    for (int r = 0; r < 4; ++r) {
        std::cout << prompts[r];
        for (int c = 0; c < 4; ++c)
            in >> m(r, c);
    }
    return in;
}
