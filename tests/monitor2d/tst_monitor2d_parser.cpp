// The "2dmon" line: the parser over a table of lines, and the master's data
// path from the dispatch thread to the views' copies (bounds, drops, and
// records never read half written).

#include "MonitorModeMaster.h"
#include "MonitorTestSupport.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

// Registers the reflex vector so QTest data columns can carry it. The file tests the "2dmon" line
// in two ways. The first is table-driven: each line goes to parse2dmon over a shared static
// record, which is reset before every row. The second uses a MasterFixture that builds a
// MonitorModeMaster over a MapLink with N cameras. Here set_ascii_data routes a line to its
// camera's record, get_cam_data returns a copy, and a writer thread races GUI-thread reads, resets
// and updates.
Q_DECLARE_METATYPE(QVector<TestReflex>)

class TestMonitorParser : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void failedLineKeepsCountInRange();
    void lineLengthLimit_data();
    void lineLengthLimit();
    void storeByCamera_data();
    void storeByCamera();
    void readersGetWholeRecords();
};

void TestMonitorParser::parse_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("camera");
    QTest::addColumn<float>("aspect");
    QTest::addColumn<int>("intensity");
    QTest::addColumn<QVector<TestReflex>>("reflexes");   // the entries that must be read (size = count)

    using R = QVector<TestReflex>;
    // Line layout: a frame number, a header [camera aspect intensity count], then count blocks [id
    // x y size grade]. A result of 0 means accepted and -1 means rejected.
    QTest::newRow("two reflexes") << QByteArray("2dmon 57 [3 1.25 4 2] [0 410 302 5 8] [1 77 640 3 2]") << 0 << 3
                                  << 1.25f << 4 << R{{0, 410, 302, 5, 8}, {1, 77, 640, 3, 2}};
    QTest::newRow("no reflexes") << QByteArray("2dmon 1 [2 1.333 7 0]") << 0 << 2 << 1.333f << 7 << R{};
    QTest::newRow("text between and after blocks")
        << QByteArray("2dmon 9 xx [1 1.5 2 1] yy [4 10 20 30 40] trailing [9 9 9 9 9]") << 0 << 1 << 1.5f << 2
        << R{{4, 10, 20, 30, 40}};
    QTest::newRow("octal and hex values") << QByteArray("2dmon 1 [0 1.3 5 1] [0 010 0x1F 5 8]") << 0 << 0 << 1.3f
                                          << 5 << R{{0, 8, 31, 5, 8}};
    // "08" is read as 0 followed by 8, so the block yields six numbers, and only the first five
    // are kept: 0, 0, 8, 12, 5.
    QTest::newRow("08 reads as 0 then 8") << QByteArray("2dmon 1 [0 1.3 5 1] [0 08 12 5 9]") << 0 << 0 << 1.3f << 5
                                          << R{{0, 0, 8, 12, 5}};
    QTest::newRow("six numbers: first five") << QByteArray("2dmon 1 [0 1.3 5 1] [6 1 2 3 4 5]") << 0 << 0 << 1.3f
                                             << 5 << R{{6, 1, 2, 3, 4}};
    // A fraction in the grade is truncated, but a fraction in x rejects the whole line, as a later
    // row shows.
    QTest::newRow("fraction in the grade is cut") << QByteArray("2dmon 1 [0 1.3 5 1] [0 12 34 5 8.5]") << 0 << 0
                                                  << 1.3f << 5 << R{{0, 12, 34, 5, 8}};
    QTest::newRow("negative and signed values") << QByteArray("2dmon -3 [1 +2.0 -1 1] [-1 -5 +7 0 -2]") << 0 << 1
                                                << 2.0f << -1 << R{{-1, -5, 7, 0, -2}};

    // For rejected rows, only the result and the count range are checked, so the remaining columns
    // are placeholders.
    QTest::newRow("empty") << QByteArray("") << -1 << 0 << 0.f << 0 << R{};
    QTest::newRow("key without blank") << QByteArray("2dmon") << -1 << 0 << 0.f << 0 << R{};
    QTest::newRow("other key word") << QByteArray("3dmon 1 [0 1.3 5 0]") << -1 << 0 << 0.f << 0 << R{};
    QTest::newRow("longer key word") << QByteArray("2dmonx 1 [0 1.3 5 0]") << -1 << 0 << 0.f << 0 << R{};
    QTest::newRow("no frame number") << QByteArray("2dmon [0 1.3 5 0]") << -1 << 0 << 0.f << 0 << R{};
    QTest::newRow("header of three numbers") << QByteArray("2dmon 1 [0 1.3 5]") << -1 << 0 << 0.f << 0 << R{};
    QTest::newRow("header without aspect") << QByteArray("2dmon 1 [0 x 5 0]") << -1 << 0 << 0.f << 0 << R{};
    QTest::newRow("header not closed") << QByteArray("2dmon 1 [0 1.3 5 0") << -1 << 0 << 0.f << 0 << R{};
    QTest::newRow("no header") << QByteArray("2dmon 1 0 1.3 5 0") << -1 << 0 << 0.f << 0 << R{};
    QTest::newRow("reflex of four numbers") << QByteArray("2dmon 1 [0 1.3 5 1] [0 12 34 5]") << -1 << 0 << 0.f << 0
                                            << R{};
    QTest::newRow("fraction in x") << QByteArray("2dmon 1 [0 1.3 5 1] [0 12.5 34 5 8]") << -1 << 0 << 0.f << 0
                                   << R{};
    QTest::newRow("fewer blocks than announced") << QByteArray("2dmon 1 [0 1.3 5 3] [0 1 2 3 4] [1 1 2 3 4]") << -1
                                                 << 0 << 0.f << 0 << R{};
    // This is one more than the 1024 entries that the full row below fills.
    QTest::newRow("count above the record") << QByteArray("2dmon 1 [0 1.3 5 1025]") << -1 << 0 << 0.f << 0 << R{};
    QTest::newRow("negative count") << QByteArray("2dmon 1 [0 1.3 5 -1] [0 1 2 3 4]") << -1 << 0 << 0.f << 0 << R{};
    QTest::newRow("count beyond int") << QByteArray("2dmon 1 [0 1.3 5 99999999999]") << -1 << 0 << 0.f << 0 << R{};

    // The record's capacity, and numbers beyond every range the record has.
    R full;
    // Builds a line with 1024 blocks whose x and y stay within 0..999. For example, k = 1003 gives
    // x = 3 and y = 996.
    QByteArray fullLine = "2dmon 1 [5 1.333333 3 1024]";
    for (int k = 0; k < 1024; ++k) {
        full.append({k, k % 1000, 999 - k % 1000, 6, 9});
        fullLine += " [" + QByteArray::number(k) + ' ' + QByteArray::number(k % 1000) + ' '
                    + QByteArray::number(999 - k % 1000) + " 6 9]";
    }
    QTest::newRow("1024 reflexes") << fullLine << 0 << 5 << 1.333333f << 3 << full;
    // Out-of-range numbers saturate: 1e400 becomes the largest float, 99999999999 becomes INT_MAX,
    // and -99999999999 becomes INT_MIN, which is compared as a float.
    QTest::newRow("huge numbers are limited") << QByteArray("2dmon 1 [0 1e400 99999999999 1] [0 -99999999999 5 6 7]")
                                              << 0 << 0 << std::numeric_limits<float>::max() << INT_MAX
                                              << R{{0, INT_MIN, 5, 6, 7}};
}

