/*
 * Tests the tracking, fixed-angle and body-settings dialogs against a simulated controller reached
 * through the rig's io. Each tracking test builds a TrackingRig for one protocol version and
 * seeded controller parameters, opens the dialog with run(), and uses the lambda to read or change
 * widgets while it is open. It then checks the "set" lines the simulator logged, the controller's
 * stored values, the event texts, or the preference XML under the temporary home. Clearing the log
 * inside the lambda limits the checked lines to those caused by the final button press.
 */
#include <QtTest>

#include <QDir>
#include <QFile>

#include "AdminRig.h"
#include "BodySettingsDlg.h"
#include "FixedAngleDlg.h"
#include "TempHome.h"
#include "TrackingDlg.h"

namespace {

// Adds a TrackingDlg on top of AdminRig, so a test can use make() and run() on one object instead
// of building the dialog by hand.
class TrackingRig : public AdminRig
{
public:
    std::unique_ptr<TrackingDlg> dlg;
    // The dialog holds pointers to the rig's io, mainWindow and versions, so it is destroyed here,
    // before the base rig that owns them.
    ~TrackingRig() override { dlg.reset(); }
    // Returns false without creating a dialog when start() fails, so callers wrap it in QVERIFY
    // before touching dlg.
    bool make(int major, int minor, const Params &p = {}, const QString &model = QStringLiteral("0"))
    {
        if (!start(major, minor, p, model))
            return false;
        // The "v2.2.5" passed here matches the version segment of kPrefTail; the preference tests
        // depend on the two agreeing so they write and read the dialog's file.
        dlg = std::make_unique<TrackingDlg>(io.get(), &mainWindow, &versions, QStringLiteral("v2.2.5"));
        return true;
    }
    // Calls the dialog's update-and-exec through the rig and runs whileOpen while it is shown; it
    // can be called again on the same dialog to reopen it.
    int run(const std::function<void()> &whileOpen)
    {
        return runUpdateAndExec(dlg.get(), whileOpen);
    }
};

const QString kPrefTail = QStringLiteral("/.BEX/Orvena2/modules/trackingsettings/v2.2.5/config/trackingsettings-preferences.xml");

// Creates the missing directories first, so a fresh temporary home can receive the file before the
// dialog starts.
void writePrefs(const QString &home, const QByteArray &content)
{
    const QString path = home + kPrefTail;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
}

QByteArray readPrefs(const QString &home)
{
    QFile f(home + kPrefTail);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

class TstTrackingDialogs : public QObject
{
    Q_OBJECT
private slots:
    void gates_data();
    void gates();
    void axisValues_data();
    void axisValues();
    void axisEntriesBothWays_data();
    void axisEntriesBothWays();
    void okOnlyWhenChanged();
    void customVectorNotOverwritten();
    void cancelWritesOldValues();
    void veloqube();
    void lockedConfiguration();
    void preferences_data();
    void preferences();
    void fixedAngleButtonRemembered();
    void fixedAngleCells_data();
    void fixedAngleCells();
    void fixedAngleRows();
    void fixedAngleUnreadRowKept();
    void fixedAngleOld();
    void bodySettings();
};

// Columns are minor before major, so row "0.13" means major 0 and minor 13, matching make(major,
// minor).
void TstTrackingDialogs::gates_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("major");
    QTest::addColumn<bool>("autoStart");
    QTest::addColumn<bool>("axis");
    QTest::newRow("0.13") << 13 << 0 << false << false;
    QTest::newRow("0.14") << 14 << 0 << true << false;
    QTest::newRow("1.12") << 12 << 1 << true << true;
}

void TstTrackingDialogs::gates()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(bool, autoStart);
    QFETCH(bool, axis);
    TempHome home;
    TrackingRig rig;
    QVERIFY(rig.make(major, minor));
    // Each flag starts as the opposite of its expected value, so the comparison fails if the
    // lambda never runs.
    bool startEnabled = !autoStart, axisEnabled = !axis;
    rig.run([&] {
        startEnabled = rig.dlg->ui.checkBox_autoStart->isEnabled();
        axisEnabled = rig.dlg->ui.comboBox_5dofAxis->isEnabled() && rig.dlg->ui.label_setAxis5dof->isEnabled();
        QVERIFY(rig.dlg->ui.frame_trackingPulse->isHidden());
        rig.sim.clearLog();
        // Flipping force3d is the one change, so OK has something to write; the expected log shows
        // it as calculate_marker no.
        rig.dlg->ui.checkBox_force3d->setChecked(!rig.dlg->ui.checkBox_force3d->isChecked());
        QTest::mouseClick(rig.dlg->ui.pushButton_ok, Qt::LeftButton);
    });
    QCOMPARE(startEnabled, autoStart);
    QCOMPARE(axisEnabled, axis);
    QStringList expected{"orvena2 set standard calculate_marker no"};
    // The auto_start and auto_restart lines are expected only on the versions where the auto-start
    // box is enabled.
    if (autoStart)
        expected << "orvena2 set tracking auto_start yes" << "orvena2 set tracking auto_restart yes";
    QCOMPARE(rig.sets(), expected);
}

