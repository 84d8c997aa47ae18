// Commands that only need an acknowledgement: init, reinit, standby, reboot.
#pragma once

#include "Simulator.h"

class SystemSim : public Simulator
{
public:
    using Simulator::Simulator;
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;
};
