// The "Navrod Display" dock: what the redraw shows from the data lines and
// the Controller's answers, and the module's menu entries.
#include "BackendVersions.h"
#include "BexTableWidget.h"
#include "ColumnTexts.h"
#include "FakeLink.h"
#include "ModuleTypes.h"
#include "Navrod2GModule.h"
#include "NavrodDataDisplay.h"
#include "NavrodSettingsDlg.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMap>
#include <QtTest>

namespace {

// Answers "get" from a map; anything else "orvena2 ok".
struct MapLink : FakeLink
{
    // Keyed by the parameter text that follows "orvena2 get "; the constructor fills in defaults,
    // and a test may change entries before calling View::make.
    QMap<QByteArray, QByteArray> values;
    QList<QByteArray> messages;
    MapLink()
    {
        // Each "get" of a known parameter is answered "orvena2 set <param> <value>", an unknown
        // one "orvena2 err -2 \"unknown\"", and every other command "orvena2 ok". The hook always
        // returns 0.
        hook = [this](char *reply, const char *line) {
            QByteArray l(line), out = "orvena2 ok";
            if (l.startsWith("orvena2 get ")) {
                // The prefix "orvena2 get " is 12 characters (7 + 1 + 3 + 1), so this leaves only
                // the parameter name.
                const QByteArray p = l.mid(12);
                out = values.contains(p) ? "orvena2 set " + p + ' ' + values.value(p)
                                         : QByteArray("orvena2 err -2 \"unknown\"");
            }
            // qstrncpy writes at most 200 bytes including the terminator, so an answer longer than
            // 199 characters is cut.
            qstrncpy(reply, out.constData(), 200);
            return 0;
        };
        // Defaults: two of at most four devices. b01 is calibrated, assigned and filtered; b02 is
        // none of these. Multi-user and multi-user-with-head are available but off, and the one
        // head body is calibrated.
        values["navrod max_number_of_devices"] = "4";
        values["navrod number_of_devices"] = "2";
        values["body calibrated navrod b01"] = "yes";
        values["body calibrated navrod b02"] = "no";
        values["navrod device b01"] = "bexwpan 0x1915 0x0201 803";
        values["navrod device b02"] = "none";
        values["body filter6d_enabled navrod b01"] = "yes";
        values["body filter6d_enabled navrod b02"] = "no";
        values["navrod multiuser_available"] = "yes";
        values["navrod multiuser"] = "no";
        values["navrod multiuser_with_head_available"] = "yes";
        values["navrod multiuser_with_head"] = "no";
        values["body number_of_bodies multiusernavrod_head"] = "1";
        values["body calibrated multiusernavrod_head b01"] = "yes";
    }
};

// Identity rotation, shared by every device block.
const QByteArray kRot = "[1 0 0 0 1 0 0 0 1]";

// Builds one "6df2" device block: [id quality buttons controllers][position][rotation][word jx
// jy]. For example, device(0, 4, 1) gives " [0 1.000 4 2][10 20 30][1 0 0 0 1 0 0 0 1][1 0.5 -1]".
// The word is written in decimal, and its bits are the held buttons.
QByteArray device(int id, int buttons, int word)
{
    return " [" + QByteArray::number(id) + " 1.000 " + QByteArray::number(buttons) + " 2][10 20 30]" + kRot + '['
           + QByteArray::number(word) + " 0.5 -1]";
}

// Holds the fake link, the versions and the display. The display is built only by make(), so a
// test can change link values first.
struct View
{
    MapLink link;
    BackendVersions versions;
    std::unique_ptr<NavrodDataDisplay> display;
    View()
    {
        versions.protocol_version = VersionInfo(1, 12, 0);
    }
    // The display gets the link, a null parent and the versions at 1.12.0.
    void make() { display = std::make_unique<NavrodDataDisplay>(&link, nullptr, &versions); }
    // Calls the redraw slot by name through the meta-object. QVERIFY records a failure if no such
    // slot exists.
    void redraw() { QVERIFY(QMetaObject::invokeMethod(display.get(), "onUpdateDataDisplay")); }
    QTableWidgetItem *cell(int r, int c) { return display->table()->item(r, c); }
    // A missing item reads "<null>", so a comparison fails with a readable text rather than a null
    // dereference.
    QString text(int r, int c) { return cell(r, c) ? cell(r, c)->text() : QString("<null>"); }
    QColor colour(int r, int c) { return cell(r, c) ? cell(r, c)->background().color() : QColor(); }
};

} // namespace

class TestNavrodDisplay : public QObject
{
    Q_OBJECT
private slots:
    void calibratedAndUncalibratedRows();
    void columnsShowTheirTexts_data();
    void columnsShowTheirTexts();
    void hiddenButtonColumns();
    void multiUserAndHead();
    void overlongLineDropped();
    void measurementStopEmptiesTable();
    void moreDevicesThanTheMaximum();
    void moduleElements();
    void moduleObserverMode();
};

