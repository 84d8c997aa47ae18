/*
 * Runs the measurement tool tip calibration dialog. When it is shown, it asks the Controller
 * through IOManager whether the tool and tracking are available and whether tools are defined and
 * calibrated, then enables the Calibrate button or shows a red reason line. While open it cycles
 * four pictures every 300 ms and starts tracking if nothing is active. Exit or closing stops the
 * animation and stops tracking if something runs. Calibrate runs a CalibrationProgressDlg and, on
 * a nonzero result, an MtResultDlg, then tries to restart tracking; callers use update_and_exec so
 * the checks run before the modal loop.
 */
#include "MtCalibrationDlg.h"

#include "CalibrationProgressDlg.h"
#include "EventLine.h"
#include "IOManager.h"
#include "MtGates.h"
#include "MtHelpDlg.h"
#include "MtResultDlg.h"

#include <QMessageBox>

#include <cstring>

MtCalibrationDlg::MtCalibrationDlg(IOManager *manager_, QWidget *parent, BackendVersions *versions_)
    : QDialog(parent), manager(manager_), versions(versions_), parentWidget(parent)
{
    ui.setupUi(this);
    ui.label_fixedTip->setText(tr("as shown in the picture with <b>fixed tip!</b>"));
    imageCounter = 0;
    configLocked = false;
    lockIcon = QIcon(QStringLiteral(":/lock.png"));
    for (int i = 0; i < 4; ++i)
        images[i] = QPixmap(QStringLiteral(":/image%1.png").arg(i + 1));
    animationTimer.setInterval(300);
    connect(&animationTimer, &QTimer::timeout, this, &MtCalibrationDlg::update_image);
}

MtCalibrationDlg::~MtCalibrationDlg() = default;

bool MtCalibrationDlg::atLeast(int major, int minor) const
{
    return mtProtocolAtLeast(versions, major, minor);
}

void MtCalibrationDlg::report(const QString &text)
{
    sendEventLine(manager, text);
}

int MtCalibrationDlg::update_and_exec()
{
    // The checks and the animation start before exec, because exec only returns once the dialog is
    // closed.
    onShowDlg();
    return exec();
}

void MtCalibrationDlg::onShowDlg()
{
    animationTimer.start();
    // Read before enableDialog, which uses configLocked to pick the window icon and to decide
    // whether the button may be enabled.
    configLocked = is_config_locked();
    // The first failing check decides the message; an empty reason makes enableDialog show the
    // general "not available" text.
    if (!isMtAvailable())
        enableDialog(false, QString());
    else if (!isTrackingAvailable())
        enableDialog(false, QStringLiteral("Tracking is not available!"));
    else if (!is_any_mttool_defined())
        enableDialog(false, QStringLiteral("No Measurement Tool is defined!"));
    else if (!is_any_mttool_calibrated())
        enableDialog(false, QStringLiteral("No Measurement Tool is calibrated!"));
    else {
        enableDialog(true, QString());
        // Runs after enableDialog(true), so that its own disabling, for example when calibration
        // is not available, is the final button state.
        activateCalibrateButton();
        try_start_tracking();
    }
}

bool MtCalibrationDlg::isMtAvailable()
{
    return mtIsAvailable(manager, versions);
}

bool MtCalibrationDlg::isTrackingAvailable()
{
    // Without a manager or below protocol 0.17, tracking is assumed available; from then on only a
    // reply that get_par_is_no judges as no blocks the dialog.
    if (!manager || !atLeast(0, 17))
        return true;
    return !manager->get_par_is_no("tracking available");
}

bool MtCalibrationDlg::is_any_mttool_defined()
{
    int n = 0;
    if (!manager || manager->get_par_i(&n, "measurementtool number_of_tools") != 0) {
        report(tr("Error: Unable to get number of mea tools"));
        return false;
    }
    return n > 0;
}

bool MtCalibrationDlg::is_any_mttool_calibrated()
{
    int n = 0;
    if (!manager || manager->get_par_i(&n, "measurementtool number_of_tools") != 0) {
        report(tr("Error: Unable to get number of mea tools"));
        return false;
    }
    n = qMin(n, 99);   // "b%02d" names at most 99 tools
    // Tools are asked in turn as b01, b02 and so on. The first one answering exactly "yes" ends
    // the search, while any failed query returns false at once.
    for (int i = 1; i <= n; ++i) {
        char reply[256] = {0};
        if (manager->get_par(reply, "body calibrated measurementtool b%02d", i) != 0) {
            report(tr("Error: Unable to get calibration info for Measurement Tool"));
            return false;
        }
        if (std::strcmp(reply, "yes") == 0)
            return true;
    }
    return false;
}

bool MtCalibrationDlg::is_config_locked()
{
    return mtConfigLocked(manager, versions);
}

