// Body records as the body calibration files move them: the per-body values
// ("body number_of_marker|target_type|desc|min_number_of_stereo_markers
// <type> bNN", "body marker|marker_cylinder|marker_emission <type> bNN mNN"),
// "bodycal reference" and "measurementtool tip_residual bNN". Sets know
// where the parameter words end, so values of several numbers land in the
// parameter store under the right name even for bodies the seed does not
// hold. Cylinder and emission data of a marker that has none read as zeros,
// also for the new calibration ("bodycal new_marker_cylinder|emission mNN").
#pragma once

#include "Simulator.h"

class BodySim : public Simulator
{
public:
    using Simulator::Simulator;
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;

private:
    bool handleSet(const SimCommand &cmd, QByteArray &reply);
    bool handleGet(const SimCommand &cmd, QByteArray &reply);
    bool store(const SimCommand &cmd, int nameWords, int values, QByteArray &reply);
};
