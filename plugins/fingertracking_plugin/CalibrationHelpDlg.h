#ifndef CALIBRATIONHELPDLG_H
#define CALIBRATIONHELPDLG_H

#include <QDialog>
#include <QTimer>

#include "ui_CalibrationHelpDlg.h"

class IOManager;

// Explains the two steps of the hand calibration; the step-2 picture is
// animated through the four calibration poses.
class CalibrationHelpDlg : public QDialog
{
    Q_OBJECT
public:
    CalibrationHelpDlg(IOManager *link, QWidget *parent);
    ~CalibrationHelpDlg() override;

    int currentPictureIndex() const { return pictureIndex; }

private slots:
    void update_image();

private:
    Ui_CalibrationHelpDialogClass ui;
    QTimer pictureTimer;
    int pictureIndex;
};

#endif
