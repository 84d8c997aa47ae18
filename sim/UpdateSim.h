// Software updates streamed over the command channel: controller image
// packets ("set system update|ctupdt N i <chunk text>"), the redirection of
// the update path to a slave ("set system redirect_update none|ADDR"),
// camera image packets ("set camera update cNN P e <chunk text>") and the
// BIOS update ("set system bios_update").
//
// Every packet is answered "orvena2 ok" unless it is out of order or names
// another N than the stream it continues; the last packet of a stream is
// answered after "sim update last_delay" simulated seconds (default 2). A
// completed stream is decoded and recorded (target, word, N, bytes, SHA-1)
// and may change versions:
//   sim update firmware_version    system version after an "update" stream
//   sim update controller_version  controller version after a "ctupdt" stream
// (of the master, or "system version_slave ADDR" etc. of the redirected slave).
// Cameras: "sim update camera_refuse cNN" holds the error reply given to the
// camera's last packet; "sim update camera_version" the camera's new version.
// "sim bios_update delay" (simulated seconds, default 5) and "sim bios_update
// reply" (default "orvena2 ok") shape the BIOS update's answer.
// Control requests: "update streams" → "ok <n>[ | target word N bytes sha1]...",
// "update clear".
#pragma once

#include "Simulator.h"

#include <QList>

class UpdateSim : public Simulator
{
public:
    using Simulator::Simulator;
    QVector<QVector<QByteArray>> prefixes() const override;
    bool handle(const SimCommand &cmd, QByteArray &reply) override;
    bool control(const QByteArray &line, QByteArray &replyLine) override;

private:
    struct Stream {
        QByteArray target;   // "master", "slave:ADDR" or "camera:cNN"
        QByteArray word;     // update, ctupdt, camera
        int count = 0;
        int next = 1;
        QByteArray bytes;
    };
    struct Record {
        QByteArray target;
        QByteArray word;
        int count = 0;
        QByteArray bytes;
    };

    bool packet(Stream &s, const QByteArray &target, const QByteArray &word, const QByteArray &nText,
                const QByteArray &iText, const QByteArray &chunk, QByteArray &reply, bool *last);
    QByteArray simParam(const QByteArray &name, const QByteArray &fallback) const;
    void delaySeconds(double seconds);

    QByteArray redirect_ = "none";
    Stream controller_;
    QList<Stream> cameras_;
    QList<Record> records_;
};
