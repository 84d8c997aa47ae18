// The room adjustment's pure parts, headless: the axis orientation
// calculator, the fine tab's angle conversions, the room model's commits and
// the frame helper.
#include "CoordinateCalculator.h"
#include "CooTrans.h"
#include "abcRoom.h"
#include "glUtils.h"

#include <QDoubleSpinBox>
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Registers CoordinateAxix with Qt's meta-type system so that a QVariant or a test-data column can
// hold it.
Q_DECLARE_METATYPE(CoordinateAxix)

namespace {

// Gives the six directions in the order left, right, up, down, out, in, each as its description,
// joined by single spaces; the plain standard reads "-x x y -y z -z". A number with no description
// adds an empty word.
QString text(const CoordinateAxix &d)
{
    QStringList parts;
    for (int a : {d.left, d.right, d.up, d.down, d.out, d.in})
        parts << CoordinateCalculator::convert_int_to_desc(a);
    return parts.join(' ');
}

// Inverse of text(): the string must hold at least six space-separated words, in the order left,
// right, up, down, out, in. Unknown words become -1.
CoordinateAxix desc(const QString &s)
{
    const QStringList p = s.split(' ');
    CoordinateAxix d;
    d.left = CoordinateCalculator::convert_desc_to_int(p[0]);
    d.right = CoordinateCalculator::convert_desc_to_int(p[1]);
    d.up = CoordinateCalculator::convert_desc_to_int(p[2]);
    d.down = CoordinateCalculator::convert_desc_to_int(p[3]);
    d.out = CoordinateCalculator::convert_desc_to_int(p[4]);
    d.in = CoordinateCalculator::convert_desc_to_int(p[5]);
    return d;
}

// out = right x up for axis numbers (right-handed).
int crossAxis(int a, int b)
{
    // Axis numbers pack the axis and the sign: the axis is number / 2 (0 x, 1 y, 2 z) and an odd
    // number is the negative direction, so x 0, -x 1, y 2, -y 3, z 4, -z 5.
    const int ia = a / 2, ib = b / 2;
    const int sa = a % 2 ? -1 : 1, sb = b % 2 ? -1 : 1;
    // Axis indices 0, 1 and 2 sum to 3, so this is the third axis. It holds only if a and b lie on
    // different axes.
    const int ic = 3 - ia - ib;
    // +1 when b's axis follows a's in the cycle x, y, z, x, as in x × y = z; otherwise -1.
    const int sign = ((ib - ia + 3) % 3 == 1) ? 1 : -1;
    // Example: a = 2 (y), b = 5 (-z) gives ia 1, ib 2 and ic 0; sign is +1 because (2 - 1 + 3) % 3
    // is 1. sa * sb is -1, so the product is negative and the result is 2 * 0 + 1 = 1 (-x).
    return 2 * ic + (sa * sb * sign > 0 ? 0 : 1);
}

} // namespace

// QtTest runs each private slot as a test function. A slot ending in _data fills the rows for the
// slot of the same name without that suffix.
class TestRoomUnits : public QObject
{
    Q_OBJECT
private slots:
    void invariant_data();
    void invariant();
    void quarterTurns_data();
    void quarterTurns();
    void oddOrAbsentAxis();
    void adjustFallbacks();
    void typeFourKeepsTables();
    void texts();
    void anglesToRecord_data();
    void anglesToRecord();
    void readBack_data();
    void readBack();
    void generalRotationsRoundTrip_data();
    void generalRotationsRoundTrip();
    void roomCommits();
    void computeFrameExamples();
};

// Gives one row for each table row of calibration types 0 and 1, so that every row of both tables
// is checked.
void TestRoomUnits::invariant_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("row");
    for (int type : {0, 1})
        for (int row = 0; row < CoordinateCalculator::kRows; ++row)
            QTest::addRow("type %d row %d", type, row) << type << row;
}

