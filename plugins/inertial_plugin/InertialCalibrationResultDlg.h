#ifndef INERTIALCALIBRATIONRESULTDLG_H
#define INERTIALCALIBRATIONRESULTDLG_H

#include <QDialog>
#include <QIcon>

#include "ui_InertialCalibrationResultDlg.h"

// "Calibration successful": the sensors whose new gyroscope calibration the
// Controller has just taken over, with the bodies they sit on.
class InertialCalibrationResultDlg : public QDialog
{
    Q_OBJECT
public:
    explicit InertialCalibrationResultDlg(QWidget *parent = nullptr);
    ~InertialCalibrationResultDlg() override;

    void appendSensor(const QString &deviceId, const QString &vendor, const QString &model, const QString &name);

    Ui_InertialCalibrationResultDlgClass ui;

private slots:
    void on_pushButton_exit_clicked();

private:
    void setupTable();

    QIcon sensor_icon;
};

#endif
