// The About box: texts from the front end and the Controller, the module
// table, the cascade tab, the details toggle and the notice link.

#include <QFile>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <QtTest>

#include "AboutDlg2g.h"
#include "BackendVersions.h"
#include "ControllerNames.h"
#include "IOManager.h"
#include "ModalAnswerer.h"
#include "ModuleInterface.h"
#include "WidgetTestSupport.h"

namespace {

// A minimal module that provides only a name and a version for the module table; it offers no GUI
// elements.
class FakeModule : public QObject, public ModuleInterface
{
public:
    FakeModule(const QString &name, const QString &version) : name_(name), version_(version) {}
    void about_to_exit_module() override {}
    void exit_module() override {}
    QString get_module_name() const override { return name_; }
    QString get_module_version() const override { return version_; }
    QList<_GuiElement *> get_gui_elements() override { return {}; }
    void set_param(QString, QVariant) override {}

private:
    QString name_;
    QString version_;
};

// Only the protocol version is set; the dialog uses the minor version to decide whether to query
// the cascade.
BackendVersions versionsWithProtocol(int major, int minor)
{
    BackendVersions versions;
    versions.protocol_version = VersionInfo(major, minor, -1);
    return versions;
}

// A missing cell gives an empty string, so the list always has one entry per row.
QStringList column(QTableWidget *table, int col)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts.append(table->item(row, col) ? table->item(row, col)->text() : QString());
    return texts;
}

// Opens the dialog, runs `inspect` while it is open, then closes it.
void openAndInspect(AboutDlg2g &dialog, std::function<void()> inspect)
{
    bool ran = false;
    whenModal(&dialog, [&]() {
        inspect();
        ran = true;
        dialog.reject();
    });
    dialog.update_and_exec();
    QVERIFY(ran);
}

void setTwoSlaves(SimFixture &sim)
{
    QVERIFY(sim.setParam(QStringLiteral("cascade number_of_connected_slaves"), QStringLiteral("2")));
    QVERIFY(sim.setParam(QStringLiteral("cascade connected_slave d01"), QStringLiteral("10.0.0.12")));
    QVERIFY(sim.setParam(QStringLiteral("cascade connected_slave d02"), QStringLiteral("10.0.0.11")));
    QVERIFY(sim.setParam(QStringLiteral("cascade connected_slave_controller 10.0.0.12"), QStringLiteral("ctl 7351099 x")));
    QVERIFY(sim.setParam(QStringLiteral("cascade connected_slave_controller 10.0.0.11"), QStringLiteral("ctl 7351011")));
    QVERIFY(sim.setParam(QStringLiteral("system hostname_slave 10.0.0.12"), QStringLiteral("zeta")));
    QVERIFY(sim.setParam(QStringLiteral("system hostname_slave 10.0.0.11"), QStringLiteral("alpha")));
    QVERIFY(sim.setParam(QStringLiteral("system version_slave 10.0.0.12"), QStringLiteral("v2.14.1")));
    QVERIFY(sim.setParam(QStringLiteral("system version_slave 10.0.0.11"), QStringLiteral("v2.13.0")));
}

} // namespace

class TestAboutDlg : public QObject
{
    Q_OBJECT

private slots:
    // The opener is static; it is replaced before each test so that no real viewer opens, and
    // noticeLink swaps in a recording one.
    void init() { AboutDlg2g::setUrlOpener([](const QUrl &) { return true; }); }

    void versionTexts_data();
    void versionTexts();
    void moduleTable();
    void cascadeTab_data();
    void cascadeTab();
    void cascadeTabOnlyOnce();
    void controllerTextsAsWritten_data();
    void controllerTextsAsWritten();
    void detailsToggle();
    void noticeLink_data();
    void noticeLink();
    void noticeShippedWithProgram();
};

void TestAboutDlg::versionTexts_data()
{
    QTest::addColumn<bool>("answers");
    QTest::newRow("Controller answers") << true;
    QTest::newRow("Controller answers nothing") << false;
}

