#include "TrackingScene.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace trackingscene {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadPerDeg = kPi / 180.0;

using Vec = std::array<double, 3>;

// 3×3 rotation, column by column: m[3 * column + row].
struct Rot {
    std::array<double, 9> m;
};

struct Pose {
    Vec p;
    Rot r;
};

Rot mul(const Rot &a, const Rot &b)
{
    Rot c;
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) {
            double s = 0.0;
            for (int k = 0; k < 3; ++k)
                s += a.m[3 * k + row] * b.m[3 * col + k];
            c.m[3 * col + row] = s;
        }
    }
    return c;
}

Vec rotate(const Rot &a, const Vec &v)
{
    Vec out{};
    for (int row = 0; row < 3; ++row)
        out[row] = a.m[row] * v[0] + a.m[3 + row] * v[1] + a.m[6 + row] * v[2];
    return out;
}

Vec add(const Vec &a, const Vec &b)
{
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}

// Rx(rx)·Ry(ry)·Rz(rz), angles in degrees.
Rot fromAngles(double rx, double ry, double rz)
{
    const double s1 = std::sin(rx * kRadPerDeg), c1 = std::cos(rx * kRadPerDeg);
    const double s2 = std::sin(ry * kRadPerDeg), c2 = std::cos(ry * kRadPerDeg);
    const double s3 = std::sin(rz * kRadPerDeg), c3 = std::cos(rz * kRadPerDeg);
    return Rot{{c2 * c3, s3 * c1 + c3 * s2 * s1, s3 * s1 - c3 * s2 * c1,
                -c2 * s3, c3 * c1 - s1 * s3 * s2, c3 * s1 + c1 * s3 * s2,
                s2, -s1 * c2, c2 * c1}};
}

// The angles of a rotation, the inverse of fromAngles() (ry within ±90).
Vec anglesOf(const Rot &r)
{
    const double s2 = std::max(-1.0, std::min(1.0, r.m[6]));
    return {-std::atan2(r.m[7], r.m[8]) / kRadPerDeg, std::asin(s2) / kRadPerDeg,
            -std::atan2(r.m[3], r.m[0]) / kRadPerDeg};
}

QByteArray num(double v, int decimals = 3)
{
    return QByteArray::number(v, 'f', decimals);
}

QByteArray integer(int v)
{
    return QByteArray::number(v);
}

void putPosition(QByteArray &out, const Vec &p)
{
    out += '[' + num(p[0]) + ' ' + num(p[1]) + ' ' + num(p[2]) + ']';
}

// Position and the three angles in one block, as "6d" and "6dj" carry them.
void putPositionAngles(QByteArray &out, const Pose &pose)
{
    const Vec a = anglesOf(pose.r);
    out += '[' + num(pose.p[0]) + ' ' + num(pose.p[1]) + ' ' + num(pose.p[2]) + ' ' + num(a[0]) + ' '
           + num(a[1]) + ' ' + num(a[2]) + ']';
}

void putRotation(QByteArray &out, const Rot &r)
{
    out += '[';
    for (int i = 0; i < 9; ++i) {
        if (i > 0)
            out += ' ';
        out += num(r.m[i], 6);
    }
    out += ']';
}

// ---- where things are

Pose standardBody(int i, double t)
{
    const double phase = t * (0.4 + 0.15 * (i % 5)) + i;
    const Vec p{-600.0 + 600.0 * (i % 3) + 250.0 * std::cos(phase), -400.0 * (i / 3) + 250.0 * std::sin(phase),
                1200.0 + 100.0 * std::sin(0.7 * t + i)};
    return {p, fromAngles(20.0 * std::sin(0.5 * t + i), 15.0 * std::sin(0.3 * t + 2 * i), phase / kRadPerDeg)};
}

// A hand-held device waved in a figure of eight.
Pose navrod(int j, double t)
{
    const double w = 0.5 + 0.05 * (j % 4);
    const Vec p{-900.0 + 600.0 * (j % 4) + 300.0 * std::sin(w * t + j),
                800.0 + 500.0 * (j / 4) + 150.0 * std::sin(2.0 * w * t + j),
                1300.0 + 80.0 * std::sin(1.3 * w * t + j)};
    return {p, fromAngles(30.0 * std::sin(0.6 * t + j), 20.0 * std::sin(0.45 * t + j),
                          45.0 * std::sin(0.35 * t + j))};
}