// Every row's angles turn the standard description into that row's orientation.
void TestRoomUnits::invariant()
{
    QFETCH(int, type);
    QFETCH(int, row);
    CoordinateCalculator c(type);
    const int *p = c.possibility(row);
    const int *a = c.angles(row);
    // Turns the type's standard description by the row's three angles, which must reproduce the
    // row's right, up and out.
    const CoordinateAxix d = c.x_y_z_rotate(c.get_standard_axis(), a[0], a[1], a[2]);
    QCOMPARE(QVector<int>({d.right, d.up, d.out}), QVector<int>({p[0], p[1], p[2]}));
    // Opposite directions differ only in the lowest bit (x 0, -x 1), so XOR with 1 gives the
    // opposite of each direction.
    QCOMPARE(d.left, d.right ^ 1);
    QCOMPARE(d.down, d.up ^ 1);
    QCOMPARE(d.in, d.out ^ 1);
    // Checks that the table's out is the right-handed cross product of its right and up, computed
    // independently by crossAxis.
    QCOMPARE(p[2], crossAxis(p[0], p[1]));
    // Starts from 9, which is not a valid angle, so any output the call leaves unset fails the
    // compare.
    int ax = 9, ay = 9, az = 9;
    c.get_angle_from_coord_desc(d, ax, ay, az);
    QCOMPARE(QVector<int>({ax, ay, az}), QVector<int>({a[0], a[1], a[2]}));
}

void TestRoomUnits::quarterTurns_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<QString>("result");
    // About z of the plain standard (-x x y -y z -z): z points out.
    QTest::newRow("-90") << -90 << "-y y -x x z -z";
    QTest::newRow("180") << 180 << "x -x -y y z -z";
    QTest::newRow("360") << 360 << "-x x y -y z -z";
    QTest::newRow("-360") << -360 << "-x x y -y z -z";
    // Angles off a quarter turn map like a floor to 90-degree steps: 45 gives no turn, 135 gives
    // the 90 result and -45 gives the -90 result.
    QTest::newRow("45") << 45 << "-x x y -y z -z";
    QTest::newRow("135") << 135 << "y -y x -x z -z";
    QTest::newRow("-45") << -45 << "-y y -x x z -z";
    QTest::newRow("90") << 90 << "y -y x -x z -z";
}

void TestRoomUnits::quarterTurns()
{
    QFETCH(int, angle);
    QFETCH(QString, result);
    CoordinateCalculator c(1);
    // The last argument is the axis number, with 4 meaning +z, so this turns about z.
    QCOMPARE(text(c.around_axis_rotate(c.get_standard_axis(), angle, 4)), result);
}

void TestRoomUnits::oddOrAbsentAxis()
{
    CoordinateCalculator c(1);
    const CoordinateAxix s = c.get_standard_axis();
    // An odd axis number (5 is -z) and a number past 5 (7) both leave the description unchanged.
    QCOMPARE(text(c.around_axis_rotate(s, 90, 5)), text(s));
    QCOMPARE(text(c.around_axis_rotate(s, 90, 7)), text(s));
    CoordinateAxix broken = s;
    broken.out = broken.in = 0;   // no direction holds z
    // With no direction on z, a turn about z also leaves the description as it was.
    QCOMPARE(text(c.around_axis_rotate(broken, 90, 4)), text(broken));
    QCOMPARE(text(c.x_y_z_rotate(s, 0, 0, 0)), text(s));
}

void TestRoomUnits::adjustFallbacks()
{
    CoordinateCalculator c(1);
    // Passing out as -1 shows that the call computes out itself. A false return means right and up
    // were replaced by a row of the table.
    int right = 0, up = 0, out = -1;
    QVERIFY(!c.adjust_coordinate_desc(right, up, out, true));   // x, x: the first row with right x
    QCOMPARE(QVector<int>({right, up, out}), QVector<int>({0, 2, 4}));
    right = 0, up = 1, out = -1;
    QVERIFY(!c.adjust_coordinate_desc(right, up, out, false));   // x, -x: the first row with up -x
    QCOMPARE(QVector<int>({right, up, out}), QVector<int>({2, 1, 4}));
    right = 2, up = 2, out = -1;
    QVERIFY(!c.adjust_coordinate_desc(right, up, out, true));   // right y while up y: up x
    QCOMPARE(QVector<int>({right, up, out}), QVector<int>({2, 0, 5}));
    right = 2, up = 5, out = -1;
    // y and -z form a valid pair, so the call returns true. out = crossAxis(2, 5) = 1, which is
    // -x.
    QVERIFY(c.adjust_coordinate_desc(right, up, out, true));
    QCOMPARE(out, 1);
}

