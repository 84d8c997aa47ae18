/*
 * Keeps the tactile device list and the mapping from hand to device in the shared parameter store,
 * and answers the tactile fingertracking commands from it. handle dispatches on the parameter word
 * and passes the cases that need checks to setDeviceOfBody and testFinger. hands(), devices() and
 * deviceOfBody() re-read the store on every call. Control lines change the list through devices()
 * and writeDevices() and set changed_, which the next changed_tactile_devices get reports and then
 * clears.
 */
#include "TactileSim.h"

#include "SimController.h"
#include "SimWords.h"

namespace {

const int kMaxHands = 99;
const int kMaxDevices = 99;

// Zero padding to two digits: 3 gives "03", while 12 and 100 stay as they are.
QByteArray two(int n)
{
    return QByteArray::number(n).rightJustified(2, '0');
}

QByteArray bodyKey(int body)
{
    return "fingertracking tactile_device_of_body b" + two(body);
}

} // namespace

QVector<QVector<QByteArray>> TactileSim::prefixes() const
{
    return {{"orvena2", "get", "fingertracking", "tactile_device_of_body"},
            {"orvena2", "set", "fingertracking", "tactile_device_of_body"},
            {"orvena2", "get", "fingertracking", "body_of_tactile_device"},
            {"orvena2", "get", "fingertracking", "changed_tactile_devices"},
            {"orvena2", "set", "fingertracking", "tactile_enabled"},
            {"orvena2", "fingertracking", "test_tactile_finger"}};
}

int TactileSim::hands() const
{
    // A missing or non-numeric count gives 0 hands, because toInt returns 0 on failure.
    return qBound(0, sim_.store().value("fingertracking number_of_hands").value_or("0").trimmed().toInt(), kMaxHands);
}

int TactileSim::bodyNumber(const QByteArray &word) const
{
    // After normalizing, "b" followed by a number from 1 to hands() gives that number: with 2
    // hands, "b02" gives 2 and "b03" gives 0.
    const QByteArray w = simwords::normalizeWord(word);
    if (!w.startsWith('b'))
        return 0;
    bool ok = false;
    const int body = w.mid(1).toInt(&ok);
    return ok && body >= 1 && body <= hands() ? body : 0;
}

QList<QByteArray> TactileSim::devices() const
{
    const ParameterStore &store = sim_.store();
    const int count =
        qBound(0, store.value("fingertracking number_of_tactile_devices").value_or("0").trimmed().toInt(), kMaxDevices);
    QList<QByteArray> out;
    // Entries are simplified so that they compare equal to the simplified command values. A
    // missing entry gives an empty string, so the list length still equals the count.
    for (int i = 1; i <= count; ++i)
        out << store.value("fingertracking tactile_device d" + two(i)).value_or(QByteArray()).simplified();
    return out;
}

void TactileSim::writeDevices(const QList<QByteArray> &list)
{
    ParameterStore &store = sim_.store();
    // The count and d01..dNN are rewritten. When the list shrinks, entries past the new count stay
    // in the store, but devices() no longer reads them.
    store.put("fingertracking number_of_tactile_devices", QByteArray::number(list.size()));
    for (int i = 0; i < list.size(); ++i)
        store.put("fingertracking tactile_device d" + two(i + 1), list.at(i));
}

QByteArray TactileSim::deviceOfBody(int body) const
{
    // A body with no entry reads as none.
    return sim_.store().value(bodyKey(body)).value_or("none").simplified();
}

bool TactileSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    // test_tactile_finger has no get or set word, so its parameter is at word 2; all the others
    // have it at word 3.
    const QByteArray what = cmd.word(cmd.word(1) == "fingertracking" ? 2 : 3);
    if (what == "changed_tactile_devices") {
        // Read and clear: after a change, the first query answers yes and later ones answer no
        // until the next control change.
        reply = SimController::getReply(cmd, changed_ ? "yes" : "no");
        changed_ = false;
        return true;
    }
    if (what == "test_tactile_finger")
        return testFinger(cmd, reply);
    if (what == "tactile_enabled") {
        const QByteArray v = cmd.word(4);
        if (cmd.words.size() != 5 || (v != "yes" && v != "no")) {
            reply = SimController::outOfRangeReply();
            return true;
        }
        // The checks run in order: value, availability, then the sim switch. Any refusal leaves
        // tactile_enabled unchanged.
        if (sim_.store().value("fingertracking tactile_available").value_or("no").trimmed() != "yes") {
            reply = SimController::errorReply(-7, "tactile feedback not available");
            return true;
        }
        if (sim_.store().value("sim fingertracking tactile_switch").value_or("").trimmed() == "refuse") {
            reply = SimController::errorReply(-8, "tactile feedback cannot be switched");
            return true;
        }
        sim_.store().put("fingertracking tactile_enabled", v);
        reply = SimController::okReply();
        return true;
    }
    if (what == "body_of_tactile_device") {
        // "bexwpan <vendor> <model> <serial>" → the existing hand using it, or none.
        const QByteArray device = cmd.restFrom(4).simplified();
        QByteArray body = "none";
        // Only bodies 1..hands() are searched and the first match wins, so a device mapped only to
        // a body beyond the hand count reads as none.
        for (int b = 1; b <= hands(); ++b)
            if (deviceOfBody(b) == device) {
                body = "b" + two(b);
                break;
            }
        reply = SimController::getReply(cmd, body);
        return true;
    }
    if (cmd.word(1) == "set")
        return setDeviceOfBody(cmd, reply);
    // get tactile_device_of_body bNN
    const int body = cmd.words.size() == 5 ? bodyNumber(cmd.word(4)) : 0;
    if (body == 0) {
        reply = SimController::outOfRangeReply();
        return true;
    }
    if (!sim_.store().contains(bodyKey(body)))
        return false;   // the store's own answer for a body never given a device
    reply = SimController::getReply(cmd, deviceOfBody(body));
    return true;
}

