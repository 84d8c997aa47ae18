/*
 * Implements the body view. The constructor wires storeBodyRequest to saveCurrentBody, so each
 * coordinate-system operation that emits it ends in model->store(). View edits are offsets from
 * savedView, and saveCurrentView makes the current view the new base. Drawing and picking apply
 * the same chain: the view frame, then the tracked orientation when online, then a shift by minus
 * the model's cog. Loads, unloads and selection changes re-emit the can... signals so the dialog's
 * actions follow the state.
 */
#include "GLCanvas.h"

#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace {

// Counted in GLuint entries. More hit data than this makes glRenderMode report a negative count.
constexpr int kSelectBufferSize = 512;
// Most markers a body has; the characteristic-marker search is sized for it.
constexpr int kMaxMarkers = 30;

// Composes rotations about x, y and z in this product order. The angle values go to bsQuaternion
// unchanged.
bsQuaternion turnXYZ(double x, double y, double z)
{
    return bsQuaternion(x, bsVector(1, 0, 0)) * bsQuaternion(y, bsVector(0, 1, 0)) * bsQuaternion(z, bsVector(0, 0, 1));
}

// Used wherever give_my_transformation or the tracked orientation must be undone.
bsMatrix rigidInverse(const bsMatrix &m)
{
    bsMatrix out;
    m.fastInvert(out);
    return out;
}

// Tracked rotations arrive with six decimals, read in single precision: their
// axes are unit and perpendicular to a few 1e-6 only. Far looser than that,
// and still far from anything that is no rotation at all. (Placing the axes
// goes through a unit quaternion, so what is stored is exactly orthonormal.)
constexpr double kRotationTolerance = 1e-4;

// Whether the 3x3 part is a proper rotation: unit, perpendicular,
// right-handed axes. A degenerate frame (parallel or zero directions) has
// zero columns.
bool isRotation(const bsMatrix &m)
{
    // The three axes are read as the first three columns.
    const bsVector x = m.getColumn(0), y = m.getColumn(1), z = m.getColumn(2);
    auto is = [](double value, double wanted) { return std::fabs(value - wanted) < kRotationTolerance; };
    using V = bsVector;
    // The last test is the triple product: identity gives (x^y)·z = 1, while a frame with z
    // flipped gives -1 and is refused although its axes are unit and perpendicular.
    return is(V::dotProduct(x, x), 1.0) && is(V::dotProduct(y, y), 1.0) && is(V::dotProduct(z, z), 1.0)
           && is(V::dotProduct(x, y), 0.0) && is(V::dotProduct(y, z), 0.0) && is(V::dotProduct(z, x), 0.0)
           && V::dotProduct(x ^ y, z) > 0.0;
}

} // namespace

bsMatrix compute_orientation(bsVector &p1, bsVector &p2, bsVector &p3)
{
    // For p1 = (0,0,0), p2 = (2,0,0) and p3 = (1,3,0): x = (1,0,0), z = x^(1,3,0) = (0,0,3),
    // normalized to (0,0,1), and y = z^x = (0,1,0). Collinear points leave z zero, which
    // isRotation then refuses.
    bsVector x = p2 - p1;
    x.normalize();
    bsVector z = x ^ (p3 - p1);
    z.normalize();
    bsVector y = z ^ x;
    y.normalize();
    bsMatrix m;
    m.setIdentity();
    m.setColumn(0, x, 0.0);
    m.setColumn(1, y, 0.0);
    m.setColumn(2, z, 0.0);
    // A zero translation column makes the result a pure rotation.
    m.setColumn(3, bsVector(0.0, 0.0, 0.0), 1.0);
    return m;
}

GLCanvas::GLCanvas(QWidget *parent) : QGLWidget(parent)
{
    // Parenting to the canvas lets Qt delete the model with it, which the defaulted destructor
    // relies on.
    model = new abcBody(nullptr);
    model->setParent(this);
    setFocusPolicy(Qt::StrongFocus);
    // Every frame starts 300 units back along z, so the first switch between online and offline
    // keeps the same view.
    view.position.setValues(0.0, 0.0, -300.0);
    savedView = view;
    onlineView = view;
    offlineView = view;
    trackedOrientation.setIdentity();
    trackedPosition.setValues(0.0, 0.0, 0.0);
    // Sender and receiver are this object, so an emit on the canvas's thread stores at once,
    // before the emitting operation returns.
    connect(this, &GLCanvas::storeBodyRequest, this, &GLCanvas::saveCurrentBody);
    connect(model, &abcBody::bodyModified, this, &GLCanvas::bodyModified);
}

