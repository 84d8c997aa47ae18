// The finger tracking data display, its "gl" reader and preferences, the
// plug-in module and the stand-alone hand calibration dialog.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <cstring>
#include <string>

#include "CalibrationDlg.h"
#include "ColumnTexts.h"
#include "Fingertracking2GModule.h"
#include "FingertrackingAdministrationDlg.h"
#include "FingertrackingDataDisplay.h"
#include "FingertrackingGl.h"
#include "ModuleTypes.h"
#include "ModalAnswerer.h"
#include "ResultDlg.h"
#include "SimLinkRig.h"
#include "TempHome.h"

namespace {

// One hand of a line: id quality side fingers, position, rotation, fingers.
// Finger k sits at (k 0 0) unless the thumb's position is given.
std::string handBlock(int id, double quality, int fingers, const char *pos = "10 20 30",
                      const char *rot = "1 0 0 0 1 0 0 0 1", const char *thumb = nullptr)
{
    // Builds the hand header as [id quality 0 fingers]; std::to_string prints a double with six
    // decimals, so quality 0.5 becomes "0.500000", and the side field is always written as 0.
    std::string s = " [" + std::to_string(id) + " " + std::to_string(quality) + " 0 " + std::to_string(fingers) + "]";
    // Position and rotation follow as two bracketed groups; the rotation default is the identity,
    // written column by column.
    s += std::string("[") + pos + "][" + rot + "]";
    // Each finger adds three groups: position, identity rotation and six zeros. Finger f sits at
    // (f+1 0 0), so the third finger reads 3 along x; only the first finger takes the thumb text
    // when one is given.
    for (int f = 0; f < fingers; ++f)
        s += "[" + (f == 0 && thumb ? std::string(thumb) : std::to_string(f + 1) + " 0 0") + "][1 0 0 0 1 0 0 0 1][0 0 0 0 0 0]";
    return s;
}

// Starts a measurement and returns once its deferred start has run, well
// before the first 200 ms tick can build the rows.
bool startBeforeFirstTick(FingertrackingDataDisplay &display)
{
    // The start is deferred, so measuring() stays false until the event loop has run it.
    display.set_mea_started();
    // Thirty seconds bound the wait, so a start that never completes ends the loop instead of
    // hanging.
    QDeadlineTimer guard(30000);
    // WaitForMoreEvents blocks until something arrives, and the loop checks the state after each
    // batch. It returns as soon as the deferred start has run, before any timer tick has built
    // rows.
    while (!display.measuring() && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Returns the final state so the caller can QVERIFY it; false means the guard ran out.
    return display.measuring();
}

// Pairs the reader's return code with the records it filled, so each case can check both.
struct Parsed {
    int rc;
    std::vector<bex_glove_type> hands;
};

// Readies records with init_glove before reading; the cases below expect an untouched record to
// keep quality -1.0.
Parsed parse(const std::string &line, int records)
{
    Parsed p;
    p.hands.resize(records);
    for (int i = 0; i < records; ++i)
        init_glove(&p.hands[i], i);
    // parse_gl_line takes a writable char pointer, so the line is copied into a buffer with its
    // own terminating zero.
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    p.rc = parse_gl_line(buffer.data(), p.hands.data(), records);
    return p;
}

// Joins the columns from..to, both inclusive, with '|'; the default 0..7 covers id, geometry, x y
// z and the three angles.
QString texts(QTreeWidgetItem *row, int from = 0, int to = 7)
{
    QStringList out;
    for (int c = from; c <= to; ++c)
        out << row->text(c);
    return out.join('|');
}

} // namespace

// Each slot builds its own simulated link and temporary home folder, so no state passes between
// slots.
class TestDisplay : public QObject
{
    Q_OBJECT
private slots:
    // Qt's own dialogs are used instead of native ones, so the dialog helpers and
    // topLevelWidgets() can find and click them as widgets.
    void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

