/*
 * Shows the master Controller's connected slaves and its scanned candidates in two tables, and
 * sends the chosen set back on OK. update_and_exec reads the state through IOManager parameters,
 * then two timers drive the dialog. availableRefreshTimer polls the candidate count until the scan
 * finishes. availabilityPollTimer marks a connected slave red each second when the master reports
 * it unavailable. Select and Deselect only move rows between tables; listPrimarySelectedSlaves
 * keeps the connected set from opening, and OK compares the selected table against it to send
 * removals and additions. The LAN-scan checkbox is sent at once and restored by reject.
 */
#include "CascadedSettingsDlg.h"

#include "BackendVersions.h"
#include "ControllerText.h"
#include "EndlessProgressDlg.h"
#include "EventLine.h"
#include "IOManager.h"

#include <QHeaderView>
#include <QRegExp>
#include <QRegExpValidator>

#include <algorithm>
#include <cstring>

namespace {

// Caps both list loops: a count of 500 reads only d01 to d99, and a negative count reads none.
constexpr int kMaxSlaves = 99;   // counts from the master are bounded before they size a list
constexpr int kRowHeight = 20;

bool protocolAtLeast(const BackendVersions *v, int major, int minor)
{
    return v && v->protocol_version >= VersionInfo(major, minor, -1);
}

QString cellText(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    // Gives empty text for a cell without an item, so a cleared row compares as empty.
    return item ? item->text() : QString();
}

} // namespace

CascadedSettingsDlg::CascadedSettingsDlg(IOManager *io, QWidget *parent, BackendVersions *versions)
    : QDialog(parent),
      ioManager(io),
      backendVersions(versions),
      parentWidget(parent),
      modified(false),
      scanLanHandlerActive(false),
      scanLanState(false),
      scanLanStateAtOpen(false),
      configLocked(false),
      lockIcon(QStringLiteral(":/lock.png"))
{
    ui.setupUi(this);
    connect(&availableRefreshTimer, &QTimer::timeout, this, &CascadedSettingsDlg::update_listAvailableSlaves);
    connect(&availabilityPollTimer, &QTimer::timeout, this,
            &CascadedSettingsDlg::updateConnectedSlaveAvailability);
    setup_tableWidget_available();
    setup_tableWidget_selected();
    // The validator limits typing to letters, digits, dots and hyphens; the add check tests the
    // text again and also limits its length.
    ui.lineEdit_addSlave->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("([A-Z]|[a-z]|-|[.]|[0-9])*"), Qt::CaseSensitive), this));
    ui.label_error->hide();
}

CascadedSettingsDlg::~CascadedSettingsDlg()
{
    // The timers stop first so no tick can run against the lists after they are freed; both lists
    // own their SlaveInfo objects.
    stopTimers();
    qDeleteAll(listAvailableSlaves);
    qDeleteAll(listPrimarySelectedSlaves);
}

void CascadedSettingsDlg::report(const QString &text)
{
    sendEventLine(ioManager, text);
}

void CascadedSettingsDlg::stopTimers()
{
    availableRefreshTimer.stop();
    availabilityPollTimer.stop();
}

// ---- opening ----

int CascadedSettingsDlg::update_and_exec()
{
    // Without an IOManager nothing can be read, so the dialog is refused without being shown.
    if (!ioManager)
        return QDialog::Rejected;
    // Read before enableDialog, which keeps the editing buttons off while the config is locked.
    configLocked = is_config_locked();
    if (!isCascadeAvailable()) {
        enableDialog(false);
        // Nothing can change here: Cancel must not restore a LAN-scan state of an earlier opening.
        scanLanStateAtOpen = scanLanState;
        ui.label_error->setText(tr("<b><font color=red>Cascaded System is not available!</font></b>"));
        ui.label_error->show();
        // The dialog is shown disabled except for Cancel, and no timer is started.
        return exec();
    }
    enableDialog(true);
    ui.label_error->hide();
    // The handler stays off while update_lan_scan sets the checkbox, so loading the state sends no
    // command back. It is turned on again once everything is loaded.
    scanLanHandlerActive = false;
    update_lan_scan();
    // Runs the blocking scan progress dialog and then starts the 100 ms refresh, so the timer is
    // normally already active at the test below.
    on_pushButton_update_clicked();
    // The wait cursor lasts until update_listAvailableSlaves runs on a timer tick and resets it.
    setCursor(Qt::WaitCursor);
    if (!availableRefreshTimer.isActive())
        availableRefreshTimer.start(100);
    update_listPrimarySelectedSlaves();
    update_checkBox_wol();
    // Setting the WOL checkbox while loading can fire its handler, which sets modified, so the
    // flag is cleared only after all loading.
    modified = false;
    scanLanHandlerActive = true;
    // The connected slaves are polled once a second while the dialog is open.
    availabilityPollTimer.start(1000);
    return exec();
}

