// One camera node against a Controller kept in memory: identity, picture
// geometry, ranking value, what it draws where, the area arithmetic, and the
// area lines that editing on the node writes.

#include "CameraNode.h"
#include "MonitorModeMaster.h"
#include "MonitorTestSupport.h"
#include "ReflexArea.h"
#include "SkipAreaHelper.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainter>
#include <QtTest>

#include <climits>
#include <cmath>
#include <memory>

// Checks one CameraNode against an in-memory Controller through Qt Test slots, most of them fed
// row by row by a matching _data slot. Each test builds its own NodeFixture, changes single
// Controller settings in the MapLink, and only then calls make(). It then checks what the node
// answers, paints or writes. Painting checks read pixel colours from an image of the scene. Mouse
// checks send synthetic events to a view that maps one viewport pixel to one scene unit. Write
// checks clear link.sets and parse the "camera area" lines the node produces, comparing them in
// camera coordinates from 0 to 1.
Q_DECLARE_METATYPE(QVector<QRectF>)

namespace {

// A node of camera c01 in a scene of its own, with the Controller's answers
// set up before the node asks for them.
struct NodeFixture {
    // The Controller in memory: params holds the answers the node reads, and sets collects every
    // line written, in order, which tests check by first(), last() or exact list.
    MapLink link;
    BackendVersions versions = protocolVersions(1, 12);
    Camera_status_data status;
    // Declared after link, versions and status, so members are destroyed in reverse order and the
    // scene goes first. It deletes the node it holds while the link, versions and status the node
    // was given still exist.
    QGraphicsScene scene;
    QGraphicsView *view = nullptr;
    CameraNode *node = nullptr;
    // Shares the fixture's link; tests that need stored areas call onUpdateAll() on it and then
    // hand it to the node with setSkipAreaHelper().
    SkipAreaHelper helper{nullptr, &link};