bool TactileSim::setDeviceOfBody(const SimCommand &cmd, QByteArray &reply)
{
    const int body = bodyNumber(cmd.word(4));
    const QByteArray value = cmd.restFrom(5).simplified();
    if (body == 0) {
        reply = SimController::outOfRangeReply();
        return true;
    }
    // "none" frees the hand without further checks. Any other value must start with "bexwpan",
    // have four words and be in the device list.
    if (value != "none") {
        if (!value.startsWith("bexwpan ") || value.split(' ').size() != 4 || !devices().contains(value)) {
            reply = SimController::errorReply(-4, "unknown tactile device");
            return true;
        }
        // Setting the device a hand already has is allowed, because the hand itself is skipped.
        for (int b = 1; b <= hands(); ++b)
            if (b != body && deviceOfBody(b) == value) {
                reply = SimController::errorReply(-5, "tactile device in use");
                return true;
            }
    }
    sim_.store().put(bodyKey(body), value);
    reply = SimController::okReply();
    return true;
}

bool TactileSim::testFinger(const SimCommand &cmd, QByteArray &reply)
{
    // test_tactile_finger bNN fN <gain 0..1>
    const int body = cmd.words.size() == 6 ? bodyNumber(cmd.word(3)) : 0;
    bool fingerOk = false, gainOk = false;
    // The finger word is "f" and a number from 1 to 5: "f3" gives 3, and "f6" is out of range.
    const int finger = cmd.word(4).startsWith('f') ? cmd.word(4).mid(1).toInt(&fingerOk) : 0;
    const double gain = cmd.word(5).toDouble(&gainOk);
    if (body == 0 || !fingerOk || finger < 1 || finger > 5 || !gainOk || gain < 0.0 || gain > 1.0) {
        reply = SimController::outOfRangeReply();
        return true;
    }
    // Even with feedback enabled, a hand without a device gets error -7.
    if (sim_.store().value("fingertracking tactile_enabled").value_or("no").trimmed() != "yes"
        || deviceOfBody(body) == "none") {
        reply = SimController::errorReply(-7, "no tactile feedback for this hand");
        return true;
    }
    reply = SimController::okReply();
    return true;
}

bool TactileSim::control(const QByteArray &line, QByteArray &replyLine)
{
    // The line is simplified first, so repeated spaces do not change the word count.
    const QList<QByteArray> words = line.simplified().split(' ');
    if (words.value(0) != "fingertracking"
        || (words.value(1) != "add_tactile_device" && words.value(1) != "remove_tactile_device"))
        return false;
    QList<QByteArray> list = devices();
    if (words.value(1) == "add_tactile_device" && words.size() == 5) {
        if (list.size() >= kMaxDevices) {
            replyLine = "err too many devices";
            return true;
        }
        // Adding an existing device appends a second entry with the same words.
        list << "bexwpan " + words.mid(2).join(' ');
    } else if (words.value(1) == "remove_tactile_device" && words.size() == 3) {
        const int before = list.size();
        // Walking backwards keeps the indices valid while removing, and every entry whose serial
        // (word 3) matches is removed, not only the first.
        for (int i = list.size() - 1; i >= 0; --i) {
            if (list.at(i).split(' ').value(3) != words.at(2))
                continue;
            // A hand that used the device has none any more.
            for (int b = 1; b <= kMaxHands; ++b)
                if (sim_.store().contains(bodyKey(b)) && deviceOfBody(b) == list.at(i))
                    sim_.store().put(bodyKey(b), "none");
            list.removeAt(i);
        }
        // An unchanged size means no entry had that serial, and nothing is written.
        if (list.size() == before) {
            replyLine = "err no such device";
            return true;
        }
    } else {
        replyLine = "err expected: fingertracking add_tactile_device <vendor> <model> <serial> | "
                    "fingertracking remove_tactile_device <serial>";
        return true;
    }
    // The count and every entry are rewritten, so removing from the middle shifts later devices
    // down one dNN slot.
    writeDevices(list);
    changed_ = true;
    replyLine = "ok";
    return true;
}