// Button b of device j: pressed only while a test or the demo holds it (a
// press of its own would start measurements in the room adjustment).
bool navrodButton(const SceneSetup &s, int j, int b)
{
    return (s.navrodButtons.value(j, 0) >> b) & 1;
}

// Joystick axes, each from -1 to 1.
std::array<double, 2> joystick(int j, double t)
{
    return {std::sin(0.8 * t + j), std::sin(0.55 * t + 2.0 + j)};
}

// The older format's button byte: buttons 1 to 4 in bits 0 to 3, the
// joystick's directions in bits 4 (y down), 5 (x left), 6 (y up), 7 (x right).
int navrodOldWord(const SceneSetup &s, int j, double t)
{
    int word = 0;
    for (int b = 0; b < 4; ++b) {
        if (navrodButton(s, j, b))
            word |= 1 << b;
    }
    const std::array<double, 2> stick = joystick(j, t);
    if (stick[1] < -0.5)
        word |= 0x10;
    if (stick[0] < -0.5)
        word |= 0x20;
    if (stick[1] > 0.5)
        word |= 0x40;
    if (stick[0] > 0.5)
        word |= 0x80;
    return word;
}

int navrodWord(const SceneSetup &s, int j)
{
    int word = 0;
    for (int b = 0; b < kNavrodButtons; ++b) {
        if (navrodButton(s, j, b))
            word |= 1 << b;
    }
    return word;
}

// A probe touching points on a workpiece; the position is that of its tip.
Pose tool(int k, double t)
{
    const Vec p{400.0 + 250.0 * std::sin(0.3 * t + k), -300.0 + 200.0 * k + 150.0 * std::sin(0.4 * t + k),
                850.0 + 120.0 * std::sin(0.25 * t + 2 * k)};
    return {p, fromAngles(25.0 * std::sin(0.5 * t + k), 30.0 + 10.0 * std::sin(0.35 * t + k),
                          90.0 * std::sin(0.2 * t + k))};
}


// References are fixed to the workpiece: they stand still but for a little vibration.
Pose reference(int r, double t)
{
    const Vec p{-200.0 + 400.0 * r + 0.05 * std::sin(3.0 * t + r), 600.0 + 0.05 * std::sin(2.7 * t + r), 800.0};
    return {p, fromAngles(0.02 * std::sin(2.0 * t + r), 0.0, 30.0 * r)};
}

struct FingerShape {
    Vec base;          // knuckle in hand coordinates, for a right hand
    double heading;    // degrees about the hand's z axis, for a right hand
    double inner, middle, outer;   // phalanx lengths, mm
    double tipRadius;
    double curlScale;
};

// Thumb, index, middle, ring, small. Hand coordinates: x towards the
// fingers, z out of the back of the hand; a left hand is mirrored in y.
const FingerShape kFingers[5] = {
    {{20.0, 40.0, -15.0}, 50.0, 40.0, 32.0, 28.0, 9.0, 0.6},
    {{85.0, 25.0, 0.0}, 5.0, 45.0, 27.0, 22.0, 8.0, 1.0},
    {{90.0, 3.0, 0.0}, 0.0, 50.0, 30.0, 24.0, 8.0, 1.0},
    {{85.0, -18.0, 0.0}, -5.0, 47.0, 28.0, 23.0, 7.5, 1.0},
    {{75.0, -38.0, -5.0}, -10.0, 36.0, 22.0, 20.0, 7.0, 1.0},
};

int handSide(int h)
{
    return h % 2;   // 0 left, 1 right
}

int handFingers(int h)
{
    return handSide(h) == 0 ? 3 : 5;
}

