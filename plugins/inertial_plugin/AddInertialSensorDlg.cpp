/*
 * The dialog scans one or more transceiver channels, or USB, for inertial sensors and lists what
 * it finds for the operator to accept. update_and_exec resets the dialog and fills the scan modes,
 * each of which carries its channel list as item data, with 0 standing for USB. The scan button
 * stores that list and starts a 100 ms timer; each tick of scan_channels scans one channel and
 * appends the sensors found to m_found and the table, until set_buttons_after_scan stops the
 * timer. Two pieces of widget state are shared with the Apply code: an Accept item with no flags
 * marks a closed row, and an enabled cancel button means a multi-channel scan is running.
 */
#include "AddInertialSensorDlg.h"

#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"
#include "InertialCommon.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include <cstring>

namespace {

// Identifications and counts come from the Controller: a count never sizes
// more than the two-digit numbering it is read with.
const int kMaxListed = 99;

// The order matches the header labels set in setup_table. The Apply code also reads the Accept
// column by its index, 4.
enum Column { ColDevice = 0, ColVendor = 1, ColModel = 2, ColChannel = 3, ColAccept = 4 };

QString withoutSingleQuotes(QString text)
{
    return text.remove(QLatin1Char('\''));
}

} // namespace

AddInertialSensorDlg::AddInertialSensorDlg(IOManager *link, QDialog *parent, BackendVersions *versions)
    : QDialog(parent), m_io(link), m_versions(versions), m_settings(parent)
{
    ui.setupUi(this);
    setup_table();
    m_sensorIcon = QIcon(QStringLiteral(":/inertial_en"));
    if (m_sensorIcon.isNull())
        m_sensorIcon = QIcon(QStringLiteral(":/inertial_en.png"));
    // The timer is started by the scan button and stopped by set_buttons_after_scan and by
    // closeEvent.
    m_scanTimer = new QTimer(this);
    m_scanTimer->setInterval(100);
    connect(m_scanTimer, &QTimer::timeout, this, &AddInertialSensorDlg::scan_channels);
}

AddInertialSensorDlg::~AddInertialSensorDlg() = default;

void AddInertialSensorDlg::report(const QString &text)
{
    sendEventLine(m_io, text);
}

void AddInertialSensorDlg::showStatus(const QString &text)
{
    ui.label_channel->setText(text);
    ui.label_channel->repaint();
}