    NodeFixture()
    {
        // Baseline for every test: one camera c01 with type code 0901, serial 4711 and model
        // LUXIRA5. Both suppressions are present, static on and dynamic off, the picture is not
        // upside down and no areas are stored. Tests overwrite single keys before make().
        link.setParam("camera number_of_cameras", "1");
        link.setParam("camera camera c01", "0901 4711");
        link.setParam("camera model_desc 0901", "\"LUXIRA5\"");
        link.setParam("camera has_static_reflex_skip c01", "yes");
        link.setParam("camera static_reflex_skip c01", "yes");
        link.setParam("camera has_dynamic_reflex_skip c01", "yes");
        link.setParam("camera dynamic_reflex_skip c01", "no");
        link.setParam("camera display_upside_down c01", "no");
        link.setParam("camera number_of_areas c01", "0");
    }
    ~NodeFixture()
    {
        delete view;
        // A node added to the scene is deleted by the scene, so only a node that left it is
        // deleted here; deleting both ways would free it twice.
        if (node && !node->scene())
            delete node;
    }
    CameraNode *make(int index = 0, CameraNodeType type = CAMERA_NODE_PRESENT)
    {
        // The index is zero-based: make(2) makes the node of camera c03, as identity checks
        // through get_label().
        status.cam_index = index;
        node = new CameraNode(nullptr, &link, &versions, &status, nullptr, nullptr, 500, 500, type, QString(),
                              QString());
        scene.addItem(node);
        scene.setSceneRect(0, 0, 500, 500);
        scene.setBackgroundBrush(Qt::black);
        // Computes drawLeft, drawTop, drawWidth and drawHeight for the 500 × 500 item before any
        // test reads them; displayParameters calls it again after a resize.
        node->update_display_parameter();
        return node;
    }
    // A view that shows the scene one to one, for mouse work.
    QWidget *showView()
    {
        // No frame, no scroll bars, top-left alignment and the scene's own size keep each viewport
        // pixel equal to one scene unit. Points from screenOf() and literals such as (101, 200)
        // therefore land where the test means.
        view = new QGraphicsView(&scene);
        view->setFrameShape(QFrame::NoFrame);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view->resize(500, 500);
        view->show();
        return view->viewport();
    }
    QImage render()
    {
        // Same size as the scene rectangle, so the scene is drawn unscaled; pixels nothing paints
        // stay black, which the colour checks rely on.
        QImage image(500, 500, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        scene.render(&painter, QRectF(0, 0, 500, 500), QRectF(0, 0, 500, 500));
        return image;
    }
    // Screen point of image coordinates (0..999) as the node draws reflexes.
    QPoint reflexPoint(int x, int y) const
    {
        // The y term skips the header fraction t of the picture and scales 0..999 over the rest.
        // With the default picture (left 0, top 40, 500 × 419) and t of 0.12, x 500 gives
        // int(250.25) = 250 and y 0 gives int(40 + 50.28) = 90.
        const double t = node->headerFraction();
        return QPoint(int(node->drawLeft() + double(x * node->drawWidth()) / 999.0),
                      int(node->drawTop() + node->drawHeight() * t + double(y * node->drawHeight()) * (1 - t) / 999.0));
    }
    QPoint screenOf(double u, double v) const
    {
        // A zero-size rectangle converts just one camera point; qRound picks the nearest pixel
        // rather than truncating.
        const QRectF r = node->from_camera_to_screen(QRectF(u, v, 0, 0));
        return QPoint(qRound(r.x()), qRound(r.y()));
    }
};

void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The global position is derived from the widget, so local and global coordinates in the event
    // agree.
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(w, &event);
}

void drag(QWidget *w, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Press, a move halfway, a move to the end and a release, with the left button held in between
    // and the same modifiers on every event; from == to gives a click without movement.
    sendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
    sendMouse(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, modifiers);
    sendMouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
    sendMouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
}

// The areas written by "camera area c01 tNN ..." settings, in order.
QVector<QRectF> writtenAreas(const MapLink &link)
{
    QVector<QRectF> out;
    // Only lines starting with the c01 area prefix count, so "camera number_of_areas" and
    // suppression lines are skipped. The prefix also leaves out areas of any other camera.
    for (const QByteArray &s : link.sets) {
        if (!s.startsWith("camera area c01 t"))
            continue;
        const QList<QByteArray> w = s.split(' ');
        // A valid line has eight words, "camera area c01 tNN x1 x2 y1 y2". Words 4 to 7 are x1,
        // x2, y1, y2, so "0.100 0.300 0.200 0.400" becomes x 0.1..0.3 and y 0.2..0.4.
        if (w.size() != 8)
            continue;
        const double x1 = w.at(4).toDouble(), x2 = w.at(5).toDouble(), y1 = w.at(6).toDouble(),
                     y2 = w.at(7).toDouble();
        // Built from two corner points, not normalized: a line with x2 below x1 yields a negative
        // width, and near() then fails against a normalized expectation.
        out.append(QRectF(QPointF(x1, y1), QPointF(x2, y2)));
    }
    return out;
}

bool near(const QRectF &a, const QRectF &b, double tolerance = 0.006)
{
    // Compares all four edges separately; the default 0.006 is in camera units, where the whole
    // image spans 0 to 1.
    return std::fabs(a.left() - b.left()) <= tolerance && std::fabs(a.top() - b.top()) <= tolerance
           && std::fabs(a.right() - b.right()) <= tolerance && std::fabs(a.bottom() - b.bottom()) <= tolerance;
}

QString describe(const QVector<QRectF> &list)
{
    QStringList out;
    for (const QRectF &r : list)
        out << QStringLiteral("(%1 %2 %3 %4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
    return out.join(QLatin1Char(' '));
}

} // namespace

// Qt Test runs these private slots in declaration order, each xxx_data slot feeding the slot of
// the same name. Every test builds its own fixture, so no test depends on another.
class TestMonitorNode : public QObject
{
    Q_OBJECT

private slots:
    void headerTextsApart_data();
    void headerTextsApart();
    void headerTextsDrawnApart_data();
    void headerTextsDrawnApart();
    void identity_data();
    void identity();
    void displayParameters_data();
    void displayParameters();
    void coordinateTransforms();
    void validateRect_data();
    void validateRect();
    void activeness_data();
    void activeness();
    void headerText_data();
    void headerText();
    void drawsReflexes_data();
    void drawsReflexes();
    void intensityBar_data();
    void intensityBar();
    void recordCopyIsBounded();
    void roomCalibrationHint();
    void subtractArea_data();
    void subtractArea();
    void duplicatesAndSlivers();
    void cachedAreasForDrawing_data();
    void cachedAreasForDrawing();
    void partialUpdateMissesSameCount();
    void editWritesAreas_data();
    void editWritesAreas();
    void leaveWithoutChanges_data();
    void leaveWithoutChanges();
    void storedAreaRoundTrip();
    void grabByPointer_data();
    void grabByPointer();
    void resizePastOppositeEdge();
};

void TestMonitorNode::identity_data()
{
    // The camera reply is type code and serial text separated by a blank; the model reply is
    // quoted.
    QTest::addColumn<QByteArray>("cameraReply");   // empty: the query fails
    QTest::addColumn<QByteArray>("modelReply");
    QTest::addColumn<QString>("typeCode");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("serialNumber");
    QTest::addColumn<QString>("description");

    QTest::newRow("numeric serial") << QByteArray("0x0401 1234") << QByteArray("\"LUXIRA_M\"") << "0x0401" << "1234"
                                    << 1234 << "LUXIRA_M";
    // Of a quoted description with blanks only the first word, LUXIRA, is expected.
    QTest::newRow("quoted description with blanks") << QByteArray("0x0401 1234") << QByteArray("\"LUXIRA M S1\"")
                                                    << "0x0401" << "1234" << 1234 << "LUXIRA";
    // A serial that does not parse as a number keeps its text but gives serial number 0.
    QTest::newRow("serial that is no number") << QByteArray("0901 LX5-10231") << QByteArray("\"LUXIRA5\"") << "0901"
                                              << "LX5-10231" << 0 << "LUXIRA5";
    // Neither setting exists, so type code, serial and description are empty and the number is 0.
    QTest::newRow("no answer") << QByteArray() << QByteArray() << "" << "" << 0 << "";
}

void TestMonitorNode::identity()
{
    QFETCH(QByteArray, cameraReply);
    QFETCH(QByteArray, modelReply);
    QFETCH(QString, typeCode);
    QFETCH(QString, serial);
    QFETCH(int, serialNumber);
    QFETCH(QString, description);

    NodeFixture f;
    // The fixture only defines c01; removing c03 first makes sure the "no answer" row really has
    // no setting to read.
    f.link.params.remove("camera camera c03");
    if (!cameraReply.isEmpty())
        f.link.setParam("camera camera c03", cameraReply);
    if (!modelReply.isEmpty())
        f.link.setParam("camera model_desc " + typeCode.toLatin1(), modelReply);
    CameraNode *node = f.make(2);
    QCOMPARE(node->get_label(), QStringLiteral("c03"));
    QCOMPARE(node->get_type_code(), typeCode);
    QCOMPARE(node->get_serial_text(), serial);
    QCOMPARE(node->get_serial_number(), serialNumber);
    QCOMPARE(node->get_model_description(), description);
    // The model description is asked for once when a type code was read, and not at all when the
    // camera query failed.
    QCOMPARE(f.link.linesStartingWith("orvena2 get camera model_desc").size(), typeCode.isEmpty() ? 0 : 1);
}

void TestMonitorNode::displayParameters_data()
{
    QTest::addColumn<unsigned>("width");
    QTest::addColumn<unsigned>("height");
    QTest::addColumn<float>("aspect");
    QTest::addColumn<QRect>("picture");   // L, T, W, H

    // 1.12 × 500 divided by 4/3 held as a float comes out just below 420.
    QTest::newRow("square item, 4:3") << 500u << 500u << 4.0f / 3.0f << QRect(0, 40, 500, 419);
    // Height bounds the picture: 500 × 1.12 / 1.12 × 4/3 gives about 595.2 wide, truncated to 595.
    // It is centred at left int((1000 − 595.2) / 2) = 202, with the height just below 500, i.e.
    // 499.
    QTest::newRow("wide item, 4:3") << 1000u << 500u << 4.0f / 3.0f << QRect(202, 0, 595, 499);
    // Width bounds it: 300 × 1.12 = 336 high, centred at top (900 − 336) / 2 = 282.
    QTest::newRow("tall item, 1:1") << 300u << 900u << 1.0f << QRect(0, 282, 300, 336);
    // Not a number, zero and huge aspect ratios all expect the same rectangle as the 4:3 row.
    QTest::newRow("aspect not a number") << 500u << 500u << std::nanf("") << QRect(0, 40, 500, 419);
    QTest::newRow("aspect zero") << 500u << 500u << 0.0f << QRect(0, 40, 500, 419);
    QTest::newRow("aspect huge") << 500u << 500u << 3.0e38f << QRect(0, 40, 500, 419);
    // A zero-sized item gives a zero picture rectangle.
    QTest::newRow("empty item") << 0u << 0u << 4.0f / 3.0f << QRect(0, 0, 0, 0);
}

void TestMonitorNode::displayParameters()
{
    QFETCH(unsigned, width);
    QFETCH(unsigned, height);
    QFETCH(float, aspect);
    QFETCH(QRect, picture);

    NodeFixture f;
    CameraNode *node = f.make();
    // Static, so one record serves all rows; init_cam_record resets it before each row changes the
    // aspect.
    static orvena2_cam_type record;
    init_cam_record(&record, 0);
    record.aspect_ratio = aspect;
    node->set_cam_data(&record);
    // The expected rectangle is read after the second update_display_parameter(), which follows
    // the new size.
    node->resize(width, height);
    node->update_display_parameter();
    QCOMPARE(QRect(node->drawLeft(), node->drawTop(), node->drawWidth(), node->drawHeight()), picture);
}

void TestMonitorNode::coordinateTransforms()
{
    NodeFixture f;
    CameraNode *node = f.make();
    // L 0, T 40, W 500, H 419: the image starts below the 50.28 high header.
    const QRectF s = node->from_camera_to_screen(QRectF(0.1, 0.5, 0.2, 0.25));
    // x: 0 + 0.1 × 500 = 50 and width 0.2 × 500 = 100. y starts after the header at 40 + 50.28 and
    // takes 0.5 of the remaining 368.72 (419 − 50.28).
    QVERIFY(std::fabs(s.x() - 50.0) < 1e-3);
    QVERIFY(std::fabs(s.width() - 100.0) < 1e-3);
    QVERIFY(std::fabs(s.y() - (40 + 50.28 + 368.72 * 0.5)) < 1e-2);
    QVERIFY(std::fabs(s.height() - 368.72 * 0.25) < 1e-2);
    const QRectF back = node->from_screen_to_camera(s);
    QVERIFY2(near(back, QRectF(0.1, 0.5, 0.2, 0.25), 1e-5), qPrintable(describe({back})));
    // Upside down mirrors both axes as 1 − value: x 0.1..0.4 becomes 0.9..0.6 and y 0.2..0.6
    // becomes 0.8..0.4. The corners keep their roles, so width and height turn negative.
    const QRectF flipped = node->do_camera_upside_down(QRectF(0.1, 0.2, 0.3, 0.4));
    QVERIFY(near(flipped.normalized(), QRectF(QPointF(0.6, 0.4), QPointF(0.9, 0.8)), 1e-9));
    QVERIFY(flipped.width() < 0 && flipped.height() < 0);
    // The drawable area is the image part of the picture inset by one pixel: left 1, top 40 +
    // 50.28 + 1, right 499, bottom 40 + 419 − 1 = 458.
    QCOMPARE(node->get_drawable_area_rect(), QRectF(QPointF(1, 40 + 419 * 0.12 + 1), QPointF(499, 458)));
}

void TestMonitorNode::validateRect_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QRectF>("clipped");
    QTest::addColumn<bool>("valid");
    // validate_rect clips its argument in place to the 0..1 image, and the test reads rect back
    // afterwards.
    QTest::newRow("inside") << QRectF(0.1, 0.1, 0.2, 0.2) << QRectF(0.1, 0.1, 0.2, 0.2) << true;
    QTest::newRow("over the right and bottom") << QRectF(0.8, 0.9, 0.5, 0.5) << QRectF(0.8, 0.9, 0.2, 0.1) << true;
    QTest::newRow("over the left and top") << QRectF(-0.2, -0.1, 0.5, 0.3) << QRectF(0, 0, 0.3, 0.2) << true;
    // Starting at −0.5, the left edge is moved to 0 while the right edge stays at −0.3. The width
    // becomes −0.3 and the rectangle is invalid.
    QTest::newRow("left of the image") << QRectF(-0.5, 0.1, 0.2, 0.2) << QRectF(0, 0.1, -0.3, 0.2) << false;
    // A zero width is invalid and left as it was.
    QTest::newRow("zero width") << QRectF(0.5, 0.1, 0.0, 0.2) << QRectF(0.5, 0.1, 0.0, 0.2) << false;
}

