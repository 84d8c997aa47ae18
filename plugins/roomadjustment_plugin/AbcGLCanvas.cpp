/*
 * Draws a room model in an OpenGL widget and moves a camera and the room on operator input. The
 * camera keeps a working pose and a savedView snapshot: drag moves are offsets from the snapshot,
 * and the set and transform methods also replace the snapshot. Room turns and shifts stay in the
 * model's pending pose until saveCurrentRoom stores them. Store, undo and redo move the camera by
 * the same transformation. canUndo and canRedo follow loads, unloads and history changes.
 */
#include "AbcGLCanvas.h"

#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <GL/glu.h>

#include <cmath>

namespace {

bsQuaternion turn(double degrees, const bsVector &axis)
{
    return bsQuaternion(degrees, axis);
}

} // namespace

AbcGLCanvas::AbcGLCanvas(QWidget *parent, AbcMatchingDialog *matching_) : QGLWidget(parent), matching(matching_)
{
    // Parented to the canvas, so it is deleted with it.
    model = new abcRoom(nullptr);
    model->setParent(this);
    // The camera starts 300 units back along z, with no rotation.
    view.position.setValues(0.0, 0.0, -300.0);
    view.orientation = bsQuaternion();
    savedView = view;
    setFocusPolicy(Qt::StrongFocus);
}

bool AbcGLCanvas::loadRoom(RoomAdjustmentData *record)
{
    const bool ok = model->load(record);
    emitUndoRedo();
    return ok;
}

void AbcGLCanvas::unloadRoom()
{
    model->initialize();
    emitUndoRedo();
}

void AbcGLCanvas::saveRoom(RoomAdjustmentData *record, bool inverse)
{
    model->save(record, inverse);
}

bool AbcGLCanvas::isRoomLoaded() const
{
    return model->isLoaded();
}

void AbcGLCanvas::setRoomScaleFactor(double s)
{
    model->setScaleFactor(s);
}

double AbcGLCanvas::getRoomScaleFactor() const
{
    return model->getScaleFactor();
}

void AbcGLCanvas::emitUndoRedo()
{
    emit canUndo(model->undoCount() > 0);
    emit canRedo(model->redoCount() > 0);
}

void AbcGLCanvas::saveCurrentView()
{
    savedView = view;
}

void AbcGLCanvas::translateView(double x, double y, double z)
{
    // Offsets apply to savedView: two calls with the same values give the same position, and moves
    // add up only across saveCurrentView.
    view.position = savedView.position + bsVector(x, y, z);
    updateGL();
}

void AbcGLCanvas::rotateView(double x, double y, double z)
{
    // The x, y and z turns are composed in that order and put in front of the saved orientation.
    view.orientation = turn(x, bsVector(1, 0, 0)) * turn(y, bsVector(0, 1, 0)) * turn(z, bsVector(0, 0, 1))
                       * savedView.orientation;
    updateGL();
}

void AbcGLCanvas::setViewPosition(bsVector position)
{
    view.position = position;
    saveCurrentView();
    updateGL();
}

void AbcGLCanvas::setViewOrientation(bsMatrix orientation)
{
    view.orientation.fromMatrix(orientation);
    saveCurrentView();
    updateGL();
}

void AbcGLCanvas::transformView(bsMatrix m)
{
    // Multiplies the frame on the right by m and splits it back into orientation and translation
    // column; callers repaint.
    bsMatrix w = frameMatrix(view);
    w *= m;
    view.orientation.fromMatrix(w);
    view.position = w.getColumn(3);
    saveCurrentView();
}

void AbcGLCanvas::rotateViewBegin()
{
    viewMode = abcViewRotating;
}

void AbcGLCanvas::rotateViewEnd()
{
    viewMode = abcViewIdle;
}

void AbcGLCanvas::rotateRoom(double x, double y, double z)
{
    // The pending pose is replaced, not accumulated, until saveCurrentRoom stores it.
    model->pending.orientation = turn(x, bsVector(1, 0, 0)) * turn(y, bsVector(0, 1, 0)) * turn(z, bsVector(0, 0, 1));
    updateGL();
}

void AbcGLCanvas::rotateRoom(bsMatrix m)
{
    model->pending.orientation.fromMatrix(m);
    updateGL();
}

void AbcGLCanvas::translateRoom(double x, double y, double z)
{
    model->pending.position.setValues(x, y, z);
    updateGL();
}

void AbcGLCanvas::saveCurrentRoom()
{
    // The camera follows the commit, so the picture stays where it is.
    transformView(frameMatrix(model->pending));
    // Undo state changes only when store reports a commit.
    if (model->store())
        emitUndoRedo();
    updateGL();
}

