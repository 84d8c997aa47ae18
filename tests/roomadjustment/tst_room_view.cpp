// The room view under a real X server: what it draws for a preview, the
// planes, the camera moved by mouse and wheel, and the best distance.
#include "AbcGLCanvas.h"
#include "CooTrans.h"
#include "PixelSpot.h"

#include <QtTest>

#include <cmath>

namespace {

bool reddish(const QColor &c)
{
    return c.red() > 120 && c.green() < 60 && c.blue() < 60;
}

bool yellowish(const QColor &c)
{
    return c.red() > 100 && c.green() > 100 && c.blue() < 60;
}

bool cyanish(const QColor &c)
{
    return c.red() < 60 && c.green() > 100 && c.blue() > 100;
}

} // namespace

class TestRoomView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void previewMovesTheFrame();
    void planes();
    void mouseAndWheel();
    void bestDistance();
    void fineTabAdjustsView();

private:
    QImage frame()
    {
        canvas->updateGL();
        QCoreApplication::processEvents();
        return canvas->grabFrameBuffer();
    }
    AbcGLCanvas *canvas = nullptr;
    RoomAdjustmentData neutral;
};

void TestRoomView::init()
{
    canvas = new AbcGLCanvas(nullptr, nullptr);
    canvas->resize(400, 300);
    canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(canvas));
    // Each move adds to the last, as the fine tab connects it.
    connect(canvas, &AbcGLCanvas::storeViewRequest, canvas, &AbcGLCanvas::saveCurrentView);
    QVERIFY(canvas->loadRoom(&neutral));
    // Larger than the fine tab's 3 at this distance, so that the arrows cover many pixels.
    canvas->setRoomScaleFactor(10.0);
    canvas->setViewPosition(bsVector(0, 0, -900));
}

void TestRoomView::cleanup()
{
    delete canvas;
    canvas = nullptr;
}

void TestRoomView::previewMovesTheFrame()
{
    const PixelSpot still = pixelSpot(frame(), reddish);
    QVERIFY2(still.count > 50, qPrintable(QString::number(still.count)));
    // The x arrow points right of the centre.
    QVERIFY(still.cx > 215);
    QVERIFY(std::fabs(still.cy - 150) < 20);
    // Turned 90 degrees about z, the x arrow points up.
    canvas->rotateRoom(0, 0, 90);
    const PixelSpot turned = pixelSpot(frame(), reddish);
    QVERIFY2(turned.cy < 135 && std::fabs(turned.cx - 200) < 25,
             qPrintable(QString("%1 %2").arg(turned.cx).arg(turned.cy)));
    // Shifted along x: the arrow moves right.
    canvas->rotateRoom(0, 0, 0);
    canvas->translateRoom(150, 0, 0);
    const PixelSpot moved = pixelSpot(frame(), reddish);
    QVERIFY2(moved.cx > still.cx + 30, qPrintable(QString("%1 %2").arg(moved.cx).arg(still.cx)));
    // Nothing is drawn unloaded.
    canvas->unloadRoom();
    QCOMPARE(pixelSpot(frame(), reddish).count, 0);
}

void TestRoomView::planes()
{
    QColor xy(150, 150, 0), yz(0, 150, 150);
    canvas->setXYGridColor(xy);
    canvas->setYZGridColor(yz);
    QCOMPARE(pixelSpot(frame(), yellowish).count, 0);
    canvas->showXYGrid(true);
    const int xyPixels = pixelSpot(frame(), yellowish).count;
    QVERIFY2(xyPixels > 2000, qPrintable(QString::number(xyPixels)));   // seen face on: lines everywhere
    canvas->showXYGrid(false);
    canvas->showYZGrid(true);
    QCOMPARE(pixelSpot(frame(), yellowish).count, 0);
    // The YZ plane, turned 90 degrees about y, is seen edge on: one vertical line.
    const PixelSpot edge = pixelSpot(frame(), cyanish);
    QVERIFY2(edge.count > 50 && edge.count < 2000, qPrintable(QString::number(edge.count)));
    QVERIFY(std::fabs(edge.cx - 200) < 3);
}

void TestRoomView::mouseAndWheel()
{
    const double s = canvas->getRoomScaleFactor();
    QSignalSpy stores(canvas, &AbcGLCanvas::storeViewRequest);
    auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
        QWheelEvent e(QPointF(200, 150), QPointF(canvas->mapToGlobal(QPoint(200, 150))), QPoint(), QPoint(0, delta), Qt::NoButton,
                      mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &e);
    };
    wheel(-120, Qt::ControlModifier);
    QCOMPARE(canvas->viewFrame().position.z, -900.0 - s);
    wheel(60, Qt::ControlModifier);
    QCOMPARE(canvas->viewFrame().position.z, -900.0 - s);
    wheel(-120, Qt::NoModifier);
    QCOMPARE(canvas->viewFrame().position.z, -900.0 - s);
    QCOMPARE(stores.count(), 2);
    // Ctrl + left drag pans: right and up by s per pixel.
    QTest::mousePress(canvas, Qt::LeftButton, Qt::ControlModifier, QPoint(100, 100));
    QCOMPARE(int(canvas->getViewMode()), int(abcViewPanning));
    QMouseEvent move(QEvent::MouseMove, QPointF(110, 95), QPointF(canvas->mapToGlobal(QPoint(110, 95))), Qt::NoButton,
                     Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::ControlModifier, QPoint(110, 95));
    QCOMPARE(int(canvas->getViewMode()), int(abcViewIdle));
    QVERIFY(std::fabs(canvas->viewFrame().position.x - 10 * s) < 1e-9);
    QVERIFY(std::fabs(canvas->viewFrame().position.y - 5 * s) < 1e-9);
}

void TestRoomView::bestDistance()
{
    RoomAdjustmentData far;
    far.translation[0] = 1000.0;
    canvas->loadRoom(&far);
    QVERIFY2(std::fabs(canvas->getBestZValue() - 2874.44) < 0.01, qPrintable(QString::number(canvas->getBestZValue())));
    canvas->unloadRoom();
    QCOMPARE(canvas->getBestZValue(), 900.0);
}

void TestRoomView::fineTabAdjustsView()
{
    RoomAdjustmentData record;
    QWidget parent;
    CooTrans tab(nullptr, nullptr, &record, &parent, &parent);
    AbcGLCanvas *view = tab.view();
    QCOMPARE(view->viewFrame().position, bsVector(0, 0, -300));
    view->loadRoom(&record);
    QMetaObject::invokeMethod(&tab, "adjustView");
    QCOMPARE(tab.getRoomScaleFactor(), 3.0);
    QCOMPARE(view->viewFrame().position, bsVector(0, 0, -900));
}

QTEST_MAIN(TestRoomView)
#include "tst_room_view.moc"
