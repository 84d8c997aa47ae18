/*
 * Runs the hybrid (inertial hand-eye) calibration dialog through IOManager parameter reads and
 * writes to the Controller. update_and_exec checks the protocol version, the lock and
 * availability, fills the body combo box from active standard bodies with a present inertial
 * sensor, and then runs exec(). A bus message starting with OpenHybridBodyCalibration reaches
 * update_and_exec through a queued signal and may preselect a body. Calibrate stops tracking,
 * marks the sensor, restarts tracking, runs the progress dialog and, on success, the result
 * dialog, then clears the mark. The combo box entries and the sensors list are filled together, so
 * the same index refers to the same body in both.
 */
#include "HybridBodyCalibrationDlg.h"

#include "BusText.h"
#include "CalibrationProgressDlg.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "HybridBodyCalibrationHelpDlg.h"
#include "HybridBodyResultCalibrationDlg.h"
#include "IOManager.h"
#include "InertialCommon.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include <cstring>

namespace {
// The same name is used to register, to unregister, and as the sender of the "reopen" reply in
// reject.
const char *const kReceiver = "HybridBodyCalibration";
// Counts read from the Controller: bounded before they run a loop.
const int kMaxListed = 99;
}

HybridBodyCalibrationDlg::HybridBodyCalibrationDlg(IOManager *io_, QWidget *parent, BackendVersions *versions_)
    : QDialog(parent), io(io_), parent_widget(parent), versions(versions_)
{
    ui.setupUi(this);
    ui.label_vendor_1->hide();
    ui.label_vendor->hide();
    lock_icon = QIcon(QStringLiteral(":/lock.png"));
    sensor_enabled_pixmap = QPixmap(QStringLiteral(":/inertial_en"));
    sensor_disabled_pixmap = QPixmap(QStringLiteral(":/inertial_dis"));
    // Remembered, so that unregistering happens only after a successful registration.
    if (io)
        registered = io->register_message_receiver(kReceiver, this) >= 0;
    // Queued, so update_and_exec, which blocks in exec(), runs later from the event loop and not
    // inside the bus's call to transmit_message.
    connect(this, &HybridBodyCalibrationDlg::openHybridBodyCalibrationDialog, this,
            &HybridBodyCalibrationDlg::onReceiveOpenHybridBodyCalibrationDialog, Qt::QueuedConnection);
    // One frame of the hand-eye animation every 200 ms.
    animation_timer.setInterval(200);
    connect(&animation_timer, &QTimer::timeout, this, &HybridBodyCalibrationDlg::update_image);
}

HybridBodyCalibrationDlg::~HybridBodyCalibrationDlg()
{
    // The bus must never deliver to a destroyed dialog, also when the owner
    // did not call about_to_exit().
    unregisterFromBus();
}

void HybridBodyCalibrationDlg::unregisterFromBus()
{
    if (registered && io)
        io->unregister_message_receiver(kReceiver, this);
    // Cleared, so about_to_exit followed by the destructor unregisters only once.
    registered = false;
}

void HybridBodyCalibrationDlg::about_to_exit()
{
    animation_timer.stop();
    unregisterFromBus();
}

void HybridBodyCalibrationDlg::report(const QString &text)
{
    sendEventLine(io, text);
}

int HybridBodyCalibrationDlg::transmit_message(int type, const char *sender, const char *text)
{
    // A null sender gives 1; every other message gives 0, whether or not it is acted on.
    if (!sender)
        return 1;
    // 25 is the length of the keyword, so this is a prefix match. Everything after the first blank
    // becomes the request; for example, "OpenHybridBodyCalibration standard|3" passes
    // "standard|3".
    if (type == 1 && text && std::strncmp(text, "OpenHybridBodyCalibration", 25) == 0) {
        const QString whole = busText(text);
        const int blank = whole.indexOf(QLatin1Char(' '));
        emit openHybridBodyCalibrationDialog(busText(sender),
                                             blank < 0 ? QString() : whole.mid(blank + 1));
    }
    return 0;
}

