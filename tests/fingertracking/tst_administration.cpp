// The finger tracking administration dialog: its frame, the settings page and
// the hand geometry calibration page, against the stand-in Controller.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolBox>

#include <functional>
#include <memory>

#include "BackendVersions.h"
#include "FingertrackingAdministrationDlg.h"
#include "ModalAnswerer.h"
#include "ResultDlg.h"
#include "AdminRig.h"
#include "ScreenCheck.h"

namespace {

// Geometry ids that the tests use as keys in rig.sim's parameters; the trailing notes say which
// hand each belongs to and its finger count, which the later tests rely on (for example, Anna's is
// marked H1 in handsModel).
const QString kAnna = "65a1b2c3-4d5e6";   // hand 1's, 3 fingers, simulates 5
const QString kBen = "65a1b2d0-1f0a";     // nobody's, 5 fingers
const QString kDemo = "65a1b2e7-93c4";    // nobody's, 3 fingers

// Scans column 0 row by row and returns the first row whose id matches, or -1 when the id is not
// listed; handsModel uses -1 to prove a geometry was dropped, and fullCalibration uses a row of 0
// or more to prove a new one was added.
int geometryRow(QStandardItemModel *m, const QString &id)
{
    // The rows are checked one by one because the list is sorted by description rather than id, so
    // an id's row shifts as geometries come and go.
    for (int r = 0; r < m->rowCount(); ++r)
        if (cell(m, r, 0) == id)
            return r;
    return -1;
}

// Picks hand 2 and the geometry, empties the sim's log and clicks Select.
void selectForHand2(FingertrackingAdministrationDlg &dlg, Rig &rig, const QString &geometry)
{
    // Row 1 of the hands table is hand H2, whose body is b02 in every expected line.
    pick(dlg.ui.tableView_selectedHands_ft, 1);
    // The geometry's row is looked up by id each time, because the sorted list does not keep a
    // fixed order of ids.
    pick(dlg.ui.tableView_availableGeometries_ft, geometryRow(dlg.modelAvailableGeometries, geometry), 1);
    // The log is emptied just before the click, so rig.sets() and rig.lines() in the callers hold
    // only what Select sends and the refresh after it.
    rig.sim.clearLog();
    dlg.ui.pushButton_select_ft->click();
}


} // namespace

class TestAdministration : public QObject
{
    Q_OBJECT
private slots:
    // Native dialogs are switched off so that message boxes are Qt widgets, which ModalAnswerer
    // then answers by class name.
    void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

    // Builds the dialog with three null pointers, so the form must come up without any Controller
    // connection. It checks the page order, the default widget states, and that a second
    // retranslateUi leaves the finger set combo at 3 items rather than adding them again.
    void formAfterConstruction()
    {
        FingertrackingAdministrationDlg dlg(nullptr, nullptr, nullptr);
        QStringList titles;
        for (int i = 0; i < dlg.ui.toolBox->count(); ++i)
            titles << dlg.ui.toolBox->itemText(i);
        // Later tests use these page indices: 0 is Settings, 2 is the custom body calibration, 3
        // is the hand geometry calibration and 5, the last, is the tactile test.
        QCOMPARE(titles, QStringList({"Settings", "Body Calibration (via Target Library)", "Body Calibration (Custom)",
                                      "Hand Geometry Calibration", "Tactile", "Tactile Test"}));
        QCOMPARE(dlg.ui.toolBox->currentIndex(), 0);
        QVERIFY(dlg.ui.pushButton_cancel->isHidden() && dlg.ui.checkBox_selectAll_tl->isHidden());
        QVERIFY(!dlg.ui.pushButton_apply_tl->isEnabled() && dlg.ui.radioButton_left_ftc->isChecked());
        // With no Controller the maximum stays 4, the same value numberOfHands sees when the
        // maximum cannot be read.
        QCOMPARE(dlg.ui.spinBox_numberOfHands->maximum(), 4);
        QCOMPARE(dlg.ui.comboBox_fingerSet_ftc->count(), 3);
        dlg.ui.retranslateUi(&dlg);
        QCOMPARE(dlg.ui.comboBox_fingerSet_ftc->count(), 3);
        QCOMPARE(dlg.ui.comboBox_fingerSet_ftc->itemText(2), QString("3 fingers VR"));
        QCOMPARE(dlg.ui.pushButton_exit->text(), QString("E&xit"));
        // The hands table has 11 columns even before any hand is loaded; column 3 is the simulate
        // flag that simulateToggleAndOwnUpdates clicks.
        QCOMPARE(dlg.modelSelectedHands->columnCount(), 11);
        QCOMPARE(dlg.modelSelectedHands->headerData(3, Qt::Horizontal).toString(), QString("Simulate 5 fingers"));
    }

