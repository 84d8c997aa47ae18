// The room model of the room view: the room's coordinate system as the
// working record places it (the origin frame "O"), the committed changes with
// undo and redo, and the pending change the fine tab previews (the
// transformed frame "T").
#pragma once

#include "RoomAdjustmentData.h"
#include "bsFrame.h"
#include "bsMatrix.h"
#include "glUtils.h"

#include <QColor>
#include <QList>
#include <QObject>

class QGLWidget;


class abcRoom : public QObject
{
    Q_OBJECT
public:
    explicit abcRoom(QGLWidget *parent = nullptr);

    void initialize();
    bool load(RoomAdjustmentData *record);
    void save(RoomAdjustmentData *record, bool inverse) const;
    bool store();
    void undo();
    void redo();
    void draw();
    void drawTransformedFrame();
    void drawOriginFrame();
    void drawGrids();
    bsVector getOriginFramePosition() const;
    const bsMatrix &getCumulatedTransformation() const { return cumulated; }
    const bsMatrix &getOriginMatrix() const { return origin; }
    double getScaleFactor() const { return scale; }
    void setScaleFactor(double s) { scale = s; }
    bool isLoaded() const { return loaded; }
    void setLoaded(bool l) { loaded = l; }
    int undoCount() const { return undoList.size(); }
    int redoCount() const { return redoList.size(); }

    bsFrame pending;
    bool longAxes = false;
    double longAxesFactor = 10.0;
    bool showXY = false, showYZ = false, showXZ = false;
    double gridHalfSize = 5000.0;
    double gridStep = 100.0;
    QColor xyColor{255, 255, 0}, yzColor{0, 255, 255}, xzColor{255, 0, 255};

private:
    bsMatrix origin;
    bsMatrix cumulated;
    QList<bsMatrix> undoList;
    QList<bsMatrix> redoList;
    bool loaded = false;
    double scale = 5.0;
};
