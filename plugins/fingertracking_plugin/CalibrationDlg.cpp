/*
 * A modal dialog that creates or overwrites a fingertracking hand geometry by running a
 * calibration on the Controller through ioManager. update_and_exec resets the error state, checks
 * whether the configuration is locked, whether fingertracking and its calibration are available,
 * and whether at least one hand is calibrated; it fills the widgets and starts tracking before
 * exec, and hideEvent stops tracking. The calibrate button asks before overwriting an existing
 * name, then doCalibration builds a handcal::Request and passes it to handcal::run with callbacks
 * that stop and restart tracking. numberOfHands is set by isAtLeastOneHandCalibrated and used by
 * doCalibration. errorShown is set by showError and read by enableDialog, so errors must be shown
 * before the dialog is disabled.
 */
#include "CalibrationDlg.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QRegExpValidator>

#include <cstring>

#include "BackendVersions.h"
#include "CalibrationHelpDlg.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "GeometryWord.h"
#include "HandCalibration.h"
#include "IOManager.h"
#include "SettingsLink.h"

CalibrationDlg::CalibrationDlg(IOManager *link, QWidget *parent, BackendVersions *versions)
    : QDialog(parent), ioManager(link), backendVersions(versions), mainWindow(parent)
{
    ui.setupUi(this);
    lockIcon = QIcon(QStringLiteral(":/lock.png"));
    // Geometry names may hold only letters, digits, underscores and spaces: "Left 1" is accepted,
    // "Left-1" is not.
    ui.comboBox_geoName->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[0-9a-zA-Z_ ]+"), Qt::CaseSensitive), ui.comboBox_geoName));
}

void CalibrationDlg::report(const QString &text)
{
    sendEventLine(ioManager, text);
}

void CalibrationDlg::showError(const QString &text)
{
    ui.label_error->setText(text);
    errorShown = true;
}

bool CalibrationDlg::is_config_locked()
{
    // Controllers older than protocol 1.9 can't report the lock, so the configuration is treated
    // as changeable.
    if (!settingslink::protocolAtLeast(backendVersions, 1, 9))
        return false;
    return ioManager->get_par_is_no("config is_changeable");
}

bool CalibrationDlg::isFingertrackingAvailable()
{
    char value[IOManager::kReplySize];
    // The availability flags are members that only successful "yes"/"no" queries change. A failed
    // query or an old protocol leaves their earlier values, which decide the error text below.
    if (settingslink::protocolAtLeast(backendVersions, 0, 17)) {
        if (ioManager->get_par(value, "fingertracking available") == 0) {
            fingertrackingAvailable = std::strcmp(value, "yes") == 0;
            if (fingertrackingAvailable && ioManager->get_par(value, "cal available fingertracking") == 0) {
                calibrationAvailable = std::strcmp(value, "yes") == 0;
                if (calibrationAvailable)
                    return true;
            }
        }
    }
    if (!fingertrackingAvailable)
        showError(tr("<b><font color=red>Fingertracking is not available!</font></b>"));
    else if (!calibrationAvailable)
        showError(tr("<b><font color=red>Fingertracking calibration is not available!</font></b>"));
    return false;
}

bool CalibrationDlg::isAtLeastOneHandCalibrated()
{
    // A failed count gives zero hands and the "No hand defined" error. The count is bounded to
    // 0..99.
    if (ioManager->get_par_i(&numberOfHands, "fingertracking number_of_hands") != 0) {
        report(QStringLiteral("Error: Unable to get info number of hands"));
        numberOfHands = 0;
    }
    numberOfHands = qBound(0, numberOfHands, 99);
    if (numberOfHands == 0) {
        showError(tr("<b><font color=red>No hand defined</font></b>"));
        return false;
    }
    // Stops at the first calibrated body. With three hands where only b02 is calibrated, b01 and
    // then b02 are queried.
    for (int n = 1; n <= numberOfHands; ++n) {
        if (ioManager->get_par_is_yes("body calibrated fingertracking b%2.2d", n))
            return true;
    }
    showError(tr("<b><font color=red>No body calibration data for at least one hand available</font></b>"));
    return false;
}