void TestMonitorNode::validateRect()
{
    QFETCH(QRectF, rect);
    QFETCH(QRectF, clipped);
    QFETCH(bool, valid);
    NodeFixture f;
    CameraNode *node = f.make();
    QCOMPARE(node->validate_rect(rect), valid);
    QVERIFY2(near(rect, clipped, 1e-9), qPrintable(describe({rect})));
}

void TestMonitorNode::activeness_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("usedRays");
    QTest::addColumn<double>("value");
    // Pattern of the rows: with code −1 or 0 and no value, each used ray adds 100000 (3 rays give
    // 300000). A code of 2 or above gives 1830000 whether there are 5 or 12 rays.
    QTest::addColumn<qint64>("expected");   // before the serial number 4711 is taken off

    // Value 0.5 adds 50000000 and value 0 adds 100000000. Value exactly 1 gives a tenth of the
    // base, so 8 rays give 800000 / 10 = 80000.
    QTest::newRow("aggregated 2, 5 rays, 0.5") << 2 << 5 << 0.5 << qint64(330000 + 1500000 + 50000000);
    QTest::newRow("no aggregated status yet") << -1 << 7 << -1.0 << qint64(700000);
    QTest::newRow("code 0 counts the rays") << 0 << 3 << -1.0 << qint64(300000);
    QTest::newRow("code above the rays") << 1 << 10 << -1.0 << qint64(750000);
    QTest::newRow("code clamped to 2") << 9 << 12 << -1.0 << qint64(330000 + 1500000);
    QTest::newRow("value exactly 1 divides the base") << 0 << 8 << 1.0 << qint64(80000);
    QTest::newRow("value 0") << 0 << 0 << 0.0 << qint64(100000000);
    // Values beyond 32 bits rank without wrapping round.
    QTest::newRow("very many rays") << 0 << INT_MAX << -1.0 << qint64(INT_MAX) * 100000;
    QTest::newRow("value far below 0 ignored") << 0 << 1 << -1e30 << qint64(100000);
    QTest::newRow("value far above 1 bounded") << 0 << 0 << 1e30 << qint64(-1000000000000000LL);
    QTest::newRow("value not a number") << 0 << 2 << double(std::nan("")) << qint64(200000);
}

void TestMonitorNode::activeness()
{
    QFETCH(int, code);
    QFETCH(int, usedRays);
    QFETCH(double, value);
    QFETCH(qint64, expected);
    NodeFixture f;
    CameraNode *node = f.make();
    f.status.aggregated_code = code;
    f.status.num_used_rays = usedRays;
    f.status.aggregated_value = value;
    // The node's value is the expected rank minus the fixture's serial number 4711.
    QCOMPARE(node->get_activeness_value(), expected - 4711);
}

void TestMonitorNode::headerText_data()
{
    QTest::addColumn<QByteArray>("upsideDown");
    QTest::addColumn<QByteArray>("staticOn");
    QTest::addColumn<QByteArray>("dynamicOn");
    QTest::addColumn<QString>("states");
    // The exact spacing is part of the expectation: with SR off between UD and DR two blanks
    // remain, while SR alone has none.
    QTest::newRow("UD and DR") << QByteArray("yes") << QByteArray("no") << QByteArray("yes") << "UD  DR";
    QTest::newRow("SR only") << QByteArray("no") << QByteArray("yes") << QByteArray("no") << "SR";
    QTest::newRow("all") << QByteArray("yes") << QByteArray("yes") << QByteArray("yes") << "UD SR DR";
    QTest::newRow("none") << QByteArray("no") << QByteArray("no") << QByteArray("no") << "";
}

void TestMonitorNode::headerText()
{
    QFETCH(QByteArray, upsideDown);
    QFETCH(QByteArray, staticOn);
    QFETCH(QByteArray, dynamicOn);
    QFETCH(QString, states);
    NodeFixture f;
    f.link.setParam("camera display_upside_down c01", upsideDown);
    f.link.setParam("camera static_reflex_skip c01", staticOn);
    f.link.setParam("camera dynamic_reflex_skip c01", dynamicOn);
    CameraNode *node = f.make();
    // The three flag queries run after the settings above and before camHeader(), whose text
    // depends on them.
    node->isUpsideDown();
    node->isStaticReflexActive();
    node->isDynamicReflexActive();
    // Label, then model and serial on the second line, then the state flags.
    QCOMPARE(node->camHeader(), QStringLiteral("c01\nLUXIRA5 4711\n") + states);
}

void TestMonitorNode::drawsReflexes_data()
{
    QTest::addColumn<bool>("flipped");
    QTest::newRow("upright") << false;
    QTest::newRow("upside down") << true;
}

