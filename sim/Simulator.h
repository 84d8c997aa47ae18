// Base of the small simulators that give the simulated Controller its
// stateful behaviour. A simulator names the command word prefixes it answers
// (e.g. {"orvena2", "tracking", "start"}); SimController dispatches a command to
// the simulator with the longest matching prefix. Identifier words compare
// like "c01" == "c1". To add one: derive, implement, and add one line to
// addStandardSimulators() in SimulatorList.cpp.
#pragma once

#include "SimTypes.h"

#include <QByteArray>
#include <QVector>

class SimController;

class Simulator
{
public:
    explicit Simulator(SimController &sim) : sim_(sim) {}
    virtual ~Simulator() = default;

    virtual QVector<QVector<QByteArray>> prefixes() const = 0;
    // Answers `cmd` into `reply` (without the NUL); false lets the next
    // matching simulator or the parameter store answer it.
    virtual bool handle(const SimCommand &cmd, QByteArray &reply) = 0;
    // An extra control-channel request (the line without "\n"); false when not ours.
    virtual bool control(const QByteArray &line, QByteArray &replyLine)
    {
        Q_UNUSED(line);
        Q_UNUSED(replyLine);
        return false;
    }

protected:
    SimController &sim_;
};
