// The display's three line readers on a table of lines, and what the display
// does around them: the fixed line copy, the kind in use and the try-lock.

#include "BackendVersions.h"
#include "DataDisplay.h"
#include "DataDisplayLines.h"
#include "TempHome.h"

#include <QThread>
#include <QtTest>

#include <atomic>

namespace {

// One expected body record; only id, quality, state and x are compared against what a reader
// wrote.
struct Expect {
    int id;
    float quality;
    int state;
    float x;
};
using Bodies = QVector<Expect>;

// Identity rotation, appended after each position block so every body carries the nine rotation
// values.
const char *kRot = "[1 0 0 0 1 0 0 0 1]";

// Builds a "6d" block with quality 1.000 and six position values, x with two decimals: b6d(5, 11)
// gives " [5 1.000][11.00 2 3 4 5 6][1 0 0 0 1 0 0 0 1]".
QByteArray b6d(int id, double x)
{
    return " [" + QByteArray::number(id) + " 1.000][" + QByteArray::number(x, 'f', 2) + " 2 3 4 5 6]" + kRot;
}

// Builds a "6di" block whose first bracket holds id, state and quality 0.5, and whose position has
// only three values: b6di(4, 2, 3) gives " [4 2 0.5][3.00 2 3][1 0 0 0 1 0 0 0 1]".
QByteArray b6di(int id, int state, double x)
{
    return " [" + QByteArray::number(id) + ' ' + QByteArray::number(state) + " 0.5][" + QByteArray::number(x, 'f', 2)
           + " 2 3]" + kRot;
}

// Two records with ids 40 and 41, quality 0.25, state 7 and x -1, so each row can show which
// fields a line overwrote and which it left alone.
std::vector<orvena2_body_type> twoOldBodies()
{
    std::vector<orvena2_body_type> v(2);
    for (int k = 0; k < 2; ++k) {
        // Value-initialised first, so every field not set below starts at zero.
        v[k] = orvena2_body_type{};
        v[k].id = 40 + k;
        v[k].quality = 0.25f;
        v[k].state = 7;
        v[k].x = -1.0f;
    }
    return v;
}

} // namespace

// Needed for QTest::addColumn<Bodies> and QFETCH to carry the expected vector through the data
// table.
Q_DECLARE_METATYPE(Bodies)

class TestDataDisplayParser : public QObject
{
    Q_OBJECT
private slots:
    void bodyLines_data();
    void bodyLines();
    void markerLines_data();
    void markerLines();
    void restartFromUnconfirmedRows();
    void fieldsOfOneBody();
    void displayCopiesAndChoosesTheKind();
    void lineMetByHeldLockIsDropped();
};

