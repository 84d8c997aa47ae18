// The Controller selection dialog against stand-in Controllers on loopback.
#include "DiscoveryTestSupport.h"
#include "ModalAnswerer.h"
#include "SimFixture.h"
#include "TrackboxSelection.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

class TestTrackboxSelection : public QObject
{
    Q_OBJECT

private:
    // Three fixtures started once in initTestCase and shared by every test; each answers as its
    // own Controller on its own address, so tests read their logs rather than restarting them.
    SimFixture kilo, lima, mike;

    // Each helper looks up a child widget of the dialog by object name; findChild yields null when
    // no child has that name.
    static QTableWidget *table(TrackboxSelection &d) { return d.findChild<QTableWidget *>("tableWidget"); }
    static QPushButton *button(TrackboxSelection &d, const char *name)
    {
        return d.findChild<QPushButton *>(name);
    }
    static QComboBox *subnets(TrackboxSelection &d) { return d.findChild<QComboBox *>("cb_fixSubnet"); }

    // Texts of one column over the rows the operator sees, top to bottom.
    static QStringList visibleColumn(TrackboxSelection &d, int column)
    {
        QStringList out;
        QTableWidget *t = table(d);
        for (int r = 0; r < t->rowCount(); ++r) {
            // Hidden rows such as the title row are skipped, and a cell without an item counts as
            // an empty string so message rows line up with data rows.
            if (!t->isRowHidden(r))
                out << (t->item(r, column) ? t->item(r, column)->text() : QString());
        }
        return out;
    }
    // Matches column 0 among visible rows and gives -1 when no visible row carries the name;
    // runModally relies on that -1 to wait until a scan has listed a Controller.
    static int rowOf(TrackboxSelection &d, const QString &name)
    {
        QTableWidget *t = table(d);
        for (int r = 0; r < t->rowCount(); ++r) {
            if (!t->isRowHidden(r) && t->item(r, 0) && t->item(r, 0)->text() == name)
                return r;
        }
        return -1;
    }
    static QStringList subnetEntries(TrackboxSelection &d)
    {
        QStringList out;
        for (int i = 0; i < subnets(d)->count(); ++i) {
            const QString text = subnets(d)->itemText(i);
            // Entries whose item data equals their text appear as plain text; a mismatch gets a
            // marker appended, so one QCOMPARE of the list checks both text and data.
            out << (subnets(d)->itemData(i).toString() == text ? text : text + " <data differs>");
        }
        return out;
    }

    // Records the four hand-over signals in the order they come.
    struct Handover {
        // Each entry is the signal's kind followed by its value, e.g. "port 50105", so one list
        // compare checks both order and values.
        QStringList log;
        void attach(TrackboxSelection &d)
        {
            QObject::connect(&d, &TrackboxSelection::trackbox_changed, [this](QString n) { log << "name " + n; });
            QObject::connect(&d, &TrackboxSelection::trackbox_changed_port,
                             [this](unsigned int p) { log << "port " + QString::number(p); });
            QObject::connect(&d, &TrackboxSelection::trackbox_changed_ip,
                             [this](unsigned int ip) { log << "ip " + QString::number(ip); });
            QObject::connect(&d, &TrackboxSelection::trackbox_changed_mac, [this](QString m) { log << "mac " + m; });
        }
    };

