// The two tables against the sim: rows at measurement start, the redraw of
// bodies and markers from the records, the data keys by protocol version and
// fixed angles, the multi-user head row, and the filter context menu.

#include "ColumnTexts.h"
#include "ControllerNames.h"
#include "DataDisplayRig.h"

#include "FilterDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

namespace {

// These are the row colours the redraw uses, compared against the background of column 0.
const QColor kRed(Qt::red);
const QColor kYellow(Qt::yellow);
const QColor kGreen(Qt::green);

QColor baseColour()
{
    // Rows that are not calibrated keep the palette's base colour rather than one of the state
    // colours.
    return QApplication::palette().brush(QPalette::Current, QPalette::Base).color();
}

// Presses a cell with the right button, then sends the context menu event as
// the window system would. Returns whether a menu opened; when it did, the
// menu is closed again, by choosing "Filter" when `choose` is set.
struct MenuResult {
    // This is true once a popup menu has been seen during the click.
    bool shown = false;
    // The texts of the menu's actions, taken before the menu is hidden.
    QStringList actions;
};

MenuResult rightClick(QTableWidget *table, int row, int column, bool press = true, bool choose = false)
{
    MenuResult r;
    // Scrolling first keeps the cell inside the viewport, so the point below lands on it.
    table->scrollToItem(table->item(row, column));
    // The point is in viewport coordinates, which is what both the mouse events and the
    // context-menu event expect.
    const QPoint pos = table->visualRect(table->model()->index(row, column)).center();
    if (press)
        QTest::mousePress(table->viewport(), Qt::RightButton, Qt::NoModifier, pos);
    // If the menu opens, it runs its own event loop inside sendEvent, so this timer, firing in
    // that loop, is the only way to inspect and close it before sendEvent returns.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // The shown guard stops later ticks from recording the menu a second time.
        if (!menu || r.shown)
            return;
        r.shown = true;
        for (QAction *a : menu->actions())
            r.actions << a->text();
        // value(0) yields nullptr for an empty menu, so the filter is triggered only when an
        // action exists.
        QAction *filter = menu->actions().value(0);
        // Hiding ends the menu's loop before the filter action starts its dialog.
        menu->hide();
        if (choose && filter)
            filter->trigger();
    });
    poll.start(5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, table->viewport()->mapToGlobal(pos));
    // When no menu opens, this returns at once and the poll timer dies with the function, never
    // having fired.
    QApplication::sendEvent(table->viewport(), &event);
    if (press)
        QTest::mouseRelease(table->viewport(), Qt::RightButton, Qt::NoModifier, pos);
    return r;
}

// Clicks Exit of every filter dialog that comes up, until stopped.
class FilterCloser : public QObject
{
public:
    FilterCloser()
    {
        // Each tick looks at the active modal widget, so it acts only while a FilterDialog's own
        // loop is running.
        connect(&timer_, &QTimer::timeout, [this] {
            auto *dlg = qobject_cast<FilterDialog *>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible())
                return;
            if (auto *exit = dlg->findChild<QAbstractButton *>(QStringLiteral("pushButton_exit"))) {
                ++closed;
                // The count is raised before the click, since the click ends the dialog.
                exit->click();
            }
        });
        // A 10 ms period lets the dialog close within a few event-loop turns of opening.
        timer_.start(10);
    }
    int closed = 0;

private:
    QTimer timer_;
};

} // namespace

// Each slot starts its own DataDisplayRig against the sim, and feed/redraw calls stand in for the
// stream and timers.
class TestDataDisplayTables : public QObject
{
    Q_OBJECT
private slots:
    void rowsAtMeasurementStart();
    void bodyDescriptionAsWritten_data();
    void bodyDescriptionAsWritten();
    void columnsShowTheirTexts_data();
    void columnsShowTheirTexts();
    void bodyColumnsStayInView_data();
    void bodyColumnsStayInView();
    void redrawBodyStates();
    void firstLineAfterStartIsDrawnAtOnce();
    void anglesOfTheRotation();
    void markerTable();
    void bodyKeyByVersionAndFixedAngles_data();
    void bodyKeyByVersionAndFixedAngles();
    void outputActivation();
    void multiUserHeadRow();
    void stopEmptiesTables();
    void contextMenu_data();
    void contextMenu();
    void filterDialogFromMenu();
    void filterDialogForHeadRowLayout();
};

