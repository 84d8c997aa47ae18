/*
 * Tests the radio info dialog, its busy dialog and its module against the sim of the Controller
 * link. RadioRig starts the link at a chosen Controller version with parameter overrides and
 * builds the dialog on it; open runs the dialog and calls a callback while it is shown. Each test
 * compares the command lines the sim logged, the table cells and the event texts with what it
 * expects. fullRefresh and its helpers spell out the query order for the sim's default two
 * transceivers and three devices.
 */
#include <QtTest>

#include <QAction>

#include "ControllerNames.h"
#include "DialogRun.h"
#include "EndlessProgressDlg.h"
#include "ModuleParams.h"
#include "RadioComDlg.h"
#include "RadioComModule.h"
#include "SimLinkRig.h"

namespace {

using Params = QList<QPair<QString, QString>>;

// The dialog is given the rig's io, main window and versions, so it is made only after the link is
// up.
class RadioRig : public SimLinkRig
{
public:
    std::unique_ptr<RadioComDlg> dlg;
    // Destroys the dialog before the base rig and its link.
    ~RadioRig() override { dlg.reset(); }

    // When startLink fails, no dialog is made and the caller's QVERIFY stops the test.
    bool start(int major, int minor, const Params &params = {})
    {
        if (!startLink(major, minor, params))
            return false;
        dlg = std::make_unique<RadioComDlg>(io.get(), &mainWindow, &versions);
        return true;
    }
    int open(const std::function<void()> &whileOpen = {})
    {
        return runUpdateAndExec(dlg.get(), whileOpen);
    }
    // Calls a slot by name through the meta-object, so private slots such as onTimer or the apply
    // handler run at once instead of on a timer or a click.
    void invoke(const char *slot) { QMetaObject::invokeMethod(dlg.get(), slot); }
};

QStringList column(const QTableWidget *t, int c)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << (t->item(r, c) ? t->item(r, c)->text() : QString());
    return out;
}

// identity is three space-separated words: the description query takes the first two, while
// version and presence take the whole identity. n is written after "d0", so it must stay one
// digit.
QStringList transceiverQueries(int n, const QString &identity)
{
    const QStringList w = identity.split(' ');
    return {QStringLiteral("orvena2 get bexwpan transceiver d0%1").arg(n),
            "orvena2 get bexwpan transceiver_model_desc " + w[0] + ' ' + w[1],
            "orvena2 get bexwpan transceiver_version " + identity,
            "orvena2 get bexwpan transceiver_present " + identity};
}

// Follows the same pattern for devices, with a free query between version and presence.
QStringList deviceQueries(int n, const QString &identity)
{
    const QStringList w = identity.split(' ');
    return {QStringLiteral("orvena2 get bexwpan device d0%1").arg(n),
            "orvena2 get bexwpan device_model_desc " + w[0] + ' ' + w[1],
            "orvena2 get bexwpan device_version " + identity,
            "orvena2 get bexwpan device_free " + identity,
            "orvena2 get bexwpan device_present " + identity};
}

// The order is the transceiver count, each transceiver's queries, the radio query, the device
// count, then each device's queries, as the sim's defaults make the dialog send them.
QStringList fullRefresh()
{
    QStringList l = {"orvena2 get bexwpan number_of_transceivers"};
    l << transceiverQueries(1, "0x1915 0x0101 2231") << transceiverQueries(2, "0x1915 0x0102 17");
    l << "orvena2 get bexwpan radio" << "orvena2 get bexwpan number_of_devices";
    l << deviceQueries(1, "0x1915 0x0201 12345") << deviceQueries(2, "0x1915 0x0202 58")
      << deviceQueries(3, "0x1915 0x0201 803");
    return l;
}

} // namespace

