#include "CalibrationProgressDlg.h"
#include "ui_CalibrationProgressDlg.h"

#include "BackendVersions.h"
#include "CountdownDlg.h"
#include "IOManager.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

#include <cmath>
#include <cstring>

namespace {

const char kReflexScan[] = "reflex_scan";
const int kPollMs = 200;
const int kStepCountdownSeconds = 5;

// Controller texts arrive quoted; they are shown without the quotes.
QString unquoted(const char *text)
{
    return QString::fromLatin1(text).remove(QLatin1Char('"'));
}

// Whole seconds from a Controller number, kept inside a sane range so that a
// wild value can neither overflow the conversion nor block for years.
int wholeSeconds(double value)
{
    if (!std::isfinite(value))
        return 0;
    if (value > 86400.0)
        value = 86400.0;
    if (value < -86400.0)
        value = -86400.0;
    return static_cast<int>(value);
}

// A fraction as whole percent, truncated; bounded for the same reason.
int wholePercent(double fraction)
{
    return wholeSeconds(fraction * 100.0);
}

} // namespace

CalibrationProgressDlg::CalibrationProgressDlg(IOManager *io, QWidget *parent,
                                               BackendVersions *versions, bool stepPauses)
    : QDialog(parent), ui(new Ui_CalibrationProgressDialog), io(io), versions(versions),
      stepPauseSwitch(stepPauses)
{
    ui->setupUi(this);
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
    calType = QByteArray(type ? type : "");
    const char *t = calType.constData();
    secondStepPending = true;

    if (calType == kReflexScan)
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    else
        setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);

    char value[IOManager::kReplySize];
    QString description;
    value[0] = '\0';
    if (io->get_par(value, "cal type_desc %s", t) == 0)
        description = unquoted(value);
    int steps = 1;
    if (io->get_par_i(&steps, "cal number_of_steps %s", t) == 0)
        numSteps = steps;
    firstPause = 0;
    value[0] = '\0';
    if (io->get_par(value, "cal step_pause %s s%02d", t, 1) == 0) {
        const QString setting = QString::fromLatin1(value);
        if (setting.startsWith(QLatin1String("yes"))) {
            bool ok = false;
            const double seconds =
                setting.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(1).toDouble(&ok);
            firstPause = ok ? wholeSeconds(seconds) : 0;
        }
    }

    // Step-pause mode needs both steps to have a pause.
    if (numSteps == 2 && stepPauseSwitch) {
        for (int step = 1; step <= 2; ++step) {
            char reply[IOManager::kReplySize];
            reply[0] = '\0';
            io->execute_cmd(reply, "orvena2 get cal step_pause %s s%02d", t, step);
            const QStringList words = QString::fromLatin1(reply).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.value(6) != QLatin1String("yes")) {
                numSteps = 1;
                break;
            }
            int seconds = words.value(7).toInt();
            if (seconds == 0)
                seconds = 5;
            if (step == 1)
                firstPause = seconds;
            else
                secondPause = seconds;
        }
    }

    if (firstPause != 0 && !runCountdown(firstPause))
        return 0;

    ui->label_info->clear();
    if (numSteps == 1) {
        ui->progressBar_step->hide();
        ui->label->hide();
        ui->label_progress_step->hide();
    } else {
        description += tr(" is a %1 step calibration.").arg(numSteps);
    }
    if (calType.contains(kReflexScan)) {
        ui->pb_cancel->hide();
        description += QLatin1Char('\n') + tr("Currently this calibration cannot be interrupted!");
    }
    ui->label_desc->setText(description);
    if (numSteps == 2)
        showStepDescription(1);
    else
        ui->label_step_desc->hide();

    ui->progressBar_overall->reset();
    ui->progressBar_step->reset();
    calculating = false;

    value[0] = '\0';
    const int stateResult = io->get_par(value, "status active");
    const QString state = stateResult == 0 ? QString::fromLatin1(value).trimmed() : QString();
    if (stateResult == 0 && state == QLatin1String("wait")) {
        io->transmit_message("standard", "Orvena2", 1,
                             "cannot start calibration, waiting for sync signal");
        return 0;
    }
    // Anything but idle or error is an activity that the calibration must
    // not run into; an unreadable state is treated the same way.
    if (stateResult != 0 || (state != QLatin1String("none") && state != QLatin1String("err"))) {
        char reply[IOManager::kReplySize];
        io->execute_cmd(reply, "orvena2 tracking stop");
    }

    io->configure_next_cmd(false, 5000, false);
    char reply[IOManager::kReplySize];
    reply[0] = '\0';
    io->execute_cmd(reply, "orvena2 cal %s start", t);
    if (std::strcmp(reply, "orvena2 ok") != 0)
        return 0;

    pollTimer.start(kPollMs);
    return exec();
}

void CalibrationProgressDlg::show_custom_message(const QString &msg)
{
    if (calculating)
        return;
    // The caller's own message, composed as rich text; the Controller's
    // texts never reach this line.
    ui->label_info->setTextFormat(Qt::RichText);
    ui->label_info->setText(msg);
}

