// The module and the layout of the camera windows against the sim: the
// plug-in as the main window loads it, tabs and cameras per tab (stored on
// the Controller), camera order and its preferences file, the most-active
// ranking and missing cameras.

#include "HelpDialog.h"
#include "MonitorModeDockWidget.h"
#include "SimMonitor.h"
#include "StartReflexScanWidget.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPluginLoader>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QtTest>

namespace {

// Builds the preferences file path inside the SimMonitor's own home folder. Tests that seed the
// file before start use the same path as tests that read it back after a drop or a shutdown, so
// both sides must agree on it.
QString prefsPath(const SimMonitor &m)
{
    return m.home.path() + QStringLiteral("/.BEX/Orvena2/modules/monitor2dof/v2.3.1/config/monitor2d-preferences.xml");
}

// Creates any missing parent folders first, then opens and writes the file. It returns true only
// when every byte was written; a failed open or a short write returns false, and the callers turn
// that into a failed QVERIFY.
bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(content) == content.size();
}

// Gives an empty array when the file cannot be opened, so a missing preferences file makes the
// later contains and startsWith checks fail rather than stop the run.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds the event with the global position mapped from the widget and delivers it with sendEvent,
// which is synchronous. The view's drag or one-camera state can therefore be checked on the very
// next line.
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Copies a QVector into a QList of the same ints, so camera orders can be compared with QCOMPARE
// against QList literals of one type.
QList<int> asList(const QVector<int> &v)
{
    return QList<int>(v.begin(), v.end());
}

} // namespace

// Every slot that needs the sim builds its own local SimMonitor, so no sim process, window, bus
// record or home folder carries over between test functions or data rows.
class TestMonitorLayout : public QObject
{
    Q_OBJECT

private slots:
    void pluginLoads();
    void guiElements_data();
    void guiElements();
    void camerasPerTab_data();
    void camerasPerTab();
    void squeezedDockKeepsHeadersReadable();
    void sliderStoresOnController_data();
    void sliderStoresOnController();
    void tabsComeAndGo();
    void dragSwapsAndRestores();
    void preferencesFile_data();
    void preferencesFile();
    void preferencesWriteFailure();
    void mostActiveRanking();
    void missingCameras();
    void helpDialog();
};

// The built plug-in answers the module interface and offers its elements.
void TestMonitorLayout::pluginLoads()
{
    // The path comes from the ORVENA_BIN_DIR environment variable. When the variable is unset,
    // qEnvironmentVariable gives an empty string, the path starts at "/plugins", and the exists
    // check fails with that path printed.
    const QString path = qEnvironmentVariable("ORVENA_BIN_DIR") + QStringLiteral("/plugins/libmonitor2d_plugin.so");
    QVERIFY2(QFile::exists(path), qPrintable(path));
    QPluginLoader loader(path);
    // The interface id is compared from the plug-in's metadata before instance() is called, so a
    // plug-in built against another interface is reported by its IID rather than by a failed cast.
    QCOMPARE(loader.metaData().value(QStringLiteral("IID")).toString(), QStringLiteral(ModuleInterface_iid));
    QObject *object = loader.instance();
    QVERIFY2(object, qPrintable(loader.errorString()));
    auto *module = qobject_cast<ModuleInterface *>(object);
    QVERIFY(module);
    QCOMPARE(module->get_module_name(), QStringLiteral("GUI Monitor 2DOF"));
    QCOMPARE(module->get_module_version(), QStringLiteral("v2.3.1"));

    // This part drives the loaded instance by hand instead of through SimMonitor::start. The sim
    // is started with the fixed seed, the link is connected, and protocol 1.12 is set in the
    // version record before the record is handed to the module.
    SimMonitor m;
    QVERIFY2(m.sim.start({QStringLiteral("--seed"), QStringLiteral(MONITOR_SEED)}), qPrintable(m.sim.lastError()));
    QVERIFY(m.connectLink());
    m.versions.protocol_version = VersionInfo(1, 12, 0);
    QMainWindow window;
    // The four parameters give the module the IO manager, the window that parents its docks, the
    // version record and operator mode. All four are set before get_gui_elements is asked for the
    // elements.
    module->set_param(QStringLiteral("CommandManager"), QVariant::fromValue<IOManager *>(m.io.get()));
    module->set_param(QStringLiteral("ModuleParent"), QVariant::fromValue<QWidget *>(&window));
    module->set_param(QStringLiteral("BackendVersions"), QVariant::fromValue<BackendVersions *>(&m.versions));
    module->set_param(QStringLiteral("ObserverMode"), QVariant(false));
    const QList<_GuiElement *> elements = module->get_gui_elements();
    // With ObserverMode false the module offers two elements, the calibration entry first and the
    // display dock second; guiElements checks the observer case.
    QCOMPARE(elements.size(), 2);
    QCOMPARE(elements.at(0)->menu_name, QStringLiteral("&Calibration"));
    QCOMPARE(elements.at(1)->menu_name, QStringLiteral("&Display"));
    QVERIFY(qobject_cast<QDockWidget *>(elements.at(1)->widget));
    // Shutdown happens in two calls, about_to_exit_module and then exit_module, and both are
    // called before the window and the SimMonitor go out of scope.
    module->about_to_exit_module();
    module->exit_module();
}

