/*
 * Runs the inertial settings dialog. The constructor loads icons, builds the add-sensor dialog,
 * three 2-second polling timers and a message receiver subscribed as InertialModule, then sets up
 * the tables. update_and_exec chooses one of four states from the protocol version, the
 * configuration lock and inertial availability, enables the matching controls and runs the dialog
 * modally. The timers refresh the sensor rows, the absent sensors, or battery and temperature
 * during warm-up, and they stop on close or when hybrid tracking is lost. A body calibration hides
 * the dialog, and a queued reopen message runs it again.
 */
#include "InertialSettingsDlg.h"

#include "AddInertialSensorDlg.h"
#include "BusText.h"
#include "EventLine.h"
#include "IneritalMessageReceiver.h"
#include "InertialCalibrationDlg.h"
#include "InertialCommon.h"
#include "ScreenFit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

namespace {
// Wraps warning text in bold red HTML markup for the error label.
QString redBold(const QString &text)
{
    return QStringLiteral("<b><font color=red>") + text + QStringLiteral("</font></b>");
}
} // namespace

// parent_widget is kept on its own because it lends its window icon and parents the temporary
// sensor-calibration dialog.
InertialSettingsDlg::InertialSettingsDlg(IOManager *io, QWidget *parent, BackendVersions *versions)
    : QDialog(parent), io_manager(io), backend_versions(versions), parent_widget(parent)
{
    ui.setupUi(this);
    ScreenFit::fitOnShow(this);

    if (parent_widget)
        setWindowIcon(parent_widget->windowIcon());
    icon_lock = QIcon(QStringLiteral(":/lock.png"));
    icon_delete = QIcon(QStringLiteral(":/118.png"));
    icon_sensor_present = QIcon(QStringLiteral(":/inertial_en.png"));
    icon_sensor_absent = QIcon(QStringLiteral(":/inertial_dis.png"));
    icon_green = QIcon(QStringLiteral(":/green.png"));
    icon_yellow = QIcon(QStringLiteral(":/yellow.png"));
    icon_red = QIcon(QStringLiteral(":/red.png"));

    add_sensor_dlg = new AddInertialSensorDlg(io_manager, this, backend_versions);

    setup_table();

    // All three timers share a 2-second period and are started from update_and_exec, so
    // constructing the dialog starts no polling.
    timer_battery_temperature = new QTimer(this);
    timer_sensors_not_present = new QTimer(this);
    timer_update_buttons = new QTimer(this);
    timer_battery_temperature->setInterval(2000);
    timer_sensors_not_present->setInterval(2000);
    timer_update_buttons->setInterval(2000);
    connect(timer_battery_temperature, &QTimer::timeout, this,
            &InertialSettingsDlg::set_temperature_and_battery_of_all_sensor);
    connect(timer_sensors_not_present, &QTimer::timeout, this, &InertialSettingsDlg::update_sensors_not_present);
    connect(timer_update_buttons, &QTimer::timeout, this, &InertialSettingsDlg::update_buttons);

    // The receiver is set up at construction, so a reopen request can reach the dialog even after
    // it has been hidden.
    initMessageReceiver();

    setup_tableWidget_bodies();
    setup_tableWidget_sensors();
}

InertialSettingsDlg::~InertialSettingsDlg() = default;

void InertialSettingsDlg::report(const QString &text)
{
    sendEventLine(io_manager, text);
}

// The major version decides first, then the minor. For example, with the pair (1, 12), protocol
// 2.0 passes on the major test and 1.13 passes on the minor test.
bool InertialSettingsDlg::protocolAtLeast(int major, int minor) const
{
    if (!backend_versions)
        return false;
    const VersionInfo &v = backend_versions->protocol_version;
    if (v.major != major)
        return v.major > major;
    if (v.minor != minor)
        return v.minor > minor;
    return v.patch == -1 || v.patch >= 0;
}

// Below protocol 1.9 the Controller is not asked, and the configuration counts as unlocked. A
// locked configuration answers no to config is_changeable.
bool InertialSettingsDlg::is_config_locked()
{
    if (!protocolAtLeast(1, 9) || !io_manager)
        return false;
    return io_manager->get_par_is_no("config is_changeable");
}

// Inertial tracking needs protocol 1.12, an IOManager and a yes to inertial available. Anything
// else counts as unavailable.
bool InertialSettingsDlg::is_inertial_available()
{
    if (!protocolAtLeast(1, 12) || !io_manager)
        return false;
    return io_manager->get_par_is_yes("inertial available");
}

