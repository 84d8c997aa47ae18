// The program with every plug-in it ships, on real X servers.
//
// A layout saved on one screen and restored on another: each start runs in a
// process of its own, on an X server of the screen size wanted, with one
// stand-in Controller and one home folder for both.
//
// On the test's own server (one screen larger than the default window): the
// size and the place the window system gives the window for the operator
// stay, and "&Set to default" gives the default window size.
#include <QtTest>

#include <QAction>
#include <QDockWidget>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QStatusBar>

#include "AppTestSupport.h"
#include "ChildProcess.h"
#include "MainWindow.h"
#include "ScreenCheck.h"
#include "SimFixture.h"
#include "TempHome.h"
#include "WindowSystem.h"

namespace {

// The docks an operator works with on a large screen.
const QStringList kDisplayDocks{"Data Display", "Monitor 2DOF most active", "Navrod Display",
                                "Measurement Tool Display"};

const char kProgramSwitch[] = "--program";
const char kReportTag[] = "REPORT ";

QJsonArray rectJson(const QRect &r)
{
    return QJsonArray{r.x(), r.y(), r.width(), r.height()};
}

QStringList strings(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &v : value.toArray())
        out << v.toString();
    return out;
}

// Each dock of the window: open or not, where, floating, the docks it shares
// its place with, and whether it is the one in front there.
QJsonObject dockReport(MainWindow *w)
{
    QJsonObject docks;
    for (QDockWidget *d : docksOf(w)) {
        QStringList tabs;
        for (QDockWidget *other : w->tabifiedDockWidgets(d))
            tabs << other->windowTitle();
        tabs.sort();
        docks[d->windowTitle()] = QJsonObject{{"open", !d->isHidden()},
                                              {"area", int(w->dockWidgetArea(d))},
                                              {"floating", d->isFloating()},
                                              {"tabs", QJsonArray::fromStringList(tabs)},
                                              {"shown", !d->visibleRegion().isEmpty()}};
    }
    return docks;
}

// In the program's own process: starts it on the stand-in at `address` and
// reports what the operator sees. "save" opens the docks named, makes the
// window as large as the screen and ends the program (which saves its
// layout); "restore" only starts it.
int runProgram(const QStringList &args)
{
    const QString mode = args.value(0), address = args.value(1);
    const QStringList docks = args.mid(2);
    QJsonObject report;
    {
        FullProgram program;
        if (!program.start(address)) {
            std::printf("%s{\"error\":\"no start\"}\n", kReportTag);
            return 2;
        }
        MainWindow *w = program.window();
        settleLayouts();
        if (mode == QLatin1String("save")) {
            for (QDockWidget *d : docksOf(w)) {
                if (docks.contains(d->windowTitle()) && d->isHidden()) {
                    d->toggleViewAction()->trigger();
                    settleLayouts();
                }
            }
            w->setGeometry(w->screen()->availableGeometry());
            settleLayouts();
        }
        report = QJsonObject{{"boxes", QJsonArray::fromStringList(program.boxes())},
                             {"off", QJsonArray::fromStringList(mainWindowOffScreen(w))},
                             {"frame", rectJson(w->frameGeometry())},
                             {"docks", dockReport(w)}};
    }
    std::printf("%s%s\n", kReportTag, QJsonDocument(report).toJson(QJsonDocument::Compact).constData());
    return 0;
}

// An X server of its own with one screen of the size wanted, on a display
// number it chooses itself (so that tests running side by side never meet).
class XServer
{
public:
    ~XServer()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            process_.waitForFinished(30000);
        }
    }
    bool start(const QSize &screen)
    {
        process_.start(QStringLiteral("Xvfb"),
                       {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                        QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())});
        QByteArray number;
        while (!number.contains('\n') && process_.waitForReadyRead(30000))
            number += process_.readAllStandardOutput();
        display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        return !number.trimmed().isEmpty();
    }
    QString display() const { return display_; }

