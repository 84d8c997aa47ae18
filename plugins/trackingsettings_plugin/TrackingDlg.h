#ifndef TRACKINGDLG_H
#define TRACKINGDLG_H

#include <QDialog>
#include <QDomElement>
#include <QIcon>

#include "ui_TrackingDlg.h"

class BackendVersions;
class IOManager;

// "Tracking Settings": 3DOF markers, automatic start and restart, the 5DOF
// axis, and the fixed angle dialog; keeps a small preferences file.
class TrackingDlg : public QDialog
{
    Q_OBJECT
public:
    TrackingDlg(IOManager *iom, QWidget *parent, BackendVersions *versions, QString moduleVersion);
    ~TrackingDlg() override;

    QString preferencesFile() const;

    Ui_TrackingDialog ui;

public slots:
    int update_and_exec();

private slots:
    void on_checkBox_force3d_stateChanged(int);
    void on_checkBox_autoStart_stateChanged(int);
    void on_checkBox_autoReStart_stateChanged(int);
    void on_comboBox_5dofAxis_currentIndexChanged(QString);
    void on_pushButton_advanced_clicked();
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();

private:
    bool atLeast(int major, int minor) const;
    void report(const QString &text);
    bool readYes(const char *parameter);
    bool is_config_locked();
    void enable_veloqube_widget(bool veloqube);
    void check_veloqube_default_settings();
    void setup_comboBox_5dofAxis();
    void update_comboBox_5dofAxis();
    void save5DofAxisCentralSettings();
    void displayFixedAngleButton();
    bool any_body_fixed_angle();
    void show_fixed_angle_button(bool show);
    void enableInertialControls();
    void saveSettings();
    void writeOldSettings();
    void loadSettingsFromXml();
    void readSettings(const QDomElement &element);
    void saveSettingsToXml();

    IOManager *ioManager;
    BackendVersions *backendVersions;
    QWidget *parentWidget;
    QString configDir;
    QIcon lockIcon;
    bool oldCalculateMarker = false;
    bool oldAutoStart = false;
    bool oldAutoRestart = false;
    bool configLocked = false;
    bool trackingChanged = false;
    bool showAutoRestart = false;
    bool fixedAnglePref = false;
    bool fixedAngleShown = false;
    // The axis item the operator chose in this opening, and whether the
    // vector read at the opening was one of the six axes.
    bool axisChosen = false;
    bool axisReadIsItem = false;
};

#endif
