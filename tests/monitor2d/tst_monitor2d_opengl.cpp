// The camera views drawing through an OpenGL viewport, switched on by the
// preferences file, on a real X server (xvfb).

#include "MonitorModeDockWidget.h"
#include "SimMonitor.h"

#include <QDir>
#include <QFile>
#include <QGLWidget>
#include <QtTest>

// Checks that the monitor draws camera views through OpenGL when the preferences ask for it. The
// test writes a preferences file under the simulated home with OPENGL_MONITOR_MODE enabled, then
// starts the monitor with two simulated cameras that each report one reflex. It confirms that the
// master reports OpenGL as on and that the view viewports are QGLWidgets. It then shows the
// window, measures, grabs the GL framebuffer and checks pixel colours at the points where the
// reflexes should be drawn.
class TestMonitorOpenGL : public QObject
{
    Q_OBJECT

private slots:
    void drawsThroughOpenGL();
};

void TestMonitorOpenGL::drawsThroughOpenGL()
{
    SimMonitor m;
    // The file is written before m.start(), because the OpenGL setting is asserted straight after
    // startup.
    const QString folder = m.home.path() + QStringLiteral("/.BEX/Orvena2/modules/monitor2dof/v2.3.1/config");
    QVERIFY(QDir().mkpath(folder));
    QFile prefs(folder + QStringLiteral("/monitor2d-preferences.xml"));
    QVERIFY(prefs.open(QIODevice::WriteOnly));
    prefs.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ORVENA>\n    <CAM_ORDER SEQ=\"0,1,2,3\"/>\n"
                "    <OPENGL_MONITOR_MODE ENABLED=\"1\"/>\n</ORVENA>\n");
    prefs.close();
    // The first two numbers of each simulated camera parameter are the coordinates that the lambda
    // `at` later maps to pixels.
    QVERIFY2(m.start(12, {{"sim 2dmon reflexes c01", "300 400 5 9"}, {"sim 2dmon reflexes c02", "600 500 200 2"}}),
             qPrintable(m.error));
    MonitorModeMaster *master = m.master();
    QVERIFY(master->opengl_enabled());
    MonitorModeWidget *view = m.tab(0)->get_view();
    auto *gl = qobject_cast<QGLWidget *>(view->viewport());
    QVERIFY(gl);
    // Both the tab's view and the most active window's view must use a GL viewport.
    QVERIFY(qobject_cast<QGLWidget *>(master->get_most_active_window()->get_view()->viewport()));

    m.window->show();
    master->get_tab_docks().at(0)->show();
    // The framebuffer can only be grabbed once the window is exposed on the X server.
    QVERIFY(QTest::qWaitForWindowExposed(m.window));
    QVERIFY(m.startMeasurement());
    CameraNode *c1 = view->get_nodes().at(0);
    CameraNode *c2 = view->get_nodes().at(1);
    QVERIFY(waitFor([&] { return c1->get_record().num_reflexes == 1 && c2->get_record().num_reflexes == 1; }));
    // Waiting four repaint intervals lets a frame drawn after both records arrived reach the
    // framebuffer.
    QTest::qWait(4 * MonitorModeWidget::kRepaintIntervalMs);
    const QImage image = gl->grabFrameBuffer();
    QVERIFY(!image.isNull());
    // Maps 0..999 coordinates into the node's drawing area below its header. For example, with t =
    // 0.1, drawHeight 200 and y = 400, the point is drawTop + 20 + 400·180/999 ≈ drawTop + 92.1.
    // The result is then taken through scene to view coordinates.
    auto at = [&](CameraNode *node, int x, int y) {
        const double t = node->headerFraction();
        const QPointF local(node->drawLeft() + double(x * node->drawWidth()) / 999.0,
                            node->drawTop() + node->drawHeight() * t + double(y * node->drawHeight()) * (1 - t) / 999.0);
        return view->mapFromScene(node->mapToScene(local));
    };
    QVERIFY(colourNear(image, at(c1, 300, 400), Qt::green, 2));
    QVERIFY(colourNear(image, at(c2, 600, 500), Qt::red, 2));
    // Camera 1 must not show red at camera 2's coordinates, so red appears only where camera 2's
    // reflex is.
    QVERIFY(!colourNear(image, at(c1, 600, 500), Qt::red, 2));
    QVERIFY(m.stopMeasurement());
}

QTEST_MAIN(TestMonitorOpenGL)
#include "tst_monitor2d_opengl.moc"
