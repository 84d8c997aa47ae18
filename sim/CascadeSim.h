// The master's side of a cascaded system: the connected slaves (kept in the
// store as "cascade number_of_connected_slaves" / "cascade connected_slave dNN",
// so that a backup, a restore and the cascade dialog see one list), the list of
// scanned candidates ("cascade number_of_scanned_slaves", "cascade scanned_slave
// dNN", "cascade scanned_slave_controller ADDR", "cascade scanned_slave_available
// ADDR") and the scan itself.
//
// "orvena2 cascade scan_slaves" starts a scan: "cascade number_of_scanned_slaves"
// answers -1 for "sim cascade scan_seconds" simulated seconds, then the count.
// "add_scanned_slave" appends to the candidates; "add_slave" moves a candidate to
// the connected slaves (any address is taken, as a restore needs), "sub_slave"
// moves a connected slave back to the candidates. "cascade connected_slave_available
// ADDR" and "system hostname_slave ADDR" answer a stored value when there is one,
// else what the lists know.
#pragma once

#include "Simulator.h"

#include <QList>

class CascadeSim : public Simulator
{
public:
    explicit CascadeSim(SimController &sim);
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;

private:
    bool scanning() const;
    QList<QByteArray> list(const char *countName, const char *itemName) const;
    void writeList(const char *countName, const char *itemName, const QList<QByteArray> &items);
    QByteArray hostOf(const QByteArray &address) const;

    double scanStart_ = -1.0;
};
