// The body model and the coordinate operations of the body view, without
// drawing: loading, colours and centre of gravity, the history of stored
// coordinate systems, the characteristic markers, every way of setting the
// coordinate system, refusals of degenerate geometry, and the two results.
#include "BodyTracking.h"
#include "GLCanvas.h"
#include "ModalAnswerer.h"

#include <QtTest>

#include <cmath>

namespace {

using Points = std::vector<bsVector>;

// Component-wise absolute tolerance, not a distance: each of x, y and z must differ by less than
// tol, so (0,0,0) and (0.0009,0.0009,0.0009) are near at the default 1e-3.
bool near(const bsVector &a, const bsVector &b, double tol = 1e-3)
{
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

// Four decimals in the failure text, finer than the default tolerance of near, so a failing
// comparison shows the digits that differ.
QString str(const bsVector &v)
{
    return QString("(%1, %2, %3)").arg(v.x, 0, 'f', 4).arg(v.y, 0, 'f', 4).arg(v.z, 0, 'f', 4);
}

// Each argument is evaluated twice, once for the test and once for the message, so pass
// expressions without side effects.
#define COMPARE_VEC(actual, expected)                                                                    \
    QVERIFY2(near((actual), (expected)), qPrintable(str(actual) + " != " + str(expected)))

// Homogeneous 4x4 with identity axes and the offset in column 3; the trailing 1.0 is the fourth
// component of that column.
bsMatrix translation(double x, double y, double z)
{
    bsMatrix m;
    m.setIdentity();
    m.setColumn(3, bsVector(x, y, z), 1.0);
    return m;
}

// Rotation about +z by degrees; turnZ(90) takes x to y, so its columns are (0,1,0), (-1,0,0),
// (0,0,1).
bsMatrix turnZ(double degrees)
{
    return bsQuaternion(degrees, bsVector(0, 0, 1)).toMatrix();
}

// Rx(rx)·Ry(ry)·Rz(rz), degrees: the pose angles of the tracking data.
bsMatrix turnXYZ(double rx, double ry, double rz)
{
    // Applied to a vector the product works right to left: z first, then y, then x.
    bsMatrix x, y, z;
    x.rotationX(rx);
    y.rotationY(ry);
    z.rotationZ(rz);
    return x * y * z;
}

// The rotation as the dialog receives it: column by column with six decimals
// in a "6d" line, read by its parser in single precision.
bsMatrix asStreamed(const bsMatrix &r)
{
    // Only the nine rotation entries vary; they are appended column by column, so the parser
    // receives r(0,0), r(1,0), r(2,0), r(0,1) and so on, and the last entry closes the bracket
    // instead of taking a space.
    QByteArray line = "6d 1 [0 1.000][0.000 0.000 0.000 0.000 0.000 0.000][";
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            line += QByteArray::number(r(row, c), 'f', 6) + (c == 2 && row == 2 ? "]" : " ");
    // A fresh tracking object with one standard body is enough to run the real parser on the line.
    BodyTracking t;
    t.setBody(BodyTracking::Standard, 0);
    // A nonzero return means the line was not taken; the null matrix is returned so the pose shows
    // up as a failure rather than as a valid rotation.
    if (t.set_ascii_data("6d", line.constData()) != 0)
        return bsMatrix::getNullMatrix();
    // The rotation comes back with six-decimal rounding and single-precision parsing applied,
    // which is why the callers compare axes at 1e-5.
    return t.standardBody().rot;
}

// Unit, perpendicular axes to rounding: a rigid transformation.
bool orthonormal(const bsMatrix &t)
{
    // Compares the Gram matrix of the first three columns with the identity at 1e-9, far tighter
    // than the 1e-5 used for axis directions, so a result that is only nearly rigid fails here.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs(bsVector::dotProduct(t.getColumn(i), t.getColumn(j)) - (i == j ? 1.0 : 0.0)) > 1e-9)
                return false;
    return true;
}

// A-D of the four-marker example: longest pair A-D, shortest pair at it A-C.
const Points kFour = {{0, 0, 0}, {100, 0, 0}, {0, 30, 0}, {100, 50, 0}};

} // namespace

// Registers Points with the meta-type system so data-driven tests can hold it in a column and
// QFETCH can read it back.
Q_DECLARE_METATYPE(Points)

class TestBodyModel : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test, so every test starts with a new canvas and no body.
    void init();
    void cleanup();

    void loadingColoursAndCog();
    void loadingRefusesTooFewMarkers();
    void reloadingDropsEverything();
    void emissionsByPosition();
    void historyOfStoredSystems();
    void markerDataInTheNewSystem();

    // Each _data slot feeds the test of the same name, which runs once per row.
    void characteristicMarkers_data();
    void characteristicMarkers();
    void dueToBody();
    void dueToBodyRefusesCollinearMarkers();
    void axisToMarkersBothOrders();
    void axisToMarkersRefusesDegenerateDirections_data();
    void axisToMarkersRefusesDegenerateDirections();
    void parallelAxesFromTheTrackedOrientation();
    void roomOperations();
    void roomOperationsTakeStreamedPoses_data();
    void roomOperationsTakeStreamedPoses();
    void parallelAxesOnATenDegreeGrid();
    void originToCogAndMarker();
    void freeEditsReplaceTheEditFrame();
    void undoRedoSignals();
    void operationsRefusedWithoutBody();
    void bodyTransformationResults();

private:
    // Clears the selection, then adds markers in the given order; the order matters because
    // operations taking two markers treat the first selected one differently from the second.
    void select(std::initializer_list<int> markers)
    {
        canvas->checkSelection(nullptr);
        for (int i : markers)
            canvas->checkSelection(canvas->body()->markers()[i]);
    }
    // Position of a marker in the stored coordinate system; an edit not yet stored does not show
    // up here.
    bsVector newCoordinates(int marker) const
    {
        return canvas->give_data_with_emissions()[marker].position;
    }
    // Owned by the fixture: created in init and deleted in cleanup.
    GLCanvas *canvas = nullptr;
};

