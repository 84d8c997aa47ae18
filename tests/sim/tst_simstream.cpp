// The stand-in Controller's tracking-data stream read back with the front
// end's own parser: every line kind with its counts, proper rotations,
// agreement between the formats, smooth motion, and the datagrams on the wire.
#include "MeasurementToolSim.h"
#include "OrvenaParser.h"
#include "SimController.h"
#include "SimFixture.h"
#include "StreamSim.h"
#include "TrackingScene.h"

#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtTest>

#include <array>
#include <cmath>
#include <memory>

using namespace OrvenaSDK_Datatypes;

// Expected item counts after one complete frame.
struct Counts {
    // Expected counts per kind, in the order the rows' brace lists give them: bodies, devices,
    // tools, references, hands, human models, hybrid items, markers.
    int body = 0, navrod = 0, tool = 0, ref = 0, hand = 0, human = 0, inertial = 0, marker = 0;
};
// The metatype declaration lets Counts be a QTest column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Counts)

namespace {

// The "!" makes "status active" read-only. The seed gives 3 standard bodies, 4 markers and 2
// cameras; the rows below override on top of it.
const QByteArray kSeed = R"(!status active = none
body number_of_bodies standard = 3
status number_of_marker = 4
camera number_of_cameras = 2
)";

// Counts of every kind for the tests that look at all of them.
const QStringList kEveryKindParams{"navrod number_of_devices = 2", "body number_of_bodies measurementtool = 1",
                                   "measurementtool number_of_references = 2", "fingertracking number_of_hands = 2",
                                   "sim stream human_models = 1"};

// A sim core with the test seed and `params` ("name = value") on top.
std::unique_ptr<SimController> makeSim(const QStringList &params)
{
    auto sim = std::make_unique<SimController>();
    // A seed that fails to load yields null, which the callers catch with QVERIFY(sim).
    if (!sim->store().loadSeed(kSeed, nullptr))
        return nullptr;
    for (const QString &p : params) {
        // Each entry is split at its first " = ": the name goes left, the value right, and the
        // value is written with overrideValue.
        const int eq = p.indexOf(" = ");
        sim->store().overrideValue(p.left(eq).toLatin1(), p.mid(eq + 3).toLatin1());
    }
    return sim;
}

QList<QByteArray> frameLines(const QByteArray &frame)
{
    QList<QByteArray> lines;
    // Drops the "\r" of each CRLF and every empty piece, including the one after the final line
    // break.
    for (QByteArray l : frame.split('\n')) {
        if (l.endsWith('\r'))
            l.chop(1);
        if (!l.isEmpty())
            lines.append(l);
    }
    return lines;
}

QByteArray keyOf(const QByteArray &line)
{
    // The line's kind is the text before the first space.
    return line.left(line.indexOf(' '));
}

// Feeds one frame to `parser` as a reader of whole frames does. Empty when
// every line of the parser's kinds was read completely, else what went wrong.
QString parseFrame(OrvenaParser &parser, const QByteArray &frame)
{
    // startFrame and endFrame bracket the lines of one frame, as a reader of whole frames calls
    // them.
    parser.startFrame();
    for (const QByteArray &line : frameLines(frame)) {
        QByteArray copy(line.constData(), line.size());   // writable, NUL-terminated
        char *p = copy.data();
        // parseLine takes the address of the pointer and moves it past what it read, so after the
        // call p points at the line's unread rest.
        if (!parser.parseLine(&p))
            return "malformed: " + QString::fromLatin1(line.left(120));
        // Nothing may follow the announced items: counts and blocks agree.
        if (keyOf(line) != "2dmon" && !QByteArray(p).trimmed().isEmpty())
            return "unread rest in: " + QString::fromLatin1(line.left(120));
    }
    parser.endFrame();
    return QString();
}

// Empty when the nine numbers (column by column) form a proper rotation.
QString rotationFault(const double *m)
{
    // Columns a and b are m[3a..3a+2] and m[3b..3b+2]. Each of the six pairs must give a dot
    // product of 1 for a column with itself and 0 for two different columns.
    for (int a = 0; a < 3; ++a) {
        for (int b = a; b < 3; ++b) {
            double dot = 0.0;
            for (int k = 0; k < 3; ++k)
                dot += m[3 * a + k] * m[3 * b + k];
            if (std::fabs(dot - (a == b ? 1.0 : 0.0)) > 1e-4)
                return QString("columns %1 and %2 give %3").arg(a).arg(b).arg(dot);
        }
    }
    // The cofactor expansion of the column-stored matrix must give +1; this rules out reflections,
    // which pass the orthonormal test with -1.
    const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[3] * (m[1] * m[8] - m[2] * m[7])
                       + m[6] * (m[1] * m[5] - m[2] * m[4]);
    if (std::fabs(det - 1.0) > 1e-4)
        return QString("determinant %1").arg(det);
    return QString();
}

// Rx(rx)·Ry(ry)·Rz(rz) from degrees, column by column.
std::array<double, 9> rotationOf(double rx, double ry, double rz)
{
    // The product is written out in closed form. For angles 0, 0, 0, every sine is 0 and every
    // cosine 1, giving {1,0,0,0,1,0,0,0,1}, the identity.
    const double d = M_PI / 180.0;
    const double s1 = std::sin(rx * d), c1 = std::cos(rx * d);
    const double s2 = std::sin(ry * d), c2 = std::cos(ry * d);
    const double s3 = std::sin(rz * d), c3 = std::cos(rz * d);
    return {c2 * c3, s3 * c1 + c3 * s2 * s1, s3 * s1 - c3 * s2 * c1, -c2 * s3, c3 * c1 - s1 * s3 * s2,
            c3 * s1 + c1 * s3 * s2, s2, -s1 * c2, c2 * c1};
}

