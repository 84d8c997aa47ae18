// The module: when it offers itself, what it offers, and its teardown.
#include "MeasurementToolModule.h"
#include "ModuleTypes.h"
#include "MtCalibrationDlg.h"
#include "MtDataDisplay.h"
#include "MtSettingsDlg.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QPointer>
#include <QtTest>

// Each slot builds its own QMainWindow, BackendVersions and module on the stack, configures them
// through configure, and checks what get_gui_elements hands back, so no state carries over from
// one test to the next.
class TestMtModule : public QObject
{
    Q_OBJECT
private slots:
    void offering_data();
    void offering();
    void observerModeOffersTheDisplayOnly();
    void observerModeOnlyFromABool_data();
    void observerModeOnlyFromABool();
    void elementsAreBuiltOnce();
    void exitTwiceDeletesOnce();
    void nameAndVersion();
};

namespace {

// Sets the four parameters the module is given before get_gui_elements is called. CommandManager
// is a null IOManager, so these tests never reach a Controller and check only what the module
// builds. registerModuleTypes runs before any set_param call.
void configure(MeasurementToolModule &m, QWidget *parent, BackendVersions *versions, bool observer)
{
    registerModuleTypes();
    m.set_param("CommandManager", QVariant::fromValue<IOManager *>(nullptr));
    m.set_param("ModuleParent", QVariant::fromValue<QWidget *>(parent));
    m.set_param("BackendVersions", QVariant::fromValue<BackendVersions *>(versions));
    m.set_param("ObserverMode", observer);
}

} // namespace

// The rows show the version gate. VELOQUBE at 2.9.3, or with no version (-1.-1.-1), gets 0
// elements. From 2.9.4 on it gets 3. 2.10.0 also gets 3, so the minor number is compared as a
// number: 10 is above 9.
void TestMtModule::offering_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("patch");
    QTest::addColumn<int>("elements");
    QTest::newRow("VELOQUBE 2.9.3") << "VELOQUBE" << 2 << 9 << 3 << 0;
    QTest::newRow("VELOQUBE no version") << "VELOQUBE" << -1 << -1 << -1 << 0;
    QTest::newRow("VELOQUBE 2.9.4") << "VELOQUBE" << 2 << 9 << 4 << 3;
    QTest::newRow("VELOQUBE 2.10.0") << "VELOQUBE" << 2 << 10 << 0 << 3;
    QTest::newRow("VELOQUBE 3.0.0") << "VELOQUBE" << 3 << 0 << 0 << 3;
    QTest::newRow("other model 1.0.0") << "ORVENA" << 1 << 0 << 0 << 3;
    // Another model, or an empty model with no version, still gets all three, so the version gate
    // is tied to the VELOQUBE model.
    QTest::newRow("empty model, no version") << "" << -1 << -1 << -1 << 3;
}

void TestMtModule::offering()
{
    QFETCH(QString, model);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, patch);
    QFETCH(int, elements);
    QMainWindow window;
    BackendVersions versions;
    versions.model = model;
    versions.system_version = VersionInfo(major, minor, patch);
    MeasurementToolModule m;
    configure(m, &window, &versions, false);
    const QList<_GuiElement *> list = m.get_gui_elements();
    QCOMPARE(list.size(), elements);
    // With nothing offered, neither the settings dialog nor the dock may have been built.
    if (elements == 0) {
        QVERIFY(!m.settingsDialog());
        QVERIFY(!m.dock());
        return;
    }
    QCOMPARE(list.at(0)->menu_name, QString("&Settings"));
    QCOMPARE(list.at(0)->menu_position, 660);
    QCOMPARE(list.at(0)->menu_order, 200);
    QCOMPARE(list.at(0)->enabled_during_measurement, 0);
    QCOMPARE(list.at(0)->action->text(), QString("&Measurement Tool"));
    QCOMPARE(list.at(0)->action->statusTip(), QString("Open the Measurement Tool settings dialog"));
    // The settings element carries the same dialog object that settingsDialog() returns, not a
    // second copy.
    QCOMPARE(list.at(0)->widget, static_cast<QWidget *>(m.settingsDialog()));
    QCOMPARE(list.at(1)->menu_name, QString("&Calibration"));
    QCOMPARE(list.at(1)->menu_position, 730);
    QCOMPARE(list.at(1)->menu_order, 300);
    QCOMPARE(list.at(1)->enabled_during_measurement, 0);
    QCOMPARE(list.at(1)->action->statusTip(), QString("Open the Measurement Tool tip calibration"));
    QCOMPARE(list.at(2)->menu_name, QString("&Display"));
    QCOMPARE(list.at(2)->menu_position, 6600);
    QCOMPARE(list.at(2)->menu_order, 400);
    QCOMPARE(list.at(2)->enabled_during_measurement, 1);
    auto *dock = qobject_cast<QDockWidget *>(list.at(2)->widget);
    QVERIFY(dock);
    QCOMPARE(dock->windowTitle(), QString("Measurement Tool Display"));
    // The display element's action is the dock's own toggleViewAction, so its menu entry shows and
    // hides the dock.
    QCOMPARE(list.at(2)->action, dock->toggleViewAction());
    QCOMPARE(list.at(2)->action->text(), QString("&Measurement Tool"));
    QVERIFY(qobject_cast<MtDataDisplay *>(dock->widget()));
    // The same order the main window uses at shutdown: about_to_exit_module first, then
    // exit_module.
    m.about_to_exit_module();
    m.exit_module();
}

