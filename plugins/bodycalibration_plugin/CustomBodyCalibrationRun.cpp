// The custom calibration tab's actions: the calibration run with its log
// block, and loading and saving body files.
#include "CustomBodyCalibration.h"

#include "BackendVersions.h"
#include "BodyCalibrationLog.h"
#include "BodyCalibrationResultDlg.h"
#include "BodyLoadDlg.h"
#include "BodySaveDlg.h"
#include "CalibrationProgressDlg.h"
#include "ControllerText.h"
#include "IOManager.h"
#include "bex_body6dcal_type.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <cstring>

void CustomBodyCalibration::on_pb_calibrate_clicked()
{
    // No body chosen (one requested that does not exist): nothing to calibrate.
    if (ui.comboBox_bodies->currentIndex() < 0)
        return;
    const QString bodyId = ui.comboBox_bodies->currentData().toString();
    const QByteArray id = controllerBytes(bodyId);

    // Recalibration first names the body as the reference; complete calibration needs no
    // reference.
    if (ui.cb_recalibration->isChecked()) {
        ioManager->set_par("bodycal reference %s", id.constData());
        ioManager->set_par("bodycal type recalibration");
    } else {
        ioManager->set_par("bodycal type complete");
    }

    // Before 1.11 the quality is sent with two decimals, so 0.3 goes out as "0.30". From 1.11 on,
    // the target and coordinate types are sent instead, but only when they come from the
    // Controller.
    if (!protocolAtLeast(1, 11)) {
        ioManager->set_par("bodycal marker_min_quality %.2f", ui.cb_markerQuality->currentData().toDouble());
    } else if (typesFromController()) {
        const QString type = ui.cb_type->currentData().toString();
        const QByteArray t = controllerBytes(type);
        if (type.isEmpty() || ioManager->set_par("bodycal target_type %s", t.constData()) != 0)
            sendEvent(QStringLiteral("Error: Unable to set target type for calibration %1").arg(type));
        const QString coordinate = ui.cb_coordinate->currentData().toString();
        const QByteArray c = controllerBytes(coordinate);
        if (coordinate.isEmpty() || ioManager->set_par("bodycal coordinate_type %s", c.constData()) != 0)
            sendEvent(QStringLiteral("Error: Unable to set cooardinate type for calibration %1").arg(coordinate));
    }

    // Checked after the settings above have been sent, so the Controller judges availability with
    // them in place.
    if (!isYes("cal available body")) {
        QMessageBox::warning(this, tr("Orvena2"), tr("Calibration start unsuccessful."), QMessageBox::Ok);
        return;
    }

    // The frame is hidden through QWidget so that its modal run continues while the progress
    // dialog runs on its own.
    showFrame(false);
    lastProgress = 0.0;
    CalibrationProgressDlg progress(ioManager, this, backendVersions, false);
    // The direct connection makes onCalProgress run inside the emit, so sender() there is this
    // progress dialog.
    connect(&progress, &CalibrationProgressDlg::progress_changed, this, &CustomBodyCalibration::onCalProgress,
            Qt::DirectConnection);
    sendEvent(QStringLiteral("calibration started"));
    // Cancelling shows the frame again and restarts tracking; no log entry is written.
    if (!progress.update_and_execute("body")) {
        showFrame(true);
        sendEvent(QStringLiteral("calibration canceled"));
        callFrame("try_start_tracking");
        return;
    }

    BodyCalibrationResultDlg result(ioManager, this, backendVersions);
    result.set_body_name(ui.comboBox_bodies->currentText());
    result.set_body_type(ui.cb_type->currentText());
    if (!result.update_and_exec(nullptr)) {
        sendEvent(QStringLiteral("calibration discarded"));
        showFrame(true);
        callFrame("try_start_tracking");
        return;
    }

    sendEvent(QStringLiteral("calibration applied"));
    char reply[IOManager::kReplySize];
    reply[0] = '\0';
    // Only "orvena2 ok" means the body holds the new calibration; anything
    // else leaves the body as it was, and the log must not say otherwise.
    if (ioManager->execute_cmd(reply, "orvena2 bodycal accept_new_calibration %s", id.constData()) != 0
        || std::strcmp(reply, "orvena2 ok") != 0) {
        sendEvent(QStringLiteral("Error: Unable to accept the new calibration"));
    } else {
        writeCalibrationLog(bodyId);
        if (ioManager->set_par("bodycal reference %s", id.constData()) != 0)
            sendEvent(QStringLiteral("Error: Unable get the new body as reference"));
    }

    // Runs the body selection again, which refreshes the reference, the enabled state, both type
    // lists and the image for the new calibration.
    on_comboBox_bodies_currentIndexChanged(ui.comboBox_bodies->currentIndex());
    callFrame("try_start_tracking");
    showFrame(true);
}

