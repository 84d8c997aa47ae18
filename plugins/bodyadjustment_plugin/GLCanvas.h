// The three-dimensional body view of the body adjustment dialog: owns one
// body model, draws it, turns, shifts and zooms the view with the mouse or the
// dialog's value widgets, picks markers and lines (OpenGL selection mode with
// the name stack), keeps a selection of at most two objects, adds and removes
// lines, and, online, shows the body turned by its tracked orientation. The
// operations that set the body coordinate system live here too: each returns
// false and stores nothing when it cannot give a valid coordinate system.
#pragma once

#include "abcBody.h"
#include "glUtils.h"

#include <QGLWidget>
#include <QList>

#include <vector>

class QMenu;

enum abcViewMode { abcViewIdle = 0, abcViewPan = 1, abcViewZoom = 2, abcViewRotate = 3 };
enum abcModificationMode { abcModifyBody = 0 };

class GLCanvas : public QGLWidget
{
    Q_OBJECT
public:
    explicit GLCanvas(QWidget *parent);
    ~GLCanvas() override;

    void set_menu(QMenu *menu) { contextMenu = menu; }
    void setModificationMode(abcModificationMode mode);
    abcModificationMode getModificationMode() const { return modificationMode; }
    void setViewMode(abcViewMode mode) { viewMode = mode; }
    abcViewMode getViewMode() const { return viewMode; }

    bool isBodyModified() const;
    bool isBodyLoaded() const;
    int getBodyNumMarker() const;
    // -1 nothing (or a line) selected, -2 two objects, else the marker's number.
    int getSelectedMarker() const;
    QList<AbcMarkerData> give_data_with_emissions() const;
    void setMarkerEmission(double ex, double ey, double ez, double alpha);

    void setTrackedBodyOrientation(const bsMatrix &m) { trackedOrientation = m; }
    void setTrackedBodyPosition(const bsVector &p) { trackedPosition = p; }
    void setTrackedBodySeen(bool seen) { trackedSeen = seen; }
    void show_room_ori(bool on) { showRoomOrientation = on; }
    void setOnline(bool on);
    bool isOnline() const { return online; }

    bool loadBody(const std::vector<bsVector> &positions, const std::vector<Emission> &emissions);
    void unloadBody();

    bsFrame get_view() const { return view; }
    void set_view(bsFrame frame);

    bool checkSetOriginToMarker() const;
    bool checkSetAxisToMarkers() const;
    bool checkSetParallelAxes() const;
    bool checkIntroduceLine() const;
    bool checkDeleteLine() const;

    // The object under the widget position (y from the top), or none.
    abcObject *doPicking(unsigned int x, unsigned int y);
    void checkSelection(abcObject *object);
    const QList<abcObject *> &selection() const { return selected; }

    void undoBody();
    void redoBody();

    // Coordinate-system results: the rigid inverse of the stored T (loaded
    // marker coordinates into the new ones), and the view pose under which the
    // body, reloaded in its new coordinates, looks as it does now.
    bsMatrix give_body_transformation() const;
    bsFrame get_body_transformation() const;

    // Relative to the room (tracked orientation) and to the body (three
    // characteristic markers); false and nothing stored when not possible.
    bool set_due_to_room_cog();
    bool set_due_to_room_marker();
    bool set_due_to_body();
    // False when the body has no characteristic markers (fewer than three or
    // more than 30, or no pair at the longest pair's ends shorter than it).
    bool compute_marker_1_2_3(int &m1, int &m2, int &m3) const;

    abcBody *body() const { return model; }
    const bsMatrix &getTrackedBodyOrientation() const { return trackedOrientation; }
    // Whether the tracked orientation is a rotation to the precision of the
    // tracking data; the room operations refuse it otherwise.
    bool trackedOrientationIsRotation() const;
    bool isShowingCOG() const { return showCog; }

public slots:
    void saveCurrentView();
    void translateView(double x, double y, double z);
    void rotateView(double x, double y, double z);
    void setViewPosition(bsVector position);
    void setViewOrientation(bsMatrix m);
    void rotateViewBegin();
    void rotateViewEnd();
    void showCOG(bool on);
    void showSmallMarkers(bool on);
    void showColoredMarkers(bool on);
    void showLongAxes(bool on);
    void showXYGrid(bool on);
    void showYZGrid(bool on);
    void showXZGrid(bool on);
    void showMarkerEmissions(bool on);
    void undo();
    void redo();
    void saveCurrentBody();
    void introduceLine();
    void deleteLine();

    void translateBody(double x, double y, double z);
    void rotateBody(double x, double y, double z);
    void setBodyPosition(bsVector v);
    void setBodyOrientation(bsMatrix m);
    bool set_origin_to_cog();
    bool setOriginToMarker();
    bool setAxisToMarkers(abcAxis axisToSet, abcAxis axisToKeep);
    bool setParallelAxes();

signals:
    void translateViewRequest(double x, double y, double z);
    void rotateViewRequest(double x, double y, double z);
    void storeViewRequest();
    void bodyModified(bool bodyModified);
    void storeBodyRequest();
    void canUndo(bool enableUndo);
    void canRedo(bool enableRedo);
    void canSetOriginToMarker(bool enableSetOriginToMarker);
    void canSetAxisToMarkers(bool enableSetAxisToMarkers);
    void canSetParallelAxes(bool enableSetParallelAxes);
    void body_change(bool can_apply);
    void is_online(bool online);
    void canIntroduceLine(bool enableIntroduceLine);
    void canDeleteLine(bool enableDeleteLine);
    void canDeleteMarker();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void emitHistory();
    void emitSelectionChecks();
    // Stores the edit when the placed orientation is a valid rotation.
    bool storeIfValid(const bsMatrix &orientation);
    // The room axes in loaded coordinates (the inverse of the tracked
    // orientation); false when it is no rotation.
    bool roomAxes(bsMatrix &axes) const;

    double fieldOfView = 45.0;
    double nearPlane = 1.0;
    double farPlane = 100000.0;
    int width_ = 1;
    int height_ = 1;
    int lastX = 0;
    int lastY = 0;
    QList<abcObject *> selected; // not owned
    bool online = false;
    bsFrame onlineView;
    bsFrame offlineView;
    bsFrame view;
    bsFrame savedView;
    abcViewMode viewMode = abcViewIdle;
    bool showCog = false;
    abcModificationMode modificationMode = abcModifyBody;
    abcBody *model;
    bsMatrix trackedOrientation;
    bsVector trackedPosition;
    bool trackedSeen = false;
    QMenu *contextMenu = nullptr;
    bool showRoomOrientation = false;
};

// The axes of three markers: x from p1 towards p2, z normal to their plane,
// p3 on the positive y side.
bsMatrix compute_orientation(bsVector &p1, bsVector &p2, bsVector &p3);