    void glReader()
    {
        // Too short, or no count: fails, records untouched.
        for (const char *bad : {"gl", "gl ", "gl x"}) {
            // Each bad line is read into two records; the first check expects -1, the second that
            // record 0 kept its initial quality.
            Parsed p = parse(bad, 2);
            QCOMPARE(p.rc, -1);
            QCOMPARE(p.hands[0].quality, -1.0);
        }
        // Count 0: every hand not tracked.
        Parsed none = parse("gl 0", 2);
        QCOMPARE(none.rc, 0);
        QCOMPARE(none.hands[1].quality, -1.0);
        // Ids out of range or negative are read past; later hands are stored.
        Parsed past = parse("gl 3" + handBlock(5, 1, 1) + handBlock(-1, 1, 2) + handBlock(1, 0.5, 3, "7 8 9"), 2);
        QCOMPARE(past.rc, 0);
        QCOMPARE(past.hands[1].quality, 0.5);
        QCOMPARE(past.hands[1].finger_count, 3);
        QCOMPARE(past.hands[1].pos[2], 9.0f);
        // The third finger of that block sits at (3 0 0) because handBlock places finger k at k+1.
        QCOMPARE(past.hands[1].finger[2].pos[0], 3.0f);
        // No block named record 0, so it keeps its initial quality.
        QCOMPARE(past.hands[0].quality, -1.0);
        // An octal count: "010" is eight hands; the line holds one, so it fails after it.
        Parsed octal = parse("gl 010" + handBlock(0, 1, 0), 2);
        QCOMPARE(octal.rc, -1);
        QCOMPARE(octal.hands[0].quality, 1.0);
        // A break inside a finger block keeps what was stored before.
        std::string cut = "gl 1" + handBlock(0, 1, 2, "4 5 6");
        // rfind finds the last six-zero group, and one character less also drops the closing
        // bracket of the rotation before it. The line ends inside the second finger's block.
        cut = cut.substr(0, cut.rfind("[0 0 0 0 0 0]") - 1);
        Parsed broken = parse(cut, 1);
        QCOMPARE(broken.rc, -1);
        QCOMPARE(broken.hands[0].pos[0], 4.0f);
        // The second finger's position was complete before the break, so its x of 2 stays stored.
        QCOMPARE(broken.hands[0].finger[1].pos[0], 2.0f);
        // Six fingers: the sixth is read past; the next hand still arrives.
        Parsed six = parse("gl 2" + handBlock(0, 1, 6) + handBlock(1, 1, 1, "1 1 1"), 2);
        QCOMPARE(six.rc, 0);
        QCOMPARE(six.hands[0].finger[4].pos[0], 5.0f);
        QCOMPARE(six.hands[1].quality, 1.0);
        // 41 hands in the line, 40 records: the 41st is read past.
        std::string many = "gl 41";
        for (int h = 0; h < 41; ++h)
            many += handBlock(h, 1, 0);
        Parsed forty = parse(many, 40);
        QCOMPARE(forty.rc, 0);
        QCOMPARE(forty.hands[39].quality, 1.0);
    }

    void longLineDropped()
    {
        SimLinkRig rig;
        // Link to a controller reporting version 1.21; startLink takes major, then minor.
        QVERIFY(rig.startLink(1, 21));
        TempHome home;
        FingertrackingDataDisplay display(rig.io.get(), nullptr, &rig.versions, "v2.2.3");
        std::string line = "gl 1" + handBlock(0, 1, 0);
        // Padding to exactly kGlLineBuffer characters leaves no room for the terminating zero, so
        // the display refuses the line with -1.
        line.resize(kGlLineBuffer, ' ');
        QCOMPARE(display.set_ascii_data("gl", line.c_str()), -1);
        // A refused line does not block the next one; a "6d" line right after is still taken with
        // 0.
        QCOMPARE(display.set_ascii_data("6d", "6d 0"), 0);
    }