// Reflexes appear where the record puts them, in the colour of their grade,
// as crosses, or as filled circles when large; upside down, mirrored.
void TestMonitorNode::drawsReflexes()
{
    QFETCH(bool, flipped);
    NodeFixture f;
    f.link.setParam("camera display_upside_down c01", flipped ? "yes" : "no");
    CameraNode *node = f.make();
    node->isUpsideDown();
    struct Case {
        int x, y, size, grade;
        QColor colour;
    };
    // Grades 8 and 9 are expected green, 3 and 7 yellow, 2 and −1 red; only the size-60 reflex is
    // large enough for a filled circle.
    const QVector<Case> cases = {{100, 150, 5, 9, Qt::green},  {300, 600, 5, 7, Qt::yellow}, {500, 300, 5, 3, Qt::yellow},
                                 {700, 800, 5, 2, Qt::red},    {850, 450, 5, -1, Qt::red},   {200, 850, 60, 8, Qt::green}};
    static orvena2_cam_type record;
    init_cam_record(&record, 0);
    // The record announces exactly as many reflexes as the cases fill in.
    record.num_reflexes = cases.size();
    for (int k = 0; k < cases.size(); ++k) {
        record.reflexes[k].x = float(cases.at(k).x);
        record.reflexes[k].y = float(cases.at(k).y);
        record.reflexes[k].size = float(cases.at(k).size);
        record.reflexes[k].grade = float(cases.at(k).grade);
    }
    node->set_cam_data(&record);
    const QImage image = f.render();
    for (const Case &c : cases) {
        // Upside down, the reflex is expected at the mirrored image point, 999 minus each
        // coordinate.
        const int x = flipped ? 999 - c.x : c.x;
        const int y = flipped ? 999 - c.y : c.y;
        const QPoint at = f.reflexPoint(x, y);
        QVERIFY2(colourNear(image, at, c.colour), qPrintable(QStringLiteral("reflex %1,%2").arg(c.x).arg(c.y)));
        // Nothing where the other orientation would have drawn it.
        const QPoint mirrored = f.reflexPoint(999 - x, 999 - y);
        // The absence check is skipped when the mirrored point lies within 40 pixels, where the
        // mark itself may still reach.
        if ((mirrored - at).manhattanLength() > 40)
            QVERIFY(!colourNear(image, mirrored, c.colour, 3));
    }
    // The large reflex is a filled circle: its colour away from the centre lines.
    const QPoint big = f.reflexPoint(flipped ? 799 : 200, flipped ? 149 : 850) + QPoint(8, 8);
    QVERIFY(colourNear(image, big, Qt::green, 0));
    // A small one is a cross: nothing off its lines.
    const QPoint small = f.reflexPoint(flipped ? 899 : 100, flipped ? 849 : 150) + QPoint(3, 3);
    QVERIFY(!colourNear(image, small, Qt::green, 0));
}

void TestMonitorNode::intensityBar_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<double>("maxIntensity");
    QTest::addColumn<int>("lit");   // -1: no bar at all
    QTest::newRow("level 0") << 0 << 0.5 << 0;
    QTest::newRow("level 3") << 3 << 0.5 << 3;
    // The bar has ten segments, so level 15 lights all ten and no more.
    QTest::newRow("level 15") << 15 << 0.5 << 10;
    // A max_intensity of −1 is expected to draw no bar at all.
    QTest::newRow("no intensity reported") << 7 << -1.0 << -1;
}

void TestMonitorNode::intensityBar()
{
    QFETCH(int, level);
    QFETCH(double, maxIntensity);
    QFETCH(int, lit);
    NodeFixture f;
    CameraNode *node = f.make();
    // The node reads f.status when painting, so setting it after make() still takes effect.
    f.status.max_intensity = maxIntensity;
    static orvena2_cam_type record;
    init_cam_record(&record, 0);
    record.intensity_level = level;
    node->set_cam_data(&record);
    const QImage image = f.render();
    // fu scales the bar with the picture: with the default height 419 it is 2.095 pixels.
    const float fu = node->drawHeight() * 0.005f;
    for (int i = 0; i < 10; ++i) {
        // Segments start 70 fu left of the picture's right edge, 7 fu apart, and are sampled 2 fu
        // into each. With the default picture, segment 0 is at int(500 − 146.65 + 4.19) = 357. The
        // row is 40 + 10 + 10 = 60, each int(10.475) taken separately.
        const int x = int(node->drawLeft() + node->drawWidth() - 70.0f * fu + 7.0f * fu * i + 2.0f * fu);
        const int y = node->drawTop() + int(5.0f * fu) + int(5.0f * fu);
        const bool white = colourNear(image, QPoint(x, y), Qt::white, 0);
        // Exactly the first lit segments must be white; with lit −1 none may be.
        QCOMPARE(white, lit >= 0 && i < lit);
    }
}

// A forged record announcing more reflexes than a record holds is cut to
// the capacity; no record makes the node draw nothing.
void TestMonitorNode::recordCopyIsBounded()
{
    NodeFixture f;
    CameraNode *node = f.make();
    static orvena2_cam_type record;
    init_cam_record(&record, 0);
    // 5000 is cut to kMaxReflexes; −7 gives 0; a null record leaves cam_index −1.
    record.num_reflexes = 5000;
    node->set_cam_data(&record);
    QCOMPARE(node->get_record().num_reflexes, kMaxReflexes);
    record.num_reflexes = -7;
    node->set_cam_data(&record);
    QCOMPARE(node->get_record().num_reflexes, 0);
    node->set_cam_data(nullptr);
    QCOMPARE(node->get_record().cam_index, -1);
    const QImage image = f.render();
    // (0, 40) is the picture's top-left corner, where a frame would be drawn.
    QVERIFY(!colourNear(image, QPoint(0, 40), Qt::white, 2));   // not even the frame
}

// A camera without room calibration carries a red hint across its image.
void TestMonitorNode::roomCalibrationHint()
{
    NodeFixture f;
    CameraNode *node = f.make();
    static orvena2_cam_type record;
    init_cam_record(&record, 0);
    node->set_cam_data(&record);
    auto redInHintRow = [&] {
        const QImage image = f.render();
        // A row 5 pixels above 45 % of the picture: with the default picture 40 + 419 × 45 / 100 −
        // 5 = 40 + 188 − 5 = 223.
        const int y = node->drawTop() + node->drawHeight() * 45 / 100 - 5;
        int red = 0;
        for (int x = node->drawLeft(); x < node->drawLeft() + node->drawWidth(); ++x)
            red += colourNear(image, QPoint(x, y), Qt::red, 0) ? 1 : 0;
        return red;
    };
    // With the fixture's status no hint is drawn. Clearing has_room must put more than 20 red
    // pixels into that row.
    QCOMPARE(redInHintRow(), 0);
    f.status.has_room = false;
    QVERIFY(redInHintRow() > 20);
}

