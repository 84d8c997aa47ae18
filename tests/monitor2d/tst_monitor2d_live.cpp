// The monitor while the sim measures: what the views draw from the stream,
// the camera status for the main window's tool bar, measurement start and
// stop, "GlobalEvent", and the display commands of the context menu.

#include "MonitorModeDockWidget.h"
#include "SimMonitor.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QtTest>

namespace {

// Where a view shows image point (x, y) (0..999) of a node.
QPoint viewPoint(MonitorModeWidget *view, CameraNode *node, int x, int y)
{
    // The header takes the fraction t of the drawing height, and image points fill the rest. With
    // drawTop 0, a height of 200 and t = 0.1, y = 500 maps to 20 + 500·180/999 ≈ 110. x spans the
    // full drawing width.
    const double t = node->headerFraction();
    const QPointF local(node->drawLeft() + double(x * node->drawWidth()) / 999.0,
                        node->drawTop() + node->drawHeight() * t + double(y * node->drawHeight()) * (1 - t) / 999.0);
    return view->mapFromScene(node->mapToScene(local));
}

CameraNode *nodeOf(MonitorModeWidget *view, int camera)
{
    // Searches by camera index rather than by position, since drags can change where a camera sits
    // in the view; gives null when the view does not show that camera.
    for (CameraNode *n : view->get_nodes())
        if (n->get_cam_index() == camera)
            return n;
    return nullptr;
}

void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // Same synchronous delivery as in the layout tests, so the view's state is settled when the
    // call returns.
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// The monitor with tab 0 on screen.
bool showTab(SimMonitor &m)
{
    // Tab 0's dock is shown explicitly along with the window. The result is false when the window
    // is not exposed in time, and callers assert on it.
    m.window->show();
    m.master()->get_tab_docks().at(0)->show();
    return QTest::qWaitForWindowExposed(m.window);
}

} // namespace

// Every slot builds its own local SimMonitor, so measurements, bus records and sim parameters
// never carry over between slots or data rows.
class TestMonitorLive : public QObject
{
    Q_OBJECT

private slots:
    void drawsWhatTheCamerasSee();
    void cameraStatusForToolBar_data();
    void cameraStatusForToolBar();
    void measurementStartAndStop_data();
    void measurementStartAndStop();
    void globalEvents_data();
    void globalEvents();
    void gridAndCross();
    void blinking_data();
    void blinking();
    void upsideDown_data();
    void upsideDown();
    void commandsSurviveRebuild_data();
    void commandsSurviveRebuild();
    void lockedConfiguration();
    void windowGestures();
};