void AbcGLCanvas::undoRoom()
{
    // The camera moves by inverse(before) times after, which is the change the undo made to the
    // room.
    bsMatrix before = model->getCumulatedTransformation();
    before.fastInvert();
    model->undo();
    emitUndoRedo();
    before *= model->getCumulatedTransformation();
    transformView(before);
}

void AbcGLCanvas::redoRoom()
{
    bsMatrix before = model->getCumulatedTransformation();
    before.fastInvert();
    model->redo();
    emitUndoRedo();
    before *= model->getCumulatedTransformation();
    transformView(before);
}

void AbcGLCanvas::undo()
{
    undoRoom();
    updateGL();
}

void AbcGLCanvas::redo()
{
    redoRoom();
    updateGL();
}

void AbcGLCanvas::showLongAxes(bool on)
{
    model->longAxes = on;
    updateGL();
}

void AbcGLCanvas::showXYGrid(bool on)
{
    model->showXY = on;
    updateGL();
}

void AbcGLCanvas::showYZGrid(bool on)
{
    model->showYZ = on;
    updateGL();
}

void AbcGLCanvas::showXZGrid(bool on)
{
    model->showXZ = on;
    updateGL();
}

void AbcGLCanvas::setXYGridColor(QColor &c)
{
    model->xyColor = c;
    updateGL();
}

void AbcGLCanvas::setYZGridColor(QColor &c)
{
    model->yzColor = c;
    updateGL();
}

void AbcGLCanvas::setXZGridColor(QColor &c)
{
    model->xzColor = c;
    updateGL();
}

// The origin frame's distance from the origin, over the sine of half the field of view, plus 10
// percent, with a minimum of 900. Distance 500 at 60 degrees gives 1100; a 600-wide, 800-high
// viewport raises this to about 1467.
double AbcGLCanvas::getBestZValue()
{
    if (!model->isLoaded())
        return 900.0;
    const bsVector p = model->getOriginFramePosition();
    const double d = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    const float half = float(fieldOfView / 180.0 * M_PI * 0.5);
    double z = d / std::fabs(double(std::sin(half))) * 1.1;
    z = std::max(z, z * viewportHeight / viewportWidth);
    return z > 900.0 ? z : 900.0;
}

void AbcGLCanvas::mousePressEvent(QMouseEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Right with Ctrl rotates, and right alone opens the context menu if one is set; left with
    // Ctrl pans, and left with Shift zooms.
    if (event->button() == Qt::RightButton) {
        if (ctrl)
            viewMode = abcViewRotating;
        else if (contextMenu)
            contextMenu->exec(event->globalPos());
    } else if (event->button() == Qt::LeftButton) {
        if (ctrl)
            viewMode = abcViewPanning;
        else if (event->modifiers() & Qt::ShiftModifier)
            viewMode = abcViewZooming;
    }
    // Recorded on every press, so the first move measures from the press point.
    lastX = event->x();
    lastY = event->y();
    updateGL();
}

void AbcGLCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const int x = event->x(), y = event->y();
    // Deltas are scaled by the room scale factor. Vertical drag zooms or turns about x, and
    // horizontal drag turns about y. Panning inverts y, because widget y grows downward.
    if (model->isLoaded() && viewMode != abcViewIdle) {
        const double s = model->getScaleFactor();
        if (viewMode == abcViewZooming)
            translateView(0.0, 0.0, s * (y - lastY));
        else if (viewMode == abcViewRotating)
            rotateView(y - lastY, x - lastX, 0.0);
        else
            translateView(s * (x - lastX), s * (lastY - y), 0.0);
        emit storeViewRequest();
    }
    lastX = x;
    lastY = y;
}

void AbcGLCanvas::mouseReleaseEvent(QMouseEvent *)
{
    // storeViewRequest is emitted only when a drag mode was active.
    if (viewMode == abcViewIdle)
        return;
    viewMode = abcViewIdle;
    emit storeViewRequest();
    updateGL();
}

void AbcGLCanvas::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier))
        return;
    // Whole notches of 120 units only, so a finer step of 60 moves nothing.
    const int notches = event->angleDelta().y() / 120;
    translateView(0.0, 0.0, model->getScaleFactor() * notches);
    emit storeViewRequest();
    updateGL();
}

void AbcGLCanvas::initializeGL()
{
    initializeViewGL();
}

void AbcGLCanvas::resizeGL(int w, int h)
{
    // The stored sizes are kept at least 1, so getBestZValue never divides by zero.
    if (h == 0)
        h = 1;
    viewportWidth = w > 0 ? w : 1;
    viewportHeight = h;
    setViewProjection(w, h, fieldOfView, nearPlane, farPlane);
}

void AbcGLCanvas::paintGL()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Push and pop keep the camera matrix from building up across repaints.
    glPushMatrix();
    glMultMatrixd(frameMatrix(view));
    model->draw();
    glPopMatrix();
    glFlush();
}
