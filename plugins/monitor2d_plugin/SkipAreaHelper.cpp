/*
 * Caches the skip areas reported per camera and reads them through IOManager parameter queries.
 * SkipAreaHelper holds one HelperCamera per camera, and each camera holds its HelperArea
 * rectangles. update sizes the cache from camera number_of_cameras and camera number_of_areas cXX,
 * then parses each camera area cXX tYY reply as four numbers. Getters check their indices and
 * answer 0 areas or -1 when out of range.
 */
#include "SkipAreaHelper.h"

#include "ControllerText.h"
#include "IOManager.h"

void HelperArea::setData(float x_min, float y_min, float x_max, float y_max)
{
    this->x_min = x_min;
    this->y_min = y_min;
    this->x_max = x_max;
    this->y_max = y_max;
}

HelperCamera::HelperCamera(int n)
{
    resizeListAreas(n);
}

HelperCamera::~HelperCamera()
{
    qDeleteAll(areas);
}

int HelperCamera::getSkipArea(int i, float &x_min, float &y_min, float &x_max, float &y_max) const
{
    // Out of range returns -1 and leaves the outputs untouched.
    if (i < 0 || i >= areas.size())
        return -1;
    const HelperArea *a = areas.at(i);
    x_min = a->getMinX();
    y_min = a->getMinY();
    x_max = a->getMaxX();
    y_max = a->getMaxY();
    return 0;
}

int HelperCamera::setAreaData(int i, float x_min, float y_min, float x_max, float y_max)
{
    // Indices from kMaxAreas up are refused with 0; a lower index grows the list with new areas up
    // to it.
    if (i < 0 || i >= SkipAreaHelper::kMaxAreas)
        return 0;
    while (areas.size() < i + 1)
        areas.append(new HelperArea);
    areas.at(i)->setData(x_min, y_min, x_max, y_max);
    return 1;
}

void HelperCamera::resizeListAreas(int n)
{
    // Clamped to 0 through kMaxAreas; shrinking deletes the areas dropped from the end.
    n = qMin(n, SkipAreaHelper::kMaxAreas);
    if (n < 0)
        n = 0;
    while (areas.size() < n)
        areas.append(new HelperArea);
    while (areas.size() > n)
        delete areas.takeLast();
}

SkipAreaHelper::SkipAreaHelper(QObject *parent, IOManager *io) : QObject(parent), io(io) {}

SkipAreaHelper::~SkipAreaHelper()
{
    qDeleteAll(cameras);
}

int SkipAreaHelper::getNumSkipAreas(int cam_index) const
{
    if (cam_index < 0 || cam_index >= cameras.size())
        return 0;
    return cameras.at(cam_index)->getNumSkipAreas();
}

int SkipAreaHelper::getSkipArea(int cam_index, int i, float &x_min, float &y_min, float &x_max, float &y_max) const
{
    if (cam_index < 0 || cam_index >= cameras.size())
        return -1;
    return cameras.at(cam_index)->getSkipArea(i, x_min, y_min, x_max, y_max);
}

QList<HelperArea *> SkipAreaHelper::getSkipAreas(int cam_index) const
{
    if (cam_index < 0 || cam_index >= cameras.size())
        return {};
    return cameras.at(cam_index)->getSkipAreas();
}

int SkipAreaHelper::onUpdateAll()
{
    return update(true);
}

int SkipAreaHelper::onUpdate()
{
    return update(false);
}

int SkipAreaHelper::update(bool all)
{
    // Without io the last count is returned unchanged.
    if (!io)
        return num_cameras;
    int n = 0;
    // A failed query reports 0 cameras but keeps the cached ones.
    if (io->get_par_i(&n, "camera number_of_cameras") != 0) {
        num_cameras = 0;
        return num_cameras;
    }
    // The Controller's counts size the cache: bounded first.
    num_cameras = qBound(0, n, kMaxCameras);
    // The camera list only grows here; entries beyond num_cameras stay but are not refreshed.
    while (cameras.size() < num_cameras)
        cameras.append(new HelperCamera(0));
    // Queries number cameras and areas from 1; the cache indexes them from 0.
    for (int c = 1; c <= num_cameras; ++c) {
        int count = 0;
        if (io->get_par_i(&count, "camera number_of_areas c%02d", c) != 0)
            continue;
        count = qBound(0, count, kMaxAreas);
        HelperCamera *camera = cameras.at(c - 1);
        // A partial update skips cameras whose area count matches the cache; onUpdateAll rereads
        // every camera.
        if (!all && camera->getNumSkipAreas() == count)
            continue;
        camera->resizeListAreas(count);
        for (int t = 1; t <= count; ++t) {
            char value[IOManager::kReplySize] = "";
            // A failed query leaves that slot as it was.
            if (io->get_par(value, "camera area c%02d t%02d", c, t) != 0)
                continue;
            const QStringList words = controllerText(value).split(QLatin1Char(' '));
            float w[4];
            for (int i = 0; i < 4; ++i) {
                bool ok = false;
                const float v = words.value(i).toFloat(&ok);
                // Missing or non-numeric words become 0.
                w[i] = ok ? v : 0.0f;
            }
            // The reply lists x_min, x_max, y_min, y_max; setData takes x_min, y_min, x_max,
            // y_max. E.g. "1 5 2 8" stores x 1 to 5 and y 2 to 8.
            camera->setAreaData(t - 1, w[0], w[2], w[1], w[3]);
        }
    }
    return num_cameras;
}
