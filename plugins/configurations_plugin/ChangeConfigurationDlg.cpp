/*
 * Lists the Controller's configurations in a table and acts on the selected row. update_from_box
 * rereads the whole list into both the table and the configurations cache. Every button handler
 * sends its command or opens a child dialog, then refreshes and reselects a row by index. The
 * hidden ID column, not the row number, identifies a configuration, because the table is sorted by
 * description. Lock support and backup support are each decided once, from the protocol version.
 */
#include "ChangeConfigurationDlg.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QResizeEvent>

#include "BackendVersions.h"
#include "ConfigLoadDlg.h"
#include "ConfigSaveDlg.h"
#include "ConfigUtil.h"
#include "ControllerText.h"
#include "EditConfigDlg.h"
#include "ExportConfiguration.h"
#include "ExportSystemInformation.h"
#include "IOManager.h"
#include "LockConfigDlg.h"
#include "NewConfigurationDlg.h"
#include "UnlockConfigDlg.h"

namespace {

// The hidden column holding each row's configuration id. rowId reads it, since sorting separates
// table rows from the order of the configurations list.
constexpr int kIdColumn = 2;
// This column exists only with lock support. It holds the translated "yes" or "no" that rowLocked
// and the selection handler compare against.
constexpr int kLockedColumn = 3;
// "t%02d" numbers the configurations; a count beyond this is no list.
constexpr int kMaxConfigurations = 999;

// Reads one per-configuration text parameter with the id substituted into format. It returns an
// empty string on failure, so a failed read looks like an empty value.
QString readText(IOManager *io, const char *format, const QByteArray &id)
{
    char value[IOManager::kReplySize] = {0};
    if (io->get_par(value, format, id.constData()) != 0)
        return QString();
    // Terminates the buffer in its last byte in case the reply filled it completely.
    value[sizeof value - 1] = '\0';
    return controllerText(value);
}

} // namespace

ChangeConfigurationDlg::ChangeConfigurationDlg(IOManager *io, BackendVersions *versions, QWidget *parent)
    : QDialog(parent),
      io_manager(io),
      backend_versions(versions),
      export_configuration(nullptr),
      lock_supported(false),
      backup_supported(false),
      icon_locked(QStringLiteral(":/lock.png")),
      icon_unlocked(QStringLiteral(":/unlock.png")),
      config_save_dlg(nullptr),
      config_load_dlg(nullptr)
{
    ui.setupUi(this);

    export_configuration = new ExportConfiguration(io_manager, this, backend_versions);
    config_save_dlg = new ConfigSaveDlg(io_manager, backend_versions, this);
    config_load_dlg = new ConfigLoadDlg(io_manager, backend_versions, this);

    // Without version info both features stay off. Example: a Controller at protocol 1.10 passes
    // the VersionInfo(1, 9, -1) test for locking but fails the VersionInfo(1, 11, -1) test for
    // load and save.
    if (backend_versions) {
        backup_supported = backend_versions->protocol_version >= VersionInfo(1, 11, -1);
        lock_supported = backend_versions->protocol_version >= VersionInfo(1, 9, -1);
    }
    ui.widget_load_save->setEnabled(backup_supported);

    // The fourth "Locked" header comes only with lock support, so columnCount is 3 or 4.
    // resizeEvent and the bolding loop depend on that count.
    QStringList labels;
    labels << QStringLiteral("Description") << QStringLiteral("Owner") << QStringLiteral("ID");
    if (lock_supported) {
        labels << QStringLiteral("Locked");
        ui.pushButton_lock->show();
        setMinimumSize(500, 300);
    } else {
        ui.pushButton_lock->hide();
    }
    ui.tableWidget->setColumnCount(labels.size());
    ui.tableWidget->setRowCount(0);
    ui.tableWidget->setHorizontalHeaderLabels(labels);
    ui.tableWidget->verticalHeader()->setDefaultSectionSize(20);
    ui.tableWidget->verticalHeader()->hide();
    // Hidden from the operator but still filled and read by rowId.
    ui.tableWidget->setColumnHidden(kIdColumn, true);
    ui.tableWidget->horizontalHeader()->setSectionsClickable(false);
    ui.tableWidget->horizontalHeader()->setStretchLastSection(true);
    setStyleSheet(QStringLiteral("QHeaderView::section {color: black;border: none; }"));

    // The table is filled during construction, so a missing connection already shows the error box
    // here.
    update_from_box();
}

