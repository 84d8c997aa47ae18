#ifndef HYBRIDBODYCALIBRATIONHELPDLG_H
#define HYBRIDBODYCALIBRATIONHELPDLG_H

#include <QDialog>
#include <QTimer>

#include "ui_HybridBodyCalibrationHelpDlg.h"

// "Hybrid Body Calibration Help": how to move the body during the hand-eye
// calibration, with the animation of the turning body.
class HybridBodyCalibrationHelpDlg : public QDialog
{
    Q_OBJECT
public:
    HybridBodyCalibrationHelpDlg();
    ~HybridBodyCalibrationHelpDlg() override;

    void startTimer();
    void stopTimer();

    int frameIndex() const { return frame_index; }
    const QTimer &animationTimer() const { return animation_timer; }
    Ui_HybridBodyHelpDialog ui;

private slots:
    void update_image();

private:
    QTimer animation_timer;
    int frame_index = 1;
};

class QLabel;

// The animation frame `index` (1 to 26) of the turning hybrid body.
QPixmap handeyeFrame(int index);
// One animation step: shows frame `index` (1 after 26, or when out of
// range) in the label and returns the number of the next frame.
int showHandeyeFrame(QLabel *label, int index);

#endif