void TestMonitorNode::subtractArea_data()
{
    QTest::addColumn<QRectF>("area");
    QTest::addColumn<QRectF>("cut");
    QTest::addColumn<QVector<QRectF>>("pieces");   // within a pixel
    const QRectF a(0.1, 0.1, 0.4, 0.4);
    // Cutting (0.2..0.3)² out of (0.1..0.5)² leaves four pieces. They are a full-width band above
    // the cut, the parts left and right of it, and a full-width band below it, in that order.
    QTest::newRow("cut inside: four bands")
        << a << QRectF(0.2, 0.2, 0.1, 0.1)
        << QVector<QRectF>{QRectF(QPointF(0.1, 0.1), QPointF(0.5, 0.2)), QRectF(QPointF(0.1, 0.2), QPointF(0.2, 0.3)),
                           QRectF(QPointF(0.3, 0.2), QPointF(0.5, 0.3)), QRectF(QPointF(0.1, 0.3), QPointF(0.5, 0.5))};
    // The cut covers x from 0.3 on and all of y, so only the part left of 0.3 remains.
    QTest::newRow("cut over the right half") << a << QRectF(0.3, 0.0, 0.5, 0.8)
                                             << QVector<QRectF>{QRectF(QPointF(0.1, 0.1), QPointF(0.3, 0.5))};
    QTest::newRow("cut covering everything") << a << QRectF(0.0, 0.0, 1.0, 1.0) << QVector<QRectF>{};
    // A cut that misses the area returns the area unchanged.
    QTest::newRow("cut elsewhere") << a << QRectF(0.7, 0.7, 0.1, 0.1) << QVector<QRectF>{a};
}

void TestMonitorNode::subtractArea()
{
    QFETCH(QRectF, area);
    QFETCH(QRectF, cut);
    QFETCH(QVector<QRectF>, pieces);
    NodeFixture f;
    CameraNode *node = f.make();
    // Pieces are compared in order, each edge within 0.004.
    const QVector<QRectF> got = node->sub_delete_area(area, cut);
    QVERIFY2(got.size() == pieces.size(), qPrintable(describe(got)));
    for (int i = 0; i < got.size(); ++i)
        QVERIFY2(near(got.at(i), pieces.at(i), 0.004), qPrintable(describe(got)));
    // The vector form applies every cut to every area in turn.
    const QVector<QRectF> twice = node->sub_delete_area_vector({area, area}, {cut});
    QCOMPARE(twice.size(), 2 * pieces.size());
}

void TestMonitorNode::duplicatesAndSlivers()
{
    const QRectF a(0.1, 0.1, 0.4, 0.4);
    const QRectF inside(0.2, 0.2, 0.1, 0.1);
    const QRectF other(0.6, 0.6, 0.2, 0.2);
    const QRectF thin(0.7, 0.1, 0.0009, 0.3);
    // Exact duplicates and areas inside another are dropped, keeping the outer one: {a, a, inside,
    // other} gives {a, other}. The second call shows the containing area wins even when it comes
    // later.
    QCOMPARE(CameraNode::delete_duplicate_area({a, a, inside, other}), (QVector<QRectF>{a, other}));
    QCOMPARE(CameraNode::delete_duplicate_area({inside, a}), (QVector<QRectF>{a}));
    // A rectangle without width is contained in nothing; the sliver filter takes it.
    const QRectF flat(0.2, 0.2, 0.0, 0.1);
    QCOMPARE(CameraNode::delete_duplicate_area({a, flat}), (QVector<QRectF>{a, flat}));
    // The sliver filter drops zero and 0.0009 widths but keeps a 0.001 × 0.001 square, so its
    // limit lies between those sizes.
    QCOMPARE(CameraNode::delete_0_width_length_area({a, flat, thin, QRectF(0.1, 0.1, 0.001, 0.001)}),
             (QVector<QRectF>{a, QRectF(0.1, 0.1, 0.001, 0.001)}));
}

void TestMonitorNode::cachedAreasForDrawing_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<QVector<QPointF>>("corners");
    QTest::newRow("upright") << QByteArray("0.100 0.300 0.200 0.400") << false
                             << QVector<QPointF>{{0.1, 0.2}, {0.3, 0.2}, {0.3, 0.4}, {0.1, 0.4}};
    QTest::newRow("upside down") << QByteArray("0.100 0.300 0.200 0.400") << true
                                 << QVector<QPointF>{{0.9, 0.8}, {0.7, 0.8}, {0.7, 0.6}, {0.9, 0.6}};
    // Only values above 1 are clamped; −0.2 stays.
    QTest::newRow("above 1 drawn at 1, below 0 kept") << QByteArray("-0.200 1.500 0.200 0.400") << false
                                                       << QVector<QPointF>{{-0.2, 0.2}, {1, 0.2}, {1, 0.4}, {-0.2, 0.4}};
    QTest::newRow("no width: not drawn") << QByteArray("0.300 0.300 0.200 0.400") << false << QVector<QPointF>{};
    // Words that are no numbers read as 0: x1 0, x2 0.3, y1 0.2, y2 0.
    QTest::newRow("words that are no numbers") << QByteArray("x 0.300 0.200 y") << false
                                               << QVector<QPointF>{{0, 0.2}, {0.3, 0.2}, {0.3, 0}, {0, 0}};
}

void TestMonitorNode::cachedAreasForDrawing()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, flipped);
    QFETCH(QVector<QPointF>, corners);
    NodeFixture f;
    f.link.setParam("camera number_of_areas c01", "1");
    f.link.setParam("camera area c01 t01", value);
    f.link.setParam("camera display_upside_down c01", flipped ? "yes" : "no");
    CameraNode *node = f.make();
    node->isUpsideDown();
    // onUpdateAll() reports one camera read; the node only sees the areas after
    // setSkipAreaHelper() and getSkipAreas().
    QCOMPARE(f.helper.onUpdateAll(), 1);
    node->setSkipAreaHelper(&f.helper);
    node->getSkipAreas();
    const QVector<QPointF> got = node->get_area_corners();
    QCOMPARE(got.size(), corners.size());
    for (int i = 0; i < got.size(); ++i) {
        QVERIFY2(std::fabs(got.at(i).x() - corners.at(i).x()) < 1e-6
                     && std::fabs(got.at(i).y() - corners.at(i).y()) < 1e-6,
                 qPrintable(QStringLiteral("%1: %2,%3").arg(i).arg(got.at(i).x()).arg(got.at(i).y())));
    }
}

void TestMonitorNode::partialUpdateMissesSameCount()
{
    NodeFixture f;
    f.link.setParam("camera number_of_areas c01", "1");
    f.link.setParam("camera area c01 t01", "0.100 0.300 0.200 0.400");
    f.helper.onUpdateAll();
    f.link.setParam("camera area c01 t01", "0.500 0.600 0.500 0.600");
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // onUpdate() keeps the cached value while the area count is unchanged, so x0 stays 0.1; only
    // onUpdateAll() rereads it and gets 0.5.
    f.helper.onUpdate();
    f.helper.getSkipArea(0, 0, x0, y0, x1, y1);
    QCOMPARE(x0, 0.1f);
    f.helper.onUpdateAll();
    f.helper.getSkipArea(0, 0, x0, y0, x1, y1);
    QCOMPARE(x0, 0.5f);
    // A count the Controller cannot mean is bounded before it sizes the cache.
    f.link.setParam("camera number_of_areas c01", "2000000000");
    f.helper.onUpdateAll();
    QCOMPARE(f.helper.getNumSkipAreas(0), SkipAreaHelper::kMaxAreas);
    f.link.setParam("camera number_of_cameras", "-5");
    // A negative camera count reads no camera.
    QCOMPARE(f.helper.onUpdateAll(), 0);
}