// Empty when the three angles describe the rotation.
QString angleFault(const double *angles, const double *m)
{
    // Rebuilds the matrix from the three angles and compares it element by element with the
    // streamed one, within 1e-4.
    const std::array<double, 9> r = rotationOf(angles[0], angles[1], angles[2]);
    for (int i = 0; i < 9; ++i) {
        if (std::fabs(r[i] - m[i]) > 1e-4)
            return QString("angles %1 %2 %3 do not give element %4").arg(angles[0]).arg(angles[1]).arg(angles[2]).arg(i);
    }
    return QString();
}

// Every tracked item of a parsed frame, named so that two frames compare.
struct ItemPose {
    QString name;
    double p[3];
    double r[9];
    // Markers have no rotation: hasRotation is false and r is filled with zeros.
    bool hasRotation;
};

// Lists items in a fixed order of kinds, named by kind and index, so that poses of two frames pair
// up entry by entry. Bodies, references and hands of negative quality are left out; hands add one
// entry for themselves and one per finger.
QVector<ItemPose> posesOf(const OrvenaParser &parser)
{
    QVector<ItemPose> out;
    auto add = [&](const QString &name, const double *p, const double *r) {
        ItemPose ip;
        ip.name = name;
        std::copy(p, p + 3, ip.p);
        ip.hasRotation = r != nullptr;
        for (int i = 0; i < 9; ++i)
            ip.r[i] = r ? r[i] : 0.0;
        out.append(ip);
    };
    for (int i = 0; i < parser.getNumBody(); ++i) {
        if (parser.getBody(i)->quality >= 0.0)
            add(QString("body %1").arg(i), parser.getBody(i)->position, parser.getBody(i)->rotation);
    }
    for (int i = 0; i < parser.getNumNavRod(); ++i)
        add(QString("device %1").arg(i), parser.getNavRod(i)->position, parser.getNavRod(i)->rotation);
    for (int i = 0; i < parser.getNumMeaTool(); ++i)
        add(QString("tool %1").arg(i), parser.getMeaTool(i)->position, parser.getMeaTool(i)->rotation);
    for (int i = 0; i < parser.getNumMeaRef(); ++i) {
        if (parser.getMeaRef(i)->quality >= 0.0)
            add(QString("reference %1").arg(i), parser.getMeaRef(i)->position, parser.getMeaRef(i)->rotation);
    }
    for (int i = 0; i < parser.getNumHand(); ++i) {
        const Orvena_Hand_Type_d *h = parser.getHand(i);
        if (h->quality < 0.0)
            continue;
        add(QString("hand %1").arg(i), h->position, h->rotation);
        for (int f = 0; f < h->num_finger; ++f)
            add(QString("hand %1 finger %2").arg(i).arg(f), h->finger[f].position, h->finger[f].rotation);
    }
    for (int i = 0; i < parser.getNumHuman(); ++i) {
        const Orvena_Human_Type_d *m = parser.getHuman(i);
        for (int j = 0; j < m->num_joint; ++j)
            add(QString("human %1 joint %2").arg(i).arg(j), m->joint[j].position, m->joint[j].rotation);
    }
    for (int i = 0; i < parser.getNumInertial(); ++i)
        add(QString("hybrid %1").arg(i), parser.getInertial(i)->position, parser.getInertial(i)->rotation);
    for (int i = 0; i < parser.getNumMarker(); ++i)
        add(QString("marker %1").arg(i), parser.getMarker(i)->position, nullptr);
    return out;
}

double distance(const double *a, const double *b)
{
    // Euclidean distance between two positions, in the stream's units; the checks below read them
    // as millimetres.
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

double rotationStep(const ItemPose &a, const ItemPose &b)
{
    // The largest difference of any single rotation element, not an angle. It is zero for
    // identical rotations and at most 2.
    double most = 0.0;
    for (int i = 0; i < 9; ++i)
        most = std::max(most, std::fabs(a.r[i] - b.r[i]));
    return most;
}

// A minimal command client: one NUL-terminated line, one NUL-terminated reply.
class Client
{
public:
    bool connectTo(const SimFixture &sim)
    {
        socket.connectToHost(sim.address(), sim.port());
        return socket.waitForConnected(10000);
    }
    // Appends the NUL terminator and waits up to 10 s, in 100 ms steps, until a NUL arrives. It
    // returns the text before the NUL and keeps anything after it for the next reply; it returns
    // empty on timeout.
    QByteArray ask(const QByteArray &line)
    {
        socket.write(line + '\0');
        QDeadlineTimer deadline(10000);
        while (!buffer.contains('\0') && !deadline.hasExpired()) {
            if (socket.waitForReadyRead(100))
                buffer += socket.readAll();
        }
        const int nul = buffer.indexOf('\0');
        if (nul < 0)
            return QByteArray();
        const QByteArray reply = buffer.left(nul);
        buffer.remove(0, nul + 1);
        return reply;
    }
    QTcpSocket socket;
    QByteArray buffer;
};

} // namespace

// Qt test class reading the simulated stream back through OrvenaParser, first from frames built in
// memory, then over the network.
class TestSimStream : public QObject
{
    Q_OBJECT
private slots:
    void everyKindParses_data();
    void everyKindParses();
    void sixDAnglesMatchRotation();
    void formatsAgree();
    void scriptedTips();
    void motionIsSmooth();
    void seedDetailsPerItem();
    void headTargetAndBodyControls();
    void datagramSplit_data();
    void datagramSplit();
    void largestFrameFitsDatagrams();
    void defaultSeedSwitches_data();
    void defaultSeedSwitches();
    void streamedFramesParse();
    void stampsStepByOneFrame();
    void cleanupTestCase();

private:
    SimFixture defaultSim_;   // the default seed, started by the first test that needs it
};

void TestSimStream::cleanupTestCase()
{
    // The shared default simulator is started lazily by defaultSeedSwitches and stopped once all
    // slots have run.
    defaultSim_.stop();
}

