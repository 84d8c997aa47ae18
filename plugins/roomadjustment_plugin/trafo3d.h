// Rigid transformations fitted to point pairs: a frame from three pairs, a
// Gauss-Newton refinement over all pairs and a Householder least-squares
// solver. Plain arrays of doubles, fixed storage, no allocation: safe to run
// on any thread. Transformations are 4 x 4, row by row, translation in
// column 3; point lists are n entries of (x, y, z) in mm.
#pragma once

// Point pairs the refinement holds at most (its Jacobian has 3 rows per pair).
constexpr int kTrafo3dMaxPairs = 50;
// Unknowns the least-squares solver takes at most.
constexpr int kLsqMaxUnknowns = 10;

// T := the rigid transformation that maps Q[0] onto P[0], the direction
// Q[0]->Q[1] onto P[0]->P[1] and the plane of Q[0..2] onto that of P[0..2].
// 0, or -1 when the first two points coincide or the first three lie on one
// line (in either list).
int trafo3d_3trafo(double (*T)[4], double (*P)[3], double (*Q)[3]);

// Refines T (start in, result out) so that T(Q[i]) comes closest to P[i];
// residual := the final root-mean-square distance. 0; -1 the solver failed;
// -2 ten halved trials neither improved nor stayed within 0.001; -3 still
// improving after ten linearisations; -4 n outside 1..kTrafo3dMaxPairs.
int trafo3d_opttrafo(double (*T)[4], double (*P)[3], double (*Q)[3], int n, double *residual);

// out[i] := T(in[i]) for every i; returns count.
int trafo3d_perform(double (*out)[3], double (*T)[4], double (*in)[3], int count);

// Least-squares solution of A x ~ b (A m rows by n columns, row by row); A
// and b are overwritten; residual := the norm of what x cannot reach.
// 0; -1 more than kLsqMaxUnknowns unknowns; -2 fewer rows than unknowns or a
// column that is zero below the diagonal.
int linear_lsq_solve(double *x, double *b, double *A, int m, int n, double *residual);

namespace trafo3d_detail {
// T1 := T changed by the six parameters (three rotation sines in 1/100,
// three shifts in 0.1 mm); the change rotation acts before T's rotation.
void change_trafo(double (*T1)[4], const double (*T)[4], const double *p);
// Root-mean-square distance between two lists of n points.
double calc_residual(const double (*P)[3], const double (*Y)[3], int n);
} // namespace trafo3d_detail
