// The measurement tool plug-in's windows in-process against orvena2-sim: a
// link to a fresh sim at a chosen protocol version, recorders of the event
// display and of the link's boxes, and helpers to read what crossed the wire.
#pragma once

#include "BackendVersions.h"
#include "IOManagerUdpTcp.h"
#include "LinkSpies.h"
#include "ModalAnswerer.h"
#include "SimFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPair>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

class MtRig
{
public:
    SimFixture sim;
    BoxSpy boxes;
    BusSpy bus;
    std::unique_ptr<IOManagerUdpTcp> io;
    BackendVersions versions;
    unsigned short localPort = 0;
    QString error;

    // Parameters are set in the sim before the link exists; the log starts empty.
    bool start(int protocolMinor, const QList<QPair<QString, QString>> &params = {}, double clockScale = 1.0)
    {
        if (!sim.start()) {
            error = sim.lastError();
            return false;
        }
        sim.setParam(QStringLiteral("system protocol_version"), QStringLiteral("v1.%1").arg(protocolMinor));
        for (const auto &p : params) {
            if (!sim.setParam(p.first, p.second)) {
                error = QStringLiteral("cannot set ") + p.first;
                return false;
            }
        }
        io = std::make_unique<IOManagerUdpTcp>(&boxes);
        if (io->init(sim.address().toLatin1().constData(), sim.port(), &localPort) != 0) {
            error = QStringLiteral("no link");
            return false;
        }
        io->register_message_receiver("standard", &bus);
        versions.protocol_version = VersionInfo(1, protocolMinor, 0);
        versions.system_version = VersionInfo(2, 14, 1);
        if (!sim.setClockScale(clockScale)) {
            error = QStringLiteral("no clock");
            return false;
        }
        sim.clearLog();
        return true;
    }

    // The next "config is_changeable" query answers no: the active configuration is locked.
    bool lockOnce()
    {
        return sim.fault(QStringLiteral("error orvena2 set config is_changeable no @ orvena2 get config is_changeable"));
    }

    QStringList lines() { return sim.receivedLines(); }
    // Lines received that begin with prefix, in order.
    QStringList linesStartingWith(const QString &prefix)
    {
        QStringList out;
        for (const QString &l : sim.receivedLines())
            if (l.startsWith(prefix))
                out << l;
        return out;
    }
    // Every "orvena2 set" line, in order.
    QStringList sets() { return linesStartingWith(QStringLiteral("orvena2 set ")); }
};

// Processes events until the condition holds or the time is up.
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(5);
    }
    return true;
}

inline QString cellText(QTableWidget *t, int row, int column)
{
    QTableWidgetItem *item = t->item(row, column);
    return item ? item->text() : QString();
}

inline QColor cellColor(QTableWidget *t, int row, int column)
{
    QTableWidgetItem *item = t->item(row, column);
    return item ? item->background().color() : QColor();
}