void TstTrackingDialogs::axisValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("label");
    // A vector matching an entry selects it and leaves the label empty; "1 0" with only two
    // numbers still selects x; a vector matching no entry leaves the combo text empty and shows
    // its components in the label.
    QTest::newRow("z") << "0 0 1" << "z" << "";
    QTest::newRow("-x") << "-1 0 0" << "-x" << "";
    QTest::newRow("two numbers") << "1 0" << "x" << "";
    QTest::newRow("custom") << "0.577 0.577 0.577" << "" << "x = 0.577 mm, y = 0.577 mm, z = 0.577 mm";
}

void TstTrackingDialogs::axisValues()
{
    QFETCH(QString, value);
    QFETCH(QString, item);
    QFETCH(QString, label);
    TempHome home;
    TrackingRig rig;
    QVERIFY(rig.make(1, 12, {{"tracking axis_5dof_central", value}}));
    rig.run([&] {
        QCOMPARE(rig.dlg->ui.comboBox_5dofAxis->currentText(), item);
        QCOMPARE(rig.dlg->ui.label_display5dof->text(), label);
    });
}

void TstTrackingDialogs::axisEntriesBothWays_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("controllerValue");
    QTest::addColumn<QString>("written");
    // The controller form uses bare integers, while the dialog writes three decimals, for example
    // "1 0 0" is written back as "1.000 0.000 0.000".
    QTest::newRow("x") << "x" << "1 0 0" << "1.000 0.000 0.000";
    QTest::newRow("-x") << "-x" << "-1 0 0" << "-1.000 0.000 0.000";
    QTest::newRow("y") << "y" << "0 1 0" << "0.000 1.000 0.000";
    QTest::newRow("-y") << "-y" << "0 -1 0" << "0.000 -1.000 0.000";
    QTest::newRow("z") << "z" << "0 0 1" << "0.000 0.000 1.000";
    QTest::newRow("-z") << "-z" << "0 0 -1" << "0.000 0.000 -1.000";
}

void TstTrackingDialogs::axisEntriesBothWays()
{
    QFETCH(QString, item);
    QFETCH(QString, controllerValue);
    QFETCH(QString, written);
    TempHome home;
    TrackingRig rig;
    QVERIFY(rig.make(1, 12, {{"tracking axis_5dof_central", controllerValue}}));
    QString shown, label;
    rig.run([&] {
        shown = rig.dlg->ui.comboBox_5dofAxis->currentText();
        label = rig.dlg->ui.label_display5dof->text();
    });
    QCOMPARE(shown, item);
    QCOMPARE(label, QString());
    // Chosen over a vector that is none of the entries.
    QVERIFY(rig.sim.setParam("tracking axis_5dof_central", "0.577 0.577 0.577"));
    rig.run([&] {
        // Clearing the selection first makes picking the entry a change from nothing, even if the
        // combo still showed that entry from the first opening.
        rig.dlg->ui.comboBox_5dofAxis->setCurrentIndex(-1);
        rig.dlg->ui.comboBox_5dofAxis->setCurrentText(item);
        rig.sim.clearLog();
        QTest::mouseClick(rig.dlg->ui.pushButton_ok, Qt::LeftButton);
    });
    QCOMPARE(rig.sets().filter(QStringLiteral("axis_5dof_central")),
             QStringList{"orvena2 set tracking axis_5dof_central " + written});
    // What was written reads back as the same entry.
    rig.run([&] { shown = rig.dlg->ui.comboBox_5dofAxis->currentText(); });
    QCOMPARE(shown, item);
}

