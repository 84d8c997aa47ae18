// Dongles, their channels and the channel scan of the inertial settings dialog.
#include "InertialSettingsDlg.h"

#include "ChannelComboBox.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"
#include "InertialCommon.h"
#include "SensorChannelCombo.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTableWidget>

namespace {

// The Controller numbers dongles ("dNN") and available channels ("tNN") with
// two digits: larger counts are not believed.
const int kMaxDongles = 99;
// Fills the dialog's table with one row per dongle the Controller reports. Each row gets its
// descriptions, firmware, presence and radio channel, read over io_manager. The busy channels of
// each dongle are kept in dongle_channel_activity. add_dongles builds the rows, and when no
// activity is recorded yet it runs a quiet update_scan_status; the filling_dongle_rows flag stops
// that refresh from calling update_table while rows are being filled. The scan button has the
// Controller rescan, then rereads activity and rebuilds the table. change_channel_of_dongle moves
// the sensors listed under a dongle to a new channel, offers retries for sensors that did not
// follow, then sets the dongle itself.
const int kMaxChannels = 99;
// Width of a row: the loops over columns 0 to 11 create or grey every cell of a row.
const int kColumns = 12;
// Column holding the channel widget: a ChannelComboBox for a present dongle, and a
// SensorChannelCombo or a plain "USB" item for a sensor row.
const int kChannelColumn = 5;
const int kRowHeight = 20;

// Text that dongle model descriptions start with; get_row_of_dongle and getChannelsOfDongles use
// it to tell dongle rows from other rows.
QString dongleModelPrefix()
{
    return QStringLiteral("Dongle (USB)");
}

// Rows of 20 pixels, also where the style's fonts make the default minimum larger.
void setTwentyHigh(QTableWidget *table, int row)
{
    QHeaderView *header = table->verticalHeader();
    // The minimum is only ever lowered here, never raised.
    if (header->minimumSectionSize() > kRowHeight)
        header->setMinimumSectionSize(kRowHeight);
    table->setRowHeight(row, kRowHeight);
}

// With only ItemIsEnabled the cell can be read but is neither selectable nor editable.
QTableWidgetItem *enabledItem(const QString &text = QString())
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

// The busy channels (2 to n) of one dongle; activity 1 or -1 is busy, a failed
// query counts as free. Moves the progress bar unless told not to.
QList<int> busyChannels(InertialSettingsDlg *dlg, const QString &dongle, int n, int dongleIndex, bool progress)
{
    QList<int> busy;
    const QByteArray desc = controllerBytes(dongle);
    // Channels are asked from 2 up to n inclusive; with n below 2 the loop does not run and the
    // list is empty.
    for (int c = 2; c <= n; ++c) {
        // Starts at -1, but a failed query overwrites it with 0 right after, so only a real reply
        // of 1 or -1 marks the channel busy.
        double activity = -1.0;
        if (dlg->io_manager->get_par_d(&activity, "inertial transceiver_radio_channel_activity %s %d",
                                       desc.constData(), c) != 0) {
            sendEventLine(dlg->io_manager, QStringLiteral("Could not get activity of dongle: ") + dongle);
            activity = 0.0;
        }
        if (activity == 1.0 || activity == -1.0)
            busy << c;
        if (progress) {
            // The bar value grows with channel and dongle: with 3 dongles and n = 10 the maximum
            // set in update_scan_status is 30, and the last dongle (index 2) ends at 3 * 10 = 30.
            dlg->ui.progressBar->setValue((dongleIndex + 1) * c);
            // Paint now: the queries keep the event loop away until the end.
            if (dlg->ui.progressBar->isVisible())
                dlg->ui.progressBar->repaint();
        }
    }
    return busy;
}

// Which sensors of a dongle answer "inertial sensor_present" with `wanted`.
QStringList sensorsWithPresence(InertialSettingsDlg *dlg, const QStringList &sensors, const char *wanted)
{
    QStringList out;
    for (int i = 0; i < sensors.size(); ++i) {
        char value[IOManager::kReplySize] = {0};
        if (dlg->io_manager->get_par(value, "inertial sensor_present %s", controllerBytes(sensors.at(i)).constData()) != 0) {
            // Unknown presence: the sensor is in neither list.
            sendEventLine(dlg->io_manager, QStringLiteral("Error: Unable to get present status of sensor %1").arg(i));
            continue;
        }
        // Exact comparison of the raw reply with the text the caller passes, "yes" or "no".
        if (qstrcmp(value, wanted) == 0)
            out << sensors.at(i);
    }
    return out;
}

} // namespace

