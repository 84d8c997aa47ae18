/*
 * Keeps a process-wide override for the application directory in a function-local static, and
 * falls back to Qt's application directory while the override is empty.
 */
#include "ObxAppDir.h"

#include <QCoreApplication>

namespace {
QString &overridePath()
{
    static QString path;
    return path;
}
}

QString obxAppDirPath()
{
    if (!overridePath().isEmpty())
        return overridePath();
    return QCoreApplication::applicationDirPath();
}

void setObxAppDirPath(const QString &path)
{
    overridePath() = path;
}
