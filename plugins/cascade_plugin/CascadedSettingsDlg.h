#ifndef CASCADEDSETTINGSDLG_H
#define CASCADEDSETTINGSDLG_H

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QTimer>

#include "SlaveInfo.h"
#include "ui_CascadedSettingsDlg.h"

class BackendVersions;
class IOManager;

// The operator chooses which Controllers are slaves of the connected one
// (the master): the selected slaves on the left, the master's candidates on
// the right. OK sends the removals, the additions and the Wake-on-LAN setting;
// Cancel only restores the LAN-scan setting, which is applied at once.
class CascadedSettingsDlg : public QDialog
{
    Q_OBJECT
public:
    CascadedSettingsDlg(IOManager *ioManager, QWidget *parent, BackendVersions *backendVersions);
    ~CascadedSettingsDlg() override;

    Ui_CascadedSettingsDlgClass ui;
    IOManager *ioManager;
    BackendVersions *backendVersions;
    QWidget *parentWidget;
    QList<SlaveInfo *> listAvailableSlaves;
    QList<SlaveInfo *> listPrimarySelectedSlaves;
    bool modified;
    bool scanLanHandlerActive;
    bool scanLanState;
    bool scanLanStateAtOpen;
    bool configLocked;
    QTimer availableRefreshTimer;
    QTimer availabilityPollTimer;
    QIcon lockIcon;

    // The candidate check, also used by OK.
    static bool isIpAddress(QString text);
    static bool isLastPartOfIpAllowed(QString text);
    bool isValidIpOrHostname(QString text);
    bool isAvailableAsSlave(QString text);
    bool isIpInListAvailableSlaves(QString text);

public slots:
    int update_and_exec();
    void reject() override;

private slots:
    void on_checkBox_scanLan_stateChanged(int state);
    void on_checkBox_wol_stateChanged(int state);
    void on_tableWidget_available_cellClicked(int row, int column);
    void on_tableWidget_selected_cellClicked(int row, int column);
    void on_pushButton_select_clicked();
    void on_pushButton_deselect_clicked();
    void on_pushButton_update_clicked();
    void on_pushButton_addSlave_clicked();
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();
    void on_lineEdit_addSlave_editingFinished();
    void update_listAvailableSlaves();
    void updateConnectedSlaveAvailability();

private:
    bool is_config_locked();
    bool isCascadeAvailable();
    void enableDialog(bool on);
    void update_lan_scan();
    void update_checkBox_wol();
    void update_listPrimarySelectedSlaves();
    void update_tableWidget_available();
    void update_tableWidget_selected();
    void setup_tableWidget_available();
    void setup_tableWidget_selected();
    bool isInListprimarySelectedSlaves(QString address);
    void activateSelectButton();
    void activateDeselectButton();
    void removeDeselectedSlaves();
    void addSelectedSlaves();

    void report(const QString &text);
    bool setScanLan(bool on);
    void stopTimers();
    // An address the master reported, when it is fit to go into a command.
    bool usableAddress(const char *value, QString *address);
    static void setupTable(QTableWidget *table);
    static void fillRow(QTableWidget *table, int row, const SlaveInfo &info, const QString &availableText);
    static void colourRow(QTableWidget *table, int row, const QColor &colour);
    bool inSelectedTable(const QString &address) const;
};

#endif
