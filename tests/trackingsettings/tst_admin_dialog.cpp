/*
 * Drives the body administration dialog and the module that builds it against a fresh sim.
 * DialogRig extends AdminRig: open() seeds the sim, sets the system version and only then builds
 * the dialog, run() opens it with a callback, and waitShownAgain() watches for the dialog coming
 * back modal. The tests check which tabs a model and version get, the lock on a locked
 * configuration, and the message round trips with other plug-ins through ReopenStandIn. They also
 * check F8 tab cycling, which configuration messages trigger a refresh, and that a refresh never
 * writes a lower body count. The last two check that every query on the default system is
 * answered, and the module's menu entries and receiver registration.
 */
#include <QtTest>

#include <QAction>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>

#include "AdminRig.h"
#include "BodyAdministrationDlg.h"
#include "ModuleParams.h"
#include "StandardAdministration.h"
#include "TrackingDlg.h"
#include "TrackingSettingBodyAdminModule.h"
#include "TempHome.h"

namespace {

class DialogRig : public AdminRig
{
public:
    // The dialog is owned here and is destroyed in the destructor body, while the base's io and
    // main window still exist.
    std::unique_ptr<BodyAdministrationDlg> dlg;
    ~DialogRig() override { dlg.reset(); }
    // The system version must be set before the dialog is built, because the tab set depends on it
    // (see tabSets).
    bool open(int major, int minor, const Params &p = {}, const QString &model = QStringLiteral("0"),
              VersionInfo system = VersionInfo(2, 10, 0))
    {
        if (!start(major, minor, p, model))
            return false;
        versions.system_version = system;
        dlg = std::make_unique<BodyAdministrationDlg>(io.get(), &mainWindow, &versions);
        return true;
    }
    int run(const std::function<void()> &whileOpen)
    {
        // Returns whatever runUpdateAndExec returns for the dialog. The tests read results only
        // through the variables their callbacks capture.
        return runUpdateAndExec(dlg.get(), whileOpen);
    }
    QStringList titles()
    {
        QStringList t;
        for (int i = 0; i < dlg->ui.tabWidget->count(); ++i)
            t << dlg->ui.tabWidget->tabText(i);
        return t;
    }
    // The cast gives null if the first tab is not a StandardAdministration.
    StandardAdministration *standard() { return qobject_cast<StandardAdministration *>(dlg->getTabs().at(0)); }
    // Sends a message to the dialog's receiver as if from Orvena2, for example "bodycalibration
    // available" to enable that button.
    void announce(const char *text) { io->transmit_message("BodyAdministrationModule", "Orvena2", 1, text); }
    // Waits until the dialog shows again by itself and closes it then.
    bool waitShownAgain()
    {
        // The 5 ms poll marks the dialog as shown once it is visible and the active modal widget,
        // and rejects it so the wait can end. The loop spins the event loop in 10 ms steps and
        // gives up after 30 s, returning false.
        bool shown = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (dlg->isVisible() && QApplication::activeModalWidget() == dlg.get()) {
                shown = true;
                dlg->reject();
            }
        });
        poll.start(5);
        QElapsedTimer t;
        t.start();
        while (!shown && t.elapsed() < 30000)
            QTest::qWait(10);
        return shown;
    }
};

} // namespace

class TstAdminDialog : public QObject
{
    Q_OBJECT
private slots:
    void tabSets_data();
    void tabSets();
    void lockedConfiguration();
    void calibrationRoundTrip();
    void startTextsAndMissingReceiver();
    void f8Wraps();
    void configurationChangeOnlyFromConfigurationModule();
    void refreshKeepsBodyCount_data();
    void refreshKeepsBodyCount();
    void defaultSystemAnswersEveryBodyQuery_data();
    void defaultSystemAnswersEveryBodyQuery();
    void module();
};

void TstAdminDialog::tabSets_data()
{
    // sysMinor and sysPatch complete version 2.x.y. With VELOQUBE, the measurement tool tab first
    // appears at 2.9.4. The other model gets all four tabs at 2.9.
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("sysMinor");
    QTest::addColumn<int>("sysPatch");
    QTest::addColumn<QStringList>("titles");
    const QStringList two{"&Standard", "&Navrod"};
    QTest::newRow("VELOQUBE 2.9") << "VELOQUBE" << 9 << -1 << two;
    QTest::newRow("VELOQUBE 2.9.3") << "VELOQUBE" << 9 << 3 << two;
    QTest::newRow("VELOQUBE 2.9.4") << "VELOQUBE" << 9 << 4 << (two + QStringList{"&Measurement Tool"});
    QTest::newRow("VELOQUBE 2.10") << "VELOQUBE" << 10 << -1 << (two + QStringList{"&Measurement Tool"});
    QTest::newRow("other model") << "0" << 9 << -1 << (two + QStringList{"&Measurement Tool", "F&ingertracking"});
}

