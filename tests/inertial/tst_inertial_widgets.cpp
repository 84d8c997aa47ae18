/*
 * Qt Test suite that drives the inertial-sensor widgets against a simulated link: the channel grid
 * combo box, the sensor channel combo, the status bar with its warm-up button and progress gauge,
 * the message receiver, the generated settings form, and the simulator's own parameter
 * bookkeeping. Most tests start a rig with parameters and build the widget on the rig's IO manager
 * and owner. They act through keys, clicks or slots invoked by name, then compare the sim's
 * command log (`lines()`), the calls recorded on the owner, event texts and raised message boxes.
 * `sim.fault` makes a matching command fail, and each `_data` slot feeds rows to the test slot
 * that follows it.
 */
#include <QtTest>

#include <QAction>
#include <QDoubleSpinBox>
#include <QTableWidget>
#include <QToolButton>

#include "ChannelComboBox.h"
#include "IneritalMessageReceiver.h"
#include "InertialRig.h"
#include "InertialSettingsForm.h"
#include "InertialStatusBar.h"
#include "SensorChannelCombo.h"
#include "TemperatureBar.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

QString cellText(const ChannelComboBox &box, int row, int column)
{
    const QTableWidgetItem *item = box.grid()->item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

// Opens the grid, makes `channel`'s cell current as the pointer would, and
// leaves with `key` (Enter chooses, Escape does not).
void pickInGrid(ChannelComboBox &box, int row, int column, Qt::Key key)
{
    // QVERIFY in this void helper only returns from the helper on failure; the test is marked
    // failed but the caller's next lines still run.
    box.showPopup();
    QVERIFY(QTest::qWaitFor([&] { return box.view()->isVisible(); }, 30000));
    box.grid()->setFocus();
    // Moving the current cell is what the grid reacts to; the key press below then decides whether
    // that cell is applied.
    box.grid()->setCurrentCell(row, column);
    QTest::keyClick(box.grid(), key);
    QVERIFY(QTest::qWaitFor([&] { return !box.view()->isVisible(); }, 30000));
    // The popup's focus leaves the grid as it closes; make sure the box sees it.
    if (box.grid()->hasFocus()) {
        QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
        QApplication::sendEvent(box.grid(), &out);
    }
    // Lets the work queued by the close and the focus change run before the caller checks the box.
    QApplication::processEvents();
}

// Adds an InertialStatusBar, built on the rig's link, main window and versions, to the simulated
// link rig.
class StatusRig : public SimLinkRig
{
public:
    std::unique_ptr<InertialStatusBar> bar;
    // Destroys the bar explicitly first, while the link, main window and versions it was given
    // still exist.
    ~StatusRig() override { bar.reset(); }
    // Builds the sim's parameters in order: availability "yes", the one-sensor system, then the
    // caller's entries. The "not offered" row relies on its later "inertial available" entry
    // taking effect over the default. Returns false without creating a bar, so every caller checks
    // the result before touching `bar`.
    bool start(int minor, const Params &params = {})
    {
        Params all = {{"inertial available", "yes"}};
        all << kOneSensorSystem;
        all << params;
        if (!startLink(1, minor, all))
            return false;
        bar = std::make_unique<InertialStatusBar>(io.get(), &mainWindow, &versions);
        return true;
    }
    QString buttonText() const { return bar->warmupButton()->text(); }
};

// The two queries the bar sends to decide availability, in the order they appear in the log.
const QStringList kAvailability = {"orvena2 get inertial available", "orvena2 get inertial number_of_sensors"};

// Ends the run with a message when the GUI thread has not come back in time:
// a thread that waits for itself cannot report it.
class FreezeWatch
{
public:
    // The watcher thread waits up to `ms` for `done_`. On timeout qFatal aborts the whole process,
    // because the frozen GUI thread could never report a failure itself.
    explicit FreezeWatch(int ms)
        : thread_([this, ms] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!done_cond_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done_; }))
                  qFatal("The GUI thread froze: it waits in the link for a command that only it can complete");
          })
    {
    }
    // `done_` is set under the mutex before notifying, so the predicate checked by wait_for cannot
    // miss the wake-up. join then guarantees the thread ends before the members it uses are
    // destroyed.
    ~FreezeWatch()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        done_cond_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_cond_;
    bool done_ = false;
    std::thread thread_;   // last: starts once the members above exist
};

} // namespace

// Qt Test runs the private slots in declaration order; each `_data` slot supplies the rows of the
// slot after it.
class TestInertialWidgets : public QObject
{
    Q_OBJECT

private slots:
    void channelGridLimits_data();
    void channelGridLimits();
    void popupClosesOnTheAppliedChannel_data();
    void popupClosesOnTheAppliedChannel();
    void choosingWithAndWithoutDongle();
    void emptyCellsAndClosedBoxChooseNothing();
    void suggestedAndBusyMarks();
    void sensorChannelCombo();
    void sensorChannelComboFailures_data();
    void sensorChannelComboFailures();
    void statusBarAvailability_data();
    void statusBarAvailability();
    void statusBarWarmupProgressAndColours();
    void statusBarUnusableWarmupFractions_data();
    void statusBarUnusableWarmupFractions();
    void statusBarProgressWaitsForAPendingCommand();
    void statusBarButtonFollowsTheController();
    void statusBarSkipsTicksAndStopsAtExit();
    void receiverReopensOnlyOnReopen_data();
    void receiverReopensOnlyOnReopen();
    void settingsForm();
    void simKeepsSensorsAndBodiesInStep();
};

