/*
 * Runs the Controller's gyro calibration of the inertial sensors on active standard bodies.
 * rebuild checks protocol, inertial availability, hybrid bodies and room calibration, then
 * update_table lists one row for each body with a sensor. The full sensor identifier is kept in
 * the device cell's user data. Calibrate sends yes or no for each row and starts the run. A 200 ms
 * timer then polls the run state and each sensor's progress, filling residuals and making Accept
 * cells checkable until the state reads none or err. Apply takes over the ticked results one at a
 * time. A 1 s timer follows warm-up and rebuilds when it ends, deferring during a run.
 */
#include "InertialCalibrationDlg.h"

#include "ControllerNumber.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"
#include "InertialCalibrationHelpDlg.h"
#include "InertialCalibrationResultDlg.h"
#include "InertialCommon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>

#include <cmath>
#include <cstring>

namespace {
// Counts read from the Controller: bounded before they run a loop.
const int kMaxListed = 99;
// Failed state polls in a row after which the run counts as failed.
const int kMaxStatusFailures = 5;

// Wraps a message in bold red rich text for label_error.
QString red(const QString &message)
{
    return QStringLiteral("<b><font color=red>") + message + QStringLiteral("</font></b>");
}

// The cell is unchecked and has no flags, so hasFlags reads it as inactive until update_table or
// set_residual gives it flags.
QTableWidgetItem *checkCell()
{
    auto *item = new QTableWidgetItem;
    item->setFlags(Qt::NoItemFlags);
    item->setCheckState(Qt::Unchecked);
    return item;
}
} // namespace

InertialCalibrationDlg::InertialCalibrationDlg(IOManager *io_, QWidget *parent, BackendVersions *versions_)
    : QDialog(parent), io(io_), parent_widget(parent), versions(versions_)
{
    ui.setupUi(this);
    lock_icon = QIcon(QStringLiteral(":/lock.png"));
    sensor_enabled_icon = QIcon(QStringLiteral(":/inertial_en.png"));
    sensor_disabled_icon = QIcon(QStringLiteral(":/inertial_dis.png"));
    setup_table();
    // Poll interval of a running calibration; finishRun stops the timer.
    measure_timer.setInterval(200);
    connect(&measure_timer, &QTimer::timeout, this, &InertialCalibrationDlg::do_measure);
    // Warm-up progress is polled once a second while the warm-up is active.
    warmup_timer.setInterval(1000);
    connect(&warmup_timer, &QTimer::timeout, this, &InertialCalibrationDlg::warmup_update);
}

InertialCalibrationDlg::~InertialCalibrationDlg()
{
    warmup_timer.stop();
    measure_timer.stop();
}

void InertialCalibrationDlg::report(const QString &text)
{
    sendEventLine(io, text);
}