void TestAboutDlg::versionTexts()
{
    QFETCH(bool, answers);

    SimLink sim;
    QVERIFY(sim.start());
    // Protocol 1.12 is at or above 1.7, so cascade queries are possible; with no slaves set, none
    // appear.
    BackendVersions versions = versionsWithProtocol(1, 12);
    AboutDlg2g dialog(sim.link(), nullptr, &versions);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("About Orvena2"));
    if (!answers) {
        // Each of the four Controller queries gets an error reply.
        for (const char *param : {"system version", "system hostname", "system controller_serial",
                                  "system version_copyright"})
            QVERIFY(sim.sim().fault(QStringLiteral("error orvena2 err -2 \"unknown parameter\" @ orvena2 get %1").arg(param)));
    }
    // Cleared after construction, so the order check sees only the queries made when the dialog
    // opens.
    sim.sim().clearLog();

    QString frontEnd;
    QString controller;
    QString copyright;
    openAndInspect(dialog, [&]() {
        frontEnd = dialog.findChild<QLabel *>(QStringLiteral("label_orvena2"))->text();
        controller = dialog.findChild<QLabel *>(QStringLiteral("label_controller"))->text();
        copyright = dialog.findChild<QLabel *>(QStringLiteral("label_bex"))->text();
    });

    QCOMPARE(frontEnd, QStringLiteral("Orvena2 frontend (on this PC):\nv2.14.1 2018-07-24"));
    if (answers) {
        QCOMPARE(controller, QStringLiteral("Firmware release (Controller):\norvena-sim serial 7351042\nv2.14.1"));
        // The quotes of the Controller's copyright value are dropped.
        QVERIFY2(copyright.startsWith(QStringLiteral("Copyright (c) Orvena2 simulation\n")), qPrintable(copyright));
    } else {
        // When the queries fail, the fallbacks are "unknown" and a serial of -1.
        QCOMPARE(controller, QStringLiteral("Firmware release (Controller):\nunknown serial -1\nunknown"));
        QVERIFY(!copyright.isEmpty());
        QVERIFY(!copyright.startsWith(QLatin1Char('\n')));
    }
    // The four queries go out in this order.
    QVERIFY(isOrderedSubsequence(sim.sim().receivedLines(),
                                 QStringList() << "orvena2 get system version" << "orvena2 get system hostname"
                                               << "orvena2 get system controller_serial"
                                               << "orvena2 get system version_copyright"));
}

void TestAboutDlg::moduleTable()
{
    SimLink sim;
    QVERIFY(sim.start());
    BackendVersions versions = versionsWithProtocol(1, 12);
    AboutDlg2g dialog(sim.link(), nullptr, &versions);
    FakeModule camera(QStringLiteral("GUI Camera Settings"), QStringLiteral("v1.3.0"));
    FakeModule body(QStringLiteral("GUI Body Calibration"), QStringLiteral("v2.0.1"));
    FakeModule radio(QStringLiteral("GUI Radio"), QStringLiteral("v1.0.0"));
    // The modules are handed over unsorted; the table shows them sorted by name, each with its
    // version in the same row.
    dialog.setModules(QList<ModuleInterface *>() << &camera << &body << &radio);

    QTableWidget *table = dialog.findChild<QTableWidget *>(QStringLiteral("tableWidget_plugins"));
    QVERIFY(table);
    QCOMPARE(table->columnCount(), 2);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Module"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Version"));
    QVERIFY(table->verticalHeader()->isHidden());
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(table->selectionMode(), QAbstractItemView::NoSelection);
    QCOMPARE(table->columnWidth(0), 220);

    // The table is filled when the dialog opens, not by setModules().
    openAndInspect(dialog, [&]() {});
    QCOMPARE(column(table, 0), QStringList() << "GUI Body Calibration" << "GUI Camera Settings" << "GUI Radio");
    QCOMPARE(column(table, 1), QStringList() << "v2.0.1" << "v1.3.0" << "v1.0.0");
    for (int row = 0; row < table->rowCount(); ++row)
        QCOMPARE(table->item(row, 1)->textAlignment(), int(Qt::AlignCenter));

    // Filled anew at every opening, not appended.
    openAndInspect(dialog, [&]() {});
    // Three rows after the second opening: the table is filled anew each time, not appended to.
    QCOMPARE(table->rowCount(), 3);
}

