// Controller features are gated by the protocol version, by major and minor only.
#pragma once

#include "BackendVersions.h"

inline bool atLeast(const BackendVersions *v, int major, int minor)
{
    return v && v->protocol_version >= VersionInfo(major, minor, -1);
}
