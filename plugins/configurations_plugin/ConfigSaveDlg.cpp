/*
 * Lets the operator save stored Controller configurations to disk, either the selected ones as one
 * .dat export stream or all settings as an .xml full backup. Callers fill existing_configs with
 * set_existing_config and then call update_and_exec, which lists them in the table so that row i
 * shows entry i. The save button relies on that index match to turn selected rows into
 * configuration ids for saveConfigFile, or goes to saveAllSettings when the all-settings box is
 * checked. saveConfigFile clones each chosen configuration on the Controller, prepares the clones
 * for download and streams the result into the file. It then deletes the clones and restores the
 * configuration that was active before.
 */
#include "ConfigSaveDlg.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QThread>

#include <cstring>

#include "BackendVersions.h"
#include "ConfigUtil.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "FullBackup.h"
#include "IOManager.h"
#include "chunk_codec.h"
#include "chunk_transfer.h"

// The home directory is the first folder offered for .dat files; later saves remember their folder
// in last_dir. Closing the dialog by Escape or the window button emits rejected, which also runs
// the exit slot.
ConfigSaveDlg::ConfigSaveDlg(IOManager *io, BackendVersions *versions, QWidget *parent)
    : QDialog(parent), io_manager(io), backend_versions(versions), last_dir(QDir::homePath())
{
    ui.setupUi(this);
    setupTableWidget();
    connect(this, &QDialog::rejected, this, &ConfigSaveDlg::on_pushButton_exit_clicked);
}

// Forwards to the global converter of the same name, so callers can reach it through the class.
int ConfigSaveDlg::_ascii2dat(unsigned char *data, const char *text)
{
    return ::_ascii2dat(data, text);
}

void ConfigSaveDlg::set_existing_config(QList<configuration_struct> configs)
{
    existing_configs = configs;
}

void ConfigSaveDlg::setupTableWidget()
{
    ui.tableWidget_selectConfigs->setRowCount(0);
    ui.tableWidget_selectConfigs->horizontalHeader()->setSectionsClickable(false);
}

// The selection widget is re-enabled first because the all-settings box may have disabled it in an
// earlier run. The other controls are enabled only when updateTableWidget found configurations.
// All rows start selected, so saving at once exports every configuration.
int ConfigSaveDlg::update_and_exec()
{
    ui.widget_selectConfigs->setEnabled(true);
    enableDialog(updateTableWidget());
    ui.tableWidget_selectConfigs->setFocus();
    ui.tableWidget_selectConfigs->selectAll();
    return exec();
}

// Rows are rebuilt from existing_configs in list order, and on_pushButton_save_clicked maps a
// selected row back to existing_configs by that same index. Returns false for an empty list, which
// makes enableDialog show the error text and disable the controls.
bool ConfigSaveDlg::updateTableWidget()
{
    QTableWidget *table = ui.tableWidget_selectConfigs;
    table->clearContents();
    table->setRowCount(existing_configs.size());
    for (int i = 0; i < existing_configs.size(); ++i) {
        const configuration_struct &c = existing_configs.at(i);
        table->setItem(i, 0, new QTableWidgetItem(c.description));
        table->setItem(i, 1, new QTableWidgetItem(c.owner));
        table->setItem(i, 2, new QTableWidgetItem(c.config_id));
    }
    return !existing_configs.isEmpty();
}

void ConfigSaveDlg::enableDialog(bool enable)
{
    if (enable) {
        ui.label_error->clear();
        ui.label_error->hide();
    } else {
        ui.label_error->setText(tr("<b><font color=red>No configuration available!</font></b>"));
        ui.label_error->show();
    }
    ui.label_selectConfigs->setEnabled(enable);
    ui.tableWidget_selectConfigs->setEnabled(enable);
    ui.pushButton_selectAll->setEnabled(enable);
    ui.pushButton_clearSelection->setEnabled(enable);
    ui.pushButton_save->setEnabled(enable);
}

// Counts rows whose first-column item is selected; a row without that item counts as unselected.
int ConfigSaveDlg::selectedRowCount() const
{
    int selected = 0;
    for (int row = 0; row < ui.tableWidget_selectConfigs->rowCount(); ++row) {
        const QTableWidgetItem *item = ui.tableWidget_selectConfigs->item(row, 0);
        if (item && item->isSelected())
            ++selected;
    }
    return selected;
}