    void displayAgainstTheController()
    {
        SimLinkRig rig;
        TempHome home;
        // The controller starts with gl output off, so opening the display must switch it on.
        QVERIFY(rig.startLink(1, 21, {{"output active chmon gl", "no"}}));
        FingertrackingDataDisplay display(rig.io.get(), nullptr, &rig.versions, "v2.2.3");
        display.show();
        display.set_mea_started();
        QTRY_VERIFY_WITH_TIMEOUT(display.measuring(), 30000);
        // The first four commands come in this order: availability, the output query, switching gl
        // on, then the hand count.
        QCOMPARE(rig.lines().mid(0, 4), QStringList({"orvena2 get fingertracking available",
                                                     "orvena2 get output active chmon gl",
                                                     "orvena2 set output active chmon gl yes",
                                                     "orvena2 get fingertracking number_of_hands"}));
        // The simulated controller defines two hands.
        QCOMPARE(display.numberOfHands(), 2);
        // Hand 1 tracked with an identity rotation; hand 2 (no geometry) not in the line.
        QCOMPARE(display.set_ascii_data("gl", ("gl 1" + handBlock(0, 1, 3)).c_str()), 0);
        // Rows are only built on a tick; feeding the line alone changes nothing visible.
        display.tick();
        QTreeWidget *tree = display.ui.treeWidget;
        // One row per defined hand, although the line carries only one.
        QCOMPARE(tree->topLevelItemCount(), 2);
        QTreeWidgetItem *h1 = tree->topLevelItem(0);
        // Anna's geometry simulates five fingers.
        QCOMPARE(texts(h1), QString("H1|Anna left|10.00|20.00|30.00|-0.00|0.00|-0.00"));
        // The child count follows the geometry's five fingers, not the three in the line.
        QCOMPARE(h1->childCount(), 5);
        QCOMPARE(h1->child(4)->text(0), QString("small"));
        QCOMPARE(h1->background(0).color(), QColor(Qt::green));
        // Hand 2 never appeared in the line, so its geometry and position cells stay empty.
        QCOMPARE(texts(tree->topLevelItem(1), 0, 2), QString("H2||"));
        // In hand coordinates the second finger shows its raw (2 0 0).
        QCOMPARE(texts(h1->child(1), 2, 4), QString("2.00|0.00|0.00"));

        // Room coordinates: the finger turned with the hand and moved by it.
        h1->setExpanded(true);
        display.ui.radioButton_room->setChecked(true);
        // Identity rotation plus the hand's (10 20 30) moves (2 0 0) to (12 20 30).
        QCOMPARE(texts(h1->child(1), 2, 4), QString("12.00|20.00|30.00"));

        // Not tracked: yellow while the Controller sees the back of the hand, values kept.
        QCOMPARE(display.set_ascii_data("gl", ("gl 1" + handBlock(0, 0.5, 3, "99 99 99")).c_str()), 0);
        display.tick();
        QCOMPARE(h1->background(0).color(), QColor(Qt::yellow));
        QCOMPARE(h1->text(2), QString("10.00"));
        // An untracked hand makes the display ask the controller whether body b01 is tracked;
        // while it answers yes the row is yellow.
        QVERIFY(rig.lines().contains("orvena2 get fingertracking hand_tracked b01"));
        // Once the controller says no, the next tick turns the row red.
        QVERIFY(rig.sim.setParam("fingertracking hand_tracked b01", "no"));
        display.tick();
        QCOMPARE(h1->background(0).color(), QColor(Qt::red));

        // Stop and start: back to hand coordinates before the first tick
        // builds the rows anew (the old rows are gone with the stop); the
        // expanded row comes back expanded.
        display.set_mea_stopped();
        // Stopping removes every row.
        QCOMPARE(tree->topLevelItemCount(), 0);
        QVERIFY(startBeforeFirstTick(display));
        display.ui.radioButton_hand->setChecked(true);
        // The radio button and handCoordinates() must agree right after the restart.
        QVERIFY(display.handCoordinates());
        QCOMPARE(display.set_ascii_data("gl", ("gl 1" + handBlock(0, 1, 3)).c_str()), 0);
        display.tick();
        // The rows are built anew, yet the first hand comes back expanded.
        QVERIFY(tree->topLevelItem(0)->isExpanded());
        QCOMPARE(texts(tree->topLevelItem(0)->child(1), 2, 4), QString("2.00|0.00|0.00"));
        display.set_mea_stopped();
    }

