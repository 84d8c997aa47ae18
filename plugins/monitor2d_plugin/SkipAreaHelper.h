/*
 * Caches the static reflex suppression rectangles of every camera. SkipAreaHelper keeps one
 * HelperCamera per camera, and each HelperCamera keeps a list of HelperArea rectangles held by
 * pointer, with bounds from 0 to 1. Readers ask by camera index and area index; the area getters
 * return an int status and write the four bounds through references. Both public slots go through
 * the private update(bool).
 */
#ifndef SKIPAREAHELPER_H
#define SKIPAREAHELPER_H

#include <QList>
#include <QObject>

class IOManager;

// One static reflex suppression area, in image coordinates 0 to 1.
class HelperArea
{
public:
    HelperArea() = default;
    void setData(float x_min, float y_min, float x_max, float y_max);
    float getMinX() const { return x_min; }
    float getMinY() const { return y_min; }
    float getMaxX() const { return x_max; }
    float getMaxY() const { return y_max; }

private:
    float x_min = 0.0f;
    float y_min = 0.0f;
    float x_max = 0.0f;
    float y_max = 0.0f;
};

// The areas of one camera.
class HelperCamera
{
public:
    explicit HelperCamera(int n);
    ~HelperCamera();
    HelperCamera(const HelperCamera &) = delete;
    // Copying is deleted, so a list of area pointers is never held by two camera objects.
    HelperCamera &operator=(const HelperCamera &) = delete;

    int getNumSkipAreas() const { return areas.size(); }
    int getSkipArea(int i, float &x_min, float &y_min, float &x_max, float &y_max) const;
    const QList<HelperArea *> &getSkipAreas() const { return areas; }
    int setAreaData(int i, float x_min, float y_min, float x_max, float y_max);
    void resizeListAreas(int n);

private:
    QList<HelperArea *> areas;
};

// Cache of every camera's static reflex suppression areas as the Controller
// has them.
class SkipAreaHelper : public QObject
{
    Q_OBJECT
public:
    // Bound on what the Controller's counts may allocate.
    static constexpr int kMaxCameras = 1000;
    static constexpr int kMaxAreas = 1000;

    SkipAreaHelper(QObject *parent, IOManager *io);
    ~SkipAreaHelper() override;

    int getNumSkipAreas(int cam_index) const;
    int getSkipArea(int cam_index, int i, float &x_min, float &y_min, float &x_max, float &y_max) const;
    // Returns the pointer list by value: the caller gets its own list, but the areas it points to
    // are the same objects.
    QList<HelperArea *> getSkipAreas(int cam_index) const;
    int getNumCameras() const { return num_cameras; }

public slots:
    int onUpdateAll();
    int onUpdate();

private:
    int update(bool all);

    int num_cameras = 0;
    QList<HelperCamera *> cameras;
    IOManager *io;
};

#endif