void TestAboutDlg::cascadeTab_data()
{
    // protocolMinor picks the protocol version, count is the slave number the simulator reports,
    // fault is an optional error reply, and hosts and serials are the expected table columns
    // (empty when no tab is shown).
    QTest::addColumn<int>("protocolMinor");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("hosts");
    QTest::addColumn<QStringList>("serials");

    QTest::newRow("protocol 1.6: no tab") << 6 << "2" << QString() << QStringList() << QStringList();
    QTest::newRow("1.7, two slaves, sorted by host")
        << 7 << "2" << QString() << (QStringList() << "alpha" << "zeta") << (QStringList() << "7351011" << "7351099");
    // A failed serial query keeps the slave's row with an empty serial.
    QTest::newRow("slave controller query fails: empty serial")
        << 7 << "2" << QStringLiteral("error orvena2 err -2 \"x\" @ orvena2 get cascade connected_slave_controller 10.0.0.12")
        << (QStringList() << "alpha" << "zeta") << (QStringList() << "7351011" << "");
    // A failed identifier query drops that slave entirely: here d02, which is alpha.
    QTest::newRow("slave identifier fails: left out")
        << 7 << "2" << QStringLiteral("error orvena2 err -2 \"x\" @ orvena2 get cascade connected_slave d02")
        << (QStringList() << "zeta") << (QStringList() << "7351099");
    QTest::newRow("no slaves: no tab") << 7 << "0" << QString() << QStringList() << QStringList();
    QTest::newRow("count not readable: no tab") << 7 << "two" << QString() << QStringList() << QStringList();
    QTest::newRow("count beyond any identifier: no tab") << 7 << "100000" << QString() << QStringList() << QStringList();
}

void TestAboutDlg::cascadeTab()
{
    QFETCH(int, protocolMinor);
    QFETCH(QString, count);
    QFETCH(QString, fault);
    QFETCH(QStringList, hosts);
    QFETCH(QStringList, serials);

    SimLink sim;
    QVERIFY(sim.start());
    setTwoSlaves(sim.sim());
    // Overrides the count of 2 that setTwoSlaves set.
    QVERIFY(sim.sim().setParam(QStringLiteral("cascade number_of_connected_slaves"), count));
    if (!fault.isEmpty())
        QVERIFY(sim.sim().fault(fault));
    BackendVersions versions = versionsWithProtocol(1, protocolMinor);
    AboutDlg2g dialog(sim.link(), nullptr, &versions);
    // Cleared after construction, so the line checks below see only what the opening queried.
    sim.sim().clearLog();
    openAndInspect(dialog, [&]() {});

    QTabWidget *tabs = dialog.findChild<QTabWidget *>(QStringLiteral("tabWidget_details"));
    if (hosts.isEmpty()) {
        // Without slaves, only the Modules tab remains.
        QCOMPARE(tabs->count(), 1);
        // Below minor 7, no cascade query is sent at all.
        if (protocolMinor < 7)
            QVERIFY(sim.linesStartingWith(QStringLiteral("orvena2 get cascade")).isEmpty());
        // With this count, the dialog asks for no slave identifiers at all.
        if (count == QLatin1String("100000"))
            QVERIFY(sim.linesStartingWith(QStringLiteral("orvena2 get cascade connected_slave")).isEmpty());
        return;
    }
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("&Modules"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("&Cascade"));
    // The table is looked up under the second tab's page, not by its object name.
    QTableWidget *table = tabs->widget(1)->findChild<QTableWidget *>();
    QVERIFY(table);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Cascaded System slave"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Serial"));
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Version"));
    QCOMPARE(table->columnWidth(0), 170);
    QCOMPARE(column(table, 0), hosts);
    QCOMPARE(column(table, 1), serials);
    for (int row = 0; row < table->rowCount(); ++row)
        QCOMPARE(table->item(row, 1)->textAlignment(), int(Qt::AlignCenter));
}

