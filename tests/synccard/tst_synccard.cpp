/*
 * Exercises SynccardDialog against the simulator through SimLinkRig. Each test starts a link at a
 * backend version with sim parameters, opens the dialog with a callback that runs while it is
 * shown, and then compares the protocol lines the sim logged, the widgets' state and the error
 * events raised. Clearing the sim's log inside the callback narrows the comparison to what one
 * action sent. Data-driven cases pack the version as major*100+minor, and the later tests reach
 * the dialog's delegate, poll slot and module wrapper directly.
 */
#include <QtTest>

#include <QAction>
#include <QDoubleSpinBox>
#include <QStandardItemModel>

#include "DialogRun.h"
#include "ModalAnswerer.h"
#include "ModuleParams.h"
#include "SimLinkRig.h"
#include "SynccardDialog.h"
#include "SynccardSettingsModule.h"

namespace {

using Params = QList<QPair<QString, QString>>;

class SyncRig : public SimLinkRig
{
public:
    // Created by start() once the link is up. The destructor destroys it before the rig's link,
    // main window and versions that it was given.
    std::unique_ptr<SynccardDialog> dlg;
    ~SyncRig() override { dlg.reset(); }

    // Returns false when the link does not come up, and then no dialog exists.
    bool start(int major, int minor, const Params &params = {}, const QString &model = QStringLiteral("0"))
    {
        if (!startLink(major, minor, params, model))
            return false;
        dlg = std::make_unique<SynccardDialog>(io.get(), &mainWindow, &versions);
        return true;
    }
    int open(const std::function<void()> &whileOpen = {})
    {
        // Returns the dialog's result: the tests expect 1 after OK and -1 when the opening fails.
        return runUpdateAndExec(dlg.get(), whileOpen);
    }
    void chooseMode(const QString &data)
    {
        // Selects by item data, not by text. A word with no item gives index -1, which clears the
        // selection.
        dlg->ui.comboBox_modes->setCurrentIndex(dlg->ui.comboBox_modes->findData(data));
    }
    void chooseSource(const QString &word)
    {
        dlg->ui.comboBox_source->setCurrentIndex(dlg->ui.comboBox_source->findData(word));
    }
    QStringList settings()
    {
        // Only the "orvena2 set" lines of the sim's log.
        return lines().filter(QRegularExpression(QStringLiteral("^orvena2 set ")));
    }
};

// Active mode none, which the tests treat as direct settings: the source box is shown and OK sends
// the full card sequence.
const Params kDirect = {{"synccard active_mode", "none"}};

// The reads expected when the dialog opens on 1.22 with the sim's two cards, d01 and d02, and
// three modes. The ttlboth source is probed only when withTtlboth is set, and each of d01's three
// channels is read for its delay and its idle output.
QStringList cardOpening(bool withTtlboth)
{
    QStringList l = {"orvena2 get config is_changeable", "orvena2 get synccard available",
                     "orvena2 get synccard number_of_synccards",
                     "orvena2 get synccard synccard d01", "orvena2 get synccard model_desc 0x0301",
                     "orvena2 get synccard synccard d02", "orvena2 get synccard model_desc 0x0402",
                     "orvena2 get synccard number_of_modes",
                     "orvena2 get synccard mode t01", "orvena2 get synccard mode_desc int60",
                     "orvena2 get synccard mode t02", "orvena2 get synccard mode_desc video",
                     "orvena2 get synccard mode t03", "orvena2 get synccard mode_desc ttl",
                     "orvena2 get synccard active_mode"};
    for (const char *s : {"internal", "video", "ttl", "ttlinv", "ttlboth"})
        if (withTtlboth || QLatin1String(s) != QLatin1String("ttlboth"))
            l << QStringLiteral("orvena2 get synccard has_source d01 %1").arg(QLatin1String(s));
    l << "orvena2 get synccard source d01" << "orvena2 get synccard max_internal_frequency d01"
      << "orvena2 get synccard internal_frequency d01" << "orvena2 get synccard number_of_channels d01"
      << "orvena2 get synccard max_output_delay d01";
    for (int c = 1; c <= 3; ++c)
        l << QStringLiteral("orvena2 get synccard output_delay d01 ch0%1").arg(c)
          << QStringLiteral("orvena2 get synccard output_during_idle d01 ch0%1").arg(c);
    return l;
}

QStringList column(const QTableWidget *t, int c)
{
    // Cells without an item read as empty strings, so the list keeps one entry per row.
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << (t->item(r, c) ? t->item(r, c)->text() : QString());
    return out;
}

} // namespace

