#ifndef CALIBRATIONLOG_H
#define CALIBRATIONLOG_H

#include <QString>

// The calibration logs in the per-user folder ("~/.BEX/Orvena2/<file>"):
// append-only text files that operators keep as a record of calibrations.
namespace CalibrationLog {

// The full path of a log file in the per-user folder.
QString path(const QString &fileName);

// Appends the text and one line end to the log. The folder is not created:
// without it (or when the file cannot be opened) the line is dropped silently.
void append(const QString &fileName, const QString &text);

} // namespace CalibrationLog

#endif
