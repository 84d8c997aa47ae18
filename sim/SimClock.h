// Simulated time: runs `scale` times faster than real time, so that long
// Controller operations (calibrations) finish quickly in tests.
#pragma once

#include <QElapsedTimer>

class SimClock
{
public:
    SimClock();
    double seconds() const;            // simulated seconds since start
    qint64 realMs() const;             // real milliseconds since start (log times)
    double scale() const { return scale_; }
    bool setScale(double scale);       // false for a scale outside (0, 1e6]

private:
    QElapsedTimer real_;
    double baseSim_ = 0.0;             // simulated seconds at the last scale change
    qint64 baseRealNs_ = 0;
    double scale_ = 1.0;
};
