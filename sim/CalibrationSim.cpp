/*
 * Runs calibrations as a state machine over simulated time. start() reads the step count and
 * durations from the store, sets the first phase and the "cal" measurement state, and starts a
 * timer. The timer's ticks, every command and every control request call advance(), which moves
 * the phases forward by the run time that has passed. Progress is computed on demand from phase,
 * step and run time. finish() snapshots it into the last* fields, so status reads after the end
 * keep the final values. runNow() leaves out held time, so a hold freezes everything. The
 * measurement state is shared with the controller, and any other change to it ends the run.
 */
#include "CalibrationSim.h"

#include "SimController.h"

#include <cmath>

namespace {

// Steps are clamped to 1..9, which keeps step words at two digits.
const int kMaxSteps = 9;
const double kDefaultStepSeconds = 2.0;
const int kTickMs = 10;

// Step word with two-digit padding, e.g. 3 gives "s03".
QByteArray stepWord(int step)
{
    return "s" + QByteArray::number(step).rightJustified(2, '0');
}

QByteArray fraction(double v)
{
    // Three decimals, e.g. 0.5 gives "0.500".
    return QByteArray::number(v, 'f', 3);
}

} // namespace

CalibrationSim::CalibrationSim(SimController &sim) : QObject(), Simulator(sim)
{
    timer_.setInterval(kTickMs);
    // The timer only drives advance(); progress itself is computed when it is read.
    connect(&timer_, &QTimer::timeout, this, &CalibrationSim::advance);
}

QVector<QVector<QByteArray>> CalibrationSim::prefixes() const
{
    return {{"orvena2", "cal"}, {"orvena2", "get", "status"}};
}

bool CalibrationSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    if (cmd.word(1) == "cal")
        return handleCal(cmd, reply);
    return handleStatus(cmd, reply);
}

double CalibrationSim::paramSeconds(const QByteArray &name, double fallback) const
{
    const auto v = sim_.store().value(name);
    if (!v)
        return fallback;
    bool ok = false;
    // Takes the first word of the value. Unparsable, infinite or negative values give the
    // fallback, and anything above an hour is capped: "5.5 s" gives 5.5, and "7200" gives 3600.
    const double s = v->trimmed().split(' ').value(0).toDouble(&ok);
    if (!ok || !std::isfinite(s) || s < 0.0)
        return fallback;
    return qMin(s, 3600.0);
}

bool CalibrationSim::pauseRequested(int step) const
{
    const auto v = sim_.store().value("cal step_pause " + type_ + " " + stepWord(step));
    // Any value beginning with "yes" requests the pause.
    return v && v->trimmed().startsWith("yes");
}

bool CalibrationSim::handleCal(const SimCommand &cmd, QByteArray &reply)
{
    // Brings the run up to date first, so "running" reflects phases that have already elapsed.
    advance();
    const QByteArray type = cmd.word(2);
    const QByteArray verb = cmd.word(3);
    const bool running = phase_ != Phase::Idle && phase_ != Phase::Error;
    if (verb == "start" && cmd.words.size() == 4) {
        const auto available = sim_.store().value("cal available " + type);
        if (!available || available->trimmed() != "yes") {
            reply = SimController::errorReply(-5, "calibration not available");
        } else if (running || sim_.measurementState() == "mea") {
            reply = SimController::errorReply(-6, "system busy");
        } else {
            start(type);
            reply = SimController::okReply();
        }
        return true;
    }
    if (verb == "stop" && cmd.words.size() == 4) {
        // A stop for another type, or with nothing running, is still answered ok.
        if (running && type == type_)
            finish("none");
        reply = SimController::okReply();
        return true;
    }
    if (verb == "start_step" && cmd.words.size() == 5) {
        if (phase_ == Phase::WaitStep && type == type_
            && simwords::normalizeWord(cmd.word(4)) == simwords::normalizeWord(stepWord(step_))) {
            phase_ = Phase::Step;
            phaseStart_ = runNow();
            // durations_ is indexed from 0 while step_ counts from 1; value() falls back to 2
            // seconds.
            phaseLength_ = durations_.value(step_ - 1, kDefaultStepSeconds);
            reply = SimController::okReply();
        } else {
            reply = SimController::errorReply(-7, "no step waiting");
        }
        return true;
    }
    reply = SimController::unknownCommandReply();
    return true;
}

