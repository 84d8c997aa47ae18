// The stand-in Controller's core without sockets: seed format, parameter
// matching, fault bookkeeping and the frames it streams.
#include "ParameterStore.h"
#include "SimController.h"
#include "SimWords.h"
#include "SimulatorList.h"
#include "StreamSim.h"

#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// The seed packs in one of each line kind the loader must handle. It has a comment line, a leading
// "!" marking a read-only parameter, an "@ADDRESS@" token for substitution, an empty value, two
// configurations and a "[global]" header returning to global parameters. Tests below rely on its
// counts of 2 bodies, 3 markers and 2 cameras, and on "standard" being the active configuration.
const QByteArray kSeed = R"(# test seed
!system version = v2.14.1
system hostname = box @ADDRESS@
tracking extra_translation = 0 0 0
body number_of_bodies standard = 2
status number_of_marker = 3
camera number_of_cameras = 2
empty one =
config active_config = standard
[config standard]
config desc = "Default"
camera flash_intensity c01 = 8
[config other]
config desc = "Other"
camera flash_intensity c01 = 4
[global]
cascade wol_slaves = no
)";

// Wraps the line as a SimCommand with a default SimPeer and returns the controller's reply, so
// commands reach execute() with no socket or transport in between.
QByteArray run(SimController &sim, const QByteArray &line)
{
    return sim.execute(SimCommand(line, SimPeer()));
}

} // namespace

// Qt test class for the controller core; QtTest runs each private slot in declaration order,
// feeding each `_data` slot's rows to the slot of the same name without the suffix.
class TestSimCore : public QObject
{
    Q_OBJECT
private slots:
    void normalizeWord_data();
    void normalizeWord();
    void seedValues();
    void badSeedLines_data();
    void badSeedLines();
    void overlayOverSeed();
    void setSplitsParameterAndValue_data();
    void setSplitsParameterAndValue();
    void faultsBelongToTheirTransport();
    void frames_data();
    void frames();
    void clockScale();
    void roomCalibration();
    void bodyAdministration();
    void customBodyCalibration();
};

// A word is compared after normalizing. The zeros that lead the digit run after a letter prefix
// are dropped, so "c01", "c001" and "c1" match. A word of digits only, or one with letters after
// its digits, keeps its zeros.
void TestSimCore::normalizeWord_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("equal");

    QTest::newRow("c01 c1") << QByteArray("c01") << QByteArray("c1") << true;
    QTest::newRow("c001 c1") << QByteArray("c001") << QByteArray("c1") << true;
    // All-zero digits collapse to a single zero rather than vanishing: "c00" and "c0" agree.
    QTest::newRow("c00 c0") << QByteArray("c00") << QByteArray("c0") << true;
    QTest::newRow("t10 t010") << QByteArray("t10") << QByteArray("t010") << true;
    QTest::newRow("c01 d01") << QByteArray("c01") << QByteArray("d01") << false;
    // Only leading zeros go, so "c10" keeps its trailing zero and stays apart from "c1".
    QTest::newRow("c10 c1") << QByteArray("c10") << QByteArray("c1") << false;
    QTest::newRow("letters only") << QByteArray("camera") << QByteArray("camera") << true;
    QTest::newRow("digits only keep zeros") << QByteArray("01") << QByteArray("1") << false;
    QTest::newRow("mixed tail keeps zeros") << QByteArray("c01x") << QByteArray("c1x") << false;
}

void TestSimCore::normalizeWord()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, equal);
    // Only the equality of the two normalized forms is checked, never the exact text normalizeWord
    // produces.
    QCOMPARE(simwords::normalizeWord(a) == simwords::normalizeWord(b), equal);
}