class TestRadio : public QObject
{
    Q_OBJECT

private slots:
    void openingSequence();
    void rows();
    void identityFailureLeavesRowEmpty();
    void failuresNameTheTransceiverAsWritten_data();
    void failuresNameTheTransceiverAsWritten();
    void channelList_data();
    void channelList();
    void applyOnCurrentChannelSendsNothing();
    void applyWaitsForTheChannel();
    void busyDialogEnds_data();
    void busyDialogEnds();
    void pollRefreshesOnYesOnly();
    void unavailable_data();
    void unavailable();
    void locked();
    void details();
    void columnWidthsFollowResize();
    void moduleElements();
};

void TestRadio::openingSequence()
{
    RadioRig rig;
    QVERIFY(rig.start(1, 17));
    QStringList seen;
    rig.open([&] {
        seen = rig.lines();
        // Polling runs while the dialog is open and is stopped again once it closes.
        QVERIFY(rig.dlg->pollTimer->isActive());
        QCOMPARE(rig.dlg->ui.lbl_channelNumber_2->text(), QStringLiteral("17"));
        QCOMPARE(rig.dlg->ui.lbl_panId_2->text(), QStringLiteral("1A2B"));
    });
    // On opening, the dialog asks for availability, then the current channel, then the full
    // refresh, then whether the config may be changed.
    QStringList expected = {"orvena2 get bexwpan available", "orvena2 get bexwpan radio_channel"};
    expected << fullRefresh() << "orvena2 get config is_changeable";
    QCOMPARE(seen, expected);
    QVERIFY(!rig.dlg->pollTimer->isActive());
    QVERIFY(rig.events.texts().isEmpty());
}

void TestRadio::rows()
{
    RadioRig rig;
    // Overrides the second transceiver's identity and answers. Version 0.0.0 or V0.0.0 shows as
    // blank, an unknown presence text is shown as given, and the quotes around a description are
    // dropped.
    QVERIFY(rig.start(1, 17, {{"bexwpan transceiver d02", "0x1915 0x0102 7"},
                              {"bexwpan transceiver_version 0x1915 0x0102 7", "0.0.0"},
                              {"bexwpan transceiver_present 0x1915 0x0102 7", "maybe"},
                              {"bexwpan transceiver_model_desc 0x1915 0x0102", "\"PCIe\""},
                              {"bexwpan device_version 0x1915 0x0202 58", "V0.0.0"}}));
    rig.open([&] {
        const QTableWidget *t = rig.dlg->ui.tableWidgetTransceivers;
        // The hidden first column joins the product word without its 0x to the serial padded to
        // five digits: 0x0101 and 2231 give 0x010102231.
        QCOMPARE(column(t, 0), QStringList({"0x010102231", "0x010200007"}));
        QCOMPARE(column(t, 1), QStringList({"Radio transceiver USB", "PCIe"}));
        QCOMPARE(column(t, 2), QStringList({"02231", "00007"}));
        QCOMPARE(column(t, 3), QStringList({"v2.1.4", ""}));
        QCOMPARE(column(t, 4), QStringList({"yes", "maybe"}));
        QVERIFY(t->isColumnHidden(0));
        QCOMPARE(int(t->item(1, 2)->textAlignment()), int(Qt::AlignCenter));
        const QTableWidget *d = rig.dlg->ui.tableWidgetDevices;
        // Devices come out sorted by that key (0x020100803, then 0x020112345, then 0x020200058),
        // not in query order.
        QCOMPARE(column(d, 2), QStringList({"00803", "12345", "00058"}));
        QCOMPARE(column(d, 3), QStringList({"v1.2.8", "v1.3.0", ""}));
        QCOMPARE(column(d, 4), QStringList({"yes", "no", "yes"}));
        QCOMPARE(column(d, 5), QStringList({"yes", "yes", "no"}));
        QCOMPARE(d->rowHeight(0), 20);
    });
}

void TestRadio::identityFailureLeavesRowEmpty()
{
    RadioRig rig;
    QVERIFY(rig.start(1, 17));
    // The d02 identity query fails: the row remains but stays blank, one event names device d2,
    // and the later queries for that device are never sent.
    QVERIFY(rig.sim.fault("error orvena2 err -2 \"x\" @ orvena2 get bexwpan device d02"));
    rig.open([&] {
        const QTableWidget *d = rig.dlg->ui.tableWidgetDevices;
        QCOMPARE(d->rowCount(), 3);
        QCOMPARE(column(d, 2), QStringList({"00803", "12345", ""}));
    });
    QCOMPARE(rig.events.texts(), QStringList({"Error: Unable to get info from device d2"}));
    QVERIFY(rig.lines().filter("device_model_desc 0x1915 0x0202").isEmpty());
}