void TestBodyModel::init()
{
    canvas = new GLCanvas(nullptr);
    canvas->setModificationMode(abcModifyBody);
}

void TestBodyModel::cleanup()
{
    // Deleting and nulling keeps a test from reaching the previous test's canvas.
    delete canvas;
    canvas = nullptr;
}

void TestBodyModel::loadingColoursAndCog()
{
    abcBody body;
    QSignalSpy loaded(&body, &abcBody::bodyLoaded);
    // Eight markers: x = 0..70 in steps of 10, y = 4 on odd indices, z = -2i.
    Points eight;
    for (int i = 0; i < 8; ++i)
        eight.push_back(bsVector(10.0 * i, i % 2 ? 4.0 : 0.0, -2.0 * i));
    QVERIFY(body.load(eight));
    QVERIFY(body.isLoaded());
    QCOMPARE(loaded.last().at(0).toBool(), true);
    QCOMPARE(body.getNumMarker(), 8);
    // The colours cycle through seven; the eighth marker starts the cycle again with red.
    const QList<QColor> expected = {QColor(255, 0, 0),   QColor(0, 255, 0),   QColor(0, 0, 255),
                                    QColor(255, 255, 0), QColor(255, 0, 255), QColor(0, 255, 255),
                                    QColor(255, 255, 255), QColor(255, 0, 0)};
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(body.markers()[i]->data.id, unsigned(i));
        QCOMPARE(body.markers()[i]->color, expected[i]);
        QCOMPARE(body.markers()[i]->data.size, 10.0);
        QCOMPARE(body.markers()[i]->data.smallSize, 3.0);
    }
    // The cog is the mean: x 280/8 = 35, y 4·4/8 = 2, z -2·28/8 = -7.
    COMPARE_VEC(body.cog(), bsVector(35.0, 2.0, -7.0));

    // A second load on the same object replaces the markers; two markers are enough to load.
    QVERIFY(body.load({{0, 0, 0}, {10, 20, 30}}));
    COMPARE_VEC(body.cog(), bsVector(5, 10, 15));
    QCOMPARE(body.markers()[1]->color, QColor(0, 255, 0));
}

void TestBodyModel::loadingRefusesTooFewMarkers()
{
    abcBody body;
    QVERIFY(body.load(kFour));
    // Answers the error box with OK so the modal dialog does not block the test.
    ModalAnswerer boxes;
    boxes.answer("OK");
    QVERIFY(!body.load({{1, 2, 3}}));
    QCOMPARE(boxes.titles(), QStringList{"Error loading body"});
    QCOMPARE(boxes.boxTexts(),
             QStringList{"Error : Number of markers = 1 (is it a body file ?).\nBody not loaded."});
    // A failed load also unloads the four markers that were there before.
    QVERIFY(!body.isLoaded());
    QCOMPARE(body.getNumMarker(), 0);

    // No markers: refused quietly, nothing loaded.
    QVERIFY(!body.load({}));
    QVERIFY(!body.isLoaded());
    // Still one box: the empty load showed none.
    QCOMPARE(boxes.seen(), 1);
    QVERIFY(body.give_old_data().empty());
}

void TestBodyModel::reloadingDropsEverything()
{
    // Builds up each kind of state a reload must clear: a line, a stored system, the modified flag
    // and a selection.
    QVERIFY(canvas->loadBody(kFour, {}));
    select({0, 1});
    canvas->introduceLine();
    canvas->translateBody(5, 0, 0);
    emit canvas->storeBodyRequest();
    QCOMPARE(canvas->body()->lines().size(), 1);
    QCOMPARE(canvas->body()->undoCount(), 1);
    QVERIFY(canvas->isBodyModified());

    QSignalSpy modified(canvas, &GLCanvas::bodyModified);
    // The distinct z on the third marker, read back through give_old_data, shows the new loaded
    // coordinates were kept.
    QVERIFY(canvas->loadBody({{1, 1, 1}, {2, 2, 2}, {3, 3, 5}}, {}));
    QCOMPARE(canvas->getBodyNumMarker(), 3);
    QCOMPARE(canvas->body()->lines().size(), 0);
    QCOMPARE(canvas->body()->undoCount(), 0);
    QVERIFY(!canvas->isBodyModified());
    // The spy is attached after the edits, so its last value comes from the reload.
    QCOMPARE(modified.last().at(0).toBool(), false);
    QVERIFY(canvas->selection().isEmpty());
    QVERIFY(canvas->give_body_transformation() == bsMatrix::getIdentityMatrix());
    QCOMPARE(canvas->body()->give_old_data()[2].z, 5.0);
}

