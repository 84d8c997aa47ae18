// The Controller's target library: per-target answers for every target up to
// "targetlib number_of_targets" (names, default body types, calibrated,
// custom and tracked states, aliases) with plausible fallbacks, the tracked
// marks of a "cal targetlib" run, "orvena2 targetlib
// reset_target_status_tracked", "orvena2 targetlib check_custom_calibration"
// and "orvena2 body calibrate_from_targetlib" for a library target.
//
// All state lives in the parameter store, so seeds and `param` requests set it:
//   "targetlib target_status_tracked tNN"  yes / no / "yes similarity 1.20"
//   "sim targetlib found"                  what the next run finds:
//                                          "t03 t05 t07=1.2" (=similarity)
//   "sim targetlib check"                  "fail": the custom check is refused
#pragma once

#include "Simulator.h"

class TargetLibSim : public Simulator
{
public:
    using Simulator::Simulator;
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;

private:
    int targetCount() const;
    // 1..count for a "tNN" word, else 0.
    int targetNumber(const QByteArray &word) const;
    QByteArray shortName(int n) const;
    bool handleGet(const SimCommand &cmd, QByteArray &reply);
    bool handleCalibrate(const SimCommand &cmd, QByteArray &reply);
    void markFound();

    bool forwarding_ = false;   // "cal targetlib start" on its way to the calibration simulator
};
