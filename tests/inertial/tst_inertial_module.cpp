// The inertial plug-in's module: its contract with the host, and the plug-in
// loaded by the Orvena2 program against the sim.
#include "AppTestSupport.h"
#include "HybridBodyCalibrationDlg.h"
#include "InertialCalibrationDlg.h"
#include "InertialSettingsDlg.h"
#include "InertialStatusBar.h"
#include "InertialTrackingModule.h"
#include "ModuleTypes.h"
#include "SimFixture.h"
#include "TempHome.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTableWidget>
#include <QToolBar>
#include <QtTest>

namespace {

// Path of the plug-in library under the bin directory named by ORVENA_BIN_DIR; loadsInProgram
// copies it from here into the test program's plug-in folder.
QString builtPlugin()
{
    return qEnvironmentVariable("ORVENA_BIN_DIR") + QStringLiteral("/plugins/libinertial_plugin.so");
}

// Titles are matched exactly, ampersands included. A menu that is absent gives an empty list.
// Entries keep their menu order, which loadsInProgram relies on to compare positions.
QStringList menuTexts(QMainWindow *w, const QString &menu)
{
    QStringList out;
    for (QAction *m : w->menuBar()->actions())
        if (m->text() == menu && m->menu())
            for (QAction *a : m->menu()->actions())
                out << a->text();
    return out;
}

// Returns the first entry with that exact text in a matching top-level menu, or null when none
// matches.
QAction *menuAction(QMainWindow *w, const QString &menu, const QString &text)
{
    for (QAction *m : w->menuBar()->actions())
        if (m->text() == menu && m->menu())
            for (QAction *a : m->menu()->actions())
                if (a->text() == text)
                    return a;
    return nullptr;
}

} // namespace

// Checks the module object alone against its host contract, then loads the built plug-in into the
// running program against the simulator.
class TestInertialModule : public QObject
{
    Q_OBJECT
private slots:
    void moduleContract();
    void loadsInProgram();
};

void TestInertialModule::moduleContract()
{
    TempHome home;
    InertialTrackingModule module;
    QCOMPARE(module.get_module_name(), QStringLiteral("GUI Inertial Tracking"));
    QCOMPARE(module.get_module_version(), QStringLiteral("v1.3.1"));
    // Nothing built yet: shutting down deletes nothing, twice.
    module.about_to_exit_module();
    module.exit_module();
    module.exit_module();
    QVERIFY(module.gui_elements.isEmpty());

    QMainWindow window;
    BackendVersions versions;
    versions.protocol_version = VersionInfo(1, 21, 0);
    registerModuleTypes();
    module.set_param(QStringLiteral("ModuleParent"), QVariant::fromValue<QWidget *>(&window));
    module.set_param(QStringLiteral("BackendVersions"), QVariant::fromValue<BackendVersions *>(&versions));
    module.set_param(QStringLiteral("CommandManager"), QVariant(42));   // not a link: stored as none
    module.set_param(QStringLiteral("ObserverMode"), QVariant(true));
    // An unknown key carrying a null widget changes none of the fields checked next.
    module.set_param(QStringLiteral("Other"), QVariant::fromValue<QWidget *>(nullptr));
    QCOMPARE(module.module_parent, static_cast<QWidget *>(&window));
    QCOMPARE(module.backend_versions, &versions);
    // io_manager stays null because the CommandManager value was an int rather than a pointer.
    QVERIFY(!module.io_manager);

    // The first call builds four elements in a fixed order: settings, hybrid body, sensor
    // calibration, status bar. Each has the ModuleParent window as its parent.
    const QList<_GuiElement *> first = module.get_gui_elements();
    QCOMPARE(first.size(), 4);
    struct Expected {
        const char *text;
        const char *tip;
        const char *menu;
        int position;
        int order;
        int enabled;
    };
    // All three menu entries carry 0 for enabled_during_measurement, while the status bar carries
    // 1. Inside the calibration menu, position 420 against 720 is what puts sensor calibration
    // above hybrid body in loadsInProgram.
    const Expected expected[] = {
        {"In&ertial Sensor", "Change the Inertial Sensor settings", "&Settings", 522, 200, 0},
        {"&Hybrid Body", "Calibrate a Hybrid Body", "&Calibration", 720, 300, 0},
        {"In&ertial Sensor Calibration", "Calibrate a inertial sensor", "&Calibration", 420, 300, 0},
    };
    for (int i = 0; i < 3; ++i) {
        const _GuiElement *e = first.at(i);
        QVERIFY(e->action);
        QCOMPARE(e->action->text(), QString(expected[i].text));
        QCOMPARE(e->action->statusTip(), QString(expected[i].tip));
        QCOMPARE(e->action->whatsThis(), QString(expected[i].tip));
        QCOMPARE(e->menu_name, QString(expected[i].menu));
        QCOMPARE(e->menu_position, expected[i].position);
        QCOMPARE(e->menu_order, expected[i].order);
        QCOMPARE(e->enabled_during_measurement, expected[i].enabled);
        QCOMPARE(e->widget->parentWidget(), static_cast<QWidget *>(&window));
    }
    QVERIFY(qobject_cast<InertialSettingsDlg *>(first.at(0)->widget));
    QVERIFY(qobject_cast<HybridBodyCalibrationDlg *>(first.at(1)->widget));
    QVERIFY(qobject_cast<InertialCalibrationDlg *>(first.at(2)->widget));
    // The fourth element is no menu entry: it has no action, an empty menu name, and -1 for both
    // position and order.
    const _GuiElement *bar = first.at(3);
    QVERIFY(qobject_cast<InertialStatusBar *>(bar->widget));
    QVERIFY(!bar->action);
    QCOMPARE(bar->menu_name, QString());
    QCOMPARE(bar->menu_position, -1);
    QCOMPARE(bar->menu_order, -1);
    QCOMPARE(bar->enabled_during_measurement, 1);

    // A second call builds nothing new.
    QCOMPARE(module.get_gui_elements(), first);
    // Counting children by class on the window shows that the second call created no extra dialog
    // or bar.
    QCOMPARE(window.findChildren<InertialSettingsDlg *>().size(), 1);
    QCOMPARE(window.findChildren<InertialStatusBar *>().size(), 1);

    // A QPointer becomes null when its widget is destroyed, so these two show whether exit_module
    // deleted the widgets.
    QPointer<QWidget> settings = first.at(0)->widget;
    QPointer<QWidget> status = bar->widget;
    module.about_to_exit_module();
    module.exit_module();
    QVERIFY(!settings && !status);
    QVERIFY(module.gui_elements.isEmpty());
    // The module's own references are cleared too, so the repeated exit below has nothing left to
    // delete.
    QVERIFY(!module.element_settings.widget && !module.element_status_bar.widget);
    module.exit_module();
    // After the repeated exit, no dialog of any kind remains under the window.
    QCOMPARE(window.findChildren<QDialog *>().size(), 0);
}

