// The cameras: identity, capabilities and settings of every camera, the
// cameras the tracking has lost, and the checks the Controller makes before
// it takes a camera setting.
//
// A camera is described by "camera camera cNN = <type code in hex> <serial>";
// the type code's second byte names the camera family, whose built-in profile
// answers every camera parameter the store does not hold. Any parameter can be
// pinned with a seed line or a `param` override ("camera has_static_reflex_skip
// c02 = no"), and settings land in the parameter store (per configuration
// where the configuration holds them). Cameras numbered up to "camera
// number_of_cameras" exist; parameters newer than "system protocol_version"
// answer "unknown parameter". Lost cameras (protocol 1.18 and later):
// "tracking number_of_missing_cameras" and "tracking missing_camera cNN =
// <type code> <serial>". While the active configuration is locked ("config
// is_changeable" answers "no") every camera setting but the display mark is
// refused.
#pragma once

#include "Simulator.h"

#include <optional>

class CameraSim : public Simulator
{
public:
    using Simulator::Simulator;
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;

    struct Family;

private:
    bool handleGet(const SimCommand &cmd, QByteArray &reply);
    bool handleSet(const SimCommand &cmd, QByteArray &reply);
    bool handleTracking(const SimCommand &cmd, QByteArray &reply);

    bool protocolAtLeast(int major, int minor) const;
    int cameraCount() const;
    // The camera number of a word "cNN" when that camera exists, else 0.
    int cameraNumber(const QByteArray &word) const;
    const Family &familyOf(int camera) const;
    // The store's value of a per-camera parameter, else the family's.
    std::optional<QByteArray> cameraValue(const QByteArray &param, int camera,
                                          const QByteArray &extra = QByteArray()) const;
    bool cameraFlag(const QByteArray &param, int camera) const;
    std::optional<QByteArray> familyValue(const QByteArray &param, int camera,
                                          const QByteArray &extra) const;
    void store(const QByteArray &param, int camera, const QByteArray &value);
    bool configLocked() const;
};
