// Reads the link's command log back into entries, checking the exact layout.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRegularExpression>

struct LogEntry {
    bool isReply;
    QByteArray text;  // command, or reply prefix + reply
    int code;         // reply entries only
};

// Null list with *ok false when a byte does not fit the layout.
inline QList<LogEntry> readCommandLog(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    QList<LogEntry> out;
    if (!*ok)
        return out;
    const QString all = QString::fromLatin1(file.readAll());
    static const QRegularExpression entry(
        QStringLiteral("\\G\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d,\\d{3} "
                       "(?:> ([^\\n]*)\\n|< ([^\\n]*) ptf_io-error: (-?\\d+)\\n\\n)"));
    int pos = 0;
    while (pos < all.size()) {
        const QRegularExpressionMatch m = entry.match(all, pos);
        if (!m.hasMatch()) {
            *ok = false;
            return out;
        }
        if (m.capturedStart(1) >= 0)
            out.append({false, m.captured(1).toLatin1(), 0});
        else
            out.append({true, m.captured(2).toLatin1(), m.captured(3).toInt()});
        pos = m.capturedEnd();
    }
    return out;
}

inline QList<QByteArray> commandsIn(const QList<LogEntry> &entries)
{
    QList<QByteArray> out;
    for (const LogEntry &e : entries)
        if (!e.isReply)
            out << e.text;
    return out;
}
