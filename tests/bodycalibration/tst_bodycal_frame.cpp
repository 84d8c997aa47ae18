// The body calibration module and dialog frame: the menu element, openings
// from the menu and over the bus, the "reopen" answer, closing rules,
// protocol gates and the tracking rules around an opening.
#include "BodyCalModule.h"
#include "BodyCalRig.h"
#include "ModuleTypes.h"
#include "TargetLibrary.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// A module that sends requests and records what comes back ("reopen").
class Opener : public MessageReceiver
{
public:
    // Registers under `name` so that bus replies addressed to it arrive here; name_ keeps its own
    // copy of the name for the unregistering in the destructor.
    Opener(IOManager *io, const char *name) : io_(io), name_(name) { io_->register_message_receiver(name, this); }
    ~Opener() { io_->unregister_message_receiver(name_.constData(), this); }
    int transmit_message(int type, const char *sender, const char *text) override
    {
        // Records each reply as "sender type text", e.g. "BodyCalModule 1 reopen".
        received << QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(sender)).arg(type).arg(QString::fromLatin1(text));
        return 0;
    }
    // Sends a type-1 request to BodyCalModule with this receiver as sender and returns the bus's
    // result.
    int request(const char *text) { return io_->transmit_message("BodyCalModule", name_.constData(), 1, text); }
    QStringList received;

private:
    IOManager *io_;
    QByteArray name_;
};

// Runs `whileOpen` once the dialog shows (opened by anyone), then closes it with Exit.
struct WhenShown {
    ModalAnswerer answerer;
    bool ran = false;
    WhenShown(BodyCalibrationDlg *dlg, std::function<void()> whileOpen)
        : answerer("BodyCalibrationDlg", [this, dlg, whileOpen](QWidget *w, int) {
              // Other dialogs of that class are passed over, so only the dialog under test is
              // answered.
              if (w != dlg)
                  return true;
              // `ran` makes whileOpen run only the first time the dialog is seen, even if the
              // answerer sees it again before it closes.
              if (!ran) {
                  ran = true;
                  if (whileOpen)
                      whileOpen();
              }
              // Exit then closes the dialog, which ends its exec and sends any pending reply.
              return clickButtonByText(w, "Exit");
          })
    {
        answerer.start(5);
    }
};

} // namespace

class TestBodyCalFrame : public QObject
{
    Q_OBJECT
private slots:
    void moduleElement();
    void menuOpeningsRenewTheLibrary();
    void busRequestPinsTheBodyAndReopens();
    void requestWhileOpenIsAnsweredAtOnce();
    void exitDisabledKeepsTheDialogOpen();
    void protocolGates_data();
    void protocolGates();
    void errStatusAtOpening();
    void trackingNotAvailable();
    void lockedConfiguration();
    void functionKeysSwitchTabs();
    void receiverIgnoresOtherTexts();
};

