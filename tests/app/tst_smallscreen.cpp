// The program with every plug-in it ships on a small screen (the offscreen
// platform's 800 x 600 is smaller than 1024 x 768): the main window stays
// within the screen whatever docks open, and "&Set to default" gives the
// size and the docks of a first start.
#include <QtTest>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>

#include "AppTestSupport.h"
#include "MainWindow.h"
#include "ModalAnswerer.h"
#include "ScreenCheck.h"
#include "SimFixture.h"
#include "TempHome.h"

namespace {

// The docks of the main window (not the ones a module keeps for later).
QList<QDockWidget *> docksOf(MainWindow *w)
{
    QList<QDockWidget *> out;
    for (QDockWidget *d : w->findChildren<QDockWidget *>()) {
        if (d->parentWidget() == w)
            out << d;
    }
    return out;
}

// Each open dock: its name, where it is, and whether it floats.
QStringList openDocks(MainWindow *w)
{
    QStringList out;
    for (QDockWidget *d : docksOf(w)) {
        if (!d->isHidden())
            out << QStringLiteral("%1 area %2%3")
                       .arg(d->objectName())
                       .arg(int(w->dockWidgetArea(d)))
                       .arg(d->isFloating() ? " floating" : "");
    }
    out.sort();
    return out;
}

struct DemoProgram {
    TempHome home;
    SimFixture sim;
    std::unique_ptr<AppDir> app;
    // Closes the forms a first start opens (the release notes).
    ModalAnswerer answerer{"QDialog", [](QWidget *win, int) {
                               static_cast<QDialog *>(win)->reject();
                               return true;
                           }};
    std::unique_ptr<MainWindow> w;

    bool start()
    {
        MainWindow::status_active_err_counter = 0;
        if (!sim.start(SimFixture::demoArgs()))
            return false;
        app = std::make_unique<AppDir>();
        const QDir built(QStringLiteral(ORVENA_BUILT_PLUGIN_DIR));
        for (const QString &name : built.entryList({"lib*.so"}, QDir::Files)) {
            if (!QFile::copy(built.filePath(name), app->pluginsPath() + '/' + name))
                return false;
        }
        w = startMainWindow("-host " + sim.address());
        if (!w || !QTest::qWaitForWindowExposed(w.get()))
            return false;
        settleLayouts();
        return true;
    }
    ~DemoProgram()
    {
        if (w)
            w->close();
        w.reset();
    }
};

} // namespace

class TestSmallScreen : public QObject
{
    Q_OBJECT
private slots:
    void everyDockOpenStaysOnScreen();
    void setToDefaultAsFirstStart();
};

void TestSmallScreen::everyDockOpenStaysOnScreen()
{
    DemoProgram p;
    QVERIFY2(p.start(), qPrintable(p.sim.lastError()));
    MainWindow *w = p.w.get();
    QStringList off = mainWindowOffScreen(w);
    QVERIFY2(off.isEmpty(), qPrintable("at start: " + off.join("; ")));
    // Every dock, opened from its menu entry as the operator does.
    const QList<QDockWidget *> docks = docksOf(w);
    QVERIFY(docks.size() >= 6);
    for (QDockWidget *d : docks) {
        if (!d->isHidden())
            continue;
        d->toggleViewAction()->trigger();
        settleLayouts();
        off = mainWindowOffScreen(w);
        QVERIFY2(off.isEmpty(), qPrintable(d->objectName() + " opened: " + off.join("; ")));
        // The dock just opened is there to be seen, in front of any it shares its place with.
        QVERIFY2(!d->isHidden() && !d->visibleRegion().isEmpty(), qPrintable(d->objectName()));
    }
    // None closed to make room.
    for (QDockWidget *d : docks)
        QVERIFY2(!d->isHidden(), qPrintable(d->objectName()));
}

void TestSmallScreen::setToDefaultAsFirstStart()
{
    DemoProgram p;
    QVERIFY2(p.start(), qPrintable(p.sim.lastError()));
    MainWindow *w = p.w.get();
    // A first start with a fresh home folder: the 2-D monitor's first tab among its docks.
    const QSize firstSize = w->size();
    const QStringList firstDocks = openDocks(w);
    QVERIFY2(firstDocks.filter("tab 01").size() == 1, qPrintable(firstDocks.join('\n')));

    // The operator's own arrangement: every dock open, one floating, the monitor's tab closed, a smaller window.
    for (QDockWidget *d : docksOf(w)) {
        if (d->isHidden())
            d->toggleViewAction()->trigger();
    }
    settleLayouts();
    w->findChild<QDockWidget *>("DisplayEvent")->setFloating(true);
    for (QDockWidget *d : docksOf(w)) {
        if (d->objectName().endsWith("tab 01"))
            d->toggleViewAction()->trigger();
    }
    w->resize(firstSize / 2);
    settleLayouts();
    QVERIFY(w->size() != firstSize);

    QAction *defaults = nullptr;
    for (QAction *a : w->menuByName("&Display")->actions()) {
        if (a->text() == "&Set to default")
            defaults = a;
    }
    QVERIFY(defaults);
    defaults->trigger();
    settleLayouts();
    QCOMPARE(openDocks(w), firstDocks);
    QTRY_COMPARE(w->size(), firstSize);
    const QStringList off = mainWindowOffScreen(w);
    QVERIFY2(off.isEmpty(), qPrintable(off.join("; ")));
}

QTEST_MAIN(TestSmallScreen)
#include "tst_smallscreen.moc"
