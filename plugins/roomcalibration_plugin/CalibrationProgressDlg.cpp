/*
 * Shows a room calibration in progress: update_and_execute sets the run up, starts it through a
 * CalibrationRun and blocks in exec while a 200 ms timer polls the run's state. The poll closes
 * the dialog accepted when the state reads none and rejected with an error box on err; with step
 * pauses and more than one step it follows the step state instead and runs the pause countdown
 * between the steps. From protocol 1.11 on, one CameraStatus box per camera sits in a grid whose
 * tab numbers and highlighted borders follow messages from the RoomCalModule subscription. A
 * one-shot 5 s timer warns the operator when room progress stalls.
 */
#include "CalibrationProgressDlg.h"
#include "ui_CalibrationProgressDlg.h"

#include "BackendVersions.h"
#include "CameraStatus.h"
#include "EventLine.h"
#include "IOManager.h"
#include "RoomCalMessageReceiver.h"
#include "RoomCalText.h"

#include <QStringList>

#include <cmath>

namespace {

const char kReflexScan[] = "reflex_scan";
const int kStatusMs = 200;
const int kWarningMs = 5000;
// At 200 ms per tick the camera boxes refresh every 600 ms.
const int kRefreshEveryTicks = 3;
// Column counts are tabulated up to 50 cameras; beyond that 10 columns are used.
const int kMaxTableCameras = 50;
const int kColumnsBeyondTable = 10;
const int kExtraHeight = 200;

} // namespace

CalibrationProgressDlg::CalibrationProgressDlg(IOManager *io, QWidget *unused, BackendVersions *versions,
                                               bool use_step_pauses)
    : QDialog(nullptr), ui(new Ui::CalibrationProgressDialog), io(io), versions(versions), run(io, versions),
      stepPauses(use_step_pauses)
{
    Q_UNUSED(unused);
    ui->setupUi(this);
    initMessageReceiver();

    // Both status slots hang on one timer, so they always start and stop together.
    statusTimer.setInterval(kStatusMs);
    statusTimer.setSingleShot(false);
    connect(&statusTimer, &QTimer::timeout, this, &CalibrationProgressDlg::update_cal_status);
    connect(&statusTimer, &QTimer::timeout, this, &CalibrationProgressDlg::update_cam_status);

    firstPause = 5;
    secondPause = 5;
    ui->label_remaining_time->setText(QString());

    warningTimer.setInterval(kWarningMs);
    warningTimer.setSingleShot(true);
    // A coarse timer may fire 5 % early: the operator gets the full 5 s.
    warningTimer.setTimerType(Qt::PreciseTimer);
    connect(&warningTimer, &QTimer::timeout, this, &CalibrationProgressDlg::show_warning);

    // From protocol 1.11 on the dialog shows the camera grid and builds the column table; before
    // it, the name frame.
    if (protocolAtLeast(1, 11)) {
        cameraBoxFlag = true;
        ui->frame_name->hide();
        ui->frame_grid->show();
        create_layout_table();
    } else {
        cameraBoxFlag = false;
        ui->frame_name->show();
        ui->frame_grid->hide();
    }
    ui->label_warning->clear();
}

CalibrationProgressDlg::~CalibrationProgressDlg()
{
    statusTimer.stop();
    warningTimer.stop();
    // Unsubscribing here means no bus message reaches the slots once destruction has begun.
    about_to_exit();
    delete ui;
}

bool CalibrationProgressDlg::protocolAtLeast(int major, int minor) const
{
    return versions && versions->protocol_version >= VersionInfo(major, minor, -1);
}

void CalibrationProgressDlg::initMessageReceiver()
{
    receiver = new RoomCalMessageReceiver(this, io);
    receiver->subscribe(io, {"RoomCalModule"});
    // Direct: the slots run inside the bus delivery, on the GUI thread.
    connect(receiver, &RoomCalMessageReceiver::CameraTabChanges, this,
            &CalibrationProgressDlg::onReceiveCameraTabChanges, Qt::DirectConnection);
    connect(receiver, &RoomCalMessageReceiver::MostActiveChanges, this,
            &CalibrationProgressDlg::onReceiveMostActiveChanges, Qt::DirectConnection);
}

void CalibrationProgressDlg::about_to_exit()
{
    if (!receiver)
        return;
    disconnect(receiver, nullptr, this, nullptr);
    receiver->unsubscribe();
}

void CalibrationProgressDlg::create_layout_table()
{
    // Index n holds the column count for n cameras; index 0 stays 0.
    columnTable = QVector<int>(kMaxTableCameras + 1, 0);
    for (int n = 1; n <= kMaxTableCameras; ++n) {
        int columns;
        // E.g. 6 cameras get 3 columns in 2 rows, 14 get 5 in 3 rows and 24 get 6 in 4 rows.
        if (n <= 5)
            columns = n;
        else if (n == 6)
            columns = 3;
        else if (n <= 8)
            columns = 4;
        else if (n <= 10)
            columns = 5;
        else if (n <= 12)
            columns = 6;
        else if (n <= 15)
            columns = 5;
        else if (n <= 18)
            columns = 6;
        else if (n <= 20)
            columns = 5;
        else if (n <= 22)
            columns = 6;
        else if (n == 23 || n == 25)
            columns = 5;
        else if (n <= 42)
            columns = 6;
        else if (n <= 49)
            columns = 7;
        else
            columns = 8;
        columnTable[n] = columns;
    }
}