void TestDataDisplayTables::rowsAtMeasurementStart()
{
    DataDisplayRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    // The rows are built at measurement start, from the sim's default three bodies.
    rig.display->set_mea_started();
    QTableWidget *t = rig.bodies();
    QCOMPARE(t->rowCount(), 3);
    QCOMPARE(t->columnCount(), 13);
    QStringList headers;
    for (int c = 0; c < 13; ++c)
        headers << t->horizontalHeaderItem(c)->text();
    QCOMPARE(headers, (QStringList{"body ID", "name", "filter", "sensor ID", "x [mm]", "y [mm]", "z [mm]", "rx [deg]",
                                   "ry [deg]", "rz [deg]", "battery", QString::fromUtf8("temp. [°C]"), ""}));
    // b01 "Glasses" calibrated with filter on, b02 calibrated with filter on, b03 not calibrated.
    QCOMPARE(rig.text(0, 0), QStringLiteral("1"));
    QCOMPARE(rig.text(0, 1), QStringLiteral("Glasses"));
    QCOMPARE(rig.text(0, 2), QStringLiteral("active"));
    QCOMPARE(rig.text(0, 4), QStringLiteral("-"));
    QCOMPARE(rig.text(2, 0), QStringLiteral("3"));
    QCOMPARE(rig.text(2, 1), QString());
    QCOMPARE(rig.text(2, 2), QString());
    // An uncalibrated row shows " " in its value columns where a calibrated one shows "-".
    QCOMPARE(rig.text(2, 4), QStringLiteral(" "));
    QCOMPARE(rig.colour(2), baseColour());
    QCOMPARE(t->item(2, 0)->whatsThis(), QStringLiteral(" This body is not yet calibrated."));
    QVERIFY(!t->isColumnHidden(2));
    QCOMPARE(rig.display->calibratedRows(), (QList<bool>{true, true, false, false}));
    // Names, filter and calibrated state are read anew at each start.
    QVERIFY(rig.sim.setParam("body filter6d_enabled standard b01", "no"));
    QVERIFY(rig.sim.setParam("body calibrated standard b03", "yes"));
    QVERIFY(rig.sim.setParam("body desc standard b03", "\"Wand\""));
    rig.display->set_mea_stopped();
    rig.display->set_mea_started();
    QCOMPARE(rig.text(0, 2), QString());
    QCOMPARE(rig.text(2, 1), QStringLiteral("Wand"));
    QCOMPARE(rig.text(2, 4), QStringLiteral("-"));
}

void TestDataDisplayTables::bodyDescriptionAsWritten_data()
{
    // The name rows come from addControllerNameRows, which supplies a QString column named name.
    addControllerNameRows();
}

// The Controller's 8-bit name shows as written, whatever its bytes.
void TestDataDisplayTables::bodyDescriptionAsWritten()
{
    QFETCH(QString, name);
    DataDisplayRig rig;
    // Extra sim settings are given as "key = value" strings; b03 is calibrated so that its row
    // shows the description.
    QVERIFY2(rig.start(12, {"body calibrated standard b03 = yes", "body desc standard b03 = \"" + name + " Wand\""}),
             qPrintable(rig.error));
    rig.display->set_mea_started();
    QCOMPARE(rig.text(2, 1), name + " Wand");
}

