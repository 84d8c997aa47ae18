#ifndef INERTIALCALIBRATIONHELPDLG_H
#define INERTIALCALIBRATIONHELPDLG_H

#include <QDialog>

#include "ui_InertialCalibrationHelpDlg.h"

// "Inertial Sensor Calibration Help": what the gyroscope calibration does
// and how to prepare for it.
class InertialCalibrationHelpDlg : public QDialog
{
    Q_OBJECT
public:
    InertialCalibrationHelpDlg();

    Ui_InertialCalibrationHelpDlgClass ui;
};

#endif