// Rows pair a body line with the reader's return value and the records afterwards. A valid count
// resizes the records, up or down to zero. A bad count (missing, word, negative, above 1000,
// beyond int) returns -1 and leaves the old records whole. Ids run 0 to 999. A failed "6d" block
// leaves quality -1, with the id taken from the block or set to the record's index. A "6di" record
// that is never read keeps its old id.
void TestDataDisplayParser::bodyLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("result");
    QTest::addColumn<Bodies>("bodies");   // after the line; the records start as twoOldBodies()

    const Bodies old = {{40, 0.25f, 7, -1.0f}, {41, 0.25f, 7, -1.0f}};
    QTest::newRow("6d two bodies") << ("6d 2" + b6d(0, 10) + b6d(5, 11)) << 0
                                   << Bodies{{0, 1.0f, 2, 10.0f}, {5, 1.0f, 2, 11.0f}};
    QTest::newRow("6d grows") << ("6d 3" + b6d(2, 1) + b6d(1, 2) + b6d(0, 3)) << 0
                              << Bodies{{2, 1.0f, 2, 1.0f}, {1, 1.0f, 2, 2.0f}, {0, 1.0f, 2, 3.0f}};
    QTest::newRow("6d none") << QByteArray("6d 0") << 0 << Bodies{};
    QTest::newRow("6d cut third block keeps two")
        << ("6d 3" + b6d(0, 10) + b6d(1, 11) + " [2 1.000][1 2 3") << -1
        << Bodies{{0, 1.0f, 2, 10.0f}, {1, 1.0f, 2, 11.0f}, {2, -1.0f, 0, 0.0f}};
    QTest::newRow("6d fewer blocks than counted") << ("6d 2" + b6d(0, 10)) << -1
                                                  << Bodies{{0, 1.0f, 2, 10.0f}, {1, -1.0f, 7, -1.0f}};
    QTest::newRow("6d no count") << QByteArray("6d x") << -1 << old;
    QTest::newRow("6d key only") << QByteArray("6d") << -1 << old;
    QTest::newRow("6d negative count") << ("6d -1" + b6d(0, 10)) << -1 << old;
    QTest::newRow("6d count above 1000") << QByteArray("6d 1001") << -1 << old;
    QTest::newRow("6d count beyond int") << QByteArray("6d 99999999999") << -1 << old;
    QTest::newRow("6d negative id") << ("6d 1" + b6d(-1, 10)) << -1 << Bodies{{0, -1.0f, 7, -1.0f}};
    QTest::newRow("6d id 1000") << ("6d 1" + b6d(1000, 10)) << -1 << Bodies{{0, -1.0f, 7, -1.0f}};
    QTest::newRow("6d id 999") << ("6d 1" + b6d(999, 10)) << 0 << Bodies{{999, 1.0f, 2, 10.0f}};
    QTest::newRow("6d hexadecimal id") << ("6d 1" + b6d(0, 10).replace("[0 ", "[0x1f ")) << 0
                                       << Bodies{{31, 1.0f, 2, 10.0f}};
    QTest::newRow("6d word in a number") << QByteArray("6d 1 [0 1.0][1 2 x 4 5 6][1 0 0 0 1 0 0 0 1]") << -1
                                         << Bodies{{0, -1.0f, 7, -1.0f}};

    QTest::newRow("6di states") << ("6di 3" + b6di(0, 0, 1) + b6di(1, 1, 2) + b6di(4, 2, 3)) << 0
                                << Bodies{{0, 0.5f, 0, 1.0f}, {1, 0.5f, 1, 2.0f}, {4, 0.5f, 2, 3.0f}};
    QTest::newRow("6di keeps ids of unread records") << ("6di 2" + b6di(3, 2, 1)) << -1
                                                     << Bodies{{3, 0.5f, 2, 1.0f}, {41, -1.0f, 7, -1.0f}};
    QTest::newRow("6di two integers only") << QByteArray("6di 1 [0 2][1 2 3][1 0 0 0 1 0 0 0 1]") << -1
                                           << Bodies{{40, -1.0f, 7, -1.0f}};
    QTest::newRow("6di negative count") << QByteArray("6di -5") << -1 << old;
    QTest::newRow("6di huge count") << QByteArray("6di 5000000") << -1 << old;
    QTest::newRow("6di id too large") << ("6di 1" + b6di(1234, 2, 1)) << -1 << Bodies{{40, -1.0f, 7, -1.0f}};
}

// Sends lines keyed "6di", including the bare key, to the "6di" reader with no unconfirmed rows
// and no restart flag; every other line goes to the "6d" reader.
void TestDataDisplayParser::bodyLines()
{
    QFETCH(QByteArray, line);
    QFETCH(int, result);
    QFETCH(Bodies, bodies);

    std::vector<orvena2_body_type> records = twoOldBodies();
    QByteArray text = line;
    const int got = line.startsWith("6di ") || line == "6di" ? parse6di_line(text.data(), records, {}, nullptr)
                                                              : parse6d_line(text.data(), records);
    QCOMPARE(got, result);
    // The readers must leave the buffer unchanged even though they receive a writable pointer.
    QCOMPARE(text, line);   // the line is left as it was
    QCOMPARE(int(records.size()), bodies.size());
    for (int k = 0; k < bodies.size(); ++k) {
        QCOMPARE(records[k].id, bodies[k].id);
        QCOMPARE(records[k].quality, bodies[k].quality);
        // State and x are compared only for records that were read (quality not -1) or kept their
        // old marks (state 7); a record that failed halfway, like the cut third block, is checked
        // only on id and quality.
        if (bodies[k].quality != -1.0f || bodies[k].state == 7) {
            QCOMPARE(records[k].state, bodies[k].state);
            QCOMPARE(records[k].x, bodies[k].x);
        }
    }
}

