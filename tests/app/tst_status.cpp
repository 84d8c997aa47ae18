// The status poll, measurement start and stop, the lost connection with its
// reconnect, and the ends of the window that stop the event loop.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include "AppTestSupport.h"
#include "IOManager.h"
#include "ModalAnswerer.h"
#include "Orvena2Main.h"
#include "SimFixture.h"
#include "TempHome.h"

namespace {
// The exact status query line sent on each poll; the tests count whole-line matches of it in the
// simulator's TCP log, so any change to the wording must be made here too.
const QString kPoll = "orvena2 get status active";
const QString kWait = "measurement interrupted. Waiting for external synchronisation signal...";

// Counts only lines equal to `line` as a whole, not lines that contain it, so "orvena2 get status
// active" is not counted inside a longer line.
int countOf(const QStringList &lines, const QString &line)
{
    return lines.count(line);
}

// Matches the caption with its mnemonic ampersand and looks only among the actions meant for the
// non-measuring state. It returns null when none match, and several tests dereference the result
// directly, so renaming the item breaks them with a crash rather than a failed check.
QAction *searchHardware(MainWindow *w)
{
    for (QAction *a : w->meaInactiveActionList()) {
        if (a->text() == "Search &hardware")
            return a;
    }
    return nullptr;
}

// Processes events until the status timer has ticked `n` more times (its
// slot, connected first, has run each time).
bool statusTicks(MainWindow *w, int n)
{
    // The spy counts only timeouts emitted after it is created, so `n` means further ticks.
    // qWaitFor keeps the event loop running and returns false after 30 s, so callers wrap this in
    // QVERIFY.
    QSignalSpy ticks(w->statusTimerObject(), &QTimer::timeout);
    return QTest::qWaitFor([&] { return ticks.count() >= n; }, 30000);
}

// The texts of a message box's buttons as the box is shown, before any of
// its timers has run (a poll may see the box only later).
class ButtonsAtShow : public QObject
{
public:
    // Installed on the whole application so it also sees boxes shown inside a nested exec(). The
    // destructor removes it, so the filter does not outlive the test's locals it writes to.
    explicit ButtonsAtShow(const QString &title) : title_(title) { qApp->installEventFilter(this); }
    ~ButtonsAtShow() override { qApp->removeEventFilter(this); }
    // `texts` and `enabled` are parallel lists: entry i of each describes the same button.
    QStringList texts;
    QList<bool> enabled;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *box = e->type() == QEvent::Show ? qobject_cast<QMessageBox *>(o) : nullptr;
        // The check of `texts.isEmpty()` means only the first box with the matching title is
        // recorded; later boxes with that title are ignored.
        if (box && texts.isEmpty() && box->windowTitle() == title_) {
            for (QAbstractButton *b : box->buttons()) {
                texts << b->text();
                enabled << b->isEnabled();
            }
        }
        // Always returns false, so the box receives its Show event unchanged.
        return false;
    }

private:
    QString title_;
};
}

// Each test function gets a fresh temporary home, simulator and application directory from init(),
// and cleanup() destroys them in reverse order.
class TestStatus : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pollCadence();
    void noPollWhileCommandPending();
    void oneFailedPollIsForgiven();
    void startAndStopFromTheMenu();
    void startRefused_data();
    void startRefused();
    void measureOption_data();
    void measureOption();
    void stateChangedElsewhere();
    void waitingNoticeOncePerPeriod();
    void lostConnectionReconnects();
    void lostConnectionOldController();
    void lostConnectionAfterConfiguredCommand();
    void standbyAndReboot_data();
    void standbyAndReboot();
    void closeWhileMeasuring_data();
    void closeWhileMeasuring();

private:
    std::unique_ptr<TempHome> home;
    std::unique_ptr<SimFixture> sim;
    std::unique_ptr<AppDir> app;
};

void TestStatus::init()
{
    // The temporary home comes first, so anything written by the simulator or the application
    // lands inside it.
    home = std::make_unique<TempHome>();
    sim = std::make_unique<SimFixture>();
    // A simulator that fails to start stops this test before any window is created.
    QVERIFY(sim->start());
    app = std::make_unique<AppDir>();
    // These two are static members of MainWindow and so keep their values across test functions;
    // both are reset so that each test starts from zero and not waiting.
    MainWindow::status_active_err_counter = 0;
    MainWindow::bIsWaiting = false;
}

