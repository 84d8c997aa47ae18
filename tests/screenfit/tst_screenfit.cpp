#include <QtTest>

#include <QBoxLayout>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>

#include <memory>

#include "ScreenCheck.h"
#include "ScreenFit.h"

namespace {

// A form shaped like the program's large dialogs: the content, an error
// label (hidden until needed), a line, the button row and a notice below it.
struct Form {
    QDialog dialog;
    QFrame *content;
    QLabel *error;
    QFrame *line;
    QPushButton *ok;
    QPushButton *cancel;
    QLabel *notice;

    explicit Form(const QSize &contentMinimum)
    {
        auto *top = new QVBoxLayout(&dialog);
        content = new QFrame;
        content->setMinimumSize(contentMinimum);
        top->addWidget(content);
        error = new QLabel(QStringLiteral("error"));
        top->addWidget(error);
        line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        top->addWidget(line);
        auto *row = new QHBoxLayout;
        row->addStretch();
        ok = new QPushButton(QStringLiteral("OK"));
        ok->setObjectName(QStringLiteral("ok"));
        cancel = new QPushButton(QStringLiteral("Cancel"));
        cancel->setObjectName(QStringLiteral("cancel"));
        row->addWidget(ok);
        row->addWidget(cancel);
        top->addLayout(row);
        notice = new QLabel(QStringLiteral("notice"));
        top->addWidget(notice);
        error->hide();
    }
    QScrollArea *area() const { return dialog.findChild<QScrollArea *>(); }
};

const QRect kScreen(100, 50, 1024, 768);   // not at the origin: offsets count
const QSize kFrame(10, 40);

} // namespace

class TestScreenFit : public QObject
{
    Q_OBJECT
private slots:
    void fitIntoArea_data();
    void fitIntoArea();
    void formWithoutButtonRow();
    void fitsEachShow();
    void fitsWhenItGrows_data();
    void fitsWhenItGrows();
    void mainWindowDocks_data();
    void mainWindowDocks();
    void tabbedWith_data();
    void tabbedWith();
    void mainWindowTooLarge();
    void tooLittleRoom_data();
    void tooLittleRoom();
    void severalScreens_data();
    void severalScreens();
    void restoredGeometry_data();
    void restoredGeometry();
};

void TestScreenFit::fitIntoArea_data()
{
    QTest::addColumn<QSize>("contentMinimum");
    QTest::addColumn<QSize>("formSize");      // as the form sets it; empty: none
    QTest::addColumn<QSize>("formMinimum");   // empty: none
    QTest::addColumn<bool>("fitted");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("fits") << QSize(300, 200) << QSize(1014, 728) << QSize() << false << false;
    QTest::newRow("form too wide, content shrinks") << QSize(300, 200) << QSize(1291, 547) << QSize()
                                                    << true << false;
    QTest::newRow("form too high, content shrinks") << QSize(300, 200) << QSize(737, 852) << QSize()
                                                    << true << false;
    QTest::newRow("form minimum too large") << QSize(300, 200) << QSize() << QSize(1100, 800) << true
                                            << false;
    QTest::newRow("content too wide") << QSize(1300, 200) << QSize() << QSize() << true << true;
    QTest::newRow("content too high") << QSize(300, 900) << QSize(600, 400) << QSize() << true << true;
    QTest::newRow("form one pixel too wide") << QSize(300, 200) << QSize(1015, 728) << QSize() << true << false;
}