void TestSimCore::seedValues()
{
    ParameterStore store;
    // The substitution is registered before loading because it is applied to the seed text as it
    // loads. overlayOverSeed, which registers none, reads "@ADDRESS@" back literally.
    store.setSubstitution("@ADDRESS@", "127.0.3.4");
    QString error;
    QVERIFY2(store.loadSeed(kSeed, &error), qPrintable(error));

    // value() returns an optional; value_or("?") turns a missing parameter into "?", so a lookup
    // miss fails the comparison with a readable value.
    QCOMPARE(store.value("system version").value_or("?"), QByteArray("v2.14.1"));
    // The leading "!" of the seed line marks the parameter read-only and is not part of its name,
    // since the lookup without "!" finds it.
    QVERIFY(store.isReadOnly("system version"));
    QVERIFY(!store.isReadOnly("system hostname"));
    QCOMPARE(store.value("system hostname").value_or("?"), QByteArray("box 127.0.3.4"));
    // "empty one =" yields a present but empty value, unlike the absent "nothing" checked below.
    QCOMPARE(store.value("empty one").value_or("?"), QByteArray());
    QCOMPARE(store.value("cascade wol_slaves").value_or("?"), QByteArray("no"));
    // Configuration ids come back in the order their sections appear in the seed.
    QCOMPARE(store.configurationIds(), (QList<QByteArray>{"standard", "other"}));
    // Without a configuration id, value() answers from the active one, "standard" as "config
    // active_config" names it; the quotes around the description are kept verbatim.
    QCOMPARE(store.value("config desc").value_or("?"), QByteArray("\"Default\""));
    // The lookup is written "c1" while the seed says "c01"; normalized matching finds it.
    QCOMPARE(store.value("camera flash_intensity c1").value_or("?"), QByteArray("8"));
    // configurationValue reads a named configuration whether or not it is the active one.
    QCOMPARE(store.configurationValue("other", "camera flash_intensity c01").value_or("?"), QByteArray("4"));
    QVERIFY(!store.value("nothing").has_value());

    // An override reaches every configuration that has the parameter.
    store.overrideValue("camera flash_intensity c01", "9");
    QCOMPARE(store.configurationValue("standard", "camera flash_intensity c01").value_or("?"), QByteArray("9"));
    QCOMPARE(store.configurationValue("other", "camera flash_intensity c01").value_or("?"), QByteArray("9"));
    // The override changes configuration entries only; it does not add the parameter to the global
    // set.
    QVERIFY(!store.globalParameters().contains("camera flash_intensity c1"));
}

void TestSimCore::badSeedLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("no separator") << QByteArray("a = 1\nsystem version v1\n") << "seed line 2: expected 'parameter = value'";
    QTest::newRow("unknown section") << QByteArray("[body b01]\n") << "seed line 1: unknown section";
    QTest::newRow("open section") << QByteArray("\n[config x\n") << "seed line 2: section without ']'";
    // After the "!" read-only mark is stripped, nothing is left of the name.
    QTest::newRow("empty parameter") << QByteArray("! = 5\n") << "seed line 1: empty parameter";
}

void TestSimCore::badSeedLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    ParameterStore store;
    QString error;
    QVERIFY(!store.loadSeed(text, &error));
    // Only the start of the message is compared, so the loader may append detail after it.
    QVERIFY2(error.startsWith(message), qPrintable(error));
}

