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
    out.setCodec("ISO-8859-1");
    out << text << '\n';
}

} // namespace CalibrationLog
