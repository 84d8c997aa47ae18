// The sync cards where a value must follow another: a source the card lacks
// ("synccard has_source dNN WORD" not "yes") is refused, and
// "synccard input_frequency" follows card d01's source: the value stored as
// "sim synccard input_frequency <source>". Everything else is the store's.
#pragma once

#include "Simulator.h"

class SynccardSim : public Simulator
{
public:
    using Simulator::Simulator;
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;
};
