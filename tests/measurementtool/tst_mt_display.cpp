// The live display: lines fed directly and from the sim's stream.
#include "DisplayAngles.h"
#include "MtDataDisplay.h"
#include "MtTestSupport.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QtTest>

class TestMtDisplay : public QObject
{
    Q_OBJECT
private slots:
    void angles_data();
    void angles();
    void toolsAndReferences();
    void toolWithoutTipCalibration();
    void missingReferenceIsRed();
    void linesBeyondTheBufferAreDropped();
    void stopBeforeDeferredStartLeavesNoParser();
    void formatChangeSwitchesChannelsOnce();
    void streamUpdatesOnlyWhileShown();
};

namespace {

// An identity rotation as nine bracketed values. It is the default rotation of a tool block.
const char *kIdentity = "[1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000]";

// One "6dmt2" tool block with two buttons.
QByteArray toolBlock(int id, const char *quality, int buttonWord, const char *position, const char *rotation = kIdentity)
{
    // For example, toolBlock(0, "1.000", 1, "10 20 30") gives " [0 1.000 2 0.000][10 20 30]"
    // followed by the identity, then "[1][0 0 0 0 0 0]".
    return QByteArray(" [") + QByteArray::number(id) + ' ' + quality + " 2 0.000][" + position + "]" + rotation + '['
        + QByteArray::number(buttonWord) + "][0 0 0 0 0 0]";
}

// Holds a rig at protocol minor 14 and a display. start returns true only once a parser exists,
// which happens some time after set_mea_started.
struct Display {
    MtRig rig;
    std::unique_ptr<MtDataDisplay> display;

    bool start(const QList<QPair<QString, QString>> &params)
    {
        if (!rig.start(14, params))
            return false;
        display = std::make_unique<MtDataDisplay>(rig.io.get(), nullptr, &rig.versions);
        display->set_mea_started();
        return waitUntil([this] { return display->hasParser(); });
    }
    // The first word of the line is passed as its type, so "6dmt2 2 2 ..." is passed as "6dmt2". A
    // failing QCOMPARE returns only from feed, not from the test.
    void feed(const QByteArray &line) { QCOMPARE(display->set_ascii_data(line.left(line.indexOf(' ')).constData(), line.constData()), 0); }
    // Twice: a reference's calibration is learnt when its table is built,
    // after the tools table has been drawn.
    void update()
    {
        QMetaObject::invokeMethod(display.get(), "onUpdateDataDisplay");
        QMetaObject::invokeMethod(display.get(), "onUpdateDataDisplay");
    }
    // Both tables are found by object name, and the result is null if no such child exists.
    QTableWidget *tools() { return display->findChild<QTableWidget *>("tableWidget6dmt"); }
    QTableWidget *refs() { return display->findChild<QTableWidget *>("tableWidget6dmtref"); }
};

// Two tools and two references. Only b02's calibration and reference are set here, so b01 keeps
// the sim's seeded values.
const QList<QPair<QString, QString>> kTwoCalibratedTools = {
    {"measurementtool number_of_tools", "2"},
    {"measurementtool number_of_references", "2"},
    {"body calibrated measurementtool b02", "yes"},
    {"measurementtool tip_calibrated b02", "yes"},
    {"measurementtool reference_of_tool b02", "b02"},
    {"body calibrated measurementtool_reference b02", "yes"},
};

} // namespace

void TestMtDisplay::angles_data()
{
    // Nine matrix values go in, and the three angles come out as "%1.2f" strings.
    QTest::addColumn<QVector<double>>("rotation");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("identity") << QVector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1} << QStringList{"-0.00", "0.00", "-0.00"};
    QTest::newRow("r0 0, r3 1") << QVector<double>{0, 0, 0, 1, 1, 0, 0, 0, 1} << QStringList{"-0.00", "0.00", "-90.00"};
    // 90 degrees about x, in the order of the line: rx shows -(+90) with the designed factor.
    QTest::newRow("about x") << QVector<double>{1, 0, 0, 0, 0, 1, 0, 1, 0} << QStringList{"-90.00", "0.00", "-0.00"};
    // An element just above 1 must still show 90.00.
    QTest::newRow("r6 rounded past 1") << QVector<double>{0, 0, 0, 0, 1, 0, 1.0000004, 0, 0}
                                       << QStringList{"-0.00", "90.00", "-0.00"};
}

void TestMtDisplay::angles()
{
    QFETCH(QVector<double>, rotation);
    QFETCH(QStringList, shown);
    double a[3];
    displayangles::fromRotation(a, rotation.constData());
    QStringList out;
    for (double v : a) {
        char text[32];
        std::snprintf(text, sizeof text, "%1.2f", v);
        out << QString::fromLatin1(text);
    }
    QCOMPARE(out, shown);
    // The factor is 180 / 3.141592, not 180 / pi.
    const double r[9] = {std::cos(1.0), 0, 0, std::sin(1.0), 1, 0, 0, 0, 1};
    displayangles::fromRotation(a, r);
    QCOMPARE(a[2], -1.0 * 57.29579143313326);
}