void TestDataDisplayTables::columnsShowTheirTexts_data()
{
    QTest::addColumn<bool>("bodies");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("widest");
    QTest::newRow("body ID") << true << 0 << "MUH";
    QTest::newRow("filter") << true << 2 << "active";
    const QStringList axes = {"x", "y", "z"};
    for (int a = 0; a < 3; ++a) {
        // This produces rows named like "body x" for columns 4–6, "body rx" for 7–9 and "marker x"
        // for marker columns 1–3.
        QTest::addRow("body %s", qPrintable(axes[a])) << true << 4 + a << "-12345.67";
        QTest::addRow("body r%s", qPrintable(axes[a])) << true << 7 + a << "-179.99";
        QTest::addRow("marker %s", qPrintable(axes[a])) << false << 1 + a << "-12345.67";
    }
    QTest::newRow("3DOF ID") << false << 0 << "300";
}

// Every title and the widest value stand uncut in their column.
void TestDataDisplayTables::columnsShowTheirTexts()
{
    QFETCH(bool, bodies);
    QFETCH(int, column);
    QFETCH(QString, widest);
    DataDisplayRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    QTableWidget *t = bodies ? rig.bodies() : rig.markers();
    // columnCuts returns an empty string when the header title and the widest value both fit, and
    // otherwise text describing the cut, which becomes the failure message.
    const QString cut = columnCuts(t, t->horizontalHeader(), column, widest);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
}

void TestDataDisplayTables::bodyColumnsStayInView_data()
{
    QTest::addColumn<bool>("inertial");
    QTest::newRow("bodies") << false;
    QTest::newRow("with sensor columns") << true;
}

// At the display's designed size the body table is not cut behind a
// horizontal scroll bar: the display is as wide as its columns need.
void TestDataDisplayTables::bodyColumnsStayInView()
{
    QFETCH(bool, inertial);
    DataDisplayRig rig;
    QVERIFY2(rig.start(12, {inertial ? "inertial available = yes" : "inertial available = no"}), qPrintable(rig.error));
    // This is the size the test calls the display's designed size; the checks below run with the
    // window shown at it.
    rig.display->resize(881, 193);
    rig.display->show();
    rig.display->set_mea_started();
    QTableWidget *t = rig.bodies();
    // The sensor columns (10 onward) are shown only when the sim reports inertial sensors
    // available.
    QCOMPARE(t->isColumnHidden(10), !inertial);
    QVERIFY(QTest::qWaitForWindowExposed(rig.display.get()));
    QCoreApplication::processEvents();
    // A maximum of 0 means there is no horizontal scrolling at all.
    QCOMPARE(t->horizontalScrollBar()->maximum(), 0);
    // The right edge of column 9 must lie inside the viewport.
    QVERIFY(t->viewport()->width() >= t->horizontalHeader()->sectionViewportPosition(9) + t->columnWidth(9));
    rig.display->set_mea_stopped();
}

