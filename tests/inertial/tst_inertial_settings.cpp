// The inertial settings dialog against the sim: openings, the tracking pulse
// and inertial frequency, the sensor table, deleting sensors and the hybrid
// bodies page.
#include <QtTest>

#include "IneritalMessageReceiver.h"
#include "ModalAnswerer.h"
#include "ScreenCheck.h"
#include "SettingsRig.h"

#include <QMessageBox>

namespace {

// Sensor identifiers in the exact form the dialog puts into command lines; tests build expected
// lines by appending them, so a changed spacing or quote would break every such comparison.
const QString kA1 = QStringLiteral("xs MTw 'a1'");
const QString kA2 = QStringLiteral("xs MTw 'a2'");
const QString kC4 = QStringLiteral("xs MTw 'c4'");
// The sensor that the table lists below the "cable connected:" row, where its first cell shows
// 0311.
const QString kCable = QStringLiteral("xs MTi '0311'");

// Wraps a message in the bold red rich text that the dialog writes into its error labels; the
// labels are compared as whole strings, so this markup must match theirs character for character.
QString red(const QString &text)
{
    // An empty text still yields the markup, so an empty label is compared against QString(), not
    // against red("").
    return "<b><font color=red>" + text + "</font></b>";
}

// The line editor the table opened for an item.
QLineEdit *editorOf(QTableWidget *t)
{
    // Returns the first visible line edit under the table's viewport, or nullptr when no cell
    // editor is open; renameRefusesQuotes waits for the nullptr to know the editor closed.
    for (QLineEdit *e : t->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            return e;
    return nullptr;
}

} // namespace

// Each private slot is run by QtTest as a test function, and a slot ending in _data fills the
// table of rows for the slot of the same name, which reads them with QFETCH or compares against
// them with QTEST.
class TestInertialSettings : public QObject
{
    Q_OBJECT
private slots:
    void openings_data();
    void openings();
    void lockedOpeningShowsLockAndNoTimers();
    void fitsSmallScreen();
    void keysSwitchPages();
    void updateButtons();
    void addSensorRestartsTimers();

    void pulseControls_data();
    void pulseControls();
    void pulseChangeIsSentOnceOnClose();
    void pulseToSensorWithoutSensorSendsNothing();
    void frequencyLimits();
    void warmupStartRefusedKeepsPage();
    void scanProgressTextOnlyWhileScanning();

    void gauges();
    void simWarmupAndPulse();

    void rowOrder();
    void cableSensorsInsertedBelowCableRow();
    void linesOfOneSensorRow();
    void absentDongleSensorShownAbsent();
    void frequencyCells_data();
    void frequencyCells();
    void calIcons();
    void renameFromTable();
    void renameRefusesQuotes();

    void deleteSensor_data();
    void deleteSensor();

    void selectMovesSensor();
    void deselectOfNoneSendsNothing();
    void bodyCountLoweringAndMaximum();
    void filterTexts_data();
    void filterTexts();
    void renameBodySameNameSendsNothing();
    void checkBodyTypeIdExists_data();
    void checkBodyTypeIdExists();
    void temporaryDialogs();

