// The plug-ins as built, loaded by the program: the three settings plug-ins'
// entries in "&Settings", placed by their keys and disabled while a
// measurement runs; every window of the demo system, opened and closed; and
// the demo's start by its script.
#include <QtTest>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTabWidget>
#include <QTableWidget>
#include <QTcpSocket>

#include "AppTestSupport.h"
#include "ChildProcess.h"
#include "MainWindow.h"
#include "ModalAnswerer.h"
#include "SimFixture.h"
#include "TempHome.h"

class TestSettingsPlugins : public QObject
{
    Q_OBJECT
private slots:
    void entriesFollowTheMeasurement();
    void demoWindowsOpenWithoutErrors();
    void demoStartLogsUnderTheControllersName();
};

void TestSettingsPlugins::entriesFollowTheMeasurement()
{
    TempHome home;
    MainWindow::status_active_err_counter = 0;
    SimFixture sim;
    QVERIFY(sim.start());
    AppDir app;
    for (const char *name : {"libcascade_plugin.so", "libsynccard_plugin.so", "libradio_plugin.so"})
        QVERIFY(QFile::copy(QStringLiteral(ORVENA_BUILT_PLUGIN_DIR "/") + name, app.pluginsPath() + '/' + name));
    std::unique_ptr<MainWindow> w = startMainWindow("-host " + sim.address());
    QVERIFY(w);
    QMenu *settings = w->menuByName("&Settings");
    QVERIFY(settings);
    QStringList texts;
    QList<QAction *> ours;
    for (QAction *a : settings->actions()) {
        texts << a->text();
        if (a->text() == "&Synccard" || a->text() == "BEX &Radio info" || a->text() == "&Cascaded System")
            ours << a;
    }
    QCOMPARE(ours.size(), 3);
    // Placed by their keys 520, 525 and 750.
    QVERIFY(texts.indexOf("&Synccard") < texts.indexOf("BEX &Radio info"));
    QVERIFY(texts.indexOf("BEX &Radio info") < texts.indexOf("&Cascaded System"));
    for (QAction *a : ours)
        QVERIFY(a->isEnabled());
    QVERIFY(sim.setMeasurementState("mea"));
    for (QAction *a : ours)
        QTRY_VERIFY2(!a->isEnabled(), qPrintable(a->text()));
    QVERIFY(sim.setMeasurementState("none"));
    for (QAction *a : ours)
        QTRY_VERIFY2(a->isEnabled(), qPrintable(a->text()));
    w->close();
    w.reset();
}