void TestDataDisplayTables::redrawBodyStates()
{
    DataDisplayRig rig;
    // A fourth body is declared, and b03 is calibrated, so row 3 (b04) is the only uncalibrated
    // row.
    QVERIFY2(rig.start(12, {"body calibrated standard b03 = yes", "body number_of_bodies standard = 4"}),
             qPrintable(rig.error));
    rig.display->set_mea_started();
    QVERIFY(rig.display->isUsing6di());
    // Row 3 (b04) is not calibrated.
    QCOMPARE(rig.feed("6di 4" + body6di(0, 0, 1, 2, 3) + body6di(1, 1, 4, 5, 6) + body6di(2, 2, 7, 8, 9)
                      + body6di(3, 2, 1, 1, 1)),
             0);
    rig.redraw6d();
    QCOMPARE(rig.colour(0), kRed);
    QCOMPARE(rig.colour(1), kYellow);
    QCOMPARE(rig.colour(2), kGreen);
    QCOMPARE(rig.colour(3), baseColour());
    QCOMPARE(rig.text(3, 4), QStringLiteral(" "));
    QStringList row1;
    for (int c = 4; c <= 9; ++c)
        row1 << rig.text(1, c);
    QCOMPARE(row1, (QStringList{"4.00", "5.00", "6.00", "0.00", "0.00", "0.00"}));

    // Body 2 missing from the next line: red, its numbers stay.
    QCOMPARE(rig.feed("6di 2" + body6di(0, 2, 1, 2, 3) + body6di(1, 2, 40, 50, 60)), 0);
    rig.redraw6d();
    QCOMPARE(rig.colour(0), kGreen);
    QCOMPARE(rig.colour(1), kGreen);
    QCOMPARE(rig.text(1, 4), QStringLiteral("40.00"));
    QCOMPARE(rig.colour(2), kRed);
    QCOMPARE(rig.text(2, 4), QStringLiteral("7.00"));
    QCOMPARE(rig.text(2, 6), QStringLiteral("9.00"));
    // Listed with quality -1: red as well.
    QCOMPARE(rig.feed("6di 1 [0 2 -1.0][1 2 3][1 0 0 0 1 0 0 0 1]"), 0);
    rig.redraw6d();
    QCOMPARE(rig.colour(0), kRed);
    QCOMPARE(rig.text(0, 4), QStringLiteral("1.00"));
}

void TestDataDisplayTables::firstLineAfterStartIsDrawnAtOnce()
{
    DataDisplayRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    rig.display->set_mea_started();
    // The first line after a start is drawn by a queued call, so a single processEvents pass shows
    // it.
    QCOMPARE(rig.feed("6di 1" + body6di(0, 2, 11, 12, 13)), 0);
    // The queued redraw, long before the 200 ms timer.
    QCoreApplication::processEvents();
    QCOMPARE(rig.text(0, 4), QStringLiteral("11.00"));
    // Later lines wait for the timer.
    QCOMPARE(rig.feed("6di 1" + body6di(0, 2, 21, 22, 23)), 0);
    QCoreApplication::processEvents();
    QCOMPARE(rig.text(0, 4), QStringLiteral("11.00"));
    QVERIFY(rig.display->viewTimer().isActive());
    QCOMPARE(rig.display->viewTimer().interval(), 200);
    // This waits up to 2000 ms for the 200 ms timer to draw the second line.
    QVERIFY(waitFor([&] { return rig.text(0, 4) == QLatin1String("21.00"); }, 2000));
}

void TestDataDisplayTables::anglesOfTheRotation()
{
    DataDisplayRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    rig.display->set_mea_started();
    struct Case {
        const char *rotation;
        QStringList angles;
    };
    const Case cases[] = {
        {"0 0 0 0 1 0 1 0 0", {"0.00", "90.00", "0.00"}},
        {"0 0 0 0 1 0 1.0000001 0 0", {"0.00", "90.00", "0.00"}},
        // rz = -atan2(r3, r0): 30 degrees about z with the factor 180/3.141592.
        {"0.866025 0.5 0 -0.5 0.866025 0 0 0 1", {"0.00", "0.00", "30.00"}},
        {"1 0 0 0 0.5 0.866025 0 -0.866025 0.5", {"60.00", "0.00", "0.00"}},
    };
    for (const Case &c : cases) {
        QCOMPARE(rig.feed("6di 1" + body6di(0, 2, 0, 0, 0, c.rotation)), 0);
        rig.redraw6d();
        QCOMPARE((QStringList{rig.text(0, 7), rig.text(0, 8), rig.text(0, 9)}), c.angles);
    }
    // The factor is 180 / 3.141592: 1 rad of rz shows 57.30 (pi would give the same to two
    // decimals), so compare the stored record at full precision.
    QCOMPARE(rig.feed("6di 1" + body6di(0, 2, 0, 0, 0, "0.5403023 -0.841471 0 0.841471 0.5403023 0 0 0 1")), 0);
    rig.redraw6d();
    const std::vector<orvena2_body_type> records = rig.display->bodyRecords();
    // The stored rz is compared with a 1e-3 tolerance, close enough to check the conversion factor
    // rather than the two-decimal text.
    QVERIFY(std::abs(records.at(0).rz - float(-57.29579143313326)) < 1e-3f);
}

