#include "TargetLibSim.h"

#include "SimController.h"

QVector<QVector<QByteArray>> TargetLibSim::prefixes() const
{
    return {{"orvena2", "targetlib", "check_custom_calibration"}};
}

bool TargetLibSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    if (cmd.words.size() != 3)
        return false;
    if (sim_.store().value("sim targetlib check").value_or(QByteArray()).trimmed() == "fail") {
        reply = SimController::errorReply(-21, "target library not available");
        return true;
    }
    reply = SimController::okReply();
    return true;
}
