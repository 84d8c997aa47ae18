// The update module's records and start-up checks, the what's-new dialog
// and the BIOS update page.
#include <QAction>
#include <QApplication>
#include <QTextEdit>
#include <QTimer>
#include <QWizard>
#include <QtTest>

#include "BiosUpdatePage.h"
#include "ConfigTestSupport.h"
#include "IOManagerUdpTcp.h"
#include "ModalAnswerer.h"
#include "ModuleTypes.h"
#include "NewFeatureDialog.h"
#include "ObxModuleServer.h"
#include "ObxUpdateModule.h"
#include "ObxUpdateWizard.h"
#include "SimFixture.h"
#include "TempHome.h"
#include "UpdateTestSupport.h"

namespace {

// A link whose Controller address is the DHCP fallback address.
class FallbackAddressLink : public IOManagerUdpTcp
{
public:
    using IOManagerUdpTcp::IOManagerUdpTcp;
    // Copies the address the test has chosen into the caller's buffer. qstrncpy copies at most 199
    // characters and terminates the string, so the buffer must hold at least 200 bytes.
    void get_trackbox_ip(char *ip) override { qstrncpy(ip, address.constData(), 200); }
    // The test reassigns this between calls to hasObxValidIP to switch between the fallback
    // address, another address and an empty one. It starts at the fallback.
    QByteArray address = "192.168.0.1";
};

// Passes the module its link, a null parent widget, the version record and the observer flag
// through set_param. Every test calls this before get_gui_elements. The module keeps the raw io
// and v pointers, so the caller must keep both alive until exit_module.
void configure(ObxUpdateModule &m, IOManager *io, BackendVersions *v, bool observer = false)
{
    m.set_param("CommandManager", QVariant::fromValue(io));
    m.set_param("ModuleParent", QVariant::fromValue<QWidget *>(nullptr));
    m.set_param("BackendVersions", QVariant::fromValue(v));
    m.set_param("ObserverMode", observer);
}

// Returns once the start-up checks that the module scheduled as it built its
// elements (500 and 600 ms later) have run and every window they opened has
// closed: a timer started now fires after theirs.
bool startupChecksDone()
{
    // The single shot is bound to this local object, so if qWaitFor times out and the function
    // returns, destroying the context cancels the timer before it can write to the dead local
    // fired.
    QObject context;
    bool fired = false;
    // 700 ms is later than both checks, at 500 and 600 ms. Timers started later with a longer
    // delay fire after them, so fired means both checks have at least begun.
    QTimer::singleShot(700, &context, [&] { fired = true; });
    // Both conditions must hold at once: the marker fired and no modal window is still open. The
    // call gives up after 30 s and returns false, which the callers turn into a test failure.
    return QTest::qWaitFor([&] { return fired && !QApplication::activeModalWidget(); }, 30000);
}

QString plain(NewFeatureDialog &d)
{
    return d.textEdit->toPlainText();
}

} // namespace

