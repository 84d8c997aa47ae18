/*
 * Immediate-mode OpenGL helpers for the three-dimensional views: a frame from two vectors, lit
 * arrow axes, grids, boxes around segments, and view state and projection setup. The glColor calls
 * in drawAxes tint lit geometry only because initializeViewGL enables colour material. drawAxes
 * and drawGrid leave lighting in the state they last set.
 */
#include "glUtils.h"

#include "bsAssert.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

bsMatrix computeFrame(bsVector &first, bsVector &second, bsVector &third, abcAxis axisToSet, abcAxis axisToPreserve)
{
    BS_ASSERT(axisToSet != axisToPreserve);
    // t is the remaining axis, since the three indices sum to 3.
    const int s = axisToSet, k = axisToPreserve, t = 3 - s - k;
    first.normalize();
    // When k follows s cyclically (s=0, k=1, t=2), x cross y gives z; otherwise (s=0, k=2, t=1), z
    // cross x gives y, so the operand order flips to keep the frame right-handed. Recomputing
    // second from third and first makes it perpendicular to first.
    if (k == (s + 1) % 3) {
        third = first ^ second;
        second = third ^ first;
    } else {
        third = second ^ first;
        second = first ^ third;
    }
    second.normalize();
    third.normalize();
    bsMatrix m;
    m.setIdentity();
    // Columns get 0 as their fourth component because they are directions; column 3 holds the zero
    // position with 1.
    m.setColumn(s, first, 0.0);
    m.setColumn(k, second, 0.0);
    m.setColumn(t, third, 0.0);
    m.setColumn(3, bsVector(0.0, 0.0, 0.0), 1.0);
    return m;
}

namespace {

// Draws a shaft of radius a/80 and length a along z, then a cone of base a/10 and height a/5 at
// the tip. The translation stays on the matrix, so callers push and pop around each call.
void arrow(GLUquadric *q, const double *origin, double a)
{
    gluCylinder(q, a / 10.0 * 0.125, a / 10.0 * 0.125, a, 16, 1);
    glTranslated(origin[0], origin[1], a + origin[2]);
    gluCylinder(q, a / 10.0, 0.0, a / 5.0, 16, 1);
}

} // namespace

void drawAxes(double *origin, double length, double width, bool longAxes, double longFactor, double intensity)
{
    (void)width;
    const double a = length, d = intensity;
    GLUquadric *q = gluNewQuadric();
    gluQuadricDrawStyle(q, GLU_FILL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_LIGHTING);

    glColor3d(d, 0.0, 0.0);
    glPushMatrix();
    // Turning +z by 90 degrees about y gives +x; below, -90 degrees about x gives +y.
    glRotated(90.0, 0.0, 1.0, 0.0);
    arrow(q, origin, a);
    glPopMatrix();

    glColor3d(0.0, d, 0.0);
    glPushMatrix();
    glRotated(-90.0, 1.0, 0.0, 0.0);
    arrow(q, origin, a);
    glPopMatrix();

    glColor3d(0.0, 0.0, d);
    glPushMatrix();
    arrow(q, origin, a);
    glPopMatrix();

    if (longAxes) {
        const double l = a * longFactor;
        // The dashed lines are unlit so their colours stay pure; lighting remains off on return.
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, 0xF0F0);
        glDisable(GL_LIGHTING);
        glLineWidth(1.0f);
        glColor3d(1.0, 0.0, 0.0);
        glBegin(GL_LINES);
        glVertex3d(-l, 0.0, 0.0);
        glVertex3d(l, 0.0, 0.0);
        glEnd();
        glColor3d(0.0, 1.0, 0.0);
        glBegin(GL_LINES);
        glVertex3d(0.0, -l, 0.0);
        glVertex3d(0.0, l, 0.0);
        glEnd();
        glColor3d(0.0, 0.0, 1.0);
        glBegin(GL_LINES);
        glVertex3d(0.0, 0.0, -l);
        glVertex3d(0.0, 0.0, l);
        glEnd();
        glDisable(GL_LINE_STIPPLE);
    }
    gluDeleteQuadric(q);
}

void drawGrid(double halfX, double halfY, double stepX, double stepY)
{
    glDisable(GL_LIGHTING);
    glLineWidth(1.0f);
    // Whole numbers of steps, so that a line passes through 0 on both axes.
    const double X = std::floor(halfX / stepX) * stepX;
    const double Y = std::floor(halfY / stepY) * stepY;
    glBegin(GL_LINES);
    // For halfX 2.5 and step 1, X is 2 and lines fall at -2 to 2. Steps must be positive.
    for (double x = -X; x <= X; x += stepX) {
        glVertex3d(x, -Y, 0.0);
        glVertex3d(x, Y, 0.0);
    }
    for (double y = -Y; y <= Y; y += stepY) {
        glVertex3d(-X, y, 0.0);
        glVertex3d(X, y, 0.0);
    }
    glEnd();
}

bsMatrix frameMatrix(const bsFrame &f)
{
    bsMatrix m = f.orientation.toMatrix();
    m.setColumn(3, f.position, 1.0);
    return m;
}

void initializeViewGL()
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glClearDepth(1.0);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
}

void setViewProjection(int w, int h, double fieldOfView, double nearPlane, double farPlane)
{
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The aspect ratio is w/h, so h must not be zero.
    gluPerspective(fieldOfView, double(w) / double(h), nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void drawRectangle(bsVector &p1, bsVector &p2, double width)
{
    bsVector d = p2 - p1;
    bsVector a = d ^ bsVector(0.0, 1.0, 0.0);
    // a is d crossed with the y axis, and u is d crossed with a; this gives two directions
    // perpendicular to the segment and to each other.
    bsVector u = d ^ a;
    d.normalize();
    u.normalize();
    a.normalize();
    // Offsets are half the width on each side: width 2 puts the corners 1 away along u and a.
    u *= width / 2.0;
    a *= width / 2.0;
    const bsVector c1 = p1 + u + a, c2 = p1 + u - a, c3 = p1 - u - a, c4 = p1 - u + a;
    const bsVector c5 = p2 + u + a, c6 = p2 + u - a, c7 = p2 - u - a, c8 = p2 - u + a;
    // u and a go back to unit length because they also serve as face normals.
    u.normalize();
    a.normalize();
    auto face = [](const bsVector &n, const bsVector &v1, const bsVector &v2, const bsVector &v3, const bsVector &v4) {
        glNormal3d(n.x, n.y, n.z);
        glVertex3d(v1.x, v1.y, v1.z);
        glVertex3d(v2.x, v2.y, v2.z);
        glVertex3d(v3.x, v3.y, v3.z);
        glVertex3d(v4.x, v4.y, v4.z);
    };
    glBegin(GL_QUADS);
    // The end caps face -d at p1 and d at p2; the four sides face plus and minus u and a.
    face(-d, c1, c2, c3, c4);
    face(u, c1, c2, c6, c5);
    face(-a, c2, c3, c7, c6);
    face(-u, c3, c4, c8, c7);
    face(a, c4, c1, c5, c8);
    face(d, c5, c6, c7, c8);
    glEnd();
}