void TestSimStream::everyKindParses_data()
{
    QTest::addColumn<QList<QByteArray>>("keys");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<Counts>("counts");

    // lineKeys() also fixes the order of the frame's lines, as everyKindParses checks.
    const QList<QByteArray> every = trackingscene::lineKeys();
    const QList<QByteArray> current{"fr", "ts", "6dcal", "6d", "6df2", "6dmt2", "glcal", "gl"};

    // kEveryKindParams gives 2 devices, 1 tool through the measurementtool body count, 2
    // references, 2 hands and 1 human model. The seed gives 3 bodies and 4 markers, and one hybrid
    // item is streamed per body.
    QTest::newRow("every kind") << every << kEveryKindParams << (Counts{3, 2, 1, 2, 2, 1, 3, 4});
    QTest::newRow("current formats: calibrated bodies are the standard ones")
        << current << kEveryKindParams << (Counts{3, 2, 1, 0, 2, 0, 0, 0});
    // Without a "6d" line the calibrated count alone makes the body list.
    QTest::newRow("older formats: their devices and tools come off the count")
        << QList<QByteArray>{"6dcal", "6df", "6dmt"} << kEveryKindParams << (Counts{3, 2, 1, 0, 0, 0, 0, 0});
    // Navrods take 3 from the body count, not 7. Tools take 2 from "number_of_tools", not 5.
    // References take 1, not 9. The hand count of 1 comes from the fingertracking body count.
    QTest::newRow("first count parameter that exists wins")
        << every
        << QStringList{"body number_of_bodies navrod = 3", "sim stream navrods = 7",
                       "measurementtool number_of_tools = 2", "body number_of_bodies measurementtool = 5",
                       "body number_of_bodies measurementtool_reference = 1", "sim stream references = 9",
                       "body number_of_bodies fingertracking = 1", "status number_of_marker = 0"}
        << (Counts{3, 3, 2, 1, 1, 0, 3, 0});
    // Only simulator counts are set: no tools or hands appear, and the seed's markers remain.
    QTest::newRow("sim-only counts")
        << every << QStringList{"sim stream navrods = 2", "sim stream references = 3", "sim stream human_models = 2"}
        << (Counts{3, 2, 0, 3, 0, 2, 3, 4});
    // With every count at zero, a frame of every kind still parses and every list is empty.
    QTest::newRow("nothing tracked")
        << every
        << QStringList{"body number_of_bodies standard = 0", "status number_of_marker = 0",
                       "camera number_of_cameras = 0"}
        << Counts{};
    // Counts are clamped to 32 bodies, 16 devices, 16 hands, 4 human models and 64 markers, and
    // the hybrid items follow the 32 bodies. A negative or non-numeric count gives 0.
    QTest::newRow("counts bounded")
        << every
        << QStringList{"body number_of_bodies standard = 100000", "navrod number_of_devices = 99999",
                       "fingertracking number_of_hands = 500", "sim stream human_models = 70",
                       "status number_of_marker = 100000", "measurementtool number_of_tools = -5",
                       "measurementtool number_of_references = x"}
        << (Counts{32, 16, 0, 0, 16, 4, 32, 64});
}

void TestSimStream::everyKindParses()
{
    QFETCH(QList<QByteArray>, keys);
    QFETCH(QStringList, params);
    QFETCH(Counts, counts);

    const auto sim = makeSim(params);
    QVERIFY(sim);
    StreamSim stream(*sim);
    // Frame number 4711 and time 83.25 s are used so that their defaults, 0 and -1 below, cannot
    // be mistaken for them.
    const QByteArray frame = stream.buildFrame(4711, 83.25, keys);
    QVERIFY(frame.endsWith("\r\n"));
    // No blank line anywhere inside the frame.
    QVERIFY(!frame.contains("\r\n\r\n"));

    // One line per kind (one per camera for "2dmon"), in the stream's order.
    QList<QByteArray> expectedKinds;
    const int cameras = sim->store().value("camera number_of_cameras").value_or("0").toInt();
    for (const QByteArray &k : trackingscene::lineKeys()) {
        if (keys.contains(k)) {
            // "2dmon" appears once per camera, every other chosen kind once, all in lineKeys()
            // order.
            for (int n = 0; n < (k == "2dmon" ? cameras : 1); ++n)
                expectedKinds.append(k);
        }
    }
    QList<QByteArray> kinds;
    for (const QByteArray &l : frameLines(frame))
        kinds.append(keyOf(l));
    QCOMPARE(kinds, expectedKinds);

    OrvenaParser parser;
    const QString fault = parseFrame(parser, frame);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // Without "fr" the parser reports frame 0, and without "ts" a time of -1.
    QCOMPARE(parser.getFrameCounter(), keys.contains("fr") ? 4711u : 0u);
    QCOMPARE(parser.getTimeStamp(), keys.contains("ts") ? 83.25 : -1.0);
    QCOMPARE(parser.getNumBody(), counts.body);
    QCOMPARE(parser.getNumNavRod(), counts.navrod);
    QCOMPARE(parser.getNumMeaTool(), counts.tool);
    QCOMPARE(parser.getNumMeaRef(), counts.ref);
    QCOMPARE(parser.getNumHand(), counts.hand);
    QCOMPARE(parser.getNumHuman(), counts.human);
    QCOMPARE(parser.getNumInertial(), counts.inertial);
    QCOMPARE(parser.getNumMarker(), counts.marker);

    // Bodies announced only by "6dcal" keep quality -1; a "6d" line gives them quality 1.
    const double bodyQuality = keys.contains("6d") ? 1.0 : -1.0;
    for (int i = 0; i < counts.body; ++i) {
        QCOMPARE(parser.getBody(i)->id, i);
        QCOMPARE(parser.getBody(i)->quality, bodyQuality);
    }
    const bool newDevices = keys.contains("6df2");
    for (int i = 0; i < counts.navrod; ++i) {
        const Orvena_NavRod_Type_d *d = parser.getNavRod(i);
        QCOMPARE(d->quality, 1.0);
        // The newer device line carries trackingscene's button and controller counts; the older
        // "6df" line carries 8 and 2.
        QCOMPARE(d->num_button, newDevices ? trackingscene::kNavrodButtons : 8);
        QCOMPARE(d->num_controller, newDevices ? trackingscene::kNavrodControllers : 2);
        for (int c = 0; c < d->num_controller; ++c)
            QVERIFY(d->controller[c] >= -1.0 && d->controller[c] <= 1.0);
    }
    for (int i = 0; i < counts.tool; ++i)
        QCOMPARE(parser.getMeaTool(i)->num_button, keys.contains("6dmt2") ? trackingscene::kToolButtons : 4);
    for (int i = 0; i < counts.ref; ++i)
        QCOMPARE(parser.getMeaRef(i)->quality, 1.0);
    for (int i = 0; i < counts.hand; ++i) {
        const Orvena_Hand_Type_d *h = parser.getHand(i);
        QCOMPARE(h->quality, 1.0);
        // Hand sides alternate with the index: 0, 1, 0, ...
        QCOMPARE(h->side, i % 2);
        QVERIFY(h->num_finger == 3 || h->num_finger == 5);
        for (int f = 0; f < h->num_finger; ++f) {
            QVERIFY(h->finger[f].tip_radius > 0.0);
            for (int k = 0; k < 3; ++k)
                QVERIFY(h->finger[f].phalanx_length[k] > 0.0);
        }
    }
    for (int i = 0; i < counts.human; ++i) {
        const Orvena_Human_Type_d *m = parser.getHuman(i);
        QCOMPARE(m->num_joint, trackingscene::kHumanJoints);
        for (int j = 0; j < m->num_joint; ++j) {
            QCOMPARE(m->joint[j].id, j);
            // Each joint's three angles must rebuild its rotation.
            const QString why = angleFault(m->joint[j].angles, m->joint[j].rotation);
            QVERIFY2(why.isEmpty(), qPrintable(QString("human %1 joint %2: %3").arg(i).arg(j).arg(why)));
        }
    }
    // Every item that has a rotation must be a proper rotation: orthonormal columns, determinant
    // +1.
    for (const ItemPose &ip : posesOf(parser)) {
        if (!ip.hasRotation)
            continue;
        const QString why = rotationFault(ip.r);
        QVERIFY2(why.isEmpty(), qPrintable(ip.name + ": " + why));
    }
}

