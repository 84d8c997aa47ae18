/*
 * Validates operator text before it goes into a Controller command line, and checks Controller
 * replies before they are reused as arguments. quote scans each character, converts the text to
 * Latin-1 bytes with controllerBytes and checks the finished line against kMaxLine. isSafeWord
 * accepts only short printable ASCII.
 */
#include "CommandText.h"

#include <QCoreApplication>

#include "ControllerText.h"

namespace CommandText {

bool quote(const QString &text, int prefixLength, QByteArray &quoted, QString &error)
{
    for (const QChar c : text) {
        // The scan runs over UTF-16 units before conversion, so controllerBytes only ever sees
        // Latin-1 text.
        if (c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0) {
            error = QCoreApplication::translate("CommandText",
                                                "A name must not contain double quotes, line breaks or NUL characters.");
            return false;
        }
        if (c.unicode() > 0xff) {
            error = QCoreApplication::translate("CommandText", "A name may contain Latin-1 characters only.");
            return false;
        }
    }
    const QByteArray latin = controllerBytes(text);
    // "orvena2 set " + prefix + ' ' + '"' + text + '"'
    if (12 + prefixLength + 1 + latin.size() + 2 > kMaxLine) {
        error = QCoreApplication::translate("CommandText", "The name is too long (at most %1 characters).")
                    .arg(qMax(0, kMaxLine - 12 - prefixLength - 3));
        return false;
    }
    quoted = '"' + latin + '"';
    return true;
}

bool isSafeWord(const QByteArray &text)
{
    if (text.size() > 150)
        return false;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Only bytes 0x20..0x7e pass, so control bytes and everything above ASCII are refused.
        if (u < 0x20 || u > 0x7e || c == '"')
            return false;
    }
    return true;
}

} // namespace CommandText