void HybridBodyCalibrationDlg::onReceiveOpenHybridBodyCalibrationDialog(QString requester_, QString requestText)
{
    requester = requester_;
    request_text = requestText;
    update_and_exec();
}

bool HybridBodyCalibrationDlg::is_config_locked()
{
    // Older protocols are never locked. The && skips the Controller read for them.
    return inertialProtocolAtLeast(versions, 1, 9) && io->get_par_is_no("config is_changeable");
}

bool HybridBodyCalibrationDlg::is_inertial_available()
{
    return inertialProtocolAtLeast(versions, 1, 12) && io->get_par_is_yes("inertial available");
}

bool HybridBodyCalibrationDlg::is_hybrid_body_available()
{
    int count = 0;
    // A failed read counts as no sensors, and the count is clamped to 0..99 before it drives the
    // loop.
    if (io->get_par_i(&count, "inertial number_of_sensors") != 0)
        count = 0;
    count = qBound(0, count, kMaxListed);
    for (int i = 1; i <= count; ++i) {
        char sensor[IOManager::kReplySize] = {0};
        // Sensors are named with two digits, so sensor 3 is "inertial sensor d03".
        if (io->get_par(sensor, "inertial sensor d%.2d", i) != 0) {
            report(QStringLiteral("Could not get informations of sensor %1").arg(i));
            continue;
        }
        char body[IOManager::kReplySize] = {0};
        if (io->get_par(body, "inertial body_of_sensor %s", sensor) != 0)
            continue;
        // Any sensor tied to a body other than "none" is enough for true.
        if (std::strcmp(body, "none") != 0)
            return true;
    }
    return false;
}

double HybridBodyCalibrationDlg::getSensorDelay(QString sensorIdentifier)
{
    double delay = 0.0;
    const QByteArray id = controllerBytes(sensorIdentifier);
    // The delay is 0 when the protocol is below 1.21 or the read fails.
    if (!inertialProtocolAtLeast(versions, 1, 21) || io->get_par_d(&delay, "inertial new_sensor_delay %s", id.constData()) != 0)
        return 0.0;
    return delay;
}

void HybridBodyCalibrationDlg::enableDialog(bool enable, QString message)
{
    setWindowIcon(config_locked ? lock_icon : (parent_widget ? parent_widget->windowIcon() : QIcon()));
    // A locked configuration keeps the controls disabled even when enable is true. An empty
    // message leaves the red error label shown but blank.
    if (enable && !config_locked) {
        ui.label_error->setText(QString());
        ui.label_error->hide();
        ui.comboBox_body->setEnabled(true);
        ui.pushButton_calibrate->setEnabled(true);
        ui.label_sensorIcon->setPixmap(sensor_enabled_pixmap);
    } else {
        ui.label_error->setText(message.isEmpty() ? QString()
                                                  : QStringLiteral("<b><font color=red>") + message + "</font></b>");
        ui.label_error->show();
        ui.comboBox_body->setEnabled(false);
        ui.pushButton_calibrate->setEnabled(false);
        ui.label_sensorIcon->setPixmap(sensor_disabled_pixmap);
    }
}

