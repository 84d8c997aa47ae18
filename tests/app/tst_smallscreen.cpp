// The program with every plug-in it ships on a small screen (the offscreen
// platform's 800 x 600 is smaller than 1024 x 768): the main window stays
// within the screen whatever docks open, and "&Set to default" gives the
// size and the docks of a first start.
#include <QtTest>

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>

#include "AppTestSupport.h"
#include "MainWindow.h"
#include "ScreenCheck.h"
#include "SimFixture.h"
#include "TempHome.h"

namespace {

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
    MainWindow *w = p.w;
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
    MainWindow *w = p.w;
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
    QTRY_COMPARE_WITH_TIMEOUT(w->size(), firstSize, 30000);
    const QStringList off = mainWindowOffScreen(w);
    QVERIFY2(off.isEmpty(), qPrintable(off.join("; ")));
}

QTEST_MAIN(TestSmallScreen)
#include "tst_smallscreen.moc"
