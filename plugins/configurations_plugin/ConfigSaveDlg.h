#ifndef CONFIGSAVEDLG_H
#define CONFIGSAVEDLG_H

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include "configuration_struct.h"
#include "ui_ConfigSaveDlg.h"

class BackendVersions;
class QDateTime;
class IOManager;

// Saves selected configurations into one configuration data file (.dat, the
// Controller's export stream) or everything into a full backup file (.xml).
class ConfigSaveDlg : public QDialog
{
    Q_OBJECT

public:
    ConfigSaveDlg(IOManager *io, BackendVersions *versions, QWidget *parent);

    void set_existing_config(QList<configuration_struct> configs);
    int update_and_exec();
    bool updateTableWidget();
    void setupTableWidget();
    void enableDialog(bool enable);
    void saveConfigFile(QStringList ids);
    void saveAllSettings();
    int download_into_file(const QString &path);

    // The description a temporary copy gets: quotes, a leading "copy of " and
    // a trailing blank and date dropped, then a blank and `date` appended.
    static QString datedDescription(const QString &description, const QString &date);
    // Default name of a full backup file in `directory`.
    static QString defaultBackupName(const QString &directory, const QString &model, const QString &serial,
                                     const QDateTime &when);

    static int _ascii2dat(unsigned char *data, const char *text);

private slots:
    void on_pushButton_selectAll_clicked();
    void on_pushButton_clearSelection_clicked();
    void on_checkBox_allSettings_stateChanged(int state);
    void on_tableWidget_selectConfigs_itemSelectionChanged();
    void on_pushButton_save_clicked();
    void on_pushButton_exit_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int selectedRowCount() const;

    Ui::ConfigSaveDlgClass ui;
    IOManager *io_manager;
    BackendVersions *backend_versions;
    QString last_dir;
    QList<configuration_struct> existing_configs;
};

#endif