void TestBodyCalFrame::moduleElement()
{
    RoomCalRig rig;
    QVERIFY(rig.start(1, 12));
    // Registers the pointer types so the set_param QVariants can carry the io manager, parent and
    // versions.
    registerModuleTypes();
    auto params = [&](BodyCalModule &m, bool observer) {
        m.set_param("CommandManager", QVariant::fromValue<IOManager *>(rig.io.get()));
        m.set_param("ModuleParent", QVariant::fromValue<QWidget *>(&rig.mainWindow));
        m.set_param("BackendVersions", QVariant::fromValue<BackendVersions *>(&rig.versions));
        m.set_param("ObserverMode", QVariant(observer));
    };
    {
        BodyCalModule observer;
        params(observer, true);
        QVERIFY(observer.get_gui_elements().isEmpty());
        // In observer mode the module has no menu element and refuses bus requests with -1.
        QCOMPARE(rig.io->transmit_message("BodyCalModule", "x", 1, "OpenBodyCalDialog standard b01"), -1);
    }
    BodyCalModule module;
    params(module, false);
    QCOMPARE(module.get_module_name(), QStringLiteral("GUI Body Calibration"));
    QCOMPARE(module.get_module_version(), QStringLiteral("v2.4.6"));
    const QList<_GuiElement *> elements = module.get_gui_elements();
    QCOMPARE(elements.size(), 1);
    // A second call returns the same element list instead of building a new dialog.
    QCOMPARE(module.get_gui_elements(), elements);   // one element, one dialog
    QCOMPARE(module.findChildren<QAction *>().size(), 1);
    _GuiElement *e = elements.first();
    QCOMPARE(e->menu_name, QStringLiteral("&Calibration"));
    QCOMPARE(e->menu_order, 300);
    QCOMPARE(e->menu_position, 610);
    QCOMPARE(e->enabled_during_measurement, 0);
    QCOMPARE(e->action->text(), QStringLiteral("&Body"));
    QCOMPARE(e->action->shortcut(), QKeySequence(QStringLiteral("F6")));
    QCOMPARE(e->action->statusTip(), QStringLiteral("Perform the calibrations of 6DOF rigid bodies"));
    QVERIFY(qobject_cast<BodyCalibrationDlg *>(e->widget));
    QVERIFY(!e->widget->isVisible());
    // Nothing asked of the Controller while the program starts.
    QCOMPARE(rig.lines(), QStringList());
    // The action opens the dialog.
    bool shown = false;
    auto *dlg = static_cast<QDialog *>(e->widget);
    // The action is triggered inside runDialogWhileOpen, which records visibility while the dialog
    // is open.
    runDialogWhileOpen(dlg, [&] { e->action->trigger(); return 0; }, [&] { shown = dlg->isVisible(); });
    QVERIFY(shown);
    QVERIFY(!dlg->isVisible());

    QPointer<QWidget> dialog = e->widget;
    module.about_to_exit_module();
    // About_to_exit already makes the module refuse openings over the bus, before exit_module.
    QCOMPARE(rig.io->transmit_message("BodyCalModule", "x", 1, "OpenBodyCalDialog standard b01"), -1);
    module.exit_module();
    // exit_module deletes the dialog: the QPointer turns null, and the element's widget pointer is
    // cleared too.
    QVERIFY(!dialog);
    QVERIFY(!e->widget);
    // After an exit, asking for the elements builds them again, so a second exit pair follows.
    QVERIFY(module.get_gui_elements().isEmpty() == false);   // a later call builds it again
    module.about_to_exit_module();
    module.exit_module();
}

void TestBodyCalFrame::menuOpeningsRenewTheLibrary()
{
    BodyCalRig rig;
    QVERIFY(rig.open(1, 12));
    QList<QPointer<TargetLibrary>> libraries;
    QStringList pages;
    QList<int> current;
    QString quality, body;
    for (int round = 0; round < 2; ++round) {
        rig.runMenu([&] {
            // A QPointer per round shows whether that round's library tab was later deleted.
            libraries << rig.dlg->targetLibraryTab();
            pages << rig.dlg->tabWidget->tabText(0) + "|" + rig.dlg->tabWidget->tabText(1);
            current << rig.dlg->tabWidget->currentIndex();
            QCOMPARE(rig.dlg->tabWidget->widget(1), static_cast<QWidget *>(rig.custom()));
            if (round == 0) {
                // Round 0 picks "high quality" and index 4 (fingertracking b02); round 1 reads
                // back what survived the reopening.
                rig.custom()->ui.cb_markerQuality->setCurrentIndex(2);
                rig.custom()->ui.comboBox_bodies->setCurrentIndex(4);
            } else {
                quality = rig.custom()->ui.cb_markerQuality->currentText();
                body = rig.custom()->ui.comboBox_bodies->currentData().toString();
            }
        });
    }
    QCOMPARE(pages, (QStringList{"&Target Library|C&ustom", "&Target Library|C&ustom"}));
    QCOMPARE(current, (QList<int>{1, 1}));   // opens on the custom tab
    QVERIFY(!libraries.at(0));                // the first library tab is gone...
    QVERIFY(libraries.at(1));                 // ...for a fresh one
    QCOMPARE(quality, QStringLiteral("high quality"));   // 1.12 reads no quality: the choice stays
    QCOMPARE(body, QStringLiteral("fingertracking b02"));
}