void TstTrackingDialogs::okOnlyWhenChanged()
{
    TempHome home;
    TrackingRig rig;
    QVERIFY(rig.make(1, 12, {{"tracking axis_5dof_central", "0 0 1"}}));
    rig.run([&] {
        QTest::mouseClick(rig.dlg->ui.pushButton_ok, Qt::LeftButton);
    });
    // Only the forced automatic restart of the opening.
    QCOMPARE(rig.sets(), QStringList{"orvena2 set tracking auto_restart yes"});
    rig.sim.clearLog();
    rig.run([&] {
        rig.dlg->ui.comboBox_5dofAxis->setCurrentText(QStringLiteral("-y"));
        rig.sim.clearLog();
        QTest::mouseClick(rig.dlg->ui.pushButton_ok, Qt::LeftButton);
    });
    // Only the last line is checked, because the restart line may also come before it.
    QCOMPARE(rig.sets().last(), QStringLiteral("orvena2 set tracking axis_5dof_central 0.000 -1.000 0.000"));
}

void TstTrackingDialogs::customVectorNotOverwritten()
{
    TempHome home;
    TrackingRig rig;
    QVERIFY(rig.make(1, 12, {{"tracking axis_5dof_central", "0 0 1"}}));
    // This first opening only lets the dialog select "z" from the controller value.
    rig.run([&] {});   // "z" becomes current
    // The controller is changed outside the dialog; the next opening still shows "z", and OK must
    // not replace the custom vector just because the combo shows an entry.
    QVERIFY(rig.sim.setParam("tracking axis_5dof_central", "0.577 0.577 0.577"));
    rig.run([&] {
        QCOMPARE(rig.dlg->ui.comboBox_5dofAxis->currentText(), QStringLiteral("z"));
        rig.dlg->ui.checkBox_force3d->setChecked(!rig.dlg->ui.checkBox_force3d->isChecked());
        rig.sim.clearLog();
        QTest::mouseClick(rig.dlg->ui.pushButton_ok, Qt::LeftButton);
    });
    QVERIFY(rig.sets().filter(QStringLiteral("axis_5dof_central")).isEmpty());
    QCOMPARE(rig.sim.param("tracking axis_5dof_central"), QStringLiteral("0.577 0.577 0.577"));
}

void TstTrackingDialogs::cancelWritesOldValues()
{
    TempHome home;
    TrackingRig rig;
    QVERIFY(rig.make(1, 12, {{"tracking auto_start", "no"}}));
    rig.run([&] {
        rig.dlg->ui.checkBox_autoStart->setChecked(true);
        rig.sim.clearLog();
        QTest::mouseClick(rig.dlg->ui.pushButton_cancel, Qt::LeftButton);
    });
    // Cancel after a change writes back the values read at opening: the seeded auto_start no, plus
    // calculate_marker yes and auto_restart yes.
    QCOMPARE(rig.sets(), (QStringList{"orvena2 set standard calculate_marker yes", "orvena2 set tracking auto_start no",
                                      "orvena2 set tracking auto_restart yes"}));
    // Unchanged: nothing.
    rig.run([&] {
        rig.sim.clearLog();
        QTest::mouseClick(rig.dlg->ui.pushButton_cancel, Qt::LeftButton);
    });
    QVERIFY(rig.sets().isEmpty());
}

void TstTrackingDialogs::veloqube()
{
    TempHome home;
    writePrefs(home.path(), "<ORVENA><AUTO_RESTART_MEA_AFTER_SYNC_LOST HIDE=\"false\"/></ORVENA>");
    TrackingRig rig;
    // start() is used instead of make() because the model must be VELOQUBE, and the dialog is then
    // built by hand with the same arguments make() uses.
    QVERIFY(rig.start(1, 12, {{"tracking auto_restart", "no"}}, QStringLiteral("VELOQUBE")));
    rig.dlg = std::make_unique<TrackingDlg>(rig.io.get(), &rig.mainWindow, &rig.versions, QStringLiteral("v2.2.5"));
    QCOMPARE(rig.dlg->windowTitle(), QStringLiteral("Body Settings"));
    // Building the dialog alone, before it is opened, already forces auto_restart to yes for this
    // model.
    QCOMPARE(rig.sets(), QStringList{"orvena2 set tracking auto_restart yes"});
    bool restartShown = true;
    // The restart box stays hidden even though the preference file says HIDE="false".
    rig.run([&] { restartShown = rig.dlg->ui.checkBox_autoReStart->isVisible(); });
    QVERIFY(!restartShown);
}