bool CascadedSettingsDlg::is_config_locked()
{
    // Controllers below protocol 1.9 are not asked and count as unlocked.
    if (!protocolAtLeast(backendVersions, 1, 9))
        return false;
    return ioManager->get_par_is_no("config is_changeable");
}

bool CascadedSettingsDlg::isCascadeAvailable()
{
    // A protocol below 1.7, or missing version data, counts as no Cascaded System and is logged.
    if (!protocolAtLeast(backendVersions, 1, 7)) {
        const VersionInfo &pv = backendVersions ? backendVersions->protocol_version : VersionInfo();
        report(QStringLiteral("Error: Version of the Controller (pv v%1.%2) is too old ").arg(pv.major).arg(pv.minor));
        return false;
    }
    char value[IOManager::kReplySize] = {0};
    if (ioManager->get_par(value, "cascade available") != 0) {
        report("Error: Unable to get availability of the Cascaded System");
        return false;
    }
    // Only the exact value "yes" counts as available.
    return std::strcmp(value, "yes") == 0;
}

void CascadedSettingsDlg::enableDialog(bool on)
{
    for (QWidget *w : {static_cast<QWidget *>(ui.checkBox_scanLan), static_cast<QWidget *>(ui.label_selected),
                       static_cast<QWidget *>(ui.label_available), static_cast<QWidget *>(ui.tableWidget_selected),
                       static_cast<QWidget *>(ui.tableWidget_available), static_cast<QWidget *>(ui.pushButton_update),
                       static_cast<QWidget *>(ui.label_addSlave), static_cast<QWidget *>(ui.lineEdit_addSlave),
                       static_cast<QWidget *>(ui.pushButton_addSlave)})
        w->setEnabled(on);
    // Select, Deselect and WOL stay off on a locked config even when the dialog is enabled.
    ui.pushButton_select->setEnabled(on && !configLocked);
    ui.pushButton_deselect->setEnabled(on && !configLocked);
    ui.checkBox_wol->setEnabled(on && !configLocked);
    if (configLocked) {
        setWindowIcon(lockIcon);
        // A locked config cannot be sent, so OK stays off and the lock icon shows the reason.
        ui.pushButton_ok->setEnabled(false);
    } else {
        setWindowIcon(parentWidget ? parentWidget->windowIcon() : QIcon());
        ui.pushButton_ok->setEnabled(on);
    }
    // Cancel is always enabled, so even a disabled dialog can be closed.
    ui.pushButton_cancel->setEnabled(true);
}

void CascadedSettingsDlg::update_lan_scan()
{
    char value[IOManager::kReplySize] = {0};
    if (ioManager->get_par(value, "cascade scan_slaves_lan") != 0) {
        report("Error: Unable to get the status for scanning for Cascaded System slaves in the LAN");
        // A failed read counts as off.
        std::strcpy(value, "no");
    }
    const bool on = std::strcmp(value, "yes") == 0;
    ui.checkBox_scanLan->setChecked(on);
    scanLanState = on;
    // Both the current and the opening state come from the master; reject sends the opening one
    // back only when they differ.
    scanLanStateAtOpen = on;
    if (configLocked)
        ui.checkBox_scanLan->setEnabled(false);
}

void CascadedSettingsDlg::update_checkBox_wol()
{
    char value[IOManager::kReplySize] = {0};
    if (ioManager->get_par(value, "cascade wol_slaves") != 0) {
        report("Error: Unable to get the WOL status of the Cascaded System slaves");
        std::strcpy(value, "no");
        // An unreadable WOL state disables the checkbox and shows it unchecked.
        ui.checkBox_wol->setEnabled(false);
    } else {
        ui.checkBox_wol->setEnabled(!configLocked);
    }
    ui.checkBox_wol->setChecked(std::strcmp(value, "yes") == 0);
}