void TestBodyCalFrame::busRequestPinsTheBodyAndReopens()
{
    BodyCalRig rig;
    QVERIFY(rig.open(1, 12));
    Opener admin(rig.io.get(), "BodyAdministrationModule");
    QString body;
    bool bodyListEnabled = true;
    int tab = -1;
    {
        WhenShown shown(rig.dlg.get(), [&] {
            body = rig.custom()->ui.comboBox_bodies->currentData().toString();
            bodyListEnabled = rig.custom()->ui.comboBox_bodies->isEnabled();
            tab = rig.dlg->tabWidget->currentIndex();
        });
        // The bus call returns 0 at once; the dialog opens later, from the event loop.
        QCOMPARE(admin.request("OpenBodyCalDialog standard b03"), 0);
        // The request returns before the dialog opens.
        QVERIFY(!rig.dlg->isVisible());
        // The reply is sent only after WhenShown pressed Exit, so waiting for it also waits for
        // the dialog to close.
        QVERIFY(waitUntil([&] { return !admin.received.isEmpty(); }));
    }
    QCOMPARE(body, QStringLiteral("standard b03"));
    QVERIFY(!bodyListEnabled);
    QCOMPARE(tab, 1);
    QCOMPARE(admin.received, QStringList{"BodyCalModule 1 reopen"});
    // The opener is cleared once it has been answered, so a later menu opening answers nobody.
    QVERIFY(rig.dlg->opener().isEmpty());

    // The next opening from the menu preselects nothing and lets the body be chosen.
    rig.runMenu([&] {
        body = rig.custom()->ui.comboBox_bodies->currentData().toString();
        bodyListEnabled = rig.custom()->ui.comboBox_bodies->isEnabled();
    });
    // A menu opening shows the first body and leaves the list free.
    QCOMPARE(body, QStringLiteral("standard b01"));
    QVERIFY(bodyListEnabled);
    QCOMPARE(admin.received.size(), 1);
}

void TestBodyCalFrame::requestWhileOpenIsAnsweredAtOnce()
{
    BodyCalRig rig;
    QVERIFY(rig.open(1, 12));
    Opener admin(rig.io.get(), "BodyAdministrationModule");
    Opener inertial(rig.io.get(), "InertialModule");
    QStringList inertialWhileOpen;
    bool sameLibrary = false;
    QString body;
    {
        WhenShown shown(rig.dlg.get(), [&] {
            QPointer<TargetLibrary> library = rig.dlg->targetLibraryTab();
            // A request while the dialog is open gets its "reopen" right away, and the open dialog
            // is not rebuilt.
            inertial.request("OpenBodyCalDialog standard b02");
            QVERIFY(waitUntil([&] { return !inertial.received.isEmpty(); }, 30000));
            inertialWhileOpen = inertial.received;
            // The same living library tab shows that the second request did not rebuild the
            // dialog.
            sameLibrary = library && library == rig.dlg->targetLibraryTab();
            body = rig.custom()->ui.comboBox_bodies->currentData().toString();
        });
        admin.request("OpenBodyCalDialog standard b03");
        QVERIFY(waitUntil([&] { return !admin.received.isEmpty(); }));
    }
    QCOMPARE(inertialWhileOpen, QStringList{"BodyCalModule 1 reopen"});
    QVERIFY(sameLibrary);
    // The second request did not replace the body the first one pinned.
    QCOMPARE(body, QStringLiteral("standard b03"));
    // The opener that was served gets its own answer, once.
    QCOMPARE(admin.received, QStringList{"BodyCalModule 1 reopen"});
    QCOMPARE(inertial.received.size(), 1);
}