void TstAdminDialog::tabSets()
{
    QFETCH(QString, model);
    QFETCH(int, sysMinor);
    QFETCH(int, sysPatch);
    QFETCH(QStringList, titles);
    DialogRig rig;
    QVERIFY(rig.open(1, 12, {}, model, VersionInfo(2, sysMinor, sysPatch)));
    QCOMPARE(rig.titles(), titles);
}

void TstAdminDialog::lockedConfiguration()
{
    DialogRig rig;
    QVERIFY(rig.open(1, 12));
    // The password locks the active configuration. The two announcements below would otherwise
    // make the calibration and adjustment buttons usable.
    QCOMPARE(rig.io->set_par("config new_password 'pw'"), 0);   // locks the active configuration
    rig.announce("bodycalibration available");
    rig.announce("bodyadjustment available");
    QImage icon;
    bool anyEnabled = true;
    rig.run([&] {
        rig.standard()->ui.tableWidget_standard->setCurrentCell(0, 0);
        anyEnabled = rig.dlg->ui.pushButton_filter->isEnabled() || rig.dlg->ui.pushButton_calibration->isEnabled()
                     || rig.dlg->ui.pushButton_hybridCalibration->isEnabled()
                     || rig.dlg->ui.pushButton_body_adjustment->isEnabled();
        icon = rig.dlg->windowIcon().pixmap(16).toImage();
    });
    QVERIFY(!anyEnabled);
    // The window icon must equal the lock image at 16 px.
    QCOMPARE(icon, QIcon(QStringLiteral(":/lock.png")).pixmap(16).toImage());
}

void TstAdminDialog::calibrationRoundTrip()
{
    DialogRig rig;
    QVERIFY(rig.open(1, 12));
    ReopenStandIn bodyCal(rig.io.get(), "BodyCalModule", true);
    bool enabledBefore = true, enabledAfter = false;
    rig.run([&] {
        enabledBefore = rig.dlg->ui.pushButton_calibration->isEnabled();
        // Row 2 of the standard table selects b03, the body named in the message checked below.
        rig.standard()->ui.tableWidget_standard->setCurrentCell(2, 0);
    });
    QVERIFY(!enabledBefore);   // no body calibration plug-in yet
    rig.announce("bodycalibration available");
    rig.run([&] {
        rig.standard()->ui.tableWidget_standard->setCurrentCell(2, 0);
        enabledAfter = rig.dlg->ui.pushButton_calibration->isEnabled();
        rig.sim.clearLog();
        QTest::mouseClick(rig.dlg->ui.pushButton_calibration, Qt::LeftButton);
    });
    QVERIFY(enabledAfter);
    QCOMPARE(bodyCal.texts, QStringList{"OpenBodyCalDialog standard b03"});
    QCOMPARE(bodyCal.senders, QStringList{"BodyAdministrationModule"});
    // The dialog has to come back by itself; its refresh then reads the body count again.
    QVERIFY(rig.waitShownAgain());
    // Brought back refreshed.
    QVERIFY(rig.lines().contains(QStringLiteral("orvena2 get body number_of_bodies standard")));
}

void TstAdminDialog::startTextsAndMissingReceiver()
{
    DialogRig rig;
    QVERIFY(rig.open(1, 12));
    ReopenStandIn adjust(rig.io.get(), "BodyAdjustmentModule", false);
    rig.run([&] {
        rig.standard()->ui.tableWidget_standard->setCurrentCell(2, 0);
        QMetaObject::invokeMethod(rig.dlg.get(), "on_pushButton_body_adjustment_clicked");
    });
    QCOMPARE(adjust.texts, QStringList{"OpenBodyAdjustmentDialog standard|3|uncalibrated"});
    QVERIFY(!rig.dlg->isVisible());
    // No hybrid calibration plug-in: the request is lost, the dialog comes back and says so.
    rig.events.clear();
    rig.run([&] {
        rig.standard()->ui.tableWidget_standard->setCurrentCell(1, 0);
        QMetaObject::invokeMethod(rig.dlg.get(), "on_pushButton_hybridCalibration_clicked");
    });
    QVERIFY(rig.waitShownAgain());
    QVERIFY(rig.events.texts().join('\n').contains(QStringLiteral("HybridBodyCalibration")));
}

