// The body view under a real X server at a fixed size: picking by clicks at
// the projected marker centres (the nearer object wins), the selection rules,
// lines added and deleted by picking, mouse and wheel navigation, the online
// view turned by the tracked orientation, and the selection outlines.
#include "GLCanvas.h"
#include "PixelSpot.h"

#include <QMenu>
#include <QtTest>

#include <cmath>
#include <functional>

namespace {

using Points = std::vector<bsVector>;

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// Six markers around the origin, none hiding another from the front.
const Points kSix = {{-70, -40, 0}, {60, -50, 10}, {0, 60, -10}, {-20, 10, 20}, {80, 40, 0}, {-60, 60, 5}};

bool reddish(const QColor &c)
{
    return c.red() > 100 && c.green() < 40 && c.blue() < 40;
}

} // namespace

Q_DECLARE_METATYPE(bsVector)

class TestBodyView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void clicksPickEachMarker();
    void nearerObjectWinsAndLinesComeAndGo();
    void selectionRules();
    void selectionBufferOverflowIsNoHit();
    void wheelAndDrags();
    void rightClickOpensTheMenu();
    void onlineViewIsTurned();
    void emissionArrowsPointTheirWay_data();
    void emissionArrowsPointTheirWay();
    void emissionConesOpenByTheirAngle_data();
    void emissionConesOpenByTheirAngle();
    void selectedMarkersAreOutlined();

private:
    // Widget position of a loaded marker position, as the view projects it.
    QPoint project(const bsVector &p) const
    {
        bsVector cog;
        for (const bsVector &m : body)
            cog += m;
        cog /= double(body.size());
        bsMatrix m = frameMatrix(canvas->get_view());
        if (canvas->isOnline())
            m *= canvas->getTrackedBodyOrientation();
        const bsVector e = m * (p - cog);
        const double f = 1.0 / std::tan(45.0 / 2.0 * M_PI / 180.0);
        const double x = f / (double(kWidth) / kHeight) * e.x / -e.z;
        const double y = f * e.y / -e.z;
        return QPoint(int(std::lround((x + 1.0) / 2.0 * kWidth)), int(std::lround((1.0 - y) / 2.0 * kHeight)));
    }
    void load(const Points &points)
    {
        body = points;
        QVERIFY(canvas->loadBody(points, {}));
    }
    void click(const QPoint &at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(canvas, Qt::LeftButton, mods, at);
    }
    void clickMarker(int i) { click(project(body[size_t(i)])); }
    QList<int> selectedIds() const
    {
        QList<int> ids;
        for (abcObject *o : canvas->selection())
            ids << (o->type == abcMarkerObject ? int(static_cast<abcMarker *>(o)->data.id) : -1);
        return ids;
    }
    QImage frame()
    {
        canvas->updateGL();
        QCoreApplication::processEvents();
        return canvas->grabFrameBuffer();
    }
    void send(QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::KeyboardModifiers mods)
    {
        QMouseEvent e(type, at, canvas->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), mods);
        QApplication::sendEvent(canvas, &e);
    }
    void wheel(int delta, Qt::KeyboardModifiers mods)
    {
        const QPoint at(kWidth / 2, kHeight / 2);
        QWheelEvent e(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(canvas, &e);
    }

    GLCanvas *canvas = nullptr;
    Points body;
};

void TestBodyView::init()
{
    canvas = new GLCanvas(nullptr);
    canvas->setModificationMode(abcModifyBody);
    // As the dialog wires it: each navigation step becomes the next one's base.
    connect(canvas, &GLCanvas::storeViewRequest, canvas, &GLCanvas::saveCurrentView);
    canvas->showMarkerEmissions(false);
    canvas->setFixedSize(kWidth, kHeight);
    canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(canvas));
    frame();
}

void TestBodyView::cleanup()
{
    delete canvas;
    canvas = nullptr;
}

void TestBodyView::clicksPickEachMarker()
{
    load(kSix);
    // Turned, so that picking must follow the view's matrices, not the plain
    // loaded coordinates.
    canvas->setViewOrientation(bsQuaternion(35, bsVector(1, 1, 0)).toMatrix());
    QSignalSpy deletable(canvas, &GLCanvas::canDeleteMarker);
    for (int i = 0; i < int(kSix.size()); ++i) {
        clickMarker(i);
        QCOMPARE(canvas->getSelectedMarker(), i);
        click(QPoint(3, 3)); // empty space clears the selection
        QVERIFY(canvas->selection().isEmpty());
    }
    QCOMPARE(deletable.count(), 2 * int(kSix.size()));

    // Small markers are smaller targets: a click 9 pixels off the centre
    // hits a normal marker (radius about 13 pixels) and misses a small one.
    canvas->setViewOrientation(bsMatrix::getIdentityMatrix());
    const QPoint off = project(kSix[3]) + QPoint(9, 0);
    click(off);
    QCOMPARE(canvas->getSelectedMarker(), 3);
    canvas->showSmallMarkers(true);
    click(off);
    QCOMPARE(canvas->getSelectedMarker(), -1);
}