void TestDataDisplayTables::markerTable()
{
    DataDisplayRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    rig.display->set_mea_started();
    // A marker line reads "3d count" followed by [id value][x y z] per marker.
    QCOMPARE(rig.feed("3d 2 [7 1.0][1.234 -5 1000] [12 0.5][0 0 -0.004]"), 0);
    rig.redraw3d();
    QTableWidget *t = rig.markers();
    QCOMPARE(t->rowCount(), 2);
    QCOMPARE(rig.markerRow(0), (QStringList{"7", "1.23", "-5.00", "1000.00"}));
    // -0.004 rounds to "-0.00"; the sign is kept.
    QCOMPARE(rig.markerRow(1), (QStringList{"12", "0.00", "0.00", "-0.00"}));
    QCOMPARE(int(t->item(0, 1)->textAlignment()), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(int(t->item(0, 0)->textAlignment()), int(Qt::AlignCenter));

    QByteArray many = "3d 500";
    for (int k = 0; k < 500; ++k)
        many += " [" + QByteArray::number(k) + " 1.0][1 2 3]";
    QCOMPARE(rig.feed(many), 0);
    rig.redraw3d();
    // 500 markers are fed but the table shows 300 rows, the first 300 ids in order.
    QCOMPARE(t->rowCount(), 300);
    QCOMPARE(rig.markerRow(299).value(0), QStringLiteral("299"));

    // A line without a count is refused with -1, and the next redraw empties the table.
    QCOMPARE(rig.feed("3d "), -1);
    rig.redraw3d();
    QCOMPARE(t->rowCount(), 0);
}

void TestDataDisplayTables::bodyKeyByVersionAndFixedAngles_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("fixedAngles");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("filterHidden");
    // On protocol minor 12 the key is 6di unless fixed angles are reported. On 11 the key is
    // always 6d, the fixed-angle question is never asked, and the filter column is hidden.
    QTest::newRow("1.12") << 12 << "no" << "6di" << false;
    QTest::newRow("1.12 fixed angles") << 12 << "yes" << "6d" << false;
    QTest::newRow("1.11") << 11 << "no" << "6d" << true;
    QTest::newRow("1.11 fixed angles not asked") << 11 << "yes" << "6d" << true;
}

void TestDataDisplayTables::bodyKeyByVersionAndFixedAngles()
{
    QFETCH(int, minor);
    QFETCH(QString, fixedAngles);
    QFETCH(QString, key);
    QFETCH(bool, filterHidden);
    DataDisplayRig rig;
    QVERIFY2(rig.start(minor, {"standard fixed_angle_present = " + fixedAngles}), qPrintable(rig.error));
    QCOMPARE(rig.display->bodyKey(), key);
    QCOMPARE(rig.bodies()->isColumnHidden(2), filterHidden);
    // The fixed-angle query is sent only from minor 12 on.
    QCOMPARE(rig.linesStartingWith("orvena2 get standard fixed_angle_present").size(), minor >= 12 ? 1 : 0);
    QVERIFY(rig.linesStartingWith("orvena2 get output available " + key).size() == 1);

    // The lines of that key are read, the others ignored.
    rig.display->set_mea_started();
    // Both kinds of line are fed, and only the one matching the chosen key may reach column 4: x 5
    // for 6d, 8 for 6di.
    const QByteArray line6d = "6d 1" + body6d(0, 5, 6, 7);
    const QByteArray line6di = "6di 1" + body6di(0, 2, 8, 9, 10);
    rig.feed(line6d);
    rig.feed(line6di);
    rig.redraw6d();
    QCOMPARE(rig.text(0, 4), key == "6d" ? QStringLiteral("5.00") : QStringLiteral("8.00"));

    // A failed query is reported and falls back to no fixed angles.
    if (minor >= 12) {
        QVERIFY(rig.sim.fault("error @ orvena2 get standard fixed_angle_present"));
        rig.events.clear();
        // The query is repeated after the sim is told to fail it, so the error path runs on a
        // display that is already built.
        rig.display->updateFixedAnglePresent();
        QVERIFY(!rig.display->isFixedAnglePresent());
        QCOMPARE(rig.events.texts(), QStringList{"Error: Unable to get fixed angle present"});
    }
}