void MtCalibrationDlg::enableDialog(bool enable, const QString &reason)
{
    // A locked configuration always disables the button, and the final setEnabled below is skipped
    // so that enable cannot turn it back on.
    if (configLocked) {
        setWindowIcon(lockIcon);
        ui.pushButton_calibrate->setEnabled(false);
    } else {
        setWindowIcon(parentWidget ? parentWidget->windowIcon() : QIcon());
    }
    if (enable) {
        ui.label_error->clear();
        ui.label_error->hide();
    } else {
        QString text;
        // The reason is matched against the fixed English strings from onShowDlg and replaced by
        // its translation; any other text, including empty, falls to the general message.
        if (reason == QLatin1String("Tracking is not available!"))
            text = tr("Tracking is not available!");
        else if (reason == QLatin1String("No Measurement Tool is defined!"))
            text = tr("No Measurement Tool is defined!");
        else if (reason == QLatin1String("No Measurement Tool is calibrated!"))
            text = tr("No Measurement Tool is calibrated!");
        else
            text = tr("Measurement Tool is not available!");
        ui.label_error->setText(mtRedLine(text));
        ui.label_error->show();
    }
    if (!configLocked)
        ui.pushButton_calibrate->setEnabled(enable);
}

void MtCalibrationDlg::activateCalibrateButton()
{
    int n = 0;
    if (manager->get_par_i(&n, "measurementtool number_of_tools") != 0) {
        report(tr("Error: Unable to get number of mea tools"));
        return;
    }
    char reply[256] = {0};
    if (manager->get_par(reply, "cal available measurementtool") != 0) {
        report(tr("Error: Unable to get info calibration for Measurement Tool is available"));
        return;
    }
    // No tools keeps the button off. A "yes" enables it unless the configuration is locked. Any
    // other reply also writes a red line.
    if (n <= 0) {
        ui.pushButton_calibrate->setEnabled(false);
    } else if (std::strcmp(reply, "yes") == 0) {
        ui.pushButton_calibrate->setEnabled(!configLocked);
    } else {
        ui.label_error->setText(mtRedLine(tr("Calibration Measurement Tool is not available!")));
        ui.label_error->show();
        ui.pushButton_calibrate->setEnabled(false);
    }
}

void MtCalibrationDlg::update_image()
{
    // Shows images 0 to 3 in turn. From counter 0 it shows images[0] and sets 1, then goes 2, 3,
    // 4; at 4 the index is 0 again and the counter resets to 1, so it never grows without bound.
    const int i = imageCounter % 4;
    ui.label_picMesstaster->setPixmap(images[i]);
    imageCounter = i == 0 ? 1 : imageCounter + 1;
}

void MtCalibrationDlg::on_pushButton_calibrate_clicked()
{
    if (!manager)
        return;
    char reply[256] = {0};
    if (manager->get_par(reply, "cal available measurementtool") != 0) {
        report(tr("Error: Calibration mea tool"));
        return;
    }
    // Only an exact "no" stops here; any other reply goes on to the calibration.
    if (std::strcmp(reply, "no") == 0) {
        QMessageBox::critical(this, tr("Measurement Tool Calibration"),
                              tr("Measurement Tool calibration is not available"), QMessageBox::Ok);
        return;
    }
    report(tr("Measurement Tool calibration started"));
    int result = 0;
    {
        CalibrationProgressDlg progress(manager, this, versions, false);
        result = progress.update_and_execute("measurementtool");
    }
    if (result != 0) {
        report(tr("Measurement Tool calibration finished"));
        MtResultDlg resultDlg(manager, this);
        resultDlg.update_and_exec();
    } else {
        report(tr("Measurement Tool calibration aborted"));
    }
    // Runs whether the calibration finished or was aborted, so tracking resumes if nothing else is
    // active.
    try_start_tracking();
}

void MtCalibrationDlg::on_pushButton_help_clicked()
{
    MtHelpDlg help(this);
    help.exec();
}

void MtCalibrationDlg::on_pushButton_exit_clicked()
{
    onHideDlg();
    done(0);
}

// Escape and the window's close button come here, so they stop the animation and tracking exactly
// like Exit.
void MtCalibrationDlg::reject()
{
    onHideDlg();
    done(0);
}

void MtCalibrationDlg::onHideDlg()
{
    if (animationTimer.isActive())
        animationTimer.stop();
    try_stop_tracking();
}

// "status active": none or err mean nothing runs. 0, or the failed query's code.
static int readStatus(IOManager *manager, bool *idle)
{
    // Without a manager it returns -1 and leaves *idle as the caller set it.
    if (!manager)
        return -1;
    char status[256] = {0};
    const int rc = manager->get_par(status, "status active");
    *idle = std::strcmp(status, "none") == 0 || std::strcmp(status, "err") == 0;
    return rc;
}

int MtCalibrationDlg::try_start_tracking()
{
    bool idle = false;
    const int rc = readStatus(manager, &idle);
    // Starts only when nothing is active. If something is already running it returns 0 without
    // sending a command, and a failed status query returns its code.
    if (rc != 0 || !idle)
        return rc;
    char reply[256] = {0};
    return manager->execute_cmd(reply, "orvena2 tracking start");
}

int MtCalibrationDlg::try_stop_tracking()
{
    bool idle = false;
    const int rc = readStatus(manager, &idle);
    // The mirror of try_start_tracking: the stop command is sent only when something is active.
    if (rc != 0 || idle)
        return rc;
    char reply[256] = {0};
    return manager->execute_cmd(reply, "orvena2 tracking stop");
}