void InertialSettingsDlg::add_dongles()
{
    // Rebuilt from scratch; on any early return below it holds only the dongles read so far.
    dongle_list.clear();
    QTableWidget *table = ui.tableWidget;
    int count = 0;
    if (io_manager->get_par_i(&count, "inertial number_of_transceivers") != 0) {
        report(tr("Error: Unable to get number of dongles"));
        return;
    }
    // Clamped to 0..99: a negative reply gives an empty table, and the dNN names below stay
    // two-digit.
    count = qBound(0, count, kMaxDongles);
    table->setRowCount(count);
    for (int k = 1; k <= count; ++k) {
        char value[IOManager::kReplySize] = {0};
        // Dongles are addressed by their one-based position, as d01, d02 and so on.
        if (io_manager->get_par(value, "inertial transceiver d%.2d", k) != 0) {
            report(tr("Error: Unable to get informations of dongle %1").arg(k));
            return;
        }
        dongle_list << controllerText(value);
    }

    // A quiet activity refresh whose channel count fails must not rebuild
    // the table this loop is filling.
    const bool outer = !filling_dongle_rows;
    // outer is true only when the flag was clear on entry, so only the call that set the flag
    // clears it again.
    filling_dongle_rows = true;
    // Clears the flag on every exit from this point on, including the early return after a failed
    // radio channel read.
    struct Reset {
        bool &flag;
        bool outer;
        ~Reset()
        {
            if (outer)
                flag = false;
        }
    } reset{filling_dongle_rows, outer};

    // A copy, so the loop is not affected if dongle_list changes during the calls below.
    const QStringList dongles = dongle_list;
    for (int j = 0; j < dongles.size(); ++j) {
        const int k = j + 1;
        const QString description = dongles.at(j);
        const QByteArray desc = controllerBytes(description);
        // Word 0 is sent as the vendor and word 1 as the model; word 2, with single quotes
        // removed, becomes the text of column 0. value() gives empty strings for missing words.
        const QStringList words = description.split(QLatin1Char(' '));
        const QByteArray vendor = controllerBytes(words.value(0));
        const QByteArray model = controllerBytes(words.value(1));

        QTableWidgetItem *idItem = enabledItem(QString(words.value(2)).remove(QLatin1Char('\'')));
        // In UserRole, column 0 carries the dongle's sensor list, empty here and read by
        // get_sensorList_of_dongle. In UserRole+2 it carries the dNN name, e.g. "d03" for the
        // third dongle.
        idItem->setData(Qt::UserRole, QStringList());
        idItem->setData(Qt::UserRole + 2, QStringLiteral("d%1").arg(k, 2, 10, QLatin1Char('0')));
        table->setItem(j, 0, idItem);

        char value[IOManager::kReplySize] = {0};
        QString text;
        // A failed query shows "error" in the cell, and the row is still built.
        if (io_manager->get_par(value, "inertial transceiver_version %s", desc.constData()) != 0) {
            text = QStringLiteral("error");
            report(tr("Error: Unable to get firmware version of dongle %1").arg(k));
        } else {
            text = controllerText(value);
        }
        // Firmware goes to column 4 with single quotes removed. The vendor and model descriptions
        // go to columns 1 and 2 with double quotes removed, each carrying the split words in
        // UserRole for get_row_of_dongle.
        table->setItem(j, 4, enabledItem(text.remove(QLatin1Char('\''))));

        if (io_manager->get_par(value, "inertial transceiver_vendor_desc %s", vendor.constData()) != 0) {
            text = QStringLiteral("error");
            report(tr("Error: Unable to get vendor description of dongle %1").arg(k));
        } else {
            text = controllerText(value);
        }
        QTableWidgetItem *vendorItem = enabledItem(text.remove(QLatin1Char('"')));
        vendorItem->setData(Qt::UserRole, words);
        table->setItem(j, 1, vendorItem);

        if (io_manager->get_par(value, "inertial transceiver_model_desc %s %s", vendor.constData(), model.constData())
            != 0) {
            text = QStringLiteral("error");
            report(tr("Error: Unable to get model description of dongle %1").arg(k));
        } else {
            text = controllerText(value);
        }
        QTableWidgetItem *modelItem = enabledItem(text.remove(QLatin1Char('"')));
        modelItem->setData(Qt::UserRole, words);
        table->setItem(j, 2, modelItem);

        int available = 0;
        if (io_manager->get_par_i(&available, "inertial number_of_transceiver_available_radio_channels %s",
                                  desc.constData())
            != 0) {
            available = 0;
            report(tr("Error: Unable to get number of available channels of dongle %1").arg(k));
        }
        // Clamped to 0..99 so the tNN indices below stay two-digit; a failed query leaves 0, and
        // then no channel is listed.
        available = qBound(0, available, kMaxChannels);

        // Columns 0, 1, 2 and 4 are already set and 5 gets the channel widget; these fill the
        // rest, so every cell exists for the greying below.
        for (int c : {3, 6, 7, 8, 9, 10, 11})
            table->setItem(j, c, enabledItem());
        setTwentyHigh(table, j);

        // A dongle whose presence cannot be read is shown like an absent one:
        // nothing can be asked of it.
        value[0] = 0;
        if (io_manager->get_par(value, "inertial transceiver_present %s", desc.constData()) != 0)
            report(tr("Error: Unable to get present status of dongle %1").arg(k));
        if (qstrcmp(value, "yes") != 0) {
            // An absent dongle gets an empty item in the channel column instead of a box. Every
            // cell of its row is then disabled and painted in the palette's disabled base colour.
            table->setItem(j, kChannelColumn, enabledItem());
            const QBrush greyed(QApplication::palette().brush(QPalette::Disabled, QPalette::Base).color());
            for (int c = 0; c < kColumns; ++c) {
                if (QTableWidgetItem *item = table->item(j, c)) {
                    item->setFlags(Qt::NoItemFlags);
                    item->setBackground(greyed);
                }
            }
            // Absent dongles skip all channel reading.
            continue;
        }

        // A box left from an earlier fill is reused; a new one is created only when the cell has
        // none.
        auto *box = qobject_cast<ChannelComboBox *>(table->cellWidget(j, kChannelColumn));
        if (!box) {
            box = new ChannelComboBox(this, description);
            table->setCellWidget(j, kChannelColumn, box);
        }

        // Zero, whether from a failed query or from the Controller, is not taken as a channel and
        // is left out.
        QList<int> channels;
        for (int t = 1; t <= available; ++t) {
            int channel = 0;
            if (io_manager->get_par_i(&channel, "inertial transceiver_available_radio_channel %s t%.2d",
                                      desc.constData(), t)
                != 0) {
                report(tr("Error: Unable to get available channel of dongle %1").arg(k));
                channel = 0;
            }
            if (channel != 0)
                channels << channel;
        }
        // Without a listed channel the box keeps its own limits.
        if (!channels.isEmpty())
            box->setChannelLimits(channels.first(), channels.last());

        // The first time no activity is recorded, a scan without the progress bar fills
        // dongle_channel_activity for every dongle. On a count error it stores empty lists, so
        // later rows do not trigger it again.
        if (dongle_channel_activity.isEmpty()) {
            scan_without_progress = true;
            update_scan_status();
        }

        int current = 0;
        if (io_manager->get_par_i(&current, "inertial transceiver_radio_channel %s", desc.constData()) != 0) {
            report(tr("Error: Unable to get radio channel of dongle %1").arg(k));
            // A failed channel read stops the whole fill and later rows stay empty; the Reset
            // guard still clears the flag.
            return;
        }
        box->setChannel(current);

        // Starts at current, so a failed query marks the current channel as suggested.
        int suggested = current;
        if (io_manager->get_par_i(&suggested, "inertial transceiver_suggested_radio_channel %s", desc.constData())
            != 0) {
            report(tr("Error: Unable to get suggested radio channel of dongle %1").arg(k));
            suggested = current;
        }
        box->setMarkSuggestedChannel(suggested);

        // Tested for each present dongle in turn, so the last present dongle decides whether the
        // scan prompt stays shown.
        if (suggested == 0) {
            ui.label_error3->setText(QStringLiteral("<b><font color=red>") + tr("Please scan available channels")
                                     + QStringLiteral("</font></b>"));
            ui.label_error3->show();
        } else {
            ui.label_error3->hide();
            ui.label_error3->setText(QString());
            // Busy channels are marked only when a suggestion exists and some activity has been
            // recorded.
            if (!dongle_channel_activity.isEmpty())
                box->setMarkedChannels(dongle_channel_activity[description]);
        }
    }
}