void TestNavrodDisplay::calibratedAndUncalibratedRows()
{
    View v;
    v.make();
    const QColor base = QApplication::palette().base().color();
    // The first count sizes the records and the second gives the number of blocks that follow.
    // Word 0x1 holds button 1 on device 0, and 0x2 holds button 2 on device 1.
    QByteArray line = "6df2 2 2" + device(0, 4, 0x1) + device(1, 4, 0x2);
    QCOMPARE(v.display->set_ascii_data("6df2", line.constData()), 0);
    v.redraw();
    QCOMPARE(v.display->table()->rowCount(), 2);
    QCOMPARE(v.text(0, 0), QString("F1"));
    QCOMPARE(v.colour(0, 0), QColor(Qt::green));
    // Column 23 is x, so position 10 shows as "10.00". Column 26 is rx, which is 0 for the
    // identity rotation.
    QCOMPARE(v.text(0, 23), QString("10.00"));
    QCOMPARE(v.text(0, 26), QString("0.00"));
    QCOMPARE(v.text(0, 22), QString("active"));
    QCOMPARE(v.text(0, 20), QString("0.50"));
    // Button b sits in column 4 + 2·b. Button 1 is column 4 and button 2 is column 6.
    QCOMPARE(v.colour(0, 4), QColor(Qt::blue));
    QCOMPARE(v.colour(0, 6), base);
    // Column 12 is button 5 (4 + 2·4). Device 0 reports 4 buttons, so this cell shows "-".
    QCOMPARE(v.text(0, 12), QString("-"));   // an assigned device without button 5
    // Neither calibrated nor assigned: base colour, no values, buttons still coloured.
    QCOMPARE(v.colour(1, 0), base);
    QCOMPARE(v.text(1, 23), QString(" "));
    QCOMPARE(v.text(1, 20), QString(" "));
    QCOMPARE(v.text(1, 22), QString(" "));
    QCOMPARE(v.colour(1, 6), QColor(Qt::blue));
    QCOMPARE(v.colour(1, 4), base);
    // A device that is calibrated but not in the line turns red.
    line = "6df2 2 1" + device(1, 4, 0);
    QCOMPARE(v.display->set_ascii_data("6df2", line.constData()), 0);
    v.redraw();
    QCOMPARE(v.colour(0, 0), QColor(Qt::red));
}

void TestNavrodDisplay::columnsShowTheirTexts_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("widest");
    // Two rows check column 0, one for the plain device name and one for the multi-user name.
    QTest::newRow("device") << 0 << "F20";
    QTest::newRow("multi-user") << 0 << "MUF";
    QTest::newRow("button") << 4 << "";
    QTest::newRow("jx") << 20 << "-1.00";
    QTest::newRow("jy") << 21 << "-1.00";
    QTest::newRow("filter") << 22 << "active";
    const char *const axes[] = {"x", "y", "z"};
    for (int a = 0; a < 3; ++a) {
        // Columns 23 to 25 hold the positions and 26 to 28 the angles; the rows are named "x",
        // "rx" and so on.
        QTest::addRow("%s", axes[a]) << 23 + a << "-12345.67";
        QTest::addRow("r%s", axes[a]) << 26 + a << "-179.99";
    }
}

// Every title and the widest value stand uncut in their column.
void TestNavrodDisplay::columnsShowTheirTexts()
{
    QFETCH(int, column);
    QFETCH(QString, widest);
    View v;
    v.make();
    QTableWidget *t = v.display->table();
    // The test treats an empty result as nothing cut and prints any other result as the failure
    // message.
    const QString cut = columnCuts(t, t->horizontalHeader(), column, widest);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
}

void TestNavrodDisplay::hiddenButtonColumns()
{
    View v;
    v.make();
    // With 6 buttons, buttons 6 and 7 (columns 16 and 18) and the spacers 15 and 17 are expected
    // to be hidden.
    QByteArray line = "6df2 1 1" + device(0, 6, 0);
    v.display->set_ascii_data("6df2", line.constData());
    v.redraw();
    for (int c = 15; c <= 18; ++c)
        QVERIFY(v.display->table()->isColumnHidden(c));
    // 16 buttons bring all the button columns back. Word 0x1FF sets bits 0 to 8, but only buttons
    // 0 to 7 have columns (4 to 18).
    line = "6df2 1 1" + device(0, 16, 0x1FF);
    v.display->set_ascii_data("6df2", line.constData());
    v.redraw();
    for (int c = 15; c <= 18; ++c)
        QVERIFY(!v.display->table()->isColumnHidden(c));
    for (int b = 0; b < 8; ++b)
        QCOMPARE(v.colour(0, 4 + 2 * b), QColor(Qt::blue));
    // Bit 8 must not colour column 20, the jx column.
    QCOMPARE(v.cell(0, 20)->background().style(), Qt::NoBrush);   // nothing past column 18 is coloured
}

