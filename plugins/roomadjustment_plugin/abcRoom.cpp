/*
 * Holds the room's coordinate system as 4 x 4 matrices and draws it with OpenGL. load turns a
 * RoomAdjustmentData record into origin; store folds the pending frame into cumulated and keeps
 * undo and redo history; save writes origin times cumulated, or the inverse of cumulated alone,
 * back into a record. draw shows the pending change as frame T and then, moved back by the inverse
 * of origin, cumulated and pending, the frame O.
 */
#include "abcRoom.h"

#include "glUtils.h"

#include <QFont>
#include <QGLWidget>

abcRoom::abcRoom(QGLWidget *parent) : QObject(parent)
{
    initialize();
}

void abcRoom::initialize()
{
    loaded = false;
    origin.setIdentity();
    cumulated.setIdentity();
    pending.orientation.fromMatrix(bsMatrix::getIdentityMatrix());
    pending.position.setValues(0.0, 0.0, 0.0);
    undoList.clear();
    redoList.clear();
}

bool abcRoom::load(RoomAdjustmentData *record)
{
    // Resets cumulated and both history lists, so loading drops every committed change.
    initialize();
    bsMatrix a;
    a.setIdentity();
    // The record's rotation is stored column by column: element (r, c) sits at index 3c + r, e.g.
    // (1, 0) at 1 and (0, 1) at 3.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            a.data(r, c) = record->rotation[3 * c + r];
    a.setColumn(3, bsVector(record->translation), 1.0);
    origin = a.fastInvert();
    loaded = true;
    return true;
}

void abcRoom::save(RoomAdjustmentData *record, bool inverse) const
{
    bsMatrix x;
    // With inverse only the committed changes are written, inverted and without origin; otherwise
    // origin followed by cumulated.
    if (inverse) {
        x = cumulated;
        x.fastInvert();
    } else {
        x = origin;
        x *= cumulated;
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            record->rotation[3 * c + r] = x.data(r, c);
    for (int r = 0; r < 3; ++r)
        record->translation[r] = x.data(r, 3);
}

bool abcRoom::store()
{
    const bsMatrix p = frameMatrix(pending);
    // An identity pending change is refused so that no empty undo step appears; false tells the
    // caller nothing was committed.
    if (p == bsMatrix::getIdentityMatrix())
        return false;
    // A commit saves the previous state for undo and invalidates every redo step.
    undoList.append(cumulated);
    cumulated *= p;
    redoList.clear();
    pending.orientation.fromMatrix(bsMatrix::getIdentityMatrix());
    pending.position.setValues(0.0, 0.0, 0.0);
    return true;
}

void abcRoom::undo()
{
    if (undoList.isEmpty())
        return;
    redoList.append(cumulated);
    cumulated = undoList.takeLast();
}

void abcRoom::redo()
{
    if (redoList.isEmpty())
        return;
    undoList.append(cumulated);
    cumulated = redoList.takeLast();
}

bsVector abcRoom::getOriginFramePosition() const
{
    bsMatrix m = origin;
    m *= cumulated;
    m *= frameMatrix(pending);
    m.fastInvert();
    return m.getColumn(3);
}

void abcRoom::draw()
{
    if (!loaded)
        return;
    glPushMatrix();
    glMultMatrixd(frameMatrix(pending));
    drawTransformedFrame();
    bsMatrix back = origin;
    back *= cumulated;
    back *= frameMatrix(pending);
    back.fastInvert();
    glMultMatrixd(back);
    drawOriginFrame();
    glPopMatrix();
}

namespace {

QFont labelFont()
{
    // "Times" falls back to an installed serif family where it is missing.
    QFont f(QStringLiteral("Times"), 10, QFont::Bold);
    f.setStyleHint(QFont::Serif);
    return f;
}

} // namespace

void abcRoom::drawTransformedFrame()
{
    const double s = scale;
    double zero[3] = {0.0, 0.0, 0.0};
    drawAxes(zero, 30.0 * s, 3.0 * s, longAxes, longAxesFactor * s, 1.0);
    glDisable(GL_LIGHTING);
    glColor3d(1.0, 1.0, 1.0);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    if (auto *view = qobject_cast<QGLWidget *>(parent()))
        view->renderText(-5.0 * s, s, 0.0, QStringLiteral("T"), labelFont());
    glDisable(GL_POLYGON_OFFSET_FILL);
    drawGrids();
}

void abcRoom::drawOriginFrame()
{
    const double s = scale;
    double zero[3] = {0.0, 0.0, 0.0};
    drawAxes(zero, 25.0 * s, 3.0 * s, false, 10.0 * s, 0.4);
    glDisable(GL_LIGHTING);
    glColor3d(0.4, 0.4, 0.4);
    if (auto *view = qobject_cast<QGLWidget *>(parent()))
        view->renderText(-5.0 * s, -5.0 * s, 0.0, QStringLiteral("O"), labelFont());
}

void abcRoom::drawGrids()
{
    // The extent grows with scale, 5000 × 5.0 = 25000 at the defaults, while the step does not.
    const double a = gridHalfSize * scale;
    const double step = gridStep;
    if (showXY) {
        glColor3ub(GLubyte(xyColor.red()), GLubyte(xyColor.green()), GLubyte(xyColor.blue()));
        drawGrid(a, a, step, step);
    }
    if (showYZ) {
        glPushMatrix();
        glColor3ub(GLubyte(yzColor.red()), GLubyte(yzColor.green()), GLubyte(yzColor.blue()));
        // Rotating the XY grid 90° about y gives the YZ plane, and about x the XZ plane; push and
        // pop keep each rotation from reaching the next grid.
        glRotated(90.0, 0.0, 1.0, 0.0);
        drawGrid(a, a, step, step);
        glPopMatrix();
    }
    if (showXZ) {
        glPushMatrix();
        glColor3ub(GLubyte(xzColor.red()), GLubyte(xzColor.green()), GLubyte(xzColor.blue()));
        glRotated(90.0, 1.0, 0.0, 0.0);
        drawGrid(a, a, step, step);
        glPopMatrix();
    }
}