    void fitsSmallScreen()
    {
        // The offscreen platform's screen (800 x 600) is smaller than the 1024 x 768
        // that the form (1200 pixels wide) must fit.
        Rig rig;
        // The arguments are the version as major then minor, here 1.21, the same order that
        // openings passes.
        QVERIFY(rig.start(1, 21));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        // off starts non-empty, so the check fails if the callback never runs, that is, if the
        // dialog was never shown.
        QStringList off = {"never shown"};
        run(dlg, [&] { off = partsOffScreen(&dlg, {"pushButton_exit"}); });
        QVERIFY2(off.isEmpty(), qPrintable(off.join("; ")));
    }

    // Each row gives a Controller version, whether the configuration lock is set, whether
    // fingertracking should come out available, and the first two lines the dialog sends, joined
    // by '|'. At 0.16 the availability query is skipped and the hand counts are asked first. At
    // 1.8 availability is asked but not the lock. At 1.21 the lock query comes first.
    void openings_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("major");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("firstLines");
        QTest::newRow("0.16: not available, never asked")
            << 16 << 0 << false << false
            << "orvena2 get fingertracking max_number_of_hands|orvena2 get fingertracking number_of_hands";
        QTest::newRow("1.8: no lock query")
            << 8 << 1 << false << true << "orvena2 get fingertracking available|orvena2 get fingertracking max_number_of_hands";
        QTest::newRow("1.21 locked") << 21 << 1 << true << true
                                     << "orvena2 get config is_changeable|orvena2 get fingertracking available";
    }
    void openings()
    {
        QFETCH(int, minor);
        QFETCH(int, major);
        QFETCH(bool, locked);
        QFETCH(bool, available);
        QFETCH(QString, firstLines);
        Rig rig;
        // A "lock" parameter, even with an empty value, is what the test expects configLocked() to
        // report as true.
        QVERIFY(rig.start(major, minor, locked ? QList<QPair<QString, QString>>{{"lock", ""}}
                                               : QList<QPair<QString, QString>>{}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        bool spinEnabled = false, selectEnabled = false;
        QString error;
        // The callback runs while the dialog is open; run's result, 1 here, is the dialog's return
        // code.
        QCOMPARE(run(dlg, [&] {
                     spinEnabled = dlg.ui.spinBox_numberOfHands->isEnabled();
                     selectEnabled = dlg.ui.tableView_selectedHands_ft->isEnabled();
                     error = dlg.ui.label_error->text();
                 }),
                 1);
        QStringList lines = rig.sim.receivedLines();
        QCOMPARE(lines.mid(0, 2).join('|'), firstLines);
        QCOMPARE(dlg.configLocked(), locked);
        // Both the spin box and the hands table need fingertracking to be available and the
        // configuration to be unlocked.
        QCOMPARE(spinEnabled, available && !locked);
        QCOMPARE(selectEnabled, available && !locked);
        QCOMPARE(error.isEmpty(), available);
        // When fingertracking is unavailable, the dialog shows a red error label, sends only the
        // two hand-count queries and builds no hand rows.
        if (!available) {
            QCOMPARE(error, QString("<b><font color=red>Fingertracking is not available!</font></b>"));
            QCOMPARE(lines.size(), 2);   // the number of hands only
            QCOMPARE(dlg.modelSelectedHands->rowCount(), 0);
        }
    }

    void handsModel()
    {
        Rig rig;
        // Hand 2's body b02 is assigned Ben's geometry, which was not calibrated on that body. The
        // dialog then leaves H2's geometry cell empty and logs an error instead of showing the
        // description.
        QVERIFY(rig.start(1, 21, {{"fingertracking hand_geometry_of_body b02", kBen}}));   // not Ben's body
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        run(dlg, {});
        QStandardItemModel *m = dlg.modelSelectedHands;
        QCOMPARE(m->rowCount(), 2);
        QStringList row0;
        for (int c = 0; c < 11; ++c)
            row0 << m->index(0, c).data().toString();
        // Column 3 holds the simulate flag, columns 4 and 5 the tactile model text and serial, and
        // column 6 the feedback gain, as tactileDeviceReplies and gainNeedsProtocol120 also read
        // them.
        QCOMPARE(row0, QStringList({"H1", "Left hand", "Anna left", "true", "Tactile glove", "00012", "0.6", "",
                                    "", "true", "3"}));
        QCOMPARE(cell(m, 1, 2), QString());
        QCOMPARE(cell(m, 1, 10), QString("3"));
        QCOMPARE(cell(m, 1, 9), QString("false"));
        QVERIFY(rig.events.texts().contains("Error ln590: Unable to get hand geometry of body H2"));
        // Geometries sorted by description; the one of hand 1 is marked.
        QStandardItemModel *g = dlg.modelAvailableGeometries;
        // All three geometries are listed here, including Ben's, even though its assignment to H2
        // was refused.
        QCOMPARE(g->rowCount(), 3);
        // In this model column 1 is the description, 3 the finger count, 4 a date and 5 the hand
        // that uses the geometry; Ben's column 5 is empty because no hand holds it.
        QCOMPARE(cell(g, 0, 1) + "|" + cell(g, 0, 3) + "|" + cell(g, 0, 4) + "|" + cell(g, 0, 5),
                 QString("Anna left|3|2026-11-02|H1"));
        QCOMPARE(cell(g, 1, 1) + "|" + cell(g, 1, 3) + "|" + cell(g, 1, 5), QString("Ben right|5|"));

        // A geometry the Controller reports unavailable is not listed.
        QVERIFY(rig.sim.setParam("fingertracking hand_geometry_available " + kBen, "no"));
        dlg.updateModelAvailableGeometries();
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(geometryRow(g, kBen), -1);
    }

    // Only a four-word reply that starts with "bexwpan" fills the model and serial. A known model
    // code becomes its description ("tfb2" gives "Tactile glove"), while an unknown one is shown
    // as is ("tfb9"). A short serial is zero-padded to five digits ("7" gives "00007"), and a
    // longer one stays whole.
    void tactileDeviceReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("serial");
        QTest::newRow("three words") << "bexwpan bex tfb2" << "" << "";
        QTest::newRow("another kind") << "usb bex tfb2 12" << "" << "";
        QTest::newRow("long serial stays whole") << "bexwpan bex tfb2 1234567" << "Tactile glove" << "1234567";
        QTest::newRow("model without description") << "bexwpan bex tfb9 7" << "tfb9" << "00007";
    }
    void tactileDeviceReplies()
    {
        QFETCH(QString, reply);
        Rig rig;
        QVERIFY(rig.start(1, 21, {{"fingertracking tactile_device_of_body b01", reply}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        run(dlg, {});
        QTEST(cell(dlg.modelSelectedHands, 0, 4), "model");
        QTEST(cell(dlg.modelSelectedHands, 0, 5), "serial");
        // A three-word reply also leaves the gain column at 0.
        if (QString(QTest::currentDataTag()) == "three words")
            QCOMPARE(dlg.modelSelectedHands->index(0, 6).data().toDouble(), 0.0);
    }

    // Calls two public helpers directly. getModelText maps a known code to its description and
    // returns the code itself when the code is unknown. The assignment helper must send exactly
    // one set for body b02, the body the start parameter marks as calibrated for Ben's geometry.
    void uncalledHelpers()
    {
        Rig rig;
        QVERIFY(rig.start(1, 21, {{"fingertracking hand_geometry_for_body_available b02 " + kBen, "yes"}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        run(dlg, [&] {
            QCOMPARE(dlg.getModelText("bex", "tfb2"), QString("Tactile glove"));
            QCOMPARE(dlg.getModelText("bex", "nothing"), QString("nothing"));
            rig.sim.clearLog();
            // The log is cleared just before this call, so the sets checked below come from this
            // helper alone.
            dlg.setAssignmentHandgeometryToBody(kBen.toLatin1().constData());
        });
        QCOMPARE(rig.sets(), QStringList({"orvena2 set fingertracking hand_geometry_of_body b02 " + kBen}));
    }

    // At version 1.19 the feedback gain is never queried, and its column reads 0.
    void gainNeedsProtocol120()
    {
        Rig rig;
        QVERIFY(rig.start(1, 19));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        run(dlg, {});
        QCOMPARE(dlg.modelSelectedHands->index(0, 6).data().toDouble(), 0.0);
        QVERIFY(!rig.sim.receivedLines().join('\n').contains("tactile_feedback_gain"));
    }

    // F3 jumps to the last page (5) and F4 back to page 0. A digit key n selects page n-1: "6"
    // gives 5, "2" gives 1, "4" gives 3, "5" gives 4, "1" gives 0. Page 1 runs the tracked timer,
    // page 3 the picture timer and page 4 the tactile timer; page 0 runs none of them, and each
    // page switch stops the previous page's timer.
    void keysAndTimers()
    {
        Rig rig;
        QVERIFY(rig.start());
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        QStringList seen;
        run(dlg, [&] {
            auto key = [&](int k) {
                QTest::keyClick(&dlg, static_cast<Qt::Key>(k));
                seen << QString::number(dlg.ui.toolBox->currentIndex());
            };
            key(Qt::Key_F3);   // page 0 → last
            key(Qt::Key_F4);   // last → 0
            key(Qt::Key_6);
            key(Qt::Key_2);
            seen << QString("tracked %1 picture %2").arg(dlg.trackedTimerActive()).arg(dlg.pictureTimerActive());
            key(Qt::Key_4);
            seen << QString("tracked %1 picture %2").arg(dlg.trackedTimerActive()).arg(dlg.pictureTimerActive());
            key(Qt::Key_5);
            seen << QString("tactile %1 picture %2").arg(dlg.tactileTimerActive()).arg(dlg.pictureTimerActive());
            key(Qt::Key_1);
            seen << QString("any %1").arg(dlg.tactileTimerActive() || dlg.pictureTimerActive() || dlg.trackedTimerActive());
            key(Qt::Key_4);
        });
        // Each digit entry is followed by the timer states that page leaves, so this list pairs
        // every key with its page and timers in order.
        QCOMPARE(seen, QStringList({"5", "0", "5", "1", "tracked 1 picture 0", "3", "tracked 0 picture 1", "4",
                                    "tactile 1 picture 0", "0", "any 0", "3"}));
        // Closing stops the running picture timer.
        QVERIFY(!dlg.pictureTimerActive());
        // Escape closes with 1 as well.
        QTimer::singleShot(200, [&] { QTest::keyClick(&dlg, Qt::Key_Escape); });
        // update_and_exec_page_calibration opens the dialog on page index 2, the custom body
        // calibration, and returns the exec result; the Escape queued 200 ms earlier closes it.
        QCOMPARE(dlg.update_and_exec_page_calibration(), 1);
        QCOMPARE(dlg.ui.toolBox->currentIndex(), 2);
    }

    void numberOfHands()
    {
        Rig rig;
        // A maximum of 2 caps the spin box. Because the hand count already equals it, the red "max
        // reached" label is shown on opening.
        QVERIFY(rig.start(1, 21, {{"fingertracking max_number_of_hands", "2"}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        QString before, after;
        run(dlg, [&] {
            before = dlg.ui.label_max_error->text();
            rig.sim.clearLog();
            // Lowering the count to 1 clears the label, sends one set and shrinks the hands table
            // to one row.
            dlg.ui.spinBox_numberOfHands->setValue(1);
            after = dlg.ui.label_max_error->text();
        });
        QCOMPARE(dlg.ui.spinBox_numberOfHands->maximum(), 2);
        QCOMPARE(before, QString("<b><font color=red>Max. number of bodies is reached!</font></b>"));
        QVERIFY(after.isEmpty());
        QCOMPARE(rig.sets(), QStringList({"orvena2 set fingertracking number_of_hands 1"}));
        QCOMPARE(dlg.modelSelectedHands->rowCount(), 1);

        // An unreadable maximum gives 4; setting it from the Controller sends nothing.
        QVERIFY(rig.sim.fault("error orvena2 err -1 \"no\" @ orvena2 get fingertracking max_number_of_hands"));
        QVERIFY(rig.sim.setParam("fingertracking number_of_hands", "3"));
        rig.sim.clearLog();
        run(dlg, {});
        QCOMPARE(dlg.ui.spinBox_numberOfHands->maximum(), 4);
        QCOMPARE(dlg.ui.spinBox_numberOfHands->value(), 3);
        QVERIFY(rig.sets().isEmpty());
        // The error for a failed maximum query is logged through rig.events rather than shown in a
        // box.
        QVERIFY(rig.events.texts().contains("Error ln662: Unable to get info maximum number of hands"));
    }

    // The start parameter marks Demo's geometry as calibrated on b02, so Select sends the
    // assignment directly and hand 2's row then shows "Demo VR".
    void selectOwnGeometry()
    {
        Rig rig;
        QVERIFY(rig.start(1, 21, {{"fingertracking hand_geometry_for_body_available b02 " + kDemo, "yes"}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        run(dlg, [&] {
            selectForHand2(dlg, rig, kDemo);
        });
        QCOMPARE(rig.sets(), QStringList({"orvena2 set fingertracking hand_geometry_of_body b02 " + kDemo}));
        QCOMPARE(cell(dlg.modelSelectedHands, 1, 2), QString("Demo VR"));
    }

    // Anna's geometry is hand 1's. Selecting it for hand 2 brings up a box naming both hands,
    // which is answered with OK, and nothing is sent.
    void selectOtherHandsGeometry()
    {
        Rig rig;
        QVERIFY(rig.start());
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        ModalAnswerer answers("QMessageBox");
        run(dlg, [&] {
            answers.answer("OK");
            selectForHand2(dlg, rig, kAnna);
        });
        QCOMPARE(answers.boxTexts().last(), QString("Body cannot be calibrated to hand H2.\nBody is already calibrated to hand H1."));
        QVERIFY(rig.sets().isEmpty());
    }

    // Select for hand 2: the hand's own body is asked before the other hands,
    // except that a hand with a geometry first asks the other hands (they
    // decide whether its assignment is removed).
    void selectQueryOrder_data()
    {
        QTest::addColumn<QString>("assigned");   // hand 2's geometry before
        QTest::addColumn<QString>("geometry");
        QTest::addColumn<bool>("mine");          // the geometry was calibrated on hand 2's body
        QTest::addColumn<QStringList>("queries");
        const QString assignment = "orvena2 get fingertracking hand_geometry_of_body b02";
        // Builds a body query with the body number zero-padded to two digits, so 2 becomes "b02".
        auto body = [](int b, const QString &g) {
            return QString("orvena2 get fingertracking hand_geometry_for_body_available b%1 %2").arg(b, 2, 10, QChar('0')).arg(g);
        };
        // Only when the geometry was calibrated on hand 2's own body does the first body question
        // succeed, and no other hand is asked.
        QTest::newRow("own geometry") << "none" << kDemo << true << QStringList({assignment, body(2, kDemo)});
        QTest::newRow("nobody's geometry") << "none" << kBen << false
                                           << QStringList({assignment, body(2, kBen), body(1, kBen)});
        QTest::newRow("hand 1's geometry") << "none" << kAnna << false
                                           << QStringList({assignment, body(2, kAnna), body(1, kAnna)});
        // Hand 2 already holds Demo, so hand 1 is asked about Ben's geometry before hand 2's own
        // body.
        QTest::newRow("replacing a geometry") << kDemo << kBen << false
                                              << QStringList({assignment, body(1, kBen), body(2, kBen)});
    }
    void selectQueryOrder()
    {
        QFETCH(QString, assigned);
        QFETCH(QString, geometry);
        QFETCH(bool, mine);
        QFETCH(QStringList, queries);
        Rig rig;
        // Hand 2's starting assignment; "none" means it has no geometry.
        QList<QPair<QString, QString>> params{{"fingertracking hand_geometry_of_body b02", assigned}};
        // Only for the own-geometry row is b02 marked as calibrated for the chosen geometry.
        if (mine)
            params << qMakePair("fingertracking hand_geometry_for_body_available b02 " + geometry, QString("yes"));
        QVERIFY(rig.start(1, 21, params));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        ModalAnswerer answers("QMessageBox");
        QStringList lines;
        run(dlg, [&] {
            answers.answer("OK");
            selectForHand2(dlg, rig, geometry);
            lines = rig.lines();
        });
        // The questions up to the first change; the refresh after it asks again.
        QStringList asked;
        // Only hand_geometry_ queries are kept, in the order they were sent, and other gets are
        // skipped.
        for (const QString &l : lines) {
            if (l.startsWith("orvena2 set "))
                break;
            if (l.startsWith("orvena2 get fingertracking hand_geometry_"))
                asked << l;
        }
        QCOMPARE(asked, queries);
    }

    void copyMarkersToUncalibratedHand()
    {
        Rig rig;
        QVERIFY(rig.start());
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        run(dlg, [&] {
            // Ben's geometry belongs to no hand and hand 2's body is not calibrated, so Select
            // copies the geometry's markers into body b02 before assigning it.
            selectForHand2(dlg, rig, kBen);
        });
        // The copy empties the body description, sets the marker count to 0 and then to the
        // geometry's 4, and writes each marker with six decimals. Only after that is the geometry
        // assigned.
        QCOMPARE(rig.sets(), QStringList({"orvena2 set body desc fingertracking b02 \"\"",
                                          "orvena2 set body number_of_marker fingertracking b02 0",
                                          "orvena2 set body number_of_marker fingertracking b02 4",
                                          "orvena2 set body marker fingertracking b02 m01 0.000000 0.000000 0.000000",
                                          "orvena2 set body marker fingertracking b02 m02 61.000000 0.000000 0.000000",
                                          "orvena2 set body marker fingertracking b02 m03 0.000000 46.300000 0.000000",
                                          "orvena2 set body marker fingertracking b02 m04 31.200000 19.800000 15.100000",
                                          "orvena2 set fingertracking hand_geometry_of_body b02 " + kBen}));
        QCOMPARE(cell(dlg.modelSelectedHands, 1, 2), QString("Ben right"));
    }

    void copyRefusals_data()
    {
        QTest::addColumn<QString>("param");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("event");
        // A body that is already calibrated brings up an overwrite question; answering Cancel
        // stops the copy.
        QTest::newRow("calibrated hand, Cancel") << "body calibrated fingertracking b02" << "yes" << "Cancel" << "";
        // A geometry with 31 markers goes over the 30-marker body limit. It is refused with a
        // logged error and no question.
        QTest::newRow("31 markers") << "fingertracking number_of_hand_marker " + kBen << "31" << ""
                                    << "Error: Hand geometry " + kBen + " has 31 markers, a body at most 30";
    }
    void copyRefusals()
    {
        QFETCH(QString, param);
        QFETCH(QString, value);
        QFETCH(QString, answer);
        QFETCH(QString, event);
        Rig rig;
        // Hand 2 has a geometry: the old assignment must survive a refusal too.
        QVERIFY(rig.start(1, 21, {{param, value},
                                  {"fingertracking hand_geometry_of_body b02", kDemo},
                                  {"fingertracking hand_geometry_for_body_available b02 " + kDemo, "yes"}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        ModalAnswerer answers("QMessageBox");
        run(dlg, [&] {
            if (!answer.isEmpty())
                answers.answer(answer);
            selectForHand2(dlg, rig, kBen);
        });
        if (!answer.isEmpty())
            QCOMPARE(answers.boxTexts().last(), QString("Overwrite body calibration data of hand H2?"));
        if (!event.isEmpty())
            QVERIFY(rig.events.texts().contains(event));
        // No set at all is sent for either refusal, so hand 2's earlier Demo assignment is left
        // untouched, as the next line checks.
        QVERIFY(rig.sets().isEmpty());
        QCOMPARE(rig.sim.param("fingertracking hand_geometry_of_body b02"), kDemo);
    }

    void deselectFifthHand()
    {
        Rig rig;
        // The maximum is raised to 6 so that a fifth hand is allowed.
        QVERIFY(rig.start(1, 21, {{"fingertracking max_number_of_hands", "6"}, {"fingertracking number_of_hands", "2"}}));
        // set_par returning 0 is taken as the count change being accepted before the dialog is
        // built.
        QVERIFY(rig.io->set_par("fingertracking number_of_hands 5") == 0);
        QVERIFY(rig.sim.setParam("fingertracking hand_geometry_of_body b05", kDemo));
        QVERIFY(rig.sim.setParam("fingertracking hand_geometry_for_body_available b05 " + kDemo, "yes"));
        rig.sim.clearLog();
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        bool enabled = false;
        run(dlg, [&] {
            // Row 4 is hand H5 (body b05); the Deselect button must be enabled for a hand that has
            // a geometry.
            pick(dlg.ui.tableView_selectedHands_ft, 4);
            enabled = dlg.ui.pushButton_deselect_ft->isEnabled();
            rig.sim.clearLog();
            dlg.ui.pushButton_deselect_ft->click();
        });
        QVERIFY(enabled);
        // Deselecting sends "none" for the hand's body and empties its geometry cell.
        QCOMPARE(rig.sets(), QStringList({"orvena2 set fingertracking hand_geometry_of_body b05 none"}));
        QCOMPARE(cell(dlg.modelSelectedHands, 4, 2), QString());
    }

    void simulateToggleAndOwnUpdates()
    {
        Rig rig;
        QVERIFY(rig.start());
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        QStringList afterFirst;
        run(dlg, [&] {
            // A rebuild with the current cell on a dispatching column sends nothing.
            dlg.ui.tableView_selectedHands_ft->setCurrentIndex(dlg.modelSelectedHands->index(0, 3));
            rig.sim.clearLog();
            dlg.updateModelSelectedHands();
            dlg.updateStatusCalibrated_ft();
            afterFirst = rig.sets();
            const QModelIndex sim = dlg.modelSelectedHands->index(0, 3);
            // Anna's simulate flag starts as "true", so the first click sends "no" and the second
            // sends "yes"; each click flips the stored value.
            emit dlg.ui.tableView_selectedHands_ft->clicked(sim);
            emit dlg.ui.tableView_selectedHands_ft->clicked(sim);
        });
        QVERIFY(afterFirst.isEmpty());
        QCOMPARE(rig.sets(), QStringList({"orvena2 set fingertracking simulate_5finger " + kAnna + " no",
                                          "orvena2 set fingertracking simulate_5finger " + kAnna + " yes"}));
    }

    void renameHand()
    {
        Rig rig;
        QVERIFY(rig.start());
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        run(dlg, [&] {
            rig.sim.clearLog();
            // The first rename is sent with the name quoted. The second contains double quotes, so
            // it is refused and logged, nothing is sent, and the cell keeps "Paul".
            dlg.modelSelectedHands->setData(dlg.modelSelectedHands->index(1, 1), "Paul");
            dlg.modelSelectedHands->setData(dlg.modelSelectedHands->index(1, 1), "Paul \"the hand\"");
        });
        QCOMPARE(rig.sets(), QStringList({"orvena2 set body desc fingertracking b02 \"Paul\""}));
        QCOMPARE(cell(dlg.modelSelectedHands, 1, 1), QString("Paul"));
        QVERIFY(rig.events.texts().join('\n').contains("Error: The name of hand H2"));
    }

    // Each row gives the expected box text and how many sets were sent before the calibration
    // stopped. The checks run in order: hand count, finger set, then the name. After that comes
    // the handedness set, the finger set set and finally the availability query. A fault on a set
    // still counts that set, so a failed handedness gives 1 and the later failures give 2.
    void calibrationChecks_data()
    {
        QTest::addColumn<QString>("hands");
        QTest::addColumn<QString>("fingerSet");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("sent");
        const QString name100(100, 'n');
        // With zero hands, the hand check fails before the name is looked at, even though the name
        // is empty.
        QTest::newRow("no hands") << "0" << "3_finger_AR" << "" << "" << "Please set at least one hand\nSee fingertracking settings dialog" << 0;
        QTest::newRow("no finger set") << "2" << "unknown" << "x" << "" << "Please select a thimble set" << 0;
        QTest::newRow("empty name") << "2" << "3_finger_AR" << "" << "" << "Please select or enter a name for the hand geometry" << 0;
        // 100 characters pass, as the handedness row shows by reaching the handedness set with
        // name100; 101 characters are refused.
        QTest::newRow("101 characters") << "2" << "3_finger_AR" << name100 + "n" << "" << "Maximun length of the hand geometry name is 100 characters" << 0;
        QTest::newRow("double quote") << "2" << "3_finger_AR" << "a\"b" << "" << "The hand geometry name must not contain double quotes or line breaks" << 0;
        QTest::newRow("handedness refused") << "2" << "3_finger_AR" << name100 << "error orvena2 err -1 \"no\" @ orvena2 set fingertracking calibration_handedness" << "Setting of the handedness unsuccessful" << 1;
        QTest::newRow("finger set refused") << "2" << "3_finger_AR" << "x" << "error orvena2 err -1 \"no\" @ orvena2 set fingertracking calibration_thimble_set" << "Setting of the thimble set unsuccessful" << 2;
        QTest::newRow("not available") << "2" << "3_finger_AR" << "x" << "error orvena2 set cal available fingertracking no @ orvena2 get cal available" << "Fingertracking calibration is not available" << 2;
    }
    void calibrationChecks()
    {
        QFETCH(QString, hands);
        QFETCH(QString, fingerSet);
        QFETCH(QString, name);
        QFETCH(QString, fault);
        QFETCH(QString, box);
        QFETCH(int, sent);
        Rig rig;
        QVERIFY(rig.start(1, 21, {{"fingertracking number_of_hands", hands}, {"fingertracking calibration_thimble_set", fingerSet}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        ModalAnswerer answers("QMessageBox");
        run(dlg, [&] {
            // Page 3 is the hand geometry calibration page.
            dlg.ui.toolBox->setCurrentIndex(3);
            dlg.ui.comboBox_geoName_ftc->setEditText(name);
            if (!fault.isEmpty())
                QVERIFY(rig.sim.fault(fault));
            rig.sim.clearLog();
            answers.answer("OK");
            dlg.ui.pushButton_calibrate_ftc->click();
        });
        // Every refusal appears in a box with the same title, and no "orvena2 cal" command is ever
        // sent.
        QCOMPARE(answers.titles().last(), QString("Fingertracking Calibration"));
        QCOMPARE(answers.boxTexts().last(), box);
        QCOMPARE(rig.sets().size(), sent);
        QVERIFY(!rig.sets().join('\n').contains("orvena2 cal"));
    }

    void fingerSetListAndPicture()
    {
        Rig rig;
        // Three finger sets are declared, but the third is reported unavailable, so only two end
        // up in the combo.
        QVERIFY(rig.start(1, 21, {{"fingertracking number_of_thimble_sets", "3"},
                                  {"fingertracking thimble_set t03", "3_FINGER_VR"},
                                  {"fingertracking thimble_set_available 3_FINGER_VR", "no"},
                                  {"fingertracking calibration_handedness", "right"}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        QStringList items;
        bool simEnabled3 = false, simEnabled5 = true, simChecked5 = true;
        run(dlg, [&] {
            QComboBox *sets = dlg.ui.comboBox_fingerSet_ftc;
            for (int i = 0; i < sets->count(); ++i)
                items << sets->itemText(i) + "=" + sets->itemData(i).toString();
            simEnabled3 = dlg.ui.checkBox_3_5_ftc->isEnabled();
            dlg.ui.checkBox_3_5_ftc->setChecked(true);
            sets->setCurrentIndex(sets->findData("5_finger_AR"));
            simEnabled5 = dlg.ui.checkBox_3_5_ftc->isEnabled();
            simChecked5 = dlg.ui.checkBox_3_5_ftc->isChecked();
        });
        // Each item's text is paired with its data key, and the unavailable set is missing from
        // the list.
        QCOMPARE(items, QStringList({"5 fingers AR=5_finger_AR", "3 fingers AR=3_finger_AR"}));
        QVERIFY(simEnabled3);
        // The 5-finger checkbox is enabled only for a three-finger set. Switching to a 5-finger
        // set disables it and also unchecks it.
        QVERIFY(!simEnabled5 && !simChecked5);
        QVERIFY(dlg.ui.radioButton_right_ftc->isChecked());
        // Handedness "right" from the Controller checks the right radio button, and the picture is
        // the right-hand image of the current 5-finger set.
        QCOMPARE(dlg.ui.label_picture_ftc->pixmap()->toImage(), QPixmap(":/res/5_finger_AR_R.png").toImage());
        // Geometry names: sorted, each once, the field starts empty.
        QStringList names;
        for (int i = 0; i < dlg.ui.comboBox_geoName_ftc->count(); ++i)
            names << dlg.ui.comboBox_geoName_ftc->itemText(i);
        QCOMPARE(names, QStringList({"Anna left", "Ben right", "Demo VR"}));
        QCOMPARE(dlg.ui.comboBox_geoName_ftc->currentIndex(), -1);
    }

    void capitalThreeFingerSetAndAnimation()
    {
        Rig rig;
        // An upper-case "3_FINGER_XR" set is still treated as a three-finger set, so the 5-finger
        // checkbox is enabled.
        QVERIFY(rig.start(1, 21, {{"fingertracking thimble_set t02", "3_FINGER_XR"},
                                  {"fingertracking thimble_set_available 3_FINGER_XR", "yes"},
                                  {"fingertracking calibration_thimble_set", "3_FINGER_XR"}}));
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        bool enabled = false;
        QList<int> shown;
        run(dlg, [&] {
            enabled = dlg.ui.checkBox_3_5_ftc->isEnabled();
            dlg.ui.toolBox->setCurrentIndex(3);
            // One picture every 400 ms: 3, 4, 1, 2, ... (the counter names the next one)
            for (int next : {4, 5, 2, 3}) {
                // Trace: when the counter reads 4, picture 3 is shown; at 5, picture 4; after it
                // wraps, a reading of 2 goes with picture 1, and 3 with picture 2. The 30 s
                // timeout only allows for slow machines.
                QTRY_COMPARE_WITH_TIMEOUT(dlg.pictureCounter(), next, 30000);
                const QImage now = dlg.ui.label_pic2_ftc->pixmap()->toImage();
                // The current picture is compared with all four resources; exactly one should
                // match each time, so shown ends with four entries.
                for (int k = 1; k <= 4; ++k)
                    if (now == QPixmap(QString(":/res/calibration%1.png").arg(k)).toImage())
                        shown << k;
            }
        });
        QVERIFY(enabled);
        QCOMPARE(shown, QList<int>({3, 4, 1, 2}));
    }

    void overwriteQuestion()
    {
        Rig rig;
        QVERIFY(rig.start());
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        ModalAnswerer answers("QMessageBox");
        run(dlg, [&] {
            dlg.ui.toolBox->setCurrentIndex(3);
            // Entering the name of an existing geometry brings up an overwrite question. Cancel
            // stops before anything is sent, even the handedness.
            dlg.ui.comboBox_geoName_ftc->setEditText("Ben right");
            rig.sim.clearLog();
            answers.answer("Cancel");
            dlg.ui.pushButton_calibrate_ftc->click();
        });
        QCOMPARE(answers.boxTexts().last(), QString("Overwriting hand geometry 'Ben right'\nContinue?"));
        QVERIFY(rig.sets().isEmpty());
    }

    // A whole hand calibration on a fast clock: from the handedness to the assignment.
    void fullCalibration()
    {
        Rig rig;
        // The two step_pause parameters enable a pause before steps s01 and s02, which appears as
        // two countdown dialogs.
        QVERIFY(rig.start(1, 21, {{"cal step_pause fingertracking s01", "yes 1"}, {"cal step_pause fingertracking s02", "yes 1"}}));
        // setClockScale(100) speeds up the sim's clock so the whole calibration finishes within
        // the test.
        QVERIFY(rig.sim.setClockScale(100));
        int countdowns = 0;
        FingertrackingAdministrationDlg dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
        QTimer keep;
        // Every 20 ms, looks through the top-level widgets, clicks OK on any visible result dialog
        // and presses "Start now" on each visible countdown; '&' is removed because it marks the
        // button's mnemonic.
        QObject::connect(&keep, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *r = qobject_cast<ResultDlg *>(w); r && r->isVisible())
                    r->pushButton_ok->click();
                // The pause before each step: start at once.
                if (w->isVisible() && w->inherits("CountdownDlg"))
                    for (QPushButton *b : w->findChildren<QPushButton *>())
                        if (b->text().remove('&') == "Start now" && b->isVisible()) {
                            ++countdowns;
                            b->click();
                        }
            }
        });
        // The polling timer must run before the Calibrate click, because the calibration's dialogs
        // open while that click is still being handled.
        keep.start(20);
        QString selected;
        run(dlg, [&] {
            dlg.ui.toolBox->setCurrentIndex(3);
            dlg.ui.radioButton_right_ftc->setChecked(true);
            dlg.ui.comboBox_geoName_ftc->setEditText("Dora");
            rig.sim.clearLog();
            dlg.ui.pushButton_calibrate_ftc->click();
            selected = dlg.ui.comboBox_geoName_ftc->currentText();
        });
        const QStringList sets = rig.sets();
        // The first three sets are, in order, the handedness, the default three-finger set and the
        // start command.
        QCOMPARE(sets.value(0), QString("orvena2 set fingertracking calibration_handedness right"));
        QCOMPARE(sets.value(1), QString("orvena2 set fingertracking calibration_thimble_set 3_finger_AR"));
        QCOMPARE(sets.value(2), QString("orvena2 cal fingertracking start"));
        const QString accept = sets.filter("accept_new_calibration").value(0);
        QVERIFY(!accept.isEmpty());
        // The new geometry id is the fourth word of the accept line, at section index 3; the
        // description and then the assignment to body b01 must follow in exactly that order.
        const QString id = accept.section(' ', 3);
        QCOMPARE(sets.mid(sets.indexOf(accept)),
                 QStringList({accept, "orvena2 set fingertracking hand_geometry_desc " + id + " \"Dora\"",
                              "orvena2 set fingertracking hand_geometry_of_body b01 " + id}));
        QVERIFY(rig.events.texts().contains("Fingertracking calibration applied"));
        // Two countdowns, one for each enabled pause, and the s02 pause is queried.
        QCOMPARE(countdowns, 2);
        QVERIFY(rig.sim.receivedLines().contains("orvena2 get cal step_pause fingertracking s02"));
        // After the calibration the name field keeps the new name, and the new id appears in the
        // available geometries.
        QCOMPARE(selected, QString("Dora"));
        QVERIFY(geometryRow(dlg.modelAvailableGeometries, id) >= 0);
    }
};

// QTEST_MAIN creates the application and runs the private slots in declaration order; the moc
// include is needed because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestAdministration)
#include "tst_administration.moc"