class TestSynccard : public QObject
{
    Q_OBJECT

private slots:
    void openingWithTwoCards();
    void okUntouchedSendsNothing();
    void anotherModeSendsOneSetting();
    void sourceChangeAtOnceAndCancelRestores();
    void okInDirectSettingsSendsTheSequence();
    void sourceTheCardLacksStopsOk();
    void protocolCases_data();
    void protocolCases();
    void openingFailures_data();
    void openingFailures();
    void detailFallbacks();
    void delegateLimits();
    void idleBoxesFollowCardD01();
    void inputFrequencyPoll();
    void serialWords();
    void moduleElements();
};

void TestSynccard::openingWithTwoCards()
{
    SyncRig rig;
    QVERIFY(rig.start(1, 22));
    QStringList seen;
    // Lines are captured while the dialog is shown, so the commands sent on closing are not part
    // of the comparison.
    rig.open([&] {
        seen = rig.lines();
        QCOMPARE(column(rig.dlg->ui.tableWidget_synccards, 0), QStringList({"Sync card HD", "Sync card ST"}));
        QCOMPARE(column(rig.dlg->ui.tableWidget_synccards, 1), QStringList({"-", "4711"}));
        QCOMPARE(rig.dlg->ui.tableWidget_synccards->currentRow(), 0);
        QCOMPARE(rig.dlg->ui.comboBox_modes->currentText(), QStringLiteral("internal generator 60 Hz"));
        QCOMPARE(rig.dlg->ui.comboBox_modes->count(), 4);
        QVERIFY(rig.dlg->ui.comboBox_source->isHidden());
        // The input-frequency poll runs only while the dialog is open and must be stopped after it
        // closes.
        QVERIFY(rig.dlg->pollTimer->isActive());
    });
    QCOMPARE(seen, cardOpening(true));
    QVERIFY(rig.events.texts().isEmpty());
    QVERIFY(!rig.dlg->pollTimer->isActive());
}

void TestSynccard::okUntouchedSendsNothing()
{
    SyncRig rig;
    QVERIFY(rig.start(1, 22, kDirect));
    const int result = rig.open([&] {
        // Clearing here leaves only what OK itself sends, which for unchanged values is nothing.
        rig.sim.clearLog();
        rig.dlg->ui.pushButton_Ok->click();
    });
    QCOMPARE(result, 1);
    QCOMPARE(rig.lines(), QStringList());
}

void TestSynccard::anotherModeSendsOneSetting()
{
    SyncRig rig;
    QVERIFY(rig.start(1, 22));
    rig.open([&] {
        rig.chooseMode("video");
        rig.sim.clearLog();
        rig.dlg->ui.pushButton_Ok->click();
    });
    QCOMPARE(rig.lines(), QStringList({"orvena2 set synccard active_mode video"}));
    // The sim's own parameter confirms that the setting took effect, not only that it was sent.
    QCOMPARE(rig.sim.param("synccard active_mode"), QStringLiteral("video"));
}

