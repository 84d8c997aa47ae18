#ifndef BODYCALIBRATIONLOG_H
#define BODYCALIBRATIONLOG_H

#include <QString>

#include <functional>

class IOManager;

// Appends to the calibration log ("bodycal_out.txt") the record of the body
// calibration the Controller has just taken over for `body` ("<type> bNN"):
// header with the local date and time, marker count, target type (when the
// Controller knows target types), the new markers with their cylinder values
// for cylinder targets, closing rule. Values that cannot be read are logged
// as 0 (or an empty type) and reported through `report`.
void logNewBodyCalibration(IOManager *io, const QString &body, bool withTargetType,
                           const std::function<void(const QString &)> &report);

#endif
