/*
 * Loads configurations from a file the operator picks into the Controller. A file that validates
 * against the embedded backup schema is restored whole through FullBackup, after confirmations.
 * Any other file is uploaded, and the Controller's import list is shown in a multi-select table.
 * The chosen items are then imported one by one: unlocked configurations with the same id are
 * replaced, and locked ones are skipped. set_existing_config must supply the current list, with
 * lock states, before update_and_exec.
 */
#include "ConfigLoadDlg.h"

#include "ColumnFit.h"
#include "EventLine.h"

#include <QAbstractMessageHandler>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QResizeEvent>
#include <QUrl>
#include <QXmlSchema>
#include <QXmlSchemaValidator>

#include "ConfigUtil.h"
#include "ControllerText.h"
#include "FullBackup.h"
#include "IOManager.h"
#include "chunk_codec.h"
#include "chunk_transfer.h"

namespace {

// Shows "locked" and is hidden when no file item clashes with a locked configuration.
constexpr int kStatusColumn = 3;
// An import list reporting more items than this is refused.
constexpr int kMaxImportItems = 999;

// Validation messages are not for the operator: a file that is no backup is
// simply taken as a configuration data file.
class QuietMessageHandler : public QAbstractMessageHandler
{
protected:
    // Drops every message, so a failed validation stays silent.
    void handleMessage(QtMsgType, const QString &, const QUrl &, const QSourceLocation &) override {}
};

} // namespace

// last_dir starts at the home directory and then follows each picked file. Any rejection is routed
// through the exit handler.
ConfigLoadDlg::ConfigLoadDlg(IOManager *io, BackendVersions *versions, QWidget *parent)
    : QDialog(parent), parent_widget(parent), io_manager(io), backend_versions(versions), last_dir(QDir::homePath())
{
    ui.setupUi(this);
    setupTableWidget();
    connect(this, &QDialog::rejected, this, &ConfigLoadDlg::on_pushButton_exit_clicked);
}

int ConfigLoadDlg::_dat2ascii(char *text, const unsigned char *data, int count)
{
    return ::_dat2ascii(text, data, count);
}

// The copied list drives the lock checks and the choice of which configurations to delete before
// importing.
void ConfigLoadDlg::set_existing_config(QList<configuration_struct> configs)
{
    existing_configs = configs;
}

// An equal share each, unless that cuts a title or a description.
static void fitColumns(QTableWidget *table)
{
    // Example: a table 600 wide with 4 columns, the hidden one included, gives each column a share
    // of 148.
    const int columns = table->columnCount();
    if (columns > 0)
        columnfit::fitShares(table, table->horizontalHeader(), {table->width() / columns - 2});
}

