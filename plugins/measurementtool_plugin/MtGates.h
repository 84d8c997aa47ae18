#ifndef MTGATES_H
#define MTGATES_H

#include "BackendVersions.h"
#include "IOManager.h"

#include <QString>

#include <cstring>

// True when the Controller's protocol is at least major.minor (any patch).
inline bool mtProtocolAtLeast(const BackendVersions *versions, int major, int minor)
{
    return versions && versions->protocol_version >= VersionInfo(major, minor, -1);
}

// Old all-in-one systems (model "VELOQUBE" up to system 2.9.3) have no
// measurement tool support; every other model is offered whatever its version.
inline bool mtOfferedOn(const BackendVersions *versions)
{
    if (!versions || versions->model != QLatin1String("VELOQUBE"))
        return true;
    const VersionInfo &v = versions->system_version;
    return v.major > 2 || (v.major == 2 && (v.minor > 9 || (v.minor == 9 && v.patch > 3)));
}

// The red status line of the dialogs.
inline QString mtRedLine(const QString &text)
{
    return QStringLiteral("<b><font color=red>") + text + QStringLiteral("</font></b>");
}

// The Controller answers "yes" to "measurementtool available" (protocol 1.3 on).
inline bool mtIsAvailable(IOManager *io, const BackendVersions *versions)
{
    if (!io || !mtProtocolAtLeast(versions, 1, 3))
        return false;
    return io->get_par_is_yes("measurementtool available");
}

// The active configuration may not be changed (protocol 1.9 on; a failed query counts as changeable).
inline bool mtConfigLocked(IOManager *io, const BackendVersions *versions)
{
    if (!io || !mtProtocolAtLeast(versions, 1, 9))
        return false;
    return io->get_par_is_no("config is_changeable");
}

#endif