// Reflexes appear in the live view where the sim's data put them, follow
// new data, and vanish when the measurement stops.
void TestMonitorLive::drawsWhatTheCamerasSee()
{
    SimMonitor m;
    // Reflexes are given as x and y in 0..999, a size and a fourth field. The colours checked
    // below pair 9 with green, 2 with red and 5 with yellow, and c02's size of 250 draws a large
    // filled circle.
    QVERIFY2(m.start(12, {{"sim 2dmon reflexes c01", "200 300 5 9"},
                          {"sim 2dmon reflexes c02", "700 600 250 2"},
                          {"sim 2dmon reflexes c03", "500 500 5 5"}}),
             qPrintable(m.error));
    QVERIFY(showTab(m));
    MonitorModeWidget *view = m.tab(0)->get_view();
    QVERIFY(m.startMeasurement());
    // The repaint timer runs from measurement start; it is checked off again after the stop.
    QVERIFY(view->repaint_timer_active());
    CameraNode *c1 = nodeOf(view, 0);
    CameraNode *c2 = nodeOf(view, 1);
    CameraNode *c3 = nodeOf(view, 2);
    QVERIFY(waitFor([&] { return c1->get_record().num_reflexes == 1 && c3->get_record().num_reflexes == 1; }));
    QImage image = view->viewport()->grab().toImage();
    // The view must be wider than 100 px for c02's large reflex to cover the point 4 px off its
    // centre.
    QVERIFY2(c2->drawWidth() > 100, "the view is large enough for a circle");
    QVERIFY(colourNear(image, viewPoint(view, c1, 200, 300), Qt::green));
    QVERIFY(colourNear(image, viewPoint(view, c2, 700, 600), Qt::red));
    QVERIFY(colourNear(image, viewPoint(view, c2, 700, 600) + QPoint(4, 4), Qt::red, 0));   // a filled circle
    QVERIFY(colourNear(image, viewPoint(view, c3, 500, 500), Qt::yellow));
    // c01 has no reflex at (700, 600), so that point must not be green; this shows the green found
    // earlier comes from the reflex, not from the node's background.
    QVERIFY(!colourNear(image, viewPoint(view, c1, 700, 600), Qt::green, 3));

    // New data move the reflex.
    QVERIFY(m.sim.setParam(QStringLiteral("sim 2dmon reflexes c03"), QStringLiteral("100 900 5 9")));
    // The wait is on the record itself. The three repaint intervals that follow let the view draw
    // the new data before it is grabbed.
    QVERIFY(waitFor([&] { return c3->get_record().reflexes[0].x == 100.0f; }));
    QTest::qWait(3 * MonitorModeWidget::kRepaintIntervalMs);
    image = view->viewport()->grab().toImage();
    QVERIFY(colourNear(image, viewPoint(view, c3, 100, 900), Qt::green));
    QVERIFY(!colourNear(image, viewPoint(view, c3, 500, 500), Qt::yellow, 3));

    QVERIFY(m.stopMeasurement());
    QVERIFY(!view->repaint_timer_active());
    // After the stop the record's cam_index is reset to -1, and the old reflex is gone from the
    // grabbed image.
    QCOMPARE(c1->get_record().cam_index, -1);
    image = view->viewport()->grab().toImage();
    QVERIFY(!colourNear(image, viewPoint(view, c1, 200, 300), Qt::green, 3));
}

void TestMonitorLive::cameraStatusForToolBar_data()
{
    // pinned overrides c01's aggregated status on the sim. "12 10 0.9 2 0.25" gives the piece
    // 12/10 and code 2. The pinned text with a double blank gives 0/0 and code -1. Minor 10 uses
    // the older queries, which leave the code at -1.
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("pinned");   // aggregated status of c01 as the store holds it, or empty
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");         // aggregated code of camera 0
    QTest::newRow("aggregated status") << 12 << "" << "3/2;0/0;1/1;0/0;" << 0;
    QTest::newRow("older status queries") << 10 << "" << "3/2;0/0;1/1;0/0;" << -1;
    QTest::newRow("aggregated with a double blank") << 12 << "7  5 0.9 1 0.5" << "0/0;0/0;1/1;0/0;" << -1;
    QTest::newRow("aggregated, pinned") << 12 << "12 10 0.9 2 0.25" << "12/10;0/0;1/1;0/0;" << 2;
}