// ---- the two lists ----

bool CascadedSettingsDlg::usableAddress(const char *value, QString *address)
{
    // The address goes into further commands: one printable word without
    // quotes (a slave added by its host name is listed by that name).
    const QByteArray word(value);
    bool ok = !word.isEmpty();
    for (char c : word)
        if (c <= ' ' || c > '~' || c == '"' || c == '\'')
            ok = false;
    if (!ok) {
        report("Error: Unable to use the address of a Cascaded System slave reported by the Controller");
        return false;
    }
    *address = controllerText(word);
    return true;
}

void CascadedSettingsDlg::update_listAvailableSlaves()
{
    int count = 0;
    // A failed read counts as zero, which ends the polling with an empty list.
    if (ioManager->get_par_i(&count, "cascade number_of_scanned_slaves") != 0) {
        report("Error: Unable to get the number of the scanned slaves");
        count = 0;
    }
    setCursor(Qt::ArrowCursor);
    if (count < 0)
        return;   // the master still scans: try again at the next tick
    // Only a finished count stops the timer; the list is then rebuilt from scratch each time.
    availableRefreshTimer.stop();
    qDeleteAll(listAvailableSlaves);
    listAvailableSlaves.clear();
    count = std::min(count, kMaxSlaves);
    for (int n = 1; n <= count; ++n) {
        char value[IOManager::kReplySize] = {0};
        QString address;
        // The slot names come from %2.2d, so n = 1 asks for "d01" and n = 12 for "d12".
        if (ioManager->get_par(value, "cascade scanned_slave d%2.2d", n) != 0)
            continue;   // no address, no candidate
        if (!usableAddress(value, &address))
            continue;
        const QByteArray a = controllerBytes(address);
        auto *info = new SlaveInfo;
        info->ip = address;
        char desc[IOManager::kReplySize] = {0};
        if (ioManager->get_par(desc, "cascade scanned_slave_controller %s", a.constData()) == 0)
            info->hostname = controllerText(desc).section(QLatin1Char(' '), 0, 0);
        if (info->hostname.isEmpty())
            info->hostname = address;
        char avail[IOManager::kReplySize] = {0};
        // A candidate is available unless the master answers exactly "no"; a failed query counts
        // as unavailable.
        info->available = ioManager->get_par(avail, "cascade scanned_slave_available %s", a.constData()) == 0
                          && std::strcmp(avail, "no") != 0;
        // A candidate already in the selected table is shown as unavailable, so it cannot be
        // selected twice.
        if (inSelectedTable(address))
            info->available = false;
        listAvailableSlaves.append(info);
    }
    std::sort(listAvailableSlaves.begin(), listAvailableSlaves.end(), SlaveInfo::sortAscendingByHostname);
    update_tableWidget_available();
    activateSelectButton();
    activateDeselectButton();
}

void CascadedSettingsDlg::update_listPrimarySelectedSlaves()
{
    int count = 0;
    // A failed count leaves the connected list empty; OK then removes nothing and treats every
    // selected row as an addition.
    if (ioManager->get_par_i(&count, "cascade number_of_connected_slaves") != 0) {
        report("Error: Unable to get the number of the connected slaves");
        count = 0;
    }
    qDeleteAll(listPrimarySelectedSlaves);
    listPrimarySelectedSlaves.clear();
    count = std::min(count, kMaxSlaves);
    for (int n = 1; n <= count; ++n) {
        char value[IOManager::kReplySize] = {0};
        if (ioManager->get_par(value, "cascade connected_slave d%2.2d", n) != 0) {
            report("Error: Unable to get the IP address of the connected Cascaded System slave");
            continue;
        }
        QString address;
        if (!usableAddress(value, &address))
            continue;
        char host[IOManager::kReplySize] = {0};
        auto *info = new SlaveInfo;
        info->ip = address;
        // The name comes from the slave's hostname parameter, or is "unknown" when that read
        // fails.
        info->hostname = ioManager->get_par(host, "system hostname_slave %s", controllerBytes(address).constData()) == 0
                             ? controllerText(host)
                             : QStringLiteral("unknown");
        listPrimarySelectedSlaves.append(info);
    }
    update_tableWidget_selected();
    // Unreachable slaves are marked at once rather than at the first poll tick.
    updateConnectedSlaveAvailability();
}