    void calibrationButton_data();
    void calibrationButton();
};

// ---- openings ----------------------------------------------------------

void TestInertialSettings::openings_data()
{
    // Each row starts the sim with protocol version 1.minor, the given patch and extra parameters,
    // then checks the first page of the opened dialog.
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("patch");
    QTest::addColumn<Params>("params");
    QTest::addColumn<QString>("label");
    // A single flag for three controls: each of them must be enabled exactly when this is true.
    QTest::addColumn<bool>("controls");     // add button, mode box, frequency
    QTest::addColumn<bool>("tableFilled");
    QTest::addColumn<bool>("bodiesEnabled");
    // The letters are appended in the order u, n, b by the checks in openings(), so an expected
    // string must list them in that order, for example "ub" and never "bu".
    QTest::addColumn<QString>("timers");    // running: u(pdate buttons) n(ot present) b(attery)

    const QString unsupported = red("This controller does not support hybrid sensors - please update your controller");
    const QString unavailable = red("Hybrid tracking is not available!");
    // Minor 11 is refused; minor 12 with patch -1 is accepted like 21, while patch -2 is refused,
    // so a patch below -1 counts against the controller.
    QTest::newRow("1.11") << 11 << 0 << Params{} << unsupported << false << false << false << "";
    QTest::newRow("1.12 patch absent") << 12 << -1 << Params{} << "" << true << true << true << "un";
    QTest::newRow("1.12 negative patch") << 12 << -2 << Params{} << unsupported << false << false << false << "";
    // Tracking unavailable still fills the sensor table but leaves the bodies page disabled and
    // starts no timer.
    QTest::newRow("unavailable") << 21 << 0 << Params{{"inertial available", "no"}} << unavailable << false << true
                                 << false << "";
    QTest::newRow("available") << 21 << 0 << Params{} << "" << true << true << true << "un";
    // During a warm-up the add, mode and frequency controls are off and the gauge timer runs in
    // place of the presence timer.
    QTest::newRow("warm-up running") << 21 << 0 << Params{{"inertial warmup", "yes"}} << "" << false << true << true
                                     << "ub";
}

void TestInertialSettings::openings()
{
    QFETCH(int, minor);
    QFETCH(int, patch);
    QFETCH(Params, params);
    // QVERIFY returns from the test function on failure, so nothing below runs with a rig that did
    // not start.
    SettingsRig rig;
    QVERIFY(rig.start(1, minor, params, patch));
    // QVERIFY and QTEST inside the lambda return only from the lambda; this flag proves the lambda
    // ran at all, since without it a dialog that never opened would pass every check.
    bool seen = false;
    rig.open([&] {
        seen = true;
        InertialSettingsDlg *d = rig.dlg.get();
        QCOMPARE(d->ui.toolBox->currentIndex(), 0);
        QTEST(d->ui.label_error->text(), "label");
        QTEST(d->ui.pushButton_addSensor->isEnabled(), "controls");
        QTEST(d->ui.comboBox_mode->isEnabled(), "controls");
        QTEST(d->ui.doubleSpinBox_frequency->isEnabled(), "controls");
        QTEST(d->ui.tableWidget->rowCount() > 0, "tableFilled");
        QTEST(d->ui.tableWidget_bodies->isEnabled(), "bodiesEnabled");
        QTEST(d->ui.pushButton_select->isEnabled(), "bodiesEnabled");
        QString timers;
        if (d->timer_update_buttons->isActive())
            timers += 'u';
        if (d->timer_sensors_not_present->isActive())
            timers += 'n';
        if (d->timer_battery_temperature->isActive())
            timers += 'b';
        QTEST(timers, "timers");
        // A running gauge timer means a warm-up: the warm-up button offers to stop it and the
        // table is locked meanwhile.
        if (timers.contains('b')) {
            QCOMPARE(d->ui.pushButton_warmup->text(), QString("Warmup stop"));
            QVERIFY(!d->ui.tableWidget->isEnabled());
        }
        // With any timer running, the frequency radio button is enabled only from minor 21; for
        // example "1.12 patch absent" runs "un" and expects it disabled, "available" expects it
        // enabled. With no timers it is always disabled.
        if (!timers.isEmpty())
            QVERIFY(!d->ui.radioButton_frequency->isEnabled() == (minor < 21));
        else
            QVERIFY(!d->ui.radioButton_frequency->isEnabled());
    });
    QVERIFY(seen);
    // Closing stops every timer.
    QVERIFY(!rig.dlg->timer_update_buttons->isActive());
    QVERIFY(!rig.dlg->timer_sensors_not_present->isActive());
    QVERIFY(!rig.dlg->timer_battery_temperature->isActive());
}

void TestInertialSettings::fitsSmallScreen()
{
    // The offscreen platform's screen (800 x 600) is smaller than the 1024 x 768
    // that the form (1291 pixels wide) must fit.
    SettingsRig rig;
    QVERIFY(rig.start());
    // Starts non-empty so that the check below fails if the lambda never ran and never replaced
    // the list.
    QStringList off = {"never shown"};
    rig.open([&] { off = partsOffScreen(rig.dlg.get(), {"pushButton_exit"}); });
    QVERIFY2(off.isEmpty(), qPrintable(off.join("; ")));
}

void TestInertialSettings::lockedOpeningShowsLockAndNoTimers()
{
    SettingsRig rig;
    QVERIFY(rig.start());
    // A zeroed reply buffer of the size the IOManager expects; execute_cmd returns 0 when the sim
    // accepts the command.
    char reply[IOManager::kReplySize] = {0};
    // Setting a new password locks the configuration before the dialog opens.
    QCOMPARE(rig.io->execute_cmd(reply, "orvena2 set config new_password \"secret\""), 0);
    rig.open([&] {
        InertialSettingsDlg *d = rig.dlg.get();
        // QIcon has no equality operator, so the icons are compared by rendering both at 16 pixels
        // and comparing the images.
        QCOMPARE(d->windowIcon().pixmap(16).toImage(), d->icon_lock.pixmap(16).toImage());
        QVERIFY(d->ui.tableWidget->rowCount() > 0);
        QVERIFY(!d->ui.tableWidget->isEnabled());
        QVERIFY(!d->ui.pushButton_addSensor->isEnabled());
        QVERIFY(!d->ui.spinBox_numBodies->isEnabled());
        QVERIFY(!d->ui.radioButton_frequency->isEnabled());
        // A locked dialog shows its table but starts neither the button refresh nor the presence
        // check.
        QVERIFY(!d->timer_update_buttons->isActive() && !d->timer_sensors_not_present->isActive());
    });
    // Unlocked again: the main window's icon comes back.
    QCOMPARE(rig.io->execute_cmd(reply, "orvena2 set config password \"secret\""), 0);
    rig.open([&] {
        QCOMPARE(rig.dlg->windowIcon().pixmap(16).toImage(), rig.mainWindow.windowIcon().pixmap(16).toImage());
    });
}

void TestInertialSettings::keysSwitchPages()
{
    SettingsRig rig;
    QVERIFY(rig.start());
    // The keys map to pages as 3 to index 2, F3 to index 1 and F4 to index 0, and Escape hides the
    // dialog.
    rig.open([&] {
        QToolBox *box = rig.dlg->ui.toolBox;
        QTest::keyClick(rig.dlg.get(), Qt::Key_3);
        QCOMPARE(box->currentIndex(), 2);
        QTest::keyClick(rig.dlg.get(), Qt::Key_F4);
        QCOMPARE(box->currentIndex(), 0);
        QTest::keyClick(rig.dlg.get(), Qt::Key_F3);
        QCOMPARE(box->currentIndex(), 1);
        QTest::keyClick(rig.dlg.get(), Qt::Key_Escape);
        QVERIFY(!rig.dlg->isVisible());
    });
}

void TestInertialSettings::updateButtons()
{
    SettingsRig rig;
    QVERIFY(rig.start());
    rig.open([&] {
        InertialSettingsDlg *d = rig.dlg.get();
        // The first refresh comes a quarter second after opening, then every two
        // seconds; on a loaded machine the first may come before this point.
        rig.mark();
        // Waiting up to 30 seconds for the query of a2's presence tolerates a slow first refresh;
        // the check passes as soon as the line appears.
        QTRY_VERIFY_WITH_TIMEOUT(rig.lines().contains("orvena2 get inertial sensor_present " + kA2), 30000);
        QCOMPARE(d->timer_update_buttons->interval(), 2000);
        // While a name is being edited only the availability is checked.
        d->rename_armed = true;
        rig.mark();
        // update_buttons is invoked by name through the meta-object system; on an object of this
        // thread the call runs before invokeMethod returns.
        QMetaObject::invokeMethod(d, "update_buttons");
        QCOMPARE(rig.lines(), QStringList{"orvena2 get inertial available"});
        d->rename_armed = false;
        // Inertial tracking goes away: the page says so and every timer stops.
        QVERIFY(rig.sim.setParam("inertial available", "no"));
        QMetaObject::invokeMethod(d, "update_buttons");
        QCOMPARE(d->ui.label_error->text(), red("Hybrid tracking is not available!"));
        QVERIFY(!d->ui.pushButton_addSensor->isEnabled());
        QVERIFY(!d->timer_update_buttons->isActive() && !d->timer_sensors_not_present->isActive());
    });
}

void TestInertialSettings::addSensorRestartsTimers()
{
    SettingsRig rig;
    QVERIFY(rig.start());
    bool closed = false;
    // The answerer fires when a dialog of that class opens and closes it from the lambda; closed
    // records whether close() accepted.
    ModalAnswerer addDialog("AddInertialSensorDlg", [&](QWidget *w, int) {
        closed = w->close();   // its window's close button: Escape does not close it
        return true;
    });
    rig.open([&] {
        InertialSettingsDlg *d = rig.dlg.get();
        // Started by hand so the test can see the add-sensor path stop it again.
        d->timer_battery_temperature->start();
        d->ui.pushButton_addSensor->click();
        QVERIFY(closed);
        QVERIFY(!d->timer_battery_temperature->isActive());
        QVERIFY(d->timer_update_buttons->isActive());
        QVERIFY(d->timer_sensors_not_present->isActive());
        // After the add dialog the table is marked outdated and re-enabled, and the update and
        // presence timers run again.
        QVERIFY(d->table_outdated);
        QVERIFY(d->ui.tableWidget->isEnabled());
    });
}

// ---- tracking pulse, inertial frequency, warm-up --------------------------

void TestInertialSettings::pulseControls_data()
{
    // checked names the radio button expected on (camera, frequency or sensor); value and maximum
    // are those of the pulse frequency spin box; sensorIndex is the expected current entry of the
    // sensor combo box, -1 for none.
    QTest::addColumn<QString>("model");
    QTest::addColumn<Params>("params");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<int>("sensorIndex");

    // Synchronous cameras show 60 in the frequency box with a maximum of 1000; a sync card output
    // of 5.0 does not change that.
    QTest::newRow("cameras") << "0" << Params{{"tracking pulse", "synchronous_cameras"}} << "camera" << 60.0
                             << 1000.0 << 0;
    QTest::newRow("sync card too slow") << "0"
                                        << Params{{"tracking pulse", "synchronous_cameras"},
                                                  {"synccard output_frequency", "5.0"}}
                                        << "camera" << 60.0 << 1000.0 << 0;
    // Under this model the maximum drops to 400 and the 250 from the pulse setting is shown.
    QTest::newRow("VELOQUBE frequency") << "VELOQUBE" << Params{{"tracking pulse", "frequency 250.0"}} << "frequency"
                                        << 250.0 << 400.0 << 0;
    // A frequency pulse whose number cannot be read still checks the frequency button, with 100 in
    // the box.
    QTest::newRow("frequency not a number") << "0" << Params{{"tracking pulse", "frequency fast"}} << "frequency"
                                            << 100.0 << 1000.0 << 0;
    // An unknown pulse form falls back to the camera button.
    QTest::newRow("unknown pulse") << "0" << Params{{"tracking pulse", "genlock"}} << "camera" << 60.0 << 1000.0 << 0;
    // c4 is the second entry of the combo box (index 1), after a1; when c4 is absent no entry is
    // current.
    QTest::newRow("on sensor c4") << "0" << Params{{"tracking pulse", "inertial_sensor " + kC4}} << "sensor" << 100.0
                                  << 1000.0 << 1;
    QTest::newRow("on absent sensor") << "0"
                                      << Params{{"tracking pulse", "inertial_sensor " + kC4},
                                                {"inertial sensor_present " + kC4, "no"}}
                                      << "sensor" << 100.0 << 1000.0 << -1;
}

void TestInertialSettings::pulseControls()
{
    QFETCH(QString, model);
    QFETCH(Params, params);
    SettingsRig rig;
    QVERIFY(rig.start(1, 21, params, 0, model));
    rig.open([&] {
        Ui_InertialSettingsDlg &ui = rig.dlg->ui;
        QFETCH(QString, checked);
        // Each radio button is compared with a different literal, so exactly one of them is
        // expected checked per row.
        QCOMPARE(ui.radioButton_cameraSynchronous->isChecked(), checked == "camera");
        QCOMPARE(ui.radioButton_frequency->isChecked(), checked == "frequency");
        QCOMPARE(ui.radioButton_inertialSensor->isChecked(), checked == "sensor");
        QTEST(ui.doubleSpinBox_frequency_2->value(), "value");
        QTEST(ui.doubleSpinBox_frequency_2->maximum(), "maximum");
        // The lower bound of 10 holds for every row, whatever model or pulse.
        QCOMPARE(ui.doubleSpinBox_frequency_2->minimum(), 10.0);
        QTEST(ui.comboBox_inertialSensor->currentIndex(), "sensorIndex");
        // Only present sensors on bodies can drive the pulse: a1 (b02) and c4 (b03).
        if (!params.contains(qMakePair(QString("inertial sensor_present " + kC4), QString("no"))))
            QCOMPARE(ui.comboBox_inertialSensor->count(), 2);
        // Filling the controls from the Controller leaves the change flag clear, which is why
        // nothing is written on close.
        QVERIFY(!rig.dlg->tracking_pulse_changed);
    });
    // Filling the controls is no change: nothing was written.
    QVERIFY(rig.linesStartingWith("orvena2 set tracking pulse").isEmpty());
}

void TestInertialSettings::pulseChangeIsSentOnceOnClose()
{
    SettingsRig rig;
    QVERIFY(rig.start(1, 21, {{"tracking pulse", "synchronous_cameras"}}));
    rig.open([&] {
        // The pulse controls sit on page 2, and the change is sent on leaving it or on closing.
        rig.dlg->ui.toolBox->setCurrentIndex(2);
        rig.dlg->ui.radioButton_frequency->setChecked(true);
        rig.dlg->ui.doubleSpinBox_frequency_2->setValue(90.0);
        QTest::keyClick(rig.dlg.get(), Qt::Key_Escape);
    });
    // The frequency goes out with six decimals, and the sim stores it in its own form, "frequency
    // 90.0".
    QCOMPARE(rig.linesStartingWith("orvena2 set tracking pulse"),
             QStringList{"orvena2 set tracking pulse frequency 90.000000"});
    QCOMPARE(rig.sim.param("tracking pulse"), QString("frequency 90.0"));

    // The page switch sends the change as well, once.
    rig.mark();
    rig.open([&] {
        rig.dlg->ui.toolBox->setCurrentIndex(2);
        rig.dlg->ui.radioButton_inertialSensor->setChecked(true);
        // Index 0 of the combo box is a1, so the line sent names kA1.
        rig.dlg->ui.comboBox_inertialSensor->setCurrentIndex(0);
        rig.dlg->ui.toolBox->setCurrentIndex(1);
    });
    QCOMPARE(rig.linesStartingWith("orvena2 set tracking pulse"),
             QStringList{"orvena2 set tracking pulse inertial_sensor " + kA1});
}

void TestInertialSettings::pulseToSensorWithoutSensorSendsNothing()
{
    SettingsRig rig;
    QVERIFY(rig.start(1, 21, {{"tracking pulse", "synchronous_cameras"}}));
    rig.open([&] {
        rig.dlg->ui.toolBox->setCurrentIndex(2);
        // With no sensor chosen, checking the sensor button leaves nothing to send: leaving the
        // page clears the flag and logs an error instead.
        rig.dlg->ui.comboBox_inertialSensor->setCurrentIndex(-1);
        rig.dlg->ui.radioButton_inertialSensor->setChecked(true);
        rig.dlg->ui.toolBox->setCurrentIndex(0);
        QVERIFY(!rig.dlg->tracking_pulse_changed);
    });
    QVERIFY(rig.linesStartingWith("orvena2 set tracking pulse").isEmpty());
    QVERIFY(rig.eventTexts().contains("Error: Unable to set inertial tracking to sensor"));
}

void TestInertialSettings::frequencyLimits()
{
    SettingsRig rig;
    // The limits come as two reals in one reply; the dialog is not opened here, so its refresh is
    // called directly.
    QVERIFY(rig.start(1, 21, {{"inertial limit frequency", "20.0 120.0"}, {"inertial frequency", "60"}}));
    InertialSettingsDlg *d = rig.dlg.get();
    d->update_wakeup_and_frequency();
    QCOMPARE(d->frequency_min, 20.0);
    QCOMPARE(d->frequency_max, 120.0);
    QCOMPARE(d->ui.doubleSpinBox_frequency->value(), 60.0);
    rig.mark();
    // A value inside the limits goes out at once as exactly one command line.
    d->ui.doubleSpinBox_frequency->setValue(75.0);
    QCOMPARE(rig.lines(), QStringList{"orvena2 set inertial frequency 75.000000"});

    // A single number keeps the limits; a wider range from the two reals lets
    // the operator type a value outside them, which is not sent.
    QVERIFY(rig.sim.setParam("inertial limit frequency", "5.0"));
    d->update_wakeup_and_frequency();
    QCOMPARE(d->frequency_min, 20.0);
    QCOMPARE(d->frequency_max, 120.0);
    QVERIFY(rig.sim.setParam("inertial limit frequency", "10.0 200.0"));
    // Only the spin box takes the wider range; frequency_max keeps 120, so 150 fits the box yet is
    // above the stored limit and is not sent.
    d->set_frequency_limit();
    QCOMPARE(d->ui.doubleSpinBox_frequency->maximum(), 200.0);
    QCOMPARE(d->frequency_max, 120.0);
    rig.mark();
    d->ui.doubleSpinBox_frequency->setValue(150.0);
    QVERIFY(rig.lines().isEmpty());
}

void TestInertialSettings::warmupStartRefusedKeepsPage()
{
    SettingsRig rig;
    QVERIFY(rig.start());
    rig.open([&] {
        // The fault makes the sim answer the warm-up start with an error; the second click below
        // succeeds, so the fault applies to the first matching command only.
        QVERIFY(rig.sim.fault("error orvena2 err -5 \"busy\" @ orvena2 set inertial warmup yes"));
        rig.dlg->ui.pushButton_warmup->click();
        QCOMPARE(rig.dlg->ui.pushButton_warmup->text(), QString("Warmup start"));
        // After a refusal the presence timer keeps running and no gauge timer starts.
        QVERIFY(rig.dlg->timer_sensors_not_present->isActive());
        QVERIFY(!rig.dlg->timer_battery_temperature->isActive());
        QVERIFY(rig.eventTexts().contains("Could not start warmup of sensors"));
        // Accepted: the presence timer gives way to the gauge timer.
        rig.dlg->ui.pushButton_warmup->click();
        QCOMPARE(rig.dlg->ui.pushButton_warmup->text(), QString("Warmup stop"));
        QVERIFY(!rig.dlg->timer_sensors_not_present->isActive());
        QVERIFY(rig.dlg->timer_battery_temperature->isActive());
        QVERIFY(!rig.dlg->ui.tableWidget->isEnabled());
        // The Controller ends the run: the next tick restores the page.
        QVERIFY(rig.sim.setParam("inertial warmup", "no"));
        // Called directly in place of a gauge timer tick, so the test need not wait for the timer.
        rig.dlg->set_temperature_and_battery_of_all_sensor();
        QCOMPARE(rig.dlg->ui.pushButton_warmup->text(), QString("Warmup start"));
        QVERIFY(!rig.dlg->timer_battery_temperature->isActive());
        QVERIFY(rig.dlg->ui.tableWidget->isEnabled());
    });
}

void TestInertialSettings::scanProgressTextOnlyWhileScanning()
{
    SettingsRig rig;
    // A scan delay of 0 lets the whole scan finish inside the button click.
    QVERIFY(rig.start(1, 21, {{"sim inertial channel_scan_delay_ms", "0"}}));
    rig.open([&] {
        QProgressBar *bar = rig.dlg->ui.progressBar;
        QCOMPARE(bar->text(), QString());   // before any scan
        QString lastDuringTheScan;
        // Records the bar's text on each value change, so after the click it holds the text shown
        // at the last step of the scan.
        connect(bar, &QProgressBar::valueChanged, bar, [&] { lastDuringTheScan = bar->text(); });
        rig.dlg->ui.pushButton_scanAvailableChannels->click();
        QCOMPARE(lastDuringTheScan, QString("Scanning available channels 100%"));
        rig.dlg->ui.pushButton_warmup->click();
        QCOMPARE(rig.dlg->ui.pushButton_warmup->text(), QString("Warmup stop"));
        // The warm-up reuses the bar without the scan text.
        QCOMPARE(bar->text(), QString());   // a warm-up runs, no scan
    });
}

// ---- gauges --------------------------------------------------------------

void TestInertialSettings::gauges()
{
    SettingsRig rig;
    // Battery values of 0.5 and 1.5 and temperature pairs of a reading and a fraction; the second
    // number of a temperature pair is the fraction of the warm-up.
    QVERIFY(rig.start(1, 21,
                      {{"inertial sensor_battery " + kA1, "0.5"},
                       {"inertial sensor_battery " + kA2, "1.5"},
                       {"inertial sensor_temperature " + kA1, "35.2 0.999"},
                       {"inertial sensor_temperature " + kA2, "0.0 1.0"}}));
    InertialSettingsDlg *d = rig.dlg.get();
    // Called without opening the dialog, so no timer interferes with the cells.
    d->update_table();
    QTableWidget *t = d->ui.tableWidget;
    const int a1 = rig.rowOf("a1");
    const int a2 = rig.rowOf("a2");
    QVERIFY(a1 >= 0 && a2 >= 0);
    auto *battery = qobject_cast<QProgressBar *>(t->cellWidget(a1, 7));
    QVERIFY(battery);
    // 0.5 shows as 50 percent, and 1.5 is capped at the bar's 100.
    QCOMPARE(battery->value(), 50);
    QCOMPARE(qobject_cast<QProgressBar *>(t->cellWidget(a2, 7))->value(), 100);
    auto *temperature = qobject_cast<QProgressBar *>(t->cellWidget(a1, 8));
    QVERIFY(temperature);
    // The fraction 0.999 becomes 99, not 100, so it is cut down rather than rounded, and the text
    // shows the reading in degrees.
    QCOMPARE(temperature->value(), 99);
    QCOMPARE(temperature->text(), QString::fromUtf8("35.2°C"));
    // With a fraction of 1.0 no temperature gauge is put in; the cell keeps a plain item that is
    // only enabled.
    QVERIFY(!t->cellWidget(a2, 8));
    QCOMPARE(t->item(a2, 8)->flags(), Qt::ItemIsEnabled);

    // Absent later: the gauges stay, the cell carries the marker, and the
    // presence pass leaves that row alone.
    QVERIFY(rig.sim.setParam("inertial sensor_present " + kA1, "no"));
    // A failed battery read keeps the gauge at its last value instead of clearing it.
    QVERIFY(rig.sim.fault("error orvena2 err -3 \"x\" @ orvena2 get inertial sensor_battery " + kA2));
    d->update_battery(a2, kA2, true);
    QCOMPARE(qobject_cast<QProgressBar *>(t->cellWidget(a2, 7))->value(), 100);
    d->set_present_status_of_sensor(a1, kA1);
    QVERIFY(qobject_cast<QProgressBar *>(t->cellWidget(a1, 8)));
    // The absent marker is kept in UserRole + 1 of the temperature cell, next to the gauge that
    // stays in place.
    QCOMPARE(t->item(a1, 8)->data(Qt::UserRole + 1).toString(), QString("not present"));
    rig.mark();
    // Started by hand; the pass below sends no presence query and stops the timer again.
    d->timer_sensors_not_present->start();
    d->update_sensors_not_present();
    QVERIFY(rig.linesStartingWith("orvena2 get inertial sensor_present").isEmpty());
    QVERIFY(!d->timer_sensors_not_present->isActive());
}

void TestInertialSettings::simWarmupAndPulse()
{
    SettingsRig rig;
    QVERIFY(rig.start());
    IOManager *io = rig.io.get();
    // Reads the temperature pair of c4 straight from the sim, without the dialog: a reading of
    // 37.0 at fraction 1.0 before any warm-up.
    double t[2] = {0, 0};
    QCOMPARE(io->get_par_dd(t, 2, "inertial sensor_temperature %s", "xs MTw 'c4'"), 0);
    QCOMPARE(t[0], 37.0);
    QCOMPARE(t[1], 1.0);
    // A warm-up: every sensor follows the run's fraction, warming towards its own value.
    QVERIFY(rig.sim.setClockScale(100));
    QCOMPARE(io->set_par("inertial warmup yes"), 0);
    QCOMPARE(io->get_par_dd(t, 2, "inertial sensor_temperature %s", "xs MTw 'c4'"), 0);
    // Right after the start the fraction is below a half and the reading lies between 25.0 and
    // 37.0.
    QVERIFY2(t[1] < 0.5 && t[0] < 37.0 && t[0] >= 25.0, qPrintable(QString::number(t[1])));
    QTRY_VERIFY_WITH_TIMEOUT(io->get_par_dd(t, 2, "inertial sensor_temperature %s", "xs MTw 'c4'") == 0
                                 && t[1] == 1.0,
                             30000);
    QCOMPARE(t[0], 37.0);
    // The tracking pulse takes its three forms only.
    QCOMPARE(io->set_par("tracking pulse inertial_sensor %s", "xs MTw 'c4'"), 0);
    QCOMPARE(rig.sim.param("tracking pulse"), QString("inertial_sensor xs MTw 'c4'"));
    // Set before each command expected to fail, which then returns a negative value instead of 0.
    io->configure_next_cmd(false, 2000, true);
    // A pulse on an unknown sensor is refused, and so is a frequency of 5.
    QVERIFY(io->set_par("tracking pulse inertial_sensor %s", "xs MTw 'zz'") < 0);
    io->configure_next_cmd(false, 2000, true);
    QVERIFY(io->set_par("tracking pulse frequency 5") < 0);
    QCOMPARE(io->set_par("tracking pulse frequency 250"), 0);
    QCOMPARE(rig.sim.param("tracking pulse"), QString("frequency 250.0"));
    io->configure_next_cmd(false, 2000, true);
    QVERIFY(io->set_par("inertial frequency 150") < 0);   // above the limits 10 to 120
}

// ---- sensor table --------------------------------------------------------

void TestInertialSettings::rowOrder()
{
    // Serials sort as text under their dongle: 1000 before 200.
    SettingsRig rig;
    // Adds a sensor '200' under dongle d02 and '1000' under d05 on radio channel 35, with the
    // sensor count raised to 5.
    QVERIFY(rig.start(1, 21,
                      {{"inertial sensor d02", "xs MTw '200'"},
                       {"inertial sensor_radio_channel xs MTw '200'", "35"},
                       {"inertial number_of_sensors", "5"},
                       {"inertial sensor d05", "xs MTw '1000'"},
                       {"inertial sensor_radio_channel xs MTw '1000'", "35"}}));
    rig.dlg->update_table();
    const QStringList ids = rig.column(0);
    // Under dongle D0A1, 1000 comes before 200 and before a1, since the serials are ordered as
    // text.
    QCOMPARE(ids.mid(0, 4), (QStringList{"D0A1", "1000", "200", "a1"}));
    QCOMPARE(ids.mid(4), (QStringList{"D0B7", "c4", "cable connected:", "0311"}));
    QCOMPARE(rig.dlg->sensor_list.size(), 5);
    // The serial keeps its quotes, and the id is the key the sensor was read under.
    QCOMPARE(rig.dlg->sensor_list.at(1).serial, QString("'200'"));
    QCOMPARE(rig.dlg->sensor_list.at(1).id, QString("d02"));
    // Cells of a present sensor on a body: model, body name, version, delete icon.
    const int a1 = rig.rowOf("a1");
    QTableWidget *t = rig.dlg->ui.tableWidget;
    QCOMPARE(t->item(a1, 2)->text(), QString("MTw Wireless Motion Tracker"));
    // The body cell keeps the body's type and id in UserRole, separate from the name it shows.
    QCOMPARE(t->item(a1, 3)->data(Qt::UserRole).toString(), QString("standard b02"));
    QCOMPARE(t->item(a1, 4)->text(), QString("v2.1.4"));
    QVERIFY(!t->item(a1, 11)->icon().isNull());
    // UserRole + 1 of the first cell holds the sensor id split at its spaces into three parts.
    QCOMPARE(t->item(a1, 0)->data(Qt::UserRole + 1).toStringList(), (QStringList{"xs", "MTw", "'a1'"}));
    // No delete icon on a dongle row or the cable row: their clicks do nothing.
    rig.mark();
    // Row 0 is the D0A1 dongle row; a delete there sends nothing.
    rig.dlg->delete_sensor(0);
    QVERIFY(rig.lines().isEmpty());
}

void TestInertialSettings::cableSensorsInsertedBelowCableRow()
{
    SettingsRig rig;
    // Three sensors on radio channel 0, which the table puts below the cable row.
    QVERIFY(rig.start(1, 21,
                      {{"inertial number_of_sensors", "3"},
                       {"inertial sensor d01", "xs MTi 'k1'"},
                       {"inertial sensor d02", "xs MTi 'k2'"},
                       {"inertial sensor d03", "xs MTi 'k3'"},
                       {"inertial sensor_radio_channel xs MTi 'k1'", "0"},
                       {"inertial sensor_radio_channel xs MTi 'k2'", "0"},
                       {"inertial sensor_radio_channel xs MTi 'k3'", "0"}}));
    rig.dlg->update_table();
    // The cable sensors appear in the reverse of their read order, k3 first, and the flag of the
    // extra dongle row is set.
    QCOMPARE(rig.column(0), (QStringList{"D0A1", "D0B7", "cable connected:", "k3", "k2", "k1"}));
    QVERIFY(rig.dlg->dummy_dongle_needed);

    // No sensors at all: the cable row goes, and so does the warm-up.
    QVERIFY(rig.sim.setParam("inertial number_of_sensors", "0"));
    rig.dlg->update_table();
    QCOMPARE(rig.column(0), (QStringList{"D0A1", "D0B7"}));
    // With no sensor left the warm-up button is disabled.
    QVERIFY(!rig.dlg->ui.pushButton_warmup->isEnabled());
}

void TestInertialSettings::linesOfOneSensorRow()
{
    // One cable sensor on body b02: the row's queries in the order they are built.
    SettingsRig rig;
    QVERIFY(rig.start(1, 21,
                      {{"inertial number_of_sensors", "1"}, {"inertial sensor d01", kCable},
                       {"body inertial_sensor standard b02", kCable}, {"body inertial_sensor standard b03", "none"}}));
    // Signals are blocked so that raising the count to 3 sends no body-count command and does not
    // disturb the capture.
    rig.dlg->ui.spinBox_numBodies->blockSignals(true);
    rig.dlg->ui.spinBox_numBodies->setValue(3);
    rig.dlg->ui.spinBox_numBodies->blockSignals(false);
    rig.mark();
    rig.dlg->update_table();
    const QString g = "orvena2 get ";
    const QStringList expected = {g + "inertial number_of_sensors",
                                  g + "inertial available",
                                  g + "inertial sensor d01",
                                  g + "inertial body_of_sensor " + kCable,
                                  g + "inertial transceiver_of_sensor " + kCable,
                                  g + "inertial sensor_vendor_desc xs",
                                  g + "inertial sensor_model_desc xs MTi",
                                  g + "body number_of_bodies standard",
                                  g + "body desc standard b02",
                                  g + "inertial sensor_present " + kCable,
                                  g + "inertial sensor_temperature " + kCable,
                                  g + "inertial sensor_battery " + kCable,
                                  g + "inertial sensor_output_frequency " + kCable,
                                  g + "inertial body_of_sensor " + kCable,
                                  g + "body inertial_sensor standard b02",
                                  g + "body calibrated standard b02",
                                  g + "inertial sensor_handeye " + kCable,
                                  g + "inertial sensor_version " + kCable};
    // The expected lines must appear in this order, but other lines may come between them.
    QVERIFY2(isOrderedSubsequence(rig.lines(), expected), qPrintable(rig.lines().join('\n')));
    // A cable sensor's dongle is not asked for its presence.
    QVERIFY(!rig.lines().contains("orvena2 get inertial transceiver_present none"));
    QCOMPARE(rig.column(0).mid(2), (QStringList{"cable connected:", "0311"}));
}

void TestInertialSettings::absentDongleSensorShownAbsent()
{
    SettingsRig rig;
    // Marks dongle D0B7, under which c4 sits, as absent.
    QVERIFY(rig.start(1, 21, {{"inertial transceiver_present xs AWD 'D0B7'", "no"}}));
    rig.dlg->update_table();
    const QStringList lines = rig.lines();
    // Behind an absent dongle the sensor is not asked whether it is present.
    QVERIFY(!lines.contains("orvena2 get inertial sensor_present " + kC4));
    QVERIFY(lines.contains("orvena2 get inertial sensor_present " + kA1));
    QTableWidget *t = rig.dlg->ui.tableWidget;
    const int c4 = rig.rowOf("c4");
    for (int c = 0; c <= 3; ++c)
        QCOMPARE(t->item(c4, c)->flags(), Qt::ItemIsSelectable);
    QCOMPARE(t->item(c4, 9)->text(), QString());
    QCOMPARE(t->item(c4, 4)->flags(), Qt::ItemIsSelectable);
    // cacheKey compares the icon's shared data, so an equal key means the cell carries that very
    // icon of the dialog.
    QCOMPARE(t->item(c4, 0)->icon().cacheKey(), rig.dlg->icon_sensor_absent.cacheKey());
    QCOMPARE(t->item(rig.rowOf("a1"), 0)->icon().cacheKey(), rig.dlg->icon_sensor_present.cacheKey());
}

void TestInertialSettings::frequencyCells_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<QString>("cell");
    // The cell shows the frequency rounded to whole hertz: 99.6 gives 100 Hz and 10.4 gives 10 Hz,
    // while exactly 10 gives an empty cell.
    QTest::newRow("100") << 21 << "100" << "100 Hz";
    QTest::newRow("99.6 rounds") << 21 << "99.6" << "100 Hz";
    QTest::newRow("10.4") << 21 << "10.4" << "10 Hz";
    QTest::newRow("10 is empty") << 21 << "10" << "";
    // With minor 20 the cell stays empty even for 100.
    QTest::newRow("protocol 1.20") << 20 << "100" << "";
}