void ConfigLoadDlg::setupTableWidget()
{
    QTableWidget *table = ui.tableWidget;
    table->setColumnCount(4);
    table->setHorizontalHeaderLabels(QStringList() << QStringLiteral("Description") << QStringLiteral("Owner")
                                                   << QStringLiteral("ID") << QStringLiteral("Status"));
    table->setRowCount(0);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setSectionsClickable(false);
    // Whole rows are selected, several at once, and cells are never edited.
    table->setSelectionMode(QAbstractItemView::MultiSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// True for an empty list as well.
bool ConfigLoadDlg::areAllConfigsUnlocked() const
{
    for (const configuration_struct &c : existing_configs)
        if (c.locked)
            return false;
    return true;
}

bool ConfigLoadDlg::exist_locked_config(QString id)
{
    for (const configuration_struct &c : qAsConst(existing_configs))
        if (c.config_id == id && c.locked)
            return true;
    return false;
}

int ConfigLoadDlg::upload_configuration_file(const QString &path)
{
    return chunk_upload_file(io_manager, path);
}

// Returns -1 when the embedded schema is missing or invalid, after a development error box. It
// returns 0 when the file cannot be opened or does not match the schema, and 1 for a valid backup.
int ConfigLoadDlg::isValidBackupFile(QString path)
{
    QFile resource(QStringLiteral(":/XMLSchema_backup_xsd"));
    QByteArray schemaText;
    if (resource.open(QIODevice::ReadOnly))
        schemaText = resource.readAll();

    QuietMessageHandler quiet;
    QXmlSchema schema;
    schema.setMessageHandler(&quiet);
    if (schemaText.isEmpty() || !schema.load(schemaText) || !schema.isValid()) {
        QMessageBox::critical(this, QStringLiteral("Development error"), QStringLiteral("XMLSchema is invalid!"),
                              QMessageBox::Ok);
        return -1;
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    QXmlSchemaValidator validator(schema);
    validator.setMessageHandler(&quiet);
    // The file's absolute location is given to the validator as the document URI.
    return validator.validate(&file, QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())) ? 1 : 0;
}

// Returns 1 on cancel or on any upload or list error, and -1 when the schema fails. For a backup
// file it returns restoreAllSettings' code, otherwise the exec result.
int ConfigLoadDlg::update_and_exec()
{
    const QString path = QFileDialog::getOpenFileName(parent_widget, tr("Load Configurations"), last_dir,
                                                      tr("Configuration file (*.dat *.xml *.*)"));
    if (path.isEmpty())
        return 1;
    last_dir = QFileInfo(path).absolutePath();

    const int valid = isValidBackupFile(path);
    if (valid < 0) {
        sendEventLine(io_manager, QStringLiteral("Error: Unable to validate backup or configuration file"));
        return valid;
    }
    if (valid == 1)
        return restoreAllSettings(path);

    ui.lineEdit_path->setText(path);
    io_manager->set_par("system upload cancel");
    if (upload_configuration_file(path) != 0) {
        sendEventLine(io_manager, QStringLiteral("Error: Unable to load configurations"));
        return 1;
    }

    char value[IOManager::kReplySize] = {0};
    if (io_manager->get_par(value, "system import available") != 0) {
        sendEventLine(io_manager, QStringLiteral("Error: Unable to get loaded configurations"));
        return 1;
    }
    value[sizeof value - 1] = '\0';
    // The reply starts with the count and then the word "config". Example: "3 config" gives 3
    // items, while an unreadable first word gives 0 and an empty list.
    const QStringList words = controllerText(value).split(QLatin1Char(' '));
    bool ok = false;
    int count = words.value(0).toInt(&ok, 10);
    if (!ok)
        count = 0;
    if (words.value(1) != QLatin1String("config")) {
        sendEventLine(io_manager, QStringLiteral("Error: Configuration file can not be recognized"));
        return 1;
    }
    if (count < 0 || count > kMaxImportItems) {
        sendEventLine(io_manager, QStringLiteral("Error: Unable to get loaded configurations"));
        return 1;
    }

    file_configs.clear();
    for (int k = 1; k <= count; ++k) {
        // Listing a failed item would show the previous one again.
        if (io_manager->get_par(value, "system import item i%02d", k) != 0) {
            // Nothing partial is kept when one item cannot be read.
            file_configs.clear();
            sendEventLine(io_manager, QStringLiteral("Error: Unable to get loaded configurations"));
            return 1;
        }
        value[sizeof value - 1] = '\0';
        // Example: "t02 'ops' 'Night run'" splits into "t02", "ops'" and "Night run'". Removing
        // the quotes leaves owner ops and description Night run.
        const QStringList parts = controllerText(value).split(QStringLiteral(" '"));
        configuration_struct config;
        config.config_id = parts.value(0);
        config.owner = parts.value(1).remove(QLatin1Char('\''));
        config.description = parts.value(2).remove(QLatin1Char('\''));
        // The "__base" item is never listed, so it can never be chosen.
        if (config.config_id != QLatin1String("__base"))
            file_configs.append(config);
    }

    updateTableWidget();
    ui.tableWidget->selectAll();
    return exec();
}

void ConfigLoadDlg::updateTableWidget()
{
    QTableWidget *table = ui.tableWidget;
    table->clearContents();
    table->setRowCount(file_configs.size());
    bool anyLocked = false;
    for (int i = 0; i < file_configs.size(); ++i) {
        const configuration_struct &c = file_configs.at(i);
        QTableWidgetItem *items[4] = {new QTableWidgetItem(c.description), new QTableWidgetItem(c.owner),
                                      new QTableWidgetItem(c.config_id), new QTableWidgetItem()};
        // A file item whose id matches a locked configuration loses its selectable and enabled
        // flags in every column, so it cannot be chosen.
        if (exist_locked_config(c.config_id)) {
            anyLocked = true;
            items[kStatusColumn]->setText(QStringLiteral("locked"));
            for (QTableWidgetItem *item : items)
                item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
        }
        for (int col = 0; col < 4; ++col)
            table->setItem(i, col, items[col]);
    }
    table->setColumnHidden(kStatusColumn, !anyLocked);
    // The dialog is reused: new descriptions need room without a resize.
    fitColumns(table);
    table->setFocus();
}

// Counts selected rows through their column 0 item.
int ConfigLoadDlg::selectedRowCount() const
{
    int selected = 0;
    for (int row = 0; row < ui.tableWidget->rowCount(); ++row) {
        const QTableWidgetItem *item = ui.tableWidget->item(row, 0);
        if (item && item->isSelected())
            ++selected;
    }
    return selected;
}

void ConfigLoadDlg::on_pushButton_selectAll_clicked()
{
    ui.tableWidget->selectAll();
    ui.tableWidget->setFocus();
}

void ConfigLoadDlg::on_pushButton_clearSelection_clicked()
{
    ui.tableWidget->clearSelection();
}

void ConfigLoadDlg::on_tableWidget_itemSelectionChanged()
{
    const int selected = selectedRowCount();
    ui.pushButton_clearSelection->setEnabled(selected > 0);
    ui.pushButton_load->setEnabled(selected > 0);
    ui.pushButton_selectAll->setEnabled(selected < ui.tableWidget->rowCount());
}

void ConfigLoadDlg::on_pushButton_load_clicked()
{
    QList<configuration_struct> selected;
    // The table is never sorted, so row i is file_configs[i].
    for (int row = 0; row < ui.tableWidget->rowCount() && row < file_configs.size(); ++row) {
        QTableWidgetItem *item = ui.tableWidget->item(row, 0);
        if (item && item->isSelected())
            selected << file_configs.at(row);
    }
    load_config(selected);
    // The dialog closes after the load attempt whatever its outcome; load_config has already
    // reported it.
    accept();
}

void ConfigLoadDlg::on_pushButton_exit_clicked()
{
    accept();
}

void ConfigLoadDlg::resizeEvent(QResizeEvent *event)
{
    fitColumns(ui.tableWidget);
    QDialog::resizeEvent(event);
}

// Skips each selected id that has a locked configuration of the same id. It deletes an unlocked
// one on the Controller first and returns the ids left to import. Example: t01 unlocked and t02
// locked give one deletion and the result [t01].
QStringList ConfigLoadDlg::delete_duplicate_config(QList<configuration_struct> selected,
                                                   QList<configuration_struct> existing)
{
    QStringList result;
    for (const configuration_struct &s : qAsConst(selected)) {
        bool match = false;
        bool locked = false;
        for (const configuration_struct &e : qAsConst(existing)) {
            if (e.config_id == s.config_id) {
                match = true;
                locked = locked || e.locked;
            }
        }
        if (locked)
            continue;
        if (match) {
            char reply[IOManager::kReplySize] = {0};
            io_manager->execute_cmd(reply, "orvena2 config delete_config %s", controllerBytes(s.config_id).constData());
        }
        result << s.config_id;
    }
    return result;
}

void ConfigLoadDlg::load_config(QList<configuration_struct> selected)
{
    WaitCursor cursor;
    // Matching unlocked configurations are deleted before any import is attempted.
    const QStringList ids = delete_duplicate_config(selected, existing_configs);
    if (ids.isEmpty()) {
        // The wait cursor ends before the message box appears.
        cursor.release();
        QMessageBox::information(this, tr("Load Configurations"), tr("No configuration is loaded."), QMessageBox::Ok);
        return;
    }
    bool failed = false;
    // Stops at the first failed import; ids imported before it stay on the Controller.
    for (const QString &id : ids) {
        ConfigUtil::configureNextCommand(io_manager, 6000, false);
        if (io_manager->set_par("system import config %s", controllerBytes(id).constData()) != 0) {
            failed = true;
            break;
        }
    }
    // The change is announced even when an import failed.
    ConfigUtil::announceActiveConfigurationChanged(io_manager);
    cursor.release();
    QMessageBox::information(this, tr("Load Configurations"),
                             failed ? tr("Loading configuration unsuccessfully.") : tr("Loading configuration successfully."),
                             QMessageBox::Ok);
}

// Returns 1 when a configuration is locked or the file is unreadable, and 2 when the operator
// declines. It returns 3 for a backup that cannot be committed or holds an invalid value, 0 on
// success and 4 when the commit fails.
int ConfigLoadDlg::restoreAllSettings(QString path)
{
    // The restore overwrites every configuration, so a single locked one blocks it.
    if (!areAllConfigsUnlocked()) {
        QMessageBox::information(
            this, QStringLiteral("Cannot load backup"),
            QStringLiteral("Cannot load backup from file '%1' !\n One or more Configurations are locked.").arg(path),
            QMessageBox::Ok);
        return 1;
    }

    WaitCursor cursor;
    FullBackup backup(io_manager, backend_versions);
    if (!backup.readFromFile(path)) {
        cursor.release();
        QMessageBox::critical(this, QStringLiteral("Error reading backup file"),
                              QStringLiteral("Cannot read '%1' !").arg(path), QMessageBox::Ok);
        return 1;
    }
    cursor.release();

    const int proceed = QMessageBox::warning(
        this, QStringLiteral("Confirmation"),
        QStringLiteral("Restoring this backup overwrites all settings and already existing configurations of the "
                       "LUXIRA Controller.\n\nAny previous settings will get lost!\n\nProceed?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (proceed != QMessageBox::Yes)
        return 2;

    if (!backup.canCommitToController()) {
        QMessageBox::critical(this, QStringLiteral("Invalid backup file"),
                              QStringLiteral("Unable to restore this backup from file %1\nto current OBX !").arg(path),
                              QMessageBox::Ok);
        return 3;
    }
    // Values from the file go into command lines: refuse the file before
    // anything is sent when one of them is not a clean value.
    QString problem;
    if (!backup.valuesAreSendable(false, &problem)) {
        QMessageBox::critical(this, QStringLiteral("Invalid backup file"),
                              QStringLiteral("Unable to restore this backup from file %1:\nthe %2 is not a valid setting.")
                                  .arg(path, problem),
                              QMessageBox::Ok);
        return 3;
    }

    // Network settings are a separate choice, and their values are checked only when the operator
    // chooses to restore them.
    const int network = QMessageBox::question(
        this, QStringLiteral("Confirmation"),
        QStringLiteral("Hostname and ip settings can be restored. After reboot the LUXIRA Controller might not be "
                       "reachable via network due to wrong network settings.\n\nRestore?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    const bool withNetwork = network == QMessageBox::Yes;
    if (withNetwork && !backup.valuesAreSendable(true, &problem)) {
        QMessageBox::critical(this, QStringLiteral("Invalid backup file"),
                              QStringLiteral("Unable to restore this backup from file %1:\nthe %2 is not a valid setting.")
                                  .arg(path, problem),
                              QMessageBox::Ok);
        return 3;
    }

    WaitCursor busy;
    const bool restored = backup.commitToController(withNetwork);
    busy.release();
    if (restored) {
        QMessageBox::information(this, QStringLiteral("Success"), QStringLiteral("Backup restored!"), QMessageBox::Ok);
        return 0;
    }
    QMessageBox::critical(this, QStringLiteral("Invalid backup file"),
                          QStringLiteral("Error while restoring backup from file %1!").arg(path), QMessageBox::Ok);
    return 4;
}