// Runs guiElements once in operator mode and once in observer mode.
void TestMonitorLayout::guiElements_data()
{
    QTest::addColumn<bool>("observer");
    QTest::newRow("operator") << false;
    QTest::newRow("observer") << true;
}

void TestMonitorLayout::guiElements()
{
    QFETCH(bool, observer);
    SimMonitor m;
    QVERIFY2(m.start(12, {}, observer), qPrintable(m.error));
    const QList<_GuiElement *> elements = m.module->get_gui_elements();
    // An observer gets no scan element, so the display element is the only one. Taking it with
    // last() below therefore works for both counts, 1 and 2.
    QCOMPARE(elements.size(), observer ? 1 : 2);
    if (!observer) {
        const _GuiElement *scan = elements.first();
        QCOMPARE(scan->menu_position, 410);
        QCOMPARE(scan->menu_order, 300);
        QCOMPARE(scan->enabled_during_measurement, 1);
        QCOMPARE(scan->action->text(), QStringLiteral("&Start Static Reflex Scan for all enabled cameras"));
        QVERIFY(qobject_cast<StartReflexScanWidget *>(scan->widget));
    }
    const _GuiElement *display = elements.last();
    QCOMPARE(display->menu_position, 520);
    QCOMPARE(display->menu_order, 400);
    QCOMPARE(display->action->text(), QStringLiteral("Monitor 2DOF"));
    QCOMPARE(display->action->statusTip(), QStringLiteral("Show 2DOF camera images"));
    // The display element's widget is the most-active dock itself. Its object name is the menu
    // name "&Display" joined directly to "Most active".
    QCOMPARE(display->widget, m.master()->getDockWidgetMostActive());
    QCOMPARE(display->widget->objectName(), QStringLiteral("&DisplayMost active"));
    // A second call creates nothing.
    QCOMPARE(m.module->get_gui_elements(), elements);
    // Observer mode builds no scan widget at all, so get_scan_widget is null in exactly that case.
    QCOMPARE(m.module->get_scan_widget() == nullptr, observer);
}

// Rows cover how the stored per-tab count is read. A stored 1 or any value below it counts as 2. A
// value above the camera count, or one that is no number, falls back to the count. Under protocol
// minor 10 nothing is read. For example, five cameras stored at "2" give tabs {0,1}, {2,3} and
// {4}. Zero cameras give no tab, although the count still reads 2.
void TestMonitorLayout::camerasPerTab_data()
{
    QTest::addColumn<int>("cameras");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("stored");      // empty: no key
    QTest::addColumn<int>("perTab");
    QTest::addColumn<QList<QList<int>>>("tabs");

    using T = QList<QList<int>>;
    QTest::newRow("five cameras, two per tab") << 5 << 12 << "\"2\"" << 2 << T{{0, 1}, {2, 3}, {4}};
    QTest::newRow("nothing stored: one tab") << 4 << 12 << "" << 4 << T{{0, 1, 2, 3}};
    QTest::newRow("stored above the total") << 6 << 12 << "\"10\"" << 6 << T{{0, 1, 2, 3, 4, 5}};
    QTest::newRow("stored value no number") << 3 << 12 << "\"many\"" << 3 << T{{0, 1, 2}};
    QTest::newRow("stored 1 counts as 2") << 3 << 12 << "\"1\"" << 2 << T{{0, 1}, {2}};
    QTest::newRow("stored below 0 counts as 2") << 4 << 12 << "\"-3\"" << 2 << T{{0, 1}, {2, 3}};
    QTest::newRow("protocol 1.10 reads nothing") << 5 << 10 << "\"2\"" << 5 << T{{0, 1, 2, 3, 4}};
    QTest::newRow("no cameras") << 0 << 12 << "\"3\"" << 2 << T{};
}