namespace {

QString plainText(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// Refusals of the demo Controller that are its documented answer to what a
// window asks, not a gap of the stand-in: "<line> => <reply>" prefixes, each
// with its reason. None today.
const QStringList kExpectedRefusals = {};

bool expectedRefusal(const QString &refusal)
{
    for (const QString &e : kExpectedRefusals) {
        if (refusal.startsWith(e))
            return true;
    }
    return false;
}

// Opens every window of the main window's menus once: a dialog entry is
// triggered and its form rejected once it has run a while; a dock is shown
// for a while and hidden again. Boxes on the way are answered and recorded,
// and so are the Controller's refusals, each with the window it came from.
class WindowWalk
{
public:
    WindowWalk(MainWindow *w, SimFixture *sim) : w_(w), sim_(sim)
    {
        answerer_ = new ModalAnswerer("QWidget", [this](QWidget *win, int) { return handle(win); });
        answerer_->start(20);
    }
    ~WindowWalk() { delete answerer_; }

    // The measurement state ("none", "mea") is the pass's.
    void walk(const QString &pass, const QString &measurement)
    {
        wanted_ = measurement;
        QList<QDockWidget *> docks = w_->findChildren<QDockWidget *>();
        for (QAction *menuAction : w_->menuBar()->actions()) {
            if (QMenu *menu = menuAction->menu())
                walkMenu(pass + ": " + plainText(menu->title()), menu, docks);
        }
    }

    QStringList failures;
    QStringList seen;
    // The Controller's refusals since the last call are failures of `where`.
    void collectRefusals(const QString &where)
    {
        for (const QString &r : sim_->refusals()) {
            if (!expectedRefusal(r))
                failures << where + ": refused " + r;
        }
        sim_->clearLog();
    }

    // Looks at each form once it has been looked through, before it is closed.
    std::function<void(QDialog *, const QString &, QStringList *)> formCheck;

private:
    void walkMenu(const QString &path, QMenu *menu, const QList<QDockWidget *> &docks)
    {
        // Menus that fill themselves when shown (the main window's do).
        QMetaObject::invokeMethod(menu, "aboutToShow");
        for (QAction *a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            const QString name = path + " > " + plainText(a->text());
            if (QMenu *sub = a->menu()) {
                walkMenu(name, sub, docks);
                continue;
            }
            if (!a->isEnabled() || skipped(a))
                continue;
            QDockWidget *dock = nullptr;
            for (QDockWidget *d : docks) {
                if (d->toggleViewAction() == a)
                    dock = d;
            }
            current_ = name;
            seen << name;
            forms_.clear();   // a form shown again for this entry is looked at again
            if (dock)
                openDock(dock);
            else
                openDialog(a);
            collectRefusals(name);
            // A window that starts or stops the measurement leaves the next
            // ones in the state of their pass.
            const QString state = sim_->measurementState();
            if (state != wanted_) {
                seen << QStringLiteral("%1: left the measurement %2").arg(name, state);
                w_->measurementActionObject()->trigger();
                QTRY_COMPARE_WITH_TIMEOUT(sim_->measurementState(), wanted_, 20000);
            }
        }
    }

    bool skipped(QAction *a) const
    {
        // Not windows: the measurement switch (the walk runs it itself), the
        // Controller's standby and reboot, quitting, the What's This mode and
        // the layout reset.
        static const QStringList notWindows = {"Controller standby", "Controller reboot", "Quit",
                                               "Set to default"};
        return a == w_->measurementActionObject() || notWindows.contains(plainText(a->text()))
            || a->text().contains(QLatin1String("What's This"));
    }

    void openDialog(QAction *a)
    {
        const QList<QWidget *> before = QApplication::topLevelWidgets();
        a->trigger();   // a modal form returns once the answerer has closed it
        QTest::qWait(50);
        // A form shown without its own event loop is closed here.
        for (QWidget *t : QApplication::topLevelWidgets()) {
            if (t == w_ || before.contains(t) || !t->isVisible())
                continue;
            if (auto *d = qobject_cast<QDialog *>(t))
                d->reject();
            else
                t->close();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 60000);
    }

    void openDock(QDockWidget *dock)
    {
        // A dock the layout shows already is looked at as it is.
        const bool wasShown = dock->isVisible();
        if (!wasShown)
            dock->toggleViewAction()->trigger();
        if (!dock->isVisible())
            failures << current_ + ": the dock does not show";
        settle();
        if (!wasShown && dock->isVisible())
            dock->toggleViewAction()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 60000);
    }

    // Lets a window's first polls run (they tick at most once a second).
    static void settle() { QTest::qWait(kDwellMs); }
    static constexpr int kDwellMs = 1100;
    static constexpr int kPageMs = 400;

    bool handle(QWidget *win)
    {
        if (auto *box = qobject_cast<QMessageBox *>(win)) {
            const QString line = QStringLiteral("%1: box \"%2\": %3").arg(current_, box->windowTitle(), box->text());
            if (box->icon() == QMessageBox::Critical
                || box->windowTitle().contains(QLatin1String("rror")) || box->text().contains(QLatin1String("rror")))
                failures << line;
            else
                seen << line;
            // The safe answer: leave things as they are.
            for (const char *b : {"Cancel", "No", "Close", "OK", "Ok"}) {
                if (clickButtonByText(box, QString::fromLatin1(b)))
                    return true;
            }
            box->reject();
            return true;
        }
        if (qobject_cast<QFileDialog *>(win)) {
            seen << current_ + ": file dialog " + win->windowTitle();
            static_cast<QDialog *>(win)->reject();
            return true;
        }
        auto *form = qobject_cast<QDialog *>(win);
        if (!form)
            return true;
        Form &f = forms_[form];
        if (!f.shown.isValid()) {
            f.shown.start();
            seen << QStringLiteral("%1: window %2 \"%3\"").arg(current_, form->objectName(), form->windowTitle());
            // Every page of its tabs in turn, as an operator looks through them.
            for (QTabWidget *tabs : form->findChildren<QTabWidget *>()) {
                for (int i = 0; i < tabs->count(); ++i)
                    f.pages.append({tabs, i});
            }
        }
        if (f.shown.elapsed() < kDwellMs)
            return false;
        if (f.pageShown.isValid() && f.pageShown.elapsed() < kPageMs)
            return false;
        if (!f.pages.isEmpty()) {
            const Page page = f.pages.takeFirst();
            if (page.tabs && page.tabs->isVisible() && page.tabs->isTabEnabled(page.index)) {
                page.tabs->setCurrentIndex(page.index);
                f.pageShown.start();
            }
            return false;
        }
        if (!f.rejectedAt.isValid() && formCheck)
            formCheck(form, current_, &failures);
        if (!f.rejectedAt.isValid() || f.rejectedAt.elapsed() > 5000) {
            // Again when it stayed: a box asked before it closed and kept it.
            form->reject();
            f.rejectedAt.start();
        }
        return false;   // followed until it is gone
    }

    struct Page {
        QPointer<QTabWidget> tabs;
        int index;
    };
    struct Form {
        QElapsedTimer shown;
        QList<Page> pages;
        QElapsedTimer pageShown;
        QElapsedTimer rejectedAt;
    };
    MainWindow *w_;
    SimFixture *sim_;
    ModalAnswerer *answerer_ = nullptr;
    QString current_;
    QString wanted_;
    QHash<QDialog *, Form> forms_;
};

} // namespace