void TestRadio::failuresNameTheTransceiverAsWritten_data()
{
    addControllerNameRows();
}

// A model word the Controller knows nothing more of: every event line quotes it as written.
void TestRadio::failuresNameTheTransceiverAsWritten()
{
    // The sim knows only d02's identity, so the description, version and presence queries all
    // fail. The description event quotes the first two words; the others quote the full identity.
    QFETCH(QString, name);
    RadioRig rig;
    QVERIFY(rig.start(1, 17, {{"bexwpan transceiver d02", "0x1915 " + name + " 17"}}));
    rig.open();
    QCOMPARE(rig.events.texts(), (QStringList{"Error: Unable to get description of transceiver 0x1915 " + name,
                                              "Error: Unable to get version of transceiver 0x1915 " + name + " 17",
                                              "Error: Unable to get info is present of transceiver 0x1915 " + name
                                                  + " 17"}));
}

// minor is the Controller's 1.x version, channel is the sim's current channel, and current is the
// combo text expected. Before 1.5 there is no list. A channel outside the list shows nothing until
// 1.17; from then on it shows auto and apply is offered. A listed channel is selected and apply
// stays off.
void TestRadio::channelList_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("apply");
    QTest::newRow("1.4 21: no list") << 4 << "21" << QString() << false;
    QTest::newRow("1.16 0") << 16 << "0" << QString() << false;
    QTest::newRow("1.16 21") << 16 << "21" << "21" << false;
    QTest::newRow("1.16 25") << 16 << "25" << QString() << false;
    QTest::newRow("1.17 0") << 17 << "0" << "auto" << true;
    QTest::newRow("1.17 21") << 17 << "21" << "21" << false;
    QTest::newRow("1.17 25") << 17 << "25" << "auto" << true;
}

void TestRadio::channelList()
{
    QFETCH(int, minor);
    QFETCH(QString, channel);
    QFETCH(QString, current);
    QFETCH(bool, apply);
    RadioRig rig;
    QVERIFY(rig.start(1, minor, {{"bexwpan radio", channel + " 0x1A2B"}}));
    rig.open([&] {
        QComboBox *combo = rig.dlg->ui.comboBox_channelNumber;
        if (minor < 5) {
            QCOMPARE(combo->count(), 0);
            QVERIFY(!combo->isEnabled());
            QVERIFY(!rig.dlg->ui.label_detailsChannelno->isEnabled());
            QCOMPARE(rig.dlg->ui.lbl_channelNumber_2->text(), channel);
            QCOMPARE(rig.dlg->ui.tableWidgetDevices->rowCount(), 3);
        } else {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i) + '=' + combo->itemData(i).toString();
            // auto carries -1 from 1.17 on and 0 before; the channels follow in ascending order.
            QCOMPARE(items, QStringList({minor >= 17 ? "auto=-1" : "auto=0", "13=13", "17=17", "18=18", "21=21",
                                         "22=22", "23=23", "24=24", "26=26"}));
        }
        QCOMPARE(combo->currentText(), current);
        QCOMPARE(rig.dlg->ui.pushButton_apply->isEnabled(), apply);
    });
}

void TestRadio::applyOnCurrentChannelSendsNothing()
{
    RadioRig rig;
    QVERIFY(rig.start(1, 17, {{"bexwpan radio", "21 0x1A2B"}}));
    rig.open([&] {
        rig.sim.clearLog();
        rig.invoke("on_pushButton_apply_clicked");
    });
    // Applying the channel already set only re-reads it; no set is sent.
    QCOMPARE(rig.lines(), QStringList({"orvena2 get bexwpan radio_channel"}));
}

