/*
 * Handles the get and both set forms of the standard body count in one place. The value is kept
 * only under kCount in the shared store, and each body that a raise adds gets its store entries
 * seeded.
 */
#include "StandardBodiesSim.h"

#include "SimController.h"

namespace {
const QByteArray kCount = "body number_of_bodies standard";
}

QVector<QVector<QByteArray>> StandardBodiesSim::prefixes() const
{
    return {{"orvena2", "get", "standard", "number_of_bodies"}, {"orvena2", "set", "standard", "number_of_bodies"},
            {"orvena2", "set", "body", "number_of_bodies", "standard"}};
}

bool StandardBodiesSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    if (cmd.word(1) == "get") {
        if (cmd.words.size() != 4)
            return false;
        reply = SimController::getReply(cmd, sim_.store().value(kCount).value_or("0"));
        return true;
    }
    // The form "set standard number_of_bodies N" has the value at word 4, and the form "set body
    // number_of_bodies standard N" has it at word 5.
    const int valueAt = cmd.word(2) == "body" ? 5 : 4;
    ParameterStore &store = sim_.store();
    bool ok = false;
    const int n = cmd.word(valueAt).toInt(&ok);
    bool maxOk = false;
    // A missing or unparsable max falls back to 99, and qBound keeps the cap within 0..99, so a
    // stored max of 150 still allows at most 99.
    const int max = store.value("standard max_number_of_bodies").value_or("99").trimmed().toInt(&maxOk);
    if (cmd.words.size() != valueAt + 1 || !ok || n < 0 || n > qBound(0, maxOk ? max : 99, 99)) {
        reply = SimController::outOfRangeReply();
        return true;
    }
    // New bodies come uncalibrated, active, without sensor and description.
    const int before = qBound(0, store.value(kCount).value_or("0").trimmed().toInt(), 99);
    // Only bodies above the old count are seeded. Lowering the count leaves the entries of the
    // dropped bodies in the store.
    for (int b = before + 1; b <= n; ++b) {
        const QByteArray body = "standard b" + QByteArray::number(b).rightJustified(2, '0');
        store.put("body calibrated " + body, "no");
        store.put("body inertial_sensor " + body, "none");
        store.put("body desc " + body, "\"\"");
        store.put("body active " + body, "yes");
    }
    store.put(kCount, QByteArray::number(n));
    reply = SimController::okReply();
    return true;
}