void InertialSettingsDlg::add_dummyDongleEntry()
{
    QTableWidget *table = ui.tableWidget;
    // Appended as the last row; getRowOfDummyDongle finds it again by the "cable connected" text
    // in column 0.
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, 0, enabledItem(QStringLiteral("cable connected:")));
    for (int c = 1; c < kColumns; ++c)
        table->setItem(row, c, enabledItem());
    setTwentyHigh(table, row);
}

int InertialSettingsDlg::getRowOfDummyDongle() const
{
    const QTableWidget *table = ui.tableWidget;
    for (int r = 0; r < table->rowCount(); ++r) {
        const QTableWidgetItem *item = table->item(r, 0);
        if (item && item->text().startsWith(QLatin1String("cable connected")))
            return r;
    }
    // -1 when no row is the placeholder.
    return -1;
}

void InertialSettingsDlg::delete_dummyDongleEntry_ifNotNeeded()
{
    // The placeholder row stays while dummy_dongle_needed is set.
    if (dummy_dongle_needed)
        return;
    const int row = getRowOfDummyDongle();
    if (row >= 0)
        ui.tableWidget->removeRow(row);
}

int InertialSettingsDlg::get_row_of_dongle(QString description)
{
    const QTableWidget *table = ui.tableWidget;
    for (int r = 0; r < table->rowCount(); ++r) {
        // Every cell of every row is checked, matching the model prefix case-insensitively; in the
        // rows built by add_dongles that cell is column 2, whose UserRole holds the split
        // description.
        for (int c = 0; c < table->columnCount(); ++c) {
            const QTableWidgetItem *item = table->item(r, c);
            if (!item || !item->text().startsWith(dongleModelPrefix(), Qt::CaseInsensitive))
                continue;
            const QStringList words = item->data(Qt::UserRole).toStringList();
            // The first three words, joined again with spaces, must equal description, e.g. words
            // A, B, 'C' match "A B 'C'".
            if (!words.isEmpty() && words.mid(0, 3).join(QLatin1Char(' ')) == description)
                return r;
        }
    }
    return -1;
}