void TestBodyCalFrame::exitDisabledKeepsTheDialogOpen()
{
    BodyCalRig rig;
    QVERIFY(rig.open(1, 11));
    bool stillOpen = false;
    QStringList lines;
    rig.runMenu([&] {
        rig.dlg->set_pushButton_exit_enabled(false);
        rig.sim.clearLog();
        // With Exit disabled, neither Escape nor close() closes the dialog, yet each attempt
        // resets the tracked status, which gives the two lines.
        QTest::keyClick(rig.dlg.get(), Qt::Key_Escape);
        rig.dlg->close();
        stillOpen = rig.dlg->isVisible();
        lines = rig.lines();
        // Re-enabling Exit lets runMenu close the dialog afterwards.
        rig.dlg->set_pushButton_exit_enabled(true);
    });
    QVERIFY(stillOpen);
    QCOMPARE(lines, (QStringList{"orvena2 targetlib reset_target_status_tracked",
                                 "orvena2 targetlib reset_target_status_tracked"}));
}

void TestBodyCalFrame::protocolGates_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("asksLock");
    QTest::addColumn<int>("availabilityQueries");   // at opening, with the start rule's own
    QTest::addColumn<bool>("resetsTracked");
    // The lock is asked about from 1.10 on and the tracked status reset at closing only from 1.11
    // on; 0.16 checks the tracking once, the later protocols twice.
    QTest::newRow("0.16") << 0 << 16 << false << 1 << false;
    QTest::newRow("1.8") << 1 << 8 << false << 2 << false;
    QTest::newRow("1.10") << 1 << 10 << true << 2 << false;
    QTest::newRow("1.11") << 1 << 11 << true << 2 << true;
}

void TestBodyCalFrame::protocolGates()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(bool, asksLock);
    QFETCH(int, availabilityQueries);
    QFETCH(bool, resetsTracked);
    BodyCalRig rig;
    QVERIFY(rig.open(major, minor));
    QStringList opening;
    rig.runMenu([&] {
        // The opening's lines are taken while the dialog shows, then cleared, so rig.lines()
        // afterwards holds only the closing's lines.
        opening = rig.lines();
        rig.sim.clearLog();
    });
    const QStringList closing = rig.lines();
    QCOMPARE(opening.contains("orvena2 get config is_changeable"), asksLock);
    QCOMPARE(opening.count("orvena2 get tracking available"), availabilityQueries);
    // The opening starts by asking for the measurement status.
    QCOMPARE(opening.first(), QStringLiteral("orvena2 get status active"));
    QVERIFY(!opening.contains("orvena2 tracking stop"));   // nothing was running
    QCOMPARE(opening.filter("orvena2 tracking start").size(), 1);
    // Tracking starts last, after the tabs were read.
    QVERIFY(opening.lastIndexOf(QRegularExpression("^orvena2 get (body|bodycal|cal) "))
            < opening.indexOf("orvena2 tracking start"));
    QCOMPARE(closing.contains("orvena2 targetlib reset_target_status_tracked"), resetsTracked);
    // Closing stops the tracking the opening started.
    QVERIFY(isOrderedSubsequence(closing, {"orvena2 get status active", "orvena2 tracking stop"}));
}

void TestBodyCalFrame::errStatusAtOpening()
{
    BodyCalRig rig;
    QVERIFY(rig.open(1, 12));
    // With the status "err", the opening sends no stop but still checks availability and starts
    // tracking.
    QVERIFY(rig.sim.setMeasurementState("err"));
    rig.sim.clearLog();
    QStringList opening;
    rig.runMenu([&] { opening = rig.lines(); });
    QVERIFY(!opening.contains("orvena2 tracking stop"));
    QVERIFY(isOrderedSubsequence(opening, {"orvena2 get status active", "orvena2 get tracking available",
                                           "orvena2 tracking start"}));
}

