/*
 * Declares the configuration dialog. update_from_box fills the table and the cache, and
 * update_and_exec refreshes and then runs modally. Each slot works on the current row through
 * rowId and rowLocked, then refreshes.
 */
#ifndef CHANGECONFIGURATIONDLG_H
#define CHANGECONFIGURATIONDLG_H

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QString>

#include "configuration_struct.h"
#include "ui_ChangeConfigurationDlg.h"

class BackendVersions;
class ConfigLoadDlg;
class ConfigSaveDlg;
class ExportConfiguration;
class IOManager;

// The operator's window onto the Controller's stored configurations: list,
// activate, create, edit, delete, lock, unlock, back up and restore.
class ChangeConfigurationDlg : public QDialog
{
    Q_OBJECT

public:
    ChangeConfigurationDlg(IOManager *io, BackendVersions *versions, QWidget *parent);
    ~ChangeConfigurationDlg() override;

    void about_to_exit();
    int update_from_box();
    void setSelectionToActiveConfig();

    // For the report and the tests: what the last refresh read.
    QList<configuration_struct> getConfigurations() const { return configurations; }
    QString getActiveConfigId() const { return active_config_id; }
    ExportConfiguration *getExportConfiguration() const { return export_configuration; }

public slots:
    int update_and_exec();

private slots:
    void on_pushButton_exportSystem_clicked();
    void on_pushButton_new_clicked();
    void on_pushButton_apply_clicked();
    void on_pushButton_delete_clicked();
    void on_pushButton_edit_clicked();
    void on_pushButton_lock_clicked();
    void on_pushButton_load_clicked();
    void on_pushButton_save_clicked();
    void on_tableWidget_itemSelectionChanged();
    void on_tableWidget_cellDoubleClicked(int row, int column);
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString rowId(int row) const;
    bool rowLocked(int row) const;
    void selectRow(int row, int column);

    Ui::ConfigurationDialog ui;
    IOManager *io_manager;
    BackendVersions *backend_versions;
    // Empty when the Controller's active configuration could not be read.
    QString active_config_id;
    ExportConfiguration *export_configuration;
    // Set once in the constructor from the protocol version; it adds the Locked column and the
    // Lock button.
    bool lock_supported;
    bool backup_supported;
    QIcon icon_locked;
    QIcon icon_unlocked;
    // Kept in Controller order, not in the table's sorted order.
    QList<configuration_struct> configurations;
    // Created once and given the cached list before each run.
    ConfigSaveDlg *config_save_dlg;
    ConfigLoadDlg *config_load_dlg;
};

#endif