Pose hand(int h, double t)
{
    const bool right = handSide(h) == 1;
    const Vec p{(right ? 250.0 : -250.0) + 700.0 * (h / 2) + 120.0 * std::sin(0.45 * t + h),
                -200.0 + 100.0 * std::sin(0.35 * t + h), 1100.0 + 60.0 * std::sin(0.6 * t + h)};
    return {p, fromAngles(10.0 * std::sin(0.4 * t + h), 15.0 * std::sin(0.3 * t + h),
                          (right ? -20.0 : 20.0) + 25.0 * std::sin(0.25 * t + h))};
}

// One finger block triple: fingertip pose in hand coordinates, then
// [tip radius, outer length, outer-middle angle, middle length, middle-inner angle, inner length].
void putFinger(QByteArray &out, int h, int f, double t)
{
    const FingerShape &s = kFingers[f];
    const double mirror = handSide(h) == 1 ? 1.0 : -1.0;
    const double curl = s.curlScale * (0.5 - 0.5 * std::cos(0.9 * t + h));   // hand opens and closes
    const double knuckle = 10.0 + 50.0 * curl;
    const double middleInner = 5.0 + 75.0 * curl;
    const double outerMiddle = 5.0 + 45.0 * curl;
    const double phi[3] = {knuckle, knuckle + middleInner, knuckle + middleInner + outerMiddle};
    const double len[3] = {s.inner, s.middle, s.outer};
    Vec reach{0.0, 0.0, 0.0};
    for (int k = 0; k < 3; ++k) {
        reach[0] += len[k] * std::cos(phi[k] * kRadPerDeg);
        reach[2] -= len[k] * std::sin(phi[k] * kRadPerDeg);
    }
    const Rot heading = fromAngles(0.0, 0.0, mirror * s.heading);
    const Vec base{s.base[0], mirror * s.base[1], s.base[2]};
    putPosition(out, add(base, rotate(heading, reach)));
    putRotation(out, mul(heading, fromAngles(0.0, phi[2], 0.0)));
    out += '[' + num(s.tipRadius) + ' ' + num(s.outer) + ' ' + num(outerMiddle) + ' ' + num(s.middle) + ' '
           + num(middleInner) + ' ' + num(s.inner) + ']';
}

struct JointShape {
    int parent;   // -1: the root
    Vec offset;   // from the parent, in the parent's coordinates
};

// Pelvis, chest, head, left upper arm, left forearm, right upper arm, right
// forearm, left thigh, left shin, right thigh, right shin. x forward, z up.
const JointShape kJoints[kHumanJoints] = {
    {-1, {0.0, 0.0, 0.0}},    {0, {0.0, 0.0, 450.0}},    {1, {0.0, 0.0, 250.0}},
    {1, {0.0, 180.0, 40.0}},  {3, {0.0, 0.0, -300.0}},   {1, {0.0, -180.0, 40.0}},
    {5, {0.0, 0.0, -300.0}},  {0, {0.0, 100.0, -80.0}},  {7, {0.0, 0.0, -450.0}},
    {0, {0.0, -100.0, -80.0}}, {9, {0.0, 0.0, -450.0}},
};

// A person walking round a circle with swinging arms and legs.
std::array<Pose, kHumanJoints> human(int m, double t)
{
    const double around = 0.15 * t + 2.1 * m;
    const double gait = 2.0 * t + m;
    const double s = std::sin(gait);
    const double c = std::cos(gait);
    const Vec local[kHumanJoints] = {
        {0.0, 0.0, around / kRadPerDeg + 90.0},
        {0.0, 2.0 * s, 8.0 * s},
        {0.0, 5.0 * std::sin(0.5 * t + m), 10.0 * std::sin(0.3 * t + m)},
        {0.0, -25.0 * s, 0.0},
        {0.0, -25.0 - 5.0 * (1.0 + s), 0.0},
        {0.0, 25.0 * s, 0.0},
        {0.0, -25.0 - 5.0 * (1.0 - s), 0.0},
        {0.0, 20.0 * s, 0.0},
        {0.0, 12.5 * (1.0 - c), 0.0},
        {0.0, -20.0 * s, 0.0},
        {0.0, 12.5 * (1.0 + c), 0.0},
    };
    std::array<Pose, kHumanJoints> world;
    for (int j = 0; j < kHumanJoints; ++j) {
        const Rot r = fromAngles(local[j][0], local[j][1], local[j][2]);
        const int parent = kJoints[j].parent;
        if (parent < 0) {
            world[j] = {{1500.0 * std::cos(around), 1500.0 * std::sin(around), 1000.0 + 15.0 * std::sin(2.0 * gait)}, r};
        } else {
            const Pose &pp = world[parent];
            world[j] = {add(pp.p, rotate(pp.r, kJoints[j].offset)), mul(pp.r, r)};
        }
    }
    return world;
}