void TestNavrodDisplay::multiUserAndHead()
{
    View v;
    // These are set before make() so that the display is built with multi-user and head mode on.
    v.link.values["navrod multiuser"] = "yes";
    v.link.values["navrod multiuser_with_head"] = "yes";
    v.make();
    QByteArray line = "6df2 2 2" + device(0, 4, 0) + device(1, 4, 0);
    v.display->set_ascii_data("6df2", line.constData());
    v.redraw();
    QVERIFY(v.display->isMultiUserHeadActive());
    QCOMPARE(v.text(0, 0), QString("MUF"));
    QCOMPARE(v.text(1, 2), QString("MUH"));
    // The head column is widened to 60 while the spacer column next to it keeps width 5.
    QCOMPARE(v.display->table()->columnWidth(2), 60);
    QCOMPARE(v.display->table()->columnWidth(1), 5);   // spacers stay narrow
    QCOMPARE(v.colour(0, 2), QColor(Qt::red));   // head targets calibrated, head not tracked
    // A "6d" head line with id 0 and quality 1.000 counts as tracked, which turns the head cell
    // green. Quality 0.800 below turns it red again.
    QCOMPARE(v.display->set_ascii_data("6d", "6d 1 [0 1.000][0 0 0 0 0 0][1 0 0 0 1 0 0 0 1]"), 0);
    v.redraw();
    QCOMPARE(v.colour(0, 2), QColor(Qt::green));
    QCOMPARE(v.display->set_ascii_data("6d", "6d 1 [0 0.800][0 0 0 0 0 0][1 0 0 0 1 0 0 0 1]"), 0);
    v.redraw();
    QCOMPARE(v.colour(0, 2), QColor(Qt::red));
    // Not all head targets calibrated: the base colour.
    v.link.values["body calibrated multiusernavrod_head b01"] = "no";
    line = "6df2 3 3" + device(0, 4, 0) + device(1, 4, 0) + device(2, 4, 0);
    v.display->set_ascii_data("6df2", line.constData());
    v.redraw();
    QCOMPARE(v.colour(0, 2), QApplication::palette().base().color());
}

void TestNavrodDisplay::overlongLineDropped()
{
    View v;
    v.make();
    QByteArray line = "6df2 1 1" + device(0, 4, 1);
    QCOMPARE(v.display->set_ascii_data("6df2", line.constData()), 0);
    QByteArray huge = "6df2 2 2" + device(0, 4, 0) + device(1, 4, 0);
    // Appending kNavrodLineBufferSize spaces makes the line longer than the reader's buffer. It is
    // refused with -1, and the records from the previous line stay as they were.
    huge += QByteArray(kNavrodLineBufferSize, ' ');
    QCOMPARE(v.display->set_ascii_data("6df2", huge.constData()), -1);
    QCOMPARE(int(v.display->records().size()), 1);
    // This 1 comes from word 1 of the first, accepted line.
    QCOMPARE(v.display->records()[0].buttons[0], 1);
    // Ids outside the records never write: the line is refused.
    QCOMPARE(v.display->set_ascii_data("6df2", ("6df2 1 1" + device(5, 4, 0)).constData()), -1);
}

void TestNavrodDisplay::measurementStopEmptiesTable()
{
    View v;
    v.make();
    // Starting a measurement starts the view timer with a 100 ms interval.
    v.display->set_mea_started();
    QVERIFY(v.display->viewTimer().isActive());
    QCOMPARE(v.display->viewTimer().interval(), 100);
    v.display->set_ascii_data("6df2", ("6df2 1 1" + device(0, 4, 0)).constData());
    v.redraw();
    QCOMPARE(v.display->table()->rowCount(), 1);
    // Stopping ends the timer and empties both the table rows and the records. about_to_exit then
    // clears the calibrated list.
    v.display->set_mea_stopped();
    QVERIFY(!v.display->viewTimer().isActive());
    QCOMPARE(v.display->table()->rowCount(), 0);
    QVERIFY(v.display->records().empty());
    v.display->about_to_exit();
    QVERIFY(v.display->calibratedList().isEmpty());
}

