#include "StandardBodiesSim.h"

#include "SimController.h"

namespace {
const QByteArray kCount = "body number_of_bodies standard";
}

QVector<QVector<QByteArray>> StandardBodiesSim::prefixes() const
{
    return {{"orvena2", "get", "standard", "number_of_bodies"}, {"orvena2", "set", "standard", "number_of_bodies"}};
}

bool StandardBodiesSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    if (cmd.word(1) == "get") {
        if (cmd.words.size() != 4)
            return false;
        reply = SimController::getReply(cmd, sim_.store().value(kCount).value_or("0"));
        return true;
    }
    bool ok = false;
    const int n = cmd.word(4).toInt(&ok);
    if (cmd.words.size() != 5 || !ok || n < 0 || n > 99) {
        reply = SimController::outOfRangeReply();
        return true;
    }
    sim_.store().put(kCount, QByteArray::number(n));
    reply = SimController::okReply();
    return true;
}