void TestScreenFit::fitIntoArea()
{
    QFETCH(QSize, contentMinimum);
    QFETCH(QSize, formSize);
    QFETCH(QSize, formMinimum);
    QFETCH(bool, fitted);
    QFETCH(bool, scrolls);
    Form form(contentMinimum);
    QDialog &d = form.dialog;
    if (formMinimum.isValid())
        d.setMinimumSize(formMinimum);
    if (formSize.isValid())
        d.resize(formSize);
    d.move(kScreen.center() - QPoint(d.width() / 2, d.height() / 2));
    const QRect before = d.geometry();

    QCOMPARE(ScreenFit::fit(&d, kScreen, kFrame), fitted);
    QCOMPARE(form.area() != nullptr, scrolls);
    if (!fitted) {
        QCOMPARE(d.geometry(), before);
        return;
    }
    // The frame lies within the area, and the dialog can be that small.
    QVERIFY2(kScreen.contains(QRect(d.pos(), d.size() + kFrame)),
             qPrintable(QString("%1,%2 %3x%4").arg(d.x()).arg(d.y()).arg(d.width()).arg(d.height())));
    QVERIFY(d.minimumWidth() + kFrame.width() <= kScreen.width());
    QVERIFY(d.minimumHeight() + kFrame.height() <= kScreen.height());
    d.layout()->activate();
    QVERIFY(d.minimumSizeHint().width() + kFrame.width() <= kScreen.width());
    QVERIFY(d.minimumSizeHint().height() + kFrame.height() <= kScreen.height());

    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d, 30000));
    if (scrolls) {
        // The content and its error label scroll; the line, the buttons and
        // the notice below them stay in the dialog.
        QScrollArea *area = form.area();
        QVERIFY(area->isVisible());
        QVERIFY(area->isAncestorOf(form.content) && area->isAncestorOf(form.error));
        for (QWidget *w : {(QWidget *)form.line, (QWidget *)form.ok, (QWidget *)form.cancel,
                           (QWidget *)form.notice})
            QVERIFY2(!area->isAncestorOf(w) && w->parentWidget() == &d, qPrintable(w->objectName()));
        QVERIFY(form.content->isVisible());
        QCOMPARE(form.content->size().expandedTo(contentMinimum), form.content->size());
    }
    QVERIFY(form.error->isHidden());
    QVERIFY(form.notice->isVisible());
    for (QPushButton *b : {form.ok, form.cancel}) {
        QVERIFY(b->isVisible());
        QCOMPARE(b->visibleRegion().boundingRect(), b->rect());
    }
}

void TestScreenFit::formWithoutButtonRow()
{
    // Nothing to keep below the scrolling part: all of it scrolls.
    QDialog d;
    auto *top = new QVBoxLayout(&d);
    auto *big = new QLabel(QStringLiteral("big"));
    big->setMinimumSize(1500, 1000);
    auto *ok = new QPushButton(QStringLiteral("OK"));
    top->addWidget(ok);
    top->addWidget(big);
    QVERIFY(ScreenFit::fit(&d, kScreen, kFrame));
    auto *area = d.findChild<QScrollArea *>();
    QVERIFY(area && area->isAncestorOf(big) && area->isAncestorOf(ok));
}

void TestScreenFit::fitsEachShow()
{
    // On the screen it is shown on (the offscreen platform's is smaller than
    // 1024 x 768), each time it is shown.
    Form form(QSize(1300, 900));
    QDialog &d = form.dialog;
    ScreenFit::fitOnShow(&d);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d, 30000));
    QStringList off = partsOffScreen(&d, {"ok", "cancel"});
    QVERIFY2(off.isEmpty(), qPrintable(off.join("; ")));
    d.hide();
    d.resize(2000, 1500);
    d.show();
    off = partsOffScreen(&d, {"ok", "cancel"});
    QVERIFY2(off.isEmpty(), qPrintable(off.join("; ")));
    QCOMPARE(d.findChildren<QScrollArea *>().size(), 1);

    Form small(QSize(200, 100));
    ScreenFit::fitOnShow(&small.dialog);
    small.dialog.resize(300, 200);
    small.dialog.show();
    QVERIFY(!small.area());
    QCOMPARE(small.dialog.size(), QSize(300, 200));
}

void TestScreenFit::fitsWhenItGrows_data()
{
    QTest::addColumn<int>("detailsHeight");
    QTest::addColumn<bool>("scrolls");
    // The offscreen platform's screen is 800 x 600; the form is shown low on it.
    QTest::newRow("taller than the screen") << 700 << true;
    QTest::newRow("below the screen") << 250 << false;
}

void TestScreenFit::fitsWhenItGrows()
{
    QFETCH(int, detailsHeight);
    QFETCH(bool, scrolls);
    // A form that fits until the operator shows more of it (details).
    Form form(QSize(300, 200));
    auto *details = new QFrame;
    details->setMinimumSize(300, detailsHeight);
    details->hide();
    static_cast<QBoxLayout *>(form.dialog.layout())->insertWidget(1, details);
    ScreenFit::fitOnShow(&form.dialog);
    form.dialog.move(200, 280);
    form.dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.dialog, 30000));
    QVERIFY(!form.area());
    QStringList off = partsOffScreen(&form.dialog, {"ok", "cancel"});
    QVERIFY2(off.isEmpty(), qPrintable(off.join("; ")));
    details->show();
    // Once the layout has run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    off = partsOffScreen(&form.dialog, {"ok", "cancel"});
    QVERIFY2(off.isEmpty(), qPrintable(off.join("; ")));
    QCOMPARE(form.area() != nullptr, scrolls);
    if (scrolls)
        QVERIFY(form.area()->isAncestorOf(details));
    else
        QCOMPARE(details->height(), detailsHeight);
}