void HybridBodyCalibrationDlg::update_comboBox(bool fill)
{
    // Both are cleared together, so that row i of the box stays sensors[i].
    ui.comboBox_body->clear();
    sensors.clear();
    if (!fill)
        return;
    int count = 0;
    if (io->get_par_i(&count, "standard number_of_bodies") != 0) {
        report(QStringLiteral("Error: Unable to get number of bodies"));
        return;
    }
    count = qBound(0, count, kMaxListed);
    for (int i = 1; i <= count; ++i) {
        SensorInfo info;
        // Body 3 becomes "standard b03".
        info.bodyName = QStringLiteral("standard b%1").arg(i, 2, 10, QLatin1Char('0'));
        const QByteArray body = controllerBytes(info.bodyName);
        char sensor[IOManager::kReplySize] = {0};
        if (io->get_par(sensor, "body inertial_sensor %s", body.constData()) != 0) {
            report(QStringLiteral("Could not get information of sensor: ") + info.bodyName);
            continue;
        }
        if (std::strcmp(sensor, "none") == 0)
            continue;
        bool present = false;
        if (io->get_par_yn(&present, "inertial sensor_present %s", sensor) != 0) {
            report(QStringLiteral("Error: Unable to info inertial sensor is present"));
            continue;
        }
        if (!present)
            continue;
        // The sensor reply is split into vendor, model and serial, with quotes stripped from the
        // serial; replies with fewer than three words are skipped.
        const QStringList words = controllerText(sensor).split(QLatin1Char(' '));
        if (words.size() < 3)
            continue;
        info.vendorId = words.at(0);
        info.modelId = words.at(1);
        info.serial = QString(words.at(2)).remove(QLatin1Char('\''));
        const QByteArray vendor = controllerBytes(info.vendorId), model = controllerBytes(info.modelId);
        // One buffer serves both reads; if a read fails, that description stays empty.
        char text[IOManager::kReplySize] = {0};
        if (io->get_par(text, "inertial sensor_vendor_desc %s", vendor.constData()) == 0)
            info.vendorDesc = controllerText(text).remove(QLatin1Char('"'));
        if (io->get_par(text, "inertial sensor_model_desc %s %s", vendor.constData(), model.constData()) == 0)
            info.modelDesc = controllerText(text).remove(QLatin1Char('"'));
        if (io->get_par_yn(&info.active, "body active %s", body.constData()) != 0) {
            info.active = false;
            report(QStringLiteral("Could not get active status of body: ") + info.bodyName);
        }
        if (io->get_par_yn(&info.calibrated, "body calibrated %s", body.constData()) != 0) {
            info.calibrated = false;
            report(QStringLiteral("Could not get calibration status of body: ") + info.bodyName);
        }
        QString desc;
        char descText[IOManager::kReplySize] = {0};
        if (io->get_par(descText, "body desc %s", body.constData()) != 0)
            report(QStringLiteral("Could not get description of sensor: ") + info.bodyName);
        else
            desc = controllerText(descText).remove(QLatin1Char('"'));
        // "standard b03" becomes "standard body 03"; with a description "Tool", the entry reads
        // "Tool (standard body 03)".
        const QString shortName = QStringLiteral("%1 body %2")
                                      .arg(info.bodyName.section(' ', 0, 0), info.bodyName.section(' ', 1, 1).remove('b'));
        const QString entry = desc.isEmpty() ? shortName : desc + QStringLiteral(" (%1)").arg(shortName);
        // Only active bodies are listed, and the entry and its info are appended together, which
        // keeps the indexes aligned.
        if (info.active) {
            ui.comboBox_body->addItem(entry);
            sensors << info;
        }
    }
}

