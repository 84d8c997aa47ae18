/*
 * Declares the stand-alone calibration dialog as a QDialog that holds its Designer form in ui, the
 * IOManager link and BackendVersions pointer given to its constructor, a parent window pointer, a
 * lock icon and cached flags and counts. update_and_exec is a public slot, so a menu action can be
 * connected to it directly.
 */
#ifndef CALIBRATIONDLG_H
#define CALIBRATIONDLG_H

#include <QDialog>
#include <QIcon>

#include "ui_CalibrationDlg.h"

class IOManager;
struct BackendVersions;

// The stand-alone hand calibration: name, handedness and finger set, then the
// Controller's hand calibration and its result. The measurement runs while
// the dialog is open.
class CalibrationDlg : public QDialog
{
    Q_OBJECT
public:
    CalibrationDlg(IOManager *link, QWidget *parent, BackendVersions *versions);

    Ui_CalibrationDialogClass ui;

    int doCalibration();

public slots:
    int update_and_exec();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    // Named on_<object>_<signal>, these private slots are connected automatically when the
    // generated form's setupUi runs.
    void on_comboBox_geoName_currentIndexChanged(int index);
    void on_comboBox_fingerSet_currentIndexChanged(int index);
    void on_pushButton_help_clicked();
    void on_pushButton_calibrate_clicked();
    void on_pushButton_exit_clicked();

private:
    bool is_config_locked();
    bool isFingertrackingAvailable();
    bool isAtLeastOneHandCalibrated();
    void enableDialog(bool enable);
    void update_comboBox_geoName();
    void update_radioButtons_left_right();
    void update_comboBox_fingerSet();
    void update_label_picture();
    void update_checkBox_3_5();
    int try_start_tracking();
    int try_stop_tracking();
    void report(const QString &text);
    void showError(const QString &text);

    IOManager *ioManager;
    BackendVersions *backendVersions;
    QWidget *mainWindow;
    int numberOfHands = 0;
    bool fingertrackingAvailable = false;
    bool calibrationAvailable = false;
    bool configLocked = false;
    bool errorShown = false;
    QIcon lockIcon;
};

#endif
