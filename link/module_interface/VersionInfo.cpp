/*
 * Parses, prints and orders versions of up to three numbers, where -1 marks a part that is absent.
 * fromString reads what the Controller reports, toString gives it back in the same "v" form, and
 * operator>= checks it against a minimum.
 */
#include "VersionInfo.h"

#include <QRegExp>
#include <QStringList>

VersionInfo VersionInfo::fromString(const QString &text, bool *ok)
{
    VersionInfo v;
    // "v2.3-beta" becomes "2.3": major 2, minor 3, and patch stays -1.
    QString t = text.toLower();
    if (t.startsWith(QLatin1Char('v')))
        t.remove(0, 1);
    // Anything from the first letter or hyphen on is a suffix ("-beta", "rc3").
    const int cut = t.indexOf(QRegExp(QStringLiteral("[a-z-]")));
    if (cut >= 0)
        t.truncate(cut);

    const QStringList pieces = t.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    int *fields[3] = {&v.major, &v.minor, &v.patch};
    // A piece that fails to convert stores 0. Without ok, the loop goes on to the next piece; with
    // ok, it stops there and *ok is false.
    for (int i = 0; i < 3 && i < pieces.size(); ++i) {
        bool converted = false;
        *fields[i] = pieces.at(i).toInt(&converted, 10);
        if (ok) {
            *ok = converted;
            if (!converted)
                break;
        }
    }
    return v;
}

QString VersionInfo::toString() const
{
    // (2, 3, -1) prints as "v2.3", and an absent major prints as empty.
    if (major < 0)
        return QString();
    QString s = QStringLiteral("v%1").arg(major);
    if (minor >= 0) {
        s += QStringLiteral(".%1").arg(minor);
        if (patch >= 0)
            s += QStringLiteral(".%1").arg(patch);
    }
    return s;
}

// Compares major, then minor, then patch; 2.3.7 >= 2.3.-1 holds because every patch is at least
// -1.
bool VersionInfo::operator>=(const VersionInfo &other) const
{
    if (major != other.major)
        return major > other.major;
    if (minor != other.minor)
        return minor > other.minor;
    return patch >= other.patch;
}