GLCanvas::~GLCanvas() = default;

// Entering body mode pulls the online view back to its start distance, and the offline view is
// then taken from it.
void GLCanvas::setModificationMode(abcModificationMode mode)
{
    modificationMode = mode;
    if (mode == abcModifyBody)
        onlineView.position.setValues(0.0, 0.0, -300.0);
    offlineView = onlineView;
}

bool GLCanvas::isBodyModified() const
{
    return model->isModified();
}

bool GLCanvas::isBodyLoaded() const
{
    return model->isLoaded();
}

int GLCanvas::getBodyNumMarker() const
{
    return model->getNumMarker();
}

// A single selected line also gives -1, the same as an empty selection.
int GLCanvas::getSelectedMarker() const
{
    if (selected.isEmpty())
        return -1;
    if (selected.size() == 2)
        return -2;
    if (selected.first()->type == abcMarkerObject)
        return int(static_cast<abcMarker *>(selected.first())->data.id);
    return -1;
}

QList<AbcMarkerData> GLCanvas::give_data_with_emissions() const
{
    return model->give_data_with_emissions();
}

void GLCanvas::setMarkerEmission(double ex, double ey, double ez, double alpha)
{
    model->setMarkerEmission(ex, ey, ez, alpha);
}

// Entering online parks the current view as offline and restores the online one. Leaving does the
// reverse and resets the tracked pose, so the next session does not start turned by an old
// rotation. Repeating the current state only re-emits and redraws.
void GLCanvas::setOnline(bool on)
{
    if (!online && on) {
        offlineView = view;
        view = onlineView;
        saveCurrentView();
    } else if (online && !on) {
        onlineView = view;
        view = offlineView;
        saveCurrentView();
        trackedOrientation.setIdentity();
        trackedPosition.setValues(0.0, 0.0, 0.0);
    }
    online = on;
    emit canSetParallelAxes(checkSetParallelAxes());
    emit is_online(on);
    updateGL();
}

void GLCanvas::emitHistory()
{
    emit canUndo(model->undoCount() > 0);
    emit canRedo(model->redoCount() > 0);
}

// selected holds pointers to the model's markers and lines, so it is emptied before reloading so
// that no entry refers to the previous body's objects.
bool GLCanvas::loadBody(const std::vector<bsVector> &positions, const std::vector<Emission> &emissions)
{
    selected.clear();
    // Emissions are loaded whatever the positions' load returned.
    const bool ok = model->load(positions);
    model->loadEmissions(emissions);
    emitHistory();
    emit canSetOriginToMarker(checkSetOriginToMarker());
    emit canSetAxisToMarkers(checkSetAxisToMarkers());
    emit canIntroduceLine(checkIntroduceLine());
    emit canDeleteLine(checkDeleteLine());
    updateGL();
    return ok;
}

void GLCanvas::unloadBody()
{
    model->initialize();
    selected.clear();
    emitHistory();
    emit canSetOriginToMarker(checkSetOriginToMarker());
    emit canSetAxisToMarkers(checkSetAxisToMarkers());
    emit canIntroduceLine(checkIntroduceLine());
    emit canDeleteLine(checkDeleteLine());
    updateGL();
}

void GLCanvas::set_view(bsFrame frame)
{
    view = frame;
    savedView = view;
    updateGL();
}

bool GLCanvas::checkSetOriginToMarker() const
{
    return model->isLoaded() && !selected.isEmpty() && selected.first()->type == abcMarkerObject;
}

bool GLCanvas::checkSetAxisToMarkers() const
{
    return model->isLoaded() && selected.size() == 2 && selected[0]->type == abcMarkerObject
           && selected[1]->type == abcMarkerObject;
}

bool GLCanvas::checkSetParallelAxes() const
{
    return model->isLoaded() && modificationMode == abcModifyBody && online;
}

bool GLCanvas::checkIntroduceLine() const
{
    return checkSetAxisToMarkers()
           && !model->lineExists(static_cast<abcMarker *>(selected[0]), static_cast<abcMarker *>(selected[1]));
}

bool GLCanvas::checkDeleteLine() const
{
    return model->isLoaded() && selected.size() == 1 && selected.first()->type == abcLineObject;
}