void TestStatus::cleanup()
{
    // An empty function clears any link-creation hook a test set, so it cannot reach the next
    // test's window.
    MainWindow::setLinkCreatedHook({});
    app.reset();
    sim.reset();
    home.reset();
}

void TestStatus::pollCadence()
{
    auto w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    // The poll period is 200 ms; the cadence bound below depends on this value.
    QCOMPARE(w->statusTimerObject()->interval(), 200);
    sim->clearLog();
    QElapsedTimer t;
    t.start();
    // The timer drives the polls, never faster than one a tick (a loaded
    // machine only spaces them further apart).
    QTRY_VERIFY_WITH_TIMEOUT(countOf(sim->receivedLines("tcp"), kPoll) >= 10, 30000);
    const qint64 ms = t.elapsed();
    const int polls = countOf(sim->receivedLines("tcp"), kPoll);
    // The bound leaves two intervals of slack and allows 20 ms of jitter per tick: for example, 10
    // polls must span at least (10 - 2) * 180 = 1440 ms. Fewer than this means polls were sent
    // faster than the timer ticks.
    QVERIFY2(ms >= (polls - 2) * 180, qPrintable(QString("%1 polls in %2 ms").arg(polls).arg(ms)));
}

void TestStatus::noPollWhileCommandPending()
{
    auto w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    // A configured command holds one permit until it has run.
    w->link()->configure_next_cmd(false, 3000, false);
    // The permit is taken as soon as the command is configured, before anything is sent.
    QVERIFY(w->link()->isCmdPending());
    sim->clearLog();
    QVERIFY(statusTicks(w.get(), 5));
    // The timer keeps ticking (five more timeouts), yet no status query goes out while the command
    // is pending.
    QCOMPARE(countOf(sim->receivedLines("tcp"), kPoll), 0);
    char reply[IOManager::kReplySize];
    // A return of 0 is success. Running the configured command releases the permit, and waiting
    // for two polls shows that polling resumed steadily, not with a single stray query.
    QCOMPARE(w->link()->execute_cmd(reply, "orvena2 get system hostname"), 0);
    QTRY_VERIFY_WITH_TIMEOUT(countOf(sim->receivedLines("tcp"), kPoll) >= 2, 30000);
}