// Every 100 ms while measuring, the ray counts of the present cameras go to
// the camera status tool bar as one text.
void TestMonitorLive::cameraStatusForToolBar()
{
    QFETCH(int, minor);
    QFETCH(QString, pinned);
    QFETCH(QString, text);
    QFETCH(int, code);
    QList<QPair<QString, QString>> params{{"sim 2dmon reflexes c01", "100 100 5 9, 200 200 5 8, 300 300 5 2"},
                                          {"sim 2dmon reflexes c03", "500 500 5 5"}};
    if (!pinned.isEmpty())
        params.append({"status camera_aggregated_status c01", pinned});
    SimMonitor m;
    QVERIFY2(m.start(minor, params), qPrintable(m.error));
    QVERIFY(m.startMeasurement());
    // Waiting for two messages makes sure the timer has ticked at least twice before the last text
    // is checked.
    QVERIFY(waitFor([&] { return m.busTexts(m.camStatus).size() >= 2; }));
    QCOMPARE(m.busTexts(m.camStatus).last(), text);
    const BusSpy::Message last = m.camStatus.messages().last();
    QCOMPARE(last.sender, QStringLiteral("Monitor2dModule"));
    QCOMPARE(last.type, 1);
    QCOMPARE(m.master()->get_status_list().at(0)->aggregated_code, code);
    // From minor 11 the module queries camera_aggregated_status; below 11 it queries
    // number_of_rays instead. Each check proves the other query was not used.
    QCOMPARE(m.linesStartingWith(QStringLiteral("orvena2 get status camera_aggregated_status")).isEmpty(), minor < 11);
    QCOMPARE(m.linesStartingWith(QStringLiteral("orvena2 get status number_of_rays")).isEmpty(), minor >= 11);
    QVERIFY(m.stopMeasurement());
    QVERIFY(!m.master()->status_timer_active());
    // After the stop, 300 ms (three periods of 100 ms) must pass without a new status message.
    const int sent = m.busTexts(m.camStatus).size();
    QTest::qWait(300);
    QCOMPARE(m.busTexts(m.camStatus).size(), sent);
}

void TestMonitorLive::measurementStartAndStop_data()
{
    QTest::addColumn<int>("minor");
    QTest::newRow("protocol 1.12") << 12;
    QTest::newRow("protocol 1.15") << 15;
}

void TestMonitorLive::measurementStartAndStop()
{
    QFETCH(int, minor);
    SimMonitor m;
    QVERIFY2(m.start(minor, {{"camera display_upside_down c02", "yes"}}), qPrintable(m.error));
    MonitorModeMaster *master = m.master();
    // Neither the status timer nor the ranking timer runs before the measurement starts.
    QVERIFY(!master->status_timer_active() && !master->ranking_timer_active());
    m.sim.clearLog();
    m.mainWindow.clear();
    QVERIFY(m.startMeasurement());
    QVERIFY(master->status_timer_active() && master->ranking_timer_active());
    // Start reports one tab change: four cameras per tab, in the order 0..3.
    QCOMPARE(m.busTexts(m.mainWindow, QStringLiteral("Monitor2dTabChanged")),
             QStringList{QStringLiteral("Monitor2dTabChanged 4 0,1,2,3")});
    // Each node asks for its states: both twins of camera 2 show it upside down.
    QVERIFY(master->get_tab_nodes().at(1)->is_flipped());
    QVERIFY(master->get_most_active_nodes().at(1)->is_flipped());
    QVERIFY(!master->get_tab_nodes().at(0)->is_flipped());
    // isOrderedSubsequence only needs these four c01 queries to come in this order; other lines
    // may fall between them.
    QVERIFY(isOrderedSubsequence(m.sim.receivedLines(),
                                 {"orvena2 get camera has_static_reflex_skip c01", "orvena2 get camera static_reflex_skip c01",
                                  "orvena2 get camera has_dynamic_reflex_skip c01",
                                  "orvena2 get camera display_upside_down c01"}));
    m.sim.clearLog();
    QVERIFY(m.stopMeasurement());
    QVERIFY(!master->status_timer_active() && !master->ranking_timer_active());
    // From minor 15 the stop clears every camera's display mark with a single "all no"; older
    // protocols send none.
    QCOMPARE(m.linesStartingWith(QStringLiteral("orvena2 set camera display_mark")),
             minor >= 15 ? QStringList{QStringLiteral("orvena2 set camera display_mark all no")} : QStringList{});
}

// In these rows, type 2 rereads and rebuilds the nodes whatever its text. Type 1 clears the stored
// data. "ActiveConfigurationChanged" rereads with type 0 or 1. The lower-case "new hardware" with
// type 0 does nothing.
void TestMonitorLive::globalEvents_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reread");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<bool>("rebuilt");
    QTest::newRow("configuration changed, type 1") << 1 << "ActiveConfigurationChanged" << true << true << false;
    QTest::newRow("new hardware, type 2") << 2 << "New Hardware" << true << false << true;
    QTest::newRow("type 2, empty text") << 2 << "" << true << false << true;
    QTest::newRow("configuration changed, type 0") << 0 << "ActiveConfigurationChanged" << true << false << false;
    QTest::newRow("other text, type 1") << 1 << "Something else" << false << true << false;
    QTest::newRow("case differs") << 0 << "new hardware" << false << false << false;
}