// Redraws the scene in GL_SELECT mode through a 5 x 5 pixel pick window around the cursor and
// returns the nearest named object.
abcObject *GLCanvas::doPicking(unsigned int x, unsigned int y)
{
    makeCurrent();
    GLuint buffer[kSelectBufferSize];
    glSelectBuffer(kSelectBufferSize, buffer);
    glRenderMode(GL_SELECT);

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const qreal ratio = devicePixelRatioF();
    const int h = viewport[3] > 0 ? viewport[3] : 1;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Widget coordinates are scaled to device pixels and y is flipped, because GL counts from the
    // bottom. For example, ratio 2, y = 10 and height 800 give 780.
    gluPickMatrix(double(x) * ratio, double(h) - double(y) * ratio, 5.0, 5.0, viewport);
    gluPerspective(fieldOfView, double(viewport[2]) / double(h), nearPlane, farPlane);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Must match paintGL's transform chain, or hits would not line up with what is shown.
    glMultMatrixd(frameMatrix(view));
    if (online)
        glMultMatrixd(trackedOrientation);
    const bsVector &c = model->cog();
    glTranslated(-c.x, -c.y, -c.z);
    glInitNames();
    model->drawForPicking();

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    // A negative count means the buffer overflowed: no reliable hit.
    const GLint hits = glRenderMode(GL_RENDER);
    if (hits <= 0)
        return nullptr;

    // Records: name count, minimum and maximum depth, the names.
    int best = -1;
    GLuint bestDepth = 0;
    int at = 0;
    // Each hit record is checked to fit in the buffer, header and names, before it is read. A
    // record that does not fit ends the walk.
    for (GLint i = 0; i < hits; ++i) {
        if (at + 3 > kSelectBufferSize)
            break;
        const GLuint names = buffer[at];
        if (names > GLuint(kSelectBufferSize - at - 3))
            break;
        // The smallest minimum depth wins, so the nearest object is picked. On a tie the earlier
        // record is kept.
        if (best < 0 || buffer[at + 1] < bestDepth) {
            best = at;
            bestDepth = buffer[at + 1];
        }
        at += 3 + int(names);
    }
    // The record's first name is read as the group and the second as the index, so fewer than two
    // names cannot be resolved.
    if (best < 0 || buffer[best] < 2)
        return nullptr;
    const GLuint group = buffer[best + 3], index = buffer[best + 4];
    // The index is checked against the model's current lists before it is used.
    if (group == abcPickMarkers && index < GLuint(model->markers().size()))
        return model->markers()[int(index)];
    if (group == abcPickLines && index < GLuint(model->lines().size()))
        return model->lines()[int(index)];
    return nullptr;
}

// Clicking empty space clears the selection. With two selected, clicking one of them swaps their
// order, so [A,B] becomes [B,A], and any other object starts over as [C]. A second, different
// marker after a marker gives a pair, and every other case replaces the selection.
void GLCanvas::checkSelection(abcObject *object)
{
    if (!object) {
        selected.clear();
    } else if (selected.size() == 2) {
        if (selected.contains(object))
            selected.swapItemsAt(0, 1);
        else
            selected = {object};
    } else if (selected.size() == 1) {
        if (selected[0]->type == abcMarkerObject && object->type == abcMarkerObject && selected[0] != object)
            selected.append(object);
        else
            selected = {object};
    } else {
        selected.append(object);
    }
    emitSelectionChecks();
}

void GLCanvas::emitSelectionChecks()
{
    emit canSetOriginToMarker(checkSetOriginToMarker());
    emit canSetAxisToMarkers(checkSetAxisToMarkers());
    emit canIntroduceLine(checkIntroduceLine());
    emit canDeleteLine(checkDeleteLine());
    emit canDeleteMarker();
}

void GLCanvas::undoBody()
{
    model->undo();
    emitHistory();
}

void GLCanvas::redoBody()
{
    model->redo();
    emitHistory();
}

// ---- view

void GLCanvas::saveCurrentView()
{
    savedView = view;
}

void GLCanvas::translateView(double x, double y, double z)
{
    // The offset is added to savedView, not to view, so repeated calls replace each other until
    // saveCurrentView moves the base.
    view.position = savedView.position + bsVector(x, y, z);
    updateGL();
}

void GLCanvas::rotateView(double x, double y, double z)
{
    view.orientation = turnXYZ(x, y, z) * savedView.orientation;
    updateGL();
}