void TestBodyModel::emissionsByPosition()
{
    // Emission records are matched to markers by index as {ex, ey, ez, alpha}, so marker 0 points
    // along z at 60 and marker 1 along x at 120.
    QVERIFY(canvas->loadBody(kFour, {{0, 0, 1, 60}, {1, 0, 0, 120}}));
    const QList<AbcMarkerData> d = canvas->give_data_with_emissions();
    QCOMPARE(d[0].ez, 1.0);
    QCOMPARE(d[0].alpha, 60.0);
    QCOMPARE(d[1].ex, 1.0);
    QCOMPARE(d[1].alpha, 120.0);
    // Markers without a record get all zeros.
    QCOMPARE(d[2].ex + d[2].ey + d[2].ez + d[2].alpha, 0.0);
    QCOMPARE(d[3].alpha, 0.0);

    // More records than markers: the rest is ignored.
    QVERIFY(canvas->loadBody({{0, 0, 0}, {1, 0, 0}}, {{0, 1, 0, 10}, {0, 1, 0, 20}, {0, 1, 0, 30}}));
    QCOMPARE(canvas->give_data_with_emissions().size(), 2);
    QCOMPARE(canvas->give_data_with_emissions()[1].alpha, 20.0);

    // One emission set for all markers at once.
    canvas->setMarkerEmission(0, 0, -1, 45);
    for (const AbcMarkerData &m : canvas->give_data_with_emissions()) {
        QCOMPARE(m.ez, -1.0);
        QCOMPARE(m.alpha, 45.0);
    }
}

void TestBodyModel::historyOfStoredSystems()
{
    abcBody body;
    QVERIFY(body.load(kFour));
    QSignalSpy modified(&body, &abcBody::bodyModified);
    // store() reports whether there was an edit to fold in; with none it changes nothing and emits
    // no bodyModified.
    QVERIFY(!body.store()); // nothing edited
    QCOMPARE(body.undoCount(), 0);
    QCOMPARE(modified.count(), 0);

    // Edits go to the edit frame first; they reach the transformation only on store.
    body.editFrame().position.setValues(10, 0, 0);
    QVERIFY(body.store());
    QVERIFY(!body.store()); // the edit went into T
    QCOMPARE(body.undoCount(), 1);
    QVERIFY(body.isModified());
    QVERIFY(body.give_my_transformation() == translation(10, 0, 0));
    // Store folds the edit frame into T and resets it, so the edit is not applied twice.
    QVERIFY(body.editFrame().position == bsVector(0, 0, 0));

    // A second store composes on the right: the edit is in the edited system.
    body.editFrame().orientation = bsQuaternion(90, bsVector(0, 0, 1));
    QVERIFY(body.store());
    body.editFrame().position.setValues(5, 0, 0);
    QVERIFY(body.store());
    // Worked: turning (5,0,0) by 90 about z gives (0,5,0), plus (10,0,0) is (10,5,0).
    const bsMatrix three = translation(10, 0, 0) * turnZ(90) * translation(5, 0, 0);
    QVERIFY(body.give_my_transformation() == three);
    COMPARE_VEC(body.give_my_transformation().getColumn(3), bsVector(10, 5, 0));
    QCOMPARE(body.undoCount(), 3);

    body.undo();
    QVERIFY(body.give_my_transformation() == translation(10, 0, 0) * turnZ(90));
    // After undo the stored and current transformations agree.
    QVERIFY(body.storedTransformation() == body.give_my_transformation());
    body.undo();
    body.undo();
    QVERIFY(body.give_my_transformation() == bsMatrix::getIdentityMatrix());
    QCOMPARE(body.undoCount(), 0);
    QCOMPARE(body.redoCount(), 3);
    body.undo(); // empty: nothing
    QCOMPARE(body.redoCount(), 3);

    body.redo();
    QVERIFY(body.give_my_transformation() == translation(10, 0, 0));
    body.redo();
    QCOMPARE(body.redoCount(), 1);

    // The edit in progress survives undo; a new store empties the redo list.
    body.editFrame().position.setValues(0, 7, 0);
    // Undo goes from translation(10)·turnZ(90) back to translation(10); the store then composes
    // the kept edit on it, giving translation(10,7,0).
    body.undo();
    QCOMPARE(body.editFrame().position.y, 7.0);
    QVERIFY(body.store());
    QCOMPARE(body.redoCount(), 0);
    QVERIFY(body.give_my_transformation() == translation(10, 7, 0));
    QCOMPARE(modified.last().at(0).toBool(), true);

    // initialize() clears the history, the modified flag and the loaded markers.
    body.initialize();
    QCOMPARE(body.undoCount(), 0);
    QVERIFY(!body.isModified());
    QVERIFY(body.give_old_data().empty());
}

void TestBodyModel::markerDataInTheNewSystem()
{
    QVERIFY(canvas->loadBody(kFour, {}));
    QList<AbcMarkerData> d = canvas->give_data_with_emissions();
    for (int i = 0; i < 4; ++i) {
        // With no system stored, new coordinates equal the loaded ones and ids follow load order.
        COMPARE_VEC(d[i].position, kFour[size_t(i)]);
        QCOMPARE(d[i].id, unsigned(i));
    }
    canvas->translateBody(10, 0, 0);
    // The edit in progress is not part of the data.
    COMPARE_VEC(newCoordinates(3), bsVector(100, 50, 0));
    // The origin moved to (10,0,0) with the axes unchanged, so each new coordinate is the loaded
    // one minus that offset.
    emit canvas->storeBodyRequest();
    d = canvas->give_data_with_emissions();
    for (int i = 0; i < 4; ++i)
        COMPARE_VEC(d[i].position, kFour[size_t(i)] - bsVector(10, 0, 0));
}