void TstTrackingDialogs::lockedConfiguration()
{
    TempHome home;
    // The preference marks the fixed-angle button visible, which is why advanced is expected to be
    // visible though disabled.
    writePrefs(home.path(), "<ORVENA><FIXED_ANGLE VISIBLE=\"true\"/></ORVENA>");
    TrackingRig rig;
    QVERIFY(rig.make(1, 12));
    // Setting a password locks the configuration, so every editing control is disabled and the
    // window shows the lock icon.
    QCOMPARE(rig.io->set_par("config new_password 'pw'"), 0);
    rig.sim.clearLog();
    rig.run([&] {
        for (QWidget *w : {(QWidget *)rig.dlg->ui.checkBox_force3d, (QWidget *)rig.dlg->ui.checkBox_autoStart,
                           (QWidget *)rig.dlg->ui.pushButton_ok, (QWidget *)rig.dlg->ui.pushButton_advanced,
                           (QWidget *)rig.dlg->ui.comboBox_5dofAxis})
            QVERIFY(!w->isEnabled());
        QVERIFY(rig.dlg->ui.pushButton_advanced->isVisible());
        QCOMPARE(rig.dlg->windowIcon().pixmap(16).toImage(), QIcon(QStringLiteral(":/lock.png")).pixmap(16).toImage());
    });
    QVERIFY(rig.sets().isEmpty());   // no forced restart while locked
}

void TstTrackingDialogs::preferences_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("restartOffered");
    QTest::addColumn<QString>("event");
    // "none" writes no file at all; "broken" and "wrong root" must produce the given event text
    // and fall back to not offering the restart box.
    QTest::newRow("none") << QByteArray() << false << "";
    QTest::newRow("restart offered") << QByteArray("<ORVENA><AUTO_RESTART_MEA_AFTER_SYNC_LOST HIDE=\"false\"/></ORVENA>")
                                     << true << "";
    QTest::newRow("broken") << QByteArray("<ORVENA><FIXED") << false << "while parsing";
    QTest::newRow("wrong root") << QByteArray("<OTHER/>") << false << "doesn't look like a valid preferences file";
}

void TstTrackingDialogs::preferences()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, restartOffered);
    QFETCH(QString, event);
    TempHome home;
    // An empty file column means no preference file is written before the dialog starts.
    if (!file.isEmpty())
        writePrefs(home.path(), file);
    {
        TrackingRig rig;
        // b02 is seeded with no fixed angle, which is why the expected file has FIXED_ANGLE
        // without a VISIBLE attribute.
        QVERIFY(rig.make(1, 12, {{"standard fixed_angle b02", "no 0 no 0 no 0"}}));
        if (!event.isEmpty())
            QVERIFY2(rig.events.texts().join('\n').contains(event), qPrintable(rig.events.texts().join('\n')));
        bool offered = !restartOffered;
        rig.run([&] { offered = rig.dlg->ui.checkBox_autoReStart->isVisible(); });
        QCOMPARE(offered, restartOffered);
    }
    // In each case, including the broken and missing ones, the file ends up in this form, with
    // HIDE set to the opposite of whether the restart box was offered.
    const QByteArray expected = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ORVENA>\n    <FIXED_ANGLE/>\n"
                                           "    <AUTO_RESTART_MEA_AFTER_SYNC_LOST HIDE=\"")
                                + (restartOffered ? "false" : "true") + "\"/>\n</ORVENA>\n";
    QCOMPARE(readPrefs(home.path()), expected);
}