void TestInertialModule::loadsInProgram()
{
    TempHome home;
    SimFixture sim;
    QVERIFY(sim.start());
    AppDir app;
    // The plug-in is placed in the AppDir's plug-in folder before startMainWindow runs with the
    // simulator's address after -host.
    QVERIFY(QFile::copy(builtPlugin(), app.pluginsPath() + QStringLiteral("/libinertial_plugin.so")));
    auto w = startMainWindow(QStringLiteral("-host ") + sim.address());
    QVERIFY(w);
    QVERIFY(menuTexts(w.get(), "&Settings").contains("In&ertial Sensor"));
    const QStringList calibration = menuTexts(w.get(), "&Calibration");
    const int gyro = calibration.indexOf("In&ertial Sensor Calibration");
    const int hybrid = calibration.indexOf("&Hybrid Body");
    // gyro must come first: with menu positions 420 and 720, the sensor calibration entry sits
    // above the hybrid body entry.
    QVERIFY(gyro >= 0 && hybrid > gyro);
    // The status tool bar is in the window, and it polls.
    bool bar = false;
    // The status bar is found among the window's tool bars by its class name.
    for (QToolBar *t : w->findChildren<QToolBar *>())
        bar = bar || QByteArray(t->metaObject()->className()) == "InertialStatusBar";
    QVERIFY(bar);
    // Polling shows up on the simulator as the availability query, which has up to five seconds to
    // arrive.
    QTRY_VERIFY_WITH_TIMEOUT(sim.receivedLines().contains("orvena2 get inertial available"), 5000);

    // The menu entry opens the settings dialog with the Controller's sensors.
    QAction *open = menuAction(w.get(), "&Settings", "In&ertial Sensor");
    QVERIFY(open);
    int rows = -1;
    QString title;
    // The settings dialog is modal, so trigger() blocks. This zero-delay shot, queued before the
    // trigger, runs inside the dialog's event loop. It reads the title and the row count of the
    // table named tableWidget, then closes the dialog so that trigger() returns.
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget(), 10000);
        QWidget *dlg = QApplication::activeModalWidget();
        title = dlg->windowTitle();
        if (auto *table = dlg->findChild<QTableWidget *>(QStringLiteral("tableWidget")))
            rows = table->rowCount();
        static_cast<QDialog *>(dlg)->close();
    });
    open->trigger();
    QCOMPARE(title, QStringLiteral("Inertial Sensor Settings"));
    QCOMPARE(rows, 7);   // two dongles, three radio sensors, the cable row and its sensor
}

QTEST_MAIN(TestInertialModule)
#include "tst_inertial_module.moc"