void TestInertialSettings::frequencyCells()
{
    QFETCH(int, minor);
    QFETCH(QString, frequency);
    SettingsRig rig;
    QVERIFY(rig.start(1, minor, {{"inertial sensor_output_frequency " + kA1, frequency}}));
    rig.dlg->update_table();
    QTEST(rig.dlg->ui.tableWidget->item(rig.rowOf("a1"), 9)->text(), "cell");
}

void TestInertialSettings::calIcons()
{
    SettingsRig rig;
    // a1 on b02 (calibrated, hand-eye), c4 on b03 (not calibrated), a2 on no body;
    // with a count of 2, b03 lies beyond the standard bodies.
    QVERIFY(rig.start(1, 21, {{"inertial sensor_handeye " + kA1, "yes"}}));
    InertialSettingsDlg *d = rig.dlg.get();
    // Reads the body count from the sim before the table is built, so b02 and b03 count as
    // standard bodies.
    d->update_spinBox_numBodies();
    d->update_table();
    QTableWidget *t = d->ui.tableWidget;
    // Calibrated with hand-eye shows green; c4's body is not calibrated and shows red.
    QCOMPARE(t->item(rig.rowOf("a1"), 10)->icon().cacheKey(), d->icon_green.cacheKey());
    QCOMPARE(t->item(rig.rowOf("c4"), 10)->icon().cacheKey(), d->icon_red.cacheKey());
    QCOMPARE(t->item(rig.rowOf("a2"), 10)->icon().cacheKey(), d->icon_red.cacheKey());
    // The unassigned a2 has a red icon, no flags at all and an empty body name.
    QCOMPARE(t->item(rig.rowOf("a2"), 10)->flags(), Qt::NoItemFlags);
    QCOMPARE(t->item(rig.rowOf("a2"), 3)->text(), QString());
    QVERIFY(rig.sim.setParam("inertial sensor_handeye " + kA1, "none"));
    QVERIFY(rig.sim.setParam("body calibrated standard b03", "yes"));
    d->update_table();
    // Calibrated without hand-eye shows yellow, for a1 and also for c4 once b03 is calibrated.
    QCOMPARE(t->item(rig.rowOf("a1"), 10)->icon().cacheKey(), d->icon_yellow.cacheKey());
    QCOMPARE(t->item(rig.rowOf("c4"), 10)->icon().cacheKey(), d->icon_yellow.cacheKey());
    // Signals blocked so the lower count is not sent to the sim; only the dialog's own count
    // changes.
    d->ui.spinBox_numBodies->blockSignals(true);
    d->ui.spinBox_numBodies->setValue(2);
    d->ui.spinBox_numBodies->blockSignals(false);
    d->update_table();
    // With a count of 2, b03 lies beyond the bodies and c4 goes red again, although b03 is
    // calibrated.
    QCOMPARE(t->item(rig.rowOf("c4"), 10)->icon().cacheKey(), d->icon_red.cacheKey());
}

