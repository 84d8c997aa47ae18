// A link to a fresh orvena2-sim with recorders of the bus and the link's
// boxes, and a watcher that answers the dialogs a calibration dialog opens
// (countdowns, message boxes) while the dialog under test runs modally.
#pragma once

#include "BackendVersions.h"
#include "IOManagerUdpTcp.h"
#include "LinkSpies.h"
#include "ModalAnswerer.h"
#include "SimFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class SimLink
{
public:
    SimFixture sim;
    BoxSpy boxes;
    BusSpy bus;
    std::unique_ptr<IOManagerUdpTcp> io;
    BackendVersions versions;

    bool start(double clockScale = 1.0)
    {
        if (!sim.start())
            return false;
        io = std::make_unique<IOManagerUdpTcp>(&boxes);
        unsigned short localPort = 0;
        if (io->init(sim.address().toLatin1().constData(), sim.port(), &localPort) != 0)
            return false;
        io->register_message_receiver("standard", &bus);
        versions.protocol_version = VersionInfo(1, 12, 0);
        if (!sim.setClockScale(clockScale))
            return false;
        sim.clearLog();
        return true;
    }

    // Lines received over TCP that begin with prefix.
    QStringList linesStartingWith(const QString &prefix)
    {
        QStringList out;
        for (const QString &l : sim.receivedLines())
            if (l.startsWith(prefix))
                out << l;
        return out;
    }
};

// Clicks a button by its text ('&' ignored) through the event loop.
inline bool clickButton(QWidget *w, const QString &text)
{
    return clickButtonByText(w, text);
}

// Ends every visible dialog after a while, so that a behaviour that would
// leave a modal dialog open forever makes its test fail instead of hang.
// Lives on the test's stack: it never fires into another test.
class Watchdog
{
public:
    explicit Watchdog(int ms)
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            fired_ = true;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QDialog *>(w))
                    if (d->isVisible())
                        d->done(QDialog::Rejected);
        });
        timer_.start(ms);
    }
    bool fired() const { return fired_; }

private:
    QTimer timer_;
    bool fired_ = false;
};