void TestBodyView::nearerObjectWinsAndLinesComeAndGo()
{
    // Markers 0 and 1 on the viewing axis, 30 in front of and behind the
    // centre; markers 2 and 3 joined later by a line just in front of 0.
    load({{0, 0, 30}, {0, 0, -30}, {-80, 0, 40}, {80, 0, 40}, {0, 80, -10}, {0, -80, -10}});
    const QPoint centre = project(bsVector(0, 0, 10));
    QCOMPARE(centre, QPoint(kWidth / 2, kHeight / 2));
    click(centre);
    QCOMPARE(selectedIds(), QList<int>{0});

    click(QPoint(3, 3));
    clickMarker(2);
    clickMarker(3);
    QCOMPARE(selectedIds(), (QList<int>{2, 3}));
    QVERIFY(canvas->checkIntroduceLine());
    QSignalSpy introduce(canvas, &GLCanvas::canIntroduceLine);
    canvas->introduceLine();
    QCOMPARE(canvas->body()->lines().size(), 1);
    QCOMPARE(introduce.last().at(0).toBool(), false);
    QVERIFY(!canvas->checkIntroduceLine());
    QCOMPARE(selectedIds(), (QList<int>{2, 3}));
    canvas->introduceLine(); // joined already: nothing
    QCOMPARE(canvas->body()->lines().size(), 1);

    // The line passes in front of marker 0: it is picked.
    click(centre);
    QCOMPARE(selectedIds(), QList<int>{-1});
    QCOMPARE(canvas->getSelectedMarker(), -1);
    QVERIFY(canvas->checkDeleteLine());
    QVERIFY(!canvas->checkSetOriginToMarker());
    QSignalSpy deletable(canvas, &GLCanvas::canDeleteLine);
    canvas->deleteLine();
    QCOMPARE(canvas->body()->lines().size(), 0);
    QVERIFY(canvas->selection().isEmpty());
    QCOMPARE(deletable.last().at(0).toBool(), false);

    click(centre);
    QCOMPARE(selectedIds(), QList<int>{0});
    click(QPoint(3, 3));
    clickMarker(2);
    clickMarker(3);
    QVERIFY(canvas->checkIntroduceLine()); // can be added again

    // Seen from behind, marker 1 is the nearer one.
    click(QPoint(3, 3));
    canvas->setViewOrientation(bsQuaternion(180, bsVector(0, 1, 0)).toMatrix());
    click(centre);
    QCOMPARE(selectedIds(), QList<int>{1});
}

void TestBodyView::selectionRules()
{
    load(kSix);
    QSignalSpy origin(canvas, &GLCanvas::canSetOriginToMarker);
    QSignalSpy axis(canvas, &GLCanvas::canSetAxisToMarkers);
    clickMarker(0);
    clickMarker(1);
    QCOMPARE(selectedIds(), (QList<int>{0, 1}));
    QCOMPARE(canvas->getSelectedMarker(), -2);
    QCOMPARE(axis.last().at(0).toBool(), true);
    clickMarker(0); // either of the two swaps them
    QCOMPARE(selectedIds(), (QList<int>{1, 0}));
    clickMarker(0);
    QCOMPARE(selectedIds(), (QList<int>{0, 1}));
    clickMarker(2); // a third marker: alone
    QCOMPARE(selectedIds(), QList<int>{2});
    QCOMPARE(axis.last().at(0).toBool(), false);
    QCOMPARE(origin.last().at(0).toBool(), true);
    clickMarker(2); // the same one again: still alone
    QCOMPARE(selectedIds(), QList<int>{2});

    // A line: markers 0 and 4 are far apart, its middle is free.
    click(QPoint(3, 3));
    clickMarker(4);
    clickMarker(0);
    canvas->introduceLine();
    const QPoint middle = project((kSix[0] + kSix[4]) / 2.0);
    click(QPoint(3, 3));
    clickMarker(1);
    click(middle); // a line after a marker: the line alone
    QCOMPARE(selectedIds(), QList<int>{-1});
    QCOMPARE(origin.last().at(0).toBool(), false);
    clickMarker(1); // a marker after a line: the marker alone
    QCOMPARE(selectedIds(), QList<int>{1});
    click(middle);
    click(middle);
    QCOMPARE(selectedIds(), QList<int>{-1});
    click(QPoint(kWidth - 3, kHeight - 3));
    QVERIFY(canvas->selection().isEmpty());
    QCOMPARE(axis.last().at(0).toBool(), false);
}