void TestAboutDlg::cascadeTabOnlyOnce()
{
    SimLink sim;
    QVERIFY(sim.start());
    setTwoSlaves(sim.sim());
    BackendVersions versions = versionsWithProtocol(1, 7);
    AboutDlg2g dialog(sim.link(), nullptr, &versions);
    QTabWidget *tabs = dialog.findChild<QTabWidget *>(QStringLiteral("tabWidget_details"));

    openAndInspect(dialog, [&]() {});
    openAndInspect(dialog, [&]() {});
    QCOMPARE(tabs->count(), 2);
    // Reopening reuses the cascade table instead of adding a second one.
    QCOMPARE(dialog.findChildren<QTableWidget *>(QStringLiteral("tableWidget_cascade")).size(), 1);

    // When the slaves are gone, the tab goes too.
    QVERIFY(sim.sim().setParam(QStringLiteral("cascade number_of_connected_slaves"), QStringLiteral("0")));
    openAndInspect(dialog, [&]() {});
    // Opening with a count of 0 removes the cascade tab again.
    QCOMPARE(tabs->count(), 1);
}

void TestAboutDlg::controllerTextsAsWritten_data()
{
    // The rows come from addControllerNameRows and give the `name` column fetched below.
    addControllerNameRows();
}

// The Controller's values and its slaves' show as written.
void TestAboutDlg::controllerTextsAsWritten()
{
    QFETCH(QString, name);
    SimLink sim;
    QVERIFY(sim.start());
    QVERIFY(sim.sim().setParam(QStringLiteral("system version"), "v2.14.1-" + name));
    QVERIFY(sim.sim().setParam(QStringLiteral("system hostname"), name));
    QVERIFY(sim.sim().setParam(QStringLiteral("system controller_serial"), "7351042" + name));
    QVERIFY(sim.sim().setParam(QStringLiteral("system version_copyright"), "\"(c) " + name + "\""));
    setTwoSlaves(sim.sim());
    QVERIFY(sim.sim().setParam(QStringLiteral("cascade connected_slave_controller 10.0.0.12"), "ctl " + name));
    QVERIFY(sim.sim().setParam(QStringLiteral("system hostname_slave 10.0.0.12"), name));
    QVERIFY(sim.sim().setParam(QStringLiteral("system version_slave 10.0.0.12"), "v2.14.1-" + name));
    BackendVersions versions = versionsWithProtocol(1, 7);
    AboutDlg2g dialog(sim.link(), nullptr, &versions);
    QString controller;
    QString copyright;
    openAndInspect(dialog, [&]() {
        controller = dialog.findChild<QLabel *>(QStringLiteral("label_controller"))->text();
        copyright = dialog.findChild<QLabel *>(QStringLiteral("label_bex"))->text();
    });
    QCOMPARE(controller, "Firmware release (Controller):\n" + name + " serial 7351042" + name + "\nv2.14.1-" + name);
    QVERIFY2(copyright.startsWith("(c) " + name + "\n"), qPrintable(copyright));
    QTableWidget *table = dialog.findChild<QTabWidget *>(QStringLiteral("tabWidget_details"))
                              ->widget(1)->findChild<QTableWidget *>();
    QVERIFY(table);
    // The row is found by hostname, because sorting by host puts it in a position that depends on
    // the name.
    const int row = column(table, 0).indexOf(name);
    QVERIFY2(row >= 0, qPrintable(column(table, 0).join(' ')));
    QCOMPARE(table->item(row, 1)->text(), name);
    QCOMPARE(table->item(row, 2)->text(), "v2.14.1-" + name);
}

