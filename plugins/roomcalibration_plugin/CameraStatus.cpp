/*
 * Shows one camera's calibration state in a group box, filled from the Controller's replies. The
 * constructor reads the camera's serial once and starts with an empty blue bar and no border.
 * After that, the progress dialog calls update_progressBar to poll the camera's progress, and it
 * calls set_tab_number and set_camera_groupbox_border as monitor messages arrive. Each style
 * setter rebuilds the whole style sheet, so the last call decides the look.
 */
#include "CameraStatus.h"
#include "ui_CameraStatus.h"

#include "IOManager.h"
#include "RoomCalText.h"

#include <QApplication>
#include <QPalette>

#include <cmath>

CameraStatus::CameraStatus(IOManager *io, QWidget *parent, BackendVersions *versions, int index)
    : QGroupBox(parent), ui(new Ui::CameraStatus), io(io), versions(versions), cameraIndex(index)
{
    ui->setupUi(this);
    // The index counts from 0 but the title counts from 1 with two digits, so index 0 gives "c01"
    // and index 11 gives "c12".
    setTitle(QStringLiteral("c%1").arg(cameraIndex + 1, 2, 10, QLatin1Char('0')));
    set_camera_groupbox_border(false);
    set_camera_label();
    set_progressBar(0);
    set_progressbas_green(false);
}

CameraStatus::~CameraStatus()
{
    delete ui;
}

void CameraStatus::set_progressBar(int value)
{
    ui->progressBar->setValue(value);
}

int CameraStatus::progress() const
{
    return ui->progressBar->value();
}

void CameraStatus::set_tab_number(int t)
{
    tab = t;
    // Like the title, the tab counts from 1 in the text: tab 2 is shown as "tab 03".
    ui->label_tab->setText(QStringLiteral("tab %1").arg(tab + 1, 2, 10, QLatin1Char('0')));
}

QString CameraStatus::tabText() const
{
    return ui->label_tab->text();
}

QString CameraStatus::serialText() const
{
    return ui->label_serial->text();
}

void CameraStatus::set_camera_label()
{
    // The serial is word 6 of the reply. When the command fails, or the reply does not start with
    // the expected words, the label shows "#" alone.
    char reply[IOManager::kReplySize];
    reply[0] = '\0';
    QString serial;
    if (io && io->execute_cmd(reply, "orvena2 get camera camera c%02d", cameraIndex + 1) == 0)
        serial = roomcaltext::replyWord(reply, "orvena2 set camera camera", 6);
    cameraLabel = QStringLiteral("#") + serial;
    ui->label_serial->setText(cameraLabel);
}

void CameraStatus::update_progressBar()
{
    char reply[IOManager::kReplySize];
    reply[0] = '\0';
    int percent = 0;
    // The Controller reports a fraction, and wholePercent cuts it toward zero: 0.734 gives 73. A
    // failed command, a text that is not a number, or an infinite value all leave 0, so the bar
    // only shows progress the Controller reported.
    if (io && io->execute_cmd(reply, "orvena2 get status camera_progress c%02d", cameraIndex + 1) == 0) {
        bool ok = false;
        const float fraction = roomcaltext::replyWord(reply, "orvena2 set status camera_progress", 5).toFloat(&ok);
        if (ok && std::isfinite(fraction))
            percent = roomcaltext::wholePercent(fraction);
    }
    // The bar's range is 0 to 100; a value outside it would be ignored.
    percent = qBound(0, percent, 100);
    set_progressBar(percent >= 1 ? percent : 0);
    // The bar turns green only at exactly 100 percent, and isGreen reports this state.
    set_progressbas_green(percent == 100);
}

void CameraStatus::set_progressbas_green(bool green)
{
    green_ = green;
    // The chunk fades from green or blue to white from left to right. The rounded border stays the
    // same in both states.
    ui->progressBar->setStyleSheet(
        QStringLiteral("QProgressBar { border: 1px solid grey; border-radius: 15px; }"
                       "QProgressBar::chunk { background-color: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0, "
                       "stop: 0 %1, stop: 1 white); }")
            .arg(green ? QStringLiteral("green") : QStringLiteral("blue")));
}

void CameraStatus::set_camera_groupbox_border(bool border)
{
    border_ = border;
    // The colours come from the application palette on every call, so a box made later follows a
    // changed palette. Only the thickness of the border changes between 4 and 0 pixels.
    const QPalette palette = QApplication::palette();
    const QString base = palette.color(QPalette::Base).name();
    const QString text = palette.color(QPalette::WindowText).name();
    setStyleSheet(QStringLiteral(
                      "QGroupBox { background-color: %1; color: %2; border-radius: 5px; margin-top: 8px; %3 }"
                      "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top center; "
                      "background-color: %1; color: %2; border: 1px solid gray; border-radius: 5px; "
                      "padding: 0px 4px; }")
                      .arg(base, text,
                           border ? QStringLiteral("border: 4px solid gray;")
                                  : QStringLiteral("border: 0px solid gray;")));
}
