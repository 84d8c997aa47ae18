// Builds controller (".ov2img") and camera (".ov2obimg") update images for
// tests and demos. Nothing in them is real firmware: the packets are the
// bytes a test gives, or a counting pattern.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

struct TestVersion
{
    int major = 0;
    int minor = 0;
    int patch = 0;   // ignored where the format keeps two parts
};

struct TestImageBlock
{
    int type = 1;                 // 1 firmware, 2 system, others as given
    TestVersion from;
    TestVersion to;
    QByteArray name = "block";
    QList<QByteArray> packets;
    int maxPacketLength = -1;     // -1: the longest packet's length
    quint32 sizeField = 0xFFFFFFFF;   // 0xFFFFFFFF: the payload's size
    qint64 packetCountField = -1;     // -1: packets.size()
};

struct TestControllerImage
{
    TestVersion image;
    TestVersion newSystem;
    TestVersion newController;
    TestVersion minSystem;
    TestVersion minController;
    QList<TestImageBlock> blocks;
    int blockCountField = -1;     // -1: blocks.size()

    QByteArray build() const;
};

struct TestCameraBlock
{
    QByteArray name = "cam";
    QList<QByteArray> packets;
    qint64 packetCountField = -1;   // -1: packets.size()
};

struct TestCameraImage
{
    TestVersion newVersion;
    TestVersion minVersion;
    QVector<quint16> models;
    QList<TestCameraBlock> blocks;
    int blockCountField = -1;     // -1: blocks.size()

    QByteArray build() const;
};

// count packets of `length` bytes each (the last may be shorter to reach
// total bytes when total > 0), filled with a counting pattern from seed.
QList<QByteArray> testPackets(int count, int length, int seed = 0);
// The concatenated payload of the packets, as the Controller receives it.
QByteArray testPayload(const QList<QByteArray> &packets);
bool writeTestFile(const QString &path, const QByteArray &bytes);