void CascadedSettingsDlg::updateConnectedSlaveAvailability()
{
    QTableWidget *table = ui.tableWidget_selected;
    for (int row = 0; row < table->rowCount(); ++row) {
        // Connected rows come first, since the table is written from the connected list and Select
        // appends after them, so the first row not in that list ends the scan.
        const QString address = cellText(table, row, 1);
        if (!isInListprimarySelectedSlaves(address))
            break;   // the newly selected rows are no connected slaves yet
        char value[IOManager::kReplySize] = {0};
        // A failed read or any answer but "yes" marks the row "no" in red. A later "yes" does not
        // turn a red row back.
        if (ioManager->get_par(value, "cascade connected_slave_available %s", controllerBytes(address).constData()) == 0
            && std::strcmp(value, "yes") == 0)
            continue;
        if (QTableWidgetItem *item = table->item(row, 2))
            item->setText(QStringLiteral("no"));
        colourRow(table, row, Qt::red);
    }
}

bool CascadedSettingsDlg::isInListprimarySelectedSlaves(QString address)
{
    for (const SlaveInfo *info : qAsConst(listPrimarySelectedSlaves))
        if (info->ip == address)
            return true;
    return false;
}

bool CascadedSettingsDlg::inSelectedTable(const QString &address) const
{
    // Searches the table, not listPrimarySelectedSlaves, so it reflects the Select and Deselect
    // clicks made in this opening.
    for (int row = 0; row < ui.tableWidget_selected->rowCount(); ++row)
        if (cellText(ui.tableWidget_selected, row, 1) == address)
            return true;
    return false;
}

// ---- tables ----

void CascadedSettingsDlg::setupTable(QTableWidget *table)
{
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("IP"), QStringLiteral("Available")});
    // The Available column is hidden but still read by activateSelectButton and by Select.
    table->setColumnHidden(2, true);
    table->horizontalHeader()->setSectionsClickable(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    // Rows of 20 pixels, below the style's own minimum for the font.
    table->verticalHeader()->setMinimumSectionSize(kRowHeight);
    table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Each table allows one selected row at a time; the buttons act on currentRow.
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setColumnWidth(0, 100);
    table->setRowCount(0);
}

void CascadedSettingsDlg::setup_tableWidget_available()
{
    setupTable(ui.tableWidget_available);
}

void CascadedSettingsDlg::setup_tableWidget_selected()
{
    setupTable(ui.tableWidget_selected);
}

void CascadedSettingsDlg::fillRow(QTableWidget *table, int row, const SlaveInfo &info, const QString &availableText)
{
    table->setItem(row, 0, new QTableWidgetItem(info.hostname));
    table->setItem(row, 1, new QTableWidgetItem(info.ip));
    table->setItem(row, 2, new QTableWidgetItem(availableText));
    table->setRowHeight(row, kRowHeight);
}

void CascadedSettingsDlg::colourRow(QTableWidget *table, int row, const QColor &colour)
{
    for (int column = 0; column < table->columnCount(); ++column)
        if (QTableWidgetItem *item = table->item(row, column))
            item->setForeground(QBrush(colour, Qt::SolidPattern));
}

void CascadedSettingsDlg::update_tableWidget_available()
{
    QTableWidget *table = ui.tableWidget_available;
    table->clearContents();
    table->setRowCount(listAvailableSlaves.size());
    for (int i = 0; i < listAvailableSlaves.size(); ++i) {
        const SlaveInfo &info = *listAvailableSlaves.at(i);
        // Unavailable candidates are greyed out, and their hidden "no" keeps Select from taking
        // them.
        fillRow(table, i, info, info.available ? QStringLiteral("yes") : QStringLiteral("no"));
        if (!info.available)
            colourRow(table, i, Qt::gray);
    }
}

