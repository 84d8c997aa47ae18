// Streaming images to the sim: the exact lines, what the Controller
// received, the failures and the progress and time estimate shown.
#include <QCryptographicHash>
#include <QtTest>

#include "ConfigTestSupport.h"
#include "IOManagerUdpTcp.h"
#include "ObxController.h"
#include "ObxData.h"
#include "ObxDisplay.h"
#include "ObxModuleServer.h"
#include "ObxWizardPage.h"
#include "SimFixture.h"
#include "UpdateTestSupport.h"

namespace {

// A page that records what the update page would show.
class RecordingPage : public ObxWizardPage
{
public:
    // Builds the base page with no parent widget and an empty string. Display calls land in the
    // lists below instead of in a dialog.
    RecordingPage(IOManager *io, BackendVersions *v) : ObxWizardPage(io, nullptr, QString(), v) {}
    // Text and progress are appended together, so index i of both lists belongs to the same call.
    // estimateProgresses relies on that pairing.
    void showMessageInDialog(QString const &text, int p, QString const &mode) override
    {
        Q_UNUSED(mode);
        messages << text;
        progresses << p;
    }
    void showWhatInDialog(QString const &text, QString const &) override { whats << text; }
    // Sets the base page's run counters that the progress and estimate are computed from. For
    // example, setRun(3, 1) gives a first progress of 33 for the second of three blocks.
    void setRun(int blocks, int done)
    {
        blocksToUpdate = blocks;
        blocksDone = done;
    }
    void setRemaining(int s) { remainingTime = s; }
    // Picks out the progress value shown with each remaining-time message, in the order they were
    // shown.
    QList<int> estimateProgresses() const
    {
        QList<int> out;
        for (int i = 0; i < messages.size(); ++i)
            if (messages.at(i).startsWith("Estimated remaining time: "))
                out << progresses.at(i);
        return out;
    }
    QStringList messages;
    QList<int> progresses;
    QStringList whats;
};

// Lower-case hex SHA-1, the form the sim's stream report uses.
QString sha1(const QByteArray &b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha1).toHex());
}

// Keeps only the update-stream lines, so queries and other traffic in the sim's log do not disturb
// the comparisons.
QStringList updateLines(SimFixture &sim)
{
    QStringList out;
    for (const QString &l : sim.receivedLines())
        if (l.startsWith("orvena2 set system") || l.startsWith("orvena2 set camera update"))
            out << l;
    return out;
}

} // namespace

