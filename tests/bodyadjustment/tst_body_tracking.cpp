// The body adjustment's tracking-data parsers and its body list entry data,
// headless, as tables of lines.
#include "BodyTracking.h"

#include <QtTest>

#include <thread>

namespace {

const char *kRot = "[1 0 0 0 0 1 0 -1 0]";   // 90 degrees about x, column by column

} // namespace

// Each test builds its own BodyTracking, so no state is shared between slots; every `*_data` slot
// fills the table that QtTest feeds row by row to the slot of the same name without the suffix.
class TestBodyTracking : public QObject
{
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void rotationColumns();
    void qualityMinusOneResetsRotation();
    void busyLockDropsTheLine();
    void overlongLineDropped();
    void entries_data();
    void entries();
};

// Kind 1 is BodyTracking::Standard and is checked through standardBody(); any other kind is
// checked through navrod(). For example, in "6d head shift" with the head flag on, index 0 takes
// the second block's values (4 5 6) while the stored id stays 0.
void TestBodyTracking::lines_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("head");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("line");
    // Return value of set_ascii_data: 0 when the line was read or ignored, -1 when it was dropped
    // as malformed or too long.
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("emits");   // emitted set_chosen_body_tracked values
    QTest::addColumn<QString>("stored");    // "id quality x y z", or "" when nothing is stored
    const QString r = kRot;
    // A count of zero still reports the chosen body as not tracked ("0").
    QTest::newRow("6d no bodies") << 1 << 0 << false << "6d" << "6d 0" << 0 << "0" << "";
    QTest::newRow("6d edited body") << 1 << 1 << false << "6d"
                                    << "6d 2 [0 1.000][1 2 3 0 0 0]" + r + " [1 0.800][10 20 30 5 6 7]" + r << 0 << "1"
                                    << "1 0.8 10 20 30";
    // The chosen index 5 is missing from the line, so "not tracked" is emitted and nothing is
    // stored.
    QTest::newRow("6d not listed") << 1 << 5 << false << "6d" << "6d 1 [0 1.000][1 2 3 0 0 0]" + r << 0 << "0" << "";
    QTest::newRow("6d head shift") << 1 << 0 << true << "6d"
                                   << "6d 2 [0 1.000][1 2 3 0 0 0]" + r + " [1 1.000][4 5 6 0 0 0]" + r << 0 << "1"
                                   << "0 1 4 5 6";
    // Only the first three numbers of the six-number block reach pos; 45 46 47 are not stored.
    QTest::newRow("6d six-number block") << 1 << 0 << false << "6d" << "6d 1 [0 1.000][7 8 9 45 46 47]" + r << 0
                                         << "1" << "0 1 7 8 9";
    // A 6d line for a non-standard body is ignored: no emission, nothing stored.
    QTest::newRow("6d other kind ignored") << 2 << 0 << false << "6d" << "6d 1 [0 1.000][7 8 9 0 0 0]" + r << 0 << ""
                                           << "";
    QTest::newRow("6d key without blank") << 1 << 0 << false << "6d" << "6d[0 1.000][7 8 9 0 0 0]" + r << -1 << ""
                                          << "";
    // The line is cut inside the second block: the call returns -1, yet body 0, read before the
    // cut, stays stored and emitted.
    QTest::newRow("6d cut block") << 1 << 0 << false << "6d" << "6d 2 [0 1.000][7 8 9 0 0 0]" + r + " [1 1.0" << -1
                                  << "1" << "0 1 7 8 9";
    QTest::newRow("6df device") << 2 << 1 << false << "6df"
                                << "6df 2 [0 1.000 3][1 2 3]" + r + " [1 0.900 5][4 5 6]" + r << 0 << "1"
                                << "1 0.9 4 5 6 5";
    QTest::newRow("6df none") << 2 << 0 << false << "6df" << "6df 0" << 0 << "" << "";
    // For 6df, quality -1 counts as lost and emits "0"; compare qualityMinusOneResetsRotation,
    // where 6d with quality -1 emits nothing.
    QTest::newRow("6df lost") << 2 << 0 << false << "6df" << "6df 1 [0 -1.000 0][1 2 3]" + r << 0 << "0" << "";
    // Index 1 picks the second block by its place in the line, not by id: the stored id is that
    // block's own 4, and its button word is 6.
    QTest::newRow("6df2 by position") << 2 << 1 << false << "6df2"
                                      << "6df2 3 2 [7 1.000 6 2][1 2 3]" + r + "[0 0.0 0.0] [4 1.000 6 2][4 5 6]" + r
                                             + "[1 0.5 -0.5]"
                                      << 0 << "1" << "4 1 4 5 6 6";
    QTest::newRow("6df2 none") << 2 << 0 << false << "6df2" << "6df2 2 0" << 0 << "" << "";
    QTest::newRow("6df2 for a standard body") << 1 << 0 << false << "6df2"
                                              << "6df2 1 1 [0 1.000 6 2][1 2 3]" + r + "[0 0 0]" << 0 << "" << "";
    QTest::newRow("other key") << 1 << 0 << false << "6dmt2" << "6dmt2 1 1 [0 1.000 2 0][1 2 3]" << 0 << "" << "";
}

