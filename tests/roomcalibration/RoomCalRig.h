// The room calibration dialogs against a fresh orvena2-sim: a link,
// recorders of the bus and of the link's boxes, a temporary home with the
// per-user folder, and helpers to run the modal dialogs with actions.
#pragma once

#include "BackendVersions.h"
#include "CalTestSupport.h"
#include "DialogRun.h"
#include "IOManagerUdpTcp.h"
#include "LinkSpies.h"
#include "SimFixture.h"
#include "TempHome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class RoomCalRig
{
public:
    TempHome home;
    SimFixture sim;
    BoxSpy boxes;
    BusSpy events;      // "standard"
    std::unique_ptr<IOManagerUdpTcp> io;
    BackendVersions versions;
    QWidget mainWindow;
    QTemporaryDir seedDir;

    ~RoomCalRig()
    {
        if (io)
            io->unregister_message_receiver("standard", &events);
    }

    // Starts the sim on the default seed plus `seedExtra` (seed lines appended
    // at its end, e.g. "[config x]" sections), with the protocol version, the
    // model and parameter overrides.
    bool start(int major, int minor, const QList<QPair<QString, QString>> &params = {},
               const QString &model = QStringLiteral("0"), const QByteArray &seedExtra = QByteArray())
    {
        QStringList args;
        if (!seedExtra.isEmpty()) {
            QFile base(QStringLiteral(ORVENA_SOURCE_DIR_FOR_TESTS "/sim/seeds/default.txt"));
            QFile seed(seedDir.filePath(QStringLiteral("seed.txt")));
            if (!base.open(QIODevice::ReadOnly) || !seed.open(QIODevice::WriteOnly))
                return false;
            seed.write(base.readAll() + "\n" + seedExtra + "\n");
            seed.close();
            args << QStringLiteral("--seed") << seed.fileName();
        }
        if (!sim.start(args))
            return false;
        if (!sim.setParam(QStringLiteral("system protocol_version"), QStringLiteral("v%1.%2").arg(major).arg(minor))
            || !sim.setParam(QStringLiteral("system model"), model))
            return false;
        for (const auto &p : params)
            if (!sim.setParam(p.first, p.second))
                return false;
        io = std::make_unique<IOManagerUdpTcp>(&boxes);
        unsigned short localPort = 0;
        if (io->init(sim.address().toLatin1().constData(), sim.port(), &localPort) != 0)
            return false;
        io->register_message_receiver("standard", &events);
        versions.protocol_version = VersionInfo(major, minor, 0);
        versions.model = model;
        mainWindow.setWindowIcon(QIcon(QStringLiteral(":/images/normal.png")));
        QDir().mkpath(home.path() + QStringLiteral("/.BEX/Orvena2"));
        sim.clearLog();
        return true;
    }

    QStringList lines() { return sim.receivedLines(); }
    QStringList linesStartingWith(const QString &prefix)
    {
        QStringList out;
        for (const QString &l : sim.receivedLines())
            if (l.startsWith(prefix))
                out << l;
        return out;
    }
    QString logPath() const { return home.path() + QStringLiteral("/.BEX/Orvena2/roomcal_out.txt"); }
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

// The first of `needles` that does not follow the ones before it in
// `haystack` (with the lines around where the search stopped), or an empty
// text when all appear in this order.
inline QString firstMissing(const QStringList &haystack, const QStringList &needles)
{
    int from = 0;
    for (const QString &n : needles) {
        const int at = haystack.indexOf(n, from);
        if (at < 0)
            return n + QStringLiteral("  [after: ") + haystack.mid(qMax(0, from - 3), 8).join(QStringLiteral(" | "))
                   + QLatin1Char(']');
        from = at + 1;
    }
    return QString();
}