void TestMtDisplay::toolsAndReferences()
{
    Display d;
    QVERIFY2(d.start(kTwoCalibratedTools), qPrintable(d.rig.error));
    // Tool 0 has quality 1.000 and button word 1, and shows green with column 4 blue. Tool 1 has
    // quality -1.000, and shows red with "-" for its position.
    d.feed(QByteArray("6dmt2 2 2") + toolBlock(0, "1.000", 1, "10.000 -20.500 300.125")
           + toolBlock(1, "-1.000", 0, "0 0 0"));
    // Two references, with qualities 1.000 and 0.800. Both are shown green.
    d.feed("6dmtr 2 2 [0 1.000][100.000 200.000 300.000]" + QByteArray(kIdentity)
           + " [1 0.800][1.000 2.000 3.000]" + kIdentity);
    d.update();
    QTableWidget *t = d.tools();
    QCOMPARE(t->rowCount(), 2);
    QCOMPARE(cellText(t, 0, 0), QString("M1"));
    QCOMPARE(cellColor(t, 0, 0), QColor(Qt::green));
    QCOMPARE(cellColor(t, 0, 4), QColor(Qt::blue));
    // Button word 1 sets only the first button, so column 6 keeps the palette's base colour.
    QCOMPARE(cellColor(t, 0, 6), QApplication::palette().base().color());
    QCOMPARE(cellText(t, 0, 2), QString("MR1"));
    QCOMPARE(cellColor(t, 0, 2), QColor(Qt::green));
    QStringList values;
    for (int c = 12; c <= 17; ++c)
        values << cellText(t, 0, c);
    // Position 300.125 appears as "300.12". The identity rotation appears as "-0.00", "0.00" and
    // "-0.00", as in angles().
    QCOMPARE(values, (QStringList{"10.00", "-20.50", "300.12", "-0.00", "0.00", "-0.00"}));
    QCOMPARE(cellText(t, 1, 0), QString("M2"));
    QCOMPARE(cellColor(t, 1, 0), QColor(Qt::red));
    QCOMPARE(cellText(t, 1, 12), QString("-"));
    QCOMPARE(cellText(t, 1, 2), QString("MR2"));
    QCOMPARE(cellColor(t, 1, 2), QColor(Qt::green));
    QTableWidget *r = d.refs();
    QCOMPARE(r->rowCount(), 2);
    QCOMPARE(cellText(r, 0, 1), QString("MR1"));
    QCOMPARE(cellColor(r, 0, 1), QColor(Qt::green));
    QCOMPARE(cellText(r, 0, 3), QString("100.00"));
    QCOMPARE(cellColor(r, 1, 1), QColor(Qt::green));
    QCOMPARE(cellText(r, 1, 3), QString("1.00"));

    // Controller queries happen at a rebuild only.
    d.rig.sim.clearLog();
    // A second frame with the same counts: button word 0 returns column 4 to the base colour, and
    // quality 1.000 turns tool 1 green without a rebuild.
    d.feed(QByteArray("6dmt2 2 2") + toolBlock(0, "1.000", 0, "11.000 0 0") + toolBlock(1, "1.000", 0, "1 2 3"));
    d.update();
    QCOMPARE(d.rig.lines(), QStringList());
    QCOMPARE(cellText(t, 0, 12), QString("11.00"));
    QCOMPARE(cellColor(t, 0, 4), QApplication::palette().base().color());
    QCOMPARE(cellColor(t, 1, 0), QColor(Qt::green));

    // Stopping empties both tables and drops the parser.
    d.display->set_mea_stopped();
    QCOMPARE(t->rowCount(), 0);
    QCOMPARE(r->rowCount(), 0);
    QVERIFY(!d.display->hasParser());
}

// When the tip is not calibrated, row 0 has the base colour, the position shows " " and the button
// cell has no brush.
void TestMtDisplay::toolWithoutTipCalibration()
{
    Display d;
    QVERIFY(d.start({{"measurementtool tip_calibrated b01", "no"}}));
    d.feed(QByteArray("6dmt2 1 1") + toolBlock(0, "1.000", 1, "10 20 30"));
    d.update();
    QTableWidget *t = d.tools();
    QCOMPARE(t->rowCount(), 1);
    QCOMPARE(cellColor(t, 0, 0), QApplication::palette().base().color());
    QCOMPARE(cellText(t, 0, 12), QString(" "));
    QCOMPARE(t->item(0, 4)->background().style(), Qt::NoBrush);
}

void TestMtDisplay::missingReferenceIsRed()
{
    Display d;
    QVERIFY(d.start(kTwoCalibratedTools));
    // The reference line lists only one reference, so tool 1's reference MR2 is shown red.
    d.feed(QByteArray("6dmt2 2 2") + toolBlock(0, "1.000", 0, "0 0 0") + toolBlock(1, "1.000", 0, "0 0 0"));
    d.feed("6dmtr 2 1 [0 1.000][1 2 3]" + QByteArray(kIdentity));
    d.update();
    QCOMPARE(cellText(d.tools(), 1, 2), QString("MR2"));
    QCOMPARE(cellColor(d.tools(), 1, 2), QColor(Qt::red));
}

