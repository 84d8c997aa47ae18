// Loading the plug-ins: order, the interface check, the "GUI Service" rule,
// the start-up parameters, the placement of actions, tool bars and docks by
// their keys, and the module calls at shutdown.
#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QtTest>

#include "AppTestSupport.h"
#include "IOManager.h"
#include "ModuleInterface.h"
#include "SimFixture.h"
#include "TempHome.h"

namespace {
const QString kPlugin = "libapp_testplugin.so";
const QString kWrong = "libapp_wrongiid_plugin.so";

void configure(const QString &file, const QString &description)
{
    qApp->setProperty(("testplugin.cfg." + file).toUtf8().constData(), description);
}

QStringList pluginLog()
{
    return qApp->property("testplugin.log").toStringList();
}

QStringList entriesOf(const QString &file)
{
    QStringList out;
    for (const QString &e : pluginLog()) {
        if (e.startsWith(file + ' '))
            out << e.mid(file.size() + 1);
    }
    return out;
}

// Item texts of a menu with separators written as "|<key>".
QStringList layoutOf(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << (a->isSeparator() ? QString("|%1").arg(a->data().toInt()) : a->text());
    return out;
}

QStringList menuBarTitles(MainWindow *w)
{
    QStringList out;
    for (QAction *a : w->menuBar()->actions())
        out << a->text();
    return out;
}

QAction *findAction(MainWindow *w, const QString &menu, const QString &text)
{
    QMenu *m = w->menuByName(menu);
    if (!m)
        return nullptr;
    for (QAction *a : m->actions()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}
}

class TestPlugins : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadingAndPlacement();
    void serviceModulesShownByPreference();
    void noPluginFolder();

private:
    std::unique_ptr<TempHome> home;
};

void TestPlugins::init()
{
    home = std::make_unique<TempHome>();
    qApp->setProperty("testplugin.log", QStringList());
    MainWindow::status_active_err_counter = 0;
}

void TestPlugins::cleanup()
{
    MainWindow::setLinkCreatedHook({});
    home.reset();
}

