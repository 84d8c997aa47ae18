// Update rows and the catalogue: which controllers and cameras get which
// updates, where images are found, in which order.
#include <QFile>
#include <QtTest>

#include "ConfigTestSupport.h"
#include "IOManagerUdpTcp.h"
#include "ObxController.h"
#include "ObxData.h"
#include "ObxDisplay.h"
#include "ObxModuleServer.h"
#include "SimFixture.h"
#include "UpdateTestSupport.h"

namespace {

// Shorthand used in every row text and comparison; the expected strings show a lower-case "v"
// before the dotted parts, as in "v2.15.0".
QString v(const VersionInfo &x)
{
    return x.toString();
}

// A controller record without a link, at the given installed versions.
struct Ctl
{
    // The controller gets a null link, so nothing is queried and the versions are set by hand; the
    // planned versions start equal to the installed ones because the display rows move them
    // forward when a block applies.
    Ctl(const QString &system, const QString &controller, const QString &appendix = QString())
        : versions(makeVersions("1.12")), c(nullptr, &versions, QString(), false)
    {
        c.systemVersion = VersionInfo::fromString(system);
        c.controllerVersion = VersionInfo::fromString(controller);
        c.preReleaseAppendix = appendix;
        c.plannedSystemVersion = c.systemVersion;
        c.plannedControllerVersion = c.controllerVersion;
    }
    // Declared before c on purpose: members are built in declaration order, so versions exists
    // before c's constructor receives its address.
    BackendVersions versions;
    ObxController c;
};

// One text per catalogue row: type, from->to, then "master", the slave's address, or an empty part
// when the row has no controller (camera rows).
QStringList rowsOf(ObxModuleServer *s)
{
    QStringList out;
    for (const ObxDisplay *d : s->listObxDisplay)
        out << QStringLiteral("%1 %2->%3 %4").arg(d->typeString(), v(d->fromVersion), v(d->toVersion),
                                                   d->controller ? (d->controller->isSlave ? d->controller->slaveAddress
                                                                                           : QStringLiteral("master"))
                                                                 : QString());
    return out;
}

} // namespace