// Rows give the "3d" reader's return value, the marker count afterwards and the last marker's id.
// Counts are capped at 300, so 500 markers leave ids 1 to 300. A negative count gives no markers
// and still returns 0. A missing or word count empties the list and returns -1. In "huge count",
// 300 records remain, but every one after the first has id 0 because its block is missing.
void TestDataDisplayParser::markerLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("lastId");

    QByteArray many = "3d 500";
    for (int k = 0; k < 500; ++k)
        many += " [" + QByteArray::number(k + 1) + " 1.0][" + QByteArray::number(k) + " 2 3]";
    QTest::newRow("500 markers give 300") << many << 0 << 300 << 300;
    QTest::newRow("two markers") << QByteArray("3d 2 [7 1.0][1 2 3] [9 1.0][4 5 6]") << 0 << 2 << 9;
    QTest::newRow("no count empties") << QByteArray("3d ") << -1 << 0 << -1;
    QTest::newRow("word as count empties") << QByteArray("3d many [7 1.0][1 2 3]") << -1 << 0 << -1;
    QTest::newRow("negative count gives none") << QByteArray("3d -3 [7 1.0][1 2 3]") << 0 << 0 << -1;
    QTest::newRow("huge count limited, blocks missing") << QByteArray("3d 99999999999 [7 1.0][1 2 3]") << -1 << 300
                                                        << 0;
    QTest::newRow("cut position") << QByteArray("3d 2 [7 1.0][1 2 3] [9 1.0][4 5") << -1 << 2 << 9;
}

void TestDataDisplayParser::markerLines()
{
    QFETCH(QByteArray, line);
    QFETCH(int, result);
    QFETCH(int, count);
    QFETCH(int, lastId);

    // Starts with five filled markers so the test sees any resize: "two markers" shrinks five to
    // two.
    std::vector<orvena2_marker_type> markers(5, orvena2_marker_type{1, 1.0f, 1.0f, 1.0f, 1.0f});
    QByteArray text = line;
    QCOMPARE(parse3d_line(text.data(), markers), result);
    QCOMPARE(int(markers.size()), count);
    if (count > 0)
        QCOMPARE(markers.back().id, lastId);
}

// The restart flag is set only when a body whose id is in the unconfirmed list reports a state
// with bit 0 set. State 3 for id 1 with {1} sets it, as does state 1 for id 2 with {0, 2}. State 2
// (bit 0 clear), a confirmed id, or an empty list leave it false.
void TestDataDisplayParser::restartFromUnconfirmedRows()
{
    struct Case {
        const char *name;
        QByteArray line;
        std::vector<int> unconfirmed;
        bool restart;
    };
    const Case cases[] = {
        {"unconfirmed row brings inertial data", "6di 2" + b6di(0, 2, 1) + b6di(1, 3, 1), {1}, true},
        {"state 1 counts too", "6di 1" + b6di(2, 1, 1), {0, 2}, true},
        {"bit 0 clear", "6di 1" + b6di(1, 2, 1), {1}, false},
        {"confirmed row", "6di 1" + b6di(1, 3, 1), {0, 2}, false},
        {"no unconfirmed rows", "6di 1" + b6di(1, 3, 1), {}, false},
    };
    for (const Case &c : cases) {
        // Records start empty in every case, so the reader has to grow them to the line's count.
        std::vector<orvena2_body_type> records;
        bool restart = false;
        QByteArray text = c.line;
        QCOMPARE(parse6di_line(text.data(), records, c.unconfirmed, &restart), 0);
        QVERIFY2(restart == c.restart, c.name);
    }
}

// The position block reads as x y z rx ry rz, and the nine rotation values follow in order; "1e3"
// shows exponent notation is read, giving z = 1000.
void TestDataDisplayParser::fieldsOfOneBody()
{
    std::vector<orvena2_body_type> records;
    QByteArray line = "6d 1 [3 0.75][-10.5 20.25 1e3 1 2 3][0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9]";
    QCOMPARE(parse6d_line(line.data(), records), 0);
    const orvena2_body_type &b = records.at(0);
    QCOMPARE(b.id, 3);
    QCOMPARE(b.quality, 0.75f);
    QCOMPARE(b.x, -10.5f);
    QCOMPARE(b.y, 20.25f);
    QCOMPARE(b.z, 1000.0f);
    QCOMPARE(b.rx, 1.0f);
    QCOMPARE(b.rz, 3.0f);
    QCOMPARE(b.rotation[0], 0.1f);
    QCOMPARE(b.rotation[8], 0.9f);
}