void TestMonitorLive::globalEvents()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(bool, reread);
    QFETCH(bool, cleared);
    QFETCH(bool, rebuilt);
    SimMonitor m;
    QVERIFY2(m.start(12, {{"sim 2dmon reflexes c01", "200 300 5 9"}}), qPrintable(m.error));
    MonitorModeMaster *master = m.master();
    QVERIFY(m.startMeasurement());
    QVERIFY(waitFor([&] { return master->get_cam_data(0).num_reflexes == 1; }));
    QVERIFY(m.stopMeasurement());
    QTest::qWait(200);   // a datagram already on its way is still stored
    // The data stored before the stop, and any datagram that arrives just after it, are still
    // held.
    QCOMPARE(master->get_cam_data(0).num_reflexes, 1);
    CameraNode *before = master->get_tab_nodes().at(0);
    m.sim.clearLog();
    // transmit_message takes a C string, so the text is passed as Latin-1 bytes kept alive in
    // latin.
    const QByteArray latin = text.toLatin1();
    m.io->transmit_message("GlobalEvent", "ConfigurationModule", type, latin.constData());
    // The number_of_areas query for c01 marks a reread.
    QCOMPARE(!m.linesStartingWith(QStringLiteral("orvena2 get camera number_of_areas c01")).isEmpty(), reread);
    // Either a clear or a rebuild empties camera 0's data.
    QCOMPARE(master->get_cam_data(0).num_reflexes, cleared || rebuilt ? 0 : 1);
    // Only a rebuild replaces the node object; the node count stays four in every row.
    QCOMPARE(master->get_tab_nodes().at(0) != before, rebuilt);
    QCOMPARE(master->get_tab_nodes().size(), 4);
}

// Grid and cross exclude each other, on the tab nodes only; the windows'
// keys G and C do the same as the menu.
void TestMonitorLive::gridAndCross()
{
    SimMonitor m;
    QVERIFY2(m.start(), qPrintable(m.error));
    MonitorModeMaster *master = m.master();
    // Lists the tab nodes in capitals, then the most-active nodes in lower case, two characters
    // per node; four cameras give eight pairs.
    auto state = [&] {
        QString s;
        for (CameraNode *n : master->get_tab_nodes())
            s += QStringLiteral("%1%2 ").arg(n->get_show_grid() ? 'G' : '-').arg(n->get_show_cross() ? 'C' : '-');
        for (CameraNode *n : master->get_most_active_nodes())
            s += QStringLiteral("%1%2 ").arg(n->get_show_grid() ? 'g' : '-').arg(n->get_show_cross() ? 'c' : '-');
        return s.trimmed();
    };
    const QString off = QStringLiteral("-- -- -- -- -- -- -- --");
    QCOMPARE(state(), off);
    master->menu_entry(QStringLiteral("Grid"))->trigger();
    // Grid reaches only the four tab nodes, never the most-active nodes.
    QCOMPARE(state(), QStringLiteral("G- G- G- G- -- -- -- --"));
    master->menu_entry(QStringLiteral("Cross"))->trigger();
    // Cross replaces grid rather than being added to it.
    QCOMPARE(state(), QStringLiteral("-C -C -C -C -- -- -- --"));
    // With cross on, C turns it off and leaves everything off; G then turns grid on just as the
    // menu entry did.
    QTest::keyClick(m.tab(0), Qt::Key_C);
    QCOMPARE(state(), off);
    QTest::keyClick(m.tab(0), Qt::Key_G);
    QCOMPARE(state(), QStringLiteral("G- G- G- G- -- -- -- --"));
    QVERIFY(master->get_grid_shown() && !master->get_cross_shown());
}