void GLCanvas::setViewPosition(bsVector position)
{
    view.position = position;
    saveCurrentView();
    updateGL();
}

void GLCanvas::setViewOrientation(bsMatrix m)
{
    view.orientation.fromMatrix(m);
    saveCurrentView();
    updateGL();
}

void GLCanvas::rotateViewBegin()
{
    viewMode = abcViewRotate;
}

void GLCanvas::rotateViewEnd()
{
    viewMode = abcViewIdle;
}

void GLCanvas::showCOG(bool on)
{
    showCog = on;
    updateGL();
}

void GLCanvas::showSmallMarkers(bool on)
{
    model->smallMarkers = on;
    updateGL();
}

void GLCanvas::showColoredMarkers(bool on)
{
    model->coloredMarkers = on;
    updateGL();
}

void GLCanvas::showLongAxes(bool on)
{
    model->longAxes = on;
    updateGL();
}

void GLCanvas::showXYGrid(bool on)
{
    model->showXYGrid = on;
    updateGL();
}

void GLCanvas::showYZGrid(bool on)
{
    model->showYZGrid = on;
    updateGL();
}

void GLCanvas::showXZGrid(bool on)
{
    model->showXZGrid = on;
    updateGL();
}

void GLCanvas::showMarkerEmissions(bool on)
{
    model->showMarkerEmissions(on);
    updateGL();
}

// Acts only in body mode. Apply stays enabled while undo steps remain, while redo below always
// enables it.
void GLCanvas::undo()
{
    if (modificationMode == abcModifyBody)
        undoBody();
    updateGL();
    emit body_change(model->undoCount() > 0);
}

void GLCanvas::redo()
{
    if (modificationMode == abcModifyBody)
        redoBody();
    updateGL();
    emit body_change(true);
}

// History is re-emitted only when store reports success.
void GLCanvas::saveCurrentBody()
{
    if (model->store())
        emitHistory();
    updateGL();
}

void GLCanvas::introduceLine()
{
    if (!checkIntroduceLine())
        return;
    // checkIntroduceLine requires two markers that are not yet joined, so no duplicate line is
    // added.
    model->addLine(new abcLine(static_cast<abcMarker *>(selected[0]), static_cast<abcMarker *>(selected[1])));
    emit canIntroduceLine(false);
    updateGL();
}

void GLCanvas::deleteLine()
{
    if (!checkDeleteLine())
        return;
    // The pointer is kept before the selection is cleared, so no selection entry still names the
    // line once it is removed.
    abcLine *line = static_cast<abcLine *>(selected.first());
    selected.clear();
    model->removeLine(line);
    emit canDeleteLine(false);
    updateGL();
}

// ---- coordinate-system operations

void GLCanvas::translateBody(double x, double y, double z)
{
    // Sets the edit frame outright rather than adding to it.
    model->editFrame().position.setValues(x, y, z);
    emit body_change(true);
    updateGL();
}

void GLCanvas::rotateBody(double x, double y, double z)
{
    model->editFrame().orientation = turnXYZ(x, y, z);
    emit body_change(true);
    updateGL();
}

void GLCanvas::setBodyPosition(bsVector v)
{
    // The point, given in current body coordinates, goes through the inverse of the model's
    // transformation before it becomes the edit frame position.
    model->editFrame().position = rigidInverse(model->give_my_transformation()) * v;
    updateGL();
}

void GLCanvas::setBodyOrientation(bsMatrix m)
{
    bsQuaternion inverse, target;
    // The wanted orientation is likewise composed with the inverse of the current transformation.
    inverse.fromMatrix(rigidInverse(model->give_my_transformation()));
    target.fromMatrix(m);
    model->editFrame().orientation = inverse * target;
    updateGL();
}

bool GLCanvas::set_origin_to_cog()
{
    if (!model->isLoaded())
        return false;
    setBodyPosition(model->cog());
    emit storeBodyRequest();
    return true;
}

bool GLCanvas::setOriginToMarker()
{
    if (!checkSetOriginToMarker())
        return false;
    setBodyPosition(static_cast<abcMarker *>(selected.first())->data.position);
    emit storeBodyRequest();
    return true;
}

bool GLCanvas::storeIfValid(const bsMatrix &orientation)
{
    if (!isRotation(orientation))
        return false;
    setBodyOrientation(orientation);
    emit storeBodyRequest();
    return true;
}

