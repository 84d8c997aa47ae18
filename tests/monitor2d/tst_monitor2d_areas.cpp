// Reflex suppression areas against the sim: edit mode entered and left with
// the operator's answers, areas drawn in the live view and written to the
// Controller, deleting areas, and the static reflex scan end to end.

#include "ModalAnswerer.h"
#include "MonitorModeDockWidget.h"
#include "ReflexArea.h"
#include "ReflexScanResultDlg.h"
#include "SimMonitor.h"
#include "SkipAreaHelper.h"
#include "StartReflexScanWidget.h"

#include <QAction>
#include <QMouseEvent>
#include <QtTest>

using Params = QList<QPair<QString, QString>>;

namespace {

// Builds the event with both the widget-local position and its global position from mapToGlobal,
// and delivers it through sendEvent, so the widget's handler has run before this returns. `button`
// is the button whose state changes; `buttons` is the set held after the event.
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Linear search of the view's nodes by camera index. It returns nullptr when no node has that
// index, and the callers here dereference the result unchecked, so the index must exist in the
// view.
CameraNode *nodeOf(MonitorModeWidget *view, int camera)
{
    for (CameraNode *n : view->get_nodes())
        if (n->get_cam_index() == camera)
            return n;
    return nullptr;
}

// Draws an area over image coordinates (0..1) of a camera in a view.
void drawArea(MonitorModeWidget *view, CameraNode *node, QRectF camera)
{
    // Maps the rectangle in three steps: camera fractions to node-local screen coordinates, then
    // to scene coordinates, then to viewport pixels. For QRectF(0.2, 0.3, 0.4, 0.2) the drag runs
    // from the point at (0.2, 0.3) to the point at (0.6, 0.5) in the image.
    const QRectF screen = node->from_camera_to_screen(camera);
    const QPoint from = view->mapFromScene(node->mapToScene(screen.topLeft()));
    const QPoint to = view->mapFromScene(node->mapToScene(screen.bottomRight()));
    QWidget *vp = view->viewport();
    // A press, two moves with the left button held, and a release make a drag that the view sees
    // as drawing. Events go to the viewport because that is where a QGraphicsView receives mouse
    // input; the midpoint move gives the drag an intermediate step before the end point.
    sendMouse(vp, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(vp, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(vp, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(vp, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Four numbers of an area line "... x1 x2 y1 y2" near the expected ones.
bool areaNear(const QString &line, double x1, double x2, double y1, double y2, double tolerance = 0.01)
{
    // Splits on single spaces and reads the last four words, so any command prefix before the
    // numbers is ignored. For "... c02 t01 0.200 0.600 0.300 0.500" the values are 0.2, 0.6, 0.3
    // and 0.5. A word that is not a number reads as 0. A difference of exactly the tolerance still
    // passes.
    const QStringList w = line.split(QLatin1Char(' '));
    if (w.size() < 4)
        return false;
    const double v[4] = {w.at(w.size() - 4).toDouble(), w.at(w.size() - 3).toDouble(), w.at(w.size() - 2).toDouble(),
                         w.at(w.size() - 1).toDouble()};
    const double e[4] = {x1, x2, y1, y2};
    for (int i = 0; i < 4; ++i)
        if (std::fabs(v[i] - e[i]) > tolerance)
            return false;
    return true;
}

// One area on camera c01, with the numbers in the order x1 x2 y1 y2 that areaNear also uses. It
// covers x 0.1..0.3 and y 0.2..0.4.
QList<QPair<QString, QString>> withAreas()
{
    return {{"camera number_of_areas c01", "1"}, {"camera area c01 t01", "0.100 0.300 0.200 0.400"}};
}

// The monitor measuring, with tab 0 on screen.
bool measureOnScreen(SimMonitor &m)
{
    // The window and tab 0 must be exposed before a measurement starts, because drawArea maps
    // through on-screen geometry. The short-circuit skips starting the measurement when exposure
    // fails. The final wait also requires the view's pending area load to be finished, so edit
    // mode starts from the loaded areas.
    m.window->show();
    m.master()->get_tab_docks().at(0)->show();
    if (!QTest::qWaitForWindowExposed(m.window) || !m.startMeasurement())
        return false;
    MonitorModeWidget *view = m.tab(0)->get_view();
    return waitFor([&] { return view->is_measuring() && !view->areas_pending_flag(); });
}

} // namespace

// Each slot builds its own SimMonitor, so no state carries between tests. Each `_data` slot
// supplies the rows that its test of the same name runs once per row.
class TestMonitorAreas : public QObject
{
    Q_OBJECT

private slots:
    void editModeNeedsMeasurement();
    void leaveEditMode_data();
    void leaveEditMode();
    void measurementStopInEditMode_data();
    void measurementStopInEditMode();
    void shutdownInEditMode();
    void deleteOneCamera_data();
    void deleteOneCamera();
    void deleteAllCameras_data();
    void deleteAllCameras();
    void deleteInEditMode();
    void helpInEditMode();
    void scanMenuAction_data();
    void scanMenuAction();
    void reflexScan_data();
    void reflexScan();
    void scanRefused_data();
    void scanRefused();
};

// Without a measurement running, triggering the edit action is refused. The action stays
// unchecked, Help stays hidden and no tracking command is sent. The log is cleared just before the
// trigger, so only that trigger's lines are checked.
void TestMonitorAreas::editModeNeedsMeasurement()
{
    SimMonitor m;
    QVERIFY2(m.start(), qPrintable(m.error));
    MonitorModeMaster *master = m.master();
    QAction *edit = master->menu_entry(QStringLiteral("Edit reflex suppression areas"));
    m.sim.clearLog();
    edit->trigger();
    QVERIFY(!master->get_edit_mode());
    QVERIFY(!edit->isChecked());
    QVERIFY(!master->menu_entry(QStringLiteral("Help"))->isVisible());
    QVERIFY(m.linesStartingWith(QStringLiteral("orvena2 tracking")).isEmpty());
}

void TestMonitorAreas::leaveEditMode_data()
{
    QTest::addColumn<QString>("answer");
    // The expected lines are prefixes, matched with startsWith, so the coordinates on an area line
    // do not have to match exactly here.
    QTest::addColumn<QStringList>("sets");   // settings while leaving, in order
    // On Yes, camera c02 gets its area count and its area written before its suppression is
    // switched back on. Camera c01's area is unchanged, so c01 only gets its suppression back.
    QTest::newRow("Yes") << "Yes"
                         << QStringList{"orvena2 set camera static_reflex_skip c01 yes",
                                        "orvena2 set camera number_of_areas c02 1",
                                        "orvena2 set camera area c02 t01",
                                        "orvena2 set camera static_reflex_skip c02 yes"};
    QTest::newRow("No") << "No"
                        << QStringList{"orvena2 set camera static_reflex_skip c01 yes",
                                       "orvena2 set camera static_reflex_skip c02 yes"};
    // Cancel sends nothing and stays in edit mode.
    QTest::newRow("Cancel") << "Cancel" << QStringList{};
}

// Entering switches every camera's suppression off around a measurement
// stop; an area drawn on camera 2 is written on Yes, dropped on No, and
// Cancel keeps editing.
void TestMonitorAreas::leaveEditMode()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, sets);
    SimMonitor m;
    QVERIFY2(m.start(12, withAreas()), qPrintable(m.error));
    MonitorModeMaster *master = m.master();
    QVERIFY(measureOnScreen(m));
    QAction *edit = master->menu_entry(QStringLiteral("Edit reflex suppression areas"));
    m.sim.clearLog();
    edit->trigger();
    QVERIFY(master->get_edit_mode());
    QVERIFY(edit->isChecked());
    QVERIFY(master->menu_entry(QStringLiteral("Help"))->isVisible());
    // The filter keeps only tracking and set lines. Entering edit mode stops tracking, switches
    // suppression off for c01 and c02, and starts tracking again.
    QCOMPARE(m.sim.receivedLines().filter(QRegularExpression("^orvena2 (tracking|set)")),
             (QStringList{"orvena2 tracking stop", "orvena2 set camera static_reflex_skip c01 no",
                          "orvena2 set camera static_reflex_skip c02 no", "orvena2 tracking start"}));
    MonitorModeWidget *view = m.tab(0)->get_view();
    QVERIFY(view->is_edit_mode());
    // Node indices are zero-based, while camera names start at c01: index 0 is c01 and index 1 is
    // c02.
    CameraNode *first = nodeOf(view, 0);
    CameraNode *second = nodeOf(view, 1);
    QCOMPARE(first->areaItems().size(), 1);   // the Controller's area, ready to edit
    drawArea(view, second, QRectF(0.2, 0.3, 0.4, 0.2));
    QCOMPARE(second->areaItems().size(), 1);

    // The answer is registered before the trigger because the question box is modal and blocks
    // inside the trigger call.
    ModalAnswerer answerer;
    answerer.answer(answer);
    m.sim.clearLog();
    edit->trigger();
    QVERIFY(answerer.waitForSeen(1));
    QCOMPARE(answerer.texts().first(), QStringLiteral("Static reflex suppression: \nAccept changes?"));
    const QStringList lines = m.sim.receivedLines().filter(QRegularExpression("^orvena2 (tracking|set)"));
    // Cancel must leave everything as it was: nothing sent, still in edit mode, and the drawn area
    // kept.
    if (answer == QLatin1String("Cancel")) {
        QVERIFY(lines.isEmpty());
        QVERIFY(master->get_edit_mode());
        QVERIFY(edit->isChecked());
        QCOMPARE(second->areaItems().size(), 1);
        // Program end in edit mode asks once more.
        answerer.answer(QStringLiteral("No"));
        m.shutdown();
        QCOMPARE(answerer.seen(), 2);
        return;
    }
    QCOMPARE(lines.first(), QStringLiteral("orvena2 tracking stop"));
    QCOMPARE(lines.last(), QStringLiteral("orvena2 tracking start"));
    // Strips the leading stop and trailing start. For the Yes row, 6 lines leave the 4 middle ones
    // compared against `sets`.
    const QStringList middle = lines.mid(1, lines.size() - 2);
    QCOMPARE(middle.size(), sets.size());
    for (int i = 0; i < sets.size(); ++i)
        QVERIFY2(middle.at(i).startsWith(sets.at(i)), qPrintable(middle.at(i)));
    if (answer == QLatin1String("Yes")) {
        // Index 2 is the c02 area line in the Yes row. The drawn rectangle QRectF(0.2, 0.3, 0.4,
        // 0.2) spans x 0.2..0.6 and y 0.3..0.5.
        QVERIFY2(areaNear(middle.at(2), 0.2, 0.6, 0.3, 0.5), qPrintable(middle.at(2)));
        QCOMPARE(m.sim.param(QStringLiteral("camera number_of_areas c02")), QStringLiteral("1"));
        // The cache is read again, so the views show the new area.
        QVERIFY(!m.linesStartingWith(QStringLiteral("orvena2 get camera area c02 t01")).isEmpty());
    }
    QVERIFY(!master->get_edit_mode());
    QVERIFY(!edit->isChecked());
    QVERIFY(!view->is_edit_mode());
    // After edit mode ends, the node no longer holds the editable area items it had while editing.
    QVERIFY(second->areaItems().isEmpty());
    QCOMPARE(m.sim.param(QStringLiteral("camera static_reflex_skip c01")), QStringLiteral("yes"));
    // Tracking runs again after leaving, whether the answer was Yes or No.
    QCOMPARE(m.sim.measurementState(), QStringLiteral("mea"));
}

void TestMonitorAreas::measurementStopInEditMode_data()
{
    QTest::addColumn<bool>("change");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("written");
    QTest::newRow("changes saved") << true << "Yes" << true;
    QTest::newRow("changes dropped") << true << "No" << false;
    // With no drawn change, no question is expected. The empty answer means no answer is
    // registered.
    QTest::newRow("no changes: no question") << false << "" << false;
}

// A measurement stopped by someone else ends edit mode, asking once about
// unsaved areas.
void TestMonitorAreas::measurementStopInEditMode()
{
    QFETCH(bool, change);
    QFETCH(QString, answer);
    QFETCH(bool, written);
    SimMonitor m;
    QVERIFY2(m.start(12, withAreas()), qPrintable(m.error));
    MonitorModeMaster *master = m.master();
    QVERIFY(measureOnScreen(m));
    master->toggle_edit_mode();
    QVERIFY(master->get_edit_mode());
    MonitorModeWidget *view = m.tab(0)->get_view();
    // Drawing on camera 0 adds a second area to c01's existing one. That is why a saved change
    // makes the c01 area count 2, below.
    if (change)
        drawArea(view, nodeOf(view, 0), QRectF(0.5, 0.5, 0.2, 0.2));
    ModalAnswerer answerer;
    if (!answer.isEmpty())
        answerer.answer(answer);
    m.sim.clearLog();
    // The stop comes from the sim side rather than from the monitor's menu.
    QVERIFY(m.stopMeasurement());
    if (!answer.isEmpty()) {
        QVERIFY(answerer.waitForSeen(1));
        QCOMPARE(answerer.titles().first(), QStringLiteral("Orvena2"));
        QCOMPARE(answerer.texts().first(), QStringLiteral("Static reflex suppression is changed. \nSave changes?"));
    }
    // The stop reaches the window through the event loop: edit mode ends,
    // after the question if there is one.
    QTRY_VERIFY_WITH_TIMEOUT(!master->get_edit_mode(), 30000);
    // A count of zero in the unchanged row shows that no question was asked.
    QCOMPARE(answerer.seen(), answer.isEmpty() ? 0 : 1);
    QVERIFY(!master->menu_entry(QStringLiteral("Edit reflex suppression areas"))->isChecked());
    QVERIFY(!master->menu_entry(QStringLiteral("Help"))->isVisible());
    QCOMPARE(m.linesStartingWith(QStringLiteral("orvena2 set camera number_of_areas c01")).size(), written ? 1 : 0);
    // When the change is dropped, the Controller keeps the single area from withAreas.
    QCOMPARE(m.sim.param(QStringLiteral("camera number_of_areas c01")), written ? QStringLiteral("2") : QStringLiteral("1"));
    // Suppression is switched back on in every row, saved or not.
    QCOMPARE(m.sim.param(QStringLiteral("camera static_reflex_skip c01")), QStringLiteral("yes"));
}

// At program end in edit mode the measurement is stopped, the question is
// asked, and the measurement runs again.
void TestMonitorAreas::shutdownInEditMode()
{
    SimMonitor m;
    QVERIFY2(m.start(12, withAreas()), qPrintable(m.error));
    QVERIFY(measureOnScreen(m));
    m.master()->toggle_edit_mode();
    MonitorModeWidget *view = m.tab(0)->get_view();
    // Camera index 1 is c02, which has no area before, so saving writes an area count of 1.
    drawArea(view, nodeOf(view, 1), QRectF(0.1, 0.1, 0.3, 0.3));
    ModalAnswerer answerer;
    answerer.answer(QStringLiteral("Yes"));
    m.sim.clearLog();
    m.shutdown();
    QCOMPARE(answerer.seen(), 1);
    // The lines must appear in this order, with other lines allowed between them.
    QVERIFY(isOrderedSubsequence(m.sim.receivedLines(),
                                 {"orvena2 tracking stop", "orvena2 set camera number_of_areas c02 1",
                                  "orvena2 tracking start"}));
    QCOMPARE(m.sim.measurementState(), QStringLiteral("mea"));
}

void TestMonitorAreas::deleteOneCamera_data()
{
    QTest::addColumn<int>("camera");
    QTest::addColumn<bool>("measuring");
    QTest::addColumn<QString>("answer");
    // Each row is expected to show exactly one box. It is either the confirmation or an
    // information box that refuses the deletion.
    QTest::addColumn<QString>("box");       // text of the box shown
    QTest::addColumn<QStringList>("lines"); // tracking and settings sent

    QTest::newRow("confirmed while measuring")
        << 0 << true << "Yes" << "Delete all reflex suppression areas of camera c01?"
        << QStringList{"orvena2 tracking stop", "orvena2 set camera number_of_areas c01 0", "orvena2 tracking start"};
    // Without a measurement there is no tracking stop and start around the write.
    QTest::newRow("confirmed, not measuring") << 0 << false << "Yes"
                                              << "Delete all reflex suppression areas of camera c01?"
                                              << QStringList{"orvena2 set camera number_of_areas c01 0"};
    QTest::newRow("declined") << 0 << true << "No" << "Delete all reflex suppression areas of camera c01?"
                              << QStringList{};
    // Index 2 is camera c03 and index 3 is c04. The row names describe their suppression as off
    // and as not available at all. Neither row sends anything.
    QTest::newRow("suppression off") << 2 << true << "OK"
                                     << "Static reflex suppression is not active.\nPlease activate it before running "
                                        "this procedure"
                                     << QStringList{};
    QTest::newRow("no suppression at all") << 3 << true << "OK"
                                           << "Static reflex suppression is not active.\nPlease activate it before "
                                              "running this procedure"
                                           << QStringList{};
    // Camera c02 has suppression on but no areas in withAreas.
    QTest::newRow("no areas") << 1 << true << "OK" << "No areas defined for camera c02. Nothing to delete"
                              << QStringList{};
}

void TestMonitorAreas::deleteOneCamera()
{
    QFETCH(int, camera);
    QFETCH(bool, measuring);
    QFETCH(QString, answer);
    QFETCH(QString, box);
    QFETCH(QStringList, lines);
    SimMonitor m;
    QVERIFY2(m.start(12, withAreas()), qPrintable(m.error));
    MonitorModeMaster *master = m.master();
    if (measuring)
        QVERIFY(m.startMeasurement());
    // Makes the chosen node the target of the context-menu deletion.
    master->set_clicked_camera(master->get_tab_nodes().at(camera), 0);
    ModalAnswerer answerer;
    answerer.answer(answer);
    m.sim.clearLog();
    master->menu_entry(QStringLiteral("Delete all reflex suppression areas"))->trigger();
    QCOMPARE(answerer.seen(), 1);
    QCOMPARE(answerer.texts().first(), box);
    QCOMPARE(m.sim.receivedLines().filter(QRegularExpression("^orvena2 (tracking|set)")), lines);
    // Only the rows that send lines delete anything; the refusal rows leave c01's single area in
    // place.
    QCOMPARE(m.sim.param(QStringLiteral("camera number_of_areas c01")),
             lines.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
}

void TestMonitorAreas::deleteAllCameras_data()
{
    QTest::addColumn<Params>("params");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("sets");
    QTest::addColumn<QStringList>("errors");
    using P = QList<QPair<QString, QString>>;
    // Switches suppression on for c03 and gives areas to c01..c03, so three cameras are eligible.
    const P three{{"camera static_reflex_skip c03", "yes"},
                  {"camera number_of_areas c01", "1"},
                  {"camera number_of_areas c02", "2"},
                  {"camera number_of_areas c03", "1"}};
    QTest::newRow("three cameras") << three << "" << "Delete all reflex suppression areas of all cameras?"
                                   << QStringList{"orvena2 set camera number_of_areas c01 0",
                                                  "orvena2 set camera number_of_areas c02 0",
                                                  "orvena2 set camera number_of_areas c03 0"}
                                   << QStringList{};
    // One refused write does not stop the others. All three commands are still sent, and one error
    // names c02.
    QTest::newRow("the second refuses") << three << "orvena2 set camera number_of_areas c02"
                                        << "Delete all reflex suppression areas of all cameras?"
                                        << QStringList{"orvena2 set camera number_of_areas c01 0",
                                                       "orvena2 set camera number_of_areas c02 0",
                                                       "orvena2 set camera number_of_areas c03 0"}
                                        << QStringList{"Error: Unable to delete reflex suppression areas of camera c02"};
    // With suppression off on both cameras, a different refusal text is shown and nothing is sent.
    QTest::newRow("no camera enabled") << P{{"camera static_reflex_skip c01", "no"},
                                           {"camera static_reflex_skip c02", "no"}}
                                       << ""
                                       << "No camera has static reflex suppression activated.\nPlease activate it "
                                          "before running this procedure"
                                       << QStringList{} << QStringList{};
    QTest::newRow("no areas") << P{} << "" << "No reflex suppression areas defined.\nNothing to delete"
                              << QStringList{} << QStringList{};
}

void TestMonitorAreas::deleteAllCameras()
{
    QFETCH(Params, params);
    QFETCH(QString, fault);
    QFETCH(QString, box);
    QFETCH(QStringList, sets);
    QFETCH(QStringList, errors);
    SimMonitor m;
    QVERIFY2(m.start(12, params), qPrintable(m.error));
    MonitorModeMaster *master = m.master();
    QVERIFY(m.startMeasurement());
    // Makes the sim refuse the command given in `fault`, which produces the error text expected in
    // that row.
    if (!fault.isEmpty())
        QVERIFY(m.sim.fault(QStringLiteral("error orvena2 err -9 \"refused\" @ ") + fault));
    ModalAnswerer answerer;
    // The confirmation box takes Yes; the information boxes take OK.
    answerer.answer(box.startsWith(QLatin1String("Delete")) ? QStringLiteral("Yes") : QStringLiteral("OK"));
    m.sim.clearLog();
    // The standard bus is cleared so only errors from this deletion are compared.
    m.standard.clear();
    master->menu_entry(QStringLiteral("Delete all reflex suppression areas for all enabled cameras"))->trigger();
    QCOMPARE(answerer.texts(), QStringList{box});
    QCOMPARE(m.linesStartingWith(QStringLiteral("orvena2 set")), sets);
    QCOMPARE(m.busTexts(m.standard, QStringLiteral("Error")), errors);
    if (!sets.isEmpty()) {
        // The deletions sit between a tracking stop and a start.
        QVERIFY(isOrderedSubsequence(m.sim.receivedLines(),
                                     {"orvena2 tracking stop", sets.first(), sets.last(), "orvena2 tracking start"}));
        // Camera c03 is checked because it is written after the refused c02 write.
        QCOMPARE(m.sim.param(QStringLiteral("camera number_of_areas c03")), QStringLiteral("0"));
    }
}

// In edit mode the deletions only clear the areas being edited: nothing is
// sent until edit mode is left with Yes. The cameras the Controller counts
// beyond the nodes that exist are left alone.
void TestMonitorAreas::deleteInEditMode()
{
    SimMonitor m;
    QVERIFY2(m.start(12, withAreas()), qPrintable(m.error));
    MonitorModeMaster *master = m.master();
    QVERIFY(measureOnScreen(m));
    master->toggle_edit_mode();
    CameraNode *first = master->get_tab_nodes().at(0);
    QCOMPARE(first->areaItems().size(), 1);
    // Selects c01's node for the single-camera deletion.
    master->set_clicked_camera(first, 0);
    m.sim.clearLog();
    master->menu_entry(QStringLiteral("Delete all reflex suppression areas"))->trigger();
    QVERIFY(first->areaItems().isEmpty());
    // The deletion is only held in the node as a pending change.
    QVERIFY(first->has_reflex_changes());
    QVERIFY(m.linesStartingWith(QStringLiteral("orvena2 set")).isEmpty());

    // Raising the Controller's camera count above the number of nodes shows that the all-cameras
    // deletion only touches existing nodes. The value is set back to 4 before leaving edit mode.
    QVERIFY(m.sim.setParam(QStringLiteral("camera number_of_cameras"), QStringLiteral("9")));
    master->menu_entry(QStringLiteral("Delete all reflex suppression areas for all enabled cameras"))->trigger();
    for (CameraNode *n : master->get_tab_nodes())
        QVERIFY(n->has_reflex_changes() || !n->has_static_reflex_cached());
    QVERIFY(m.linesStartingWith(QStringLiteral("orvena2 set")).isEmpty());
    QVERIFY(m.sim.setParam(QStringLiteral("camera number_of_cameras"), QStringLiteral("4")));

    ModalAnswerer answerer;
    answerer.answer(QStringLiteral("Yes"));
    master->toggle_edit_mode();
    // Leaving with Yes writes c01 with zero areas. No area line follows because there is no area
    // left to send.
    QCOMPARE(m.sim.param(QStringLiteral("camera number_of_areas c01")), QStringLiteral("0"));
    QVERIFY(m.linesStartingWith(QStringLiteral("orvena2 set camera area")).isEmpty());
}

void TestMonitorAreas::helpInEditMode()
{
    SimMonitor m;
    QVERIFY2(m.start(), qPrintable(m.error));
    QVERIFY(measureOnScreen(m));
    m.master()->toggle_edit_mode();
    QAction *help = m.master()->menu_entry(QStringLiteral("Help"));
    QVERIFY(help->isVisible());
    // The answerer is given "HelpDialog" and closes that window with Exit. The test then checks
    // the window's title.
    ModalAnswerer answerer("HelpDialog");
    answerer.answer(QStringLiteral("Exit"));
    help->trigger();
    QCOMPARE(answerer.titles(), QStringList{QStringLiteral("Reflex Suppression Area Edit Mode Help")});
}

void TestMonitorAreas::scanMenuAction_data()
{
    // `minor` is the first argument to m.start. The row with 8 is the one named for protocol 1.8.
    QTest::addColumn<int>("minor");
    QTest::addColumn<Params>("params");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("tip");
    using P = QList<QPair<QString, QString>>;
    // This text must match the action's status tip character for character.
    const QString none = QStringLiteral("There is no camera with enabled static reflex supression. Enable this option "
                                        "using Settings -> Cameras.");
    QTest::newRow("a camera with suppression on") << 12 << P{} << true
                                                  << "Start static reflex scan for all enabled cameras";
    QTest::newRow("suppression available but off") << 12
                                                   << P{{"camera static_reflex_skip c01", "no"},
                                                        {"camera static_reflex_skip c02", "no"}}
                                                   << false << none;
    QTest::newRow("locked configuration") << 12 << P{{"config password", "\"secret\""}} << false
                                          << "Function is not available due to locked configuration. Unlock by using "
                                             "Orvena2 -> Configurations.";
    QTest::newRow("protocol 1.8 is never locked") << 8 << P{{"config password", "\"secret\""}} << true
                                                  << "Start static reflex scan for all enabled cameras";
    // An unreadable camera count disables the action, with its own tip.
    QTest::newRow("camera count unreadable") << 12 << P{{"camera number_of_cameras", "x"}} << false
                                             << "Error while receiving number of cameras";
}

// The "&Calibration" action re-evaluates itself whenever a property of it
// changes, as when the monitor sets its enabled state.
void TestMonitorAreas::scanMenuAction()
{
    QFETCH(int, minor);
    QFETCH(Params, params);
    QFETCH(bool, enabled);
    QFETCH(QString, tip);
    SimMonitor m;
    QVERIFY2(m.start(minor, params), qPrintable(m.error));
    QAction *action = m.module->get_scan_widget()->getMenuAction();
    // Before any property change, the action is left enabled because nothing has been evaluated
    // yet.
    QVERIFY(action->isEnabled());   // nothing is evaluated at start
    // Setting the property to true and then false makes it change twice, which triggers the
    // re-evaluation. The end state comes from that evaluation, not from the false that was set
    // last.
    action->setEnabled(true);
    action->setEnabled(false);
    QCOMPARE(action->isEnabled(), enabled);
    QCOMPARE(action->statusTip(), tip);
    // The context menu entry follows the cameras too.
    m.master()->checkStaticScanAvailable();
    // Only the "off" row has c01 switched off. `params.value(0)` gives an empty pair for an empty
    // list, so only the row with the unreadable count fails the second test. The locked row
    // therefore still expects the context entry enabled.
    const bool anyOn = !params.contains({"camera static_reflex_skip c01", "no"});
    QCOMPARE(m.master()->menu_entry(QStringLiteral("Start scan for all enabled cameras"))->isEnabled(),
             anyOn && params.value(0).first != QLatin1String("camera number_of_cameras"));
}

void TestMonitorAreas::reflexScan_data()
{
    QTest::addColumn<bool>("measuringBefore");
    QTest::addColumn<QString>("end");   // how the result dialog ends
    // Both stopped rows start without a measurement, so the end state must return to "none".
    QTest::newRow("stopped, accepted") << false << "accept";
    QTest::newRow("stopped, rejected") << false << "reject";
    QTest::newRow("measuring, accepted") << true << "accept";
    QTest::newRow("measuring, closed") << true << "close";
}

// The scan with a fast clock: the Controller's scanned areas are shown with
// the suppression off during the review; accepting takes them over for the
// cameras whose suppression is on; the measurement ends as it was.
void TestMonitorAreas::reflexScan()
{
    QFETCH(bool, measuringBefore);
    QFETCH(QString, end);
    SimMonitor m;
    // Sets scanned reflexes on three cameras. c02 gets two comma-separated entries, which matches
    // the 8 scanned corners checked below, 4 for each of its two areas.
    QVERIFY2(m.start(12, {{"sim 2dmon static_reflexes c01", "300 300 10 9"},
                          {"sim 2dmon static_reflexes c02", "600 600 10 9, 100 800 10 9"},
                          {"sim 2dmon static_reflexes c03", "500 500 10 9"}}),
             qPrintable(m.error));
    // Runs the sim clock 100 times faster so the scan finishes within the test's waits.
    QVERIFY(m.sim.setClockScale(100));
    MonitorModeMaster *master = m.master();
    if (measuringBefore)
        QVERIFY(m.startMeasurement());
    m.sim.clearLog();
    // The main window bus is cleared so menuSwitches sees only this scan's messages.
    m.mainWindow.clear();
    m.module->get_scan_widget()->getMenuAction()->trigger();

    ReflexScanResultDlg *dialog = master->get_scan_result_dialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // The dialog is not modal, so the trigger returns while the review is still open. By then the
    // scan itself is no longer active.
    QVERIFY(!dialog->isModal());
    QVERIFY(!master->isStaticReflexScanActive());
    QCOMPARE(m.busTexts(m.standard, QStringLiteral("static reflex scan")),
             QStringList{QStringLiteral("static reflex scan started")});
    // Collects, in order, the types of the messages the master sends to the main window. One is
    // expected when the review opens and a second when it ends.
    auto menuSwitches = [&] {
        QList<int> types;
        for (const BusSpy::Message &msg : m.mainWindow.messages())
            if (msg.sender == QLatin1String("Orvena2MonitorModeMaster"))
                types << msg.type;
        return types;
    };
    QCOMPARE(menuSwitches(), QList<int>{0});
    QVERIFY(!m.linesStartingWith(QStringLiteral("orvena2 cal reflex_scan start")).isEmpty());
    // The review: measuring, suppression off where it was on, scanned areas shown, cameras locked.
    QCOMPARE(m.sim.measurementState(), QStringLiteral("mea"));
    QCOMPARE(m.sim.param(QStringLiteral("camera static_reflex_skip c01")), QStringLiteral("no"));
    QCOMPARE(m.sim.param(QStringLiteral("camera static_reflex_skip c02")), QStringLiteral("no"));
    CameraNode *second = master->get_tab_nodes().at(1);
    QVERIFY(second->shows_scan_data());
    QVERIFY(second->fake_reflex());
    QCOMPARE(second->get_scanned_corners().size(), 8);
    QVERIFY(!second->isEnabled());
    // Index 2 is c03, whose suppression is not switched on in these params. It shows no fake
    // reflex and gets no accept line.
    QVERIFY(!master->get_tab_nodes().at(2)->fake_reflex());

    m.sim.clearLog();
    if (end == QLatin1String("accept"))
        dialog->accept();
    else if (end == QLatin1String("reject"))
        dialog->reject();
    else
        dialog->close();
    // Closing the dialog is treated as rejecting: no accept lines are sent and the scan is
    // reported as discarded.
    const bool accepted = end == QLatin1String("accept");
    QCOMPARE(m.linesStartingWith(QStringLiteral("orvena2 set camera accept_scanned_areas")),
             (accepted ? QStringList{"orvena2 set camera accept_scanned_areas c01",
                                     "orvena2 set camera accept_scanned_areas c02"}
                       : QStringList{}));
    QCOMPARE(m.busTexts(m.standard, QStringLiteral("static reflex scan")).last(),
             accepted ? QStringLiteral("static reflex scan applied") : QStringLiteral("static reflex scan discarded"));
    QCOMPARE(menuSwitches(), (QList<int>{0, 1}));
    // Suppression is switched back on whether the scan was accepted or not.
    QCOMPARE(m.sim.param(QStringLiteral("camera static_reflex_skip c01")), QStringLiteral("yes"));
    QCOMPARE(m.sim.param(QStringLiteral("camera static_reflex_skip c02")), QStringLiteral("yes"));
    // Camera c02 has no areas before the scan, so only accepting gives it the two scanned ones.
    QCOMPARE(m.sim.param(QStringLiteral("camera number_of_areas c02")), accepted ? QStringLiteral("2") : QStringLiteral("0"));
    // The measurement returns to the state it had before the scan.
    QCOMPARE(m.sim.measurementState(), measuringBefore ? QStringLiteral("mea") : QStringLiteral("none"));
    QVERIFY(second->isEnabled());
    QVERIFY(!second->shows_scan_data());
    QVERIFY(!second->fake_reflex());
    // The master drops its pointer to the dialog once the review ends.
    QVERIFY(master->get_scan_result_dialog() == nullptr);
    if (accepted) {
        // The cache holds the new areas: camera 2's first one lies around its reflex at 600.
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Reads area 0 of camera index 1 (c02) from the master's cache into the four outputs,
        // which are in image fractions.
        master->skip_area_helper()->getSkipArea(1, 0, x0, y0, x1, y1);
        QVERIFY(x0 < 0.6f && x1 > 0.6f && y0 < 0.6f && y1 > 0.6f);
    }
}

void TestMonitorAreas::scanRefused_data()
{
    QTest::addColumn<Params>("params");
    // Each row expects either a box or a message on the event display, and never both.
    QTest::addColumn<QString>("box");       // the information box, or empty
    QTest::addColumn<QString>("message");   // to the event display, or empty
    using P = QList<QPair<QString, QString>>;
    QTest::newRow("no scan on the Controller") << P{{"cal available reflex_scan", "no"}} << ""
                                               << "static reflex scan not available";
    QTest::newRow("locked configuration") << P{{"config password", "\"secret\""}}
                                          << "Function is not available due to locked configuration. \nUnlock by "
                                             "using Orvena2 -> Configurations."
                                          << "";
}

void TestMonitorAreas::scanRefused()
{
    QFETCH(Params, params);
    QFETCH(QString, box);
    QFETCH(QString, message);
    SimMonitor m;
    QVERIFY2(m.start(12, params), qPrintable(m.error));
    ModalAnswerer answerer;
    // The fallback answers any box with OK, so an unexpected box cannot block the test. The list
    // of texts then shows whether one appeared.
    answerer.setFallback(QStringLiteral("OK"));
    m.sim.clearLog();
    // Runs the checks that come before a scan. Both rows must stop there.
    m.module->get_scan_widget()->update_and_exec();
    QCOMPARE(answerer.texts(), box.isEmpty() ? QStringList{} : QStringList{box});
    QCOMPARE(m.busTexts(m.standard, QStringLiteral("static reflex scan")),
             message.isEmpty() ? QStringList{} : QStringList{message});
    // A refused scan sends no calibration command and opens no result dialog.
    QVERIFY(m.linesStartingWith(QStringLiteral("orvena2 cal")).isEmpty());
    QVERIFY(m.master()->get_scan_result_dialog() == nullptr);
}

// Generates main() with an application object for these widget tests. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMonitorAreas)
#include "tst_monitor2d_areas.moc"
