// The body model of the body adjustment: the markers of one rigid body at the
// coordinates the Controller reported (with their emission cones), the lines
// the operator draws between markers, and the edited body coordinate system
// with its history. Marker coordinates never change: the model keeps T, the
// transformation from the edited coordinate system into the loaded marker
// coordinates, the edit in progress F on top of it, and undo and redo lists.
// Every object draws itself with OpenGL and under picking names.
#pragma once

#include "Emission.h"
#include "bsFrame.h"
#include "bsMatrix.h"
#include "bsVector.h"
#include "glUtils.h"

#include <QColor>
#include <QList>
#include <QObject>

#include <vector>

class QGLWidget;

enum abcObjectType { abcMarkerObject = 1, abcLineObject = 2 };

// Picking names: the first name of a hit is the group, the second the index
// in the group's list.
enum abcPickGroup { abcPickMarkers = 1, abcPickLines = 2 };

class abcObject
{
public:
    explicit abcObject(abcObjectType t) : type(t) {}
    virtual ~abcObject() = default;
    virtual void draw(bool small, bool colored) = 0;
    virtual void drawSelected(bool small) = 0;
    virtual void drawForPicking(bool small) = 0;

    abcObjectType type;
    QColor color{255, 255, 255};
};

// One marker as the model and the marker tables show it.
struct AbcMarkerData
{
    unsigned int id = ~0u;
    bsVector position;
    double size = 10.0;
    double smallSize = 3.0;
    double ex = 0.0;
    double ey = 0.0;
    double ez = 0.0;
    double alpha = 0.0;

    AbcMarkerData() = default;
    AbcMarkerData(unsigned int i, const bsVector &p, double s, double ss, double x, double y, double z, double a)
        : id(i), position(p), size(s), smallSize(ss), ex(x), ey(y), ez(z), alpha(a)
    {
    }
    AbcMarkerData(const AbcMarkerData &) = default;
    AbcMarkerData &operator=(const AbcMarkerData &) = default;
};

class abcMarker : public abcObject
{
public:
    abcMarker(unsigned int id, bsVector position);

    void setMarkerEmission(double ex, double ey, double ez, double alpha);
    void draw(bool small, bool colored) override;
    void drawSelected(bool small) override;
    void drawForPicking(bool small) override;
    void drawEmission(bool small);
    double radius(bool small) const { return small ? data.smallSize : data.size; }

    AbcMarkerData data;
};

class abcLine : public abcObject
{
public:
    abcLine(abcMarker *first, abcMarker *second);

    bool equal(abcMarker *a, abcMarker *b) const;
    void draw(bool small, bool colored) override;
    void drawSelected(bool small) override;
    void drawForPicking(bool small) override;

    abcMarker *first;  // not owned
    abcMarker *second; // not owned
    bsFrame frame;
    double thickness = 6.0;
    double smallThickness = 1.5;
};

class abcBody : public QObject
{
    Q_OBJECT
public:
    explicit abcBody(QGLWidget *parent = nullptr);
    ~abcBody() override;

    void initialize();
    // False (nothing loaded) for fewer than two positions; exactly one also
    // shows the operator a warning.
    bool load(const std::vector<bsVector> &positions);
    void loadEmissions(const std::vector<Emission> &emissions);
    void setMarkerEmission(double ex, double ey, double ez, double alpha);
    void showMarkerEmissions(bool on) { showEmissions = on; }
    int getNumMarker() const { return markers_.size(); }
    bool lineExists(abcMarker *a, abcMarker *b) const;

    bool store();
    void undo();
    void redo();

    bsMatrix give_my_transformation() const { return T; }
    std::vector<bsVector> give_old_data() const;
    QList<AbcMarkerData> give_data_with_emissions() const;

    void draw();
    void drawForPicking();

    void setModified(bool modified);
    void setLoaded(bool loaded);
    bool isModified() const { return modified_; }
    bool isLoaded() const { return loaded_; }

    // The parts the view and its coordinate operations work on.
    const QList<abcMarker *> &markers() const { return markers_; }
    const QList<abcLine *> &lines() const { return lines_; }
    void addLine(abcLine *line) { lines_.append(line); }
    // Removes the first entry equal to the line and destroys it.
    bool removeLine(abcLine *line);
    bsFrame &editFrame() { return F; }
    const bsFrame &editFrame() const { return F; }
    const bsMatrix &storedTransformation() const { return S; }
    const bsVector &cog() const { return cog_; }
    int undoCount() const { return undoList.size(); }
    int redoCount() const { return redoList.size(); }
    static const QColor &paletteColor(int i);

    // Display options, written by the view and read when drawing.
    bool smallMarkers = false;
    bool coloredMarkers = false;
    bool showEmissions = true;
    bool longAxes = false;
    double longAxesFactor = 10.0;
    bool showXYGrid = false;
    bool showYZGrid = false;
    bool showXZGrid = false;
    double gridSize = 500.0;
    double gridStep = 25.0;
    QColor xyGridColor{255, 255, 0};
    QColor yzGridColor{0, 255, 255};
    QColor xzGridColor{255, 0, 255};

signals:
    void bodyModified(bool modified);
    void bodyLoaded(bool loaded);

private:
    void resetEditFrame();

    QList<abcMarker *> markers_;
    QList<abcLine *> lines_;
    bsMatrix T;
    bsMatrix S;
    bsFrame F;
    QList<bsMatrix> undoList;
    QList<bsMatrix> redoList;
    bsVector cog_;
    bool modified_ = false;
    bool loaded_ = false;
};
