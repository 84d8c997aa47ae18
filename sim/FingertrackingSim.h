// Finger tracking: the number of hands (which is the number of fingertracking
// bodies) and the store of hand geometries. A geometry's values are plain
// parameters that carry its identifier ("fingertracking hand_geometry_desc g1",
// "fingertracking hand_marker g1 m01", ...); the list of identifiers is the
// sim-only parameter "sim fingertracking geometries" (words in order), which the
// chunked transfer (ConfigStoreSim) also reads and extends on import.
//
// "orvena2 fingertracking accept_new_calibration <id>" stores the last hand
// calibration as a geometry (handedness, thimble set and finger markers from
// the calibration settings); "orvena2 fingertracking delete_hand_geometry <id>"
// removes one and clears the hands that used it.
#pragma once

#include "Simulator.h"

#include <QList>

class ParameterStore;

class FingertrackingSim : public Simulator
{
public:
    using Simulator::Simulator;
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;

    // The stored geometries' identifiers, in order.
    static QList<QByteArray> geometries(const ParameterStore &store);
    static void setGeometries(ParameterStore &store, const QList<QByteArray> &ids);
    // True for a parameter that belongs to geometry `id` (one of its words is the id).
    static bool isGeometryParameter(const QByteArray &name, const QByteArray &id);

private:
    bool handleGet(const SimCommand &cmd, QByteArray &reply);
    bool handleSet(const SimCommand &cmd, QByteArray &reply);
    bool accept(const QByteArray &id, QByteArray &reply);
    bool remove(const QByteArray &id, QByteArray &reply);
    int hands() const;
};