void TestBodyModel::characteristicMarkers_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("m1");
    QTest::addColumn<int>("m2");
    QTest::addColumn<int>("m3");

    // Columns: m1 is the end of the longest pair shared with the shortest pair at it, m2 the other
    // end of the longest pair, m3 the other end of the shortest pair.
    QTest::newRow("A-D, A-C") << kFour << true << 0 << 3 << 2;
    // Both diagonals of a rectangle are longest: the first in pair order,
    // (0, 2), wins; so does the first of the two equal short sides at it.
    QTest::newRow("equal longest pairs") << Points{{0, 0, 0}, {100, 0, 0}, {100, 40, 0}, {0, 40, 0}} << true << 0
                                         << 2 << 3;
    // Shared end is the second of the longest pair.
    QTest::newRow("shared end b") << Points{{0, 0, 0}, {10, 0, 0}, {100, 0, 0}, {95, 3, 0}} << true << 2 << 0 << 3;
    // Of two equally short pairs the first wins.
    QTest::newRow("equal shortest pairs") << Points{{0, 0, 0}, {0, 20, 0}, {20, 0, 0}, {100, 100, 0}} << true << 0
                                          << 3 << 1;
    // Two markers give no third marker.
    QTest::newRow("two markers") << Points{{0, 0, 0}, {10, 0, 0}} << false << -1 << -1 << -1;
    // All three pair distances are 10.
    QTest::newRow("equilateral") << Points{{0, 0, 0}, {10, 0, 0}, {5, 10 * std::sqrt(0.75), 0}} << false << -1
                                 << -1 << -1;
    // All pair distances are zero.
    QTest::newRow("coincident") << Points{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}} << false << -1 << -1 << -1;
    // Points (i², 3i, 0): the longest pair is 0-29 and the shortest at it is 0-1, √10 long,
    // against 57.08 for 28-29.
    Points many;
    for (int i = 0; i < 31; ++i)
        many.push_back(bsVector(i * i, 3.0 * i, 0));
    // 31 markers are refused and 30 accepted: the limit on the marker count lies between them.
    QTest::newRow("31 markers") << many << false << -1 << -1 << -1;
    many.pop_back();
    QTest::newRow("30 markers") << many << true << 0 << 29 << 1;
}

void TestBodyModel::characteristicMarkers()
{
    QFETCH(Points, points);
    QFETCH(bool, found);
    QVERIFY(canvas->loadBody(points, {}));
    int m1 = -1, m2 = -1, m3 = -1;
    // The outputs are preset to -1; when nothing is found only the return value is checked.
    QCOMPARE(canvas->compute_marker_1_2_3(m1, m2, m3), found);
    if (found) {
        QTEST(m1, "m1");
        QTEST(m2, "m2");
        QTEST(m3, "m3");
        QVERIFY(canvas->set_due_to_body());
    } else {
        // Nothing to build a coordinate system from: refused, nothing stored.
        canvas->setOnline(true);
        QVERIFY(!canvas->set_due_to_body());
        QVERIFY(!canvas->set_due_to_room_marker());
        QCOMPARE(canvas->body()->undoCount(), 0);
        QVERIFY(canvas->give_body_transformation() == bsMatrix::getIdentityMatrix());
    }
}

void TestBodyModel::dueToBody()
{
    QVERIFY(canvas->loadBody(kFour, {}));
    QSignalSpy undo(canvas, &GLCanvas::canUndo);
    // Worked: x is A→D, (100,50)/111.80 = (0.894, 0.447); y is the perpendicular towards C; z is
    // their cross product; the origin is A.
    QVERIFY(canvas->set_due_to_body());
    const bsMatrix t = canvas->body()->give_my_transformation();
    COMPARE_VEC(t.getColumn(0), bsVector(0.894427, 0.447214, 0));
    COMPARE_VEC(t.getColumn(1), bsVector(-0.447214, 0.894427, 0));
    COMPARE_VEC(t.getColumn(2), bsVector(0, 0, 1));
    COMPARE_VEC(t.getColumn(3), bsVector(0, 0, 0));
    // D lies on x at its distance 111.80; C = (0,30,0) projects to 30·0.447 = 13.42 on x and
    // 30·0.894 = 26.83 on y.
    COMPARE_VEC(newCoordinates(3), bsVector(111.803399, 0, 0));
    COMPARE_VEC(newCoordinates(2), bsVector(13.416408, 26.832816, 0));
    QCOMPARE(undo.last().at(0).toBool(), true);
    QCOMPARE(canvas->body()->undoCount(), 1);

    // Marker 2 on the positive x axis, marker 3 on the positive y side.
    QVERIFY(canvas->loadBody({{10, 10, 10}, {10, 10, 110}, {10, 40, 10}, {10, 60, 110}}, {}));
    // Here the characteristic markers are 0, 3, 2: 0-3 spans (0,50,100), 111.80 long, and 0-2, 30
    // long, is the shortest at it.
    QVERIFY(canvas->set_due_to_body());
    COMPARE_VEC(newCoordinates(0), bsVector(0, 0, 0));
    QVERIFY(newCoordinates(3).x > 111.8 && std::fabs(newCoordinates(3).y) < 1e-6);
    QVERIFY(newCoordinates(2).y > 0 && std::fabs(newCoordinates(2).z) < 1e-6);
}

