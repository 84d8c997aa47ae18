// The module, the bus receiver, the camera grid's column table and the
// calibration log appender.
#include "CalibrationLog.h"
#include "CalibrationProgressDlg.h"
#include "ModuleTypes.h"
#include "RoomCalMessageReceiver.h"
#include "RoomCalModule.h"
#include "RoomCalRig.h"
#include "RoomCalibrationDialog.h"

#include <QAction>
#include <QSignalSpy>
#include <QtTest>

// QtTest runs these slots in declaration order, and each slot ending in _data supplies the rows
// for the slot of the same name without that suffix.
class TestRoomCalUnits : public QObject
{
    Q_OBJECT
private slots:
    void moduleElement();
    void moduleObserverMode();
    void moduleObserverModeConverts_data();
    void moduleObserverModeConverts();
    void moduleExitBeforeElements();
    void receiverTexts_data();
    void receiverTexts();
    void receiverRegisteredUntilExit();
    void columnTable();
    void calibrationLog();
};

void TestRoomCalUnits::moduleElement()
{
    RoomCalRig rig;
    QVERIFY(rig.start(1, 12));
    // The module gets its command manager, parent window and backend versions before
    // get_gui_elements, because the dialog it builds is parented to the ModuleParent window.
    RoomCalModule module;
    registerModuleTypes();
    module.set_param("CommandManager", QVariant::fromValue<IOManager *>(rig.io.get()));
    module.set_param("ModuleParent", QVariant::fromValue<QWidget *>(&rig.mainWindow));
    module.set_param("BackendVersions", QVariant::fromValue<BackendVersions *>(&rig.versions));
    module.set_param("ObserverMode", false);
    QCOMPARE(module.get_module_name(), QStringLiteral("GUI Room Calibration"));
    QCOMPARE(module.get_module_version(), QStringLiteral("v1.4.0"));

    // A single element carries the menu entry, its action and the calibration dialog as its
    // widget.
    const QList<_GuiElement *> first = module.get_gui_elements();
    QCOMPARE(first.size(), 1);
    _GuiElement *e = first.first();
    QCOMPARE(e->menu_name, QStringLiteral("&Calibration"));
    QCOMPARE(e->menu_position, 540);
    QCOMPARE(e->menu_order, 300);
    QCOMPARE(e->enabled_during_measurement, 0);
    QCOMPARE(e->action->text(), QStringLiteral("&Room"));
    QCOMPARE(e->action->shortcut(), QKeySequence(QStringLiteral("F5")));
    QCOMPARE(e->action->statusTip(), QStringLiteral("Perform a new room calibration"));
    QVERIFY(qobject_cast<RoomCalibrationDialog *>(e->widget));
    QCOMPARE(e->widget->parentWidget(), &rig.mainWindow);

    // Once only: the same record and dialog again.
    const QList<_GuiElement *> second = module.get_gui_elements();
    QCOMPARE(second.size(), 1);
    QCOMPARE(second.first(), e);
    // Counting dialogs under the main window shows that the second call built no new one.
    QCOMPARE(rig.mainWindow.findChildren<RoomCalibrationDialog *>().size(), 1);

    // about_to_exit_module runs before exit_module, and afterwards a message to the RoomCalModule
    // target fails with a negative result, so the receiver leaves the bus before the dialog is
    // torn down.
    module.about_to_exit_module();
    // The progress dialog's receiver is gone from the bus.
    QVERIFY(rig.io->transmit_message("RoomCalModule", "Orvena2", 1, "Monitor2dMostActive 0") < 0);
    module.exit_module();
    // exit_module clears the widget pointer, and the dialog is no longer a child of the main
    // window.
    QVERIFY(module.guiElement.widget == nullptr);
    QVERIFY(rig.mainWindow.findChildren<RoomCalibrationDialog *>().isEmpty());
}

void TestRoomCalUnits::moduleObserverMode()
{
    // No rig is needed here: in observer mode the module offers no elements and builds no dialog.
    RoomCalModule module;
    module.set_param("ObserverMode", true);
    QVERIFY(module.get_gui_elements().isEmpty());
    QVERIFY(module.guiElement.widget == nullptr);
    // A value that does not convert leaves observer mode off.
    module.set_param("ObserverMode", QVariant::fromValue<QObject *>(nullptr));
    QCOMPARE(module.observerMode, false);
}

void TestRoomCalUnits::moduleObserverModeConverts_data()
{
    // Each row pairs an ObserverMode value with the observerMode flag that set_param must leave.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("observer");
    QTest::newRow("int 1") << QVariant(1) << true;
    QTest::newRow("int 0") << QVariant(0) << false;
    QTest::newRow("text true") << QVariant(QStringLiteral("true")) << true;
    QTest::newRow("text false") << QVariant(QStringLiteral("false")) << false;
}

// Unlike the measurement tool's, this module takes any value that converts.
void TestRoomCalUnits::moduleObserverModeConverts()
{
    QFETCH(QVariant, value);
    QFETCH(bool, observer);
    RoomCalModule module;
    module.set_param("ObserverMode", value);
    QCOMPARE(module.observerMode, observer);
}

void TestRoomCalUnits::moduleExitBeforeElements()
{
    // Exit calls on a module that never built its elements must still pass and leave the widget
    // null.
    RoomCalModule module;
    module.about_to_exit_module();
    module.exit_module();
    QVERIFY(module.guiElement.widget == nullptr);
}