void TestPlugins::loadingAndPlacement()
{
    SimFixture sim;
    QVERIFY(sim.start());
    AppDir app;
    // Names chosen so that only a case-insensitive sort gives a, B, c, ...
    QVERIFY(app.addPlugin(kPlugin, "a_first.so"));
    QVERIFY(app.addPlugin(kPlugin, "B_second.so"));
    QVERIFY(app.addPlugin(kPlugin, "c_empty.so"));
    QVERIFY(app.addPlugin(kPlugin, "d_service.so"));
    QVERIFY(app.addPlugin(kPlugin, "e_lower.so"));
    QVERIFY(app.addPlugin(kWrong, "f_wrong.so"));
    QVERIFY(app.writeFile("plugins/g_readme.txt", "not a plug-in\n"));
    QVERIFY(QDir(app.pluginsPath()).mkdir("h_folder.so"));

    configure("a_first.so",
              "name=GUI Settings A;version=v2.3.4;elements="
              "action:&Settings:120:200:Set A:1|"
              "action:&Tools:20:750:Tool A:1|"
              "action:&Orvena2:200:0:At 200:1|"
              "action:&Orvena2:-5:0:Negative:1|"
              "action:&Display:8000:0:Before Events:1|"
              "action:&Display:9150:0:After Default:1|"
              "empty:&Settings:130:200::1");
    configure("B_second.so",
              "name=GUI Body Calibration;version=v1.0.0;elements="
              "action:&Settings:150:200:Set B:1|"
              "action:&Tools:10:600:Tool B:0|"
              "dock:&Display:500:400:Data Display:1|"
              "toolbar::0:0:TestBar:1");
    configure("c_empty.so", "name=GUI Empty;version=v0.0.1;elements=");
    configure("d_service.so",
              "name=GUI Service Tools;version=v0.0.2;elements=action:&Tools:40:700:Service:1");
    configure("e_lower.so",
              "name=gui service lower;version=v0.0.3;elements="
              "action:&Extra:30:750:Lower:1|action:&Settings:200:200:At 200 too:1");

    std::unique_ptr<MainWindow> w;
    std::unique_ptr<BusRecorder> bus;
    MainWindow::setLinkCreatedHook([&](IOManager *link) {
        bus = std::make_unique<BusRecorder>(
            link, QStringList{"ConfigurationsModule", "BodyAdministrationModule"});
    });
    w = startMainWindow("-host " + sim.address());
    QVERIFY(w);

    // Start-up parameters in their order, then one request for elements.
    const QStringList startup = {"set_param CommandManager link", "set_param ModuleParent MainWindow",
                                 "set_param BackendVersions v2.14.1",
                                 "set_param ObserverMode false", "get_gui_elements"};
    QCOMPARE(entriesOf("a_first.so"), startup);
    QCOMPARE(entriesOf("B_second.so"), startup);
    QCOMPARE(entriesOf("c_empty.so"), startup);
    QCOMPARE(entriesOf("e_lower.so"), startup);
    // A "GUI Service" module is skipped without any call; the old contract is
    // refused and its object deleted.
    QCOMPARE(entriesOf("d_service.so"), QStringList());
    QCOMPARE(entriesOf("wrongiid"), (QStringList{"created", "destroyed"}));
    // Case-insensitive name order.
    QStringList order;
    for (const QString &e : pluginLog()) {
        if (e.endsWith(" get_gui_elements"))
            order << e.section(' ', 0, 0);
    }
    QCOMPARE(order, (QStringList{"a_first.so", "B_second.so", "c_empty.so", "e_lower.so"}));

    // Only modules with elements are in the list.
    QStringList names;
    for (ModuleInterface *m : w->modules())
        names << m->get_module_name();
    QCOMPARE(names, (QStringList{"GUI Settings A", "GUI Body Calibration", "gui service lower"}));

    // Keys decide the places: 120 before 150 between the separators 100 and
    // 200; 200 goes after the separator keyed 200; -5 counts as 0.
    QCOMPARE(layoutOf(w->menuByName("&Settings")),
             (QStringList{"|100", "Set A", "Set B", "|200", "At 200 too", "|300", "|400", "|500",
                          "|600", "|700", "|800", "|900"}));
    QCOMPARE(layoutOf(w->menuByName("&Orvena2")).mid(0, 5),
             (QStringList{"Negative", "|100", "|200", "At 200", "|300"}));
    QCOMPARE(findAction(w.get(), "&Orvena2", "Negative")->data().toInt(), 0);
    const QStringList display = layoutOf(w->menuByName("&Display"));
    QCOMPARE(display.mid(0, 2), (QStringList{"Data Display", "|1000"}));
    QCOMPARE(display.mid(display.indexOf("|8000") + 1),
             (QStringList{"Before Events", "&Events", "|9000", "&Set to default", "After Default"}));
    // One "&Tools" menu, created by the first module with its order; equal
    // orders are both kept, the later one first.
    QCOMPARE(layoutOf(w->menuByName("&Tools")).mid(0, 3), (QStringList{"Tool B", "Tool A", "|100"}));
    QCOMPARE(menuBarTitles(w.get()),
             (QStringList{"&Orvena2", "&Settings", "&Display", "&About", "&Extra", "&Tools"}));

    // Dock: named after menu and action, in the right area, hidden; listed
    // in the context menu above the separator, the event display below it.
    QDockWidget *dock = w->findChild<QDockWidget *>("&DisplayData Display");
    QVERIFY(dock);
    QCOMPARE(w->dockWidgetArea(dock), Qt::RightDockWidgetArea);
    QVERIFY(dock->isHidden());
    std::unique_ptr<QMenu> popup(w->createPopupMenu());
    const QStringList popupItems = layoutOf(popup.get());
    QVERIFY2(popupItems.indexOf("Data Display") < popupItems.indexOf("|0")
                 && popupItems.indexOf("|0") < popupItems.indexOf("&Events"),
             qPrintable(popupItems.join(",")));
    popup.reset();
    // Tool bar of a module: in the window, at least 25 high.
    QToolBar *bar = w->findChild<QToolBar *>("TestBar");
    QVERIFY(bar);
    QCOMPARE(bar->parentWidget(), w.get());
    QCOMPARE(bar->minimumHeight(), 25);
    QCOMPARE(w->toolBarArea(bar), Qt::TopToolBarArea);

    // Opening a menu makes its items announce a change (modules re-check
    // them then); their keys stay.
    QAction *setA = findAction(w.get(), "&Settings", "Set A");
    QSignalSpy changed(setA, &QAction::changed);
    emit w->menuByName("&Settings")->aboutToShow();
    QVERIFY(changed.count() >= 1);
    QCOMPARE(setA->data().toInt(), 120);

    // Actions disabled during a measurement.
    QAction *toolB = findAction(w.get(), "&Tools", "Tool B");
    QVERIFY(w->meaInactiveActionList().contains(toolB));
    QVERIFY(!w->meaInactiveActionList().contains(findAction(w.get(), "&Tools", "Tool A")));

    // The start-up messages name the listed modules.
    QCOMPARE(bus->texts("ConfigurationsModule").value(0),
             QString("v2.14.1 2018-07-24|GUI Settings A;v2.3.4|GUI Body Calibration;v1.0.0"
                     "|gui service lower;v0.0.3"));
    QCOMPARE(bus->texts("BodyAdministrationModule"), QStringList{"bodycalibration available"});

    // An action destroyed while listed is dropped from the list.
    const int listed = w->meaInactiveActionList().size();
    delete toolB;
    QCOMPARE(w->meaInactiveActionList().size(), listed - 1);
    QVERIFY(!w->meaInactiveActionList().contains(toolB));

    // Shutdown: the listed modules are told in list order, every module's
    // exit_module comes before any deletion; the empty module gets nothing.
    qApp->setProperty("testplugin.log", QStringList());
    w->close();
    QStringList afterClose = pluginLog();
    QCOMPARE(afterClose, (QStringList{"a_first.so about_to_exit_module",
                                      "B_second.so about_to_exit_module",
                                      "e_lower.so about_to_exit_module"}));
    bus.reset();
    w.reset();
    QCOMPARE(pluginLog().mid(3),
             (QStringList{"a_first.so exit_module", "B_second.so exit_module",
                          "e_lower.so exit_module", "a_first.so destroyed", "B_second.so destroyed",
                          "e_lower.so destroyed"}));
}

