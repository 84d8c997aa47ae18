/*
 * Drives one Controller calibration from a modal dialog. update_and_execute reads the description,
 * step count and pauses through CalibrationRun, may run a first countdown, stops an active
 * measurement, starts the run and enters exec. A repeating timer then calls update_cal_status,
 * which uses pollStepPause when the run has more than one step and step pauses were asked for, and
 * pollSimple otherwise. Both pollers fill the bars and lastProgress/lastStepProgress, and close
 * the dialog on "none" (accepted) or "err" (error box, rejected). done stops the timer on every
 * close, and currentStep, calculating and secondStepPending carry state from one poll to the next.
 */
#include "CalibrationProgressDlg.h"
#include "ui_CalibrationProgressDlg.h"

#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"

#include <QPointer>

namespace {

const char kReflexScan[] = "reflex_scan";
const int kPollMs = 200;
const int kStepCountdownSeconds = 5;

// Controller texts arrive quoted; they are shown without the quotes.
QString unquoted(const char *text)
{
    return controllerText(text).remove(QLatin1Char('"'));
}

} // namespace

CalibrationProgressDlg::CalibrationProgressDlg(IOManager *io, QWidget *parent,
                                               BackendVersions *versions, bool stepPauses)
    : QDialog(parent), ui(new Ui_CalibrationProgressDialog), io(io), run(io, versions),
      stepPauseSwitch(stepPauses)
{
    ui->setupUi(this);
    // This label stays empty until readRemainingTime gets a text from CalibrationRun.
    ui->label_remaining_time->setText(QString());
    pollTimer.setInterval(kPollMs);
    pollTimer.setSingleShot(false);
    connect(&pollTimer, &QTimer::timeout, this, &CalibrationProgressDlg::update_cal_status);
}

CalibrationProgressDlg::~CalibrationProgressDlg()
{
    pollTimer.stop();
    delete ui;
}

int CalibrationProgressDlg::update_and_execute(const char *type)
{
    // t points into the type stored in run, and stays valid only while setType is not called
    // again.
    run.setType(type);
    const char *t = run.type().constData();
    // This is reset for each run, because pollStepPause sends the second step's start only while
    // it is true.
    secondStepPending = true;
    run.applyWindowFlags(this);

    char value[IOManager::kReplySize];
    QString description;
    value[0] = '\0';
    if (io->get_par(value, "cal type_desc %s", t) == 0)
        description = unquoted(value);
    int steps = 1;
    // If the count cannot be read, numSteps keeps its value, which is 1 on a new object.
    if (io->get_par_i(&steps, "cal number_of_steps %s", t) == 0)
        numSteps = steps;
    // This is 0 when the first step has no pause; in step-pause mode readStepPauses overwrites it
    // with the Controller's value.
    firstPause = run.firstStepPause();

    // Step-pause mode needs both steps to have a pause.
    if (numSteps == 2 && stepPauseSwitch && !run.readStepPauses(&firstPause, &secondPause, false))
        numSteps = 1;

    // If the operator cancels this countdown, the call returns 0 before anything is started on the
    // Controller.
    if (firstPause != 0 && !runCountdown(firstPause))
        return 0;

    ui->label_info->clear();
    // A single step hides the step bar and its labels; otherwise, 3 steps for example append " is
    // a 3 step calibration.".
    if (numSteps == 1) {
        ui->progressBar_step->hide();
        ui->label->hide();
        ui->label_progress_step->hide();
    } else {
        description += tr(" is a %1 step calibration.").arg(numSteps);
    }
    // Here the type only has to contain the word; without Cancel, the dialog has no button that
    // stops the run.
    if (run.type().contains(kReflexScan)) {
        ui->pb_cancel->hide();
        description += QLatin1Char('\n') + tr("Currently this calibration cannot be interrupted!");
    }
    ui->label_desc->setText(description);
    // Only exactly two steps show a step description at the start; any other count hides the
    // label.
    if (numSteps == 2)
        showStepDescription(1);
    else
        ui->label_step_desc->hide();

    ui->progressBar_overall->reset();
    ui->progressBar_step->reset();
    // calculating is cleared so that show_custom_message writes again and pollSimple can announce
    // the calculation once.
    calculating = false;

    QString state;
    const bool stateRead = run.readState("status active", &state);
    // A Controller that waits for its sync signal gets no start command: an event line is sent and
    // 0 is returned.
    if (stateRead && state == QLatin1String("wait")) {
        sendEventLine(io, "cannot start calibration, waiting for sync signal");
        return 0;
    }
    // Anything but idle or error is an activity that the calibration must
    // not run into; an unreadable state is treated the same way.
    if (!stateRead || (state != QLatin1String("none") && state != QLatin1String("err"))) {
        char reply[IOManager::kReplySize];
        io->execute_cmd(reply, "orvena2 tracking stop");
    }

    io->configure_next_cmd(false, 5000, false);
    // Any reply but "orvena2 ok" returns 0, and the timer is never started.
    if (!run.start())
        return 0;

    // The timer starts before exec, so the polls run inside the dialog's own event loop; exec
    // returns what done was given, 1 for Accepted.
    pollTimer.start(kPollMs);
    return exec();
}

void CalibrationProgressDlg::show_custom_message(const QString &msg)
{
    // While "calculating..." is shown, a caller's message does not replace it.
    if (calculating)
        return;
    // The caller's own message, composed as rich text; the Controller's
    // texts never reach this line.
    ui->label_info->setTextFormat(Qt::RichText);
    ui->label_info->setText(msg);
}

void CalibrationProgressDlg::reject()
{
    // Escape and close do nothing for the reflex scan, and the dialog stays until a poll closes
    // it.
    if (run.isReflexScan())
        return;
    // The timer is stopped before the stop command, so no poll runs between stopping and closing.
    pollTimer.stop();
    run.stop();
    done(QDialog::Rejected);
}