void TstTrackingDialogs::fixedAngleButtonRemembered()
{
    TempHome home;
    {
        TrackingRig rig;
        // With the default system the button is shown, and the dialog records VISIBLE="true" in
        // the preference file.
        QVERIFY(rig.make(1, 12));   // b02 of the default system has a fixed angle
        bool shown = false;
        rig.run([&] { shown = rig.dlg->ui.pushButton_advanced->isVisible(); });
        QVERIFY(shown);
    }
    QVERIFY(readPrefs(home.path()).contains("<FIXED_ANGLE VISIBLE=\"true\"/>"));
    TrackingRig rig;
    // b02 now has no fixed angle, but the remembered preference still keeps the button visible.
    QVERIFY(rig.make(1, 12, {{"standard fixed_angle b02", "no 0 no 0 no 0"}}));
    bool shown = false;
    rig.run([&] { shown = rig.dlg->ui.pushButton_advanced->isVisible(); });
    QVERIFY(shown);
    // Protocol 1.5: shown, disabled, and said so.
    TrackingRig old;
    // Protocol 1.5 keeps the button visible but disabled and logs the old-version event.
    QVERIFY(old.make(1, 5));
    bool enabled = true;
    old.run([&] { enabled = old.dlg->ui.pushButton_advanced->isEnabled(); });
    QVERIFY(!enabled);
    QVERIFY(old.events.texts().contains(QStringLiteral("TrackingSettings: Old version of Luxira Controller")));
}

void TstTrackingDialogs::fixedAngleCells_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // 25 and "abc" both end up as 0.00, while -20 and 5.5 are kept and shown with two decimals.
    QTest::newRow("25") << "25" << "0.00";
    QTest::newRow("-20") << "-20" << "-20.00";
    QTest::newRow("5.5") << "5.5" << "5.50";
    QTest::newRow("abc") << "abc" << "0.00";
}

void TstTrackingDialogs::fixedAngleCells()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    AdminRig rig;
    QVERIFY(rig.start(1, 12));
    FixedAngleDlg dlg(rig.io.get(), nullptr, &rig.versions);
    runDialogWhileOpen(&dlg, [&] { return dlg.update_and_exec(); }, [&] {
        // Cell (0, 2) is the first angle of the first row; the check reads the text back right
        // after setting it, while the dialog is still open.
        dlg.table()->item(0, 2)->setText(typed);
        QCOMPARE(dlg.table()->item(0, 2)->text(), shown);
    });
}

void TstTrackingDialogs::fixedAngleRows()
{
    AdminRig rig;
    QVERIFY(rig.start(1, 12, {{"body target_type standard b01", "tt_2x5dof_cyl"}, {"standard fixed_angle b01", "yes 1.5 no 0 no 0"}}));
    FixedAngleDlg dlg(rig.io.get(), nullptr, &rig.versions);
    runDialogWhileOpen(&dlg, [&] { return dlg.update_and_exec(); }, [&] {
        AngleTableWidget *t = dlg.table();
        QCOMPARE(t->rowCount(), 3);
        // The three rows are b01 to b03; only b01's seeded angle has two decimals, and b02's first
        // angle cell is disabled.
        QCOMPARE(AdminRig::column(t, 2), (QStringList{"1.50", "0.0", "0.0"}));   // b02 is a 5DOF cylinder, b03 uncalibrated
        QCOMPARE(t->item(0, 2)->checkState(), Qt::Checked);
        QCOMPARE(t->item(0, 3)->checkState(), Qt::Unchecked);
        QCOMPARE(t->item(0, 3)->text(), QStringLiteral("0.00"));
        QVERIFY(!(t->item(1, 2)->flags() & Qt::ItemIsEnabled));
        // A double click on the name column must not make it editable, while the angle cells stay
        // editable.
        emit t->cellDoubleClicked(0, 1);
        QVERIFY(!(t->item(0, 1)->flags() & Qt::ItemIsEditable));
        QVERIFY(t->item(0, 3)->flags() & Qt::ItemIsEditable);
        rig.sim.clearLog();
        QTest::mouseClick(dlg.ui.pushButton_ok, Qt::LeftButton);
    });
    // OK writes every row, each angle with six decimals, including rows that were left unchanged.
    QCOMPARE(rig.sets(), (QStringList{"orvena2 set standard fixed_angle b01 yes 1.500000 no 0.000000 no 0.000000",
                                      "orvena2 set standard fixed_angle b02 no 0.000000 no 0.000000 no 0.000000",
                                      "orvena2 set standard fixed_angle b03 no 0.000000 no 0.000000 no 0.000000"}));
}