private:
    ChildProcess process_;
    QString display_;
};

// Runs the program in a process of its own on a screen of that size; its
// report, or an empty object and the reason.
QJsonObject runOnScreen(const QSize &screen, const QStringList &args, QString *error)
{
    XServer server;
    if (!server.start(screen)) {
        *error = QStringLiteral("no X server");
        return {};
    }
    ChildProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), server.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(env);
    program.start(QCoreApplication::applicationFilePath(), QStringList{kProgramSwitch} + args);
    if (!program.waitForFinished(180000)) {
        program.kill();
        program.waitForFinished(30000);
        *error = QStringLiteral("the program did not end");
        return {};
    }
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    for (const QString &line : out.split('\n')) {
        if (line.startsWith(QLatin1String(kReportTag)))
            return QJsonDocument::fromJson(line.mid(int(qstrlen(kReportTag))).toUtf8()).object();
    }
    *error = QStringLiteral("no report; the program wrote:\n") + QString::fromUtf8(program.readAllStandardError());
    return {};
}

QAction *setToDefaultAction(MainWindow *w)
{
    for (QAction *a : w->menuByName("&Display")->actions()) {
        if (a->text() == "&Set to default")
            return a;
    }
    return nullptr;
}

// Records the geometry the window has after each move or resize that the
// window system made.
class WindowSystemChanges : public QObject
{
public:
    explicit WindowSystemChanges(QWidget *window) : window_(window) { window->installEventFilter(this); }
    QList<QRect> geometries;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_ && event->spontaneous()
            && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
            geometries << window_->geometry();
        return false;
    }

private:
    QWidget *window_;
};

// The window system gives the window that geometry, as a window manager
// does for the operator; true once the program has learnt of it.
bool operatorGives(QWidget *window, const QRect &geometry)
{
    WindowSystemChanges changes(window);
    if (!configureFromOutside(window->winId(), geometry))
        return false;
    return QTest::qWaitFor([&] { return changes.geometries.contains(geometry); }, 30000);
}

} // namespace

class TestScreens : public QObject
{
    Q_OBJECT
private slots:
    void layoutFromAnotherScreen_data();
    void layoutFromAnotherScreen();
    void operatorsChoiceStays_data();
    void operatorsChoiceStays();
    void setToDefaultSize();
};

void TestScreens::layoutFromAnotherScreen_data()
{
    QTest::addColumn<QSize>("saved");
    QTest::addColumn<QSize>("restored");
    QTest::addColumn<QStringList>("docks");   // open when saved
    QTest::newRow("large screen to laptop") << QSize(1600, 1000) << QSize(1024, 768) << kDisplayDocks;
    QTest::newRow("large screen to a small one") << QSize(1600, 1000) << QSize(800, 600) << kDisplayDocks;
    QTest::newRow("laptop to a large screen") << QSize(1024, 768) << QSize(1600, 1000) << kDisplayDocks;
    QTest::newRow("large screen to laptop, events only") << QSize(1600, 1000) << QSize(1024, 768)
                                                         << QStringList{"Event Display"};
    QTest::newRow("same screen") << QSize(1280, 1024) << QSize(1280, 1024) << kDisplayDocks;
}

