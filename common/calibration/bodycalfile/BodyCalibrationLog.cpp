/*
 * Writes one new body calibration record to the calibration log. It asks the Controller, through
 * the IOManager, for the marker count, the optional target type and each marker's coordinates,
 * plus each marker's cylinder values for the two cylinder target types. It appends one text line
 * per item through CalibrationLog. Failed reads are logged as zeros or an empty type and passed to
 * report, so the record keeps its shape. The record opens and closes with the same rule line.
 */
#include "BodyCalibrationLog.h"

#include <QDateTime>

#include "CalibrationLog.h"
#include "ControllerText.h"
#include "IOManager.h"
#include "bex_body6dcal_type.h"

namespace {

void append(const QString &line)
{
    CalibrationLog::append(QStringLiteral("bodycal_out.txt"), line);
}

// One printable word, as a target type goes into the log's command lines.
bool isTypeWord(const QString &word)
{
    // An empty word, a word over 100 characters, any blank, control or non-ASCII character, or a
    // double quote rejects the word; e.g. "tt std" fails on its blank.
    if (word.isEmpty() || word.size() > 100)
        return false;
    for (QChar c : word)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || c == QLatin1Char('"'))
            return false;
    return true;
}

} // namespace

void logNewBodyCalibration(IOManager *io, const QString &body, bool withTargetType,
                           const std::function<void(const QString &)> &report)
{
    if (!io)
        return;
    int n = 0;
    // A count beyond what a body record holds could not be a calibration.
    if (io->get_par_i(&n, "bodycal new_number_of_marker") != 0 || n < 0 || n > BEX_BODY6DCAL_MAX_MARKER) {
        // The count is forced to 0 here, so no marker lines follow the count line.
        n = 0;
        report(QStringLiteral("Error: Unable get the number of marker of the new calibration"));
    }
    const QString rule = CalibrationLog::bodyRecordRule();
    append(QStringLiteral("#Bodycalibration %1 created %2").arg(body, QDateTime::currentDateTime().toString(Qt::TextDate)));
    append(rule);
    append(QStringLiteral("orvena2 set body number_of_marker %1 %2").arg(body).arg(n));

    QString type;
    if (withTargetType) {
        char value[IOManager::kReplySize] = "";
        if (io->get_par(value, "bodycal new_target_type") == 0)
            type = controllerText(value);
        if (!isTypeWord(type)) {
            type.clear();
            report(QStringLiteral("Error: Unable get the target type of the new calibration"));
        }
        append(QStringLiteral("orvena2 set body target_type %1 %2").arg(body, type));
    }
    // An empty or rejected type never matches, so then no cylinder lines are written.
    const bool cylinders = type == QLatin1String("tt_5dof_cyl") || type == QLatin1String("tt_2x5dof_cyl");
    for (int m = 1; m <= n; ++m) {
        double xyz[3] = {0, 0, 0};
        if (io->get_par_dd(xyz, 3, "bodycal new_marker m%02d", m) != 0) {
            xyz[0] = xyz[1] = xyz[2] = 0;
            report(QStringLiteral("Error: Unable get the marker coordinates of the new calibration"));
        }
        append(CalibrationLog::bodyMarkerLine(body, m, xyz));
        if (!cylinders)
            continue;
        double cyl[4] = {0, 0, 0, 0};
        if (io->get_par_dd(cyl, 4, "bodycal new_marker_cylinder m%02d", m) != 0) {
            cyl[0] = cyl[1] = cyl[2] = cyl[3] = 0;
            report(QStringLiteral("Error: Unable get the cylinder values of the new calibration"));
        }
        append(CalibrationLog::bodyCylinderLine(body, m, cyl));
    }
    // The two trailing newlines leave blank lines before the next record.
    append(rule + QStringLiteral("\n\n"));
}
