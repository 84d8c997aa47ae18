/*
 * Implements the body model: markers drawn as lit spheres with optional emission arrows and cones,
 * lines drawn as rectangles between two markers, and the body coordinate system drawn as axes and
 * grids. The body owns every marker and line and deletes lines before markers, because lines hold
 * marker pointers. The edited coordinate system is kept as matrices: T is the committed
 * transformation, F is the edit in progress on top of it, and S is the last stored T. store(),
 * undo() and redo() move S between the two history lists. Picking draws each object under a group
 * name and its list index.
 */
#include "abcBody.h"

#include "glUtils.h"

#include <QGLWidget>
#include <QMessageBox>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr double kRadToDeg = 180.0 / M_PI;

// One quadric serves every drawing: it holds no more than the draw style,
// which stays "filled" (outlines come from the polygon mode).
GLUquadric *quadric()
{
    // Created on the first call and reused by every later drawing.
    static GLUquadric *q = [] {
        GLUquadric *n = gluNewQuadric();
        gluQuadricDrawStyle(n, GLU_FILL);
        return n;
    }();
    return q;
}

void setColor(const QColor &c)
{
    glColor3ub(GLubyte(c.red()), GLubyte(c.green()), GLubyte(c.blue()));
}

double clampedAsinDeg(double v)
{
    // The clamp keeps asin defined when a normalized component ends up slightly beyond ±1 after
    // rounding.
    return std::asin(std::max(-1.0, std::min(1.0, v))) * kRadToDeg;
}

void sphere(const bsVector &at, double radius, int slices)
{
    glPushMatrix();
    glTranslated(at.x, at.y, at.z);
    gluSphere(quadric(), radius, slices, slices);
    glPopMatrix();
}

void outlined(const std::function<void()> &shape)
{
    // Switches to outline mode for the shape, then always leaves fill mode and lighting switched
    // on, whatever they were before.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glDisable(GL_LIGHTING);
    glLineWidth(1.0f);
    shape();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_LIGHTING);
}

} // namespace

// ---- abcMarker

abcMarker::abcMarker(unsigned int id, bsVector position) : abcObject(abcMarkerObject)
{
    data.id = id;
    data.position = position;
}

void abcMarker::setMarkerEmission(double ex, double ey, double ez, double alpha)
{
    data.ex = ex;
    data.ey = ey;
    data.ez = ez;
    data.alpha = alpha;
}

void abcMarker::draw(bool small, bool colored)
{
    setColor(colored ? color : QColor(255, 255, 255));
    glEnable(GL_LIGHTING);
    sphere(data.position, radius(small), 16);
}

void abcMarker::drawSelected(bool small)
{
    // A 20 % larger, coarser wire sphere around the marker marks the selection.
    outlined([&] { sphere(data.position, 1.2 * radius(small), 8); });
}

void abcMarker::drawForPicking(bool small)
{
    sphere(data.position, radius(small), 16);
}

void abcMarker::drawEmission(bool small)
{
    // A zero direction cannot be normalized, so a marker with no emission draws nothing.
    if (data.ex == 0.0 && data.ey == 0.0 && data.ez == 0.0)
        return;
    // Turns about x by a, then about y by b, carry +z onto the direction:
    // (sin b, -sin a cos b, cos a cos b). Taking a as -asin(ey) alone would
    // tilt every direction that has both an x and a y part.
    bsVector d(data.ex, data.ey, data.ez);
    d.normalize();
    // Example: direction (0, 0.6, 0.8) gives a = atan2(-0.6, 0.8) ≈ -36.87° and b = 0. The rotated
    // +z is then (0, -sin a, cos a) = (0, 0.6, 0.8).
    const double a = std::atan2(-d.y, d.z) * kRadToDeg;
    const double b = clampedAsinDeg(d.x);
    const double shaft = small ? 19.5 : 30.3;
    const double coneLength = small ? 15.0 : 25.8;

    glColor3ub(255, 255, 255);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_LIGHTING);
    const bsVector &p = data.position;

    glPushMatrix();
    glTranslated(p.x, p.y, p.z);
    glRotated(a, 1.0, 0.0, 0.0);
    glRotated(b, 0.0, 1.0, 0.0);
    // The arrow is a thin shaft along the rotated +z, then a cone of radius 2.5 and length 5 at
    // its tip.
    gluCylinder(quadric(), 0.3125, 0.3125, shaft, 14, 1);
    glTranslated(0.0, 0.0, shaft);
    gluCylinder(quadric(), 2.5, 0.0, 5.0, 14, 1);
    glPopMatrix();

    // The cone's slant length stays coneLength, since h² + r² = coneLength², and its half-opening
    // angle is atan(r/h) = alpha. Example: alpha = 30, large markers: t = 60°, h ≈ 22.3, r = 12.9.
    // For alpha = 120, t = 30° and the roles of h and r swap.
    const double t = std::fabs(90.0 - data.alpha) / kRadToDeg;
    const double h = coneLength * std::sin(t);
    const double r = coneLength * std::cos(t);
    glPushMatrix();
    glTranslated(p.x, p.y, p.z);
    glRotated(a, 1.0, 0.0, 0.0);
    glRotated(b, 0.0, 1.0, 0.0);
    if (data.alpha <= 90.0) {
        gluCylinder(quadric(), 0.0, r, h, 20, 20);
    } else {
        // Wider than a half space: the cone opens backwards.
        glTranslated(0.0, 0.0, -h);
        // After moving back by h, the wide end sits behind the marker and the apex lands on the
        // marker again.
        gluCylinder(quadric(), r, 0.0, h, 20, 20);
    }
    glPopMatrix();
}

