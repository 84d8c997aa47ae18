// The target library's comparison of the custom body calibrations with its
// targets ("orvena2 targetlib check_custom_calibration"). The results are
// plain parameters ("targetlib target_status_calibrated_custom tNN"); the
// check only acknowledges, or fails while "sim targetlib check" is "fail".
#pragma once

#include "Simulator.h"

class TargetLibSim : public Simulator
{
public:
    using Simulator::Simulator;
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;
};
