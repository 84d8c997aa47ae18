/*
 * Checks the am_ rotation helpers on 3x3 matrices kept as nine doubles in column-major order. The
 * helpers build a matrix from three angles, read the angles back, give the rotation angle of a
 * matrix, and orthonormalize it. Each test fills plain arrays, calls one helper and compares
 * element by element through near(), so no state passes between tests. Several rows push an input
 * a hair outside its valid range, as rounding can, and require a finite result.
 */
#include <QtTest>

#include <cmath>

#include "am_locrot.h"

class TestRotation : public QObject
{
    Q_OBJECT

private slots:
    void matrixFromAngles();
    void anglesRoundTrip_data();
    void anglesRoundTrip();
    void rotationAngle_data();
    void rotationAngle();
    void orthonormalize_data();
    void orthonormalize();
    void outsideDomainStaysFinite();
};

// Compares by absolute difference. The default 1e-12 suits exact inputs, and callers loosen it
// where trigonometry loses digits.
static bool near(double a, double b, double eps = 1e-12)
{
    return std::fabs(a - b) <= eps;
}

void TestRotation::matrixFromAngles()
{
    // Only the third angle is set, a quarter turn about z. In column-major order that turn's first
    // column is (0, 1, 0) and its second is (-1, 0, 0), which is the expected array below.
    const double ang[3] = {0.0, 0.0, M_PI / 2};
    double r[9];
    am_rot_equals_ang(r, ang);
    const double expected[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        QVERIFY2(near(r[i], expected[i]), qPrintable(QString("r%1 = %2").arg(i).arg(r[i])));
    QVERIFY(near(am_rot_angle(r), M_PI / 2, 1e-9));

    // Column-major Rx(a0)*Ry(a1)*Rz(a2): compare with a product built by hand.
    const double a[3] = {0.3, -0.7, 1.9};
    // r is overwritten here, and the hand-built product that follows must match it element by
    // element.
    am_rot_equals_ang(r, a);
    auto rx = [](double t, double m[3][3]) { double v[3][3] = {{1, 0, 0}, {0, cos(t), -sin(t)}, {0, sin(t), cos(t)}}; memcpy(m, v, sizeof v); };
    auto ry = [](double t, double m[3][3]) { double v[3][3] = {{cos(t), 0, sin(t)}, {0, 1, 0}, {-sin(t), 0, cos(t)}}; memcpy(m, v, sizeof v); };
    auto rz = [](double t, double m[3][3]) { double v[3][3] = {{cos(t), -sin(t), 0}, {sin(t), cos(t), 0}, {0, 0, 1}}; memcpy(m, v, sizeof v); };
    // A plain row-by-column product of row-major arrays. out must be a different array from x and
    // y, because it is cleared while they are still being read.
    auto mul = [](double x[3][3], double y[3][3], double out[3][3]) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                out[i][j] = 0;
                for (int k = 0; k < 3; ++k)
                    out[i][j] += x[i][k] * y[k][j];
            }
    };
    double X[3][3], Y[3][3], Z[3][3], XY[3][3], M[3][3];
    rx(a[0], X); ry(a[1], Y); rz(a[2], Z);
    mul(X, Y, XY);
    mul(XY, Z, M);
    // The helper stores column-major, so row i, column j sits at 3 * j + i.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            QVERIFY(near(r[3 * j + i], M[i][j]));
}

void TestRotation::anglesRoundTrip_data()
{
    QTest::addColumn<double>("a0");
    QTest::addColumn<double>("a1");
    QTest::addColumn<double>("a2");
    // Every row keeps the middle angle inside (-pi/2, pi/2) and the other two inside (-pi, pi),
    // where the three angles are read back uniquely. The "near limits" row comes close to those
    // edges.
    QTest::newRow("general angles") << 0.3 << -0.7 << 1.9;
    QTest::newRow("zero") << 0.0 << 0.0 << 0.0;
    QTest::newRow("near limits") << -3.0 << 1.5 << 3.1;
    QTest::newRow("negative") << -1.2 << -1.4 << -2.5;
}

void TestRotation::anglesRoundTrip()
{
    QFETCH(double, a0);
    QFETCH(double, a1);
    QFETCH(double, a2);
    const double in[3] = {a0, a1, a2};
    double r[9], out[3];
    am_rot_equals_ang(r, in);
    am_ang_equals_rot(out, r);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(near(out[i], in[i], 1e-9), qPrintable(QString("a%1: %2").arg(i).arg(out[i])));
}