void TestBodyModel::dueToBodyRefusesCollinearMarkers()
{
    // Longest pair 0-1, shortest pair at it 0-2: three markers on one line.
    QVERIFY(canvas->loadBody({{0, 0, 0}, {100, 0, 0}, {30, 0, 0}, {60, 40, 0}}, {}));
    int m1, m2, m3;
    // The marker search still succeeds; the refusal comes from the three chosen markers spanning
    // no plane.
    QVERIFY(canvas->compute_marker_1_2_3(m1, m2, m3));
    QSignalSpy changes(canvas, &GLCanvas::canUndo);
    QVERIFY(!canvas->set_due_to_body());
    QCOMPARE(canvas->body()->undoCount(), 0);
    // No canUndo signal either: the refused operation emits nothing.
    QCOMPARE(changes.count(), 0);
    QVERIFY(canvas->give_body_transformation() == bsMatrix::getIdentityMatrix());
    // The pending edit is left as it was.
    QVERIFY(frameMatrix(canvas->body()->editFrame()) == bsMatrix::getIdentityMatrix());
}

void TestBodyModel::axisToMarkersBothOrders()
{
    // Selecting 0 then 1 sets x along 0→1, and y is kept as near its current direction (0,1,0) as
    // possible.
    QVERIFY(canvas->loadBody({{0, 0, 0}, {50, 50, 0}, {0, 80, 20}}, {}));
    select({0, 1});
    QVERIFY(canvas->setAxisToMarkers(abcXAxis, abcYAxis));
    bsMatrix t = canvas->body()->give_my_transformation();
    // Worked: (0,1,0) minus its part along (h,h,0) is (-0.5,0.5,0), normalised (-h,h,0); z = x × y
    // = (0,0,1); the origin does not move.
    const double h = std::sqrt(0.5);
    COMPARE_VEC(t.getColumn(0), bsVector(h, h, 0));
    COMPARE_VEC(t.getColumn(1), bsVector(-h, h, 0));
    COMPARE_VEC(t.getColumn(2), bsVector(0, 0, 1));
    COMPARE_VEC(t.getColumn(3), bsVector(0, 0, 0));

    QVERIFY(canvas->loadBody({{0, 0, 0}, {50, 50, 0}, {0, 80, 20}}, {}));
    // The reversed selection reverses x to (-h,-h,0); y comes out the same, so z = x × y flips to
    // (0,0,-1).
    select({1, 0});
    QVERIFY(canvas->setAxisToMarkers(abcXAxis, abcYAxis));
    t = canvas->body()->give_my_transformation();
    COMPARE_VEC(t.getColumn(0), bsVector(-h, -h, 0));
    COMPARE_VEC(t.getColumn(1), bsVector(-h, h, 0));
    COMPARE_VEC(t.getColumn(2), bsVector(0, 0, -1));

    // The axis kept is the current one: after a turn about z, setting z
    // along markers 0-2 keeps the turned x as near as it can.
    QVERIFY(canvas->loadBody({{0, 0, 0}, {50, 50, 0}, {0, 20, 20}}, {}));
    // After the stored turn, x is (0,1,0) and y is (-1,0,0).
    canvas->rotateBody(0, 0, 90);
    emit canvas->storeBodyRequest();
    select({0, 2});
    // Worked: z along 0→2 is (0,h,h); x (0,1,0) minus its part along z is (0,0.5,-0.5), normalised
    // (0,h,-h); y = z × x = (-1,0,0).
    QVERIFY(canvas->setAxisToMarkers(abcZAxis, abcXAxis));
    t = canvas->body()->give_my_transformation();
    COMPARE_VEC(t.getColumn(0), bsVector(0, h, -h));
    COMPARE_VEC(t.getColumn(1), bsVector(-1, 0, 0));
    COMPARE_VEC(t.getColumn(2), bsVector(0, h, h));
    // Two entries: the stored turn and the axis operation.
    QCOMPARE(canvas->body()->undoCount(), 2);
}

void TestBodyModel::axisToMarkersRefusesDegenerateDirections_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("keep");
    // Each row gives a direction with no component across the kept axis, a zero-length direction,
    // or the same axis to set and to keep.
    QTest::newRow("along the kept axis") << Points{{0, 0, 0}, {0, 40, 0}} << 0 << 1;
    QTest::newRow("against the kept axis") << Points{{0, 0, 0}, {0, 0, -40}} << 1 << 2;
    QTest::newRow("coincident markers") << Points{{5, 5, 5}, {5, 5, 5}} << 0 << 1;
    QTest::newRow("same axis") << Points{{0, 0, 0}, {40, 40, 0}} << 0 << 0;
}

void TestBodyModel::axisToMarkersRefusesDegenerateDirections()
{
    QFETCH(Points, points);
    QFETCH(int, set);
    QFETCH(int, keep);
    QVERIFY(canvas->loadBody(points, {}));
    select({0, 1});
    // The check looks only at the selection and passes; the refusal comes from the geometry.
    QVERIFY(canvas->checkSetAxisToMarkers());
    QVERIFY(!canvas->setAxisToMarkers(abcAxis(set), abcAxis(keep)));
    QCOMPARE(canvas->body()->undoCount(), 0);
    // Nothing is stored and T stays the identity.
    QVERIFY(canvas->give_body_transformation() == bsMatrix::getIdentityMatrix());
}