void CalibrationDlg::enableDialog(bool enable)
{
    for (QWidget *w : std::initializer_list<QWidget *>{ui.label_handGeometryName, ui.comboBox_geoName, ui.label_handedness,
                                                       ui.radioButton_left, ui.radioButton_right, ui.label_fingerSet,
                                                       ui.comboBox_fingerSet, ui.checkBox_3_5, ui.pushButton_calibrate})
        w->setEnabled(enable);
    // The error label appears only on a disabled dialog, and only after showError has set a
    // message.
    ui.label_error->setVisible(!enable && errorShown);
}

int CalibrationDlg::update_and_exec()
{
    errorShown = false;
    ui.label_error->clear();
    configLocked = is_config_locked();
    setWindowIcon(configLocked ? lockIcon : (mainWindow ? mainWindow->windowIcon() : QIcon()));
    // The && chain runs in order: when fingertracking is unavailable or the configuration is
    // locked, the hand check is skipped and numberOfHands keeps its earlier value. A lock shows no
    // error text.
    if (isFingertrackingAvailable() && !configLocked && isAtLeastOneHandCalibrated()) {
        enableDialog(true);
        update_comboBox_geoName();
        update_radioButtons_left_right();
        update_comboBox_fingerSet();
        update_label_picture();
        update_checkBox_3_5();
        try_start_tracking();
    } else {
        ui.comboBox_geoName->clear();
        ui.comboBox_geoName->clearEditText();
        enableDialog(false);
    }
    return exec();
}

void CalibrationDlg::update_comboBox_geoName()
{
    QComboBox *box = ui.comboBox_geoName;
    box->clear();
    int n = 0;
    if (ioManager->get_par_i(&n, "fingertracking number_of_hand_geometries") != 0) {
        report(QStringLiteral("Error: Unable to get info number of hand geometries"));
        n = 0;
    }
    // A failed count lists no geometries. Each entry shows its description, or the id when the
    // description is empty, and carries the id as item data.
    n = qBound(0, n, 999);
    char value[IOManager::kReplySize];
    for (int i = 1; i <= n; ++i) {
        if (ioManager->get_par(value, "fingertracking hand_geometry t%2.2d", i) != 0) {
            report(QStringLiteral("Error: Unable to get info hand geometry"));
            continue;
        }
        const QString id = controllerText(value);
        if (id.isEmpty() || !isCommandWord(id))
            continue;
        QString desc;
        if (ioManager->get_par(value, "fingertracking hand_geometry_desc %s", controllerBytes(id).constData()) != 0) {
            report(QStringLiteral("Error: Unable to get description hand geometry %1").arg(id));
            desc = id;
        } else {
            desc = controllerText(value).remove(QLatin1Char('"'));
        }
        box->addItem(desc.isEmpty() ? id : desc, id);
    }
    // No item is selected, so the name field starts empty until the user picks or types a name.
    box->setCurrentIndex(-1);
}

void CalibrationDlg::update_radioButtons_left_right()
{
    handcal::showHandedness(ioManager, ui.radioButton_left, ui.radioButton_right, [this](const QString &t) { report(t); });
}

void CalibrationDlg::update_comboBox_fingerSet()
{
    handcal::fillFingerSets(ioManager, ui.comboBox_fingerSet, QStringLiteral("Error: Unable to get number of thimble sets"),
                            [this](const QString &t) { report(t); });
}

void CalibrationDlg::update_label_picture()
{
    const QString id = ui.comboBox_fingerSet->currentIndex() < 0 ? QString() : ui.comboBox_fingerSet->currentData().toString();
    // The picture is a resource named after the finger set id; no finger set shows no picture.
    ui.label_picture->setPixmap(id.isEmpty() ? QPixmap() : QPixmap(QStringLiteral(":/res/%1.png").arg(id)));
}

void CalibrationDlg::update_checkBox_3_5()
{
    handcal::offerSimulation(ui.comboBox_fingerSet, ui.checkBox_3_5);
}

