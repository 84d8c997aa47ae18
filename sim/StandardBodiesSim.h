// The count of standard bodies under its second name: "standard
// number_of_bodies" reads and writes the value of "body number_of_bodies
// standard", so both forms always agree. Raising it (under either name, up
// to "standard max_number_of_bodies") makes the new bodies uncalibrated,
// active, without inertial sensor and without description.
#pragma once

#include "Simulator.h"

class StandardBodiesSim : public Simulator
{
public:
    using Simulator::Simulator;
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;
};
