// The Navrod display's line readers and the flash slider's table.
#include "FakeLink.h"
#include "BackendVersions.h"
#include "NavrodLines.h"
#include "SliderCalculator.h"

#include <QMap>
#include <QtTest>

#include <cstring>

namespace {
// Identity rotation block.
const char *kRot = "[1 0 0 0 1 0 0 0 1]";

// Builds a device block [id q nb nc][1 2 3][rotation] followed by `last` verbatim. An empty `last`
// leaves out the button and controller block.
QByteArray dev2(int id, const char *q, int nb, int nc, const QByteArray &last)
{
    return QByteArray(" [") + QByteArray::number(id) + ' ' + q + ' ' + QByteArray::number(nb) + ' '
           + QByteArray::number(nc) + "][1 2 3]" + kRot + last;
}

// A link that answers "get" from a map ("!err" refuses) and records sets.
struct MapLink : FakeLink
{
    // A parameter that is missing and one stored as "!err" are both answered with an error.
    QMap<QByteArray, QByteArray> values;
    MapLink()
    {
        hook = [this](char *reply, const char *line) {
            QByteArray l(line);
            QByteArray out = "orvena2 ok";
            if (l.startsWith("orvena2 get ")) {
                const QByteArray p = l.mid(12);
                // "!err" is the fallback, so a missing key and a stored "!err" take the same path.
                const QByteArray v = values.value(p, "!err");
                out = v == "!err" ? QByteArray("orvena2 err -2 \"unknown\"") : "orvena2 set " + p + ' ' + v;
            }
            qstrncpy(reply, out.constData(), 200);
            return 0;
        };
        configure_next_cmd(false, -1, true);
    }
};
} // namespace

class TestNavrodLines : public QObject
{
    Q_OBJECT
private slots:
    void parse6df2_data();
    void parse6df2();
    void oldFormatJoystick();
    void head_data();
    void head();
    void slider_data();
    void slider();
    void sliderNoMatchKeepsPosition();
};

void TestNavrodLines::parse6df2_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("records");
    // "max=N" checks the maxButtons output rather than a record.
    QTest::addColumn<QString>("expect");   // "r:field=value" checks, blank separated

    // 17 buttons and 9 controllers are refused, yet the single record sized by the first count
    // still exists.
    QTest::newRow("17 buttons") << "6df2 1 1" + dev2(0, "1.0", 17, 2, "[1 0 0]") << -1 << 1 << "";
    QTest::newRow("9 controllers") << "6df2 1 1" + dev2(0, "1.0", 4, 9, "[1 0 0 0 0 0 0 0 0 0]") << -1 << 1 << "";
    // Word 0x1FF sets bits 0 to 8. The row expects b0 to b7 at 1 and b8 at 0, and maxButtons
    // becomes 16.
    QTest::newRow("16 buttons, word 0x1FF")
        << "6df2 1 1" + dev2(0, "1.0", 16, 2, "[0x1FF 0.5 -0.25]") << 0 << 1
        << "0:b0=1 0:b7=1 0:b8=0 0:nb=16 0:jx=0.5 0:jy=-0.25 max=16";
    // Device 1 has no last block, and the line is still accepted. Word 3 sets b0 and b1 of device
    // 0. Record 2, absent from the line, reads quality -1 and keeps id 2.
    QTest::newRow("missing last block: 0, later devices reset")
        << "6df2 3 2" + dev2(0, "1.0", 4, 2, "[3 1 1]") + dev2(1, "0.5", 4, 2, "") << 0 << 3
        << "0:q=1 0:b1=1 1:q=0.5 1:b0=0 2:q=-1 2:id=2";
    QTest::newRow("id outside the records") << "6df2 1 1" + dev2(3, "1.0", 4, 2, "[1 0 0]") << -1 << 1 << "";
    QTest::newRow("negative id") << "6df2 1 1" + dev2(-1, "1.0", 4, 2, "[1 0 0]") << -1 << 1 << "";
    // A block count above the record count is refused and leaves no records.
    QTest::newRow("more devices than defined") << "6df2 1 2" + dev2(0, "1.0", 4, 2, "[1 0 0]") << -1 << 0 << "";
    // A first count above 1000, a negative count, or no count at all is refused before any record
    // is made.
    QTest::newRow("count above 1000") << QByteArray("6df2 1001 0") << -1 << 0 << "";
    QTest::newRow("negative count") << QByteArray("6df2 -1 0") << -1 << 0 << "";
    QTest::newRow("no count") << QByteArray("6df2 x") << -1 << 0 << "";
    // With 0 buttons the last block holds only the two controller values, so jx is 0.75.
    QTest::newRow("zero buttons, two controllers")
        << "6df2 1 1" + dev2(0, "0.5", 0, 2, "[0.75 1]") << 0 << 1 << "0:jx=0.75 0:b0=0 max=0";
}

