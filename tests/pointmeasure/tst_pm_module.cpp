// The module: when it offers its menu action, and its teardown.
#include "MeasureDialog.h"
#include "MeasureModule.h"
#include "ModuleTypes.h"

#include <QAction>
#include <QMainWindow>
#include <QPointer>
#include <QtTest>

// Checks when the module offers its menu element, which texts that element carries, and how
// building and teardown behave when called again.
class TestPmModule : public QObject
{
    Q_OBJECT
private slots:
    void offering_data();
    void offering();
    void observerModeOnlyFromABool_data();
    void observerModeOnlyFromABool();
    void builtOnceAndExitTwice();
};

// Each row sets the model name, the minor and patch of a 2.x.y system version, and the observer
// flag. "elements" is how many menu elements, and so dialogs, are expected. The first model gets
// the element from 2.9.4 on, another model already gets it at 2.9.3, and observer mode suppresses
// it.
void TestPmModule::offering_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("patch");
    QTest::addColumn<bool>("observer");
    QTest::addColumn<int>("elements");
    QTest::newRow("VELOQUBE 2.9.3") << "VELOQUBE" << 9 << 3 << false << 0;
    QTest::newRow("VELOQUBE 2.9.4") << "VELOQUBE" << 9 << 4 << false << 1;
    QTest::newRow("VELOQUBE 2.10.0") << "VELOQUBE" << 10 << 0 << false << 1;
    QTest::newRow("other model 2.9.3") << "ORVENA" << 9 << 3 << false << 1;
    QTest::newRow("observer mode") << "ORVENA" << 14 << 1 << true << 0;
}

void TestPmModule::offering()
{
    QFETCH(QString, model);
    QFETCH(int, minor);
    QFETCH(int, patch);
    QFETCH(bool, observer);
    QFETCH(int, elements);
    registerModuleTypes();
    QMainWindow window;
    BackendVersions versions;
    versions.model = model;
    versions.system_version = VersionInfo(2, minor, patch);
    MeasureModule m;
    // A null command manager is passed, and the checks below still expect the element to be built.
    m.set_param("CommandManager", QVariant::fromValue<IOManager *>(nullptr));
    m.set_param("ModuleParent", QVariant::fromValue<QWidget *>(&window));
    m.set_param("BackendVersions", QVariant::fromValue<BackendVersions *>(&versions));
    m.set_param("ObserverMode", observer);
    const QList<_GuiElement *> list = m.get_gui_elements();
    QCOMPARE(list.size(), elements);
    // The dialog is created as a child of the ModuleParent window exactly when an element is
    // offered, so this count matches the list size.
    QCOMPARE(window.findChildren<MeasureDialog *>().size(), elements);
    if (elements == 1) {
        QCOMPARE(list.at(0)->action->text(), QString("&Measurement Tool demo"));
        QCOMPARE(list.at(0)->action->statusTip(), QString("Open the Measurement Tool dialog"));
        QCOMPARE(list.at(0)->menu_name, QString("&Tools"));
        QCOMPARE(list.at(0)->menu_order, 500);
        QCOMPARE(list.at(0)->menu_position, 210);
        QCOMPARE(list.at(0)->enabled_during_measurement, 0);
        QVERIFY(qobject_cast<MeasureDialog *>(list.at(0)->widget));
        QCOMPARE(list.at(0)->widget->windowTitle(), QString("Measurement Tool Demo"));
    }
    QCOMPARE(m.get_module_name(), QString("GUI Measurement Tool demo"));
    QCOMPARE(m.get_module_version(), QString("v1.2.2"));
    // Teardown runs in two steps: about_to_exit_module, then exit_module.
    m.about_to_exit_module();
    m.exit_module();
}

// Only a QVariant holding the bool true turns observer mode on; an int 1 or the text "true" still
// yields the element.
void TestPmModule::observerModeOnlyFromABool_data()
{
    QTest::addColumn<QVariant>("observer");
    QTest::addColumn<int>("elements");
    QTest::newRow("bool true") << QVariant(true) << 0;
    QTest::newRow("int 1") << QVariant(1) << 1;
    QTest::newRow("text true") << QVariant(QStringLiteral("true")) << 1;
}

void TestPmModule::observerModeOnlyFromABool()
{
    QFETCH(QVariant, observer);
    QFETCH(int, elements);
    registerModuleTypes();
    QMainWindow window;
    // With default versions and no command manager set, the element is still offered unless
    // observer mode is on.
    BackendVersions versions;
    MeasureModule m;
    m.set_param("ModuleParent", QVariant::fromValue<QWidget *>(&window));
    m.set_param("BackendVersions", QVariant::fromValue<BackendVersions *>(&versions));
    m.set_param("ObserverMode", observer);
    QCOMPARE(m.get_gui_elements().size(), elements);
    m.exit_module();
}

void TestPmModule::builtOnceAndExitTwice()
{
    registerModuleTypes();
    QMainWindow window;
    BackendVersions versions;
    MeasureModule m;
    m.set_param("ModuleParent", QVariant::fromValue<QWidget *>(&window));
    m.set_param("BackendVersions", QVariant::fromValue<BackendVersions *>(&versions));
    // get_gui_elements builds its list once: the second call returns the same pointers, and no
    // second dialog appears under the window.
    const QList<_GuiElement *> first = m.get_gui_elements();
    QCOMPARE(m.get_gui_elements(), first);
    QCOMPARE(window.findChildren<MeasureDialog *>().size(), 1);
    // The QPointer turns null when the dialog is deleted, which shows that exit_module destroyed
    // it; the second exit_module then runs with nothing left to delete.
    QPointer<QWidget> dialog = first.at(0)->widget;
    m.exit_module();
    QVERIFY(dialog.isNull());
    m.exit_module();
}

QTEST_MAIN(TestPmModule)
#include "tst_pm_module.moc"
