/*
 * Acknowledges init, reinit, system shutdown and system reboot with an OK reply and no other
 * effect, whatever words follow.
 */
#include "SystemSim.h"

#include "SimController.h"

QVector<QVector<QByteArray>> SystemSim::prefixes() const
{
    return {{"orvena2", "init"},
            {"orvena2", "reinit"},
            {"orvena2", "system", "shutdown"},
            {"orvena2", "system", "reboot"}};
}

bool SystemSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    Q_UNUSED(cmd);
    reply = SimController::okReply();
    return true;
}