void TestDataDisplayTables::outputActivation()
{
    DataDisplayRig rig;
    QVERIFY2(rig.start(12, {"output active chmon 3d = yes"}), qPrintable(rig.error));
    // At construction: "6di" is off and switched on; "3d" is on already.
    QCOMPARE(rig.sim.receivedLines().filter("output"),
             (QStringList{"orvena2 get output available 6di", "orvena2 get output active chmon 6di",
                          "orvena2 set output active chmon 6di yes", "orvena2 get output available 3d",
                          "orvena2 get output active chmon 3d"}));
    QVERIFY(rig.events.texts().isEmpty());

    struct Case {
        QString param;
        QString value;
        QString fault;
        QStringList wire;
        QString message;
    };
    // Each case's wire list ends at the step that fails, showing that activateOutput stops there
    // with one error text.
    const QList<Case> cases = {
        {"output available 6d", "no", QString(), {"orvena2 get output available 6d"},
         "Error: Output format 6d is not available and cannot be activated"},
        {QString(), QString(), "error @ orvena2 get output available 6d", {"orvena2 get output available 6d"},
         "Error: Unable to get info output 6d available"},
        {QString(), QString(), "error @ orvena2 get output active chmon 6d",
         {"orvena2 get output available 6d", "orvena2 get output active chmon 6d"},
         "Error: Unable to get info output 6d active"},
        {QString(), QString(), "error @ orvena2 set output active chmon 6d yes",
         {"orvena2 get output available 6d", "orvena2 get output active chmon 6d",
          "orvena2 set output active chmon 6d yes"},
         "Error: Unable to activate output 6d"},
    };
    for (const Case &c : cases) {
        // Each case starts from 6d available and inactive, with no faults and an empty log.
        rig.sim.clearFaults();
        QVERIFY(rig.sim.setParam("output available 6d", "yes"));
        QVERIFY(rig.sim.setParam("output active chmon 6d", "no"));
        if (!c.param.isEmpty())
            QVERIFY(rig.sim.setParam(c.param, c.value));
        if (!c.fault.isEmpty())
            QVERIFY(rig.sim.fault(c.fault));
        rig.sim.clearLog();
        rig.events.clear();
        rig.display->activateOutput("6d");
        QCOMPARE(rig.sim.receivedLines(), c.wire);
        QCOMPARE(rig.events.texts(), QStringList{c.message});
    }
}

