#ifndef ROOMCAL_CALIBRATIONPROGRESSDLG_H
#define ROOMCAL_CALIBRATIONPROGRESSDLG_H

#include "CalibrationRun.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QTimer>
#include <QVector>

class CameraStatus;
class IOManager;
class RoomCalMessageReceiver;
struct BackendVersions;
namespace Ui { class CalibrationProgressDialog; }

// Runs a room calibration on the Controller and shows its progress: overall
// progress, remaining time, a warning when the progress stalls, and (from
// protocol 1.11) one box per camera with that camera's own progress and the
// 2-D monitor's tab and most-active marks. A top-level window without parent.
class CalibrationProgressDlg : public QDialog
{
    Q_OBJECT
public:
    CalibrationProgressDlg(IOManager *io, QWidget *unused, BackendVersions *versions, bool use_step_pauses);
    ~CalibrationProgressDlg() override;

    // 1 when the calibration ran to its end; 0 when it did not start, was
    // cancelled or failed.
    int update_and_execute(const char *type);

    void timerStop();
    void initMessageReceiver();
    void about_to_exit();

    void setup_all_camera_status();
    void create_layout_table();
    int calculate_col_number(int cameras) const;

    // For the owner and tests.
    const QList<CameraStatus *> &cameraBoxes() const { return cameras; }
    bool usesCameraBoxes() const { return cameraBoxFlag; }
    bool statusTimerActive() const { return statusTimer.isActive(); }
    bool warningTimerActive() const { return warningTimer.isActive(); }
    RoomCalMessageReceiver *messageReceiver() const { return receiver; }

public slots:
    void reject() override;
    void accept() override;
    void done(int result) override;

private slots:
    void update_cal_status();
    void update_cam_status();
    void show_warning();
    void onReceiveCameraTabChanges(QString text);
    void onReceiveMostActiveChanges(QString text);

private:
    bool protocolAtLeast(int major, int minor) const;
    bool runCountdown(int seconds);
    void readProgress(int *step, bool stallCheck);
    void readRemainingTime();
    void showErrorAndClose(const QString &message);
    void pollSimple();
    void pollStepPause();

    Ui::CalibrationProgressDialog *ui;
    IOManager *io;                  // borrowed
    BackendVersions *versions;      // borrowed, may be null
    CalibrationRun run;
    QTimer statusTimer;
    QTimer warningTimer;
    int numSteps = 1;
    int currentStep = 1;
    bool calculating = false;
    int firstPause = 5;
    int secondPause = 5;
    bool stepPauses;
    int lastPercent = -1;
    double stepProgress = 0.0;
    QList<CameraStatus *> cameras;
    int numberOfCameras = 0;
    int tickCounter = 0;
    QVector<int> columnTable;
    bool cameraBoxFlag = false;
    RoomCalMessageReceiver *receiver = nullptr;
};

#endif