void TestRadio::applyWaitsForTheChannel()
{
    RadioRig rig;
    QVERIFY(rig.start(1, 17));
    // pollingDuring starts true, so the check fails unless the 300 ms shot ran while apply was
    // still busy.
    bool pollingDuring = true, pollingAfter = false;
    QString shown;
    rig.open([&] {
        // Details must be shown first, since the channel combo stays hidden until then.
        rig.dlg->ui.pushButton_details->click();
        QComboBox *combo = rig.dlg->ui.comboBox_channelNumber;
        combo->setCurrentIndex(combo->findData(13));
        QVERIFY(rig.dlg->ui.pushButton_apply->isEnabled());
        rig.sim.clearLog();
        QTimer::singleShot(300, [&] { pollingDuring = rig.dlg->pollTimer->isActive(); });
        rig.dlg->ui.pushButton_apply->click();
        pollingAfter = rig.dlg->pollTimer->isActive();
        shown = rig.dlg->ui.lbl_channelNumber_2->text();
    });
    // Apply reads the channel, sets 13, polls the channel four times here, then reads the radio
    // again for the label.
    QCOMPARE(rig.lines(), QStringList({"orvena2 get bexwpan radio_channel", "orvena2 set bexwpan radio_channel 13",
                                       "orvena2 get bexwpan radio_channel", "orvena2 get bexwpan radio_channel",
                                       "orvena2 get bexwpan radio_channel", "orvena2 get bexwpan radio_channel",
                                       "orvena2 get bexwpan radio"}));
    QVERIFY(!pollingDuring);
    QVERIFY(pollingAfter);
    QCOMPARE(shown, QStringLiteral("13"));
    QCOMPARE(rig.sim.param("bexwpan radio"), QStringLiteral("13 0x1A2B"));
}

void TestRadio::busyDialogEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    // A -1 poll answer accepts the busy dialog at once. Escape rejects it, including after three
    // failed polls have each been reported.
    QTest::newRow("-1 ends it at once") << "minus" << int(QDialog::Accepted);
    QTest::newRow("Escape") << "escape" << int(QDialog::Rejected);
    QTest::newRow("failing polls") << "fail" << int(QDialog::Rejected);
}

void TestRadio::busyDialogEnds()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    RadioRig rig;
    QVERIFY(rig.start(1, 17, {{"sim bexwpan channel_polls", "1000"}}));
    QCOMPARE(rig.io->set_par("bexwpan radio_channel 22"), 0);   // the sim now answers 0
    rig.sim.clearLog();
    if (how == "minus")
        QVERIFY(rig.sim.fault("error orvena2 set bexwpan radio_channel -1 @ orvena2 get bexwpan radio_channel"));
    if (how == "fail")
        for (int i = 0; i < 3; ++i)
            QVERIFY(rig.sim.fault("error orvena2 err -2 \"x\" @ orvena2 get bexwpan radio_channel"));
    EndlessProgressDlg busy(rig.io.get(), &rig.mainWindow);
    QCOMPARE(busy.windowTitle(), QStringLiteral("Orvena2"));
    QCOMPARE(busy.ui.label_desc->text(), QStringLiteral("changing channel number"));
    QTimer escape;
    if (how != "minus") {
        // Escape after a poll, or once the three failing polls were reported.
        const int errors = how == "fail" ? 3 : 0;
        // Every 20 ms this checks for a visible dialog, at least one logged poll and, in the
        // failure row, all three events; it then stops itself and presses Escape.
        QObject::connect(&escape, &QTimer::timeout, &busy, [&, errors] {
            if (busy.isVisible() && rig.lines().size() >= 1 && rig.events.texts().size() >= errors) {
                escape.stop();
                QTest::keyClick(&busy, Qt::Key_Escape);
            }
        });
        escape.start(20);
    }
    QCOMPARE(busy.update_and_exec(), result);
    if (how == "minus")   // ended by the first poll: no second one
        QCOMPARE(rig.lines(), QStringList({"orvena2 get bexwpan radio_channel"}));
    if (how == "fail")
        QCOMPARE(rig.events.texts(), QStringList({"Error: Unable to get channel number", "Error: Unable to get channel number", "Error: Unable to get channel number"}));
}

