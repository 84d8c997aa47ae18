// The measurement tools of the Controller ("measurementtool ...").
//
// Numbers: "measurementtool number_of_tools" and "number_of_references" share
// one capacity, "sim measurementtool capacity" (default 6), and neither
// exceeds 4: "max_number_of_tools" = min(4, capacity - references) and the
// other way round; a set above the maximum, or below 0, is refused.
// Per tool bNN (1 to 16): "reference_of_tool" (none or bNN), "device" (none or
// "bexwpan <vendor> <model> <serial>", stored exactly), "tip_radius",
// "tip_calibrated", "measurement_duration", "measurement_tip_tolerance",
// "measurement_start_simulation", "measurement_start_angle",
// "measurement_start_lead_time": the store's value, else a default (none,
// none, 0.000, no, 1.000, 1.500, no, 30.000, 0.200).
// Radio devices that are measurement tools: "measurementtool
// number_of_bexwpan_devices" and "measurementtool bexwpan_device dNN" in the
// store; control requests "mt device add <vendor> <model> <serial>" and
// "mt device remove <serial>" change the list.
// Tip calibration: when "orvena2 cal measurementtool start" runs, the first
// tool whose body is calibrated becomes "measurementtool calibration_body_id"
// (b01 when none is), with "calibration_tip_residual" = "sim measurementtool
// tip_residual" (default 0.084); before the first run both are refused.
// "orvena2 measurementtool accept_new_calibration" answers ok and marks that
// tool's tip calibrated, unless "sim measurementtool refuse_accept" is yes or
// no calibration ran.
#pragma once

#include "Simulator.h"

class MeasurementToolSim : public Simulator
{
public:
    using Simulator::Simulator;

    static constexpr int kMaxTools = 16;
    static constexpr int kMaxPerKind = 4;

    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;
    bool control(const QByteArray &line, QByteArray &replyLine) override;

private:
    bool handleGet(const SimCommand &cmd, QByteArray &reply);
    bool handleSet(const SimCommand &cmd, QByteArray &reply);
    bool handleCommand(const SimCommand &cmd, QByteArray &reply);
    int storeInt(const QByteArray &name, int fallback) const;
    int maxTools() const;
    int maxReferences() const;
    static int toolNumber(const QByteArray &word);
    static const char *perToolDefault(const QByteArray &param);
    QByteArray residual() const;

    QByteArray calibratedTool_;   // body id of the last tip calibration run, empty before
};
