#ifndef BUSTEXT_H
#define BUSTEXT_H

#include <QByteArray>
#include <QString>

// The message bus carries the program's own texts, encoded as UTF-8, whoever
// sends them: a Controller word that goes into one is first made a QString
// with controllerText. Every sender writes its text with busBytes and every
// receiver reads it with busText. Header only: plug-ins reach the link
// through its virtual table alone.

inline QByteArray busBytes(const QString &text)
{
    return text.toUtf8();
}

// A sender's name or a text from the bus; null gives "".
inline QString busText(const char *text)
{
    return QString::fromUtf8(text ? text : "");
}

#endif