void CustomBodyCalibration::writeCalibrationLog(const QString &bodyId)
{
    // Errors found while writing the log go out as events through sendEvent.
    logNewBodyCalibration(ioManager, bodyId, typesFromController(), [this](const QString &text) { sendEvent(text); });
}

void CustomBodyCalibration::onCalProgress(double progress, double stepProgress)
{
    Q_UNUSED(stepProgress);
    // After the first report, the marker count is refreshed only when progress has grown by more
    // than 0.05. For example, after 0.10 the value 0.15 is skipped and 0.16 is shown.
    if (lastProgress != 0.0 && progress - lastProgress <= 0.05)
        return;
    int count = 0;
    // A count that cannot be read leaves the message as it stands; the next
    // report tries again.
    if (ioManager->get_par_i(&count, "status number_of_marker") != 0 || count < 0)
        return;
    auto *dialog = qobject_cast<CalibrationProgressDlg *>(sender());
    if (!dialog)
        return;
    dialog->show_custom_message(QStringLiteral("<html><body>") + tr("detected markers of new body:")
                                + QStringLiteral("<p><center><b><font size=20>%1</font></b></center></p></body></html>")
                                      .arg(count));
    // Updated only after a successful display, so a failed read is retried at the next report.
    lastProgress = progress;
}

void CustomBodyCalibration::on_pb_load_clicked()
{
    // No body chosen (one requested that does not exist): nothing is loaded.
    if (ui.comboBox_bodies->currentIndex() < 0)
        return;
    const QStringList files =
        QFileDialog::getOpenFileNames(this, QStringLiteral("Select one or more body calibration file(s)"), lastDir,
                                      tr("Body calibration files (*.txt);; All files (*)"));
    if (files.isEmpty())
        return;
    // The next file dialog opens in the directory of the first chosen file.
    lastDir = QFileInfo(files.first()).absoluteDir().absolutePath();

    callFrame("try_stop_tracking");
    int index = ui.comboBox_bodies->currentIndex();
    // A single file loads straight into the current body. Several files go through the load
    // dialog, which receives every listed body id; the body it loaded last becomes current.
    if (files.size() == 1) {
        loadDlg->loadBodyFile(files.first(), ui.comboBox_bodies->currentData().toString());
    } else {
        showFrame(false);
        loadDlg->knownBodies.clear();
        for (int i = 0; i < ui.comboBox_bodies->count(); ++i)
            loadDlg->addKnownBody(ui.comboBox_bodies->itemData(i).toString());
        loadDlg->bodyFiles = files;
        loadDlg->lastLoadedBody.clear();
        loadDlg->update_and_exec();
        index = ui.comboBox_bodies->findData(loadDlg->lastLoadedBody, Qt::UserRole,
                                             Qt::MatchExactly | Qt::MatchCaseSensitive);
        showFrame(true);
    }
    callFrame("try_start_tracking");
    // The list is refilled after loading. If the last loaded body is not found, the index falls
    // back to 0. The selection slot is then called directly, because setCurrentIndex does not emit
    // when the index stays the same.
    update_comboBox_bodies();
    ui.comboBox_bodies->setCurrentIndex(index < 0 ? 0 : index);
    on_comboBox_bodies_currentIndexChanged(ui.comboBox_bodies->currentIndex());
}

void CustomBodyCalibration::on_pb_save_clicked()
{
    showFrame(false);
    // The save dialog opens with the current body's visible text preselected, which matches its
    // own quote-stripped entries.
    saveDlg->preselectedEntry = ui.comboBox_bodies->currentText();
    saveDlg->update_and_exec();
    showFrame(true);
}