void TestBodyCalFrame::trackingNotAvailable()
{
    BodyCalRig rig;
    QVERIFY(rig.open(1, 12, {{"tracking available", "no"}}));
    QString error;
    bool calibrateEnabled = true, tabsEnabled = true;
    rig.runMenu([&] {
        error = rig.dlg->label_error->text();
        calibrateEnabled = rig.custom()->ui.pb_calibrate->isEnabled();
        tabsEnabled = rig.custom()->ui.comboBox_bodies->isEnabled();
    });
    // Without tracking, the frame shows this error, disables the controls and never starts
    // tracking.
    QCOMPARE(error, QStringLiteral("<b><font color=red>Tracking is not available!</font></b>"));
    QVERIFY(!calibrateEnabled);
    QVERIFY(!tabsEnabled);
    QVERIFY(!rig.lines().contains("orvena2 tracking start"));
}

void TestBodyCalFrame::lockedConfiguration()
{
    BodyCalRig rig;
    QVERIFY(rig.open(1, 12));
    // Setting a password returns 0 and locks the configuration before the opening.
    QCOMPARE(rig.io->set_par("config new_password 'pw'"), 0);   // locks the active configuration
    rig.sim.clearLog();
    QImage icon;
    QList<bool> enabled;
    rig.runMenu([&] {
        // The window icon is compared at 16 pixels with the lock resource at the same size.
        icon = rig.dlg->windowIcon().pixmap(16).toImage();
        const auto &ui = rig.custom()->ui;
        enabled = {ui.comboBox_bodies->isEnabled(), ui.cb_type->isEnabled(), ui.cb_coordinate->isEnabled(),
                   ui.pb_load->isEnabled(), ui.pb_calibrate->isEnabled(), ui.pb_save->isEnabled()};
    });
    QCOMPARE(icon, QIcon(QStringLiteral(":/images/lock.png")).pixmap(16).toImage());
    // Locked, only Save stays enabled on the custom tab.
    QCOMPARE(enabled, (QList<bool>{false, false, false, false, false, true}));
    // Locked: the tab changes nothing on the Controller.
    QCOMPARE(rig.lines().filter(QRegularExpression("^orvena2 set bodycal")), QStringList());
}

void TestBodyCalFrame::functionKeysSwitchTabs()
{
    BodyCalRig rig;
    QVERIFY(rig.open(1, 12));
    QList<int> tabs;
    rig.runMenu([&] {
        tabs << rig.dlg->tabWidget->currentIndex();
        QTest::keyClick(rig.dlg.get(), Qt::Key_F6);
        tabs << rig.dlg->tabWidget->currentIndex();
        QTest::keyClick(rig.dlg.get(), Qt::Key_F6);
        tabs << rig.dlg->tabWidget->currentIndex();
        QTest::keyClick(rig.dlg.get(), Qt::Key_F7);
        tabs << rig.dlg->tabWidget->currentIndex();
    });
    // The dialog opens on tab 1; F6 goes to 0 and then back to 1, and F7 goes to 0.
    QCOMPARE(tabs, (QList<int>{1, 0, 1, 0}));
}

void TestBodyCalFrame::receiverIgnoresOtherTexts()
{
    BodyCalRig rig;
    QVERIFY(rig.open(1, 12));
    Opener admin(rig.io.get(), "BodyAdministrationModule");
    // Only the exact "OpenBodyCalDialog" opens the dialog: the lower-case form and any other text
    // get no reply, no dialog and no Controller traffic.
    admin.request("openBodyCalDialog standard b01");
    admin.request("close dialog");
    // Waits 100 ms so that a queued opening would have had time to show.
    QTest::qWait(100);
    QVERIFY(!rig.dlg->isVisible());
    QVERIFY(admin.received.isEmpty());
    QCOMPARE(rig.lines(), QStringList());
}

QTEST_MAIN(TestBodyCalFrame)
#include "tst_bodycal_frame.moc"
