/*
 * Answers the input frequency get from a store entry kept for each source, and screens sets of a
 * card source against the sources the card reports. Every set that passes is left to the store.
 */
#include "SynccardSim.h"

#include "SimController.h"

QVector<QVector<QByteArray>> SynccardSim::prefixes() const
{
    return {{"orvena2", "set", "synccard", "source"}, {"orvena2", "get", "synccard", "input_frequency"}};
}

bool SynccardSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    const ParameterStore &store = sim_.store();
    if (cmd.word(1) == "get") {
        if (cmd.words.size() != 4)
            return false;
        // An unset source counts as internal, so the get then reads "sim synccard input_frequency
        // internal".
        const QByteArray source = store.value("synccard source d01").value_or("internal").trimmed();
        const auto value = store.value("sim synccard input_frequency " + source);
        if (!value)
            return false;   // a value set for the parameter itself
        reply = SimController::getReply(cmd, *value);
        return true;
    }
    // Sets with other than six words go to the store unchecked.
    if (cmd.words.size() != 6)
        return false;
    const QByteArray has = store.value("synccard has_source " + cmd.word(4) + ' ' + cmd.word(5)).value_or("no");
    if (has.trimmed() != "yes") {
        reply = SimController::notAvailableReply();
        return true;
    }
    return false;   // stored as set
}