void TestMonitorLive::blinking_data()
{
    QTest::addColumn<int>("minor");
    QTest::newRow("protocol 1.15") << 15;
    QTest::newRow("protocol 1.14") << 14;
}

// At most one camera blinks; the measurement stop ends all blinking.
void TestMonitorLive::blinking()
{
    QFETCH(int, minor);
    SimMonitor m;
    QVERIFY2(m.start(minor), qPrintable(m.error));
    MonitorModeMaster *master = m.master();
    QAction *entry = master->menu_entry(QStringLiteral("Display blinking"));
    // The blinking entry is hidden below minor 15.
    QCOMPARE(entry->isVisible(), minor >= 15);
    QVERIFY(m.startMeasurement());
    m.sim.clearLog();
    // Marks the camera's tab node as clicked in window 0, then triggers the entry, which toggles
    // blinking for that camera.
    auto click = [&](int camera) {
        master->set_clicked_camera(master->get_tab_nodes().at(camera), 0);
        entry->trigger();
    };
    // c01 is turned on, then turned off when c03 comes on, and a second click turns c03 off. From
    // minor 15 that gives four set commands; below it, none.
    click(0);
    click(2);
    QVERIFY(master->isCamBlinking(2) == (minor >= 15));
    click(2);
    QStringList expected;
    if (minor >= 15) {
        expected = QStringList{"orvena2 set camera display_mark c01 yes", "orvena2 set camera display_mark c01 no",
                               "orvena2 set camera display_mark c03 yes", "orvena2 set camera display_mark c03 no"};
        QCOMPARE(m.sim.param(QStringLiteral("camera display_mark c03")), QStringLiteral("no"));
    }
    QCOMPARE(m.linesStartingWith(QStringLiteral("orvena2 set camera display_mark")), expected);
    // c02 is left blinking so that the stop has something to end, with one "all no".
    click(1);
    m.sim.clearLog();
    QVERIFY(m.stopMeasurement());
    QCOMPARE(m.linesStartingWith(QStringLiteral("orvena2 set camera display_mark")),
             minor >= 15 ? QStringList{QStringLiteral("orvena2 set camera display_mark all no")} : QStringList{});
    QVERIFY(!master->isCamBlinking(1));
}

void TestMonitorLive::upsideDown_data()
{
    QTest::addColumn<bool>("measuring");
    QTest::addColumn<QString>("before");
    QTest::newRow("measuring, upright") << true << "no";
    QTest::newRow("measuring, upside down") << true << "yes";
    QTest::newRow("not measuring") << false << "no";
}

// The orientation is switched with the measurement stopped around it, and
// only while the Controller measures.
void TestMonitorLive::upsideDown()
{
    QFETCH(bool, measuring);
    QFETCH(QString, before);
    SimMonitor m;
    QVERIFY2(m.start(12, {{"camera display_upside_down c02", before}}), qPrintable(m.error));
    MonitorModeMaster *master = m.master();
    if (measuring)
        QVERIFY(m.startMeasurement());
    m.sim.clearLog();
    // Camera index 1 is c02. The entry's check state shows the sim's current orientation of that
    // camera.
    master->set_clicked_camera(master->get_tab_nodes().at(1), 0);
    QVERIFY(master->menu_entry(QStringLiteral("Display upside down"))->isChecked() == (before == "yes"));
    m.sim.clearLog();
    master->menu_entry(QStringLiteral("Display upside down"))->trigger();
    const QString after = before == "yes" ? QStringLiteral("no") : QStringLiteral("yes");
    if (measuring) {
        // While measuring, the command checks the status, stops tracking, reads and then writes
        // the orientation, and starts tracking again, in that order.
        QVERIFY(isOrderedSubsequence(m.sim.receivedLines(),
                                     {"orvena2 get status active", "orvena2 tracking stop",
                                      "orvena2 get camera display_upside_down c02",
                                      "orvena2 set camera display_upside_down c02 " + after, "orvena2 tracking start"}));
        QCOMPARE(m.sim.param(QStringLiteral("camera display_upside_down c02")), after);
        QCOMPARE(master->get_tab_nodes().at(1)->is_flipped(), after == "yes");
    } else {
        // When not measuring, the command sends neither a tracking command nor any set.
        QVERIFY(m.linesStartingWith(QStringLiteral("orvena2 tracking")).isEmpty());
        QVERIFY(m.linesStartingWith(QStringLiteral("orvena2 set")).isEmpty());
    }
}

