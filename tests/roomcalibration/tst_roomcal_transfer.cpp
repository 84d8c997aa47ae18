// The transfer of the active room calibration into other configurations.
#include "RoomCalRig.h"
#include "RoomCalibrationDialog.h"
#include "RoomcalPortDlg.h"

#include <QtTest>

using Params = QList<QPair<QString, QString>>;

namespace {

// Lab setup reports three cameras; "Office" takes the calibration; "Hall"
// has a password, and its first camera's line is longer than a reply may be.
const QByteArray kSeed = "[config config20190311141502]\n"
                         "config desc = \"Hall\"\n"
                         "config owner = \"operator\"\n"
                         "config is_changeable = yes\n"
                         "config password = \"hall2019\"\n"
                         "tracking room c01 = 0.9998613872451 -0.0120981123409 0.0101170238846 0.0121530987713 "
                         "0.9999050021938 -0.0053810771254 -0.0100510459921 0.0055030330177 0.9999340128871 "
                         "-1512.1181942 2211.0420518 2803.8701117 0.0000000000000\n"
                         "tracking room c02 = none\n"
                         "tracking room c03 = none\n"
                         "tracking room c04 = none\n"
                         "[config config20180724093012]\n"
                         "camera number_of_cameras = 3\n"
                         "[config config20200101000000]\n"
                         "config desc = \"Office\"\n"
                         "config owner = \"facility\"\n"
                         "config is_changeable = yes\n"
                         "tracking room c01 = none\n"
                         "tracking room c02 = none\n"
                         "tracking room c03 = none\n"
                         "tracking room c04 = none\n";
// Section names of the seed, used to build the expected "set config active_config" commands.
const char kLab[] = "config20180724093012";
const char kOffice[] = "config20200101000000";

// Bundles a rig seeded with kSeed at version 1.12 and model "0", plus the transfer dialog. dlg is
// declared after rig, so it is destroyed first.
struct Transfer {
    RoomCalRig rig;
    std::unique_ptr<RoomcalPortDlg> dlg;

    bool start(const Params &params = {})
    {
        if (!rig.start(1, 12, params, "0", kSeed))
            return false;
        dlg = std::make_unique<RoomcalPortDlg>(&rig.mainWindow, rig.io.get());
        return true;
    }
    // Runs the dialog's update and exec with whileOpen executed while it is up, and returns exec's
    // result.
    int open(const std::function<void()> &whileOpen)
    {
        return runUpdateAndExec(dlg.get(), whileOpen);
    }
    QTableWidget *table() const { return dlg->ui.tableWidget_configs; }
    // Searches column 1 for an exact match and returns -1 when no row has that text.
    int rowOf(const QString &desc) const
    {
        for (int row = 0; row < table()->rowCount(); ++row)
            if (table()->item(row, 1)->text() == desc)
                return row;
        return -1;
    }
    // Setting the check state alone does not reach the dialog's reaction to a click, so
    // cellClicked is emitted for the same cell as a mouse click would.
    void tick(const QString &desc, bool on = true)
    {
        const int row = rowOf(desc);
        table()->item(row, 4)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        emit table()->cellClicked(row, 4);
    }
    // Builds, from the simulator's values for c01–c04, the four set tracking room commands a
    // transfer is expected to send.
    QStringList capturedStandard()
    {
        QStringList out;
        for (int c = 1; c <= 4; ++c)
            out << "orvena2 set tracking room c0" + QString::number(c) + " "
                       + rig.sim.param("tracking room c0" + QString::number(c));
        return out;
    }
};

// Answers every message box with its first matching button of `answers`
// (in order of the boxes) and records titles and texts.
struct Boxes : ModalAnswerer {
    // The nth box gets answers_[n]; boxes past the end of the list get "OK". The callback reads
    // answers_ through this only when a box shows, which happens after construction has finished.
    explicit Boxes(const QStringList &answers)
        : ModalAnswerer("QMessageBox", [this](QWidget *w, int index) {
              return clickButtonByText(w, answers_.value(index, QStringLiteral("OK")));
          }),
          answers_(answers)
    {
    }
    QStringList answers_;
};

} // namespace

class TestRoomCalTransfer : public QObject
{
    Q_OBJECT
private slots:
    void tableAndSelection();
    void firstTargetFailsSecondDone();
    void successUnticks();
    void failedCameraEndsTheConfiguration_data();
    void failedCameraEndsTheConfiguration();
    void cancelSendsNothing();
    void activeWithoutCalibration_data();
    void activeWithoutCalibration();
    void onlyTheActiveConfiguration();
    void fromTheRoomCalibrationDialog();
};

