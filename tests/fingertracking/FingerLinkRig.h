// A link to a fresh sim for the finger tracking suites, optionally with the
// active configuration locked.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "SimLinkRig.h"

namespace {

struct FingerLinkRig : SimLinkRig {
    // "lock" locks the active configuration the way the Controller is locked: with a password.
    bool start(int major = 1, int minor = 21, const QList<QPair<QString, QString>> &params = {})
    {
        QList<QPair<QString, QString>> plain;
        bool lock = false;
        for (const auto &p : params) {
            if (p.first == "lock")
                lock = true;
            else
                plain << p;
        }
        if (!startLink(major, minor, plain))
            return false;
        char reply[IOManager::kReplySize] = "";
        if (lock && (io->execute_cmd(reply, "orvena2 set config new_password \"secret\"") != 0
                     || QByteArray(reply) != "orvena2 ok"))
            return false;
        sim.clearLog();
        return true;
    }
};

} // namespace