    // A finger in room coordinates: turned with the hand's rotation (the line
    // writes it column by column) and moved by the hand's position.
    void roomCoordinates_data()
    {
        QTest::addColumn<QString>("pos");
        QTest::addColumn<QString>("rot");
        QTest::addColumn<QString>("thumb");
        QTest::addColumn<QString>("handRow");   // columns 2 to 7
        QTest::addColumn<QString>("inHand");    // the thumb's columns 2 to 4
        QTest::addColumn<QString>("inRoom");
        // The rotation columns (0 1 0), (-1 0 0), (0 0 1) turn (2 3 0) into (-3 2 0); adding (10
        // 20 30) gives (7 22 30), and the angle about z is 90.
        QTest::newRow("quarter turn about z") << "10 20 30" << "0 1 0 -1 0 0 0 0 1" << "2 3 0"
                                              << "10.00|20.00|30.00|-0.00|0.00|90.00" << "2.00|3.00|0.00"
                                              << "7.00|22.00|30.00";
        // Turned by 10, -25 and 40 degrees about x, y and z.
        QTest::newRow("general rotation")
            << "-123.456 78.9 1500.25"
            << "0.694272 0.576805 0.430445 -0.582563 0.801579 -0.134505 -0.422618 -0.157379 0.892539"
            << "35.5 -12.25 60.75" << "-123.46|78.90|1500.25|10.00|-25.00|40.00" << "35.50|-12.25|60.75"
            << "-117.35|80.00|1571.40";
    }
    // The thumb is given, so child 0 carries it; the hand row and the thumb are checked in hand
    // coordinates before the switch.
    void roomCoordinates()
    {
        QFETCH(QString, pos);
        QFETCH(QString, rot);
        QFETCH(QString, thumb);
        QFETCH(QString, handRow);
        QFETCH(QString, inHand);
        QFETCH(QString, inRoom);
        SimLinkRig rig;
        TempHome home;
        QVERIFY(rig.startLink(1, 21));
        FingertrackingDataDisplay display(rig.io.get(), nullptr, &rig.versions, "v2.2.3");
        display.set_mea_started();
        QTRY_VERIFY_WITH_TIMEOUT(display.measuring(), 30000);
        // The qPrintable buffers live until the end of this statement, which covers the handBlock
        // call.
        const std::string line = "gl 1" + handBlock(0, 1, 3, qPrintable(pos), qPrintable(rot), qPrintable(thumb));
        QCOMPARE(display.set_ascii_data("gl", line.c_str()), 0);
        display.tick();
        QTreeWidgetItem *h1 = display.ui.treeWidget->topLevelItem(0);
        QCOMPARE(texts(h1, 2, 7), handRow);
        QCOMPARE(texts(h1->child(0), 2, 4), inHand);
        h1->setExpanded(true);
        display.ui.radioButton_room->setChecked(true);
        QCOMPARE(texts(h1->child(0), 2, 4), inRoom);
        display.set_mea_stopped();
    }

    void columnsShowTheirTexts_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("widest");
        // "H40" is the widest id the column must hold.
        QTest::newRow("hand ID") << 0 << "H40";
        // The geometry column needs only its title to fit.
        QTest::newRow("hand geometry") << 1 << "";
        const QStringList axes = {"x", "y", "z"};
        for (int a = 0; a < 3; ++a) {
            // Row names are "x", "y", "z" and "rx", "ry", "rz"; positions sit in columns 2 to 4,
            // angles in 5 to 7.
            QTest::addRow("%s", qPrintable(axes[a])) << 2 + a << "-12345.67";
            QTest::addRow("r%s", qPrintable(axes[a])) << 5 + a << "-179.99";
        }
    }

    // Every title and the widest value stand uncut in their column, and the
    // right-aligned titles keep apart.
    void columnsShowTheirTexts()
    {
        QFETCH(int, column);
        QFETCH(QString, widest);
        SimLinkRig rig;
        TempHome home;
        QVERIFY(rig.startLink(1, 21));
        FingertrackingDataDisplay display(rig.io.get(), nullptr, &rig.versions, "v2.2.3");
        QTreeWidget *tree = display.ui.treeWidget;
        // columnCuts returns a description of whatever does not fit; empty means title and widest
        // value both stand whole.
        const QString cut = columnCuts(tree, tree->header(), column, widest);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }

    void oldProtocolShowsRed()
    {
        SimLinkRig rig;
        TempHome home;
        // Version 1.6 is older than the hand_tracked query.
        QVERIFY(rig.startLink(1, 6));
        FingertrackingDataDisplay display(rig.io.get(), nullptr, &rig.versions, "v2.2.3");
        display.set_mea_started();
        QTRY_VERIFY_WITH_TIMEOUT(display.measuring(), 30000);
        display.set_ascii_data("gl", "gl 0");
        display.tick();
        // With count 0 the first row is red at once.
        QCOMPARE(display.ui.treeWidget->topLevelItem(0)->background(0).color(), QColor(Qt::red));
        // No hand_tracked query is sent on this version.
        QVERIFY(!rig.lines().join('\n').contains("hand_tracked"));
        display.set_mea_stopped();
    }