void TestSimStream::sixDAnglesMatchRotation()
{
    const auto sim = makeSim({"body number_of_bodies standard = 7"});
    QVERIFY(sim);
    StreamSim stream(*sim);
    // Captures the body id, its quality, the six numbers (position, then three angles) and the
    // nine rotation elements.
    const QRegularExpression item(R"(\[(\d+) ([-\d.]+)\]\[([^\]]*)\]\[([^\]]*)\])");
    // Times from 0 up to 9000 s check that the angles stay consistent with the rotation throughout
    // the motion.
    for (double t : {0.0, 1.5, 17.25, 333.3, 9000.125}) {
        const QByteArray line = frameLines(stream.buildFrame(1, t, {"6d"})).value(0);
        int items = 0;
        auto it = item.globalMatch(QString::fromLatin1(line));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const QStringList six = m.captured(3).split(' ');
            const QStringList nine = m.captured(4).split(' ');
            QCOMPARE(six.size(), 6);
            QCOMPARE(nine.size(), 9);
            double angles[3], r[9];
            // The angles are the last three of the six numbers.
            for (int k = 0; k < 3; ++k)
                angles[k] = six.at(3 + k).toDouble();
            for (int k = 0; k < 9; ++k)
                r[k] = nine.at(k).toDouble();
            const QString why = angleFault(angles, r);
            QVERIFY2(why.isEmpty(), qPrintable(QString("t %1 body %2: %3").arg(t).arg(m.captured(1), why)));
            ++items;
        }
        QCOMPARE(items, 7);
    }
}

