// The data display in the Orvena2 program against the sim: loaded from the
// plug-ins folder, its "&Data" entry (F10) shows the dock, a measurement
// fills the tables from the stream and a stop empties them; the column
// widths come back after a restart.

#include "AppTestSupport.h"
#include "DataDisplay.h"
#include "DataDisplayModule.h"
#include "IOManager.h"
#include "SimFixture.h"
#include "TempHome.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QtTest>

namespace {

QString builtPlugin()
{
    // If ORVENA_BIN_DIR is unset, the path starts at "/plugins", so the copy in watchTheStream
    // fails its QVERIFY.
    return qEnvironmentVariable("ORVENA_BIN_DIR") + QStringLiteral("/plugins/libdatadisplay_plugin.so");
}

QDockWidget *dataDock(MainWindow *w)
{
    // The dock is found by its window title, and the first match wins. nullptr means the plug-in
    // did not add its dock.
    for (QDockWidget *d : w->findChildren<QDockWidget *>())
        if (d->windowTitle() == QLatin1String("Data Display"))
            return d;
    return nullptr;
}

QAction *menuAction(MainWindow *w, const QString &menu, const QString &text)
{
    // Only top-level menu-bar entries are searched, with texts including the '&' compared exactly;
    // submenus are not descended.
    for (QAction *m : w->menuBar()->actions()) {
        if (m->text() != menu || !m->menu())
            continue;
        for (QAction *a : m->menu()->actions())
            if (a->text() == text)
                return a;
    }
    return nullptr;
}

} // namespace

class TestDataDisplayProgram : public QObject
{
    Q_OBJECT
private slots:
    void moduleContract();
    void watchTheStream();
};

void TestDataDisplayProgram::moduleContract()
{
    // TempHome is held for the whole test, so the module's paths resolve under it.
    TempHome home;
    DataDisplayModule module;
    QCOMPARE(module.get_module_name(), QStringLiteral("GUI Data Display"));
    QCOMPARE(module.get_module_version(), QStringLiteral("v2.2.2"));
    // Nothing to do before the elements exist.
    module.about_to_exit_module();
    module.exit_module();
    QVERIFY(!module.dockWidget());

    QMainWindow window;
    module.set_param(QStringLiteral("ModuleParent"), QVariant::fromValue<QWidget *>(&window));
    // Only ModuleParent is needed to build the elements; the integer passed as the command manager
    // must not stop them from being built.
    module.set_param(QStringLiteral("CommandManager"), QVariant(42));   // not a link: stored as none
    const QList<_GuiElement *> first = module.get_gui_elements();
    QCOMPARE(first.size(), 1);
    const _GuiElement *e = first.first();
    QCOMPARE(e->menu_position, 5400);
    QCOMPARE(e->menu_name, QStringLiteral("&Display"));
    QCOMPARE(e->menu_order, 400);
    QCOMPARE(e->enabled_during_measurement, 1);
    QCOMPARE(e->widget, module.dockWidget());
    QCOMPARE(e->action, module.dockWidget()->toggleViewAction());
    QCOMPARE(e->action->text(), QStringLiteral("&Data"));
    QCOMPARE(e->action->shortcut(), QKeySequence(Qt::Key_F10));
    QCOMPARE(e->action->statusTip(), QStringLiteral("Show tracking data of the 6DOF standard bodies and the 3DOF markers"));
    QCOMPARE(module.dockWidget()->windowTitle(), QStringLiteral("Data Display"));
    QVERIFY(module.display());
    // A second call builds nothing new.
    const QList<_GuiElement *> second = module.get_gui_elements();
    // The same element pointers come back, and the checks below confirm that no second dock or
    // display was parented to the window.
    QCOMPARE(second, first);
    QCOMPARE(window.findChildren<QDockWidget *>().size(), 1);
    QCOMPARE(window.findChildren<DataDisplay *>().size(), 1);
    // exit_module drops the dock pointer and removes the display from the window's children.
    module.exit_module();
    QVERIFY(!module.dockWidget());
    QCOMPARE(window.findChildren<DataDisplay *>().size(), 0);
}