void TestInertialSettings::renameFromTable()
{
    SettingsRig rig;
    // The sim keeps the name with its quotes; the cell shows it without them.
    QVERIFY(rig.start(1, 21, {{"body desc standard b02", "\"Head\""}}));
    InertialSettingsDlg *d = rig.dlg.get();
    d->update_spinBox_numBodies();
    rig.open([&] {
        QTableWidget *t = d->ui.tableWidget;
        const int a1 = rig.rowOf("a1");
        QCOMPARE(t->item(a1, 3)->text(), QString("Head"));
        QVERIFY(t->item(a1, 3)->flags() & Qt::ItemIsEditable);
        // The unassigned sensor's cell cannot be edited.
        QVERIFY(!(t->item(rig.rowOf("a2"), 3)->flags() & Qt::ItemIsEditable));
        rig.mark();
        // The operator's click pauses the refresh; typing sends nothing until the commit.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->item(a1, 3)).center());
        QVERIFY(d->rename_armed);
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(t->item(a1, 3)).center());
        auto *editor = editorOf(t);
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, "Headset");
        QVERIFY(rig.linesStartingWith("orvena2 set body desc").isEmpty());
        QTest::keyClick(editor, Qt::Key_Return);
        // The name goes out in quotes, and the wait covers a commit handled through the event
        // loop.
        QTRY_COMPARE_WITH_TIMEOUT(rig.linesStartingWith("orvena2 set body desc"),
                                  QStringList{"orvena2 set body desc standard b02 \"Headset\""}, 30000);
        QVERIFY(!d->rename_armed);
        // A rebuild's own changes of the cells send nothing.
        d->update_table();
        QCOMPARE(rig.linesStartingWith("orvena2 set body desc").size(), 1);
    });
    QCOMPARE(rig.sim.param("body desc standard b02"), QString("\"Headset\""));
}