namespace {
// A main window shaped like the program's: a menu, the central widget
// hidden, docks sharing the areas, a status bar.
struct MainForm {
    QMainWindow window;
    QList<QDockWidget *> docks;

    MainForm()
    {
        window.menuBar()->addMenu(QStringLiteral("&Display"));
        auto *central = new QWidget;
        window.setCentralWidget(central);
        central->hide();
        window.statusBar()->showMessage(QStringLiteral("Configuration"));
    }
    // A dock whose content cannot be smaller than `minimum`, closed.
    void add(Qt::DockWidgetArea area, const QSize &minimum)
    {
        auto *dock = new QDockWidget(QStringLiteral("dock %1").arg(docks.size()), &window);
        dock->setObjectName(dock->windowTitle());
        auto *content = new QFrame;
        content->setMinimumSize(minimum);
        dock->setWidget(content);
        window.addDockWidget(area, dock);
        dock->hide();
        docks << dock;
    }
    // Opens each dock from its menu entry in turn, as the operator does. After
    // each: the window and its status bar on the screen, the dock shown, and
    // with `whole` its content no smaller than it can be. The first fault.
    QString openEach(bool whole)
    {
        for (QDockWidget *dock : qAsConst(docks)) {
            dock->toggleViewAction()->trigger();
            settleLayouts();
            const QStringList off = mainWindowOffScreen(&window);
            if (!off.isEmpty())
                return dock->objectName() + ": " + off.join("; ");
            if (dock->visibleRegion().isEmpty())
                return dock->objectName() + " not shown";
            const QSize content = dock->widget()->size();
            if (whole && content != content.expandedTo(dock->widget()->minimumSize()))
                return dock->objectName() + " smaller than its content";
        }
        return QString();
    }
};

} // namespace

void TestScreenFit::mainWindowDocks_data()
{
    QTest::addColumn<QList<int>>("areas");   // Qt::DockWidgetArea of each dock, opened in this order
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<bool>("tabbed");
    const int L = Qt::LeftDockWidgetArea, R = Qt::RightDockWidgetArea, B = Qt::BottomDockWidgetArea;
    // The offscreen platform's screen is 800 x 600.
    QTest::newRow("stacked on the right") << QList<int>{R, R, R, R, R} << QSize(300, 160) << true;
    QTest::newRow("left and right") << QList<int>{L, R} << QSize(450, 100) << true;
    QTest::newRow("one area each") << QList<int>{L, R, B} << QSize(350, 250) << true;
    QTest::newRow("room for all") << QList<int>{R, R, L} << QSize(200, 120) << false;
}

// Whatever docks open, the window and its status bar stay on the screen and
// every dock stays open: those that would not fit share a place as tabs, the
// one just opened in front. Docks that fit keep places of their own.
void TestScreenFit::mainWindowDocks()
{
    QFETCH(QList<int>, areas);
    QFETCH(QSize, minimum);
    QFETCH(bool, tabbed);
    MainForm form;
    ScreenFit::keepOnScreen(&form.window);
    for (int area : areas)
        form.add(Qt::DockWidgetArea(area), minimum);
    form.window.resize(500, 300);
    form.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window, 30000));
    const QString fault = form.openEach(true);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    bool anyTabbed = false;
    for (QDockWidget *dock : qAsConst(form.docks)) {
        QVERIFY(!dock->isHidden());
        anyTabbed = anyTabbed || !form.window.tabifiedDockWidgets(dock).isEmpty();
    }
    QVERIFY2(anyTabbed == tabbed, qPrintable(QString("window %1x%2").arg(form.window.width()).arg(form.window.height())));
}