void TestSimStream::formatsAgree()
{
    const auto sim = makeSim(kEveryKindParams);
    QVERIFY(sim);
    auto toolsOwned = std::make_unique<MeasurementToolSim>(*sim);
    // The raw pointer is taken before ownership moves to the controller, so controls can still be
    // sent to the tool simulator while the controller lives.
    MeasurementToolSim *tools = toolsOwned.get();
    sim->addSimulator(std::move(toolsOwned));
    StreamSim stream(*sim);
    bool buttonSeen[2] = {false, false};
    bool buttonFree[2] = {false, false};
    bool toolButtonSeen = false;
    double stickMin = 1.0, stickMax = -1.0;
    // 600 steps 0.05 s apart cover 30 s of motion.
    for (int step = 0; step < 600; ++step) {
        const double t = 0.05 * step;
        // Buttons go down only when asked: each device's button 0 and the
        // tool's second button in turn, for a while.
        const QByteArray held = (step / 50) % 2 ? "yes" : "no";
        QByteArray reply;
        QVERIFY(tools->control("navrod button " + QByteArray::number(1 + (step / 100) % 2) + " 0 " + held, reply));
        QVERIFY(tools->control("tool button 1 1 " + held, reply));
        // Fresh parsers each step, so nothing carries over from the previous frame.
        OrvenaParser older, current, sixD, hybrid;
        QVERIFY(parseFrame(older, stream.buildFrame(1, t, {"6df", "6dmt"})).isEmpty());
        QVERIFY(parseFrame(current, stream.buildFrame(1, t, {"6df2", "6dmt2"})).isEmpty());
        QVERIFY(parseFrame(sixD, stream.buildFrame(1, t, {"6d"})).isEmpty());
        QVERIFY(parseFrame(hybrid, stream.buildFrame(1, t, {"6di"})).isEmpty());

        for (int j = 0; j < 2; ++j) {
            const Orvena_NavRod_Type_d *o = older.getNavRod(j);
            const Orvena_NavRod_Type_d *n = current.getNavRod(j);
            QVERIFY(o && n);
            QCOMPARE(distance(o->position, n->position), 0.0);
            for (int b = 0; b < 4; ++b)
                QCOMPARE(o->button[b], n->button[b]);
            // The older format knows only the joystick's direction.
            for (int c = 0; c < 2; ++c) {
                const double v = n->controller[c];
                // The older format gives only -1, 0 or 1, thresholded at ±0.5: 0.7 becomes 1 and
                // -0.3 becomes 0.
                const double dir = v < -0.5 ? -1.0 : v > 0.5 ? 1.0 : 0.0;
                QVERIFY2(o->controller[c] == dir, qPrintable(QString("t %1 axis %2: %3").arg(t).arg(c).arg(v)));
                stickMin = std::min(stickMin, v);
                stickMax = std::max(stickMax, v);
            }
            (n->button[0] ? buttonSeen : buttonFree)[j] = true;
        }
        const Orvena_MeaTool_Type_d *ot = older.getMeaTool(0);
        const Orvena_MeaTool_Type_d *nt = current.getMeaTool(0);
        QVERIFY(ot && nt);
        QCOMPARE(distance(ot->position, nt->position), 0.0);
        QCOMPARE(ot->button[0], nt->button[0]);
        QCOMPARE(ot->button[1], nt->button[1]);
        // Button 1 of a tool is pressed only while a point measurement holds it.
        toolButtonSeen = toolButtonSeen || nt->button[1];

        // The "6di" line mirrors the "6d" bodies one for one, with state 2 and the same position
        // and rotation.
        QCOMPARE(sixD.getNumBody(), hybrid.getNumInertial());
        for (int i = 0; i < sixD.getNumBody(); ++i) {
            QCOMPARE(distance(sixD.getBody(i)->position, hybrid.getInertial(i)->position), 0.0);
            QCOMPARE(hybrid.getInertial(i)->state, 2);
            for (int k = 0; k < 9; ++k)
                QCOMPARE(sixD.getBody(i)->rotation[k], hybrid.getInertial(i)->rotation[k]);
        }
    }
    // Buttons are pressed and let go; the joystick goes both ways.
    QVERIFY(buttonSeen[0] && buttonSeen[1] && buttonFree[0] && buttonFree[1]);
    QVERIFY(toolButtonSeen);
    // The joystick must swing past ±0.9, not just cross the ±0.5 thresholds.
    QVERIFY(stickMin < -0.9 && stickMax > 0.9);
}

// A point measurement holds the tip at the tool's next scripted point; a
// lost tool streams quality -1; a held button shows until let go.
void TestSimStream::scriptedTips()
{
    // One tool, with a 2 s measurement duration for b01.
    const auto sim = makeSim({"measurementtool number_of_tools = 1", "measurementtool measurement_duration b01 = 2.0"});
    QVERIFY(sim);
    auto owned = std::make_unique<MeasurementToolSim>(*sim);
    MeasurementToolSim *tools = owned.get();
    sim->addSimulator(std::move(owned));
    sim->setMeasurementState("mea");
    QVERIFY(sim->clock().setScale(1e-6));   // the command's time is the test's t0, however slow the machine
    StreamSim stream(*sim);
    QByteArray reply;
    // Tool 1 gets two points, separated by a comma; each start_measurement takes the next one.
    QVERIFY(tools->control("tool tips 1 10 20 30, -5 0 7.5", reply));
    QCOMPARE(reply, QByteArray("ok"));
    auto run = [&](const char *line) { return sim->execute(SimCommand(line, SimPeer())); };
    // toolAt pre-increments the counter, so the first frame it builds is number 11.
    quint32 frame = 10;
    auto toolAt = [&](double t) {
        OrvenaParser p;
        parseFrame(p, stream.buildFrame(++frame, t, {"6dmt2"}));
        const Orvena_MeaTool_Type_d *tool = p.getMeaTool(0);
        // Quality, button 0, button 1 and the tip position, space-separated.
        return tool ? QString("%1 %2 %3 %4 %5 %6").arg(tool->quality).arg(tool->button[0]).arg(tool->button[1])
                          .arg(tool->position[0]).arg(tool->position[1]).arg(tool->position[2])
                    : QString();
    };
    auto holdFrames = [&] {
        reply.clear();
        return tools->control("mt hold frames b01", reply) ? reply : QByteArray("not handled");
    };
    // Before any start there is no hold to report.
    QCOMPARE(holdFrames(), QByteArray("err no hold"));
    const double t0 = sim->clock().seconds();
    QCOMPARE(run("orvena2 measurementtool start_measurement b01"), QByteArray("orvena2 ok"));
    // During the hold the tip sits on the first point with button 0 down.
    QCOMPARE(toolAt(t0 + 0.25), QStringLiteral("1 1 0 10 20 30"));   // frame 11
    // The frame numbers are not available while the hold is still running.
    QCOMPARE(holdFrames(), QByteArray("err tool held"));
    QCOMPARE(toolAt(t0 + 1.0), QStringLiteral("1 1 0 10 20 30"));
    QCOMPARE(toolAt(t0 + 2.5), QStringLiteral("1 1 0 10 20 30"));   // frame 13: the first at or beyond the duration
    // At 2.6 s the hold is over: button 0 is released and the tip is free.
    QVERIFY2(toolAt(t0 + 2.6).startsWith("1 0 0 "), qPrintable(toolAt(t0 + 2.6)));
    // The numbers of the hold's first and last frame, for a test to tell whether each reached the program.
    QCOMPARE(holdFrames(), QByteArray("ok 11 13"));
    // 10 s later the next start holds the second point.
    const double t1 = sim->clock().seconds() + 10.0;
    QCOMPARE(run("orvena2 measurementtool start_measurement b01"), QByteArray("orvena2 ok"));
    QCOMPARE(toolAt(t1), QStringLiteral("1 1 0 -5 0 7.5"));
    // A held button 1 shows in the next frame.
    QVERIFY(tools->control("tool button 1 1 yes", reply));
    QVERIFY(toolAt(t1 + 0.1).startsWith("1 1 1 "));
    QVERIFY(tools->control("tool lost 1 yes", reply));
    // A lost tool streams quality -1.
    QVERIFY(toolAt(t1 + 0.2).startsWith("-1 "));
    QVERIFY(tools->control("tool tips 1 1 2", reply));
    // "1 2" gives only two numbers where a point needs three, so it is refused.
    QVERIFY(reply.startsWith("err"));
}