void TestInertialSettings::renameRefusesQuotes()
{
    SettingsRig rig;
    QVERIFY(rig.start());
    InertialSettingsDlg *d = rig.dlg.get();
    rig.open([&] {
        QTableWidget *t = d->ui.tableWidget;
        const int a1 = rig.rowOf("a1");
        rig.mark();
        // A quote, a line break and 201 characters are each refused; each round arms the rename
        // again and waits until the editor has closed.
        for (const QString &bad : {QString("Head\"set"), QString("a\nb"), QString(201, 'x')}) {
            d->rename_armed = true;
            t->editItem(t->item(a1, 3));
            QLineEdit *editor = editorOf(t);
            QVERIFY(editor);
            editor->setText(bad);
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(!editorOf(t), 30000);
        }
        QVERIFY(rig.linesStartingWith("orvena2 set body desc").isEmpty());
        // One error event per refused text, all naming the body and none naming the text.
        QCOMPARE(rig.eventTexts().count("Error: Unable to set body description standard b02"), 3);
        // The bodies page refuses the same way, naming the text.
        d->ui.toolBox->setCurrentIndex(1);
        rig.mark();
        // Row 1 of the bodies page is b02; its name column is column 1.
        d->ui.tableWidget_bodies->item(1, 1)->setText("Tool \"B\"");
        QVERIFY(rig.linesStartingWith("orvena2 set body desc").isEmpty());
        QVERIFY(rig.eventTexts().contains("Error: Unable to set body description Tool \"B\""));
    });
}