// When docks do not fit, which one joins the tabs of which: the one opened
// last, into the tabs of a dock of its own area before any other, the
// largest of those; and it is the one in front.
void TestScreenFit::tabbedWith_data()
{
    QTest::addColumn<QList<int>>("areas");      // of each dock, opened in this order
    QTest::addColumn<QList<QSize>>("minimums");
    QTest::addColumn<QList<int>>("partners");   // the docks the last one shares its place with
    const int L = Qt::LeftDockWidgetArea, R = Qt::RightDockWidgetArea;
    // The offscreen platform's screen is 800 x 600.
    QTest::newRow("own area before a larger one")
        << QList<int>{R, L, R} << QList<QSize>{{200, 300}, {420, 420}, {200, 300}} << QList<int>{0};
    QTest::newRow("the larger of its area")
        << QList<int>{R, R, R} << QList<QSize>{{200, 330}, {200, 100}, {200, 330}} << QList<int>{0};
    QTest::newRow("the larger of another area")
        << QList<int>{L, L, R} << QList<QSize>{{250, 100}, {250, 300}, {560, 250}} << QList<int>{1};
    // Two rounds: the second dock joins the tabs after the last one did.
    QTest::newRow("all in one place")
        << QList<int>{R, R, R} << QList<QSize>{{200, 280}, {200, 280}, {200, 280}} << QList<int>{0, 1};
}

void TestScreenFit::tabbedWith()
{
    QFETCH(QList<int>, areas);
    QFETCH(QList<QSize>, minimums);
    QFETCH(QList<int>, partners);
    MainForm form;
    ScreenFit::keepOnScreen(&form.window);
    for (int i = 0; i < areas.size(); ++i)
        form.add(Qt::DockWidgetArea(areas[i]), minimums[i]);
    form.window.resize(300, 200);
    form.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window, 30000));
    const QString fault = form.openEach(true);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QDockWidget *last = form.docks.last();
    QStringList tabs, expected;
    for (QDockWidget *d : form.window.tabifiedDockWidgets(last))
        tabs << d->objectName();
    for (int i : partners)
        expected << form.docks.at(i)->objectName();
    tabs.sort();
    QCOMPARE(tabs, expected);
    for (QDockWidget *dock : qAsConst(form.docks)) {
        if (dock != last && !expected.contains(dock->objectName()))
            QVERIFY2(form.window.tabifiedDockWidgets(dock).isEmpty(), qPrintable(dock->objectName()));
    }
    // In front of its partners.
    QVERIFY(!last->visibleRegion().isEmpty());
    for (int i : partners)
        QVERIFY2(form.docks.at(i)->visibleRegion().isEmpty(), qPrintable(expected.join(", ")));
}

void TestScreenFit::mainWindowTooLarge()
{
    // Made larger than the screen by the program: back within it, and no
    // smaller than the screen makes it.
    MainForm form;
    ScreenFit::keepOnScreen(&form.window);
    form.add(Qt::RightDockWidgetArea, QSize(200, 100));
    form.docks.first()->show();
    form.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window, 30000));
    form.window.resize(1024, 700);
    QTRY_VERIFY_WITH_TIMEOUT(mainWindowOffScreen(&form.window).isEmpty(), 30000);
    const QRect available = form.window.screen()->availableGeometry();
    const QSize frame = form.window.frameGeometry().size();
    // What a window frame may add, generously.
    QVERIFY2(frame.width() >= available.width() - 50 && frame.height() >= available.height() - 80,
             qPrintable(QString("frame %1x%2").arg(frame.width()).arg(frame.height())));
}

void TestScreenFit::tooLittleRoom_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<QList<int>>("areas");
    QTest::addColumn<QList<QSize>>("minimums");
    const int L = Qt::LeftDockWidgetArea, R = Qt::RightDockWidgetArea;
    // The offscreen platform's screen is 800 x 600.
    QTest::newRow("one dock taller than the screen") << false << QList<int>{R} << QList<QSize>{{300, 700}};
    QTest::newRow("one dock wider than the screen") << false << QList<int>{L} << QList<QSize>{{900, 200}};
    QTest::newRow("maximised, docks side by side") << true << QList<int>{L, R} << QList<QSize>{{450, 300}, {450, 300}};
    QTest::newRow("maximised, a dock taller than the screen") << true << QList<int>{R} << QList<QSize>{{300, 700}};
}

// A screen smaller than what the docks need, however they are tabbed; or a
// maximised window, which the window system sizes: the docks share places as
// far as they can, and the window's edges and its status bar stay on the
// screen.
void TestScreenFit::tooLittleRoom()
{
    QFETCH(bool, maximized);
    QFETCH(QList<int>, areas);
    QFETCH(QList<QSize>, minimums);
    MainForm form;
    ScreenFit::keepOnScreen(&form.window);
    for (int i = 0; i < areas.size(); ++i)
        form.add(Qt::DockWidgetArea(areas[i]), minimums[i]);
    if (maximized)
        form.window.showMaximized();
    else
        form.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window, 30000));
    const QString fault = form.openEach(false);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(form.window.isMaximized(), maximized);
    // Once the docks close, the window is as small as they let it be again.
    for (QDockWidget *dock : qAsConst(form.docks))
        dock->close();
    settleLayouts();
    QCOMPARE(form.window.minimumSize(), form.window.minimumSizeHint());
}

