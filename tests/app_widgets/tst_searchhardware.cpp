// Search for new hardware: the time-out fitted to the system, the
// asynchronous "orvena2 reinit", the outcome on the bus and the "GlobalEvent"
// announcement after an accepted dialog.

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "IOManager.h"
#include "SearchHardwareDlg.h"
#include "WidgetTestSupport.h"
#include "ModalAnswerer.h"

namespace {

// Bus receivers for the event display and the modules, registered for the
// life of the object.
struct BusSpies {
    // Stores the link without owning it, and the destructor uses it to unregister both recorders,
    // so the link must stay valid until this object is destroyed.
    explicit BusSpies(IOManager *link) : link(link)
    {
        link->register_message_receiver("standard", &standard);
        link->register_message_receiver("GlobalEvent", &global);
    }
    ~BusSpies()
    {
        link->unregister_message_receiver("standard", &standard);
        link->unregister_message_receiver("GlobalEvent", &global);
    }
    IOManager *link;
    // Collects what is sent to the "standard" receiver name. The search's result text arrives
    // here.
    BusRecorder standard;
    // Collects what is sent to "GlobalEvent". After an accepted dialog, one message with type 2
    // and empty text is expected here.
    BusRecorder global;
};

QString labelText(QDialog &dialog, const char *name)
{
    // Looks the label up by object name among all of the dialog's descendants.
    return dialog.findChild<QLabel *>(QLatin1String(name))->text();
}

// Runs the main window's search and clicks OK (or Cancel) in the dialog.
int searchClicking(IOManager *link, const char *button, qint64 *elapsedMs = nullptr)
{
    QElapsedTimer clock;
    QApplication::processEvents();
    // The callback captures the button name by value and the clock by reference. That works
    // because both locals outlive the answerer, and searchAndAnnounce returns before this function
    // ends.
    ModalAnswerer clicker("SearchHardwareDlg", [button, &clock](QWidget *w, int) {
        auto *dialog = static_cast<SearchHardwareDlg *>(w);
        // The checks return early from this inner function when they fail.
        [&] {
            QPushButton *target = dialog->findChild<QPushButton *>(QLatin1String(button));
            // The dialog must still be idle: the chosen button is enabled, the bar is off and the
            // searching label is empty.
            QVERIFY(target->isEnabled());
            QVERIFY(!dialog->findChild<QProgressBar *>(QStringLiteral("progressBar"))->isEnabled());
            QCOMPARE(labelText(*dialog, "label_searching"), QString());
            // Started just before the click, so the elapsed time covers the search and the
            // announcement, not the dialog's setup.
            clock.start();
            QTest::mouseClick(target, Qt::LeftButton);
            // Only OK starts a search. For Cancel, only the idle checks above apply.
            if (QLatin1String(button) == QLatin1String("pushButton_ok")) {
                // Searching: both buttons off, a running busy bar.
                QVERIFY(!dialog->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->isEnabled());
                QVERIFY(!dialog->findChild<QPushButton *>(QStringLiteral("pushButton_cancel"))->isEnabled());
                QCOMPARE(dialog->findChild<QProgressBar *>(QStringLiteral("progressBar"))->maximum(), 0);
                QCOMPARE(labelText(*dialog, "label_searching"), QStringLiteral("Searching..."));
                // Neither Escape nor closing ends a running search.
                QTest::keyClick(dialog, Qt::Key_Escape);
                // Like Escape, a close request while searching must leave the dialog visible.
                dialog->close();
                QVERIFY(dialog->isVisible());
            }
        }();
        return true;
    });
    // Runs the dialog modally while the answerer clicks inside it. Afterwards it returns the
    // dialog code.
    const int result = SearchHardwareDlg::searchAndAnnounce(nullptr, link);
    if (elapsedMs)
        *elapsedMs = clock.elapsed();
    return result;
}

} // namespace

class TestSearchHardware : public QObject
{
    Q_OBJECT

private slots:
    void timeoutFitsTheSystem_data();
    void timeoutFitsTheSystem();
    void searchOutcome_data();
    void searchOutcome();
    void cancelSendsNothing();
    void silentControllerTimesOut();
};

void TestSearchHardware::timeoutFitsTheSystem_data()
{
    QTest::addColumn<QString>("slaves");
    QTest::addColumn<QString>("wol");
    QTest::addColumn<int>("seconds");

    // Expected time-outs: 15 s without slaves, 45 s with slaves, and 90 s when the slaves are also
    // woken.
    QTest::newRow("no slaves, no wake-up") << "0" << "no" << 15;
    QTest::newRow("slaves") << "2" << "no" << 45;
    QTest::newRow("slaves woken by the Controller") << "2" << "yes" << 90;
    // "many" cannot be read as a count. With wake-up the expected 60 s is neither the 15 s for
    // zero slaves nor the 90 s for slaves with wake-up.
    QTest::newRow("slave count fails, wake-up yes") << "many" << "yes" << 60;
    // The wake-up value must be exactly "yes": a trailing blank gives the 15 s of a plain system.
    QTest::newRow("'yes' with a blank is not yes") << "0" << "yes " << 15;
}