// The default model has four tabs. Four F8 presses from tab 0 visit 1, 2 and 3, then wrap to 0.
void TstAdminDialog::f8Wraps()
{
    DialogRig rig;
    QVERIFY(rig.open(1, 12));
    QList<int> seen;
    rig.run([&] {
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(rig.dlg.get(), Qt::Key_F8);
            seen << rig.dlg->ui.tabWidget->currentIndex();
        }
    });
    QCOMPARE(seen, (QList<int>{1, 2, 3, 0}));
}

void TstAdminDialog::configurationChangeOnlyFromConfigurationModule()
{
    DialogRig rig;
    QVERIFY(rig.open(1, 12, {{"standard filter_bodies", "no"}}));
    rig.sim.clearLog();
    // Neither a change announced by another module nor "close dialog" may send a line.
    rig.io->transmit_message("GlobalEvent", "OtherModule", 1, "ActiveConfigurationChanged");
    rig.io->transmit_message("BodyAdministrationModule", "Orvena2", 1, "close dialog");
    QVERIFY(rig.lines().isEmpty());
    rig.io->transmit_message("GlobalEvent", "ConfigurationModule", 1, "ActiveConfigurationChanged");
    // Only ConfigurationModule's message refreshes: it checks that the configuration is
    // changeable, reads filter_bodies, sets it to "yes" (it was seeded "no"), then reads the
    // navrod filter.
    QVERIFY(isOrderedSubsequence(rig.lines(), {"orvena2 get config is_changeable", "orvena2 get standard filter_bodies",
                                               "orvena2 set standard filter_bodies yes", "orvena2 get navrod filter"}));
}

void TstAdminDialog::refreshKeepsBodyCount_data()
{
    // Per body type: its tab, spin box, maximum, the counts that make up its
    // system (all with the same value) and a maximum below that count.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("spinBox");
    QTest::addColumn<QString>("maxParam");
    QTest::addColumn<Params>("system");
    QTest::addColumn<QStringList>("countParams");
    QTest::addColumn<QString>("lowMax");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("filterButton");   // else a tab switch refreshes
    // One entry per body type: its tab, spin box, maximum parameter, extra seed, the count
    // parameters, the seeded count and a maximum below it.
    struct Type {
        const char *name;
        int tab;
        const char *spin, *max;
        Params system;
        QStringList counts;
        const char *count, *lowMax;
        bool fallbackBelowCount;   // the stand-in can hold more bodies than a failed maximum gives
    };
    const Type types[] = {
        {"standard", 0, "spinBox_standard_bodies", "standard max_number_of_bodies", {},
         {"body number_of_bodies standard"}, "6", "5", true},
        {"navrod", 1, "spinBox_navrods", "navrod max_number_of_devices", {{"navrod max_number_of_devices", "30"}},
         {"navrod number_of_devices", "body number_of_bodies navrod"}, "22", "21", true},
        {"measurementtool", 2, "spinBox_mt", "measurementtool max_number_of_tools", {},
         {"measurementtool number_of_tools", "body number_of_bodies measurementtool"}, "3", "2", false},
        {"measurementtool_reference", 2, "spinBox_mtref", "measurementtool max_number_of_references", {},
         {"measurementtool number_of_references", "body number_of_bodies measurementtool_reference"}, "3", "2",
         false},
        {"fingertracking", 3, "spinBox_fingertracking", "fingertracking max_number_of_hands",
         {{"fingertracking max_number_of_hands", "8"}},
         {"fingertracking number_of_hands", "body number_of_bodies fingertracking"}, "6", "5", true},
    };
    // Each count parameter is seeded with the type's count. Standard, Navrod and hands get 3
    // changes × 2 refresh paths = 6 rows each; the two measurement types skip "failed maximum" and
    // get 4 each.
    for (const Type &t : types) {
        Params system = t.system;
        for (const QString &c : t.counts)
            system << qMakePair(c, QString::fromLatin1(t.count));
        // Another client may also have lowered the count meanwhile.
        for (const char *change : {"failed maximum", "maximum below count", "fewer bodies and lower maximum"})
            for (bool filterButton : {false, true}) {
                // This skip follows the fallbackBelowCount flag: types without it get no "failed
                // maximum" rows.
                if (!qstrcmp(change, "failed maximum") && !t.fallbackBelowCount)
                    continue;
                QTest::addRow("%s %s %s", t.name, change, filterButton ? "filter button" : "tab switch")
                    << t.tab << t.spin << t.max << system << t.counts << t.lowMax << change << filterButton;
            }
    }
}