void TestBodyView::selectionBufferOverflowIsNoHit()
{
    // 30 markers in a row along the viewing axis: all are under the cursor
    // and the nearest is picked.
    Points row;
    for (int i = 0; i < 30; ++i)
        row.push_back(bsVector(0, 0, -145 + 10 * i));
    load(row);
    const QPoint centre(kWidth / 2, kHeight / 2);
    click(centre);
    QCOMPARE(selectedIds(), QList<int>{29});

    // With all 435 lines between them the hits no longer fit the selection
    // buffer: no object rather than an arbitrary one.
    for (int i = 0; i < 30; ++i)
        for (int j = i + 1; j < 30; ++j) {
            canvas->checkSelection(nullptr);
            canvas->checkSelection(canvas->body()->markers()[i]);
            canvas->checkSelection(canvas->body()->markers()[j]);
            canvas->introduceLine();
        }
    QCOMPARE(canvas->body()->lines().size(), 435);
    canvas->checkSelection(canvas->body()->markers()[3]);
    click(centre);
    QVERIFY(canvas->selection().isEmpty());
}

void TestBodyView::wheelAndDrags()
{
    // Without a body the mouse moves nothing.
    send(QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::ControlModifier);
    send(QEvent::MouseMove, QPoint(140, 100), Qt::LeftButton, Qt::ControlModifier);
    send(QEvent::MouseButtonRelease, QPoint(140, 100), Qt::LeftButton, Qt::ControlModifier);
    QVERIFY(canvas->get_view().position == bsVector(0, 0, -300));

    load(kSix);
    QSignalSpy stored(canvas, &GLCanvas::storeViewRequest);
    wheel(100, Qt::ControlModifier); // (100 / 8) / 15 = 0
    QVERIFY(canvas->get_view().position == bsVector(0, 0, -300));
    wheel(-120, Qt::ControlModifier);
    QVERIFY(canvas->get_view().position == bsVector(0, 0, -303));
    wheel(480, Qt::NoModifier); // the wheel alone does nothing
    QVERIFY(canvas->get_view().position == bsVector(0, 0, -303));
    wheel(480, Qt::ControlModifier);
    QVERIFY(canvas->get_view().position == bsVector(0, 0, -291));
    QCOMPARE(stored.count(), 3);

    // Ctrl and Shift with the left button pan (Ctrl comes first): a pixel
    // is a millimetre, y upwards.
    send(QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(canvas->getViewMode(), abcViewPan);
    send(QEvent::MouseMove, QPoint(110, 95), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    send(QEvent::MouseMove, QPoint(120, 95), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(canvas->get_view().position == bsVector(20, 5, -291));
    send(QEvent::MouseButtonRelease, QPoint(120, 95), Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(canvas->getViewMode(), abcViewIdle);
    QVERIFY(canvas->selection().isEmpty()); // a navigating press picks nothing

    // Shift zooms by the vertical movement.
    send(QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::ShiftModifier);
    send(QEvent::MouseMove, QPoint(130, 140), Qt::LeftButton, Qt::ShiftModifier);
    send(QEvent::MouseButtonRelease, QPoint(130, 140), Qt::LeftButton, Qt::ShiftModifier);
    QVERIFY(canvas->get_view().position == bsVector(20, 5, -251));

    // Ctrl with the right button turns: a pixel down is a degree about x.
    send(QEvent::MouseButtonPress, QPoint(100, 100), Qt::RightButton, Qt::ControlModifier);
    QCOMPARE(canvas->getViewMode(), abcViewRotate);
    send(QEvent::MouseMove, QPoint(100, 190), Qt::RightButton, Qt::ControlModifier);
    send(QEvent::MouseButtonRelease, QPoint(100, 190), Qt::RightButton, Qt::ControlModifier);
    const bsMatrix r = canvas->get_view().orientation.toMatrix();
    QVERIFY(r == bsQuaternion(90, bsVector(1, 0, 0)).toMatrix());
    QVERIFY(canvas->get_view().position == bsVector(20, 5, -251));
    // A pixel to the right is a degree about y, applied after the turns
    // made so far (in eye coordinates).
    send(QEvent::MouseButtonPress, QPoint(100, 100), Qt::RightButton, Qt::ControlModifier);
    send(QEvent::MouseMove, QPoint(190, 100), Qt::RightButton, Qt::ControlModifier);
    send(QEvent::MouseButtonRelease, QPoint(190, 100), Qt::RightButton, Qt::ControlModifier);
    const bsMatrix r2 = canvas->get_view().orientation.toMatrix();
    QVERIFY(r2 == bsQuaternion(90, bsVector(0, 1, 0)).toMatrix() * bsQuaternion(90, bsVector(1, 0, 0)).toMatrix());
}

void TestBodyView::rightClickOpensTheMenu()
{
    load(kSix);
    QMenu menu;
    menu.addAction("Data view");
    canvas->set_menu(&menu);
    QPoint shownAt;
    QTimer::singleShot(50, [&] {
        if (QApplication::activePopupWidget() == &menu)
            shownAt = menu.pos();
        menu.close();
    });
    const QPoint at(120, 80);
    send(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::NoModifier);
    QCOMPARE(shownAt, canvas->mapToGlobal(at));
    QCOMPARE(canvas->getViewMode(), abcViewIdle);
    // Over a marker too: the right button never picks.
    send(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoModifier);
    QTimer::singleShot(50, &menu, &QMenu::close);
    send(QEvent::MouseButtonPress, project(kSix[0]), Qt::RightButton, Qt::NoModifier);
    QVERIFY(canvas->selection().isEmpty());
}

void TestBodyView::onlineViewIsTurned()
{
    canvas->showColoredMarkers(true);
    load({{60, 0, 0}, {-60, 0, 0}});
    // Around the expected place only: the x axis arrow is red too.
    auto near = [](const QPoint &p) { return QRect(p - QPoint(20, 20), QSize(41, 41)); };
    QPoint expected = project(body[0]);
    PixelSpot red = pixelSpot(frame(), near(expected), reddish);
    QVERIFY(red.count > 50);
    QVERIFY2(std::abs(red.cx - expected.x()) < 3 && std::abs(red.cy - expected.y()) < 3,
             qPrintable(QString("%1 %2").arg(red.cx).arg(red.cy)));

    // Online, the tracked orientation (a quarter turn about z) turns the
    // body: the red marker goes up. Each mode keeps its own view.
    canvas->setViewPosition(bsVector(0, 0, -320));
    canvas->setOnline(true);
    QVERIFY(canvas->get_view().position == bsVector(0, 0, -300));
    canvas->setTrackedBodyOrientation(bsQuaternion(90, bsVector(0, 0, 1)).toMatrix());
    const QPoint before = expected;
    expected = project(body[0]);
    red = pixelSpot(frame(), near(expected), reddish);
    QVERIFY(red.count > 50);
    QCOMPARE(pixelSpot(frame(), near(before), reddish).count, 0);
    QVERIFY(expected.y() < kHeight / 2 - 40);
    QVERIFY2(std::abs(red.cx - expected.x()) < 3 && std::abs(red.cy - expected.y()) < 3,
             qPrintable(QString("%1 %2").arg(red.cx).arg(red.cy)));
    // Picking follows the turned body.
    click(expected);
    QCOMPARE(canvas->getSelectedMarker(), 0);

    canvas->setOnline(false);
    QVERIFY(canvas->get_view().position == bsVector(0, 0, -320));
    expected = project(body[0]);
    QCOMPARE(expected.y(), kHeight / 2);
    red = pixelSpot(frame(), near(expected), reddish);
    QVERIFY(red.count > 50);
    QVERIFY(std::abs(red.cx - expected.x()) < 3 && std::abs(red.cy - expected.y()) < 3);
}

void TestBodyView::emissionArrowsPointTheirWay_data()
{
    QTest::addColumn<bsVector>("direction");
    QTest::newRow("+z") << bsVector(0, 0, 1);
    QTest::newRow("-z: rear half-space") << bsVector(0, 0, -1);
    QTest::newRow("+x") << bsVector(1, 0, 0);
    QTest::newRow("-y") << bsVector(0, -1, 0);
    QTest::newRow("x and y") << bsVector(0.6, 0.8, 0);
    QTest::newRow("x, y and -z") << bsVector(-0.48, 0.6, -0.64);
}

void TestBodyView::emissionArrowsPointTheirWay()
{
    QFETCH(bsVector, direction);
    canvas->showColoredMarkers(true);
    canvas->showMarkerEmissions(true);
    body = {{60, 0, 0}, {-60, 0, 0}};
    QVERIFY(canvas->loadBody(body, {{direction.x, direction.y, direction.z, 20.0}}));
    // Tilted, so that no axis runs along the line of sight.
    canvas->setViewOrientation((bsQuaternion(-35, bsVector(1, 0, 0)) * bsQuaternion(40, bsVector(0, 1, 0))).toMatrix());
    const QPoint at = project(body[0]);
    const QPoint tip = project(body[0] + direction * 40.0);
    auto bright = [](const QColor &c) {
        return c.red() > 110 && std::abs(c.red() - c.green()) < 8 && std::abs(c.green() - c.blue()) < 8;
    };
    const PixelSpot arrow = pixelSpot(frame(), QRect(at - QPoint(60, 60), QSize(121, 121)), bright);
    QVERIFY(arrow.count > 20);
    const double ex = tip.x() - at.x(), ey = tip.y() - at.y();
    const double gx = arrow.cx - at.x(), gy = arrow.cy - at.y();
    const double cosine = (ex * gx + ey * gy) / std::hypot(ex, ey) / std::hypot(gx, gy);
    QVERIFY2(cosine > 0.97, qPrintable(QString("arrow towards (%1, %2), expected (%3, %4)").arg(gx).arg(gy).arg(ex).arg(ey)));
}

void TestBodyView::emissionConesOpenByTheirAngle_data()
{
    QTest::addColumn<double>("alpha");
    QTest::addColumn<bool>("behind");
    QTest::newRow("60: in front") << 60.0 << false;
    QTest::newRow("120: behind the marker") << 120.0 << true;
}

void TestBodyView::emissionConesOpenByTheirAngle()
{
    QFETCH(double, alpha);
    QFETCH(bool, behind);
    canvas->showColoredMarkers(true);
    canvas->showMarkerEmissions(true);
    body = {{60, 0, 0}, {-60, 0, 0}};
    // Emitting along +y, seen from the front: "ahead" is up on the screen.
    QVERIFY(canvas->loadBody(body, {{0, 1, 0, alpha}}));
    const QPoint at = project(body[0]);
    const int markerRadius = at.y() - project(body[0] + bsVector(0, 10, 0)).y();
    auto bright = [](const QColor &c) {
        return c.red() > 40 && std::abs(c.red() - c.green()) < 8 && std::abs(c.green() - c.blue()) < 8;
    };
    const QImage img = frame();
    // Below the marker (behind it) and wider than the arrow's shaft.
    const PixelSpot rear = pixelSpot(img, QRect(at.x() - 40, at.y() + markerRadius + 2, 81, 40), bright);
    QCOMPARE(rear.count > 30, behind);
    // The cone is wider than the marker on one side or the other.
    const int y = behind ? at.y() + markerRadius / 2 + 8 : at.y() - markerRadius / 2 - 8;
    const PixelSpot wide = pixelSpot(img, QRect(at.x() + markerRadius + 3, y - 2, 20, 5), bright);
    QVERIFY2(wide.count > 0, qPrintable(QString::number(y)));
}

void TestBodyView::selectedMarkersAreOutlined()
{
    canvas->showColoredMarkers(true);
    load(kSix);
    auto around = [&](int i) {
        const QPoint c = project(body[size_t(i)]);
        return QRect(c - QPoint(25, 25), QSize(51, 51));
    };
    auto white = [](const QColor &c) { return c == QColor(255, 255, 255); };
    auto grey = [](const QColor &c) { return c == QColor(128, 128, 128); };
    QImage img = frame();
    QCOMPARE(pixelSpot(img, around(1), white).count, 0);
    QCOMPARE(pixelSpot(img, around(1), grey).count, 0);

    clickMarker(1);
    img = frame();
    const PixelSpot outline = pixelSpot(img, around(1), white);
    QVERIFY2(outline.count > 30, qPrintable(QString::number(outline.count)));
    const QPoint c = project(body[1]);
    QVERIFY(std::abs(outline.cx - c.x()) < 3 && std::abs(outline.cy - c.y()) < 3);

    // The second of two selected markers is outlined in grey.
    clickMarker(4);
    img = frame();
    QVERIFY(pixelSpot(img, around(1), white).count > 30);
    QVERIFY(pixelSpot(img, around(4), grey).count > 30);
    QCOMPARE(pixelSpot(img, around(4), white).count, 0);
    clickMarker(4); // swapped
    img = frame();
    QVERIFY(pixelSpot(img, around(4), white).count > 30);
    QVERIFY(pixelSpot(img, around(1), grey).count > 30);
}

QTEST_MAIN(TestBodyView)
#include "tst_body_view.moc"