void InertialCalibrationDlg::setup_table()
{
    QTableWidget *t = ui.tableWidget;
    // The Col* constants index this header list. Vendor is hidden but still filled, and Apply
    // reads it.
    t->setColumnCount(ColCount);
    t->setRowCount(0);
    t->setHorizontalHeaderLabels({QStringLiteral("Device ID"), QStringLiteral("Vendor"), QStringLiteral("Model"),
                                  QStringLiteral("Name"), QStringLiteral("Residual [deg]"), QStringLiteral("Calibrate"),
                                  QStringLiteral("Accept")});
    t->setColumnHidden(ColVendor, true);
    QHeaderView *h = t->horizontalHeader();
    for (int c : {ColDevice, ColVendor, ColModel, ColResidual})
        h->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(ColName, QHeaderView::Stretch);
    h->setSectionResizeMode(ColCalibrate, QHeaderView::Fixed);
    h->setSectionResizeMode(ColAccept, QHeaderView::Fixed);
    h->setSectionsClickable(false);
    t->verticalHeader()->setSectionsClickable(false);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// A missing cell counts as unchecked.
bool InertialCalibrationDlg::isChecked(int row, int column) const
{
    const QTableWidgetItem *item = ui.tableWidget->item(row, column);
    return item && item->checkState() == Qt::Checked;
}

// True for any flag set. A cell from checkCell, or one taken over in Apply, has none and so counts
// as inactive even when ticked.
bool InertialCalibrationDlg::hasFlags(int row, int column) const
{
    const QTableWidgetItem *item = ui.tableWidget->item(row, column);
    return item && item->flags() != Qt::NoItemFlags;
}

bool InertialCalibrationDlg::is_config_locked()
{
    // When inertialProtocolAtLeast(versions, 1, 9) is false, the Controller is not asked and the
    // configuration counts as unlocked.
    return inertialProtocolAtLeast(versions, 1, 9) && io->get_par_is_no("config is_changeable");
}

bool InertialCalibrationDlg::is_inertial_available()
{
    return inertialProtocolAtLeast(versions, 1, 12) && io->get_par_is_yes("inertial available");
}

bool InertialCalibrationDlg::is_hybrid_body_available()
{
    int count = 0;
    // A failed count query means zero sensors. The count is clamped to 0..99, so a wild reply
    // cannot run the loop long.
    if (io->get_par_i(&count, "inertial number_of_sensors") != 0)
        count = 0;
    count = qBound(0, count, kMaxListed);
    for (int i = 1; i <= count; ++i) {
        char sensor[IOManager::kReplySize] = {0};
        // Sensors are asked by a two-digit index: i=7 sends "inertial sensor d07". A failure shows
        // one box for that sensor and the loop goes on.
        if (io->get_par(sensor, "inertial sensor d%.2d", i) != 0) {
            QMessageBox::information(this, QStringLiteral("Information"),
                                     QStringLiteral("Could not get informations of sensor %1").arg(i), QMessageBox::Ok);
            continue;
        }
        char body[IOManager::kReplySize] = "none";
        if (io->get_par(body, "inertial body_of_sensor %s", sensor) != 0)
            continue;
        // Any sensor sitting on a body ends the search as true.
        if (std::strcmp(body, "none") != 0)
            return true;
    }
    return false;
}

bool InertialCalibrationDlg::is_warmup_active()
{
    char value[IOManager::kReplySize] = {0};
    // A failed query is reported and counts as no warm-up; only the exact reply "yes" counts as
    // active.
    if (io->get_par(value, "inertial warmup") != 0) {
        report(QStringLiteral("Could not get warmup status"));
        return false;
    }
    return std::strcmp(value, "yes") == 0;
}

double InertialCalibrationDlg::get_warmup_status()
{
    double value = 0.0;
    // A failed query gives 0.0, which rebuild then treats as not warmed up.
    if (io->get_par_d(&value, "inertial warmup_status") != 0) {
        report(QStringLiteral("Could not get warmup status"));
        return 0.0;
    }
    return value;
}

bool InertialCalibrationDlg::isSensorPresent(const char *sensor)
{
    bool present = false;
    // A failed query is reported and the sensor counts as absent.
    if (io->get_par_yn(&present, "inertial sensor_present %s", sensor) != 0) {
        report(QStringLiteral("Error ln751: Unable to get informations of sensor"));
        return false;
    }
    return present;
}

QString InertialCalibrationDlg::get_sensorVendorID_from_row(int row)
{
    // The cell text holds only the unquoted serial; the full identifier the Controller expects
    // sits in UserRole.
    const QTableWidgetItem *item = ui.tableWidget->item(row, ColDevice);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

QString InertialCalibrationDlg::getBodyDesc(const QString &body)
{
    // The fallback name keeps the first word and the second word with every 'b' removed: "standard
    // b03" gives "standard body 03".
    return QStringLiteral("%1 body %2").arg(body.section(' ', 0, 0), body.section(' ', 1, 1).remove(QLatin1Char('b')));
}

void InertialCalibrationDlg::enableDialog(bool enable, QString message)
{
    // A locked configuration overrides enable. The lock icon is shown and every control goes off,
    // and the message is not displayed.
    if (config_locked) {
        setWindowIcon(lock_icon);
        enable = false;
    } else {
        setWindowIcon(parent_widget ? parent_widget->windowIcon() : QIcon());
        // Enabling resets the controls for a freshly listed table: Calibrate on, Apply off,
        // calibrate-all ticked and the error label hidden.
        if (enable) {
            ui.label_error->setText(QString());
            ui.label_error->hide();
            ui.pushButton_calibrate->setEnabled(true);
            ui.pushButton_apply->setEnabled(false);
            // If the box was unticked, this fires on_checkBox_calibrateAll_stateChanged, which,
            // when react_calibrate_all is set, ticks every row with a flagged Calibrate cell.
            ui.checkBox_calibrateAll->setChecked(true);
            ui.checkBox_calibrateAll->setEnabled(true);
            ui.tableWidget->setEnabled(true);
            ui.checkBox_acceptAll->setEnabled(true);
            ui.progressBar->setEnabled(false);
            return;
        }
        ui.label_error->setText(red(message));
        ui.label_error->show();
    }
    // The disabled state also turns Cancel off, so closeEvent and Escape treat the dialog as idle.
    ui.pushButton_calibrate->setEnabled(false);
    ui.pushButton_apply->setEnabled(false);
    ui.pushButton_cancel->setEnabled(false);
    ui.checkBox_acceptAll->setEnabled(false);
    ui.checkBox_calibrateAll->setEnabled(false);
    ui.progressBar->setEnabled(false);
    ui.tableWidget->setEnabled(false);
}

void InertialCalibrationDlg::update_table()
{
    QTableWidget *t = ui.tableWidget;
    // Rows are rebuilt from scratch. calibrated_body_found is set only at the end, to whether any
    // listed sensor has a hand-eye calibration.
    t->setRowCount(0);
    int count = 0;
    // A failed query or no bodies leaves the list empty, with no hybrid calibration found.
    if (io->get_par_i(&count, "standard number_of_bodies") != 0 || count < 1) {
        calibrated_body_found = false;
        return;
    }
    count = qMin(count, kMaxListed);
    bool found = false;
    const Qt::ItemFlags present_flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    for (int b = 1; b <= count; ++b) {
        // Body names use two digits: b=3 gives "standard b03".
        const QString body = QStringLiteral("standard b%1").arg(b, 2, 10, QLatin1Char('0'));
        const QByteArray bodyText = controllerBytes(body);
        bool active = false;
        // A failed query is reported, and the body is then skipped as inactive.
        if (io->get_par_yn(&active, "body active %s", bodyText.constData()) != 0) {
            report(QStringLiteral("Could not get information body %1 is active").arg(body));
            active = false;
        }
        if (!active)
            continue;
        char sensor[IOManager::kReplySize] = {0};
        if (io->get_par(sensor, "body inertial_sensor %s", bodyText.constData()) != 0) {
            report(QStringLiteral("Could not get sensor of body: ") + body);
            return;
        }
        // Bodies without a sensor get no row.
        if (std::strcmp(sensor, "none") == 0)
            continue;
        const QString identifier = controllerText(sensor);
        // An identifier of fewer than three words is listed with the missing words empty.
        QStringList words = identifier.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        while (words.size() < 3)
            words << QString();
        char descText[IOManager::kReplySize] = {0};
        if (io->get_par(descText, "body desc %s", bodyText.constData()) != 0) {
            report(QStringLiteral("Could not get description of body: ") + body);
            return;
        }
        // The description loses its double quotes; when nothing is left, getBodyDesc supplies a
        // name.
        QString desc = controllerText(descText).remove(QLatin1Char('"'));
        if (desc.isEmpty())
            desc = getBodyDesc(body);

        const int row = t->rowCount();
        t->setRowCount(row + 1);
        t->setRowHeight(row, 20);
        // The check cells exist from the start without flags, so that a row
        // whose fill ends early counts as neither selected nor acceptable.
        t->setItem(row, ColCalibrate, checkCell());
        t->setItem(row, ColAccept, checkCell());
        const bool present = isSensorPresent(sensor);
        // An absent sensor's row stays listed but is only selectable, not enabled, and shows the
        // disabled icon.
        const Qt::ItemFlags flags = present ? present_flags : Qt::ItemFlags(Qt::ItemIsSelectable);
        auto *device = new QTableWidgetItem(present ? sensor_enabled_icon : sensor_disabled_icon,
                                            QString(words.at(2)).remove(QLatin1Char('\'')));
        device->setData(Qt::UserRole, identifier);
        const QByteArray vendorWord = controllerBytes(words.at(0)), modelWord = controllerBytes(words.at(1));
        char text[IOManager::kReplySize] = {0};
        QString vendor = words.at(0);
        // The vendor and model descriptions fall back to the raw identifier words when their
        // queries fail.
        if (io->get_par(text, "inertial sensor_vendor_desc %s", vendorWord.constData()) == 0)
            vendor = controllerText(text);
        QString model = words.at(1);
        if (io->get_par(text, "inertial sensor_model_desc %s %s", vendorWord.constData(), modelWord.constData()) == 0)
            model = controllerText(text);
        // Each cells[c] is set into column c for c from ColDevice to ColResidual, so this array
        // must follow the order of those constants, starting at index 0.
        QTableWidgetItem *cells[] = {device, new QTableWidgetItem(vendor.remove(QLatin1Char('"'))),
                                     new QTableWidgetItem(model.remove(QLatin1Char('"'))), new QTableWidgetItem(desc),
                                     new QTableWidgetItem(QString())};
        for (int c = ColDevice; c <= ColResidual; ++c) {
            cells[c]->setFlags(flags);
            t->setItem(row, c, cells[c]);
        }

        char handeye[IOManager::kReplySize] = {0};
        if (io->get_par(handeye, "inertial sensor_handeye %s", sensor) != 0) {
            report(QStringLiteral("Could not get hybrid calibration of sensor: ") + identifier);
            return;
        }
        // Only a sensor that already has a hand-eye calibration can be gyro-calibrated. It is
        // ticked and made checkable only when present, but an absent one still makes found true.
        if (std::strcmp(handeye, "none") != 0) {
            found = true;
            if (present) {
                QTableWidgetItem *calibrate = t->item(row, ColCalibrate);
                calibrate->setCheckState(Qt::Checked);
                calibrate->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            }
        }
    }
    calibrated_body_found = found;
}

void InertialCalibrationDlg::rebuild()
{
    ui.tableWidget->clearContents();
    ui.tableWidget->setRowCount(0);
    ui.progressBar->setValue(0);
    // The bar's text names a running calibration only.
    ui.progressBar->setTextVisible(false);
    ui.progressBar_warmup->setValue(0);
    ui.progressBar_warmup->hide();
    // Each check that fails disables the dialog with its own message and stops, in this order:
    // protocol, inertial availability, hybrid bodies, room calibration.
    config_locked = is_config_locked();
    if (!inertialProtocolAtLeast(versions, 1, 12)) {
        inertial_available = false;
        enableDialog(false, QStringLiteral("This controller does not support hybrid sensors - please update your controller"));
        return;
    }
    inertial_available = is_inertial_available();
    if (!inertial_available) {
        enableDialog(false, QStringLiteral("Hybrid tracking is not available"));
        return;
    }
    hybrid_body_available = is_hybrid_body_available();
    if (!hybrid_body_available) {
        enableDialog(false, QStringLiteral("No hybrid body is available"));
        return;
    }
    char room[IOManager::kReplySize] = {0};
    // An unanswered query is reported and does not block: the Controller
    // refuses the start itself when its room calibration is missing.
    if (io->get_par(room, "cal available inertial_gyro") != 0)
        report(QStringLiteral("Could not get calibration information"));
    else if (std::strcmp(room, "no") == 0) {
        enableDialog(false, QStringLiteral("No valid room calibration"));
        return;
    }
    // Only the exact reply "no" blocks here.
    update_table();
    if (calibrated_body_found)
        enableDialog(true, QString());
    else
        enableDialog(false, QStringLiteral("No active body with hybrid calibration found"));
    // Turns Calibrate off again when no row is both ticked and checkable. It does nothing after a
    // disabling enableDialog, because the table is then disabled.
    set_calibrate_button_enabled_if_possible();
    // During warm-up the bar is filled at once, and then each second by the timer.
    if (is_warmup_active()) {
        ui.progressBar_warmup->show();
        ui.progressBar->setValue(0);
        warmup_update();
        warmup_timer.start();
    }
    // The warning also appears while the warm-up bar runs. A failed status query reads 0.0 and so
    // triggers it too.
    if (get_warmup_status() < 0.95 && calibrated_body_found) {
        ui.label_error->setText(red(QStringLiteral(
            "Not all sensors have been warmed up, to get a valid calibration please start the warmup!")));
        ui.label_error->show();
    }
}

int InertialCalibrationDlg::update_and_exec()
{
    // Drops a refresh left over from an earlier session so it does not fire at the first run end
    // of this one.
    refresh_after_run = false;
    rebuild();
    return exec();
}

void InertialCalibrationDlg::set_calibrate_button_enabled_if_possible()
{
    // A locked configuration or a disabled table leaves Calibrate as enableDialog set it.
    if (config_locked || !ui.tableWidget->isEnabled())
        return;
    bool any = false;
    for (int r = 0; r < ui.tableWidget->rowCount() && !any; ++r)
        any = isChecked(r, ColCalibrate) && hasFlags(r, ColCalibrate);
    ui.pushButton_calibrate->setEnabled(any);
}

void InertialCalibrationDlg::set_apply_button_enabled_if_possible()
{
    bool any = false;
    for (int r = 0; r < ui.tableWidget->rowCount() && !any; ++r)
        any = isChecked(r, ColAccept) && hasFlags(r, ColAccept);
    // Even with a ticked result, a locked configuration keeps Apply off.
    ui.pushButton_apply->setEnabled(any && !config_locked);
}

void InertialCalibrationDlg::resetBackgroundTableWidgets()
{
    for (int r = 0; r < ui.tableWidget->rowCount(); ++r)
        if (QTableWidgetItem *item = ui.tableWidget->item(r, ColDevice))
            item->setBackground(Qt::transparent);
}

void InertialCalibrationDlg::on_pushButton_calibrate_clicked()
{
    QTableWidget *t = ui.tableWidget;
    // Per-run counters are reset before any row is sent.
    ui.progressBar->setValue(0);
    sensor_selected = false;
    calibrating_count = 0;
    last_progress = 0.0;
    status_failures = 0;
    // Every row is sent yes or no, which clears marks left from a previous run. A failed set stops
    // at that row: earlier rows stay sent and no run starts.
    for (int r = 0; r < t->rowCount(); ++r) {
        const QString id = get_sensorVendorID_from_row(r);
        const QByteArray idText = controllerBytes(id);
        const bool selected = isChecked(r, ColCalibrate) && hasFlags(r, ColCalibrate);
        if (io->set_par("inertial sensor_gyro_calibrate %s %s", idText.constData(), selected ? "yes" : "no") != 0) {
            report(QStringLiteral("Could not set calibration of sensor: ") + id);
            return;
        }
        if (selected) {
            // Yellow marks a sensor in the run. Its old residual is cleared and its Accept cell
            // loses its flags, so an old result cannot be taken over while the run goes on.
            t->item(r, ColDevice)->setBackground(Qt::yellow);
            t->item(r, ColResidual)->setText(QString());
            sensor_selected = true;
            // The flag change reaches on_tableWidget_itemChanged, which ignores cells without
            // flags.
            t->item(r, ColAccept)->setFlags(Qt::NoItemFlags);
            ++calibrating_count;
        } else if (QTableWidgetItem *item = t->item(r, ColDevice)) {
            item->setBackground(Qt::transparent);
        }
    }
    // With no row selected nothing starts, and the rows keep the marks set above.
    if (!sensor_selected)
        return;
    char reply[IOManager::kReplySize] = {0};
    if (io->execute_cmd(reply, "%s", "orvena2 cal inertial_gyro start") != 0) {
        report(QStringLiteral("Could not start calibration of sensor"));
        return;
    }
    // Any other reply leaves the dialog idle, with the rows still coloured and their Accept cells
    // cleared.
    if (std::strcmp(reply, "orvena2 ok") != 0)
        return;
    // From here on, an enabled Cancel marks a running calibration; closeEvent, keyPressEvent,
    // on_tableWidget_itemChanged and warmup_update all test it.
    ui.pushButton_cancel->setEnabled(true);
    ui.pushButton_apply->setEnabled(false);
    ui.pushButton_calibrate->setEnabled(false);
    ui.pushButton_exit->setEnabled(false);
    ui.progressBar->setEnabled(true);
    ui.progressBar->setTextVisible(true);
    measure_timer.start();
}

void InertialCalibrationDlg::finishRun(bool normalEnd)
{
    // Used for a normal end, an error state, a cancel and too many failed polls.
    measure_timer.stop();
    resetBackgroundTableWidgets();
    if (normalEnd)
        setAcceptDefaultStatus();
    ui.progressBar->setTextVisible(false);
    ui.progressBar->setValue(normalEnd ? 100 : 0);
    ui.pushButton_cancel->setEnabled(false);
    ui.pushButton_calibrate->setEnabled(true);
    ui.pushButton_exit->setEnabled(true);
    // With a count of zero, a timer tick still queued does nothing.
    calibrating_count = 0;
    set_apply_button_enabled_if_possible();
    // A warm-up that ended during the run: the refresh it asked for, unless
    // it would throw away new results the operator has yet to take over.
    if (refresh_after_run && !ui.pushButton_apply->isEnabled()) {
        refresh_after_run = false;
        rebuild();
    }
}

void InertialCalibrationDlg::do_measure()
{
    // A tick before a run, or after finishRun, returns at once.
    if (calibrating_count == 0)
        return;
    QTableWidget *t = ui.tableWidget;
    char state[IOManager::kReplySize] = {0};
    if (io->get_par(state, "status active") != 0) {
        // The Controller may still calibrate: wait for an answer, and give up
        // only after several failures in a row.
        if (++status_failures >= kMaxStatusFailures) {
            report(QStringLiteral("Error: Unable to get calibration status"));
            finishRun(false);
        }
        return;
    }
    status_failures = 0;
    for (int r = 0; r < t->rowCount(); ++r) {
        // Only rows that are ticked and flagged, and that the Controller still marks "yes", are
        // polled.
        if (!isChecked(r, ColCalibrate) || !hasFlags(r, ColCalibrate))
            continue;
        const QString id = get_sensorVendorID_from_row(r);
        const QByteArray idText = controllerBytes(id);
        char taking[IOManager::kReplySize] = "no";
        if (io->get_par(taking, "inertial sensor_gyro_calibrate %s", idText.constData()) != 0)
            std::strcpy(taking, "no");
        if (std::strcmp(taking, "yes") != 0)
            continue;
        double progress = 0.0;
        if (io->get_par_d(&progress, "inertial sensor_gyro_progress %s", idText.constData()) != 0) {
            report(QStringLiteral("Could not get progress of calibration of sensor: ") + id);
            continue;
        }
        const QTableWidgetItem *accept = t->item(r, ColAccept);
        const bool acceptable = accept && (accept->flags() & Qt::ItemIsUserCheckable) && (accept->flags() & Qt::ItemIsEnabled);
        const QTableWidgetItem *residualCell = t->item(r, ColResidual);
        // A row is read once: at the start its Accept cell has no flags and its residual is empty.
        // After set_residual it has both, so later ticks skip it.
        if (progress >= 1.0 && !acceptable && (!residualCell || residualCell->text().isEmpty())) {
            double residual = 0.0;
            if (io->get_par_d(&residual, "inertial new_sensor_gyro_residual %s", idText.constData()) == 0)
                set_residual(r, residual);
            else
                report(QStringLiteral("Could not set get new residual of sensor: ") + id);
        }
    }
    // The bar only moves forward; a value below the last one seen is ignored. For example, 0.473
    // floors to 47, which is passed to controllerInt with the bounds 0 and 100.
    double overall = 0.0;
    if (io->get_par_d(&overall, "status progress") != 0) {
        report(QStringLiteral("Could not get progress of calibration"));
    } else if (overall > last_progress) {
        last_progress = overall;
        ui.progressBar->setValue(controllerInt(std::floor(overall * 100.0), 0, 100, 0));
    }
    // The state was read before the sensor loop, so residuals ready on this tick are filled in
    // before finishRun. Any state other than "none" or "err" keeps the polling going.
    if (std::strcmp(state, "none") == 0)
        finishRun(true);
    else if (std::strcmp(state, "err") == 0)
        finishRun(false);
}

void InertialCalibrationDlg::set_residual(int row, double residual)
{
    QTableWidget *t = ui.tableWidget;
    // Green marks a sensor with a new result.
    if (QTableWidgetItem *device = t->item(row, ColDevice))
        device->setBackground(Qt::green);
    auto *cell = new QTableWidgetItem(QString::number(residual, 'f', 4));
    cell->setFlags(Qt::ItemIsEnabled);
    t->setItem(row, ColResidual, cell);
    QTableWidgetItem *accept = t->item(row, ColAccept);
    // The Accept cell becomes checkable. During a run, on_tableWidget_itemChanged ignores this
    // change because Cancel is enabled.
    accept->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    // With "accept all" ticked, the new result is ticked as soon as it arrives.
    if (ui.checkBox_acceptAll->isChecked()) {
        react_accept_all = false;
        accept->setCheckState(Qt::Checked);
        react_accept_all = true;
    }
}

void InertialCalibrationDlg::setAcceptDefaultStatus()
{
    // Ticks Accept on each row whose residual parses as a number above zero and whose Accept cell
    // has flags; a residual of 0 or an empty cell stays unticked.
    for (int r = 0; r < ui.tableWidget->rowCount(); ++r) {
        const QTableWidgetItem *cell = ui.tableWidget->item(r, ColResidual);
        bool ok = false;
        const double residual = cell ? cell->text().toDouble(&ok) : 0.0;
        if (ok && residual > 0.0 && hasFlags(r, ColAccept))
            ui.tableWidget->item(r, ColAccept)->setCheckState(Qt::Checked);
    }
}

void InertialCalibrationDlg::on_pushButton_cancel_clicked()
{
    char reply[IOManager::kReplySize] = {0};
    if (io->execute_cmd(reply, "%s", "orvena2 cal inertial_gyro stop") != 0) {
        report(QStringLiteral("Could not stop calibration"));
        return;
    }
    // Only an "orvena2 ok" reply ends the run. After a failure or another reply, Cancel stays on
    // and polling continues.
    if (std::strcmp(reply, "orvena2 ok") != 0)
        return;
    ui.progressBar->setEnabled(false);
    finishRun(false);
}

void InertialCalibrationDlg::on_pushButton_apply_clicked()
{
    QTableWidget *t = ui.tableWidget;
    setCursor(Qt::WaitCursor);
    QList<CalibrationResult> results;
    // Each ticked, flagged row is accepted on its own. A failed or refused accept still resets the
    // row's mark and clears its Accept cell, but only rows answered "orvena2 ok" reach the result
    // list.
    for (int r = 0; r < t->rowCount(); ++r) {
        if (!isChecked(r, ColAccept) || !hasFlags(r, ColAccept))
            continue;
        const QString id = get_sensorVendorID_from_row(r);
        const QByteArray idText = controllerBytes(id);
        char reply[IOManager::kReplySize] = {0};
        if (io->execute_cmd(reply, "orvena2 inertial accept_new_sensor_gyro %s", idText.constData()) != 0)
            report(QStringLiteral("Could not accept new calirabtion of sensor: ") + id);
        else if (std::strcmp(reply, "orvena2 ok") == 0) {
            auto text = [&](int c) { return t->item(r, c) ? t->item(r, c)->text() : QString(); };
            results.append({text(ColDevice), text(ColVendor), text(ColModel), text(ColName)});
        }
        // A failed reset stops at this row. Later rows stay ticked, Apply is not re-evaluated and
        // no result dialog appears for rows already taken over.
        if (io->set_par("inertial sensor_gyro_calibrate %s no", idText.constData()) != 0) {
            report(QStringLiteral("Could not set calibration of sensor: ") + id);
            unsetCursor();
            return;
        }
        QTableWidgetItem *accept = t->item(r, ColAccept);
        // Flags are cleared before the untick, so both changes reach on_tableWidget_itemChanged as
        // flagless cells and are ignored there.
        accept->setFlags(Qt::NoItemFlags);
        accept->setCheckState(Qt::Unchecked);
        // Taken over: "accept all" would otherwise tick the next run's residuals as they arrive.
        uncheck_acceptAll();
    }
    set_apply_button_enabled_if_possible();
    if (!results.isEmpty()) {
        // Lists each accepted sensor from the table texts, including the hidden vendor column.
        InertialCalibrationResultDlg result(this);
        for (const CalibrationResult &rec : qAsConst(results))
            result.appendSensor(rec.deviceId, rec.vendor, rec.model, rec.name);
        result.exec();
    }
    unsetCursor();
}

void InertialCalibrationDlg::on_checkBox_calibrateAll_stateChanged(int state)
{
    // Off while the dialog sets the box itself. Otherwise every flagged Calibrate cell follows the
    // box, and each change passes through on_tableWidget_itemChanged.
    if (!react_calibrate_all)
        return;
    for (int r = 0; r < ui.tableWidget->rowCount(); ++r)
        if (hasFlags(r, ColCalibrate))
            ui.tableWidget->item(r, ColCalibrate)->setCheckState(state == Qt::Checked ? Qt::Checked : Qt::Unchecked);
}

void InertialCalibrationDlg::on_checkBox_acceptAll_stateChanged(int state)
{
    if (!react_accept_all)
        return;
    for (int r = 0; r < ui.tableWidget->rowCount(); ++r) {
        if (!hasFlags(r, ColAccept))
            continue;
        QTableWidgetItem *accept = ui.tableWidget->item(r, ColAccept);
        // Unticking clears every flagged Accept cell. Ticking ticks only rows whose Calibrate cell
        // is ticked.
        if (state != Qt::Checked)
            accept->setCheckState(Qt::Unchecked);
        else if (isChecked(r, ColCalibrate))
            accept->setCheckState(Qt::Checked);
    }
}

// Unchecks the box alone: the other rows keep their Accept state.
void InertialCalibrationDlg::uncheck_acceptAll()
{
    // With the flag off, on_checkBox_acceptAll_stateChanged returns at once and leaves the cells
    // alone.
    react_accept_all = false;
    ui.checkBox_acceptAll->setChecked(false);
    react_accept_all = true;
}

void InertialCalibrationDlg::on_tableWidget_itemChanged(QTableWidgetItem *item)
{
    // Cells without flags are the dialog's own doing (a start, a take-over),
    // never an operator's choice; the take-over unchecks "accept all" itself.
    if (!item || !item->tableWidget() || ui.pushButton_cancel->isEnabled() || item->flags() == Qt::NoItemFlags)
        return;
    if (item->column() == ColAccept) {
        // For example, unticking one of two results drops "accept all" and leaves Apply on for the
        // other.
        if (item->checkState() != Qt::Checked)
            uncheck_acceptAll();
        set_apply_button_enabled_if_possible();
    } else if (item->column() == ColCalibrate) {
        if (item->checkState() != Qt::Checked) {
            // Unticks the calibrate-all box with its handler disabled, so the other rows keep
            // their ticks.
            react_calibrate_all = false;
            ui.checkBox_calibrateAll->setChecked(false);
            react_calibrate_all = true;
        }
        set_calibrate_button_enabled_if_possible();
    }
}

void InertialCalibrationDlg::warmup_update()
{
    // rebuild calls this once before starting the timer; with the timer inactive, only the bar is
    // updated. On each timer tick, the bar is updated while the warm-up stays active.
    if (!warmup_timer.isActive() || is_warmup_active()) {
        double value = 0.0;
        if (io->get_par_d(&value, "inertial warmup_status") == 0)
            ui.progressBar_warmup->setValue(std::floor(value * 100.0));
        else
            report(QStringLiteral("Error: Unable to get warmup status"));
        return;
    }
    // The warm-up is over, so the dialog is rebuilt, which also re-checks the warm-up warning.
    warmup_timer.stop();
    ui.progressBar_warmup->hide();
    if (ui.pushButton_cancel->isEnabled()) {
        // A refresh now would clear the table and take Cancel away mid-run.
        ui.label_error->setText(QString());
        ui.label_error->hide();
        // finishRun performs the deferred rebuild once Apply is off.
        refresh_after_run = true;
        return;
    }
    rebuild();
}

void InertialCalibrationDlg::set_all_sensor_to_no_gyro()
{
    // With a locked configuration or no inertial support, nothing is reset. Otherwise each listed
    // row is set to "no", and failures are reported and skipped.
    if (config_locked || !is_inertial_available())
        return;
    for (int r = 0; r < ui.tableWidget->rowCount(); ++r) {
        const QString id = get_sensorVendorID_from_row(r);
        const QByteArray idText = controllerBytes(id);
        if (io->set_par("inertial sensor_gyro_calibrate %s no", idText.constData()) != 0)
            report(QStringLiteral("Could not set calibration of sensor: ") + id);
    }
}

void InertialCalibrationDlg::on_pushButton_exit_clicked()
{
    // Goes through closeEvent, which refuses while a run is going.
    close();
}

void InertialCalibrationDlg::on_pushButton_help_clicked()
{
    InertialCalibrationHelpDlg help;
    help.exec();
}

void InertialCalibrationDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Escape during a run (Cancel on, Calibrate off) cancels it, and with Cancel off it closes. In
    // any other case it is swallowed and never reaches QDialog.
    if (inertial_available && hybrid_body_available && ui.pushButton_cancel->isEnabled()
        && !ui.pushButton_calibrate->isEnabled())
        on_pushButton_cancel_clicked();
    else if (!ui.pushButton_cancel->isEnabled())
        close();
}

void InertialCalibrationDlg::closeEvent(QCloseEvent *e)
{
    // The Controller still calibrates: the operator stops it with Cancel first.
    if (ui.pushButton_cancel->isEnabled()) {
        e->ignore();
        return;
    }
    // Leaves no listed sensor marked for gyro calibration on the Controller, then stops both
    // timers.
    set_all_sensor_to_no_gyro();
    measure_timer.stop();
    warmup_timer.stop();
    e->accept();
    QDialog::closeEvent(e);
}
