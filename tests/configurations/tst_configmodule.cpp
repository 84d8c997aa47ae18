/*
 * Runs the configurations module against a simulated controller link, a shared main window and a
 * temporary home, without a real controller. Each slot builds its own ConfigurationsModule and
 * passes it parameters through hand(). It then checks the GUI element the module builds, the
 * dialog parented to the window, the lines the simulator receives, and whether the module's
 * receiver answers on the message bus. The link, window and versions live for the whole run, so
 * each test clears the simulator log before counting lines. Each test also takes its module
 * through shutdown so no dialog stays behind.
 */
#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QLibrary>
#include <QMainWindow>
#include <QPluginLoader>

#include "ChangeConfigurationDlg.h"
#include "ConfigTestSupport.h"
#include "ModalAnswerer.h"
#include "ConfigurationsModule.h"
#include "ExportConfiguration.h"
#include "IOManagerUdpTcp.h"
#include "ModuleTypes.h"
#include "SimFixture.h"
#include "TempHome.h"

// QtTest runs these slots one after another on a single instance, so the members below carry state
// from one test to the next.
class TestConfigModule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void nameAndVersion();
    void guiElementsAreMadeOnce();
    void observerModeMakesNothing();
    void exitBeforeElementsDoesNothing();
    void parameterOfWrongTypeLeavesLinkNull();
    void startUpMessagesReachTheReport_data();
    void startUpMessagesReachTheReport();
    void actionOpensDialogAndShutdownUnregisters();
    void pluginFileLoads();

private:
    // Registers the module types, then passes the link, the parent window, the versions and the
    // observer flag the way a host would.
    void hand(ConfigurationsModule &module, bool observer);
    // Started once in initTestCase and reused, so received lines pile up until a test calls
    // clearLog.
    std::unique_ptr<SimLink> link;
    BackendVersions versions;
    // Dialog parent; tests count its ChangeConfigurationDlg children to see whether exit_module
    // destroyed the dialog.
    QMainWindow window;
    // Made first, before the link exists; the report path test compares against QDir::homePath().
    std::unique_ptr<TempHome> home;
};

void TestConfigModule::initTestCase()
{
    home.reset(new TempHome);
    link.reset(new SimLink);
    // A failure here in initTestCase stops the whole run, since every later slot needs the link.
    QVERIFY(link->start());
    versions = makeVersions("1.12");
}

void TestConfigModule::hand(ConfigurationsModule &module, bool observer)
{
    registerModuleTypes();
    // Passes the simulator's IOManager as a raw pointer; the link keeps owning it.
    module.set_param("CommandManager", QVariant::fromValue<IOManager *>(link->io.get()));
    module.set_param("ModuleParent", QVariant::fromValue<QWidget *>(&window));
    module.set_param("BackendVersions", QVariant::fromValue<BackendVersions *>(&versions));
    module.set_param("ObserverMode", observer);
}

void TestConfigModule::nameAndVersion()
{
    ConfigurationsModule module;
    QCOMPARE(module.get_module_name(), QStringLiteral("GUI Settings Configuration"));
    QCOMPARE(module.get_module_version(), QStringLiteral("v1.7.0"));
}

