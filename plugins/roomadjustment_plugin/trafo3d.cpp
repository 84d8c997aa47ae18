/*
 * Fits a rigid transformation T that maps points Q onto points P. trafo3d_3trafo builds a start
 * from the orthonormal frames of the first three points of each list. trafo3d_opttrafo refines it
 * by Gauss-Newton steps: it linearises the mapping in six parameters by forward differences
 * through change_trafo, gets each step from linear_lsq_solve, and halves the step until
 * calc_residual drops. Only a converged fit is written back to T.
 */
#include "trafo3d.h"

#include <cmath>
#include <cstring>

namespace trafo3d_detail {

void change_trafo(double (*T1)[4], const double (*T)[4], const double *p)
{
    for (int r = 0; r < 3; ++r)
        T1[r][3] = T[r][3] + 0.1 * p[3 + r];
    for (int c = 0; c < 4; ++c)
        T1[3][c] = T[3][c];

    // A parameter of 10 means a sine of 0.1, about 5.7°; the cosines need |0.01 p| ≤ 1.
    const double sa = 0.01 * p[0], sb = 0.01 * p[1], sc = 0.01 * p[2];
    const double ca = std::sqrt(1.0 - sa * sa), cb = std::sqrt(1.0 - sb * sb), cc = std::sqrt(1.0 - sc * sc);
    // M is Rx(a)·Ry(b)·Rz(c), the rotations about x, y and z multiplied in that order.
    const double M[3][3] = {
        {cb * cc, -cb * sc, sb},
        {ca * sc + sa * sb * cc, ca * cc - sa * sb * sc, -sa * cb},
        {sa * sc - ca * sb * cc, sa * cc + ca * sb * sc, ca * cb},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            T1[r][c] = T[r][0] * M[0][c] + T[r][1] * M[1][c] + T[r][2] * M[2][c];
}

double calc_residual(const double (*P)[3], const double (*Y)[3], int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double dx = P[i][0] - Y[i][0], dy = P[i][1] - Y[i][1], dz = P[i][2] - Y[i][2];
        sum += dx * dx + dy * dy + dz * dz;
    }
    // Example: two pairs 3 mm and 4 mm apart give sqrt((9 + 16) / 2) ≈ 3.54.
    return std::sqrt(sum / n);
}

} // namespace trafo3d_detail

using namespace trafo3d_detail;