void TestSimStream::motionIsSmooth()
{
    const auto sim = makeSim(kEveryKindParams);
    QVERIFY(sim);
    StreamSim stream(*sim);
    const QList<QByteArray> every = trackingscene::lineKeys();
    // Consecutive frames at 60 Hz are 1/60 s apart.
    const double frameTime = 1.0 / 60.0;

    QVector<ItemPose> first;
    QHash<QString, double> travelled;   // furthest from the first pose, mm and rotation elements
    for (int step = 0; step < 60; ++step) {
        // 60 pairs of frames spread from 3.7 s to 33.2 s.
        const double t = 3.7 + 0.5 * step;
        OrvenaParser now, next;
        QVERIFY(parseFrame(now, stream.buildFrame(step, t, every)).isEmpty());
        QVERIFY(parseFrame(next, stream.buildFrame(step + 1, t + frameTime, every)).isEmpty());
        const QVector<ItemPose> a = posesOf(now);
        const QVector<ItemPose> b = posesOf(next);
        QCOMPARE(a.size(), b.size());
        // 3 bodies, 2 devices, 1 tool, 2 references, 2 hands with 3 and 5 fingers between them,
        // one human model's joints, 3 hybrid items and 4 markers.
        QCOMPARE(a.size(), 3 + 2 + 1 + 2 + (2 + 3 + 5) + trackingscene::kHumanJoints + 3 + 4);
        for (int i = 0; i < a.size(); ++i) {
            QCOMPARE(a.at(i).name, b.at(i).name);
            // At most 2.4 m/s and a few degrees per frame.
            const double move = distance(a.at(i).p, b.at(i).p);
            const double turn = rotationStep(a.at(i), b.at(i));
            // 40 mm in 1/60 s is 2.4 m/s.
            QVERIFY2(move < 40.0 && turn < 0.1,
                     qPrintable(QString("t %1 %2: %3 mm, %4").arg(t).arg(a.at(i).name).arg(move).arg(turn)));
        }
        if (first.isEmpty())
            first = a;
        for (int i = 0; i < a.size(); ++i) {
            double &most = travelled[a.at(i).name];
            // Rotation steps are scaled by 100 so they weigh like millimetres: an element change
            // of 0.05 counts as 5.
            most = std::max({most, distance(a.at(i).p, first.at(i).p), 100.0 * rotationStep(a.at(i), first.at(i))});
        }
    }
    // Everything moves but the references, which sit on the workpiece.
    for (auto it = travelled.cbegin(); it != travelled.cend(); ++it) {
        // References must stay within 1; everything else must travel more than 5 at some point.
        if (it.key().startsWith("reference"))
            QVERIFY2(it.value() < 1.0, qPrintable(it.key()));
        else
            QVERIFY2(it.value() > 5.0, qPrintable(it.key()));
    }
}

void TestSimStream::seedDetailsPerItem()
{
    const auto sim = makeSim({"measurementtool number_of_tools = 3", "measurementtool tip_radius b01 = 0.750",
                              "measurementtool tip_radius b03 = -2", "body inertial_sensor standard b02 = xs MTw 'a1'",
                              "body inertial_sensor standard b03 = none"});
    QVERIFY(sim);
    StreamSim stream(*sim);
    OrvenaParser parser;
    QVERIFY(parseFrame(parser, stream.buildFrame(1, 2.0, {"6dmt2", "6di"})).isEmpty());
    QCOMPARE(parser.getNumMeaTool(), 3);
    // b01's radius is 0.75, b02 has none and reads 0, and b03's negative radius also reads 0.
    QCOMPARE(parser.getMeaTool(0)->tip_radius, 0.75);
    QCOMPARE(parser.getMeaTool(1)->tip_radius, 0.0);   // none set
    QCOMPARE(parser.getMeaTool(2)->tip_radius, 0.0);   // no negative radius
    QCOMPARE(parser.getNumInertial(), 3);
    // A body with a sensor streams state 3; bodies without one, or with "none", stream 2.
    QCOMPARE(parser.getInertial(0)->state, 2);
    QCOMPARE(parser.getInertial(1)->state, 3);   // optical and inertial
    QCOMPARE(parser.getInertial(2)->state, 2);
}