void TestConfigModule::guiElementsAreMadeOnce()
{
    ConfigurationsModule module;
    hand(module, false);
    // Clears the log so the count below covers only what get_gui_elements caused.
    link->sim->clearLog();

    const QList<_GuiElement *> first = module.get_gui_elements();
    // A second call must return the same pointers, so no second dialog or action is made.
    const QList<_GuiElement *> second = module.get_gui_elements();
    QCOMPARE(first.size(), 1);
    QCOMPARE(second, first);

    const _GuiElement *e = first.first();
    QVERIFY(e->action);
    QCOMPARE(e->action->text(), QStringLiteral("&Configurations"));
    QCOMPARE(e->action->statusTip(), QStringLiteral("Change active configuration or add new configurations"));
    QCOMPARE(e->action->whatsThis(), QStringLiteral("Change active configuration or add new configurations"));
    // The action is a child of the module, not of the window.
    QCOMPARE(e->action->parent(), &module);
    QCOMPARE(e->menu_position, 360);
    QCOMPARE(e->menu_name, QStringLiteral("&Orvena2"));
    QCOMPARE(e->menu_order, 100);
    QCOMPARE(e->enabled_during_measurement, 0);
    auto *dialog = qobject_cast<ChangeConfigurationDlg *>(e->widget);
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), &window);
    QCOMPARE(window.findChildren<ChangeConfigurationDlg *>().size(), 1);

    // The dialog read the list once, at construction.
    QCOMPARE(link->sim->receivedLines().count("orvena2 get config number_of_configs"), 1);
    // The report's receiver is on the bus before the main window's start-up messages.
    QCOMPARE(link->io->transmit_message("ConfigurationsModule", "someone", 1, "x"), 0);

    // Takes the receiver off the bus first: the same message that returned 0 now returns -1.
    module.about_to_exit_module();
    QCOMPARE(link->io->transmit_message("ConfigurationsModule", "someone", 1, "x"), -1);
    // Removes the dialog from the window, as the next line checks.
    module.exit_module();
    QVERIFY(window.findChildren<ChangeConfigurationDlg *>().isEmpty());
    // Asking again after exit builds a fresh element, so the module has to go through shutdown
    // once more.
    QVERIFY(module.get_gui_elements().size() == 1); // made anew after exit
    module.about_to_exit_module();
    module.exit_module();
}

void TestConfigModule::observerModeMakesNothing()
{
    ConfigurationsModule module;
    hand(module, true);
    link->sim->clearLog();
    // In observer mode both calls come back empty, and the simulator sees no traffic.
    QVERIFY(module.get_gui_elements().isEmpty());
    QVERIFY(module.get_gui_elements().isEmpty());
    QVERIFY(window.findChildren<ChangeConfigurationDlg *>().isEmpty());
    // No receiver was ever put on the bus, so even a version message gets -1.
    QCOMPARE(link->io->transmit_message("ConfigurationsModule", "Orvena2", 1, "v2.14.1"), -1);
    QVERIFY(link->sim->receivedLines().isEmpty());
}

void TestConfigModule::exitBeforeElementsDoesNothing()
{
    ConfigurationsModule module;
    hand(module, false);
    // Shutdown with nothing built must not fail or create a dialog.
    module.about_to_exit_module();
    module.exit_module();
    QVERIFY(window.findChildren<ChangeConfigurationDlg *>().isEmpty());
}

void TestConfigModule::parameterOfWrongTypeLeavesLinkNull()
{
    ConfigurationsModule module;
    registerModuleTypes();
    // An int where an IOManager pointer is expected, and a string where a BackendVersions pointer
    // is expected.
    module.set_param("CommandManager", QVariant(42));
    module.set_param("ModuleParent", QVariant::fromValue<QWidget *>(&window));
    module.set_param("BackendVersions", QVariant(QStringLiteral("v1.12")));
    module.set_param("ObserverMode", QVariant(QPoint(1, 2))); // converts to no bool: false

    // Without a link the dialog cannot read the list: it says so and goes on.
    ModalAnswerer script;
    // Set up before get_gui_elements, because the dialog shows its modal error while it is being
    // built and would otherwise block.
    script.click("Command Error", "OK");
    QList<_GuiElement *> elements = module.get_gui_elements();
    QCOMPARE(elements.size(), 1);
    // Waits up to 30 seconds for the scripted box to be answered.
    QTRY_VERIFY_WITH_TIMEOUT(script.done(), 30000);
    QCOMPARE(script.boxTexts(), QStringList() << "no contact to Controller");
    auto *dialog = qobject_cast<ChangeConfigurationDlg *>(elements.first()->widget);
    QVERIFY(dialog);
    QVERIFY(dialog->findChild<QWidget *>("pushButton_lock")->isHidden()); // no versions: no locking
    module.exit_module();
}