void TestRoomUnits::typeFourKeepsTables()
{
    CoordinateCalculator c(0);
    // Type 4 is reported as 5 and uses a standard with up along z and out along -y. Its row 0
    // starts with a 90-degree turn.
    c.set_cali_type(4);
    QCOMPARE(c.get_cali_type(), 5);
    QCOMPARE(text(c.get_standard_axis()), QStringLiteral("-x x z -z -y y"));
    QCOMPARE(c.angles(0)[0], 90);
    // -1 changes neither the reported type nor the tables set by the previous call.
    c.set_cali_type(-1);
    QCOMPARE(c.get_cali_type(), 5);
    QCOMPARE(c.angles(0)[0], 90);
    // Type 2 goes back to the plain standard, whose row 0 needs no turn.
    c.set_cali_type(2);
    QCOMPARE(text(c.get_standard_axis()), QStringLiteral("-x x y -y z -z"));
    QCOMPARE(c.angles(0)[0], 0);
}

void TestRoomUnits::texts()
{
    // Only the lower-case words are known: an unknown word gives -1, and a number outside 0 to 5
    // gives an empty text.
    QCOMPARE(CoordinateCalculator::convert_desc_to_int("X"), -1);
    QCOMPARE(CoordinateCalculator::convert_desc_to_int("-z"), 5);
    QCOMPARE(CoordinateCalculator::convert_int_to_desc(6), QString());
    QCOMPARE(CoordinateCalculator::convert_int_to_desc(-1), QString());
    QCOMPARE(text(desc("-x x y -y z -z")), QStringLiteral("-x x y -y z -z"));
}

void TestRoomUnits::anglesToRecord_data()
{
    QTest::addColumn<double>("rx");
    QTest::addColumn<double>("ry");
    QTest::addColumn<double>("rz");
    QTest::addColumn<QVector<double>>("rowByRow");
    QTest::addColumn<bool>("exact");
    QTest::newRow("0 90 0 snapped") << 0.0 << 90.0 << 0.0 << QVector<double>{0, 0, 1, 0, 1, 0, -1, 0, 0} << true;
    QTest::newRow("identity") << 0.0 << 0.0 << 0.0 << QVector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1} << true;
    // Degrees divided by kRoomAngleFactor give the radians that cos and sin take.
    const double c = std::cos(45.0 / kRoomAngleFactor), s = std::sin(45.0 / kRoomAngleFactor);
    // A turn of 45 about x is written row by row as [1 0 0; 0 c -s; 0 s c]. Its entries are not
    // snapped to 0 or ±1.
    QTest::newRow("45 not snapped") << 45.0 << 0.0 << 0.0 << QVector<double>{1, 0, 0, 0, c, -s, 0, s, c} << true;
    QTest::newRow("180 about z") << 0.0 << 0.0 << 180.0 << QVector<double>{-1, 0, 0, 0, -1, 0, 0, 0, 1} << true;
}

void TestRoomUnits::anglesToRecord()
{
    QFETCH(double, rx);
    QFETCH(double, ry);
    QFETCH(double, rz);
    QFETCH(QVector<double>, rowByRow);
    double m[9];
    // beautifyRotMatrix must turn the near-zero sines and cosines of quarter turns into exact 0
    // and ±1, as the first row expects.
    _angles2matrix(m, rx, ry, rz);
    beautifyRotMatrix(m);
    // Column by column in m: compare with the transpose of the row-by-row list.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            QCOMPARE(m[3 * c + r], rowByRow[3 * r + c]);
}

void TestRoomUnits::readBack_data()
{
    QTest::addColumn<QVector<double>>("rotation");
    QTest::addColumn<QVector<double>>("translation");
    QTest::addColumn<QVector<double>>("shown");   // x y z rx ry rz
    // With no rotation, the tab shows the translation negated: 10 20 30 appears as -10 -20 -30.
    QTest::newRow("identity, shifted") << QVector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1} << QVector<double>{10, 20, 30}
                                       << QVector<double>{-10, -20, -30, 0, 0, 0};
    QTest::newRow("0 90 0") << QVector<double>{0, 0, 1, 0, 1, 0, -1, 0, 0} << QVector<double>{0, 0, 0}
                            << QVector<double>{0, 0, 0, 0, 90, 0};
    QTest::newRow("180 about z") << QVector<double>{-1, 0, 0, 0, -1, 0, 0, 0, 1} << QVector<double>{0, 0, 0}
                                 << QVector<double>{0, 0, 0, 0, 0, 180};
    // r5 = r8 = 0: ry = 90, the turn about x and z all in rx.
    QTest::newRow("r5 r8 zero") << QVector<double>{0, 0, 1, 0, -1, 0, 1, 0, 0} << QVector<double>{0, 0, 0}
                                << QVector<double>{0, 0, 0, 180, 90, 0};
    // -179.5 lies just inside the ±180 wrap and must come back as -179.5, not as 180.5.
    const double c = std::cos(-179.5 / kRoomAngleFactor), s = std::sin(-179.5 / kRoomAngleFactor);
    QTest::newRow("-179.5 about x") << QVector<double>{1, 0, 0, 0, c, -s, 0, s, c} << QVector<double>{0, 0, 0}
                                    << QVector<double>{0, 0, 0, -179.5, 0, 0};
}