namespace {
// A desktop of the screens' available areas.
QRegion desktopOf(const QList<QRect> &screens)
{
    QRegion desktop;
    for (const QRect &r : screens)
        desktop += r;
    return desktop;
}

const QList<QRect> kTwoScreens{QRect(0, 0, 1024, 768), QRect(1024, 0, 1024, 768)};
// A larger screen on the left, a smaller one on its right, tops in line.
const QList<QRect> kUnequalScreens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1024, 768)};
}

void TestScreenFit::severalScreens_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("placed");     // where its frame starts, and its size
    QTest::addColumn<QRect>("expected");   // the same after the fit
    QTest::addColumn<bool>("scrolls");
    // The operator's choices stay.
    QTest::newRow("main window stretched across both") << false << kTwoScreens << QRect(100, 20, 1800, 700)
                                                       << QRect(100, 20, 1800, 700) << false;
    QTest::newRow("main window across the seam") << false << kTwoScreens << QRect(700, 100, 600, 400)
                                                 << QRect(700, 100, 600, 400) << false;
    QTest::newRow("main window across unequal screens") << false << kUnequalScreens << QRect(100, 50, 2000, 600)
                                                        << QRect(100, 50, 2000, 600) << false;
    QTest::newRow("dialog across the seam") << true << kTwoScreens << QRect(800, 200, 500, 300)
                                            << QRect(800, 200, 500, 300) << false;
    QTest::newRow("dialog wider than a screen, across the seam")
        << true << kTwoScreens << QRect(400, 100, 1300, 500) << QRect(400, 100, 1300, 500) << false;
    // Fitted to the whole desktop, not to one screen.
    QTest::newRow("main window wider than both") << false << kTwoScreens << QRect(0, 0, 2300, 600)
                                                 << QRect(0, 0, 2048 - kFrame.width(), 600) << false;
    QTest::newRow("main window off the right screen") << false << kTwoScreens << QRect(1700, 100, 600, 400)
                                                      << QRect(2048 - 600 - kFrame.width(), 100, 600, 400) << false;
    QTest::newRow("main window below the smaller screen, moved")
        << false << kUnequalScreens << QRect(2500, 700, 600, 400)
        << QRect(2944 - 600 - kFrame.width(), 768 - 400 - kFrame.height(), 600, 400) << false;
    QTest::newRow("main window below the smaller screen")
        << false << kUnequalScreens << QRect(100, 50, 2000, 800) << QRect(0, 50, 1920 - kFrame.width(), 800) << false;
    QTest::newRow("dialog wider than both") << true << kTwoScreens << QRect(0, 100, 2200, 500)
                                            << QRect(0, 100, 2048 - kFrame.width(), 500) << true;
}

// On a desktop of several screens: what lies within the union of the
// screens stays, across the seam too; what does not is fitted to the whole
// desktop.
void TestScreenFit::severalScreens()
{
    QFETCH(bool, dialog);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, placed);
    QFETCH(QRect, expected);
    QFETCH(bool, scrolls);
    const QRegion desktop = desktopOf(screens);
    std::unique_ptr<Form> form;
    std::unique_ptr<MainForm> main;
    QWidget *window;
    if (dialog) {
        // Its content needs nearly all of its width.
        form = std::make_unique<Form>(QSize(placed.width() - 100, 200));
        window = &form->dialog;
    } else {
        main = std::make_unique<MainForm>();
        window = &main->window;
    }
    window->resize(placed.size());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window, 30000));
    window->move(placed.topLeft());
    QTRY_COMPARE_WITH_TIMEOUT(window->frameGeometry().topLeft(), placed.topLeft(), 30000);
    const bool changed = dialog ? ScreenFit::fit(&form->dialog, desktop, kFrame)
                                : ScreenFit::fitMainWindow(&main->window, desktop, kFrame);
    QCOMPARE(changed, expected != placed);
    const QRect now(window->frameGeometry().topLeft(), window->size());
    if (dialog && changed) {
        // Centred where it was, in the frame it has here.
        QCOMPARE(now.size(), expected.size());
        QCOMPARE(now.x(), expected.x());
        QCOMPARE(partsOffScreen(window, {"ok", "cancel"}, desktop), QStringList());
    } else {
        QCOMPARE(now, expected);
    }
    if (dialog)
        QCOMPARE(form->area() != nullptr, scrolls);
    else
        QCOMPARE(mainWindowOffScreen(&main->window, desktop), QStringList());
}