void TestSimStream::headTargetAndBodyControls()
{
    // The head target leads with id 0 while multi-user with head is on; b02 is left out, b03 reports state 1.
    const auto sim = makeSim({"navrod multiuser_with_head = yes", "body number_of_bodies multiusernavrod_head = 1",
                              "sim stream body_missing b02 = yes", "sim stream body_state b03 = 1",
                              "body inertial_sensor standard b01 = xs MTw 'a1'"});
    QVERIFY(sim);
    StreamSim stream(*sim);
    // Matches each item's leading block, either "[id quality]" or "[id state quality]", with
    // quality 1.000.
    const QRegularExpression head(R"(\[(\d+) (\d+ )?1\.000\])");
    auto blocks = [&](const QByteArray &line) {
        QStringList out;
        auto it = head.globalMatch(QString::fromLatin1(line));
        while (it.hasNext())
            out << it.next().captured(0);
        return out;
    };
    const QList<QByteArray> lines = frameLines(stream.buildFrame(1, 3.0, {"6d", "6di"}));
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).startsWith("6d 3 "));
    // The head target leads with id 0 and the standard bodies follow one id higher: b01 as 1, b03
    // as 3. The missing b02 is left out, so the line announces 3.
    QCOMPARE(blocks(lines.at(0)), (QStringList{"[0 1.000]", "[1 1.000]", "[3 1.000]"}));
    QVERIFY(lines.at(1).startsWith("6di 3 "));
    // The "6di" states are 2 for the head, 3 for b01 with its sensor, and 1 for b03 as set.
    QCOMPARE(blocks(lines.at(1)), (QStringList{"[0 2 1.000]", "[1 3 1.000]", "[3 1 1.000]"}));
    OrvenaParser parser;
    QVERIFY(parseFrame(parser, stream.buildFrame(2, 3.0, {"6d", "6di"})).isEmpty());

    // Without head targets, or with the head off, the bodies keep their own ids.
    sim->store().overrideValue("body number_of_bodies multiusernavrod_head", "0");
    // With no head targets, the bodies keep ids 0 and 2; b02 is still missing.
    QCOMPARE(blocks(frameLines(stream.buildFrame(3, 3.0, {"6d"})).value(0)),
             (QStringList{"[0 1.000]", "[2 1.000]"}));
    sim->store().overrideValue("body number_of_bodies multiusernavrod_head", "1");
    sim->store().overrideValue("navrod multiuser_with_head", "no");
    sim->store().overrideValue("sim stream body_missing b02", "no");
    // A head count of 1 with multi-user off adds no head target, and b02 is back: 0, 1, 2.
    QCOMPARE(blocks(frameLines(stream.buildFrame(4, 3.0, {"6d"})).value(0)),
             (QStringList{"[0 1.000]", "[1 1.000]", "[2 1.000]"}));
}

void TestSimStream::datagramSplit_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QList<QByteArray>>("datagrams");

    QTest::newRow("fits") << QByteArray("fr 1\r\nts 2.5\r\n") << 100 << QList<QByteArray>{"fr 1\r\nts 2.5\r\n"};
    // "fr 1\r\n" and "ts 2\r\n" are 6 bytes each, exactly the 12 allowed.
    QTest::newRow("exactly full") << QByteArray("fr 1\r\nts 2\r\n") << 12 << QList<QByteArray>{"fr 1\r\nts 2\r\n"};
    QTest::newRow("cut between lines")
        << QByteArray("fr 1\r\nts 2\r\n3d 0\r\n") << 12 << QList<QByteArray>{"fr 1\r\nts 2\r\n", "3d 0\r\n"};
    // Two 6-byte lines would need 12 bytes, more than 8, so each goes alone.
    QTest::newRow("one line each") << QByteArray("aaaa\r\nbbbb\r\ncccc\r\n") << 8
                                   << QList<QByteArray>{"aaaa\r\n", "bbbb\r\n", "cccc\r\n"};
    // A line longer than the limit is dropped whole while the lines around it still go out.
    QTest::newRow("overlong line dropped whole")
        << QByteArray("fr 1\r\n6d 1 [0 1.000][1 2 3 0 0 0][1 0 0 0 1 0 0 0 1]\r\nts 2\r\n") << 12
        << QList<QByteArray>{"fr 1\r\nts 2\r\n"};
    QTest::newRow("empty") << QByteArray() << 100 << QList<QByteArray>{};
}

void TestSimStream::datagramSplit()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, maxBytes);
    QFETCH(QList<QByteArray>, datagrams);
    QCOMPARE(StreamSim::datagrams(frame, maxBytes), datagrams);
}

void TestSimStream::largestFrameFitsDatagrams()
{
    // Every count set far above its cap builds the largest frame the stream makes.
    const auto sim = makeSim({"body number_of_bodies standard = 1000", "status number_of_marker = 1000",
                              "camera number_of_cameras = 1000", "navrod number_of_devices = 1000",
                              "measurementtool number_of_tools = 1000", "measurementtool number_of_references = 1000",
                              "fingertracking number_of_hands = 1000", "sim stream human_models = 1000"});
    QVERIFY(sim);
    StreamSim stream(*sim);
    const QByteArray frame = stream.buildFrame(9, 12.0, trackingscene::lineKeys());
    const QList<QByteArray> parts = StreamSim::datagrams(frame, StreamSim::kMaxDatagram);
    QVERIFY(!parts.isEmpty());
    QByteArray joined;
    for (const QByteArray &p : parts) {
        QVERIFY(p.size() <= StreamSim::kMaxDatagram);
        QVERIFY(p.endsWith("\r\n"));
        joined += p;
    }
    // Joined back, the datagrams equal the frame, so no line exceeds kMaxDatagram.
    QCOMPARE(joined, frame);   // no line lost on the way
}

void TestSimStream::defaultSeedSwitches_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("active");
    // The program switches on what it needs; the default system sends the
    // frame counter, and the time stamp and tool lines that the room
    // adjustment's tip measurements follow.
    const QList<QByteArray> on{"fr", "ts", "6dmt2"};
    // One row per line kind, each expecting "yes" only for "fr", "ts" and "6dmt2".
    for (const QByteArray &key : trackingscene::lineKeys())
        QTest::newRow(key.constData()) << QString::fromLatin1(key) << QString(on.contains(key) ? "yes" : "no");
}

void TestSimStream::defaultSeedSwitches()
{
    QFETCH(QString, key);
    QFETCH(QString, active);
    // The first row starts the shared simulator and later rows reuse it; cleanupTestCase stops it.
    if (!defaultSim_.isRunning())
        QVERIFY2(defaultSim_.start(), qPrintable(defaultSim_.lastError()));
    QCOMPARE(defaultSim_.param("output active chmon " + key), active);
}

