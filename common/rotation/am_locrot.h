#ifndef AM_LOCROT_H
#define AM_LOCROT_H

// Rotation and angle helpers on 3x3 matrices (nine doubles r0..r8) and
// angle triples (radians). Exported under their plain C names from every
// deliverable that compiles them in.

#define AM_LOCROT_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

// rot = Rx(ang[0]) * Ry(ang[1]) * Rz(ang[2]), stored column after column.
AM_LOCROT_EXPORT void am_rot_equals_ang(double *rot, const double *ang);
// Inverse of am_rot_equals_ang for ang[1] strictly inside (-pi/2, pi/2).
AM_LOCROT_EXPORT void am_ang_equals_rot(double *ang, const double *rot);
// Angle of the rotation about its axis, in [0, pi].
AM_LOCROT_EXPORT double am_rot_angle(const double *rot);
// Scales rows and columns towards unit length (at most 100 passes).
AM_LOCROT_EXPORT void am_rot_orthonormalize(double *rot);

#ifdef __cplusplus
}
#endif

#endif
