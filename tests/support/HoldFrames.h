// The frames of a point measurement's hold at the stand-in, and whether each
// of them reached the program. A loaded machine can lose a frame on its way
// (the link keeps the newest of the datagrams queued for it); a hold that
// lost its first or last frame spans less than its duration and fails, as
// the operator would see. Only such a hold may be measured again: a hold that
// failed with every frame delivered is a fault, and no retry may hide it.
#pragma once

#include "IOManager.h"
#include "Requester.h"
#include "SimFixture.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QTest>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <functional>

class HoldFrames : public Requester
{
public:
    // Records the numbers of the frames ("fr" lines) the link hands out.
    explicit HoldFrames(IOManager *io) : io_(io) { registered_ = change(true); }
    ~HoldFrames()
    {
        if (registered_)
            change(false);
    }
    HoldFrames(const HoldFrames &) = delete;
    HoldFrames &operator=(const HoldFrames &) = delete;

    bool isRegistered() const { return registered_; }

    int set_ascii_data(const char *, const char *line) override
    {
        if (!line || std::strncmp(line, "fr ", 3) != 0)
            return 0;
        char *end = nullptr;
        const unsigned long number = std::strtoul(line + 3, &end, 10);
        if (end == line + 3)
            return 0;
        QMutexLocker lock(&mutex_);
        seen_.insert(number);
        newest_ = qMax(newest_, number);
        ++count_;
        return 0;
    }
    void set_mea_started() override {}
    void set_mea_stopped() override {}

    // Waits until n more frames have been handed out, then lets the calls
    // they queued for the GUI run.
    bool waitFor(int n)
    {
        const int from = count();
        if (!QTest::qWaitFor([&] { return count() >= from + n; }, 30000))
            return false;
        QCoreApplication::processEvents();
        return true;
    }

    // Whether the last hold of tool `tool` (from 1) lost a frame on its way
    // to the program: 1 when one of its frames never arrived, 0 when all did,
    // -1 when the stand-in has no finished hold or no later frame came.
    int lostInLastHold(SimFixture &sim, int tool)
    {
        return lostInLastHold([&sim](const QString &request) { return sim.control(request); }, tool);
    }
    // The same with the stand-in's control requests answered by `ask`;
    // guardMs bounds each wait (for the hold's end, for a later frame).
    int lostInLastHold(const std::function<QString(const QString &)> &ask, int tool, int guardMs = 60000)
    {
        const QString request = QStringLiteral("mt hold frames b%1").arg(tool, 2, 10, QLatin1Char('0'));
        QString reply;
        if (!QTest::qWaitFor([&] { return (reply = ask(request)) != QLatin1String("err tool held"); }, guardMs))
            return -1;
        const QStringList words = reply.split(QLatin1Char(' '));
        bool okFirst = false;
        bool okLast = false;
        const unsigned long first = words.value(1).toULong(&okFirst);
        const unsigned long last = words.value(2).toULong(&okLast);
        if (words.size() != 3 || words.at(0) != QLatin1String("ok") || !okFirst || !okLast || last < first)
            return -1;
        // Once a later frame has been handed out, each earlier one either
        // was too or never will be.
        if (!QTest::qWaitFor([&] { return newest() > last; }, guardMs))
            return -1;
        QMutexLocker lock(&mutex_);
        for (unsigned long n = first; n <= last; ++n)
            if (!seen_.contains(n))
                return 1;
        return 0;
    }

private:
    int count() const
    {
        QMutexLocker lock(&mutex_);
        return count_;
    }
    unsigned long newest() const
    {
        QMutexLocker lock(&mutex_);
        return newest_;
    }
    // The link refuses a change of its requests while it hands out a line.
    bool change(bool on)
    {
        return QTest::qWaitFor(
            [&] { return (on ? io_->register_request("fr", this) : io_->unregister_request("fr", this)) == 0; },
            30000);
    }

    IOManager *io_;
    bool registered_ = false;
    mutable QMutex mutex_;
    QSet<unsigned long> seen_;
    unsigned long newest_ = 0;
    int count_ = 0;
};