void CascadedSettingsDlg::update_tableWidget_selected()
{
    QTableWidget *table = ui.tableWidget_selected;
    table->clearContents();
    table->setRowCount(listPrimarySelectedSlaves.size());
    for (int i = 0; i < listPrimarySelectedSlaves.size(); ++i) {
        const SlaveInfo &info = *listPrimarySelectedSlaves.at(i);
        // Connected slaves are not coloured here; updateConnectedSlaveAvailability does that.
        fillRow(table, i, info, info.available ? QStringLiteral("yes") : QStringLiteral("no"));
    }
}

// ---- buttons ----

void CascadedSettingsDlg::activateSelectButton()
{
    const QTableWidget *table = ui.tableWidget_available;
    const int row = table->currentRow();
    // Select is enabled only for a chosen row marked "yes" that is not yet selected, on an
    // unlocked config.
    ui.pushButton_select->setEnabled(row >= 0 && cellText(table, row, 2) == QLatin1String("yes")
                                     && !inSelectedTable(cellText(table, row, 1)) && !configLocked);
}

void CascadedSettingsDlg::activateDeselectButton()
{
    ui.pushButton_deselect->setEnabled(ui.tableWidget_selected->currentRow() >= 0 && !configLocked);
}

void CascadedSettingsDlg::on_tableWidget_available_cellClicked(int, int)
{
    activateSelectButton();
    activateDeselectButton();
}

void CascadedSettingsDlg::on_tableWidget_selected_cellClicked(int, int)
{
    activateSelectButton();
    activateDeselectButton();
}

void CascadedSettingsDlg::on_pushButton_select_clicked()
{
    QTableWidget *available = ui.tableWidget_available;
    const int row = available->currentRow();
    // The row index matches listAvailableSlaves because the table is filled from it in order; the
    // bound test guards against the two falling out of step.
    if (row < 0 || row >= listAvailableSlaves.size() || cellText(available, row, 2) != QLatin1String("yes"))
        return;
    const SlaveInfo &info = *listAvailableSlaves.at(row);
    QTableWidget *selected = ui.tableWidget_selected;
    const int newRow = selected->rowCount();
    selected->setRowCount(newRow + 1);
    fillRow(selected, newRow, info, info.available ? QStringLiteral("yes") : QStringLiteral("no"));
    // The candidate stays in its list with its hidden column still "yes"; inSelectedTable keeps
    // Select off for it from now on.
    colourRow(available, row, Qt::gray);
    // Clearing the current cell leaves no chosen row, so both buttons turn off until the next
    // click.
    available->setCurrentCell(-1, -1);
    activateSelectButton();
    activateDeselectButton();
    modified = true;
}

void CascadedSettingsDlg::on_pushButton_deselect_clicked()
{
    QTableWidget *selected = ui.tableWidget_selected;
    const int row = selected->currentRow();
    if (row < 0)
        return;
    const QString host = cellText(selected, row, 0);
    const QString address = cellText(selected, row, 1);
    const QString availableText = cellText(selected, row, 2);
    selected->removeRow(row);
    SlaveInfo *known = nullptr;
    // Takes the last candidate with that address. A known one becomes available again, since it
    // was marked unavailable only while selected.
    for (SlaveInfo *info : qAsConst(listAvailableSlaves))
        if (info->ip == address)
            known = info;
    if (known) {
        known->available = true;
    } else {
        auto *info = new SlaveInfo;
        info->hostname = host;
        info->ip = address;
        info->available = availableText != QLatin1String("no");
        listAvailableSlaves.append(info);
    }
    update_tableWidget_available();
    selected->setCurrentCell(-1, -1);
    activateSelectButton();
    activateDeselectButton();
    modified = true;
}

bool CascadedSettingsDlg::setScanLan(bool on)
{
    // Sent to the master immediately, not on OK; reject undoes it.
    if (ioManager->set_par("cascade scan_slaves_lan %s", on ? "yes" : "no") == 0)
        return true;
    report(on ? "Error: Unable to enable scan LAN for the Cascaded System"
              : "Error: Unable to disable scan LAN for the Cascaded System");
    return false;
}

void CascadedSettingsDlg::on_checkBox_scanLan_stateChanged(int state)
{
    // Ignores the checkbox changes made while the state is loaded.
    if (!scanLanHandlerActive)
        return;
    const bool on = state == Qt::Checked;
    // On failure scanLanState keeps its old value while the checkbox stays changed.
    if (!setScanLan(on))
        return;
    scanLanState = on;
    on_pushButton_update_clicked();
}