void TestDataDisplayProgram::watchTheStream()
{
    TempHome home;
    SimFixture sim;
    QVERIFY(sim.start());
    // Streaming at 50 makes the moving value below change well within the 5 s waits.
    QVERIFY(sim.setStreamRate(50));
    AppDir app;
    // The plug-in is copied into the application's plugins folder, so startMainWindow loads it as
    // it would in use.
    QVERIFY(QFile::copy(builtPlugin(), app.pluginsPath() + QStringLiteral("/libdatadisplay_plugin.so")));

    auto w = startMainWindow(QStringLiteral("-host ") + sim.address());
    QVERIFY(w);
    QDockWidget *dock = dataDock(w.get());
    QVERIFY(dock);
    // The dock starts hidden; only the &Data action shows it.
    QVERIFY(dock->isHidden());
    QAction *data = menuAction(w.get(), QStringLiteral("&Display"), QStringLiteral("&Data"));
    QVERIFY(data);
    QCOMPARE(data->shortcut(), QKeySequence(Qt::Key_F10));
    // Loading switched the outputs on.
    QVERIFY(isOrderedSubsequence(sim.receivedLines(),
                                 {"orvena2 get standard fixed_angle_present", "orvena2 get output available 6di",
                                  "orvena2 get output active chmon 6di", "orvena2 set output active chmon 6di yes",
                                  "orvena2 get output available 3d", "orvena2 get output active chmon 3d"}));

    data->trigger();
    QVERIFY(dock->isVisible());
    // The plug-in's own classes are not this test's: find the tables by name.
    auto *bodies = dock->findChild<QTableWidget *>(QStringLiteral("tableWidget6d"));
    auto *markers = dock->findChild<QTableWidget *>(QStringLiteral("tableWidget3d"));
    QVERIFY(bodies && markers);

    // The log is cleared so that the subsequence check after starting sees only the lines that
    // followed the measurement start.
    sim.clearLog();
    w->measurementActionObject()->trigger();
    QCOMPARE(sim.measurementState(), QStringLiteral("mea"));
    // This waits up to 5 s for the rows built at measurement start: three bodies in the sim's
    // default setup.
    QTRY_COMPARE_WITH_TIMEOUT(bodies->rowCount(), 3, 5000);
    QVERIFY(isOrderedSubsequence(sim.receivedLines(),
                                 {"orvena2 tracking start", "orvena2 get standard number_of_bodies",
                                  "orvena2 get body calibrated standard b01", "orvena2 get body desc standard b01",
                                  "orvena2 get inertial available"}));
    // Rows filled from the stream, and moving.
    QTRY_VERIFY_WITH_TIMEOUT(bodies->item(0, 4) && bodies->item(0, 4)->text() != QLatin1String("-"), 5000);
    QCOMPARE(bodies->item(0, 0)->background().color(), QColor(Qt::green));
    QCOMPARE(bodies->item(0, 1)->text(), QStringLiteral("Glasses"));
    QCOMPARE(bodies->item(1, 3)->text(), QStringLiteral("a1"));
    QTRY_COMPARE_WITH_TIMEOUT(markers->rowCount(), 4, 5000);
    // The current x text is remembered so that a later, different value proves the table keeps
    // being redrawn from the stream.
    const QString x = bodies->item(0, 4)->text();
    QTRY_VERIFY_WITH_TIMEOUT(bodies->item(0, 4)->text() != x, 5000);
    // A body the stream leaves out turns red.
    QVERIFY(sim.setParam(QStringLiteral("sim stream body_missing b02"), QStringLiteral("yes")));
    QTRY_COMPARE_WITH_TIMEOUT(bodies->item(1, 0)->background().color(), QColor(Qt::red), 5000);

    // The same action toggles, so this second trigger stops the measurement.
    w->measurementActionObject()->trigger();
    QCOMPARE(sim.measurementState(), QStringLiteral("none"));
    QTRY_COMPARE_WITH_TIMEOUT(bodies->rowCount(), 0, 5000);
    QCOMPARE(markers->rowCount(), 0);

    // Widths survive a restart of the program.
    bodies->setColumnWidth(1, 211);
    w->close();   // the orderly end: modules save their settings
    w.reset();
    const QString prefs = QDir::homePath()
                          + QStringLiteral("/.BEX/Orvena2/modules/datadisplay/v2.2.2/config/datadisplay-preferences.xml");
    QVERIFY(QFile::exists(prefs));
    // The new window loads the plug-in again, and its display reads the saved file while it is
    // built.
    w = startMainWindow(QStringLiteral("-host ") + sim.address());
    QVERIFY(w);
    dock = dataDock(w.get());
    QVERIFY(dock);
    bodies = dock->findChild<QTableWidget *>(QStringLiteral("tableWidget6d"));
    QCOMPARE(bodies->columnWidth(1), 211);
}

QTEST_MAIN(TestDataDisplayProgram)
#include "tst_datadisplay_program.moc"