void TestSynccard::sourceChangeAtOnceAndCancelRestores()
{
    SyncRig rig;
    QVERIFY(rig.start(1, 22, kDirect));
    QStringList atChange;
    rig.open([&] {
        auto &ui = rig.dlg->ui;
        QVERIFY(ui.comboBox_source->isVisible());
        rig.sim.clearLog();
        // A source change goes out at once, before OK, followed by reads of the divisor and its
        // maximum for the new source.
        rig.chooseSource("ttl");
        atChange = rig.lines();
        QVERIFY(!ui.doubleSpinBox_frequency->isEnabled());
        QCOMPARE(ui.doubleSpinBox_frequency->value(), 0.0);
        QVERIFY(ui.spinBox_externalDivisor->isEnabled());
        QCOMPARE(ui.spinBox_externalDivisor->maximum(), 8);
        rig.sim.clearLog();
        // pushButton_2 cancels: the dialog checks that the internal source is present, then
        // restores it and its 60 Hz frequency.
        ui.pushButton_2->click();
    });
    QCOMPARE(atChange, QStringList({"orvena2 set synccard source d01 ttl", "orvena2 get synccard external_divisor d01",
                                    "orvena2 get synccard max_external_divisor d01 ttl"}));
    QCOMPARE(rig.lines(), QStringList({"orvena2 get synccard has_source d01 internal",
                                       "orvena2 set synccard source d01 internal",
                                       "orvena2 set synccard internal_frequency d01 60.000000"}));
}

void TestSynccard::okInDirectSettingsSendsTheSequence()
{
    SyncRig rig;
    QVERIFY(rig.start(1, 22, kDirect));
    rig.open([&] {
        auto &ui = rig.dlg->ui;
        // Delays shown in the table are divided by 1000 when sent: "500" goes out as 0.500000 and
        // the edited "1500" as 1.500000.
        QCOMPARE(column(ui.tableWidget_channels, 1), QStringList({"0", "500", "1200"}));
        QCOMPARE(ui.tableWidget_channels->rowHeight(2), 20);
        ui.doubleSpinBox_frequency->setValue(50);
        ui.tableWidget_channels->item(2, 1)->setText("1500");
        rig.sim.clearLog();
        ui.pushButton_Ok->click();
    });
    QCOMPARE(rig.lines(), QStringList({"orvena2 set synccard active_mode none",
                                       "orvena2 get synccard has_source d01 internal",
                                       "orvena2 set synccard source d01 internal",
                                       "orvena2 set synccard internal_frequency d01 50.000000",
                                       "orvena2 set synccard output_delay d01 ch01 0.000000",
                                       "orvena2 set synccard output_during_idle d01 ch01 yes",
                                       "orvena2 set synccard output_delay d01 ch02 0.500000",
                                       "orvena2 set synccard output_during_idle d01 ch02 no",
                                       "orvena2 set synccard output_delay d01 ch03 1.500000",
                                       "orvena2 set synccard output_during_idle d01 ch03 no"}));
    QVERIFY(rig.events.texts().isEmpty());
}

void TestSynccard::sourceTheCardLacksStopsOk()
{
    SyncRig rig;
    QVERIFY(rig.start(1, 22, kDirect));
    QStringList boxes;
    rig.open([&] {
        rig.dlg->ui.doubleSpinBox_frequency->setValue(55);
        // The card loses its internal source after the dialog has opened, so OK's probe for it
        // fails.
        QVERIFY(rig.sim.setParam("synccard has_source d01 internal", "no"));
        rig.sim.clearLog();
        ModalAnswerer answerer;
        answerer.answer("OK");
        rig.dlg->ui.pushButton_Ok->click();
        boxes = answerer.texts();
    });
    // The sequence stops at the failed probe; no source, frequency or channel settings follow.
    QCOMPARE(rig.lines(), QStringList({"orvena2 set synccard active_mode none",
                                       "orvena2 get synccard has_source d01 internal"}));
    // The failure appears as a message box, which ModalAnswerer answers, and it raises no event.
    QCOMPARE(boxes, QStringList({"Error occured while performing the change"}));
    QVERIFY(rig.events.texts().isEmpty());
}