void InertialSettingsDlg::initMessageReceiver()
{
    // The reopen signal is queued, so onReceiveReopen and its modal exec run from the event loop
    // rather than inside the message delivery.
    message_receiver = new IneritalMessageReceiver(this, io_manager);
    message_receiver->subscribe(io_manager, {"InertialModule"});
    connect(message_receiver, &IneritalMessageReceiver::dialogReopen, this, &InertialSettingsDlg::onReceiveReopen,
            Qt::QueuedConnection);
}

// processEvents lets the cursor change appear before any blocking work that follows.
void InertialSettingsDlg::wait_cursor_active(bool on)
{
    setCursor(on ? Qt::WaitCursor : Qt::ArrowCursor);
    QCoreApplication::processEvents();
}

// Each timer is null-checked and is stopped only if it is running.
void InertialSettingsDlg::stop_all_timers()
{
    for (QTimer *t : {timer_battery_temperature, timer_sensors_not_present, timer_update_buttons})
        if (t && t->isActive())
            t->stop();
}

// Stops polling and drops the InertialModule subscription. The receiver object itself stays alive.
void InertialSettingsDlg::about_to_exit()
{
    stop_all_timers();
    if (message_receiver)
        message_receiver->unsubscribe();
}

// Chooses the first matching state: protocol below 1.12, configuration locked, inertial
// unavailable, or the full sensor setup. Each branch ends in a modal exec whose result is
// returned.
int InertialSettingsDlg::update_and_exec()
{
    // Marks the sensor table so that page 0 re-reads it when the toolbox next returns there.
    table_outdated = true;
    inertial_available = false;
    ui.toolBox->setCurrentIndex(0);
    ui.progressBar->setValue(0);
    ui.progressBar->setEnabled(false);
    ui.progressBar->setFormat(QString());
    ui.label_error3->hide();
    transceiver_present = false;

    config_locked = is_config_locked();

    // Shared ending of the three restricted states: hides the scan progress and disables the body,
    // sensor-list and calibration controls before enableInertialControls runs.
    const auto closingSteps = [this]() {
        ui.progressBar->hide();
        for (QWidget *w : {static_cast<QWidget *>(ui.spinBox_numBodies), static_cast<QWidget *>(ui.tableWidget_bodies),
                           static_cast<QWidget *>(ui.tableWidget_sensors), static_cast<QWidget *>(ui.pushButton_select),
                           static_cast<QWidget *>(ui.pushButton_deselect), static_cast<QWidget *>(ui.pushButton_filter),
                           static_cast<QWidget *>(ui.pushButton_calibration),
                           static_cast<QWidget *>(ui.pushButton_inertialSensorCalibration),
                           static_cast<QWidget *>(ui.pushButton_hybridBodyCalibration)})
            w->setEnabled(false);
        enableInertialControls();
    };

    // In this state only the table stays enabled, and it is not refreshed from the Controller.
    if (!protocolAtLeast(1, 12)) {
        ui.label_error->setText(
            redBold(tr("This controller does not support hybrid sensors - please update your controller")));
        disable_sensor_controls();
        ui.tableWidget->setEnabled(true);
        closingSteps();
        return exec();
    }

    // A locked configuration is still read (wake-up modes, table, frequency) for viewing, but
    // every control that changes it is disabled.
    if (config_locked) {
        setWindowIcon(icon_lock);
        // The line would otherwise keep what the last opening left there.
        ui.label_error->setText(tr("The active configuration is locked."));
        get_all_wakeup_modes();
        update_table();
        update_wakeup_and_frequency();
        set_frequency_limit();
        disable_sensor_controls();
        ui.tableWidget->setEnabled(false);
        closingSteps();
        return exec();
    }

    // Restores the parent's icon, because an earlier locked opening may have left the lock icon on
    // the window.
    setWindowIcon(parent_widget ? parent_widget->windowIcon() : QIcon());
    inertial_available = is_inertial_available();

    // The body count and the table are refreshed for viewing, and body selection is turned off.
    if (!inertial_available) {
        ui.label_error->setText(redBold(tr("Hybrid tracking is not available!")));
        disable_sensor_controls();
        update_spinBox_numBodies();
        update_table();
        ui.tableWidget->setEnabled(true);
        closingSteps();
        ui.tableWidget_bodies->setSelectionMode(QAbstractItemView::NoSelection);
        return exec();
    }

    // An earlier opening in another state may have hidden the scan progress.
    ui.progressBar->show();
    ui.pushButton_warmup->setEnabled(false);
    get_all_wakeup_modes();
    ui.label_error->setText(QString());
    update_spinBox_numBodies();
    update_table();
    update_wakeup_and_frequency();

    // Channel scanning depends on a transceiver, and this is checked once per opening.
    transceiver_present = isTransceiverPresent();
    ui.pushButton_scanAvailableChannels->setEnabled(transceiver_present);
    ui.pushButton_addSensor->setEnabled(true);
    ui.comboBox_mode->setEnabled(true);
    set_frequency_limit();
    ui.doubleSpinBox_frequency->setEnabled(true);
    ui.tableWidget->setEnabled(true);

    // A first row refresh after 250 ms, then one every 2 seconds from timer_update_buttons.
    QTimer::singleShot(250, this, &InertialSettingsDlg::update_buttons);
    timer_update_buttons->start();

    // During an active warm-up the sensor-changing controls are locked, the button offers to stop
    // it, and battery and temperature are read at once and then every 2 seconds. Otherwise the
    // absent-sensor poll runs instead.
    if (!is_warmup_active()) {
        timer_sensors_not_present->start();
        ui.pushButton_warmup->setText(tr("Warmup start"));
    } else {
        ui.pushButton_warmup->setText(tr("Warmup stop"));
        ui.tableWidget->setEnabled(false);
        ui.pushButton_addSensor->setEnabled(false);
        ui.pushButton_scanAvailableChannels->setEnabled(false);
        ui.doubleSpinBox_frequency->setEnabled(false);
        ui.comboBox_mode->setEnabled(false);
        set_temperature_and_battery_of_all_sensor();
        timer_battery_temperature->start();
    }

    ui.spinBox_numBodies->setEnabled(true);
    ui.tableWidget_bodies->setEnabled(true);
    ui.tableWidget_sensors->setEnabled(true);
    ui.pushButton_select->setEnabled(true);
    ui.pushButton_deselect->setEnabled(true);
    storeMaxNumberOfBodies();
    update_tableWidget_bodies();
    ui.tableWidget_bodies->setSelectionMode(QAbstractItemView::SingleSelection);
    update_tableWidget_sensors();
    activate_body_buttons();

    tracking_pulse_changed = false;
    enableInertialControls();
    update_spinBox_frequency();
    update_comboBox_inertialSensor();
    update_radioButtonsInertial();

    return exec();
}