void TestSearchHardware::timeoutFitsTheSystem()
{
    QFETCH(QString, slaves);
    QFETCH(QString, wol);
    QFETCH(int, seconds);

    SimLink sim;
    QVERIFY(sim.start());
    QVERIFY(sim.sim().setParam(QStringLiteral("cascade number_of_connected_slaves"), slaves));
    QVERIFY(sim.sim().setParam(QStringLiteral("cascade wol_slaves"), wol));
    SearchHardwareDlg dialog(nullptr, sim.link());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Search for new hardware"));
    QCOMPARE(labelText(dialog, "label_4"), QStringLiteral("This may take up to %1 seconds!").arg(seconds));
    // Building the dialog asks exactly these two parameters, in this order. Nothing else reaches
    // the simulator.
    QCOMPARE(sim.sim().receivedLines(), QStringList() << "orvena2 get cascade number_of_connected_slaves"
                                                      << "orvena2 get cascade wol_slaves");
}

void TestSearchHardware::searchOutcome_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("event");

    QTest::newRow("quick answer") << QString() << "Search for new hardware...done";
    // Later than the link's usual 2 s after the 1 s timer: the search's own
    // time-out holds.
    QTest::newRow("answer after 4 s") << QStringLiteral("delay 4000 @ orvena2 reinit")
                                        << "Search for new hardware...done";
    // Fault scripts take the form "action @ command" and apply to the named command only.
    QTest::newRow("error reply") << QStringLiteral("error orvena2 err -7 \"no hardware\" @ orvena2 reinit")
                                 << "Error: Unable search for new hardware";
    // A reply that is not the expected answer still counts as a failed search.
    QTest::newRow("wrong reply") << QStringLiteral("error orvena2 okay @ orvena2 reinit")
                                 << "Error: Unable search for new hardware";
    QTest::newRow("connection closed") << QStringLiteral("close @ orvena2 reinit")
                                       << "Error: Unable search for new hardware";
}

void TestSearchHardware::searchOutcome()
{
    QFETCH(QString, fault);
    QFETCH(QString, event);

    SimLink sim;
    QVERIFY(sim.start());
    // An empty fault leaves the simulator's normal answer.
    if (!fault.isEmpty())
        QVERIFY(sim.sim().fault(fault));
    // Registered before the search so that both announcements are recorded.
    BusSpies bus(sim.link());

    qint64 elapsed = 0;
    const int result = searchClicking(sim.link(), "pushButton_ok", &elapsed);

    // Accepted whatever the outcome, so the modules always hear of it.
    QCOMPARE(result, int(QDialog::Accepted));
    // The reinit command goes out exactly once, whatever the reply.
    QCOMPARE(sim.count(QStringLiteral("orvena2 reinit")), 1);
    QCOMPARE(bus.standard.messages.size(), 1);
    QCOMPARE(bus.standard.messages.first().sender, QStringLiteral("Orvena2"));
    QCOMPARE(bus.standard.messages.first().type, 1);
    QCOMPARE(bus.standard.messages.first().text, event);
    QCOMPARE(bus.global.messages.size(), 1);
    QCOMPARE(bus.global.messages.first().sender, QStringLiteral("Orvena2"));
    QCOMPARE(bus.global.messages.first().type, 2);
    QCOMPARE(bus.global.messages.first().text, QString());
    // Even a quick answer is reported only after the 1000 ms timer.
    QVERIFY2(elapsed >= 900, qPrintable(QString::number(elapsed)));
    // Even after a delayed, failed or closed reply, no command may be left pending on the link.
    QVERIFY(!sim.link()->isCmdPending());
}

void TestSearchHardware::cancelSendsNothing()
{
    SimLink sim;
    QVERIFY(sim.start());
    BusSpies bus(sim.link());
    // Cancel must return Rejected, send no reinit and put nothing on the bus.
    const int result = searchClicking(sim.link(), "pushButton_cancel");
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(sim.count(QStringLiteral("orvena2 reinit")), 0);
    QVERIFY(bus.standard.messages.isEmpty());
    QVERIFY(bus.global.messages.isEmpty());
    QVERIFY(!sim.link()->isCmdPending());
}

void TestSearchHardware::silentControllerTimesOut()
{
    SimLink sim;
    QVERIFY(sim.start());
    // "silence" leaves the reinit unanswered, so only the search's own time-out can end it.
    QVERIFY(sim.sim().fault(QStringLiteral("silence @ orvena2 reinit")));
    BusSpies bus(sim.link());

    qint64 elapsed = 0;
    const int result = searchClicking(sim.link(), "pushButton_ok", &elapsed);
    QCOMPARE(result, int(QDialog::Accepted));
    // The 15 s of a system without slaves, not the link's usual 2 s.
    QVERIFY2(elapsed >= 14500, qPrintable(QString::number(elapsed)));
    // The upper bound of 40000 ms is below the 45 s of a system with slaves, so picking that
    // time-out would fail here.
    QVERIFY2(elapsed < 40000, qPrintable(QString::number(elapsed)));
    QCOMPARE(bus.standard.messages.size(), 1);
    QCOMPARE(bus.standard.messages.first().text, QStringLiteral("Error: Unable search for new hardware"));
    QCOMPARE(bus.global.messages.size(), 1);
    QCOMPARE(bus.global.messages.first().type, 2);
}

QTEST_MAIN(TestSearchHardware)
#include "tst_searchhardware.moc"
