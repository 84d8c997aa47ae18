/*
 * A dialog that lists Controllers and lets the operator pick one to connect to.
 * on_pushButton_update_clicked is the only path that fills the table. In scan mode it runs a
 * TrackboxScanner against the subnet chosen in cb_fixSubnet; otherwise it queries the one typed
 * host through getFixTrackboxInfo. Failures become message rows instead of Controller rows.
 * Controller rows keep the numeric address, port, cascade role and MAC in hidden columns, which
 * emitChoice reads back before emitting the change signals and accepting. The updating flag stops
 * the many triggers of an update from nesting.
 */
#include "TrackboxSelection.h"
#include "ui_TrackboxSelection.h"

#include "ControllerText.h"
#include "IOManagerUdp.h"
#include "LocalInterfaces.h"
#include "TrackboxScanner.h"
#include "ap_socket.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTableWidgetItem>
#include <QTimer>

#include <cstring>

namespace {

constexpr unsigned short controllerPort = 50105;
// Marks the hidden first row that carries the column titles.
constexpr int titleRowRole = Qt::UserRole + 1;

} // namespace

TrackboxSelection::TrackboxSelection(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TrackboxSelectionClass)
    , descending(false)
    , sortColumn(0)
    , updating(false)
{
    ui->setupUi(this);

    columnTitles << tr("Name") << tr("Serial") << tr("Access") << tr("Version")
                 << tr("IP numerical") << tr("IP") << tr("Port") << tr("Cascaded System")
                 << tr("MAC");
    ui->tableWidget->setColumnCount(ColumnCount);
    ui->tableWidget->setHorizontalHeaderLabels(columnTitles);
    // Hidden columns still hold the values emitChoice reads. Of them, only Cascaded System is
    // shown later, and only when a scan finds a slave.
    ui->tableWidget->setColumnHidden(ColIpNumerical, true);
    ui->tableWidget->setColumnHidden(ColPort, true);
    ui->tableWidget->setColumnHidden(ColCascade, true);
    ui->tableWidget->setColumnHidden(ColMac, true);

    QHeaderView *header = ui->tableWidget->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(true);
    // Header clicks go to onHeaderClicked, which sorts through sortTable.
    connect(header, &QHeaderView::sectionClicked, this, &TrackboxSelection::onHeaderClicked);
    ui->tableWidget->verticalHeader()->setVisible(false);
    ui->tableWidget->verticalHeader()->setDefaultSectionSize(20);

    // Return in the subnet field scans; handled here so that it neither
    // reaches the dialog's default button nor lets the combo box pick an
    // entry (and scan a second time) on its own.
    if (ui->cb_fixSubnet->lineEdit())
        ui->cb_fixSubnet->lineEdit()->installEventFilter(this);
}

TrackboxSelection::~TrackboxSelection() = default;

