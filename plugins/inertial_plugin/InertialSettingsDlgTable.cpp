// The sensor table of the inertial settings dialog, adding and deleting sensors.
#include "InertialSettingsDlg.h"

#include "AddInertialSensorDlg.h"
#include "ControllerText.h"
#include "InertialCommon.h"
#include "InertialSettingsBounds.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QStyledItemDelegate>
#include <QTableWidgetItem>
#include <QTimer>

namespace {

// Builds the inertial sensor table from io_manager queries and handles the operator's clicks and
// edits in it. update_table clears the rows and rebuilds them: dongle rows, a dummy dongle entry,
// then one row per sensor placed under its dongle by serial, with
// delete_dummyDongleEntry_ifNotNeeded run afterwards. Each sensor row keeps its split description
// in column 0 and its raw body id in column 3, which the status updaters, rename and delete read
// back. A body rename is sent only when rename_armed, set by a click in the name column, meets the
// delegate's committing flag. Deleting a sensor detaches it from its body, asks the controller to
// delete it and rebuilds on success.
enum Column {
    kDeviceId = 0,
    kVendor = 1,
    kModel = 2,
    kName = 3,
    kVersion = 4,
    kChannel = 5,
    kWakeup = 6,
    kBattery = 7,
    kTemperature = 8,
    kFrequency = 9,
    kCal = 10,
    kDelete = 11,
    kColumns = 12
};

// Column 3 of a sensor row: whether it names an existing body, whose
// description the operator may edit there.
constexpr int kRenameable = Qt::UserRole + 2;

// Tells whether a change of an item is the operator's commit of an edit.
class CommitAwareDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // committing is true only while the editor's value is written into the model, so the
    // itemChanged this emits sees it set, while items set by code outside an edit see it false.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        committing = true;
        QStyledItemDelegate::setModelData(editor, model, index);
        committing = false;
    }
    // mutable because setModelData is const.
    mutable bool committing = false;
};

QString latin(const char *value)
{
    return controllerText(value);
}

QString unquoted(const char *value)
{
    // Every double quote is removed, e.g. "Left arm" in quotes becomes Left arm.
    return controllerText(value).remove(QLatin1Char('"'));
}

QString bodyKey(int bodyIndex)
{
    // Turns a zero-based index into a two-digit key, e.g. 0 gives "b01" and 9 gives "b10", used to
    // look up map_body_sensor.
    return QStringLiteral("b%1").arg(bodyIndex + 1, 2, 10, QLatin1Char('0'));
}

} // namespace

