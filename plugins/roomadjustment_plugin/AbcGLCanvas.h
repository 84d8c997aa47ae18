// The room view of the fine tab: an OpenGL view with a virtual camera that
// draws the room model (origin frame "O" and transformed frame "T", long
// axes and grid planes) and moves the camera with the mouse.
#pragma once

#include "abcRoom.h"

#include <QGLWidget>

class AbcMatchingDialog;
class QMenu;

enum abcViewMode { abcViewIdle = 0, abcViewPanning = 1, abcViewZooming = 2, abcViewRotating = 3 };

class AbcGLCanvas : public QGLWidget
{
    Q_OBJECT
public:
    AbcGLCanvas(QWidget *parent, AbcMatchingDialog *matching);

    bool loadRoom(RoomAdjustmentData *record);
    void unloadRoom();
    void saveRoom(RoomAdjustmentData *record, bool inverse);
    bool isRoomLoaded() const;
    void setRoomScaleFactor(double s);
    double getRoomScaleFactor() const;
    void set_menu(QMenu *menu) { contextMenu = menu; }
    void setViewMode(abcViewMode mode) { viewMode = mode; }
    abcViewMode getViewMode() const { return viewMode; }
    const bsFrame &viewFrame() const { return view; }
    abcRoom *room() const { return model; }

public slots:
    void saveCurrentView();
    void translateView(double x, double y, double z);
    void rotateView(double x, double y, double z);
    void setViewPosition(bsVector position);
    void setViewOrientation(bsMatrix orientation);
    void transformView(bsMatrix m);
    void rotateViewBegin();
    void rotateViewEnd();
    void rotateRoom(double x, double y, double z);
    void rotateRoom(bsMatrix m);
    void translateRoom(double x, double y, double z);
    void saveCurrentRoom();
    void undoRoom();
    void redoRoom();
    void undo();
    void redo();
    void showLongAxes(bool on);
    void showXYGrid(bool on);
    void showYZGrid(bool on);
    void showXZGrid(bool on);
    void setXYGridColor(QColor &c);
    void setYZGridColor(QColor &c);
    void setXZGridColor(QColor &c);
    double getBestZValue();

signals:
    void storeViewRequest();
    void canUndo(bool);
    void canRedo(bool);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void emitUndoRedo();

    abcRoom *model;
    AbcMatchingDialog *matching;
    bsFrame view;
    bsFrame savedView;
    abcViewMode viewMode = abcViewIdle;
    int lastX = 0, lastY = 0;
    double fieldOfView = 45.0, nearPlane = 1.0, farPlane = 100000.0;
    int viewportWidth = 1, viewportHeight = 1;
    QMenu *contextMenu = nullptr;
};