// What the fine tab shows for a record, and that it reads as unchanged.
void TestRoomUnits::readBack()
{
    QFETCH(QVector<double>, rotation);
    QFETCH(QVector<double>, translation);
    QFETCH(QVector<double>, shown);
    RoomAdjustmentData record;
    // The record holds nine rotation entries and three translation entries, which the data rows
    // fill in full.
    std::copy(rotation.begin(), rotation.end(), record.rotation);
    std::copy(translation.begin(), translation.end(), record.translation);
    QWidget parent;
    auto *tab = new CooTrans(nullptr, nullptr, &record, &parent, &parent);
    tab->update_widgets_from_data();
    QStringList got;
    for (const char *name : {"doubleSpinBox_x", "doubleSpinBox_y", "doubleSpinBox_z", "doubleSpinBox_rx",
                             "doubleSpinBox_ry", "doubleSpinBox_rz"})
        got << QString::number(tab->findChild<QDoubleSpinBox *>(name)->value(), 'f', 2);
    QStringList want;
    for (double v : shown)
        want << QString::number(v, 'f', 2);
    QCOMPARE(got, want);
    // Read back unchanged: Cancel would not ask.
    QVERIFY(tab->controlValuesEqualsGlobalData());
    // A scaling change alone is no change of offset or angles.
    tab->findChild<QDoubleSpinBox *>("doubleSpinBox_scalingFactor")->setValue(1.01);
    QVERIFY(tab->controlValuesEqualsGlobalData());
    // Sets rz to a value that always differs from the shown one: 1 when rz shows 0, otherwise 0.
    tab->findChild<QDoubleSpinBox *>("doubleSpinBox_rz")->setValue(shown[5] == 0 ? 1.0 : 0.0);
    QVERIFY(!tab->controlValuesEqualsGlobalData());
}

void TestRoomUnits::generalRotationsRoundTrip_data()
{
    QTest::addColumn<QVector<double>>("angles");   // rx ry rz set in the tab
    QTest::addColumn<QVector<double>>("shown");    // rx ry rz read back
    QTest::newRow("10 20 30") << QVector<double>{10, 20, 30} << QVector<double>{10, 20, 30};
    QTest::newRow("0 30 20") << QVector<double>{0, 30, 20} << QVector<double>{0, 30, 20};
    QTest::newRow("-45 60 120") << QVector<double>{-45, 60, 120} << QVector<double>{-45, 60, 120};
    QTest::newRow("170 -30 -100") << QVector<double>{170, -30, -100} << QVector<double>{170, -30, -100};
    QTest::newRow("-120 -75 45") << QVector<double>{-120, -75, 45} << QVector<double>{-120, -75, 45};
    // r7 = r8 = 0 without ry = +-90.
    QTest::newRow("90 -30 90") << QVector<double>{90, -30, 90} << QVector<double>{90, -30, 90};
    QTest::newRow("33.33 12.5 -88.8") << QVector<double>{33.33, 12.5, -88.8} << QVector<double>{33.33, 12.5, -88.8};
    // ry = +-90: the turns about x and z become one, all of it in rx.
    QTest::newRow("30 90 0") << QVector<double>{30, 90, 0} << QVector<double>{30, 90, 0};
    QTest::newRow("30 -90 0") << QVector<double>{30, -90, 0} << QVector<double>{30, -90, 0};
    QTest::newRow("-140 90 0") << QVector<double>{-140, 90, 0} << QVector<double>{-140, 90, 0};
    // At ry = 90 the turns about x and z add: 30 + 20 reads back as rx 50 with rz 0.
    QTest::newRow("30 90 20") << QVector<double>{30, 90, 20} << QVector<double>{50, 90, 0};
    // At ry = -90 they subtract: 30 - 20 reads back as rx 10.
    QTest::newRow("30 -90 20") << QVector<double>{30, -90, 20} << QVector<double>{10, -90, 0};
}