QStringList InertialSettingsDlg::get_sensorList_of_dongle(QString description)
{
    const int row = get_row_of_dongle(description);
    // An unknown dongle, or a row without a column-0 item, gives an empty list.
    const QTableWidgetItem *item = row >= 0 ? ui.tableWidget->item(row, 0) : nullptr;
    return item ? item->data(Qt::UserRole).toStringList() : QStringList();
}

QStringList InertialSettingsDlg::get_onlyPresent_sensorList_of_dongle(QString description)
{
    return sensorsWithPresence(this, get_sensorList_of_dongle(description), "yes");
}

QStringList InertialSettingsDlg::get_onlyNotPresent_sensorList_of_dongle(QString description)
{
    return sensorsWithPresence(this, get_sensorList_of_dongle(description), "no");
}

int InertialSettingsDlg::getChannelsOfDongles(QStringList &channels)
{
    const QTableWidget *table = ui.tableWidget;
    for (int r = 0; r < table->rowCount(); ++r) {
        const QTableWidgetItem *model = table->item(r, 2);
        // Only rows whose model column starts with the prefix count, matched case-sensitively,
        // unlike get_row_of_dongle.
        if (!model || !model->text().startsWith(dongleModelPrefix()))
            continue;
        const auto *box = qobject_cast<const QComboBox *>(table->cellWidget(r, kChannelColumn));
        if (!box)
            continue;
        // Only a box whose current text is a number adds it, so an empty box adds nothing.
        bool number = false;
        box->currentText().toInt(&number);
        if (number)
            channels << box->currentText();
    }
    // Returns the table's row count, not the number of channels added; channels is appended to,
    // not cleared.
    return table->rowCount();
}

