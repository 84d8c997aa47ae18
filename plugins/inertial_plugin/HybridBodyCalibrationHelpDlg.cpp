/*
 * Plays the help animation: a 200 ms timer steps a frame counter through numbered hand-eye images
 * and wraps after the last one. The caller starts and stops the timer.
 */
#include "HybridBodyCalibrationHelpDlg.h"

#include <QPixmap>

QPixmap handeyeFrame(int index)
{
    // The index is zero-padded to four digits, so frame 7 loads ":/handeye_frame_0007.png".
    return QPixmap(QStringLiteral(":/handeye_frame_%1.png").arg(index, 4, 10, QLatin1Char('0')));
}

int showHandeyeFrame(QLabel *label, int index)
{
    if (index < 1 || index > 26)
        index = 1;
    label->setPixmap(handeyeFrame(index));
    // After frame 26 this returns 27, and the next call maps that back to 1.
    return index + 1;
}

HybridBodyCalibrationHelpDlg::HybridBodyCalibrationHelpDlg() : QDialog(nullptr)
{
    ui.setupUi(this);
    animation_timer.setInterval(200);
    connect(&animation_timer, &QTimer::timeout, this, &HybridBodyCalibrationHelpDlg::update_image);
}

HybridBodyCalibrationHelpDlg::~HybridBodyCalibrationHelpDlg() = default;

void HybridBodyCalibrationHelpDlg::startTimer()
{
    animation_timer.start();
}

void HybridBodyCalibrationHelpDlg::stopTimer()
{
    animation_timer.stop();
}

void HybridBodyCalibrationHelpDlg::update_image()
{
    frame_index = showHandeyeFrame(ui.label_graphic, frame_index);
}
