// Tracking-data streaming: while the measurement state is "mea", one datagram
// per frame to every announced output channel ("output net <ch> udp my_ip <port>"),
// holding that frame's lines of the kinds switched on with
// "output active <ch> <key> yes" (the keys of trackingscene::lineKeys()), CR LF
// after each line; a frame too long for one datagram goes out in several,
// split between lines. Items move on smooth paths in simulated time
// (TrackingScene).
//
// Counts come from the parameter store, the first of each list that exists:
// standard bodies "body number_of_bodies standard" (hybrid where "body
// inertial_sensor standard bNN" is set and not "none"); markers "status
// number_of_marker"; cameras "camera number_of_cameras"; devices "navrod
// number_of_devices", "body number_of_bodies navrod", "sim stream navrods";
// tools "measurementtool number_of_tools", "body number_of_bodies
// measurementtool" (tip radius "measurementtool tip_radius bNN"); references
// "measurementtool number_of_references", "body number_of_bodies
// measurementtool_reference", "sim stream references"; hands "fingertracking
// number_of_hands", "body number_of_bodies fingertracking"; human models
// "sim stream human_models". None of them: 0.
//
// Standard bodies in "6d" and "6di": "sim stream body_missing bNN yes" leaves
// a body out of the line, "sim stream body_state bNN <state>" gives it that
// "6di" state. While "navrod multiuser_with_head" is yes and "body
// number_of_bodies multiusernavrod_head" is above 0, the head target comes
// first with id 0 and the standard bodies follow from id 1.
// "sim stream body_pose bNN" and "sim stream navrod_pose bNN" hold a standard
// body or device still at "x y z rx ry rz" (mm, degrees), or stream it with
// quality -1 when set to "untracked".
#pragma once

#include "Simulator.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <initializer_list>

class StreamSim : public QObject, public Simulator
{
    Q_OBJECT
public:
    explicit StreamSim(SimController &sim);

    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;

    // One frame's lines of the given kinds (exposed for tests).
    QByteArray buildFrame(quint32 frame, double seconds, const QList<QByteArray> &keys) const;
    // A frame cut into datagrams of at most `maxBytes`, each ending with a
    // whole line (a single longer line is dropped: no reader could use half of it).
    static QList<QByteArray> datagrams(const QByteArray &frame, int maxBytes);
    static constexpr int kMaxDatagram = 60000;   // below the UDP limit of 65507

private:
    struct Target {
        QHostAddress address;
        quint16 port = 0;
    };
    void updateTimer();
    void tick();
    double nextStamp();
    int storeInt(const QByteArray &param, int min, int max) const;
    // The first of `params` that the store holds as a number, bounded; 0 when none does.
    int storeCount(std::initializer_list<const char *> params, int max) const;

    QTimer timer_;
    QHash<QByteArray, Target> targets_;   // by channel word as announced
    quint32 frame_ = 0;
    double stamp_ = -1.0;   // simulated time of the last frame; -1 before the first
};