void TestMonitorNode::editWritesAreas_data()
{
    QTest::addColumn<QString>("script");          // operations, see editWritesAreas
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<QVector<QRectF>>("written");  // camera areas, Controller orientation

    const QRectF big(QPointF(0.1, 0.1), QPointF(0.5, 0.5));
    QTest::newRow("one area") << "add" << false << QVector<QRectF>{big};
    // Adding an area that equals an existing one still writes it once.
    QTest::newRow("the same area twice") << "add same" << false << QVector<QRectF>{big};
    // A cut left as an item is applied when saving, giving the same four pieces as subtractArea.
    QTest::newRow("cut-out left until saving") << "add cut" << false
                                               << QVector<QRectF>{QRectF(QPointF(0.1, 0.1), QPointF(0.5, 0.2)),
                                                                  QRectF(QPointF(0.1, 0.2), QPointF(0.2, 0.3)),
                                                                  QRectF(QPointF(0.3, 0.2), QPointF(0.5, 0.3)),
                                                                  QRectF(QPointF(0.1, 0.3), QPointF(0.5, 0.5))};
    QTest::newRow("cut-out applied") << "add cut apply" << false
                                     << QVector<QRectF>{QRectF(QPointF(0.1, 0.1), QPointF(0.5, 0.2)),
                                                        QRectF(QPointF(0.1, 0.2), QPointF(0.2, 0.3)),
                                                        QRectF(QPointF(0.3, 0.2), QPointF(0.5, 0.3)),
                                                        QRectF(QPointF(0.1, 0.3), QPointF(0.5, 0.5))};
    QTest::newRow("cut-out cancelled") << "add cut cancel" << false << QVector<QRectF>{big};
    QTest::newRow("area deleted") << "add delete" << false << QVector<QRectF>{};
    // The drag ends at (520, 520), outside the 500 × 500 viewport; the written area is expected to
    // stop at 1.0 on both axes.
    QTest::newRow("drawn past the image edge") << "outside" << false
                                               << QVector<QRectF>{QRectF(QPointF(0.8, 0.7), QPointF(1.0, 1.0))};
    // Drawn at 0.1..0.5 on a flipped picture, the area is written in Controller orientation as
    // 0.5..0.9.
    QTest::newRow("upside down") << "add" << true << QVector<QRectF>{QRectF(QPointF(0.5, 0.5), QPointF(0.9, 0.9))};
}

// Operations on the node in edit mode, by mouse where the operator uses the
// mouse; then the node writes what it has.
void TestMonitorNode::editWritesAreas()
{
    QFETCH(QString, script);
    QFETCH(bool, flipped);
    QFETCH(QVector<QRectF>, written);
    NodeFixture f;
    // Static suppression starts off so the final "yes" shows that saving switches it on.
    f.link.setParam("camera static_reflex_skip c01", "no");
    f.link.setParam("camera display_upside_down c01", flipped ? "yes" : "no");
    CameraNode *node = f.make();
    node->isUpsideDown();
    node->isStaticReflexActive();
    QWidget *viewport = f.showView();
    QVERIFY(QTest::qWaitForWindowExposed(f.view));
    // Stored first, then edit mode, as leaveWithoutChanges also does.
    node->store_old_and_disable_reflex_area();
    node->set_edit_mode(true);

    for (const QString &op : script.split(QLatin1Char(' '))) {
        if (op == QLatin1String("add")) {
            drag(viewport, f.screenOf(0.1, 0.1), f.screenOf(0.5, 0.5));
        } else if (op == QLatin1String("cut")) {
            // Shift turns the drag into a cut rather than a new area.
            drag(viewport, f.screenOf(0.2, 0.2), f.screenOf(0.3, 0.3), Qt::ShiftModifier);
        } else if (op == QLatin1String("same")) {
            // A press on an area moves it: the twin is made as the program makes areas.
            const QRectF first = node->from_screen_to_camera(node->areaItems().first()->get_rect());
            node->add_one_area(first, AREA_ADD, false);
        } else if (op == QLatin1String("outside")) {
            drag(viewport, f.screenOf(0.8, 0.7), QPoint(520, 520));
        } else {
            ReflexArea *target = nullptr;
            // "delete" takes the last AREA_ADD item; "cancel" and "apply" take the last item of
            // another type, the cut. For "apply", deleteArea() runs on the cut, and the row
            // expects the same four pieces as leaving it.
            for (ReflexArea *a : node->areaItems()) {
                if ((op == QLatin1String("delete")) == (a->get_type() == AREA_ADD))
                    target = a;
            }
            QVERIFY2(target, qPrintable(op));
            if (op == QLatin1String("cancel"))
                target->cancelCut();
            else
                target->deleteArea();
        }
    }
    QVERIFY(node->has_reflex_changes());
    // Clearing here keeps only the lines written by submit_select_skip_area() and leaving edit
    // mode.
    f.link.sets.clear();
    node->submit_select_skip_area();
    node->set_edit_mode(false);

    QCOMPARE(f.link.sets.first(), QByteArray("camera number_of_areas c01 ") + QByteArray::number(written.size()));
    const QVector<QRectF> got = writtenAreas(f.link);
    QVERIFY2(got.size() == written.size(), qPrintable(describe(got)));
    for (int i = 0; i < got.size(); ++i)
        QVERIFY2(near(got.at(i), written.at(i)), qPrintable(describe(got)));
    // Saving switches the suppression on, whatever it was before.
    QCOMPARE(f.link.sets.last(), QByteArray("camera static_reflex_skip c01 yes"));
    // After leaving edit mode no area item is left and the change flag is reset.
    QVERIFY(node->areaItems().isEmpty());
    QVERIFY(!node->has_reflex_changes());
}

void TestMonitorNode::leaveWithoutChanges_data()
{
    QTest::addColumn<QByteArray>("wasOn");
    QTest::addColumn<QList<QByteArray>>("sets");
    // With suppression on, store_old_and_disable_reflex_area() writes "no" and leaving writes
    // "yes"; with it off nothing is written.
    QTest::newRow("suppression was on") << QByteArray("yes")
                                        << QList<QByteArray>{"camera static_reflex_skip c01 no",
                                                             "camera static_reflex_skip c01 yes"};
    QTest::newRow("suppression was off") << QByteArray("no") << QList<QByteArray>{};
}

// Entering edit mode switches the suppression off so the operator sees every
// reflex; leaving without a change writes no area and only restores it.
void TestMonitorNode::leaveWithoutChanges()
{
    QFETCH(QByteArray, wasOn);
    QFETCH(QList<QByteArray>, sets);
    NodeFixture f;
    f.link.setParam("camera static_reflex_skip c01", wasOn);
    CameraNode *node = f.make();
    node->isStaticReflexActive();
    node->store_old_and_disable_reflex_area();
    node->set_edit_mode(true);
    // A click without movement draws nothing.
    QWidget *viewport = f.showView();
    QVERIFY(QTest::qWaitForWindowExposed(f.view));
    // A click without movement and a purely vertical drag both give zero-width rectangles, which
    // the node must not keep.
    drag(viewport, f.screenOf(0.3, 0.3), f.screenOf(0.3, 0.3));
    drag(viewport, f.screenOf(0.3, 0.3), f.screenOf(0.3, 0.6));   // no width
    QVERIFY(node->areaItems().isEmpty());
    QVERIFY(!node->has_reflex_changes());
    node->submit_select_skip_area();
    node->set_edit_mode(false);
    // sets was never cleared, so the comparison covers everything written since make().
    QCOMPARE(f.link.sets, sets);
}