// ---- deleting sensors ------------------------------------------------------

void TestInertialSettings::deleteSensor_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<bool>("rowStays");

    // The count query and the delete command that every row expects, built once and reused.
    const QString count = "orvena2 get standard number_of_bodies";
    const QString del = "orvena2 inertial delete_sensor " + kA2;
    // An unassigned sensor is deleted right after the count query.
    QTest::newRow("no body") << "none" << "&Yes" << "" << QStringList{count, del} << false;
    // A body inside the count is first cleared of the sensor and then the sensor is deleted.
    QTest::newRow("b03 within the count") << "standard b03" << "&Yes" << ""
                                          << QStringList{count, "orvena2 set body inertial_sensor standard b03 none",
                                                         del}
                                          << false;
    // b07 lies beyond the count of 3, so the count is raised to 7 for clearing b07 and set back to
    // 3 before the deletion.
    QTest::newRow("b07 beyond the count") << "standard b07" << "&Yes" << ""
                                          << QStringList{count, "orvena2 set standard number_of_bodies 7",
                                                         "orvena2 set body inertial_sensor standard b07 none",
                                                         "orvena2 set standard number_of_bodies 3", del}
                                          << false;
    // Answering No sends nothing and keeps the row.
    QTest::newRow("answered No") << "standard b07" << "&No" << "" << QStringList{} << true;
    // A refused deletion keeps the row, and an unreadable count stops everything after the query.
    QTest::newRow("deletion refused") << "none" << "&Yes" << "error orvena2 err -6 \"busy\" @ " + del
                                      << QStringList{count, del} << true;
    QTest::newRow("count unreadable") << "standard b07" << "&Yes" << "error orvena2 err -3 \"x\" @ " + count
                                      << QStringList{count} << true;
}

void TestInertialSettings::deleteSensor()
{
    QFETCH(QString, body);
    QFETCH(QString, answer);
    QFETCH(QString, fault);
    SettingsRig rig;
    Params params;
    // Only rows with a body set it; "none" keeps the sim's default, under which a2 has no body.
    if (body != "none")
        params << qMakePair("inertial body_of_sensor " + kA2, body);
    QVERIFY(rig.start(1, 21, params));
    InertialSettingsDlg *d = rig.dlg.get();
    d->update_spinBox_numBodies();
    d->update_table();
    const int row = rig.rowOf("a2");
    QVERIFY(row >= 0);
    if (!fault.isEmpty())
        QVERIFY(rig.sim.fault(fault));
    ModalAnswerer boxes;
    // Every message box that opens is answered with the button of this text.
    boxes.answer(answer);
    rig.mark();
    // Column 11 holds the delete icon, so this is a click on a2's delete cell.
    QMetaObject::invokeMethod(d, "on_tableWidget_cellClicked", Q_ARG(int, row), Q_ARG(int, 11));
    QCOMPARE(boxes.titles(), QStringList{"Warning"});
    QCOMPARE(boxes.boxTexts(), QStringList{"Delete sensor 'a2'?"});
    // The count query, then every setting and the deletion, in order.
    QStringList got;
    for (const QString &l : rig.lines())
        if (l == "orvena2 get standard number_of_bodies" || !l.startsWith("orvena2 get"))
            got << l;
    QTEST(got, "sent");
    QTEST(rig.rowOf("a2") >= 0, "rowStays");
}

// ---- hybrid bodies page ------------------------------------------------------