void TestMonitorParser::parse()
{
    QFETCH(QByteArray, line);
    QFETCH(int, result);
    QFETCH(int, camera);
    QFETCH(float, aspect);
    QFETCH(int, intensity);
    QFETCH(QVector<TestReflex>, reflexes);

    // The static record is shared by all rows, so init_cam_record with -1 resets it on each call.
    static orvena2_cam_type record;
    init_cam_record(&record, -1);
    QByteArray text = line;   // the parser writes into the line during the call
    // parse2dmon gets a writable copy, and the check that follows compares it with the original
    // line.
    const int got = MonitorModeMaster::parse2dmon(text.data(), &record);
    QCOMPARE(got, result);
    QCOMPARE(text, line);     // and leaves it as it was
    // Even a rejected line must leave the count within 0..kMaxReflexes.
    QVERIFY(record.num_reflexes >= 0 && record.num_reflexes <= kMaxReflexes);
    if (result != 0)
        return;
    QCOMPARE(record.cam_index, camera);
    QCOMPARE(record.aspect_ratio, aspect);
    QCOMPARE(record.intensity_level, intensity);
    QCOMPARE(record.num_reflexes, reflexes.size());
    for (int k = 0; k < reflexes.size(); ++k) {
        const orvena2_reflex_type &r = record.reflexes[k];
        QCOMPARE(r.id, reflexes.at(k).id);
        // Reflex fields are floats, so the expected integers are converted before comparing.
        QCOMPARE(r.x, float(reflexes.at(k).x));
        QCOMPARE(r.y, float(reflexes.at(k).y));
        QCOMPARE(r.size, float(reflexes.at(k).size));
        QCOMPARE(r.grade, float(reflexes.at(k).grade));
    }
}