// The Controller's areas become items when edit mode starts and are written
// back unchanged, also upside down.
void TestMonitorNode::storedAreaRoundTrip()
{
    // Each orientation gets a fresh fixture, so no setting or write carries over.
    for (const bool flipped : {false, true}) {
        NodeFixture f;
        f.link.setParam("camera number_of_areas c01", "2");
        f.link.setParam("camera area c01 t01", "0.100 0.300 0.200 0.400");
        f.link.setParam("camera area c01 t02", "0.600 0.900 0.050 0.700");
        f.link.setParam("camera display_upside_down c01", flipped ? "yes" : "no");
        CameraNode *node = f.make();
        node->isUpsideDown();
        node->isStaticReflexActive();
        // The cache must be filled before the node reads it, and the node must read it before
        // storing the old state and entering edit mode.
        f.helper.onUpdateAll();
        node->setSkipAreaHelper(&f.helper);
        node->getSkipAreas();
        node->store_old_and_disable_reflex_area();
        QCOMPARE(node->get_stored_areas().size(), 2);
        node->set_edit_mode(true);
        QCOMPARE(node->areaItems().size(), 2);
        // No area is changed, so the change flag is set by hand to force a write of the unchanged
        // areas.
        node->set_reflex_changes(true);
        f.link.sets.clear();
        node->submit_select_skip_area();
        const QVector<QRectF> got = writtenAreas(f.link);
        QVERIFY2(got.size() == 2, qPrintable(describe(got)));
        QVERIFY2(near(got.at(0), QRectF(QPointF(0.1, 0.2), QPointF(0.3, 0.4)), 0.004), qPrintable(describe(got)));
        // t02's "0.600 0.900 0.050 0.700" is x 0.6..0.9, y 0.05..0.7; flipping on reading and back
        // on writing must cancel out.
        QVERIFY2(near(got.at(1), QRectF(QPointF(0.6, 0.05), QPointF(0.9, 0.7)), 0.004), qPrintable(describe(got)));
    }
}

void TestMonitorNode::grabByPointer_data()
{
    QTest::addColumn<QPointF>("pointer");   // node coordinates; the area is (100,100) to (300,200)
    QTest::addColumn<int>("grab");
    QTest::addColumn<int>("cursor");
    // Grab codes: 0 moves, 1 to 4 are the top, bottom, left and right edges, 5 to 8 the top-left,
    // top-right, bottom-left and bottom-right corners. Diagonal cursors match the corners.
    QTest::newRow("6 from the corner, 4 from an edge") << QPointF(104, 104.472) << 5 << int(Qt::SizeFDiagCursor);
    QTest::newRow("top-right corner") << QPointF(297, 98) << 6 << int(Qt::SizeBDiagCursor);
    QTest::newRow("bottom-left corner") << QPointF(101, 205) << 7 << int(Qt::SizeBDiagCursor);
    QTest::newRow("bottom-right corner") << QPointF(305, 203) << 8 << int(Qt::SizeFDiagCursor);
    QTest::newRow("top edge") << QPointF(200, 96) << 1 << int(Qt::SizeVerCursor);
    QTest::newRow("bottom edge") << QPointF(150, 204) << 2 << int(Qt::SizeVerCursor);
    QTest::newRow("left edge") << QPointF(97, 150) << 3 << int(Qt::SizeHorCursor);
    QTest::newRow("right edge") << QPointF(303, 150) << 4 << int(Qt::SizeHorCursor);
    // Six pixels inside an edge and far from any corner is a move with the open hand.
    QTest::newRow("6 from an edge, far from corners") << QPointF(200, 106) << 0 << int(Qt::OpenHandCursor);
    // A point on the line through the top edge but beyond its end still counts as the top edge.
    QTest::newRow("on the line of an edge, outside") << QPointF(400, 100) << 1 << int(Qt::SizeVerCursor);
}

void TestMonitorNode::grabByPointer()
{
    QFETCH(QPointF, pointer);
    QFETCH(int, grab);
    QFETCH(int, cursor);
    NodeFixture f;
    CameraNode *node = f.make();
    node->set_edit_mode(true);
    // The area is a child item of the node, in node coordinates, and goes when the node goes.
    auto *area = new ReflexArea(node, QRectF(100, 100, 200, 100), AREA_ADD, true);
    // The node sits at the scene origin, so mapToScene leaves the point unchanged here.
    area->update_cursor(node->mapToScene(pointer));
    QCOMPARE(area->get_grab(), grab);
    QCOMPARE(int(area->cursor().shape()), cursor);
    // Handles: eight 4 × 4 squares, the first at the top-left corner.
    QCOMPARE(area->get_handles().size(), 8);
    QCOMPARE(area->get_handles().first(), QRectF(100, 100, 4, 4));
    // Handle 4 is the square ending at the bottom-right corner (300, 200), so it starts 4 pixels
    // in at (296, 196).
    QCOMPARE(area->get_handles().at(4), QRectF(296, 196, 4, 4));
}

// Dragging the left edge past the right one gives a negative width while
// dragging; the release turns it round and marks the areas changed.
void TestMonitorNode::resizePastOppositeEdge()
{
    NodeFixture f;
    CameraNode *node = f.make();
    node->isStaticReflexActive();
    QWidget *viewport = f.showView();
    QVERIFY(QTest::qWaitForWindowExposed(f.view));
    node->set_edit_mode(true);
    auto *area = new ReflexArea(node, QRectF(100, 150, 200, 100), AREA_ADD, true);
    QVERIFY(!node->has_reflex_changes());
    // One pixel right of the left edge at mid-height grabs the left edge, code 3.
    area->update_cursor(QPointF(101, 200));
    QCOMPARE(area->get_grab(), 3);
    sendMouse(viewport, QEvent::MouseButtonPress, QPoint(101, 200), Qt::LeftButton, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, QPoint(380, 200), Qt::NoButton, Qt::LeftButton);
    // The left edge has been dragged to 380, past the right edge at 300, and the width stays
    // negative until release.
    QVERIFY(area->rect().width() < 0);
    sendMouse(viewport, QEvent::MouseButtonRelease, QPoint(400, 200), Qt::LeftButton, Qt::NoButton);
    // On release at 400 the rectangle is turned round: left 300, width 100.
    QCOMPARE(area->rect(), QRectF(300, 150, 100, 100));
    QVERIFY(node->has_reflex_changes());
    const QRectF camera = area->get_camera_rect();
    QVERIFY(near(camera, node->from_screen_to_camera(QRectF(300, 150, 100, 100)), 1e-6));
}

