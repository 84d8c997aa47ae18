// Drawing helpers of the three-dimensional views: coordinate axes, grids and
// boxes in immediate mode, and an orthonormal frame from two directions.
// They keep no state and leave the model-view matrix as they found it.
#pragma once

#include "bsFrame.h"
#include "bsMatrix.h"
#include "bsVector.h"

// An axis choice; also the column of that axis in a bsMatrix.
enum abcAxis { abcXAxis = 0, abcYAxis = 1, abcZAxis = 2 };

// The frame whose axis `axisToSet` points along `first` and whose axis
// `axisToPreserve` comes as close to `second` as a right angle allows; the
// third axis is returned in `third`. The two axes must differ.
bsMatrix computeFrame(bsVector &first, bsVector &second, bsVector &third, abcAxis axisToSet, abcAxis axisToPreserve);

// Three arrows (x red, y green, z blue, scaled by intensity) of the given
// length; with longAxes also dashed axes of length * longFactor both ways.
// `width` is accepted for the callers' sake and not used.
void drawAxes(double *origin, double length, double width, bool longAxes, double longFactor, double intensity);

// Lines in the plane z = 0 at whole multiples of the steps within the half extents.
void drawGrid(double halfX, double halfY, double stepX, double stepY);

// A closed box of square cross-section `width` around the segment p1-p2.
void drawRectangle(bsVector &p1, bsVector &p2, double width);

// The matrix of a frame: its orientation's rotation with its position in column 3.
bsMatrix frameMatrix(const bsFrame &f);

// The OpenGL state both three-dimensional views draw in: filled polygons,
// smooth shading, colour material, depth test, black background, one light.
void initializeViewGL();

// Viewport and perspective of a view of w x h pixels (h at least 1); the
// model-view matrix becomes the identity.
void setViewProjection(int w, int h, double fieldOfView, double nearPlane, double farPlane);