void TestNavrodDisplay::moreDevicesThanTheMaximum()
{
    // The flag lists were sized from a maximum of 2; the line and the
    // Controller's count bring 6 devices: every list follows the records.
    View v;
    // The maximum of 2 is below both the Controller's count of 9 and the 6 devices in the line.
    // b03 to b09 are given answers so that rows past the defaults have values.
    v.link.values["navrod max_number_of_devices"] = "2";
    v.link.values["navrod number_of_devices"] = "9";
    for (int n = 3; n <= 9; ++n) {
        const QByteArray b = "b0" + QByteArray::number(n);
        v.link.values["body calibrated navrod " + b] = "yes";
        v.link.values["navrod device " + b] = "none";
        v.link.values["body filter6d_enabled navrod " + b] = "yes";
    }
    v.make();
    QByteArray line = "6df2 6 6";
    for (int i = 0; i < 6; ++i)
        line += device(i, 4, 0);
    QCOMPARE(v.display->set_ascii_data("6df2", line.constData()), 0);
    v.redraw();
    // Table rows and the calibrated list both follow the 6 records, not the maximum of 2 or the
    // count of 9.
    QCOMPARE(v.display->table()->rowCount(), 6);
    QCOMPARE(v.display->calibratedList().size(), 6);
    QCOMPARE(v.colour(5, 0), QColor(Qt::green));
    QCOMPARE(v.text(5, 22), QString("active"));
    // Indices past the records or below zero must be ignored. The test passes if neither call
    // crashes.
    v.display->onUpdateFilterActiveStatus(7);   // beyond the records: ignored
    v.display->onUpdateFilterActiveStatus(-1);
}

void TestNavrodDisplay::moduleElements()
{
    // Registers the types that are passed to set_param as QVariant values below.
    registerModuleTypes();
    MapLink link;
    BackendVersions versions;
    versions.protocol_version = VersionInfo(1, 12, 0);
    QWidget main;
    Navrod2GModule module;
    // The module takes its link, parent widget, versions and observer flag as named parameters
    // before it builds any elements.
    module.set_param("CommandManager", QVariant::fromValue<IOManager *>(&link));
    module.set_param("ModuleParent", QVariant::fromValue<QWidget *>(&main));
    module.set_param("BackendVersions", QVariant::fromValue<BackendVersions *>(&versions));
    module.set_param("ObserverMode", false);
    const QList<_GuiElement *> elements = module.get_gui_elements();
    // In normal mode there are two elements: Settings, disabled during a measurement, and Display,
    // enabled during one. Both are labelled "&Navrod".
    QCOMPARE(elements.size(), 2);
    QCOMPARE(elements[0]->action->text(), QString("&Navrod"));
    QCOMPARE(elements[0]->menu_name, QString("&Settings"));
    QCOMPARE(elements[0]->menu_position, 651);
    QCOMPARE(elements[0]->menu_order, 200);
    QCOMPARE(elements[0]->enabled_during_measurement, 0);
    QCOMPARE(elements[0]->widget, static_cast<QWidget *>(module.settingsDialog()));
    QCOMPARE(elements[1]->action->text(), QString("&Navrod"));
    QCOMPARE(elements[1]->menu_name, QString("&Display"));
    QCOMPARE(elements[1]->menu_position, 6501);
    QCOMPARE(elements[1]->menu_order, 400);
    QCOMPARE(elements[1]->enabled_during_measurement, 1);
    QCOMPARE(module.dockWidget()->windowTitle(), QString("Navrod Display"));
    QVERIFY(module.display());
    QCOMPARE(module.get_module_name(), QString("GUI Navrod"));
    QCOMPARE(module.get_module_version(), QString("v2.4.2"));
    auto *dialog = module.settingsDialog();
    // A second call returns the same element objects and the same dialog, with nothing built
    // again.
    QCOMPARE(module.get_gui_elements(), elements);   // nothing new the second time
    QCOMPARE(module.settingsDialog(), dialog);
    module.about_to_exit_module();
    // After exit_module the dock widget is gone.
    module.exit_module();
    QVERIFY(!module.dockWidget());
}

void TestNavrodDisplay::moduleObserverMode()
{
    registerModuleTypes();
    MapLink link;
    BackendVersions versions;
    QWidget main;
    Navrod2GModule module;
    module.set_param("CommandManager", QVariant::fromValue<IOManager *>(&link));
    module.set_param("ModuleParent", QVariant::fromValue<QWidget *>(&main));
    module.set_param("BackendVersions", QVariant::fromValue<BackendVersions *>(&versions));
    // In observer mode only the Display entry is offered and no settings dialog is made.
    module.set_param("ObserverMode", true);
    const QList<_GuiElement *> elements = module.get_gui_elements();
    QCOMPARE(elements.size(), 1);
    QCOMPARE(elements[0]->menu_name, QString("&Display"));
    QVERIFY(!module.settingsDialog());
    module.exit_module();
}

QTEST_MAIN(TestNavrodDisplay)
#include "tst_navrod_display.moc"
