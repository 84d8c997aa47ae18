// The list of stored configurations and the switch of the active one; the
// values of each configuration live in the parameter store's configuration maps.
#pragma once

#include "Simulator.h"

class ConfigurationSim : public Simulator
{
public:
    using Simulator::Simulator;
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;
};