void TestStatus::oneFailedPollIsForgiven()
{
    auto w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    // A reply that is no answer to the query fails the poll without
    // touching the link.
    QVERIFY(sim->fault("error orvena2 set status activ none @ orvena2 get status active"));
    // The counter rises to 1 on the failed poll and drops back to 0 after the next good one, so
    // one failure is forgiven rather than accumulated; the timer stays active and no error box
    // opens.
    QTRY_COMPARE_WITH_TIMEOUT(MainWindow::status_active_err_counter, 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(MainWindow::status_active_err_counter, 0, 30000);
    QVERIFY(w->statusTimerObject()->isActive());
    QVERIFY(!QApplication::activeModalWidget());
}

void TestStatus::startAndStopFromTheMenu()
{
    auto w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    // Recording starts here, so messages sent while the window was starting are not counted.
    BusRecorder bus(w->link(), {"standard"});
    QAction *search = searchHardware(w.get());
    QVERIFY(search && search->isEnabled());
    sim->clearLog();

    // trigger() runs the whole start synchronously: the simulator is already measuring when it
    // returns, so the checks below need no QTRY.
    w->measurementActionObject()->trigger();
    QCOMPARE(sim->measurementState(), QString("mea"));
    QCOMPARE(w->measurementActionObject()->text(), QString("Stop"));
    QVERIFY(!search->isEnabled());
    QCOMPARE(w->statusBar()->currentMessage(), QString("measurement started"));
    QVERIFY(bus.texts("standard").contains("measurement started"));
    // Order matters: a poll first, then the availability check, then the start, and a poll after
    // it that picks up the new state.
    QVERIFY(isOrderedSubsequence(sim->receivedLines("tcp"),
                                 {kPoll, "orvena2 get tracking available", "orvena2 tracking start",
                                  kPoll}));

    sim->clearLog();
    w->measurementActionObject()->trigger();
    QCOMPARE(sim->measurementState(), QString("none"));
    QCOMPARE(w->measurementActionObject()->text(), QString("Start"));
    QVERIFY(search->isEnabled());
    QVERIFY(bus.texts("standard").contains("measurement stopped"));
    // Stopping also polls first, then sends the stop.
    QVERIFY(isOrderedSubsequence(sim->receivedLines("tcp"), {kPoll, "orvena2 tracking stop"}));

    // The bare key M of the menu item starts it again.
    w->activateWindow();
    // The key press reaches the menu shortcut only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w.get(), Qt::Key_M);
    // A key press is delivered through the event queue, so the check waits for the state to
    // change.
    QTRY_COMPARE_WITH_TIMEOUT(sim->measurementState(), QString("mea"), 30000);
}

void TestStatus::startRefused_data()
{
    // setup picks how the simulator prepares the refusal, startSent says whether the start command
    // reached the simulator, and onBus says whether the failure notice went out on the bus.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("startSent");
    QTest::addColumn<bool>("onBus");
    QTest::newRow("tracking not available") << "available no" << false << true;
    QTest::newRow("Controller refuses the start") << "refuse" << true << false;
    QTest::newRow("calibrating: only a refresh") << "cal" << false << false;
}

void TestStatus::startRefused()
{
    QFETCH(QString, setup);
    QFETCH(bool, startSent);
    QFETCH(bool, onBus);
    auto w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    BusRecorder bus(w->link(), {"standard"});
    ModalAnswerer answerer;
    answerer.setFallback("OK"); // the link's box for the error reply
    // Each setup row is a different way of refusing. Without tracking available, no start is sent.
    // With an error reply, the start is sent but the Controller rejects it. In the "cal" state
    // only a status refresh takes place.
    if (setup == "available no")
        QVERIFY(sim->setParam("tracking available", "no"));
    else if (setup == "refuse")
        QVERIFY(sim->fault("error orvena2 err -5 \"no camera\" @ orvena2 tracking start"));
    else
        QVERIFY(sim->setMeasurementState("cal"));
    sim->clearLog();

    w->measurementActionObject()->trigger();
    QCOMPARE(sim->receivedLines("tcp").contains("orvena2 tracking start"), startSent);
    QCOMPARE(bus.texts("standard").contains("measurement start unsuccessful!"), onBus);
    // After any refusal the caption stays at its start form, and the actions that are locked
    // during measurement stay enabled.
    QCOMPARE(w->measurementActionObject()->text(), QString("&Start"));
    // For "cal" the status-bar message is not checked, because that case shows no failure notice
    // on the bus either.
    if (setup != "cal")
        QCOMPARE(w->statusBar()->currentMessage(), QString("measurement start unsuccessful!"));
    QVERIFY(searchHardware(w.get())->isEnabled());
}

void TestStatus::measureOption_data()
{
    QTest::addColumn<QString>("stateBefore");
    QTest::addColumn<bool>("startSent");
    QTest::newRow("idle: starts") << "none" << true;
    QTest::newRow("in error: starts") << "err" << true;
    QTest::newRow("already measuring") << "mea" << false;
}

void TestStatus::measureOption()
{
    QFETCH(QString, stateBefore);
    QFETCH(bool, startSent);
    // The state is set before the window exists, so the -measure option sees it at startup.
    QVERIFY(sim->setMeasurementState(stateBefore));
    auto w = startMainWindow("-host " + sim->address() + " -measure");
    QVERIFY(w);
    // In the "mea" row no start is sent, yet every row ends up measuring.
    QCOMPARE(sim->receivedLines("tcp").contains("orvena2 tracking start"), startSent);
    QCOMPARE(sim->measurementState(), QString("mea"));
    // Measuring from the first moment: the locked actions are locked.
    QVERIFY(!searchHardware(w.get())->isEnabled());
}

void TestStatus::stateChangedElsewhere()
{
    auto w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    QAction *action = w->measurementActionObject();
    // The change is made in the simulator only; the window learns of it solely through its polls,
    // so the test waits with QTRY.
    QVERIFY(sim->setMeasurementState("mea"));
    QTRY_COMPARE_WITH_TIMEOUT(action->text(), QString("Stop"), 30000);
    QVERIFY(!searchHardware(w.get())->isEnabled());
    // "cal" changes neither caption nor actions.
    QVERIFY(sim->setMeasurementState("cal"));
    // Three ticks ensure that polls have seen "cal" before the unchanged caption is checked.
    QVERIFY(statusTicks(w.get(), 3));
    QCOMPARE(action->text(), QString("Stop"));
    // "err" counts as not measuring: the caption returns to Start and the locked actions are
    // enabled again.
    QVERIFY(sim->setMeasurementState("err"));
    QTRY_COMPARE_WITH_TIMEOUT(action->text(), QString("Start"), 30000);
    QVERIFY(searchHardware(w.get())->isEnabled());
}

void TestStatus::waitingNoticeOncePerPeriod()
{
    auto w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    BusRecorder bus(w->link(), {"standard"});
    QVERIFY(sim->setMeasurementState("wait"));
    QTRY_COMPARE_WITH_TIMEOUT(w->measurementActionObject()->text(), QString("Stop"), 30000);
    QCOMPARE(w->statusBar()->currentMessage(), kWait);
    QVERIFY(statusTicks(w.get(), 5)); // several more "wait" ticks
    // Exactly one notice for the whole waiting period, although every later poll also sees "wait".
    QCOMPARE(bus.texts("standard").count(kWait), 1);
    QVERIFY(sim->setMeasurementState("mea"));
    // The static flag clears once a poll sees "mea". A following "wait" then starts a new period
    // and sends a second notice.
    QTRY_VERIFY_WITH_TIMEOUT(!MainWindow::bIsWaiting, 30000);
    QVERIFY(sim->setMeasurementState("wait"));
    QTRY_COMPARE_WITH_TIMEOUT(bus.texts("standard").count(kWait), 2, 30000);
}

void TestStatus::lostConnectionReconnects()
{
    // Per window created by run(): the window, and whether it was started directly.
    QList<MainWindow *> windows;
    QList<bool> directStart;
    // Each distinct (caption, enabled) state of the reconnect button, in the order it was seen.
    QStringList captions;
    QList<bool> enabled;
    bool accessRestored = false;
    // The number of access probes when the box was first seen; -1 means the box has not been seen
    // yet.
    int probesAtBox = -1;
    auto probes = [&] { return sim->receivedLines("udp").count("orvena2 get system access"); };
    // Captures the buttons at the Show event, before the countdown has changed the caption.
    ButtonsAtShow atShow("Command Error");

    // Watches the lost-connection box: notes the reconnect button, lets the
    // Controller grant access again once two more probes were refused and
    // the countdown shows, then reconnects.
    ModalAnswerer driver("QMessageBox", [&](QWidget *w, int) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (box->windowTitle() != "Command Error")
            return false;
        QPushButton *button = nullptr;
        for (QAbstractButton *b : box->buttons()) {
            if (b->text().contains("Reconnect"))
                button = qobject_cast<QPushButton *>(b);
        }
        // A box with this title but without a reconnect button is left to other handlers.
        if (!button)
            return false;
        if (probesAtBox < 0)
            probesAtBox = probes();
        // Only changes are appended, so a state that stays the same across calls is recorded once.
        if (captions.isEmpty() || captions.last() != button->text()
            || enabled.last() != button->isEnabled()) {
            captions << button->text();
            enabled << button->isEnabled();
        }
        // Access is restored only once, only while a countdown caption shows, and only after two
        // more probes were refused. For example, probesAtBox = 1 restores it when probes() reaches
        // 3. This guarantees that at least one disabled countdown state is recorded before the
        // enabled plain caption.
        if (!accessRestored && captions.last().startsWith("&Reconnect (") && probes() >= probesAtBox + 2) {
            accessRestored = true;
            sim->setParam("system access", "full");
        }
        // While the button is disabled, returning false leaves the box open.
        if (!button->isEnabled())
            return false;
        button->click();
        return true;
    });

    // The callback runs for each window that run() creates. The first breaks the link on its next
    // status poll; the reconnected second closes itself after 300 ms so that run() returns.
    const int code = Orvena2Main::run("-host " + sim->address(), [&](MainWindow *w) {
        windows << w;
        directStart << w->opt_directstart;
        if (windows.size() == 1) {
            // The Controller stops answering: the TCP connection closes, and
            // the probes are refused until access is granted again.
            sim->setParam("system access", "none");
            sim->fault("close @ orvena2 get status active");
        } else {
            QTimer::singleShot(300, w, &QWidget::close);
        }
    });
    // Stopped before the checks so that the driver cannot act on anything afterwards.
    driver.stop();

    QCOMPARE(code, 0);
    QCOMPARE(windows.size(), 2);
    // The first window starts normally, and the window created by the reconnect starts directly.
    QCOMPARE(directStart, (QList<bool>{false, true}));
    // At show time the caption carries the 30 without a mnemonic and the button is disabled.
    QCOMPARE(atShow.texts.filter("Reconnect"), QStringList{"Reconnect (30)"});
    QVERIFY(!atShow.enabled.at(atShow.texts.indexOf("Reconnect (30)")));
    // Counting down while the probes are refused.
    QVERIFY(captions.size() >= 2);
    // The state before last must still be a disabled countdown: the box counted down while the
    // probes were refused.
    QVERIFY2(captions.at(captions.size() - 2).startsWith("&Reconnect (") && !enabled.at(captions.size() - 2),
             qPrintable(captions.join(" | ")));
    QCOMPARE(captions.last(), QString("&Reconnect"));
    QVERIFY(enabled.last());
    // The probes are single datagrams; the new window connects directly.
    const QStringList udp = sim->receivedLines("udp");
    // At least three access probes: the ones refused before access was granted, and the one that
    // succeeded.
    QVERIFY(udp.count("orvena2 get system access") >= 3);
    // A successful probe is followed by the version and hostname queries, in that order, over UDP.
    QVERIFY(isOrderedSubsequence(udp, {"orvena2 get system access", "orvena2 get system version",
                                       "orvena2 get system hostname"}));
    // The second window polled successfully.
    QCOMPARE(MainWindow::status_active_err_counter, 0);
}