// Paints the node at that size on black, as the view shows it.
static QImage paintNode(CameraNode *node, int width, int height)
{
    // The size is set before painting so the header layout follows it; paint gets no style option
    // and no widget.
    node->resize(width, height);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    node->paint(&painter, nullptr, nullptr);
    painter.end();
    return image;
}

void TestMonitorNode::headerTextsApart_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("allShown");
    // From the smallest node a crowded view gives to a node filling a full screen.
    const int widths[] = {40, 60, 90, 120, 160, 200, 240, 320, 400, 480, 640, 800, 1280, 1920};
    for (int w : widths) {
        // Every width is tried reading and editing; from 160 on every item must be present.
        QTest::addRow("%d wide", w) << w << false << (w >= 160);
        QTest::addRow("%d wide, editing", w) << w << true << (w >= 160);
    }
}

// The header's texts, the flags and the intensity bar never cover one another
// and stay inside the header band, at any width; from a usable size on all of
// them are there.
void TestMonitorNode::headerTextsApart()
{
    QFETCH(int, width);
    QFETCH(bool, editing);
    QFETCH(bool, allShown);
    NodeFixture f;
    f.link.setParam("camera camera c01", "0901 LX5-10231");
    f.link.setParam("camera model_desc 0901", "\"LUXIRA5 Spectral gq\"");
    f.link.setParam("camera display_upside_down c01", "yes");
    f.link.setParam("camera dynamic_reflex_skip c01", "yes");
    CameraNode *node = f.make();
    node->isUpsideDown();
    node->isStaticReflexActive();
    node->isDynamicReflexActive();
    f.status.num_rays = 188;
    f.status.num_used_rays = 188;
    f.status.max_intensity = 0.5;
    static orvena2_cam_type record;
    init_cam_record(&record, 0);
    record.intensity_level = 4;
    node->set_cam_data(&record);
    node->set_edit_mode(editing);
    // Height is the 4:3 picture plus the 12 % header: width 160 gives 160 × 3 / 4 × 112 / 100 =
    // 134.
    paintNode(node, width, width * 3 / 4 * 112 / 100);

    const QMap<QString, QRectF> items = node->get_header_items();
    // Widened by one pixel right and down so items ending on the band's last pixel still count as
    // inside.
    const QRectF band = node->get_header_rect().adjusted(0, 0, 1, 1);
    // QMap keys come sorted, which is why the expected lists below are alphabetical.
    const QStringList names = items.keys();
    for (int i = 0; i < names.size(); ++i) {
        const QRectF a = items.value(names[i]);
        QVERIFY2(band.contains(a), qPrintable(QString("%1 outside the header").arg(names[i])));
        for (int j = i + 1; j < names.size(); ++j)
            QVERIFY2(!a.intersects(items.value(names[j])), qPrintable(names[i] + " over " + names[j]));
    }
    // Neighbours on the big row stay about a blank apart: a serial number
    // that touches the marker count reads as one text.
    const QStringList row = editing ? QStringList{"label", "edit"} : QStringList{"label", "serial", "markers"};
    for (int i = 1; i < row.size(); ++i) {
        const QRectF left = items.value(row[i - 1]), right = items.value(row[i]);
        // Items dropped at small widths have null rectangles and are skipped.
        if (left.isNull() || right.isNull())
            continue;
        // The gap must be at least 0.3 of the right text's height, about a blank's width.
        QVERIFY2(right.left() - left.right() >= 0.3 * right.height(),
                 qPrintable(QString("%1 %2 px from %3").arg(row[i]).arg(right.left() - left.right()).arg(row[i - 1])));
    }
    if (allShown) {
        const QStringList expected = editing ? QStringList{"DR", "edit", "label"}
                                             : QStringList{"DR", "SR", "UD", "intensity", "label", "markers",
                                                           "serial", "type"};
        QCOMPARE(names, expected);
    }
}

void TestMonitorNode::headerTextsDrawnApart_data()
{
    QTest::addColumn<float>("aspect");
    QTest::newRow("4:3") << 4.0f / 3.0f;
    QTest::newRow("5:4") << 5.0f / 4.0f;
    QTest::newRow("16:9") << 16.0f / 9.0f;
}

// As painted: the model name above the red serial number never shares a
// pixel row with it, nor touches it, whatever height the dock leaves the
// node (a short dock makes small nodes of every width).
void TestMonitorNode::headerTextsDrawnApart()
{
    QFETCH(float, aspect);
    NodeFixture f;
    f.link.setParam("camera camera c01", "0901 LX5-10231");
    f.link.setParam("camera model_desc 0901", "\"LUXIRA5 Spectral gq\"");
    CameraNode *node = f.make();
    f.status.num_rays = 5;
    f.status.num_used_rays = 5;
    f.status.max_intensity = 0.5;
    static orvena2_cam_type record;
    init_cam_record(&record, 0);
    record.aspect_ratio = aspect;
    node->set_cam_data(&record);
    QStringList failures;
    // At 2000 wide every height from 40 to 400 bounds the picture, giving small nodes of every
    // shape.
    for (int height = 40; height <= 400; ++height) {
        // The height bounds the drawn area.
        const QImage image = paintNode(node, 2000, height);
        const QRect band = node->get_header_rect().toAlignedRect();
        // Red: the serial number; grey or white in its columns, off the frame: another text.
        auto isRed = [&](int x, int y) {
            const QColor c = image.pixelColor(x, y);
            return c.red() > 40 && c.green() < c.red() / 2 && c.blue() < c.red() / 2;
        };
        int x0 = INT_MAX, x1 = -1;
        // Only the band's interior is scanned, keeping the frame's rows and columns out of both
        // colour tests.
        for (int y = band.top() + 1; y < band.bottom(); ++y) {
            for (int x = band.left() + 1; x < band.right(); ++x) {
                if (isRed(x, y)) {
                    x0 = qMin(x0, x);
                    x1 = qMax(x1, x);
                }
            }
        }
        // Heights where no serial number is drawn are skipped.
        if (x1 < 0)
            continue;
        int redTop = INT_MAX, greyBottom = -1;
        bool shared = false;
        for (int y = band.top() + 1; y < band.bottom(); ++y) {
            bool red = false, grey = false;
            for (int x = x0; x <= x1; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (isRed(x, y))
                    red = true;
                else if (c.red() > 24 && qAbs(c.red() - c.green()) < 16 && qAbs(c.green() - c.blue()) < 16)
                    grey = true;
            }
            if (red)
                redTop = qMin(redTop, y);
            if (grey)
                greyBottom = qMax(greyBottom, y);
            shared = shared || (red && grey);
        }
        // A failure is any row holding both colours, or grey ending on the row just above the
        // first red one or below it.
        if (shared || (greyBottom >= 0 && greyBottom + 1 >= redTop))
            failures << QString("%1 px (text to row %2, serial from %3)")
                            .arg(node->drawHeight()).arg(greyBottom).arg(redTop);
    }
    // The first and the last: a whole range fails at once.
    QVERIFY2(failures.isEmpty(), qPrintable(QString("%1 heights, from %2 to %3")
                                                .arg(failures.size())
                                                .arg(failures.value(0), failures.value(failures.size() - 1))));
}

// Creates the application, runs every slot of TestMonitorNode and returns the number of failures.
QTEST_MAIN(TestMonitorNode)
#include "tst_monitor2d_node.moc"