bool TrackboxSelection::eventFilter(QObject *watched, QEvent *event)
{
    // Only Return and Enter in the subnet field's line edit are taken. All other keys and objects
    // go through the normal filter.
    if (watched == ui->cb_fixSubnet->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            on_pushButton_update_clicked();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int TrackboxSelection::update_and_exec()
{
    ui->tableWidget->clearContents();
    ui->pushButton_update->setFocus();
    // The subnet list is built on the first show only; later calls keep the operator's added
    // entries.
    if (ui->cb_fixSubnet->count() == 0)
        fill_cb_fixSubnet();
    // Delayed so exec() shows the dialog before the first scan starts.
    QTimer::singleShot(100, this, &TrackboxSelection::on_pushButton_update_clicked);
    // Disables Connect, since the cleared table has no Controller row to connect to.
    on_tableWidget_itemSelectionChanged();
    return exec();
}

int TrackboxSelection::getTrackboxSelection()
{
    // Returns 1 for a specific Controller and 0 for a scan. setTrackboxSelection takes the same
    // values and treats any other value as scan.
    return ui->rb_specificObx->isChecked() ? 1 : 0;
}

void TrackboxSelection::setTrackboxSelection(int selection)
{
    if (selection == 1)
        ui->rb_specificObx->setChecked(true);
    else
        ui->rb_scan->setChecked(true);
}

void TrackboxSelection::setFixSubnet(QString subnet)
{
    if (ui->cb_fixSubnet->count() == 0)
        fill_cb_fixSubnet();
    findAddSelectSubnet(subnet);
}

void TrackboxSelection::setFixHostname(const QString &host)
{
    ui->txt_fixHostnameOrIp->setText(host);
}

QString TrackboxSelection::fixHostname() const
{
    return ui->txt_fixHostnameOrIp->text();
}

QString TrackboxSelection::fixSubnet() const
{
    // Returns the entry's data, which every addItem call here sets equal to its text. Typed text
    // that was never added is not returned.
    return ui->cb_fixSubnet->itemData(ui->cb_fixSubnet->currentIndex()).toString();
}

void TrackboxSelection::initTrackboxStruct(trackbox_info_type &info)
{
    trackbox_set_text(info.hostname, "");
    trackbox_set_text(info.access, "");
    trackbox_set_text(info.version, "");
    trackbox_set_text(info.serial, "");
    trackbox_set_text(info.ip_str, "");
    info.ip = 0;
    info.slave = false;
}

int TrackboxSelection::getIpSubnet(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    unsigned int n[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
        bool ok = false;
        const int v = parts.at(i).toInt(&ok, 10);
        // A negative part cannot be an address byte: out of range like 256.
        n[i] = ok ? (v < 0 ? 256u : unsigned(v)) : 0u;
    }
    return int(ap_ip_num2ip(n[0], n[1], n[2], n[3]));
}

bool TrackboxSelection::isIpAddress(const QString &text)
{
    const QStringList parts = text.simplified().split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return false;
    for (const QString &p : parts) {
        bool ok = false;
        const int v = p.toInt(&ok, 10);
        if (!ok || v < 0 || v > 255)
            return false;
    }
    return true;
}

bool TrackboxSelection::isLastPartOfIpAllowed(const QString &text)
{
    bool ok = false;
    const int v = text.section(QLatin1Char('.'), 3, 3).toInt(&ok, 10);
    return ok && v >= 1 && v <= 254;
}

void TrackboxSelection::fill_cb_fixSubnet()
{
    // Refilling must not count as the operator choosing another subnet.
    const QSignalBlocker blocker(ui->cb_fixSubnet);
    // After the refill, the earlier text is matched against entry data. If that subnet is gone,
    // entry 0 is chosen.
    const QString remembered = ui->cb_fixSubnet->currentText();
    ui->cb_fixSubnet->clear();
    const QString all = tr("(all subnets)");
    // Entry 0 is the all-subnets entry. Its text is not an address, so scanning from it targets
    // every interface.
    ui->cb_fixSubnet->addItem(all, all);

    const QList<LocalInterface> interfaces = LocalInterfaces::all();
    for (const LocalInterface &itf : interfaces) {
        if (itf.flags & QNetworkInterface::IsLoopBack)
            continue;
        for (const LocalAddressEntry &e : itf.entries) {
            const QString text = e.broadcast.toString();
            // A broadcast address shared by several interfaces is listed once.
            if (text.isEmpty() || ui->cb_fixSubnet->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
                continue;
            ui->cb_fixSubnet->addItem(text, text);
        }
    }
    const int index = ui->cb_fixSubnet->findData(remembered, Qt::UserRole,
                                                Qt::MatchExactly | Qt::MatchCaseSensitive);
    ui->cb_fixSubnet->setCurrentIndex(index >= 0 ? index : 0);
}

void TrackboxSelection::findAddSelectSubnet(QString text)
{
    const int index =
        ui->cb_fixSubnet->findData(text, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A listed entry other than entry 0 is selected. An unlisted address is appended and selected.
    // Anything else, including a match on entry 0, selects entry 0.
    if (index > 0) {
        ui->cb_fixSubnet->setCurrentIndex(index);
    } else if (index < 0 && isIpAddress(text)) {
        ui->cb_fixSubnet->addItem(text, text);
        ui->cb_fixSubnet->setCurrentIndex(ui->cb_fixSubnet->count() - 1);
    } else {
        ui->cb_fixSubnet->setCurrentIndex(0);
    }
    // The current entry may be unchanged while the field shows typed text.
    if (ui->cb_fixSubnet->currentIndex() >= 0)
        ui->cb_fixSubnet->setEditText(ui->cb_fixSubnet->itemText(ui->cb_fixSubnet->currentIndex()));
}

QList<trackbox_info_type> TrackboxSelection::getFixTrackboxInfo()
{
    QList<trackbox_info_type> list;
    const QString text = ui->txt_fixHostnameOrIp->text();

    // The range check applies only to a dotted address in specific mode; host names go straight to
    // resolution.
    if (ui->rb_specificObx->isChecked() && isIpAddress(text) && !isLastPartOfIpAllowed(text)) {
        messageList << tr("no connection to Controller");
        QMessageBox::information(this, tr("Orvena2"),
                                 tr("Last part of IP address is not in the range [1..254]"));
        return list;
    }

    // Each failure below adds one message and returns an empty list, which the update shows as
    // message rows.
    const unsigned int resolved = ap_ip_name2ip(text.toLatin1().constData());
    if (resolved == 0) {
        messageList << tr("cannot resolve hostname / IP adress");
        return list;
    }

    trackbox_info_type info;
    std::memset(&info, 0, sizeof info);
    initTrackboxStruct(info);
    const QByteArray ipText = TrackboxScanner::ip_text(resolved);
    trackbox_set_text(info.ip_str, ipText);
    // info.ip is rebuilt from the dotted text of the resolved address, the same way a typed scan
    // subnet is converted.
    info.ip = static_cast<unsigned int>(getIpSubnet(QString::fromLatin1(ipText)));

    if (!LocalInterfaces::destinationAllowed(info.ip)) {
        messageList << tr("no connection to Controller");
        return list;
    }

    // Checked before the link is built, so a machine without a usable UDP socket gets its own
    // message.
    if (!TrackboxScanner::udp_socket_available()) {
        messageList << tr("cannot start udp socket");
        return list;
    }
    IOManagerUdp link(nullptr);
    link.set_destination(info.ip, controllerPort);

    QByteArray value;
    // Version and host name must both answer. The later details fall back to their defaults
    // instead of failing.
    if (TrackboxScanner::query(&link, info.ip, "system version", &value) != 0) {
        messageList << tr("no connection to Controller");
        return list;
    }
    trackbox_set_text(info.version, TrackboxScanner::first_word(value));
    if (TrackboxScanner::query(&link, info.ip, "system hostname", &value) != 0) {
        messageList << tr("no connection to Controller");
        return list;
    }
    trackbox_set_text(info.hostname, value);
    TrackboxScanner::query_details(&link, info);

    list.append(info);
    return list;
}

void TrackboxSelection::on_pushButton_update_clicked()
{
    // The scan lets the GUI paint while it waits; a second update started
    // meanwhile (a timer, a subnet entry chosen by this update) would nest.
    if (updating)
        return;
    updating = true;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Created on every update but used only by a scan. It is deleted at the end, after the table
    // is filled.
    TrackboxScanner *scanner = new TrackboxScanner(controllerPort);
    messageList.clear();

    QList<trackbox_info_type> found;
    if (!ui->rb_scan->isChecked()) {
        found = getFixTrackboxInfo();
    } else {
        const QString subnet = ui->cb_fixSubnet->currentText();
        // Only an address names one subnet; anything else scans them all.
        const int target = isIpAddress(subnet) ? getIpSubnet(subnet) : 0;
        found = scanner->get_all_trackboxes(target);
    }

    // Nothing found and no failure recorded means the queries ran but got no answer.
    if (found.isEmpty() && messageList.isEmpty()) {
        messageList << tr("no Controller found") << tr("possibly blocked by the firewall");
        if (ui->rb_scan->isChecked())
            messageList << tr("or no Controller in subnet");
    }

    QTableWidget *table = ui->tableWidget;
    table->setRowCount(0);
    QHeaderView *header = table->horizontalHeader();

    if (found.isEmpty()) {
        // One row per message, with its text in column 0 and empty cells elsewhere. The empty
        // Access and Serial cells keep Connect and double-click from acting on these rows.
        table->setRowCount(messageList.size());
        for (int r = 0; r < messageList.size(); ++r) {
            table->setRowHidden(r, false);
            table->setItem(r, 0, new QTableWidgetItem(messageList.at(r)));
            for (int c = 1; c < ColumnCount; ++c)
                table->setItem(r, c, new QTableWidgetItem(QString()));
        }
        table->setColumnHidden(ColCascade, true);
        table->resizeColumnsToContents();
        header->setStretchLastSection(true);
        ui->pushButton_update->setFocus();
    } else {
        const QFontMetrics fm(font());
        const QColor disabledText = palette().color(QPalette::Disabled, QPalette::Text);
        // Row 0 is a title row marked with titleRowRole, and Controller rows start at 1.
        table->setRowCount(found.size() + 1);
        for (int c = 0; c < ColumnCount; ++c) {
            QTableWidgetItem *title = new QTableWidgetItem(columnTitles.at(c));
            title->setData(titleRowRole, true);
            table->setItem(0, c, title);
        }
        bool anySlave = false;
        for (int i = 0; i < found.size(); ++i) {
            const trackbox_info_type &info = found.at(i);
            const int row = i + 1;
            table->setRowHidden(row, false);
            const QString access = controllerText(trackbox_text(info.access));
            const QStringList cells = {
                controllerText(trackbox_text(info.hostname)),
                controllerText(trackbox_text(info.serial)),
                access,
                controllerText(trackbox_text(info.version)),
                QString::number(info.ip),
                QString::fromLatin1(trackbox_text(info.ip_str)),
                QString::number(controllerPort),
                QString(),
                controllerText(trackbox_text(info.mac))};
            const bool noAccess = access.trimmed() == QLatin1String("none");
            for (int c = 0; c < ColumnCount; ++c)
                table->setItem(row, c, new QTableWidgetItem(cells.at(c)));
            for (int c = 0; c < ColumnCount; ++c) {
                QTableWidgetItem *item = table->item(row, c);
                QTableWidgetItem *title = table->item(0, c);
                // Each title cell ends up holding the widest text of its column, measured in the
                // dialog font.
                if (fm.horizontalAdvance(item->text()) > fm.horizontalAdvance(title->text()))
                    title->setText(item->text());
                // Controllers with access "none" are greyed, and only they can show a slave role.
                if (noAccess) {
                    item->setForeground(disabledText);
                    if (info.slave) {
                        table->item(row, ColCascade)->setText(tr("slave"));
                        anySlave = true;
                    }
                }
                item->setSelected(false);
            }
        }
        // The cascade column is shown only when at least one slave was found.
        table->setColumnHidden(ColCascade, !anySlave);
        header->setStretchLastSection(true);
        table->setRowHidden(0, true);
        table->resizeColumnsToContents();
        table->setColumnWidth(ColName, table->columnWidth(ColName) + 10);

        sortTable();

        const QColor base = palette().color(QPalette::Active, QPalette::Base);
        for (int r = 0; r < table->rowCount(); ++r) {
            for (int c = 0; c < ColumnCount; ++c) {
                if (QTableWidgetItem *item = table->item(r, c)) {
                    item->setSelected(false);
                    item->setBackground(base);
                }
            }
        }
        // No row is selected after the refill, so Connect stays off until the operator picks one.
        ui->pushButton_connect->setEnabled(false);
        ui->pushButton_update->setFocus();
        // Re-syncs the combo box text. A change signal raised here finds updating still set and
        // returns at once.
        findAddSelectSubnet(ui->cb_fixSubnet->currentText());
    }

    QApplication::restoreOverrideCursor();
    delete scanner;
    updating = false;
}

void TrackboxSelection::sortTable()
{
    QTableWidget *table = ui->tableWidget;
    const Qt::SortOrder order = descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    table->sortItems(sortColumn, order);
    table->horizontalHeader()->setSortIndicator(sortColumn, order);
    // The title row moves with the sort; keep it hidden wherever it went.
    for (int r = 0; r < table->rowCount(); ++r) {
        const QTableWidgetItem *first = table->item(r, 0);
        // The title row is found by its role rather than its position, because sorting moves it.
        table->setRowHidden(r, first && first->data(titleRowRole).toBool());
    }
}

void TrackboxSelection::onHeaderClicked(int column)
{
    // Clicking the sorted column flips the order; clicking another column sorts it ascending.
    if (column == sortColumn) {
        descending = !descending;
    } else {
        sortColumn = column;
        descending = false;
    }
    sortTable();
}

QString TrackboxSelection::cellText(int row, int column) const
{
    const QTableWidgetItem *item = ui->tableWidget->item(row, column);
    return item ? item->text() : QString();
}

void TrackboxSelection::on_tableWidget_itemSelectionChanged()
{
    const int row = ui->tableWidget->currentRow();
    // No current row, or the hidden title row, disables Connect.
    if (row < 0 || ui->tableWidget->isRowHidden(row)) {
        ui->pushButton_connect->setEnabled(false);
        return;
    }
    const QString access = cellText(row, ColAccess).trimmed();
    // Connect needs an access value other than "none". Message rows have empty Access cells.
    ui->pushButton_connect->setEnabled(!access.isEmpty() && access != QLatin1String("none"));
}

void TrackboxSelection::emitChoice(int nameRow, int detailRow)
{
    const QString name = cellText(nameRow, ColName);
    // Hidden cells are read back as decimal numbers; text that does not convert gives 0.
    const unsigned int ip = cellText(nameRow, ColIpNumerical).toUInt(nullptr, 10);
    const unsigned int port = cellText(detailRow, ColPort).toUInt(nullptr, 10);
    const QString mac = cellText(detailRow, ColMac);
    // The signals go out as name, port, address, MAC, and then the dialog closes as accepted.
    emit trackbox_changed(name);
    emit trackbox_changed_port(port);
    emit trackbox_changed_ip(ip);
    emit trackbox_changed_mac(mac);
    done(QDialog::Accepted);
}

void TrackboxSelection::on_pushButton_connect_clicked()
{
    const int row = ui->tableWidget->currentRow();
    // Ignores the click unless the selection handler has enabled the button for the current row.
    if (row < 0 || !ui->pushButton_connect->isEnabled())
        return;
    emitChoice(row, row);
}

void TrackboxSelection::on_pushButton_exit_clicked()
{
    reject();
}

void TrackboxSelection::on_tableWidget_doubleClicked(QModelIndex index)
{
    if (!index.isValid())
        return;
    const int row = index.row();
    if (ui->tableWidget->isRowHidden(row))
        return;
    // Rows with no usable access value are ignored. So is a message table, which is recognised by
    // an empty Serial cell in row 0.
    const QString access = cellText(row, ColAccess).trimmed();
    if (access.isEmpty() || access == QLatin1String("none"))
        return;
    // A table of messages has no serial numbers in its first row.
    if (ui->tableWidget->rowCount() == 0 || cellText(0, ColSerial).isEmpty())
        return;
    // All four values from the row that was double-clicked.
    emitChoice(row, row);
}

void TrackboxSelection::on_rb_specificObx_toggled(bool)
{
    // Runs on both checking and unchecking, so switching mode either way refreshes the table.
    on_pushButton_update_clicked();
}

void TrackboxSelection::on_txt_fixHostnameOrIp_editingFinished()
{
    if (!ui->rb_specificObx->isChecked())
        return;
    // An unresolvable entry is reported, and the update still runs, so the table then shows its
    // message row.
    if (ap_ip_name2ip(ui->txt_fixHostnameOrIp->text().toLatin1().constData()) == 0)
        QMessageBox::information(this, tr("Orvena2"),
                                 tr("Please enter a valid hostname or IP address of the Controller"));
    on_pushButton_update_clicked();
}

void TrackboxSelection::on_cb_fixSubnet_currentIndexChanged(int)
{
    // In specific mode the subnet choice has no effect, so no rescan is started.
    if (ui->rb_scan->isChecked())
        on_pushButton_update_clicked();
}