void TestBodyModel::parallelAxesFromTheTrackedOrientation()
{
    QVERIFY(canvas->loadBody(kFour, {}));
    // A stored offset first, so the test can see that the origin is kept.
    canvas->translateBody(0, 0, 7);
    emit canvas->storeBodyRequest();
    // The tracked orientation can be set while offline but is not used then.
    canvas->setTrackedBodyOrientation(turnZ(90));
    QVERIFY(!canvas->checkSetParallelAxes());
    QVERIFY(!canvas->setParallelAxes()); // offline
    QCOMPARE(canvas->body()->undoCount(), 1);

    QSignalSpy parallel(canvas, &GLCanvas::canSetParallelAxes);
    QSignalSpy online(canvas, &GLCanvas::is_online);
    // Setting online twice emits is_online twice, even though nothing changed.
    canvas->setOnline(true);
    canvas->setOnline(true);
    QCOMPARE(online.count(), 2);
    QCOMPARE(parallel.last().at(0).toBool(), true);
    // Worked: the new axes are the rows of turnZ(90), (0,-1,0), (1,0,0) and (0,0,1), so T's
    // rotation is its transpose.
    QVERIFY(canvas->setParallelAxes());
    const bsMatrix t = canvas->body()->give_my_transformation();
    COMPARE_VEC(t.getColumn(0), bsVector(0, -1, 0));
    COMPARE_VEC(t.getColumn(1), bsVector(1, 0, 0));
    COMPARE_VEC(t.getColumn(2), bsVector(0, 0, 1));
    COMPARE_VEC(t.getColumn(3), bsVector(0, 0, 7)); // the origin stays
    QCOMPARE(canvas->body()->undoCount(), 2);

    // Going offline drops the tracked orientation.
    canvas->setOnline(false);
    QVERIFY(canvas->getTrackedBodyOrientation() == bsMatrix::getIdentityMatrix());
    QCOMPARE(parallel.last().at(0).toBool(), false);
}

void TestBodyModel::roomOperations()
{
    QVERIFY(canvas->loadBody(kFour, {}));
    canvas->setOnline(true);
    canvas->setTrackedBodyOrientation(turnZ(90));
    // Axes from the rows of the tracked rotation, as in setParallelAxes; origin at the cog of
    // kFour, (50,20,0).
    QVERIFY(canvas->set_due_to_room_cog());
    bsMatrix t = canvas->body()->give_my_transformation();
    COMPARE_VEC(t.getColumn(0), bsVector(0, -1, 0));
    COMPARE_VEC(t.getColumn(3), bsVector(50, 20, 0));

    // Same axes, origin at the first characteristic marker, A.
    QVERIFY(canvas->set_due_to_room_marker());
    t = canvas->body()->give_my_transformation();
    COMPARE_VEC(t.getColumn(0), bsVector(0, -1, 0));
    COMPARE_VEC(t.getColumn(3), bsVector(0, 0, 0)); // marker A
    // Worked: D = (100,50,0) gives -50 on x (0,-1,0) and 100 on y (1,0,0).
    COMPARE_VEC(newCoordinates(3), bsVector(-50, 100, 0));
    QCOMPARE(canvas->body()->undoCount(), 2);

    // A tracked orientation that is no rotation gives no axes.
    bsMatrix broken;
    // A null matrix as the tracked orientation.
    broken.setNull();
    canvas->setTrackedBodyOrientation(broken);
    QVERIFY(!canvas->set_due_to_room_cog());
    QVERIFY(!canvas->setParallelAxes());
    // Both refusals leave the history at two entries.
    QCOMPARE(canvas->body()->undoCount(), 2);
}

void TestBodyModel::roomOperationsTakeStreamedPoses_data()
{
    // Angles in degrees for rx, ry and rz, turned into a rotation by turnXYZ.
    QTest::addColumn<QVector<double>>("angles");
    // The rows include negative angles, non-integer angles and angles larger than 90 in size.
    QTest::newRow("0 30 20") << QVector<double>{0, 30, 20};
    QTest::newRow("10 20 30") << QVector<double>{10, 20, 30};
    QTest::newRow("-45 60 120") << QVector<double>{-45, 60, 120};
    QTest::newRow("170 -80 -100") << QVector<double>{170, -80, -100};
    QTest::newRow("33.3 -12.7 88.8") << QVector<double>{33.3, -12.7, 88.8};
    QTest::newRow("90 0 0") << QVector<double>{90, 0, 0};
}

