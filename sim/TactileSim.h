// Tactile feedback devices of the finger tracking: the device list
// ("fingertracking number_of_tactile_devices", "fingertracking tactile_device dNN",
// each "bexwpan <vendor> <model> <serial>"), which hand body uses which device,
// the switch "fingertracking tactile_enabled" and the finger test command.
//
// A device goes to at most one of the existing hands: a set naming a device
// that another existing hand uses is refused. Bodies beyond the number of
// hands are out of range. Control requests "fingertracking add_tactile_device
// <vendor> <model> <serial>" and "fingertracking remove_tactile_device <serial>"
// change the list and make "fingertracking changed_tactile_devices" answer
// "yes" once.
#pragma once

#include "Simulator.h"

#include <QList>

class TactileSim : public Simulator
{
public:
    using Simulator::Simulator;
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;
    bool control(const QByteArray &line, QByteArray &replyLine) override;

private:
    int hands() const;
    int bodyNumber(const QByteArray &word) const;   // 1..hands, else 0
    QList<QByteArray> devices() const;
    void writeDevices(const QList<QByteArray> &devices);
    QByteArray deviceOfBody(int body) const;
    bool setDeviceOfBody(const SimCommand &cmd, QByteArray &reply);
    bool testFinger(const SimCommand &cmd, QByteArray &reply);

    bool changed_ = false;
};
