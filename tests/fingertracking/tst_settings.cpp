// The finger tracking settings dialog with its hand geometry and tactile
// pages, and the tactile finger test, against the stand-in Controller.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <functional>

#include "BackendVersions.h"
#include "DialogRun.h"
#include "FingertrackingSettingsDlg.h"
#include "GeometrySettings.h"
#include "ModalAnswerer.h"
#include "ScreenCheck.h"
#include "FingerLinkRig.h"
#include "TactileSettings.h"
#include "TactileTest.h"

namespace {

// Geometry identifier that the default rig assigns to body b01 under the name Anna left; expected
// command lines splice it in verbatim after the command words.
const QString kAnna = "65a1b2c3-4d5e6";   // hand 1's, 3 fingers, simulates 5
// A geometry that no body uses at the start; okChangedHandBeyondTheCount makes it available for
// b03 and then expects the name Ben right in the hand table.
const QString kBen = "65a1b2d0-1f0a";     // nobody's, 5 fingers

using Params = QList<QPair<QString, QString>>;

// Adds to FingerLinkRig only a filter over the logged lines: reads such as "orvena2 get ..." are
// left out, so a test can compare exactly the writes and actions in the order they were sent.
struct Rig : FingerLinkRig {
    // What changed the Controller: settings and whole commands, in order.
    QStringList sets() { return linesStartingWith({"orvena2 set ", "orvena2 fingertracking"}); }
};

// Runs the dialog; `act` runs once it is shown; Cancel follows unless `act` closed it.
int run(FingertrackingSettingsDlg &dlg, const std::function<void()> &act)
{
    // The value returned is the dialog result from update_and_exec: the tests expect 1 after the
    // OK button and 0 when the dialog ends by Cancel, as with QDialog's Accepted and Rejected.
    return runDialogWhileOpen(&dlg, [&] { return dlg.update_and_exec(); }, act);
}

// Returns the cell text, or "<null>" when the cell has no item, so a comparison against an empty
// row fails with a readable value instead of dereferencing a null item.
QString text(QTableWidget *t, int row, int col)
{
    const QTableWidgetItem *i = t->item(row, col);
    return i ? i->text() : QString("<null>");
}

// Moves the current cell before emitting cellClicked, as a real mouse click does, so code reached
// through the signal finds both the signal arguments and the current cell on the same row.
void click(QTableWidget *t, int row, int col = 0)
{
    t->setCurrentCell(row, col);
    emit t->cellClicked(row, col);
}

// Types a new name into a geometry row's name cell as the operator does.
void rename(QTableWidget *t, int row, const QString &name)
{
    // The double click goes out first, as the operator's would; setText then raises
    // QTableWidget::itemChanged with the new text without an editor being opened.
    t->setCurrentCell(row, 0);
    emit t->cellDoubleClicked(row, 0);
    // item(row, 0) must exist here; a row without a name item would dereference null.
    t->item(row, 0)->setText(name);
}

int rowOf(QTableWidget *t, int col, const QString &value)
{
    // Linear scan from the top, so the first matching row wins when a value repeats; -1 means no
    // match, and passing that on to click leaves no valid current cell.
    for (int r = 0; r < t->rowCount(); ++r)
        if (text(t, r, col) == value)
            return r;
    return -1;
}

} // namespace