bool GLCanvas::setAxisToMarkers(abcAxis axisToSet, abcAxis axisToKeep)
{
    if (!checkSetAxisToMarkers() || axisToSet == axisToKeep)
        return false;
    // d runs from the first selected marker to the second, so the selection order decides the
    // direction. The axis to keep is taken from the current transformation, with the abcAxis value
    // used as a column index.
    bsVector d = static_cast<abcMarker *>(selected[1])->data.position
                 - static_cast<abcMarker *>(selected[0])->data.position;
    bsVector k = model->give_my_transformation().getColumn(int(axisToKeep));
    bsVector c(0.0, 0.0, 0.0);
    return storeIfValid(computeFrame(d, k, c, axisToSet, axisToKeep));
}

bool GLCanvas::trackedOrientationIsRotation() const
{
    return isRotation(trackedOrientation);
}

bool GLCanvas::roomAxes(bsMatrix &axes) const
{
    if (!trackedOrientationIsRotation())
        return false;
    axes = rigidInverse(trackedOrientation);
    return true;
}

bool GLCanvas::setParallelAxes()
{
    bsMatrix r;
    if (!checkSetParallelAxes() || !roomAxes(r))
        return false;
    return storeIfValid(r);
}

bool GLCanvas::set_due_to_room_cog()
{
    bsMatrix r;
    if (!model->isLoaded() || !roomAxes(r))
        return false;
    setBodyOrientation(r);
    setBodyPosition(model->cog());
    emit storeBodyRequest();
    return true;
}

bool GLCanvas::set_due_to_room_marker()
{
    int m1, m2, m3;
    bsMatrix r;
    // When the tracked orientation is no rotation, the marker search is not run.
    if (!model->isLoaded() || !roomAxes(r) || !compute_marker_1_2_3(m1, m2, m3))
        return false;
    setBodyOrientation(r);
    setBodyPosition(model->markers()[m1]->data.position);
    emit storeBodyRequest();
    return true;
}

bool GLCanvas::set_due_to_body()
{
    int m1, m2, m3;
    if (!model->isLoaded() || !compute_marker_1_2_3(m1, m2, m3))
        return false;
    bsVector p1 = model->markers()[m1]->data.position;
    bsVector p2 = model->markers()[m2]->data.position;
    bsVector p3 = model->markers()[m3]->data.position;
    // The frame of the three characteristic markers, with its origin placed at m1.
    const bsMatrix m = compute_orientation(p1, p2, p3);
    if (!isRotation(m))
        return false;
    setBodyOrientation(m);
    setBodyPosition(p1);
    emit storeBodyRequest();
    return true;
}

bool GLCanvas::compute_marker_1_2_3(int &m1, int &m2, int &m3) const
{
    const std::vector<bsVector> p = model->give_old_data();
    const int n = int(p.size());
    // The distance table is a fixed 30 x 30 array, so larger bodies are refused.
    if (n < 3 || n > kMaxMarkers)
        return false;
    double d[kMaxMarkers][kMaxMarkers];
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const bsVector v = p[size_t(j)] - p[size_t(i)];
            d[i][j] = std::sqrt(bsVector::dotProduct(v, v));
        }
    int a = -1, b = -1;
    double longest = -1.0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (d[i][j] > longest) {
                longest = d[i][j];
                a = i;
                b = j;
            }
    int c = -1, e = -1;
    // Starting at the longest distance admits only strictly shorter pairs. When every pair
    // touching the longest pair's ends is as long, as in an equilateral triangle, c stays -1.
    double shortest = longest;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if ((i == a || i == b || j == a || j == b) && d[i][j] < shortest) {
                shortest = d[i][j];
                c = i;
                e = j;
            }
    if (c < 0)
        return false;
    // m1 is the end shared by the longest and the shortest pair. With markers 0 (0,0,0), 1
    // (10,0,0) and 2 (0,2,0): the longest pair is 1-2 (about 10.2), the shortest touching pair is
    // 0-2 (2), so m1 = 2, m2 = 1 and m3 = 0.
    if (a == c) {
        m1 = a, m2 = b, m3 = e;
    } else if (a == e) {
        m1 = a, m2 = b, m3 = c;
    } else if (b == c) {
        m1 = b, m2 = a, m3 = e;
    } else {
        m1 = b, m2 = a, m3 = c;
    }
    return true;
}

bsMatrix GLCanvas::give_body_transformation() const
{
    return rigidInverse(model->give_my_transformation());
}