void TestInertialWidgets::channelGridLimits_data()
{
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");
    QTest::addColumn<int>("rows");
    // A cell holds channel row*10+column+1, so "2,4=25" is channel 25. Rows are the highest
    // channel divided by ten, rounded up: 25 gives 3, 80 gives 8 and 81 gives 9. The defaults
    // leave channel 1 (0,0) and everything above 25 (2,5 and 2,9) empty.
    QTest::addColumn<QStringList>("cells");   // "row,column=text"
    QTest::newRow("defaults") << -1 << -1 << 3
                              << QStringList{"0,0=", "0,1=2", "2,4=25", "2,5=", "2,9="};
    // A lowest of 0, or a lowest above the highest, leaves the default grid: still 3 rows with 25
    // in the last filled cell.
    QTest::newRow("lowest 0 ignored") << 0 << 20 << 3 << QStringList{"0,1=2", "2,4=25"};
    QTest::newRow("lowest above highest ignored") << 30 << 20 << 3 << QStringList{"0,1=2", "2,4=25"};
    QTest::newRow("11 to 80") << 11 << 80 << 8 << QStringList{"0,9=", "1,0=11", "7,9=80"};
    QTest::newRow("2 to 81") << 2 << 81 << 9 << QStringList{"8,0=81", "8,1="};
}

void TestInertialWidgets::channelGridLimits()
{
    QFETCH(int, lowest);
    QFETCH(int, highest);
    QFETCH(int, rows);
    QFETCH(QStringList, cells);
    ChannelComboBox box(nullptr, QString());
    // -1 in the data means setChannelLimits is not called at all, so the default limits are
    // checked.
    if (lowest >= 0)
        box.setChannelLimits(lowest, highest);
    QCOMPARE(box.grid()->rowCount(), rows);
    QCOMPARE(box.grid()->columnCount(), 10);
    for (const QString &c : cells) {
        // Parses "row,column=text": "2,4=25" gives row 2, column 4 and text "25"; "0,0=" gives an
        // empty text.
        const int row = c.section(',', 0, 0).toInt();
        const int col = c.section(',', 1).section('=', 0, 0).toInt();
        const QString text = c.section('=', 1);
        QCOMPARE(cellText(box, row, col), text);
        const QVariant data = box.grid()->item(row, col)->data(Qt::UserRole);
        // Only cells that show a channel carry Qt::UserRole data, and that data equals the shown
        // number.
        QCOMPARE(data.isValid(), !text.isEmpty());
        if (!text.isEmpty())
            QCOMPARE(data.toInt(), text.toInt());
    }
    // A box whose channel was never set reports -1.
    QCOMPARE(box.channel(), -1);
}

void TestInertialWidgets::popupClosesOnTheAppliedChannel_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    // Channels 10 and 20 sit in the last column, which checks the (channel-1)/10 and
    // (channel-1)%10 placement at the row boundary.
    QTest::newRow("10") << 10 << 0 << 9;
    QTest::newRow("20") << 20 << 1 << 9;
}

void TestInertialWidgets::popupClosesOnTheAppliedChannel()
{
    QFETCH(int, channel);
    QFETCH(int, row);
    QFETCH(int, column);
    RecordingOwner owner;
    // The box is parented to the owner, which deletes it. The non-empty dongle name makes a chosen
    // channel go to the owner instead of the box.
    auto *box = new ChannelComboBox(&owner, QStringLiteral("xs AWD 'D0A1'"));
    owner.show();
    box->setChannel(channel);
    QCOMPARE(box->currentText(), QString::number(channel));
    // Cell (2,3) is channel 24. Leaving with Escape must move the current cell back to the applied
    // channel's cell and keep its text.
    pickInGrid(*box, 2, 3, Qt::Key_Escape);
    QCOMPARE(box->grid()->currentRow(), row);
    QCOMPARE(box->grid()->currentColumn(), column);
    QCOMPARE(box->currentText(), QString::number(channel));
    QCOMPARE(box->channel(), channel);
    // Escape must not ask the owner for any change.
    QVERIFY(owner.calls.isEmpty());
}

