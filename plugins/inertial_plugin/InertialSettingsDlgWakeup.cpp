// Wake-up modes of the inertial settings dialog: per sensor and for all sensors.
#include "InertialSettingsDlg.h"

#include "ControllerText.h"
#include "IOManager.h"
#include "InertialCommon.h"

#include <QComboBox>
#include <QPointer>
#include <QTableWidget>

namespace {

// Modes are numbered "tNN": larger counts are not believed.
const int kMaxModes = 99;
// Table column of each sensor row that holds its wake-up mode combo box, or a greyed item while
// the sensor is absent.
const int kModeColumn = 6;

// Mode ids as the Controller's replies read them, single quotes included. They key wakeup_modes
// and both sensor maps, and they are the last word of each per-sensor entry's data. kNone is
// unquoted, and kMixed is only a shown text, never an id.
const QString kUsb = QStringLiteral("'wm_usb'");
const QString kTap = QStringLiteral("'wm_tap'");
const QString kRadio = QStringLiteral("'wm_radio'");
const QString kNone = QStringLiteral("none");
const QString kMixed = QStringLiteral("(mixed)");

// Sleep timeout sent with each mode change: 10 for USB, 5 for tap, and 1 for radio or any other
// id, including an empty one.
int sleepTimeoutOf(const QString &mode)
{
    if (mode == kUsb)
        return 10;
    if (mode == kTap)
        return 5;
    return 1;
}

// Third space-separated word of "vendor model serial"; value(2) gives an empty string when there
// are fewer than three words.
QString serialOf(const QString &sensor)
{
    return sensor.split(QLatin1Char(' ')).value(2);
}

// Entries carry "sensor mode" as data. When no entry matches, findData gives -1 and the box is
// left with no current item.
void selectMode(QComboBox *box, const QString &sensor, const QString &mode)
{
    box->setCurrentIndex(box->findData(sensor + QLatin1Char(' ') + mode, Qt::UserRole,
                                       Qt::MatchExactly | Qt::MatchCaseSensitive));
}

int findModeEntry(const QComboBox *box, const QString &data)
{
    return box->findData(data, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// "inertial sensor_present" answered exactly "yes"; a failed query is "no".
bool reachable(IOManager *io, const QString &sensor)
{
    return io->get_par_is_yes("inertial sensor_present %s", controllerBytes(sensor).constData());
}

} // namespace

// Rebuilds wakeup_modes, mapping id to shown text, from the Controller. A failed count leaves the
// map empty and number_of_wakeup_modes unchanged. A failure inside the loop stops it and keeps the
// modes read so far.
void InertialSettingsDlg::get_all_wakeup_modes()
{
    wakeup_modes.clear();
    int count = 0;
    if (io_manager->get_par_i(&count, "inertial number_of_wakeup_modes") != 0) {
        report(tr("Error: Unable to get number of wakeup modes of inertial system"));
        return;
    }
    // Stored before clamping, so it can exceed the number of ids actually queried.
    number_of_wakeup_modes = count;
    if (count < 1)
        return;
    // Ids are queried as t01 to t99, so a count of 120 queries only 99 of them.
    count = qMin(count, kMaxModes);
    for (int t = 1; t <= count; ++t) {
        char id[IOManager::kReplySize] = {0};
        if (io_manager->get_par(id, "inertial wakeup_mode t%.2d", t) != 0) {
            report(tr("Error: Unable to get wakeup modes of inertial system"));
            return;
        }
        char desc[IOManager::kReplySize] = {0};
        if (io_manager->get_par(desc, "inertial wakeup_mode_desc %s", id) != 0) {
            report(tr("Error: Unable to get wakeup description of inertial system"));
            return;
        }
        const QString mode = controllerText(id);
        // "none" gets no entry, so no combo box offers it. Because of the +=, an id returned twice
        // has its second text appended to the first.
        if (mode == kNone)
            continue;
        // Shown text: quotes of either kind removed.
        wakeup_modes[mode] += controllerText(desc).remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
    }
}

// Asks the Controller for the sensor's current mode id. An empty description sends no query. Any
// failure is reported and gives an empty string, which matches no combo entry.
QString InertialSettingsDlg::get_wakeup_modeID_of_sensor(QString description)
{
    if (description.isEmpty())
        return QString();
    char value[IOManager::kReplySize] = {0};
    if (io_manager->get_par(value, "inertial sensor_wakeup_mode %s", controllerBytes(description).constData()) != 0) {
        report(tr("Error: Unable to get wakeup mode of sensor %1").arg(description));
        return QString();
    }
    return controllerText(value);
}

// Adds one entry for each known mode other than none that the Controller says this sensor can use.
// The entry shows the mode's text and carries "sensor mode" as data, e.g. "v m s 'wm_tap'". A
// failed query skips only that mode. With a null box the queries still run but nothing is added.
void InertialSettingsDlg::get_available_wakeup_modes_of_sensor(QString description, QComboBox *box)
{
    const QByteArray sensor = controllerBytes(description);
    for (auto it = wakeup_modes.constBegin(); it != wakeup_modes.constEnd(); ++it) {
        if (it.key() == kNone)
            continue;
        char value[IOManager::kReplySize] = {0};
        if (io_manager->get_par(value, "inertial sensor_wakeup_mode_available %s %s", sensor.constData(),
                                controllerBytes(it.key()).constData())
            != 0) {
            report(tr("Error: Unable to get available wakeup mode of sensor %1").arg(description));
            continue;
        }
        if (qstrcmp(value, "yes") == 0 && box)
            box->addItem(it.value(), description + QLatin1Char(' ') + it.key());
    }
}

// Keeps the row's mode cell in step with the Controller; rows out of range are ignored.
void InertialSettingsDlg::update_wakeup_combo(int _row, QString _sSensorVendorModelSerial, bool present)
{
    QTableWidget *table = ui.tableWidget;
    if (_row < 0 || _row >= table->rowCount())
        return;
    if (!present) {
        // A box made while the sensor was present stays; the cell under it greys.
        QTableWidgetItem *item = table->item(_row, kModeColumn);
        if (!item) {
            item = new QTableWidgetItem;
            table->setItem(_row, kModeColumn, item);
        }
        item->setFlags(Qt::NoItemFlags);
        return;
    }
    auto *box = qobject_cast<QComboBox *>(table->cellWidget(_row, kModeColumn));
    // A box is built only once per row. Later calls only reselect, so its list of modes is not
    // rebuilt when availability changes.
    if (!box) {
        const QString current = get_wakeup_modeID_of_sensor(_sSensorVendorModelSerial);
        box = new QComboBox(this);
        connect(box, &QComboBox::textActivated, this, &InertialSettingsDlg::wakeup_mode_active);
        get_available_wakeup_modes_of_sensor(_sSensorVendorModelSerial, box);
        selectMode(box, _sSensorVendorModelSerial, current);
        table->setCellWidget(_row, kModeColumn, box);
    }
    // Re-read on every call so the box follows a mode changed elsewhere; as a result, a newly
    // built box queries the mode twice.
    selectMode(box, _sSensorVendorModelSerial, get_wakeup_modeID_of_sensor(_sSensorVendorModelSerial));
}

// Handles only rows whose column-0 item holds at least three words under Qt::UserRole + 1. The
// first three words are taken as "vendor model serial".
void InertialSettingsDlg::set_all_sensorWakeupModes_ComboBoxes()
{
    QTableWidget *table = ui.tableWidget;
    for (int r = 0; r < table->rowCount(); ++r) {
        const QTableWidgetItem *item = table->item(r, 0);
        const QStringList words = item ? item->data(Qt::UserRole + 1).toStringList() : QStringList();
        if (words.size() < 3)
            continue;
        const QString sensor = words.mid(0, 3).join(QLatin1Char(' '));
        char value[IOManager::kReplySize] = {0};
        if (io_manager->get_par(value, "inertial sensor_present %s", controllerBytes(sensor).constData()) != 0) {
            // A failed presence query counts as absent, so the row's cell is greyed rather than
            // given a box.
            report(tr("Error: Unable to get informations of sensor"));
            qstrncpy(value, "no", sizeof value);
        }
        update_wakeup_combo(r, sensor, qstrcmp(value, "yes") == 0);
    }
}

// Rebuilds two maps over sensor_list. wakeup_mode_sensors maps each current mode id to its
// sensors; a failed query files the sensor under an empty id. available_mode_sensors maps each
// mode id to the sensors that can use it. A failed availability query drops only that sensor and
// mode pair.
void InertialSettingsDlg::update_available_wakeup_modes()
{
    wakeup_mode_sensors.clear();
    available_mode_sensors.clear();
    for (const sensor &s : qAsConst(sensor_list)) {
        const QString description = s.vendor + QLatin1Char(' ') + s.model + QLatin1Char(' ') + s.serial;
        wakeup_mode_sensors[get_wakeup_modeID_of_sensor(description)] << description;
        for (auto it = wakeup_modes.constBegin(); it != wakeup_modes.constEnd(); ++it) {
            if (it.key() == kNone)
                continue;
            char value[IOManager::kReplySize] = {0};
            if (io_manager->get_par(value, "inertial sensor_wakeup_mode_available %s %s",
                                    controllerBytes(description).constData(), controllerBytes(it.key()).constData())
                != 0) {
                report(tr("Error: Unable to get available wakeup mode of sensor ") + s.serial);
                continue;
            }
            if (qstrcmp(value, "yes") == 0)
                available_mode_sensors[it.key()] << description;
        }
    }
}

// Fills the all-sensors box from the freshly rebuilt maps; with no sensors in sensor_list it stays
// empty.
void InertialSettingsDlg::set_comboBox_available_modes()
{
    QComboBox *box = ui.comboBox_mode;
    box->clear();
    update_available_wakeup_modes();
    if (wakeup_mode_sensors.isEmpty())
        return;

    if (available_mode_sensors.contains(kUsb))
        box->addItem(wakeup_modes.value(kUsb), kUsb);
    const bool tap = available_mode_sensors.contains(kTap);
    const bool radio = available_mode_sensors.contains(kRadio);
    // Tap and radio share one entry when both are offered by any sensors, not necessarily the same
    // one. Its data holds both ids, "'wm_tap' 'wm_radio'", which on_comboBox_mode_activated
    // splits.
    if (tap && radio)
        box->addItem(wakeup_modes.value(kTap) + QLatin1Char(' ') + wakeup_modes.value(kRadio),
                     kTap + QLatin1Char(' ') + kRadio);
    else if (tap)
        box->addItem(wakeup_modes.value(kTap), kTap);
    else if (radio)
        box->addItem(wakeup_modes.value(kRadio), kRadio);

    const bool inUsb = !wakeup_mode_sensors.value(kUsb).isEmpty();
    const bool inTapOrRadio =
        !wakeup_mode_sensors.value(kTap).isEmpty() || !wakeup_mode_sensors.value(kRadio).isEmpty();
    // Selection follows the current modes. Sensors only on USB select the USB entry. USB together
    // with tap or radio (e.g. one sensor on USB, one on tap) adds and selects "(mixed)". Otherwise
    // the tap, radio or combined entry is taken in that order, and -1 leaves no selection; this
    // last case also covers sensors in none of these modes.
    if (inUsb && !inTapOrRadio) {
        box->setCurrentIndex(findModeEntry(box, kUsb));
    } else if (inUsb && inTapOrRadio) {
        box->addItem(kMixed);
        box->setCurrentIndex(box->findText(kMixed, Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else {
        int index = findModeEntry(box, kTap);
        if (index < 0)
            index = findModeEntry(box, kRadio);
        if (index < 0)
            index = findModeEntry(box, kTap + QLatin1Char(' ') + kRadio);
        box->setCurrentIndex(index);
    }
}

// Sets the mode, then the sleep timeout from sleepTimeoutOf, e.g. 'wm_tap' with 5. Returns 0 on
// success, -1 if the mode was not set, and -2 if only the timeout failed, in which case the mode
// is already changed.
int InertialSettingsDlg::set_sensor_wakeup_mode(const QString &description, QString modeId)
{
    const QByteArray sensor = controllerBytes(description);
    const QByteArray mode = controllerBytes(modeId);
    io_manager->configure_next_cmd(false, 10000, true);
    if (io_manager->set_par("inertial sensor_wakeup_mode %s %s", sensor.constData(), mode.constData()) != 0) {
        report(tr("Error: Unable to set wakeup mode of sensor"));
        return -1;
    }
    if (io_manager->set_par("inertial sensor_sleep_timeout %s %d", sensor.constData(), sleepTimeoutOf(modeId)) != 0) {
        report(tr("Error: Unable to set sleep timeout of sensor"));
        return -2;
    }
    return 0;
}

// Slot of each per-sensor box: the activated entry's data gives the sensor and the mode. An
// unreachable sensor is reported and nothing is sent.
void InertialSettingsDlg::wakeup_mode_active(QString text)
{
    // QPointer becomes null if the box is destroyed while the Controller calls below run; the
    // later checks of box rely on this.
    QPointer<QComboBox> box = qobject_cast<QComboBox *>(sender());
    if (text.isEmpty() || !box)
        return;
    wait_cursor_active(true);
    const int index = box ? box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1;
    // Data "v m s 'wm_tap'" splits into four words, giving sensor "v m s" and mode "'wm_tap'".
    // Fewer words, as when no entry matches, end the slot.
    const QStringList words = index >= 0 ? box->itemData(index).toString().split(QLatin1Char(' ')) : QStringList();
    if (words.size() < 4) {
        wait_cursor_active(false);
        return;
    }
    const QString sensor = words.mid(0, 3).join(QLatin1Char(' '));
    const QString mode = words.at(3);
    if (!reachable(io_manager, sensor)) {
        report(tr("Error: Unable to reach sensor") + words.at(2));
        wait_cursor_active(false);
        return;
    }
    // On 0 both views are refreshed. On -1 the box is set back to the mode the Controller reports.
    // On -2 the views are left as they are.
    switch (set_sensor_wakeup_mode(sensor, mode)) {
    case 0:
        set_all_sensorWakeupModes_ComboBoxes();
        set_comboBox_available_modes();
        break;
    case -1: {
        const QString actual = get_wakeup_modeID_of_sensor(sensor);
        if (box)
            selectMode(box, sensor, actual);
        break;
    }
    default:
        break;
    }
    wait_cursor_active(false);
}

// Applies the all-sensors choice to every sensor that supports each chosen id, skipping sensors
// already in that mode. Unreachable sensors are reported and skipped. A failed mode query or
// change stops at once, without refreshing the views.
void InertialSettingsDlg::on_comboBox_mode_activated(QString text)
{
    if (text.isEmpty() || text == kNone)
        return;
    wait_cursor_active(true);
    // "(mixed)" carries no data: one empty id, which no sensor is listed under.
    const QStringList chosen = ui.comboBox_mode->currentData().toString().split(QLatin1Char(' '));
    // A snapshot taken before any change, which the loops below walk.
    const QMap<QString, QStringList> supported = available_mode_sensors;
    // Ids run in the order of the data. For the combined entry, a sensor supporting both is first
    // set to tap; in the radio pass tap differs from radio, so it is set again and ends on radio.
    for (const QString &mode : chosen) {
        for (const QString &sensor : supported.value(mode)) {
            if (!reachable(io_manager, sensor)) {
                report(tr("Error: Unable to reach sensor ") + serialOf(sensor));
                continue;
            }
            char current[IOManager::kReplySize] = {0};
            if (io_manager->get_par(current, "inertial sensor_wakeup_mode %s", controllerBytes(sensor).constData()) != 0) {
                report(tr("Error: Unable to get wakeupmode of sensor %1").arg(sensor));
                wait_cursor_active(false);
                return;
            }
            if (controllerText(current) != mode && set_sensor_wakeup_mode(sensor, mode) != 0) {
                wait_cursor_active(false);
                return;
            }
        }
    }
    // Both views are rebuilt only after every sensor has been handled.
    set_all_sensorWakeupModes_ComboBoxes();
    set_comboBox_available_modes();
    wait_cursor_active(false);
}
