/*
 * Builds one row of the update list and answers its column texts. A controller row is filled at
 * construction: tryApplyUpdate walks the image's block table against the controller's planned
 * versions, records the blocks that apply and advances those planned versions. A later row for the
 * same controller is therefore judged against the state this image leaves behind. Camera rows get
 * no controller or image and are filled through setType and public fields, so their columns answer
 * from the type alone.
 */
#include "ObxDisplay.h"

#include "ObxController.h"
#include "ObxData.h"
#include "ObxVersion.h"

ObxDisplay::ObxDisplay(ObxController *c, ObxData *d)
    : QObject(nullptr),
      selected(true),
      type(OBX_NO_UPDATE),
      controller(c),
      data(d),
      cameraIndex(0),
      preRelease(false),
      camData(nullptr)
{
    // Without a controller (the no-update row and camera rows) no blocks are collected, and the
    // type stays OBX_NO_UPDATE until setType changes it.
    if (controller)
        tryApplyUpdate(&controller->plannedControllerVersion, &controller->plannedSystemVersion);
}

void ObxDisplay::setType(OBX_UPDATE_TYPE t, int index, QString description, QString serial)
{
    type = t;
    cameraIndex = index;
    modelDescription = description;
    serialNumber = serial;
}

void ObxDisplay::tryApplyUpdate(VersionInfo *c, VersionInfo *s)
{
    if (!data)
        return;
    bool systemBlock = false;
    for (int i = 0; i < data->getNumberOfUpdateBlocks(); ++i) {
        const ObxUpdateBlock *b = data->getUpdateBlock(i);
        if (b->type == 1) {
            // A firmware block applies when the planned system version lies in its range, lower
            // end included and upper end excluded. Once one applies, *s holds the image's new
            // system version, so later blocks of the table are checked against that.
            bool applies = obxLessEq(b->fromVersion, *s) && obxLess(*s, b->toVersion);
            // The release installed again over its own pre-release.
            if (!applies && controller && controller->isPreRelease() && obxEqual(*s, b->toVersion)
                && obxEqual(*s, controller->systemVersion))
                applies = true;
            if (applies) {
                fromVersion = *s;
                updateBlocks.append(i);
                *s = data->newSystemVersion;
                toVersion = data->newSystemVersion;
                type = OBX_FIRMWARE_UPDATE;
            }
        } else if (b->type == 2) {
            // System blocks include both ends, so a block from 1.0.0 to 1.2.0 takes a controller
            // at 1.2.0. A firmware block found later in the table still turns the row's type into
            // firmware.
            if (obxLessEq(b->fromVersion, *c) && obxLessEq(*c, b->toVersion)) {
                updateBlocks.append(i);
                systemBlock = true;
                if (type == OBX_NO_UPDATE)
                    type = OBX_SYSTEM_UPDATE;
            }
        }
    }
    if (systemBlock) {
        // A firmware row keeps the system versions as its from and to; only a pure system row
        // shows controller versions. Both kinds advance the planned controller version.
        if (type == OBX_SYSTEM_UPDATE) {
            fromVersion = *c;
            *c = data->newControllerVersion;
            toVersion = data->newControllerVersion;
        } else {
            *c = data->newControllerVersion;
        }
    }
}

QString ObxDisplay::typeString() const
{
    switch (type) {
    case OBX_FIRMWARE_UPDATE:
        return QStringLiteral("Firmware update");
    case OBX_SYSTEM_UPDATE:
        return QStringLiteral("System update");
    case OBX_NO_UPDATE:
        return QStringLiteral("- no update available -");
    case OBX_CAMERA_UPDATE:
        return getCameraUpdateInfo();
    }
    return QString();
}

QString ObxDisplay::getCameraUpdateInfo() const
{
    if (!modelDescription.isEmpty() && !serialNumber.isEmpty())
        return QStringLiteral("Camera firmware update (%1 %2)").arg(modelDescription, serialNumber);
    if (!modelDescription.isEmpty() || !serialNumber.isEmpty())
        return QStringLiteral("Camera firmware update (%1)")
            .arg(modelDescription.isEmpty() ? serialNumber : modelDescription);
    return QStringLiteral("Camera firmware update");
}

QString ObxDisplay::rebootNecessaryString() const
{
    if (type == OBX_CAMERA_UPDATE)
        return QStringLiteral("yes");
    if (type == OBX_NO_UPDATE)
        return QString();
    return rebootNecessary() ? QStringLiteral("yes") : QStringLiteral("no");
}

bool ObxDisplay::updatePossible() const
{
    if (type == OBX_CAMERA_UPDATE)
        return true;
    if (updateBlocks.isEmpty() || !controller || !data)
        return false;
    // Example: an image with a firmware block and maximum system version 2.8.0 refuses a
    // controller whose system is 2.9.1. Without firmware blocks the maximum is not checked.
    if (obxLess(controller->controllerVersion, data->minControllerVersion)
        || obxLess(controller->systemVersion, data->minSystemVersion)
        || (data->hasFirmwareBlock() && obxLess(data->maxSystemVersion, controller->systemVersion)))
        return false;
    return true;
}

QString ObxDisplay::updatePossibleString() const
{
    if (type == OBX_CAMERA_UPDATE)
        return QStringLiteral("yes");
    if (type == OBX_NO_UPDATE)
        return QString();
    return updatePossible() ? QStringLiteral("yes") : QStringLiteral("no");
}
