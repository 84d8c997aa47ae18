/*
 * Simulated time is the simulated value at the last scale change plus the real time since then,
 * multiplied by the scale, so rescaling never makes time jump.
 */
#include "SimClock.h"

SimClock::SimClock()
{
    real_.start();
}

double SimClock::seconds() const
{
    return baseSim_ + double(real_.nsecsElapsed() - baseRealNs_) * 1e-9 * scale_;
}

qint64 SimClock::realMs() const
{
    return real_.elapsed();
}

bool SimClock::setScale(double scale)
{
    if (!(scale > 0.0) || scale > 1e6)
        return false;
    baseSim_ = seconds();
    baseRealNs_ = real_.nsecsElapsed();
    scale_ = scale;
    return true;
}
