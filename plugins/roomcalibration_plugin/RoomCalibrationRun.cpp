// The room calibration run: settings, progress, result, log and take-over.
#include "RoomCalibrationDialog.h"

#include "BackendVersions.h"
#include "CalibrationProgressDlg.h"
#include "ControllerText.h"
#include "IOManager.h"
#include "RoomCalibrationResultDlg.h"

#include <QDateTime>
#include <QMessageBox>
#include <QStringList>

#include <cstring>

namespace {
// Used when the Controller's duration cannot be read, so the spin box is then compared against 30
// s.
const double kDefaultDuration = 30.0;
}

void RoomCalibrationDialog::hideForRun()
{
    // Hiding ends the modal loop once this click returns; update_and_exec()
    // runs it again when the run asks for the dialog back.
    hide();
}

void RoomCalibrationDialog::showAgain(const char *event)
{
    reopenAfterRun = true;
    sendEvent(event);
    try_start_tracking();
}

void RoomCalibrationDialog::on_pb_calibrate_clicked()
{
    // Below protocol 0.12 the duration is neither read nor set.
    if (protocolAtLeast(0, 12)) {
        double duration = kDefaultDuration;
        if (ioManager->get_par_d(&duration, "roomcal duration") != 0) {
            sendEvent("Error: Cannot get information room calibration duration");
            duration = kDefaultDuration;
        }
        // Written only when it differs from the Controller's value; e.g. Controller 30.0 and box
        // 45.0 sends "roomcal duration 45.0". A failed write is logged, but the run still starts.
        if (doubleSpinBox_duration->value() != duration
            && ioManager->set_par("roomcal duration %.1f", doubleSpinBox_duration->value()) != 0)
            sendEvent("Error: Cannot set room calibration duration");
    }

    // One rule for the whole run: the box's check says whether this is a
    // re-calibration, whether or not the operator could change it.
    const bool recalibration = checkBox_recal->isChecked();
    if (recalibration) {
        // The run stops here, before the calibration type is set, when fewer than this many
        // cameras are marked static.
        const int min = get_min_num_fixed_camera();
        if (!MinFixedCameraAreStatic(min)) {
            // e.g. min 3 gives "At least 3 cameras must be static"; min 1 uses the singular text.
            const QString text = min == 1 ? tr("At least one camera must be static")
                                          : tr("At least %1 cameras must be static").arg(min);
            QMessageBox::warning(this, tr("Orvena2"), text, QMessageBox::Ok);
            return;
        }
        // A re-calibration uses the wand_no_angle type and then passes the static cameras on
        // through setFixedCameras().
        ioManager->set_par("roomcal type wand_no_angle");
        setFixedCameras();
    } else {
        ioManager->set_par("roomcal type wand");
    }
    // The angles go out in spin box order a, c, b; the return codes of these four writes are not
    // checked.
    ioManager->set_par("roomcal angle %.3f %.3f %.3f", dsb_a->value(), dsb_c->value(), dsb_b->value());
    ioManager->set_par("roomcal wand_length %.3f", dsb_wand->value());
    ioManager->set_par("roomcal marker_min_quality %.2f", cb_markerQuality->currentData().toDouble());
    const QByteArray type = controllerBytes(cb_coordinateType->currentData().toString());
    ioManager->set_par("roomcal coordinate_type %s", type.constData());

    // Hidden before the progress dialog runs, so only the progress window shows during the
    // calibration.
    hideForRun();
    sendEvent("calibration started");

    // A false return means the run did not complete; the dialog comes back with the canceled
    // event.
    if (!progressDlg->update_and_execute("room")) {
        showAgain("calibration canceled");
        return;
    }

    int accepted = 0;
    {
        // Scoped so the result dialog is destroyed before the take-over or the return.
        RoomCalibrationResultDlg result(ioManager, this, backendVersions, recalibration);
        accepted = result.update_and_exec();
    }
    if (!accepted) {
        showAgain("calibration discarded");
        return;
    }
    sendEvent("calibration accepted");

    // The block is read before the take-over (which may change what the
    // Controller reports) and written only once the Controller took it.
    int n = 0;
    if (ioManager->get_par_i(&n, "camera number_of_cameras") != 0)
        n = 0;
    // Same 0..999 clamp as the result table, so the log lists the cameras that were shown there.
    n = qBound(0, n, 999);
    QStringList block;
    block << QStringLiteral("# Roomcalibration  created %1").arg(QDateTime::currentDateTime().toString());
    double wand[2] = {0.0, 0.0};
    if (ioManager->get_par_dd(wand, 2, "roomcal wand_residual") != 0)
        wand[0] = wand[1] = 0.0;
    block << QStringLiteral("# Wand residual: %1   wand range %2")
                 .arg(wand[0], 0, 'f', 3)
                 .arg(wand[1], 0, 'f', 3);
    // Reads one per-camera text parameter; a failed query gives an empty string, so the log line
    // keeps its place with a blank value.
    auto text = [this](const char *format, int camera) {
        char value[IOManager::kReplySize];
        value[0] = '\0';
        if (ioManager->get_par(value, format, camera) != 0)
            return QString();
        return controllerText(value);
    };
    for (int i = 1; i <= n; ++i) {
        const QString residual = text("roomcal cam_residual c%02d", i);
        const QString camera = text("camera camera c%02d", i);
        block << QStringLiteral("# Cam residual C%1 (%2): %3")
                     .arg(i, 2, 10, QLatin1Char('0'))
                     .arg(camera, residual);
    }
    // The separator is "#" plus 69 dashes, with a newline inside the same entry.
    block << QStringLiteral("#") + QString(69, QLatin1Char('-')) + QStringLiteral("\n");
    // One command line per camera holds its new calibration, in the same form RoomcalPortDlg
    // captures and replays.
    for (int i = 1; i <= n; ++i)
        block << QStringLiteral("orvena2 set tracking room c%1 %2")
                     .arg(i, 2, 10, QLatin1Char('0'))
                     .arg(text("roomcal new c%02d", i));

    char reply[IOManager::kReplySize];
    reply[0] = '\0';
    // The take-over counts only when the command returns 0 and the reply is exactly the ok text;
    // otherwise no log line is written and the dialog comes back.
    if (ioManager->execute_cmd(reply, "orvena2 roomcal accept_new_calibration") != 0
        || std::strcmp(reply, "orvena2 ok") != 0) {
        QMessageBox::critical(this, tr("Room Calibration"), tr("Error: Cannot accept the new room calibration"),
                              QMessageBox::Ok);
        showAgain("Error: Cannot accept the new room calibration");
        return;
    }
    for (const QString &line : block)
        writeToFile(line);
    // Refreshed only after every log line is written.
    update_label_lastRoomcal();
    // Hidden already: the modal loop ends with this result.
    setResult(1);
}