void CalibrationDlg::on_comboBox_geoName_currentIndexChanged(int index)
{
    handcal::showGeometryHandedness(ioManager, ui.comboBox_geoName->itemData(index).toString(), ui.radioButton_left,
                                    ui.radioButton_right, [this](const QString &t) { report(t); });
}

void CalibrationDlg::on_comboBox_fingerSet_currentIndexChanged(int index)
{
    if (index < 0)
        return;
    update_label_picture();
    update_checkBox_3_5();
}

void CalibrationDlg::on_pushButton_help_clicked()
{
    CalibrationHelpDlg help(ioManager, this);
    help.exec();
}

void CalibrationDlg::on_pushButton_exit_clicked()
{
    accept();
}

void CalibrationDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        on_pushButton_help_clicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CalibrationDlg::hideEvent(QHideEvent *event)
{
    // Tracking is stopped whenever the dialog hides, including after Exit.
    QDialog::hideEvent(event);
    try_stop_tracking();
}

int CalibrationDlg::try_start_tracking()
{
    char value[IOManager::kReplySize];
    // Returns -1 if the status can't be read. Returns 0 without a command when anything other than
    // "none" or "err" is active. Otherwise returns the start command's result.
    if (ioManager->get_par(value, "status active") != 0)
        return -1;
    if (std::strcmp(value, "none") != 0 && std::strcmp(value, "err") != 0)
        return 0;
    char reply[IOManager::kReplySize];
    return ioManager->execute_cmd(reply, "orvena2 tracking start");
}

int CalibrationDlg::try_stop_tracking()
{
    char value[IOManager::kReplySize];
    // Mirrors try_start_tracking: a stop is sent only when the status is something other than
    // "none" or "err".
    if (ioManager->get_par(value, "status active") != 0)
        return -1;
    if (std::strcmp(value, "none") == 0 || std::strcmp(value, "err") == 0)
        return 0;
    char reply[IOManager::kReplySize];
    return ioManager->execute_cmd(reply, "orvena2 tracking stop");
}

void CalibrationDlg::on_pushButton_calibrate_clicked()
{
    const QString name = ui.comboBox_geoName->currentText();
    // Asks before overwriting when the typed name exactly matches an existing entry
    // (case-sensitive). Cancel returns without calibrating.
    for (int i = 0; i < ui.comboBox_geoName->count(); ++i) {
        if (ui.comboBox_geoName->itemText(i) != name)
            continue;
        QMessageBox box(QMessageBox::Warning, QString(),
                        QStringLiteral("Overwriting hand geometry '") + name + QStringLiteral("'\nContinue?"),
                        QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Cancel);
        if (box.exec() != QMessageBox::Ok)
            return;
    }
    // A zero from doCalibration ends here without a report or reload.
    if (doCalibration() == 0)
        return;
    report(QStringLiteral("Fingertracking calibration applied"));
    update_comboBox_geoName();
    // The reload resets the selection, so the geometry is selected again by its exact name.
    ui.comboBox_geoName->setCurrentIndex(ui.comboBox_geoName->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

int CalibrationDlg::doCalibration()
{
    handcal::Request request;
    request.hands = numberOfHands;
    request.name = ui.comboBox_geoName->currentText();
    request.fingerSet = ui.comboBox_fingerSet->currentIndex() < 0 ? QString() : ui.comboBox_fingerSet->currentData().toString();
    // existingId is the id of the entry whose text matches the name exactly; it is empty for a new
    // name.
    const int existing = ui.comboBox_geoName->findText(request.name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    request.existingId = existing >= 0 ? ui.comboBox_geoName->itemData(existing).toString() : QString();
    request.left = ui.radioButton_left->isChecked();
    request.simulate5 = ui.checkBox_3_5->isChecked();
    // The abort callback stops tracking, reports the abort and starts tracking again; the last
    // callback only restarts tracking.
    const int kept = handcal::run(ioManager, this, backendVersions, request, [this](const QString &t) { report(t); },
                                  [this] {
                                      try_stop_tracking();
                                      report(QStringLiteral("Fingertracking calibration aborted"));
                                      try_start_tracking();
                                  },
                                  [this] { try_start_tracking(); });
    return kept;
}
