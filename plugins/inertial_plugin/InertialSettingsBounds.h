#ifndef INERTIALSETTINGSBOUNDS_H
#define INERTIALSETTINGSBOUNDS_H

#include <QByteArray>
#include <QString>

#include "ControllerText.h"

// Counts the Controller reports are bounded before they size a table or a
// loop: sensors and bodies are numbered with two digits.
constexpr int kMaxInertialSensors = 99;
constexpr int kMaxStandardBodies = 99;

// An operator's text for a quoted command value ("...") of the line
// `prefix "text"`: false for '"', CR, LF, NUL, text outside Latin-1, or a
// line above the Controller's 200 characters. `quoted` gets the Latin-1 text.
inline bool inertialQuotedValue(const QString &text, int prefixLength, QByteArray &quoted)
{
    for (const QChar c : text)
        if (c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0
            || c.unicode() > 0xff)
            return false;
    quoted = controllerBytes(text);
    // "orvena2 set " + prefix + ' ' + '"' + text + '"'
    return 12 + prefixLength + 1 + quoted.size() + 2 <= 200;
}

#endif