class TestUpdateModule : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets a new temporary home, a new app directory and a newly started sim link. If
    // start or setClockScale fails, the test stops at once.
    void init()
    {
        home.reset(new TempHome);
        app.reset(new TestAppDir);
        link.reset(new SimLink);
        QVERIFY(link->start());
        QVERIFY(link->sim->setClockScale(1000));
    }
    // The module server exemplar is released first, then the fixtures are destroyed in the reverse
    // of their creation order.
    void cleanup()
    {
        ObxModuleServer::ReleaseExemplar();
        link.reset();
        app.reset();
        home.reset();
    }

    void recordsAndObserverMode()
    {
        BackendVersions versions = makeVersions("1.12");
        ObxUpdateModule m;
        QCOMPARE(m.get_module_name(), QStringLiteral("GUI Controller Update"));
        QCOMPARE(m.get_module_version(), QStringLiteral("v1.1.9"));
        configure(m, link->io.get(), &versions);
        // Records come back in a fixed order: the what's-new action under About first, the
        // Controller update action under Tools second. Only the what's-new action stays enabled
        // during a measurement.
        const QList<_GuiElement *> records = m.get_gui_elements();
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.at(0)->action->text(), QStringLiteral("Wh&at's New?"));
        QCOMPARE(records.at(0)->menu_name, QStringLiteral("&About"));
        QCOMPARE(records.at(0)->menu_position, 730);
        QCOMPARE(records.at(0)->menu_order, 700);
        QCOMPARE(records.at(0)->enabled_during_measurement, 1);
        QCOMPARE(records.at(1)->action->text(), QStringLiteral("&Controller update"));
        QCOMPARE(records.at(1)->menu_name, QStringLiteral("&Tools"));
        QCOMPARE(records.at(1)->menu_position, 110);
        QCOMPARE(records.at(1)->menu_order, 500);
        QCOMPARE(records.at(1)->enabled_during_measurement, 0);
        // The update record carries the wizard itself as its widget, the same object that wizard()
        // returns.
        QCOMPARE(records.at(1)->widget, static_cast<QWidget *>(m.wizard()));
        // A second call returns the identical list of pointers, so the elements are built only
        // once per module.
        QCOMPARE(m.get_gui_elements(), records);
        m.about_to_exit_module();
        // about_to_exit_module already releases the module server exemplar. exit_module then
        // deletes both the wizard and the what's-new dialog.
        QVERIFY(!ObxModuleServer::m_exemplar);
        m.exit_module();
        QVERIFY(!m.wizard() && !m.whatsNewDialog());

        ObxUpdateModule observer;
        configure(observer, link->io.get(), &versions, true);
        // The log is cleared just before the elements are built, so any line the observer module
        // sent while building them would show up below.
        link->sim->clearLog();
        // In observer mode only one record is built, no wizard is created and nothing is sent to
        // the Controller.
        QCOMPARE(observer.get_gui_elements().size(), 1);
        QVERIFY(!observer.wizard());
        QVERIFY(link->sim->receivedLines().isEmpty());
        observer.about_to_exit_module();
        observer.exit_module();
    }

    void outdatedSystemOpensTheAssistant()
    {
        // The app directory holds a firmware image newer than the sim's system, which makes the
        // start-up check see an outdated Controller.
        QVERIFY(app->putImage("Orvena2_v2.15.0.ov2img", firmwareImage({2, 14, 0}, {2, 15, 0}, {1, 4}).build()));
        link->sim->setParam("system net", "dhcp");
        BackendVersions versions = makeVersions("1.12");
        // The module's windows: the assistant is a form, the rest boxes.
        ModalAnswerer answerer("QDialog");
        answerer.setFallback("OK");
        ObxUpdateModule m;
        configure(m, link->io.get(), &versions);
        // get_gui_elements is called twice. The titles below list each window once, showing the
        // start-up checks are scheduled only once.
        m.get_gui_elements();
        m.get_gui_elements();
        QVERIFY(startupChecksDone());
        // The assistant (rejected), then the reminder; no address warning:
        // the link gives no address text.
        QCOMPARE(answerer.titles(), QStringList() << "Update Assistant" << "Orvena2");
        m.about_to_exit_module();
        m.exit_module();
    }

    void switchedOffCheckOpensNothing()
    {
        QVERIFY(app->putImage("Orvena2_v2.15.0.ov2img", firmwareImage({2, 14, 0}, {2, 15, 0}, {1, 4}).build()));
        BackendVersions versions = makeVersions("1.12");
        // The module's windows: the assistant is a form, the rest boxes.
        ModalAnswerer answerer("QDialog");
        answerer.setFallback("OK");
        ObxUpdateModule m;
        configure(m, link->io.get(), &versions);
        m.get_gui_elements();
        // Messages are fed to the module's UpdateModule receiver: first the front end's version,
        // then the flag that switches the old-version check off.
        link->io->transmit_message("UpdateModule", "Orvena2", 1, "v2.14.1");
        link->io->transmit_message("UpdateModule", "Orvena2", 1, "NotCheckForOldFrontendOrBackend");
        QVERIFY(startupChecksDone());
        // With the check switched off, the module opens no window at all, not even the what's-new
        // form.
        QCOMPARE(answerer.seen(), 0);
        m.about_to_exit_module();
        m.exit_module();
    }

    void fallbackAddressWarning()
    {
        QVERIFY(app->putImage("Orvena2_v2.15.0.ov2img", firmwareImage({2, 14, 0}, {2, 15, 0}, {1, 4}).build()));
        link->sim->setParam("system net", "dhcp");
        // A separate link on the sim's message boxes whose Controller address the test controls.
        // init returns 0 on success and writes the local port.
        FallbackAddressLink io(&link->boxes);
        unsigned short port = 0;
        QCOMPARE(io.init(link->sim->address().toLatin1().constData(), link->sim->port(), &port), 0);
        BackendVersions versions = makeVersions("1.12");
        ObxUpdateModule m;
        configure(m, &io, &versions);
        // Only the fallback address combined with a net setting of exactly lower-case dhcp counts
        // as invalid. Another address, an empty address, or upper-case DHCP all pass, so the
        // comparison with the setting is case-sensitive.
        QVERIFY(!m.hasObxValidIP());
        io.address = "10.0.0.1";
        QVERIFY(m.hasObxValidIP());
        io.address = "";
        QVERIFY(m.hasObxValidIP());
        io.address = "192.168.0.1";
        link->sim->setParam("system net", "DHCP");
        QVERIFY(m.hasObxValidIP());
        // The lower-case setting is restored so that the start-up checks below do raise the
        // warning.
        link->sim->setParam("system net", "dhcp");
        ModalAnswerer answerer("QDialog");   // the assistant and the boxes
        answerer.setFallback("OK");
        m.get_gui_elements();
        QVERIFY(startupChecksDone());
        // The warning's position among the titles is found first, because the assistant and other
        // boxes open around it.
        const int at = answerer.titles().indexOf("Warning");
        QVERIFY(at >= 0);
        QVERIFY(answerer.texts().at(at).startsWith("The LUXIRA Controller's network is set to 'DHCP';\n"));
        m.about_to_exit_module();
        m.exit_module();
        // Removes the UpdateModule receiver entry from the local link before the link goes out of
        // scope.
        io.unregister_message_receiver("UpdateModule", nullptr);
    }

    void upToDateShowsWhatsNewOnce()
    {
        // A what's-new page exists for the front end's version, and no controller image is placed,
        // so the system counts as up to date.
        QVERIFY(app->put("whats_new/v2_14_1.html", "<html><body><p>Faster wands.</p></body></html>"));
        BackendVersions versions = makeVersions("1.12");
        // Each run uses a new module in the same temporary home. The form opens only in the first
        // run, so the shown-once memory outlives the module object.
        for (int run = 0; run < 2; ++run) {
            ModalAnswerer answerer("QDialog");   // What's new is a form
            answerer.setFallback("OK");
            ObxUpdateModule m;
            configure(m, link->io.get(), &versions);
            m.get_gui_elements();
            link->io->transmit_message("UpdateModule", "Orvena2", 1, "v2.14.1");
            QVERIFY(startupChecksDone());
            QCOMPARE(answerer.titles(), run == 0 ? QStringList() << "New Features" : QStringList());
            m.about_to_exit_module();
            m.exit_module();
        }
    }

    // With the sim reporting one of these system versions, v2.8.0 and v2.8 count as up to date
    // even though the image is newer, while v2.8.1 does not.
    void veloqubeBetween270And281CountsAsUpToDate_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<bool>("upToDate");
        QTest::newRow("2.8.0") << "v2.8.0" << true;
        QTest::newRow("2.8") << "v2.8" << true;
        QTest::newRow("2.8.1") << "v2.8.1" << false;
    }

    void veloqubeBetween270And281CountsAsUpToDate()
    {
        QFETCH(QString, system);
        QFETCH(bool, upToDate);
        QVERIFY(app->putImage("Orvena2_v2.15.0.ov2img", firmwareImage({2, 0, 0}, {2, 15, 0}, {1, 4}).build()));
        // The sim's reported system version and the record's system version are set to the same
        // value for each row.
        link->sim->setParam("system version", system);
        BackendVersions versions = makeVersions("1.12", "VELOQUBE", system);
        ObxUpdateModule m;
        // Observer mode keeps the wizard from being built. Only the up-to-date queries are
        // exercised.
        configure(m, link->io.get(), &versions, true);
        QCOMPARE(m.controllerIsUpToDate(), upToDate);
        QVERIFY(m.camerasUpToDate());
    }

    void whatsNewPages()
    {
        // The pages are written in a shuffled order, so the dialog's ordering cannot come from the
        // directory's order.
        for (const char *name : {"v2_13_0.html", "v2_14_1.html", "v2_15_0.html", "v2_9_0.html", "v2_10_0.html"}) {
            // Derives the version shown in each page. For example, "v2_13_0.html" becomes
            // "2_13_0.html" after mid(1), then "2_13_0" from the part before the first dot, then
            // "2.13.0" after replacing underscores.
            const QString version = QString::fromLatin1(name).mid(1).section('.', 0, 0).replace('_', '.');
            QVERIFY(app->put(QStringLiteral("whats_new/") + name,
                             QStringLiteral("<html><head></head><body><p>Page %1</p></body></html>").arg(version).toUtf8()));
        }
        // The record gives the system version v2.13.5. The front end's version arrives separately
        // through onSendFEVersion.
        BackendVersions versions = makeVersions("1.12", "0", "v2.13.5");
        NewFeatureDialog d(nullptr, &versions);
        // Each update_and_exec runs the dialog modally, and the answerer presses Exit to end that
        // run.
        ModalAnswerer answerer("NewFeatureDialog");   // Exit ends each run of the dialog
        answerer.setFallback("E&xit");
        // Before the front end's version arrives there is nothing to show.
        d.update_and_exec();
        // Before any front-end version is known, the text is the "no new feature" notice and
        // show-more is disabled.
        QVERIFY(plain(d).contains("No new feature available!"));
        QVERIFY(!d.pushButton_show_more->isEnabled());
        d.onSendFEVersion("v2.14.1");
        // Only pages no newer than the front end's v2.14.1 are listed, newest first, compared
        // numerically. So 2.10.0 comes before 2.9.0 and 2.15.0 is left out.
        QCOMPARE(d.search_dir(app->path(), "whats_new"),
                 QStringList() << "v2_14_1.html" << "v2_13_0.html" << "v2_10_0.html" << "v2_9_0.html");
        // The first view shows a heading, the front end's own page and a single note that the
        // features need an up-to-date Controller.
        d.update_and_exec();
        QCOMPARE(plain(d).trimmed(),
                 QStringLiteral("Orvena2 v2.14.1\nPage 2.14.1\nThe features are only available when the Controller is "
                                "up-to-date."));
        QVERIFY(d.pushButton_show_more->isEnabled());
        // Show-more appends the older pages in listing order. The note still appears once, and
        // there are four horizontal rules, one per listed page.
        QTest::mouseClick(d.pushButton_show_more, Qt::LeftButton);
        const QString all = plain(d);
        QVERIFY(all.indexOf("Page 2.14.1") < all.indexOf("Page 2.13.0"));
        QVERIFY(all.indexOf("Page 2.10.0") < all.indexOf("Page 2.9.0"));
        QVERIFY(!all.contains("Page 2.15.0"));
        QCOMPARE(all.count("only available"), 1);
        QCOMPARE(d.textEdit->toHtml().count("<hr"), 4);
        // At start, nothing to show opens nothing.
        NewFeatureDialog empty(nullptr, &versions);
        empty.set_trigger_at_start(true);
        QCOMPARE(empty.update_and_exec(), 0);
        QCOMPARE(answerer.seen(), 2);
    }

    void capitalSuffixIsListedButNotShown()
    {
        // A page with an upper-case suffix still enables show-more, but its content never appears
        // in the text.
        QVERIFY(app->put("whats_new/v2_14_0.HTML", "<html><body>Capital</body></html>"));
        BackendVersions versions = makeVersions("1.12", "0", "v2.14.1");
        NewFeatureDialog d(nullptr, &versions);
        d.onSendFEVersion("v2.14.1");
        ModalAnswerer answerer("NewFeatureDialog");   // Exit ends each run of the dialog
        answerer.setFallback("E&xit");
        d.update_and_exec();
        QVERIFY(d.pushButton_show_more->isEnabled());
        QVERIFY(!plain(d).contains("Capital"));
        // The logo label has a pixmap loaded even when only this odd page exists.
        QVERIFY(!d.label_logo->pixmap()->isNull());
    }

    void biosPage_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("sent");
        // Under protocol 1.10 no bios_update line is sent and the status stays at the verifying
        // text. Under 1.12 the line is sent and the sim's reply decides the status.
        QTest::newRow("1.10") << "1.10" << "" << "Verifying ..." << false;
        QTest::newRow("ok") << "1.12" << "orvena2 ok" << "Verification successful!" << true;
        QTest::newRow("not ok") << "1.12" << "orvena2 err -5 \"bios\"" << "Verification failed!!!" << true;
    }

    void biosPage()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, reply);
        QFETCH(QString, status);
        QFETCH(bool, sent);
        // An empty reply cell leaves the sim's default bios_update reply in place.
        if (!reply.isEmpty())
            link->sim->setParam("sim bios_update reply", reply);
        BackendVersions versions = makeVersions(protocol);
        QWizard wizard;
        BiosUpdatePage *page = new BiosUpdatePage(link->io.get(), &wizard, &versions);
        // The page is installed with id 3 and owned by the wizard from here on.
        wizard.setPage(3, page);
        QCOMPARE(page->label_noswitchoff->text(), QStringLiteral("During this process you must NOT switch off the OBX!!!"));
        QSignalSpy accepted(&wizard, &QDialog::accepted);
        // Boxes opened during the run are answered with OK. On a failed verification the only box
        // is the Error box.
        ModalAnswerer answerer;
        answerer.setFallback("OK");
        link->sim->clearLog();
        wizard.show();
        // The page drives the wizard to acceptance by itself within 30 s, with no clicks from the
        // test.
        QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 1, 30000);
        QCOMPARE(page->label_status->text(), status);
        QCOMPARE(link->sim->receivedLines().contains("orvena2 set system bios_update"), sent);
        if (status == "Verification failed!!!")
            QCOMPARE(answerer.titles(), QStringList() << "Error");
    }

    void biosAvailability_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("available");
        // A quoted or plain none means no BIOS update. A version, or an empty value, counts as
        // available.
        QTest::newRow("none") << "'none'" << false;
        QTest::newRow("plain none") << "none" << false;
        QTest::newRow("a version") << "'1.0.4'" << true;
        QTest::newRow("empty") << "" << true;
    }

    void biosAvailability()
    {
        QFETCH(QString, value);
        QFETCH(bool, available);
        link->sim->setParam("system bios_update available", value);
        BackendVersions versions = makeVersions("1.11");
        BiosUpdatePage page(link->io.get(), nullptr, &versions);
        // After the first query the log is cleared, and the second query sends nothing, so the
        // first answer is kept and reused.
        QCOMPARE(page.isBiosUpdateAvailable(), available);
        link->sim->clearLog();
        QCOMPARE(page.isBiosUpdateAvailable(), available);
        QVERIFY(link->sim->receivedLines().isEmpty());
        // A protocol of 1.10 makes the page report no BIOS update without asking the Controller.
        versions = makeVersions("1.10");
        BiosUpdatePage old(link->io.get(), nullptr, &versions);
        QVERIFY(!old.isBiosUpdateAvailable());
        QVERIFY(link->sim->receivedLines().isEmpty());
    }

private:
    // Each fixture is recreated by init and destroyed by cleanup in every test.
    std::unique_ptr<TempHome> home;
    std::unique_ptr<TestAppDir> app;
    std::unique_ptr<SimLink> link;
};

QTEST_MAIN(TestUpdateModule)
#include "tst_updatemodule.moc"