// Each timer tick asks only whether devices changed. After the sim adds a device, the yes brings
// the full refresh plus the new d04's queries. A failed query gives one event and no refresh.
void TestRadio::pollRefreshesOnYesOnly()
{
    RadioRig rig;
    QVERIFY(rig.start(1, 17));
    rig.open([&] {
        rig.sim.clearLog();
        rig.invoke("onTimer");
        QCOMPARE(rig.lines(), QStringList({"orvena2 get bexwpan changed_devices"}));
        QCOMPARE(rig.sim.control("radio add_device 0x1915 0x0201 4242"), QStringLiteral("ok"));
        rig.sim.clearLog();
        rig.invoke("onTimer");
        QStringList expected = {"orvena2 get bexwpan changed_devices"};
        expected << fullRefresh() << deviceQueries(4, "0x1915 0x0201 4242");
        QCOMPARE(rig.lines(), expected);
        QCOMPARE(rig.dlg->ui.tableWidgetDevices->rowCount(), 4);
        rig.sim.clearLog();
        rig.invoke("onTimer");
        QCOMPARE(rig.lines(), QStringList({"orvena2 get bexwpan changed_devices"}));
        for (int i = 0; i < 2; ++i) {
            QVERIFY(rig.sim.fault("error orvena2 err -2 \"x\" @ orvena2 get bexwpan changed_devices"));
            rig.invoke("onTimer");
        }
    });
    QCOMPARE(rig.events.texts(), QStringList({"Error: Unable to get BEX Radio info device changed", "Error: Unable to get BEX Radio info device changed"}));
}

// When the radio is unavailable, both tables stay empty at 1.2; from 1.3 the transceivers are
// still listed.
void TestRadio::unavailable_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("rows");
    QTest::newRow("1.2: tables stay empty") << 2 << 0;
    QTest::newRow("1.3: tables filled") << 3 << 2;
}

void TestRadio::unavailable()
{
    QFETCH(int, minor);
    QFETCH(int, rows);
    RadioRig rig;
    QVERIFY(rig.start(1, minor, {{"bexwpan available", "no"}}));
    rig.open([&] {
        auto &ui = rig.dlg->ui;
        QVERIFY(ui.label_error->isVisible());
        QCOMPARE(ui.label_error->text(), QStringLiteral("<b><font color=red>BEX Radio is not available!</font></b>"));
        QVERIFY(!ui.pushButton_details->isEnabled());
        QCOMPARE(ui.comboBox_channelNumber->count(), 0);
        QVERIFY(!rig.dlg->pollTimer->isActive());
        QCOMPARE(ui.tableWidgetTransceivers->rowCount(), rows);
        QCOMPARE(ui.lbl_channelNumber_2->text(), QString());
    });
    // The filter also matches radio_channel, so neither the radio nor the channel is queried.
    QVERIFY(rig.lines().filter("bexwpan radio").isEmpty());
}

// At 1.9 a config password locks the dialog: details are disabled and the lock icon is shown, yet
// polling runs. At 1.8 the changeable query is not sent and details stay enabled.
void TestRadio::locked()
{
    RadioRig rig;
    QVERIFY(rig.start(1, 9));
    QCOMPARE(rig.io->set_par("config new_password 'pw'"), 0);
    rig.open([&] {
        QVERIFY(!rig.dlg->ui.pushButton_details->isEnabled());
        QCOMPARE(rig.dlg->windowIcon().pixmap(16).toImage(), rig.dlg->lockIcon.pixmap(16).toImage());
        QVERIFY(rig.dlg->pollTimer->isActive());
    });
    RadioRig older;
    QVERIFY(older.start(1, 8));
    older.open([&] { QVERIFY(older.dlg->ui.pushButton_details->isEnabled()); });
    QVERIFY(!older.lines().contains("orvena2 get config is_changeable"));
}

