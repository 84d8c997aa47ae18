/*
 * Declares the tip calibration dialog, a QDialog that is also a Requester whose three data
 * callbacks do nothing, so it takes no measurement lines itself. Callers open it through
 * update_and_exec; form and animationRunning expose the UI and the animation state.
 */
#ifndef MTCALIBRATIONDLG_H
#define MTCALIBRATIONDLG_H

#include "Requester.h"
#include "ui_MtCalibrationDlg.h"

#include <QDialog>
#include <QIcon>
#include <QPixmap>
#include <QTimer>

struct BackendVersions;
class IOManager;

// The tip calibration: checks whether a calibration can be made now, shows
// the movement as an animation, keeps tracking running while open and runs
// the Controller's "measurementtool" calibration.
class MtCalibrationDlg : public QDialog, public Requester
{
    Q_OBJECT
public:
    MtCalibrationDlg(IOManager *manager, QWidget *parent, BackendVersions *versions);
    ~MtCalibrationDlg() override;

    int set_ascii_data(const char *, const char *) override { return 0; }
    void set_mea_started() override {}
    void set_mea_stopped() override {}

    Ui_MtCalibrationDlgClass &form() { return ui; }
    bool animationRunning() const { return animationTimer.isActive(); }

public slots:
    int update_and_exec();

private slots:
    void on_pushButton_help_clicked();
    void on_pushButton_calibrate_clicked();
    void on_pushButton_exit_clicked();
    void reject() override;
    void onShowDlg();
    void onHideDlg();
    void update_image();

private:
    bool isMtAvailable();
    bool isTrackingAvailable();
    bool is_any_mttool_defined();
    bool is_any_mttool_calibrated();
    bool is_config_locked();
    void enableDialog(bool enable, const QString &reason);
    void activateCalibrateButton();
    int try_start_tracking();
    int try_stop_tracking();
    void report(const QString &text);
    bool atLeast(int major, int minor) const;

    Ui_MtCalibrationDlgClass ui;
    IOManager *manager;
    BackendVersions *versions;
    QTimer animationTimer;
    // The parent, whose window icon is restored when the configuration is not locked.
    QWidget *parentWidget;
    // Step counter of update_image; it stays between 1 and 4 after the first tick.
    int imageCounter = 0;
    QPixmap images[4];
    QIcon lockIcon;
    // Refreshed on each showing; while true, the Calibrate button stays disabled.
    bool configLocked = false;
};

#endif