// The three room operations with general tracked poses as they arrive: the
// axes become parallel to the room axes (the rows of the tracked rotation),
// exactly orthonormal, with the origin where each operation puts it.
void TestBodyModel::roomOperationsTakeStreamedPoses()
{
    QFETCH(QVector<double>, angles);
    // The expected rotation stays in double precision; the canvas gets only its streamed copy,
    // hence the 1e-5 tolerance on the axes.
    const bsMatrix r = turnXYZ(angles[0], angles[1], angles[2]);
    QVERIFY(canvas->loadBody(kFour, {}));
    // The stored offset (0,0,7) shows that setParallelAxes keeps the origin.
    canvas->translateBody(0, 0, 7);
    emit canvas->storeBodyRequest();
    canvas->setOnline(true);
    canvas->setTrackedBodyOrientation(asStreamed(r));
    // Checks column c of T against row c of r, then exact orthonormality, then the origin.
    auto check = [&](const bsVector &origin) {
        const bsMatrix t = canvas->body()->give_my_transformation();
        for (int c = 0; c < 3; ++c)
            QVERIFY2(near(t.getColumn(c), r.getRow(c), 1e-5), qPrintable(str(t.getColumn(c)) + " != " + str(r.getRow(c))));
        QVERIFY(orthonormal(t));
        COMPARE_VEC(t.getColumn(3), origin);
    };
    QVERIFY(canvas->setParallelAxes());
    check(bsVector(0, 0, 7));   // the origin stays
    QVERIFY(canvas->set_due_to_room_cog());
    check(bsVector(50, 20, 0));
    QVERIFY(canvas->set_due_to_room_marker());
    check(bsVector(0, 0, 0));   // marker A
    // One stored translation plus the three room operations.
    QCOMPARE(canvas->body()->undoCount(), 4);
}

// Every pose of a 10-degree grid, as streamed, is taken.
void TestBodyModel::parallelAxesOnATenDegreeGrid()
{
    QVERIFY(canvas->loadBody(kFour, {}));
    canvas->setOnline(true);
    QStringList refused;
    // Nine values per angle, 729 poses in all.
    int poses = 0;
    for (int rx = 0; rx <= 80; rx += 10)
        for (int ry = 0; ry <= 80; ry += 10)
            for (int rz = 0; rz <= 80; rz += 10) {
                ++poses;
                const bsMatrix r = turnXYZ(rx, ry, rz);
                // Each pose goes through the parser, in the form the canvas receives online.
                canvas->setTrackedBodyOrientation(asStreamed(r));
                const bool taken = canvas->setParallelAxes();
                const bsMatrix t = canvas->body()->give_my_transformation();
                // A pose counts as refused if the call fails, the x or z axis differs from the
                // matching row of r, or T is not orthonormal.
                if (!taken || !near(t.getColumn(0), r.getRow(0), 1e-5) || !near(t.getColumn(2), r.getRow(2), 1e-5)
                    || !orthonormal(t))
                    refused << QString("(%1, %2, %3)").arg(rx).arg(ry).arg(rz);
            }
    // Collecting instead of stopping at the first failure: the message gives how many of all poses
    // failed and the first of them.
    QVERIFY2(refused.isEmpty(), qPrintable(QString("%1 of %2, first %3").arg(refused.size()).arg(poses).arg(refused.value(0))));
}

void TestBodyModel::originToCogAndMarker()
{
    QVERIFY(canvas->loadBody(kFour, {}));
    QSignalSpy store(canvas, &GLCanvas::storeBodyRequest);
    // Without a selected marker there is no origin to move to.
    QVERIFY(!canvas->setOriginToMarker()); // nothing selected
    // Moving the origin to the cog keeps the axes, so the new coordinates sum to zero.
    QVERIFY(canvas->set_origin_to_cog());
    bsVector sum;
    for (const AbcMarkerData &m : canvas->give_data_with_emissions())
        sum += m.position;
    COMPARE_VEC(sum, bsVector(0, 0, 0));

    // With two markers selected the first one becomes the origin, in the
    // axes as they are.
    canvas->rotateBody(0, 0, 90);
    emit canvas->storeBodyRequest();
    // Marker 3 is selected first, so D becomes the origin.
    select({3, 1});
    QVERIFY(canvas->checkSetOriginToMarker());
    QVERIFY(canvas->setOriginToMarker());
    COMPARE_VEC(newCoordinates(3), bsVector(0, 0, 0));
    // Worked: B - D = (0,-50,0) is -50 on x and 0 on y; A - D = (-100,-50,0) is -50 on x and 100
    // on y.
    COMPARE_VEC(newCoordinates(1), bsVector(-50, 0, 0));
    COMPARE_VEC(newCoordinates(0), bsVector(-50, 100, 0));
    // The spy counts the explicit emit as well: the cog operation, the emit after the turn and the
    // marker operation make three.
    QCOMPARE(store.count(), 3);
    QCOMPARE(canvas->body()->undoCount(), 3);
}

void TestBodyModel::freeEditsReplaceTheEditFrame()
{
    QVERIFY(canvas->loadBody(kFour, {}));
    QSignalSpy change(canvas, &GLCanvas::body_change);
    // Each free edit replaces the edit frame instead of adding to it: the second translation and
    // the second rotation win.
    canvas->translateBody(10, 0, 0);
    canvas->translateBody(20, 0, 0);
    canvas->rotateBody(0, 0, 30);
    canvas->rotateBody(0, 0, 90);
    // One body_change per edit, the last one true.
    QCOMPARE(change.count(), 4);
    QCOMPARE(change.last().at(0).toBool(), true);
    emit canvas->storeBodyRequest();
    const bsMatrix t = canvas->body()->give_my_transformation();
    // Translation (20,0,0) and a turn of 90 about z, not 30 + 90.
    COMPARE_VEC(t.getColumn(3), bsVector(20, 0, 0));
    COMPARE_VEC(t.getColumn(0), bsVector(0, 1, 0));

    // Relative to the stored system: the next translation runs along the
    // turned x axis.
    canvas->translateBody(5, 0, 0);
    emit canvas->storeBodyRequest();
    COMPARE_VEC(canvas->body()->give_my_transformation().getColumn(3), bsVector(20, 5, 0));

    // Three rotations in x, y, z order about the current axes.
    QVERIFY(canvas->loadBody(kFour, {}));
    // Worked: Rx(90)·Ry(90) takes x to -z and that to (0,1,0); it takes z to x, which Rx leaves as
    // (1,0,0).
    canvas->rotateBody(90, 90, 0);
    emit canvas->storeBodyRequest();
    const bsMatrix r = canvas->body()->give_my_transformation();
    COMPARE_VEC(r.getColumn(0), bsVector(0, 1, 0));
    COMPARE_VEC(r.getColumn(2), bsVector(1, 0, 0));
}