bool CalibrationSim::handleStatus(const SimCommand &cmd, QByteArray &reply)
{
    advance();
    if (cmd.words.size() == 5 && cmd.word(3) == "camera_progress") {
        const QByteArray word = cmd.word(4);
        bool ok = false;
        // Camera words are "cNN", limited to "camera number_of_cameras"; a missing count rejects
        // every camera.
        const int camera = word.startsWith('c') ? word.mid(1).toInt(&ok) : 0;
        const int cameras = sim_.store().value("camera number_of_cameras").value_or("0").trimmed().toInt();
        if (!ok || camera < 1 || camera > cameras) {
            reply = SimController::unknownCameraReply();
            return true;
        }
        reply = SimController::getReply(cmd, fraction(cameraProgress(camera)));
        return true;
    }
    if (cmd.words.size() != 4)
        return false;
    const QByteArray what = cmd.word(3);
    if (what == "progress") {
        reply = SimController::getReply(cmd, fraction(overallProgress()));
        return true;
    }
    if (what == "step_progress") {
        // For example, halfway through step 2 this reads "2 0.500".
        reply = SimController::getReply(cmd, QByteArray::number(step_) + " " + fraction(stepProgress()));
        return true;
    }
    if (what == "step_active") {
        QByteArray state;
        switch (phase_) {
        case Phase::Idle: state = "none"; break;
        case Phase::FirstPause: state = "pause 1"; break;
        case Phase::Step: state = "cal " + QByteArray::number(step_); break;
        case Phase::WaitStep: state = "pause " + QByteArray::number(step_); break;
        case Phase::Calc: state = "cal " + QByteArray::number(step_); break;
        case Phase::Error: state = "err"; break;
        }
        reply = SimController::getReply(cmd, state);
        return true;
    }
    // Answered here only during a body calibration's Step or Calc phase; otherwise the store
    // answers.
    if (what == "number_of_marker" && type_ == "body" && (phase_ == Phase::Step || phase_ == Phase::Calc)) {
        // The markers found on the new body: more as the run goes on, all
        // of the new calibration's by its end.
        const int markers = qBound(0, sim_.store().value("bodycal new_number_of_marker").value_or("0").trimmed().toInt(), 99);
        // Rounds to the nearest count: 7 markers at progress 0.5 give int(4.0) = 4, and qMin keeps
        // the result at or below the total.
        reply = SimController::getReply(cmd, QByteArray::number(qMin(markers, int(overallProgress() * markers + 0.5))));
        return true;
    }
    if (what == "err") {
        // Quotes in the text were turned into apostrophes by "cal fail", so the text stays one
        // quoted field.
        reply = SimController::getReply(cmd, QByteArray::number(errorCode_) + " \"" + errorText_ + "\"");
        return true;
    }
    return false;   // "status active" and the rest come from the store
}

bool CalibrationSim::control(const QByteArray &line, QByteArray &replyLine)
{
    if (line == "cal state") {
        advance();
        switch (phase_) {
        case Phase::Idle: replyLine = "ok idle"; break;
        case Phase::FirstPause: replyLine = "ok pause 1"; break;
        case Phase::Step: replyLine = "ok step " + QByteArray::number(step_); break;
        case Phase::WaitStep: replyLine = "ok pause " + QByteArray::number(step_); break;
        case Phase::Calc: replyLine = "ok calc"; break;
        case Phase::Error: replyLine = "ok err"; break;
        }
        return true;
    }
    if (line == "cal hold on" || line == "cal hold off") {
        advance();
        const bool on = line.endsWith("on");
        if (on && !held_) {
            // Freezes run time at its current value; runNow() returns heldAt_ until release.
            heldAt_ = runNow();
            held_ = true;
        } else if (!on && held_) {
            // Chosen so that runNow() right after release equals heldAt_, so the run resumes
            // exactly where the hold froze it.
            heldTotal_ = sim_.clock().seconds() - heldAt_;
            held_ = false;
        }
        replyLine = "ok";
        return true;
    }
    if (line.startsWith("cal fail")) {
        advance();
        if (phase_ == Phase::Idle || phase_ == Phase::Error) {
            replyLine = "err not calibrating";
            return true;
        }
        // Skips the 8 characters of "cal fail" to get the error text.
        errorText_ = line.mid(8).trimmed();
        errorText_.replace('"', '\'');
        errorCode_ = -20;
        finish("err");
        replyLine = "ok";
        return true;
    }
    return false;
}

void CalibrationSim::start(const QByteArray &type)
{
    type_ = type;
    bool ok = false;
    // A missing or non-numeric count means one step.
    int steps = sim_.store().value("cal number_of_steps " + type).value_or("1").trimmed().toInt(&ok);
    if (!ok)
        steps = 1;
    steps = qBound(1, steps, kMaxSteps);
    durations_.clear();
    for (int k = 1; k <= steps; ++k)
        durations_.append(paramSeconds("cal step_duration " + type + " " + stepWord(k), kDefaultStepSeconds));
    errorText_.clear();
    errorCode_ = 0;
    lastProgress_ = 0.0;
    lastStepProgress_ = 0.0;
    step_ = 1;
    phaseStart_ = runNow();
    // The optional "pause 1" before step 1; 0 skips straight into the step.
    const double firstPause = paramSeconds("sim cal first_pause " + type, 0.0);
    if (firstPause > 0.0) {
        phase_ = Phase::FirstPause;
        phaseLength_ = firstPause;
    } else {
        phase_ = Phase::Step;
        phaseLength_ = durations_.first();
    }
    // Marks the run for the controller; advance() ends the run if this state changes elsewhere.
    sim_.setMeasurementState("cal");
    timer_.start();
}

