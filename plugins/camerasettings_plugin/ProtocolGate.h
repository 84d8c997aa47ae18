#ifndef PROTOCOLGATE_H
#define PROTOCOLGATE_H

#include "BackendVersions.h"

// True when the Controller's protocol is at least major.minor (any patch).
inline bool protocolAtLeast(const BackendVersions *versions, int major, int minor)
{
    return versions && versions->protocol_version >= VersionInfo(major, minor, -1);
}

// Every double-quote character removed: texts the Controller quotes.
inline QString withoutQuotes(QString text)
{
    return text.remove(QLatin1Char('"'));
}

#endif