void TestSynccard::protocolCases_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("model");
    QTest::addColumn<Params>("params");
    QTest::addColumn<QString>("check");
    // An external ttl source on direct settings, used by the divisor rows.
    const Params ttl = {{"synccard active_mode", "none"}, {"synccard source d01", "ttl"}};
    QTest::newRow("1.1 no direct settings") << 101 << "0" << kDirect << "nodirect";
    QTest::newRow("1.8 no lock asked") << 108 << "0" << Params{{"config password", "'pw'"}} << "nolock";
    QTest::newRow("1.9 locked") << 109 << "0" << Params() << "locked";
    QTest::newRow("1.10 no divisor on OK") << 110 << "0" << ttl << "nodivisor";
    QTest::newRow("1.11 divisor on OK") << 111 << "0" << ttl << "divisor";
    QTest::newRow("1.14 no ttlboth") << 114 << "0" << kDirect << "4sources";
    QTest::newRow("1.15 ttlboth") << 115 << "0" << Params{{"synccard active_mode", "none"}, {"synccard has_source d01 ttlboth", "yes"}} << "5sources";
    QTest::newRow("VELOQUBE 1.9") << 109 << "VELOQUBE" << ttl << "divisor2";
    QTest::newRow("VELOQUBE 1.10") << 110 << "VELOQUBE" << ttl << "divisor2";
    QTest::newRow("VELOQUBE 1.11") << 111 << "VELOQUBE" << ttl << "divisor1";
    QTest::newRow("not available") << 122 << "0" << Params{{"synccard available", "no"}} << "unavailable";
}

void TestSynccard::protocolCases()
{
    QFETCH(int, minor);
    QFETCH(QString, model);
    QFETCH(Params, params);
    QFETCH(QString, check);
    SyncRig rig;
    // The packed version splits back into its parts: 110 gives 1.10 and 122 gives 1.22.
    QVERIFY(rig.start(minor / 100, minor % 100, params, model));
    if (check == "locked")
        QCOMPARE(rig.io->set_par("config new_password 'pw'"), 0);
    rig.sim.clearLog();
    rig.open([&] {
        auto &ui = rig.dlg->ui;
        if (check == "nodirect") {
            QCOMPARE(ui.comboBox_modes->findData("direct settings"), -1);
            QCOMPARE(ui.comboBox_modes->currentIndex(), -1);
            QVERIFY(ui.comboBox_source->isHidden());
        } else if (check == "locked") {
            // When locked, the window icon is the lock icon and every input is disabled except
            // Cancel.
            QCOMPARE(rig.dlg->windowIcon().pixmap(16).toImage(), rig.dlg->lockIcon.pixmap(16).toImage());
            for (QWidget *w : {(QWidget *)ui.comboBox_modes, (QWidget *)ui.comboBox_source,
                               (QWidget *)ui.doubleSpinBox_frequency, (QWidget *)ui.spinBox_externalDivisor,
                               (QWidget *)ui.tableWidget_channels, (QWidget *)ui.pushButton_Ok})
                QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
            QVERIFY(ui.pushButton_2->isEnabled());
        } else if (check == "4sources" || check == "5sources") {
            QCOMPARE(ui.comboBox_source->count(), check == "4sources" ? 4 : 5);
        } else if (check == "divisor2" || check == "divisor1") {
            // VELOQUBE on 1.9 and 1.10 shows a fixed divisor of 2 that cannot be changed. On 1.11
            // the divisor starts at 1, goes up to 8 and is editable.
            QCOMPARE(ui.spinBox_externalDivisor->value(), check == "divisor2" ? 2 : 1);
            QCOMPARE(ui.spinBox_externalDivisor->maximum(), check == "divisor2" ? 2 : 8);
            QCOMPARE(ui.spinBox_externalDivisor->isEnabled(), check == "divisor1");
        } else if (check == "unavailable") {
            QVERIFY(ui.label_error->isVisible());
            QCOMPARE(ui.label_error->text(), QStringLiteral("<b><font color=red>No Synccard available!</font></b>"));
            QVERIFY(!ui.comboBox_modes->isEnabled());
            QVERIFY(!ui.pushButton_Ok->isEnabled());
            QVERIFY(ui.pushButton_2->isEnabled());
        }
        // Both divisor rows set the divisor to 4 and press OK; the divisor is sent only on 1.11.
        if (check == "nodivisor" || check == "divisor") {
            ui.spinBox_externalDivisor->setValue(4);
            rig.sim.clearLog();
            ui.pushButton_Ok->click();
        }
    });
    // These checks read the whole log after the dialog has closed.
    const QStringList lines = rig.lines();
    if (check == "nolock")
        QVERIFY(!lines.contains("orvena2 get config is_changeable"));
    if (check == "4sources")
        QVERIFY(!lines.contains("orvena2 get synccard has_source d01 ttlboth"));
    if (check == "divisor2")
        QVERIFY(lines.filter("external_divisor").isEmpty());
    if (check == "nodivisor")
        QVERIFY(lines.filter("external_divisor").isEmpty());
    if (check == "divisor")
        QVERIFY(lines.contains("orvena2 set synccard external_divisor d01 4"));
    // When no card is available, the opening stops after the availability read.
    if (check == "unavailable")
        QCOMPARE(lines, QStringList({"orvena2 get config is_changeable", "orvena2 get synccard available"}));
}

