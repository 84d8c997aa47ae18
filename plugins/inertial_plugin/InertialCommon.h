#ifndef INERTIALCOMMON_H
#define INERTIALCOMMON_H

#include "BackendVersions.h"
#include "IOManager.h"

#include <QString>

// True when the Controller's protocol is at least major.minor (any patch).
inline bool inertialProtocolAtLeast(const BackendVersions *versions, int major, int minor)
{
    if (!versions)
        return false;
    const VersionInfo &v = versions->protocol_version;
    return v.major > major || (v.major == major && v.minor >= minor);
}

#endif
