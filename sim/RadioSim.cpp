/*
 * Simulates the radio channel and the device list on top of the shared parameter store. Channel
 * and PAN ID share "bexwpan radio"; the list lives in "bexwpan number_of_devices" and "bexwpan
 * device dNN". A channel set is not applied at once: pendingPolls_ and nextChannel_ make the
 * following gets answer 0 until the count runs out, and only then does the stored channel change.
 * Control requests rewrite the list and raise changed_, which the next changed_devices query
 * reports and clears.
 */
#include "RadioSim.h"

#include "SimController.h"

#include <algorithm>

namespace {

// The channels a set may name; the same list is the cycle for the automatic choice.
const int kChannels[] = {13, 17, 18, 21, 22, 23, 24, 26};

// Two-digit slot number: 7 gives "07", 12 gives "12".
QByteArray two(int n)
{
    return QByteArray::number(n).rightJustified(2, '0');
}

} // namespace

QVector<QVector<QByteArray>> RadioSim::prefixes() const
{
    return {{"orvena2", "get", "bexwpan", "radio_channel"},
            {"orvena2", "set", "bexwpan", "radio_channel"},
            {"orvena2", "get", "bexwpan", "changed_devices"}};
}

int RadioSim::channel() const
{
    // Uses the first word of "bexwpan radio"; a missing parameter or a non-numeric first word
    // gives 0.
    return sim_.store().value("bexwpan radio").value_or("0").trimmed().split(' ').first().toInt();
}

void RadioSim::setChannel(int channel)
{
    ParameterStore &store = sim_.store();
    // Keeps the last word, the PAN ID, and replaces the channel: "18 0x0000" with channel 21
    // becomes "21 0x0000". A missing parameter gets PAN ID 0x0000.
    const QList<QByteArray> words = store.value("bexwpan radio").value_or("0 0x0000").trimmed().split(' ');
    store.put("bexwpan radio", QByteArray::number(channel) + ' ' + words.value(words.size() - 1, "0x0000"));
}

bool RadioSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    if (cmd.word(3) == "changed_devices") {
        if (cmd.words.size() != 4)
            return false;
        // Reading clears the flag, so only the first query after a change answers yes.
        reply = SimController::getReply(cmd, changed_ ? "yes" : "no");
        changed_ = false;
        return true;
    }
    if (cmd.word(1) == "get") {
        if (cmd.words.size() != 4)
            return false;
        // With 3 polls pending, the first three gets answer 0, the third of them also stores the
        // new channel, and the fourth answers that channel.
        if (pendingPolls_ > 0) {
            --pendingPolls_;
            reply = SimController::getReply(cmd, "0");
            if (pendingPolls_ == 0)
                setChannel(nextChannel_);
            return true;
        }
        reply = SimController::getReply(cmd, QByteArray::number(channel()));
        return true;
    }
    if (cmd.words.size() != 5)
        return false;
    bool ok = false;
    int wanted = cmd.word(4).toInt(&ok);
    // A word that is not an integer, or a positive number outside kChannels, is out of range; zero
    // and negative numbers ask for the automatic choice.
    if (!ok || (wanted > 0 && std::find(std::begin(kChannels), std::end(kChannels), wanted) == std::end(kChannels))) {
        reply = SimController::outOfRangeReply();
        return true;
    }
    if (wanted <= 0) {
        // Automatic choice: the next channel of the list after the current one.
        const int *at = std::find(std::begin(kChannels), std::end(kChannels), channel());
        // Current 18 gives 21; current 26, which is the last entry, or any channel not in the list
        // wraps to 13.
        wanted = (at == std::end(kChannels) || at + 1 == std::end(kChannels)) ? kChannels[0] : *(at + 1);
    }
    nextChannel_ = wanted;
    // The count is read from the store on every set, clamped to 0..1000, and defaults to 3. A set
    // while polls are still pending restarts the count with the new channel, and 0 applies the
    // channel at once.
    pendingPolls_ = qBound(0, sim_.store().value("sim bexwpan channel_polls").value_or("3").trimmed().toInt(), 1000);
    if (pendingPolls_ == 0)
        setChannel(wanted);
    reply = SimController::okReply();
    return true;
}

QList<QByteArray> RadioSim::devices() const
{
    const ParameterStore &store = sim_.store();
    // The count is clamped to 0..99, and a missing slot gives an empty entry.
    const int count = qBound(0, store.value("bexwpan number_of_devices").value_or("0").trimmed().toInt(), 99);
    QList<QByteArray> out;
    for (int i = 1; i <= count; ++i)
        out << store.value("bexwpan device d" + two(i)).value_or(QByteArray()).trimmed();
    return out;
}

// Slots above the new count stay in the store but are no longer read, because devices() stops at
// the count.
void RadioSim::writeDevices(const QList<QByteArray> &list)
{
    ParameterStore &store = sim_.store();
    store.put("bexwpan number_of_devices", QByteArray::number(list.size()));
    for (int i = 0; i < list.size(); ++i)
        store.put("bexwpan device d" + two(i + 1), list.at(i));
}

bool RadioSim::control(const QByteArray &line, QByteArray &replyLine)
{
    // Lines that do not start with "radio" return false, leaving the request to another handler.
    const QList<QByteArray> words = line.simplified().split(' ');
    if (words.value(0) != "radio")
        return false;
    QList<QByteArray> list = devices();
    if (words.value(1) == "add_device" && words.size() == 5) {
        const QByteArray identity = words.mid(2).join(' ');
        ParameterStore &store = sim_.store();
        // The model description is written only once per vendor and model, while version, free and
        // present are written for each device.
        const QByteArray typeKey = words.at(2) + ' ' + words.at(3);
        if (!store.contains("bexwpan device_model_desc " + typeKey))
            store.put("bexwpan device_model_desc " + typeKey, "\"Radio device\"");
        store.put("bexwpan device_version " + identity, "v1.0.0");
        store.put("bexwpan device_free " + identity, "yes");
        store.put("bexwpan device_present " + identity, "yes");
        list << identity;
    } else if (words.value(1) == "remove_device" && words.size() == 3) {
        const int before = list.size();
        // Compares the serial with the third word of each entry and removes every match.
        for (int i = list.size() - 1; i >= 0; --i)
            if (list.at(i).split(' ').value(2) == words.at(2))
                list.removeAt(i);
        if (list.size() == before) {
            replyLine = "err no such device";
            return true;
        }
    } else {
        replyLine = "err expected: radio add_device <vendor> <model> <serial> | radio remove_device <serial>";
        return true;
    }
    // Only accepted requests reach this point, so changed_ is raised once for each change to the
    // list.
    writeDevices(list);
    changed_ = true;
    replyLine = "ok";
    return true;
}