class TestUpdateStreaming : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        link.reset(new SimLink);
        QVERIFY(link->start());
        QVERIFY(link->sim->setClockScale(1000));
    }
    void cleanup()
    {
        ObxModuleServer::ReleaseExemplar();
        link.reset();
    }

    void firmwareBlockLinesAndBytes()
    {
        TestAppDir app;
        QVERIFY(app.putImage("a.ov2img", firmwareImage({2, 10, 0}, {2, 15, 0}, {1, 5}).build()));
        ObxData data(app.file("controller_update/a.ov2img"));
        BackendVersions versions = makeVersions("1.12");
        RecordingPage page(link->io.get(), &versions);
        page.setRun(1, 0);
        link->sim->clearLog();
        // A return of 0 means the block was streamed and acknowledged. The sim then reports one
        // stream, from the master, of two packets holding four bytes whose SHA-1 matches the given
        // bytes.
        QCOMPARE(page.do_update_img_data(&data, 0, 0), 0);
        QCOMPARE(updateLines(*link->sim), QStringList() << "orvena2 set system update 2 1 AEgA"
                                                       << "orvena2 set system update 2 2 BB");
        QCOMPARE(link->sim->control("update streams"),
                 "ok 1 | master update 2 4 " + sha1(QByteArray("\x00\x01\x02\x41", 4)));
        // A successful stream opens no box on the link.
        QVERIFY(link->boxes.texts.isEmpty());
    }

    void systemBlockUsesCtupdtAndRecordsBytes()
    {
        TestAppDir app;
        // Seven 120-byte packets plus a one-byte packet give eight ctupdt lines, one per packet.
        const QList<QByteArray> packets = testPackets(7, 120, 3) << QByteArray("\xff", 1);
        QVERIFY(app.putImage("s.ov2img", systemImage({1, 0}, {1, 4}, {1, 5}, {2, 14, 1}, packets).build()));
        ObxData data(app.file("controller_update/s.ov2img"));
        BackendVersions versions = makeVersions("1.12");
        RecordingPage page(link->io.get(), &versions);
        page.setRun(1, 0);
        link->sim->clearLog();
        QCOMPARE(page.do_update_img_data(&data, 0, 0), 0);
        const QStringList lines = updateLines(*link->sim);
        QCOMPARE(lines.size(), 8);
        QVERIFY(lines.first().startsWith("orvena2 set system ctupdt 8 1 "));
        // A 120-byte packet turns into 160 characters after the fixed prefix.
        QCOMPARE(lines.first().size(), QString("orvena2 set system ctupdt 8 1 ").size() + 160);
        // The sim's byte count and digest are compared against the whole payload from testPayload,
        // so no packet may be lost or reordered.
        QCOMPARE(link->sim->control("update streams"),
                 QStringLiteral("ok 1 | master ctupdt 8 %1 %2").arg(testPayload(packets).size()).arg(sha1(testPayload(packets))));
    }

    void rowRedirectsBeforeEachBlock_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<bool>("redirect");
        QTest::newRow("1.7") << "1.7" << true;
        QTest::newRow("1.6") << "1.6" << false;
    }

    void rowRedirectsBeforeEachBlock()
    {
        QFETCH(QString, protocol);
        QFETCH(bool, redirect);
        TestAppDir app;
        TestControllerImage img = firmwareImage({2, 10, 0}, {2, 15, 0}, {1, 5});
        // The image gets a second block, taken from a system image, so one row streams a firmware
        // block and then a system block.
        img.blocks << systemImage({1, 0}, {1, 4}, {1, 5}, {2, 15, 0}).blocks.first();
        QVERIFY(app.putImage("b.ov2img", img.build()));
        ObxData data(app.file("controller_update/b.ov2img"));
        BackendVersions versions = makeVersions(protocol);
        link->sim->setParam("system controller_version", "v1.3");
        // An empty address with the false flag makes this the master controller. The slave test
        // passes an address and true.
        ObxController master(link->io.get(), &versions, QString(), false);
        master.plannedSystemVersion = master.systemVersion;
        master.plannedControllerVersion = master.controllerVersion;
        ObxDisplay row(&master, &data);
        // Both blocks of the image are selected for this row.
        QCOMPARE(row.updateBlocks, (QVector<int>{0, 1}));
        RecordingPage page(link->io.get(), &versions);
        page.setRun(2, 0);
        link->sim->clearLog();
        // From protocol 1.7 on, a redirect to none comes before each block. Under 1.6 the blocks
        // go out with no redirect line.
        QCOMPARE(page.do_obx_update(&row), 0);
        QStringList expected;
        if (redirect)
            expected << "orvena2 set system redirect_update none";
        expected << "orvena2 set system update 2 1 AEgA" << "orvena2 set system update 2 2 BB";
        if (redirect)
            expected << "orvena2 set system redirect_update none";
        expected << "orvena2 set system ctupdt 1 1 HA";
        QCOMPARE(updateLines(*link->sim), expected);
        // One what line per block, then a final success message at progress 100, and the page
        // counts both blocks as done in this run.
        QCOMPARE(page.whats, QStringList() << "Updating firmware" << "Updating system");
        QCOMPARE(page.messages.last(), QStringLiteral("Update successful"));
        QCOMPARE(page.progresses.last(), 100);
        QCOMPARE(page.blocksDoneInRun(), 2);
    }

    void slaveRowRedirectsToItsAddress()
    {
        TestAppDir app;
        QVERIFY(app.putImage("a.ov2img", firmwareImage({2, 10, 0}, {2, 15, 0}, {1, 5}).build()));
        ObxData data(app.file("controller_update/a.ov2img"));
        BackendVersions versions = makeVersions("1.7");
        link->sim->setParam("sim update firmware_version", "v2.15.0");
        // A slave with its own address. The sim reports the updated firmware version for it after
        // the stream.
        ObxController slave(link->io.get(), &versions, QStringLiteral("127.0.0.2"), true);
        slave.plannedSystemVersion = slave.systemVersion;
        ObxDisplay row(&slave, &data);
        RecordingPage page(link->io.get(), &versions);
        page.setRun(1, 0);
        link->sim->clearLog();
        QCOMPARE(page.do_obx_update(&row), 0);
        // The row first redirects the stream to the slave's address. The sim then files the stream
        // and the new version under the slave and leaves the master's version unchanged.
        QCOMPARE(updateLines(*link->sim).first(), QStringLiteral("orvena2 set system redirect_update 127.0.0.2"));
        QVERIFY(link->sim->control("update streams").startsWith("ok 1 | slave:127.0.0.2 update 2 4 "));
        QCOMPARE(link->sim->param("system version_slave 127.0.0.2"), QStringLiteral("v2.15.0"));
        QCOMPARE(link->sim->param("system version"), QStringLiteral("v2.14.1"));
        // A refused redirection gives up the row before any packet.
        link->sim->fault("error orvena2 err -1 \"no\" @ orvena2 set system redirect_update");
        link->sim->clearLog();
        QCOMPARE(page.do_obx_update(&row), -44);
        QCOMPARE(updateLines(*link->sim).size(), 1);
    }

    void refusedPackets_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("message");
        // A refusal of any packet before the last gives error code 1, and a refusal of the last
        // packet gives code 2.
        QTest::newRow("packet 1 of 3") << "orvena2 set system update 3 1" << "Update not successful! Error code: 1";
        QTest::newRow("packet 2 of 3") << "orvena2 set system update 3 2" << "Update not successful! Error code: 1";
        QTest::newRow("last packet") << "orvena2 set system update 3 3" << "Update not successful! Error code: 2";
    }

    void refusedPackets()
    {
        QFETCH(QString, refused);
        QFETCH(QString, message);
        TestAppDir app;
        QVERIFY(app.putImage("a.ov2img",
                             firmwareImage({2, 10, 0}, {2, 15, 0}, {1, 5}, testPackets(3, 10)).build()));
        ObxData data(app.file("controller_update/a.ov2img"));
        BackendVersions versions = makeVersions("1.6");
        ObxController master(link->io.get(), &versions, QString(), false);
        master.plannedSystemVersion = master.systemVersion;
        ObxDisplay row(&master, &data);
        RecordingPage page(link->io.get(), &versions);
        page.setRun(1, 0);
        // The fault is armed for the exact line prefix, so the sim refuses only that packet and
        // accepts all earlier ones.
        QVERIFY(link->sim->fault("error orvena2 err -9 \"flash\" @ " + refused));
        link->sim->clearLog();
        // The row ends with -33, a final failure message at progress 0, and the refused packet as
        // the last line sent, so nothing follows a refusal.
        QCOMPARE(page.do_obx_update(&row), -33);
        QVERIFY(page.messages.contains(message));
        QCOMPARE(page.messages.last(), QStringLiteral("Update not successful"));
        QCOMPARE(page.progresses.last(), 0);
        QVERIFY(updateLines(*link->sim).last().startsWith(refused + ' '));
        // The link's box only for a packet before the last.
        QCOMPARE(link->boxes.texts.size(), message.endsWith("1") ? 1 : 0);
    }

    void lastPacketTimesOut()
    {
        TestAppDir app;
        QVERIFY(app.putImage("a.ov2img", firmwareImage({2, 10, 0}, {2, 15, 0}, {1, 5}).build()));
        ObxData data(app.file("controller_update/a.ov2img"));
        BackendVersions versions = makeVersions("1.12");
        RecordingPage page(link->io.get(), &versions);
        page.setRun(1, 0);
        // The sim stays silent on the last packet, so the page waits out its timeout and fails
        // with code 2.
        QVERIFY(link->sim->fault("silence @ orvena2 set system update 2 2"));
        // The firmware block's 20 s for the last reply is fixed in real time.
        QElapsedTimer t;
        t.start();
        QCOMPARE(page.do_update_img_data(&data, 0, 0), -1);
        // At least 19 s of wall time must pass, showing that this wait is not shortened by the
        // sim's clock scale.
        QVERIFY(t.elapsed() >= 19000);
        QCOMPARE(page.messages.last(), QStringLiteral("Update not successful! Error code: 2"));
    }

    void damagedBlocksSendNothing_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("code");
        // Each row damages one field of the block. Every row must fail before any line is sent,
        // with the code the read step gives.
        QTest::newRow("packet over maximum") << 0 << "no software update file " << -4;
        QTest::newRow("maximum over 120") << 1 << "no software update file " << -4;
        QTest::newRow("cut inside a packet") << 2 << "cannot read file " << -3;
        QTest::newRow("name over 29") << 3 << "no software update file " << -4;
        QTest::newRow("no packets") << 4 << "no software update file " << -4;
        QTest::newRow("count beyond the file") << 5 << "no software update file " << -4;
        QTest::newRow("offset beyond the file") << 6 << "no software update file " << -4;
        // Two packets of 20 bytes leave 44 bytes after the head; each packet
        // needs at least its 2-byte length word.
        QTest::newRow("count just over half the bytes left") << 7 << "no software update file " << -4;
        QTest::newRow("count equal to the bytes left") << 8 << "no software update file " << -4;
    }

    void damagedBlocksSendNothing()
    {
        QFETCH(int, damage);
        QFETCH(QString, message);
        QFETCH(int, code);
        TestAppDir app;
        // The base block has five 130-byte packets with a maximum of 130, which row 1 uses
        // unchanged to exceed the limit of 120.
        TestControllerImage img = firmwareImage({2, 10, 0}, {2, 15, 0}, {1, 5}, testPackets(5, 130));
        TestImageBlock &b = img.blocks.first();
        QByteArray bytes;
        switch (damage) {
        case 0:
            b.packets = testPackets(5, 20);
            // One 21-byte packet where the stated maximum is 20.
            b.packets[3] = QByteArray(21, 'x');
            b.maxPacketLength = 20;
            break;
        case 1:
            break;   // 130-byte packets, maximum 130
        case 2:
            b.packets = testPackets(5, 20);
            break;
        case 3:
            b.packets = testPackets(2, 20);
            // A 30-byte name, one over the limit of 29.
            b.name = QByteArray(30, 'n');
            break;
        case 4:
            b.packets.clear();
            break;
        case 5:
            b.packets = testPackets(2, 20);
            break;
        case 6:
            b.packets = testPackets(2, 20);
            break;
        case 7:
            b.packets = testPackets(2, 20);
            b.packetCountField = 23;
            break;
        case 8:
            b.packets = testPackets(2, 20);
            b.packetCountField = 44;
            break;
        }
        bytes = img.build();
        if (damage == 2)
            bytes.chop(5);
        if (damage == 5) {
            // Packet count (after magic, name length, name "fw") says 1 000 000.
            const int at = 60 + 2 + 2 + 2;
            bytes[at] = char(0x40);
            bytes[at + 1] = char(0x42);
            bytes[at + 2] = char(0x0f);
        }
        if (damage == 6) {
            // Per its row, these two bytes make the block's offset point past the end of the file.
            bytes[52] = char(0xff);
            bytes[53] = char(0xff);
        }
        QVERIFY(app.putImage("a.ov2img", bytes));
        ObxData data(app.file("controller_update/a.ov2img"));
        // The image as a whole still loads as valid. The damage is only caught when the block is
        // read for streaming.
        QVERIFY(data.isValid());
        BackendVersions versions = makeVersions("1.6");
        ObxController master(link->io.get(), &versions, QString(), false);
        master.plannedSystemVersion = master.systemVersion;
        ObxDisplay row(&master, &data);
        RecordingPage page(link->io.get(), &versions);
        page.setRun(1, 0);
        link->sim->clearLog();
        // The message ends with the image's file name. The row update then fails with -33 for
        // every kind of damage.
        QCOMPARE(page.do_update_img_data(&data, 0, 0), code);
        QCOMPARE(page.messages.last(), message + data.fileName);
        QVERIFY(updateLines(*link->sim).isEmpty());
        QCOMPARE(page.do_obx_update(&row), -33);
    }

    void progressRefreshesAndEstimate()
    {
        TestAppDir app;
        // 2500 two-byte packets give enough packets to see the estimate refreshed more than once.
        QVERIFY(app.putImage("a.ov2img",
                             firmwareImage({2, 10, 0}, {2, 15, 0}, {1, 5}, testPackets(2500, 2)).build()));
        ObxData data(app.file("controller_update/a.ov2img"));
        BackendVersions versions = makeVersions("1.12");
        RecordingPage page(link->io.get(), &versions);
        page.setRun(1, 0);
        QCOMPARE(page.do_update_img_data(&data, 0, 0), 0);
        // Refreshed before packets 1, 1001, 2001 and the last, 2500.
        QCOMPARE(page.estimateProgresses(), (QList<int>{1, 40, 80, 98}));
        QVERIFY(!page.progresses.contains(99) && !page.progresses.contains(100));
        QCOMPARE(page.messages.first(), QStringLiteral("Estimated remaining time: 12 s"));
    }

    void estimateOfALaterBlock()
    {
        TestAppDir app;
        QVERIFY(app.putImage("a.ov2img",
                             firmwareImage({2, 10, 0}, {2, 15, 0}, {1, 5}, testPackets(5500, 1)).build()));
        ObxData data(app.file("controller_update/a.ov2img"));
        BackendVersions versions = makeVersions("1.12");
        RecordingPage page(link->io.get(), &versions);
        page.setRun(3, 1);
        // The third argument is 1 and one block of three is already done. The first progress shown
        // is therefore 33, not 0.
        QCOMPARE(page.do_update_img_data(&data, 0, 1), 0);
        QCOMPARE(page.messages.first(), QStringLiteral("Estimated remaining time: 55 s"));
        QCOMPARE(page.progresses.first(), 33);
        page.messages.clear();
        page.setRemaining(75);
        page.updateRemainingTimeString();
        // Times of a minute or more show minutes and seconds. For example, 75 s becomes "1 min 15
        // s".
        QCOMPARE(page.messages.last(), QStringLiteral("Estimated remaining time: 1 min 15 s"));
        page.setRemaining(2);
        // Stepping from 2 gives 1, and the two further steps leave it at 1. The countdown never
        // drops below 1 s while a stream runs.
        page.stepRemainingTime();
        page.stepRemainingTime();
        page.stepRemainingTime();
        QCOMPARE(page.remainingSeconds(), 1);
        QCOMPARE(page.messages.last(), QStringLiteral("Estimated remaining time: 1 s"));
        page.setRemaining(0);
        page.updateRemainingTimeString();
        // A remaining time of 0 shows an empty message.
        QCOMPARE(page.messages.last(), QString());
    }

    void cameraImageStreams()
    {
        TestAppDir app;
        const QList<QByteArray> packets = {QByteArray("\x00\x01\x02", 3), QByteArray("\x41", 1)};
        QVERIFY(app.putImage("a.ov2obimg", cameraImage({0x12ab}, {1, 2, 3}, {1, 2, 4}, packets).build()));
        link->sim->setParam("sim update camera_version", "v1.2.4");
        BackendVersions versions = makeVersions("1.12");
        RecordingPage page(link->io.get(), &versions);
        link->sim->clearLog();
        // Camera index 1 is named c02 in the lines. Camera index 2 appears as c03 below, so the
        // name is the index plus one.
        QCOMPARE(page.readCamFileInfo(true, 1, app.file("controller_update/a.ov2obimg")), 0);
        QCOMPARE(updateLines(*link->sim), QStringList() << "orvena2 set camera update c02 2 1 AEgA"
                                                       << "orvena2 set camera update c02 2 2 BB");
        QCOMPARE(link->sim->control("update streams"),
                 "ok 1 | camera:c02 camera 2 4 " + sha1(QByteArray("\x00\x01\x02\x41", 4)));
        // After the stream the sim reports the camera's new version, and the first progress shown
        // is 0.
        QCOMPARE(link->sim->param("camera version c02"), QStringLiteral("v1.2.4"));
        QCOMPARE(page.progresses.at(0), 0);
        // Read through without sending: nothing goes out.
        link->sim->clearLog();
        // With false, the file is read through and checked but no line is sent.
        QCOMPARE(page.readCamFileInfo(false, 1, app.file("controller_update/a.ov2obimg")), 0);
        QVERIFY(updateLines(*link->sim).isEmpty());
    }

    void cameraRefusals_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Error -26, whether quoted or not, gives -300 and the camera message. Any other refusal
        // gives -333.
        QTest::newRow("-26") << "orvena2 err -26 camera refused" << -300 << "camera update failed";
        QTest::newRow("-26 quoted") << "orvena2 err \"-26\" \"camera refused\"" << -300 << "camera update failed";
        QTest::newRow("-27") << "orvena2 err -27 \"other\"" << -333 << "update failed";
    }

    void cameraRefusals()
    {
        QFETCH(QString, reply);
        QFETCH(int, code);
        QFETCH(QString, message);
        TestAppDir app;
        QVERIFY(app.putImage("a.ov2obimg", cameraImage({0x12ab}, {1, 2, 3}, {1, 2, 4}).build()));
        // Only camera c01, index 0, is refused. The same image then goes to index 1 without error.
        link->sim->setParam("sim update camera_refuse c01", reply);
        BackendVersions versions = makeVersions("1.12");
        RecordingPage page(link->io.get(), &versions);
        const QString path = app.file("controller_update/a.ov2obimg");
        QCOMPARE(page.readCamFileInfo(true, 0, path), code);
        QCOMPARE(page.messages.mid(page.messages.size() - 2), QStringList() << message << "update not successful " + path);
        // A camera row turns the refusal into its own message.
        ObxDisplay row(nullptr, nullptr);
        row.setType(OBX_CAMERA_UPDATE, 0, QString(), QString());
        row.fromVersion = VersionInfo(1, 2, 3);
        CamUpdateData img(path);
        row.camData = &img;
        page.messages.clear();
        // do_cam_update passes on the read step's code. Only for -300 does it add the row's own
        // failure message.
        QCOMPARE(page.do_cam_update(&row), code);
        if (code == -300)
            QCOMPARE(page.messages.last(), QStringLiteral("Update of cameras was not successful"));
        // Another camera is not refused.
        QCOMPARE(page.readCamFileInfo(true, 1, path), 0);
    }

    // A camera block the file cannot hold is refused before anything is sent.
    void damagedCameraBlocksSendNothing_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("code");
        // Each row fails with the same two messages. Only a file cut inside a packet gives -108
        // instead of -4.
        QTest::newRow("count beyond the file") << 0 << "no software update file" << -4;
        QTest::newRow("packet over 120") << 1 << "no software update file" << -4;
        QTest::newRow("name over 199") << 2 << "no software update file" << -4;
        QTest::newRow("cut inside a packet") << 3 << "cannot read file" << -108;
    }

    void damagedCameraBlocksSendNothing()
    {
        QFETCH(int, damage);
        QFETCH(QString, message);
        QFETCH(int, code);
        TestAppDir app;
        TestCameraImage img = cameraImage({0x12ab}, {1, 2, 3}, {1, 2, 4});
        TestCameraBlock &b = img.blocks.first();
        switch (damage) {
        case 0:
            // One short packet where the count says three.
            b.packets = {QByteArray("\x10\x20", 2)};
            // The count field says three packets, but the file holds only one short packet.
            b.packetCountField = 3;
            break;
        case 1:
            b.packets = {QByteArray(121, 'p')};
            break;
        case 2:
            b.name = QByteArray(200, 'n');
            break;
        case 3:
            b.packets = testPackets(2, 20);
            break;
        }
        QByteArray bytes = img.build();
        if (damage == 3)
            bytes.chop(5);
        QVERIFY(app.putImage("a.ov2obimg", bytes));
        const QString path = app.file("controller_update/a.ov2obimg");
        BackendVersions versions = makeVersions("1.12");
        RecordingPage page(link->io.get(), &versions);
        CamUpdateData data(path);
        ObxDisplay row(nullptr, nullptr);
        row.setType(OBX_CAMERA_UPDATE, 0, QString(), QString());
        row.fromVersion = VersionInfo(1, 2, 3);
        row.camData = &data;
        link->sim->clearLog();
        QCOMPARE(page.do_cam_update(&row), code);
        QCOMPARE(page.messages, QStringList() << message << "update not successful " + path);
        // The damage is found before streaming, so no camera line reaches the sim.
        QVERIFY(updateLines(*link->sim).isEmpty());
    }

    void cameraRowStreamsItsOwnImageOnce()
    {
        TestAppDir app;
        QVERIFY(app.putImage("a.ov2obimg", cameraImage({0x12ab}, {1, 2, 3}, {1, 2, 4}).build()));
        // A second image with other versions is placed next to the first, and the row must stream
        // only the one in its camData.
        QVERIFY(app.putImage("b.ov2obimg", cameraImage({0x12ab}, {1, 2, 0}, {1, 2, 5}).build()));
        BackendVersions versions = makeVersions("1.12");
        RecordingPage page(link->io.get(), &versions);
        CamUpdateData img(app.file("controller_update/b.ov2obimg"));
        ObxDisplay row(nullptr, nullptr);
        row.setType(OBX_CAMERA_UPDATE, 2, QString(), QString());
        row.fromVersion = VersionInfo(1, 2, 3);
        row.camData = &img;
        link->sim->clearLog();
        QCOMPARE(page.do_cam_update(&row), 0);
        // Row index 2 streams b's single packet to c03, with a what line for the cameras and one
        // for that camera.
        QCOMPARE(updateLines(*link->sim), QStringList() << "orvena2 set camera update c03 1 1 QAC");
        QCOMPARE(page.whats, QStringList() << "Updating cameras" << "Updating camera c03");
        QCOMPARE(page.messages.last(), QStringLiteral("Update of cameras successful"));
        // An unselected row returns 0 and sends nothing.
        row.selected = false;
        link->sim->clearLog();
        QCOMPARE(page.do_cam_update(&row), 0);
        QVERIFY(updateLines(*link->sim).isEmpty());
    }

    void cameraEstimateAndMissingBlock()
    {
        TestAppDir app;
        // 3798 one-byte packets. The first call only reads them, so no line is sent.
        QVERIFY(app.putImage("a.ov2obimg", cameraImage({0x12ab}, {1, 2, 3}, {1, 2, 4}, testPackets(3798, 1)).build()));
        BackendVersions versions = makeVersions("1.12");
        RecordingPage page(link->io.get(), &versions);
        QCOMPARE(page.readCamFileInfo(false, 0, app.file("controller_update/a.ov2obimg")), 0);
        page.messages.clear();
        link->sim->setParam("sim update camera_refuse c01", "orvena2 err -26 x");
        // Only the first packets matter: the last is refused, the estimate shows first.
        page.readCamFileInfo(true, 0, app.file("controller_update/a.ov2obimg"));
        QCOMPARE(page.messages.at(1), QStringLiteral("Estimated remaining time: 2 s"));

        TestCameraImage two = cameraImage({0x12ab}, {1, 2, 3}, {1, 2, 4});
        // The header claims two blocks but the image holds one. The missing block gives -101, and
        // nothing is sent.
        two.blockCountField = 2;
        QVERIFY(app.putImage("two.ov2obimg", two.build()));
        const QString path = app.file("controller_update/two.ov2obimg");
        page.messages.clear();
        link->sim->clearLog();
        CamUpdateData img(path);
        ObxDisplay row(nullptr, nullptr);
        row.setType(OBX_CAMERA_UPDATE, 0, QString(), QString());
        row.fromVersion = VersionInfo(1, 2, 3);
        row.camData = &img;
        QCOMPARE(page.do_cam_update(&row), -101);
        QCOMPARE(page.messages, QStringList() << "cannot read file" << "update not successful " + path);
        QVERIFY(updateLines(*link->sim).isEmpty());
    }

private:
    // Recreated by init for every test and destroyed by cleanup.
    std::unique_ptr<SimLink> link;
};

QTEST_MAIN(TestUpdateStreaming)
#include "tst_updatestreaming.moc"