void ConfigSaveDlg::on_pushButton_selectAll_clicked()
{
    ui.tableWidget_selectConfigs->selectAll();
    ui.tableWidget_selectConfigs->setFocus();
}

void ConfigSaveDlg::on_pushButton_clearSelection_clicked()
{
    ui.tableWidget_selectConfigs->clearSelection();
}

// While the box is checked, every row is selected and the table area is disabled. The save button
// then ignores the selection and makes a full backup.
void ConfigSaveDlg::on_checkBox_allSettings_stateChanged(int state)
{
    if (state == Qt::Checked) {
        ui.tableWidget_selectConfigs->selectAll();
        ui.widget_selectConfigs->setEnabled(false);
    } else {
        ui.widget_selectConfigs->setEnabled(true);
    }
}

// Example: with 3 rows of which 3 are selected, clear and save are enabled and select-all is
// disabled; with 0 selected, only select-all stays enabled.
void ConfigSaveDlg::on_tableWidget_selectConfigs_itemSelectionChanged()
{
    const int selected = selectedRowCount();
    ui.pushButton_clearSelection->setEnabled(selected > 0);
    ui.pushButton_save->setEnabled(selected > 0);
    ui.pushButton_selectAll->setEnabled(selected < ui.tableWidget_selectConfigs->rowCount());
}

void ConfigSaveDlg::on_pushButton_exit_clicked()
{
    accept();
}

// A checked all-settings box takes precedence over any row selection.
void ConfigSaveDlg::on_pushButton_save_clicked()
{
    if (ui.checkBox_allSettings->isChecked()) {
        saveAllSettings();
        return;
    }
    if (selectedRowCount() == 0)
        return;
    QStringList ids;
    QTableWidget *table = ui.tableWidget_selectConfigs;
    // The loop stops at the shorter of table and list, so a row without a list entry is never
    // read.
    for (int row = 0; row < table->rowCount() && row < existing_configs.size(); ++row) {
        QTableWidgetItem *item = table->item(row, 0);
        if (item && item->isSelected())
            ids << existing_configs.at(row).config_id;
    }
    if (ids.isEmpty())
        return;
    // Paints the dialog at once, before the blocking file dialog and the Controller commands keep
    // the event loop from doing so.
    repaint();
    saveConfigFile(ids);
    table->setFocus();
}

void ConfigSaveDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Every column gets 30 percent of the dialog width, truncated: a 1000-pixel-wide dialog gives
    // 300-pixel columns.
    const int width = static_cast<int>(event->size().width() * 0.3);
    for (int c = 0; c < ui.tableWidget_selectConfigs->columnCount(); ++c)
        ui.tableWidget_selectConfigs->setColumnWidth(c, width);
}

// Only one leading "copy of " is removed, matched case-sensitively, and the date pattern must end
// the text. The 11 chopped characters are the blank and the ten characters of a dd-MM-yyyy date.
// Example: "copy of Hall A" followed by a blank and such a date, given today's date T, becomes
// "Hall A T".
QString ConfigSaveDlg::datedDescription(const QString &description, const QString &date)
{
    QString text = ConfigUtil::withoutDoubleQuotes(description);
    if (text.startsWith(QLatin1String("copy of ")))
        text.remove(0, 8);
    // Static, so the expression is built once and reused on later calls.
    static const QRegularExpression trailingDate(QStringLiteral(" \\d\\d-\\d\\d-\\d\\d\\d\\d$"));
    if (trailingDate.match(text).hasMatch())
        text.chop(11);
    return text + QLatin1Char(' ') + date;
}

QString ConfigSaveDlg::defaultBackupName(const QString &directory, const QString &model, const QString &serial,
                                         const QDateTime &when)
{
    // The serial comes from the Controller: keep it from adding folders or
    // other surprises to the proposed path.
    QString safeSerial;
    // Every character outside ASCII digits, letters, '-' and '_' becomes '_': a serial "ab/1 2"
    // gives "ab_1_2", and an empty serial gives an empty part.
    for (const QChar c : serial) {
        const ushort u = c.unicode();
        const bool plain = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')
                           || u == '-' || u == '_';
        safeSerial += plain ? c : QLatin1Char('_');
    }
    // Example: model "VELOQUBE" and serial "X1" give the directory, a separator,
    // "VELOQUBE_X1_backup_", the yyyy-MM-dd_HHmmss stamp and ".xml". Any other model, or an empty
    // one, gives the "OBX_" prefix.
    return directory + QDir::separator()
           + (model == QLatin1String("VELOQUBE") ? QStringLiteral("VELOQUBE_") : QStringLiteral("OBX_"))
           + safeSerial + QStringLiteral("_backup_") + when.toString(QStringLiteral("yyyy-MM-dd_HHmmss"))
           + QStringLiteral(".xml");
}