void TestMtDisplay::linesBeyondTheBufferAreDropped()
{
    Display d;
    QVERIFY(d.start({}));
    d.feed(QByteArray("6dmt2 1 1") + toolBlock(0, "1.000", 0, "5 5 5"));
    QByteArray longLine = QByteArray("6dmt2 1 1") + toolBlock(0, "1.000", 0, "7 7 7");
    // Padding by LineBufferSize spaces makes the line longer than the buffer. It is refused with
    // -1, and the table keeps the 5.00 from the previous line.
    longLine += QByteArray(MtDataDisplay::LineBufferSize, ' ');
    QCOMPARE(d.display->set_ascii_data("6dmt2", longLine.constData()), -1);
    d.update();
    QCOMPARE(cellText(d.tools(), 0, 12), QString("5.00"));
}

void TestMtDisplay::stopBeforeDeferredStartLeavesNoParser()
{
    MtRig rig;
    QVERIFY(rig.start(14));
    MtDataDisplay display(rig.io.get(), nullptr, &rig.versions);
    // Stopping straight after starting, before the deferred start runs. 50 ms later there is still
    // no parser and no updating.
    display.set_mea_started();
    display.set_mea_stopped();
    QTest::qWait(50);
    QVERIFY(!display.hasParser());
    QVERIFY(!display.isUpdating());
}

void TestMtDisplay::formatChangeSwitchesChannelsOnce()
{
    MtRig rig;
    QVERIFY(rig.start(14, {{"measurementtool output_6dmt", "yes"}}));
    MtDataDisplay display(rig.io.get(), nullptr, &rig.versions);
    // Building the display is enough to send the two chmon lines for 6dmt and 6dmtr while
    // output_6dmt is yes. A start and stop afterwards adds none.
    QCOMPARE(rig.linesStartingWith("orvena2 set output active chmon"),
             (QStringList{"orvena2 set output active chmon 6dmt yes", "orvena2 set output active chmon 6dmtr yes"}));
    display.set_mea_started();
    QVERIFY(waitUntil([&] { return display.hasParser(); }));
    display.set_mea_stopped();
    QCOMPARE(rig.linesStartingWith("orvena2 set output active chmon").size(), 2);
    // After output_6dmt changes to no, two start and stop cycles must produce exactly one pair of
    // lines, now for 6dmt2.
    rig.sim.setParam("measurementtool output_6dmt", "no");
    rig.sim.clearLog();
    for (int i = 0; i < 2; ++i) {
        display.set_mea_started();
        QVERIFY(waitUntil([&] { return display.hasParser(); }));
        display.set_mea_stopped();
    }
    QCOMPARE(rig.linesStartingWith("orvena2 set output active chmon"),
             (QStringList{"orvena2 set output active chmon 6dmt2 yes", "orvena2 set output active chmon 6dmtr yes"}));
}

void TestMtDisplay::streamUpdatesOnlyWhileShown()
{
    MtRig rig;
    QVERIFY(rig.start(14));
    // Points the sim's chmon output at the rig's local UDP port, so the display gets a live
    // stream.
    QVERIFY(rig.io->set_par("output net %s udp my_ip %hu", "chmon", rig.localPort) == 0);
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    auto *dock = new QDockWidget("Measurement Tool Display", &window);
    auto *display = new MtDataDisplay(rig.io.get(), dock, &rig.versions);
    dock->setWidget(display);
    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    char reply[256];
    QCOMPARE(rig.io->execute_cmd(reply, "orvena2 tracking start"), 0);
    QVERIFY(rig.io->get_par(reply, "status active") == 0);
    QTableWidget *t = display->findChild<QTableWidget *>("tableWidget6dmt");
    // Waits for one green row, then for the position column to change within 250 ms.
    QVERIFY(waitUntil([&] { return t->rowCount() == 1 && cellColor(t, 0, 0) == QColor(Qt::green); }));
    QVERIFY(waitUntil([&] {
        const QString x = cellText(t, 0, 12);
        QTest::qWait(250);
        return cellText(t, 0, 12) != x;
    }));
    // While the dock is hidden, updates stop. After a 400 ms wait for the last tick, the value
    // must stay the same for 600 ms.
    dock->hide();
    QVERIFY(!display->isVisible());
    QTest::qWait(400);   // the last line parsed is drawn at the next tick
    const QString frozen = cellText(t, 0, 12);
    QTest::qWait(600);
    QCOMPARE(cellText(t, 0, 12), frozen);
    dock->show();
    // Showing the dock again resumes the updates.
    QVERIFY(waitUntil([&] { return cellText(t, 0, 12) != frozen; }));
    QCOMPARE(rig.io->execute_cmd(reply, "orvena2 tracking stop"), 0);
    rig.io->get_par(reply, "status active");
    // Stopping tracking empties the tools table.
    QVERIFY(waitUntil([&] { return t->rowCount() == 0; }));
}

QTEST_MAIN(TestMtDisplay)
#include "tst_mt_display.moc"
