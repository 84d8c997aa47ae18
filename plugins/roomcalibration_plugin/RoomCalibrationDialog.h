#ifndef ROOMCALIBRATIONDIALOG_H
#define ROOMCALIBRATIONDIALOG_H

#include "ui_RoomCalibrationDialog.h"

#include <QDialog>
#include <QIcon>
#include <QString>

#include <memory>

class CalibrationProgressDlg;
class IOManager;
struct BackendVersions;

// Sets up a room calibration (wand, angle tool, coordinate system,
// re-calibration with its static cameras, duration) from the Controller's
// values and runs it. Created once by the module and kept hidden between
// openings; tracking runs while it is open.
class RoomCalibrationDialog : public QDialog, public Ui_roomCalibration
{
    Q_OBJECT
public:
    RoomCalibrationDialog(IOManager *iom, QWidget *parent, BackendVersions *versions);
    ~RoomCalibrationDialog() override;

    void about_to_exit();
    CalibrationProgressDlg *progressDialog() const { return progressDlg.get(); }
    int expertRow() const { return expertIndex; }
    bool calibrateHeld() const { return calibrateHeldFlag; }

    // The log of accepted room calibrations in the per-user folder.
    static const char *const logFileName;

public slots:
    int update_and_exec();
    void reject() override;

private slots:
    void on_pushButton_advanced_clicked();
    void on_doubleSpinBox_duration_valueChanged(double value);
    void on_pushButton_durationDefault_clicked();
    void on_pushButton_details_clicked();
    void on_tableStaticCameras_cellChanged(int row, int column);
    void on_cb_calibrationSet_currentIndexChanged(int index);
    void on_cb_coordinateType_currentIndexChanged(int index);
    void on_pb_calibrate_clicked();
    void on_checkBox_recal_stateChanged(int state);
    void on_dsb_wand_valueChanged(double value);
    void on_dsb_a_valueChanged(double value);
    void on_dsb_b_valueChanged(double value);
    void on_dsb_c_valueChanged(double value);

private:
    void try_stop_tracking();
    void try_start_tracking();
    bool is_config_locked();
    bool isTrackingAvailable();
    void setAngleValues(double a, double b, double c);
    void onValuesChanged();
    void update_comboboxes();
    void fill_in_calibration_set();
    void fill_in_cal_coordinate_type();
    void fillBuiltInCoordinateTypes();
    void setupTableStaticCameras();
    void updateTableStaticCameras();
    int get_min_num_fixed_camera();
    bool MinFixedCameraAreStatic(int min);
    void setFixedCameras();
    void onShowDlg();
    void update_doubleSpinBox_duration();
    void update_label_error(bool trackingAvailable);
    void showDetails(bool show);
    void enableDialog(bool on);
    void update_label_lastRoomcal();
    void formateToIso8601(QString &text);
    void writeToFile(const QString &text);

    bool protocolAtLeast(int major, int minor) const;
    bool isVeloqube() const;
    void sendEvent(const QString &text);
    // The text value of a parameter; `fallback` when the query fails.
    QString getText(const char *parameter, const QString &fallback = QString());
    void hideForRun();
    // The run ended without a new calibration: the dialog comes back.
    void showAgain(const char *event);

    IOManager *ioManager;
    QWidget *parentWidget_;
    BackendVersions *backendVersions;
    int expertIndex = 3;
    bool calibrateHeldFlag = false;
    bool tableReady = true;
    bool configLocked = false;
    bool offersWand = false;
    bool offersWandNoAngle = false;
    bool reopenAfterRun = false;
    QIcon lockIcon;
    std::unique_ptr<CalibrationProgressDlg> progressDlg;
};

#endif