// Returns whatever chunk_download_file returns; saveConfigFile treats 0 as success.
int ConfigSaveDlg::download_into_file(const QString &path)
{
    return chunk_download_file(io_manager, path);
}

void ConfigSaveDlg::saveConfigFile(QStringList ids)
{
    QString name = QFileDialog::getSaveFileName(this, tr("Save configuration(s)"),
                                                last_dir + QStringLiteral("/configuration.dat"),
                                                tr("Configuration file (*.dat)"));
    // Cancelling the file dialog leaves everything untouched.
    if (name.isEmpty())
        return;

    // The wait cursor is removed when cursor leaves scope, so every early return below restores
    // it.
    WaitCursor cursor;
    name = name.trimmed();
    // Example: "cfg" becomes "cfg.dat", while "cfg.DAT" is kept as typed.
    if (!name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive))
        name += QStringLiteral(".dat");
    last_dir = QFileInfo(name).absolutePath();

    // An existing file is kept as name.bak, replacing any older .bak, before the new export is
    // written.
    if (QFile::exists(name)) {
        const QString backup = name + QStringLiteral(".bak");
        QFile::remove(backup);
        QFile::rename(name, backup);
    }

    // The active configuration is remembered because each clone becomes active, and cleanUp sets
    // it back. When it cannot be read, "standard" is restored instead.
    char value[IOManager::kReplySize] = {0};
    QByteArray active;
    if (io_manager->get_par(value, "config active_config") == 0) {
        value[sizeof value - 1] = '\0';
        active = value;
    } else {
        sendEventLine(io_manager, QStringLiteral("Error save configuration: Cannot get active config"));
        active = "standard";
    }

    // A pending download is cancelled before new ones are prepared. If even that fails, no clone
    // exists yet, so returning needs no cleanup.
    if (io_manager->set_par("system download cancel") != 0) {
        sendEventLine(io_manager,
                           QStringLiteral("Error save configuration: Cannot send command (1) download. Download canceled"));
        return;
    }

    QStringList copies;
    // Deletes every temporary copy named so far and reactivates the remembered configuration. It
    // is called on abort and after the download.
    auto cleanUp = [&]() {
        for (const QString &copy : qAsConst(copies)) {
            char reply[IOManager::kReplySize] = {0};
            // A deletion counts as done only when the command succeeds and the reply is exactly
            // "orvena2 ok". Otherwise an event line is sent and the next copy is tried.
            const int r = io_manager->execute_cmd(reply, "orvena2 config delete_config %s", controllerBytes(copy).constData());
            reply[sizeof reply - 1] = '\0';
            if (r != 0 || std::strcmp(reply, "orvena2 ok") != 0)
                sendEventLine(io_manager, QStringLiteral("Error save configuration: Cannot delete configuration %1.").arg(copy));
        }
        if (io_manager->set_par("config active_config %s", active.constData()) != 0)
            sendEventLine(io_manager, QStringLiteral("Error save configuration: Cannot set active configuration '%1'")
                                               .arg(controllerText(active)));
    };

    const QString today = QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"));
    for (int k = 0; k < ids.size(); ++k) {
        QThread::yieldCurrentThread();
        // Each copy gets "config" plus a fresh stamp, and uniqueTimeStamp keeps two copies made in
        // the same millisecond from colliding. The name is recorded before the clone is tried, so
        // cleanUp also sees it.
        const QString copy = QStringLiteral("config") + ConfigUtil::uniqueTimeStamp();
        copies << copy;
        const QByteArray copyId = controllerBytes(copy);

        char reply[IOManager::kReplySize] = {0};
        // Clone and prepare each get 11000 ms and no error box for the next command.
        ConfigUtil::configureNextCommand(io_manager, 11000, true);
        const int r = io_manager->execute_cmd(reply, "orvena2 config clone_config %s %s", copyId.constData(),
                                              controllerBytes(ids.at(k)).constData());
        reply[sizeof reply - 1] = '\0';
        // A failed clone, or a failed description read or write below, only skips this
        // configuration; the loop goes on with the next id.
        if (r != 0 || std::strcmp(reply, "orvena2 ok") != 0) {
            sendEventLine(io_manager, QStringLiteral("Error save configuration: Cannot clone configuration number %1").arg(k));
            continue;
        }
        // The new copy is now the active configuration.
        if (io_manager->get_par(value, "config desc") != 0) {
            sendEventLine(io_manager, QStringLiteral("Error save configuration: Cannot get configuration description"));
            continue;
        }
        value[sizeof value - 1] = '\0';
        // The clone's description is cleaned and dated by datedDescription and written back inside
        // quotes.
        const QString described = datedDescription(controllerText(value), today);
        if (io_manager->set_par("config desc \"%s\"", controllerBytes(described).constData()) != 0) {
            sendEventLine(io_manager, QStringLiteral("Error save configuration: Cannot set configuration description"));
            continue;
        }
        ConfigUtil::configureNextCommand(io_manager, 11000, true);
        // Failing to prepare one copy aborts the whole export. The copies are removed and the
        // active configuration restored, and the cursor is released before the message box so that
        // the box shows the normal cursor.
        if (io_manager->set_par("system download prepare config %s", copyId.constData()) != 0) {
            sendEventLine(io_manager,
                               QStringLiteral("Error save configuration: Cannot prepare configuration for download. Export aborted."));
            cleanUp();
            cursor.release();
            QMessageBox::critical(this, tr("Save Configurations"),
                                  tr("Cannot prepare configuration for download.\nExport aborted."), QMessageBox::Ok);
            return;
        }
    }

    QString text;
    bool failed = false;
    // The file is written only when the Controller reports download data available; otherwise the
    // user is told that the data was not recognized.
    if (io_manager->get_par_is_yes("system download available")) {
        if (download_into_file(name) == 0) {
            text = tr("Configuration data successfully written to the file\n%1").arg(name);
        } else {
            text = tr("Configuration data written to the file %1 failed!\n").arg(name);
            failed = true;
        }
    } else {
        text = tr("Configuration data can not be recognized.");
        failed = true;
    }

    // Cleanup runs for success and failure alike, before the result is shown.
    cleanUp();
    cursor.release();
    if (failed)
        QMessageBox::critical(this, tr("Save Configurations"), text, QMessageBox::Ok);
    else
        QMessageBox::information(this, tr("Save Configurations"), text, QMessageBox::Ok);
}