void TestMonitorLayout::camerasPerTab()
{
    QFETCH(int, cameras);
    QFETCH(int, minor);
    QFETCH(QString, stored);
    QFETCH(int, perTab);
    QFETCH(QList<QList<int>>, tabs);

    // The camera count is always set. The remotestore key is added only when the row stores
    // something, so an empty stored string leaves the key absent on the sim.
    QList<QPair<QString, QString>> params{{"camera number_of_cameras", QString::number(cameras)}};
    if (!stored.isEmpty())
        params.append({"remotestore value \"num_cam_per_tab\"", stored});
    SimMonitor m;
    QVERIFY2(m.start(minor, params), qPrintable(m.error));
    MonitorModeMaster *master = m.master();
    // The quoted stored value reaches get_cam_per_window after the clamping described in the data
    // rows, for example "10" with six cameras becomes 6.
    QCOMPARE(master->get_cam_per_window(), perTab);
    QCOMPARE(master->get_num_tabs(), tabs.size());
    for (int t = 0; t < tabs.size(); ++t)
        QCOMPARE(m.camerasOf(m.tab(t)), tabs.at(t));
    // The docks ever made cover the slider's smallest setting; the shown ones are in the sub-menu.
    QCOMPARE(master->get_tab_docks().size(), (cameras + 1) / 2);
    // The sub-menu holds one entry more than there are shown tabs. Five cameras at two per tab
    // give 3 tabs and 4 entries; one tab of four cameras gives 2 entries.
    QCOMPARE(master->getMenuAction()->menu()->actions().size(), 1 + tabs.size());
    // Docks are made for two cameras per tab, the slider's smallest setting, whatever the current
    // count. Six cameras stored above the total make 3 docks but show one tab, so docks 1 and 2
    // stay aside.
    for (int t = 0; t < master->get_tab_docks().size(); ++t) {
        MonitorModeDockWidget *dock = master->get_tab_docks().at(t);
        // Only the first tabs.size() docks are parented to the main window; the others exist
        // without being placed in it.
        QCOMPARE(dock->parentWidget() == m.window, t < tabs.size());
        // Dock names number the tabs from 1, zero-padded to two digits, so dock 0 is "&Displaytab
        // 01" and dock 9 would be "&Displaytab 10".
        QCOMPARE(dock->objectName(), QStringLiteral("&Displaytab %1").arg(t + 1, 2, 10, QLatin1Char('0')));
    }
    // The stored count is queried only from protocol minor 11 on, and starting never writes the
    // value back to the sim.
    QCOMPARE(m.linesStartingWith("orvena2 get remotestore").isEmpty(), minor < 11);
    QVERIFY(m.linesStartingWith("orvena2 set remotestore").isEmpty());
    // Each start reports its layout to the main window with at least one Monitor2dWindowChanged
    // message on the bus.
    QVERIFY(!m.busTexts(m.mainWindow, QStringLiteral("Monitor2dWindowChanged")).isEmpty());
}

// Other docks stacked beside the tab at the program's default size do not
// squeeze its four cameras until their headers cannot be read: the camera
// numbers stay at least as tall as the program's own text.
void TestMonitorLayout::squeezedDockKeepsHeadersReadable()
{
    SimMonitor m;
    QVERIFY2(m.start(12, {{"camera number_of_cameras", "4"}, {"remotestore value \"num_cam_per_tab\"", "4"}}),
             qPrintable(m.error));
    // Four cameras at four per tab put all four nodes in tab 0, which is the view whose headers
    // are measured.
    QCOMPARE(m.master()->get_cam_per_window(), 4);
    // Four extra docks, each holding a 2 by 8 table, go into the right dock area and compete with
    // the tab dock for the window's height.
    for (const char *title : {"Event Display", "Data Display", "Fingertracking Display", "Navrod Display"}) {
        auto *dock = new QDockWidget(title, m.window);
        dock->setWidget(new QTableWidget(2, 8));
        m.window->addDockWidget(Qt::RightDockWidgetArea, dock);
    }
    // As in the program, the docks share the whole window.
    m.window->centralWidget()->hide();
    // The window is resized and shown, and its exposure is waited for, so that each dock has its
    // real size before any node is measured.
    m.window->resize(1024, 700);
    m.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m.window));
    // processEvents lets pending layout and resize events reach the views before the node's
    // bounding rectangle is read.
    QCoreApplication::processEvents();
    MonitorModeWidget *view = m.tab(0)->get_view();
    QCOMPARE(view->get_nodes().size(), 4);
    CameraNode *node = view->get_nodes().first();
    // The record is static, so it stays alive for the whole run after the node is handed its
    // address.
    static orvena2_cam_type record;
    // The record is filled for the node's own camera index, which gives the header real data to
    // lay out and paint.
    init_cam_record(&record, node->get_cam_index());
    node->set_cam_data(&record);
    const QRectF box = node->boundingRect();
    // The node is painted once into an offscreen image of its bounding size; the header item
    // rectangles are read by name after that paint.
    QImage image(box.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    node->paint(&painter, nullptr, nullptr);
    painter.end();
    const QRectF label = node->get_header_items().value("label");
    // tightBoundingRect of "c01" gives the ink height of a camera number in the view's own font.
    // With 14 px digits, for example, the label must be at least 12.6 px high.
    const qreal digits = QFontMetricsF(view->font()).tightBoundingRect("c01").height();
    // To a pixel's rounding.
    QVERIFY2(label.height() >= 0.9 * digits,
             qPrintable(QString("camera number %1 px high, text %2 px").arg(label.height()).arg(digits)));
}