void TestInertialWidgets::choosingWithAndWithoutDongle()
{
    RecordingOwner owner;
    auto *dongle = new ChannelComboBox(&owner, QStringLiteral("xs AWD 'D0A1'"));
    owner.show();
    dongle->setChannel(5);
    // Row 1, column 6 is 1*10+6+1 = 17. With a dongle, Return sends the owner a
    // change_channel_of_dongle call naming the dongle and 17.
    pickInGrid(*dongle, 1, 6, Qt::Key_Return);   // channel 17
    QCOMPARE(owner.calls, QStringList{"change_channel_of_dongle xs AWD 'D0A1' 17"});
    // The settings dialog rebuilds the box; until then it shows the applied channel.
    QCOMPARE(dongle->currentText(), QString("5"));

    // A box without dongle (the add-sensor dialog's) records and shows the choice.
    owner.calls.clear();
    // An empty dongle name makes the box keep the choice itself; limits 2 to 81 give a 9-row grid.
    auto *plain = new ChannelComboBox(&owner, QString());
    plain->setChannelLimits(2, 81);
    plain->setChannel(2);
    QStringList reported;
    // The QString overload of currentIndexChanged is deprecated, so the warning is silenced just
    // around this connect. It captures the text the box reports on change.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    connect(plain, QOverload<const QString &>::of(&QComboBox::currentIndexChanged),
            [&](const QString &t) { reported << t; });
    QT_WARNING_POP
    pickInGrid(*plain, 0, 6, Qt::Key_Return);    // channel 7, same grid row as 2
    QCOMPARE(plain->currentText(), QString("7"));
    QCOMPARE(plain->channel(), 7);
    QVERIFY(!reported.isEmpty());
    QCOMPARE(reported.last(), QString("7"));
    QVERIFY(owner.calls.isEmpty());
}

