#ifndef BACKENDVERSIONS_H
#define BACKENDVERSIONS_H

#include <QString>

#include "VersionInfo.h"

// What the connected Controller is. Filled once by the main window after
// connecting and read by every module; plug-ins read it by layout, so the
// field order and types are part of the plug-in contract.
struct BackendVersions
{
    VersionInfo system_version;
    VersionInfo protocol_version;
    VersionInfo controller_version;
    QString model;
};

#endif