void TstAdminDialog::refreshKeepsBodyCount()
{
    QFETCH(int, tab);
    QFETCH(QString, spinBox);
    QFETCH(QString, maxParam);
    QFETCH(Params, system);
    QFETCH(QStringList, countParams);
    QFETCH(QString, lowMax);
    QFETCH(QString, change);
    QFETCH(bool, filterButton);
    DialogRig rig;
    QVERIFY(rig.open(1, 12, system));
    const int before = rig.sim.param(countParams.first()).toInt();
    // For example, a Navrod row starts from 22. "fewer bodies and lower maximum" expects 1
    // afterwards, and the other changes expect 22 to stay.
    const QString after = QString::number(change.startsWith("fewer") ? 1 : before);
    auto *box = rig.dlg->getTabs().at(tab)->findChild<QSpinBox *>(spinBox);
    QVERIFY(box);
    // Rejects the filter dialog at once, so the filter-button path does not block.
    ModalAnswerer filterDialog("FilterDialog", [](QWidget *w, int) {
        static_cast<QDialog *>(w)->reject();
        return true;
    });
    int shownBefore = -1;
    bool armed = true;
    rig.run([&] {
        QTabWidget *tabs = rig.dlg->ui.tabWidget;
        // The tab shows its bodies once with a good maximum.
        tabs->setCurrentIndex(tab == 0 ? 1 : tab);
        tabs->setCurrentIndex(tab);
        shownBefore = box->value();
        // For the tab-switch path, the tab is left now so that switching back below triggers the
        // refresh.
        if (!filterButton)
            tabs->setCurrentIndex(tab == 0 ? 1 : 0);
        // The change is armed while the dialog is open: either the maximum query fails, or the
        // maximum drops below the count. In both cases the counts are then set to after.
        if (change == "failed maximum")
            armed = rig.sim.fault("error orvena2 err -2 \"unknown parameter\" @ orvena2 get " + maxParam);
        else
            armed = rig.sim.setParam(maxParam, lowMax);
        for (const QString &c : countParams)
            armed = armed && rig.sim.setParam(c, after);
        rig.sim.clearLog();
        if (filterButton)
            QMetaObject::invokeMethod(rig.dlg.get(), "on_pushButton_filter_clicked");
        else
            tabs->setCurrentIndex(tab);
    });
    // A refresh with a low or failed maximum must read the maximum but write nothing. The spin box
    // must show the sim's count, and its maximum must not clamp that count.
    QVERIFY(armed);
    QCOMPARE(shownBefore, before);
    QVERIFY2(rig.lines().contains("orvena2 get " + maxParam), "the refresh read the maximum");
    QVERIFY2(rig.sets().isEmpty(), qPrintable(rig.sets().join('\n')));
    QCOMPARE(rig.sim.param(countParams.first()), after);
    QCOMPARE(box->value(), after.toInt());
    QVERIFY(box->maximum() >= box->value());
}

void TstAdminDialog::defaultSystemAnswersEveryBodyQuery_data()
{
    QTest::addColumn<Params>("system");
    QTest::newRow("default system") << Params{};
    QTest::newRow("multi-user Navrods with heads")
        << Params{{"navrod multiuser", "yes"}, {"navrod multiuser_with_head", "yes"}};
    // Bodies the seed says nothing of, calibrated since.
    QTest::newRow("more bodies calibrated")
        << Params{{"measurementtool number_of_tools", "3"}, {"body number_of_bodies measurementtool", "3"},
                  {"body calibrated measurementtool b03", "yes"}, {"navrod number_of_devices", "3"},
                  {"body number_of_bodies navrod", "3"}, {"body calibrated navrod b03", "yes"},
                  {"body number_of_bodies standard", "4"}, {"body calibrated standard b04", "yes"}};
}

