// The six-DOF output filter: presets and modes ("filter6d number_of_presets",
// "filter6d preset_id tNN", "filter6d preset_desc <id>", likewise for modes),
// the limits ("filter6d limit strength_min|strength_max|prediction_min|
// prediction_max", prediction in seconds) and the per-body values
// ("body filter6d_enabled|preset|strength|prediction|mode <type> bNN") of
// standard and navrod bodies. Those lists and values live in the parameter
// store; this simulator answers per-body values the store lacks with the
// defaults below, answers the per-body availability of a preset or mode
// ("body filter6d_preset_available|filter6d_mode_available <type> bNN <id>")
// and checks every filter set: the body type, the identifier (a listed one
// the body is offered), "yes"/"no", a number within the limits, and the lock
// of the active configuration.
//
// Offered to a body: every listed preset and mode, except that a body with an
// inertial sensor ("body inertial_sensor standard bNN" not "none") is offered
// only the presets "preset6d_default" and "preset6d_med_pred", and only a
// body with a sensor is offered the modes whose identifier holds "hybrid". A
// store entry "body filter6d_preset_available <type> bNN <id> = yes|no" (or
// _mode_) overrides that rule for one body and identifier.
#pragma once

#include "Simulator.h"

#include <optional>

class FilterSim : public Simulator
{
public:
    using Simulator::Simulator;
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;

private:
    bool handleGet(const SimCommand &cmd, QByteArray &reply);
    bool handleSet(const SimCommand &cmd, QByteArray &reply);

    // The identifiers listed under "filter6d number_of_<what>s" / "<what>_id tNN".
    QList<QByteArray> listed(const QByteArray &what) const;
    bool offered(const QByteArray &what, const QByteArray &body, const QByteArray &id) const;
    bool hasSensor(const QByteArray &body) const;
    std::optional<double> limit(const QByteArray &name) const;
    QByteArray bodyValue(const QByteArray &param, const QByteArray &body) const;
    bool configLocked() const;
};