// Each slot builds its own Rig and dialog, so no Controller state carries over between tests;
// QTest runs the private slots in declaration order, and the _data slots feed one row at a time
// into the slot of the same name.
class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    // Keeps message boxes as Qt widgets, which ModalAnswerer finds by class name; a native dialog
    // would not be a QMessageBox widget.
    void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

    void formAfterConstruction()
    {
        // All three arguments are null: construction alone must not touch the connection, the main
        // window or the version record.
        FingertrackingSettingsDlg dlg(nullptr, nullptr, nullptr);
        QCOMPARE(dlg.windowTitle(), QString("Fingertracking Settings"));
        QCOMPARE(dlg.ui.tabWidget->count(), 2);
        QCOMPARE(dlg.ui.tabWidget->tabText(0) + "|" + dlg.ui.tabWidget->tabText(1), QString("&Hand geometry|&Tactile"));
        // The first tab is the geometry page object itself, not a wrapper widget, so
        // geometryPage() and the tab hold the same widget.
        QCOMPARE(dlg.ui.tabWidget->widget(0), static_cast<QWidget *>(dlg.geometryPage()));
        auto *g = dlg.geometryPage();
        QCOMPARE(g->ui.table_availableGeometries->columnCount(), 5);
        QVERIFY(g->ui.table_availableGeometries->isColumnHidden(GeometrySettings::ColId));
        // With no geometry row chosen yet, delete starts disabled.
        QVERIFY(!g->ui.pushButton_delete->isEnabled());
        auto *t = dlg.tactilePage();
        QCOMPARE(t->ui.tableWidget_tactileDevices->columnCount(), 6);
        // Collects the headers of hidden columns in column order, so the comparison below also
        // checks where they sit among the six columns.
        QStringList hidden;
        for (int c = 0; c < 6; ++c)
            if (t->ui.tableWidget_tactileDevices->isColumnHidden(c))
                hidden << t->ui.tableWidget_tactileDevices->horizontalHeaderItem(c)->text();
        QCOMPARE(hidden, QStringList({"SortColumn", "sVendor", "sModel", "sSerial"}));
        QCOMPARE(t->pollInterval(), 5000);
    }

    // The check runs while the dialog is shown, because positions off screen are only known after
    // the dialog has been laid out and placed.
    void fitsSmallScreen()
    {
        // The offscreen platform's screen (800 x 600) is smaller than the 1024 x 768
        // that the form (1060 pixels wide) must fit.
        Rig rig;
        QVERIFY(rig.start(1, 21));
        FingertrackingSettingsDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        // Seeded with a non-empty value so the check fails if `act` never ran.
        QStringList off = {"never shown"};
        run(dlg, [&] { off = partsOffScreen(&dlg, {"pushButton_ok", "pushButton_cancel"}); });
        QVERIFY2(off.isEmpty(), qPrintable(off.join("; ")));
    }

    // One row per Controller version and lock state; "editable" covers the spin box, OK and the
    // hand table together, and "error" is the exact rich text of the geometry page's label.
    void openings_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("error");
        QTest::newRow("0.16: not available") << 0 << 16 << false << false
                                             << "<b><font color=red>Fingertracking is not available!</font></b>";
        // At 1.8 the lock parameter is present yet nothing is made read-only.
        QTest::newRow("1.8: never locked") << 1 << 8 << true << true << "";
        QTest::newRow("1.21 locked") << 1 << 21 << true << false << "";
        QTest::newRow("1.21") << 1 << 21 << false << true << "";
    }
    void openings()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(bool, locked);
        QFETCH(bool, editable);
        QFETCH(QString, error);
        Rig rig;
        // The lock parameter only has to exist; its value is empty.
        QVERIFY(rig.start(major, minor, locked ? Params{{"lock", ""}} : Params{}));
        FingertrackingSettingsDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        // Values are captured inside `act` because the widgets' states are only meaningful while
        // the dialog is open.
        bool spin = false, ok = false, hands = false;
        QString shownError;
        qint64 icon = 0;
        QCOMPARE(run(dlg, [&] {
                     spin = dlg.ui.spinBox_numberOfHands->isEnabled();
                     ok = dlg.ui.pushButton_ok->isEnabled();
                     hands = dlg.geometryPage()->ui.table_selectedHands->isEnabled();
                     shownError = dlg.geometryPage()->ui.label_error->text();
                     icon = dlg.windowIcon().cacheKey();
                 }),
                 0);
        QCOMPARE(spin, editable);
        QCOMPARE(ok, editable);
        QCOMPARE(hands, editable);
        QCOMPARE(shownError, error);
        // Even when finger tracking is not available, the spin box shows the number of hands the
        // rig reports, 2.
        QCOMPARE(dlg.ui.spinBox_numberOfHands->value(), 2);
        // Only the locked 1.21 row changes the window icon; cacheKey compares icon identity, so an
        // icon equal to the main window's means none was set.
        const bool lockIcon = major == 1 && minor == 21 && locked;
        QCOMPARE(icon == rig.mainWindow.windowIcon().cacheKey(), !lockIcon);
        const QString wire = rig.sim.receivedLines().join('\n');
        // No page data without finger tracking; no tactile backup while locked.
        QCOMPARE(wire.contains("number_of_hand_geometries"), major > 0);
        QCOMPARE(wire.contains("tactile_device_of_body"), major > 0 && !lockIcon);
        // While locked, no write or action may reach the Controller at all.
        QVERIFY(rig.sets().isEmpty() || !lockIcon);
    }

    void numberOfHandsAndCancel()
    {
        Rig rig;
        QVERIFY(rig.start());
        FingertrackingSettingsDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        QString atMax, belowMax;
        run(dlg, [&] {
            // Clearing the log here drops the writes made while opening, so only the spin box
            // changes and Cancel are counted.
            rig.sim.clearLog();
            // 4 is the rig's maximum, so this step shows the red limit notice, and stepping down
            // to 3 clears it again.
            dlg.ui.spinBox_numberOfHands->setValue(4);
            atMax = dlg.ui.label_max_error->text();
            dlg.ui.spinBox_numberOfHands->setValue(3);
            belowMax = dlg.ui.label_max_error->text();
        });
        QCOMPARE(atMax, QString("<b><font color=red>Max. number of bodies is reached!</font></b>"));
        QVERIFY(belowMax.isEmpty());
        // Each change at once; Cancel sets back the number read at opening, once.
        QCOMPARE(rig.sets(), QStringList({"orvena2 set fingertracking number_of_hands 4",
                                          "orvena2 set fingertracking number_of_hands 3",
                                          "orvena2 set fingertracking number_of_hands 2"}));
        // The page holds four hand records after the count went to 4 and back to 3.
        QCOMPARE(dlg.geometryPage()->handRecords().size(), 4);

        // Without a change Cancel sends nothing of its own: only the tactile backup's round trip.
        rig.sim.clearLog();
        // With an empty `act`, run goes straight to Cancel; the 4 and 2 come from raising the
        // count to the maximum to read every body and lowering it again.
        run(dlg, {});
        QCOMPARE(rig.sets(), QStringList({"orvena2 set fingertracking number_of_hands 4",
                                          "orvena2 set fingertracking number_of_hands 2"}));

        // Unreadable maximum and count: 4 and 0, reported, the dialog still opens.
        QVERIFY(rig.sim.fault("error orvena2 err -1 \"no\" @ orvena2 get fingertracking max_number_of_hands"));
        QVERIFY(rig.sim.fault("error orvena2 err -1 \"no\" @ orvena2 get fingertracking number_of_hands"));
        QCOMPARE(run(dlg, {}), 0);
        // With the maximum unreadable the spin box limit becomes 4.
        QCOMPARE(dlg.ui.spinBox_numberOfHands->maximum(), 4);
        QVERIFY(rig.events.texts().contains("Error ln71: Unable to get info maximum number of hands"));
        QVERIFY(rig.events.texts().contains("Error ln80: Unable to get info number of hands"));
    }

    void okRenameToEmpty()
    {
        Rig rig;
        QVERIFY(rig.start());
        FingertrackingSettingsDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        // Two answerers, one per modal class: the message boxes get scripted answers, and the
        // flash prompt gets "No" whenever it comes up unscripted.
        ModalAnswerer answers("QMessageBox");
        ModalAnswerer flash("CheckModulatedFlashDlg");
        flash.setFallback("No");   // the modulated flash prompt
        QString shown, handCell;
        QCOMPARE(run(dlg, [&] {
                     QTableWidget *g = dlg.geometryPage()->ui.table_availableGeometries;
                     QCOMPARE(g->rowCount(), 1);
                     QCOMPARE(text(g, 0, 0), QString("Anna left"));
                     // The answer is queued before rename, because the refusal box is modal and
                     // opens inside rename itself.
                     answers.answer("OK");
                     rename(g, 0, "");
                     shown = text(g, 0, 0);
                     handCell = text(dlg.geometryPage()->ui.table_selectedHands, 0, 1);
                     // Clearing here leaves only the commands that OK sends.
                     rig.sim.clearLog();
                     dlg.ui.pushButton_ok->click();
                 }),
                 1);
        QCOMPARE(answers.titles().first(), QString("Fingertracking Settings"));
        QCOMPARE(answers.boxTexts().first(), QString("Please enter a valid name"));
        // After the refusal, the name cell and the hand table both show the old name again.
        QCOMPARE(shown, QString("Anna left"));
        QCOMPARE(handCell, QString("Anna left"));
        // The old name still goes out as a change; hand 1 has a geometry: flash check.
        QCOMPARE(rig.sets(), QStringList({"orvena2 set fingertracking hand_geometry_desc " + kAnna + " \"Anna left\""}));
        QVERIFY(rig.sim.receivedLines().contains("orvena2 get camera number_of_cameras"));
    }

    // Quotes and line breaks are refused outright, and the length limit sits exactly at 100: 100
    // characters pass and 101 are refused.
    void renameRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("quote") << "Anna \"L\"" << "A hand geometry name may not hold double quotes or line breaks.";
        QTest::newRow("line feed") << "Anna\nleft" << "A hand geometry name may not hold double quotes or line breaks.";
        QTest::newRow("101 characters") << QString(101, 'x') << "A hand geometry name may have at most 100 characters.";
        QTest::newRow("100 characters") << QString(100, 'x') << "";
    }
    void renameRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        Rig rig;
        QVERIFY(rig.start());
        FingertrackingSettingsDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        ModalAnswerer answers("QMessageBox");
        ModalAnswerer flash("CheckModulatedFlashDlg");
        flash.setFallback("No");
        QString shown;
        run(dlg, [&] {
            QTableWidget *g = dlg.geometryPage()->ui.table_availableGeometries;
            // Only a refused name opens a box; an accepted one opens none, so no answer is queued
            // for it.
            if (!refusal.isEmpty())
                answers.answer("OK");
            rename(g, 0, name);
            shown = text(g, 0, 0);
            rig.sim.clearLog();
            dlg.ui.pushButton_ok->click();
        });
        if (refusal.isEmpty()) {
            QCOMPARE(shown, name);
            QCOMPARE(rig.sets(), QStringList({"orvena2 set fingertracking hand_geometry_desc " + kAnna + " \"" + name + "\""}));
            // The Controller keeps the description with its surrounding quotes, exactly as it was
            // sent.
            QCOMPARE(rig.sim.param("fingertracking hand_geometry_desc " + kAnna), "\"" + name + "\"");
        } else {
            QCOMPARE(answers.boxTexts().first(), refusal);
            QCOMPARE(shown, QString("Anna left"));
            QVERIFY(rig.sets().isEmpty());
        }
    }

    void okGeometryOfTwoHandsDeleted()
    {
        Rig rig;
        // Body b02 also uses kAnna, and kAnna is available for b02, so one geometry is held by two
        // hands.
        QVERIFY(rig.start(1, 21, {{"fingertracking hand_geometry_of_body b02", kAnna},
                                  {"fingertracking hand_geometry_for_body_available b02 " + kAnna, "yes"}}));
        FingertrackingSettingsDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        ModalAnswerer answers("QMessageBox");
        ModalAnswerer flash("CheckModulatedFlashDlg");
        QStringList hands;
        int rowsAfter = -1;
        run(dlg, [&] {
            GeometrySettings *p = dlg.geometryPage();
            QCOMPARE(text(p->ui.table_selectedHands, 1, 1), QString("Anna left"));
            // Listed only for the first body it is available for.
            click(p->ui.table_selectedHands, 1);
            QCOMPARE(p->ui.table_availableGeometries->rowCount(), 0);
            click(p->ui.table_selectedHands, 0);
            // Choosing the geometry row is what enables delete; the queued "Yes" confirms the
            // warning box that delete opens.
            click(p->ui.table_availableGeometries, 0);
            answers.answer("Yes");
            p->ui.pushButton_delete->click();
            rowsAfter = p->ui.table_availableGeometries->rowCount();
            hands << text(p->ui.table_selectedHands, 0, 1) << text(p->ui.table_selectedHands, 1, 1);
            flash.setFallback("No");
            rig.sim.clearLog();
            dlg.ui.pushButton_ok->click();
        });
        QCOMPARE(answers.titles().first(), QString("Warning"));
        QCOMPARE(answers.boxTexts().first(), QString("Delete hand geometry Anna left?"));
        QCOMPARE(rowsAfter, 0);
        // Deleting the geometry clears it from both hands at once, before OK.
        QCOMPARE(hands, QStringList({"none", "none"}));
        // Both bodies drop the geometry before the delete command goes out, so no body still
        // points at a deleted geometry when it is removed.
        QCOMPARE(rig.sets(), QStringList({"orvena2 set fingertracking hand_geometry_of_body b01 none",
                                          "orvena2 set fingertracking hand_geometry_of_body b02 none",
                                          "orvena2 fingertracking delete_hand_geometry " + kAnna}));
        // No hand keeps a geometry: no flash check.
        QVERIFY(!rig.sim.receivedLines().contains("orvena2 get camera number_of_cameras"));
    }

    void okChangedHandBeyondTheCount()
    {
        Rig rig;
        // kBen is made available only for b03, a body that exists only while the count is at least
        // 3.
        QVERIFY(rig.start(1, 21, {{"fingertracking hand_geometry_for_body_available b03 " + kBen, "yes"}}));
        FingertrackingSettingsDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        ModalAnswerer answers("QMessageBox");
        ModalAnswerer flash("CheckModulatedFlashDlg");
        flash.setFallback("No");
        QString third;
        run(dlg, [&] {
            GeometrySettings *p = dlg.geometryPage();
            // Raising the count first adds row 2 (body b03), which can then be chosen.
            dlg.ui.spinBox_numberOfHands->setValue(3);
            click(p->ui.table_selectedHands, 2);
            QCOMPARE(p->ui.table_availableGeometries->rowCount(), 1);
            click(p->ui.table_availableGeometries, 0);
            QVERIFY(p->ui.pushButton_select->isEnabled());
            p->ui.pushButton_select->click();
            third = text(p->ui.table_selectedHands, 2, 1);
            // Lowering the count removes the row from the table, but the choice made for b03 is
            // kept.
            dlg.ui.spinBox_numberOfHands->setValue(2);
            QCOMPARE(p->ui.table_selectedHands->rowCount(), 2);
            rig.sim.clearLog();
            dlg.ui.pushButton_ok->click();
        });
        QCOMPARE(third, QString("Ben right"));
        // The body exists only while the count is raised for it.
        QCOMPARE(rig.sets(), QStringList({"orvena2 set fingertracking number_of_hands 3",
                                          "orvena2 set fingertracking hand_geometry_of_body b03 " + kBen,
                                          "orvena2 set fingertracking number_of_hands 2"}));
        QCOMPARE(rig.sim.param("fingertracking hand_geometry_of_body b03"), kBen);
        QCOMPARE(rig.sim.param("fingertracking number_of_hands"), QString("2"));
    }

    void okSimulateThenAssign()
    {
        Rig rig;
        QVERIFY(rig.start());
        FingertrackingSettingsDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        ModalAnswerer answers("QMessageBox");
        ModalAnswerer flash("CheckModulatedFlashDlg");
        flash.setFallback("No");
        run(dlg, [&] {
            QTableWidget *h = dlg.geometryPage()->ui.table_selectedHands;
            // The cell shows the geometry's own finger count and, when checked, the simulated one:
            // 3 fingers shown as "3 -> 5".
            QCOMPARE(text(h, 0, 2), QString("3 -> 5"));
            QCOMPARE(h->item(0, 2)->checkState(), Qt::Checked);
            h->item(0, 2)->setCheckState(Qt::Unchecked);
            // setCheckState alone emits no click, so the signal is raised by hand as a mouse click
            // on the check box would raise it.
            emit h->cellClicked(0, 2);
            rig.sim.clearLog();
            dlg.ui.pushButton_ok->click();
        });
        const QStringList lines = rig.sim.receivedLines();
        // The order matters: simulation is switched off, availability for b01 is read again, and
        // only then is the geometry assigned. Other lines may come in between.
        QVERIFY(isOrderedSubsequence(
            lines, {"orvena2 set fingertracking simulate_5finger " + kAnna + " no",
                    "orvena2 get fingertracking hand_geometry_for_body_available b01 " + kAnna,
                    "orvena2 set fingertracking hand_geometry_of_body b01 " + kAnna}));
        // Exactly two writes: the simulation flag and the assignment; the availability check is a
        // read.
        QCOMPARE(rig.sets().size(), 2);
    }

    void okWithoutEditsAndUnusableIdentifiers()
    {
        Rig rig;
        // A geometry identifier with a blank would change the commands built from it.
        QVERIFY(rig.start(1, 21, {{"sim fingertracking geometries", kAnna + " bad\"id " + kBen}}));
        FingertrackingSettingsDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        ModalAnswerer answers("QMessageBox");
        ModalAnswerer flash("CheckModulatedFlashDlg");
        flash.setFallback("No");
        int records = 0;
        run(dlg, [&] {
            records = dlg.geometryPage()->geometryRecords().size();
            rig.sim.clearLog();
            dlg.ui.pushButton_ok->click();
        });
        // Three identifiers are listed, but only two records are kept.
        QCOMPARE(records, 2);
        QVERIFY(rig.events.texts().contains("Error: Hand geometry t2 has an unusable identifier, skipped"));
        // The skipped identifier never appears in any command, not even in reads.
        QVERIFY(!rig.sim.receivedLines().join('\n').contains("bad\"id"));
        // OK without edits writes nothing, though one hand still has a geometry, so the flash
        // prompt still appears.
        QVERIFY(rig.sets().isEmpty());
        QCOMPARE(flash.titles(), QStringList({"Warning"}));   // the flash prompt, answered No
    }

    void loadNeedsCalibratedHand()
    {
        Rig rig;
        // Body b01 is reported as not calibrated for finger tracking.
        QVERIFY(rig.start(1, 21, {{"body calibrated fingertracking b01", "no"}}));
        FingertrackingSettingsDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        // Both flags are seeded with the opposite of what is expected, so the test fails if `act`
        // never ran.
        bool load = true, save = false;
        run(dlg, [&] {
            load = dlg.geometryPage()->ui.pushButton_load->isEnabled();
            save = dlg.geometryPage()->ui.pushButton_save->isEnabled();
        });
        QVERIFY(!load);
        QVERIFY(save);
    }

    // ---- tactile page ----

    void tactileTablesAndBackup()
    {
        Rig rig;
        // Tactile must be reported available, or the tactile page shows only a notice (see
        // tactileNotices).
        QVERIFY(rig.start(1, 21, {{"fingertracking tactile_available", "yes"}}));
        FingertrackingSettingsDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        QStringList hands, devices;
        bool polling = false;
        run(dlg, [&] {
            // The tactile page is only read once its tab is current.
            dlg.ui.tabWidget->setCurrentIndex(1);
            TactileSettings *t = dlg.tactilePage();
            for (int r = 0; r < t->ui.tableWidget_hands->rowCount(); ++r)
                hands << text(t->ui.tableWidget_hands, r, 0) + "|" + text(t->ui.tableWidget_hands, r, 1) + "|"
                             + text(t->ui.tableWidget_hands, r, 2);
            for (int r = 0; r < t->ui.tableWidget_tactileDevices->rowCount(); ++r)
                devices << text(t->ui.tableWidget_tactileDevices, r, 0);
            polling = t->pollActive();
        });
        // The serial is shown with leading zeros to five digits: 12 becomes 00012, and H2 with no
        // device shows none and an empty serial.
        QCOMPARE(hands, QStringList({"H1|Tactile glove|00012", "H2|none|"}));
        // Sorted by description directly followed by the 5-character serial.
        QCOMPARE(devices, QStringList({"Tactile glove00007", "Tactile glove00012", "Tactile thimbles40213"}));
        // Polling runs while the dialog is open and has stopped once run returns.
        QVERIFY(polling);
        QVERIFY(!dlg.tactilePage()->pollActive());
        // The backup holds one entry per possible body, four here, not one per configured hand;
        // this is why the count is raised to 4 while it is read.
        QCOMPARE(dlg.tactilePage()->backup(),
                 QStringList({"bexwpan bex tfb2 12", "none", "none", "none"}));
        QVERIFY(isOrderedSubsequence(rig.sim.receivedLines(),
                                     {"orvena2 get fingertracking number_of_hands",
                                      "orvena2 get fingertracking max_number_of_hands",
                                      "orvena2 set fingertracking number_of_hands 4",
                                      "orvena2 get fingertracking tactile_device_of_body b04",
                                      "orvena2 set fingertracking number_of_hands 2"}));
        // Nothing changed: Cancel writes nothing back.
        QCOMPARE(rig.sets(), QStringList({"orvena2 set fingertracking number_of_hands 4",
                                          "orvena2 set fingertracking number_of_hands 2"}));
    }

    void tactileDeviceMoveAndCancelRestore()
    {
        Rig rig;
        QVERIFY(rig.start(1, 21, {{"fingertracking tactile_available", "yes"}}));
        FingertrackingSettingsDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        QStringList moveLines;
        QString handsAfterMove;
        run(dlg, [&] {
            dlg.ui.tabWidget->setCurrentIndex(1);
            TactileSettings *t = dlg.tactilePage();
            // Row 1 is H2; the device with serial 12 is held by H1 at the start.
            click(t->ui.tableWidget_hands, 1);
            click(t->ui.tableWidget_tactileDevices,
                  rowOf(t->ui.tableWidget_tactileDevices, TactileSettings::ColSerialWord, "12"));
            QVERIFY(t->ui.pushButton_select->isEnabled());
            rig.sim.clearLog();
            t->ui.pushButton_select->click();
            // Writes are taken right after select, before Cancel adds its own.
            moveLines = rig.sets();
            handsAfterMove = text(t->ui.tableWidget_hands, 0, 1) + "|" + text(t->ui.tableWidget_hands, 1, 2);
            // Once the hand has it, choosing it again offers nothing.
            QVERIFY(!t->ui.pushButton_select->isEnabled());
            rig.sim.clearLog();
        });
        // The other hand gives the device up before this hand takes it.
        QCOMPARE(moveLines, QStringList({"orvena2 set fingertracking tactile_device_of_body b02 none",
                                         "orvena2 set fingertracking tactile_device_of_body b01 none",
                                         "orvena2 set fingertracking tactile_device_of_body b02 bexwpan bex tfb2 12"}));
        QCOMPARE(handsAfterMove, QString("none|00012"));
        // Cancel restores the switch and clears every body before writing the backed up device to
        // b01, so the device is off b02 before b01 gets it back; the count goes up to 4 and back
        // to 2 around this.
        QCOMPARE(rig.sets(), QStringList({"orvena2 set fingertracking tactile_enabled yes",
                                          "orvena2 set fingertracking number_of_hands 4",
                                          "orvena2 set fingertracking tactile_device_of_body b01 none",
                                          "orvena2 set fingertracking tactile_device_of_body b02 none",
                                          "orvena2 set fingertracking tactile_device_of_body b03 none",
                                          "orvena2 set fingertracking tactile_device_of_body b04 none",
                                          "orvena2 set fingertracking tactile_device_of_body b01 bexwpan bex tfb2 12",
                                          "orvena2 set fingertracking number_of_hands 2"}));
        QCOMPARE(rig.sim.param("fingertracking tactile_device_of_body b01"), QString("bexwpan bex tfb2 12"));
        QCOMPARE(rig.sim.param("fingertracking tactile_device_of_body b02"), QString("none"));
        // Neither the move nor the restore reports any error.
        QVERIFY(rig.events.texts().isEmpty());
    }

    void tactileSwitchRefused()
    {
        Rig rig;
        QVERIFY(rig.start(1, 21, {{"fingertracking tactile_available", "yes"}}));
        FingertrackingSettingsDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        bool checked = false, tables = true;
        run(dlg, [&] {
            dlg.ui.tabWidget->setCurrentIndex(1);
            TactileSettings *t = dlg.tactilePage();
            QVERIFY(t->ui.checkBox_tfActive->isChecked());
            // From here the write of tactile_enabled answers with a refusal.
            QVERIFY(rig.sim.fault("error orvena2 err -1 \"refused\" @ orvena2 set fingertracking tactile_enabled"));
            rig.sim.clearLog();
            t->ui.checkBox_tfActive->setChecked(false);
            checked = t->ui.checkBox_tfActive->isChecked();
            // The refused switch stays checked and the tables stay enabled, yet the page counts
            // itself as modified.
            tables = t->ui.tableWidget_hands->isEnabled();
            QVERIFY(t->isModified());
            // The second clear leaves only Cancel's writes in the log.
            rig.sim.clearLog();
        });
        QVERIFY(checked);
        QVERIFY(tables);
        // Cancel writes the backup back: the switch state first.
        QCOMPARE(rig.sets().value(0), QString("orvena2 set fingertracking tactile_enabled yes"));
    }

    void tactileSwitchOffDisablesTables()
    {
        Rig rig;
        QVERIFY(rig.start(1, 21, {{"fingertracking tactile_available", "yes"}}));
        FingertrackingSettingsDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        QStringList sent;
        bool tables = true, select = true;
        run(dlg, [&] {
            dlg.ui.tabWidget->setCurrentIndex(1);
            TactileSettings *t = dlg.tactilePage();
            rig.sim.clearLog();
            t->ui.checkBox_tfActive->setChecked(false);
            sent = rig.sets();
            // Either table still enabled counts as a failure, and the same holds for either button
            // below.
            tables = t->ui.tableWidget_hands->isEnabled() || t->ui.tableWidget_tactileDevices->isEnabled();
            select = t->ui.pushButton_select->isEnabled() || t->ui.pushButton_test->isEnabled();
        });
        // Unchecking sends exactly one write: the switch, with no device changes.
        QCOMPARE(sent, QStringList({"orvena2 set fingertracking tactile_enabled no"}));
        QVERIFY(!tables);
        QVERIFY(!select);
        QCOMPARE(rig.sim.param("fingertracking tactile_enabled"), QString("yes"));   // restored by Cancel
    }

    // Each row names a read that must not happen once the notice applies: without the radio,
    // tactile availability is never read, and at 1.1 the switch state is never read.
    void tactileNotices_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("notAsked");
        QTest::newRow("radio off") << 21 << "no" << "<b><font color=red>BEX radio is not available!</font></b>"
                                   << "orvena2 get fingertracking tactile_available";
        QTest::newRow("1.1") << 1 << "yes" << "<b><font color=red>Tactile feedback is not available!</font></b>"
                             << "orvena2 get fingertracking tactile_enabled";
    }
    void tactileNotices()
    {
        QFETCH(int, minor);
        QFETCH(QString, radio);
        QFETCH(QString, notice);
        QFETCH(QString, notAsked);
        Rig rig;
        // Tactile is reported available in both rows, so each notice is caused only by the radio
        // or the version.
        QVERIFY(rig.start(1, minor, {{"fingertracking tactile_available", "yes"}, {"bexwpan available", radio}}));
        FingertrackingSettingsDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        QString shown;
        bool box = true, polling = true;
        run(dlg, [&] {
            dlg.ui.tabWidget->setCurrentIndex(1);
            shown = dlg.tactilePage()->ui.label_error->text();
            // The check box must be both unchecked and disabled for the test to pass.
            box = dlg.tactilePage()->ui.checkBox_tfActive->isChecked() || dlg.tactilePage()->ui.checkBox_tfActive->isEnabled();
            polling = dlg.tactilePage()->pollActive();
        });
        QCOMPARE(shown, notice);
        QVERIFY(!box);
        QVERIFY(!polling);
        // The match is against the whole line, so the read must be missing in exactly this form.
        QVERIFY(!rig.sim.receivedLines().contains(notAsked));
    }

    void tactilePollSeesChangedDevices()
    {
        Rig rig;
        QVERIFY(rig.start(1, 21, {{"fingertracking tactile_available", "yes"}}));
        FingertrackingSettingsDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        int before = 0, after = 0, quiet = 0;
        run(dlg, [&] {
            dlg.ui.tabWidget->setCurrentIndex(1);
            TactileSettings *t = dlg.tactilePage();
            before = t->ui.tableWidget_tactileDevices->rowCount();
            // The rig adds a device behind the dialog's back, as a newly connected glove would
            // appear.
            QCOMPARE(rig.sim.control("fingertracking add_tactile_device bex tfb3 5"), QString("ok"));
            // onTimer is called directly instead of waiting out the poll interval.
            t->onTimer();
            after = t->ui.tableWidget_tactileDevices->rowCount();
            rig.sim.clearLog();
            t->onTimer();   // "yes" only once
            quiet = rig.sim.receivedLines().size();
        });
        QCOMPARE(before, 3);
        QCOMPARE(after, 4);
        // With nothing new, a poll sends only its one query and does not read the device list
        // again.
        QCOMPARE(quiet, 1);
    }

    void testButtonKeepsDialogRunning()
    {
        Rig rig;
        QVERIFY(rig.start(1, 21, {{"fingertracking tactile_available", "yes"}}));
        FingertrackingSettingsDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        ModalAnswerer answers("QMessageBox");
        ModalAnswerer flash("CheckModulatedFlashDlg");
        bool hiddenDuringTest = false, shownAfter = false;
        QString handShown;
        // The test dialog runs modal inside the button's click, so the only way to operate it is a
        // timer that fires from within its event loop.
        QTimer peek;
        QObject::connect(&peek, &QTimer::timeout, [&] {
            // Other modal widgets are ignored; only the tactile test is operated.
            if (auto *test = qobject_cast<TactileTest *>(QApplication::activeModalWidget())) {
                // While the test dialog is up, the settings dialog is hidden.
                hiddenDuringTest = !dlg.isVisible();
                handShown = test->ui.label_selectedHand2->text();
                test->ui.pushButton_testFinger2->click();
                test->ui.pushButton_exit->click();
            }
        });
        peek.start(10);
        const int result = run(dlg, [&] {
            dlg.ui.tabWidget->setCurrentIndex(1);
            TactileSettings *t = dlg.tactilePage();
            click(t->ui.tableWidget_hands, 0);
            QVERIFY(t->ui.pushButton_test->isEnabled());
            t->ui.pushButton_test->click();
            // Once the test dialog is closed, the settings dialog must be visible and the active
            // modal widget again.
            shownAfter = dlg.isVisible() && QApplication::activeModalWidget() == &dlg;
        });
        QCOMPARE(result, 0);
        QVERIFY(hiddenDuringTest);
        QVERIFY(shownAfter);
        QCOMPARE(handShown, QString("H1"));
        // Hand row 0 maps to body b01, and finger button 2 to f2, each with strength 1.00.
        QVERIFY(rig.sim.receivedLines().contains("orvena2 fingertracking test_tactile_finger b01 f2 1.00"));
    }

    // ---- tactile test ----

    void tactileTestLines()
    {
        Rig rig;
        // The maximum is raised to 12 so a body with a two-digit number can be tested.
        QVERIFY(rig.start(1, 21, {{"fingertracking tactile_available", "yes"},
                                  {"fingertracking max_number_of_hands", "12"}}));
        char reply[IOManager::kReplySize];
        // The count has to reach 12 first, or body b12 would not exist for the next write.
        QCOMPARE(rig.io->set_par("fingertracking number_of_hands 12"), 0);
        QCOMPARE(rig.io->set_par("fingertracking tactile_device_of_body b12 bexwpan bex tfb3 40213"), 0);
        Q_UNUSED(reply);
        TactileTest test(rig.io.get(), nullptr, &rig.versions);
        // The hand number becomes the body name with two digits: 12 gives b12, and 1 gives b01.
        test.setHandId(12);
        rig.sim.clearLog();
        test.ui.pushButton_testFinger3->click();
        QCOMPARE(rig.sim.receivedLines(), QStringList({"orvena2 fingertracking test_tactile_finger b12 f3 1.00"}));
        rig.sim.clearLog();
        // The whole-hand button sends one line per finger, f1 through f3 here, in finger order.
        test.ui.pushButton_handTest1->click();
        QCOMPARE(rig.sim.receivedLines(), QStringList({"orvena2 fingertracking test_tactile_finger b12 f1 1.00",
                                                       "orvena2 fingertracking test_tactile_finger b12 f2 1.00",
                                                       "orvena2 fingertracking test_tactile_finger b12 f3 1.00"}));
        QVERIFY(rig.events.texts().isEmpty());
        // Neither events nor message boxes are raised on success.
        QVERIFY(rig.boxes.boxes().isEmpty());
    }

    void tactileTestWithoutHand()
    {
        Rig rig;
        QVERIFY(rig.start());
        // No setHandId call, so the hand number stays 0.
        TactileTest test(rig.io.get(), nullptr, &rig.versions);
        test.ui.pushButton_testFinger1->click();
        test.ui.pushButton_handTest1->click();
        QVERIFY(rig.sim.receivedLines().isEmpty());
        // Both buttons refuse without sending anything, each with its own message.
        QCOMPARE(rig.events.texts(), QStringList({"Fingertracking test tactile hand ID=0, exit function",
                                                  "fingertracking test tactile hand ID=0, exit function"}));
    }

    void tactileTestFailureGoesOn()
    {
        Rig rig;
        QVERIFY(rig.start());
        TactileTest test(rig.io.get(), nullptr, &rig.versions);
        test.setHandId(1);
        // From here every finger test line fails with the connection closed.
        QVERIFY(rig.sim.fault("close @ orvena2 fingertracking test_tactile_finger"));
        test.ui.pushButton_handTest1->click();
        const QStringList texts = rig.events.texts();
        // Each failed finger gives one event, and the hand test goes on to the next finger instead
        // of stopping, so three failures give three events.
        QCOMPARE(texts.size(), 3);
        for (const QString &t : texts)
            QVERIFY2(t.startsWith("Fingertracking test tactile error no=-"), qPrintable(t));
    }
};

// QTEST_MAIN creates a QApplication because QtWidgets is included; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
