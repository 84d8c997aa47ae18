/*
 * Routes the two tracking start/stop commands; a three-word form sets the controller's measurement
 * state and answers ok, and longer forms go unhandled.
 */
#include "MeasurementSim.h"

#include "SimController.h"

QVector<QVector<QByteArray>> MeasurementSim::prefixes() const
{
    return {{"orvena2", "tracking", "start"}, {"orvena2", "tracking", "stop"}};
}

bool MeasurementSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    if (cmd.words.size() != 3)
        return false;
    // Any third word other than start gives "none".
    sim_.setMeasurementState(cmd.word(2) == "start" ? QByteArray("mea") : QByteArray("none"));
    reply = SimController::okReply();
    return true;
}