void AddInertialSensorDlg::setup_table()
{
    QTableWidget *t = ui.tableWidget;
    t->setColumnCount(5);
    t->setRowCount(0);
    t->setHorizontalHeaderLabels({QStringLiteral("Device ID"), QStringLiteral("Vendor"), QStringLiteral("Model"),
                                  QStringLiteral("Channel"), QStringLiteral("Accept")});
    t->setColumnHidden(ColVendor, true);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView *h = t->horizontalHeader();
    h->setSectionsClickable(false);
    h->setSectionResizeMode(ColDevice, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(ColVendor, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(ColModel, QHeaderView::Stretch);
    h->setSectionResizeMode(ColChannel, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(ColAccept, QHeaderView::Fixed);
    // Rows are 20 pixels high; some styles would not allow less than 25.
    t->verticalHeader()->setMinimumSectionSize(20);
}

int AddInertialSensorDlg::getNumTransceiver() const
{
    // A missing link or a failed query gives 0, which leaves only the USB scan mode.
    int count = 0;
    if (!m_io || m_io->get_par_i(&count, "inertial number_of_transceivers") != 0)
        return 0;
    return count;
}

void AddInertialSensorDlg::update_comboBox_scanMode()
{
    QComboBox *box = ui.comboBox_scanMode;
    box->clear();
    if (getNumTransceiver() >= 1) {
        // The item data is the list of channels to scan. "single channel" starts empty, so
        // scanning warns until a channel is chosen; "all channels" runs from m_lowest to m_highest
        // inclusive and is empty when m_lowest exceeds m_highest.
        box->addItem(QStringLiteral("default channels"), QVariant(QList<QVariant>{35, 55}));
        box->addItem(QStringLiteral("single channel"), QVariant(QList<QVariant>()));
        QList<QVariant> all;
        for (int c = m_lowest; c <= m_highest; ++c)
            all << c;
        box->addItem(QStringLiteral("all channels"), QVariant(all));
    }
    box->addItem(QStringLiteral("USB"), QVariant(QList<QVariant>{0}));
}

int AddInertialSensorDlg::update_and_exec()
{
    ui.progressBar_overall->reset();
    ui.progressBar_overall->setValue(0);
    // No scan yet: the bar's text would name one.
    ui.progressBar_overall->setTextVisible(false);
    ui.label_channel->clear();
    ui.tableWidget->clearContents();
    ui.tableWidget->setRowCount(0);
    ui.pushButton_cancel->setEnabled(false);
    ui.pushButton_apply->setEnabled(false);
    update_comboBox_scanMode();
    // The last item is always USB, so every opening starts in USB mode.
    ui.comboBox_scanMode->setCurrentIndex(ui.comboBox_scanMode->count() - 1);
    ui.comboBox_channel->setChannelLimits(m_lowest, m_highest);
    ui.pushButton_scan->setFocus();
    return exec();
}

void AddInertialSensorDlg::on_comboBox_scanMode_currentIndexChanged(QString const &text)
{
    if (text.startsWith(QLatin1String("single"))) {
        ui.comboBox_channel->setEnabled(true);
        ui.comboBox_channel->setChannel(2);
    } else {
        // Index -1 leaves the channel box without a choice while a mode with fixed channels is
        // selected.
        ui.comboBox_channel->setEnabled(false);
        ui.comboBox_channel->setCurrentIndex(-1);
    }
}

void AddInertialSensorDlg::on_comboBox_channel_currentIndexChanged(QString const &text)
{
    const int at = ui.comboBox_scanMode->findText(QStringLiteral("single channel"), Qt::MatchExactly);
    if (at < 0)
        return;
    bool ok = false;
    // Text that is not a number stores channel 0, which the scan treats as USB.
    int channel = text.toInt(&ok);
    if (!ok)
        channel = 0;
    ui.comboBox_scanMode->setItemData(at, QVariant(QList<QVariant>{channel}));
}

void AddInertialSensorDlg::on_pushButton_scan_clicked()
{
    const QList<QVariant> channels = ui.comboBox_scanMode->currentData().toList();
    if (channels.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Warning"), QStringLiteral("Please select a channel to scan"),
                             QMessageBox::Ok);
        return;
    }
    ui.tableWidget->clearContents();
    ui.tableWidget->setRowCount(0);
    m_channels = channels;
    m_scanned = 0;
    m_dongle.clear();
    // The dongle identification is read only when the first channel is a radio channel; a USB scan
    // never needs it.
    if (channels.first().toInt() != 0) {
        char value[IOManager::kReplySize] = {0};
        if (m_io->get_par(value, "inertial transceiver d01") != 0) {
            report(QStringLiteral("Error: Unable to get informations of dongle 1"));
            showStatus(QStringLiteral("Scanning channel(s) aborted, could not get informations of dongle 1"));
            return;
        }
        m_dongle = controllerText(value);
    }
    // A snapshot of the sensors the Controller already has; found sensors with the same serial are
    // marked as in the system.
    m_system = get_added_sensors();
    // Remembered so that set_buttons_after_scan re-enables the channel box only when it was
    // enabled before the scan.
    m_channelBoxWasEnabled = ui.comboBox_channel->isEnabled();
    if (m_channelBoxWasEnabled)
        ui.comboBox_channel->setEnabled(false);
    ui.pushButton_scan->setEnabled(false);
    ui.pushButton_apply->setEnabled(false);
    ui.pushButton_exit->setEnabled(false);
    const QString mode = ui.comboBox_scanMode->currentText();
    // Cancel is offered only for multi-channel scans. Single-channel and USB scans therefore also
    // leave closeEvent and enable_if_possible_pushButton_apply unblocked.
    ui.pushButton_cancel->setEnabled(!mode.startsWith(QLatin1String("single")) && !mode.startsWith(QLatin1String("USB")));
    ui.comboBox_scanMode->setEnabled(false);
    ui.progressBar_overall->setValue(0);
    ui.progressBar_overall->setTextVisible(true);
    m_found.clear();
    ui.tableWidget->clearContents();
    m_cancel = false;
    m_cursor = 0;
    ui.label_channel->clear();
    m_scanTimer->start();
}

// Errors end the scan with m_cancel false, so set_buttons_after_scan first fills the bar and
// writes a "done" text, which the status given here then replaces.
void AddInertialSensorDlg::failScan(const QString &status)
{
    set_buttons_after_scan();
    ui.label_channel->setText(status);
}

void AddInertialSensorDlg::scan_channels()
{
    // Ticks that arrive while the scan command waits for its reply.
    if (m_io->isCmdPending())
        return;
    // Cancel is seen only between channels; a channel already being scanned runs to its end.
    if (m_cancel || m_cursor >= m_channels.size()) {
        set_buttons_after_scan();
        return;
    }
    // The Controller's scan-channel count is set to 1 before each channel and set back to 0 after
    // it, including when the scan reply is not "orvena2 ok".
    if (m_io->set_par("inertial number_of_scan_channels %d", 1) != 0) {
        report(QStringLiteral("Error: Unable to set channels to scan"));
        failScan(QStringLiteral("Scanning channel(s) aborted"));
        return;
    }
    const int channel = m_channels.at(m_cursor).toInt();
    int result;
    if (channel == 0) {
        showStatus(QStringLiteral("Scanning USB..."));
        result = m_io->set_par("inertial scan_transceiver_channel t01 usb");
    } else {
        showStatus(QStringLiteral("Scanning channel: %1...").arg(channel));
        const QByteArray dongle = controllerBytes(m_dongle);
        result = m_io->set_par("inertial scan_transceiver_channel t01 %s %d", dongle.constData(), channel);
    }
    if (result != 0) {
        report(QStringLiteral("Error: Unable to scan channel of dongle 01"));
        failScan(QStringLiteral("Scanning channel(s) aborted, error detected"));
        return;
    }
    char reply[IOManager::kReplySize] = {0};
    m_io->configure_next_cmd(true, 20000, true);
    // Here execute_cmd must return 1, and the reply is compared only after wait_async_execute_cmd
    // returns 0.
    if (m_io->execute_cmd(reply, "%s", "orvena2 inertial scan_sensors") != 1) {
        report(QStringLiteral("Error: Unable to scan sensors"));
        failScan(QStringLiteral("Scanning channel(s) aborted, error detected"));
        return;
    }
    if (m_io->wait_async_execute_cmd(QEventLoop::AllEvents) != 0) {
        report(QStringLiteral("Error: Unable to scan sensors"));
        failScan(QStringLiteral("Scanning channel(s) aborted, error detected"));
        return;
    }
    if (std::strcmp(reply, "orvena2 ok") != 0) {
        if (m_io->set_par("inertial number_of_scan_channels %d", 0) != 0)
            report(QStringLiteral("Error: Unable to set channels to scan"));
        failScan(QStringLiteral("Scanning channel(s) aborted, error detected"));
        return;
    }
    // Rounded share of channels done so far. For example, with 3 channels the second one gives (2
    // × 100 / 3) + 0.5 = 67.17, which is 67.
    const int progress = static_cast<int>((m_scanned + 1) * 100.0 / m_channels.size() + 0.5);
    updateProgress(progress);
    int found = -1;
    // The count is polled up to 100 times while it reads -1; a failed query aborts the scan at
    // once.
    for (int i = 0; i < 100 && found == -1; ++i) {
        if (m_io->get_par_i(&found, "inertial number_of_scanned_sensors") != 0) {
            report(QStringLiteral("Error: Unable to get numbers of sensors to scan"));
            failScan(QStringLiteral("Scanning channel(s) aborted, timeout of scanning"));
            return;
        }
    }
    if (found == -1) {
        m_io->set_par("inertial number_of_scan_channels %d", 0);
        failScan(QStringLiteral("Scanning channel(s) aborted, timeout of scanning"));
        return;
    }
    add_sensor_to_foundList(found);
    if (m_io->set_par("inertial number_of_scan_channels %d", 0) != 0)
        report(QStringLiteral("Error: Unable to set channels to scan"));
    updateProgress(progress);
    ++m_scanned;
    ++m_cursor;
    // With channels left, the next timer tick scans the next one; after the last channel the scan
    // ends here.
    if (m_cursor < m_channels.size())
        return;
    set_buttons_after_scan();
}

void AddInertialSensorDlg::add_sensor_to_foundList(int count)
{
    QList<Sensor> list;
    // At most 99 entries are read, matching the two-digit number in the query.
    const int n = qMin(count, kMaxListed);
    for (int i = 1; i <= n; ++i) {
        char value[IOManager::kReplySize] = {0};
        const bool read = m_io->get_par(value, "inertial scanned_sensor d%.2d", i) == 0;
        const QStringList words = controllerText(value).split(QLatin1Char(' '));
        bool channelOk = false;
        const int channel = words.value(3).toInt(&channelOk);
        // A value without its four words names no sensor that could be added.
        if (!read || words.size() < 4 || !channelOk) {
            report(QStringLiteral("Error: Unable to get informations of sensor to add"));
            break;
        }
        Sensor s;
        s.vendorId = words.at(0);
        s.modelId = words.at(1);
        s.serial = words.at(2);
        s.channel = channel;
        // A sensor counts as already in the system by its serial alone.
        for (const Sensor &known : qAsConst(m_system))
            if (known.serial == s.serial)
                s.inSystem = true;
        const QByteArray vendor = controllerBytes(s.vendorId);
        const QByteArray model = controllerBytes(s.modelId);
        char modelDesc[IOManager::kReplySize] = {0};
        if (m_io->get_par(modelDesc, "inertial sensor_model_desc %s %s", vendor.constData(), model.constData()) != 0) {
            report(QStringLiteral("Error: Unable to get description of sensor to add"));
            break;
        }
        char vendorDesc[IOManager::kReplySize] = {0};
        if (m_io->get_par(vendorDesc, "inertial sensor_vendor_desc %s", vendor.constData()) != 0) {
            report(QStringLiteral("Error: Unable to get vendor description of sensor to add"));
            break;
        }
        // Double quotes are removed from both descriptions before they are shown.
        s.modelDesc = controllerText(modelDesc).remove(QLatin1Char('"'));
        s.vendorDesc = controllerText(vendorDesc).remove(QLatin1Char('"'));
        list << s;
    }
    if (!list.isEmpty())
        update_table(list);
}

QList<Sensor> AddInertialSensorDlg::get_added_sensors()
{
    QList<Sensor> list;
    int count = 0;
    if (m_io->get_par_i(&count, "inertial number_of_sensors") != 0) {
        report(QStringLiteral("Error: Unable to get numbers of sensor"));
        return list;
    }
    const int n = qMin(count, kMaxListed);
    for (int i = 1; i <= n; ++i) {
        char value[IOManager::kReplySize] = {0};
        const bool read = m_io->get_par(value, "inertial sensor d%.2d", i) == 0;
        const QStringList words = controllerText(value).split(QLatin1Char(' '));
        // Fewer than three words name no sensor: skipped like a failed query.
        if (!read || words.size() < 3) {
            report(QStringLiteral("Error: Unable to get informations of sensor"));
            continue;
        }
        Sensor s;
        s.vendorId = words.at(0);
        s.modelId = words.at(1);
        s.serial = words.at(2);
        list << s;
    }
    return list;
}

void AddInertialSensorDlg::update_table(QList<Sensor> list)
{
    if (list.isEmpty())
        return;
    // Rows are appended, so sensors from earlier channels of the same scan stay listed; only the
    // new rows are built.
    const int first = m_found.size();
    m_found += list;
    QTableWidget *t = ui.tableWidget;
    t->setRowCount(m_found.size());
    const Qt::ItemFlags plain = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    for (int row = first; row < m_found.size(); ++row) {
        const Sensor &s = m_found.at(row);
        auto *device = new QTableWidgetItem(m_sensorIcon, withoutSingleQuotes(s.serial));
        device->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        device->setFlags(plain);
        auto *vendor = new QTableWidgetItem(s.vendorDesc);
        vendor->setFlags(plain);
        auto *model = new QTableWidgetItem(s.modelDesc);
        model->setFlags(plain);
        auto *channel = new QTableWidgetItem(s.channel == 0 ? QStringLiteral("USB") : QString::number(s.channel));
        channel->setFlags(plain);
        auto *accept = new QTableWidgetItem;
        // A sensor already in the system is shown checked but closed, so rowIsOpen rejects it and
        // Apply skips it. Any other sensor starts as the accept-all box shows.
        if (s.inSystem) {
            accept->setCheckState(Qt::Checked);
            accept->setFlags(Qt::NoItemFlags);
        } else {
            accept->setCheckState(ui.checkBox_acceptAll->isChecked() ? Qt::Checked : Qt::Unchecked);
        }
        t->setItem(row, ColDevice, device);
        t->setItem(row, ColVendor, vendor);
        t->setItem(row, ColModel, model);
        t->setItem(row, ColChannel, channel);
        t->setItem(row, ColAccept, accept);
        t->setRowHeight(row, 20);
    }
}

void AddInertialSensorDlg::set_buttons_after_scan()
{
    // Stops the timer for every ending: done, cancelled or aborted on an error.
    m_scanTimer->stop();
    // The outcome is the status label's; the bar keeps its length without naming a scan.
    ui.progressBar_overall->setTextVisible(false);
    if (!m_found.isEmpty())
        ui.pushButton_apply->setEnabled(true);
    ui.pushButton_cancel->setEnabled(false);
    ui.pushButton_scan->setEnabled(true);
    ui.pushButton_exit->setEnabled(true);
    ui.comboBox_scanMode->setEnabled(true);
    if (m_channelBoxWasEnabled)
        ui.comboBox_channel->setEnabled(true);
    // For example, a list of just {0} gives the USB texts, a single radio channel the "channel"
    // texts, and more channels the "channels" texts.
    const bool single = m_channels.size() == 1;
    const bool usb = single && m_channels.first().toInt() == 0;
    if (!m_cancel) {
        updateProgress(100);
        ui.label_channel->setText(usb ? QStringLiteral("Scanning USB done")
                                      : single ? QStringLiteral("Scanning channel done")
                                               : QStringLiteral("Scanning channels done"));
    } else {
        updateProgress(0);
        ui.label_channel->setText(usb ? QStringLiteral("Scanning USB aborted")
                                      : single ? QStringLiteral("Scanning channel aborted")
                                               : QStringLiteral("Scanning channels aborted"));
    }
}

void AddInertialSensorDlg::updateProgress(int value)
{
    // Values above 100 are shown as 100.
    ui.progressBar_overall->setValue(qMin(value, 100));
    ui.progressBar_overall->repaint();
}

void AddInertialSensorDlg::on_pushButton_cancel_clicked()
{
    m_cancel = true;
}

void AddInertialSensorDlg::on_pushButton_exit_clicked()
{
    hide();
}

bool AddInertialSensorDlg::rowIsOpen(int row) const
{
    const QTableWidgetItem *item = ui.tableWidget->item(row, ColAccept);
    // A row is open only when its Accept item exists and still has flags; rows marked in the
    // system and rows closed by closeRow fail this.
    return item && item->flags() != Qt::NoItemFlags;
}

void AddInertialSensorDlg::closeRow(int row)
{
    if (QTableWidgetItem *item = ui.tableWidget->item(row, ColAccept))
        item->setFlags(Qt::NoItemFlags);
}

void AddInertialSensorDlg::on_checkBox_acceptAll_stateChanged(int state)
{
    // Off while a cell click unchecks the box, so clearing accept-all does not uncheck every row.
    if (!m_acceptAllReaction)
        return;
    for (int row = 0; row < ui.tableWidget->rowCount(); ++row)
        if (rowIsOpen(row))
            ui.tableWidget->item(row, ColAccept)->setCheckState(state == Qt::Checked ? Qt::Checked : Qt::Unchecked);
    enable_if_possible_pushButton_apply(true);
}

void AddInertialSensorDlg::on_tableWidget_cellClicked(int row, int column)
{
    if (column == ColAccept) {
        if (!rowIsOpen(row))
            return;
        // Clicking an open Accept cell clears accept-all without changing the other rows.
        m_acceptAllReaction = false;
        ui.checkBox_acceptAll->setChecked(false);
        m_acceptAllReaction = true;
    }
    enable_if_possible_pushButton_apply(true);
}

void AddInertialSensorDlg::enable_if_possible_pushButton_apply(bool enable)
{
    bool any = false;
    // Any checked Accept item counts, including closed rows already in the system.
    for (int row = 0; row < ui.tableWidget->rowCount() && !any; ++row) {
        const QTableWidgetItem *item = ui.tableWidget->item(row, ColAccept);
        any = item && item->checkState() == Qt::Checked;
    }
    // Apply stays disabled while a multi-channel scan runs, since the cancel button is then
    // enabled.
    ui.pushButton_apply->setEnabled(enable && !ui.pushButton_cancel->isEnabled() && any);
}

void AddInertialSensorDlg::keyPressEvent(QKeyEvent *event)
{
    // F3 starts a scan only when the scan button is enabled; otherwise the key is consumed and
    // does nothing.
    if (event->key() == Qt::Key_F3) {
        if (ui.pushButton_scan->isEnabled())
            on_pushButton_scan_clicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AddInertialSensorDlg::closeEvent(QCloseEvent *event)
{
    // Closing is refused while a multi-channel scan runs.
    if (ui.pushButton_cancel->isEnabled()) {
        event->ignore();
        return;
    }
    m_scanTimer->stop();
    // The base class would close through reject(), which Escape must not reach.
    event->accept();
    done(QDialog::Rejected);
}

void AddInertialSensorDlg::reject()
{
    // Escape neither closes the dialog nor touches a running scan.
}