void CalibrationProgressDlg::done(int result)
{
    // Polling belongs to the shown dialog only.
    pollTimer.stop();
    QDialog::done(result);
}

bool CalibrationProgressDlg::runCountdown(int seconds)
{
    // The countdown is modal on the parent widget, not on this dialog.
    return CalibrationRun::countdown(parentWidget(), seconds);
}

void CalibrationProgressDlg::showStepDescription(int step)
{
    char value[IOManager::kReplySize];
    value[0] = '\0';
    QString text;
    if (io->get_par(value, "cal step_desc %s s%02d", run.type().constData(), step) == 0)
        text = unquoted(value);
    ui->label_step_desc->setText(text);
}

void CalibrationProgressDlg::readProgress(int *reportedStep)
{
    double p = 0.0;
    // The bars and stored values change only on successful reads; otherwise the last values stay.
    if (io->get_par_d(&p, "status progress") == 0) {
        lastProgress = p;
        ui->progressBar_overall->setValue(CalibrationRun::wholePercent(p));
    }
    int n = 0;
    double s = 0.0;
    // *reportedStep is left as the caller set it when the step progress cannot be read or parsed;
    // pollSimple passes in 0.
    if (run.readStepProgress(&n, &s)) {
        lastStepProgress = s;
        ui->progressBar_step->setValue(CalibrationRun::wholePercent(s));
        if (reportedStep)
            *reportedStep = n;
    }
}

void CalibrationProgressDlg::readRemainingTime()
{
    QString text;
    // This uses currentStep, which pollSimple raises and pollStepPause sets to 2; the label keeps
    // its old text when no time can be read.
    if (run.remainingTime(currentStep, lastStepProgress, &text))
        ui->label_remaining_time->setText(text);
}

void CalibrationProgressDlg::showError(const QString &message)
{
    CalibrationRun::showError(this, message.toUtf8());
    done(QDialog::Rejected);
}

void CalibrationProgressDlg::update_cal_status()
{
    if (stepPauseRun())
        pollStepPause();
    else
        pollSimple();
}

void CalibrationProgressDlg::pollSimple()
{
    QString state;
    // If the state cannot be read, this poll is skipped and the next timeout tries again.
    if (!run.readState("status active", &state))
        return;
    if (state == QLatin1String("cal")) {
        int n = 0;
        readProgress(&n);
        emit progress_changed(lastProgress, lastStepProgress);
        readRemainingTime();
        // During step 1 or the only step, a full overall bar shows "calculating..." once: 0.999
        // gives 99 and changes nothing, while 1.0 gives 100.
        if (n == 1) {
            if (!calculating && CalibrationRun::wholePercent(lastProgress) == 100) {
                calculating = true;
                ui->label_info->setText(tr("calculating..."));
            }
        } else if (n > currentStep) {
            currentStep = n;
            showStepDescription(n);
            // Shown from its own event, not from inside this timer slot: the
            // poll must go on while the countdown is open, and a timer is not
            // delivered again while its own slot is still running.
            QMetaObject::invokeMethod(this, "showStepCountdown", Qt::QueuedConnection);
        }
    } else if (state == QLatin1String("none")) {
        done(QDialog::Accepted);
    } else if (state == QLatin1String("err")) {
        pollTimer.stop();
        showError(run.errorText());
    }
}

void CalibrationProgressDlg::showStepCountdown()
{
    // The queued call may arrive after the dialog has closed; in that case no countdown is shown.
    if (!isVisible())
        return;
    // The countdown runs its own event loop, in which this dialog may be destroyed; the QPointer
    // shows whether it still exists.
    QPointer<CalibrationProgressDlg> self(this);
    const bool accepted = runCountdown(kStepCountdownSeconds);
    if (!self || accepted)
        return;
    // A dialog without Cancel cannot be left by the operator: keep polling
    // so that the Controller's end still closes it.
    if (run.isReflexScan())
        return;
    // Cancelling the countdown only stops polling, and the dialog stays open.
    pollTimer.stop();
}

void CalibrationProgressDlg::pollStepPause()
{
    QString state;
    if (!run.readState("status step_active", &state))
        return;
    // During either step only the bars and the remaining time are updated; the reported step
    // number is not used.
    if (state == QLatin1String("cal 1") || state == QLatin1String("cal 2")) {
        readProgress(nullptr);
        readRemainingTime();
    } else if (state == QLatin1String("pause 1")) {
        // The timer is stopped while the modal countdown runs, so no poll enters this branch
        // again; it restarts once the operator accepts.
        pollTimer.stop();
        if (!runCountdown(firstPause)) {
            done(QDialog::Rejected);
            return;
        }
        pollTimer.start(kPollMs);
    } else if (state == QLatin1String("pause 2")) {
        pollTimer.stop();
        currentStep = 2;
        showStepDescription(2);
        // secondStepPending lets the start command go out only once; later "pause 2" polls only
        // restart the timer.
        if (secondStepPending) {
            if (!runCountdown(secondPause)) {
                done(QDialog::Rejected);
                return;
            }
            secondStepPending = false;
            char reply[IOManager::kReplySize];
            // The second step is started explicitly, and its reply is not checked.
            io->execute_cmd(reply, "orvena2 cal %s start_step s02", run.type().constData());
        }
        pollTimer.start(kPollMs);
    } else if (state == QLatin1String("none")) {
        done(QDialog::Accepted);
    } else if (state == QLatin1String("err")) {
        pollTimer.stop();
        // The error text is read first, then tracking is started and stopped, and only then is the
        // box shown.
        const QString message = run.errorText();
        run.cycleTracking();
        showError(message);
    }
}