void TestNavrodLines::parse6df2()
{
    QFETCH(QByteArray, line);
    QFETCH(int, result);
    QFETCH(int, records);
    QFETCH(QString, expect);
    std::vector<orvena_navrod_type> r;
    // Starts at an impossible value, so a "max" check shows whether the reader wrote it.
    int maxButtons = -5;
    // The reader gets a writable char*. The copy lets the next check prove that its text is
    // unchanged.
    QByteArray copy = line;
    QCOMPARE(parse6df2_line(copy.data(), r, &maxButtons), result);
    QCOMPARE(copy, line);   // the reader leaves the line as it was
    QCOMPARE(int(r.size()), records);
    for (const QString &check : expect.split(' ', Qt::SkipEmptyParts)) {
        const QString lhs = check.section('=', 0, 0);
        const double want = check.section('=', 1).toDouble();
        if (lhs == "max") {
            QCOMPARE(maxButtons, int(want));
            continue;
        }
        // at() throws on a bad record index, so a broken row gives a test error rather than a
        // stray read.
        const orvena_navrod_type &d = r.at(lhs.section(':', 0, 0).toInt());
        const QString f = lhs.section(':', 1);
        double got = 0;
        if (f.startsWith('b'))
            got = d.buttons[f.mid(1).toInt()];
        else if (f == "nb")
            got = d.numButtons;
        else if (f == "jx")
            got = d.controllers[0];
        else if (f == "jy")
            got = d.controllers[1];
        else if (f == "q")
            got = d.quality;
        else if (f == "id")
            got = d.id;
        // qFuzzyCompare cannot compare against 0, so both sides are shifted by 10. For example,
        // got 0 and want 0 compare as 10 and 10.
        QVERIFY2(qFuzzyCompare(got + 10, want + 10), qPrintable(check + " got " + QString::number(got)));
    }
}

void TestNavrodLines::oldFormatJoystick()
{
    std::vector<orvena_navrod_type> r;
    // Old "6df" format: 0xA1 sets bits 0, 5 and 7, so button 0 is held and the joystick x reads
    // -1.
    QByteArray line = QByteArray("6df 1 [0 1.0 0xA1][1 2 3]") + kRot;
    QCOMPARE(parseOld6df_line(line.data(), r), 0);
    QCOMPARE(int(r.size()), 1);
    QCOMPARE(r[0].buttons[0], 1);
    QCOMPARE(r[0].buttons[1], 0);
    QCOMPARE(r[0].controllers[0], -1.0f);   // bit 5 wins over bit 7
    QCOMPARE(r[0].controllers[1], 0.0f);
    QCOMPARE(r[0].numButtons, 4);
    // Id 7 in a two-device line is refused.
    QByteArray bad = QByteArray("6df 2 [0 1.0 0][1 2 3]") + kRot + "[7 1.0 0][1 2 3]" + kRot;
    QCOMPARE(parseOld6df_line(bad.data(), r), -1);
    // A count of 5000 is refused before any block is read.
    QByteArray huge("6df 5000");
    QCOMPARE(parseOld6df_line(huge.data(), r), -1);
}

void TestNavrodLines::head_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("tracked");
    // Only body id 0 at quality exactly 1 counts as tracked. "6d 0" is accepted but not tracked,
    // and a missing block or count returns -1.
    QTest::newRow("id 0 quality 1") << QByteArray("6d 1 [0 1.000][0 0 0 0 0 0]") << 0 << true;
    QTest::newRow("quality 0.8") << QByteArray("6d 1 [0 0.8][0 0 0 0 0 0]") << 0 << false;
    QTest::newRow("id 1") << QByteArray("6d 2 [1 1.0][0 0 0 0 0 0]") << 0 << false;
    QTest::newRow("no bodies") << QByteArray("6d 0") << 0 << false;
    QTest::newRow("no block") << QByteArray("6d 1 x") << -1 << false;
    QTest::newRow("no count") << QByteArray("6d") << -1 << false;
}

void TestNavrodLines::head()
{
    QFETCH(QByteArray, line);
    QFETCH(int, result);
    QFETCH(bool, tracked);
    // The flag starts opposite to the expectation, so each row proves the reader wrote it, even
    // when parsing fails.
    bool flag = !tracked;
    QCOMPARE(parseMuh_line(line.data(), &flag), result);
    QCOMPARE(flag, tracked);
}

