/*
 * Answers the navigation rod requests: the device slot limit, the head-target switch, each slot's
 * device text, the target parameters of a radio device, and a changed-devices flag. Slot words bNN
 * are checked against the stored maximum, while the reported maximum drops by one when
 * multiuser_with_head is yes. Target parameters live in a "sim navrod target <vendor> <model>
 * <serial>" entry found from the slot's bexwpan device and hold four numbers: max sync groups,
 * sync groups, max flash intensity, flash intensity. control adds or removes radio devices in the
 * store's list and sets changed_, which the next changed_bexwpan_devices get reports once and
 * clears.
 */
#include "NavrodSim.h"

#include "SimController.h"

namespace {

// Pads to two digits, so 3 gives "03" while 100 stays "100".
QByteArray two(int n)
{
    return QByteArray::number(n).rightJustified(2, '0');
}

int storeInt(const ParameterStore &store, const QByteArray &name, int fallback)
{
    bool ok = false;
    // A missing or non-numeric value gives the fallback; no range is applied here.
    const int v = store.value(name).value_or(QByteArray()).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// Serials compare as numbers when both are numbers ("00803" is 803).
bool sameSerial(const QByteArray &a, const QByteArray &b)
{
    // If either side is not a number they compare as text, so "A1" and "a1" differ.
    bool okA = false, okB = false;
    const qlonglong na = a.toLongLong(&okA);
    const qlonglong nb = b.toLongLong(&okB);
    return (okA && okB) ? na == nb : a == b;
}

} // namespace

QVector<QVector<QByteArray>> NavrodSim::prefixes() const
{
    return {{"orvena2", "get", "navrod", "max_number_of_devices"},
            {"orvena2", "set", "navrod", "multiuser_with_head"},
            {"orvena2", "get", "navrod", "device"},
            {"orvena2", "set", "navrod", "device"},
            {"orvena2", "get", "navrod", "changed_bexwpan_devices"},
            {"orvena2", "get", "navrod", "has_target_parameter"},
            {"orvena2", "get", "navrod", "target_max_sync_groups"},
            {"orvena2", "get", "navrod", "target_sync_groups"},
            {"orvena2", "get", "navrod", "target_max_flash_intensity"},
            {"orvena2", "get", "navrod", "target_flash_intensity"},
            {"orvena2", "set", "navrod", "target_sync_groups"},
            {"orvena2", "set", "navrod", "target_flash_intensity"}};
}

int NavrodSim::storedMax() const
{
    // Defaults to 4 devices and is clamped to 0..99.
    return qBound(0, storeInt(sim_.store(), "navrod max_number_of_devices", 4), 99);
}

int NavrodSim::effectiveMax() const
{
    const ParameterStore &store = sim_.store();
    int max = storedMax();
    // The head target takes one slot (the head targets' count itself
    // follows the device count, BodyAdminSim).
    if (store.value("navrod multiuser_with_head").value_or("no").trimmed() == "yes")
        max -= 1;
    return qMax(0, max);
}

int NavrodSim::slotOf(const QByteArray &word) const
{
    // Accepts b or B. The bound is the stored maximum, not the reported one, so the slot that the
    // head target takes is still addressable.
    if (word.size() < 2 || (word.at(0) != 'b' && word.at(0) != 'B'))
        return 0;
    bool ok = false;
    const int n = word.mid(1).toInt(&ok);
    return (ok && n >= 1 && n <= storedMax()) ? n : 0;
}

QByteArray NavrodSim::targetKey(int slot) const
{
    const ParameterStore &store = sim_.store();
    // The device text must collapse to exactly "bexwpan <vendor> <model> <serial>"; "none" or a
    // navrod1 device has no target entry.
    const QList<QByteArray> words =
        store.value("navrod device b" + two(slot)).value_or("none").simplified().split(' ');
    if (words.size() != 4 || words.at(0) != "bexwpan")
        return QByteArray();
    // Find the device's line whatever the serial's zeros.
    const QByteArray prefix = "sim navrod target " + words.at(1) + ' ' + words.at(2) + ' ';
    // Scans every global parameter; the first match in iteration order is used.
    for (auto it = store.globalParameters().cbegin(); it != store.globalParameters().cend(); ++it) {
        const QByteArray &name = it.value().name;
        if (name.startsWith(prefix) && sameSerial(name.mid(prefix.size()), words.at(3)))
            return name;
    }
    return QByteArray();
}

bool NavrodSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    ParameterStore &store = sim_.store();
    const bool get = cmd.word(1) == "get";
    const QByteArray what = cmd.word(3);

    if (what == "max_number_of_devices") {
        if (cmd.words.size() != 4)
            return false;
        reply = SimController::getReply(cmd, QByteArray::number(effectiveMax()));
        return true;
    }
    if (what == "multiuser_with_head") {
        // The value must be exactly yes or no; any other form is out of range.
        if (cmd.words.size() != 5 || (cmd.word(4) != "yes" && cmd.word(4) != "no")) {
            reply = SimController::outOfRangeReply();
            return true;
        }
        store.put("navrod multiuser_with_head", cmd.word(4));
        // Turning the head target on lowers the device count to the new maximum; example: stored
        // maximum 4 with 4 devices leaves 3.
        if (storeInt(store, "navrod number_of_devices", 0) > effectiveMax())
            store.put("navrod number_of_devices", QByteArray::number(effectiveMax()));
        reply = SimController::okReply();
        return true;
    }
    if (what == "changed_bexwpan_devices") {
        if (!get || cmd.words.size() != 4)
            return false;
        // Read and clear: yes is reported once after control changes the radio list.
        reply = SimController::getReply(cmd, changed_ ? "yes" : "no");
        changed_ = false;
        return true;
    }