void TestBodyTracking::lines()
{
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(bool, head);
    QFETCH(QString, key);
    QFETCH(QString, line);
    QFETCH(int, result);
    QFETCH(QString, emits);
    QFETCH(QString, stored);
    BodyTracking t;
    QStringList emitted;
    // The callback appends one entry per call, so the joined list also shows how often it fired.
    t.set_chosen_body_tracked = [&](bool on) { emitted << (on ? "1" : "0"); };
    t.setBody(BodyTracking::Kind(kind), index);
    t.setMultiUserWithHead(head);
    const QByteArray k = key.toLatin1(), l = line.toLatin1();
    // k and l live until the end of the function, so the C strings stay valid during the call.
    QCOMPARE(t.set_ascii_data(k.constData(), l.constData()), result);
    QCOMPARE(emitted.join(' '), emits);
    QString got;
    if (kind == 1) {
        const standard_body_type b = t.standardBody();
        // An id of -1 means nothing was stored (see busyLockDropsTheLine), which maps to the empty
        // "stored" column.
        if (b.id >= 0)
            got = QString("%1 %2 %3 %4 %5").arg(b.id).arg(b.quality).arg(b.pos.x).arg(b.pos.y).arg(b.pos.z);
    } else {
        const navrod_type n = t.navrod();
        if (n.id >= 0)
            got = QString("%1 %2 %3 %4 %5 %6").arg(n.id).arg(n.quality).arg(n.pos.x).arg(n.pos.y).arg(n.pos.z).arg(n.button_word);
    }
    QCOMPARE(got, stored);
}

void TestBodyTracking::rotationColumns()
{
    BodyTracking t;
    t.setBody(BodyTracking::Standard, 0);
    QCOMPARE(t.set_ascii_data("6d", "6d 1 [0 1.000][0 0 0 0 0 0][1 2 3 4 5 6 7 8 9]"), 0);
    const bsMatrix rot = t.standardBody().rot;
    // Value 3 * column + row goes to (row, column).
    QCOMPARE(rot.data(0, 0), 1.0);
    QCOMPARE(rot.data(1, 0), 2.0);
    QCOMPARE(rot.data(0, 1), 4.0);
    QCOMPARE(rot.data(2, 2), 9.0);
    // The nine values fill only the upper-left 3x3 block. Value 4 sits at position 3 = 3*1+0, so
    // it lands at (0,1); the fourth row and column stay identity, with 1 at (3,3) and no
    // translation at (0,3).
    QCOMPARE(rot.data(3, 3), 1.0);
    QCOMPARE(rot.data(0, 3), 0.0);
}

