// The room calibration's take-over: "orvena2 roomcal accept_new_calibration"
// copies every camera's "roomcal new cNN" into "tracking room cNN" of the
// active configuration and sets "roomcal last_date" to the current time
// ('yyyy-MM-dd hh:mm:ss', local time). Refused while the active
// configuration is locked or when there is no new calibration. Setting
// "roomcal duration" also sets the length of the room calibration's step
// ("cal step_duration room s01"), so that the run takes that long.
#pragma once

#include "Simulator.h"

class RoomCalSim : public Simulator
{
public:
    using Simulator::Simulator;
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;
};