// What changes the sensors: scanning, adding, the mode, warm-up and the frequency.
void InertialSettingsDlg::disable_sensor_controls()
{
    ui.pushButton_scanAvailableChannels->setEnabled(false);
    ui.pushButton_addSensor->setEnabled(false);
    ui.comboBox_mode->setEnabled(false);
    ui.pushButton_warmup->setEnabled(false);
    ui.doubleSpinBox_frequency->setEnabled(false);
}

// On each poll, availability is checked first. If hybrid tracking has been lost, the dialog drops
// to the unavailable state and stops every timer, so polling stays off until the next opening.
void InertialSettingsDlg::update_buttons()
{
    if (!is_inertial_available()) {
        ui.label_error->setText(redBold(tr("Hybrid tracking is not available!")));
        disable_sensor_controls();
        ui.tableWidget->setEnabled(true);
        ui.progressBar->hide();
        update_table();
        stop_all_timers();
        return;
    }
    // Row refreshes pause while a rename is armed or while the warm-up battery and temperature
    // timer is running.
    if (rename_armed || timer_battery_temperature->isActive())
        return;
    for (int row = 0; row < ui.tableWidget->rowCount(); ++row) {
        QTableWidgetItem *item = ui.tableWidget->item(row, 0);
        if (!item)
            continue;
        // The first three words of column 0's UserRole+1 list form the description; for example,
        // the words A, B, C, D give "A B C". Rows with fewer than three words are skipped.
        const QStringList words = item->data(Qt::UserRole + 1).toStringList();
        if (words.size() < 3)
            continue;
        const QString description = words.mid(0, 3).join(QLatin1Char(' '));
        // Presence is asked once per row, and the same answer feeds all six column updates.
        const bool present = isSensorPresent(description);
        update_four_columns(row, description, present);
        update_temperature(row, description, present);
        update_battery(row, description, present);
        update_firmware(row, description, present);
        update_wakeup_combo(row, description, present);
        update_sensor_channel(row, description, present);
    }
}