void CascadedSettingsDlg::on_pushButton_update_clicked()
{
    {
        // The progress dialog runs modally and is destroyed at the end of the block, before the
        // refresh timer starts.
        EndlessProgressDlg scan(parentWidget, ioManager);
        scan.update_and_exec();
    }
    availableRefreshTimer.start(100);
}

void CascadedSettingsDlg::on_checkBox_wol_stateChanged(int)
{
    // Any toggle counts as a change, even one back to the loaded value.
    modified = true;
}

void CascadedSettingsDlg::on_lineEdit_addSlave_editingFinished() {}

// ---- closing ----

void CascadedSettingsDlg::removeDeselectedSlaves()
{
    // A connected slave with no row left in the selected table was deselected and is removed.
    for (const SlaveInfo *info : qAsConst(listPrimarySelectedSlaves)) {
        if (inSelectedTable(info->ip))
            continue;
        char reply[IOManager::kReplySize] = {0};
        ioManager->configure_next_cmd(false, 20000, false);
        // A failed command and a reply other than "orvena2 ok" are logged with different texts;
        // neither stops the loop.
        if (ioManager->execute_cmd(reply, "orvena2 cascade sub_slave %s", controllerBytes(info->ip).constData()) != 0)
            report("Error: Unable to disconnect Cascaded System slave");
        else if (std::strcmp(reply, "orvena2 ok") != 0)
            report("Error: Unable to disconnect the Cascaded System slave");
    }
}

void CascadedSettingsDlg::addSelectedSlaves()
{
    QTableWidget *table = ui.tableWidget_selected;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QString address = cellText(table, row, 1);
        // Rows already connected need no command; only the new ones are added.
        if (isInListprimarySelectedSlaves(address))
            continue;
        const QByteArray a = controllerBytes(address);
        char reply[IOManager::kReplySize] = {0};
        // Without the LAN scan the master only takes a slave it has among its candidates.
        if (!ui.checkBox_scanLan->isChecked() && !isIpInListAvailableSlaves(address))
            ioManager->execute_cmd(reply, "orvena2 cascade add_scanned_slave %s", a.constData());
        ioManager->configure_next_cmd(false, 20000, false);
        if (ioManager->execute_cmd(reply, "orvena2 cascade add_slave %s", a.constData()) != 0)
            report("Error: Unable to connect Cascaded System slave");
        else if (std::strcmp(reply, "orvena2 ok") != 0)
            report("Error: Unable to connect the Cascaded System slave");
    }
}

void CascadedSettingsDlg::on_pushButton_ok_clicked()
{
    // The timers stop first so no refresh rewrites the tables while the changes are sent.
    stopTimers();
    if (modified && ioManager) {
        setCursor(Qt::WaitCursor);
        // Removals are sent before additions.
        removeDeselectedSlaves();
        addSelectedSlaves();
        if (ui.checkBox_wol->isChecked()) {
            if (ioManager->set_par("cascade wol_slaves yes") != 0)
                report("Error: Unable set WOL to Cascaded System slaves");
        } else if (ioManager->set_par("cascade wol_slaves no") != 0) {
            report("Error: Unable reset WOL to Cascaded System slaves");
        }
        // The rest of the program is told about the hardware change after the commands, even when
        // some of them failed.
        ioManager->transmit_message("GlobalEvent", "Orvena2", 2, "New Hardware");
        setCursor(Qt::ArrowCursor);
    }
    // The dialog closes as accepted whether or not anything was sent.
    accept();
}

void CascadedSettingsDlg::on_pushButton_cancel_clicked()
{
    reject();
}

void CascadedSettingsDlg::reject()
{
    stopTimers();
    // Qt calls reject for Escape and for the close button too, so each way of cancelling restores
    // the LAN-scan state. It is sent only when it differs; if that fails the dialog still closes.
    if (ioManager && scanLanState != scanLanStateAtOpen && setScanLan(scanLanStateAtOpen))
        scanLanState = scanLanStateAtOpen;
    QDialog::reject();
}
