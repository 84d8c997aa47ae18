/*
 * Declares the dialog that scans for inertial sensors and adds the accepted ones to the
 * Controller. Its private slots follow Qt's on_<object>_<signal> naming, so setupUi on the
 * generated Ui_AddSenorDialog form connects them to the form's widgets. The scan, table and apply
 * steps share state through the members: the found and system sensor lists, the channel list and
 * its cursor, the scan timer and the cancel flag.
 */
#ifndef ADDINERTIALSENSORDLG_H
#define ADDINERTIALSENSORDLG_H

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QVariant>

#include "InertialSensor.h"
#include "ui_AddInertialSensorDlg.h"

// Only pointers to these types are held, so forward declarations are enough here.
class IOManager;
class QTimer;
struct BackendVersions;

// "Add Sensor(s)": scans for inertial sensors over USB or through the first
// radio dongle, lists what it finds, and adds the accepted sensors to the
// Controller, each tied to a free standard body.
class AddInertialSensorDlg : public QDialog
{
    Q_OBJECT
public:
    AddInertialSensorDlg(IOManager *link, QDialog *parent, BackendVersions *versions);
    ~AddInertialSensorDlg() override;

    int getNumTransceiver() const;
    QList<Sensor> get_added_sensors();
    void setup_table();
    void update_comboBox_scanMode();
    void enable_if_possible_pushButton_apply(bool enable);

    // Returns the found list by value, so the caller's list does not change when a later scan
    // changes m_found.
    QList<Sensor> foundList() const { return m_found; }
    QTimer *scanTimer() const { return m_scanTimer; }
    // Public, so code holding the dialog can reach the form's widgets directly.
    Ui_AddSenorDialog ui;

public slots:
    int update_and_exec();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private slots:
    void on_pushButton_scan_clicked();
    void scan_channels();
    void on_pushButton_cancel_clicked();
    void on_pushButton_exit_clicked();
    void on_pushButton_apply_clicked();
    void on_comboBox_scanMode_currentIndexChanged(QString const &text);
    void on_comboBox_channel_currentIndexChanged(QString const &text);
    void on_checkBox_acceptAll_stateChanged(int state);
    void on_tableWidget_cellClicked(int row, int column);
    void updateProgress(int value);
    void update_table(QList<Sensor> list);
    void set_buttons_after_scan();
    void add_sensor_to_foundList(int count);

private:
    void report(const QString &text);
    void failScan(const QString &status);
    void showStatus(const QString &text);
    bool rowIsOpen(int row) const;
    void closeRow(int row);
    // Apply's steps; false ends the whole procedure.
    bool tieToBody(const Sensor &sensor, int row, int maximum, bool &changed, QList<Sensor> &notAdded);
    int judgeBody(int body);   // 1 free, 0 taken, -1 stopped

    IOManager *m_io;
    BackendVersions *m_versions;
    QDialog *m_settings;
    QList<Sensor> m_found;
    QList<Sensor> m_system;
    bool m_cancel = false;
    QString m_dongle;
    QTimer *m_scanTimer = nullptr;
    QList<QVariant> m_channels;
    int m_cursor = 0;
    bool m_channelBoxWasEnabled = false;
    int m_scanned = 0;
    bool m_acceptAllReaction = true;
    int m_lowest = 2;
    int m_highest = 81;
    QIcon m_sensorIcon;
};

#endif