// Six cameras start at six per tab. Releasing at 3 stores the new value. Releasing at the current
// 6 stores nothing. With the configuration locked, releasing at 3 still lays out the tabs anew but
// stores nothing.
void TestMonitorLayout::sliderStoresOnController_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("stores");
    QTest::newRow("new value") << 3 << false << true;
    QTest::newRow("current value") << 6 << false << false;
    QTest::newRow("locked configuration") << 3 << true << false;
}

// Releasing the slider of one window lays out all tabs anew, reports the
// layout and stores the number on the Controller.
void TestMonitorLayout::sliderStoresOnController()
{
    QFETCH(int, value);
    QFETCH(bool, locked);
    QFETCH(bool, stores);
    SimMonitor m;
    QVERIFY2(m.start(12, {{"camera number_of_cameras", "6"}, {"remotestore value \"num_cam_per_tab\"", "\"6\""}}),
             qPrintable(m.error));
    // A password on the sim makes the configuration count as locked for the module.
    if (locked)
        QVERIFY(m.sim.setParam(QStringLiteral("config password"), QStringLiteral("\"secret\"")));
    // The sim log and the main-window bus record are cleared after start, so the checks below see
    // only what the slider release causes.
    m.sim.clearLog();
    m.mainWindow.clear();
    MonitorModeMaster *master = m.master();
    // The slider is found by object name in the most-active window. The check on tab 0 below shows
    // that the tab windows' sliders follow the new value.
    QSlider *slider = master->get_most_active_window()->findChild<QSlider *>(QStringLiteral("horizontalSlider_num_cam"));
    QVERIFY(slider);
    QCOMPARE(slider->value(), 6);
    slider->setValue(value);   // tracking is off: this is the release
    QCOMPARE(master->get_cam_per_window(), value);
    // (6 + value - 1) / value is the ceiling of 6 / value: 3 per tab gives 2 tabs, 6 per tab gives
    // 1.
    QCOMPARE(master->get_num_tabs(), (6 + value - 1) / value);
    QCOMPARE(m.tab(0)->findChild<QSlider *>(QStringLiteral("horizontalSlider_num_cam"))->value(), value);
    const QStringList sets = m.linesStartingWith(QStringLiteral("orvena2 set remotestore"));
    if (stores) {
        // Exactly one set command goes out, with the value quoted as the sim stores it. The sim's
        // parameter then reads, for example, "3" in quotes.
        QCOMPARE(sets, QStringList{QStringLiteral("orvena2 set remotestore value \"num_cam_per_tab\" \"%1\"").arg(value)});
        QCOMPARE(m.sim.param(QStringLiteral("remotestore value \"num_cam_per_tab\"")), QStringLiteral("\"%1\"").arg(value));
        // Monitor2dTabChanged carries the per-tab count, then the camera order, comma-separated.
        QCOMPARE(m.busTexts(m.mainWindow, QStringLiteral("Monitor2dTabChanged")),
                 QStringList{QStringLiteral("Monitor2dTabChanged %1 0,1,2,3,4,5").arg(value)});
    } else {
        QVERIFY(sets.isEmpty());
    }
    // Releasing on the current value reports no tab change, whether or not the configuration is
    // locked.
    if (value == 6)
        QVERIFY(m.busTexts(m.mainWindow, QStringLiteral("Monitor2dTabChanged")).isEmpty());
}

