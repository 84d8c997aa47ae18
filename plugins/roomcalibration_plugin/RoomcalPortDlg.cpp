/*
 * Copies the active configuration's room calibration into other configurations the operator
 * selects. update_and_exec() shows the active configuration's description, lists the other
 * configurations that have a plain ID, and captures the active room calibration as one command
 * line per camera in roomcal; the dialog is enabled only if that capture succeeds. Applying
 * switches the Controller to each checked configuration in turn and replays the captured lines
 * there. It then switches back to the configuration that was active at the start. roomcal is
 * shared state: getActiveRoomcal() must fill it before an apply, and setActiveRoomcalToConfig()
 * refuses it when the camera count differs.
 */
#include "RoomcalPortDlg.h"

#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTableWidgetItem>

#include <cstring>

namespace {

// Column order of the table; ColCount is the number of columns, and ColId is hidden but holds the
// ID used in commands.
enum Column { ColId = 0, ColDesc, ColOwner, ColLocked, ColSelect, ColCount };
const int kRowHeight = 20;
// Caps on counts reported by the Controller, so a bad reply cannot drive huge loops.
const int kMaxConfigs = 999;
const int kMaxCameras = 999;

QString unquoted(const char *text)
{
    // Strips every double quote, not just an outer pair; e.g. "Lab A" in quotes becomes Lab A.
    return controllerText(text).remove(QLatin1Char('"'));
}

// A configuration ID goes back into commands: one printable word only.
bool isPlainId(const QByteArray &id)
{
    if (id.isEmpty())
        return false;
    // Rejects blanks, control characters, bytes outside printable ASCII and quotes, since the ID
    // is pasted into commands with %s and a blank would split it.
    for (char c : id)
        if (c <= ' ' || c > '~' || c == '"')
            return false;
    return true;
}

// A captured line is sent back unchanged into other configurations, so only
// the complete answer for the camera asked is taken: the exact beginning,
// no control character, and not cut at the reply limit.
bool isRoomLine(const char *reply, int camera)
{
    char prefix[48];
    // e.g. camera 4 gives a prefix ending in "c04 "; the trailing blank requires a value after the
    // camera name.
    qsnprintf(prefix, sizeof prefix, "orvena2 set tracking room c%02d ", camera);
    const size_t length = std::strlen(reply);
    // A reply reaching kReplySize-1 characters may have been cut, so it is refused rather than
    // replayed in part.
    if (length >= size_t(IOManager::kReplySize - 1) || std::strncmp(reply, prefix, std::strlen(prefix)) != 0)
        return false;
    // Bytes below 0x20 and DEL are refused; bytes above 0x7f pass this check.
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(reply[i]) < 0x20 || reply[i] == 0x7f)
            return false;
    return true;
}

} // namespace

RoomcalPortDlg::RoomcalPortDlg(QWidget *parent, IOManager *iom) : QDialog(parent), ioManager(iom)
{
    ui.setupUi(this);
    setupTable();
}

RoomcalPortDlg::~RoomcalPortDlg() = default;

void RoomcalPortDlg::sendEvent(const QString &text)
{
    sendEventLine(ioManager, text);
}