// Each page refreshes what it shows when it is selected, and the tracking pulse settings are sent
// after every page change.
void InertialSettingsDlg::on_toolBox_currentChanged(int index)
{
    switch (index) {
    case 0:
        // Page 0 re-reads only when it is marked outdated, for example after a sensor calibration.
        if (table_outdated) {
            update_spinBox_numBodies();
            update_table();
        }
        break;
    case 1:
        update_tableWidget_bodies();
        update_tableWidget_sensors();
        activate_pushButton_select();
        activate_pushButton_deselect();
        break;
    case 2:
        enableInertialControls();
        update_spinBox_frequency();
        update_comboBox_inertialSensor();
        update_radioButtonsInertial();
        break;
    default:
        break;
    }
    sendTrackingPulseSettingsToObx();
}

void InertialSettingsDlg::keyPressEvent(QKeyEvent *event)
{
    // Keys 1 to 3 jump to a page. F3 and F4 both step forward and wrap around: with 3 pages, index
    // 2 goes to (2+1)%3 = 0. Escape goes through close() rather than the default reject, so
    // closeEvent runs.
    const int pages = ui.toolBox->count();
    switch (event->key()) {
    case Qt::Key_1:
        ui.toolBox->setCurrentIndex(0);
        return;
    case Qt::Key_2:
        ui.toolBox->setCurrentIndex(1);
        return;
    case Qt::Key_3:
        ui.toolBox->setCurrentIndex(2);
        return;
    case Qt::Key_F3:
    case Qt::Key_F4:
        // Guards the modulo against a toolbox with no pages.
        if (pages > 0)
            ui.toolBox->setCurrentIndex((ui.toolBox->currentIndex() + 1) % pages);
        return;
    case Qt::Key_Escape:
        on_pushButton_exit_clicked();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// Stopping the timers and sending the tracking pulse settings here means the window's close button
// ends the same way as Exit and Escape do.
void InertialSettingsDlg::closeEvent(QCloseEvent *event)
{
    stop_all_timers();
    sendTrackingPulseSettingsToObx();
    QDialog::closeEvent(event);
}

void InertialSettingsDlg::on_pushButton_exit_clicked()
{
    close();
}

void InertialSettingsDlg::activate_pushButton_calibration()
{
    // Needs at least one body and a current row.
    ui.pushButton_calibration->setEnabled(ui.tableWidget_bodies->rowCount() > 0 &&
                                          ui.tableWidget_bodies->currentRow() >= 0);
}

void InertialSettingsDlg::on_pushButton_calibration_clicked()
{
    const int row = ui.tableWidget_bodies->currentRow();
    if (row < 0 || !io_manager)
        return;
    // Rows count from 0, while body names count from 1 and use two digits: row 4 becomes b05.
    const QByteArray text = busBytes(QStringLiteral("OpenBodyCalDialog standard b%1")
                                         .arg(row + 1, 2, 10, QLatin1Char('0')));
    // The body calibration opens from its own event loop turn; sending before
    // hiding lets the dialog stay open when no one takes the request.
    if (io_manager->transmit_message("BodyCalModule", "InertialModule", 1, text.constData()) < 0) {
        // The failure goes to the event line.
        report(tr("Error: Unable to open the body calibration: the body calibration module is not loaded"));
        return;
    }
    // Hiding keeps the dialog's state, so onReceiveReopen can show it again after the body
    // calibration.
    hide();
}

// Runs when the reopen message arrives. It refreshes only the bodies table and the buttons that
// depend on a body, then runs the dialog modally again without update_and_exec, so the other pages
// keep their last state.
void InertialSettingsDlg::onReceiveReopen()
{
    update_tableWidget_bodies();
    activate_pushButton_filter();
    activate_pushButton_hybridBodyCalibration();
    activate_pushButton_inertialSensorCalibration();
    exec();
}

void InertialSettingsDlg::on_pushButton_inertialSensorCalibration_clicked()
{
    // A temporary calibration dialog is created with this dialog's parent, run modally and
    // deleted. The sensor table is then marked outdated so that page 0 re-reads it.
    auto *dlg = new InertialCalibrationDlg(io_manager, parent_widget, backend_versions);
    dlg->update_and_exec();
    table_outdated = true;
    delete dlg;
}