void TestInertialWidgets::emptyCellsAndClosedBoxChooseNothing()
{
    RecordingOwner owner;
    auto *box = new ChannelComboBox(&owner, QStringLiteral("d"));
    owner.show();
    box->setChannel(12);
    // Cell (0,0) would be channel 1, which the default grid leaves empty.
    pickInGrid(*box, 0, 0, Qt::Key_Return);      // channel 1: an empty cell
    // Row 2, column 7 would be 28, above the default highest of 25, so the cell is empty too.
    pickInGrid(*box, 2, 7, Qt::Key_Return);      // channel 28: beyond the limits
    QVERIFY(owner.calls.isEmpty());
    QCOMPARE(box->currentText(), QString("12"));
    // Wheel and arrow keys on the closed box neither move nor apply anything.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_5);
    // A wheel event with an angle delta of (0,-120), one notch down, sent straight to the closed
    // box.
    QWheelEvent wheel(QPointF(5, 5), QPointF(box->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
    QVERIFY(owner.calls.isEmpty());
    QCOMPARE(box->currentText(), QString("12"));
}

void TestInertialWidgets::suggestedAndBusyMarks()
{
    ChannelComboBox box(nullptr, QString());
    const QPalette pal = QApplication::palette();
    // A busy cell takes the palette's disabled Base colour; a free cell keeps the active Base
    // colour.
    const QColor busy = pal.color(QPalette::Disabled, QPalette::Base);
    const QColor free = pal.color(QPalette::Active, QPalette::Base);
    // Maps a channel to its cell: 12 is row (12-1)/10 = 1, column (12-1)%10 = 1.
    auto cell = [&](int ch) { return box.grid()->item((ch - 1) / 10, (ch - 1) % 10); };
    box.setMarkSuggestedChannel(0);              // no such cell: nothing
    box.setMarkSuggestedChannel(12);
    QCOMPARE(cell(12)->background().color(), QColor(Qt::green));
    // Weight 75 is QFont::Bold: the suggested channel is shown bold on green.
    QCOMPARE(cell(12)->font().weight(), 75);
    box.setMarkedChannels({12, 14});
    // Marking 12 busy replaces its green background but keeps the bold suggestion font.
    QCOMPARE(cell(12)->background().color(), busy);
    QCOMPARE(cell(12)->font().weight(), 75);
    QCOMPARE(cell(14)->background().color(), busy);
    QCOMPARE(cell(13)->background().color(), free);
    // A free cell stays selectable and enabled only, so it cannot be edited in place.
    QCOMPARE(cell(13)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // The cell the box shows keeps its suggestion mark.
    ChannelComboBox shown(nullptr, QString());
    // Channel 20 is cell (1,9) and 21 is cell (2,0). The shown channel stays green although it is
    // in the busy list, while 21 turns busy.
    shown.setChannel(20);
    shown.setMarkSuggestedChannel(20);
    shown.setMarkedChannels({20, 21});
    QCOMPARE(shown.grid()->item(1, 9)->background().color(), QColor(Qt::green));
    QCOMPARE(shown.grid()->item(2, 0)->background().color(), busy);
}

void TestInertialWidgets::sensorChannelCombo()
{
    InertialRig rig;
    // The sim starts with the sensor on channel 35; the other two arguments go to the rig's start
    // as they stand.
    QVERIFY(rig.start(1, 12, {{"inertial sensor_radio_channel xs MTw 'a1'", "35"}}));
    const QString sensor = "xs MTw 'a1'";   // on channel 35
    auto *box = new SensorChannelCombo(rig.io.get(), &rig.owner, sensor);
    box->addItems({"30", "35", "40"});
    box->setCurrentIndex(2);
    box->setCurrentIndex(0);
    // Until setUserAction(true), filling the list and changing the index send no command.
    QVERIFY(rig.lines().isEmpty());          // not armed: filling sends nothing
    rig.owner.dongleChannels = QStringList{"35"};
    box->setUserAction(true);
    // Choosing the channel the sensor already has only reads it back; nothing is set and the owner
    // is not called.
    box->setCurrentIndex(1);                 // the sensor's own channel: only the query
    const QString query = "orvena2 get inertial sensor_radio_channel " + sensor;
    QCOMPARE(rig.lines(), QStringList{query});
    QVERIFY(rig.owner.calls.isEmpty());
    // 35 -> 30: a dongle still shows 35, so that entry stays.
    box->setCurrentIndex(0);
    // The first query is the one left in the log from the step above. The change reads the
    // channel, then sets 30, then asks the owner for the dongles' channels and a table update, in
    // that order.
    QCOMPARE(rig.lines(), (QStringList{query, query, "orvena2 set inertial sensor_radio_channel " + sensor + " 30"}));
    QCOMPARE(rig.owner.calls, (QStringList{"getChannelsOfDongles", "update_table"}));
    QCOMPARE(rig.sim.param("inertial sensor_radio_channel " + sensor), QString("30"));
    QCOMPARE(box->findText("35"), 1);
    // 30 -> 40: no dongle on 30 any more, its entry goes.
    rig.owner.dongleChannels = QStringList{"35"};
    rig.sim.clearLog();
    // Choosing 40 removes the entry for 30, yet the current text must still be 40 after the
    // removal shifts the indexes.
    box->setCurrentIndex(2);
    QCOMPARE(rig.lines(), (QStringList{query, "orvena2 set inertial sensor_radio_channel " + sensor + " 40"}));
    QCOMPARE(box->findText("30"), -1);
    QCOMPARE(box->currentText(), QString("40"));
    QCOMPARE(rig.sim.param("inertial sensor_radio_channel " + sensor), QString("40"));
    // A successful change raises neither an event nor a message box.
    QVERIFY(rig.eventTexts().isEmpty());
    QVERIFY(rig.boxes.boxes().isEmpty());
}

void TestInertialWidgets::sensorChannelComboFailures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("boxes");          // only the setting is configured without the link's box
    // A failed query stops after one line with no owner calls. A failed set still comes after the
    // query, still calls the owner, and raises no box.
    QTest::newRow("query") << "orvena2 get inertial sensor_radio_channel" << "Error: Unable to get radio channel of sensor"
                           << 1 << QStringList() << 1;
    QTest::newRow("setting") << "orvena2 set inertial sensor_radio_channel" << "Error: Unable to set radio channel of sensor"
                             << 2 << QStringList{"getChannelsOfDongles", "update_table"} << 0;
}

void TestInertialWidgets::sensorChannelComboFailures()
{
    QFETCH(QString, fault);
    QFETCH(QString, event);
    QFETCH(int, lines);
    QFETCH(QStringList, calls);
    QFETCH(int, boxes);
    InertialRig rig;
    QVERIFY(rig.start());
    auto *box = new SensorChannelCombo(rig.io.get(), &rig.owner, "xs MTw 'a1'");
    box->addItems({"35", "40"});
    box->setUserAction(true);
    // Arms the sim to answer a command matching `fault` with an error reply, so only the step
    // under test fails.
    QVERIFY(rig.sim.fault("error orvena2 err -2 \"x\" @ " + fault));
    box->setCurrentIndex(1);
    QCOMPARE(rig.lines().size(), lines);
    QCOMPARE(rig.eventTexts(), QStringList{event});
    QCOMPARE(rig.owner.calls, calls);
    QCOMPARE(rig.boxes.boxes().size(), boxes);
}

void TestInertialWidgets::statusBarAvailability_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<Params>("params");
    QTest::addColumn<bool>("available");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("protocol 1.11") << 11 << Params() << false << QStringList();
    // With no sensors both queries are sent; when not offered, the bar stops after the first. A
    // 1.11 link asks nothing at all.
    QTest::newRow("no sensors") << 12 << Params{{"inertial number_of_sensors", "0"}} << false << kAvailability;
    QTest::newRow("not offered") << 12 << Params{{"inertial available", "no"}} << false
                                 << QStringList{kAvailability.first()};
    // Only an available system goes on to ask whether a warm-up is running.
    QTest::newRow("available") << 12 << Params() << true
                               << (QStringList(kAvailability) << "orvena2 get inertial warmup");
}

void TestInertialWidgets::statusBarAvailability()
{
    QFETCH(int, minor);
    QFETCH(Params, params);
    QFETCH(bool, available);
    QFETCH(QStringList, lines);
    StatusRig rig;
    QVERIFY(rig.start(minor, params));
    QCOMPARE(rig.lines(), lines);
    // The button is enabled and the progress action shown only when the system is available.
    QCOMPARE(rig.bar->warmupButton()->isEnabled(), available);
    QCOMPARE(rig.bar->progressAction()->isVisible(), available);
    QCOMPARE(rig.buttonText(), QString("Warmup start"));
    QCOMPARE(rig.bar->windowTitle(), QString("BEX InertialSensor Status"));
    QCOMPARE(rig.bar->objectName(), QString("InertialStatusBar"));
    // The status timer polls every second in all four cases; the progress timer runs only during a
    // warm-up.
    QVERIFY(rig.bar->statusTimer()->isActive());
    QCOMPARE(rig.bar->statusTimer()->interval(), 1000);
    QVERIFY(!rig.bar->progressTimer()->isActive());
}

void TestInertialWidgets::statusBarWarmupProgressAndColours()
{
    StatusRig rig;
    QVERIFY(rig.start(12, {{"inertial warmup", "yes"}, {"inertial warmup_status", "0.5"}}));
    TemperatureBar *bar = rig.bar->progressBar();
    // The warm-up fraction 0.5 from the sim is shown as 50 on the 0-100 gauge.
    QCOMPARE(bar->value(), 50);
    // The colour is checked through the style sheet: red at 50 and, below, the green value at 100.
    QVERIFY(bar->styleSheet().contains("#FF0000", Qt::CaseInsensitive));
    QCOMPARE(bar->format(), QString("Warmup is running %p%..."));
    QCOMPARE(rig.buttonText(), QString("Warmup stop"));
    QVERIFY(rig.bar->progressTimer()->isActive());
    QCOMPARE(rig.bar->progressTimer()->interval(), 5000);
    QVERIFY(rig.sim.setParam("inertial warmup_status", "1.0"));
    // invokeMethod on an object of this thread calls the slot directly, so the read has finished
    // before the next line.
    QMetaObject::invokeMethod(rig.bar.get(), "update_progress");
    QCOMPARE(bar->value(), 100);
    QVERIFY(bar->styleSheet().contains("#4CFF00", Qt::CaseInsensitive));
    // A failed read leaves the bar as it is.
    QVERIFY(rig.sim.fault("error orvena2 err -2 \"x\" @ orvena2 get inertial warmup_status"));
    QMetaObject::invokeMethod(rig.bar.get(), "update_progress");
    QCOMPARE(bar->value(), 100);
    QCOMPARE(rig.events.texts(), QStringList{"Error: Unable to get warmup status"});
}

void TestInertialWidgets::statusBarUnusableWarmupFractions_data()
{
    // What the gauge makes of the level: unknown or far below is its 0, far
    // above is beyond its range and leaves the 50 shown before.
    QTest::addColumn<QString>("fraction");
    QTest::addColumn<int>("shown");
    QTest::newRow("nan") << "nan" << 0;
    QTest::newRow("-inf") << "-inf" << 0;
    QTest::newRow("-1e300") << "-1e300" << 0;
    QTest::newRow("inf") << "inf" << 50;
    QTest::newRow("1e300") << "1e300" << 50;
}

void TestInertialWidgets::statusBarUnusableWarmupFractions()
{
    QFETCH(QString, fraction);
    QFETCH(int, shown);
    StatusRig rig;
    QVERIFY(rig.start(12, {{"inertial warmup", "yes"}, {"inertial warmup_status", "0.5"}}));
    TemperatureBar *bar = rig.bar->progressBar();
    QCOMPARE(bar->value(), 50);
    QVERIFY(rig.sim.setParam("inertial warmup_status", fraction));
    QMetaObject::invokeMethod(rig.bar.get(), "update_progress");
    // The read is sent and succeeds even for these values, so no event text is logged and only the
    // gauge's handling of the number is tested.
    QVERIFY(rig.lines().contains("orvena2 get inertial warmup_status"));
    QCOMPARE(bar->value(), shown);
    QVERIFY(rig.events.texts().isEmpty());
}

void TestInertialWidgets::statusBarProgressWaitsForAPendingCommand()
{
    StatusRig rig;
    // The add-sensor scan's command: answered after two seconds, waited for
    // on the GUI thread with its events running.
    QVERIFY(rig.start(12, {{"inertial warmup", "yes"}, {"inertial warmup_status", "0.25"},
                           {"sim inertial scan_delay_ms", "2000"}}));
    QVERIFY(rig.bar->progressTimer()->isActive());
    QCOMPARE(rig.bar->progressBar()->value(), 25);
    QVERIFY(rig.sim.setParam("inertial warmup_status", "0.75"));
    // Progress ticks at every turn of the event loop, so that they fall into the wait.
    rig.bar->progressTimer()->setInterval(0);
    int ticksWhilePending = 0;
    bool turnedAfterATick = false;
    // Counts the ticks that run while a command is pending. The first one queues a single-shot
    // that runs only if the event loop turns again after that tick, which proves the tick did not
    // block waiting for the link.
    connect(rig.bar->progressTimer(), &QTimer::timeout, rig.bar.get(), [&] {
        if (rig.io->isCmdPending() && ticksWhilePending++ == 0)
            QTimer::singleShot(0, rig.bar.get(), [&] { turnedAfterATick = true; });
    });
    rig.sim.clearLog();
    {
        // If the command never completes because the GUI thread blocked on itself, the watch
        // aborts the run after 60 s instead of hanging.
        FreezeWatch watch(60000);
        // Prepares the next command so that the link reports it pending, as isCmdPending does in
        // the next test. execute_cmd then returns 1 and the reply arrives through
        // wait_async_execute_cmd.
        rig.io->configure_next_cmd(true, 20000, true);
        char reply[IOManager::kReplySize] = {0};
        QCOMPARE(rig.io->execute_cmd(reply, "%s", "orvena2 inertial scan_sensors"), 1);
        QCOMPARE(rig.io->wait_async_execute_cmd(), 0);
        QCOMPARE(QByteArray(reply), QByteArray("orvena2 ok"));
    }
    QVERIFY(ticksWhilePending > 0);
    QVERIFY(turnedAfterATick);
    // Nothing was asked meanwhile, and the bar waited.
    QCOMPARE(rig.lines(), QStringList{"orvena2 inertial scan_sensors"});
    QCOMPARE(rig.bar->progressBar()->value(), 25);
    // The command has returned: the next tick reads the progress.
    QTRY_COMPARE_WITH_TIMEOUT(rig.bar->progressBar()->value(), 75, 30000);
    // After the scan the status tick's availability queries and the progress read follow in this
    // order; other lines may sit between them.
    QVERIFY(isOrderedSubsequence(rig.lines(), QStringList{"orvena2 inertial scan_sensors"} << kAvailability
                                                                                          << "orvena2 get inertial warmup_status"));
}

void TestInertialWidgets::statusBarButtonFollowsTheController()
{
    StatusRig rig;
    // A 1000-second warm-up in the sim cannot finish by itself during the test.
    QVERIFY(rig.start(12, {{"sim inertial warmup_seconds", "1000"}}));
    QToolButton *button = rig.bar->warmupButton();
    rig.sim.clearLog();
    button->click();
    // Starting sends the set, rechecks availability and reads the progress at once, so the gauge
    // and timer start without waiting for a tick.
    QCOMPARE(rig.lines(), (QStringList{"orvena2 set inertial warmup yes"} << kAvailability
                                      << "orvena2 get inertial warmup_status"));
    QCOMPARE(rig.buttonText(), QString("Warmup stop"));
    QVERIFY(rig.bar->progressTimer()->isActive());
    // Refused: the run is still shown, and no box is raised.
    QVERIFY(rig.sim.fault("error orvena2 err -6 \"busy\" @ orvena2 set inertial warmup no"));
    button->click();
    QCOMPARE(rig.buttonText(), QString("Warmup stop"));
    QCOMPARE(rig.events.texts(), QStringList{"Could not stop warmup of sensors"});
    QVERIFY(rig.boxes.boxes().isEmpty());
    // The repeated stop succeeds, so the test expects the fault to hit only the first stop.
    button->click();
    QCOMPARE(rig.buttonText(), QString("Warmup start"));
    QCOMPARE(rig.bar->progressBar()->value(), 0);
    QVERIFY(!rig.bar->progressTimer()->isActive());
    // A run started elsewhere shows up at the next status tick (every second).
    QVERIFY(rig.sim.setParam("inertial warmup", "yes"));
    QVERIFY(QTest::qWaitFor([&] { return rig.buttonText() == "Warmup stop"; }, 30000));
    QCOMPARE(rig.bar->progressBar()->format(), QString("Warmup is running %p%..."));
    QVERIFY(rig.sim.setParam("inertial warmup", "no"));
    QVERIFY(QTest::qWaitFor([&] { return rig.buttonText() == "Warmup start"; }, 30000));
    QCOMPARE(rig.bar->progressBar()->format(), QString());
}

void TestInertialWidgets::statusBarSkipsTicksAndStopsAtExit()
{
    StatusRig rig;
    QVERIFY(rig.start(12));
    // Stops polling so that only the explicit invocations below tick.
    rig.bar->statusTimer()->stop();
    rig.sim.clearLog();
    // While another module's command is pending the tick changes nothing.
    QVERIFY(rig.sim.setParam("inertial available", "no"));
    rig.io->configure_next_cmd(true, 2000, true);
    QVERIFY(rig.io->isCmdPending());
    // While another command is pending the tick sends nothing and keeps the old state, although
    // the sim now says unavailable.
    QMetaObject::invokeMethod(rig.bar.get(), "update_status");
    QVERIFY(rig.lines().isEmpty());
    QVERIFY(rig.bar->warmupButton()->isEnabled());
    char reply[IOManager::kReplySize] = {0};
    QCOMPARE(rig.io->execute_cmd(reply, "%s", "orvena2 get inertial warmup"), 1);
    QCOMPARE(rig.io->wait_async_execute_cmd(), 0);
    // With the pending command finished, the next tick reads "no" and disables both controls.
    QMetaObject::invokeMethod(rig.bar.get(), "update_status");
    QVERIFY(!rig.bar->warmupButton()->isEnabled());
    QVERIFY(!rig.bar->progressAction()->isVisible());
    // Leaving: both timers stop and nothing is asked, available or not.
    QVERIFY(rig.sim.setParam("inertial available", "yes"));
    QVERIFY(rig.sim.setParam("inertial warmup", "yes"));
    StatusRig running;
    QVERIFY(running.start(12, {{"inertial warmup", "yes"}}));
    QVERIFY(running.bar->progressTimer()->isActive());
    running.sim.clearLog();
    // about_to_exit stops both timers without a command, even with a warm-up running.
    running.bar->about_to_exit();
    QVERIFY(!running.bar->progressTimer()->isActive());
    QVERIFY(!running.bar->statusTimer()->isActive());
    QVERIFY(running.lines().isEmpty());
    StatusRig unavailable;
    QVERIFY(unavailable.start(11));
    unavailable.bar->about_to_exit();
    QVERIFY(!unavailable.bar->statusTimer()->isActive());
}

void TestInertialWidgets::receiverReopensOnlyOnReopen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("reopened");
    // Only the exact text "reopen" triggers a reopen, whatever the sender and type. A trailing
    // blank, other case, an extra word or empty text do not.
    QTest::newRow("reopen") << "reopen" << "BodyCalibration" << 1 << 1;
    QTest::newRow("other sender and type") << "reopen" << "Orvena2" << 7 << 1;
    QTest::newRow("trailing blank") << "reopen " << "BodyCalibration" << 1 << 0;
    QTest::newRow("other case") << "Reopen" << "BodyCalibration" << 1 << 0;
    QTest::newRow("further word") << "reopen now" << "BodyCalibration" << 1 << 0;
    QTest::newRow("empty") << "" << "BodyCalibration" << 1 << 0;
}

