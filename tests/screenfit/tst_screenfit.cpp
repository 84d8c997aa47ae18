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
    void mainWindowTooLarge();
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
    QVERIFY(QTest::qWaitForWindowExposed(&d));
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
    QVERIFY(QTest::qWaitForWindowExposed(&d));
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
    QVERIFY(QTest::qWaitForWindowExposed(&form.dialog));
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
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    for (QDockWidget *dock : qAsConst(form.docks)) {
        dock->toggleViewAction()->trigger();
        settleLayouts();
        const QStringList off = mainWindowOffScreen(&form.window);
        QVERIFY2(off.isEmpty(), qPrintable(dock->objectName() + ": " + off.join("; ")));
        QVERIFY2(!dock->visibleRegion().isEmpty(), qPrintable(dock->objectName()));
        QCOMPARE(dock->widget()->size().expandedTo(minimum), dock->widget()->size());
    }
    bool anyTabbed = false;
    for (QDockWidget *dock : qAsConst(form.docks)) {
        QVERIFY(!dock->isHidden());
        anyTabbed = anyTabbed || !form.window.tabifiedDockWidgets(dock).isEmpty();
    }
    QVERIFY2(anyTabbed == tabbed, qPrintable(QString("window %1x%2").arg(form.window.width()).arg(form.window.height())));
}

void TestScreenFit::mainWindowTooLarge()
{
    // Made larger than the screen (a size kept from a larger one): back within it.
    MainForm form;
    ScreenFit::keepOnScreen(&form.window);
    form.add(Qt::RightDockWidgetArea, QSize(200, 100));
    form.docks.first()->show();
    form.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    form.window.resize(1024, 700);
    QTRY_VERIFY(mainWindowOffScreen(&form.window).isEmpty());
    QVERIFY(!form.window.isMaximized());
}

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
