#ifndef OBXDISPLAY_H
#define OBXDISPLAY_H

#include <QObject>
#include <QString>
#include <QVector>

#include "VersionInfo.h"

class CamUpdateData;
class ObxController;
class ObxData;

enum OBX_UPDATE_TYPE {
    OBX_FIRMWARE_UPDATE = 1,
    OBX_SYSTEM_UPDATE = 2,
    OBX_NO_UPDATE = 3,
    OBX_CAMERA_UPDATE = 4
};

// One row of the update list: a controller with one image, a camera with one
// image, or "- no update available -".
class ObxDisplay : public QObject
{
    Q_OBJECT
public:
    ObxDisplay(ObxController *controller, ObxData *data);

    void setType(OBX_UPDATE_TYPE type, int cameraIndex, QString modelDescription, QString serialNumber);
    void tryApplyUpdate(VersionInfo *plannedController, VersionInfo *plannedSystem);
    QString typeString() const;
    QString getCameraUpdateInfo() const;
    bool rebootNecessary() const { return type == OBX_FIRMWARE_UPDATE; }
    QString rebootNecessaryString() const;
    bool updatePossible() const;
    QString updatePossibleString() const;

    bool selected;
    OBX_UPDATE_TYPE type;
    VersionInfo fromVersion;
    VersionInfo toVersion;
    ObxController *controller;
    ObxData *data;
    QVector<int> updateBlocks;
    int cameraIndex;
    bool preRelease;
    QString modelDescription;
    QString serialNumber;
    // Camera rows: the model the camera reported and the one image the row streams.
    QString cameraModel;
    CamUpdateData *camData;
};

#endif
