/*
 * Simulates the Controller's system, BIOS and camera update commands. Update data arrives as
 * numbered packets. packet() checks that each packet continues the open stream for its target and
 * word, decodes its text chunk and appends the bytes; on the last packet it records the whole
 * stream and resets it. handle() keeps one stream for system updates and one per camera, and takes
 * delays, replies and new version values from "sim ..." parameters. control() lists or clears the
 * finished records.
 */
#include "UpdateSim.h"

#include "SimController.h"
#include "chunk_codec.h"

#include <QCryptographicHash>

QVector<QVector<QByteArray>> UpdateSim::prefixes() const
{
    return {{"orvena2", "set", "system", "update"},
            {"orvena2", "set", "system", "ctupdt"},
            {"orvena2", "set", "system", "redirect_update"},
            {"orvena2", "set", "system", "bios_update"},
            {"orvena2", "set", "camera", "update"}};
}

QByteArray UpdateSim::simParam(const QByteArray &name, const QByteArray &fallback) const
{
    // A missing, empty or whitespace-only value counts as unset and yields the fallback.
    const auto v = sim_.store().value(name);
    return v && !v->trimmed().isEmpty() ? v->trimmed() : fallback;
}

void UpdateSim::delaySeconds(double seconds)
{
    // Simulated seconds are divided by the clock scale: 5 s at scale 2 delays the reply by 2500
    // ms; a scale of zero or less counts as 1.
    const double scale = sim_.clock().scale();
    sim_.delayReply(int(seconds * 1000.0 / (scale > 0 ? scale : 1.0)));
}

bool UpdateSim::packet(Stream &s, const QByteArray &target, const QByteArray &word, const QByteArray &nText,
                       const QByteArray &iText, const QByteArray &chunk, QByteArray &reply, bool *last)
{
    *last = false;
    bool okN = false, okI = false;
    const int n = nText.toInt(&okN);
    const int i = iText.toInt(&okI);
    // Packets are numbered i of n from 1; a non-numeric value, or an i outside 1..n, is refused
    // without touching the open stream.
    if (!okN || !okI || n < 1 || i < 1 || i > n) {
        reply = SimController::errorReply(-1, "bad update packet");
        return true;
    }
    // Packet 1 always starts a fresh stream, dropping any unfinished one, so a restarted upload
    // needs no clearing first.
    if (i == 1) {
        s = Stream();
        s.target = target;
        s.word = word;
        s.count = n;
    } else if (s.count != n || s.next != i || s.target != target || s.word != word) {
        s = Stream();
        reply = SimController::errorReply(-2, "update packet out of order");
        return true;
    }
    // The buffer is sized at 6 bits per text character: a 40-character chunk gets 30 bytes.
    const int room = (chunk.size() * 6) / 8;
    QByteArray data(room, '\0');
    // A decode failure drops the whole stream, not just this packet.
    if (room > 0 && _ascii2dat(reinterpret_cast<unsigned char *>(data.data()), chunk.constData()) < 0) {
        s = Stream();
        reply = SimController::errorReply(-3, "bad update data");
        return true;
    }
    s.bytes += data;
    s.next = i + 1;
    reply = SimController::okReply();
    if (i == n) {
        *last = true;
        records_.append({s.target, s.word, s.count, s.bytes});
        s = Stream();
    }
    return true;
}

bool UpdateSim::handle(const SimCommand &cmd, QByteArray &reply)
{
    const QByteArray what = cmd.word(3);
    if (cmd.word(2) == "system" && what == "redirect_update") {
        const QByteArray to = cmd.word(4);
        if (to.isEmpty()) {
            reply = SimController::errorReply(-1, "missing address");
            return true;
        }
        redirect_ = to;
        reply = SimController::okReply();
        return true;
    }
    if (cmd.word(2) == "system" && what == "bios_update") {
        if (cmd.words.size() > 4)
            return false;   // "bios_update available" and the like are plain parameters
        delaySeconds(simParam("sim bios_update delay", "5").toDouble());
        reply = simParam("sim bios_update reply", SimController::okReply());
        return true;
    }
    if (cmd.word(2) == "system") {
        // A redirect other than "none" sends the stream to "slave:" plus the address, which also
        // keeps it apart in the records.
        const QByteArray target = redirect_ == "none" ? QByteArray("master") : "slave:" + redirect_;
        bool last = false;
        // packet() always fills `reply`; only on the last packet does the version and delay
        // handling below run.
        packet(controller_, target, what, cmd.word(4), cmd.word(5), cmd.word(6), reply, &last);
        if (!last)
            return true;
        delaySeconds(simParam("sim update last_delay", "2").toDouble());
        const QByteArray suffix = redirect_ == "none" ? QByteArray() : "_slave " + redirect_;
        // "update" sets the firmware version, every other word here ("ctupdt") the controller
        // version; an empty parameter leaves the version as it was.
        if (what == "update") {
            const QByteArray v = simParam("sim update firmware_version", QByteArray());
            if (!v.isEmpty())
                sim_.store().put("system version" + suffix, v);
        } else {
            const QByteArray v = simParam("sim update controller_version", QByteArray());
            if (!v.isEmpty())
                sim_.store().put("system controller_version" + suffix, v);
        }
        return true;
    }
    // Cameras: "orvena2 set camera update cNN P e text".
    const QByteArray camera = cmd.word(4);
    int index = -1;
    for (int k = 0; k < cameras_.size(); ++k)
        if (cameras_.at(k).target == "camera:" + camera)
            index = k;
    if (index < 0) {
        cameras_.append(Stream());
        index = cameras_.size() - 1;
        cameras_[index].target = "camera:" + camera;
    }
    bool last = false;
    packet(cameras_[index], "camera:" + camera, "camera", cmd.word(5), cmd.word(6), cmd.word(7), reply, &last);
    if (last) {
        const QByteArray refusal = simParam("sim update camera_refuse " + camera, QByteArray());
        // The refusal replaces the ok reply, but the stream is already recorded and the version
        // stays unchanged.
        if (!refusal.isEmpty()) {
            reply = refusal;
            return true;
        }
        const QByteArray v = simParam("sim update camera_version", QByteArray());
        if (!v.isEmpty())
            sim_.store().put("camera version " + camera, v);
    }
    return true;
}

bool UpdateSim::control(const QByteArray &line, QByteArray &replyLine)
{
    if (line == "update clear") {
        records_.clear();
        replyLine = "ok";
        return true;
    }
    if (line != "update streams")
        return false;
    // Gives the record count, then per record the target, word, packet count, byte count and SHA-1
    // of the bytes in hex.
    replyLine = "ok " + QByteArray::number(records_.size());
    for (const Record &r : records_)
        replyLine += " | " + r.target + ' ' + r.word + ' ' + QByteArray::number(r.count) + ' '
                     + QByteArray::number(r.bytes.size()) + ' '
                     + QCryptographicHash::hash(r.bytes, QCryptographicHash::Sha1).toHex();
    return true;
}
