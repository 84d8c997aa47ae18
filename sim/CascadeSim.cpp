/*
 * Serves the master's cascade commands by reading and rewriting the slave lists held in the shared
 * parameter store, so any other reader of those keys sees each change at once. handle splits into
 * get queries and actions. Actions load both lists with list(), edit them in memory and write them
 * back whole with writeList(). A scan is only a start time on the simulated clock: while
 * scanning() holds, the scanned count reads -1, and afterwards the store's own count answers.
 * Per-address queries prefer a stored value and fall back to what the lists and the scan
 * descriptions hold.
 */
#include "CascadeSim.h"

#include "SimController.h"

namespace {

const char kConnectedCount[] = "cascade number_of_connected_slaves";
const char kConnectedItem[] = "cascade connected_slave d";
const char kScannedCount[] = "cascade number_of_scanned_slaves";
const char kScannedItem[] = "cascade scanned_slave d";

// Zero-padded item suffix: 7 gives "07" and 12 gives "12"; a three-digit number stays unpadded and
// is not cut.
QByteArray two(int n)
{
    return QByteArray::number(n).rightJustified(2, '0');
}

} // namespace

CascadeSim::CascadeSim(SimController &sim) : Simulator(sim) {}

QVector<QVector<QByteArray>> CascadeSim::prefixes() const
{
    return {{"orvena2", "cascade", "scan_slaves"},
            {"orvena2", "cascade", "add_slave"},
            {"orvena2", "cascade", "sub_slave"},
            {"orvena2", "cascade", "add_scanned_slave"},
            {"orvena2", "get", "cascade", "number_of_scanned_slaves"},
            {"orvena2", "get", "cascade", "connected_slave_available"},
            {"orvena2", "get", "system", "hostname_slave"}};
}

bool CascadeSim::scanning() const
{
    // A negative start means no scan has been started yet.
    if (scanStart_ < 0.0)
        return false;
    // The length is read on every call, so changing it takes effect during a running scan; an
    // absent value means 1.0 s and a non-numeric one means 0. Example: a start at 10.0 with length
    // 1.0 is still scanning at 10.5 and done at 11.0.
    const double length = sim_.store().value("sim cascade scan_seconds").value_or("1.0").trimmed().toDouble();
    return sim_.clock().seconds() - scanStart_ < length;
}

QList<QByteArray> CascadeSim::list(const char *countName, const char *itemName) const
{
    const ParameterStore &store = sim_.store();
    // A missing or non-numeric count gives 0, and the clamp to 99 keeps the two-digit suffixes in
    // range. Missing items come back as empty entries, so positions still match the count.
    const int count = qBound(0, store.value(countName).value_or("0").trimmed().toInt(), 99);
    QList<QByteArray> items;
    for (int i = 1; i <= count; ++i)
        items << store.value(QByteArray(itemName) + two(i)).value_or(QByteArray()).trimmed();
    return items;
}

void CascadeSim::writeList(const char *countName, const char *itemName, const QList<QByteArray> &items)
{
    ParameterStore &store = sim_.store();
    // Only the new count and the current items are written; keys left past a shrunken list stay in
    // the store but lie beyond the count, so list() never reads them.
    store.put(countName, QByteArray::number(items.size()));
    for (int i = 0; i < items.size(); ++i)
        store.put(QByteArray(itemName) + two(i + 1), items.at(i));
}

// The host name the lists know for an address: the first word of its scan description.
QByteArray CascadeSim::hostOf(const QByteArray &address) const
{
    const auto desc = sim_.store().value("cascade scanned_slave_controller " + address);
    if (!desc || desc->trimmed().isEmpty())
        return QByteArray();
    // A description "d05 added" gives "d05".
    return desc->trimmed().split(' ').first();
}

bool CascadeSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    ParameterStore &store = sim_.store();
    if (cmd.word(1) == "get") {
        // Only the count query is taken over, and only while a scan runs.
        if (cmd.word(3) == "number_of_scanned_slaves") {
            if (cmd.words.size() != 4)
                return false;
            if (!scanning())
                return false;   // the store's count
            reply = SimController::getReply(cmd, "-1");
            return true;
        }
        // Every other get names exactly one address: orvena2 get GROUP PARAM ADDR.
        if (cmd.words.size() != 5)
            return false;
        const QByteArray address = cmd.word(4);
        // For example "cascade connected_slave_available d03"; a value stored under this key
        // overrides the answer derived from the lists.
        const QByteArray key = cmd.word(2) + ' ' + cmd.word(3) + ' ' + address;
        if (const auto stored = store.value(key)) {
            reply = SimController::getReply(cmd, *stored);
            return true;
        }
        if (cmd.word(3) == "connected_slave_available") {
            reply = SimController::getReply(cmd, list(kConnectedCount, kConnectedItem).contains(address) ? "yes" : "no");
            return true;
        }
        // Only hostname_slave gets here; with no scan description it answers unknown parameter.
        const QByteArray host = hostOf(address);
        reply = host.isEmpty() ? SimController::unknownParameterReply() : SimController::getReply(cmd, host);
        return true;
    }

    const QByteArray what = cmd.word(2);
    if (what == "scan_slaves") {
        if (cmd.words.size() != 3)
            return false;
        // Restarting a scan that is still running just moves its start time.
        scanStart_ = sim_.clock().seconds();
        reply = SimController::okReply();
        return true;
    }
    if (cmd.words.size() != 4)
        return false;
    const QByteArray id = cmd.word(3);
    QList<QByteArray> connected = list(kConnectedCount, kConnectedItem);
    QList<QByteArray> scanned = list(kScannedCount, kScannedItem);
    if (what == "add_scanned_slave") {
        // Duplicates and connected addresses are ignored but still answered ok. For a new
        // candidate "d05" the description defaults to "d05 added" and availability to yes, and
        // neither default overwrites an existing value.
        if (!scanned.contains(id) && !connected.contains(id)) {
            scanned << id;
            if (!store.contains("cascade scanned_slave_controller " + id))
                store.put("cascade scanned_slave_controller " + id, id + " added");
            if (!store.contains("cascade scanned_slave_available " + id))
                store.put("cascade scanned_slave_available " + id, "yes");
            writeList(kScannedCount, kScannedItem, scanned);
        }
    } else if (what == "add_slave") {
        // Adding twice keeps one entry, and the address leaves the candidates whether or not it
        // was ever scanned.
        if (!connected.contains(id))
            connected << id;
        scanned.removeAll(id);
        writeList(kConnectedCount, kConnectedItem, connected);
        writeList(kScannedCount, kScannedItem, scanned);
    } else if (what == "sub_slave") {
        // Only the first occurrence is removed; an address that is not connected gets an error and
        // leaves both lists unchanged.
        if (!connected.removeOne(id)) {
            reply = SimController::errorReply(-13, "slave not connected");
            return true;
        }
        if (!scanned.contains(id))
            scanned << id;
        writeList(kConnectedCount, kConnectedItem, connected);
        writeList(kScannedCount, kScannedItem, scanned);
    } else {
        return false;
    }
    reply = SimController::okReply();
    return true;
}