void TestConfigModule::startUpMessagesReachTheReport_data()
{
    // An empty version or an invalid date means the report must keep nothing for that row.
    QTest::addColumn<QString>("sender");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QDateTime>("date");

    const QString modules = QStringLiteral("v2.14.1 2024-05-02|GUI Settings Configuration;v1.7.0");
    QTest::newRow("version") << "Orvena2" << 1 << modules << modules << QDateTime();
    // Message type 7 is handled like type 1 for the version text.
    QTest::newRow("version, other type") << "Orvena2" << 7 << modules << modules << QDateTime();
    QTest::newRow("update date") << "LAST_FRONTEND_UPDATE" << 1 << "2024-03-01T12:30:05" << QString()
                                 << QDateTime(QDate(2024, 3, 1), QTime(12, 30, 5));
    // A dotted day-first form is not parsed, so the date stays invalid.
    QTest::newRow("update date in another form") << "LAST_FRONTEND_UPDATE" << 1 << "01.03.2024 12:30" << QString()
                                                 << QDateTime();
    // Another sender still gets 0 from the bus, but the report ignores the text.
    QTest::newRow("other sender") << "Main_Window" << 1 << modules << QString() << QDateTime();
}

void TestConfigModule::startUpMessagesReachTheReport()
{
    QFETCH(QString, sender);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QString, version);
    QFETCH(QDateTime, date);

    ConfigurationsModule module;
    hand(module, false);
    auto *dialog = qobject_cast<ChangeConfigurationDlg *>(module.get_gui_elements().first()->widget);
    QVERIFY(dialog);
    ExportConfiguration *report = dialog->getExportConfiguration();
    QVERIFY(report);
    // The report file sits directly in the home directory.
    QCOMPARE(report->getReportPath(), QDir::homePath() + "/configuration.txt");

    QCOMPARE(link->io->transmit_message("ConfigurationsModule", sender.toLatin1().constData(), type,
                                        text.toLatin1().constData()),
             0);
    QCOMPARE(report->getModuleParentVersion(), version);
    // Validity is compared first, so rows that expect no date never compare two invalid values.
    QCOMPARE(report->getLastFeUpdateDate().isValid(), date.isValid());
    if (date.isValid())
        QCOMPARE(report->getLastFeUpdateDate(), date);

    module.about_to_exit_module();
    module.exit_module();
}

void TestConfigModule::actionOpensDialogAndShutdownUnregisters()
{
    ConfigurationsModule module;
    hand(module, false);
    QAction *action = module.get_gui_elements().first()->action;
    link->sim->clearLog();

    ModalAnswerer script;
    // When the dialog titled ConfigurationDialog appears, the script presses its Exit button.
    script.click("ConfigurationDialog", "Exit");
    // Opens the dialog modally; control comes back once the script closes it.
    action->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(script.done(), 30000);
    QVERIFY(script.unexpected().isEmpty());
    // Opening refreshes the list: count, active, and per configuration its four queries.
    const QStringList lines = link->sim->receivedLines();
    QCOMPARE(lines.count("orvena2 get config number_of_configs"), 1);
    // Worked count: 2 lines for the count and the active query, plus 4 queries for each of 2
    // configurations, gives 10 lines.
    QCOMPARE(lines.size(), 2 + 4 * 2);

    module.about_to_exit_module();
    module.about_to_exit_module(); // the shutdown path may run twice
    module.exit_module();
    // After the doubled shutdown the receiver is gone, so the bus returns -1.
    QCOMPARE(link->io->transmit_message("ConfigurationsModule", "Orvena2", 1, "x"), -1);
}

void TestConfigModule::pluginFileLoads()
{
    // If the variable is unset, the path starts at the root directory and loading fails with the
    // loader's message.
    const QString path = qEnvironmentVariable("ORVENA_BIN_DIR") + "/plugins/libconfigurations_plugin.so";
    QPluginLoader loader(path);
    QObject *instance = loader.instance();
    // Prints the loader's error text when the plugin cannot be loaded.
    QVERIFY2(instance, qPrintable(loader.errorString()));
    ModuleInterface *module = qobject_cast<ModuleInterface *>(instance);
    QVERIFY(module);
    QCOMPARE(module->get_module_name(), QStringLiteral("GUI Settings Configuration"));

    // The rotation helpers are exported under their plain names.
    QLibrary library(path);
    // Each listed rotation helper must resolve from the same file.
    for (const char *name : {"am_rot_equals_ang", "am_ang_equals_rot", "am_rot_angle", "am_rot_orthonormalize"})
        QVERIFY2(library.resolve(name), name);
    QVERIFY(!library.resolve("_dat2ascii")); // everything else stays inside
}

QTEST_MAIN(TestConfigModule)
#include "tst_configmodule.moc"