void TestRadio::details()
{
    RadioRig rig;
    QVERIFY(rig.start(1, 17));
    // Each opening starts with details hidden, even though the first opening closed with them
    // shown.
    for (int opening = 0; opening < 2; ++opening) {
        rig.open([&] {
            auto &ui = rig.dlg->ui;
            QVERIFY(ui.comboBox_channelNumber->isHidden());
            QCOMPARE(ui.pushButton_details->text(), QStringLiteral("Show &details"));
            ui.pushButton_details->click();
            QVERIFY(ui.comboBox_channelNumber->isVisible());
            QVERIFY(ui.pushButton_apply->isVisible());
            QCOMPARE(ui.pushButton_details->text(), QStringLiteral("Hide &details"));
            if (opening == 1) {
                ui.pushButton_details->click();
                QVERIFY(ui.comboBox_channelNumber->isHidden());
            }
        });
    }
}

void TestRadio::columnWidthsFollowResize()
{
    RadioRig rig;
    QVERIFY(rig.start(1, 17));
    rig.open([&] {
        rig.dlg->resize(900, 500);
        QCoreApplication::processEvents();
        const QTableWidget *d = rig.dlg->ui.tableWidgetDevices;
        // Widths are truncated fractions of the table width: 30 and 13 percent for device columns
        // 1 and 4, and 43 percent for transceiver column 1. An 800 wide table gives 240 for the
        // first.
        QCOMPARE(d->columnWidth(1), int(d->width() * 0.3));
        QCOMPARE(d->columnWidth(4), int(d->width() * 0.13));
        const QTableWidget *t = rig.dlg->ui.tableWidgetTransceivers;
        QCOMPARE(t->columnWidth(1), int(t->width() * 0.43));
    });
}

void TestRadio::moduleElements()
{
    RadioRig rig;
    QVERIFY(rig.start(1, 17));
    registerModuleTypes();
    RadioComModule module;
    QCOMPARE(module.get_module_name(), QStringLiteral("GUI BEX Radio info"));
    QCOMPARE(module.get_module_version(), QStringLiteral("v1.2.7"));
    // exit_module is called before any parameter is set, while nothing is built yet.
    module.exit_module();
    QWidget window;
    module.set_param("CommandManager", QVariant::fromValue<IOManager *>(rig.io.get()));
    module.set_param("ModuleParent", QVariant::fromValue<QWidget *>(&window));
    module.set_param("BackendVersions", QVariant::fromValue<BackendVersions *>(&rig.versions));
    module.set_param("ObserverMode", false);
    // An unknown key leaves parentWidget as the window.
    module.set_param("ModuleParentX", QVariant::fromValue<QWidget *>(nullptr));
    QCOMPARE(module.parentWidget, &window);
    const QList<_GuiElement *> first = module.get_gui_elements();
    QCOMPARE(module.get_gui_elements(), first);
    QCOMPARE(first.size(), 1);
    const _GuiElement *e = first.first();
    QCOMPARE(e->action->text(), QStringLiteral("BEX &Radio info"));
    QCOMPARE(e->action->statusTip(), QStringLiteral("Open the BEX Radio info dialog"));
    QCOMPARE(e->action->whatsThis(), QStringLiteral("Show the BEX Radio information"));
    QVERIFY(e->action->shortcut().isEmpty());
    QCOMPARE(e->menu_name, QStringLiteral("&Settings"));
    QCOMPARE(e->menu_position, 525);
    QCOMPARE(e->menu_order, 200);
    QCOMPARE(e->enabled_during_measurement, 0);
    QCOMPARE(module.findChildren<QAction *>().size(), 1);
    QCOMPARE(window.findChildren<RadioComDlg *>().size(), 1);
    // Building the element sends no command.
    QCOMPARE(rig.lines(), QStringList());
    // The first exit deletes the dialog; after the second, the element list is empty.
    module.exit_module();
    QVERIFY(window.findChildren<RadioComDlg *>().isEmpty());
    module.exit_module();
    QVERIFY(module.guiElements.isEmpty());
}

QTEST_MAIN(TestRadio)
#include "tst_radio.moc"
