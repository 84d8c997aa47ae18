/*
 * Answers the configuration list commands from the parameter store's configuration maps: the
 * count, the id at a list position, a configuration's description and owner, and whether it has a
 * password. It also switches the active configuration. handle returns false so other handlers can
 * answer when the store holds no configurations or the word count does not fit. It replies with
 * error -4 for any unknown configuration id or list position.
 */
#include "ConfigurationSim.h"

#include "SimController.h"

namespace {
QByteArray unknownConfiguration()
{
    return SimController::errorReply(-4, "unknown configuration");
}
}

QVector<QVector<QByteArray>> ConfigurationSim::prefixes() const
{
    return {{"orvena2", "get", "config", "number_of_configs"},
            {"orvena2", "get", "config", "config"},
            {"orvena2", "get", "config", "desc_of_config"},
            {"orvena2", "get", "config", "owner_of_config"},
            {"orvena2", "get", "config", "config_has_password"},
            {"orvena2", "set", "config", "active_config"}};
}

bool ConfigurationSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    ParameterStore &store = sim_.store();
    const QList<QByteArray> ids = store.configurationIds();
    // With no configurations stored, every command falls through, active_config included.
    if (ids.isEmpty())
        return false;   // a seed without configurations: plain parameters answer
    const QByteArray what = cmd.word(3);

    if (what == "active_config") {
        if (cmd.words.size() != 5)
            return false;
        if (!store.hasConfiguration(cmd.word(4))) {
            reply = unknownConfiguration();
            return true;
        }
        store.put(ParameterStore::activeConfigParameter, cmd.word(4));
        reply = SimController::okReply();
        return true;
    }
    if (what == "number_of_configs") {
        if (cmd.words.size() != 4)
            return false;
        reply = SimController::getReply(cmd, QByteArray::number(ids.size()));
        return true;
    }
    // Every remaining command takes exactly one argument: a configuration id, or a list position
    // for "config".
    if (cmd.words.size() != 5)
        return false;
    const QByteArray arg = cmd.word(4);
    if (what == "config") {
        // "t%02d": the position in the list, counted from 1
        bool ok = false;
        // With five configurations, "t03" gives index 3 and answers ids.at(2); "3", "tx" or "t06"
        // is refused as unknown.
        const int index = arg.startsWith('t') ? arg.mid(1).toInt(&ok) : 0;
        if (!ok || index < 1 || index > ids.size()) {
            reply = unknownConfiguration();
            return true;
        }
        reply = SimController::getReply(cmd, ids.at(index - 1));
        return true;
    }
    if (!store.hasConfiguration(arg)) {
        reply = unknownConfiguration();
        return true;
    }
    if (what == "config_has_password") {
        const QByteArray pw = store.configurationValue(arg, "config password").value_or(QByteArray()).trimmed();
        // After trimming, a value of "none", an empty value or a pair of quotes counts as no
        // password; any other value answers "yes".
        const bool locked = !pw.isEmpty() && pw != "none" && pw != "''" && pw != "\"\"";
        reply = SimController::getReply(cmd, locked ? "yes" : "no");
        return true;
    }
    // Any word other than desc_of_config reads "config owner"; a missing value answers a pair of
    // quotes.
    const QByteArray param = what == "desc_of_config" ? "config desc" : "config owner";
    reply = SimController::getReply(cmd, store.configurationValue(arg, param).value_or(QByteArray("\"\"")));
    return true;
}