void TestRoomCalTransfer::tableAndSelection()
{
    Transfer t;
    QVERIFY(t.start());
    t.open([&] {
        QCOMPARE(t.dlg->windowTitle(), QStringLiteral("Transfer Room Calibration"));
        QCOMPARE(t.dlg->ui.lineEdit_activeConfig->text(), QStringLiteral("Default"));
        QTableWidget *tab = t.table();
        // The three seeded configurations are listed, while the active one shows apart in the line
        // edit.
        QCOMPARE(tab->rowCount(), 3);
        QVERIFY(tab->isColumnHidden(0));
        QCOMPARE(tab->item(0, 1)->text(), QStringLiteral("Hall"));
        QCOMPARE(tab->item(1, 1)->text(), QStringLiteral("Lab setup"));
        QCOMPARE(tab->item(2, 1)->text(), QStringLiteral("Office"));
        QCOMPARE(tab->item(2, 2)->text(), QStringLiteral("facility"));
        QCOMPARE(tab->item(0, 3)->text(), QStringLiteral("yes"));
        QCOMPARE(tab->item(1, 3)->text(), QStringLiteral("no"));
        // A configuration with a password cannot be chosen.
        QVERIFY(!(tab->item(0, 4)->flags() & Qt::ItemIsUserCheckable));
        QVERIFY(!(tab->item(0, 4)->flags() & Qt::ItemIsEnabled));
        QVERIFY(tab->item(1, 4)->flags() & Qt::ItemIsUserCheckable);
        QCOMPARE(tab->rowHeight(0), 20);
        QVERIFY(t.dlg->ui.label_error->isHidden());
        // Apply is enabled only while at least one row is ticked, so unticking the last row
        // disables it again.
        QVERIFY(!t.dlg->ui.pushButton_apply->isEnabled());
        t.tick("Lab setup");
        QVERIFY(t.dlg->ui.pushButton_apply->isEnabled());
        t.tick("Lab setup", false);
        QVERIFY(!t.dlg->ui.pushButton_apply->isEnabled());
    });
    // Just opening and closing captures the active configuration's four camera lines without
    // sending any set.
    QCOMPARE(t.dlg->capturedRoomcal(), t.capturedStandard());
    QVERIFY(t.rig.linesStartingWith("orvena2 set").isEmpty());
}

void TestRoomCalTransfer::firstTargetFailsSecondDone()
{
    Transfer t;
    QVERIFY(t.start());
    // Three boxes are answered: the confirmation, the error for Lab setup and the closing summary.
    Boxes boxes({"OK", "OK", "OK"});
    t.open([&] {
        t.tick("Lab setup");
        t.tick("Office");
        t.rig.sim.clearLog();
        QTest::mouseClick(t.dlg->ui.pushButton_apply, Qt::LeftButton);
        // The marks stay after a failure.
        QCOMPARE(t.table()->item(t.rowOf("Lab setup"), 4)->checkState(), Qt::Checked);
    });
    QCOMPARE(boxes.titles(), (QStringList{"Transfer room calibration", "Error", "Error"}));
    // Lab setup reports three cameras against the active four, so it is refused with this text.
    QCOMPARE(boxes.texts().value(1), QStringLiteral("Number of cameras has changed.\nUnable to transfer the roomcalibration"));
    QCOMPARE(boxes.texts().value(2),
             QStringLiteral("Error(s) occoured during transferring the room calibration.\n\nPlease check your active "
                            "configuration."));
    // Read the active configuration, switch to each target and query its camera count, send the
    // four camera lines only to Office, and switch back to "standard".
    QStringList expected{"orvena2 get config active_config", QString("orvena2 set config active_config ") + kLab,
                         "orvena2 get camera number_of_cameras",
                         QString("orvena2 set config active_config ") + kOffice, "orvena2 get camera number_of_cameras"};
    expected << t.capturedStandard() << "orvena2 set config active_config standard";
    const QStringList lines = t.rig.linesStartingWith("orvena2 ");
    QCOMPARE(firstMissing(lines, expected), QString());
    // Lab setup got nothing.
    const int lab = lines.indexOf(QString("orvena2 set config active_config ") + kLab);
    const int office = lines.indexOf(QString("orvena2 set config active_config ") + kOffice);
    // The slice runs from the switch to Lab up to the switch to Office, so any tracking room
    // command sent to Lab would show here.
    QVERIFY(lines.mid(lab, office - lab).filter("tracking room").isEmpty());
    // Even with one target failing, the simulator ends on the configuration it started from.
    QCOMPARE(t.rig.sim.param("config active_config"), QStringLiteral("standard"));
}

