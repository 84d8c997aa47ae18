// What the two-dimensional camera monitor asks of the Controller.
//
// Static reflex suppression areas, per camera, in the parameter store:
//   "camera number_of_areas cNN" (default 0) and "camera area cNN tMM" =
//   "x_min x_max y_min y_max" (image coordinates 0 to 1). Setting them needs a
//   camera with static reflex suppression and a changeable configuration.
// Reflex scan: when "orvena2 cal reflex_scan start" runs, every camera with
//   static reflex suppression gets one scanned area around each of its static
//   reflexes ("camera number_of_scanned_areas cNN", "camera scanned_area cNN
//   tMM"); "orvena2 set camera accept_scanned_areas cNN" makes them the
//   camera's areas.
// Camera status: "status camera_aggregated_status cNN" (protocol 1.11) =
//   "<rays> <used rays> <max intensity> <code> <value>", and the older
//   "status number_of_rays|number_of_used_rays|rays_max_intensity cNN",
//   computed from what the camera sees unless the store pins them.
// "camera display_mark all no" (protocol 1.15) clears every camera's mark.
// Key-value store (protocol 1.11): "remotestore key_exists "<key>"",
//   "remotestore value "<key>"" (get and set; values keep their quotes).
//
// What a camera sees in the stream (cameraImage):
//   "sim 2dmon reflexes cNN = x y size grade, x y size grade, ..." replaces
//   the moving markers of that camera ("none": no moving reflexes);
//   "sim 2dmon static_reflexes cNN = ..." adds fixed reflexes, which a reflex
//   scan finds; "sim 2dmon intensity cNN = <n>" (default 5). While the
//   camera's static reflex suppression is on, reflexes inside its areas are
//   not reported.
#pragma once

#include "Simulator.h"
#include "TrackingScene.h"

#include <optional>

class Monitor2dSim : public Simulator
{
public:
    using Simulator::Simulator;
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;

    // Camera `index` (from 0) at simulated time `seconds`, with `moving`
    // moving markers unless its reflexes are scripted.
    static CameraImage cameraImage(SimController &sim, int index, double seconds, int moving);

    static constexpr int kMaxAreas = 100;
    static constexpr int kMaxReflexes = 1024;

private:
    bool handleAreas(const SimCommand &cmd, QByteArray &reply);
    bool handleStatus(const SimCommand &cmd, QByteArray &reply);
    bool handleRemoteStore(const SimCommand &cmd, QByteArray &reply);
    void scanReflexes();
    int cameraCount() const;
    int cameraNumber(const QByteArray &word) const;
};