// ---- abcLine

abcLine::abcLine(abcMarker *a, abcMarker *b) : abcObject(abcLineObject), first(a), second(b)
{
    color = QColor(100, 100, 100);
}

bool abcLine::equal(abcMarker *a, abcMarker *b) const
{
    // The order of the two markers does not matter: a line from a to b equals one from b to a.
    return (first == a && second == b) || (first == b && second == a);
}

// The colored flag is ignored; a line always uses its own color.
void abcLine::draw(bool small, bool)
{
    setColor(color);
    drawForPicking(small);
}

void abcLine::drawSelected(bool small)
{
    outlined([&] {
        glPushMatrix();
        glMultMatrixd(frameMatrix(frame));
        // The outline is 40 % thicker than the picking rectangle, so it surrounds the drawn line.
        drawRectangle(first->data.position, second->data.position, 1.4 * (small ? smallThickness : thickness));
        glPopMatrix();
    });
}

void abcLine::drawForPicking(bool small)
{
    glPushMatrix();
    glMultMatrixd(frameMatrix(frame));
    drawRectangle(first->data.position, second->data.position, small ? smallThickness : thickness);
    glPopMatrix();
}

// ---- abcBody

const QColor &abcBody::paletteColor(int i)
{
    static const QColor palette[7] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},    {255, 255, 0},
                                      {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    // The double modulo keeps negative indices in range. Example: i = -1 gives (-1 + 7) % 7 = 6
    // (white); i = 9 gives 2 (blue).
    return palette[((i % 7) + 7) % 7];
}

abcBody::abcBody(QGLWidget *parent) : QObject(parent)
{
    initialize();
}

abcBody::~abcBody()
{
    // Lines are deleted first because they hold marker pointers.
    qDeleteAll(lines_);
    qDeleteAll(markers_);
}

void abcBody::resetEditFrame()
{
    F.orientation.fromMatrix(bsMatrix::getIdentityMatrix());
    F.position.setValues(0.0, 0.0, 0.0);
}

void abcBody::initialize()
{
    setLoaded(false);
    setModified(false);
    resetEditFrame();
    T.setIdentity();
    S.setIdentity();
    // A new body starts with an identity transformation and no undo or redo history.
    undoList.clear();
    redoList.clear();
    // Lines point at markers: they go first.
    qDeleteAll(lines_);
    lines_.clear();
    qDeleteAll(markers_);
    markers_.clear();
}

bool abcBody::load(const std::vector<bsVector> &positions)
{
    // Loading over a loaded body first discards its markers, lines and history.
    if (loaded_)
        initialize();
    if (positions.size() == 1) {
        QMessageBox::warning(nullptr, tr("Error loading body"),
                             tr("Error : Number of markers = 1 (is it a body file ?).\nBody not loaded."),
                             QMessageBox::Ok);
        return false;
    }
    // Without markers there is no body and no centre of gravity.
    if (positions.empty())
        return false;
    cog_.setValues(0.0, 0.0, 0.0);
    for (size_t i = 0; i < positions.size(); ++i) {
        // A marker's id is its position in the loaded list.
        markers_.append(new abcMarker(unsigned(i), positions[i]));
        cog_ += positions[i];
    }
    // The centre of gravity is the plain mean of the loaded positions.
    cog_ /= double(positions.size());
    setLoaded(true);
    for (int i = 0; i < markers_.size(); ++i)
        markers_[i]->color = paletteColor(i);
    return true;
}

void abcBody::loadEmissions(const std::vector<Emission> &emissions)
{
    // Only the pairs present in both lists are set; surplus emissions or markers are left alone.
    const int n = int(std::min<size_t>(emissions.size(), size_t(markers_.size())));
    for (int i = 0; i < n; ++i)
        markers_[i]->setMarkerEmission(emissions[i].ex, emissions[i].ey, emissions[i].ez, emissions[i].alpha);
}

void abcBody::setMarkerEmission(double ex, double ey, double ez, double alpha)
{
    for (abcMarker *m : markers_)
        m->setMarkerEmission(ex, ey, ez, alpha);
}