void TestInertialSettings::selectMovesSensor()
{
    SettingsRig rig;
    QVERIFY(rig.start());
    rig.open([&] {
        InertialSettingsDlg *d = rig.dlg.get();
        d->ui.toolBox->setCurrentIndex(1);
        // Sensor a1 (row 0, on b02) goes to body b01.
        d->ui.tableWidget_bodies->setCurrentCell(0, 0);
        d->ui.tableWidget_sensors->setCurrentCell(0, 0);
        // Called directly so the button state follows the two current cells at once.
        d->activate_pushButton_select();
        QVERIFY(d->ui.pushButton_select->isEnabled());
        rig.mark();
        d->ui.pushButton_select->click();
        const QStringList expected = {"orvena2 get body inertial_sensor standard b01",
                                      "orvena2 get inertial sensor d01",
                                      "orvena2 get inertial body_of_sensor " + kA1,
                                      "orvena2 set body inertial_sensor standard b02 none",
                                      "orvena2 set body inertial_sensor standard b01 " + kA1};
        // The move first reads b01's sensor, then clears a1 from its old body b02 and sets it on
        // b01.
        QCOMPARE(rig.lines().mid(0, 5), expected);
        QCOMPARE(d->ui.tableWidget_bodies->item(0, 3)->text(), QString("a1"));
        QCOMPARE(d->ui.tableWidget_bodies->item(1, 3)->text(), QString());
        // After the move a1's entry on the sensor table carries the green icon.
        QCOMPARE(d->ui.tableWidget_sensors->item(0, 3)->icon().cacheKey(), d->icon_green.cacheKey());
        QVERIFY(d->table_outdated);
        // The body now carries that very sensor: nothing to select.
        QVERIFY(!d->ui.pushButton_select->isEnabled());
        // The body now carries a sensor: deselect is enabled and select is not.
        QVERIFY(d->ui.pushButton_deselect->isEnabled());
    });
}

void TestInertialSettings::deselectOfNoneSendsNothing()
{
    SettingsRig rig;
    QVERIFY(rig.start());
    InertialSettingsDlg *d = rig.dlg.get();
    // Set directly because the dialog is not opened here, so its availability check never runs.
    d->inertial_available = true;
    d->update_spinBox_numBodies();
    d->update_tableWidget_bodies();
    d->ui.tableWidget_bodies->setCurrentCell(0, 0);
    rig.mark();
    QMetaObject::invokeMethod(d, "on_pushButton_deselect_clicked");
    // b01 carries no sensor, so deselect only reads it and sends no set command.
    QCOMPARE(rig.lines(), QStringList{"orvena2 get body inertial_sensor standard b01"});
    // b02 carries a1: released, and the tables refreshed.
    d->ui.tableWidget_bodies->setCurrentCell(1, 0);
    rig.mark();
    QMetaObject::invokeMethod(d, "on_pushButton_deselect_clicked");
    QCOMPARE(rig.lines().mid(0, 2), (QStringList{"orvena2 get body inertial_sensor standard b02",
                                                 "orvena2 set body inertial_sensor standard b02 none"}));
    // Column 6 of b02 is empty once its sensor is released.
    QCOMPARE(d->ui.tableWidget_bodies->item(1, 6)->text(), QString());
}

void TestInertialSettings::bodyCountLoweringAndMaximum()
{
    SettingsRig rig;
    // A maximum of 4 bodies, one above the default count of 3.
    QVERIFY(rig.start(1, 21, {{"standard max_number_of_bodies", "4"}}));
    rig.open([&] {
        InertialSettingsDlg *d = rig.dlg.get();
        d->ui.toolBox->setCurrentIndex(1);
        QCOMPARE(d->ui.tableWidget_bodies->rowCount(), 3);
        d->ui.tableWidget_bodies->setCurrentCell(2, 0);
        rig.mark();
        // Raising the spin box sends the count at once and shows the warning label, and 4 becomes
        // the spin box's maximum.
        d->ui.spinBox_numBodies->setValue(4);
        QVERIFY(rig.lines().contains("orvena2 set standard number_of_bodies 4"));
        QCOMPARE(d->ui.label_error2->text(), red("Max. number of bodies is reached!"));
        QCOMPARE(d->ui.spinBox_numBodies->maximum(), 4);
        d->ui.spinBox_numBodies->setValue(3);
        QCOMPARE(d->ui.label_error2->text(), QString());
        // Lowered to the selected row: the selection moves up one row.
        d->ui.spinBox_numBodies->setValue(2);
        QCOMPARE(d->ui.tableWidget_bodies->currentRow(), 1);
        // At 0 the sim's count becomes "0" and all six buttons of the page are disabled.
        d->ui.spinBox_numBodies->setValue(0);
        QCOMPARE(rig.sim.param("body number_of_bodies standard"), QString("0"));
        for (QPushButton *b : {d->ui.pushButton_select, d->ui.pushButton_deselect, d->ui.pushButton_filter,
                               d->ui.pushButton_calibration, d->ui.pushButton_hybridBodyCalibration,
                               d->ui.pushButton_inertialSensorCalibration})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    });
}

void TestInertialSettings::filterTexts_data()
{
    QTest::addColumn<Params>("params");
    QTest::addColumn<QString>("text");
    // Filter parameters of b03; each row adds or replaces the preset and further values.
    const Params custom = {{"body filter6d_enabled standard b03", "yes"},
                           {"body calibrated standard b03", "yes"},
                           {"body filter6d_strength standard b03", "0.51"},
                           {"body filter6d_prediction standard b03", "0.033"},
                           {"body filter6d_mode standard b03", "mode_fast"}};
    // A custom preset shows strength with two decimals, prediction in milliseconds and the mode:
    // 0.51, 0.033 s as 33ms, and Fast.
    QTest::newRow("custom") << (Params(custom) << qMakePair(QString("body filter6d_preset standard b03"),
                                                           QString("preset6d_custom")))
                            << "0.51/33ms/Fast";
    // The hybrid custom preset leaves out the strength.
    QTest::newRow("custom hybrid") << (Params(custom) << qMakePair(QString("body filter6d_preset standard b03"),
                                                                  QString("preset6d_custom_hybrid")))
                                   << "33ms/Fast";
    // -0.0169 s gives -16ms, so the milliseconds are cut toward zero, not rounded to -17.
    QTest::newRow("negative prediction")
        << Params{{"body filter6d_enabled standard b03", "yes"}, {"body calibrated standard b03", "yes"},
                  {"body filter6d_preset standard b03", "preset6d_custom"},
                  {"body filter6d_strength standard b03", "0.5"},
                  {"body filter6d_prediction standard b03", "-0.0169"},
                  {"body filter6d_mode standard b03", "mode_adaptive_fast"}}
        << "0.50/-16ms/Adaptive fast";
    // A prediction that is no number of seconds: NaN as an unreadable one
    // (0 ms), an infinite one at the bound of the milliseconds (the body
    // administration's suite has the whole table of such values).
    const QPair<QString, QString> predictions[] = {{"nan", "0"}, {"-inf", "-1000000"}};
    for (const auto &pr : predictions)
        QTest::newRow(qPrintable("prediction " + pr.first))
            << (Params(custom) << qMakePair(QString("body filter6d_preset standard b03"), QString("preset6d_custom"))
                               << qMakePair(QString("body filter6d_prediction standard b03"), pr.first))
            << "0.51/" + pr.second + "ms/Fast";
    // A standard preset shows its own name instead of the values.
    QTest::newRow("standard preset") << (Params(custom) << qMakePair(QString("body filter6d_preset standard b03"),
                                                                    QString("preset6d_med_pred")))
                                     << "Medium prediction";
    // A disabled filter or an uncalibrated body gives an empty text.
    QTest::newRow("filter off") << (Params(custom) << qMakePair(QString("body filter6d_enabled standard b03"),
                                                               QString("no")))
                                << "";
    QTest::newRow("not calibrated") << (Params(custom) << qMakePair(QString("body calibrated standard b03"),
                                                                   QString("no")))
                                    << "";
}

void TestInertialSettings::filterTexts()
{
    QFETCH(Params, params);
    SettingsRig rig;
    QVERIFY(rig.start(1, 21, params));
    // Index 2 is the third body, b03, whose parameters each row sets.
    QTEST(rig.dlg->getCurrentFilterPreset(2), "text");
}

