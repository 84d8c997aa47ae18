#ifndef CALIBRATIONPROGRESSDLG_H
#define CALIBRATIONPROGRESSDLG_H

#include "CalibrationRun.h"

#include <QDialog>
#include <QString>
#include <QTimer>

class IOManager;
struct BackendVersions;
class Ui_CalibrationProgressDialog;

// Runs one of the Controller's calibrations ("cal <type> ...") from start to
// end: reads how the Controller describes it, stops a running measurement,
// starts it and polls every 200 ms, with countdowns before steps that need a
// pause. One object serves one run.
class CalibrationProgressDlg : public QDialog
{
    Q_OBJECT
public:
    // stepPauses: follow the Controller's pauses between the two steps.
    CalibrationProgressDlg(IOManager *io, QWidget *parent, BackendVersions *versions,
                           bool stepPauses);
    ~CalibrationProgressDlg() override;

    // 1 when the Controller reported the end of the calibration; 0 when the
    // run did not start, was cancelled or ended with an error.
    int update_and_execute(const char *type);

signals:
    void progress_changed(double progress, double step_progress);

public slots:
    void show_custom_message(const QString &msg);
    void reject() override;
    void done(int result) override;

private slots:
    void update_cal_status();
    void showStepCountdown();

private:
    bool stepPauseRun() const { return numSteps != 1 && stepPauseSwitch; }
    void readProgress(int *reportedStep);
    void readRemainingTime();
    void showError(const QString &message);
    bool runCountdown(int seconds);
    void showStepDescription(int step);
    void pollSimple();
    void pollStepPause();

    Ui_CalibrationProgressDialog *ui;
    IOManager *io;                 // borrowed
    CalibrationRun run;
    QTimer pollTimer;
    int numSteps = 1;
    int currentStep = 1;
    bool calculating = false;
    int firstPause = 5;
    int secondPause = 5;
    bool stepPauseSwitch;
    bool secondStepPending = true;
    double lastProgress = 0.0;
    double lastStepProgress = 0.0;
};

#endif