void ConfigSaveDlg::saveAllSettings()
{
    char serial[IOManager::kReplySize] = {0};
    // A failed serial read leaves an empty serial, which gives a name such as "OBX__backup_" plus
    // the stamp for non-VELOQUBE models.
    if (io_manager->get_par(serial, "system controller_serial") != 0)
        serial[0] = '\0';
    serial[sizeof serial - 1] = '\0';
    // Without BackendVersions the model is empty and the OBX_ prefix is used. The proposed name
    // always starts in the home directory, not in last_dir.
    const QString model = backend_versions ? backend_versions->model : QString();
    const QString proposed =
        defaultBackupName(QDir::homePath(), model, controllerText(serial), QDateTime::currentDateTime());

    const QString name =
        QFileDialog::getSaveFileName(this, tr("Backup all settings"), proposed, tr("XML files (*.xml *.*)"));
    if (name.isEmpty())
        return;

    WaitCursor cursor;
    // The backup is first fetched completely from the Controller and only then written. Each
    // outcome releases the cursor before its message box.
    FullBackup backup(io_manager, backend_versions);
    if (!backup.receiveFromController()) {
        cursor.release();
        QMessageBox::critical(this, QStringLiteral("Invalid backup"),
                              QStringLiteral("Error while receiving backup information!"), QMessageBox::Ok);
    } else if (backup.writeToFile(name)) {
        cursor.release();
        QMessageBox::information(this, QStringLiteral("Success"), QStringLiteral("Backup created!"), QMessageBox::Ok);
    } else {
        cursor.release();
        QMessageBox::critical(this, QStringLiteral("Invalid backup file"),
                              QStringLiteral("Error while saving backup to\nfile '%1'!").arg(name), QMessageBox::Ok);
    }
}