void InertialSettingsDlg::setup_table()
{
    QTableWidget *t = ui.tableWidget;
    // clear also drops the header labels, so they are set again below.
    t->clear();
    t->setColumnCount(kColumns);
    t->setRowCount(0);
    t->setHorizontalHeaderLabels({tr("Device ID"), tr("Vendor"), tr("Model"), tr("Name"), tr("Version"),
                                  tr("Channel"), tr("Wakeup Mode"), tr("Battery"), tr("Temperature"),
                                  tr("Frequency"), tr("Cal."), tr("Delete")});
    QHeaderView *h = t->horizontalHeader();
    h->setSectionsClickable(false);
    h->setStretchLastSection(false);
    // The vendor column is still filled by add_sensors, only hidden.
    t->hideColumn(kVendor);
    t->verticalHeader()->hide();
    // Sizing to contents first gives the columns later set to Fixed a content-based width.
    t->resizeColumnsToContents();
    h->setSectionResizeMode(kDeviceId, QHeaderView::Fixed);
    h->setSectionResizeMode(kVendor, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(kModel, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(kVersion, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(kName, QHeaderView::Stretch);
    h->setSectionResizeMode(kChannel, QHeaderView::Fixed);
    h->setSectionResizeMode(kWakeup, QHeaderView::Fixed);
    h->setSectionResizeMode(kBattery, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(kTemperature, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(kFrequency, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(kCal, QHeaderView::Fixed);
    h->setSectionResizeMode(kDelete, QHeaderView::ResizeToContents);

    // A name is sent when the operator commits the edit, never while typing;
    // an edit that ends without a change releases the paused refresh.
    if (!dynamic_cast<CommitAwareDelegate *>(t->itemDelegate()))
        t->setItemDelegate(new CommitAwareDelegate(t));
    connect(t->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this]() { rename_armed = false; });
}

void InertialSettingsDlg::update_table()
{
    // Removing all rows deletes their items and cell widgets, so every updater starts from empty
    // cells.
    ui.tableWidget->clearContents();
    ui.tableWidget->setRowCount(0);
    // A rebuild ends any edit of a name: its cell is gone.
    rename_armed = false;
    add_dongles();
    add_dummyDongleEntry();
    // Reset after the dummy entry exists; add_sensors sets it again for any sensor whose
    // transceiver is "none".
    dummy_dongle_needed = false;
    add_sensors();
    delete_dummyDongleEntry_ifNotNeeded();
    table_outdated = false;
}

void InertialSettingsDlg::add_sensors()
{
    // Cleared even without io_manager, so the list and the table stay empty together.
    sensor_list.clear();
    if (!io_manager)
        return;
    QTableWidget *t = ui.tableWidget;
    int count = 0;
    if (io_manager->get_par_i(&count, "inertial number_of_sensors") < 0) {
        report(tr("Could not get number of sensors"));
        count = 0;
    }
    // The reply is bounded to 0..kMaxInertialSensors, so a negative or oversized count cannot
    // drive the loop.
    count = qBound(0, count, kMaxInertialSensors);
    ui.pushButton_warmup->setEnabled(count > 0 && is_inertial_available());

    for (int n = 1; n <= count; ++n) {
        char desc[IOManager::kReplySize] = {0};
        // Sensors are addressed as d01, d02 and so on; any failed query here ends the whole loop,
        // keeping the rows added so far.
        if (io_manager->get_par(desc, "inertial sensor d%.2d", n) < 0) {
            report(tr("Could not get informations of sensor %1").arg(n));
            return;
        }
        char body[IOManager::kReplySize] = {0};
        if (io_manager->get_par(body, "inertial body_of_sensor %s", desc) < 0) {
            report(tr("Could not get body of sensor %1").arg(n));
            return;
        }
        char dongle[IOManager::kReplySize] = {0};
        bool dongleKnown = true;
        if (io_manager->get_par(dongle, "inertial transceiver_of_sensor %s", desc) < 0) {
            // A failed transceiver lookup is fatal only when no dongles are listed; otherwise the
            // sensor is still added.
            if (dongle_list.isEmpty()) {
                report(tr("Could not get associated transciever of sensor %1, transciever not connected?").arg(n));
                return;
            }
            // Listed, but shown unreachable at the end of the table.
            report(tr("Could not get associated transciever of sensor %1").arg(n));
            dongleKnown = false;
        }

        const QString description = latin(desc);
        const QStringList words = description.split(QLatin1Char(' '));
        sensor s;
        // Same id as the query, e.g. n = 3 gives "d03".
        s.id = QStringLiteral("d%1").arg(n, 2, 10, QLatin1Char('0'));
        s.vendor = words.value(0);
        s.model = words.value(1);
        s.serial = words.value(2);
        sensor_list.append(s);

        bool reachable = false;
        int row = t->rowCount();
        // A transceiver of "none" places the sensor directly below the dummy dongle row and counts
        // it as reachable.
        if (dongleKnown && qstrcmp(dongle, "none") == 0) {
            dummy_dongle_needed = true;
            row = getRowOfDummyDongle() + 1;
            reachable = true;
        } else if (dongleKnown) {
            char presentDongle[IOManager::kReplySize] = {0};
            reachable = io_manager->get_par(presentDongle, "inertial transceiver_present %s", dongle) >= 0
                        && qstrcmp(presentDongle, "yes") == 0;
            const int dongleRow = get_row_of_dongle(latin(dongle));
            QTableWidgetItem *dongleItem = dongleRow >= 0 ? t->item(dongleRow, kDeviceId) : nullptr;
            if (dongleItem) {
                // The dongle item's UserRole keeps the descriptions already filed under it; the
                // new row goes after those with a lower serial by string comparison, e.g. filed
                // serials 200 and 400 with a new 300 give before = 1, so row = dongleRow + 2.
                QStringList filed = dongleItem->data(Qt::UserRole).toStringList();
                int before = 0;
                for (const QString &other : filed)
                    if (other.split(QLatin1Char(' ')).value(2) < s.serial)
                        ++before;
                row = dongleRow + 1 + before;
                filed.append(description);
                dongleItem->setData(Qt::UserRole, filed);
            } else {
                // No row for its dongle: listed at the end, unreachable.
                reachable = false;
            }
        }
        // Keeps insertRow within 0..rowCount whatever the computed row.
        row = qBound(0, row, t->rowCount());
        t->insertRow(row);

        // The shown serial drops single quotes; the full word list is kept in UserRole + 1 for the
        // status refresh and delete.
        auto *id = new QTableWidgetItem(QString(s.serial).remove(QLatin1Char('\'')));
        id->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        id->setData(Qt::UserRole + 1, words);
        id->setFlags(Qt::ItemIsEnabled);
        t->setItem(row, kDeviceId, id);

        const QByteArray vendorWord = controllerBytes(s.vendor);
        const QByteArray modelWord = controllerBytes(s.model);
        char vendorDesc[IOManager::kReplySize] = {0};
        if (io_manager->get_par(vendorDesc, "inertial sensor_vendor_desc %s", vendorWord.constData()) < 0) {
            report(tr("Error: Unable to get vendor description of sensor %1").arg(n));
            // An empty description leaves the vendor cell blank.
            vendorDesc[0] = '\0';
        }
        auto *vendor = new QTableWidgetItem(unquoted(vendorDesc));
        vendor->setFlags(Qt::ItemIsEnabled);
        t->setItem(row, kVendor, vendor);

        char modelDesc[IOManager::kReplySize] = {0};
        if (io_manager->get_par(modelDesc, "inertial sensor_model_desc %s %s", vendorWord.constData(),
                                modelWord.constData()) < 0) {
            report(tr("Error: Unable to get model description of sensor %1").arg(n));
            modelDesc[0] = '\0';
        }
        auto *model = new QTableWidgetItem(unquoted(modelDesc));
        model->setFlags(Qt::ItemIsEnabled);
        t->setItem(row, kModel, model);

        auto *name = new QTableWidgetItem;
        // The raw body id stays in UserRole even when the text shows a description; rename and
        // delete read it from there.
        name->setData(Qt::UserRole, latin(body));
        // Body "none" gets no flags at all; an unknown body type shows its raw id, disabled; any
        // other shows its description and is marked renameable.
        if (qstrcmp(body, "none") == 0) {
            name->setFlags(Qt::NoItemFlags);
        } else if (!checkBodyTypeIdExists(latin(body))) {
            name->setText(latin(body));
            name->setFlags(name->flags() & ~Qt::ItemIsEnabled);
        } else {
            char bodyDesc[IOManager::kReplySize] = {0};
            if (io_manager->get_par(bodyDesc, "body desc %s", body) < 0) {
                report(tr("Could not get body description of body %1").arg(latin(body)));
                bodyDesc[0] = '\0';
            }
            name->setText(unquoted(bodyDesc));
            name->setData(kRenameable, true);
        }
        t->setItem(row, kName, name);

        auto *del = new QTableWidgetItem(icon_delete, QString());
        del->setFlags(Qt::ItemIsEnabled);
        t->setItem(row, kDelete, del);

        bool present = false;
        // Presence is queried only for reachable sensors; the others are drawn as absent.
        if (reachable) {
            char presentSensor[IOManager::kReplySize] = {0};
            if (io_manager->get_par(presentSensor, "inertial sensor_present %s", desc) < 0)
                report(tr("Error: Unable to get informations of sensor %1").arg(n));
            else
                present = qstrcmp(presentSensor, "yes") == 0;
        }
        // Each updater writes only its own column of the row, taking the same presence answer.
        update_four_columns(row, description, present);
        update_temperature(row, description, present);
        update_battery(row, description, present);
        update_frequency(row, description, present);
        update_sensor_calibration(row, description, present);
        update_firmware(row, description, present);
        update_wakeup_combo(row, description, present);
        update_sensor_channel(row, description, present);

        t->setRowHeight(row, 20);
        t->resizeColumnsToContents();
        // Column 0 gets 15 pixels beyond its content width after each resize.
        t->setColumnWidth(kDeviceId, t->columnWidth(kDeviceId) + 15);
    }
}

void InertialSettingsDlg::update_four_columns(int _row, QString _sSensorVendorModelSerial, bool present)
{
    Q_UNUSED(_sSensorVendorModelSerial);
    QTableWidget *t = ui.tableWidget;
    if (QTableWidgetItem *id = t->item(_row, kDeviceId))
        id->setIcon(present ? icon_sensor_present : icon_sensor_absent);
    // Columns 0 to 3: present rows are enabled, absent ones only selectable; the name is editable
    // only when present and marked renameable.
    for (int c = kDeviceId; c <= kName; ++c) {
        QTableWidgetItem *item = t->item(_row, c);
        if (!item)
            continue;
        Qt::ItemFlags flags = present ? Qt::ItemIsEnabled : Qt::ItemIsSelectable;
        if (c == kName && present && item->data(kRenameable).toBool())
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
    }
}

void InertialSettingsDlg::update_frequency(int _row, QString _sSensorVendorModelSerial, bool present)
{
    // A new item replaces the cell on every call, so an absent sensor or an older protocol ends
    // with an empty cell.
    auto *item = new QTableWidgetItem;
    if (present && protocolAtLeast(1, 21) && io_manager) {
        double frequency = 100.0;
        const QByteArray sensor = controllerBytes(_sSensorVendorModelSerial);
        // A failed read falls back to 100, which passes the check below and is shown as 100 Hz.
        if (io_manager->get_par_d(&frequency, "inertial sensor_output_frequency %s", sensor.constData()) < 0) {
            report(tr("Error: Unable to get frequency of sensor %1").arg(_row + 1));
            frequency = 100.0;
        }
        // Rates of 10 or less are left blank; others are rounded to whole hertz, e.g. 59.6 shows
        // "60 Hz".
        if (frequency > 10.0)
            item->setText(tr("%1 Hz").arg(frequency, 0, 'f', 0));
    }
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignCenter);
    ui.tableWidget->setItem(_row, kFrequency, item);
}

void InertialSettingsDlg::update_sensor_calibration(int _row, QString _sSensorVendorModelSerial, bool present)
{
    Q_UNUSED(present);
    const QByteArray sensor = controllerBytes(_sSensorVendorModelSerial);
    // Status 1 shows green and 0 yellow, both enabled; any other value, including the 2 returned
    // for a missing body, shows red with no flags.
    const int status = getSensorCalibrationStatus(sensor.constData());
    auto *item = new QTableWidgetItem;
    if (status == 1) {
        item->setIcon(icon_green);
        item->setFlags(Qt::ItemIsEnabled);
    } else if (status == 0) {
        item->setIcon(icon_yellow);
        item->setFlags(Qt::ItemIsEnabled);
    } else {
        item->setIcon(icon_red);
        item->setFlags(Qt::NoItemFlags);
    }
    ui.tableWidget->setItem(_row, kCal, item);
}

void InertialSettingsDlg::update_firmware(int _row, QString _sSensorVendorModelSerial, bool present)
{
    QTableWidget *t = ui.tableWidget;
    if (present) {
        // "v0.0.0" is shown whenever the version cannot be read; single quotes are stripped for
        // display.
        char version[IOManager::kReplySize] = "v0.0.0";
        const QByteArray sensor = controllerBytes(_sSensorVendorModelSerial);
        if (!io_manager || io_manager->get_par(version, "inertial sensor_version %s", sensor.constData()) < 0) {
            report(tr("Error: Unable to get firmware version of sensor"));
            qstrncpy(version, "v0.0.0", sizeof version);
        }
        auto *item = new QTableWidgetItem(latin(version).remove(QLatin1Char('\'')));
        item->setFlags(Qt::ItemIsEnabled);
        t->setItem(_row, kVersion, item);
        return;
    }
    // An absent sensor keeps any version text already in the cell, but it becomes only selectable.
    QTableWidgetItem *item = t->item(_row, kVersion);
    if (!item) {
        item = new QTableWidgetItem;
        t->setItem(_row, kVersion, item);
    }
    item->setFlags(Qt::ItemIsSelectable);
}

bool InertialSettingsDlg::isSensorPresent(const QString &description)
{
    bool present = false;
    const QByteArray sensor = controllerBytes(description);
    // No io_manager or a failed query reads as not present.
    if (!io_manager || io_manager->get_par_yn(&present, "inertial sensor_present %s", sensor.constData()) < 0)
        return false;
    return present;
}

int InertialSettingsDlg::getSensorCalibrationStatus(const char *description)
{
    char body[IOManager::kReplySize] = "none";
    if (!io_manager || io_manager->get_par(body, "inertial body_of_sensor %s", description) < 0) {
        report(tr("Error: Unable to get info body of inertial sensor"));
        qstrncpy(body, "none", sizeof body);
    }
    // Returns 2 for no body, fewer than two words, or a body number outside 1..spinBox_numBodies.
    if (qstrcmp(body, "none") == 0)
        return 2;
    const QStringList words = latin(body).split(QLatin1Char(' '));
    if (words.size() < 2)
        return 2;
    bool ok = false;
    // Every 'b' is removed from the second word, e.g. "b03" gives 3.
    const int number = QString(words.at(1)).remove(QLatin1Char('b')).toInt(&ok);
    if (!ok || number <= 0 || number > ui.spinBox_numBodies->value())
        return 2;
    const QByteArray type = controllerBytes(words.at(0));
    return getCalibrationStatus(type.constData(), number);
}

QString InertialSettingsDlg::getSensorVendorModelSerial(int bodyIndex) const
{
    // Yields an empty string when no sensor is mapped to that body.
    return map_body_sensor.value(bodyKey(bodyIndex));
}

QString InertialSettingsDlg::getSensorSerial(int bodyIndex) const
{
    // The serial is the third word with single quotes removed; fewer than three words yields an
    // empty string.
    const QStringList words = map_body_sensor.value(bodyKey(bodyIndex)).split(QLatin1Char(' '));
    if (words.size() < 3)
        return QString();
    return QString(words.at(2)).remove(QLatin1Char('\''));
}

QString InertialSettingsDlg::getSensorModel(int bodyIndex) const
{
    const QString entry = map_body_sensor.value(bodyKey(bodyIndex));
    const QStringList words = entry.split(QLatin1Char(' '));
    // Returns empty for no mapping, a malformed entry, no io_manager, or a failed query.
    if (entry.isEmpty() || words.size() < 3 || !io_manager)
        return QString();
    char model[IOManager::kReplySize] = {0};
    const QByteArray vendor = controllerBytes(words.at(0));
    const QByteArray modelWord = controllerBytes(words.at(1));
    if (io_manager->get_par(model, "inertial sensor_model_desc %s %s", vendor.constData(), modelWord.constData()) < 0)
        return QString();
    return unquoted(model);
}

void InertialSettingsDlg::on_tableWidget_cellClicked(int iRow, int iCol)
{
    if (iCol == kDelete) {
        QTableWidgetItem *item = ui.tableWidget->item(iRow, kDelete);
        // Only rows whose delete cell has an icon can be deleted; clicks on other rows do nothing.
        if (item && !item->icon().isNull())
            delete_sensor(iRow);
    } else if (iCol == kName) {
        // Arms the rename that on_tableWidget_itemChanged requires before sending a name.
        rename_armed = true;
    } else {
        // A click elsewhere means no name is being edited.
        rename_armed = false;
    }
}

void InertialSettingsDlg::on_tableWidget_itemChanged(QTableWidgetItem *item)
{
    // Only the operator's commit of an edited name counts, not the cells the
    // rebuild fills.
    if (!item || item->tableWidget() != ui.tableWidget || item->column() != kName || !rename_armed
        || !io_manager)
        return;
    // Without the delegate installed by setup_table no name is ever sent.
    const auto *delegate = dynamic_cast<const CommitAwareDelegate *>(ui.tableWidget->itemDelegate());
    if (!delegate || !delegate->committing)
        return;
    const QString body = item->data(Qt::UserRole).toString();
    // Rows with body "none" or no stored body id are never renamed.
    if (body.isEmpty() || body == QLatin1String("none"))
        return;
    const QByteArray bodyWords = controllerBytes(body);
    QByteArray name;
    // "body desc <body> "<name>"": the name must stay one quoted value.
    if (!inertialQuotedValue(item->text(), 10 + bodyWords.size(), name)
        || io_manager->set_par("body desc %s \"%s\"", bodyWords.constData(), name.constData()) < 0)
        report(tr("Error: Unable to set body description %1").arg(body));
    // Disarmed after every commit, whether the name was sent or not.
    rename_armed = false;
}

void InertialSettingsDlg::on_pushButton_addSensor_clicked()
{
    // No timer fires while the add dialog is open; they are restarted once the page is rebuilt.
    stop_all_timers();
    add_sensor_dlg->update_and_exec();
    get_all_wakeup_modes();
    update_spinBox_numBodies();
    update_table();
    update_wakeup_and_frequency();
    update_tableWidget_bodies();
    ui.pushButton_scanAvailableChannels->setEnabled(transceiver_present);
    ui.comboBox_mode->setEnabled(true);
    set_frequency_limit();
    ui.doubleSpinBox_frequency->setEnabled(true);
    ui.tableWidget->setEnabled(true);
    timer_update_buttons->start();
    timer_sensors_not_present->start();
    table_outdated = true;
}

void InertialSettingsDlg::delete_sensor(int row)
{
    QTableWidget *t = ui.tableWidget;
    QTableWidgetItem *id = t->item(row, kDeviceId);
    // Non-sensor rows lack the three stored words and are ignored.
    const QStringList words = id ? id->data(Qt::UserRole + 1).toStringList() : QStringList();
    if (words.size() < 3 || !io_manager)
        return;
    QTableWidgetItem *name = t->item(row, kName);
    const QString body = name ? name->data(Qt::UserRole).toString() : QStringLiteral("none");

    // No is the default button, so only an explicit Yes deletes.
    if (QMessageBox::warning(this, tr("Warning"), tr("Delete sensor %1?").arg(words.at(2)),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;

    // The current body count is needed to restore it after a temporary raise below.
    int count = 0;
    if (io_manager->get_par_i(&count, "standard number_of_bodies") < 0) {
        // Never restore a count that was not read: that would drop bodies.
        report(tr("Error: Unable to get number of bodies"));
        return;
    }

    const QStringList bodyWords = body.split(QLatin1Char(' '));
    if (body != QLatin1String("none") && bodyWords.size() >= 2) {
        const QByteArray bodyText = controllerBytes(body);
        const int number = QString(bodyWords.at(1)).remove(QLatin1Char('b')).toInt();
        // A body beyond the current count but within kMaxStandardBodies is reached by raising the
        // count, detaching the sensor, then restoring it, e.g. count 4 with b06 sets 6, then 4;
        // other numbers are detached directly.
        if (number > count && number <= kMaxStandardBodies) {
            if (io_manager->set_par("standard number_of_bodies %d", number) < 0) {
                report(tr("Could not set standard number of bodies "));
                return;
            }
            if (io_manager->set_par("body inertial_sensor %s none", bodyText.constData()) < 0) {
                report(tr("Could not set body of sensor: ") + body);
                return;
            }
            if (io_manager->set_par("standard number_of_bodies %d", count) < 0) {
                report(tr("Could not set standard number of bodies "));
                return;
            }
        } else if (io_manager->set_par("body inertial_sensor %s none", bodyText.constData()) < 0) {
            report(tr("Could not set body of sensor: ") + body);
            return;
        }
    }

    // Vendor, model and serial come from the words stored in column 0.
    const QByteArray v = controllerBytes(words.at(0));
    const QByteArray m = controllerBytes(words.at(1));
    const QByteArray s = controllerBytes(words.at(2));
    char reply[IOManager::kReplySize] = {0};
    if (io_manager->execute_cmd(reply, "orvena2 inertial delete_sensor %s %s %s", v.constData(), m.constData(),
                                s.constData())
        < 0) {
        report(tr("Could not delete sensor ") + words.at(2));
        return;
    }
    // The table is rebuilt only on the exact reply "orvena2 ok"; any other reply leaves it
    // unchanged.
    if (qstrcmp(reply, "orvena2 ok") == 0) {
        update_table();
        set_comboBox_available_modes();
    }
}
