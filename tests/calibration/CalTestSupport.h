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

// Watches the visible top-level widgets of one class and hands each new one
// to a handler, which is called again on every poll until it returns true.
class DialogWatcher : public QObject
{
public:
    struct Seen {
        QPointer<QWidget> widget;
        QString title;
        QString text;     // message box text, or the texts of the labels
        bool handled = false;
    };

    DialogWatcher(const char *className, std::function<bool(QWidget *, int index)> handler)
        : className_(className), handler_(std::move(handler))
    {
        connect(&timer_, &QTimer::timeout, this, &DialogWatcher::poll);
        timer_.start(10);
    }

    int count() const { return seen_.size(); }
    const QList<Seen> &seen() const { return seen_; }
    QStringList texts() const
    {
        QStringList out;
        for (const Seen &s : seen_)
            out << s.text;
        return out;
    }
    bool waitFor(int n, int timeoutMs = 10000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (count() < n && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return count() >= n;
    }

private:
    void poll()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || !w->inherits(className_))
                continue;
            int index = -1;
            for (int i = 0; i < seen_.size(); ++i)
                if (seen_.at(i).widget == w)
                    index = i;
            if (index < 0) {
                Seen s;
                s.widget = w;
                s.title = w->windowTitle();
                if (auto *box = qobject_cast<QMessageBox *>(w)) {
                    s.text = box->text();
                } else {
                    QStringList labels;
                    for (QLabel *l : w->findChildren<QLabel *>())
                        labels << l->text();
                    s.text = labels.join(QLatin1Char('|'));
                }
                seen_.append(s);
                index = seen_.size() - 1;
            }
            if (!seen_.at(index).handled && handler_)
                seen_[index].handled = handler_(w, index);
        }
    }

    const char *className_;
    std::function<bool(QWidget *, int)> handler_;
    QTimer timer_;
    QList<Seen> seen_;
};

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