void TestRotation::rotationAngle_data()
{
    QTest::addColumn<QVector<double>>("m");
    QTest::addColumn<double>("angle");
    QTest::newRow("identity") << QVector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1} << 0.0;
    // A half turn has trace -1, the smallest trace a rotation can have. The next row makes it -1 -
    // 2e-15 through its last element.
    QTest::newRow("pi about z") << QVector<double>{-1, 0, 0, 0, -1, 0, 0, 0, 1} << M_PI;
    QTest::newRow("pi about x") << QVector<double>{1, 0, 0, 0, -1, 0, 0, 0, -1} << M_PI;
    // Rounding may push the trace a hair below -1: still pi, never NaN.
    QTest::newRow("trace below -1") << QVector<double>{-1, 0, 0, 0, -1, 0, 0, 0, 1 - 1e-15 - 1e-15} << M_PI;
}

void TestRotation::rotationAngle()
{
    QFETCH(QVector<double>, m);
    QFETCH(double, angle);
    // The tolerance is 1e-7 because near pi the angle reacts strongly to tiny changes in the
    // trace.
    QVERIFY(near(am_rot_angle(m.constData()), angle, 1e-7));
}

void TestRotation::orthonormalize_data()
{
    QTest::addColumn<QVector<double>>("m");
    QTest::addColumn<QVector<double>>("expected");
    // Twice the identity has columns of length 2, and scaling them to length 1 gives the identity.
    QTest::newRow("twice identity") << QVector<double>{2, 0, 0, 0, 2, 0, 0, 0, 2}
                                    << QVector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double c = std::cos(0.4), s = std::sin(0.4);
    QTest::newRow("orthonormal unchanged") << QVector<double>{c, s, 0, -s, c, 0, 0, 0, 1}
                                           << QVector<double>{c, s, 0, -s, c, 0, 0, 0, 1};
    // Axes scaled by different factors, 4, 0.25 and 9, still come out as the identity.
    QTest::newRow("diagonal scales") << QVector<double>{4, 0, 0, 0, 0.25, 0, 0, 0, 9}
                                     << QVector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1};
}

void TestRotation::orthonormalize()
{
    QFETCH(QVector<double>, m);
    QFETCH(QVector<double>, expected);
    am_rot_orthonormalize(m.data());
    for (int i = 0; i < 9; ++i)
        QVERIFY2(near(m[i], expected[i], 1e-9), qPrintable(QString("r%1 = %2").arg(i).arg(m[i])));

    // Rows and columns are of unit length afterwards.
    for (int j = 0; j < 3; ++j) {
        // Elements j, j + 3 and j + 6 form row j; the next check's three consecutive elements form
        // column j.
        QVERIFY(near(std::sqrt(m[j] * m[j] + m[j + 3] * m[j + 3] + m[j + 6] * m[j + 6]), 1.0, 1e-6));
        QVERIFY(near(std::sqrt(m[3 * j] * m[3 * j] + m[3 * j + 1] * m[3 * j + 1] + m[3 * j + 2] * m[3 * j + 2]), 1.0, 1e-6));
    }
}

void TestRotation::outsideDomainStaysFinite()
{
    // r6 a little past 1 from numerical noise: the angle is pi/2, not NaN.
    double ang[3];
    // Only the middle angle is checked, because at pi/2 the other two are not fixed uniquely.
    const double r[9] = {0, 0, -1, 0, 1, 0, 1 + 1e-12, 0, 0};
    am_ang_equals_rot(ang, r);
    QVERIFY(near(ang[1], M_PI / 2, 1e-9));

    // A zero column cannot be scaled: the matrix is left alone.
    double z[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};
    // The third column, elements 6 to 8, is all zero. After the call every element must be finite,
    // and the first and last must be unchanged.
    am_rot_orthonormalize(z);
    for (double v : z)
        QVERIFY(std::isfinite(v));
    QCOMPARE(z[0], 1.0);
    QCOMPARE(z[8], 0.0);
}

QTEST_APPLESS_MAIN(TestRotation)
#include "tst_rotation.moc"