namespace {
// A window geometry block as the toolkit saves it (version 3), written here
// for a window saved on another desktop, in a frame that added `frame`.
QByteArray savedGeometryBlock(const QRect &normal, const QSize &frame, bool maximized)
{
    const QRect geometry = maximized ? QRect(QPoint(frame.width() / 2, frame.height() - frame.width() / 2),
                                             QSize(1600, 1000) - frame)
                                     : normal;
    const QRect frameRect(geometry.topLeft() - QPoint(frame.width() / 2, frame.height() - frame.width() / 2),
                          geometry.size() + frame);
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_0);
    out << quint32(0x1D9D0CB) << quint16(3) << quint16(0) << frameRect << normal << qint32(0)
        << quint8(maximized ? 1 : 0) << quint8(0) << qint32(1600) << geometry;
    return block;
}
}

void TestScreenFit::restoredGeometry_data()
{
    QTest::addColumn<bool>("byToolkit");      // saved by the toolkit here, without a frame
    QTest::addColumn<QRect>("saved");         // the window's normal geometry when saved
    QTest::addColumn<bool>("savedMaximized");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("expected");      // its normal geometry once restored
    // Saved in a frame of 10 x 40: 5 at the left, 35 above.
    QTest::newRow("saved on a larger screen") << false << QRect(60, 80, 1560, 900) << false
                                              << QList<QRect>{QRect(0, 0, 1024, 768)}
                                              << QRect(5, 35, 1024 - 10, 768 - 40);
    QTest::newRow("across two screens, on the same two") << false << QRect(300, 60, 1700, 600) << false
                                                         << kTwoScreens << QRect(300, 60, 1700, 600);
    QTest::newRow("across two screens, on one") << false << QRect(300, 60, 1700, 600) << false
                                                << QList<QRect>{QRect(0, 0, 1280, 1024)}
                                                << QRect(5, 60, 1280 - 10, 600);
    QTest::newRow("off the desktop there is now") << false << QRect(1300, 200, 600, 400) << false
                                                  << QList<QRect>{QRect(0, 0, 1024, 768)}
                                                  << QRect(1024 - 605, 200, 600, 400);
    QTest::newRow("maximised") << false << QRect(300, 60, 1200, 800) << true
                               << QList<QRect>{QRect(0, 0, 1024, 768)} << QRect(5, 35, 1024 - 10, 768 - 40);
    QTest::newRow("as the toolkit saves it") << true << QRect(200, 100, 500, 300) << false
                                             << QList<QRect>{QRect(0, 0, 1024, 768)} << QRect(200, 100, 500, 300);
}

// A geometry saved on one desktop, restored on another: as saved where it
// lies within the desktop there is now, else fitted to it; maximised as
// saved, and a maximised window made normal when the saved one was not.
void TestScreenFit::restoredGeometry()
{
    QFETCH(bool, byToolkit);
    QFETCH(QRect, saved);
    QFETCH(bool, savedMaximized);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, expected);
    QByteArray block;
    if (byToolkit) {
        QWidget source;
        source.setGeometry(saved);
        block = source.saveGeometry();
    } else {
        block = savedGeometryBlock(saved, QSize(10, 40), savedMaximized);
    }

    // Without a frame of its own here, so that the saved one counts.
    QWidget restored(nullptr, Qt::FramelessWindowHint);
    restored.setWindowState(Qt::WindowMaximized);
    QVERIFY(ScreenFit::restoreGeometry(&restored, block, desktopOf(screens)));
    QCOMPARE(restored.isMaximized(), savedMaximized);
    QCOMPARE(restored.normalGeometry(), expected);

    // A block that cannot be read changes nothing; nor does one with edges
    // no desktop has.
    const QRect before = restored.normalGeometry();
    const QByteArray huge = savedGeometryBlock(QRect(0, 0, 1 << 22, 100), QSize(10, 40), false);
    for (const QByteArray &bad : {block.left(block.size() - 4), QByteArray("not a geometry"), QByteArray(), huge})
        QVERIFY(!ScreenFit::restoreGeometry(&restored, bad, desktopOf(screens)));
    QCOMPARE(restored.normalGeometry(), before);
    QCOMPARE(restored.isMaximized(), savedMaximized);
}

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