void RoomcalPortDlg::setupTable()
{
    QTableWidget *t = ui.tableWidget_configs;
    t->setColumnCount(ColCount);
    t->setHorizontalHeaderLabels({tr("ID"), tr("Description"), tr("Owner"), tr("Locked"), tr("Select")});
    // The hidden ID column is still read by the apply loop and by getConfigDescFromTable().
    t->setColumnHidden(ColId, true);
    t->verticalHeader()->hide();
    t->verticalHeader()->setMinimumSectionSize(kRowHeight);
    t->verticalHeader()->setDefaultSectionSize(kRowHeight);
    t->horizontalHeader()->setSectionsClickable(false);
    t->horizontalHeader()->setStretchLastSection(true);
    // No selection or editing: the only input is the check box in the Select column.
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

int RoomcalPortDlg::update_and_exec()
{
    QString description;
    char value[IOManager::kReplySize];
    value[0] = '\0';
    // If either query fails, the description field is left empty.
    if (ioManager->get_par(value, "config active_config") == 0) {
        value[0] = '\0';
        if (ioManager->get_par(value, "config desc") == 0)
            description = unquoted(value);
    }
    ui.lineEdit_activeConfig->setText(description);
    updateTable();
    // The table is filled even when the capture fails, but then everything except the error label
    // is disabled.
    enableDialog(getActiveRoomcal());
    // Runs after enableDialog(), which turns the apply button on when enabling, so the button ends
    // up enabled only if a row is checked; after a fresh fill none is.
    activateApplyButton();
    return exec();
}

void RoomcalPortDlg::updateTable()
{
    QTableWidget *t = ui.tableWidget_configs;
    int n = 0;
    if (ioManager->get_par_i(&n, "config number_of_configs") != 0)
        n = 0;
    n = qBound(0, n, kMaxConfigs);
    // Rows are rebuilt on each call, so checks from an earlier opening are lost.
    t->clearContents();
    t->setRowCount(0);

    char active[IOManager::kReplySize];
    active[0] = '\0';
    // Without the active ID the active configuration cannot be left out, so the table stays empty.
    if (ioManager->get_par(active, "config active_config") != 0) {
        sendEvent(QStringLiteral("Error: Cannot retrieve ID of active configuration"));
        return;
    }
    for (int i = 1; i <= n; ++i) {
        char id[IOManager::kReplySize];
        id[0] = '\0';
        // Skips an unreadable slot, the active configuration itself, and any ID unfit for a
        // command; rows are appended, so row numbers need not match slot numbers.
        if (ioManager->get_par(id, "config config t%02d", i) != 0 || std::strcmp(id, active) == 0
            || !isPlainId(QByteArray(id)))
            continue;
        char desc[IOManager::kReplySize];
        char owner[IOManager::kReplySize];
        char locked[IOManager::kReplySize];
        // Missing details do not drop the row: the description and lock state show "unknown" and
        // the owner stays empty.
        if (ioManager->get_par(desc, "config desc_of_config %s", id) != 0)
            qstrncpy(desc, "unknown", sizeof desc);
        if (ioManager->get_par(owner, "config owner_of_config %s", id) != 0)
            owner[0] = '\0';
        if (ioManager->get_par(locked, "config config_has_password %s", id) != 0)
            qstrncpy(locked, "unknown", sizeof locked);

        const int row = t->rowCount();
        t->insertRow(row);
        t->setItem(row, ColId, new QTableWidgetItem(controllerText(id)));
        t->setItem(row, ColDesc, new QTableWidgetItem(unquoted(desc)));
        t->setItem(row, ColOwner, new QTableWidgetItem(unquoted(owner)));
        // Only the exact text "no" counts, so a row whose lock state is "unknown" stays disabled.
        const QString lockedText = unquoted(locked);
        t->setItem(row, ColLocked, new QTableWidgetItem(lockedText));
        auto *select = new QTableWidgetItem();
        select->setCheckState(Qt::Unchecked);
        // Only a configuration without password can take the calibration.
        select->setFlags(lockedText == QLatin1String("no") ? Qt::ItemIsUserCheckable | Qt::ItemIsEnabled
                                                           : Qt::NoItemFlags);
        t->setItem(row, ColSelect, select);
        t->setRowHeight(row, kRowHeight);
    }
    // Sorted by description after filling, so rows are not in slot order.
    t->sortItems(ColDesc, Qt::AscendingOrder);
    resizeTableColumns();
}

bool RoomcalPortDlg::getActiveRoomcal()
{
    // Cleared first; a failed capture leaves only the cameras read before the failure, and the
    // dialog is then disabled.
    roomcal.clear();
    int n = 0;
    if (ioManager->get_par_i(&n, "camera number_of_cameras") != 0) {
        sendEvent(QStringLiteral("Error: Unable to get number of cameras"));
        return false;
    }
    n = qBound(0, n, kMaxCameras);
    for (int c = 1; c <= n; ++c) {
        char reply[IOManager::kReplySize];
        reply[0] = '\0';
        const QString unreadable = QStringLiteral("Error: Unable to get calibration of camera c%1")
                                       .arg(c, 2, 10, QLatin1Char('0'));
        if (ioManager->execute_cmd(reply, "orvena2 get tracking room c%02d", c) != 0) {
            sendEvent(unreadable);
            return false;
        }
        const QStringList words = controllerText(reply).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A sixth word "none" means this camera has no room calibration; the capture ends without
        // an event, and the dialog shows its own error label instead.
        if (words.value(5) == QLatin1String("none"))
            return false;
        if (!isRoomLine(reply, c)) {
            sendEvent(unreadable);
            return false;
        }
        // The reply is itself the set command, so it is stored to be replayed unchanged.
        roomcal.append(controllerText(reply));
    }
    return true;
}

bool RoomcalPortDlg::setActiveRoomcalToConfig(const QString &id)
{
    const QByteArray idText = controllerBytes(id);
    // From here on every query and set applies to the target configuration.
    if (ioManager->set_par("config active_config %s", idText.constData()) != 0) {
        sendEvent(QStringLiteral("Error: Cannot change back to active configuration"));
        return false;
    }
    int n = 0;
    if (ioManager->get_par_i(&n, "camera number_of_cameras") != 0) {
        sendEvent(QStringLiteral("Error 3: Unable to get number of cameras"));
        return false;
    }
    // The lines name cameras c01 to cNN of the active configuration, so a different count stops
    // here; e.g. 6 captured lines and 8 cameras.
    if (n != roomcal.size()) {
        QMessageBox::critical(this, tr("Error"),
                              tr("Number of cameras has changed.\nUnable to transfer the roomcalibration"),
                              QMessageBox::Ok);
        return false;
    }
    for (int k = 0; k < roomcal.size(); ++k) {
        const QByteArray line = controllerBytes(roomcal.at(k));
        char reply[IOManager::kReplySize];
        reply[0] = '\0';
        // The line is passed through %s, so a percent sign in it is not read as a format.
        if (ioManager->execute_cmd(reply, "%s", line.constData()) != 0) {
            sendEvent(QStringLiteral("Error: Unable to set calibration of camera c%1").arg(k + 1, 2, 10, QLatin1Char('0')));
            return false;
        }
        // Any reply other than the exact ok text stops this configuration without an event;
        // cameras written before stay written.
        if (std::strcmp(reply, "orvena2 ok") != 0)
            return false;
    }
    return true;
}

// Gives the description for the success message; an ID not in the table comes back as itself.
QString RoomcalPortDlg::getConfigDescFromTable(const QString &id)
{
    QTableWidget *t = ui.tableWidget_configs;
    for (int row = 0; row < t->rowCount(); ++row) {
        QTableWidgetItem *idItem = t->item(row, ColId);
        if (idItem && idItem->text() == id)
            return t->item(row, ColDesc) ? t->item(row, ColDesc)->text() : QString();
    }
    return id;
}

void RoomcalPortDlg::enableDialog(bool enable)
{
    ui.label_activeConfig->setEnabled(enable);
    ui.label_applyRoomCal->setEnabled(enable);
    ui.tableWidget_configs->setEnabled(enable);
    ui.pushButton_apply->setEnabled(enable);
    if (enable) {
        ui.label_error->hide();
    } else {
        ui.label_error->setText(tr("<b><font color=red>Active configuration has no valid room calibration!</font></b>"));
        ui.label_error->show();
    }
}

// True when any row's Select box is checked; drives the apply button and the empty-selection
// warning.
static bool anyChecked(QTableWidget *t)
{
    for (int row = 0; row < t->rowCount(); ++row) {
        QTableWidgetItem *select = t->item(row, ColSelect);
        if (select && select->checkState() == Qt::Checked)
            return true;
    }
    return false;
}

void RoomcalPortDlg::activateApplyButton()
{
    ui.pushButton_apply->setEnabled(anyChecked(ui.tableWidget_configs));
}

void RoomcalPortDlg::on_tableWidget_configs_cellClicked(int row, int column)
{
    Q_UNUSED(row);
    // Only clicks in the Select column can change a check, so other columns are ignored.
    if (column == ColSelect)
        activateApplyButton();
}

void RoomcalPortDlg::uncheckConfigSelection()
{
    QTableWidget *t = ui.tableWidget_configs;
    for (int row = 0; row < t->rowCount(); ++row)
        if (QTableWidgetItem *select = t->item(row, ColSelect))
            select->setCheckState(Qt::Unchecked);
    activateApplyButton();
}

void RoomcalPortDlg::on_pushButton_exit_clicked()
{
    // Always reports Accepted, whether or not anything was transferred.
    done(QDialog::Accepted);
}

void RoomcalPortDlg::on_pushButton_apply_clicked()
{
    QTableWidget *t = ui.tableWidget_configs;
    if (!anyChecked(t)) {
        QMessageBox::warning(this, tr("Warning"), tr("No configuration selected!"), QMessageBox::Ok);
        return;
    }
    QMessageBox confirm(QMessageBox::Question, tr("Transfer room calibration"),
                        tr("Change room calibration of the selected configurations?"),
                        QMessageBox::Ok | QMessageBox::Cancel);
    confirm.setInformativeText(tr("This procedure cannot be reverted!"));
    confirm.setDefaultButton(QMessageBox::Cancel);
    // Escape maps to Cancel, so only an explicit Ok goes on.
    confirm.setEscapeButton(QMessageBox::Cancel);
    if (confirm.exec() == QMessageBox::Cancel)
        return;

    char start[IOManager::kReplySize];
    start[0] = '\0';
    // The starting ID is saved before any switch, so the Controller can be set back to it after
    // the loop.
    if (ioManager->get_par(start, "config active_config") != 0) {
        sendEvent(QStringLiteral("Error 2: Cannot retrieve ID of active configuration"));
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool success = true;
    QStringList done;
    // A failing configuration does not stop the loop: the rest are still tried, and only the
    // successful ones are listed.
    for (int row = 0; row < t->rowCount(); ++row) {
        QTableWidgetItem *select = t->item(row, ColSelect);
        if (!select || select->checkState() != Qt::Checked || !t->item(row, ColId))
            continue;
        const QString id = t->item(row, ColId)->text();
        if (setActiveRoomcalToConfig(id))
            done << getConfigDescFromTable(id);
        else
            success = false;
    }
    // Runs even after failures, so the Controller ends on the starting configuration whenever this
    // set succeeds.
    if (ioManager->set_par("config active_config %s", start) != 0) {
        sendEvent(QStringLiteral("Error: Cannot change back to active configuration"));
        success = false;
    }
    QApplication::restoreOverrideCursor();

    // After any failure the checks stay set and no list is shown, even for configurations that did
    // take the lines.
    if (success) {
        uncheckConfigSelection();
        QString text = tr("Room calibration successfully transferred to the following configuration(s):\n\t");
        for (const QString &d : done)
            text += QStringLiteral("- ") + d + QStringLiteral("\n\t");
        QMessageBox::information(this, tr("Success"), text, QMessageBox::Ok);
    } else {
        QMessageBox::critical(this, tr("Error"),
                              tr("Error(s) occoured during transferring the room calibration.\n\nPlease check your "
                                 "active configuration."),
                              QMessageBox::Ok);
    }
}

void RoomcalPortDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Recomputed on each resize so the visible columns share the new width.
    resizeTableColumns();
}

void RoomcalPortDlg::resizeTableColumns()
{
    QTableWidget *t = ui.tableWidget_configs;
    // The width is split over all columns but the hidden ID; e.g. a 401 px table gives 401/4-1 =
    // 99 px each.
    const int width = t->width() / (t->columnCount() - 1) - 1;
    for (int c = ColDesc; c < t->columnCount(); ++c)
        t->setColumnWidth(c, width);
}