    // One /32 interface per fixture, so each subnet holds exactly one Controller and its broadcast
    // is the address itself.
    QList<LocalInterface> simInterfaces()
    {
        return {testInterface("t0", kilo.address() + "/32"), testInterface("t1", lima.address() + "/32"),
                testInterface("t2", mike.address() + "/32")};
    }

private slots:
    void initTestCase()
    {
        // Installed before anything else so that no dialog sees the machine's own interfaces; a
        // test that needs interfaces puts its own list in force with ScopedInterfaces, for that
        // test's scope only.
        LocalInterfaces::setProvider([]() { return QList<LocalInterface>(); });
        // A fixture that fails to start stops the whole test case with that fixture's error text.
        QVERIFY2(kilo.start(), qPrintable(kilo.lastError()));
        QVERIFY2(lima.start(), qPrintable(lima.lastError()));
        QVERIFY2(mike.start(), qPrintable(mike.lastError()));
        // kilo gets serial and MAC set but no version or access, lima and mike the reverse;
        // scanFillsTable expects the unset fields to show what each fixture reports on its own,
        // e.g. kilo's version v2.14.1.
        QVERIFY(kilo.setParam("system hostname", "kilo"));
        QVERIFY(kilo.setParam("system controller_serial", "5001"));
        QVERIFY(kilo.setParam("system ethernet_mac", "00:50:c2:00:05:01"));
        QVERIFY(lima.setParam("system hostname", "lima"));
        QVERIFY(lima.setParam("system version", "v2.2.0"));
        QVERIFY(lima.setParam("system access", "none"));
        QVERIFY(lima.setParam("system protocol_version", "v1.9"));
        // Only lima reports as slave, which is what makes the Cascaded System column shown in
        // scanFillsTable.
        QVERIFY(lima.setParam("system slave", "yes"));
        QVERIFY(mike.setParam("system hostname", "mike"));
        QVERIFY(mike.setParam("system version", "v2.10.5"));
        QVERIFY(mike.setParam("system access", "unknown"));
        QVERIFY(mike.setParam("system protocol_version", "v1.8"));
    }

    void init()
    {
        // Logs are cleared before every test so receivedLines sees only that test's queries.
        for (SimFixture *s : {&kilo, &lima, &mike})
            s->clearLog();
    }