void TestSettingsPlugins::demoWindowsOpenWithoutErrors()
{
    TempHome home;
    MainWindow::status_active_err_counter = 0;
    SimFixture sim;
    QVERIFY2(sim.start(SimFixture::demoArgs()), qPrintable(sim.lastError()));
    AppDir app;
    const QStringList plugins = QDir(QStringLiteral(ORVENA_BUILT_PLUGIN_DIR)).entryList({"lib*.so"}, QDir::Files);
    QVERIFY(!plugins.isEmpty());
    for (const QString &name : plugins)
        QVERIFY(QFile::copy(QStringLiteral(ORVENA_BUILT_PLUGIN_DIR "/") + name, app.pluginsPath() + '/' + name));
    std::unique_ptr<MainWindow> w = startMainWindow("-host " + sim.address());
    QVERIFY(w);
    QCOMPARE(w->modules().size(), plugins.size());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));

    WindowWalk walk(w.get(), &sim);
    // The demo Controller has what the newest program offers: the camera
    // modes, for one (a camera of one mode has nothing to choose: disabled).
    int cameraModesOffered = 0;
    // The demo's five-DOF central axis is one the tracking settings offer.
    QStringList axesShown;
    // One Navrod system: the body administration's Navrod tab and the Navrod
    // settings show each slot's device alike ("slot: model, serial or port").
    QStringList adminNavrods, settingsNavrods;
    const auto navrodRows = [](QTableWidget *t, int modelColumn, int serialColumn) {
        QStringList rows;
        const auto text = [t](int r, int c) { return t->item(r, c) ? t->item(r, c)->text() : QString(); };
        for (int r = 0; r < t->rowCount(); ++r) {
            // "N1" and "F1" both name slot 1.
            rows << QStringLiteral("%1: %2, %3").arg(text(r, 0).mid(1), text(r, modelColumn), text(r, serialColumn));
        }
        return rows;
    };
    walk.formCheck = [&](QDialog *form, const QString &where, QStringList *failures) {
        for (QComboBox *box : form->findChildren<QComboBox *>(QStringLiteral("comboBox_cameraMode"))) {
            if (!box->isEnabled())
                continue;
            if (box->count() == 0 || box->currentIndex() < 0)
                *failures << where + ": an enabled camera mode box without a mode";
            else
                ++cameraModesOffered;
        }
        for (QComboBox *box : form->findChildren<QComboBox *>(QStringLiteral("comboBox_5dofAxis")))
            axesShown << box->currentText();
        for (QTableWidget *t : form->findChildren<QTableWidget *>(QStringLiteral("tableWidget_navrod")))
            adminNavrods = navrodRows(t, 2, 3);
        for (QTableWidget *t : form->findChildren<QTableWidget *>(QStringLiteral("tablewidget_assignedNavrods")))
            settingsNavrods = navrodRows(t, 1, 2);
    };
    walk.collectRefusals(QStringLiteral("start-up"));
    walk.walk(QStringLiteral("stopped"), QStringLiteral("none"));

    // The program's own switch, as the operator starts a measurement.
    w->measurementActionObject()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(sim.measurementState(), QString("mea"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!w->meaInactiveActionList().first()->isEnabled(), 20000);
    walk.walk(QStringLiteral("running"), QStringLiteral("mea"));
    w->measurementActionObject()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(sim.measurementState(), QString("none"), 20000);

    qInfo().noquote() << walk.seen.join('\n');
    QVERIFY(cameraModesOffered > 0);
    QVERIFY(!axesShown.isEmpty());
    for (const QString &axis : axesShown)
        QCOMPARE(axis, QString("z"));
    QVERIFY(!adminNavrods.isEmpty());
    QCOMPARE(adminNavrods, settingsNavrods);
    QVERIFY2(walk.failures.isEmpty(), qPrintable(walk.failures.join('\n')));
    w->close();
    w.reset();
}

