/*
 * Wraps the Controller commands of one calibration run for the progress dialogs. Each query goes
 * through IOManager with the stored type name, and controllerText turns replies into QString
 * words. Reads return false or 0 when a query fails or a word does not parse, so callers keep
 * their earlier values. Seconds and percent pass through wholeSeconds, which bounds them to a day.
 * The static helpers show the error box and the countdown without talking to the Controller.
 */
#include "CalibrationRun.h"

#include "BackendVersions.h"
#include "ControllerNumber.h"
#include "ControllerText.h"
#include "CountdownDlg.h"
#include "IOManager.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QStringList>
#include <QWidget>

#include <cmath>
#include <cstring>

namespace {

// The dialogs' texts keep the translation context of the dialogs.
const char kContext[] = "CalibrationProgressDlg";

QStringList words(const char *text)
{
    // Words are split on blanks with empty ones dropped, so repeated blanks do not shift the word
    // indexes.
    return controllerText(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

CalibrationRun::CalibrationRun(IOManager *io, BackendVersions *versions) : io(io), versions(versions)
{
}

void CalibrationRun::setType(const char *type)
{
    // A null type is stored as empty, so later commands carry an empty name instead of reading
    // through null.
    calType = QByteArray(type ? type : "");
}

bool CalibrationRun::isReflexScan() const
{
    return calType == "reflex_scan";
}

void CalibrationRun::applyWindowFlags(QWidget *dialog) const
{
    // The reflex scan gets a title bar with no close button; every other run gets a close button.
    if (isReflexScan())
        dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    else
        dialog->setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
}

int CalibrationRun::firstStepPause()
{
    char value[IOManager::kReplySize];
    value[0] = '\0';
    if (io->get_par(value, "cal step_pause %s s%02d", calType.constData(), 1) != 0)
        return 0;
    // A reply of "yes 2.7" gives the words yes and 2.7 and returns 2, while "no" or an unparsable
    // number returns 0.
    if (!controllerText(value).startsWith(QLatin1String("yes")))
        return 0;
    bool ok = false;
    const double seconds = words(value).value(1).toDouble(&ok);
    return ok ? wholeSeconds(seconds) : 0;
}

bool CalibrationRun::readStepPauses(int *first, int *second, bool bounded)
{
    for (int step = 1; step <= 2; ++step) {
        char reply[IOManager::kReplySize];
        reply[0] = '\0';
        io->execute_cmd(reply, "orvena2 get cal step_pause %s s%02d", calType.constData(), step);
        const QStringList w = words(reply);
        // Words 6 and 7 are counted in the full reply line of execute_cmd; when step 2 has no
        // "yes", *first has already been written.
        if (w.value(6) != QLatin1String("yes"))
            return false;
        int seconds = w.value(7).toInt();
        // When bounded, 100000 becomes 86400 and -3 becomes 0, after which 0 means 5; unbounded, a
        // negative count stays as it is.
        if (bounded)
            seconds = qBound(0, seconds, 86400);
        if (seconds == 0)
            seconds = 5;
        *(step == 1 ? first : second) = seconds;
    }
    return true;
}

bool CalibrationRun::start()
{
    char reply[IOManager::kReplySize];
    reply[0] = '\0';
    io->execute_cmd(reply, "orvena2 cal %s start", calType.constData());
    // The comparison is exact, so any other reply, including an empty one, counts as a failed
    // start.
    return std::strcmp(reply, "orvena2 ok") == 0;
}

void CalibrationRun::stop()
{
    char reply[IOManager::kReplySize];
    io->execute_cmd(reply, "orvena2 cal %s stop", calType.constData());
}

bool CalibrationRun::readState(const char *param, QString *state)
{
    char value[IOManager::kReplySize];
    value[0] = '\0';
    const int result = io->get_par(value, "%s", param);
    *state = result == 0 ? controllerText(value).trimmed() : QString();
    return result == 0;
}

bool CalibrationRun::readStepProgress(int *step, double *fraction)
{
    char value[IOManager::kReplySize];
    value[0] = '\0';
    if (io->get_par(value, "status step_progress") != 0)
        return false;
    const QStringList w = words(value);
    bool okStep = false;
    bool okFraction = false;
    const int n = w.value(0).toInt(&okStep);
    const double s = w.value(1).toDouble(&okFraction);
    // Both words must parse: "2 0.35" gives step 2 and fraction 0.35, and a missing word fails.
    if (!okStep || !okFraction)
        return false;
    *step = n;
    *fraction = s;
    return true;
}

bool CalibrationRun::remainingTime(int step, double stepProgress, QString *text)
{
    // Without versions, or below the protocol bound built here, no time is given.
    if (!versions || !(versions->protocol_version >= VersionInfo(1, 4, -1)))
        return false;
    char value[IOManager::kReplySize];
    value[0] = '\0';
    if (io->get_par(value, "cal step_duration %s s%02d", calType.constData(), step) != 0)
        return false;
    bool ok = false;
    const double duration = words(value).value(0).toDouble(&ok);
    if (!ok)
        return false;
    // A 40-second step at progress 0.25 gives 30 seconds; progress above 1 gives a negative count.
    const int left = wholeSeconds((1.0 - stepProgress) * duration);
    *text = QCoreApplication::translate(kContext, "remaining time: %1 seconds").arg(left);
    return true;
}

QString CalibrationRun::errorText()
{
    char reply[IOManager::kReplySize];
    reply[0] = '\0';
    io->execute_cmd(reply, "orvena2 get status err");
    const QByteArray text(reply);
    const int first = text.indexOf('"');
    // A reply holding "abc" between two quotes gives abc; without a second quote, the text is
    // empty.
    const int second = first < 0 ? -1 : text.indexOf('"', first + 1);
    if (second > first)
        return controllerText(text.mid(first + 1, second - first - 1));
    return QString();
}

void CalibrationRun::cycleTracking()
{
    char scratch[IOManager::kReplySize];
    // Both replies go into the same scratch buffer and are not checked.
    io->execute_cmd(scratch, "orvena2 tracking start");
    io->execute_cmd(scratch, "orvena2 tracking stop");
}

void CalibrationRun::showError(QWidget *dialog, const QByteArray &sourceText)
{
    // The source text is looked up under the dialogs' context, so a Controller text with no
    // translation is shown unchanged.
    QMessageBox box(QMessageBox::Critical, QCoreApplication::translate(kContext, "Calibration Error"),
                    QCoreApplication::translate(kContext, sourceText.constData()), QMessageBox::Ok, dialog);
    // The Controller's text is shown as it is, never interpreted as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool CalibrationRun::countdown(QWidget *parent, int seconds)
{
    CountdownDlg countdown(parent);
    countdown.setMessage(QString(), seconds);
    // Only Accepted counts; closing or cancelling the countdown gives false.
    return countdown.exec() == QDialog::Accepted;
}

int CalibrationRun::wholeSeconds(double value)
{
    // NaN and infinities give 0 before any conversion.
    if (!std::isfinite(value))
        return 0;
    return controllerInt(value, -86400, 86400, 0);
}

int CalibrationRun::wholePercent(double fraction)
{
    // The result is cut, not rounded: 0.999 gives 99.9 and then 99, so the bar shows 100 only at a
    // full fraction.
    return wholeSeconds(fraction * 100.0);
}