// A header that announces zero reflexes leaves the old entries alone; a
// rejected count never reaches the record.
void TestMonitorParser::failedLineKeepsCountInRange()
{
    static orvena2_cam_type record;
    init_cam_record(&record, -1);
    QByteArray first = "2dmon 1 [0 1.3 5 2] [7 1 2 3 4] [8 5 6 7 8]";
    QCOMPARE(MonitorModeMaster::parse2dmon(first.data(), &record), 0);
    QByteArray zero = "2dmon 2 [0 1.3 5 0]";
    QCOMPARE(MonitorModeMaster::parse2dmon(zero.data(), &record), 0);
    QCOMPARE(record.num_reflexes, 0);
    // Entry 1 still holds id 8 from the first line, because a zero count does not clear the array.
    QCOMPARE(record.reflexes[1].id, 8);
    QByteArray big = "2dmon 3 [0 1.3 5 5000]";
    QCOMPARE(MonitorModeMaster::parse2dmon(big.data(), &record), -1);
    QCOMPARE(record.num_reflexes, 0);
}

namespace {

// The camera parameters are set on link before the master is built, so the master sees them at
// construction. The destructor deletes master before the window and link members are destroyed.
struct MasterFixture {
    MapLink link;
    BackendVersions versions = protocolVersions(1, 12);
    QMainWindow window;
    MonitorModeMaster *master = nullptr;

    explicit MasterFixture(int cameras)
    {
        link.setParam("camera number_of_cameras", QByteArray::number(cameras));
        for (int c = 1; c <= cameras; ++c) {
            // rightJustified pads the camera number to two digits, so c = 3 gives "c03".
            const QByteArray cam = QByteArray("c") + QByteArray::number(c).rightJustified(2, '0');
            link.setParam("camera camera " + cam, QByteArray("0901 ") + QByteArray::number(1000 + c));
            link.setParam("camera has_static_reflex_skip " + cam, QByteArray("no"));
        }
        master = new MonitorModeMaster(&link, &window, &versions, nullptr, QStringLiteral("v0.0.0-test"));
    }
    ~MasterFixture() { delete master; }
};

} // namespace

void TestMonitorParser::lineLengthLimit_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("result");
    // The boundary lies one byte below kLineBufferSize: a line of kLineBufferSize - 1 bytes is
    // accepted, and a line of kLineBufferSize bytes is rejected.
    QTest::newRow("fills the buffer") << kLineBufferSize - 1 << 0;
    QTest::newRow("one byte too long") << kLineBufferSize << -1;
    QTest::newRow("far too long") << 10 * kLineBufferSize << -1;
}

// Lines are padded with blanks behind the last block to the given length.
void TestMonitorParser::lineLengthLimit()
{
    QFETCH(int, length);
    QFETCH(int, result);
    MasterFixture f(2);
    QByteArray line = line2dmon(1, {{0, 100, 200, 5, 9}});
    // Padding is length minus the built line's size, so each row's length must be at least that
    // size.
    line += QByteArray(length - line.size(), ' ');
    QCOMPARE(f.master->set_ascii_data("2dmon", line.constData()), result);
    // A rejected line stores nothing, so camera 1 keeps zero reflexes.
    QCOMPARE(f.master->get_cam_data(1).num_reflexes, result == 0 ? 1 : 0);
}

void TestMonitorParser::storeByCamera_data()
{
    QTest::addColumn<int>("camera");
    QTest::addColumn<int>("result");
    QTest::newRow("first camera") << 0 << 0;
    QTest::newRow("last camera") << 3 << 0;
    QTest::newRow("one past the list") << 4 << -1;
    QTest::newRow("negative index") << -1 << -1;
}