void CalibrationSim::finish(const QByteArray &state)
{
    // Snapshots the progress before the phase changes, because in Idle and Error the progress
    // functions return these snapshots.
    lastProgress_ = overallProgress();
    lastStepProgress_ = stepProgress();
    // Any state other than "err" ends in Idle.
    phase_ = state == "err" ? Phase::Error : Phase::Idle;
    timer_.stop();
    sim_.setMeasurementState(state);
}

void CalibrationSim::advance()
{
    if (phase_ == Phase::Idle || phase_ == Phase::Error) {
        timer_.stop();
        return;
    }
    // Someone else changed the state (tracking start/stop, the test API):
    // the calibration is over.
    if (sim_.measurementState() != "cal") {
        phase_ = Phase::Idle;
        timer_.stop();
        return;
    }
    const double now = runNow();
    // Each iteration moves through at most one phase, and the bound of 36 caps the work of one
    // call even when many durations are zero.
    for (int guard = 0; guard < 4 * kMaxSteps; ++guard) {
        const double elapsed = now - phaseStart_;
        // WaitStep is left only through start_step, never by time.
        if (phase_ == Phase::WaitStep || elapsed < phaseLength_)
            break;
        if (phase_ == Phase::FirstPause) {
            phase_ = Phase::Step;
            step_ = 1;
        } else if (phase_ == Phase::Step) {
            if (step_ < durations_.size()) {
                ++step_;
                // Pauses are checked only when entering steps after the first; phaseLength_ for
                // the waiting step is set later by start_step.
                if (pauseRequested(step_)) {
                    phase_ = Phase::WaitStep;
                    phaseStart_ = now;
                    break;
                }
            } else {
                // Calc starts at the exact end of the last step, not at now, so a late call can
                // pass through it. If the last step ends at 10 s, Calc lasts 1 s and the call
                // comes at 12 s, the next iteration sees elapsed 2 and finishes.
                phaseStart_ += phaseLength_;
                phaseLength_ = paramSeconds("sim cal calc_duration " + type_, 0.0);
                phase_ = Phase::Calc;
                continue;
            }
        } else if (phase_ == Phase::Calc) {
            finish("none");
            return;
        }
        // The next phase starts where the last one ended, so late ticks do not stretch the timing.
        phaseStart_ += phaseLength_;
        phaseLength_ = durations_.value(step_ - 1, kDefaultStepSeconds);
    }
    // Kept current so finish() from outside still has recent values.
    lastProgress_ = overallProgress();
    lastStepProgress_ = stepProgress();
}

double CalibrationSim::runNow() const
{
    return held_ ? heldAt_ : sim_.clock().seconds() - heldTotal_;
}

double CalibrationSim::cameraProgress(int camera) const
{
    if (type_ != "room")
        return 0.0;
    // Default rates fall by 0.15 per camera: c01 1.3, c02 1.15, c03 1.0, c05 0.7.
    double rate = 1.3 - 0.15 * (camera - 1);
    const auto v = sim_.store().value("sim roomcal camera_rate c" + QByteArray::number(camera).rightJustified(2, '0'));
    bool ok = false;
    const double seeded = v ? v->trimmed().toDouble(&ok) : 0.0;
    if (ok && std::isfinite(seeded))
        rate = seeded;
    // The rate is at least 0.1. Overall 0.5 at rate 1.3 gives 0.65, and the result is capped at 1.
    return qBound(0.0, overallProgress() * qMax(rate, 0.1), 1.0);
}

double CalibrationSim::overallProgress() const
{
    double total = 0.0;
    for (double d : durations_)
        total += d;
    switch (phase_) {
    case Phase::Idle:
    case Phase::Error:
        return lastProgress_;
    case Phase::FirstPause:
        return 0.0;
    case Phase::Calc:
        return 1.0;
    case Phase::Step:
    case Phase::WaitStep:
        break;
    }
    double done = 0.0;
    // Sums the steps before step_. In WaitStep, step_ is already the next step, so all finished
    // steps count. With durations 2, 3, 5 and 1.5 s into step 2, the result is (2 + 1.5) / 10 =
    // 0.35.
    for (int k = 0; k < step_ - 1 && k < durations_.size(); ++k)
        done += durations_.at(k);
    if (phase_ == Phase::Step)
        done += qMin(runNow() - phaseStart_, phaseLength_);
    // When every duration is zero, the run counts as complete.
    return total > 0.0 ? qBound(0.0, done / total, 1.0) : 1.0;
}

double CalibrationSim::stepProgress() const
{
    switch (phase_) {
    case Phase::Idle:
    case Phase::Error:
        return lastStepProgress_;
    case Phase::FirstPause:
    case Phase::WaitStep:
        return 0.0;
    case Phase::Calc:
        return 1.0;
    case Phase::Step:
        break;
    }
    // A zero-length step counts as done.
    if (phaseLength_ <= 0.0)
        return 1.0;
    return qBound(0.0, (runNow() - phaseStart_) / phaseLength_, 1.0);
}