void TestMtModule::observerModeOffersTheDisplayOnly()
{
    QMainWindow window;
    BackendVersions versions;
    MeasurementToolModule m;
    configure(m, &window, &versions, true);
    const QList<_GuiElement *> list = m.get_gui_elements();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.at(0)->menu_name, QString("&Display"));
    QVERIFY(!m.settingsDialog());
    QVERIFY(!m.calibrationDialog());
    // Besides the getters returning null, no QDialog child exists under the window at all, so
    // observer mode builds neither dialog.
    QVERIFY(window.findChildren<QDialog *>().isEmpty());
    m.exit_module();
}

// Only a QVariant holding the bool true turns observer mode on. The int 1 and the text "true" both
// leave the module offering all three elements.
void TestMtModule::observerModeOnlyFromABool_data()
{
    QTest::addColumn<QVariant>("observer");
    QTest::addColumn<int>("elements");
    QTest::newRow("bool true") << QVariant(true) << 1;
    QTest::newRow("bool false") << QVariant(false) << 3;
    QTest::newRow("int 1") << QVariant(1) << 3;
    QTest::newRow("text true") << QVariant(QStringLiteral("true")) << 3;
}

void TestMtModule::observerModeOnlyFromABool()
{
    QFETCH(QVariant, observer);
    QFETCH(int, elements);
    QMainWindow window;
    BackendVersions versions;
    MeasurementToolModule m;
    configure(m, &window, &versions, false);
    // Overwrites the false set by configure, so this later value is the one get_gui_elements
    // reads.
    m.set_param("ObserverMode", observer);
    QCOMPARE(m.get_gui_elements().size(), elements);
    m.exit_module();
}

void TestMtModule::elementsAreBuiltOnce()
{
    QMainWindow window;
    BackendVersions versions;
    MeasurementToolModule m;
    configure(m, &window, &versions, false);
    const QList<_GuiElement *> first = m.get_gui_elements();
    MtSettingsDlg *dialog = m.settingsDialog();
    const QList<_GuiElement *> second = m.get_gui_elements();
    // A second call returns the same element pointers and the same dialog, and only one
    // MtDataDisplay exists under the window, so nothing is built twice.
    QCOMPARE(second, first);
    QCOMPARE(m.settingsDialog(), dialog);
    QCOMPARE(window.findChildren<MtDataDisplay *>().size(), 1);
    m.exit_module();
}

void TestMtModule::exitTwiceDeletesOnce()
{
    QMainWindow window;
    BackendVersions versions;
    MeasurementToolModule m;
    configure(m, &window, &versions, false);
    m.get_gui_elements();
    // The QPointers turn null when their objects are deleted, which shows that the first
    // exit_module deletes the dock and the dialog.
    QPointer<QDockWidget> dock = m.dock();
    QPointer<MtSettingsDlg> settings = m.settingsDialog();
    m.exit_module();
    QVERIFY(dock.isNull());
    QVERIFY(settings.isNull());
    // A second exit_module must pass without touching the objects already deleted.
    m.exit_module();
}

void TestMtModule::nameAndVersion()
{
    MeasurementToolModule m;
    QCOMPARE(m.get_module_name(), QString("GUI Measurement Tool"));
    QCOMPARE(m.get_module_version(), QString("v1.3.6"));
}

QTEST_MAIN(TestMtModule)
#include "tst_mt_module.moc"