    // Slot is 0 when the fifth word is missing or outside 1 to the stored maximum.
    const int slot = slotOf(cmd.word(4));
    if (what == "device") {
        // A bad slot is out of range for both get and set.
        if (!slot) {
            reply = SimController::outOfRangeReply();
            return true;
        }
        const QByteArray name = "navrod device b" + two(slot);
        if (get) {
            if (cmd.words.size() != 5)
                return false;
            // Exactly as stored: a seed may keep blanks the report shows.
            reply = SimController::getReply(cmd, store.value(name).value_or("none"));
            return true;
        }
        // Accepted values: "none", "navrod1 <id>" or "bexwpan <vendor> <model> <serial>"; the text
        // is split on single blanks and stored as given.
        const QByteArray value = cmd.restFrom(5);
        const QList<QByteArray> words = value.split(' ');
        const bool valid = value == "none" || (words.size() == 2 && words.at(0) == "navrod1" && !words.at(1).isEmpty())
                           || (words.size() == 4 && words.at(0) == "bexwpan" && !words.at(3).isEmpty());
        if (!valid) {
            reply = SimController::outOfRangeReply();
            return true;
        }
        store.put(name, value);
        reply = SimController::okReply();
        return true;
    }

    // Target parameters of the device in the slot.
    const QByteArray key = slot ? targetKey(slot) : QByteArray();
    // Without a target entry, a valid has_target_parameter get with no pinned value answers no;
    // everything else is passed on to the store.
    if (key.isEmpty()) {
        if (what == "has_target_parameter" && get && slot && cmd.words.size() == 5
            && !store.contains("navrod has_target_parameter b" + two(slot))) {
            reply = SimController::getReply(cmd, "no");
            return true;
        }
        return false;   // the store answers (or refuses)
    }
    // A found entry with no value reads as "1 1 4 0", and a short value is padded with zeros to
    // four numbers.
    QList<QByteArray> values = store.value(key).value_or("1 1 4 0").simplified().split(' ');
    while (values.size() < 4)
        values << "0";
    if (what == "has_target_parameter") {
        if (!get || cmd.words.size() != 5)
            return false;
        reply = SimController::getReply(cmd, "yes");
        return true;
    }
    // Any other parameter name maps to index 3, the flash intensity.
    const int index = what == "target_max_sync_groups" ? 0
                      : what == "target_sync_groups"   ? 1
                      : what == "target_max_flash_intensity" ? 2
                                                             : 3;
    if (get) {
        if (cmd.words.size() != 5)
            return false;
        reply = SimController::getReply(cmd, values.at(index));
        return true;
    }
    // A set is bounded by the maximum stored just before it: sync groups 1..max sync groups, flash
    // intensity 0..max flash intensity. Example: "2 1 4 0" with flash 5 is out of range, with 3 it
    // becomes "2 1 4 3".
    bool ok = false;
    const int v = cmd.word(5).toInt(&ok);
    const int max = values.at(index - 1).toInt();
    if (cmd.words.size() != 6 || !ok || v < (index == 1 ? 1 : 0) || v > max) {
        reply = SimController::outOfRangeReply();
        return true;
    }
    values[index] = QByteArray::number(v);
    // The value is written back with single blanks, even if it was stored otherwise.
    store.put(key, values.join(' '));
    reply = SimController::okReply();
    return true;
}

QList<QByteArray> NavrodSim::radioDevices() const
{
    const ParameterStore &store = sim_.store();
    // The count is clamped to 0..99, and a missing entry within it reads as "none".
    const int count = qBound(0, storeInt(store, "navrod number_of_bexwpan_devices", 0), 99);
    QList<QByteArray> out;
    for (int i = 1; i <= count; ++i)
        out << store.value("navrod bexwpan_device d" + two(i)).value_or("none").trimmed();
    return out;
}

void NavrodSim::writeRadioDevices(const QList<QByteArray> &list)
{
    ParameterStore &store = sim_.store();
    // The count always matches the list; entries past a shrunk list remain stored but outside the
    // count.
    store.put("navrod number_of_bexwpan_devices", QByteArray::number(list.size()));
    for (int i = 0; i < list.size(); ++i)
        store.put("navrod bexwpan_device d" + two(i + 1), list.at(i));
}

bool NavrodSim::control(const QByteArray &line, QByteArray &replyLine)
{
    const QList<QByteArray> words = line.simplified().split(' ');
    if (words.value(0) != "navrod")
        return false;
    QList<QByteArray> list = radioDevices();
    // radio_on appends without checking for a duplicate serial, and gives the model a description
    // if none is stored.
    if (words.value(1) == "radio_on" && words.size() == 5) {
        list << words.mid(2).join(' ');
        ParameterStore &store = sim_.store();
        const QByteArray desc = "bexwpan device_model_desc " + words.at(2) + ' ' + words.at(3);
        if (!store.contains(desc))
            store.put(desc, "\"Navrod radio\"");
    } else if (words.value(1) == "radio_off" && words.size() == 3) {
        // radio_off removes every entry whose third word, the serial, matches numerically; if none
        // matched the store is left untouched.
        const int before = list.size();
        for (int i = list.size() - 1; i >= 0; --i)
            if (sameSerial(list.at(i).split(' ').value(2), words.at(2)))
                list.removeAt(i);
        if (list.size() == before) {
            replyLine = "err no such device";
            return true;
        }
    } else {
        replyLine = "err expected: navrod radio_on <vendor> <model> <serial> | navrod radio_off <serial>";
        return true;
    }
    // Only a successful change reaches here, so only it sets the changed flag.
    writeRadioDevices(list);
    changed_ = true;
    replyLine = "ok";
    return true;
}