void TestBodyModel::undoRedoSignals()
{
    QVERIFY(canvas->loadBody(kFour, {}));
    QSignalSpy change(canvas, &GLCanvas::body_change);
    QSignalSpy undo(canvas, &GLCanvas::canUndo);
    QSignalSpy redo(canvas, &GLCanvas::canRedo);
    // Even with an empty history, undo emits body_change false and redo then emits true.
    canvas->undo();
    QCOMPARE(change.last().at(0).toBool(), false);
    canvas->redo();
    QCOMPARE(change.last().at(0).toBool(), true);

    canvas->translateBody(1, 2, 3);
    emit canvas->storeBodyRequest();
    canvas->translateBody(1, 0, 0);
    emit canvas->storeBodyRequest();
    QCOMPARE(undo.last().at(0).toBool(), true);
    QCOMPARE(redo.last().at(0).toBool(), false);
    // One entry is left, so the body still counts as changed and redo becomes possible.
    canvas->undo();
    QCOMPARE(change.last().at(0).toBool(), true);
    QCOMPARE(redo.last().at(0).toBool(), true);
    // Back at the identity: nothing changed, nothing to undo.
    canvas->undo();
    QCOMPARE(change.last().at(0).toBool(), false);
    QCOMPARE(undo.last().at(0).toBool(), false);
    QVERIFY(canvas->give_body_transformation() == bsMatrix::getIdentityMatrix());
    // Redo restores the first stored system, translation (1,2,3).
    canvas->redo();
    QCOMPARE(undo.last().at(0).toBool(), true);
    COMPARE_VEC(canvas->body()->give_my_transformation().getColumn(3), bsVector(1, 2, 3));
}

void TestBodyModel::operationsRefusedWithoutBody()
{
    // No body is loaded, so each operation returns false.
    QVERIFY(!canvas->set_origin_to_cog());
    QVERIFY(!canvas->set_due_to_body());
    QVERIFY(!canvas->set_due_to_room_cog());
    // Online, so the parallel-axes refusal is due only to the missing body.
    canvas->setOnline(true);
    QVERIFY(!canvas->checkSetParallelAxes());
    QVERIFY(!canvas->setParallelAxes());
    // -1 means no marker is selected.
    QCOMPARE(canvas->getSelectedMarker(), -1);
    // Line edits without markers neither add history nor mark the body modified.
    canvas->introduceLine();
    canvas->deleteLine();
    QCOMPARE(canvas->body()->undoCount(), 0);
    QVERIFY(!canvas->isBodyModified());
}

void TestBodyModel::bodyTransformationResults()
{
    // A changed system: turned, then its origin at marker B.
    QVERIFY(canvas->loadBody(kFour, {}));
    // A general turn, so no axis of the result lines up with the loaded ones.
    canvas->rotateBody(20, -35, 110);
    emit canvas->storeBodyRequest();
    select({1});
    QVERIFY(canvas->setOriginToMarker());
    // An arbitrary view pose, so an identity view cannot pass the check below.
    canvas->setViewOrientation(bsQuaternion(40, bsVector(1, 2, 0.5)).toMatrix());
    canvas->setViewPosition(bsVector(12, -8, -300));

    // Loaded coordinates into new ones.
    const bsMatrix inverse = canvas->give_body_transformation();
    const QList<AbcMarkerData> d = canvas->give_data_with_emissions();
    for (int i = 0; i < 4; ++i)
        COMPARE_VEC(inverse * kFour[size_t(i)], d[i].position);

    // Eye coordinates of each marker now and after reloading the body in its
    // new coordinates with the returned view pose: the same.
    auto eye = [](const bsFrame &view, const Points &p, size_t i) {
        bsVector cog;
        for (const bsVector &v : p)
            cog += v;
        cog /= double(p.size());
        return frameMatrix(view) * (p[i] - cog);
    };
    const bsFrame before = canvas->get_view();
    // The view pose to use with the body reloaded in new coordinates; it has no reference frame.
    const bsFrame after = canvas->get_body_transformation();
    QVERIFY(after.referenceFrame == nullptr);
    Points reloaded;
    for (const AbcMarkerData &m : d)
        reloaded.push_back(m.position);
    // Equal eye coordinates for all four markers mean the reloaded body looks the same as the body
    // in its changed system.
    for (size_t i = 0; i < 4; ++i)
        COMPARE_VEC(eye(after, reloaded, i), eye(before, kFour, i));
}

// Creates the application object and runs each private slot as a test, with init and cleanup
// around each one.
QTEST_MAIN(TestBodyModel)
#include "tst_body_model.moc"
