// Shared pieces of the widget suites: a link to a fresh orvena2-sim under a
// temporary HOME, a recording bus receiver, and a way to act inside a modal
// dialog's own event loop.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "MessageReceiver.h"
#include "SimFixture.h"
#include "TempHome.h"

class IOManager;
class IOManagerUdpTcp;
class QWidget;

// Records every bus message delivered to it.
class BusRecorder : public MessageReceiver
{
public:
    struct Message {
        int type;
        QString sender;
        QString text;
    };
    int transmit_message(int type, const char *sender, const char *text) override;
    QList<Message> messages;
};

// orvena2-sim on its own loopback address and a TCP link to it.
class SimLink
{
public:
    SimLink();
    ~SimLink();
    bool start(const QStringList &simArgs = {});
    IOManager *link() const;
    SimFixture &sim() { return sim_; }
    QString home() const { return home_.path(); }
    // How often `line` reached the sim over TCP since the last clearLog().
    int count(const QString &line);
    // The TCP lines since the last clearLog() that begin with `prefix`.
    QStringList linesStartingWith(const QString &prefix);

private:
    TempHome home_;
    SimFixture sim_;
    std::unique_ptr<IOManagerUdpTcp> link_;
};

// Runs `action` once `widget` is the active modal widget (inside its exec()).
// A guard for a slow machine, not a limit on the code: when the widget has
// not come up within guardMs, the action is dropped and the widget, if it
// shows by then, closed, so that the test fails instead of hanging.
void whenModal(QWidget *widget, std::function<void()> action, int guardMs = 60000);
