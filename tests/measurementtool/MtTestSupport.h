// The measurement tool plug-in's windows in-process against orvena2-sim: the
// shared sim link rig at a chosen protocol version with a clock scale, and
// helpers to read what crossed the wire.
#pragma once

#include "ModalAnswerer.h"
#include "SimLinkRig.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPair>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

class MtRig : public SimLinkRig
{
public:
    QString error;

    // Parameters are set in the sim before the link exists; the log starts empty.
    bool start(int protocolMinor, const QList<QPair<QString, QString>> &params = {}, double clockScale = 1.0)
    {
        if (!startLink(1, protocolMinor, params)) {
            error = QStringLiteral("no sim link: ") + sim.lastError();
            return false;
        }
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
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 30000)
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