ChangeConfigurationDlg::~ChangeConfigurationDlg() = default;

void ChangeConfigurationDlg::about_to_exit()
{
    if (export_configuration)
        export_configuration->about_to_exit();
}

// Reads the configuration count, the active id, then the id for each index from t01 up. For each
// non-empty id it also reads owner, description and, with lock support, the lock state. It returns
// -1 after an error box when the count cannot be read, otherwise 0.
int ChangeConfigurationDlg::update_from_box()
{
    // The cache is emptied before any read, so a failed refresh leaves getConfigurations empty
    // while the table keeps its old rows.
    configurations.clear();

    int count = 0;
    if (!io_manager || io_manager->get_par_i(&count, "config number_of_configs") < 0) {
        QMessageBox::critical(this, tr("Command Error"), tr("no contact to Controller"), QMessageBox::Ok);
        return -1;
    }
    // Example: a reported count of -2 gives no rows, and 1500 is cut to 999 so the "t%02d" names
    // stay within three digits.
    count = qBound(0, count, kMaxConfigurations);

    ui.tableWidget->clearContents();
    ui.tableWidget->setRowCount(count);

    // One buffer is reused for every reply in this refresh.
    char value[IOManager::kReplySize] = {0};
    // Cleared first, so a failed read leaves the id empty. The row check below excludes empty ids
    // from matching it.
    active_config_id.clear();
    if (io_manager->get_par(value, "config active_config") == 0) {
        value[sizeof value - 1] = '\0';
        active_config_id = controllerText(value);
    }

    for (int i = 1; i <= count; ++i) {
        configuration_struct config;
        // Example: i = 3 asks for "config config t03". On failure config_id stays empty and the
        // row shows blank cells.
        if (io_manager->get_par(value, "config config t%02d", i) == 0) {
            value[sizeof value - 1] = '\0';
            config.config_id = controllerText(value);
        }
        const QByteArray id = controllerBytes(config.config_id);
        if (!id.isEmpty()) {
            config.owner = ConfigUtil::withoutDoubleQuotes(readText(io_manager, "config owner_of_config %s", id));
            config.description = ConfigUtil::withoutDoubleQuotes(readText(io_manager, "config desc_of_config %s", id));
            // Older Controllers know no passwords: asking would only raise error boxes.
            if (lock_supported)
                config.locked = readText(io_manager, "config config_has_password %s", id) == QLatin1String("yes");
        }

        // Rows are filled in Controller order, matching configurations, until sortItems below
        // reorders the table.
        const int row = i - 1;
        ui.tableWidget->setItem(row, 0, new QTableWidgetItem(config.description));
        ui.tableWidget->setItem(row, 1, new QTableWidgetItem(config.owner));
        ui.tableWidget->setItem(row, kIdColumn, new QTableWidgetItem(config.config_id));
        if (lock_supported) {
            ui.tableWidget->setItem(row, kLockedColumn,
                                    config.locked ? new QTableWidgetItem(icon_locked, tr("yes"))
                                                  : new QTableWidgetItem(icon_unlocked, tr("no")));
        }
        configurations.append(config);

        // Every column of the active row has just been given an item, so item(row, c) is not null
        // here.
        if (!config.config_id.isEmpty() && config.config_id == active_config_id) {
            for (int c = 0; c < ui.tableWidget->columnCount(); ++c) {
                QTableWidgetItem *item = ui.tableWidget->item(row, c);
                QFont font = item->font();
                // Marks the active configuration's row with a heavier font weight in every column.
                font.setWeight(75);
                item->setFont(font);
            }
        }
    }

    ui.tableWidget->horizontalHeader()->setStretchLastSection(true);
    ui.tableWidget->clearSelection();
    // From here on, table row order follows descriptions, not the t-numbers.
    ui.tableWidget->sortItems(0, Qt::AscendingOrder);

    // Nothing is selected after a refresh, so action buttons stay off until the selection handler
    // turns them back on.
    ui.pushButton_delete->setEnabled(false);
    ui.pushButton_edit->setEnabled(false);
    ui.pushButton_apply->setEnabled(false);
    ui.pushButton_lock->setEnabled(false);
    ui.pushButton_exit->setFocus();
    return 0;
}