void TestStatus::lostConnectionOldController()
{
    // Set before the window starts. With this protocol version the lost-connection box offers only
    // OK, and run() ends without a second window.
    QVERIFY(sim->setParam("system protocol_version", "v1.11"));
    QStringList buttons;
    ModalAnswerer driver("QMessageBox", [&](QWidget *w, int) {
        auto *box = qobject_cast<QMessageBox *>(w);
        // Only the first error box is recorded and answered.
        if (box->windowTitle() != "Command Error" || !buttons.isEmpty())
            return false;
        for (QAbstractButton *b : box->buttons())
            buttons << b->text();
        box->button(QMessageBox::Ok)->click();
        return true;
    });
    int windows = 0;
    const int code = Orvena2Main::run("-host " + sim->address(), [&](MainWindow *) {
        ++windows;
        // Every window breaks the link on its next status poll; the count below expects exactly
        // one window.
        sim->fault("close @ orvena2 get status active");
    });
    QCOMPARE(code, 0);
    QCOMPARE(windows, 1);
    QCOMPARE(buttons, QStringList{"OK"});
    // value(0) yields an empty string when no box text was seen, so the comparison fails instead
    // of crashing.
    QCOMPARE(driver.texts().value(0), QString("Connection to Controller lost.\nOrvena2 will be closed."));
    // The preferences were saved on the way out.
    QVERIFY(QFile::exists(userPrefsPath()));
}