    void preferences_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("hand");
        QTest::addColumn<QList<int>>("expanded");
        QTest::addColumn<QString>("report");
        // Without a file the display uses hand coordinates, expands nothing and reports no event.
        QTest::newRow("no file") << QByteArray() << true << QList<int>{} << "";
        // A wrong root element is reported as an invalid preferences file.
        QTest::newRow("other root") << QByteArray("<OTHER/>") << true << QList<int>{}
                                    << "doesn't look like a valid preferences file";
        // A single space is written out as an empty file after trimming, and the parse error is
        // reported.
        QTest::newRow("empty file") << QByteArray(" ") << true << QList<int>{} << "while parsing";
        // ROOM="yes" chooses room coordinates. Only row 3 is expected expanded; row 7's "yes" does
        // not count, and row 40 lies past the forty rows.
        QTest::newRow("values") << QByteArray("<ORVENA><COORDINATE_SYSTEM ROOM=\"yes\"/><TREE_ITEM_3/>"
                                              "<TREE_ITEM_7 EXPANDED=\"yes\"/><TREE_ITEM_40 EXPANDED=\"true\"/></ORVENA>")
                                << false << QList<int>{3} << "";
        // A COORDINATE_SYSTEM without ROOM keeps hand coordinates.
        QTest::newRow("no ROOM") << QByteArray("<ORVENA><COORDINATE_SYSTEM/></ORVENA>") << true << QList<int>{} << "";
    }
    void preferences()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, hand);
        QFETCH(QList<int>, expanded);
        QFETCH(QString, report);
        TempHome home;
        SimLinkRig rig;
        QVERIFY(rig.startLink(1, 21));
        // Preferences live under the temporary home, in a folder named for the module version.
        const QString folder = QDir::homePath() + "/.BEX/Orvena2/modules/fingertracking/v2.2.3/config";
        if (!file.isNull()) {
            QVERIFY(QDir().mkpath(folder));
            QFile f(folder + "/fingertracking-preferences.xml");
            QVERIFY(f.open(QIODevice::WriteOnly));
            // trimmed() empties the one-space case and strips surrounding spaces from the others.
            f.write(file.trimmed());
        }
        FingertrackingDataDisplay display(rig.io.get(), nullptr, &rig.versions, "v2.2.3");
        QCOMPARE(display.handCoordinates(), hand);
        QCOMPARE(display.ui.radioButton_hand->isChecked(), hand);
        // All forty rows are checked against the expected list.
        for (int i = 0; i < 40; ++i)
            QCOMPARE(display.isExpanded(i), expanded.contains(i));
        // An empty report means no event may be logged at all.
        if (report.isEmpty())
            QVERIFY(rig.events.texts().isEmpty());
        else
            QVERIFY2(rig.events.texts().join('\n').contains(report), qPrintable(rig.events.texts().join('\n')));
    }

    void preferencesWritten()
    {
        TempHome home;
        SimLinkRig rig;
        QVERIFY(rig.startLink(1, 21));
        FingertrackingDataDisplay display(rig.io.get(), nullptr, &rig.versions, "v2.2.3");
        // Room coordinates are chosen and no row is expanded, so the written file must show ROOM
        // true and forty false rows.
        display.ui.radioButton_room->setChecked(true);
        // about_to_exit is what writes the file; the comparison is byte for byte, including the
        // declaration and four-space indent.
        display.about_to_exit();
        QFile f(display.preferencesFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ORVENA>\n"
                              "    <COORDINATE_SYSTEM ROOM=\"true\"/>\n";
        for (int i = 0; i < 40; ++i)
            expected += "    <TREE_ITEM_" + QByteArray::number(i) + " EXPANDED=\"false\"/>\n";
        expected += "</ORVENA>\n";
        QCOMPARE(f.readAll(), expected);
    }

    void module()
    {
        TempHome home;
        SimLinkRig rig;
        QVERIFY(rig.startLink(1, 21));
        // Gives a module the four parameters it reads: command manager, parent window, backend
        // versions and observer mode.
        auto params = [&](Fingertracking2GModule &m, bool observer) {
            m.set_param("CommandManager", QVariant::fromValue(static_cast<IOManager *>(rig.io.get())));
            m.set_param("ModuleParent", QVariant::fromValue<QWidget *>(&rig.mainWindow));
            m.set_param("BackendVersions", QVariant::fromValue(&rig.versions));
            m.set_param("ObserverMode", QVariant(observer));
        };
        QCOMPARE(Fingertracking2GModule().get_module_version(), QString("v2.2.3"));
        {
            Fingertracking2GModule m;
            params(m, false);
            const QList<_GuiElement *> e = m.get_gui_elements();
            // Without observer mode there are three entries: settings, calibration and display.
            QCOMPARE(e.size(), 3);
            QCOMPARE(e[0]->menu_name + e[1]->menu_name + e[2]->menu_name, QString("&Settings&Calibration&Display"));
            QCOMPARE(QList<int>({e[0]->menu_position, e[1]->menu_position, e[2]->menu_position}), QList<int>({621, 721, 6201}));
            // Settings are disabled during a measurement; the display stays enabled.
            QCOMPARE(QList<int>({e[0]->enabled_during_measurement, e[2]->enabled_during_measurement}), QList<int>({0, 1}));
            QCOMPARE(e[0]->action->shortcut(), QKeySequence("F4"));
            QVERIFY(qobject_cast<FingertrackingAdministrationDlg *>(e[0]->widget));
            QVERIFY(qobject_cast<CalibrationDlg *>(e[1]->widget));
            QCOMPARE(qobject_cast<QDockWidget *>(e[2]->widget)->windowTitle(), QString("Fingertracking Display"));
            QCOMPARE(e[2]->action->text(), QString("F&ingertracking"));
            // A second call returns the same list.
            QCOMPARE(m.get_gui_elements(), e);   // built once
            // A QPointer clears itself when the dock is deleted, which the next check relies on.
            QPointer<QWidget> dock = e[2]->widget;
            m.about_to_exit_module();
            m.exit_module();
            QVERIFY(!dock);
            // Calling exit_module again must not fail once the dock is gone.
            m.exit_module();   // nothing left to delete
            // The settings dialog is deleted here by the test itself.
            delete e[0]->widget;
        }
        {
            Fingertracking2GModule m;
            // Observer mode offers only the display.
            params(m, true);
            const QList<_GuiElement *> e = m.get_gui_elements();
            QCOMPARE(e.size(), 1);
            QCOMPARE(e[0]->menu_name, QString("&Display"));
            m.exit_module();
        }
        {
            // With this model no entries are built, on the first call or the second.
            rig.versions.model = "VELOQUBE";
            Fingertracking2GModule m;
            params(m, false);
            QVERIFY(m.get_gui_elements().isEmpty());
            QVERIFY(m.get_gui_elements().isEmpty());
        }
    }

    void calibrationGates_data()
    {
        // Rows give minor before major, the reverse of startLink's arguments.
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("major");
        QTest::addColumn<QString>("param");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("enabled");
        // Version 0.16 has no fingertracking, so calibration is refused.
        QTest::newRow("0.16") << 16 << 0 << "" << "" << "<b><font color=red>Fingertracking is not available!</font></b>" << false;
        // Version 1.8 predates the lock query and still allows calibration.
        QTest::newRow("1.8, no lock query") << 8 << 1 << "" << "" << "" << true;
        QTest::newRow("no hands") << 21 << 1 << "fingertracking number_of_hands" << "0" << "<b><font color=red>No hand defined</font></b>" << false;
        // A body without calibration data blocks calibration.
        QTest::newRow("none calibrated") << 21 << 1 << "body calibrated fingertracking b01" << "no"
                                         << "<b><font color=red>No body calibration data for at least one hand available</font></b>" << false;
    }
    void calibrationGates()
    {
        QFETCH(int, minor);
        QFETCH(int, major);
        QFETCH(QString, param);
        QFETCH(QString, value);
        QFETCH(QString, error);
        QFETCH(bool, enabled);
        SimLinkRig rig;
        QList<QPair<QString, QString>> params;
        if (!param.isEmpty())
            params << qMakePair(param, value);
        QVERIFY(rig.startLink(major, minor, params));
        CalibrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        // Starts opposite to the expected value, so the check fails if the timer never ran.
        bool calibrateEnabled = !enabled;
        QString shown;
        // Fires inside the dialog's event loop, reads its state while open, then closes it with
        // the exit button.
        QTimer::singleShot(50, [&] {
            calibrateEnabled = dlg.ui.pushButton_calibrate->isEnabled();
            shown = dlg.ui.label_error->isVisible() ? dlg.ui.label_error->text() : QString();
            dlg.ui.pushButton_exit->click();
        });
        // The exit button makes update_and_exec return 1.
        QCOMPARE(dlg.update_and_exec(), 1);
        QCOMPARE(calibrateEnabled, enabled);
        QCOMPARE(shown, error);
        const QString all = rig.lines().join('\n');
        // The is_changeable query is sent only from version 1.9 on.
        QCOMPARE(all.contains("config is_changeable"), minor >= 9 && major >= 1);
        QCOMPARE(all.contains("fingertracking available"), major >= 1);
        // An enabled opening starts the measurement; closing stops it.
        QCOMPARE(all.contains("orvena2 tracking start"), enabled);
        QCOMPARE(all.contains("orvena2 tracking stop"), enabled);
    }

    void calibrationRunKeepsAndReplaces()
    {
        SimLinkRig rig;
        // Both calibration steps run without pausing.
        QVERIFY(rig.startLink(1, 21, {{"cal step_pause fingertracking s01", "no"}, {"cal step_pause fingertracking s02", "no"}}));
        // The simulated clock runs a hundred times faster, so the run finishes quickly.
        QVERIFY(rig.sim.setClockScale(100));
        CalibrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        QTimer results;
        // Every 20 ms any visible result dialog is accepted, so the run never waits on one.
        QObject::connect(&results, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *r = qobject_cast<ResultDlg *>(w); r && r->isVisible())
                    r->pushButton_ok->click();
        });
        results.start(20);
        // Answers message boxes as they open and records their texts.
        ModalAnswerer boxes("QMessageBox");
        QString refused, selected;
        QTimer::singleShot(50, [&] {
            // 101 characters are refused before anything is sent.
            dlg.ui.comboBox_geoName->setEditText(QString(101, 'n'));
            // The answer is queued before the click, because the box opens inside it.
            boxes.answer("OK");
            // Clears the log so the following check sees only what this click sent.
            rig.sim.clearLog();
            dlg.ui.pushButton_calibrate->click();
            refused = boxes.boxTexts().value(0);
            QVERIFY(rig.lines().filter("orvena2 set").isEmpty());
            // An existing name: asked, then replaced under its identifier.
            dlg.ui.comboBox_geoName->setEditText("Ben right");
            boxes.answer("OK");
            dlg.ui.pushButton_calibrate->click();
            selected = dlg.ui.comboBox_geoName->currentText();
            dlg.ui.pushButton_exit->click();
        });
        dlg.update_and_exec();
        QCOMPARE(refused, QString("Maximun length of the hand geometry name is 100 characters"));
        QCOMPARE(boxes.boxTexts().value(1), QString("Overwriting hand geometry 'Ben right'\nContinue?"));
        const QStringList lines = rig.lines();
        // The old geometry is deleted and, on the very next command, the new calibration is
        // accepted under the same identifier.
        const int del = lines.indexOf("orvena2 fingertracking delete_hand_geometry 65a1b2d0-1f0a");
        QVERIFY(del >= 0);
        QCOMPARE(lines.value(del + 1), QString("orvena2 fingertracking accept_new_calibration 65a1b2d0-1f0a"));
        // The replaced geometry is assigned to body b01.
        QVERIFY(lines.contains("orvena2 set fingertracking hand_geometry_of_body b01 65a1b2d0-1f0a"));
        QCOMPARE(selected, QString("Ben right"));
        QVERIFY(rig.events.texts().contains("Fingertracking calibration applied"));
    }
};

// Builds a QApplication and runs every slot of TestDisplay in order.
QTEST_MAIN(TestDisplay)
#include "tst_display.moc"