void TestRoomCalTransfer::successUnticks()
{
    Transfer t;
    QVERIFY(t.start());
    Boxes boxes({"OK", "OK"});
    t.open([&] {
        t.tick("Office");
        QTest::mouseClick(t.dlg->ui.pushButton_apply, Qt::LeftButton);
        // A successful target is unticked, which leaves no selection, so Apply turns off.
        QCOMPARE(t.table()->item(t.rowOf("Office"), 4)->checkState(), Qt::Unchecked);
        QVERIFY(!t.dlg->ui.pushButton_apply->isEnabled());
    });
    QCOMPARE(boxes.titles(), (QStringList{"Transfer room calibration", "Success"}));
    // Each target follows "\n\t- " and the text ends with "\n\t".
    QCOMPARE(boxes.texts().value(1),
             QStringLiteral("Room calibration successfully transferred to the following configuration(s):\n\t- Office\n\t"));
    // The Office configuration now holds the calibration.
    QVERIFY(t.rig.sim.setParam("config active_config", kOffice));
    // Index 2 is the c03 command, and mid(30) strips its "orvena2 set tracking room c03 " prefix.
    QCOMPARE(t.rig.sim.param("tracking room c03"),
             QString::fromLatin1(t.dlg->capturedRoomcal().value(2).toLatin1().mid(30)));
}

void TestRoomCalTransfer::failedCameraEndsTheConfiguration_data()
{
    QTest::addColumn<QString>("fault");
    // Only messages with sender "Orvena2" count here.
    QTest::addColumn<QStringList>("events");   // the dialog's own
    QTest::addColumn<bool>("linkBroken");
    QTest::newRow("error reply") << "error orvena2 err -6 \"value out of range\"" << QStringList() << false;
    // A reply that is not "ok" counts as a refusal, the same as an error reply, and raises no
    // event of the dialog's own.
    QTest::newRow("other reply") << "error orvena2 set tracking room c02 none" << QStringList() << false;
    // A failure in the link names the camera; the broken link cannot switch back either.
    const QStringList linkEvents{"Error: Unable to set calibration of camera c02",
                                 "Error: Cannot change back to active configuration"};
    // Silence and a closed connection both break the link, so the dialog reports the camera and
    // that switching back failed.
    QTest::newRow("no reply") << "silence" << linkEvents << true;
    QTest::newRow("connection closed") << "close" << linkEvents << true;
}

// A camera's set that is refused or fails in the link ends that
// configuration: no later camera is tried.
void TestRoomCalTransfer::failedCameraEndsTheConfiguration()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, events);
    QFETCH(bool, linkBroken);
    Transfer t;
    QVERIFY(t.start());
    // The trailing space restricts the fault to the c02 command followed by its values.
    QVERIFY(t.rig.sim.fault(fault + " @ orvena2 set tracking room c02 "));
    Boxes boxes({"OK", "OK"});
    t.open([&] {
        t.tick("Office");
        t.rig.sim.clearLog();
        t.rig.events.clear();
        QTest::mouseClick(t.dlg->ui.pushButton_apply, Qt::LeftButton);
        // A failed target keeps its tick.
        QCOMPARE(t.table()->item(t.rowOf("Office"), 4)->checkState(), Qt::Checked);
    });
    QCOMPARE(boxes.titles(), (QStringList{"Transfer room calibration", "Error"}));
    QStringList own;
    for (const BusSpy::Message &m : t.rig.events.messages())
        if (m.sender == QLatin1String("Orvena2"))
            own << m.text;
    QCOMPARE(own, events);
    // Office takes no camera after the failed one; the start is active again
    // unless the link is gone.
    QStringList expected{QString("orvena2 set config active_config ") + kOffice};
    // Only c01 and the failed c02 are sent; c03 and c04 never are. The comparison is exact, so no
    // other set may appear.
    expected << t.capturedStandard().mid(0, 2);
    if (!linkBroken)
        expected << "orvena2 set config active_config standard";
    QCOMPARE(t.rig.linesStartingWith("orvena2 set "), expected);
    // With the link broken, the failed c02 set is the last line the simulator logged.
    if (linkBroken)
        QCOMPARE(t.rig.lines().last(), expected.last());
}

