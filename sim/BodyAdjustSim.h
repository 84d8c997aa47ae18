// A body's marker list as the body adjustment changes it on the Controller:
// "orvena2 body transform <type> bNN tx ty tz r11 r21 r31 r12 .. r33" (the
// rotation column by column) moves every stored marker to R·p + t and turns
// its emission and cylinder directions by R; "orvena2 body delete_marker
// <type> bNN mNN" removes one marker and renumbers the ones after it; a set
// of "body number_of_marker <type> bNN n" drops the markers beyond n or adds
// markers at the origin without emission. A body without markers, a rotation
// that is not one, or a marker outside the body is refused.
#pragma once

#include "Simulator.h"

class BodyAdjustSim : public Simulator
{
public:
    using Simulator::Simulator;
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;

private:
    bool transform(const SimCommand &cmd, QByteArray &reply);
    bool deleteMarker(const SimCommand &cmd, QByteArray &reply);
    bool setCount(const SimCommand &cmd, QByteArray &reply);
    int markerCount(const QByteArray &body) const;   // "<type> bNN"; -1 when unknown
};