void TstTrackingDialogs::fixedAngleUnreadRowKept()
{
    AdminRig rig;
    QVERIFY(rig.start(1, 12));
    // Only the read of b02 fails, so the dialog has b01 and b03 to write.
    QVERIFY(rig.sim.fault("error -7 \"busy\" @ orvena2 get standard fixed_angle b02"));
    FixedAngleDlg dlg(rig.io.get(), nullptr, &rig.versions);
    runDialogWhileOpen(&dlg, [&] { return dlg.update_and_exec(); }, [&] {
        rig.sim.clearLog();
        QTest::mouseClick(dlg.ui.pushButton_ok, Qt::LeftButton);
    });
    QVERIFY(rig.events.texts().contains(QStringLiteral("Error: Unable to check fixed angle of standard body")));
    // Two lines, none for b02: a row that could not be read is not written, and the controller
    // keeps its value.
    QCOMPARE(rig.sets().size(), 2);
    QVERIFY(rig.sets().filter(QStringLiteral("b02")).isEmpty());
    QCOMPARE(rig.sim.param("standard fixed_angle b02"), QStringLiteral("no 0 no 0 yes 90"));
}

void TstTrackingDialogs::fixedAngleOld()
{
    AdminRig rig;
    QVERIFY(rig.start(1, 5));
    FixedAngleDlg dlg(rig.io.get(), nullptr, &rig.versions);
    bool okEnabled = true;
    // On protocol 1.5 OK is disabled, no rows are filled and no protocol line is sent.
    runDialogWhileOpen(&dlg, [&] { return dlg.update_and_exec(); }, [&] { okEnabled = dlg.ui.pushButton_ok->isEnabled(); });
    QVERIFY(!okEnabled);
    QCOMPARE(dlg.table()->rowCount(), 0);
    QVERIFY(rig.lines().isEmpty());
}

void TstTrackingDialogs::bodySettings()
{
    AdminRig rig;
    // b02 gets a seeded name while reading b03's name fails, so the table shows an empty name for
    // it.
    QVERIFY(rig.start(1, 6, {{"body desc standard b02", "\"Pointer\""}}));
    QVERIFY(rig.sim.fault("error -7 \"busy\" @ orvena2 get body desc standard b03"));
    BodySettingsDlg dlg(rig.io.get(), nullptr, &rig.versions, QString());
    runDialogWhileOpen(&dlg, [&] { return dlg.update_and_exec(); }, [&] {
        QCOMPARE(AdminRig::column(dlg.ui.tableWidget, 1), (QStringList{"Glasses", "Pointer", ""}));
        QCOMPARE(AdminRig::column(dlg.ui.tableWidget, 2), (QStringList{"calibrated", "calibrated", "not calibrated"}));
        rig.sim.clearLog();
        QTest::mouseClick(dlg.ui.pushButton_ok, Qt::LeftButton);
    });
    // The unread name of b03 is not erased.
    QCOMPARE(rig.sets(), (QStringList{"orvena2 set body desc standard b01 \"Glasses\"",
                                      "orvena2 set body desc standard b02 \"Pointer\""}));
    QCOMPARE(dlg.get_current_body_names(), (std::vector<std::string>{"Glasses", "Pointer", ""}));
    rig.events.clear();
    // On protocol 1.6 enabling the special button logs nothing; on 1.5 it stays disabled and logs
    // a message whose wording differs from the tracking dialog's.
    dlg.show_fixed_angle_button(true);
    QVERIFY(dlg.ui.pushButton_special->isEnabled());
    QVERIFY(rig.events.texts().isEmpty());

    AdminRig old;
    QVERIFY(old.start(1, 5));
    BodySettingsDlg oldDlg(old.io.get(), nullptr, &old.versions, QString());
    oldDlg.show_fixed_angle_button(true);
    QVERIFY(!oldDlg.ui.pushButton_special->isEnabled());
    QVERIFY(old.events.texts().contains(QStringLiteral("TrackingSettings: Old version of Controller")));
}

QTEST_MAIN(TstTrackingDialogs)
#include "tst_tracking_dialogs.moc"
