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
// Point measurement: "orvena2 measurementtool start_measurement bNN" (while
// the state is "mea") makes the operator hold that tool's tip still with
// quality 1.000 and button 1 pressed, from the first frame streamed after
// the command until the first frame at least its "measurement_duration"
// later (the margin: less than one frame), then release it;
// "stop_measurement bNN" ends the hold at once. Control requests:
// "mt hold quality bNN <q>" (e.g. 0.5, -1) and "mt hold release bNN" (button
// 1 let go early) change a running hold; "mt hold state bNN" → "ok held|free";
// "mt hold frames bNN" → "ok <first> <last>", the frame numbers ("fr") of
// the first and the last frame of the tool's last hold once it is over, so
// that a test can tell whether each of them reached the program.
// Scripted tips and held buttons (tools and devices counted from 1, buttons
// from 0): "tool tips <n> x y z[, x y z ...]" (the points the next holds put
// the tip at, in turn), "tool noise <n> <mm>" (root-mean-square distance of
// the held tip from its point), "tool lost <n> yes|no" (quality -1),
// "tool button <n> <b> yes|no" and "navrod button <n> <b> yes|no".
#pragma once

#include "Simulator.h"
#include "TrackingScene.h"

#include <QHash>

#include <array>
#include <random>

class MeasurementToolSim : public Simulator
{
public:
    using Simulator::Simulator;

    static constexpr int kMaxTools = 16;
    static constexpr int kMaxPerKind = 4;

    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;
    bool control(const QByteArray &line, QByteArray &replyLine) override;

    // How tool k (from 0) is held in frame number `frame` of simulated time
    // t; the stream asks once per frame, in time order.
    ToolHold holdOf(int k, double t, quint32 frame);
    // The buttons a test or the demo holds on device j (from 0).
    int navrodButtonsOf(int j) const { return navrodButtons_.value(j, 0); }

private:
    struct Hold {
        double since = 0.0;      // the command's time
        double duration = 1.0;
        double firstFrame = -1.0;   // time of the first frame that showed the hold
        double lastFrame = -1.0;    // time of the frame that reached the duration
        quint32 firstNumber = 0;    // the numbers of those two frames
        quint32 lastNumber = 0;
        double quality = 1.0;
        bool button = true;
        bool placed = false;        // the tip at a scripted point
        std::array<double, 3> point{{0.0, 0.0, 0.0}};
        bool over(double t) const { return lastFrame >= 0.0 && t > lastFrame; }
    };
    // What a test or the demo sets of a tool.
    struct Script {
        QVector<std::array<double, 3>> tips;
        int nextTip = 0;
        double noise = 0.0;
        bool lost = false;
        int buttons = 0;
    };
    bool holdControl(const QVector<simwords::Word> &words, QByteArray &replyLine);
    bool scriptControl(const QByteArray &line, const QVector<simwords::Word> &words, QByteArray &replyLine);
    bool handleGet(const SimCommand &cmd, QByteArray &reply);
    bool handleSet(const SimCommand &cmd, QByteArray &reply);
    bool handleCommand(const SimCommand &cmd, QByteArray &reply);
    int storeInt(const QByteArray &name, int fallback) const;
    int maxTools() const;
    int maxReferences() const;
    static int toolNumber(const QByteArray &word);
    static const char *perToolDefault(const QByteArray &param);
    QByteArray residual() const;

    QByteArray calibratedTool_;
    QHash<int, Script> scripts_;  // by tool number from 1
    QHash<int, int> navrodButtons_;   // by device index from 0
    std::mt19937 random_{20261216u};
    QHash<int, Hold> holds_;      // by tool number from 1   // body id of the last tip calibration run, empty before
};