// Picks row 0 when there is only one row or the active id is unknown. Otherwise it picks the row
// whose hidden id matches. With no match it leaves the selection cleared.
void ChangeConfigurationDlg::setSelectionToActiveConfig()
{
    const int rows = ui.tableWidget->rowCount();
    if (rows == 0)
        return;
    if (rows == 1 || active_config_id.isEmpty()) {
        ui.tableWidget->setCurrentCell(0, 0);
        return;
    }
    for (int r = 0; r < rows; ++r) {
        if (rowId(r) == active_config_id) {
            ui.tableWidget->setCurrentCell(r, 0);
            return;
        }
    }
}

// Returns -1 without showing the dialog when the list cannot be read, otherwise the exec result.
int ChangeConfigurationDlg::update_and_exec()
{
    if (update_from_box() == -1)
        return -1;
    setSelectionToActiveConfig();
    ui.tableWidget->setFocus();
    return exec();
}

// Empty when the cell has no item; callers take an empty id as "no configuration".
QString ChangeConfigurationDlg::rowId(int row) const
{
    const QTableWidgetItem *item = ui.tableWidget->item(row, kIdColumn);
    return item ? item->text() : QString();
}

// Compares the translated "yes" written by update_from_box, and is always false without lock
// support.
bool ChangeConfigurationDlg::rowLocked(int row) const
{
    if (!lock_supported)
        return false;
    const QTableWidgetItem *item = ui.tableWidget->item(row, kLockedColumn);
    return item && item->text() == tr("yes");
}

// Reselects by index only and ignores indices out of range, as after a deletion shrank the list.
void ChangeConfigurationDlg::selectRow(int row, int column)
{
    if (row >= 0 && row < ui.tableWidget->rowCount())
        ui.tableWidget->setCurrentCell(row, column);
}

// Lock and unlock are offered only on the active configuration. Deleting is barred for "standard"
// and for locked rows, activating for the row already active, and editing for locked rows.
void ChangeConfigurationDlg::on_tableWidget_itemSelectionChanged()
{
    const int row = ui.tableWidget->currentRow();
    if (row < 0)
        return;
    const QString id = rowId(row);
    const bool locked = rowLocked(row);
    if (lock_supported) {
        const QTableWidgetItem *item = ui.tableWidget->item(row, kLockedColumn);
        // The caption chosen here is what on_pushButton_lock_clicked later reads to decide between
        // locking and unlocking.
        if (item && item->text() == tr("yes"))
            ui.pushButton_lock->setText(tr("Unl&ock"));
        else if (item && item->text() == tr("no"))
            ui.pushButton_lock->setText(tr("L&ock"));
        ui.pushButton_lock->setEnabled(id == active_config_id);
    }
    ui.pushButton_delete->setEnabled(id != QLatin1String("standard") && !locked);
    ui.pushButton_apply->setEnabled(id != active_config_id);
    ui.pushButton_edit->setEnabled(!locked);
}

void ChangeConfigurationDlg::on_pushButton_apply_clicked()
{
    const int row = ui.tableWidget->currentRow();
    if (row < 0 || rowId(row).isEmpty())
        return;
    // The set_par result is not checked; the refresh below shows whichever configuration the
    // Controller now reports as active.
    io_manager->set_par("config active_config %s", controllerBytes(rowId(row)).constData());
    ConfigUtil::announceActiveConfigurationChanged(io_manager);
    update_from_box();
    selectRow(row, 0);
}

void ChangeConfigurationDlg::on_tableWidget_cellDoubleClicked(int row, int column)
{
    if (row < 0 || column < 0 || rowId(row).isEmpty())
        return;
    // A double click on a locked row activates it instead of opening the editor.
    if (rowLocked(row)) {
        on_pushButton_apply_clicked();
        return;
    }
    {
        // The inner block ends the editor's lifetime before the table is reread.
        EditConfigDlg dialog(io_manager, this);
        dialog.update_and_exec(rowId(row));
    }
    update_from_box();
    selectRow(row, 0);
}