void TstAdminDialog::defaultSystemAnswersEveryBodyQuery()
{
    QFETCH(Params, system);
    DialogRig rig;
    // The demo's own system as it stands, at the protocol its seed gives.
    QVERIFY(rig.startLink(1, 12, system));
    rig.dlg = std::make_unique<BodyAdministrationDlg>(rig.io.get(), &rig.mainWindow, &rig.versions);
    QStringList walked;
    // Every tab and every visible table is visited, and each row is selected. Each table is
    // recorded as name:rows.
    rig.run([&] {
        QTabWidget *tabs = rig.dlg->ui.tabWidget;
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            // Selecting a body asks about it again for the dialog's buttons.
            for (QTableWidget *table : tabs->widget(i)->findChildren<QTableWidget *>()) {
                if (!table->isVisible())
                    continue;
                for (int row = 0; row < table->rowCount(); ++row)
                    table->setCurrentCell(row, 0);
                walked << QStringLiteral("%1:%2").arg(table->objectName()).arg(table->rowCount());
            }
        }
    });
    // Any message box the dialog showed counts as a failure and is listed by title and text.
    QStringList boxes;
    for (const BoxSpy::Box &b : rig.boxes.boxes())
        boxes << b.title + QLatin1String(": ") + b.text;
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join('\n')));
    const QStringList errors = rig.events.texts().filter(QRegularExpression(QStringLiteral("Error|Unable")));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    // Every body type of the system was shown with its bodies.
    for (const char *type : {"standard", "navrod", "measurementtool", "measurementtool_reference", "fingertracking"})
        QVERIFY2(rig.lines().contains(QStringLiteral("orvena2 get body calibrated %1 b01").arg(type)), type);
    // No visible table may be empty; a ":0" suffix would mean it showed no bodies.
    QVERIFY2(walked.filter(QRegularExpression(QStringLiteral(":0$"))).isEmpty(), qPrintable(walked.join(' ')));
}

void TstAdminDialog::module()
{
    // TempHome gives the module a fresh home directory.
    TempHome home;
    AdminRig rig;
    QVERIFY(rig.start(1, 12));
    TrackingSettingBodyAdminModule module;
    // Calling about_to_exit before anything is built must be harmless.
    module.about_to_exit_module();   // nothing built yet
    module.set_param("CommandManager", QVariant::fromValue<IOManager *>(rig.io.get()));
    module.set_param("ModuleParent", QVariant::fromValue<QWidget *>(&rig.mainWindow));
    module.set_param("BackendVersions", QVariant::fromValue<BackendVersions *>(&rig.versions));
    module.set_param("ObserverMode", false);
    // A second call must return the same elements, not build new ones.
    const QList<_GuiElement *> first = module.get_gui_elements();
    const QList<_GuiElement *> second = module.get_gui_elements();
    QCOMPARE(first, second);
    QCOMPARE(first.size(), 2);
    QCOMPARE(first.at(0)->action->text(), QStringLiteral("&Tracking"));
    QCOMPARE(first.at(0)->menu_position, 535);
    QCOMPARE(first.at(1)->action->text(), QStringLiteral("&Body administration"));
    QCOMPARE(first.at(1)->action->shortcut(), QKeySequence(Qt::Key_F8));
    QCOMPARE(first.at(1)->menu_position, 537);
    QCOMPARE(first.at(1)->menu_name, QStringLiteral("&Settings"));
    QVERIFY(qobject_cast<TrackingDlg *>(first.at(0)->widget));
    QVERIFY(qobject_cast<BodyAdministrationDlg *>(first.at(1)->widget));
    QCOMPARE(module.get_module_version(), QStringLiteral("v2.2.5"));
    // Registered from construction until about_to_exit.
    QCOMPARE(rig.io->transmit_message("BodyAdministrationModule", "Orvena2", 1, "bodycalibration available"), 0);
    module.about_to_exit_module();
    QVERIFY(rig.io->transmit_message("BodyAdministrationModule", "Orvena2", 1, "bodycalibration available") < 0);
    // exit_module empties the module's element list.
    module.exit_module();
    QVERIFY(module.elementList.isEmpty());
}

QTEST_MAIN(TstAdminDialog)
#include "tst_admin_dialog.moc"