// After a good line, a 6d line with quality -1 resets only the rotation to identity; the earlier
// position (5) and quality (1) are kept.
void TestBodyTracking::qualityMinusOneResetsRotation()
{
    BodyTracking t;
    QStringList emitted;
    t.set_chosen_body_tracked = [&](bool on) { emitted << (on ? "1" : "0"); };
    t.setBody(BodyTracking::Standard, 0);
    QCOMPARE(t.set_ascii_data("6d", (QByteArray("6d 1 [0 1.000][5 5 5 0 0 0]") + kRot).constData()), 0);
    QVERIFY(!(t.standardBody().rot == bsMatrix::getIdentityMatrix()));
    emitted.clear();
    QCOMPARE(t.set_ascii_data("6d", (QByteArray("6d 1 [0 -1.000][9 9 9 0 0 0]") + kRot).constData()), 0);
    QVERIFY(emitted.isEmpty());   // silently: no "not tracked"
    const standard_body_type b = t.standardBody();
    QVERIFY(b.rot == bsMatrix::getIdentityMatrix());
    QCOMPARE(b.pos.x, 5.0);
    QCOMPARE(b.quality, 1.0f);
}

void TestBodyTracking::busyLockDropsTheLine()
{
    BodyTracking t;
    int emitted = 0;
    t.set_chosen_body_tracked = [&](bool) { ++emitted; };
    t.setBody(BodyTracking::Standard, 0);
    {
        // The lock is held on this thread. If set_ascii_data blocked on it, join() below would
        // never return.
        std::lock_guard<std::mutex> held(t.trackMutex());
        int result = -5;
        std::thread dispatch([&] {
            result = t.set_ascii_data("6d", (QByteArray("6d 1 [0 1.000][5 5 5 0 0 0]") + kRot).constData());
        });
        dispatch.join();   // never waits for the lock
        QCOMPARE(result, 0);
    }
    QCOMPARE(emitted, 0);
    // The dropped line left the body unset: its id is still -1 and the callback never fired.
    QCOMPARE(t.standardBody().id, -1);
}

void TestBodyTracking::overlongLineDropped()
{
    BodyTracking t;
    t.setBody(BodyTracking::Standard, 0);
    QByteArray line = QByteArray("6d 1 [0 1.000][5 5 5 0 0 0]") + kRot;
    // Blanks pad the line so that it plus its terminating null exactly fills kLineBufferSize.
    line += QByteArray(BodyTracking::kLineBufferSize - line.size() - 1, ' ');
    QCOMPARE(t.set_ascii_data("6d", line.constData()), 0);   // 9999 characters: read
    line += ' ';
    QCOMPARE(t.set_ascii_data("6d", line.constData()), -1);   // 10000: dropped
}

// Fields are split at '|' as type, number, calibrated, target. Fewer than four fields fail; a
// fifth is ignored; a non-numeric number decodes to 0; "calibrated" gives 1 and "uncalibrated"
// gives 0.
void TestBodyTracking::entries_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("navrod") << "navrod|2|uncalibrated|tt_5dof_cyl" << true << "navrod 2 0 tt_5dof_cyl";
    QTest::newRow("standard") << "standard|1|calibrated|tt_std" << true << "standard 1 1 tt_std";
    QTest::newRow("three fields") << "standard|3|calibrated" << false << " 0 0 keep";
    QTest::newRow("empty") << "" << false << " 0 0 keep";
    QTest::newRow("not a number") << "standard|x|calibrated|tt_std" << true << "standard 0 1 tt_std";
    QTest::newRow("empty fields kept") << "|||" << true << " 0 0 ";
    QTest::newRow("fifth field") << "standard|4|calibrated|tt_std|more" << true << "standard 4 1 tt_std";
}

void TestBodyTracking::entries()
{
    QFETCH(QString, data);
    QFETCH(bool, ok);
    QFETCH(QString, decoded);
    BodyEntry e;
    // The presets show which fields a decode overwrites: on failure, type and number come back
    // cleared while target keeps "keep".
    e.type = "old";
    e.number = 9;
    e.target = "keep";
    QCOMPARE(decodeBodyEntry(data.toStdString(), e), ok);
    QCOMPARE(QString("%1 %2 %3 %4").arg(QString::fromStdString(e.type)).arg(e.number).arg(e.calibrated ? 1 : 0)
                 .arg(QString::fromStdString(e.target)),
             decoded);
}

// Runs under a QCoreApplication, since none of these tests needs a window.
QTEST_GUILESS_MAIN(TestBodyTracking)
#include "tst_body_tracking.moc"
