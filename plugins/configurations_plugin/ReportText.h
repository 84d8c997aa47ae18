#ifndef REPORTTEXT_H
#define REPORTTEXT_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "ControllerText.h"

// Text shaping shared by the report sections. Numbers always with a point
// as decimal separator, whatever the operator's locale.
namespace report {

// The Controller's text, read and sent back through the link's pair; the
// report file is UTF-8.
inline QString fromController(const QByteArray &text) { return controllerText(text); }
inline QByteArray wire(const QString &text) { return controllerBytes(text); }

// Left-aligned, filled with blanks to `width`; a longer text stays whole.
inline QString padRight(const QString &text, int width) { return text.leftJustified(width, QLatin1Char(' ')); }
// Left-aligned, filled and cut to exactly `width`.
inline QString cut(const QString &text, int width) { return text.leftJustified(width, QLatin1Char(' '), true); }
// Right-aligned with blanks in front; a longer text stays whole.
inline QString padLeft(const QString &text, int width) { return text.rightJustified(width, QLatin1Char(' ')); }

inline QString unquote(QString text) { return text.remove(QLatin1Char('"')); }

// Split at single blanks: two blanks in a row enclose an empty word.
inline QStringList wordsKeep(const QString &text) { return text.split(QLatin1Char(' '), Qt::KeepEmptyParts); }
// Split at runs of blanks.
inline QStringList wordsSkip(const QString &text) { return text.split(QLatin1Char(' '), Qt::SkipEmptyParts); }
// Word i, or an empty text when there is none.
inline QString word(const QStringList &words, int i) { return words.value(i); }

// "<label>Error <code>"
inline QString errorText(const QString &label, int code)
{
    return label + QStringLiteral("Error ") + QString::number(code);
}

// Fixed point with `decimals`, right-aligned to `width` ("%*.*f").
inline QString fixed(double value, int width, int decimals)
{
    return padLeft(QString::number(value, 'f', decimals), width);
}

// "%g": six significant digits, no trailing zeros.
inline QString gnum(double value) { return QString::number(value, 'g', 6); }

} // namespace report

#endif