void TestSimCore::overlayOverSeed()
{
    ParameterStore store;
    QString error;
    QVERIFY2(store.loadSeed(kSeed, &error), qPrintable(error));
    // The overlay uses the seed's format. Lines before any section are global, a known section
    // adds to or replaces that configuration's entries, and an unknown configuration id creates a
    // new configuration.
    QVERIFY2(store.applyOverlay(R"(system version = v2.20.0
new one = 1
[config other]
camera flash_intensity c1 = 6
[config third]
config desc = "Third"
)", &error), qPrintable(error));
    // A line of the overlay replaces the seed's, writability included; the rest stays.
    QCOMPARE(store.value("system version").value_or("?"), QByteArray("v2.20.0"));
    // The overlay line carries no "!", so replacing the line also makes the parameter writable.
    QVERIFY(!store.isReadOnly("system version"));
    // No substitution was registered on this store, so the token stays as written.
    QCOMPARE(store.value("system hostname").value_or("?"), QByteArray("box @ADDRESS@"));
    QCOMPARE(store.value("new one").value_or("?"), QByteArray("1"));
    // The overlay wrote "c1", yet it replaced the seed's "c01" entry in "other" through normalized
    // matching, while "standard" below keeps its 8.
    QCOMPARE(store.configurationValue("other", "camera flash_intensity c01").value_or("?"), QByteArray("6"));
    QCOMPARE(store.configurationValue("other", "config desc").value_or("?"), QByteArray("\"Other\""));
    QCOMPARE(store.configurationValue("standard", "camera flash_intensity c01").value_or("?"), QByteArray("8"));
    // The new section "third" is appended after the seed's configurations.
    QCOMPARE(store.configurationIds(), (QList<QByteArray>{"standard", "other", "third"}));

    // A bad overlay changes nothing.
    QVERIFY(!store.applyOverlay("system version = v3.0.0\n[body b01]\n", &error));
    // The line number counts within the overlay text, not the seed.
    QVERIFY2(error.startsWith("seed line 2: unknown section"), qPrintable(error));
    QCOMPARE(store.value("system version").value_or("?"), QByteArray("v2.20.0"));
}

// The reply to "get" is a "set" line carrying the parameter as the get spelled it. For a known
// parameter, every word after its name is the value. For an unknown one, only the last word is the
// value, or a quoted string kept with its quotes.
void TestSimCore::setSplitsParameterAndValue_data()
{
    QTest::addColumn<bool>("strict");
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<QByteArray>("setReply");
    QTest::addColumn<QByteArray>("get");
    QTest::addColumn<QByteArray>("getReply");

    QTest::newRow("known, identifier written otherwise")
        << false << QByteArray("orvena2 set camera flash_intensity c1 9") << QByteArray("orvena2 ok")
        << QByteArray("orvena2 get camera flash_intensity c01")
        << QByteArray("orvena2 set camera flash_intensity c01 9");
    QTest::newRow("known, value of several words")
        << false << QByteArray("orvena2 set tracking extra_translation 1.5 -2 3") << QByteArray("orvena2 ok")
        << QByteArray("orvena2 get tracking extra_translation")
        << QByteArray("orvena2 set tracking extra_translation 1.5 -2 3");
    // Set as "b01" and read as "b1": a parameter created by a set is still matched through
    // normalized words.
    QTest::newRow("unknown, quoted value")
        << false << QByteArray("orvena2 set body desc standard b01 \"a b\"") << QByteArray("orvena2 ok")
        << QByteArray("orvena2 get body desc standard b1") << QByteArray("orvena2 set body desc standard b1 \"a b\"");
    QTest::newRow("unknown, last word is the value")
        << false << QByteArray("orvena2 set tracking pulse frequency 60") << QByteArray("orvena2 ok")
        << QByteArray("orvena2 get tracking pulse frequency") << QByteArray("orvena2 set tracking pulse frequency 60");
    // In strict mode an unknown parameter is refused with -2 for both set and get, so nothing is
    // created.
    QTest::newRow("strict refuses unknown")
        << true << QByteArray("orvena2 set tracking pulse frequency 60") << QByteArray("orvena2 err -2 \"unknown parameter\"")
        << QByteArray("orvena2 get tracking pulse frequency") << QByteArray("orvena2 err -2 \"unknown parameter\"");
    // The read-only set is refused with -3 and the get shows the seed's value unchanged.
    QTest::newRow("read-only")
        << false << QByteArray("orvena2 set system version v3") << QByteArray("orvena2 err -3 \"parameter is read-only\"")
        << QByteArray("orvena2 get system version") << QByteArray("orvena2 set system version v2.14.1");
    // A known parameter set with no value word stores an empty value; the get reply keeps the
    // space after the name.
    QTest::newRow("empty value of a known parameter")
        << false << QByteArray("orvena2 set system hostname") << QByteArray("orvena2 ok")
        << QByteArray("orvena2 get system hostname") << QByteArray("orvena2 set system hostname ");
}

void TestSimCore::setSplitsParameterAndValue()
{
    QFETCH(bool, strict);
    QFETCH(QByteArray, set);
    QFETCH(QByteArray, setReply);
    QFETCH(QByteArray, get);
    QFETCH(QByteArray, getReply);

    SimController sim;
    QString error;
    QVERIFY2(sim.store().loadSeed(kSeed, &error), qPrintable(error));
    // Strictness is switched after loading, so the seed itself is read without it.
    sim.store().setStrict(strict);
    addStandardSimulators(sim);
    QCOMPARE(run(sim, set), setReply);
    QCOMPARE(run(sim, get), getReply);
}

void TestSimCore::faultsBelongToTheirTransport()
{
    SimController sim;
    // The second argument is left null, so no error text is collected; only the returned success
    // is checked.
    QVERIFY(sim.armFault("silence", nullptr));
    QVERIFY(sim.armFault("split 3 @ orvena2 init", nullptr));
    // Broadcasts come from anywhere on the machine and datagrams to the data port are no commands.
    QVERIFY(!sim.takeFault("orvena2 get system version", SimTransport::Bcast));
    QVERIFY(!sim.takeFault("dummy", SimTransport::Data));
    // Faults are handed out in the order they were armed: the silence, armed first with no command
    // given, goes to this UDP command.
    auto f = sim.takeFault("orvena2 init", SimTransport::Udp);
    QVERIFY(f && f->kind == SimFault::Silence);
    f = sim.takeFault("orvena2 init", SimTransport::Tcp);
    // The split spec names no pause, so its pause defaults to 50 ms; 3 is the number given in the
    // spec.
    QVERIFY(f && f->kind == SimFault::Split && f->number == 3 && f->pauseMs == 50);
    // A taken fault is consumed; the same command over TCP now finds none.
    QVERIFY(!sim.takeFault("orvena2 init", SimTransport::Tcp));
}

// Each row overrides the seed's three counts before a frame is built.
void TestSimCore::frames_data()
{
    QTest::addColumn<int>("bodies");
    QTest::addColumn<int>("markers");
    QTest::addColumn<int>("cameras");

    QTest::newRow("seed") << 2 << 3 << 2;
    QTest::newRow("nothing tracked") << 0 << 0 << 1;
    // 20 markers exceed the 16 that each camera's "2dmon" line reports, so this row checks the
    // cap.
    QTest::newRow("many") << 9 << 20 << 6;
}

void TestSimCore::frames()
{
    QFETCH(int, bodies);
    QFETCH(int, markers);
    QFETCH(int, cameras);

    SimController sim;
    QVERIFY(sim.store().loadSeed(kSeed, nullptr));
    // overrideValue replaces the seed's values, so the frame reflects the row's counts rather than
    // 2, 3 and 2.
    sim.store().overrideValue("body number_of_bodies standard", QByteArray::number(bodies));
    sim.store().overrideValue("status number_of_marker", QByteArray::number(markers));
    sim.store().overrideValue("camera number_of_cameras", QByteArray::number(cameras));
    StreamSim stream(sim);
    // The frame is built for frame number 17 at time 12.5 s, with one line for each listed kind
    // except "2dmon", which gets one per camera.
    const QByteArray frame = stream.buildFrame(17, 12.5, {"fr", "ts", "6d", "3d", "2dmon"});
    QList<QByteArray> lines = frame.split('\n');
    // The frame ends with a line terminator, so splitting leaves one empty piece last.
    QCOMPARE(lines.takeLast(), QByteArray());
    // That is "fr", "ts", "6d" and "3d" plus one "2dmon" line per camera: for the "seed" row, 4 +
    // 2 = 6 lines.
    QCOMPARE(lines.size(), 4 + cameras);
    for (QByteArray &l : lines) {
        QVERIFY(l.endsWith('\r'));
        l.chop(1);
    }
    QCOMPARE(lines.at(0), QByteArray("fr 17"));
    // The time stamp is printed with six decimals.
    QCOMPARE(lines.at(1), QByteArray("ts 12.500000"));
    QVERIFY(lines.at(2).startsWith("6d " + QByteArray::number(bodies)));
    QVERIFY(lines.at(3).startsWith("3d " + QByteArray::number(markers)));

    // Every body's rotation block is a proper rotation: columns of unit length.
    const QRegularExpression block(R"(\[([^\]]*)\])");
    auto it = block.globalMatch(QString::fromLatin1(lines.at(2)));
    int blocks = 0;
    while (it.hasNext()) {
        const QStringList v = it.next().captured(1).split(' ');
        // Only every third block is a rotation; the other two are skipped.
        if (++blocks % 3 != 0)
            continue;
        QCOMPARE(v.size(), 9);
        for (int col = 0; col < 3; ++col) {
            double len = 0;
            for (int row = 0; row < 3; ++row)
                len += std::pow(v.at(col * 3 + row).toDouble(), 2);
            // The 1e-4 tolerance absorbs the rounding of the printed numbers.
            QVERIFY(std::fabs(len - 1.0) < 1e-4);
        }
    }
    // Three blocks per body: with 9 bodies, 27.
    QCOMPARE(blocks, 3 * bodies);
    for (int cam = 0; cam < cameras; ++cam) {
        // Each camera line starts with "2dmon", the frame number and a block holding the camera
        // index, two fixed fields as printed, and the marker count capped at 16. For "many", 20
        // markers give 16.
        QVERIFY(lines.at(4 + cam).startsWith("2dmon 17 [" + QByteArray::number(cam) + " 1.333333 5 "
                                             + QByteArray::number(qMin(markers, 16)) + ']'));
    }
}

void TestSimCore::clockScale()
{
    SimClock clock;
    // Zero, negative and too large scales are refused; 1e7 fails while 1e6 passes, and the scale
    // stays at its initial 1.0.
    QVERIFY(!clock.setScale(0));
    QVERIFY(!clock.setScale(-2));
    QVERIFY(!clock.setScale(1e7));
    QCOMPARE(clock.scale(), 1.0);
    const double before = clock.seconds();
    QVERIFY(clock.setScale(1e6));
    // Changing the scale carries the current reading on, so seconds() keeps counting from where it
    // stood.
    QVERIFY(clock.seconds() >= before);   // no jump back when the scale changes
    QTest::qWait(20);
    // At a scale of 1e6, 20 ms of wall time is about 20000 s of clock time; 1000 s leaves room for
    // a late wake-up.
    QVERIFY(clock.seconds() - before > 1000.0);
    const double fast = clock.seconds();
    QVERIFY(clock.setScale(0.001));
    // Slowing down from the fast scale likewise keeps the reading from falling back.
    QVERIFY(clock.seconds() >= fast);
}

void TestSimCore::roomCalibration()
{
    SimController sim;
    QString error;
    // The seed can be extended by appending text. A second "[config standard]" header adds to the
    // configuration the base seed already opened, rather than being refused.
    QVERIFY2(sim.store().loadSeed(kSeed + R"(
[global]
cal available room = yes
cal step_duration room s01 = 30.0
roomcal duration = 30.0
roomcal new c01 = 10 20 30 1 0 0 0 1 0 0 0 1
roomcal new c02 = 40 50 60 0 1 0 1 0 0 0 0 1
[config standard]
tracking room c01 = none
tracking room c02 = none
[config other]
tracking room c01 = none
tracking room c02 = none
)", &error), qPrintable(error));
    addStandardSimulators(sim);
    // Offers the line to each registered simulator until one handles it and returns that
    // simulator's reply. If none takes it, the reply is "err unknown request", which no check here
    // expects.
    auto control = [&](const QByteArray &line) {
        QByteArray reply;
        for (const auto &s : sim.simulators())
            if (s->control(line, reply))
                return reply;
        return QByteArray("err unknown request");
    };

    // The duration is the run's length.
    QCOMPARE(run(sim, "orvena2 set roomcal duration 45.0"), QByteArray("orvena2 ok"));
    // Setting the run's duration also rewrites the room step's duration.
    QCOMPARE(sim.store().value("cal step_duration room s01").value_or("?"), QByteArray("45.0"));
    // A 5 s duration is refused, while 45.0 above is accepted.
    QVERIFY(run(sim, "orvena2 set roomcal duration 5").startsWith("orvena2 err"));

    // Held, the run stands still; camera progress exists only for cameras there are.
    QCOMPARE(control("cal hold on"), QByteArray("ok"));
    QCOMPARE(run(sim, "orvena2 cal room start"), QByteArray("orvena2 ok"));
    QTest::qWait(50);
    // Progress is printed with three decimals.
    QCOMPARE(run(sim, "orvena2 get status progress"), QByteArray("orvena2 set status progress 0.000"));
    QCOMPARE(run(sim, "orvena2 get status camera_progress c02"),
             QByteArray("orvena2 set status camera_progress c02 0.000"));
    // Only two cameras exist ("camera number_of_cameras = 2"), so c03 is an error.
    QVERIFY(run(sim, "orvena2 get status camera_progress c03").startsWith("orvena2 err"));
    QCOMPARE(control("cal hold off"), QByteArray("ok"));
    // At a scale of 100, the 100 ms wait below is 10 s of calibration time.
    QVERIFY(sim.clock().setScale(100.0));
    QTest::qWait(100);   // 10 s of 45: c01 runs ahead of c02
    // The reply "orvena2 set status progress X" has the value at word 4; camera replies carry the
    // camera id too, so their value is word 5.
    const double overall = run(sim, "orvena2 get status progress").split(' ').value(4).toDouble();
    const double c01 = run(sim, "orvena2 get status camera_progress c01").split(' ').value(5).toDouble();
    const double c02 = run(sim, "orvena2 get status camera_progress c02").split(' ').value(5).toDouble();
    // After 10 s of 45, overall progress is about 0.22, hence the lower bound 0.1. The check only
    // needs c01 ahead of c02 and c02 ahead of the overall value.
    QVERIFY2(overall > 0.1 && c01 > c02 && c02 > overall,
             qPrintable(QString("%1 %2 %3").arg(overall).arg(c01).arg(c02)));

    // The take-over lands in the active configuration only.
    QCOMPARE(run(sim, "orvena2 roomcal accept_new_calibration"), QByteArray("orvena2 ok"));
    QCOMPARE(sim.store().configurationValue("standard", "tracking room c02").value_or("?"),
             QByteArray("40 50 60 0 1 0 1 0 0 0 0 1"));
    QCOMPARE(sim.store().configurationValue("other", "tracking room c01").value_or("?"), QByteArray("none"));
    // The accept stamps "roomcal last_date" as a quoted date and time.
    QVERIFY(QRegularExpression("^'\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d'$")
                .match(QString::fromLatin1(sim.store().value("roomcal last_date").value_or("?")))
                .hasMatch());
    // Refused while the active configuration is locked.
    sim.store().setConfigurationValue("standard", "config password", "\"secret\"");
    QVERIFY(run(sim, "orvena2 roomcal accept_new_calibration").startsWith("orvena2 err -8"));
}

void TestSimCore::bodyAdministration()
{
    SimController sim;
    QString error;
    QVERIFY2(sim.store().loadSeed(kSeed + R"(
[global]
body desc standard b01 = "One"
body calibrated standard b01 = yes
body targetlib_name standard b02 = Pointer
body inertial_sensor standard b02 = xs MTw 'a1'
inertial body_of_sensor xs MTw 'a1' = standard b02
inertial number_of_sensors = 1
inertial sensor d01 = xs MTw 'a1'
navrod number_of_devices = 3
navrod max_number_of_devices = 4
)", &error), qPrintable(error));
    addStandardSimulators(sim);
    // Counts under both names; the heads follow the devices.
    QCOMPARE(run(sim, "orvena2 get body number_of_bodies navrod"), QByteArray("orvena2 set body number_of_bodies navrod 3"));
    QCOMPARE(run(sim, "orvena2 get body number_of_bodies multiusernavrod_head"),
             QByteArray("orvena2 set body number_of_bodies multiusernavrod_head 3"));
    // Lowering the devices to 2 lowers the head-target count with it.
    QCOMPARE(run(sim, "orvena2 set navrod number_of_devices 2"), QByteArray("orvena2 ok"));
    QCOMPARE(run(sim, "orvena2 get body number_of_bodies multiusernavrod_head"),
             QByteArray("orvena2 set body number_of_bodies multiusernavrod_head 2"));
    // 5 exceeds "navrod max_number_of_devices = 4".
    QVERIFY(run(sim, "orvena2 set navrod number_of_devices 5").startsWith("orvena2 err"));
    // Unseeded bodies within the count read defaults; beyond it they are unknown.
    QCOMPARE(run(sim, "orvena2 get body recalibrated standard b02"), QByteArray("orvena2 set body recalibrated standard b02 no"));
    // b03 is beyond the two standard bodies, so the parameter does not exist.
    QVERIFY(run(sim, "orvena2 get body recalibrated standard b03").startsWith("orvena2 err"));
    // Switch exchanges the records and keeps the sensor with its body.
    QCOMPARE(run(sim, "orvena2 body switch standard b01 standard b02"), QByteArray("orvena2 ok"));
    QCOMPARE(run(sim, "orvena2 get body desc standard b02"), QByteArray("orvena2 set body desc standard b02 \"One\""));
    QCOMPARE(run(sim, "orvena2 get body targetlib_name standard b01"),
             QByteArray("orvena2 set body targetlib_name standard b01 Pointer"));
    // The sensor mapping follows the record: "standard b02" became "standard b01".
    QCOMPARE(*sim.store().value("inertial body_of_sensor xs MTw 'a1'"), QByteArray("standard b01"));
    QVERIFY(run(sim, "orvena2 body switch standard b01 standard b03").startsWith("orvena2 err"));
    // No markers: uncalibrated; the target library restores it.
    QCOMPARE(run(sim, "orvena2 set body number_of_marker standard b02 0"), QByteArray("orvena2 ok"));
    QCOMPARE(run(sim, "orvena2 get body calibrated standard b02"), QByteArray("orvena2 set body calibrated standard b02 no"));
    // Calibrating from the target library "Pointer" marks the body calibrated again.
    QCOMPARE(run(sim, "orvena2 body calibrate_from_targetlib standard b02 Pointer"), QByteArray("orvena2 ok"));
    QCOMPARE(run(sim, "orvena2 get body calibrated standard b02"), QByteArray("orvena2 set body calibrated standard b02 yes"));
    QCOMPARE(run(sim, "orvena2 set inertial sensor_default xs MTw 'a1'"), QByteArray("orvena2 ok"));
    // 'zz' is not among the listed inertial sensors, so it cannot be the default.
    QVERIFY(run(sim, "orvena2 set inertial sensor_default xs MTw 'zz'").startsWith("orvena2 err"));
}

void TestSimCore::customBodyCalibration()
{
    SimController sim;
    QString error;
    QVERIFY2(sim.store().loadSeed(kSeed + R"(
[global]
body calibrated standard b01 = yes
body target_type standard b01 = tt_5dof_cyl
fingertracking number_of_hands = 2
bodycal reference = none
bodycal type = complete
bodycal number_of_target_types = 2
bodycal target_type_id t01 = tt_std
bodycal target_type_id t02 = tt_5dof_cyl
bodycal target_type = tt_std
bodycal coordinate_type = due_to_room
sim bodycal coordinate_types tt_std = due_to_body due_to_room_cog due_to_room
sim bodycal coordinate_types tt_5dof_cyl = cootype_x cootype_y cootype_z
cal available body = yes
cal step_duration body s01 = 10.0
bodycal new_number_of_marker = 2
bodycal new_marker m01 = 1 2 3
bodycal new_marker m02 = 4 5 6
bodycal new_marker_cylinder m02 = 0 0 1 6.5
)", &error), qPrintable(error));
    addStandardSimulators(sim);

    // Coordinate types follow the target type; the current one falls back to the type's first.
    QCOMPARE(run(sim, "orvena2 get bodycal number_of_coordinate_types"),
             QByteArray("orvena2 set bodycal number_of_coordinate_types 3"));
    QCOMPARE(run(sim, "orvena2 set bodycal target_type tt_5dof_cyl"), QByteArray("orvena2 ok"));
    // Type ids index the new target type's list: t02 is its second word, cootype_y; t04 is past
    // its three.
    QCOMPARE(run(sim, "orvena2 get bodycal coordinate_type_id t02"),
             QByteArray("orvena2 set bodycal coordinate_type_id t02 cootype_y"));
    QVERIFY(run(sim, "orvena2 get bodycal coordinate_type_id t04").startsWith("orvena2 err"));
    // The previous coordinate type due_to_room is not in tt_5dof_cyl's list, so the current one
    // falls back to cootype_x.
    QCOMPARE(run(sim, "orvena2 get bodycal coordinate_type"), QByteArray("orvena2 set bodycal coordinate_type cootype_x"));
    QVERIFY(run(sim, "orvena2 set bodycal coordinate_type due_to_body").startsWith("orvena2 err"));
    // tt_nothing is not among the "bodycal target_type_id" entries.
    QVERIFY(run(sim, "orvena2 set bodycal target_type tt_nothing").startsWith("orvena2 err"));

    // A re-calibration is offered while a calibrated body is the reference.
    QCOMPARE(run(sim, "orvena2 get bodycal has_type recalibration"),
             QByteArray("orvena2 set bodycal has_type recalibration no"));
    // b01 is seeded "calibrated yes", so making it the reference offers recalibration.
    QCOMPARE(run(sim, "orvena2 set bodycal reference standard b01"), QByteArray("orvena2 ok"));
    QCOMPARE(run(sim, "orvena2 get bodycal has_type recalibration"),
             QByteArray("orvena2 set bodycal has_type recalibration yes"));
    QCOMPARE(run(sim, "orvena2 set bodycal type recalibration"), QByteArray("orvena2 ok"));
    // In a recalibration the new target type follows the reference body's, tt_5dof_cyl.
    QCOMPARE(run(sim, "orvena2 get bodycal new_target_type"), QByteArray("orvena2 set bodycal new_target_type tt_5dof_cyl"));
    // With zero reference markers the recalibration is no longer offered.
    QCOMPARE(run(sim, "orvena2 set bodycal reference_number_of_marker 0"), QByteArray("orvena2 ok"));
    QCOMPARE(run(sim, "orvena2 get bodycal has_type recalibration"),
             QByteArray("orvena2 set bodycal has_type recalibration no"));

    // The marker count rises while "cal body" runs, up to the new calibration's.
    QVERIFY(sim.clock().setScale(50.0));
    QCOMPARE(run(sim, "orvena2 cal body start"), QByteArray("orvena2 ok"));
    QList<int> counts;
    QElapsedTimer waited;
    waited.start();
    // Polls until the measurement state leaves "cal", with a 10 s wall-time cap so a stuck run
    // cannot hang the test.
    while (sim.measurementState() == "cal" && waited.elapsed() < 10000) {
        // Word 4 of "orvena2 set status number_of_marker N" is the count.
        counts << run(sim, "orvena2 get status number_of_marker").split(' ').value(4).toInt();
        QTest::qWait(5);
    }
    QVERIFY(counts.size() > 2);
    QCOMPARE(counts.first(), 0);
    // The counts pass through 1 and 2, the new calibration's two markers, on the way up.
    QVERIFY(counts.contains(1) && counts.contains(2));
    QVERIFY(std::is_sorted(counts.begin(), counts.end()));   // the last may be the store's 3, as the run ends
    // Over: the store's value again.
    QCOMPARE(run(sim, "orvena2 get status number_of_marker"), QByteArray("orvena2 set status number_of_marker 3"));

    // The take-over writes the new calibration into any body the Controller counts, hands too.
    QCOMPARE(run(sim, "orvena2 set bodycal reference standard b01"), QByteArray("orvena2 ok"));
    // fingertracking b02 is within "fingertracking number_of_hands = 2", so the hand counts as a
    // body.
    QCOMPARE(run(sim, "orvena2 bodycal accept_new_calibration fingertracking b02"), QByteArray("orvena2 ok"));
    // The new calibration's marker count, marker positions, cylinder line and target type are
    // copied under the hand's name, and it is marked calibrated and recalibrated.
    QCOMPARE(sim.store().value("body number_of_marker fingertracking b02").value_or("?"), QByteArray("2"));
    QCOMPARE(sim.store().value("body marker fingertracking b02 m02").value_or("?"), QByteArray("4 5 6"));
    QCOMPARE(sim.store().value("body marker_cylinder fingertracking b02 m02").value_or("?"), QByteArray("0 0 1 6.5"));
    QCOMPARE(sim.store().value("body target_type fingertracking b02").value_or("?"), QByteArray("tt_5dof_cyl"));
    QCOMPARE(sim.store().value("body calibrated fingertracking b02").value_or("?"), QByteArray("yes"));
    QCOMPARE(sim.store().value("body recalibrated fingertracking b02").value_or("?"), QByteArray("yes"));
    // Refused in turn: a hand beyond the two counted, an unknown body kind, and a line without a
    // body id.
    for (const QByteArray &line : {QByteArray("orvena2 bodycal accept_new_calibration fingertracking b03"),
                                   QByteArray("orvena2 bodycal accept_new_calibration nobody b01"),
                                   QByteArray("orvena2 bodycal accept_new_calibration standard")})
        QVERIFY2(run(sim, line).startsWith("orvena2 err"), line.constData());
    // With no new markers, the take-over is refused even for a body within the count.
    sim.store().put("bodycal new_number_of_marker", "0");
    QVERIFY(run(sim, "orvena2 bodycal accept_new_calibration standard b02").startsWith("orvena2 err"));
}

// Builds main() with a QCoreApplication, so no GUI is needed to run the slots.
QTEST_GUILESS_MAIN(TestSimCore)
#include "tst_simcore.moc"
