// The radio channel and the device list.
//
// A channel setting ("bexwpan radio_channel N") makes "bexwpan radio_channel"
// answer 0 for "sim bexwpan channel_polls" queries (seed 3), then the new
// channel; "auto" (-1 or 0) picks the next channel of the list after the
// current one. "bexwpan radio" (channel and PAN ID) follows.
// Control requests "radio add_device <vendor> <model> <serial>" and
// "radio remove_device <serial>" change the device list and make
// "bexwpan changed_devices" answer "yes" once.
#pragma once

#include "Simulator.h"

class RadioSim : public Simulator
{
public:
    using Simulator::Simulator;
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;
    bool control(const QByteArray &line, QByteArray &replyLine) override;

private:
    int channel() const;
    void setChannel(int channel);
    QList<QByteArray> devices() const;
    void writeDevices(const QList<QByteArray> &devices);

    int pendingPolls_ = 0;
    int nextChannel_ = 0;
    bool changed_ = false;
};
