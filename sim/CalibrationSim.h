// The Controller's built-in calibrations ("orvena2 cal <type> start|stop|
// start_step sNN") running on the scalable clock. A run goes through its steps
// ("cal number_of_steps <type>", each "cal step_duration <type> sNN" seconds);
// a later step whose "cal step_pause <type> sNN" begins with "yes" waits in
// "pause N" until the front end sends "start_step sNN". While it runs,
// "status active" is "cal"; at the end "none". Reported through "status
// progress", "status step_progress", "status step_active" and "status err".
//
// Sim-only parameters: "sim cal first_pause <type>" (seconds of "pause 1"
// before step 1, default 0) and "sim cal calc_duration <type>" (seconds at
// 100 % after the last step, default 0).
// Control requests: "cal fail <text>" makes the running calibration fail
// with that error text; "cal state" → "ok idle|pause N|step N|calc|err";
// "cal hold on|off" freezes the run where it is (the progress stands still)
// and lets it go on.
//
// Body calibration: while "cal body" runs, "status number_of_marker" rises
// with the progress to "bodycal new_number_of_marker".
//
// Room calibration: "status camera_progress cNN" is each camera's share of
// the wand views it needs, the overall progress times the camera's rate
// ("sim roomcal camera_rate cNN", default 1.3 for c01 falling by 0.15 per
// camera, so the later cameras lag), at most 1.
#pragma once

#include "Simulator.h"

#include <QObject>
#include <QTimer>
#include <QVector>

class CalibrationSim : public QObject, public Simulator
{
    Q_OBJECT
public:
    explicit CalibrationSim(SimController &sim);

    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;
    bool control(const QByteArray &line, QByteArray &replyLine) override;

private:
    enum class Phase { Idle, FirstPause, Step, WaitStep, Calc, Error };

    bool handleCal(const SimCommand &cmd, QByteArray &reply);
    bool handleStatus(const SimCommand &cmd, QByteArray &reply);
    void start(const QByteArray &type);
    void advance();
    void finish(const QByteArray &state);
    double paramSeconds(const QByteArray &name, double fallback) const;
    bool pauseRequested(int step) const;
    double overallProgress() const;
    double cameraProgress(int camera) const;
    // Simulated seconds of the run: the scalable clock minus the time held.
    double runNow() const;
    double stepProgress() const;

    QTimer timer_;
    Phase phase_ = Phase::Idle;
    QByteArray type_;
    QVector<double> durations_;   // seconds of each step
    int step_ = 1;                // current step, from 1
    double phaseStart_ = 0.0;     // simulated seconds
    double phaseLength_ = 0.0;
    double lastProgress_ = 0.0;
    double lastStepProgress_ = 0.0;
    QByteArray errorText_;
    int errorCode_ = 0;
    bool held_ = false;
    double heldAt_ = 0.0;         // run seconds when the hold began
    double heldTotal_ = 0.0;      // clock seconds spent held
};