void TestPlugins::serviceModulesShownByPreference()
{
    SimFixture sim;
    QVERIFY(sim.start());
    AppDir app;
    QVERIFY(app.addPlugin(kPlugin, "service.so"));
    configure("service.so",
              "name=GUI Service Tools;version=v0.0.2;elements=action:&Tools:40:700:Service:1");
    writeLastTrackbox(sim.address(), "orvena-sim",
                      "    <MENUE>\n        <SHOW_SERVICE>true</SHOW_SERVICE>\n    </MENUE>\n");
    auto w = startMainWindow("-directstart");
    QVERIFY(w);
    QCOMPARE(w->modules().size(), 1);
    QVERIFY(findAction(w.get(), "&Tools", "Service"));
}

void TestPlugins::noPluginFolder()
{
    SimFixture sim;
    QVERIFY(sim.start());
    AppDir app;
    QVERIFY(QDir(app.pluginsPath()).removeRecursively());
    // The application folder's own files are tried instead; none is a plug-in.
    QVERIFY(app.writeFile("notes.txt", "x"));
    auto w = startMainWindow("-host " + sim.address());
    QVERIFY(w);
    QVERIFY(w->modules().isEmpty());
    QCOMPARE(menuBarTitles(w.get()), (QStringList{"&Orvena2", "&Display", "&About"}));
}

QTEST_MAIN(TestPlugins)
#include "tst_plugins.moc"