int HybridBodyCalibrationDlg::update_and_exec()
{
    config_locked = is_config_locked();
    const bool inertial = is_inertial_available();
    check_failed = false;
    // Without protocol 1.12 the dialog opens disabled and empty, and it neither starts the
    // animation nor starts tracking.
    if (!inertialProtocolAtLeast(versions, 1, 12)) {
        check_failed = true;
        enableDialog(false, QStringLiteral("This controller does not support hybrid sensors - please update your controller"));
        update_comboBox(false);
        on_comboBox_body_activated(-1);
        return exec();
    }
    QString message;
    if (!inertial) {
        message = QStringLiteral("Hybrid Tracking is not available");
    } else if (!is_hybrid_body_available()) {
        message = QStringLiteral("No hybrid body is available");
    } else {
        bool available = true;
        if (io->get_par_yn(&available, "cal available inertial_handeye") != 0) {
            report(QStringLiteral("Could not get calibration information"));
            // When the read fails, the room calibration is assumed to be available, so the dialog
            // is not blocked.
            available = true;
        }
        if (!available)
            message = QStringLiteral("No valid room calibration");
    }
    check_failed = !message.isEmpty();
    enableDialog(!check_failed, message);
    // Bodies are listed even when the room calibration is missing; enableDialog has already
    // disabled the controls in that case.
    if (inertial && is_hybrid_body_available()) {
        update_comboBox(true);
        on_comboBox_body_activated(ui.comboBox_body->currentIndex());
    } else {
        update_comboBox(false);
        on_comboBox_body_activated(-1);
    }
    if (!requester.isEmpty() && !check_failed) {
        const QStringList parts = request_text.split(QLatin1Char('|'));
        if (parts.size() >= 2) {
            // A request "standard|3" gives "standard b03". A body that is not found gives index
            // -1, which clears the labels and disables Calibrate.
            const QString name = QStringLiteral("%1 b%2").arg(parts.at(0)).arg(parts.at(1).toInt(), 2, 10, QLatin1Char('0'));
            int found = -1;
            for (int i = 0; i < sensors.size() && found < 0; ++i)
                if (sensors.at(i).bodyName == name)
                    found = i;
            ui.comboBox_body->setCurrentIndex(found);
            on_comboBox_body_activated(found);
        }
    }
    // The animation restarts from frame 1 on every open.
    frame_index = 1;
    animation_timer.start();
    try_start_tracking();
    return exec();
}

void HybridBodyCalibrationDlg::on_comboBox_body_activated(int index)
{
    if (index < 0 || index >= sensors.size()) {
        ui.label_deviceId->setText(QString());
        ui.label_vendor->setText(QString());
        ui.label_model->setText(QString());
        ui.label_sensorIcon->hide();
        ui.pushButton_calibrate->setEnabled(false);
        return;
    }
    const SensorInfo &info = sensors.at(index);
    ui.label_deviceId->setText(info.serial);
    ui.label_vendor->setText(info.vendorDesc);
    ui.label_model->setText(info.modelDesc);
    ui.label_sensorIcon->show();
    // Locked or failed checks keep Calibrate off whatever the body's state is.
    if (config_locked || check_failed) {
        ui.pushButton_calibrate->setEnabled(false);
        return;
    }
    // Listed bodies are always active, so in practice the optical calibration alone decides.
    if (info.calibrated && info.active) {
        ui.label_error->setText(QString());
        ui.label_error->hide();
        ui.pushButton_calibrate->setEnabled(true);
        return;
    }
    ui.pushButton_calibrate->setEnabled(false);
    ui.label_error->setText(QStringLiteral("<b><font color=red>%1</font></b>")
                                .arg(info.calibrated ? QString() : QStringLiteral("Body is not optical calibrated")));
    ui.label_error->show();
}

