// The simulated tracking volume: where every tracked item is at a simulated
// time, written as the Controller's tracking-data lines. Every path is a
// smooth function of time, so consecutive frames differ by small steps, and
// every rotation is a proper one (rotation matrices column by column, angles
// such that R = Rx(rx)·Ry(ry)·Rz(rz)).
#pragma once

#include <QByteArray>
#include <QList>
#include <QVector>

// One reflex of a camera image: id, position (0 to 999 across and down),
// size and grade, as a "2dmon" reflex block carries them.
struct Reflex2d {
    int id = 0;
    int x = 0;
    int y = 0;
    int size = 0;
    int grade = 0;
};

// What one camera sees in a frame.
struct CameraImage {
    int intensity = 5;            // intensity level, 0 to 10 and more
    QVector<Reflex2d> reflexes;
};

// A measurement tool held still by the operator for a point measurement:
// its tip stays where it was at `since`, with this quality and button 1 as given.
struct ToolHold {
    bool active = false;
    double since = 0.0;          // simulated seconds
    double quality = 1.0;
    bool button = true;
    bool placed = false;         // held with the tip at `position` (a scripted point)
    double position[3] = {0.0, 0.0, 0.0};
    int buttons = 0;             // buttons a test or the demo holds, bit b: button b + 1
    bool lost = false;           // streamed with quality -1
};

// An item a test or the demo holds still: at a fixed pose (angles in degrees,
// R = Rx·Ry·Rz), or out of sight (streamed with quality -1).
struct FixedPose {
    bool fixed = false;
    bool lost = false;
    double position[3] = {0.0, 0.0, 0.0};
    double angles[3] = {0.0, 0.0, 0.0};
};

// How many items of each kind the volume holds (already bounded by the caller).
struct SceneSetup {
    int bodies = 0;              // standard bodies: "6d", "6di"
    QVector<bool> hybrid;        // per standard body: carries an inertial sensor
    QVector<bool> bodyMissing;   // per standard body: left out of "6d" and "6di"
    QVector<int> bodyState;      // per standard body: "6di" state to report; -1 (or none) the usual one
    bool head = false;           // multi-user head target: id 0, the standard bodies follow from id 1
    QVector<FixedPose> bodyPose; // per standard body; bodies beyond the list move freely
    QVector<FixedPose> navrodPose; // per device; devices beyond the list move freely
    int markers = 0;             // single markers: "3d"
    int cameras = 0;             // one "2dmon" line each
    QVector<CameraImage> images; // per camera; cameras beyond the list see the moving markers
    int navrods = 0;             // hand-held devices: "6df", "6df2"
    int tools = 0;               // measurement tools: "6dmt", "6dmt2"
    QVector<double> tipRadius;   // per tool, mm ("6dmt2")
    QVector<ToolHold> holds;     // per tool; tools beyond the list move freely
    QVector<int> navrodButtons;  // per device, the buttons a test or the demo holds (bit b: button b + 1)
    int references = 0;          // measurement-tool references: "6dmtr"
    int hands = 0;               // "gl"
    QVector<double> handQuality; // per hand: its quality in "gl" (1.0 tracked); hands beyond the list 1.0
    int humans = 0;              // human models: "6dj"
};

namespace trackingscene {

// Buttons and analogue controllers of a hand-held device in the current
// ("6df2") format; the older "6df" format always carries 8 bits.
constexpr int kNavrodButtons = 6;
constexpr int kNavrodControllers = 2;
// Buttons of a measurement tool in the "6dmt2" format ("6dmt": always 4 bits).
constexpr int kToolButtons = 2;
// Joints of one human model.
constexpr int kHumanJoints = 11;

// Every line kind, in the order the lines appear in a frame.
const QList<QByteArray> &lineKeys();

// The moving markers as camera `camera` sees them: `count` reflexes, all
// inside the image.
QVector<Reflex2d> movingReflexes(int camera, int count, double seconds);

// One frame's lines of the kinds in `keys`, CR LF after each line.
QByteArray frame(const SceneSetup &setup, quint32 frameCounter, double seconds, const QList<QByteArray> &keys);

} // namespace trackingscene