// ---- the lines

// The multi-user head target: a head looking around above the middle of the room.
Pose headTarget(double t)
{
    return {{100.0 * std::sin(0.2 * t), 150.0 * std::cos(0.25 * t), 1700.0 + 20.0 * std::sin(0.9 * t)},
            fromAngles(10.0 * std::sin(0.4 * t), 5.0 * std::sin(0.3 * t), 40.0 * std::sin(0.15 * t))};
}

// The bodies of a "6d" or "6di" line, with their ids: the head first when
// there is one, then every standard body not left out.
struct ListedBody {
    int id;
    int index;   // standard body index; -1 for the head
    Pose pose;
    bool lost = false;
};

// Where a held item is, or its free path; `lost` tells an untracked one.
Pose heldOr(const QVector<FixedPose> &held, int i, const Pose &free, bool *lost)
{
    const FixedPose f = held.value(i);
    *lost = f.lost;
    if (!f.fixed)
        return free;
    return {{f.position[0], f.position[1], f.position[2]}, fromAngles(f.angles[0], f.angles[1], f.angles[2])};
}

QVector<ListedBody> listedBodies(const SceneSetup &s, double t)
{
    QVector<ListedBody> out;
    const int shift = s.head ? 1 : 0;
    if (s.head)
        out.append({0, -1, headTarget(t)});
    for (int i = 0; i < s.bodies; ++i) {
        if (s.bodyMissing.value(i, false))
            continue;
        bool lost = false;
        const Pose pose = heldOr(s.bodyPose, i, standardBody(i, t), &lost);
        out.append({i + shift, i, pose, lost});
    }
    return out;
}

void line6d(QByteArray &out, const SceneSetup &s, double t)
{
    const QVector<ListedBody> bodies = listedBodies(s, t);
    out += "6d " + integer(bodies.size());
    for (const ListedBody &b : bodies) {
        out += " [" + integer(b.id) + (b.lost ? " -1.000]" : " 1.000]");
        putPositionAngles(out, b.pose);
        putRotation(out, b.pose.r);
    }
}

void line6df(QByteArray &out, const SceneSetup &s, double t)
{
    out += "6df " + integer(s.navrods);
    for (int j = 0; j < s.navrods; ++j) {
        bool lost = false;
        const Pose pose = heldOr(s.navrodPose, j, navrod(j, t), &lost);
        out += " [" + integer(j) + (lost ? " -1.000 " : " 1.000 ") + integer(navrodOldWord(s, j, t)) + ']';
        putPosition(out, pose.p);
        putRotation(out, pose.r);
    }
}

void line6df2(QByteArray &out, const SceneSetup &s, double t)
{
    out += "6df2 " + integer(s.navrods) + ' ' + integer(s.navrods);
    for (int j = 0; j < s.navrods; ++j) {
        bool lost = false;
        const Pose pose = heldOr(s.navrodPose, j, navrod(j, t), &lost);
        const std::array<double, 2> stick = joystick(j, t);
        out += " [" + integer(j) + (lost ? " -1.000 " : " 1.000 ") + integer(kNavrodButtons) + ' ' + integer(kNavrodControllers) + ']';
        putPosition(out, pose.p);
        putRotation(out, pose.r);
        out += '[' + integer(navrodWord(s, j)) + ' ' + num(stick[0]) + ' ' + num(stick[1]) + ']';
    }
}

QByteArray toolQuality(const ToolHold &hold)
{
    if (hold.lost)
        return QByteArray("-1.000");
    return hold.active ? num(hold.quality) : QByteArray("1.000");
}