void TestInertialWidgets::receiverReopensOnlyOnReopen()
{
    QFETCH(QString, text);
    QFETCH(QString, sender);
    QFETCH(int, type);
    QFETCH(int, reopened);
    InertialRig rig;
    QVERIFY(rig.start());
    auto *receiver = new IneritalMessageReceiver(&rig.owner, rig.io.get());
    QCOMPARE(receiver->parent(), &rig.owner);
    // The receiver subscribes to the "InertialModule" channel that the message below is sent on.
    QVERIFY(receiver->subscribe(rig.io.get(), {"InertialModule"}));
    int count = 0;
    // Queued, so the count can only rise when events are processed, never during the delivery.
    connect(receiver, &IneritalMessageReceiver::dialogReopen, &rig.owner, [&] { ++count; }, Qt::QueuedConnection);
    // Named byte arrays keep the Latin-1 data alive while constData() is passed down.
    const QByteArray t = text.toLatin1(), s = sender.toLatin1();
    rig.io->transmit_message("InertialModule", s.constData(), type, t.constData());
    QCOMPARE(count, 0);                      // never inside the delivery
    QCoreApplication::processEvents();
    QCOMPARE(count, reopened);
    // Calling the receiver's own entry directly returns 0 and sends nothing over the link.
    QCOMPARE(receiver->transmit_message(type, s.constData(), t.constData()), 0);
    QVERIFY(rig.lines().isEmpty());
}

