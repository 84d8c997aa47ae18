#ifndef TACTILESETTINGS_H
#define TACTILESETTINGS_H

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "ui_TactileSettings.h"

class IOManager;
struct BackendVersions;

// The "Tactile" page of the finger tracking settings: switches tactile
// feedback and gives each hand one of the radio's tactile devices. Every
// change goes to the Controller at once; a backup taken at opening is written
// back when the dialog is cancelled.
class TactileSettings : public QWidget
{
    Q_OBJECT
public:
    // Columns of the device table; all but Model and Serial are hidden.
    enum DeviceColumn { ColSort = 0, ColModel, ColSerial, ColVendorWord, ColModelWord, ColSerialWord, DeviceColumns };

    TactileSettings(IOManager *link, QWidget *parent, BackendVersions *versions);

    Ui_TactileSettingsClass ui;

    // Set by the settings dialog before use.
    bool available = false;   // finger tracking
    bool locked = false;      // configuration

    void updateModule();
    void enableDialog(bool on);
    void onParentNumHandsValueChanged(int n);
    void onParentCancelClicked();

    bool isBexWpanAvailable();
    bool isTactileAvailable();
    void setStatecheckBox_tfActive(bool usable);
    void backupSettings();
    void updateTableHands();
    void updateTableTactileDevices();
    QString getTactileModelOfBody(const QString &body);
    QString getTactileSerialOfBody(const QString &body);
    bool isSelectedDeviceAssignedDevice(int handRow, int deviceRow);
    void disconnectBodyIfAlreadyAssigned(int handRow);
    void disconnectDeviceIfAlreadyAssigned(const QString &vendor, const QString &model, const QString &serial);
    void enableTatileWidgets();
    void activateSelectButton();
    void activateDeselectButton();
    void activateTestButton();

    // For tests: state the operator sees only indirectly.
    bool pollActive() const { return pollTimer.isActive(); }
    int pollInterval() const { return pollTimer.interval(); }
    bool isModified() const { return modified; }
    QStringList backup() const { return backupEntries; }

    // A serial as shown: 5 characters, leading zeros, a longer one cut.
    static QString shortSerial(const QString &serial);
    // The description of a device model ("bexwpan device_model_desc"), without
    // quotes; the model word itself when it cannot be read.
    static QString modelText(IOManager *link, const QString &vendor, const QString &model);

public slots:
    void onTimer();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void on_checkBox_tfActive_stateChanged(int state);
    void on_tableWidget_hands_cellClicked(int row, int column);
    void on_tableWidget_tactileDevices_cellClicked(int row, int column);
    void on_pushButton_select_clicked();
    void on_pushButton_deselect_clicked();
    void on_pushButton_test_clicked();

private:
    // A body's device: vendor, model and serial of a reply "bexwpan <v> <m> <s>",
    // empty when the reply names no device (or the query failed).
    QStringList bodyDevice(int body, bool *queryOk = nullptr);
    QString deviceCell(int row, int column) const;
    bool deviceRowUsable(int row) const;
    bool currentHandHasDevice() const;
    void setupTables();
    void fitColumns();
    void updateButtons();
    void report(const QString &text);

    QWidget *parentDialog;
    IOManager *link;
    BackendVersions *versions;
    QTimer pollTimer;
    bool reacting = true;
    bool modified = false;
    bool tactileAvailable = false;
    bool radioAvailable = false;
    QStringList backupEntries;
    int backupCheckState = 0;
    int selectedHand = 0;
    int selectedDevice = 0;
};

#endif