void TestAboutDlg::detailsToggle()
{
    SimLink sim;
    QVERIFY(sim.start());
    BackendVersions versions = versionsWithProtocol(1, 12);
    AboutDlg2g dialog(sim.link(), nullptr, &versions);
    QTabWidget *details = dialog.findChild<QTabWidget *>(QStringLiteral("tabWidget_details"));
    QPushButton *button = dialog.findChild<QPushButton *>(QStringLiteral("pushButton_details"));
    QPushButton *ok = dialog.findChild<QPushButton *>(QStringLiteral("pushButton_ok"));

    // These are filled inside the modal loop and checked after exec() returns.
    bool shownAfterF1 = false;
    bool hiddenAfterSecondF1 = false;
    QString textWhenShown;
    bool escapeClosed = false;
    whenModal(&dialog, [&]() {
        QVERIFY(!details->isVisible());
        QCOMPARE(button->text(), QStringLiteral("Show &details"));
        // F1 toggles the details; each press is checked against the visibility right after it.
        QTest::keyClick(&dialog, Qt::Key_F1);
        shownAfterF1 = details->isVisible();
        textWhenShown = button->text();
        QTest::keyClick(&dialog, Qt::Key_F1);
        hiddenAfterSecondF1 = !details->isVisible();
        // The button does the same; the state outlives the dialog's closing.
        QTest::mouseClick(button, Qt::LeftButton);
        // Escape closes the dialog while the details are shown, after the click above.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        escapeClosed = !dialog.isVisible();
    });
    dialog.update_and_exec();
    QVERIFY(shownAfterF1);
    QCOMPARE(textWhenShown, QStringLiteral("Hide &details"));
    QVERIFY(hiddenAfterSecondF1);
    QVERIFY(escapeClosed);

    bool shownAtReopen = false;
    whenModal(&dialog, [&]() {
        // Reopening keeps the details shown as they were at the last close.
        shownAtReopen = details->isVisible();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    dialog.update_and_exec();
    QVERIFY(shownAtReopen);
    QVERIFY(!dialog.isVisible());
    // The button caption keeps matching the shown state after the dialog closes.
    QCOMPARE(button->text(), QStringLiteral("Hide &details"));
}

void TestAboutDlg::noticeLink_data()
{
    QTest::addColumn<bool>("opens");
    QTest::newRow("viewer opens the notice") << true;
    QTest::newRow("no viewer: warning box") << false;
}

void TestAboutDlg::noticeLink()
{
    QFETCH(bool, opens);

    SimLink sim;
    QVERIFY(sim.start());
    BackendVersions versions = versionsWithProtocol(1, 12);
    AboutDlg2g dialog(sim.link(), nullptr, &versions);
    QList<QUrl> opened;
    // The opener records each URL and reports success or failure as the row says.
    AboutDlg2g::setUrlOpener([&](const QUrl &url) {
        opened.append(url);
        return opens;
    });

    // The link points at a file under the application's directory, turned into a file URL.
    const QString expectedUrl = QUrl::fromLocalFile(QCoreApplication::applicationDirPath()
                                                    + QStringLiteral("/license/BEX_OSD.pdf")).toString();
    QLabel *label = dialog.findChild<QLabel *>(QStringLiteral("label_osd"));
    QCOMPARE(label->text(), QStringLiteral("This product uses third-party <a href=\"%1\">Open-Source software</a>")
                                .arg(expectedUrl));

    // Answers the warning box that appears when opening fails.
    ModalAnswerer answerer;
    answerer.answer(QStringLiteral("OK"));
    // Emitting the signal directly stands in for clicking the link; the opener runs before emit
    // returns.
    emit label->linkActivated(QStringLiteral("%1").arg(expectedUrl));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().toString(), expectedUrl);
    if (opens) {
        // A successful open shows no box.
        QCOMPARE(answerer.seen(), 0);
    } else {
        QCOMPARE(answerer.seen(), 1);
        QCOMPARE(answerer.titles().first(), QStringLiteral("Error"));
        QCOMPARE(answerer.texts().first(),
                 QStringLiteral("Failed to open %1 Do you have a PDF reader installed?").arg(expectedUrl));
    }
}

// The document the link names exists next to the program in the build.
void TestAboutDlg::noticeShippedWithProgram()
{
    // The build provides the program directory through this variable; without it the test fails.
    const QString bin = qEnvironmentVariable("ORVENA_BIN_DIR");
    QVERIFY(!bin.isEmpty());
    QFile pdf(bin + QStringLiteral("/license/BEX_OSD.pdf"));
    QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(pdf.fileName()));
    const QByteArray bytes = pdf.readAll();
    // The file must begin with the PDF header marker and, after trimming, end with the end-of-file
    // marker.
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    // The notice texts run to many pages; an empty document is a few hundred bytes.
    QVERIFY2(bytes.size() > 20000, qPrintable(QString::number(bytes.size())));
}

// QTEST_MAIN creates the QApplication that the dialog's widgets need.
QTEST_MAIN(TestAboutDlg)
#include "tst_aboutdlg.moc"
