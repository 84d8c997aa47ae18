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

// Pieces of a body calibration record in the log ("bodycal_out.txt"): the
// separator line, and the command lines that set a body's markers, each
// value with 3 decimals right-aligned in 14 characters.
QString bodyRecordRule();                                   // "#" and 69 "-"
QString field14(double value, int decimals);
QString bodyMarkerLine(const QString &body, int marker, const double xyz[3]);        // marker counted from 1
QString bodyCylinderLine(const QString &body, int marker, const double values[4]);

} // namespace CalibrationLog

#endif
