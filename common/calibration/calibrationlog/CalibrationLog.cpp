/*
 * Builds the per-user calibration log paths and the lines of a body calibration record. path joins
 * the home folder with the fixed log folder, and append opens the file anew for each line and
 * writes it as Latin-1 text. The body record helpers build command lines from a marker word and
 * fixed-width number fields.
 */
#include "CalibrationLog.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace CalibrationLog {

QString path(const QString &fileName)
{
    return QDir::homePath() + QStringLiteral("/.BEX/Orvena2/") + fileName;
}

void append(const QString &fileName, const QString &text)
{
    QFile log(path(fileName));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&log);
    // The log is written as ISO-8859-1, so characters outside Latin-1 cannot be kept as they are.
    out.setCodec("ISO-8859-1");
    out << text << '\n';
}

QString bodyRecordRule()
{
    return QStringLiteral("#") + QString(69, QLatin1Char('-'));
}

QString field14(double value, int decimals)
{
    // Blanks pad on the left to 14 characters, so 12.5 with 3 decimals gives eight blanks and
    // "12.500"; a longer number widens the field and shifts later columns.
    return QStringLiteral("%1").arg(value, 14, 'f', decimals, QLatin1Char(' '));
}

static QString markerWord(int marker)
{
    // The width is a minimum, so marker 3 gives "m03" and 100 gives "m100".
    return QStringLiteral("m%1").arg(marker, 2, 10, QLatin1Char('0'));
}

QString bodyMarkerLine(const QString &body, int marker, const double xyz[3])
{
    return QStringLiteral("orvena2 set body marker %1 %2 %3 %4 %5")
        .arg(body, markerWord(marker), field14(xyz[0], 3), field14(xyz[1], 3), field14(xyz[2], 3));
}

QString bodyCylinderLine(const QString &body, int marker, const double v[4])
{
    return QStringLiteral("orvena2 set body marker_cylinder %1 %2 %3 %4 %5 %6")
        .arg(body, markerWord(marker), field14(v[0], 3), field14(v[1], 3), field14(v[2], 3), field14(v[3], 3));
}

} // namespace CalibrationLog
