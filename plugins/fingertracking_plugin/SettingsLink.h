#ifndef SETTINGSLINK_H
#define SETTINGSLINK_H

#include <QString>

#include <cstdarg>
#include <cstdio>

#include "BackendVersions.h"
#include "IOManager.h"

// What the finger tracking settings dialog and its pages share of the link:
// event lines, text queries and the protocol gates.
namespace settingslink {

inline void report(IOManager *link, const QString &text)
{
    if (link)
        link->transmit_message("standard", "Orvena2", 1, text.toLatin1().constData());
}

// The value of a parameter, or a null string when the query failed (or the
// parameter text would not fit a command line).
inline QString get(IOManager *link, const char *format, ...) ORVENA_PRINTF(2, 3);
inline QString get(IOManager *link, const char *format, ...)
{
    if (!link)
        return QString();
    char param[IOManager::kMaxLine + 1];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(param, sizeof param, format, args);
    va_end(args);
    if (n < 0 || n >= static_cast<int>(sizeof param))
        return QString();
    char value[IOManager::kReplySize] = "";
    if (link->get_par(value, "%s", param) != 0)
        return QString();
    return QString::fromLatin1(value);
}

inline bool protocolAtLeast(const BackendVersions *versions, int major, int minor)
{
    if (!versions)
        return false;
    const VersionInfo &p = versions->protocol_version;
    return p.major > major || (p.major == major && p.minor >= minor);
}

inline QString withoutQuotes(QString text)
{
    return text.remove(QLatin1Char('"'));
}

} // namespace settingslink

#endif
