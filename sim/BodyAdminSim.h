// The body records the body administration works on: counts of the body
// types under their "body number_of_bodies <type>" name (devices, tools,
// references, hands; the head count follows the devices), per-body defaults
// for bodies the seed does not hold, "orvena2 body switch", "orvena2 body
// calibrate_from_targetlib", "orvena2 set inertial sensor_default", and a
// marker count of 0 uncalibrating the body.
#pragma once

#include "Simulator.h"

class BodyAdminSim : public Simulator
{
public:
    using Simulator::Simulator;
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;

private:
    int count(const QByteArray &type) const;
    bool bodyNumber(const QByteArray &type, const QByteArray &word, int &n) const;
    bool handleGet(const SimCommand &cmd, QByteArray &reply);
    bool handleSwitch(const SimCommand &cmd, QByteArray &reply);
    bool handleTargetlib(const SimCommand &cmd, QByteArray &reply);
};