// Fewer tabs take their docks out of the main window and the sub-menu;
// they come back when needed again.
void TestMonitorLayout::tabsComeAndGo()
{
    SimMonitor m;
    QVERIFY2(m.start(12, {{"camera number_of_cameras", "6"}, {"remotestore value \"num_cam_per_tab\"", "\"2\""}}),
             qPrintable(m.error));
    MonitorModeMaster *master = m.master();
    // Six cameras stored at two per tab give three tabs.
    QCOMPARE(master->get_num_tabs(), 3);
    MonitorModeDockWidget *third = master->get_tab_docks().at(2);
    QCOMPARE(third->parentWidget(), m.window);
    // A release of window 0's slider at 3 puts six cameras into two tabs of three. The third dock
    // is reparented to the master, and its toggle action leaves the sub-menu.
    master->on_receive_slider_release(0, 3);
    QCOMPARE(master->get_num_tabs(), 2);
    QCOMPARE(third->parentWidget(), static_cast<QWidget *>(master));
    QVERIFY(!master->getMenuAction()->menu()->actions().contains(third->toggleViewAction()));
    // Tab 1 now holds cameras 3 to 5.
    QCOMPARE(m.camerasOf(m.tab(1)), (QList<int>{3, 4, 5}));
    // Back at two per tab, the same dock object returns to the main window and the sub-menu; no
    // new dock is made for it.
    master->on_receive_slider_release(0, 2);
    QCOMPARE(master->get_num_tabs(), 3);
    QCOMPARE(third->parentWidget(), m.window);
    QVERIFY(master->getMenuAction()->menu()->actions().contains(third->toggleViewAction()));
    QCOMPARE(m.camerasOf(m.tab(2)), (QList<int>{4, 5}));
    // The window of a returning tab is connected once, not once per return.
    QSignalSpy spy(master, &MonitorModeMaster::set_slider_value);
    emit m.tab(2)->slider_value_changed(2, 2);
    QCOMPARE(spy.count(), 1);
}

