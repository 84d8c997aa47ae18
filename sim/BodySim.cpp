/*
 * Handles body-record sets and the reads of marker cylinder and emission data. A set is cut where
 * the parameter name ends. The stored key is the exact text span of the name words in the command,
 * and the rest of the line is the value. Gets look in the store first and only then answer zeros
 * for markers within the body's or the new calibration's marker count. handle() splits by verb
 * into handleSet() and handleGet(); both return false for what they do not recognise, leaving it
 * to other handlers.
 */
#include "BodySim.h"

#include "SimController.h"

namespace {

// Number of value words a set carries (0: free text), by parameter.
int valueCount(const QByteArray &param)
{
    if (param == "marker")
        return 3;
    if (param == "marker_cylinder" || param == "marker_emission")
        return 4;
    if (param == "number_of_marker" || param == "min_number_of_stereo_markers" || param == "target_type")
        return 1;
    // 0 lets store() accept any number of value words without checks, as for desc.
    return 0;
}

// Every word from index from onward must parse as a double; when there are no such words, the
// result is true.
bool allNumbers(const QVector<simwords::Word> &words, int from)
{
    for (int i = from; i < words.size(); ++i) {
        bool ok = false;
        words.at(i).text.toDouble(&ok);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

QVector<QVector<QByteArray>> BodySim::prefixes() const
{
    return {{"orvena2", "set", "body"},
            {"orvena2", "set", "bodycal", "reference"},
            {"orvena2", "set", "measurementtool", "tip_residual"},
            {"orvena2", "get", "body", "marker_cylinder"},
            {"orvena2", "get", "body", "marker_emission"},
            {"orvena2", "get", "bodycal", "new_marker_cylinder"},
            {"orvena2", "get", "bodycal", "new_marker_emission"}};
}

bool BodySim::handle(const SimCommand &cmd, QByteArray &reply)
{
    return cmd.word(1) == "set" ? handleSet(cmd, reply) : handleGet(cmd, reply);
}

bool BodySim::store(const SimCommand &cmd, int nameWords, int values, QByteArray &reply)
{
    // Name words start at index 2, so for "orvena2 set body marker tool b01 m02 1 2 3" with 5 name
    // words the values start at index 7.
    const int valueFrom = 2 + nameWords;
    if (cmd.words.size() <= valueFrom) {
        reply = SimController::errorReply(-6, "missing value");
        return true;
    }
    if (values > 0) {
        // target_type carries one word that need not be numeric; the other counted parameters must
        // be numbers.
        const bool numeric = cmd.word(3) != "target_type";
        if (cmd.words.size() != valueFrom + values || (numeric && !allNumbers(cmd.words, valueFrom))) {
            reply = SimController::errorReply(-6, "bad value");
            return true;
        }
    }
    const simwords::Word &first = cmd.words.at(2);
    const simwords::Word &last = cmd.words.at(valueFrom - 1);
    // Takes the key as the original text span from the first to the last name word, so the name's
    // own spacing is kept; the value is the rest of the line from valueFrom.
    sim_.store().put(cmd.line.mid(first.start, last.end - first.start), cmd.restFrom(valueFrom));
    reply = SimController::okReply();
    return true;
}

bool BodySim::handleSet(const SimCommand &cmd, QByteArray &reply)
{
    // "set bodycal reference <value>": two name words, free value.
    if (cmd.word(2) == "bodycal")
        return store(cmd, 2, 0, reply);
    // "set measurementtool tip_residual bNN <value>": three name words and one numeric value.
    if (cmd.word(2) == "measurementtool")
        return store(cmd, 3, 1, reply);
    // orvena2 set body <param> <type> bNN [mNN] values
    const QByteArray param = cmd.word(3);
    const bool perMarker = param == "marker" || param == "marker_cylinder" || param == "marker_emission";
    const bool perBody = param == "number_of_marker" || param == "target_type" || param == "desc"
        || param == "min_number_of_stereo_markers";
    if (!perMarker && !perBody)
        return false;   // other body settings: the parameter store
    // A per-marker name is body, param, type, bNN and mNN, five words; a per-body name has four.
    return store(cmd, perMarker ? 5 : 4, valueCount(param), reply);
}

bool BodySim::handleGet(const SimCommand &cmd, QByteArray &reply)
{
    // The key is everything after "orvena2 get", matching how store() keys its sets.
    const auto value = sim_.store().value(cmd.restFrom(2));
    if (value) {
        reply = SimController::getReply(cmd, *value);
        return true;
    }
    // A marker of the body without such data: zeros. Beyond the body's
    // markers the parameter is unknown.
    int count = 0;
    int marker = 0;
    if (cmd.word(2) == "bodycal" && cmd.words.size() == 5) {
        count = sim_.store().value("bodycal new_number_of_marker").value_or("0").trimmed().toInt();
        // Drops the first character of the normalized marker word, e.g. "m03" gives 3.
        marker = simwords::normalizeWord(cmd.word(4)).mid(1).toInt();
    } else if (cmd.word(2) == "body" && cmd.words.size() == 7) {
        // With a count of 4, markers m01..m04 read as zeros and m05 is unknown.
        count = sim_.store().value("body number_of_marker " + cmd.word(4) + " " + cmd.word(5))
                    .value_or("0").trimmed().toInt();
        marker = simwords::normalizeWord(cmd.word(6)).mid(1).toInt();
    }
    if (marker < 1 || marker > count)
        return false;
    // Four zero fields, for cylinder and emission data alike.
    reply = SimController::getReply(cmd, "0.000 0.000 0.000 0.000");
    return true;
}