bool abcBody::lineExists(abcMarker *a, abcMarker *b) const
{
    return std::any_of(lines_.begin(), lines_.end(), [&](abcLine *l) { return l->equal(a, b); });
}

bool abcBody::removeLine(abcLine *line)
{
    const int i = lines_.indexOf(line);
    if (i < 0)
        return false;
    // The line is destroyed, so any pointer the caller still holds to it dangles.
    delete lines_.takeAt(i);
    return true;
}

bool abcBody::store()
{
    const bsMatrix M = frameMatrix(F);
    // Returns false without recording anything when the edit frame adds nothing and T still
    // matches the stored S.
    if (M == bsMatrix::getIdentityMatrix() && T == S)
        return false;
    undoList.append(S);
    // The edit is folded into T and the edit frame is reset, so the drawn coordinate system keeps
    // the same place.
    T *= M;
    S = T;
    redoList.clear();
    resetEditFrame();
    setModified(true);
    return true;
}

void abcBody::undo()
{
    if (undoList.isEmpty())
        return;
    // The current state goes onto the redo list before the previous one is restored. This marks
    // the body modified even when it returns to the loaded state.
    redoList.append(S);
    T = undoList.takeLast();
    S = T;
    setModified(true);
}

void abcBody::redo()
{
    if (redoList.isEmpty())
        return;
    undoList.append(S);
    T = redoList.takeLast();
    S = T;
    setModified(true);
}

std::vector<bsVector> abcBody::give_old_data() const
{
    std::vector<bsVector> out;
    out.reserve(size_t(markers_.size()));
    for (const abcMarker *m : markers_)
        out.push_back(m->data.position);
    return out;
}

QList<AbcMarkerData> abcBody::give_data_with_emissions() const
{
    bsMatrix inverse;
    // The inverse of T carries loaded coordinates into the edited body coordinate system.
    T.fastInvert(inverse);
    QList<AbcMarkerData> out;
    out.reserve(markers_.size());
    for (const abcMarker *m : markers_) {
        const AbcMarkerData &d = m->data;
        // The small size is written as 3.0 here, not copied from the marker.
        out.append(AbcMarkerData(d.id, inverse * d.position, d.size, 3.0, d.ex, d.ey, d.ez, d.alpha));
    }
    return out;
}

void abcBody::draw()
{
    if (!loaded_)
        return;
    glPushMatrix();
    // The axes and grids are drawn under T and F, so they show the edited coordinate system,
    // including an edit still in progress.
    glMultMatrixd(T);
    glMultMatrixd(frameMatrix(F));
    double origin[3] = {0.0, 0.0, 0.0};
    drawAxes(origin, 25.0, 3.0, longAxes, longAxesFactor, 1.0);
    if (showXYGrid) {
        setColor(xyGridColor);
        drawGrid(gridSize, gridSize, gridStep, gridStep);
    }
    if (showYZGrid) {
        glPushMatrix();
        setColor(yzGridColor);
        // The same grid turned 90° about y, and below about x, gives the other two planes.
        glRotated(90.0, 0.0, 1.0, 0.0);
        drawGrid(gridSize, gridSize, gridStep, gridStep);
        glPopMatrix();
    }
    if (showXZGrid) {
        glPushMatrix();
        setColor(xzGridColor);
        glRotated(90.0, 1.0, 0.0, 0.0);
        drawGrid(gridSize, gridSize, gridStep, gridStep);
        glPopMatrix();
    }
    glPopMatrix();

    // Markers and lines are drawn in the loaded coordinates, outside the pushed matrices.
    for (abcMarker *m : markers_)
        m->draw(smallMarkers, coloredMarkers);
    if (showEmissions)
        for (abcMarker *m : markers_)
            m->drawEmission(smallMarkers);
    for (abcLine *l : lines_)
        l->draw(smallMarkers, true);
}

void abcBody::drawForPicking()
{
    // A hit on marker 3 reports the names abcPickMarkers, 3. The index is the list position, so
    // removing a line renumbers the lines after it.
    glPushName(abcPickMarkers);
    for (int i = 0; i < markers_.size(); ++i) {
        glPushName(GLuint(i));
        markers_[i]->drawForPicking(smallMarkers);
        glPopName();
    }
    glPopName();
    glPushName(abcPickLines);
    for (int i = 0; i < lines_.size(); ++i) {
        glPushName(GLuint(i));
        lines_[i]->drawForPicking(smallMarkers);
        glPopName();
    }
    glPopName();
}

void abcBody::setModified(bool modified)
{
    modified_ = modified;
    // Emits on every call, even when the flag does not change.
    emit bodyModified(modified);
}

void abcBody::setLoaded(bool loaded)
{
    loaded_ = loaded;
    emit bodyLoaded(loaded);
}