void TestMonitorParser::storeByCamera()
{
    QFETCH(int, camera);
    QFETCH(int, result);
    MasterFixture f(4);
    // Before any line arrives, the aspect ratio is 4:3.
    QCOMPARE(f.master->get_cam_aspect_ratio(), 4.0f / 3.0f);
    // The arguments give camera, one reflex, intensity 6 and aspect "1.25".
    QCOMPARE(f.master->set_ascii_data("2dmon", line2dmon(camera, {{3, 11, 22, 33, 4}}, 6, "1.25").constData()), result);
    // The aspect ratio is that of the last line parsed, stored or not.
    QCOMPARE(f.master->get_cam_aspect_ratio(), 1.25f);
    // The loop runs from -1 to 5, which covers indices on both sides of the four configured
    // cameras.
    for (int c = -1; c <= 5; ++c) {
        const orvena2_cam_type r = f.master->get_cam_data(c);
        if (c == camera && result == 0) {
            QCOMPARE(r.cam_index, camera);
            QCOMPARE(r.intensity_level, 6);
            QCOMPARE(r.num_reflexes, 1);
            QCOMPARE(r.reflexes[0].size, 33.0f);
        } else if (c >= 0 && c < 4) {
            QCOMPARE(r.cam_index, -1);   // fresh, nothing received
            QCOMPARE(r.num_reflexes, 0);
        } else {
            // An out-of-range index returns an empty record with cam_index 0 and the 4:3 aspect,
            // which differs from a fresh in-range record with -1.
            QCOMPARE(r.cam_index, 0);    // no such camera: an empty record
            QCOMPARE(r.num_reflexes, 0);
            QCOMPARE(r.aspect_ratio, 4.0f / 3.0f);
        }
    }
    // A malformed line for a stored camera leaves its record as it was.
    if (result == 0) {
        QCOMPARE(f.master->set_ascii_data("2dmon", "2dmon 1 [0 1.3 5 1] [0 1 2 3]"), -1);
        QCOMPARE(f.master->get_cam_data(camera).num_reflexes, 1);
    }
}

// The dispatch thread replaces camera 0's record with one of two whole
// records while the GUI thread copies it out, clears the data and rebuilds:
// every copy is one of the two records, never a mix.
void TestMonitorParser::readersGetWholeRecords()
{
    MasterFixture f(2);
    // The two records differ in intensity (1 versus 2), x and count, so intensity alone tells
    // which record a copy should match.
    QVector<TestReflex> a(50, {1, 111, 111, 5, 9});
    QVector<TestReflex> b(300, {2, 222, 222, 5, 9});
    const QByteArray lineA = line2dmon(0, a, 1);
    const QByteArray lineB = line2dmon(0, b, 2);
    std::atomic<bool> stop{false};
    std::atomic<int> stored{0};
    // The writer alternates the two lines until stop is set, and counts each stored line.
    std::thread writer([&] {
        for (int i = 0; !stop.load(); ++i) {
            if (f.master->set_ascii_data("2dmon", (i % 2 ? lineA : lineB).constData()) == 0)
                ++stored;
        }
    });
    // A loaded machine may start the writer late: read until it has stored
    // records and copies of them were checked, at least 4000 times.
    QElapsedTimer timer;
    timer.start();
    int checked = 0;
    // The loop runs at least 4000 times, then keeps going while nothing is stored or checked, for
    // up to 20 seconds.
    for (int i = 0; i < 4000 || ((stored.load() == 0 || checked == 0) && timer.elapsed() < 20000);
         ++i) {
        // Resets and updates fall between reads, so they run while the writer is storing.
        if (i % 500 == 250)
            f.master->onResetCamData();
        if (i % 1000 == 999)
            f.master->updateMonitor();
        const orvena2_cam_type r = f.master->get_cam_data(0);
        // A record emptied by a reset, or read before the first store, is skipped and not counted.
        if (r.num_reflexes == 0)
            continue;
        const int expectedX = r.intensity_level == 1 ? 111 : 222;
        const int expectedN = r.intensity_level == 1 ? 50 : 300;
        // The count must match the record that the intensity identifies, as well as every x.
        QCOMPARE(r.num_reflexes, expectedN);
        for (int k = 0; k < r.num_reflexes; ++k) {
            if (r.reflexes[k].x != float(expectedX))
                QFAIL("a record was read half written");
        }
        ++checked;
    }
    // The writer is joined before the checks and before the fixture it uses is destroyed at the
    // end of scope.
    stop = true;
    writer.join();
    QVERIFY(stored.load() > 0);
    QVERIFY(checked > 0);
}

QTEST_MAIN(TestMonitorParser)
#include "tst_monitor2d_parser.moc"