// The buttons are pressed only when asked: the measuring button (button 1)
// while a point measurement holds the tool, the others while a test or the
// demo holds them (a press of its own would measure points).
int heldToolWord(const ToolHold &hold)
{
    const int others = hold.buttons & ~1 & ((1 << kToolButtons) - 1);
    if (!hold.active)
        return others | (hold.buttons & 1);
    return (hold.button ? 1 : 0) | others;
}

Pose heldTool(const ToolHold &hold, int k, double t)
{
    Pose pose = tool(k, hold.active ? hold.since : t);
    if (hold.active && hold.placed)
        pose.p = {hold.position[0], hold.position[1], hold.position[2]};
    return pose;
}

void line6dmt(QByteArray &out, const SceneSetup &s, double t)
{
    out += "6dmt " + integer(s.tools);
    for (int k = 0; k < s.tools; ++k) {
        const ToolHold hold = s.holds.value(k);
        const Pose pose = heldTool(hold, k, t);
        out += " [" + integer(k) + ' ' + toolQuality(hold) + ' ' + integer(heldToolWord(hold)) + ']';
        putPosition(out, pose.p);
        putRotation(out, pose.r);
    }
}

void line6dmt2(QByteArray &out, const SceneSetup &s, double t)
{
    out += "6dmt2 " + integer(s.tools) + ' ' + integer(s.tools);
    for (int k = 0; k < s.tools; ++k) {
        const ToolHold hold = s.holds.value(k);
        const Pose pose = heldTool(hold, k, t);
        const double radius = s.tipRadius.value(k, 0.0);
        out += " [" + integer(k) + ' ' + toolQuality(hold) + ' ' + integer(kToolButtons) + ' ' + num(radius) + ']';
        putPosition(out, pose.p);
        putRotation(out, pose.r);
        out += '[' + integer(heldToolWord(hold)) + ']';
        // Tip covariance, mm²: xx xy xz yy yz zz.
        out += "[0.010000 0.001000 -0.000500 0.012000 0.000800 0.025000]";
    }
}

void line6dmtr(QByteArray &out, const SceneSetup &s, double t)
{
    out += "6dmtr " + integer(s.references) + ' ' + integer(s.references);
    for (int r = 0; r < s.references; ++r) {
        const Pose pose = reference(r, t);
        out += " [" + integer(r) + " 1.000]";
        putPosition(out, pose.p);
        putRotation(out, pose.r);
    }
}

void lineGl(QByteArray &out, const SceneSetup &s, double t)
{
    out += "gl " + integer(s.hands);
    for (int h = 0; h < s.hands; ++h) {
        const Pose pose = hand(h, t);
        const double quality = h < s.handQuality.size() ? s.handQuality.at(h) : 1.0;
        out += " [" + integer(h) + ' ' + num(quality, 3) + ' ' + integer(handSide(h)) + ' ' + integer(handFingers(h)) + ']';
        putPosition(out, pose.p);
        putRotation(out, pose.r);
        for (int f = 0; f < handFingers(h); ++f)
            putFinger(out, h, f, t);
    }
}

void line6dj(QByteArray &out, const SceneSetup &s, double t)
{
    out += "6dj " + integer(s.humans) + ' ' + integer(s.humans);
    for (int m = 0; m < s.humans; ++m) {
        out += " [" + integer(m) + ' ' + integer(kHumanJoints) + ']';
        const std::array<Pose, kHumanJoints> joints = human(m, t);
        for (int j = 0; j < kHumanJoints; ++j) {
            out += '[' + integer(j) + " 1.000]";
            putPositionAngles(out, joints[j]);
            putRotation(out, joints[j].r);
        }
    }
}

// Hybrid bodies report state 3 (optical and inertial), the others 2 (optical only).
void line6di(QByteArray &out, const SceneSetup &s, double t)
{
    const QVector<ListedBody> bodies = listedBodies(s, t);
    out += "6di " + integer(bodies.size());
    for (const ListedBody &b : bodies) {
        int state = s.hybrid.value(b.index, false) ? 3 : 2;
        if (s.bodyState.value(b.index, -1) >= 0)
            state = s.bodyState.value(b.index);
        out += " [" + integer(b.id) + ' ' + integer(state) + " 1.000]";
        putPosition(out, b.pose.p);
        putRotation(out, b.pose.r);
    }
}

