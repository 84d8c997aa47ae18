#include "HybridBodyCalibrationHelpDlg.h"

#include <QPixmap>

QPixmap handeyeFrame(int index)
{
    return QPixmap(QStringLiteral(":/handeye_frame_%1.png").arg(index, 4, 10, QLatin1Char('0')));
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
    if (frame_index < 1 || frame_index > 26)
        frame_index = 1;
    ui.label_graphic->setPixmap(handeyeFrame(frame_index));
    ++frame_index;
}
