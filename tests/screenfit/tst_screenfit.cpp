#include <QtTest>

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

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

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