void TestSynccard::openingFailures_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    QTest::newRow("cards") << "orvena2 get synccard number_of_synccards" << "Error: Unable to get number of Synccards";
    QTest::newRow("card info") << "orvena2 get synccard synccard d02" << "Error: Unable to get Synccard device info";
    QTest::newRow("model") << "orvena2 get synccard model_desc 0x0402" << "Error: Unable to get Synccard model description";
    QTest::newRow("modes") << "orvena2 get synccard number_of_modes" << "Error: Unable to get Synccard number of modes";
    QTest::newRow("active mode") << "orvena2 get synccard active_mode" << "Error: Unable to get Synccard active mode";
}

void TestSynccard::openingFailures()
{
    QFETCH(QString, command);
    QFETCH(QString, text);
    SyncRig rig;
    QVERIFY(rig.start(1, 22));
    // Lines sent whole fail only without a reply (the link's time-out).
    if (command.endsWith("active_mode")) {
        QVERIFY(rig.sim.fault("silence @ " + command));
    } else {
        // The sim answers this one command with an error reply, so the dialog sees a failure at
        // that point of the opening.
        QVERIFY(rig.sim.fault("error orvena2 err -2 \"unknown parameter\" @ " + command));
    }
    // A failed opening returns -1, leaves the dialog hidden and reports the matching event text.
    QCOMPARE(rig.open(), -1);
    QVERIFY(!rig.dlg->isVisible());
    QVERIFY(rig.events.texts().contains(text));
}

void TestSynccard::detailFallbacks()
{
    SyncRig rig;
    QVERIFY(rig.start(1, 22, kDirect));
    // Each of these reads fails with an error reply, so the dialog falls back to defaults.
    for (const char *p : {"max_internal_frequency d01", "internal_frequency d01", "max_output_delay d01",
                          "output_delay d01 ch02", "output_during_idle d01 ch01"})
        QVERIFY(rig.sim.fault(QStringLiteral("error orvena2 err -2 \"x\" @ orvena2 get synccard %1").arg(p)));
    rig.open([&] {
        auto &ui = rig.dlg->ui;
        // The fallbacks are 60 Hz as both maximum and value, 300000.0 as the delay maximum, a
        // delay of 0 for ch02 and an unchecked idle box for ch01.
        QCOMPARE(ui.doubleSpinBox_frequency->maximum(), 60.0);
        QCOMPARE(ui.doubleSpinBox_frequency->value(), 60.0);
        QCOMPARE(column(ui.tableWidget_channels, 3).value(0), QStringLiteral("300000.0"));
        QCOMPARE(column(ui.tableWidget_channels, 1), QStringList({"0", "0", "1200"}));
        QCOMPARE(ui.tableWidget_channels->item(0, 2)->checkState(), Qt::Unchecked);
    });
    // Events come in the order of the opening's reads, so ch01's idle read fails before ch02's
    // delay read.
    QCOMPARE(rig.events.texts(), QStringList({"Error: Unable to get maximum internal frequency from synccard 1",
                                              "Error: Unable to get internal frequency from synccard 1",
                                              "Error: Unable to get max output delay from synccard 1",
                                              "Error: Unable to get infomation output during idle from synccard 1 channel ch01",
                                              "Error: Unable to get output delay from synccard 1 channel ch02"}));
    // An external source without its divisor: 1 of at most 1.
    SyncRig ext;
    QVERIFY(ext.start(1, 22, {{"synccard active_mode", "none"}, {"synccard source d01", "video"}}));
    QVERIFY(ext.sim.fault("error orvena2 err -2 \"x\" @ orvena2 get synccard external_divisor d01"));
    QVERIFY(ext.sim.fault("error orvena2 err -2 \"x\" @ orvena2 get synccard max_external_divisor d01 video"));
    ext.open([&] {
        // Without a divisor or a maximum, the spin box shows 1 and stays disabled.
        QCOMPARE(ext.dlg->ui.spinBox_externalDivisor->value(), 1);
        QVERIFY(!ext.dlg->ui.spinBox_externalDivisor->isEnabled());
    });
    QCOMPARE(ext.events.texts(), QStringList({"Error: Unable to get external divisor from synccard 1",
                                              "Error: Unable to get maximum external divisor from synccard 1 with video"}));
}

