#ifndef CONFIGLOADDLG_H
#define CONFIGLOADDLG_H

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include "configuration_struct.h"
#include "ui_ConfigLoadDlg.h"

class BackendVersions;
class IOManager;

// Brings configurations from a file back onto the Controller: a full backup
// file is restored whole; any other file is uploaded as a configuration data
// file and the operator chooses which of its configurations to import.
class ConfigLoadDlg : public QDialog
{
    Q_OBJECT

public:
    ConfigLoadDlg(IOManager *io, BackendVersions *versions, QWidget *parent);

    void set_existing_config(QList<configuration_struct> configs);
    int update_and_exec();
    void setupTableWidget();
    void updateTableWidget();
    bool areAllConfigsUnlocked() const;
    bool exist_locked_config(QString id);
    int isValidBackupFile(QString path);
    int restoreAllSettings(QString path);
    void load_config(QList<configuration_struct> selected);
    QStringList delete_duplicate_config(QList<configuration_struct> selected, QList<configuration_struct> existing);
    int upload_configuration_file(const QString &path);

    static int _dat2ascii(char *text, const unsigned char *data, int count);

    // The configurations offered for import after the last upload.
    QList<configuration_struct> getFileConfigs() const { return file_configs; }

private slots:
    void on_pushButton_selectAll_clicked();
    void on_pushButton_clearSelection_clicked();
    void on_tableWidget_itemSelectionChanged();
    void on_pushButton_load_clicked();
    void on_pushButton_exit_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int selectedRowCount() const;

    Ui::ConfigLoadDlgClass ui;
    QWidget *parent_widget;
    IOManager *io_manager;
    BackendVersions *backend_versions;
    QString last_dir;
    QList<configuration_struct> existing_configs;
    QList<configuration_struct> file_configs;
};

#endif