void TestMonitorLive::commandsSurviveRebuild_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("param");
    QTest::addColumn<QString>("value");
    QTest::newRow("static reflex suppression") << "Active" << "camera static_reflex_skip c01" << "no";
    QTest::newRow("upside down") << "Display upside down" << "camera display_upside_down c01" << "yes";
}

// A camera added while a command's measurement stop was on makes the
// command's own measurement start rebuild the monitor, which retires the
// clicked node: the command finishes without it.
void TestMonitorLive::commandsSurviveRebuild()
{
    QFETCH(QString, entry);
    QFETCH(QString, param);
    QFETCH(QString, value);
    SimMonitor m;
    QVERIFY2(m.start(), qPrintable(m.error));
    MonitorModeMaster *master = m.master();
    QVERIFY(m.startMeasurement());
    // Node 0 (c01) is clicked first, and then a fifth camera is added on the sim while the
    // measurement runs.
    master->set_clicked_camera(master->get_tab_nodes().at(0), 0);
    QVERIFY(m.sim.setParam(QStringLiteral("camera number_of_cameras"), QStringLiteral("5")));
    master->menu_entry(entry)->trigger();
    // The write still reaches the sim: "Active" sets c01's static_reflex_skip to no, and the
    // upside-down entry sets its display_upside_down to yes.
    QCOMPARE(m.sim.param(param), value);
    QCOMPARE(master->get_tab_nodes().size(), 5);
    // The rebuild gives five tab nodes and clears the clicked node.
    QVERIFY(master->get_clicked_node() == nullptr);
    // The retired nodes go once the event loop runs; the views go on drawing.
    QTest::qWait(100);
    // After the wait, tab 0's view holds the five new nodes.
    QCOMPARE(master->get_tab_windows().at(0)->get_view()->get_nodes().size(), 5);
}

// A locked configuration disables the editing entries at measurement start,
// and opening the menu does not enable them again.
void TestMonitorLive::lockedConfiguration()
{
    SimMonitor m;
    QVERIFY2(m.start(12, {{"config password", "\"secret\""}}), qPrintable(m.error));
    MonitorModeMaster *master = m.master();
    QVERIFY(m.startMeasurement());
    QVERIFY(master->get_config_locked());
    const QStringList entries{"Display upside down", "Active", "Start scan for all enabled cameras",
                              "Edit reflex suppression areas"};
    for (const QString &e : entries)
        QVERIFY2(!master->menu_entry(e)->isEnabled(), qPrintable(e));
    master->set_clicked_camera(master->get_tab_nodes().at(0), 0);
    // With a node clicked, the three availability checks are run directly, and all four entries
    // must still be disabled afterwards.
    master->checkStaticScanAvailable();
    master->check_manual_reflex_edit_available();
    master->check_upsidedown_available();
    for (const QString &e : entries)
        QVERIFY2(!master->menu_entry(e)->isEnabled(), qPrintable(e));
    // The window's E does nothing either.
    m.sim.clearLog();
    // Locked, the E key neither enters edit mode nor sends a tracking command.
    QTest::keyClick(m.tab(0), Qt::Key_E);
    QVERIFY(!master->get_edit_mode());
    QVERIFY(m.linesStartingWith(QStringLiteral("orvena2 tracking")).isEmpty());
}

