// The custom body calibration's settings and take-over.
//
// Coordinate system types follow the target type last set ("orvena2 set
// bodycal target_type <word>", one of the "bodycal target_type_id tNN"): the
// ids of a target type are the words of the sim-only parameter "sim bodycal
// coordinate_types <target type>", their descriptions plain parameters
// ("bodycal coordinate_type_desc <id>"). Setting a target type whose list
// does not hold the current "bodycal coordinate_type" makes the list's first
// id current. "bodycal has_type recalibration" is "yes" while "bodycal
// reference" names a calibrated body ("sim bodycal recalibration yes|no"
// overrides); "bodycal reference_number_of_marker 0" clears the reference.
// "bodycal new_target_type" is the seeded value if any, else the reference
// body's type in a re-calibration and the set target type otherwise.
//
// "orvena2 bodycal accept_new_calibration <type> bNN" writes the new
// calibration into the body (any body type the Controller counts, hands
// included): marker count, markers, cylinder values of cylinder targets,
// emissions, target type, calibrated (and recalibrated after a
// re-calibration), no target library name. Refused for an unknown body or
// without a new calibration.
#pragma once

#include "Simulator.h"

class BodyCalSim : public Simulator
{
public:
    using Simulator::Simulator;
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;

private:
    QList<QByteArray> coordinateTypes(const QByteArray &targetType) const;
    QByteArray targetType() const;
    QByteArray ask(const QByteArray &parameter) const;   // the value of a get, empty on an error
    bool setTargetType(const QByteArray &type, QByteArray &reply);
    bool accept(const SimCommand &cmd, QByteArray &reply);
};