bsFrame GLCanvas::get_body_transformation() const
{
    bsMatrix tr = model->give_my_transformation();
    // Zeroing the translation leaves only the rotation, so w's position column is the view's own.
    tr.setColumn(3, bsVector(0.0, 0.0, 0.0), 1.0);
    const bsMatrix w = frameMatrix(view) * tr;
    bsQuaternion q;
    q.fromMatrix(w);
    return bsFrame(w.getColumn(3), q);
}

// ---- OpenGL and the mouse

void GLCanvas::initializeGL()
{
    initializeViewGL();
}

void GLCanvas::resizeGL(int w, int h)
{
    // Guards the aspect ratio against a zero height.
    if (h == 0)
        h = 1;
    width_ = w;
    height_ = h;
    setViewProjection(w, h, fieldOfView, nearPlane, farPlane);
    update();
}

void GLCanvas::paintGL()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    glMultMatrixd(frameMatrix(view));
    // The cog point is drawn at the view origin, because the model is later shifted by minus its
    // cog.
    if (showCog && model->isLoaded()) {
        glColor3ub(255, 255, 255);
        glPointSize(5.0f);
        glDisable(GL_LIGHTING);
        glBegin(GL_POINTS);
        glVertex3d(0.0, 0.0, 0.0);
        glEnd();
    }
    if (online) {
        // Room axes are drawn before the tracked orientation is applied, so they stay fixed while
        // the body turns.
        if (showRoomOrientation) {
            double origin[3] = {0.0, 0.0, 0.0};
            drawAxes(origin, 40.0, 5.0, false, 10.0, 1.0);
        }
        glMultMatrixd(trackedOrientation);
    }
    const bsVector &c = model->cog();
    glTranslated(-c.x, -c.y, -c.z);
    model->draw();
    // The first selected object is drawn white and the second grey. The order matters for
    // setAxisToMarkers.
    for (int i = 0; i < selected.size(); ++i) {
        const GLubyte shade = i == 0 ? 255 : 128;
        glColor3ub(shade, shade, shade);
        selected[i]->drawSelected(model->smallMarkers);
    }
    glPopMatrix();
    glFlush();
}

void GLCanvas::mousePressEvent(QMouseEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl with the right button rotates, and a plain right click opens the menu. Ctrl with the
    // left button pans, Shift zooms and a plain left click picks.
    if (event->button() == Qt::RightButton) {
        if (mods & Qt::ControlModifier)
            viewMode = abcViewRotate;
        else if (contextMenu)
            contextMenu->exec(event->globalPos());
    } else if (event->button() == Qt::LeftButton) {
        if (mods & Qt::ControlModifier)
            viewMode = abcViewPan;
        else if (mods & Qt::ShiftModifier)
            viewMode = abcViewZoom;
        else if (modificationMode == abcModifyBody)
            checkSelection(doPicking(unsigned(std::max(0, event->x())), unsigned(std::max(0, event->y()))));
    }
    lastX = event->x();
    lastY = event->y();
    updateGL();
}

void GLCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const int x = event->x(), y = event->y();
    const double dx = x - lastX, dy = y - lastY;
    // Drags move the view only in body mode with a body loaded. lastX and lastY are updated in
    // every case, so deltas stay per event.
    if (modificationMode == abcModifyBody && model->isLoaded()) {
        if (viewMode == abcViewPan) {
            translateView(dx, -dy, 0.0);
            emit storeViewRequest();
        } else if (viewMode == abcViewZoom) {
            translateView(0.0, 0.0, dy);
            emit storeViewRequest();
        } else if (viewMode == abcViewRotate) {
            // A vertical drag turns about x and a horizontal drag about y.
            rotateView(dy, dx, 0.0);
            emit storeViewRequest();
        }
    }
    lastX = x;
    lastY = y;
}

void GLCanvas::mouseReleaseEvent(QMouseEvent *)
{
    // Only a drag that set a view mode ends with a store.
    if (viewMode == abcViewIdle)
        return;
    viewMode = abcViewIdle;
    emit storeViewRequest();
    updateGL();
}

void GLCanvas::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier))
        return;
    // Integer steps as the wheel reports them: a delta under 120 may move nothing.
    const int n = (event->angleDelta().y() / 8) / 15;
    // A 120 delta gives 120 / 8 = 15, then 1 step, so 3 units. A 60 delta gives 7 / 15 = 0.
    translateView(0.0, 0.0, 3.0 * n);
    emit storeViewRequest();
    updateGL();
}
