/*
 * Shows the outcome of a finished room calibration and lets the operator take it or drop it.
 * update_and_exec() reads the wand residual and range, then each camera's residual and used-frame
 * share, and fills the table. It also decides through is_room_adjustment_null() whether the room
 * adjustment is neutral, stores that in neutral, and then runs the modal loop. accept() acts on
 * that stored flag: for a new (not re-) calibration with a non-neutral adjustment it first resets
 * rotation, translation and scaling and sends an event line. A failed Controller query falls back
 * to zeros or a neutral reading rather than aborting.
 */
#include "RoomCalibrationResultDlg.h"

#include "BackendVersions.h"
#include "ControllerNumber.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QStringList>
#include <QTableWidgetItem>

#include <cmath>

namespace {

// Fixed row height in pixels, used both as the header default and for each filled row.
const int kRowHeight = 20;
// Caps the rows counted into the table's minimum height (header plus ten cameras); e.g. n=3 gives
// 20*4+4=84 px, n=20 gives 20*11+4=224 px.
const int kMaxCountedRows = 11;
// Upper bound on the camera count, so a bad reply cannot create a huge table.
const int kMaxRows = 999;

// The numbers of a text value, split at blanks; false unless there are exactly `count`.
bool numbers(const char *value, int count, double *out)
{
    // Empty words are dropped, so repeated blanks are accepted; e.g. "1  0 0" with count 3 gives
    // {1, 0, 0}.
    const QStringList words = controllerText(value).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() != count)
        return false;
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        // A single non-numeric word rejects the whole reply; out may already be partly written
        // when false is returned.
        out[i] = words.at(i).toDouble(&ok);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

RoomCalibrationResultDlg::RoomCalibrationResultDlg(IOManager *iom, QWidget *parent, BackendVersions *versions,
                                                   bool recal)
    : QDialog(parent), ioManager(iom), backendVersions(versions), recalibration(recal)
{
    setupUi(this);
    QHeaderView *header = tableWidget->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionsClickable(false);
    header->setStretchLastSection(true);
    tableWidget->verticalHeader()->hide();
    tableWidget->verticalHeader()->setDefaultSectionSize(kRowHeight);
    tableWidget->verticalHeader()->setMinimumSectionSize(kRowHeight);
    // Column 0 holds the short camera name at a fixed width; the last column stretches to fill the
    // rest.
    tableWidget->setColumnWidth(0, 90);
}

bool RoomCalibrationResultDlg::protocolAtLeast(int major, int minor) const
{
    // With a null backendVersions every check answers false.
    return backendVersions && backendVersions->protocol_version >= VersionInfo(major, minor, -1);
}

int RoomCalibrationResultDlg::update_and_exec()
{
    double wand[2] = {0.0, 0.0};
    // A failed read shows 0.00 mm for both values instead of partial numbers.
    if (ioManager->get_par_dd(wand, 2, "roomcal wand_residual") != 0)
        wand[0] = wand[1] = 0.0;
    label_wand_res->setText(QStringLiteral("%1 mm").arg(wand[0], 0, 'f', 2));
    label_wand_range->setText(QStringLiteral("%1 mm").arg(wand[1], 0, 'f', 2));

    int n = 0;
    if (ioManager->get_par_i(&n, "camera number_of_cameras") != 0)
        n = 0;
    // The clamp keeps a negative or oversized count away from setRowCount.
    n = qBound(0, n, kMaxRows);
    tableWidget->setRowCount(n);
    for (int i = 1; i <= n; ++i) {
        double residual[2] = {0.0, 0.0};
        if (ioManager->get_par_dd(residual, 2, "roomcal cam_residual c%02d", i) != 0)
            residual[0] = residual[1] = 0.0;
        // The second value is a share of used frames, scaled to percent; controllerInt turns it
        // into a whole number within ±1000000, and a NaN or infinite value shows 0%.
        const double percent = residual[1] * 100.0;
        const int used = std::isfinite(percent) ? controllerInt(percent, -1000000, 1000000, 0) : 0;
        // Zero-padded to two digits, e.g. camera 7 becomes c07, matching the c%02d parameter
        // names.
        tableWidget->setItem(i - 1, 0, new QTableWidgetItem(QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0'))));
        tableWidget->setItem(i - 1, 1, new QTableWidgetItem(QStringLiteral("%1 mm").arg(residual[0], 0, 'f', 2)));
        tableWidget->setItem(i - 1, 2, new QTableWidgetItem(QStringLiteral("%1%").arg(used)));
        tableWidget->setRowHeight(i - 1, kRowHeight);
    }
    tableWidget->setMinimumHeight(kRowHeight * qMin(n + 1, kMaxCountedRows) + 4);

    // The result is kept so that accept() acts on the state the warning was based on.
    neutral = is_room_adjustment_null();
    // A recalibration never triggers the reset, so the warning appears only for a new calibration
    // over a non-neutral adjustment.
    if (neutral || recalibration)
        label_roomAdjustment_reset_warning->clear();
    else
        label_roomAdjustment_reset_warning->setText(
            tr("<b><font color=red>Accept this room calibration will reset the room adjustment.</font></b>"));

    pushButton_2->setFocus();
    // Maps the dialog result to 1 for accepted and 0 for anything else, including closing the
    // window.
    return exec() == QDialog::Accepted ? 1 : 0;
}

bool RoomCalibrationResultDlg::is_room_adjustment_null()
{
    // Below protocol 0.16 the adjustment parameters are not queried and the adjustment counts as
    // neutral.
    if (!protocolAtLeast(0, 16))
        return true;
    char value[IOManager::kReplySize];
    value[0] = '\0';
    if (ioManager->get_par(value, "tracking extra_rotation") == 0) {
        double m[9];
        // A reply without its nine numbers says nothing about the rotation.
        if (numbers(value, 9, m)) {
            // Any nonzero angle derived from the matrix makes it non-neutral; the identity gives
            // atan2(0,1)=0, asin(0)=0 and atan2(0,1)=0.
            if (std::atan2(m[5], m[8]) != 0.0 || std::asin(m[2]) != 0.0 || std::atan2(m[1], m[0]) != 0.0)
                return false;
        }
    }
    value[0] = '\0';
    if (ioManager->get_par(value, "tracking extra_translation") == 0) {
        double t[3];
        // Any nonzero axis counts; a reply that is not three numbers is treated like a zero
        // translation.
        if (numbers(value, 3, t) && (t[0] != 0.0 || t[1] != 0.0 || t[2] != 0.0))
            return false;
    }
    double scaling = 1.0;
    // Only a successful read with a value other than exactly 1.0 makes the adjustment non-neutral.
    if (ioManager->get_par_d(&scaling, "tracking extra_scaling") == 0 && scaling != 1.0)
        return false;
    return true;
}

bool RoomCalibrationResultDlg::warnOnFailure(int result, const char *text)
{
    // Result 0 is success; otherwise the text is shown in a warning box and false lets the caller
    // stop.
    if (result == 0)
        return true;
    QMessageBox::warning(this, QStringLiteral("Room adjustment"), QString::fromLatin1(text), QMessageBox::Ok);
    return false;
}

void RoomCalibrationResultDlg::reset_room_adjustment()
{
    // Same protocol gate as is_room_adjustment_null(), so an adjustment never read is never
    // written.
    if (!protocolAtLeast(0, 16))
        return;
    // Writes the identity matrix row by row; the steps run rotation, translation, scaling and stop
    // at the first failure, which can leave the adjustment partly reset.
    if (!warnOnFailure(ioManager->set_par("tracking extra_rotation %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f %.6f",
                                          1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0),
                       "Error during changing rotation angles"))
        return;
    if (!warnOnFailure(ioManager->set_par("tracking extra_translation %.3f %.3f %.3f", 0.0, 0.0, 0.0),
                       "Error during changing zero point"))
        return;
    // As the last step, a failure here is only reported.
    warnOnFailure(ioManager->set_par("tracking extra_scaling %.4f", 1.0), "Error during changing scaling factor");
}

void RoomCalibrationResultDlg::accept()
{
    // The event line is sent even when a reset step failed, because reset_room_adjustment()
    // reports failures only through its message boxes.
    if (!neutral && !recalibration) {
        reset_room_adjustment();
        sendEventLine(ioManager, "room adjustment reset");
    }
    // Always closes as Accepted, so update_and_exec() returns 1 even after a failed reset.
    done(QDialog::Accepted);
}