void line3d(QByteArray &out, const SceneSetup &s, double t)
{
    out += "3d " + integer(s.markers);
    for (int m = 0; m < s.markers; ++m) {
        const double a = 0.3 * t + m * 2.0 * kPi / std::max(1, s.markers);
        out += " [" + integer(m + 1) + " 1.000][" + num(400.0 * std::cos(a)) + ' ' + num(400.0 * std::sin(a)) + ' '
               + num(900.0 + 50.0 * std::sin(t + m)) + ']';
    }
}

// One line per camera: its reflexes.
void lines2dmon(QByteArray &out, const SceneSetup &s, quint32 frameCounter, double t)
{
    const int moving = std::min(s.markers, 16);
    for (int cam = 0; cam < s.cameras; ++cam) {
        const CameraImage image =
            cam < s.images.size() ? s.images.at(cam) : CameraImage{5, movingReflexes(cam, moving, t)};
        out += "2dmon " + QByteArray::number(frameCounter) + " [" + integer(cam) + " 1.333333 "
               + integer(image.intensity) + ' ' + integer(image.reflexes.size()) + ']';
        for (const Reflex2d &r : image.reflexes) {
            out += " [" + integer(r.id) + ' ' + integer(r.x) + ' ' + integer(r.y) + ' ' + integer(r.size) + ' '
                   + integer(r.grade) + ']';
        }
        if (cam + 1 < s.cameras)
            out += "\r\n";
    }
}

} // namespace

QVector<Reflex2d> movingReflexes(int camera, int count, double t)
{
    QVector<Reflex2d> out;
    for (int k = 0; k < count; ++k) {
        const double a = 0.3 * t + k * 2.0 * kPi / std::max(1, count) + camera;
        out.append({k, 500 + int(400.0 * std::cos(a)), 500 + int(300.0 * std::sin(a)), 6, 9});
    }
    return out;
}

const QList<QByteArray> &lineKeys()
{
    static const QList<QByteArray> keys = {"fr", "ts", "6dcal", "6d", "6df", "6df2", "6dmt", "6dmt2",
                                           "6dmtr", "glcal", "gl", "6dj", "6di", "3d", "2dmon"};
    return keys;
}

QByteArray frame(const SceneSetup &s, quint32 frameCounter, double t, const QList<QByteArray> &keys)
{
    QByteArray out;
    for (const QByteArray &key : lineKeys()) {
        if (!keys.contains(key))
            continue;
        if (key == "2dmon" && s.cameras == 0)
            continue;
        if (key == "fr") {
            out += "fr " + QByteArray::number(frameCounter);
        } else if (key == "ts") {
            out += "ts " + num(t, 6);
        } else if (key == "6dcal") {
            // The count covers the devices and tools that go out in the older
            // formats only, which a reader takes off again (tools in the
            // current format as well cancel that for the tools).
            int calibrated = s.bodies;
            if (keys.contains("6df"))
                calibrated += s.navrods;
            if (keys.contains("6dmt") && !keys.contains("6dmt2"))
                calibrated += s.tools;
            out += "6dcal " + integer(calibrated);
        } else if (key == "6d") {
            line6d(out, s, t);
        } else if (key == "6df") {
            line6df(out, s, t);
        } else if (key == "6df2") {
            line6df2(out, s, t);
        } else if (key == "6dmt") {
            line6dmt(out, s, t);
        } else if (key == "6dmt2") {
            line6dmt2(out, s, t);
        } else if (key == "6dmtr") {
            line6dmtr(out, s, t);
        } else if (key == "glcal") {
            out += "glcal " + integer(s.hands);
        } else if (key == "gl") {
            lineGl(out, s, t);
        } else if (key == "6dj") {
            line6dj(out, s, t);
        } else if (key == "6di") {
            line6di(out, s, t);
        } else if (key == "3d") {
            line3d(out, s, t);
        } else if (key == "2dmon") {
            lines2dmon(out, s, frameCounter, t);
        }
        out += "\r\n";
    }
    return out;
}

} // namespace trackingscene
