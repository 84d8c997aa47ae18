#ifndef INERTIALCALIBRATIONDLG_H
#define INERTIALCALIBRATIONDLG_H

#include <QDialog>
#include <QIcon>
#include <QString>
#include <QTimer>

#include "TemperatureBar.h"
#include "ui_InertialCalibrationDlg.h"

class IOManager;
class QTableWidgetItem;
struct BackendVersions;

// What the take-over records of a sensor whose new calibration the Controller accepted.
struct CalibrationResult
{
    QString deviceId;
    QString vendor;
    QString model;
    QString name;
};

// "Inertial Sensor Calibration": the Controller's gyroscope calibration of
// the inertial sensors on hybrid bodies. The module reopens one instance from
// its menu; the inertial settings dialog runs temporary ones.
class InertialCalibrationDlg : public QDialog
{
    Q_OBJECT
public:
    InertialCalibrationDlg(IOManager *io, QWidget *parent, BackendVersions *versions);
    ~InertialCalibrationDlg() override;

    Ui_InertialCalibrationDialog ui;
    const QTimer &measureTimer() const { return measure_timer; }
    const QTimer &warmupTimer() const { return warmup_timer; }

    // Table columns.
    enum { ColDevice = 0, ColVendor, ColModel, ColName, ColResidual, ColCalibrate, ColAccept, ColCount };

public slots:
    int update_and_exec();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *e) override;

private slots:
    void on_pushButton_help_clicked();
    void on_pushButton_calibrate_clicked();
    void on_pushButton_exit_clicked();
    void on_pushButton_apply_clicked();
    void on_checkBox_acceptAll_stateChanged(int state);
    void on_checkBox_calibrateAll_stateChanged(int state);
    void do_measure();
    void on_pushButton_cancel_clicked();
    void on_tableWidget_itemChanged(QTableWidgetItem *item);
    void warmup_update();

private:
    bool is_config_locked();
    bool is_inertial_available();
    bool is_hybrid_body_available();
    bool is_warmup_active();
    double get_warmup_status();
    bool isSensorPresent(const char *sensor);
    QString get_sensorVendorID_from_row(int row);
    QString getBodyDesc(const QString &body);
    void enableDialog(bool enable, QString message);
    void setup_table();
    void update_table();
    void set_residual(int row, double residual);
    void setAcceptDefaultStatus();
    void set_all_sensor_to_no_gyro();
    void resetBackgroundTableWidgets();
    void set_calibrate_button_enabled_if_possible();
    void set_apply_button_enabled_if_possible();
    void uncheck_acceptAll();
    // Steps of the opening before the modal run; also the refresh after a warm-up.
    void rebuild();
    // The calibration is over (ended, failed or stopped): the controls of the ready state.
    void finishRun(bool normalEnd);
    bool isChecked(int row, int column) const;
    bool hasFlags(int row, int column) const;
    void report(const QString &text);

    IOManager *io;
    QWidget *parent_widget;
    BackendVersions *versions;
    bool config_locked = false;
    bool inertial_available = false;
    bool hybrid_body_available = false;
    QIcon lock_icon;
    QTimer measure_timer;
    QTimer warmup_timer;
    bool sensor_selected = false;
    double last_progress = 0.0;
    int calibrating_count = 0;
    bool react_calibrate_all = true;
    bool react_accept_all = true;
    bool calibrated_body_found = false;
    QIcon sensor_enabled_icon;
    QIcon sensor_disabled_icon;
    int status_failures = 0;          // failed "status active" polls in a row
    bool refresh_after_run = false;   // a warm-up ended during the calibration
};

#endif
