#ifndef GEOMETRYWORD_H
#define GEOMETRYWORD_H

#include <QString>

// Identifiers from the Controller or a file go into command lines only as one
// printable word: no blank, quote or control character, and short enough
// that the line stays within the link's limit.
inline bool isCommandWord(const QString &word)
{
    if (word.isEmpty() || word.size() > 100)
        return false;
    for (QChar c : word) {
        const ushort u = c.unicode();
        if (u <= 0x20 || u >= 0x7f || c == QLatin1Char('"') || c == QLatin1Char('\''))
            return false;
    }
    return true;
}

#endif