void HybridBodyCalibrationDlg::on_pushButton_calibrate_clicked()
{
    // This guard also covers F3, which calls this slot without going through the button.
    if (!ui.pushButton_calibrate->isEnabled())
        return;
    const int index = ui.comboBox_body->currentIndex();
    if (index < 0 || index >= sensors.size())
        return;
    try_stop_tracking();
    const SensorInfo info = sensors.at(index);
    const QByteArray id = controllerBytes(info.vendorModelSerial());
    const QByteArray body = controllerBytes(info.bodyName);
    io->configure_next_cmd(false, 5000, false);
    if (io->set_par("inertial sensor_handeye_calibrate %s yes", id.constData()) != 0)
        report(QStringLiteral("Could not set hybrid calibration of sensor: ") + info.vendorModelSerial());
    // The body is set active again only if it is optically calibrated.
    if (info.calibrated && io->set_par("body active %s yes", body.constData()) != 0)
        report(QStringLiteral("Could not set body settings: ") + info.bodyName);
    // Restarts tracking only if the stop above left the state at "none" or "err".
    try_start_tracking();

    // Once the sensor is marked, the mark goes again on every path.
    auto unmark = [&] {
        if (io->set_par("inertial sensor_handeye_calibrate %s no", id.constData()) != 0)
            report(QStringLiteral("Could not reset hybrid calibration status of sensor: ") + info.vendorModelSerial());
    };
    char state[IOManager::kReplySize] = {0};
    const bool stateRead = io->get_par(state, "status active") == 0;
    // A failed read is treated the same as "err".
    if (!stateRead || std::strcmp(state, "err") == 0) {
        report(QStringLiteral("Error: Cannot start hybrid calibration"));
        unmark();
        return;
    }
    if (std::strcmp(state, "wait") == 0) {
        report(QStringLiteral("Error: Cannot start hybrid calibration. Maybe camera is disconnected"));
        unmark();
        return;
    }
    CalibrationProgressDlg progress(io, this, versions, false);
    // Only a result of 1 reads the residual and shows the result dialog; any other result goes
    // straight to unmarking.
    if (progress.update_and_execute("inertial_handeye") == 1) {
        double residual = 0.0;
        if (io->get_par_d(&residual, "inertial new_sensor_handeye_residual %s", id.constData()) != 0) {
            report(QStringLiteral("Error: Cannot activate hybrid calibration"));
            setVisible(true);
            unmark();
            return;
        }
        // The delay is 0 on older protocols, as getSensorDelay shows.
        const double delay = getSensorDelay(info.vendorModelSerial());
        HybridBodyResultCalibrationDlg result(io, this, {info.vendorId, info.modelId, info.serial},
                                              ui.comboBox_body->currentText(), ui.label_vendor->text(),
                                              ui.label_model->text(), residual, delay);
        result.update_and_execute();
    }
    // Unmarking comes before restarting tracking.
    unmark();
    try_start_tracking();
}

void HybridBodyCalibrationDlg::on_pushButton_help_clicked()
{
    HybridBodyCalibrationHelpDlg help;
    help.startTimer();
    help.exec();
    help.stopTimer();
}

void HybridBodyCalibrationDlg::update_image()
{
    frame_index = showHandeyeFrame(ui.label_graphic, frame_index);
}

void HybridBodyCalibrationDlg::try_stop_tracking()
{
    char state[IOManager::kReplySize] = {0};
    // There is nothing to stop when the state cannot be read or is "none" or "err". These are
    // exactly the states in which try_start_tracking acts.
    if (io->get_par(state, "status active") != 0 || std::strcmp(state, "none") == 0 || std::strcmp(state, "err") == 0)
        return;
    char reply[IOManager::kReplySize] = {0};
    if (io->execute_cmd(reply, "%s", "orvena2 tracking stop") != 0)
        report(QStringLiteral("Could not stop tracking"));
}

void HybridBodyCalibrationDlg::try_start_tracking()
{
    char state[IOManager::kReplySize] = {0};
    if (io->get_par(state, "status active") != 0)
        return;
    if (std::strcmp(state, "none") != 0 && std::strcmp(state, "err") != 0)
        return;
    char reply[IOManager::kReplySize] = {0};
    if (io->execute_cmd(reply, "%s", "orvena2 tracking start") != 0)
        report(QStringLiteral("Could not start tracking"));
}

void HybridBodyCalibrationDlg::keyPressEvent(QKeyEvent *event)
{
    // F3 is a shortcut for Calibrate; the slot checks the button's enabled state itself.
    if (event->key() == Qt::Key_F3) {
        on_pushButton_calibrate_clicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

void HybridBodyCalibrationDlg::closeEvent(QCloseEvent *event)
{
    // Closing the window does not send the requester the "reopen" message; only reject does.
    try_stop_tracking();
    ui.comboBox_body->setEnabled(true);
    event->accept();
}

void HybridBodyCalibrationDlg::reject()
{
    try_stop_tracking();
    ui.comboBox_body->setEnabled(true);
    // The requester gets "reopen" once, and clearing it keeps a later open without a request from
    // notifying it again.
    if (!requester.isEmpty()) {
        const QByteArray to = requester.toLatin1();
        io->transmit_message(to.constData(), "HybridBodyCalibration", 1, "reopen");
        requester.clear();
    }
    request_text.clear();
    QDialog::reject();
}