namespace {

// The demo script, which takes the program and its stand-ins with it when it
// ends; it also ends (its trap runs) when this test is killed by its time
// limit. Only the script, this test's own child, is ever signalled.
class DemoRun
{
public:
    ~DemoRun() { stop(); }
    bool start(const QProcessEnvironment &env)
    {
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(QStringLiteral("bash"), {qEnvironmentVariable("ORVENA_SOURCE_DIR") + "/scripts/demo"});
        return process_.waitForStarted(20000);
    }
    bool running() { return process_.state() == QProcess::Running; }
    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(30000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

private:
    ChildProcess process_{SIGTERM};
};

// One control request to the stand-in on `address`: true on "ok".
bool simControl(const QString &address, const QByteArray &line)
{
    QTcpSocket s;
    s.connectToHost(address, 50106);
    if (!s.waitForConnected(2000))
        return false;
    s.write(line + '\n');
    QDeadlineTimer deadline(5000);
    while (!s.canReadLine() && !deadline.hasExpired() && s.state() == QAbstractSocket::ConnectedState)
        s.waitForReadyRead(100);
    return s.canReadLine() && s.readLine().trimmed() == "ok";
}

// The processes that carry `entry` in their environment (what the demo script
// starts inherits it).
QStringList processesWith(const QByteArray &entry)
{
    QStringList found;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs)) {
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environ.open(QIODevice::ReadOnly))
            continue;
        if (environ.readAll().split('\0').contains(entry)) {
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
            cmdline.open(QIODevice::ReadOnly);
            found << pid + ' ' + QString::fromLocal8Bit(cmdline.readAll().replace('\0', ' '));
        }
    }
    return found;
}

} // namespace

// scripts/demo opens the program on the stand-in by its connect path, so the
// event log is named after the Controller's host name, as the system
// information export expects.
void TestSettingsPlugins::demoStartLogsUnderTheControllersName()
{
    TempHome home;
    // Two loopback addresses of this test's own, for the demo's two stand-ins.
    QStringList addresses;
    for (int i = 0; i < 2; ++i) {
        SimFixture probe;
        QVERIFY2(probe.start(), qPrintable(probe.lastError()));
        addresses << probe.address();
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ORVENA_SIM_ADDRESS"), addresses.at(0));
    env.insert(QStringLiteral("ORVENA_SIM_CANDIDATE"), addresses.at(1));
    DemoRun demo;
    QVERIFY(demo.start(env));
    // A Controller message, once the program polls for them, is a line of the log.
    QTRY_VERIFY_WITH_TIMEOUT(!demo.running() || simControl(addresses.at(0), "msg demo started"), 120000);
    QVERIFY(demo.running());
    const QDir logs(home.path() + "/.BEX/Orvena2/v2.14.1/logs");
    const QStringList named{QStringLiteral("events-*_orvena-sim.log")};
    QTRY_VERIFY_WITH_TIMEOUT(!logs.entryList(named, QDir::Files).isEmpty() || !demo.running(), 120000);
    const QStringList files = logs.entryList({QStringLiteral("events-*.log")}, QDir::Files);
    QCOMPARE(files.size(), 1);
    QVERIFY2(files.first().endsWith(QLatin1String("_orvena-sim.log")), qPrintable(files.first()));
    const auto logText = [&] {
        QFile f(logs.filePath(files.first()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QTRY_VERIFY_WITH_TIMEOUT(logText().contains("demo started"), 20000);
    // The script ends after the program and the stand-ins it started.
    const QByteArray mark = "ORVENA_SIM_ADDRESS=" + addresses.at(0).toLatin1();
    const QStringList started = processesWith(mark);   // the script, two stand-ins, the program
    QVERIFY2(started.size() == 4, qPrintable(started.join('\n')));
    demo.stop();
    QCOMPARE(processesWith(mark), QStringList());
}

QTEST_MAIN(TestSettingsPlugins)
#include "tst_settingsplugins.moc"