void TestNavrodLines::slider_data()
{
    QTest::addColumn<QString>("devices");   // "max:current" per slot; "-" without target parameters
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("probes");    // "slot@pos=value"
    QTest::addColumn<int>("position");      // found position, -1 none

    // The probes fit value = round(pos × max / 100) for maximum 4. For example, 12 gives 0.48 → 0
    // and 13 gives 0.52 → 1. The position found for current value 0 is 0.
    QTest::newRow("maximum 4 boundaries")
        << "4:0" << 1 << "0@12=0 0@13=1 0@37=1 0@38=2 0@62=2 0@63=3 0@87=3 0@88=4 0@99=4 0@0=0" << 0;
    // At 18, slot 1 reads round(1.44) = 1. At 19 it reads round(1.52) = 2, while slot 0 still
    // reads round(0.76) = 1. So 19 is the position that gives both current values.
    QTest::newRow("maxima 4 and 8, values 1 and 2") << "4:1 8:2" << 2 << "0@18=1 1@18=1 1@19=2" << 19;
    // A slot without target parameters reads 0. The position comes from slot 1 alone: 38 is the
    // first to give 2 of 4.
    QTest::newRow("without target parameters") << "- 4:2" << 2 << "0@50=0" << 38;
    QTest::newRow("count 0") << "4:3" << 0 << "" << 0;
}

void TestNavrodLines::slider()
{
    QFETCH(QString, devices);
    QFETCH(int, count);
    QFETCH(QString, probes);
    QFETCH(int, position);
    MapLink link;
    link.values["navrod max_number_of_devices"] = "20";
    const QStringList list = devices.split(' ');
    for (int i = 0; i < list.size(); ++i) {
        // Slots are named b01, b02, … with two zero-padded digits.
        const QByteArray b = "b" + QByteArray::number(i + 1).rightJustified(2, '0');
        if (list[i] == "-") {
            link.values["navrod has_target_parameter " + b] = "no";
            continue;
        }
        link.values["navrod has_target_parameter " + b] = "yes";
        link.values["navrod target_max_flash_intensity " + b] = list[i].section(':', 0, 0).toLatin1();
        link.values["navrod target_flash_intensity " + b] = list[i].section(':', 1).toLatin1();
    }
    BackendVersions versions;
    versions.protocol_version = VersionInfo(1, 12, 0);
    SliderCalculator calc(&link, &versions);
    QCOMPARE(calc.slotCount(), 50);   // a maximum of 20 still gets 50 slots
    calc.setup_initial_status(count);
    for (const QString &p : probes.split(' ', Qt::SkipEmptyParts)) {
        const int slot = p.section('@', 0, 0).toInt();
        const int pos = p.section('@', 1).section('=', 0, 0).toInt();
        QVERIFY2(calc.get_flash_intensity(slot, pos) == p.section('=', 1).toInt(), qPrintable(p));
    }
    int found = -1;
    // The result is true when a position giving every current value is found.
    QCOMPARE(calc.calculate_current_slider_position(count, found), true);
    QCOMPARE(found, position);
    QCOMPARE(calc.get_initial_slider_position(), position);
}

void TestNavrodLines::sliderNoMatchKeepsPosition()
{
    MapLink link;
    link.values["navrod max_number_of_devices"] = "4";
    link.values["navrod has_target_parameter b01"] = "yes";
    link.values["navrod target_max_flash_intensity b01"] = "4";
    link.values["navrod target_flash_intensity b01"] = "2";
    BackendVersions versions;
    versions.protocol_version = VersionInfo(1, 12, 0);
    SliderCalculator calc(&link, &versions);
    calc.setup_initial_status(1);
    // Current value 2 of maximum 4 gives initial position 38.
    QCOMPARE(calc.get_initial_slider_position(), 38);
    QCOMPARE(calc.get_initial_flash_value(0), 2);
    // Current value 7 above the maximum: no position gives it.
    link.values["navrod target_flash_intensity b01"] = "7";
    calc.setup_initial_status(1);
    int found = -1;
    // With no match the result is false and `found` is 0, while the initial position stays 38 from
    // the earlier setup.
    QCOMPARE(calc.calculate_current_slider_position(1, found), false);
    QCOMPARE(found, 0);
    QCOMPARE(calc.get_initial_slider_position(), 38);
    // Out-of-range slots and positions read as 0, never outside the table.
    QCOMPARE(calc.get_flash_intensity(-1, 10), 0);
    QCOMPARE(calc.get_flash_intensity(0, 100), 0);
    QCOMPARE(calc.get_flash_intensity(50, 10), 0);
    // Below protocol 1.3 nothing is read.
    versions.protocol_version = VersionInfo(1, 2, 0);
    // Clears earlier traffic so that only commands sent by the next setup are counted.
    link.sent.clear();
    calc.setup_initial_status(1);
    QVERIFY(link.sent.isEmpty());
}

QTEST_MAIN(TestNavrodLines)
#include "tst_navrod_lines.moc"
