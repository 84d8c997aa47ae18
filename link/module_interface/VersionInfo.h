#ifndef VERSIONINFO_H
#define VERSIONINFO_H

#include <QString>

// A version of three numbers. -1 marks an absent part; a comparison constant
// with patch -1 therefore accepts every patch level of that major.minor.
// The three fields are read by layout across deliverables (BackendVersions):
// keep their order and width.
class VersionInfo
{
public:
    int major;
    int minor;
    int patch;

    VersionInfo() : major(-1), minor(-1), patch(-1) {}
    VersionInfo(int maj, int min, int pat) : major(maj), minor(min), patch(pat) {}

    static VersionInfo fromString(const QString &text, bool *ok = nullptr);
    QString toString() const;
    bool operator>=(const VersionInfo &other) const;
};

#endif