// A configured command that breaks the link uses up its configuration, so the
// polls resume and notice the lost connection.
void TestStatus::lostConnectionAfterConfiguredCommand()
{
    QVERIFY(sim->setParam("system protocol_version", "v1.11"));
    QStringList buttons;
    ModalAnswerer driver("QMessageBox", [&](QWidget *w, int) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (box->windowTitle() != "Command Error" || !buttons.isEmpty())
            return false;
        for (QAbstractButton *b : box->buttons())
            buttons << b->text();
        box->button(QMessageBox::Ok)->click();
        return true;
    });
    // Both start at the opposite of the expected values, so a callback that never runs fails the
    // checks.
    int result = 1;
    bool pendingAfter = true;
    const int code = Orvena2Main::run("-host " + sim->address(), [&](MainWindow *w) {
        // Deferred until run() has entered its event loop, so the blocking command runs with the
        // window up.
        QTimer::singleShot(0, w, [&, w] {
            // The simulator stays silent on the hostname query, so the command runs into its 300
            // ms timeout.
            QVERIFY(sim->fault("silence @ orvena2 get system hostname"));
            IOManager *link = w->link();
            link->configure_next_cmd(false, 300, false);
            char reply[IOManager::kReplySize];
            result = link->execute_cmd(reply, "orvena2 get system hostname");
            pendingAfter = link->isCmdPending();
        });
        // Without the box the window would stay: close it after a while.
        QTimer::singleShot(20000, w, &QWidget::close);
    });
    QCOMPARE(code, 0);
    // The command reports -111 rather than 0, and it leaves no permit pending.
    QCOMPARE(result, -111);
    QVERIFY(!pendingAfter);
    QCOMPARE(buttons, QStringList{"OK"});
}

