#ifndef CONTROLLERTEXT_H
#define CONTROLLERTEXT_H

#include <QByteArray>
#include <QString>

// The Controller's text is 8-bit, one byte a character (Latin-1). Every reply
// is read and every word sent back through these two, so that a name with
// "ä" or "°" shows as written and goes back as the bytes the Controller has.
// Header-only: plug-ins use them without linking the link.

// Controller text (a reply, a value buffer) as a QString; null gives "".
inline QString controllerText(const char *text)
{
    return QString::fromLatin1(text ? text : "");
}

// Every byte of the array, a NUL included (Qt's QByteArray overload stops at one).
inline QString controllerText(const QByteArray &text)
{
    return QString::fromLatin1(text.constData(), text.size());
}

// A QString as the Controller's bytes. A character outside Latin-1 has no byte
// of its own, so it goes as one '?' (as Qt does), never as a part of a code.
inline QByteArray controllerBytes(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const ushort c = text.at(i).unicode();
        if (c <= 0xff) {
            out.append(char(c));
            continue;
        }
        out.append('?');
        // A surrogate pair is one character: one '?' for it.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    return out;
}

#endif
