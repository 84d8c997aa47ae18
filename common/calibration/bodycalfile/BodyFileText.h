#ifndef BODYFILETEXT_H
#define BODYFILETEXT_H

#include <QString>
#include <QStringList>

// Small text helpers shared by the body file readers and dialogs.
namespace bodyfile {

// A decimal real: optional sign, digits with an optional point, optional
// exponent; finite. *value is written only on success.
bool toReal(const QString &text, double *value);
// A decimal integer with an optional sign that fits an int.
bool toDecimalInt(const QString &text, int *value);
// Lines of a Latin-1 text file (CR LF or LF ends), at most maxLines when
// maxLines >= 0; false when the file cannot be opened.
bool readLines(const QString &path, QStringList *lines, int maxLines);

} // namespace bodyfile

#endif