// Dropping one camera on another swaps them, writes the preferences file at
// once, and the next start shows the swapped order.
void TestMonitorLayout::dragSwapsAndRestores()
{
    SimMonitor m;
    // Only the per-tab count is set; the order checks show that the sim then has four cameras.
    QVERIFY2(m.start(12, {{"remotestore value \"num_cam_per_tab\"", "\"2\""}}), qPrintable(m.error));
    MonitorModeMaster *master = m.master();
    m.window->show();
    // Tab 1 holds cameras 2 and 3, so its dock is shown explicitly for the drag to have a view on
    // screen.
    master->get_tab_docks().at(1)->show();
    MonitorModeWidget *view = m.tab(1)->get_view();
    QVERIFY(QTest::qWaitForWindowExposed(m.window));
    QVERIFY(m.startMeasurement());
    // The drag starts only once the view is measuring and wider than 100 px, so the two node
    // centres map to distinct points.
    QVERIFY(waitFor([&] { return view->is_measuring() && view->width() > 100; }));
    QCOMPARE(m.camerasOf(m.tab(1)), (QList<int>{2, 3}));
    CameraNode *from = view->get_nodes().at(0);
    CameraNode *to = view->get_nodes().at(1);
    const QPoint a = view->mapFromScene(from->sceneBoundingRect().center());
    const QPoint b = view->mapFromScene(to->sceneBoundingRect().center());
    QWidget *vp = view->viewport();
    // The press on camera 2's node starts the drag. The moves go through the midpoint to camera
    // 3's node, where the release drops it.
    sendMouse(vp, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    QVERIFY(view->is_dragging());
    sendMouse(vp, QEvent::MouseMove, (a + b) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(vp, QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
    sendMouse(vp, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    QVERIFY(!view->is_dragging());
    // The swap exchanges entries 2 and 3 of the global order and leaves tab 0's cameras as they
    // were.
    QCOMPARE(asList(master->camera_order()), (QList<int>{0, 1, 3, 2}));
    QCOMPARE(m.camerasOf(m.tab(1)), (QList<int>{3, 2}));
    // The file is read right after the drop and before any shutdown, so the write happens at drop
    // time.
    QVERIFY(readFile(prefsPath(m)).contains("SEQ=\"0,1,3,2\""));

    // Dropping on empty space puts the camera back.
    QVERIFY(waitFor([&] { return master->get_time_line()->state() != QTimeLine::Running; }));
    CameraNode *moved = view->get_nodes().at(0);
    const QPointF before = moved->pos();
    const QPoint c = view->mapFromScene(moved->sceneBoundingRect().center());
    sendMouse(vp, QEvent::MouseButtonPress, c, Qt::LeftButton, Qt::LeftButton);
    // (-30, -30) lies outside the viewport, where no node can be the drop target.
    sendMouse(vp, QEvent::MouseMove, QPoint(-30, -30), Qt::NoButton, Qt::LeftButton);
    sendMouse(vp, QEvent::MouseButtonRelease, QPoint(-30, -30), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(moved->pos(), before);
    QCOMPARE(asList(master->camera_order()), (QList<int>{0, 1, 3, 2}));
    m.shutdown();

    // The next start of the same user reads the order back.
    QVERIFY(m.loadModule());
    // The reloaded module reads the order from the file under the same home folder, and tab 1
    // again shows camera 3 before camera 2.
    QCOMPARE(asList(m.master()->camera_order()), (QList<int>{0, 1, 3, 2}));
    QCOMPARE(m.camerasOf(m.tab(1)), (QList<int>{3, 2}));
}

// A null content means no file at all, while an empty but non-null array writes an empty file,
// which is reported as a parse error. The message column holds the expected start of the single
// error text, or stays empty when no error is expected.
void TestMonitorLayout::preferencesFile_data()
{
    QTest::addColumn<QByteArray>("content");   // null: no file
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<bool>("opengl");
    QTest::addColumn<QString>("message");      // prefix of the one event display message, or empty

    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ORVENA>\n";
    // file() wraps a sequence and an OpenGL flag in a well-formed preferences document under the
    // ORVENA root; the flag defaults to "0".
    auto file = [&](const QByteArray &seq, const QByteArray &gl = "0") {
        return head + "    <CAM_ORDER SEQ=\"" + seq + "\"/>\n    <OPENGL_MONITOR_MODE ENABLED=\"" + gl + "\"/>\n</ORVENA>\n";
    };
    using L = QList<int>;
    QTest::newRow("no file") << QByteArray() << L{0, 1, 2, 3} << false << "";
    QTest::newRow("an order") << file("2,0,3,1") << L{2, 0, 3, 1} << false << "";
    // Blanks around the numbers are accepted. A duplicate, a wrong length, an index out of 0..3 or
    // a non-number drops the whole order for the identity 0,1,2,3.
    QTest::newRow("blanks next to the commas") << file(" 3 , 2,1 ,0") << L{3, 2, 1, 0} << false << "";
    QTest::newRow("duplicate") << file("0,0,1,2") << L{0, 1, 2, 3} << false << "";
    QTest::newRow("wrong length") << file("1,0") << L{0, 1, 2, 3} << false << "";
    QTest::newRow("index too large") << file("1,2,3,4") << L{0, 1, 2, 3} << false << "";
    QTest::newRow("index below 0") << file("-1,0,1,2") << L{0, 1, 2, 3} << false << "";
    QTest::newRow("not a number") << file("0,x,2,3") << L{0, 1, 2, 3} << false << "";
    // Only the text "1" turns OpenGL on; "true" leaves it off.
    QTest::newRow("OpenGL on") << file("0,1,2,3", "1") << L{0, 1, 2, 3} << true << "";
    QTest::newRow("OpenGL true is no switch") << file("0,1,2,3", "true") << L{0, 1, 2, 3} << false << "";
    QTest::newRow("empty file") << QByteArray("") << L{0, 1, 2, 3} << false
                                << "Error: Loading loading monitor2DOF preferences while parsing ";
    QTest::newRow("no XML") << QByteArray("this is not <xml") << L{0, 1, 2, 3} << false
                            << "Error: Loading monitor2DOF preferences while parsing ";
    // A wrong root is rejected even though its CAM_ORDER is valid, so the order stays the
    // identity.
    QTest::newRow("wrong root") << QByteArray("<?xml version=\"1.0\"?>\n<OTHER><CAM_ORDER SEQ=\"3,2,1,0\"/></OTHER>\n")
                                << L{0, 1, 2, 3} << false
                                << "Error: Loading monitor2DOF preferences Error while parsing ";
}

void TestMonitorLayout::preferencesFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, order);
    QFETCH(bool, opengl);
    QFETCH(QString, message);

    SimMonitor m;
    // isNull, not isEmpty, decides whether a file is written, so the empty-file row still creates
    // a file of zero bytes.
    if (!content.isNull())
        QVERIFY(writeFile(prefsPath(m), content));
    QVERIFY2(m.start(), qPrintable(m.error));
    MonitorModeMaster *master = m.master();
    QCOMPARE(asList(master->camera_order()), order);
    QCOMPARE(master->opengl_enabled(), opengl);
    // Errors go to the standard bus record. Each broken file gives exactly one error, which starts
    // with the row's prefix and ends with "Using built-in values".
    const QStringList errors = m.busTexts(m.standard, QStringLiteral("Error"));
    if (message.isEmpty()) {
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    } else {
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith(message), qPrintable(errors.first()));
        QVERIFY(errors.first().endsWith(QStringLiteral("Using built-in values")));
    }
    // Saving writes the file whole, in the module's settings folder.
    m.shutdown();
    const QByteArray saved = readFile(prefsPath(m));
    // After shutdown the file is rewritten whole, including the rows that held no XML or a wrong
    // root. The OpenGL flag is written as 1 or 0.
    QVERIFY(saved.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ORVENA>\n    <CAM_ORDER SEQ=\""));
    QVERIFY(saved.contains(QByteArray("<OPENGL_MONITOR_MODE ENABLED=\"") + (opengl ? "1" : "0") + "\"/>"));
}

// A settings folder that cannot be made is reported, and nothing is written.
void TestMonitorLayout::preferencesWriteFailure()
{
    SimMonitor m;
    // A plain file is written where the module's version folder belongs, so no folder can be
    // created beneath it.
    QVERIFY(writeFile(m.home.path() + QStringLiteral("/.BEX/Orvena2/modules/monitor2dof/v2.3.1"), "a file"));
    QVERIFY2(m.start(), qPrintable(m.error));
    // The standard record is cleared after start, so only saveLayout's messages are counted.
    m.standard.clear();
    m.master()->saveLayout();
    const QStringList errors = m.busTexts(m.standard, QStringLiteral("Error"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QStringLiteral("Error: Writing monitor2DOF preferences. Directory ")),
             qPrintable(errors.first()));
    QVERIFY(errors.first().endsWith(QStringLiteral("doesn't exist and cannot be created")));
}

// The most-active window shows the cameras with the highest activeness
// first, the higher index first among equals, and never a missing camera.
void TestMonitorLayout::mostActiveRanking()
{
    SimMonitor m;
    // Five present cameras plus one missing camera. The first number of each aggregated status
    // ranks the cameras: c02 9, c05 5, c01 and c03 3, c04 0.
    QVERIFY2(m.start(18, {{"camera number_of_cameras", "5"},
                          {"tracking number_of_missing_cameras", "1"},
                          {"status camera_aggregated_status c01", "3 3 0.5 0 -1.0"},
                          {"status camera_aggregated_status c02", "9 9 0.5 0 -1.0"},
                          {"status camera_aggregated_status c03", "3 3 0.5 0 -1.0"},
                          {"status camera_aggregated_status c04", "0 0 0.5 0 -1.0"},
                          {"status camera_aggregated_status c05", "5 5 0.5 0 -1.0"},
                          {"camera camera c01", "0901 100"},
                          {"camera camera c03", "0901 100"}}),
             qPrintable(m.error));
    MonitorModeMaster *master = m.master();
    QVERIFY(m.startMeasurement());
    // Waits until camera 1's status has arrived with 9 used rays, so the ranking is computed from
    // the sim's values.
    QVERIFY(waitFor([&] { return master->get_status_list().value(1) && master->get_status_list().at(1)->num_used_rays == 9; }));
    // The argument is how many cameras to rank. At 3 the list keeps c02, c05 and c03, and c03
    // beats c01 on their tie of 3 by its higher index, giving 1, 4, 2.
    master->update_most_active_window(3);
    QCOMPARE(asList(master->get_most_active_order()), (QList<int>{1, 4, 2}));
    // At 10 the list stops at the five present cameras, ending with c01 and then c04; the missing
    // camera is left out.
    master->update_most_active_window(10);
    QCOMPARE(asList(master->get_most_active_order()), (QList<int>{1, 4, 2, 0, 3}));
    QCOMPARE(m.camerasOf(master->get_most_active_window()), (QList<int>{1, 4, 2, 0, 3}));

    // Every 4 s while its dock is visible the ranking is reported.
    m.window->show();
    master->getDockWidgetMostActive()->show();
    // The 30 s limit leaves ample room for the 4 s reporting period.
    QVERIFY(waitFor([&] { return !m.busTexts(m.mainWindow, QStringLiteral("Monitor2dMostActive")).isEmpty(); }, 30000));
    QCOMPARE(m.busTexts(m.mainWindow, QStringLiteral("Monitor2dMostActive")).first(),
             QStringLiteral("Monitor2dMostActive 1,4,2,0,3"));
    QVERIFY(m.stopMeasurement());
    // Stopping the measurement also stops the ranking timer.
    QVERIFY(!master->ranking_timer_active());
}

// A missing camera has a struck-through node in the tabs, no record, no
// most-active node, and no piece in the status text.
void TestMonitorLayout::missingCameras()
{
    SimMonitor m;
    QVERIFY2(m.start(18, {{"tracking number_of_missing_cameras", "1"},
                          {"sim 2dmon reflexes c01", "500 500 5 9, 600 600 5 9"}}),
             qPrintable(m.error));
    MonitorModeMaster *master = m.master();
    // The sim's four cameras plus the one missing camera give five tab nodes, the missing one
    // last. The most-active nodes and the camera data hold only the four present cameras.
    QCOMPARE(master->get_tab_nodes().size(), 5);
    QCOMPARE(master->get_tab_nodes().last()->get_node_type(), CAMERA_NODE_MISSING);
    QCOMPARE(master->get_tab_nodes().last()->get_serial_text(), QStringLiteral("44444"));
    QCOMPARE(master->get_tab_nodes().last()->get_type_code(), QStringLiteral("0901"));
    QCOMPARE(master->get_most_active_nodes().size(), 4);
    QCOMPARE(master->cam_data_size(), 4);
    QCOMPARE(asList(master->camera_order()), (QList<int>{0, 1, 2, 3, 4}));
    QCOMPARE(m.camerasOf(m.tab(0)), (QList<int>{0, 1, 2, 3, 4}));
    QVERIFY(m.startMeasurement());
    QVERIFY(waitFor([&] { return !m.busTexts(m.camStatus).isEmpty(); }));
    // The status text has one piece per present camera, so four pieces; c01's two reflexes show as
    // 2/2, and the missing camera adds no piece.
    QCOMPARE(m.busTexts(m.camStatus).last(), QStringLiteral("2/2;0/0;0/0;0/0;"));
    QCOMPARE(m.camStatus.messages().last().sender, QStringLiteral("Monitor2dModule"));
    QCOMPARE(m.camStatus.messages().last().type, 1);
    // A camera the Controller now misses too: the next start rebuilds.
    QVERIFY(m.stopMeasurement());
    // A second missing camera, c02, appears on the sim. The next measurement start rebuilds the
    // nodes to six and grows the order to 0..5.
    m.sim.setParam(QStringLiteral("tracking number_of_missing_cameras"), QStringLiteral("2"));
    m.sim.setParam(QStringLiteral("tracking missing_camera c02"), QStringLiteral("0801 55555"));
    QVERIFY(m.startMeasurement());
    QCOMPARE(master->get_tab_nodes().size(), 6);
    QCOMPARE(asList(master->camera_order()), (QList<int>{0, 1, 2, 3, 4, 5}));
}

void TestMonitorLayout::helpDialog()
{
    QWidget parent;
    HelpDialog dialog(&parent);
    // The dialog has a fixed title and size, and no context-help button in its title bar.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Reflex Suppression Area Edit Mode Help"));
    QCOMPARE(dialog.size(), QSize(570, 506));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    // Each of the six picture labels must hold a loaded pixmap; a label that is missing or empty
    // fails with its own name.
    for (const char *name : {"picture_overview", "picture_add", "picture_move", "picture_delete", "picture_clear",
                             "picture_resize"}) {
        QLabel *label = dialog.findChild<QLabel *>(QLatin1String(name));
        QVERIFY2(label && !label->pixmap(Qt::ReturnByValue).isNull(), name);
    }
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("text_add"))->text().contains(QStringLiteral("create new area:")));
    QPushButton *exit = dialog.findChild<QPushButton *>(QStringLiteral("exit_button"));
    QCOMPARE(exit->text(), QStringLiteral("E&xit"));
    // The "E&xit" mnemonic gives the button the Alt+X shortcut.
    QCOMPARE(exit->shortcut(), QKeySequence(QStringLiteral("Alt+X")));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Clicking Exit must hide the shown dialog.
    exit->click();
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(TestMonitorLayout)
#include "tst_monitor2d_layout.moc"