int InertialSettingsDlg::getSensorChannel(const QString &sensor)
{
    // Only this vendor's sensors keep a radio channel of their own.
    if (sensor.section(QLatin1Char(' '), 0, 0).toLower() != QLatin1String("0x5476"))
        return -1;
    // -1 for sensors of other vendors and for a failed query, which is why callers test for own >=
    // 0.
    int channel = -1;
    if (io_manager->get_par_i(&channel, "inertial sensor_radio_channel %s", controllerBytes(sensor).constData()) != 0) {
        report(tr("Error: Unable to get radio channel of sensor"));
        return -1;
    }
    return channel;
}

void InertialSettingsDlg::get_channels(QStringList &channels, const QString &sensor)
{
    channels.clear();
    getChannelsOfDongles(channels);
    const int own = getSensorChannel(sensor);
    // The sensor's own channel is added once, and only when no dongle already shows it.
    if (own >= 0 && !channels.contains(QString::number(own)))
        channels << QString::number(own);
    // The list is sorted as text, so "12" comes before "9".
    channels.sort();
}

void InertialSettingsDlg::update_sensor_channel(int _row, QString _sSensorVendorModelSerial, bool present)
{
    if (!present)
        return;
    QTableWidget *table = ui.tableWidget;
    if (_row < 0 || _row >= table->rowCount())
        return;
    const QByteArray sensor = controllerBytes(_sSensorVendorModelSerial);

    // "2" is the default before protocol 1.21, when the channel is not asked for; only the reply
    // "usb" leads to the plain USB item.
    QString connection = QStringLiteral("2");
    if (protocolAtLeast(1, 21)) {
        char value[IOManager::kReplySize] = {0};
        if (io_manager->get_par(value, "inertial sensor_radio_channel %s", sensor.constData()) != 0)
            report(tr("Error: Unable to get sensor channel"));
        else
            connection = controllerText(value);
    }
    if (connection == QLatin1String("usb")) {
        // A USB item is added only when the cell has none, so an existing item stays.
        if (!table->item(_row, kChannelColumn))
            table->setItem(_row, kChannelColumn, enabledItem(QStringLiteral("USB")));
        return;
    }

    // The combo is built once per cell; later calls only reselect its current channel.
    auto *box = qobject_cast<SensorChannelCombo *>(table->cellWidget(_row, kChannelColumn));
    if (!box) {
        box = new SensorChannelCombo(io_manager, this, _sSensorVendorModelSerial);
        QStringList channels;
        // get_channels() already holds the sensor's own channel.
        get_channels(channels, _sSensorVendorModelSerial);
        for (const QString &text : qAsConst(channels)) {
            bool number = false;
            const int channel = text.toInt(&number);
            if (number)
                box->addItem(text, channel);
        }
        box->setUserAction(true);
        table->setCellWidget(_row, kChannelColumn, box);
    }

    // A failed read leaves -1, whose text normally matches no item, so the box then shows no
    // selection.
    int channel = -1;
    if (io_manager->get_par_i(&channel, "inertial sensor_radio_channel %s", sensor.constData()) != 0) {
        channel = -1;
        report(tr("Error: Unable to get radio channel of sensor %1").arg(_row));
    }
    box->setCurrentIndex(box->findText(QString::number(channel), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

bool InertialSettingsDlg::isTransceiverPresent() const
{
    int count = 0;
    // True only with an io_manager, a successful query and at least one dongle.
    return io_manager && io_manager->get_par_i(&count, "inertial number_of_transceivers") == 0 && count > 0;
}

void InertialSettingsDlg::set_progressBar_scanAvailableChannels()
{
    // QProgressBar replaces %p% with the percentage; the scan clears the format again when it
    // ends.
    ui.progressBar->setFormat(tr("Scanning available channels %p%"));
    ui.progressBar->setValue(0);
    ui.progressBar->setEnabled(true);
    wait_cursor_active(true);
}

void InertialSettingsDlg::on_pushButton_scanAvailableChannels_clicked()
{
    // There is nothing to scan before add_dongles has read any dongle.
    if (dongle_list.isEmpty())
        return;
    set_progressBar_scanAvailableChannels();
    // The bar names the scan only while it runs, whatever its outcome.
    const auto scanOver = qScopeGuard([this] { ui.progressBar->setFormat(QString()); });
    // Old activity is dropped before the scan, so after a failed scan none is recorded and the
    // next add_dongles runs a quiet scan itself.
    dongle_channel_activity.clear();
    char reply[IOManager::kReplySize] = {0};
    io_manager->configure_next_cmd(false, 10000, true);
    if (io_manager->execute_cmd(reply, "%s", "orvena2 inertial scan_transceiver_radio_channels") < 0) {
        report(tr("Error: Unable to execute scan transceiver channel"));
        wait_cursor_active(false);
        setCursor(Qt::ArrowCursor);
        return;
    }
    // Any reply other than the ok text ends here without reading activity.
    if (qstrcmp(reply, "orvena2 ok") != 0) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    // After a good scan, reading activity moves the progress bar, and then the table is rebuilt
    // from the new data.
    scan_without_progress = false;
    update_scan_status();
    update_table();
}

void InertialSettingsDlg::update_scan_status()
{
    if (dongle_list.isEmpty()) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    // The channel count of the first dongle is used for every dongle.
    int n = 0;
    if (io_manager->get_par_i(&n, "inertial number_of_transceiver_available_radio_channels %s",
                              controllerBytes(dongle_list.first()).constData())
        != 0) {
        n = 0;
        report(tr("Error: Unable to get number of available dongle channels"));
        // Empty busy lists first: the rebuild's quiet refresh then finds
        // activity recorded and does not come back here.
        for (const QString &dongle : qAsConst(dongle_list))
            dongle_channel_activity.insert(dongle, QList<int>());
        if (!filling_dongle_rows)
            update_table();
        setCursor(Qt::ArrowCursor);
    }
    // After the error path n is 0, so the loop below stores empty busy lists again.
    n = qBound(0, n, kMaxChannels);

    // For example, 2 dongles with 16 channels give a bar maximum of 32.
    const int total = dongle_list.size() * n;
    // A maximum of 0 would turn the bar into a busy indicator.
    if (total > 0)
        ui.progressBar->setMaximum(total);
    const QStringList dongles = dongle_list;
    for (int i = 0; i < dongles.size(); ++i)
        dongle_channel_activity.insert(dongles.at(i),
                                       busyChannels(this, dongles.at(i), n, i, !scan_without_progress));
    setCursor(Qt::ArrowCursor);
}

QList<int> InertialSettingsDlg::scan_transciever_radio_channel_activity(QString description)
{
    int n = 0;
    if (io_manager->get_par_i(&n, "inertial number_of_transceiver_available_radio_channels %s",
                              controllerBytes(description).constData())
        != 0) {
        report(tr("Error: Unable to get number of available dongle channels"));
        return QList<int>();
    }
    n = qBound(0, n, kMaxChannels);
    // busyChannels starts at channel 2, so with fewer than 2 channels there is nothing to ask.
    if (n < 2)
        return QList<int>();
    // A quiet read: the progress bar is left alone.
    return busyChannels(this, description, n, 0, false);
}

namespace {

// moveSensor gives Skipped when the wakeup mode cannot be read, Failed when the sensor is not
// reached or does not read back the channel, and Changed otherwise.
enum class StepResult { Skipped, Failed, Changed };

// Moves one sensor to the channel and reads it back. A tap-woken sensor that
// sleeps cannot hear the command, so it is not sent one.
StepResult moveSensor(InertialSettingsDlg *dlg, const QString &sensor, int channel, const QString &setError,
                      const QString &getError)
{
    IOManager *io = dlg->io_manager;
    const QByteArray desc = controllerBytes(sensor);
    char value[IOManager::kReplySize] = {0};
    if (io->get_par(value, "inertial sensor_wakeup_mode %s", desc.constData()) != 0)
        return StepResult::Skipped;
    if (qstrcmp(value, "'wm_tap'") == 0) {
        char present[IOManager::kReplySize] = "no";
        // A failed presence query counts as absent.
        if (io->get_par(present, "inertial sensor_present %s", desc.constData()) != 0)
            qstrncpy(present, "no", sizeof present);
        if (qstrcmp(present, "no") == 0)
            return StepResult::Failed;
    }
    io->configure_next_cmd(false, 10000, true);
    if (io->set_par("inertial sensor_radio_channel %s %d", desc.constData(), channel) != 0)
        sendEventLine(io, setError);
    int readBack = -1;
    if (io->get_par_i(&readBack, "inertial sensor_radio_channel %s", desc.constData()) != 0) {
        sendEventLine(io, getError);
        return StepResult::Failed;
    }
    // Changed only when the sensor reports exactly the requested channel.
    return readBack == channel ? StepResult::Changed : StepResult::Failed;
}

} // namespace

void InertialSettingsDlg::change_channel_of_dongle(QString description, int channel)
{
    wait_cursor_active(true);

    // Only Failed sensors are listed and retried; Skipped ones are left out.
    QStringList failed;
    for (const QString &sensor : get_sensorList_of_dongle(description)) {
        const StepResult r = moveSensor(this, sensor, channel,
                                        QStringLiteral("Error: Unable to set radio channel of sensor ") + sensor,
                                        QStringLiteral("Error: Unable to get radio channel of sensor ") + sensor);
        if (r == StepResult::Failed)
            failed << sensor;
    }

    bool again = !failed.isEmpty();
    while (again) {
        QString text = tr("There are several sensors not available:\n");
        for (const QString &sensor : qAsConst(failed)) {
            const QStringList words = sensor.split(QLatin1Char(' '));
            text += QStringLiteral("\nSensor: ");
            // A three-word description shows its third word without quotes; any other description
            // is shown whole.
            text += words.size() == 3 ? QString(words.at(2)).remove(QLatin1Char('\'')) : sensor;
            char body[IOManager::kReplySize] = "none";
            if (io_manager->get_par(body, "inertial body_of_sensor %s", controllerBytes(sensor).constData()) != 0)
                qstrncpy(body, "none", sizeof body);
            // With no body, or a failed body query, only the sensor's name is shown.
            if (qstrcmp(body, "none") == 0)
                continue;
            text += QStringLiteral("of body: ") + controllerText(body);
            // The body's own description is asked for only when checkBodyTypeIdExists accepts the
            // body.
            if (!checkBodyTypeIdExists(controllerText(body)))
                continue;
            char desc[IOManager::kReplySize] = {0};
            if (io_manager->get_par(desc, "body desc %s", body) != 0)
                desc[0] = 0;
            // An empty description comes as "" (two characters).
            const QString name = controllerText(desc);
            if (name.size() > 2)
                text += QStringLiteral(", ") + QString(name).remove(QLatin1Char('"'));
        }
        text += QStringLiteral("\n\n");
        text += tr("Press Retry if you want to try again to change the channel of the sensors.");

        const auto choice = QMessageBox::warning(this, tr("Changing Sensor Channel failed"), text,
                                                 QMessageBox::Retry | QMessageBox::Cancel);
        // Cancel, or an empty list, leaves the loop; the dongle channel is set either way.
        if (choice != QMessageBox::Retry || failed.isEmpty())
            break;
        again = false;
        // The loop is index-based so removeAt can drop changed sensors in place; i moves on only
        // past sensors that stay.
        for (int i = 0; i < failed.size();) {
            // The event lines name the position in the failed list, which shifts as sensors are
            // removed.
            const StepResult r = moveSensor(this, failed.at(i), channel,
                                            QStringLiteral("Error: Unable to set radio channel of sensor %1").arg(i),
                                            QStringLiteral("Error: Unable to get radio channel of sensor %1").arg(i));
            if (r == StepResult::Changed) {
                failed.removeAt(i);
                continue;
            }
            if (r == StepResult::Failed)
                again = true;
            ++i;
        }
    }

    // The dongle is switched only after its sensors, whatever their outcome.
    const QByteArray desc = controllerBytes(description);
    if (io_manager->set_par("inertial transceiver_radio_channel %s %d", desc.constData(), channel) != 0)
        report(tr("Error: Unable to set radio channel of dongle %1").arg(description));
    int current = 0;
    if (io_manager->get_par_i(&current, "inertial transceiver_radio_channel %s", desc.constData()) != 0)
        report(tr("Error: Unable to get radio channel of dongle %1").arg(description));

    // Activity is reread quietly and the table rebuilt to show the new channel.
    scan_without_progress = true;
    update_scan_status();
    update_table();
    wait_cursor_active(false);
}
