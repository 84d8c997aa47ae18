#ifndef OBXVERSION_H
#define OBXVERSION_H

#include "VersionInfo.h"

// Three-way order of two versions: major, minor, patch as signed numbers, so
// an absent part (-1) sorts below 0.
inline int obxCompare(const VersionInfo &a, const VersionInfo &b)
{
    if (a.major != b.major)
        return a.major < b.major ? -1 : 1;
    if (a.minor != b.minor)
        return a.minor < b.minor ? -1 : 1;
    if (a.patch != b.patch)
        return a.patch < b.patch ? -1 : 1;
    return 0;
}
inline bool obxLess(const VersionInfo &a, const VersionInfo &b) { return obxCompare(a, b) < 0; }
inline bool obxLessEq(const VersionInfo &a, const VersionInfo &b) { return obxCompare(a, b) <= 0; }
inline bool obxEqual(const VersionInfo &a, const VersionInfo &b) { return obxCompare(a, b) == 0; }

#endif
