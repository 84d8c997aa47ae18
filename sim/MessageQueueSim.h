// The Controller's message queue for the operator, drained by "orvena2 getmsg".
#pragma once

#include "Simulator.h"

class MessageQueueSim : public Simulator
{
public:
    using Simulator::Simulator;
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;
};