void TestInertialWidgets::settingsForm()
{
    QDialog dialog;
    // The generated form class is set up on a plain dialog, so only the form's properties are
    // checked.
    Ui_InertialSettingsDlg ui;
    ui.setupUi(&dialog);
    QCOMPARE(dialog.objectName(), QString("InertialSettingsDlg"));
    QCOMPARE(dialog.windowTitle(), QString("Inertial Sensor Settings"));
    QCOMPARE(dialog.minimumSize(), QSize(750, 380));
    QCOMPARE(ui.toolBox->count(), 3);
    QCOMPARE(ui.toolBox->currentIndex(), 0);
    QCOMPARE(ui.toolBox->itemText(0), QString("Settings"));
    QCOMPARE(ui.toolBox->itemText(1), QString("Hybrid Bodies"));
    QCOMPARE(ui.toolBox->itemText(2), QString("Tracking Frequency"));
    QCOMPARE(ui.progressBar->format(), QString("changing Channel..."));
    QCOMPARE(ui.pushButton_select->text(), QString("<< &Select    "));
    QCOMPARE(ui.pushButton_warmup->text(), QString("&Warmup start"));
    QVERIFY(!ui.pushButton_warmup->icon().isNull());
    QCOMPARE(ui.spinBox_numBodies->minimum(), 0);
    // Both spin boxes run from 1 to 1000 with no decimals: 0 clamps to 1, 1001 to 1000, and 99.6
    // rounds to 100.
    for (QDoubleSpinBox *box : {ui.doubleSpinBox_frequency, ui.doubleSpinBox_frequency_2}) {
        QCOMPARE(box->decimals(), 0);
        box->setValue(0);
        QCOMPARE(box->value(), 1.0);
        box->setValue(1001);
        QCOMPARE(box->value(), 1000.0);
        box->setValue(99.6);
        QCOMPARE(box->value(), 100.0);
    }
    // The two suffixes differ by a leading space.
    QCOMPARE(ui.doubleSpinBox_frequency->suffix(), QString(" Hz"));
    QCOMPARE(ui.doubleSpinBox_frequency_2->suffix(), QString("Hz"));
    QVERIFY(!ui.radioButton_cameraSynchronous->isChecked() && !ui.radioButton_inertialSensor->isChecked()
            && !ui.radioButton_frequency->isChecked());

    // Mnemonics focus their buddies.
    dialog.show();
    // Alt mnemonics only reach an active window, so the test waits for activation first.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    const QList<QPair<Qt::Key, QWidget *>> mnemonics = {{Qt::Key_W, ui.comboBox_mode},
                                                        {Qt::Key_F, ui.doubleSpinBox_frequency}};
    for (const auto &m : mnemonics) {
        QTest::keyClick(&dialog, m.first, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), m.second, 30000);
    }
    QCOMPARE(ui.label_numBodies->buddy(), ui.spinBox_numBodies);
    // The second page is shown first, because a hidden widget cannot take focus from its mnemonic.
    ui.toolBox->setCurrentIndex(1);
    QTest::keyClick(&dialog, Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(ui.spinBox_numBodies), 30000);

    // Tab order: each listed widget's next listed widget in the focus chain.
    const QList<QWidget *> order = {ui.pushButton_addSensor, ui.comboBox_mode, ui.doubleSpinBox_frequency,
                                    ui.tableWidget, ui.pushButton_scanAvailableChannels, ui.pushButton_warmup,
                                    ui.spinBox_numBodies, ui.tableWidget_bodies, ui.tableWidget_sensors,
                                    ui.pushButton_select, ui.pushButton_deselect, ui.pushButton_exit};
    // From each widget the focus chain is followed past unlisted widgets. The first listed widget
    // reached must be the next in the list, and the walk stops if it loops back to its start.
    for (int i = 0; i + 1 < order.size(); ++i) {
        QWidget *w = order.at(i)->nextInFocusChain();
        while (w && !order.contains(w) && w != order.at(i))
            w = w->nextInFocusChain();
        QCOMPARE(w, order.at(i + 1));
    }
}