// Double click, middle click, Escape and the header tool tip in a tab view;
// the most-active view takes none of them but the double click.
void TestMonitorLive::windowGestures()
{
    SimMonitor m;
    QVERIFY2(m.start(), qPrintable(m.error));
    MonitorModeMaster *master = m.master();
    QVERIFY(showTab(m));
    QVERIFY(m.startMeasurement());
    MonitorModeWindow *window = m.tab(0);
    MonitorModeWidget *view = window->get_view();
    QWidget *vp = view->viewport();
    CameraNode *second = nodeOf(view, 1);

    // Middle click: only that camera, and back.
    const QPoint centre = view->mapFromScene(second->sceneBoundingRect().center());
    sendMouse(vp, QEvent::MouseButtonPress, centre, Qt::MiddleButton, Qt::MiddleButton);
    sendMouse(vp, QEvent::MouseButtonRelease, centre, Qt::MiddleButton, Qt::NoButton);
    // Only camera c02 is shown: the info label names it, and its node fills the whole viewport.
    QVERIFY(view->is_one_cam());
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("label_info"))->text(), QStringLiteral("showing only camera c02"));
    QCOMPARE(second->boundingRect().size(), QSizeF(vp->width(), vp->height()));
    QVERIFY(waitFor([&] { return master->get_time_line()->state() != QTimeLine::Running; }));
    // A middle click anywhere, here at (5, 5), returns to the grid once the animation has ended,
    // and the label is emptied.
    sendMouse(vp, QEvent::MouseButtonPress, QPoint(5, 5), Qt::MiddleButton, Qt::MiddleButton);
    sendMouse(vp, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::MiddleButton, Qt::NoButton);
    QVERIFY(!view->is_one_cam());
    QVERIFY(window->findChild<QLabel *>(QStringLiteral("label_info"))->text().isEmpty());

    // The header's tool tip names the camera.
    QVERIFY(waitFor([&] { return master->get_time_line()->state() != QTimeLine::Running; }));
    QTest::qWait(4 * MonitorModeWidget::kRepaintIntervalMs);   // painted in its grid place again
    // The header must have height to be hovered, which holds only once the node is painted back in
    // its grid place.
    QVERIFY(second->get_header_rect().height() > 0);
    const QPoint header = view->mapFromScene(second->mapToScene(second->get_header_rect().center()));
    // Hovering the header sets the tool tip to camHeader; moving on to the node's centre clears
    // it.
    sendMouse(vp, QEvent::MouseMove, header, Qt::NoButton, Qt::NoButton);
    QCOMPARE(view->get_tool_tip(), second->camHeader());
    sendMouse(vp, QEvent::MouseMove, view->mapFromScene(second->sceneBoundingRect().center()), Qt::NoButton,
              Qt::NoButton);
    QVERIFY(view->get_tool_tip().isEmpty());

    // Double click: full screen, and Escape back; it also clears the clicked camera.
    master->set_clicked_camera(second, 0);
    // The double click uses the node centre recorded before the one-camera toggle.
    sendMouse(vp, QEvent::MouseButtonDblClick, centre, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(window->is_fullscreen());
    QVERIFY(master->get_clicked_node() == nullptr);
    // Escape, sent to the window, leaves full screen.
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(!window->is_fullscreen());

    // The most-active view: no one-camera toggle, no tool tip, no drag.
    MonitorModeWidget *ranked = master->get_most_active_window()->get_view();
    // Neither a direct toggle nor the menu entry with the most-active window as source puts the
    // ranked view into one-camera mode.
    master->get_most_active_window()->toggle_one_camera(master->get_most_active_nodes().at(0));
    QVERIFY(!ranked->is_one_cam());
    master->set_clicked_camera(master->get_most_active_nodes().at(0), MonitorModeMaster::kMostActiveWindow);
    master->menu_entry(QStringLiteral("One camera"))->trigger();
    QVERIFY(!ranked->is_one_cam());
}

QTEST_MAIN(TestMonitorLive)
#include "tst_monitor2d_live.moc"
