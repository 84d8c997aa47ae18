// Navrod device slots, their assignments and the devices' target parameters.
//
// "navrod max_number_of_devices" answers the stored maximum less one
// while "navrod multiuser_with_head" is yes
// (switching head targets on lowers a larger slot count; setting the count
// itself is BodyAdminSim's). "navrod device bNN" accepts "none", "navrod1 <port>"
// or "bexwpan <vendor> <model> <serial>" for slots up to the stored maximum
// and stores the text exactly; unset slots answer "none".
// Target parameters follow the device in the slot: a radio device with a
// "sim navrod target <vendor> <model> <serial> = maxSync sync maxFlash flash"
// line (serials compare as numbers, so "00803" is 803) has them; sets above
// the device's maximum are refused. Slots without such a device fall back
// to the parameter store ("no" for has_target_parameter).
// Control requests "navrod radio_on <vendor> <model> <serial>" and
// "navrod radio_off <serial>" change the list of radio devices
// ("navrod bexwpan_device dNN") and make "navrod changed_bexwpan_devices"
// answer "yes" once.
#pragma once

#include "Simulator.h"

#include <QList>

class NavrodSim : public Simulator
{
public:
    using Simulator::Simulator;
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;
    bool control(const QByteArray &line, QByteArray &replyLine) override;

private:
    int storedMax() const;
    int effectiveMax() const;
    int slotOf(const QByteArray &word) const;   // 1 .. storedMax, else 0
    QByteArray targetKey(int slot) const;       // "sim navrod target ..." of the slot's device, or empty
    QList<QByteArray> radioDevices() const;
    void writeRadioDevices(const QList<QByteArray> &list);

    bool changed_ = false;
};