void TestSynccard::delegateLimits()
{
    // One row, whose column 1 holds the delay and column 3 its maximum.
    QStandardItemModel model(1, 4);
    model.setData(model.index(0, 1), "500");
    model.setData(model.index(0, 3), "16000.0");
    DoubleSpinboxDelegate delegate;
    QWidget parent;
    // The editor takes its bounds from the same row: from 0 up to the value in column 3.
    QWidget *editor = delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 1));
    auto *box = qobject_cast<QDoubleSpinBox *>(editor);
    QVERIFY(box);
    delegate.setEditorData(box, model.index(0, 1));
    QCOMPARE(box->minimum(), 0.0);
    QCOMPARE(box->maximum(), 16000.0);
    QCOMPARE(box->singleStep(), 100.0);
    QCOMPARE(box->decimals(), 0);
    QCOMPARE(box->value(), 500.0);
    box->stepBy(1);
    // stepBy(1) adds the single step of 100, giving 600. Adding 20000 more overshoots, so the box
    // clamps to 16000, which the delegate writes back without decimals.
    box->setValue(box->value() + 20000);   // clamped to the row's maximum
    delegate.setModelData(box, &model, model.index(0, 1));
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("16000"));
}

void TestSynccard::idleBoxesFollowCardD01()
{
    for (bool d01Fixed : {true, false}) {
        SyncRig rig;
        // The default cards put model 0x0301 in d01; the swapped setup gives d01 model 0x0402.
        const Params p = d01Fixed ? kDirect
                                  : Params{{"synccard active_mode", "none"},
                                           {"synccard synccard d01", "0x0402 1"},
                                           {"synccard synccard d02", "0x0301 2"}};
        QVERIFY(rig.start(1, 22, p));
        rig.open([&] {
            const QTableWidgetItem *idle = rig.dlg->ui.tableWidget_channels->item(0, 2);
            // Of these two setups, only the swapped one makes the idle box checkable, and the box
            // is enabled in both.
            QCOMPARE(bool(idle->flags() & Qt::ItemIsUserCheckable), !d01Fixed);
            QVERIFY(idle->flags() & Qt::ItemIsEnabled);
        });
    }
}

void TestSynccard::inputFrequencyPoll()
{
    SyncRig rig;
    QVERIFY(rig.start(1, 22));
    struct Case {
        const char *has;
        const char *value;
        const char *source;
        const char *frequency;
    };
    // Each case maps a sim reply to the expected labels. A quoted frequency text is joined with
    // the words after it. Without input-frequency support, the source label explains this and the
    // frequency label stays empty.
    const Case cases[] = {{"yes", "video 50.000", "video", "50.000"},
                          {"yes", "ttl - \"no signal\" here", "ttl", "no signal here"},
                          {"no", "video 50.000", "automatic input detection not supported", ""}};
    for (const Case &c : cases) {
        QVERIFY(rig.sim.setParam("synccard has_input_frequency", c.has));
        QVERIFY(rig.sim.setParam("sim synccard input_frequency internal", c.value));
        // Called directly, without waiting for the dialog's timer.
        rig.dlg->poll_input_frequency();
        QCOMPARE(rig.dlg->ui.label_inputSource->text(), QString::fromLatin1(c.source));
        QCOMPARE(rig.dlg->ui.label_inputFrequency->text(), QString::fromLatin1(c.frequency));
    }
    QVERIFY(rig.sim.setParam("synccard has_input_frequency", "yes"));
    QVERIFY(rig.sim.fault("error orvena2 err -2 \"x\" @ orvena2 get synccard input_frequency"));
    // A failed poll clears the source label and raises exactly one event.
    rig.dlg->poll_input_frequency();
    QCOMPARE(rig.dlg->ui.label_inputSource->text(), QString());
    QCOMPARE(rig.events.texts(), QStringList({"Error: Unable to get Synccard input frequency"}));
}