void TestDataDisplayTables::multiUserHeadRow()
{
    DataDisplayRig rig;
    QVERIFY2(rig.start(12, {"navrod multiuser = yes", "navrod multiuser_with_head = yes"}), qPrintable(rig.error));
    rig.display->set_mea_started();
    QVERIFY(rig.display->isMuhActive());
    QTableWidget *t = rig.bodies();
    // There are four rows, the head row plus the three standard bodies.
    QCOMPARE(t->rowCount(), 4);
    QCOMPARE(rig.text(0, 0), QStringLiteral("MUH"));
    QCOMPARE(rig.text(0, 1), QString());
    QCOMPARE(rig.text(1, 0), QStringLiteral("2"));
    QCOMPARE(rig.text(1, 1), QStringLiteral("Glasses"));
    QCOMPARE(rig.text(3, 0), QStringLiteral("4"));
    QCOMPARE(rig.display->calibratedRows(), (QList<bool>{true, true, true, false}));
    QVERIFY(isOrderedSubsequence(rig.sim.receivedLines(),
                                 {"orvena2 get navrod multiuser_available", "orvena2 get navrod multiuser",
                                  "orvena2 get navrod multiuser_with_head_available",
                                  "orvena2 get navrod multiuser_with_head",
                                  "orvena2 get body number_of_bodies multiusernavrod_head",
                                  "orvena2 get body calibrated multiusernavrod_head b01",
                                  "orvena2 get body calibrated standard b01", "orvena2 get body desc standard b01"}));
    // Rows follow the line's ids: the head is id 0, body b01 id 1.
    QCOMPARE(rig.feed("6di 3" + body6di(0, 2, 1, 1, 1) + body6di(1, 2, 2, 2, 2) + body6di(2, 2, 3, 3, 3)), 0);
    rig.redraw6d();
    QCOMPARE(rig.text(0, 4), QStringLiteral("1.00"));
    QCOMPARE(rig.text(1, 4), QStringLiteral("2.00"));
    QCOMPARE(rig.colour(0), kGreen);
    QCOMPARE(rig.colour(3), baseColour());
    // The filter menu's body index skips the head row.
    BexTableWidget *bex = rig.bexTable();
    // Rows 0 and 1 both map to body index 0; from row 1 on, the index is the row minus one.
    QCOMPARE((QList<int>{bex->bodyIndexOfRow(0), bex->bodyIndexOfRow(1), bex->bodyIndexOfRow(2),
                         bex->bodyIndexOfRow(3)}),
             (QList<int>{0, 0, 1, 2}));

    // An uncalibrated head row is left as it is.
    QVERIFY(rig.sim.setParam("body calibrated multiusernavrod_head b01", "no"));
    rig.display->set_mea_stopped();
    rig.display->set_mea_started();
    QCOMPARE(rig.display->calibratedRows().value(0), false);
    // The head row is painted blue, and the redraw must leave it blue, which shows uncalibrated
    // head rows are not repainted.
    t->item(0, 0)->setBackground(QBrush(Qt::blue));
    rig.redraw6d();
    QCOMPARE(rig.colour(0), QColor(Qt::blue));

    // Without the head: plain rows, identity index.
    QVERIFY(rig.sim.setParam("navrod multiuser_with_head", "no"));
    rig.display->set_mea_stopped();
    rig.display->set_mea_started();
    // Switching the head off drops back to three plain rows in the same table.
    QCOMPARE(t->rowCount(), 3);
    QCOMPARE(rig.text(0, 0), QStringLiteral("1"));
    QCOMPARE(bex->bodyIndexOfRow(1), 1);
}

void TestDataDisplayTables::stopEmptiesTables()
{
    DataDisplayRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    rig.display->set_mea_started();
    rig.feed("6di 1" + body6di(0, 2, 1, 1, 1));
    rig.feed("3d 1 [1 1.0][1 2 3]");
    rig.redraw3d();
    QCOMPARE(rig.markers()->rowCount(), 1);
    rig.display->set_mea_stopped();
    QCOMPARE(rig.bodies()->rowCount(), 0);
    QCOMPARE(rig.markers()->rowCount(), 0);
    QVERIFY(rig.display->bodyRecords().empty());
    QVERIFY(rig.display->markerRecords().empty());
    // A stop also ends both timers, so nothing redraws the emptied tables afterwards.
    QVERIFY(!rig.display->viewTimer().isActive());
    QVERIFY(!rig.display->inertialTimer().isActive());
}

void TestDataDisplayTables::contextMenu_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("press");
    QTest::addColumn<bool>("shown");
    QTest::newRow("calibrated row, filter column") << 12 << 0 << 2 << true << true;
    QTest::newRow("uncalibrated row") << 12 << 2 << 2 << true << false;
    QTest::newRow("name column") << 12 << 0 << 1 << true << false;
    QTest::newRow("value column") << 12 << 1 << 4 << true << false;
    // With no press, the table's remembered press is row 0, column 0, so no menu opens even though
    // the event aims at a filter cell.
    QTest::newRow("no press yet: row 0, column 0") << 12 << 0 << 2 << false << false;
    QTest::newRow("protocol 1.11") << 11 << 0 << 2 << true << false;
}