void TestRoomCalUnits::receiverTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tab");        // null: no signal
    QTest::addColumn<QString>("mostActive"); // null: no signal
    // The tab signal carries everything after the prefix and its space, such as "4 3,2,1,0,5". A
    // bare prefix still emits, with an empty string, and prefixes match only in their exact case.
    QTest::newRow("tab") << "Monitor2dTabChanged 4 3,2,1,0,5" << "4 3,2,1,0,5" << QString();
    QTest::newRow("most active") << "Monitor2dMostActive 0,2" << QString() << "0,2";
    QTest::newRow("bare tab prefix") << "Monitor2dTabChanged" << "" << QString();
    QTest::newRow("other case") << "monitor2dTabChanged 4 1" << QString() << QString();
    QTest::newRow("other case 2") << "MONITOR2DMOSTACTIVE 1" << QString() << QString();
    QTest::newRow("other text") << "reopen" << QString() << QString();
}

void TestRoomCalUnits::receiverTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, tab);
    QFETCH(QString, mostActive);
    RoomCalMessageReceiver receiver(nullptr, nullptr);
    QSignalSpy tabs(&receiver, &RoomCalMessageReceiver::CameraTabChanges);
    QSignalSpy actives(&receiver, &RoomCalMessageReceiver::MostActiveChanges);
    // transmit_message returns 0 for every row, whether or not a prefix matches, so only the spies
    // tell the cases apart.
    QCOMPARE(receiver.transmit_message(5, "anyone", text.toLatin1().constData()), 0);
    // A null expected string means no signal. A non-null but empty one, as in the bare prefix row,
    // means exactly one.
    QCOMPARE(tabs.size(), tab.isNull() ? 0 : 1);
    QCOMPARE(actives.size(), mostActive.isNull() ? 0 : 1);
    if (!tab.isNull())
        QCOMPARE(tabs.first().first().toString(), tab);
    if (!mostActive.isNull())
        QCOMPARE(actives.first().first().toString(), mostActive);
}

void TestRoomCalUnits::receiverRegisteredUntilExit()
{
    RoomCalRig rig;
    QVERIFY(rig.start(1, 12));
    // The dialog itself registers its progress dialog's receiver on the bus, and the spy watches
    // that receiver.
    RoomCalibrationDialog dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
    QSignalSpy tabs(dlg.progressDialog()->messageReceiver(), &RoomCalMessageReceiver::CameraTabChanges);
    QCOMPARE(rig.io->transmit_message("RoomCalModule", "Orvena2", 1, "Monitor2dTabChanged 4 0,1"), 0);
    QCOMPARE(tabs.size(), 1);
    // After about_to_exit the same message is refused with a negative result and the spy count
    // stays at one, so nothing more reached the receiver.
    dlg.about_to_exit();
    QVERIFY(rig.io->transmit_message("RoomCalModule", "Orvena2", 1, "Monitor2dTabChanged 4 0,1") < 0);
    QCOMPARE(tabs.size(), 1);
}

void TestRoomCalUnits::columnTable()
{
    BackendVersions versions;
    // Column counts are checked for protocol version 1.11.0.
    versions.protocol_version = VersionInfo(1, 11, 0);
    CalibrationProgressDlg dlg(nullptr, nullptr, &versions, false);
    // These are the expected column counts for 0 to 50 cameras. They do not only rise: 5 cameras
    // give 5 columns, but 6 give 3.
    const int expected[51] = {0, 1, 2, 3, 4, 5, 3, 4, 4, 5, 5, 6, 6, 5, 5, 5, 6, 6, 6, 5, 5, 6, 6, 5, 6, 5,
                              6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 8};
    for (int n = 0; n <= 50; ++n)
        QCOMPARE(dlg.calculate_col_number(n), expected[n]);
    // Every count above 50 gives 10 columns, and a negative count gives 0.
    QCOMPARE(dlg.calculate_col_number(51), 10);
    QCOMPARE(dlg.calculate_col_number(60), 10);
    QCOMPARE(dlg.calculate_col_number(-1), 0);
}

void TestRoomCalUnits::calibrationLog()
{
    TempHome home;
    // The log folder is looked for under the temporary home, as .BEX/Orvena2.
    const QString folder = home.path() + QStringLiteral("/.BEX/Orvena2");
    // Without the per-user folder nothing is written and nothing created.
    CalibrationLog::append(QStringLiteral("roomcal_out.txt"), QStringLiteral("first"));
    QVERIFY(!QDir(folder).exists());
    QVERIFY(QDir().mkpath(folder));
    // Each append writes its text followed by a newline, so "two\n" ends in two newlines and the
    // file reads "# one\ntwo\n\n".
    CalibrationLog::append(QStringLiteral("roomcal_out.txt"), QStringLiteral("# one"));
    CalibrationLog::append(QStringLiteral("roomcal_out.txt"), QStringLiteral("two\n"));
    QFile log(folder + QStringLiteral("/roomcal_out.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), QByteArray("# one\ntwo\n\n"));
    // path only joins the folder and the name; bodycal_out.txt was never written, so the file need
    // not exist.
    QCOMPARE(CalibrationLog::path(QStringLiteral("bodycal_out.txt")), folder + QStringLiteral("/bodycal_out.txt"));
}

// QTEST_MAIN supplies main and creates the application object that the widgets need.
QTEST_MAIN(TestRoomCalUnits)
#include "tst_roomcal_units.moc"