void TestInertialWidgets::simKeepsSensorsAndBodiesInStep()
{
    InertialRig rig;
    QVERIFY(rig.start());
    IOManager *io = rig.io.get();
    char value[IOManager::kReplySize] = {0};
    // A sensor set on a body leaves the body it was on; the sensor's body follows.
    QCOMPARE(io->set_par("body inertial_sensor standard b03 xs MTw 'a1'"), 0);
    QCOMPARE(rig.sim.param("body inertial_sensor standard b02"), QString("none"));
    QCOMPARE(io->get_par(value, "inertial body_of_sensor xs MTw 'a1'"), 0);
    QCOMPARE(QString(value), QString("standard b03"));
    // A three-word identifier and its value land under the right name.
    QCOMPARE(io->set_par("inertial sensor_radio_channel xs MTw 'a1' 17"), 0);
    QCOMPARE(rig.sim.param("inertial sensor_radio_channel xs MTw 'a1'"), QString("17"));
    // One body count under two names; new bodies are free.
    QCOMPARE(io->set_par("standard number_of_bodies 4"), 0);
    QCOMPARE(rig.sim.param("body number_of_bodies standard"), QString("4"));
    QCOMPARE(rig.sim.param("body calibrated standard b04"), QString("no"));
    QCOMPARE(rig.sim.param("body inertial_sensor standard b04"), QString("none"));
    QVERIFY(io->set_par("standard number_of_bodies 21") != 0);   // above the maximum
    // The added sensor takes the next slot, d02.
    QCOMPARE(io->execute_cmd(value, "%s", "orvena2 inertial add_sensor xs MTi '77' 40"), 0);
    QCOMPARE(QString(value), QString("orvena2 ok"));
    QCOMPARE(rig.sim.param("inertial sensor d02"), QString("xs MTi '77'"));
    // Deleting the first sensor moves the remaining one up to d01, lowers the count to 1 and frees
    // the body it was on.
    QCOMPARE(io->execute_cmd(value, "%s", "orvena2 inertial delete_sensor xs MTw 'a1'"), 0);
    QCOMPARE(QString(value), QString("orvena2 ok"));
    QCOMPARE(rig.sim.param("inertial number_of_sensors"), QString("1"));
    QCOMPARE(rig.sim.param("inertial sensor d01"), QString("xs MTi '77'"));
    QCOMPARE(rig.sim.param("body inertial_sensor standard b03"), QString("none"));
    // The warm-up rises on the sim's clock and ends by itself.
    QVERIFY(rig.sim.setClockScale(2000));
    QCOMPARE(io->set_par("inertial warmup yes"), 0);
    double fraction = 0;
    // Polls until the read succeeds and the fraction is exactly 1.0.
    QTRY_VERIFY_WITH_TIMEOUT(io->get_par_d(&fraction, "inertial warmup_status") == 0 && fraction == 1.0, 30000);
    bool on = true;
    // Once finished, the warm-up reads as off without anyone stopping it.
    QCOMPARE(io->get_par_yn(&on, "inertial warmup"), 0);
    QVERIFY(!on);
}

// Creates the application object that the widgets need. The moc include below is required because
// Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestInertialWidgets)
#include "tst_inertial_widgets.moc"