class TestUpdateCatalogue : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function, so the next Exemplar call builds a fresh catalogue instead of
    // reusing one that read another test's directory.
    void cleanup() { ObxModuleServer::ReleaseExemplar(); }

    // The block runs from 2.10.0 to 2.15.0: the lower end is taken, the upper end is not, and
    // 2.9.9 lies below the range; only a row that exists gets the reboot text "yes".
    void firmwareRowFollowsTheSystemVersion_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("row");
        QTest::newRow("inside") << "v2.12.3" << "Firmware update v2.12.3->v2.15.0 yes";
        QTest::newRow("at the lower end") << "v2.10.0" << "Firmware update v2.10.0->v2.15.0 yes";
        QTest::newRow("already there") << "v2.15.0" << "";
        QTest::newRow("too old") << "v2.9.9" << "";
    }

    // The row text is built only when some block applies, so an empty expected string means no
    // block matched the installed system version.
    void firmwareRowFollowsTheSystemVersion()
    {
        QFETCH(QString, installed);
        QFETCH(QString, row);
        TestAppDir app;
        QVERIFY(app.putImage("a.ov2img", firmwareImage({2, 10, 0}, {2, 15, 0}, {1, 5}).build()));
        ObxData data(app.file("controller_update/a.ov2img"));
        Ctl ctl(installed, "v1.4");
        ObxDisplay d(&ctl.c, &data);
        const QString text = d.updateBlocks.isEmpty()
                                 ? QString()
                                 : QStringLiteral("%1 %2->%3 %4").arg(d.typeString(), v(d.fromVersion),
                                                                       v(d.toVersion), d.rebootNecessaryString());
        QCOMPARE(text, row);
        if (!row.isEmpty()) {
            // A matched firmware block raises the planned system version to the block's upper end.
            QCOMPARE(v(ctl.c.plannedSystemVersion), QStringLiteral("v2.15.0"));
            QVERIFY(d.updatePossible());
        }
    }

    void preReleaseGetsTheReleaseAgainOnce()
    {
        TestAppDir app;
        QVERIFY(app.putImage("a.ov2img", firmwareImage({2, 10, 0}, {2, 15, 0}, {1, 5}).build()));
        ObxData data(app.file("controller_update/a.ov2img"));
        Ctl ctl("v2.15.0", "v1.4", "rc1");
        ObxDisplay first(&ctl.c, &data);
        // The installed version sits at the block's upper end, which gives no row in the release
        // case; the "rc1" appendix makes block 0 apply anyway.
        QCOMPARE(first.updateBlocks, QVector<int>{0});
        QCOMPARE(first.type, OBX_FIRMWARE_UPDATE);
        // The planned version equals the installed one still; a second image
        // of the same range would apply again only while that holds.
        ctl.c.plannedSystemVersion = VersionInfo(2, 15, 1);
        ObxDisplay second(&ctl.c, &data);
        QVERIFY(second.updateBlocks.isEmpty());
    }

    // Unlike the firmware range, both ends of the system block's 1.2..1.4 range are taken; 1.5 is
    // already the image's new controller version.
    void systemRowFollowsTheControllerVersion_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<bool>("row");
        QTest::newRow("lower end") << "v1.2" << true;
        QTest::newRow("upper end") << "v1.4" << true;
        QTest::newRow("new") << "v1.5" << false;
    }

    // The system block is matched against the controller version, while the row's target is the
    // image's new controller 1.5, not the block's upper end 1.4.
    void systemRowFollowsTheControllerVersion()
    {
        QFETCH(QString, installed);
        QFETCH(bool, row);
        TestAppDir app;
        QVERIFY(app.putImage("s.ov2img", systemImage({1, 2}, {1, 4}, {1, 5}, {2, 14, 1}).build()));
        ObxData data(app.file("controller_update/s.ov2img"));
        Ctl ctl("v2.14.1", installed);
        ObxDisplay d(&ctl.c, &data);
        QCOMPARE(!d.updateBlocks.isEmpty(), row);
        if (row) {
            QCOMPARE(d.typeString(), QStringLiteral("System update"));
            QCOMPARE(v(d.fromVersion), installed);
            QCOMPARE(v(d.toVersion), QStringLiteral("v1.5"));
            QCOMPARE(d.rebootNecessaryString(), QStringLiteral("no"));
            // An image of system blocks alone states no maximum system version.
            QCOMPARE(d.updatePossibleString(), QStringLiteral("yes"));
        }
    }

    // Both blocks match (system 2.12.0 inside 2.10.0..2.15.0, controller 1.3 inside 1.2..1.4), so
    // one row carries indices 0 and 1 and is typed by its firmware block.
    void firmwareAndSystemBlockInOneRow()
    {
        TestAppDir app;
        TestControllerImage img = firmwareImage({2, 10, 0}, {2, 15, 0}, {1, 5});
        img.blocks << systemImage({1, 2}, {1, 4}, {1, 5}, {2, 15, 0}).blocks.first();
        QVERIFY(app.putImage("b.ov2img", img.build()));
        ObxData data(app.file("controller_update/b.ov2img"));
        Ctl ctl("v2.12.0", "v1.3");
        ObxDisplay d(&ctl.c, &data);
        QCOMPARE(d.updateBlocks, (QVector<int>{0, 1}));
        QCOMPARE(d.typeString(), QStringLiteral("Firmware update"));
        QCOMPARE(v(d.fromVersion), QStringLiteral("v2.12.0"));
        QCOMPARE(v(d.toVersion), QStringLiteral("v2.15.0"));
        QCOMPARE(v(ctl.c.plannedControllerVersion), QStringLiteral("v1.5"));
    }

    // The image needs controller 1.4 while 1.3 is installed; that the row would raise the
    // controller to 1.5 does not count, so the row says "no".
    void possibilityUsesInstalledVersions()
    {
        TestAppDir app;
        TestControllerImage img = firmwareImage({2, 10, 0}, {2, 15, 0}, {1, 5});
        img.minController = {1, 4};
        QVERIFY(app.putImage("a.ov2img", img.build()));
        ObxData data(app.file("controller_update/a.ov2img"));
        Ctl ctl("v2.12.0", "v1.3");
        ObxDisplay d(&ctl.c, &data);
        QCOMPARE(d.updatePossibleString(), QStringLiteral("no"));
    }

    void noUpdateAndCameraRowTexts()
    {
        // Without a controller or image the row is the placeholder; its reboot and possibility
        // texts stay empty.
        ObxDisplay none(nullptr, nullptr);
        QCOMPARE(none.typeString(), QStringLiteral("- no update available -"));
        QCOMPARE(none.rebootNecessaryString(), QString());
        QCOMPARE(none.updatePossibleString(), QString());
        ObxDisplay cam(nullptr, nullptr);
        // Camera rows always say "yes" to reboot and possibility; the title puts description and
        // model in parentheses, dropping whichever is empty and the parentheses when both are.
        cam.setType(OBX_CAMERA_UPDATE, 1, QString(), QStringLiteral("LX5-1"));
        QCOMPARE(cam.typeString(), QStringLiteral("Camera firmware update (LX5-1)"));
        QCOMPARE(cam.rebootNecessaryString(), QStringLiteral("yes"));
        QCOMPARE(cam.updatePossibleString(), QStringLiteral("yes"));
        cam.setType(OBX_CAMERA_UPDATE, 1, QStringLiteral("LUXIRA5"), QStringLiteral("LX5-1"));
        QCOMPARE(cam.typeString(), QStringLiteral("Camera firmware update (LUXIRA5 LX5-1)"));
        cam.setType(OBX_CAMERA_UPDATE, 1, QString(), QString());
        QCOMPARE(cam.typeString(), QStringLiteral("Camera firmware update"));
    }

    void controllerVersionsAndRedirection()
    {
        SimLink link;
        QVERIFY(link.start());
        // A reply with trailing text yields v2.15.0 as version and its first word "V2.15.0" as
        // appendix, so the controller counts as pre-release.
        link.sim->setParam("system version", "V2.15.0 extra");
        BackendVersions versions = makeVersions("1.7");
        ObxController master(link.io.get(), &versions, QString(), false);
        QCOMPARE(v(master.systemVersion), QStringLiteral("v2.15.0"));
        QCOMPARE(master.preReleaseAppendix, QStringLiteral("V2.15.0"));
        QVERIFY(master.isPreRelease());
        // A two-part reply is kept as its text and gives no appendix, so the pre-release state
        // clears on the refresh.
        link.sim->setParam("system version", "v2.15");
        master.updateVersions();
        QCOMPARE(master.systemVersionText, QStringLiteral("v2.15"));
        QVERIFY(!master.isPreRelease());
        QCOMPARE(master.hostname, QStringLiteral("orvena-sim"));
        link.sim->clearLog();
        // The master asks for no redirection by sending "none"; a slave sends its own address.
        QVERIFY(master.setupRedirection());
        QCOMPARE(link.sim->receivedLines(), QStringList() << "orvena2 set system redirect_update none");
        ObxController slave(link.io.get(), &versions, QStringLiteral("127.0.0.2"), true);
        QCOMPARE(slave.hostname, QStringLiteral("orvena-sim-slave1"));
        // Building a slave queries hostname, controller version and system version, each carrying
        // the slave's address, in this order.
        QVERIFY(isOrderedSubsequence(link.sim->receivedLines(),
                                     {"orvena2 get system hostname_slave 127.0.0.2",
                                      "orvena2 get system controller_version_slave 127.0.0.2",
                                      "orvena2 get system version_slave 127.0.0.2"}));
        link.sim->clearLog();
        QVERIFY(slave.setupRedirection());
        QCOMPARE(link.sim->receivedLines(), QStringList() << "orvena2 set system redirect_update 127.0.0.2");
        // With backend 1.6 redirection sends nothing yet still reports success.
        versions = makeVersions("1.6");
        link.sim->clearLog();
        QVERIFY(slave.setupRedirection());
        QVERIFY(link.sim->receivedLines().isEmpty());
    }

    // The catalogue searches below the application directory for a controller_update folder, here
    // a/controller_update.
    void catalogueFolders()
    {
        SimLink link;
        QVERIFY(link.start());
        BackendVersions versions = makeVersions("1.12");
        TestAppDir app;
        // The images live in a nested folder; a camera image there is dropped.
        QVERIFY(app.put("a/controller_update/Orvena2_v2.15.0.ov2img",
                        firmwareImage({2, 14, 1}, {2, 15, 0}, {1, 5}).build()));
        QVERIFY(app.put("a/controller_update/Orvena2_v2.14.9.ov2img",
                        firmwareImage({2, 14, 0}, {2, 14, 9}, {1, 5}).build()));
        QVERIFY(app.put("a/controller_update/cam.ov2obimg", cameraImage({0x0901}, {0, 0, 0}, {9, 9, 9}).build()));
        QVERIFY(app.put("a/controller_update/notes.txt", "not an image"));
        // A loop and a link out of the application directory are not followed.
        QTemporaryDir outside;
        QVERIFY(writeTestFile(outside.filePath("Orvena2_v3.0.0.ov2img"),
                              firmwareImage({2, 0, 0}, {3, 0, 0}, {2, 0}).build()));
        QVERIFY(QDir().mkpath(app.file("0")));
        QVERIFY(QFile::link(outside.path(), app.file("0/controller_update")));
        QVERIFY(QFile::link(app.path(), app.file("0/loop")));
        QVERIFY(QFile::link(outside.filePath("Orvena2_v3.0.0.ov2img"),
                            app.file("a/controller_update/Orvena2_v3.0.0.ov2img")));
        ObxModuleServer *s = ObxModuleServer::Exemplar(link.io.get(), app.path(), &versions);
        // The linked folder under "0" points outside the application directory, so it is not
        // chosen even though it holds a higher image.
        QCOMPARE(QDir::cleanPath(s->updateControllerPath), QDir::cleanPath(app.file("a/controller_update")));
        // Only the two real images count: the camera image, the text file and the linked 3.0.0
        // file are not kept as controller images.
        QCOMPARE(s->listObxData.size(), 2);
        // Images are held in version order, so 2.14.9 precedes 2.15.0.
        QVERIFY(s->listObxData.at(0)->fileName.endsWith("2.14.9.ov2img"));
        QVERIFY(s->listCamUpdateData.isEmpty());
        // The highest versions come from the kept images only; the linked 3.0.0 image would have
        // given v3.0.0 and v2.0.
        QCOMPARE(v(s->highestSystemVersion), QStringLiteral("v2.15.0"));
        QCOMPARE(v(s->highestControllerVersion), QStringLiteral("v1.5"));
        // The simulated master reports v2.14.1, below the highest v2.15.0.
        QVERIFY(!s->allControllersUpToDate(true));
        // Chained: 2.14.1 -> 2.14.9 would need 2.14.0..; the first image does
        // not cover 2.14.1 -> it starts at 2.14.0, so 2.14.1 is inside.
        QCOMPARE(rowsOf(s), QStringList() << "Firmware update v2.14.1->v2.14.9 master"
                                          << "Firmware update v2.14.9->v2.15.0 master");
    }

    // Sorting orders images by the version in their names, matches the extension in any case,
    // removes other files and puts camera images after controller images.
    void fileNameOrder()
    {
        QStringList files = {"/x/Orvena2_v2.15.0.ov2img", "/x/LUXIRA5_v2.9.0.ov2img", "/x/c.ov2obimg",
                             "/x/Orvena2_v2.10.0.OV2IMG", "/x/readme.txt"};
        BackendVersions versions = makeVersions("1.12");
        TestAppDir app;
        ObxModuleServer *s = ObxModuleServer::Exemplar(nullptr, app.path(), &versions);
        s->sortAccordingVersions(&files);
        QCOMPARE(files, QStringList() << "/x/LUXIRA5_v2.9.0.ov2img" << "/x/Orvena2_v2.10.0.OV2IMG"
                                      << "/x/Orvena2_v2.15.0.ov2img" << "/x/c.ov2obimg");
        // A pre-release and its release compare equal in both directions, so neither sorts before
        // the other.
        QString a = "Orvena2_v2.15.0rc1.ov2img", b = "Orvena2_v2.15.0.ov2img";
        QVERIFY(!versionIsLess(a, b));
        QVERIFY(!versionIsLess(b, a));
    }

    // Backend systems up to v2.7.7, including the two-part v2.7, make the catalogue refuse every
    // image; v2.7.8 is the first accepted.
    void oldVeloqubeReadsNoImage_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<bool>("refused");
        QTest::newRow("2.7.7") << "v2.7.7" << true;
        QTest::newRow("2.7") << "v2.7" << true;
        QTest::newRow("2.7.8") << "v2.7.8" << false;
    }

    void oldVeloqubeReadsNoImage()
    {
        QFETCH(QString, system);
        QFETCH(bool, refused);
        SimLink link;
        QVERIFY(link.start());
        BackendVersions versions = makeVersions("1.12", "VELOQUBE", system);
        TestAppDir app;
        QVERIFY(app.putImage("Orvena2_v2.15.0.ov2img", firmwareImage({2, 0, 0}, {2, 15, 0}, {1, 5}).build()));
        ObxModuleServer *s = ObxModuleServer::Exemplar(link.io.get(), app.path(), &versions);
        QCOMPARE(s->listObxData.isEmpty(), refused);
        // The refusal is reported once as an event naming the last compatible version.
        QCOMPARE(link.events.count("Orvena2", "This version of Orvena2 is incompatible with this VELOQUBE! Please "
                                              "use Orvena2 in version v2.7.7."),
                 refused ? 1 : 0);
    }

    void slavesOfACascade()
    {
        SimLink link;
        QVERIFY(link.start());
        link.sim->setParam("cascade number_of_connected_slaves", "3");
        link.sim->setParam("cascade connected_slave d03", "127.0.0.4");
        link.sim->setParam("cascade connected_slave_available 127.0.0.4", "yes ");
        link.sim->setParam("system version_slave 127.0.0.2", "v2.14.9");
        TestAppDir app;
        QVERIFY(app.putImage("Orvena2_v2.14.9.ov2img", firmwareImage({2, 14, 0}, {2, 14, 9}, {1, 4}).build()));
        QVERIFY(app.putImage("Orvena2_v2.15.0.ov2img", firmwareImage({2, 14, 9}, {2, 15, 0}, {1, 4}).build()));
        BackendVersions versions = makeVersions("1.7");
        ObxModuleServer *s = ObxModuleServer::Exemplar(link.io.get(), app.path(), &versions);
        QCOMPARE(s->listObxController.size(), 3);
        QCOMPARE(rowsOf(s), QStringList() << "Firmware update v2.14.1->v2.14.9 master"
                                          << "Firmware update v2.14.1->v2.14.9 127.0.0.3"
                                          << "Firmware update v2.14.9->v2.15.0 master"
                                          << "Firmware update v2.14.9->v2.15.0 127.0.0.2"
                                          << "Firmware update v2.14.9->v2.15.0 127.0.0.3");
        ObxModuleServer::ReleaseExemplar();
        // With backend 1.6 no slave is queried, so only the master remains.
        versions = makeVersions("1.6");
        s = ObxModuleServer::Exemplar(link.io.get(), app.path(), &versions);
        QCOMPARE(s->listObxController.size(), 1);
    }

    // Slave addresses go into further commands: only a dotted IPv4 address is used.
    void slaveAddressesFromTheMaster_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("taken");
        QTest::newRow("dotted") << "127.0.0.2" << true;
        QTest::newRow("host name") << "ctrl-b" << false;
        QTest::newRow("command after it") << "127.0.0.2; reboot" << false;
        QTest::newRow("quote") << "127.0.0.2\"" << false;
        QTest::newRow("blank") << "127.0.0.2 x" << false;
        QTest::newRow("number over 255") << "256.1.1.1" << false;
    }

    void slaveAddressesFromTheMaster()
    {
        QFETCH(QString, address);
        QFETCH(bool, taken);
        SimLink link;
        QVERIFY(link.start());
        link.sim->setParam("cascade number_of_connected_slaves", "1");
        link.sim->setParam("cascade connected_slave d01", address);
        link.sim->setParam("cascade connected_slave_available " + address, "yes");
        TestAppDir app;
        BackendVersions versions = makeVersions("1.12");
        link.sim->clearLog();
        ObxModuleServer *s = ObxModuleServer::Exemplar(link.io.get(), app.path(), &versions);
        QCOMPARE(s->listObxController.size(), taken ? 2 : 1);
        // Only commands that carry the address are compared; the log is cleared first so the setup
        // queries are the only ones seen.
        const QStringList carrying = link.sim->receivedLines().filter(address);
        if (taken)
            QVERIFY(carrying.contains("orvena2 get system version_slave " + address));
        else
            QCOMPARE(carrying, QStringList());
    }

    void preReleaseOfTheHighestVersion()
    {
        SimLink link;
        QVERIFY(link.start());
        TestAppDir app;
        // The image is a pre-release (rc2) of the highest version while the master reports rc1.
        QVERIFY(app.putImage("Orvena2_v2.15.0-rc2.ov2img", firmwareImage({2, 14, 0}, {2, 15, 0}, {1, 4}).build()));
        BackendVersions versions = makeVersions("1.12");
        link.sim->setParam("system version", "v2.15.0-rc1");
        ObxModuleServer *s = ObxModuleServer::Exemplar(link.io.get(), app.path(), &versions);
        // Passing true also compares the pre-release appendix, so rc1 against rc2 counts as
        // outdated; passing false compares version numbers alone.
        QVERIFY(!s->allControllersUpToDate(true));
        QVERIFY(s->allControllersUpToDate(false));
        ObxModuleServer::ReleaseExemplar();
        link.sim->setParam("system version", "v2.15.0-rc2");
        s = ObxModuleServer::Exemplar(link.io.get(), app.path(), &versions);
        // With the same appendix on both sides the master counts as up to date.
        QVERIFY(s->allControllersUpToDate(true));
    }

    void cameraRows()
    {
        SimLink link;
        QVERIFY(link.start());
        // Four cameras: c01 at 1.2.3, c02 already at 1.2.4, c03 at "v1.2.4b", and c04 of model
        // 0x0901, which no image lists.
        link.sim->setParam("camera camera c01", "0x12ab LX5-1");
        link.sim->setParam("camera version c01", "v1.2.3");
        link.sim->setParam("camera camera c02", "0x12ab LX5-2");
        link.sim->setParam("camera version c02", "v1.2.4");
        link.sim->setParam("camera camera c03", "0x12ab LX5-3");
        link.sim->setParam("camera version c03", "v1.2.4b");
        link.sim->setParam("camera camera c04", "0x0901 LX5-4");
        link.sim->setParam("camera version c04", "v1.0.0");
        link.sim->setParam("camera model_desc 0x12ab", "\"LUXIRA5\"");
        TestAppDir app;
        // a and b both cover model 0x12ab from 1.2.3 and 1.2.0 up to 1.2.4; c covers only 0x0a01,
        // and d is a two-byte file that cannot be read as an image.
        QVERIFY(app.putImage("a.ov2obimg", cameraImage({0x12ab}, {1, 2, 3}, {1, 2, 4}).build()));
        QVERIFY(app.putImage("b.OV2OBIMG", cameraImage({0x12ab, 0x0a01}, {1, 2, 0}, {1, 2, 4}).build()));
        QVERIFY(app.putImage("c.ov2obimg", cameraImage({0x0a01}, {0, 0, 0}, {9, 0, 0}).build()));
        QVERIFY(app.putImage("d.ov2obimg", QByteArray("\x09\xD2", 2)));
        BackendVersions versions = makeVersions("1.12");
        link.sim->clearLog();
        ObxModuleServer *s = ObxModuleServer::Exemplar(link.io.get(), app.path(), &versions);
        // Each camera is asked once, its description between its model and its version.
        QCOMPARE(link.sim->receivedLines().filter(QRegularExpression("^orvena2 get camera ")),
                 QStringList() << "orvena2 get camera number_of_cameras"
                               << "orvena2 get camera camera c01" << "orvena2 get camera model_desc 0x12ab"
                               << "orvena2 get camera version c01"
                               << "orvena2 get camera camera c02" << "orvena2 get camera model_desc 0x12ab"
                               << "orvena2 get camera version c02"
                               << "orvena2 get camera camera c03" << "orvena2 get camera model_desc 0x12ab"
                               << "orvena2 get camera version c03"
                               << "orvena2 get camera camera c04");
        // Three images are kept (a, b, c); d is dropped.
        QCOMPARE(s->listCamUpdateData.size(), 3);
        // The lowest minimum among the kept images is c's v0.0.0.
        QCOMPARE(v(s->getMinVerUpdateImg()), QStringLiteral("v0.0.0"));
        QVERIFY(!s->allCamerasUpToDate());
        QVERIFY(s->isCameraUpdate());
        QStringList rows;
        for (const ObxDisplay *d : s->listObxDisplay)
            rows << QStringLiteral("%1 c%2 %3->%4 %5 %6")
                        .arg(d->typeString())
                        .arg(d->cameraIndex + 1)
                        .arg(v(d->fromVersion), v(d->toVersion), d->preRelease ? "pre" : "rel",
                             QFileInfo(d->camData->getFilename()).fileName());
        // c02 already has 1.2.4 and gets no row; c03's "v1.2.4b" reads as 1.2.4 marked
        // pre-release, so it still gets rows; the quotes of the description reply do not appear in
        // the title.
        QCOMPARE(rows, QStringList() << "Camera firmware update (LUXIRA5 LX5-1) c1 v1.2.3->v1.2.4 rel a.ov2obimg"
                                     << "Camera firmware update (LUXIRA5 LX5-1) c1 v1.2.3->v1.2.4 rel b.OV2OBIMG"
                                     << "Camera firmware update (LUXIRA5 LX5-3) c3 v1.2.4->v1.2.4 pre a.ov2obimg"
                                     << "Camera firmware update (LUXIRA5 LX5-3) c3 v1.2.4->v1.2.4 pre b.OV2OBIMG");
    }

    // An empty directory gives no images, no rows and no failed update.
    void noCameraImageMeansCamerasUpToDate()
    {
        SimLink link;
        QVERIFY(link.start());
        TestAppDir app;
        BackendVersions versions = makeVersions("1.12");
        ObxModuleServer *s = ObxModuleServer::Exemplar(link.io.get(), app.path(), &versions);
        QVERIFY(s->allCamerasUpToDate());
        QVERIFY(s->allControllersUpToDate(true));
        QVERIFY(s->listObxDisplay.isEmpty());
        QVERIFY(!s->hasFailedUpdate());
    }

    void failedUpdateIsSeen()
    {
        SimLink link;
        QVERIFY(link.start());
        TestAppDir app;
        // The image's new system is 2.15.0 and its new controller 1.5.
        TestControllerImage img = firmwareImage({2, 14, 0}, {2, 15, 0}, {1, 5});
        img.blocks << systemImage({1, 0}, {1, 4}, {1, 5}, {2, 15, 0}).blocks.first();
        QVERIFY(app.putImage("Orvena2_v2.15.0.ov2img", img.build()));
        // The system is already at the new version while the controller still lags at 1.4, which
        // the catalogue reports as a failed update; only the system block still applies.
        link.sim->setParam("system version", "v2.15.0");
        link.sim->setParam("system controller_version", "v1.4");
        BackendVersions versions = makeVersions("1.12");
        ObxModuleServer *s = ObxModuleServer::Exemplar(link.io.get(), app.path(), &versions);
        QVERIFY(s->hasFailedUpdate());
        QCOMPARE(rowsOf(s), QStringList() << "System update v1.4->v1.5 master");
    }
};

QTEST_MAIN(TestUpdateCatalogue)
#include "tst_updatecatalogue.moc"