void CalibrationProgressDlg::reject()
{
    if (calType == kReflexScan)
        return;
    pollTimer.stop();
    char reply[IOManager::kReplySize];
    io->execute_cmd(reply, "orvena2 cal %s stop", calType.constData());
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
    CountdownDlg countdown(parentWidget());
    countdown.setMessage(QString(), seconds);
    return countdown.exec() == QDialog::Accepted;
}

void CalibrationProgressDlg::showStepDescription(int step)
{
    char value[IOManager::kReplySize];
    value[0] = '\0';
    QString text;
    if (io->get_par(value, "cal step_desc %s s%02d", calType.constData(), step) == 0)
        text = unquoted(value);
    ui->label_step_desc->setText(text);
}

void CalibrationProgressDlg::readProgress(int *reportedStep)
{
    double p = 0.0;
    if (io->get_par_d(&p, "status progress") == 0) {
        lastProgress = p;
        ui->progressBar_overall->setValue(wholePercent(p));
    }
    char value[IOManager::kReplySize];
    value[0] = '\0';
    if (io->get_par(value, "status step_progress") == 0) {
        const QStringList words = QString::fromLatin1(value).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool okStep = false;
        bool okFraction = false;
        const int n = words.value(0).toInt(&okStep);
        const double s = words.value(1).toDouble(&okFraction);
        if (okStep && okFraction) {
            lastStepProgress = s;
            ui->progressBar_step->setValue(wholePercent(s));
            if (reportedStep)
                *reportedStep = n;
        }
    }
}

void CalibrationProgressDlg::readRemainingTime()
{
    if (!versions || !(versions->protocol_version >= VersionInfo(1, 4, -1)))
        return;
    char value[IOManager::kReplySize];
    value[0] = '\0';
    if (io->get_par(value, "cal step_duration %s s%02d", calType.constData(), currentStep) != 0)
        return;
    bool ok = false;
    const double duration = QString::fromLatin1(value).split(QLatin1Char(' '), Qt::SkipEmptyParts)
                                .value(0).toDouble(&ok);
    if (!ok)
        return;
    const int left = wholeSeconds((1.0 - lastStepProgress) * duration);
    ui->label_remaining_time->setText(tr("remaining time: %1 seconds").arg(left));
}

QByteArray CalibrationProgressDlg::errorReply()
{
    char reply[IOManager::kReplySize];
    reply[0] = '\0';
    io->execute_cmd(reply, "orvena2 get status err");
    return QByteArray(reply);
}

void CalibrationProgressDlg::showError(const QByteArray &reply)
{
    QString message;
    const int first = reply.indexOf('"');
    const int second = first < 0 ? -1 : reply.indexOf('"', first + 1);
    if (second > first)
        message = QString::fromLatin1(reply.mid(first + 1, second - first - 1));
    QMessageBox box(QMessageBox::Critical, tr("Calibration Error"),
                    QCoreApplication::translate("CalibrationProgressDlg", message.toUtf8().constData()),
                    QMessageBox::Ok, this);
    // The Controller's text is shown as it is, never interpreted as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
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
    char value[IOManager::kReplySize];
    value[0] = '\0';
    if (io->get_par(value, "status active") != 0)
        return;
    const QString state = QString::fromLatin1(value).trimmed();
    if (state == QLatin1String("cal")) {
        int n = 0;
        readProgress(&n);
        emit progress_changed(lastProgress, lastStepProgress);
        readRemainingTime();
        if (n == 1) {
            if (!calculating && wholePercent(lastProgress) == 100) {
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
        showError(errorReply());
    }
}

void CalibrationProgressDlg::showStepCountdown()
{
    if (!isVisible())
        return;
    QPointer<CalibrationProgressDlg> self(this);
    const bool accepted = runCountdown(kStepCountdownSeconds);
    if (!self || accepted)
        return;
    // A dialog without Cancel cannot be left by the operator: keep polling
    // so that the Controller's end still closes it.
    if (calType == kReflexScan)
        return;
    pollTimer.stop();
}

void CalibrationProgressDlg::pollStepPause()
{
    char value[IOManager::kReplySize];
    value[0] = '\0';
    if (io->get_par(value, "status step_active") != 0)
        return;
    const QString state = QString::fromLatin1(value).trimmed();
    if (state == QLatin1String("cal 1") || state == QLatin1String("cal 2")) {
        readProgress(nullptr);
        readRemainingTime();
    } else if (state == QLatin1String("pause 1")) {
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
        if (secondStepPending) {
            if (!runCountdown(secondPause)) {
                done(QDialog::Rejected);
                return;
            }
            secondStepPending = false;
            char reply[IOManager::kReplySize];
            io->execute_cmd(reply, "orvena2 cal %s start_step s02", calType.constData());
        }
        pollTimer.start(kPollMs);
    } else if (state == QLatin1String("none")) {
        done(QDialog::Accepted);
    } else if (state == QLatin1String("err")) {
        pollTimer.stop();
        const QByteArray reply = errorReply();
        char scratch[IOManager::kReplySize];
        io->execute_cmd(scratch, "orvena2 tracking start");
        io->execute_cmd(scratch, "orvena2 tracking stop");
        showError(reply);
    }
}