void TestDataDisplayTables::contextMenu()
{
    QFETCH(int, minor);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, press);
    QFETCH(bool, shown);
    DataDisplayRig rig;
    QVERIFY2(rig.start(minor), qPrintable(rig.error));
    rig.display->resize(1100, 300);
    rig.display->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.display.get()));
    rig.display->set_mea_started();
    QTableWidget *t = rig.bodies();
    if (minor < 12)
        t->setColumnHidden(2, false);   // reachable, but still no menu
    const MenuResult r = rightClick(t, row, column, press, false);
    QCOMPARE(r.shown, shown);
    if (shown)
        QCOMPARE(r.actions, QStringList{"Filter"});
}

void TestDataDisplayTables::filterDialogFromMenu()
{
    DataDisplayRig rig;
    QVERIFY2(rig.start(), qPrintable(rig.error));
    rig.display->resize(1100, 300);
    rig.display->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.display.get()));
    rig.display->set_mea_started();
    QCOMPARE(rig.text(1, 2), QStringLiteral("active"));
    // The spy records the row the table reports as updated once the dialog is done.
    QSignalSpy updated(rig.bexTable(), &BexTableWidget::updateFilterActiveStatus);
    // Meanwhile the body's filter was switched off elsewhere: the row shows it after the dialog.
    QVERIFY(rig.sim.setParam("body filter6d_enabled standard b02", "no"));
    rig.sim.clearLog();
    FilterCloser closer;
    const MenuResult r = rightClick(rig.bodies(), 1, 2, true, true);
    QVERIFY(r.shown);
    QCOMPARE(closer.closed, 1);
    QCOMPARE(updated.count(), 1);
    // The signal's first argument is the table row, 1 here.
    QCOMPARE(updated.at(0).at(0).toInt(), 1);
    QCOMPARE(rig.text(1, 2), QString());
    // The dialog worked on b02; closed without a change, the row's state is still read anew, last.
    const QStringList wire = rig.sim.receivedLines();
    QVERIFY(!wire.filter("standard b02").isEmpty());
    QVERIFY(wire.filter("orvena2 set ").isEmpty());
    // The last line sent is the read of b02's filter state, which comes after everything the
    // dialog did.
    QCOMPARE(wire.last(), QStringLiteral("orvena2 get body filter6d_enabled standard b02"));
}

void TestDataDisplayTables::filterDialogForHeadRowLayout()
{
    DataDisplayRig rig;
    QVERIFY2(rig.start(12, {"navrod multiuser = yes", "navrod multiuser_with_head = yes",
                            "body calibrated standard b03 = yes"}),
             qPrintable(rig.error));
    rig.display->resize(1100, 300);
    rig.display->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.display.get()));
    rig.display->set_mea_started();
    rig.sim.clearLog();
    FilterCloser closer;
    // Row 3 is body b03 (index 2).
    QVERIFY(rightClick(rig.bodies(), 3, 2, true, true).shown);
    QCOMPARE(closer.closed, 1);
    const QStringList wire = rig.sim.receivedLines();
    QVERIFY2(!wire.filter("filter6d_preset standard b03").isEmpty(), qPrintable(wire.join('\n')));
    // No line may end in standard b01 or b02, so the dialog and the refresh touched only b03.
    QVERIFY(wire.filter(QRegularExpression("standard b0[12]$")).isEmpty());
    QCOMPARE(wire.last(), QStringLiteral("orvena2 get body filter6d_enabled standard b03"));
}

QTEST_MAIN(TestDataDisplayTables)
#include "tst_datadisplay_tables.moc"