void TestInertialSettings::renameBodySameNameSendsNothing()
{
    SettingsRig rig;
    QVERIFY(rig.start(1, 21, {{"body desc standard b01", "\"Glasses\""}}));
    rig.open([&] {
        InertialSettingsDlg *d = rig.dlg.get();
        d->ui.toolBox->setCurrentIndex(1);
        rig.mark();
        // The refill rewrites every name cell without sending, and setting the same name again
        // sends nothing either.
        d->update_tableWidget_bodies();   // the refill changes every name: nothing is sent
        d->ui.tableWidget_bodies->item(0, 1)->setText("Glasses");
        QVERIFY(rig.linesStartingWith("orvena2 set body desc").isEmpty());
        d->ui.tableWidget_bodies->item(0, 1)->setText("Goggles");
        QCOMPARE(rig.linesStartingWith("orvena2 set body desc"),
                 QStringList{"orvena2 set body desc standard b01 \"Goggles\""});
        // Another page current: the handler does nothing.
        d->ui.toolBox->setCurrentIndex(2);
        rig.mark();
        // With page 2 current even a new name sends no line at all.
        d->ui.tableWidget_bodies->item(0, 1)->setText("Visor");
        QVERIFY(rig.lines().isEmpty());
    });
}

void TestInertialSettings::checkBodyTypeIdExists_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("asks");
    // A number 1 to count exists; b03 does not exist when the count is 2, and b00 never does.
    QTest::newRow("b03 of 3") << "3" << "standard b03" << true << true;
    QTest::newRow("b03 of 2") << "2" << "standard b03" << false << true;
    QTest::newRow("b00") << "3" << "standard b00" << false << true;
    // Without a "b" before the number the count is not even asked; "standard b" asks and still
    // answers false.
    QTest::newRow("no b") << "3" << "standard 03" << false << false;
    QTest::newRow("type only") << "3" << "standard" << false << false;
    QTest::newRow("b alone") << "3" << "standard b" << false << true;
}

void TestInertialSettings::checkBodyTypeIdExists()
{
    QFETCH(QString, count);
    QFETCH(QString, body);
    SettingsRig rig;
    QVERIFY(rig.start(1, 21, {{"body number_of_bodies standard", count}}));
    rig.mark();
    QTEST(rig.dlg->checkBodyTypeIdExists(body), "exists");
    QFETCH(bool, asks);
    // The count is queried once or not at all, as the row says.
    QCOMPARE(rig.lines(), asks ? QStringList{"orvena2 get body number_of_bodies standard"} : QStringList{});
}

void TestInertialSettings::temporaryDialogs()
{
    SettingsRig rig;
    QVERIFY(rig.start());
    QStringList seen;
    // Each dialog the page opens for a moment: what it shows, then closed.
    ModalAnswerer dialogs("QDialog", [&](QWidget *w, int) {
        if (QByteArray(w->metaObject()->className()) == "InertialSettingsDlg")
            return true;
        auto *body = w->findChild<QComboBox *>(QStringLiteral("comboBox_body"));
        seen << QStringLiteral("%1 %2").arg(w->metaObject()->className(), body ? body->currentText() : QString());
        static_cast<QDialog *>(w)->reject();
        return true;
    });
    rig.open([&] {
        InertialSettingsDlg *d = rig.dlg.get();
        d->ui.toolBox->setCurrentIndex(1);
        QTableWidget *bodies = d->ui.tableWidget_bodies;
        // A click in the "Filter" cell of the calibrated hybrid body b02.
        bodies->setCurrentCell(1, 5);
        QMetaObject::invokeMethod(d, "on_tableWidget_bodies_cellClicked", Q_ARG(int, 1), Q_ARG(int, 5));
        // Not for b01, which carries no sensor.
        bodies->setCurrentCell(0, 5);
        QMetaObject::invokeMethod(d, "on_tableWidget_bodies_cellClicked", Q_ARG(int, 0), Q_ARG(int, 5));
        bodies->setCurrentCell(1, 0);
        // Cleared before each calibration click, so the checks show that each dialog marks the
        // table outdated.
        d->table_outdated = false;
        d->activate_pushButton_hybridBodyCalibration();
        d->ui.pushButton_hybridBodyCalibration->click();
        QVERIFY(d->table_outdated);
        d->table_outdated = false;
        d->ui.pushButton_inertialSensorCalibration->click();
        QVERIFY(d->table_outdated);
    });
    // Three dialogs: one filter dialog, from b02 only, and the two calibrations.
    QCOMPARE(seen.size(), 3);
    QVERIFY2(seen.at(0).startsWith("FilterDialog"), qPrintable(seen.join('|')));
    // The hybrid body calibration opened for b02, whose id shows in its body combo.
    QVERIFY2(seen.at(1).startsWith("HybridBodyCalibrationDlg") && seen.at(1).contains("02"), qPrintable(seen.at(1)));
    QVERIFY2(seen.at(2).startsWith("InertialCalibrationDlg"), qPrintable(seen.at(2)));
    // The temporary hybrid body calibration left the bus.
    QCOMPARE(rig.io->transmit_message("HybridBodyCalibration", "x", 1, "ping"), -1);
}

// ---- calibration button ----------------------------------------------------------

void TestInertialSettings::calibrationButton_data()
{
    // Whether a receiver named BodyCalModule is registered on the bus before the dialog opens.
    QTest::addColumn<bool>("receiver");
    QTest::newRow("body calibration present") << true;
    QTest::newRow("no body calibration") << false;
}

void TestInertialSettings::calibrationButton()
{
    QFETCH(bool, receiver);
    SettingsRig rig;
    // Five bodies, so row 4 (b05) can be chosen on the bodies page.
    QVERIFY(rig.start(1, 21, {{"body number_of_bodies standard", "5"}}));
    // A local spy that counts and keeps the messages addressed to it.
    BusSpy bodyCal;
    if (receiver)
        rig.io->register_message_receiver("BodyCalModule", &bodyCal);
    bool stayedOpen = false;
    rig.open([&] {
        InertialSettingsDlg *d = rig.dlg.get();
        d->ui.toolBox->setCurrentIndex(1);
        // Row 4 is b05, the body named in the message below.
        d->ui.tableWidget_bodies->setCurrentCell(4, 0);
        d->activate_pushButton_calibration();
        QVERIFY(d->ui.pushButton_calibration->isEnabled());
        d->ui.pushButton_calibration->click();
        // Taken inside the lambda: with a receiver the dialog has already hidden itself.
        stayedOpen = d->isVisible();
    });
    if (receiver) {
        QCOMPARE(bodyCal.count(), 1);
        // One message of type 1 from InertialModule asks the receiver to open the body calibration
        // for b05.
        QCOMPARE(bodyCal.messages().at(0).text, QString("OpenBodyCalDialog standard b05"));
        QCOMPARE(bodyCal.messages().at(0).sender, QString("InertialModule"));
        QCOMPARE(bodyCal.messages().at(0).type, 1);
        QVERIFY(!stayedOpen);
        // Hidden, not closed: the timers go on until the body calibration answers.
        QVERIFY(rig.dlg->timer_update_buttons->isActive());
        // "reopen" runs the dialog again, from the event loop.
        bool reopened = false;
        // singleShot with 0 delays the send until qWaitFor spins the event loop, after this code
        // has set up the poll.
        QTimer::singleShot(0, [&] {
            rig.io->transmit_message("InertialModule", "BodyCalModule", 1, "reopen");
        });
        QTimer poll;
        // Every 20 ms the poll looks for the dialog shown again and closes it through its exit
        // button.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (rig.dlg->isVisible()) {
                reopened = true;
                rig.dlg->ui.pushButton_exit->click();
            }
        });
        poll.start(20);
        // qWaitFor processes events until the dialog has reappeared and closed again, for at most
        // 30 seconds.
        QVERIFY(QTest::qWaitFor([&] { return reopened && !rig.dlg->isVisible(); }, 30000));
        // bodyCal is destroyed before rig, so it must leave the bus first to keep io from holding
        // a pointer to it.
        rig.io->unregister_message_receiver("BodyCalModule", &bodyCal);
    } else {
        // Without a receiver the dialog stays open and logs that the module is not loaded.
        QVERIFY(stayedOpen);
        QVERIFY(rig.eventTexts().contains(
            "Error: Unable to open the body calibration: the body calibration module is not loaded"));
    }
}

// QTEST_MAIN creates the application object and runs every test slot; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestInertialSettings)
#include "tst_inertial_settings.moc"
