/*
 * Declares the 4x4 matrix type with its element access, builders, operators and inversions, and
 * the free operators that combine two matrices or stream one.
 */
#ifndef BSMATRIX_H
#define BSMATRIX_H

#include "bsVector.h"

#include <iosfwd>

// 4x4 homogeneous transformation, stored column by column (OpenGL's order):
// element (r, c) is m[c*4 + r]; the translation is column 3. Points are
// column vectors, so M maps p to M*p.
class bsMatrix
{
public:
    bsMatrix();
    explicit bsMatrix(double v);
    explicit bsMatrix(const double* values);
    bsMatrix(const bsMatrix& other);
    bsMatrix& operator=(const bsMatrix& m);

    // data takes int and operator() takes unsigned; neither checks the range, unlike the row and
    // column methods.
    double& data(int r, int c) { return m[c * 4 + r]; }
    double data(int r, int c) const { return m[c * 4 + r]; }
    double& operator()(unsigned r, unsigned c) { return m[c * 4 + r]; }
    double operator()(unsigned r, unsigned c) const { return m[c * 4 + r]; }
    // Exposes the sixteen doubles in storage order, column by column.
    operator double const*() const { return m; }

    void setRow(int n, const bsVector& v, double w);
    void setColumn(int n, const bsVector& v, double w);
    bsVector getRow(int n) const;
    bsVector getColumn(int n) const;

    bsMatrix& setNull();
    bsMatrix& setIdentity();
    // Builders replace the whole matrix and return *this so that they can be chained with the
    // operators.
    bsMatrix& scaling(double sx, double sy, double sz);
    bsMatrix& scaling(const bsVector& s);
    bsMatrix& translation(double tx, double ty, double tz);
    bsMatrix& translation(const bsVector& t);
    bsMatrix& rotationX(double a);
    bsMatrix& rotationY(double a);
    bsMatrix& rotationZ(double a);
    bsMatrix& rotation(double a, const bsVector& axis);

    static const bsMatrix& getNullMatrix();
    static const bsMatrix& getIdentityMatrix();

    bsMatrix operator*(double s) const;
    bsMatrix operator/(double s) const;
    bsMatrix operator-() const;
    bsMatrix& operator+=(const bsMatrix& b);
    bsMatrix& operator-=(const bsMatrix& b);
    bsMatrix& operator*=(double s);
    bsMatrix& operator/=(double s);
    bsMatrix& operator*=(const bsMatrix& b);
    // Transforms a point: the translation applies, and the result is divided by the homogeneous w
    // unless w is 0.
    bsVector operator*(const bsVector& p) const;

    bsMatrix& transpose();
    // out must be a different matrix from this one.
    bsMatrix& getTranspose(bsMatrix& out) const;
    // Meant only for rotation-plus-translation matrices; any other matrix needs gaussInvert.
    bsMatrix& fastInvert();
    // out may be this same matrix.
    bsMatrix& fastInvert(bsMatrix& out) const;
    bsMatrix& gaussInvert();
    bsMatrix& gaussInvert(bsMatrix& out) const;
    double getDeterminant() const;
    // Squared Frobenius norm over all sixteen entries.
    double getNormeSquared() const;
    double getNorm() const;
    bool isOrthonormal() const;

private:
    double m[16];
};

bsMatrix operator+(const bsMatrix& a, const bsMatrix& b);
bsMatrix operator-(const bsMatrix& a, const bsMatrix& b);
bsMatrix operator*(const bsMatrix& a, const bsMatrix& b);
// Equal when every entry differs by less than 1e-7.
bool operator==(bsMatrix a, bsMatrix b);
bool operator!=(bsMatrix a, bsMatrix b);

std::ostream& operator<<(std::ostream& out, const bsMatrix& m);
std::istream& operator>>(std::istream& in, bsMatrix& m);

#endif
