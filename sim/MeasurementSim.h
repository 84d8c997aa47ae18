// Measurement state: "orvena2 tracking start"/"stop" change "status active" at
// once, so the link's state polls around them see the change.
#pragma once

#include "Simulator.h"

class MeasurementSim : public Simulator
{
public:
    using Simulator::Simulator;
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;
};