// Protocol 1.12 makes the display read "6di" and ignore "6d". A line goes through a fixed copy of
// kLineBufferSize bytes, so it must be at most kLineBufferSize - 1 characters plus the terminator.
void TestDataDisplayParser::displayCopiesAndChoosesTheKind()
{
    TempHome home;
    BackendVersions v;
    v.protocol_version = VersionInfo(1, 12, 0);
    // Built without a link or parent, so only line handling is exercised.
    DataDisplay display(nullptr, nullptr, &v, QStringLiteral("v2.2.2"));
    QVERIFY(display.isUsing6di());

    const QByteArray good = "6di 1" + b6di(0, 2, 5);
    QCOMPARE(display.set_ascii_data("6di", good.constData()), 0);
    QCOMPARE(int(display.bodyRecords().size()), 1);
    // The kind not in use is ignored, not an error.
    const QByteArray other = "6d 2" + b6d(0, 1) + b6d(1, 2);
    QCOMPARE(display.set_ascii_data("6d", other.constData()), 0);
    QCOMPARE(int(display.bodyRecords().size()), 1);
    QCOMPARE(display.set_ascii_data("6di", "6di 1 [0 2 1.0][1 2"), -1);

    // A line that does not fit the copy is dropped whole.
    QByteArray longLine = "3d 1 [1 1.0][1 2 3]";
    QCOMPARE(display.set_ascii_data("3d", longLine.constData()), 0);
    // Now far longer than the copy: dropped with -1, and the one marker from the previous line
    // stays.
    longLine += QByteArray(kLineBufferSize, ' ');
    QCOMPARE(display.set_ascii_data("3d", longLine.constData()), -1);
    QCOMPARE(int(display.markerRecords().size()), 1);
    QByteArray fits = "3d 2 [1 1.0][1 2 3] [2 1.0][1 2 3]";
    // Padded to exactly kLineBufferSize - 1 characters, the longest that still fits with its
    // terminator.
    fits += QByteArray(kLineBufferSize - 1 - fits.size(), ' ');
    QCOMPARE(display.set_ascii_data("3d", fits.constData()), 0);
    QCOMPARE(int(display.markerRecords().size()), 2);

    // Below protocol 1.12 "6d" is read and "6di" ignored.
    v.protocol_version = VersionInfo(1, 11, 0);
    DataDisplay old(nullptr, nullptr, &v, QStringLiteral("v2.2.2"));
    QVERIFY(!old.isUsing6di());
    // Below 1.12 a "6di" line returns 0 and adds no records.
    QCOMPARE(old.set_ascii_data("6di", good.constData()), 0);
    QCOMPARE(int(old.bodyRecords().size()), 0);
    QCOMPARE(old.set_ascii_data("6d", other.constData()), 0);
    QCOMPARE(int(old.bodyRecords().size()), 2);
}

// set_ascii_data only tries the data lock. While another thread holds it, the line is discarded
// and 0 is returned, even for a malformed line that would otherwise give -1.
void TestDataDisplayParser::lineMetByHeldLockIsDropped()
{
    TempHome home;
    BackendVersions v;
    v.protocol_version = VersionInfo(1, 12, 0);
    DataDisplay display(nullptr, nullptr, &v, QStringLiteral("v2.2.2"));

    // The GUI thread holds the lock (as a redraw does); the dispatch thread's lines are dropped at once.
    std::atomic<int> results[3] = {{-9}, {-9}, {-9}};
    display.dataLock().lock();
    QThread *dispatch = QThread::create([&] {
        const QByteArray b = "6di 1" + b6di(0, 2, 5);
        results[0] = display.set_ascii_data("6di", b.constData());
        results[1] = display.set_ascii_data("3d", "3d 1 [1 1.0][1 2 3]");
        results[2] = display.set_ascii_data("6di", "6di 1 [0 2 1.0][1 2");   // even a bad one
    });
    dispatch->start();
    // The lock is released only after this wait, so if set_ascii_data blocked on it the wait would
    // time out and the test would fail.
    const bool finished = dispatch->wait(5000);   // never blocks on the held lock
    // Unlocked before QVERIFY so an early return on failure does not leave the display's lock
    // held.
    display.dataLock().unlock();
    QVERIFY(finished);
    delete dispatch;
    QCOMPARE(results[0].load(), 0);
    QCOMPARE(results[1].load(), 0);
    QCOMPARE(results[2].load(), 0);
    QCOMPARE(int(display.bodyRecords().size()), 0);
    QCOMPARE(int(display.markerRecords().size()), 0);

    // With the lock free the same line is taken.
    const QByteArray b = "6di 1" + b6di(0, 2, 5);
    QCOMPARE(display.set_ascii_data("6di", b.constData()), 0);
    QCOMPARE(int(display.bodyRecords().size()), 1);
}

QTEST_MAIN(TestDataDisplayParser)
#include "tst_datadisplay_parser.moc"
