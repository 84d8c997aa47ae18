#ifndef SETTINGSLINK_H
#define SETTINGSLINK_H

#include <QString>

#include <cstdarg>
#include <cstdio>

#include "BackendVersions.h"
#include "ControllerText.h"
#include "IOManager.h"

// What the finger tracking settings dialog and its pages share of the link:
// text queries and the protocol gates.
namespace settingslink {

// A parameter text, refused when it would not fit a command line.
inline bool formatParam(char (&param)[IOManager::kMaxLine + 1], const char *format, va_list args)
{
    const int n = std::vsnprintf(param, sizeof param, format, args);
    return n >= 0 && n < static_cast<int>(sizeof param);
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
    const bool fits = formatParam(param, format, args);
    va_end(args);
    if (!fits)
        return QString();
    char value[IOManager::kReplySize] = "";
    if (link->get_par(value, "%s", param) != 0)
        return QString();
    return controllerText(value);
}

// Whether a yes/no parameter reads exactly "yes" (resp. "no"); a failed query
// or a parameter text that would not fit reads as neither.
inline bool readsYesNo(IOManager *link, bool yes, const char *format, va_list args)
{
    char param[IOManager::kMaxLine + 1];
    if (!link || !formatParam(param, format, args))
        return false;
    return yes ? link->get_par_is_yes("%s", param) : link->get_par_is_no("%s", param);
}

inline bool isYes(IOManager *link, const char *format, ...) ORVENA_PRINTF(2, 3);
inline bool isYes(IOManager *link, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const bool r = readsYesNo(link, true, format, args);
    va_end(args);
    return r;
}

inline bool isNo(IOManager *link, const char *format, ...) ORVENA_PRINTF(2, 3);
inline bool isNo(IOManager *link, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const bool r = readsYesNo(link, false, format, args);
    va_end(args);
    return r;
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