void TestSynccard::serialWords()
{
    SyncRig rig;
    QVERIFY(rig.start(1, 22, {{"synccard synccard d01", "0x0301 A17"}, {"synccard synccard d02", "0x0402 00"}}));
    rig.open([&] { QCOMPARE(column(rig.dlg->ui.tableWidget_synccards, 1), QStringList({"-", "A17"})); });
    // A model word with a control character is not sent back: the opening ends as a failed description.
    SyncRig bad;
    // A tab inside d02's model word.
    QVERIFY(bad.start(1, 22, {{"synccard synccard d02", "0x04\t02 5"}}));
    QCOMPARE(bad.open(), -1);
    QVERIFY(bad.lines().filter("model_desc 0x04").isEmpty());
    QCOMPARE(bad.events.texts(), QStringList({"Error: Unable to get Synccard model description"}));
}

void TestSynccard::moduleElements()
{
    SyncRig rig;
    QVERIFY(rig.start(1, 22));
    registerModuleTypes();
    SynccardSettingsModule module;
    QCOMPARE(module.get_module_name(), QStringLiteral("GUI Synccard Settings"));
    QCOMPARE(module.get_module_version(), QStringLiteral("v1.2.3"));
    QWidget window;
    // The module receives the link, the parent, the versions and the observer flag as named
    // parameters; an unrelated parameter holding a null widget is also passed.
    module.set_param("CommandManager", QVariant::fromValue<IOManager *>(rig.io.get()));
    module.set_param("ModuleParent", QVariant::fromValue<QWidget *>(&window));
    module.set_param("BackendVersions", QVariant::fromValue<BackendVersions *>(&rig.versions));
    module.set_param("ObserverMode", true);
    module.set_param("Other", QVariant::fromValue<QWidget *>(nullptr));
    QCOMPARE(module.parentWidget, &window);
    const QList<_GuiElement *> first = module.get_gui_elements();
    // A second call returns the same element list instead of building new elements.
    QCOMPARE(module.get_gui_elements(), first);
    QCOMPARE(first.size(), 1);
    const _GuiElement *e = first.first();
    QCOMPARE(e->action->text(), QStringLiteral("&Synccard"));
    QCOMPARE(e->action->shortcut(), QKeySequence(QStringLiteral("Shift+F7")));
    QCOMPARE(e->action->statusTip(), QStringLiteral("Change Synccard settings"));
    QCOMPARE(e->menu_name, QStringLiteral("&Settings"));
    QCOMPARE(e->menu_position, 520);
    QCOMPARE(e->menu_order, 200);
    QCOMPARE(e->enabled_during_measurement, 0);
    QVERIFY(qobject_cast<SynccardDialog *>(e->widget));
    QVERIFY(!e->widget->isVisible());
    QCOMPARE(module.findChildren<QAction *>().size(), 1);
    QCOMPARE(window.findChildren<SynccardDialog *>().size(), 1);
    // Building the element and its dialog sends nothing to the sim.
    QCOMPARE(rig.lines(), QStringList());
    module.exit_module();
    // exit_module removes the dialog from the parent window, and calling it again leaves the
    // element list empty.
    QVERIFY(window.findChildren<SynccardDialog *>().isEmpty());
    module.exit_module();
    QVERIFY(module.guiElements.isEmpty());
}

QTEST_MAIN(TestSynccard)
#include "tst_synccard.moc"
