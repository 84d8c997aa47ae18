/*
 * Handles two commands against the shared parameter store: setting the room calibration duration,
 * and taking a new room calibration over into the tracking parameters. Before the take-over it
 * sends "orvena2 get config is_changeable" through the controller's own command path, so whichever
 * handler serves that query decides whether the take-over is locked.
 */
#include "RoomCalSim.h"

#include "SimController.h"

#include <QDateTime>

#include <cmath>

QVector<QVector<QByteArray>> RoomCalSim::prefixes() const
{
    return {{"orvena2", "roomcal", "accept_new_calibration"}, {"orvena2", "set", "roomcal", "duration"}};
}

bool RoomCalSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    ParameterStore &store = sim_.store();
    if (cmd.word(1) == "set") {
        if (cmd.words.size() != 5)
            return false;
        bool ok = false;
        // The word must parse as a number from 10 to 300 seconds, but both parameters store it as
        // written, so "30.0" stays "30.0".
        const double seconds = cmd.word(4).toDouble(&ok);
        if (!ok || !std::isfinite(seconds) || seconds < 10.0 || seconds > 300.0) {
            reply = SimController::outOfRangeReply();
            return true;
        }
        store.put("roomcal duration", cmd.word(4));
        store.put("cal step_duration room s01", cmd.word(4));
        reply = SimController::okReply();
        return true;
    }
    // Any extra word after accept_new_calibration makes the whole command unknown.
    if (cmd.words.size() != 3) {
        reply = SimController::unknownCommandReply();
        return true;
    }
    // The configuration store knows whether the active configuration is locked.
    const QByteArray changeable = sim_.execute(SimCommand("orvena2 get config is_changeable", SimPeer()));
    if (changeable.endsWith(" no")) {
        reply = SimController::lockedReply();
        return true;
    }
    const int cameras = qBound(0, store.value("camera number_of_cameras").value_or("0").trimmed().toInt(), 99);
    // Every value is collected before any write, so one camera without a new value leaves all
    // tracking entries unchanged. With zero cameras nothing is copied, but last_date is still set.
    QList<QByteArray> values;
    for (int c = 1; c <= cameras; ++c) {
        const QByteArray word = "c" + QByteArray::number(c).rightJustified(2, '0');
        const auto v = store.value("roomcal new " + word);
        if (!v) {
            reply = SimController::errorReply(-9, "no new room calibration");
            return true;
        }
        values << *v;
    }
    const QByteArray active = store.activeConfiguration();
    for (int c = 1; c <= cameras; ++c) {
        const QByteArray name = "tracking room c" + QByteArray::number(c).rightJustified(2, '0');
        // Without an existing active configuration the value goes through put(), which creates it
        // in global when needed.
        if (store.hasConfiguration(active))
            store.setConfigurationValue(active, name, values.at(c - 1));
        else
            store.put(name, values.at(c - 1));
    }
    store.put("roomcal last_date",
              "'" + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toLatin1() + "'");
    reply = SimController::okReply();
    return true;
}
