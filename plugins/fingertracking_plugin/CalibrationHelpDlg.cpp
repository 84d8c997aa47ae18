/*
 * Animates label_6 through calibration1.png to calibration4.png every 400 ms; the timer runs from
 * construction to destruction.
 */
#include "CalibrationHelpDlg.h"

CalibrationHelpDlg::CalibrationHelpDlg(IOManager *, QWidget *parent) : QDialog(parent), pictureIndex(3)
{
    ui.setupUi(this);
    connect(&pictureTimer, &QTimer::timeout, this, &CalibrationHelpDlg::update_image);
    pictureTimer.start(400);
}

CalibrationHelpDlg::~CalibrationHelpDlg()
{
    pictureTimer.stop();
    disconnect(&pictureTimer, &QTimer::timeout, this, &CalibrationHelpDlg::update_image);
}

void CalibrationHelpDlg::update_image()
{
    // pictureIndex starts at 3, so frames go 3, 4, then wrap to 1.
    if (pictureIndex < 1 || pictureIndex > 4)
        pictureIndex = 1;
    ui.label_6->setPixmap(QPixmap(QStringLiteral(":/res/calibration%1.png").arg(pictureIndex)));
    ++pictureIndex;
}