namespace {

double length(const double *v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

void cross(double *out, const double *a, const double *b)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// The orthonormal frame (columns e1, e2, e3) of three points; false when degenerate.
bool frameOf(double (*B)[3], const double *p0, const double *p1, const double *p2)
{
    // e1 follows p0→p1, e3 is the plane's normal u × v, and e2 = e3 × e1 completes a right-handed
    // frame.
    double u[3], v[3], h[3], e2[3];
    for (int i = 0; i < 3; ++i) {
        u[i] = p1[i] - p0[i];
        v[i] = p2[i] - p0[i];
    }
    const double lu = length(u);
    if (lu == 0.0)
        return false;
    cross(h, u, v);
    const double lh = length(h);
    if (lh == 0.0)
        return false;
    double e1[3], e3[3];
    for (int i = 0; i < 3; ++i) {
        e1[i] = u[i] / lu;
        e3[i] = h[i] / lh;
    }
    cross(e2, e3, e1);
    const double l2 = length(e2);
    if (l2 == 0.0)
        return false;
    for (int r = 0; r < 3; ++r) {
        B[r][0] = e1[r];
        B[r][1] = e2[r] / l2;
        B[r][2] = e3[r];
    }
    return true;
}

void map(double *out, const double (*T)[4], const double *q)
{
    for (int r = 0; r < 3; ++r)
        out[r] = T[r][0] * q[0] + T[r][1] * q[1] + T[r][2] * q[2] + T[r][3];
}

} // namespace

int trafo3d_3trafo(double (*T)[4], double (*P)[3], double (*Q)[3])
{
    double B[3][3], Bq[3][3];
    // Both lists are checked before anything is written.
    if (!frameOf(B, P[0], P[1], P[2]) || !frameOf(Bq, Q[0], Q[1], Q[2]))
        return -1;
    // The rotation is B·Bqᵀ: Bqᵀ undoes Q's frame and B builds P's, so the axes of Q's frame map
    // onto those of P's.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            T[r][c] = B[r][0] * Bq[c][0] + B[r][1] * Bq[c][1] + B[r][2] * Bq[c][2];
    // The translation t = P0 − R·Q0 makes Q[0] land exactly on P[0].
    for (int r = 0; r < 3; ++r)
        T[r][3] = P[0][r] - (T[r][0] * Q[0][0] + T[r][1] * Q[0][1] + T[r][2] * Q[0][2]);
    T[3][0] = T[3][1] = T[3][2] = 0.0;
    T[3][3] = 1.0;
    return 0;
}

int trafo3d_perform(double (*out)[3], double (*T)[4], double (*in)[3], int count)
{
    for (int i = 0; i < count; ++i)
        map(out[i], T, in[i]);
    return count;
}

int linear_lsq_solve(double *x, double *b, double *A, int m, int n, double *residual)
{
    // diag has room for kLsqMaxUnknowns entries, so a larger n is refused before A or b is
    // touched.
    if (n > kLsqMaxUnknowns)
        return -1;
    double diag[kLsqMaxUnknowns];
    auto a = [A, n](int r, int c) -> double & { return A[r * n + c]; };
    // Column k gets a Householder reflection that zeroes it below the diagonal; the same
    // reflection goes to the later columns and to b, leaving R x = Qᵀb.
    for (int k = 0; k < n; ++k) {
        if (m <= k)
            return -2;
        double s = 0.0;
        for (int i = k; i < m; ++i)
            s += a(i, k) * a(i, k);
        if (s == 0.0)
            return -2;
        // alpha takes the sign opposite to a(k, k) so that a(k, k) − alpha does not cancel; it
        // becomes R's diagonal entry.
        const double alpha = a(k, k) >= 0.0 ? -std::sqrt(s) : std::sqrt(s);
        diag[k] = alpha;
        // With v the column k after a(k, k) −= alpha, vᵀv = 2(s − alpha·a(k, k)), so beta = −2 /
        // vᵀv and y + beta(vᵀy)v reflects y.
        const double beta = 1.0 / (alpha * a(k, k) - s);
        a(k, k) -= alpha;
        for (int j = k + 1; j < n; ++j) {
            double gamma = 0.0;
            for (int i = k; i < m; ++i)
                gamma += a(i, k) * a(i, j);
            for (int i = k; i < m; ++i)
                a(i, j) += beta * gamma * a(i, k);
        }
        double gamma = 0.0;
        for (int i = k; i < m; ++i)
            gamma += a(i, k) * b[i];
        for (int i = k; i < m; ++i)
            b[i] += beta * gamma * a(i, k);
    }
    // Back substitution takes R's diagonal from diag, because a(k, k) now holds the reflector.
    for (int i = n - 1; i >= 0; --i) {
        double sum = b[i];
        for (int j = i + 1; j < n; ++j)
            sum -= a(i, j) * x[j];
        x[i] = sum / diag[i];
    }
    // Rows n to m − 1 of the reflected b lie outside R's range; their norm is the residual.
    double rest = 0.0;
    for (int i = n; i < m; ++i)
        rest += b[i] * b[i];
    *residual = std::sqrt(rest);
    return 0;
}

namespace {

int opt_trafo(double (*T)[4], double (*P)[3], double (*Q)[3], int n, double *residual)
{
    constexpr int kRows = 3 * kTrafo3dMaxPairs;
    double T0[4][4], T1[4][4];
    double Y[kTrafo3dMaxPairs][3], Y1[kTrafo3dMaxPairs][3];
    double b[kRows], A[kRows * 6];
    std::memcpy(T0, T, sizeof(T0));
    trafo3d_perform(Y, T0, Q, n);
    double r0 = calc_residual(P, Y, n);
    int iteration = 1;
    for (;;) {
        const int m = 3 * n;
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c)
                b[3 * i + c] = P[i][c] - Y[i][c];
        // Column k of A is how each mapped point moves for a unit step of parameter k, so A·d
        // approximates the motion for a step d.
        for (int k = 0; k < 6; ++k) {
            double unit[6] = {0, 0, 0, 0, 0, 0};
            unit[k] = 1.0;
            change_trafo(T1, T0, unit);
            for (int i = 0; i < n; ++i) {
                double y[3];
                map(y, T1, Q[i]);
                for (int c = 0; c < 3; ++c)
                    A[(3 * i + c) * 6 + k] = y[c] - Y[i][c];
            }
        }
        double d[6], lsqResidual = 0.0;
        if (linear_lsq_solve(d, b, A, m, 6, &lsqResidual) != 0)
            return -1;
        bool next = false;
        for (int trial = 1; trial <= 10 && !next; ++trial) {
            change_trafo(T1, T0, d);
            trafo3d_perform(Y1, T1, Q, n);
            const double r = calc_residual(P, Y1, n);
            if (r < r0) {
                // An improvement below 0.001 counts as converged and the new T is written out.
                if (std::fabs(r0 - r) < 0.001) {
                    std::memcpy(T, T1, sizeof(T1));
                    *residual = r;
                    return 0;
                }
                // Still improving after ten linearisations returns -3 and leaves T as it came in.
                if (iteration == 10)
                    return -3;
                std::memcpy(T0, T1, sizeof(T0));
                std::memcpy(Y, Y1, sizeof(double) * 3 * n);
                r0 = r;
                ++iteration;
                next = true;
            } else {
                // Also a residual that is not a number: it is no improvement.
                if (std::fabs(r - r0) < 0.001) {
                    std::memcpy(T, T1, sizeof(T1));
                    *residual = r;
                    return 0;
                }
                if (trial == 10)
                    return -2;
                for (double &v : d)
                    v *= 0.5;
            }
        }
    }
}

} // namespace

int trafo3d_opttrafo(double (*T)[4], double (*P)[3], double (*Q)[3], int n, double *residual)
{
    // The fixed storage holds kTrafo3dMaxPairs pairs; more would be written past it.
    if (n < 1 || n > kTrafo3dMaxPairs)
        return -4;
    return opt_trafo(T, P, Q, n, residual);
}