void TestSimStream::streamedFramesParse()
{
    SimFixture sim;
    QVERIFY2(sim.start(), qPrintable(sim.lastError()));
    const QStringList counts{"body number_of_bodies standard = 2", "status number_of_marker = 3",
                             "camera number_of_cameras = 2", "navrod number_of_devices = 2",
                             "measurementtool number_of_tools = 1", "measurementtool number_of_references = 1",
                             "fingertracking number_of_hands = 2", "sim stream human_models = 1"};
    for (const QString &c : counts) {
        const int eq = c.indexOf(" = ");
        // Counts are set through the running simulator before tracking starts.
        QVERIFY(sim.setParam(c.left(eq), c.mid(eq + 3)));
    }
    Client c;
    QVERIFY(c.connectTo(sim));
    QUdpSocket data;
    // Bound to the address the TCP connection uses locally; port 0 lets the system choose a free
    // port.
    QVERIFY(data.bind(c.socket.localAddress(), 0));
    for (const QByteArray &key : trackingscene::lineKeys())
        QCOMPARE(c.ask("orvena2 set output active chmon " + key + " yes"), QByteArray("orvena2 ok"));
    // Points the stream at this socket's port.
    QCOMPARE(c.ask("orvena2 set output net chmon udp my_ip " + QByteArray::number(data.localPort())),
             QByteArray("orvena2 ok"));
    QCOMPARE(c.ask("orvena2 tracking start"), QByteArray("orvena2 ok"));

    quint32 lastFrame = 0;
    double lastStamp = -1.0;
    QVector<ItemPose> lastPoses;
    for (int n = 0; n < 4; ++n) {
        QDeadlineTimer deadline(10000);
        while (!data.hasPendingDatagrams() && !deadline.hasExpired())
            data.waitForReadyRead(100);
        QVERIFY(data.hasPendingDatagrams());
        // Each datagram is parsed on its own as one complete frame.
        const QByteArray frame = data.receiveDatagram().data();
        OrvenaParser parser;
        const QString fault = parseFrame(parser, frame);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(parser.getFrameCounter() > lastFrame);
        QVERIFY(parser.getTimeStamp() > lastStamp);
        QCOMPARE(parser.getNumBody(), 2);
        QCOMPARE(parser.getNumNavRod(), 2);
        QCOMPARE(parser.getNumMeaTool(), 1);
        QCOMPARE(parser.getNumMeaRef(), 1);
        QCOMPARE(parser.getNumHand(), 2);
        QCOMPARE(parser.getNumHuman(), 1);
        QCOMPARE(parser.getNumInertial(), 2);
        QCOMPARE(parser.getNumMarker(), 3);
        // One "2dmon" line per camera.
        QCOMPARE(frame.count("\r\n2dmon "), 2);
        const QVector<ItemPose> poses = posesOf(parser);
        if (!lastPoses.isEmpty()) {
            // Frames may be dropped on a loaded machine: bound by the time between them.
            const double dt = parser.getTimeStamp() - lastStamp;
            QCOMPARE(poses.size(), lastPoses.size());
            for (int i = 0; i < poses.size(); ++i) {
                const double move = distance(poses.at(i).p, lastPoses.at(i).p);
                // 2400 mm/s times the stamps' gap, plus 0.01: a gap of 0.05 s allows 120.01 mm.
                QVERIFY2(move <= 2400.0 * dt + 0.01,
                         qPrintable(QString("%1: %2 mm in %3 s").arg(poses.at(i).name).arg(move).arg(dt)));
            }
        }
        lastFrame = parser.getFrameCounter();
        lastStamp = parser.getTimeStamp();
        lastPoses = poses;
    }
    QCOMPARE(c.ask("orvena2 tracking stop"), QByteArray("orvena2 ok"));
}

void TestSimStream::stampsStepByOneFrame()
{
    // Time stamps are on and no destination is set until the command below sets one.
    const auto sim = makeSim({"output active chmon ts = yes", "output net chmon = none"});
    QVERIFY(sim);
    sim->setMeasurementState("mea");
    StreamSim stream(*sim);
    QByteArray reply;
    // StreamSim handles the output command directly and answers like the controller.
    QVERIFY(stream.handle(SimCommand("orvena2 set output net chmon udp 127.0.0.1 9", SimPeer()), reply));
    QCOMPARE(reply, QByteArray("orvena2 ok"));
    QList<double> stamps;
    // Frames are caught through the controller's datagramReady signal, with no socket involved.
    QObject::connect(sim.get(), &SimController::datagramReady,
                     [&](const QHostAddress &, quint16, const QByteArray &data) {
                         for (const QByteArray &l : frameLines(data))
                             if (l.startsWith("ts "))
                                 stamps << l.mid(3).toDouble();
                     });
    QTRY_VERIFY_WITH_TIMEOUT(stamps.size() >= 2, 10000);
    // A stalled event loop makes the next tick late; its frame still follows
    // by one period (the timer's 16 ms), unless the stream fell so far behind
    // that it started again from the clock.
    const int before = stamps.size();
    // Blocking the thread stalls the event loop for 50 ms, more than three 16 ms periods.
    QThread::msleep(50);
    QTRY_VERIFY_WITH_TIMEOUT(stamps.size() > before, 10000);
    const double period = 0.016;
    const double step = stamps.at(before) - stamps.at(before - 1);
    // The gap must be one period within 2 µs, or more than 160 ms when the stream restarted from
    // the clock.
    QVERIFY2(qAbs(step - period) < 2e-6 || step > 10 * period, qPrintable(QString::number(step, 'f', 6)));
}

QTEST_GUILESS_MAIN(TestSimStream)
#include "tst_simstream.moc"