// Work with the display docks open, quit, start again on another screen: no
// box; the window within the screen with its status bar; every dock open, as
// saved where there is room, else sharing a place as a tab. Where the screen
// holds the saved window, the window and its docks are as saved.
void TestScreens::layoutFromAnotherScreen()
{
    QFETCH(QSize, saved);
    QFETCH(QSize, restored);
    QFETCH(QStringList, docks);
    TempHome home;
    SimFixture sim;
    QVERIFY2(sim.start(SimFixture::demoArgs()), qPrintable(sim.lastError()));

    QString error;
    const QJsonObject before = runOnScreen(saved, QStringList{"save", sim.address()} + docks, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(strings(before["boxes"]).isEmpty(), qPrintable(strings(before["boxes"]).join('\n')));
    QVERIFY(QFile::exists(userLayoutPath()));

    const QJsonObject after = runOnScreen(restored, QStringList{"restore", sim.address()}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(strings(after["boxes"]).isEmpty(), qPrintable(strings(after["boxes"]).join('\n')));
    QVERIFY2(strings(after["off"]).isEmpty(), qPrintable(strings(after["off"]).join('\n')));

    const bool room = restored.width() >= saved.width() && restored.height() >= saved.height();
    if (room)
        QCOMPARE(after["frame"].toArray(), before["frame"].toArray());
    const QJsonObject docksBefore = before["docks"].toObject(), docksAfter = after["docks"].toObject();
    for (const QString &title : docks) {
        const QJsonObject was = docksBefore[title].toObject(), is = docksAfter[title].toObject();
        QVERIFY2(was["open"].toBool() && !was["floating"].toBool(), qPrintable(title + " when saved"));
        QVERIFY2(is["open"].toBool() && !is["floating"].toBool(), qPrintable(title));
        const bool asSaved = is["area"] == was["area"] && is["tabs"] == was["tabs"];
        if (room)
            QVERIFY2(asSaved, qPrintable(title));
        else
            QVERIFY2(asSaved || !strings(is["tabs"]).isEmpty(), qPrintable(title));
    }
}

void TestScreens::operatorsChoiceStays_data()
{
    QTest::addColumn<QRect>("chosen");
    // The test's screen is 1280 x 1024.
    QTest::newRow("wider than the screen") << QRect(40, 40, 1800, 700);
    QTest::newRow("partly off the screen") << QRect(900, 300, 1000, 700);
}

// The window system moves or resizes the window for the operator (here with
// no window manager, straight from a second connection): that stays while
// the program goes on, a dock opened into it and status texts included.
void TestScreens::operatorsChoiceStays()
{
    QFETCH(QRect, chosen);
    DemoProgram p;
    QVERIFY2(p.start(), qPrintable(p.sim.lastError()));
    MainWindow *w = p.w;
    QVERIFY(operatorGives(w, chosen));
    settleLayouts();
    QDockWidget *events = w->findChild<QDockWidget *>("DisplayEvent");
    QVERIFY(events);
    if (events->isHidden())
        events->toggleViewAction()->trigger();
    w->statusBar()->showMessage(QStringLiteral("a status text"));
    settleLayouts();
    QCOMPARE(w->geometry(), chosen);
    QCOMPARE(p.program.boxes(), QStringList());
}

// On a screen that holds it, "&Set to default" gives the window the size of
// a first start, from a size of the operator's and from maximised.
void TestScreens::setToDefaultSize()
{
    DemoProgram p;
    QVERIFY2(p.start(), qPrintable(p.sim.lastError()));
    MainWindow *w = p.w;
    const QSize defaultSize(1024, 700);
    QCOMPARE(w->size(), defaultSize);
    QAction *defaults = setToDefaultAction(w);
    QVERIFY(defaults);

    QVERIFY(operatorGives(w, QRect(100, 100, 700, 500)));
    defaults->trigger();
    settleLayouts();
    QCOMPARE(w->size(), defaultSize);

    w->showMaximized();
    settleLayouts();
    QVERIFY(w->isMaximized());
    defaults->trigger();
    settleLayouts();
    QVERIFY(!w->isMaximized());
    QCOMPARE(w->size(), defaultSize);
    QCOMPARE(mainWindowOffScreen(w), QStringList());
    QCOMPARE(p.program.boxes(), QStringList());
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], kProgramSwitch) == 0) {
        QApplication app(argc, argv);
        QStringList args = app.arguments().mid(2);
        return runProgram(args);
    }
    QApplication app(argc, argv);
    TestScreens test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screens.moc"