    void addressHelpers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isIp");
        QTest::addColumn<bool>("lastAllowed");
        QTest::addColumn<quint32>("subnet");
        // Each row: the text, whether isIpAddress accepts it, whether isLastPartOfIpAllowed
        // accepts it, and the expected getIpSubnet result. The subnet values pack the parts one
        // per byte in order, with a missing or unreadable part as 0, e.g. "10..2.3" gives
        // 0x0A000203; only the first four parts count, so "10.1.2.3.4" gives 0x0A010203.
        QTest::newRow("address") << "127.0.0.1" << true << true << 0x7F000001u;
        QTest::newRow("white space") << " 10.1.2.3 " << true << true << 0u;
        // The last part must lie in 1..254, so 0 and 255 fail while 254 passes.
        QTest::newRow("last part 0") << "10.1.2.0" << true << false << 0x0A010200u;
        QTest::newRow("last part 254") << "10.1.2.254" << true << true << 0x0A0102FEu;
        QTest::newRow("last part 255") << "10.1.2.255" << true << false << 0x0A0102FFu;
        QTest::newRow("part above 255") << "10.1.2.256" << false << false << 0u;
        QTest::newRow("three parts") << "10.1.2" << false << false << 0x0A010200u;
        // isLastPartOfIpAllowed judges only the last part, so text that is no address can still
        // pass it, as the five parts, empty part and letters rows show.
        QTest::newRow("five parts") << "10.1.2.3.4" << false << true << 0x0A010203u;
        QTest::newRow("empty part") << "10..2.3" << false << true << 0x0A000203u;
        QTest::newRow("letters") << "10.x.2.3" << false << true << 0x0A000203u;
        QTest::newRow("all subnets") << "(all subnets)" << false << false << 0u;
    }

    void addressHelpers()
    {
        QFETCH(QString, text);
        QFETCH(bool, isIp);
        QFETCH(bool, lastAllowed);
        QFETCH(quint32, subnet);
        TrackboxSelection d;
        QCOMPARE(d.isIpAddress(text), isIp);
        QCOMPARE(d.isLastPartOfIpAllowed(text), lastAllowed);
        // The subnet value of the white space row is not compared.
        if (text != " 10.1.2.3 ")
            QCOMPARE(quint32(d.getIpSubnet(text)), subnet);
    }

    // "(all subnets)" first, then each interface broadcast once, loopback
    // interfaces and entries without a broadcast left out.
    void subnetList()
    {
        LocalInterface v6 = testInterface("v6", "10.9.8.1/24");
        v6.entries.first().broadcast = QHostAddress();
        ScopedInterfaces scope({testInterface("t0", "10.9.8.1/24"), testInterface("t1", "10.9.8.2/24"),
                                testInterface("lo", "127.0.0.1/8",
                                              QNetworkInterface::IsUp | QNetworkInterface::IsLoopBack),
                                v6, testInterface("t2", "172.16.0.1/16")});
        TrackboxSelection d;
        // Filling is an explicit call; every test here that reads subnet entries makes it first.
        d.fill_cb_fixSubnet();
        const QStringList expected{"(all subnets)", "10.9.8.255", "172.16.255.255"};
        QCOMPARE(subnetEntries(d), expected);
        QCOMPARE(subnets(d)->currentIndex(), 0);

        // A stored subnet is selected; a new address is added once.
        d.setFixSubnet("172.16.255.255");
        QCOMPARE(d.fixSubnet(), QString("172.16.255.255"));
        // Set twice so the second call must find the entry the first one added rather than add
        // another.
        d.setFixSubnet("10.20.30.255");
        d.setFixSubnet("10.20.30.255");
        QCOMPARE(subnetEntries(d), expected + QStringList{"10.20.30.255"});
        QCOMPARE(d.fixSubnet(), QString("10.20.30.255"));
        // Refilling keeps the choice and never doubles an entry.
        d.findAddSelectSubnet("10.9.8.255");
        d.fill_cb_fixSubnet();
        QCOMPARE(subnetEntries(d), expected);
        QCOMPARE(d.fixSubnet(), QString("10.9.8.255"));
        // Text that is no address selects the first entry and adds nothing.
        d.findAddSelectSubnet("somewhere");
        QCOMPARE(subnetEntries(d), expected);
        QCOMPARE(subnets(d)->currentIndex(), 0);
    }

    void scanFillsTable()
    {
        ScopedInterfaces scope(simInterfaces());
        TrackboxSelection d;
        // Mode 0 scans the subnets; mode 1, used in messages and specificController, asks one
        // given host.
        d.setTrackboxSelection(0);
        QCOMPARE(d.getTrackboxSelection(), 0);
        d.fill_cb_fixSubnet();
        // The update slot is called directly and the table is read right after, so the scan must
        // have finished when the call returns.
        d.on_pushButton_update_clicked();

        QTableWidget *t = table(d);
        QCOMPARE(t->rowCount(), 4);   // the hidden title row and three Controllers
        QCOMPARE(visibleColumn(d, 0), QStringList({"kilo", "lima", "mike"}));
        // lima and mike were given no serial in initTestCase, so both show the same value their
        // fixtures report by themselves.
        QCOMPARE(visibleColumn(d, 1), QStringList({"5001", "7351042", "7351042"}));
        QCOMPARE(visibleColumn(d, 2), QStringList({"full", "none", "unknown"}));
        QCOMPARE(visibleColumn(d, 3), QStringList({"v2.14.1", "v2.2.0", "v2.10.5"}));
        QCOMPARE(visibleColumn(d, 4), QStringList({QString::number(kilo.addressNum()),
                                                   QString::number(lima.addressNum()),
                                                   QString::number(mike.addressNum())}));
        QCOMPARE(visibleColumn(d, 5), QStringList({kilo.address(), lima.address(), mike.address()}));
        // Every fixture answers on port 50105, the value the port signal later carries.
        QCOMPARE(visibleColumn(d, 6), QStringList({"50105", "50105", "50105"}));
        QCOMPARE(visibleColumn(d, 7), QStringList({"", "slave", ""}));
        // mike shows "unknown" for the MAC address, and the same text reaches the MAC signal in
        // connectRuleAndHandover.
        QCOMPARE(visibleColumn(d, 8), QStringList({"00:50:c2:00:05:01", "00:50:c2:5d:10:2a", "unknown"}));
        // Shown: name, serial, access, version, IP and, with a slave listed, Cascaded System.
        QList<bool> hidden;
        for (int c = 0; c < 9; ++c)
            hidden << t->isColumnHidden(c);
        // Columns 4, 6 and 8 hold the numeric address, port and MAC used for the hand-over and
        // stay hidden; column 7 shows here because lima is a slave, whereas messages expects it
        // hidden.
        QCOMPARE(hidden, (QList<bool>{false, false, false, false, true, false, true, false, true}));
        // A fresh scan sorts by name, ascending.
        QCOMPARE(t->horizontalHeader()->sortIndicatorSection(), 0);
        QCOMPARE(t->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

        // A Controller without access is greyed out.
        const QColor grey = d.palette().color(QPalette::Disabled, QPalette::Text);
        // lima reports access "none", and its name cell takes the disabled text colour of the
        // dialog's palette.
        QCOMPARE(t->item(rowOf(d, "lima"), 0)->foreground().color(), grey);
        QVERIFY(t->selectedItems().isEmpty());
        // With no row selected Connect stays disabled.
        QVERIFY(!button(d, "pushButton_connect")->isEnabled());
    }

    // Connect is allowed for any access but none; the four signals follow in
    // the order name, port, address, MAC address.
    void connectRuleAndHandover()
    {
        ScopedInterfaces scope(simInterfaces());
        TrackboxSelection d;
        d.setTrackboxSelection(0);
        d.on_pushButton_update_clicked();
        QTableWidget *t = table(d);
        QPushButton *connectButton = button(d, "pushButton_connect");
        Handover h;
        h.attach(d);

        // lima with access "none" keeps Connect disabled; mike with access "unknown" enables it.
        t->selectRow(rowOf(d, "lima"));
        QVERIFY(!connectButton->isEnabled());
        t->selectRow(rowOf(d, "mike"));
        QVERIFY(connectButton->isEnabled());

        // A double click on a Controller without access does nothing.
        d.on_tableWidget_doubleClicked(t->model()->index(rowOf(d, "lima"), 0));
        QVERIFY(h.log.isEmpty());

        t->selectRow(rowOf(d, "kilo"));
        QVERIFY(connectButton->isEnabled());
        // A real click goes through the dialog's button wiring: the signals come as name, port,
        // address, MAC, and then the dialog accepts.
        connectButton->click();
        QCOMPARE(h.log, QStringList({"name kilo", "port 50105", "ip " + QString::number(kilo.addressNum()),
                                     "mac 00:50:c2:00:05:01"}));
        QCOMPARE(d.result(), int(QDialog::Accepted));

        // Double click: the clicked row's Controller.
        h.log.clear();
        t->selectRow(rowOf(d, "kilo"));
        // The signal is emitted rather than the slot called so the table's own wiring is used; the
        // index points at mike while kilo stays selected, and the hand-over follows the clicked
        // index, not the selection.
        emit t->doubleClicked(t->model()->index(rowOf(d, "mike"), 3));
        QCOMPARE(h.log, QStringList({"name mike", "port 50105", "ip " + QString::number(mike.addressNum()),
                                     "mac unknown"}));
    }

    void sorting()
    {
        ScopedInterfaces scope(simInterfaces());
        TrackboxSelection d;
        d.setTrackboxSelection(0);
        d.on_pushButton_update_clicked();
        QHeaderView *header = table(d)->horizontalHeader();

        // The table already sorts by name ascending, so the first click on that header turns it to
        // descending.
        emit header->sectionClicked(0);
        QCOMPARE(visibleColumn(d, 0), QStringList({"mike", "lima", "kilo"}));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        emit header->sectionClicked(0);
        QCOMPARE(visibleColumn(d, 0), QStringList({"kilo", "lima", "mike"}));
        // This click turns column 0 back to descending; clicking column 3 next still starts
        // ascending, as a new column does.
        emit header->sectionClicked(0);
        emit header->sectionClicked(3);
        // Versions sort as text, not as numbers: at the fourth character "1" comes before "2", so
        // v2.10.5 and v2.14.1 precede v2.2.0.
        QCOMPARE(visibleColumn(d, 3), QStringList({"v2.10.5", "v2.14.1", "v2.2.0"}));
        QCOMPARE(header->sortIndicatorSection(), 3);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

        // The next update keeps column and order; the title row stays hidden.
        d.on_pushButton_update_clicked();
        // Sorted by column 3 ascending, the rows become mike (v2.10.5), kilo (v2.14.1), lima
        // (v2.2.0).
        QCOMPARE(visibleColumn(d, 0), QStringList({"mike", "kilo", "lima"}));
        QCOMPARE(header->sortIndicatorSection(), 3);
        QCOMPARE(table(d)->rowCount(), 4);
    }

    void messages_data()
    {
        // Each row: the mode, the host for the specific mode, the texts expected in column 0, and
        // the texts of message boxes shown while updating.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("boxes");
        // The address ending in .9 is the only interface messages installs, and no Controller is
        // expected to answer there.
        const QString silent = processSubnet() + ".9";
        QTest::newRow("scan, nothing answers")
            << 0 << QString() << QStringList{"no Controller found", "possibly blocked by the firewall",
                                             "or no Controller in subnet"}
            << QStringList();
        QTest::newRow("specific, silent address")
            << 1 << silent << QStringList{"no connection to Controller"} << QStringList();
        QTest::newRow("specific, nothing to resolve")
            << 1 << QString() << QStringList{"cannot resolve hostname / IP adress"} << QStringList();
        // An address ending in 0 or 255 gives a range warning box and is still asked, ending in
        // "no connection to Controller".
        QTest::newRow("specific, address ending in 0")
            << 1 << processSubnet() + ".0" << QStringList{"no connection to Controller"}
            << QStringList{"Last part of IP address is not in the range [1..254]"};
        QTest::newRow("specific, address ending in 255")
            << 1 << processSubnet() + ".255" << QStringList{"no connection to Controller"}
            << QStringList{"Last part of IP address is not in the range [1..254]"};
    }

    void messages()
    {
        QFETCH(int, mode);
        QFETCH(QString, host);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, boxes);
        ScopedInterfaces scope({testInterface("t0", processSubnet() + ".9/32")});
        // The answerer clicks OK on any message box so a warning does not block the update, and
        // records each box's text.
        ModalAnswerer answerer;
        answerer.setFallback("OK");
        TrackboxSelection d;
        d.setFixHostname(host);
        // Choosing the specific mode runs an update by itself.
        d.setTrackboxSelection(mode);
        if (mode == 0)
            d.on_pushButton_update_clicked();
        QCOMPARE(visibleColumn(d, 0), rows);
        // Message rows carry text in column 0 only; every other column must be empty over the same
        // number of rows.
        QStringList empty;
        for (int i = 0; i < rows.size(); ++i)
            empty << QString();
        for (int c = 1; c < 9; ++c)
            QCOMPARE(visibleColumn(d, c), empty);
        // No slave answered, so the Cascaded System column stays hidden.
        QVERIFY(table(d)->isColumnHidden(7));
        QCOMPARE(answerer.texts(), boxes);
        // Even a selected message row must leave Connect disabled, and a double click on it must
        // emit nothing.
        table(d)->selectRow(0);
        QVERIFY(!button(d, "pushButton_connect")->isEnabled());
        Handover h;
        h.attach(d);
        d.on_tableWidget_doubleClicked(table(d)->model()->index(0, 0));
        QVERIFY(h.log.isEmpty());
    }

    void specificController()
    {
        ModalAnswerer answerer;
        answerer.setFallback("OK");
        TrackboxSelection d;
        d.setFixHostname(kilo.address());
        d.setTrackboxSelection(1);
        QCOMPARE(d.getTrackboxSelection(), 1);
        QCOMPARE(d.fixHostname(), kilo.address());
        QCOMPARE(visibleColumn(d, 0), QStringList{"kilo"});
        QCOMPARE(visibleColumn(d, 8), QStringList{"00:50:c2:00:05:01"});
        // The specific mode sends exactly these six queries over UDP, in this order, to the one
        // address given.
        QCOMPARE(kilo.receivedLines("udp"),
                 QStringList({"orvena2 get system version", "orvena2 get system hostname",
                              "orvena2 get system controller_serial", "orvena2 get system protocol_version",
                              "orvena2 get system access", "orvena2 get system ethernet_mac"}));
        // Reaching a Controller shows no message box.
        QVERIFY(answerer.texts().isEmpty());

        // An unresolvable entry: the box first, then the update all the same.
        QLineEdit *field = d.findChild<QLineEdit *>("txt_fixHostnameOrIp");
        // Clearing the field and finishing the edit gives a warning box and then still runs the
        // update, which ends in the resolve message.
        field->clear();
        d.on_txt_fixHostnameOrIp_editingFinished();
        QCOMPARE(answerer.texts(), QStringList{"Please enter a valid hostname or IP address of the Controller"});
        QCOMPARE(visibleColumn(d, 0), QStringList{"cannot resolve hostname / IP adress"});

        // Back to scanning is a toggle too: it updates.
        ScopedInterfaces scope({testInterface("t0", lima.address() + "/32")});
        d.setTrackboxSelection(0);
        QCOMPARE(visibleColumn(d, 0), QStringList{"lima"});
    }

    // Return in the subnet field scans that subnet once, then adds and
    // selects it; text that is no address scans everything and adds nothing.
    void returnInSubnetField()
    {
        // Only kilo's address is an interface here, so a scan of all subnets finds kilo alone and
        // any row for mike must come from the typed address.
        ScopedInterfaces scope({testInterface("t0", kilo.address() + "/32")});
        TrackboxSelection d;
        d.fill_cb_fixSubnet();
        d.setTrackboxSelection(0);
        QLineEdit *field = subnets(d)->lineEdit();
        // The combo box must be editable for Return to reach it.
        QVERIFY(field);
        const QStringList before = subnetEntries(d);

        field->setText(mike.address());
        // Return scans the typed address once: mike gets one version query and kilo none.
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(visibleColumn(d, 0), QStringList{"mike"});
        QCOMPARE(mike.receivedLines("udp").count("orvena2 get system version"), 1);
        QVERIFY(kilo.receivedLines("udp").isEmpty());
        // After the scan the address is added once at the end and selected.
        QCOMPARE(subnetEntries(d), before + QStringList{mike.address()});
        QCOMPARE(d.fixSubnet(), mike.address());

        field->setText("not an address");
        // Text that is no address scans all subnets, which finds kilo, leaves the list as it was
        // and selects entry 0.
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(visibleColumn(d, 0), QStringList{"kilo"});
        QCOMPARE(subnetEntries(d), before + QStringList{mike.address()});
        QCOMPARE(subnets(d)->currentIndex(), 0);

        // Choosing an entry while scanning scans it.
        mike.clearLog();
        // The last entry is mike's address added above; changing the index while in mode 0 starts
        // a scan by itself.
        subnets(d)->setCurrentIndex(subnets(d)->count() - 1);
        QCOMPARE(visibleColumn(d, 0), QStringList{"mike"});
        QCOMPARE(mike.receivedLines("udp").count("orvena2 get system version"), 1);
    }

    // The dialog as the operator runs it: opening scans by itself.
    void runModally()
    {
        ScopedInterfaces scope(simInterfaces());
        TrackboxSelection d;
        d.setTrackboxSelection(0);
        Handover h;
        h.attach(d);
        bool picked = false;
        // Polls every 20 ms because update_and_exec blocks in the dialog's event loop; the timer
        // fires inside it and acts once mike's row appears from the scan the dialog starts on
        // opening.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            const int row = rowOf(d, "mike");
            // picked keeps later ticks from clicking again after the dialog has closed.
            if (picked || row < 0)
                return;
            picked = true;
            table(d)->selectRow(row);
            button(d, "pushButton_connect")->click();
        });
        poll.start(20);
        // The Connect click ends exec as Accepted and hides the dialog; the hand-over starts with
        // mike's name and carries all four signals.
        QCOMPARE(d.update_and_exec(), int(QDialog::Accepted));
        QCOMPARE(h.log.first(), QString("name mike"));
        QCOMPARE(h.log.size(), 4);
        QVERIFY(!d.isVisible());

        // Exit rejects.
        QTimer::singleShot(50, this, [&] { button(d, "pushButton_exit")->click(); });
        QCOMPARE(d.update_and_exec(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestTrackboxSelection)
#include "tst_trackboxselection.moc"