int CalibrationProgressDlg::calculate_col_number(int n) const
{
    if (n > kMaxTableCameras)
        return kColumnsBeyondTable;
    if (n < 0 || n >= columnTable.size())
        return 0;
    return columnTable.at(n);
}

void CalibrationProgressDlg::setup_all_camera_status()
{
    int n = 0;
    const bool known = io->get_par_i(&n, "camera number_of_cameras") == 0;

    // The boxes of the last run go in any case.
    while (QLayoutItem *item = ui->gridLayout_cam->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    cameras.clear();

    // A failed read or a negative count leaves an empty grid and logs an event line.
    if (!known || n < 0) {
        numberOfCameras = 0;
        sendEventLine(io, "Error: Unable to get the number of cameras");
        return;
    }
    // More boxes than any system has cameras would only exhaust the screen.
    numberOfCameras = qMin(n, 999);
    // With zero cameras columns is 0, but the loop below never runs, so nothing divides by it.
    const int columns = calculate_col_number(numberOfCameras);
    int lastRow = -1;
    for (int j = 0; j < numberOfCameras; ++j) {
        auto *box = new CameraStatus(io, this, versions, j);
        box->set_tab_number(0);
        cameras.append(box);
        // Boxes fill row by row: with 7 cameras in 4 columns, camera 5 goes to row 1, column 1.
        ui->gridLayout_cam->addWidget(box, j / columns, j % columns);
        lastRow = j / columns;
    }
    // The minimum height is the rows times one box's height plus 200, e.g. 2 rows of 80 give 360.
    if (lastRow >= 0)
        setMinimumHeight((lastRow + 1) * cameras.first()->height() + kExtraHeight);
    else
        setMinimumHeight(0);
}

bool CalibrationProgressDlg::runCountdown(int seconds)
{
    return CalibrationRun::countdown(nullptr, seconds);
}

int CalibrationProgressDlg::update_and_execute(const char *type)
{
    run.setType(type);
    run.applyWindowFlags(this);

    io->get_par_i(&numSteps, "cal number_of_steps %s", run.type().constData());
    firstPause = run.firstStepPause();
    // If a two-step run with step pauses cannot read its pauses, it is run as one step, which
    // sends update_cal_status to pollSimple.
    if (numSteps == 2 && stepPauses && !run.readStepPauses(&firstPause, &secondPause, true))
        numSteps = 1;

    // When the first countdown returns false, 0 is returned before anything starts.
    if (firstPause > 0 && !runCountdown(firstPause))
        return 0;

    if (numSteps == 1)
        ui->label_info->setText(QString());
    // A reflex scan has no cancel button, and reject ignores it as well.
    ui->pb_cancel->setVisible(!run.type().contains(kReflexScan));
    if (cameraBoxFlag) {
        setup_all_camera_status();
        resize(minimumSizeHint().expandedTo(minimumSize()));
    }

    ui->progressBar_overall->reset();
    ui->progressBar_overall->setValue(0);
    for (CameraStatus *box : cameras) {
        box->set_progressBar(0);
        box->set_progressbas_green(false);
    }
    // Poll state of a new run: lastPercent -1 matches no percent, so the first reading starts the
    // stall tracking afresh.
    calculating = false;
    lastPercent = -1;
    tickCounter = 0;
    statusTimer.start();

    QString state;
    // An unreadable state may hide a running measurement: stop it to be safe.
    if (!run.readState("status active", &state)
        || (state != QLatin1String("none") && state != QLatin1String("err"))) {
        char reply[IOManager::kReplySize];
        io->execute_cmd(reply, "orvena2 tracking stop");
    }

    if (!run.start()) {
        // Nothing runs: nothing to poll.
        timerStop();
        return 0;
    }
    // exec blocks until the poll, reject or showErrorAndClose calls done; only Accepted yields 1.
    return exec() == QDialog::Accepted ? 1 : 0;
}

void CalibrationProgressDlg::timerStop()
{
    statusTimer.stop();
    calculating = true;
    if (warningTimer.isActive())
        warningTimer.stop();
    ui->label_warning->hide();
}

void CalibrationProgressDlg::done(int result)
{
    // Polling and the warning belong to the shown dialog only.
    statusTimer.stop();
    warningTimer.stop();
    QDialog::done(result);
}

void CalibrationProgressDlg::accept()
{
    done(QDialog::Accepted);
}

void CalibrationProgressDlg::reject()
{
    // QDialog calls reject for Escape and for closing the window; during a reflex scan the dialog
    // stays open.
    if (run.isReflexScan())
        return;
    statusTimer.stop();
    run.stop();
    done(QDialog::Rejected);
}

void CalibrationProgressDlg::readProgress(int *step, bool stallCheck)
{
    double progress = 0.0;
    if (io->get_par_d(&progress, "status progress") == 0) {
        const int percent = roomcaltext::floorPercent(progress);
        // Stall check for room runs only: a new percent clears the warning, an unchanged one
        // starts the 5 s timer once, unless calculating.
        if (stallCheck && run.type() == "room") {
            if (percent != lastPercent) {
                warningTimer.stop();
                ui->label_warning->clear();
                lastPercent = percent;
            } else if (!warningTimer.isActive() && !calculating) {
                warningTimer.start();
            }
        }
        ui->progressBar_overall->setValue(qBound(0, percent, 100));
    }
    int n = 0;
    double s = 0.0;
    // A non-finite step progress is dropped and the last one kept; the step number is written only
    // together with it.
    if (run.readStepProgress(&n, &s) && std::isfinite(s)) {
        stepProgress = s;
        if (step)
            *step = n;
    }
}

void CalibrationProgressDlg::readRemainingTime()
{
    QString text;
    if (run.remainingTime(currentStep, stepProgress, &text))
        ui->label_remaining_time->setText(text);
}

void CalibrationProgressDlg::showErrorAndClose(const QString &message)
{
    // The translator takes its source text as UTF-8.
    CalibrationRun::showError(this, message.toUtf8());
    done(QDialog::Rejected);
}

void CalibrationProgressDlg::update_cal_status()
{
    // Single-step runs, or runs without step pauses, follow "status active"; the rest follow
    // "status step_active".
    if (numSteps == 1 || !stepPauses)
        pollSimple();
    else
        pollStepPause();
}

void CalibrationProgressDlg::pollSimple()
{
    QString state;
    if (!run.readState("status active", &state))
        return;
    if (state == QLatin1String("cal")) {
        int step = 0;
        readProgress(&step, true);
        readRemainingTime();
        // The switch to calculating happens once per run: step 1 at 100 % with an empty info
        // label; the label's new text keeps it from repeating.
        if (step == 1 && !calculating && ui->progressBar_overall->value() == 100
            && ui->label_info->text().isEmpty()) {
            calculating = true;
            warningTimer.stop();
            ui->label_warning->hide();
            ui->label_info->setText(tr("calculating..."));
            ui->label_info->show();
        }
    } else if (state == QLatin1String("none")) {
        timerStop();
        accept();
    } else if (state == QLatin1String("err")) {
        timerStop();
        showErrorAndClose(run.errorText());
    }
}

void CalibrationProgressDlg::pollStepPause()
{
    QString state;
    if (!run.readState("status step_active", &state))
        return;
    if (state == QLatin1String("cal 1") || state == QLatin1String("cal 2")) {
        readProgress(nullptr, false);
        readRemainingTime();
    } else if (state == QLatin1String("none")) {
        statusTimer.stop();
        accept();
    } else if (state == QLatin1String("err")) {
        statusTimer.stop();
        const QString message = run.errorText();
        run.cycleTracking();
        showErrorAndClose(message);
    } else if (state == QLatin1String("pause 1")) {
        // Polling pauses for the countdown and resumes only when it returns true; calculating is
        // cleared since timerStop set it.
        timerStop();
        const bool go = runCountdown(firstPause);
        calculating = false;
        if (!go) {
            done(QDialog::Rejected);
            return;
        }
        statusTimer.start();
    }
}

void CalibrationProgressDlg::update_cam_status()
{
    ++tickCounter;
    if (tickCounter % kRefreshEveryTicks != 0)
        return;
    for (CameraStatus *box : cameras)
        box->update_progressBar();
}

void CalibrationProgressDlg::show_warning()
{
    ui->label_info->hide();
    ui->label_warning->setText(
        tr("<b><font color=red>Please move the wand in the view scope of ALL cameras!</font></b>"));
    ui->label_warning->show();
}

void CalibrationProgressDlg::onReceiveCameraTabChanges(QString text)
{
    if (!cameraBoxFlag)
        return;
    bool ok = false;
    // The message reads "<per tab> <camera indices, comma-separated>": with "4 2,0,1,3,5" camera
    // 5, fifth in the list, goes to tab 1 and camera 2 to tab 0.
    const int perTab = text.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toInt(&ok);
    // Without a usable count no camera's tab can be told: the message is dropped.
    if (!ok || perTab <= 0)
        return;
    const QStringList order =
        text.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty).split(QLatin1Char(','));
    for (int i = 0; i < order.size(); ++i) {
        bool isIndex = false;
        const int camera = order.at(i).toInt(&isIndex);
        if (isIndex && camera >= 0 && camera < cameras.size())
            cameras.at(camera)->set_tab_number(i / perTab);
    }
}

void CalibrationProgressDlg::onReceiveMostActiveChanges(QString text)
{
    if (!cameraBoxFlag)
        return;
    const QStringList active = text.split(QLatin1Char(','));
    // Every box is set: "0,3" highlights cameras 0 and 3 and clears the border of all others.
    for (int i = 0; i < cameras.size(); ++i)
        cameras.at(i)->set_camera_groupbox_border(active.contains(QString::number(i)));
}