void ChangeConfigurationDlg::on_pushButton_edit_clicked()
{
    const int row = ui.tableWidget->currentRow();
    if (row < 0 || rowId(row).isEmpty())
        return;
    {
        EditConfigDlg dialog(io_manager, this);
        dialog.update_and_exec(rowId(row));
    }
    update_from_box();
    selectRow(row, kIdColumn);
}

void ChangeConfigurationDlg::on_pushButton_delete_clicked()
{
    const int row = ui.tableWidget->currentRow();
    if (row < 0)
        return;
    const QString id = rowId(row);
    // "standard" is refused here in any letter case, so the Delete key path below keeps this check
    // too.
    if (id.isEmpty() || id.toLower() == QLatin1String("standard") || rowLocked(row))
        return;
    const QString description = ui.tableWidget->item(row, 0) ? ui.tableWidget->item(row, 0)->text() : QString();
    const QString owner = ui.tableWidget->item(row, 1) ? ui.tableWidget->item(row, 1)->text() : QString();
    // Cancel is the default button, so pressing Enter does not delete.
    const int answer = QMessageBox::warning(
        this, tr("Warning"),
        tr("You are about to delete the configuration '%1' owned by '%2'.").arg(description, owner),
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;
    char reply[IOManager::kReplySize] = {0};
    io_manager->execute_cmd(reply, "orvena2 config delete_config %s", controllerBytes(id).constData());
    ConfigUtil::announceActiveConfigurationChanged(io_manager);
    update_from_box();
}

void ChangeConfigurationDlg::on_pushButton_new_clicked()
{
    {
        NewConfigurationDlg dialog(io_manager, this);
        dialog.update_and_exec();
    }
    update_from_box();
}

void ChangeConfigurationDlg::on_pushButton_lock_clicked()
{
    if (!lock_supported)
        return;
    const int row = ui.tableWidget->currentRow();
    if (row < 0)
        return;
    const QString id = rowId(row);
    if (id.isEmpty())
        return;
    // The action follows the caption the selection handler set, so these two translated strings
    // must stay equal to the ones set there.
    const QString caption = ui.pushButton_lock->text();
    if (caption == tr("L&ock")) {
        LockConfigDlg dialog(io_manager, this);
        dialog.update_and_exec(id);
    } else if (caption == tr("Unl&ock")) {
        UnlockConfigDlg dialog(io_manager, this);
        dialog.update_and_exec(id);
    }
    update_from_box();
    selectRow(row, 0);
}

void ChangeConfigurationDlg::on_pushButton_save_clicked()
{
    // The save dialog receives the cache from the last refresh, with lock states.
    config_save_dlg->set_existing_config(configurations);
    config_save_dlg->update_and_exec();
}

void ChangeConfigurationDlg::on_pushButton_load_clicked()
{
    config_load_dlg->set_existing_config(configurations);
    config_load_dlg->update_and_exec();
    // A load may add or replace configurations, so the list is reread and the active one is
    // selected again.
    update_from_box();
    setSelectionToActiveConfig();
}

void ChangeConfigurationDlg::on_pushButton_exportSystem_clicked()
{
    ExportSystemInformation *dialog = new ExportSystemInformation(this, io_manager, export_configuration);
    dialog->update_and_exec();
    delete dialog;
}

void ChangeConfigurationDlg::keyPressEvent(QKeyEvent *event)
{
    // The Delete key takes the same guarded path as the Delete button, whatever the button's
    // enabled state.
    if (event->key() == Qt::Key_Delete) {
        on_pushButton_delete_clicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ChangeConfigurationDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int columns = ui.tableWidget->columnCount();
    if (columns <= 0)
        return;
    // Example: width 500 with 4 columns gives 500 / 4 - 10 = 115. Column 0 gets 230 and the others
    // 115 each, the hidden ID column included.
    const int width = event->size().width() / columns - 10;
    for (int c = 0; c < columns; ++c)
        ui.tableWidget->setColumnWidth(c, c == 0 ? 2 * width : width);
}