void TestStatus::standbyAndReboot_data()
{
    // item is the menu caption, answer is the reply to the confirmation box, and an empty command
    // marks a declined row in which nothing may be sent.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("command");
    QTest::newRow("standby yes") << "C&ontroller standby" << "Yes" << "orvena2 system shutdown";
    QTest::newRow("standby no") << "C&ontroller standby" << "No" << "";
    QTest::newRow("reboot yes") << "Controller &reboot" << "Yes" << "orvena2 system reboot";
}

void TestStatus::standbyAndReboot()
{
    QFETCH(QString, item);
    QFETCH(QString, answer);
    QFETCH(QString, command);
    auto w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    QAction *action = nullptr;
    // When several actions share the caption, the last one wins.
    for (QAction *a : w->menuByName("&Orvena2")->actions()) {
        if (a->text() == item)
            action = a;
    }
    QVERIFY(action);
    ModalAnswerer answerer;
    answerer.answer(answer);
    sim->clearLog();
    int code = -1;
    // The declined path checks synchronously and returns early, without entering the application's
    // event loop.
    if (command.isEmpty()) {
        action->trigger();
        QCOMPARE(answerer.titles(), QStringList{"Orvena2"});
        // Nothing saved, nobody told, still polling.
        QVERIFY(!QFile::exists(userPrefsPath()));
        QVERIFY(w->statusTimerObject()->isActive());
        QCOMPARE(w->requestedExitCode(), -1);
        return;
    }
    // Deferred so that the action runs inside exec(); accepting ends the event loop with exit code
    // 0.
    QTimer::singleShot(0, action, &QAction::trigger);
    code = QApplication::exec();
    QCOMPARE(code, 0);
    QCOMPARE(w->requestedExitCode(), 0);
    // withoutPolls removes the status queries, so the last remaining line is the command the
    // action sent.
    QCOMPARE(withoutPolls(sim->receivedLines("tcp")).last(), command);
    QVERIFY(QFile::exists(userPrefsPath()));
    QVERIFY(!w->statusTimerObject()->isActive());
}

void TestStatus::closeWhileMeasuring_data()
{
    // state is set before the window opens. asked says whether the quit question appears, and
    // stateAfter is the simulator state after the close.
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("stateAfter");
    QTest::newRow("measuring, stop") << "mea" << "Yes" << true << "none";
    QTest::newRow("measuring, keep") << "mea" << "No" << true << "mea";
    QTest::newRow("waiting: no question") << "wait" << "" << false << "wait";
}

void TestStatus::closeWhileMeasuring()
{
    QFETCH(QString, state);
    QFETCH(QString, answer);
    QFETCH(bool, asked);
    QFETCH(QString, stateAfter);
    // Set before the window exists, so the window's first poll already reports the state.
    QVERIFY(sim->setMeasurementState(state));
    auto w = startMainWindow("-host " + sim->address());
    QVERIFY(w);
    ModalAnswerer answerer;
    if (!answer.isEmpty())
        answerer.answer(answer);
    sim->clearLog();
    // close() runs the quit question and any stop synchronously; the answerer replies from inside
    // the box.
    w->close();
    QCOMPARE(answerer.titles(), asked ? QStringList{"Quit Orvena2"} : QStringList());
    if (asked)
        QCOMPARE(answerer.texts(), QStringList{"Measurement is active. Stop measurement? "});
    QCOMPARE(sim->measurementState(), stateAfter);
    // The window hides in every row; answering No only leaves the measurement running.
    QVERIFY(!w->isVisible());
    const QStringList lines = sim->receivedLines("tcp");
    if (stateAfter == "none") {
        // The stop comes last, after the files and the modules.
        QCOMPARE(withoutPolls(lines).last(), QString("orvena2 tracking stop"));
        QVERIFY(isOrderedSubsequence(lines, {"orvena2 get cascade available",
                                              "orvena2 tracking stop"}));
    } else {
        QVERIFY(!lines.contains("orvena2 tracking stop"));
    }
}

// QTEST_MAIN creates the QApplication that the widgets and message boxes need.
QTEST_MAIN(TestStatus)
#include "tst_status.moc"