// Angles typed in, the record as the Controller hands it back (six decimals,
// read in single precision), and the angles the tab shows for it.
void TestRoomUnits::generalRotationsRoundTrip()
{
    QFETCH(QVector<double>, angles);
    QFETCH(QVector<double>, shown);
    RoomAdjustmentData record;
    QWidget parent;
    auto *tab = new CooTrans(nullptr, nullptr, &record, &parent, &parent);
    tab->setAngleValues(angles[0], angles[1], angles[2]);
    // Writes the typed angles into the record's rotation.
    tab->updateGlobalData();
    for (double &v : record.rotation) {
        char text[32];
        std::snprintf(text, sizeof(text), "%.6f", v);
        // Each entry is printed with six decimals and parsed back as a float, which loses the
        // precision the Controller's reply loses.
        v = double(std::strtof(text, nullptr));
    }
    // Zeroing the boxes first makes sure the shown angles come from the record and not from what
    // was typed.
    tab->setAngleValues(0, 0, 0);
    tab->update_widgets_from_data();
    double rx = 0, ry = 0, rz = 0;
    tab->getAngleValues(rx, ry, rz);
    const QVector<double> got{rx, ry, rz};
    for (int i = 0; i < 3; ++i)
        QVERIFY2(std::fabs(got[i] - shown[i]) < 0.006,
                 qPrintable(QString("%1 %2 %3").arg(rx).arg(ry).arg(rz)));
}

void TestRoomUnits::roomCommits()
{
    abcRoom room(nullptr);
    RoomAdjustmentData record;
    record.translation[0] = 100.0;
    // The loaded record's translation of 100 along x does not enter the cumulated transformation,
    // which holds only commits: after undo it is the identity again.
    QVERIFY(room.load(&record));
    QVERIFY(room.isLoaded());
    // Nothing pending: nothing stored.
    QVERIFY(!room.store());
    QCOMPARE(room.undoCount(), 0);
    room.pending.position.setValues(0, 0, 50);
    QVERIFY(room.store());
    const bsMatrix committed = room.getCumulatedTransformation();
    // data(2, 3) is row 2 and column 3 of the 4x4 matrix, the z part of the translation, here the
    // committed 50.
    QCOMPARE(committed.data(2, 3), 50.0);
    QCOMPARE(room.undoCount(), 1);
    room.undo();
    QVERIFY(room.getCumulatedTransformation() == bsMatrix::getIdentityMatrix());
    QCOMPARE(room.redoCount(), 1);
    room.redo();
    QVERIFY(room.getCumulatedTransformation() == committed);
    QCOMPARE(room.redoCount(), 0);
    room.undo();
    room.pending.position.setValues(1, 0, 0);
    QVERIFY(room.store());
    QCOMPARE(room.redoCount(), 0);   // a new commit empties the redo list
    // Saved inverted: the record takes the inverse of the commits.
    RoomAdjustmentData out;
    // Inverted, only the commits appear, negated: the commit of +1 becomes -1.
    room.save(&out, true);
    QCOMPARE(out.translation[0], -1.0);
    room.save(&out, false);
    // Not inverted, the loaded 100 appears negated with the commit of +1 added: -99.
    QCOMPARE(out.translation[0], -100.0 + 1.0);
}

void TestRoomUnits::computeFrameExamples()
{
    bsVector first(0, 0, 2), second(1, 1, 0), third;
    // The first vector gives the frame's z axis and the second its x axis. Each is normalized, and
    // the third axis is z × x = (0,0,1) × (h,h,0) = (-h, h, 0), as column 1 shows.
    bsMatrix m = computeFrame(first, second, third, abcZAxis, abcXAxis);
    const double h = std::sqrt(0.5);
    QVERIFY(m.getColumn(0) == bsVector(h, h, 0));
    QVERIFY(m.getColumn(1) == bsVector(-h, h, 0));
    QVERIFY(m.getColumn(2) == bsVector(0, 0, 1));
    bsVector f2(1, 0, 0), s2(0, 0, 1), t2;
    // With x taken from (1,0,0) and y from (0,0,1), the third axis is x × y = (0, -1, 0), which
    // lands in column 2.
    m = computeFrame(f2, s2, t2, abcXAxis, abcYAxis);
    QVERIFY(m.getColumn(1) == bsVector(0, 0, 1));
    QVERIFY(m.getColumn(2) == bsVector(0, -1, 0));
    // The frame is a homogeneous 4x4 matrix, whose corner stays 1.
    QCOMPARE(m.data(3, 3), 1.0);
}

// Creates the application object that the widgets and the GL code need, then runs every private
// slot in order.
QTEST_MAIN(TestRoomUnits)
#include "tst_room_units.moc"