void TestRoomCalTransfer::cancelSendsNothing()
{
    Transfer t;
    QVERIFY(t.start());
    // "Cancel" on the confirmation stops the transfer.
    Boxes boxes({"Cancel"});
    t.open([&] {
        t.tick("Office");
        t.rig.sim.clearLog();
        QTest::mouseClick(t.dlg->ui.pushButton_apply, Qt::LeftButton);
    });
    QCOMPARE(boxes.titles(), QStringList{"Transfer room calibration"});
    QVERIFY(t.rig.linesStartingWith("orvena2 set").isEmpty());
    // Even the active configuration is not read, so all work starts only after confirmation.
    QVERIFY(t.rig.linesStartingWith("orvena2 get config active_config").isEmpty());
}

void TestRoomCalTransfer::activeWithoutCalibration_data()
{
    QTest::addColumn<QString>("param");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("event");
    // "none" is refused silently. The next two rows also raise an error event naming the camera.
    QTest::newRow("none") << "tracking room c02" << "none" << QString();
    // Longer than a reply may be: the link cuts it, so it is not taken.
    QTest::newRow("cut") << "tracking room c03" << QString(190, QLatin1Char('7'))
                         << "Error: Unable to get calibration of camera c03";
    QTest::newRow("control character") << "tracking room c04" << "1 2\t3"
                                       << "Error: Unable to get calibration of camera c04";
}

void TestRoomCalTransfer::activeWithoutCalibration()
{
    QFETCH(QString, param);
    QFETCH(QString, value);
    QFETCH(QString, event);
    Transfer t;
    QVERIFY(t.start({{param, value}}));
    t.open([&] {
        // In every case the table and Apply are disabled and the error label shows, while Exit
        // still works.
        QVERIFY(!t.dlg->ui.tableWidget_configs->isEnabled());
        QVERIFY(!t.dlg->ui.pushButton_apply->isEnabled());
        QVERIFY(t.dlg->ui.label_error->isVisible());
        QCOMPARE(t.dlg->ui.label_error->text(),
                 QStringLiteral("<b><font color=red>Active configuration has no valid room calibration!</font></b>"));
        QVERIFY(t.dlg->ui.pushButton_exit->isEnabled());
    });
    QCOMPARE(t.rig.events.texts(), event.isEmpty() ? QStringList() : QStringList{event});
}

void TestRoomCalTransfer::onlyTheActiveConfiguration()
{
    Transfer t;
    QVERIFY(t.start());
    // The get of number_of_configs receives a faulted reply, and the table then lists no
    // configuration.
    QVERIFY(t.rig.sim.fault("error orvena2 set config number_of_configs 1 @ orvena2 get config number_of_configs"));
    t.open([&] {
        QCOMPARE(t.table()->rowCount(), 0);
        QVERIFY(!t.dlg->ui.pushButton_apply->isEnabled());
    });
}

// The advanced button opens the transfer dialog over the main window. The calibration dialog stops
// tracking before it and restarts tracking afterwards.
void TestRoomCalTransfer::fromTheRoomCalibrationDialog()
{
    RoomCalRig rig;
    QVERIFY(rig.start(1, 12));
    RoomCalibrationDialog dlg(rig.io.get(), &rig.mainWindow, &rig.versions);
    bool transferShown = false;
    ModalAnswerer transfer("RoomcalPortDlg", [&](QWidget *w, int) {
        // transferShown is true only if the transfer dialog's parent is the main window.
        transferShown = w->parentWidget() == &rig.mainWindow;
        return clickButtonByText(w, "Exit");
    });
    runDialogWhileOpen(&dlg, [&] { return dlg.update_and_exec(); }, [&] {
        rig.sim.clearLog();
        QTest::mouseClick(dlg.pushButton_advanced, Qt::LeftButton);
    });
    QVERIFY(transferShown);
    QCOMPARE(firstMissing(rig.lines(), {"orvena2 get status active", "orvena2 tracking stop",
                                        "orvena2 get config active_config", "orvena2 get status active",
                                        "orvena2 tracking start"}),
             QString());
}

// QTEST_MAIN supplies main, and the moc include is required because the Q_OBJECT class is defined
// in this .cpp file.
QTEST_MAIN(TestRoomCalTransfer)
#include "tst_roomcal_transfer.moc"
