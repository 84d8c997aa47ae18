#ifndef COMMANDTEXT_H
#define COMMANDTEXT_H

#include <QByteArray>
#include <QString>

// Checks of texts that go into command lines of this plug-in.
namespace CommandText {

// The longest command line the Controller takes.
constexpr int kMaxLine = 200;

// Operator text for a quoted command value: refuses '"', CR, LF, NUL and text
// outside Latin-1, and a line (prefix + blank + quoted text) above the limit.
// On success `quoted` holds the Latin-1 text between double quotes; otherwise
// `error` says why in words for the operator.
bool quote(const QString &text, int prefixLength, QByteArray &quoted, QString &error);

// A Controller text that is reused as a command argument: printable ASCII
// without double quotes, at most 150 characters.
bool isSafeWord(const QByteArray &text);

} // namespace CommandText

#endif
