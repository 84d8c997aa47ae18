/*
 * Checks the vector, matrix, quaternion and frame types against hand-computed values with Qt Test.
 * Each slot named X_data fills a table of rows that QFETCH reads back in slot X, so one test body
 * runs once per row. QCOMPARE on these types goes through their own == operators, which the tests
 * show to be tolerant, and prints failures through the toString specialisations below. Calls that
 * must hit an assertion run in a forked child through abortsWith, whose captured stderr is
 * searched for the assertion text. Stream-reading tests route std::cout into CoutCapture so that
 * the reader's prompts can be compared too.
 */
#include "bsMatrix.h"
#include "bsQuaternion.h"
#include "bsVector.h"
#include "deathcheck.h"

#include <QtTest>

#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>

// Registering the types with the meta-type system lets them be QTest::addColumn columns and be
// fetched with QFETCH; without these lines the data-driven slots do not compile.
Q_DECLARE_METATYPE(bsVector)
Q_DECLARE_METATYPE(bsMatrix)
Q_DECLARE_METATYPE(bsQuaternion)

namespace QTest {
// QTest calls this when a QCOMPARE on two vectors fails and frees the qstrdup result itself; 17
// significant digits make two values that differ only in their last bits print differently.
template <> char* toString(const bsVector& v)
{
    return qstrdup(QByteArray("(") + QByteArray::number(v.x, 'g', 17) + ", " + QByteArray::number(v.y, 'g', 17)
                   + ", " + QByteArray::number(v.z, 'g', 17) + ")");
}
template <> char* toString(const bsQuaternion& q)
{
    return qstrdup(QByteArray("(") + QByteArray::number(q.x, 'g', 17) + ", " + QByteArray::number(q.y, 'g', 17)
                   + ", " + QByteArray::number(q.z, 'g', 17) + ", " + QByteArray::number(q.w, 'g', 17) + ")");
}
// Prints one bracketed row per line by reading m(r, c), so the layout is by row even though
// storage is by column; 10 digits keep the 4x4 output readable.
template <> char* toString(const bsMatrix& m)
{
    QByteArray s;
    for (int r = 0; r < 4; ++r) {
        s += "\n[";
        for (int c = 0; c < 4; ++c)
            s += QByteArray::number(m(r, c), 'g', 10) + " ";
        s += "]";
    }
    return qstrdup(s);
}
}

namespace {

const double kPi = 3.141592653589793;

// Absolute tolerance per component; eps = 0 asks for exact equality. q and -q are the same
// rotation but compare unequal here, so callers that accept either sign test both.
bool close(const bsQuaternion& a, const bsQuaternion& b, double eps = 1e-7)
{
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps
        && std::fabs(a.w - b.w) <= eps;
}

// Exact comparison, unlike bsVector::operator==, which treats a difference of 1e-8 as equal; used
// where a result must be bit for bit what was computed by hand.
bool same(const bsVector& a, const bsVector& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Rigid transform: rotation about z by angleZ degrees, then column 3 overwritten with t and 1.
// Example: pose(90, (10, 20, 30)) maps (1, 0, 0) to (0, 1, 0) + t = (10, 21, 30).
bsMatrix pose(double angleZ, const bsVector& t)
{
    bsMatrix m;
    m.rotationZ(angleZ);
    m.setColumn(3, t, 1.0);
    return m;
}

// Writes the prompts of the interactive readers into a string instead of the
// terminal while the reader runs.
struct CoutCapture
{
    // Declared before old so it is constructed first: the initializer of old already takes
    // text.rdbuf().
    std::ostringstream text;
    std::streambuf* old;
    // Swaps the buffer of std::cout and keeps the previous one; the destructor puts it back, so a
    // capture must end before anything else is expected on the terminal.
    CoutCapture() : old(std::cout.rdbuf(text.rdbuf())) {}
    ~CoutCapture() { std::cout.rdbuf(old); }
};

} // namespace

// Qt Test runs the private slots in declaration order; a failing slot does not stop the later
// ones.
class TestMathTypes : public QObject
{
    Q_OBJECT

private slots:
    // Vector
    void vectorNormalize_data();
    void vectorNormalize();
    void vectorEquality_data();
    void vectorEquality();
    void vectorOrdering_data();
    void vectorOrdering();
    void vectorSnapToAxis_data();
    void vectorSnapToAxis();
    void vectorProductsAndAngles();
    void vectorOrthogonal_data();
    void vectorOrthogonal();
    void vectorComponentwise();
    void vectorSpherical();
    void vectorLayoutAndIndex();
    void vectorStreams();
    void vectorBadIndexAborts();

    // Matrix
    void matrixConstructionAndShared();
    void matrixTranslationColumn();
    void matrixPointTransform_data();
    void matrixPointTransform();
    void matrixProductOrder();
    void matrixFastInvert_data();
    void matrixFastInvert();
    void matrixGaussInvert_data();
    void matrixGaussInvert();
    void matrixGaussInvertSingular();
    void matrixEqualityTolerance();
    void matrixDeterminant_data();
    void matrixDeterminant();
    void matrixNorms();
    void matrixOrthonormal_data();
    void matrixOrthonormal();
    void matrixArithmeticAndTranspose();
    void matrixStreams();
    void matrixProgrammingErrorsAbort_data();
    void matrixProgrammingErrorsAbort();

    // Quaternion and frame
    void quaternionFromAxis();
    void quaternionFromMatrixCases_data();
    void quaternionFromMatrixCases();
    void quaternionMatrixRoundTrip_data();
    void quaternionMatrixRoundTrip();
    void quaternionNormalize_data();
    void quaternionNormalize();
    void quaternionProduct();
    void quaternionSlerp();
    void quaternionStreams();
    void frameCopyAndConstruction();
    void frameLoops();
};

// ---------------------------------------------------------------- vector

void TestMathTypes::vectorNormalize_data()
{
    QTest::addColumn<bsVector>("input");
    QTest::addColumn<bsVector>("expected");
    QTest::newRow("null stays") << bsVector(0, 0, 0) << bsVector(0, 0, 0);
    // A vector of length 5e-8 is expected to stay as it is rather than be divided by its length.
    QTest::newRow("below tolerance stays") << bsVector(5e-8, 0, 0) << bsVector(5e-8, 0, 0);
    // Length 5, so (3, 0, 4) / 5 = (0.6, 0, 0.8).
    QTest::newRow("3-0-4") << bsVector(3, 0, 4) << bsVector(0.6, 0, 0.8);
    QTest::newRow("negative") << bsVector(0, -2, 0) << bsVector(0, -1, 0);
}

void TestMathTypes::vectorNormalize()
{
    QFETCH(bsVector, input);
    QFETCH(bsVector, expected);
    input.normalize();
    // 3/5 and 4/5 are not exact in binary, so the check allows 1e-15 instead of asking for ==.
    QVERIFY2(std::fabs(input.x - expected.x) < 1e-15 && std::fabs(input.y - expected.y) < 1e-15
                 && std::fabs(input.z - expected.z) < 1e-15,
             QTest::toString(input));
}

void TestMathTypes::vectorEquality_data()
{
    QTest::addColumn<bsVector>("a");
    QTest::addColumn<bsVector>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("within tolerance") << bsVector(1, 1e-8, 0) << bsVector(1, 0, 0) << true;
    // The tolerance is strict: a component difference of exactly 1e-7 already counts as unequal,
    // while 1e-8 counts as equal.
    QTest::newRow("exactly tolerance") << bsVector(1, 1e-7, 0) << bsVector(1, 0, 0) << false;
    QTest::newRow("z differs") << bsVector(1, 2, 3) << bsVector(1, 2, 3.5) << false;
    QTest::newRow("x differs negative") << bsVector(-1, 2, 3) << bsVector(1, 2, 3) << false;
    QTest::newRow("identical") << bsVector(4, 5, 6) << bsVector(4, 5, 6) << true;
}

void TestMathTypes::vectorEquality()
{
    QFETCH(bsVector, a);
    QFETCH(bsVector, b);
    QFETCH(bool, equal);
    // Checked in both argument orders and through != so that the operators cannot disagree with
    // each other.
    QCOMPARE(a == b, equal);
    QCOMPARE(b == a, equal);
    QCOMPARE(a != b, !equal);
}

void TestMathTypes::vectorOrdering_data()
{
    QTest::addColumn<bsVector>("a");
    QTest::addColumn<bsVector>("b");
    QTest::addColumn<bool>("less");
    QTest::addColumn<bool>("lessEqual");
    QTest::addColumn<bool>("greater");
    QTest::addColumn<bool>("greaterEqual");
    QTest::newRow("all below") << bsVector(1, 2, 3) << bsVector(2, 3, 4) << true << true << false << false;
    // Not lexicographic: mixed components give neither < nor >=.
    QTest::newRow("mixed") << bsVector(1, 2, 3) << bsVector(2, 1, 4) << false << false << false << false;
    QTest::newRow("equal") << bsVector(1, 2, 3) << bsVector(1, 2, 3) << false << true << false << true;
    // y is equal in both vectors, so < fails but <= holds: every component has to satisfy the
    // relation.
    QTest::newRow("one equal") << bsVector(1, 2, 3) << bsVector(2, 2, 4) << false << true << false << false;
    QTest::newRow("all above") << bsVector(5, 5, 5) << bsVector(1, 2, 3) << false << false << true << true;
}

void TestMathTypes::vectorOrdering()
{
    QFETCH(bsVector, a);
    QFETCH(bsVector, b);
    QFETCH(bool, less);
    QFETCH(bool, lessEqual);
    QFETCH(bool, greater);
    QFETCH(bool, greaterEqual);
    QCOMPARE(a < b, less);
    QCOMPARE(a <= b, lessEqual);
    QCOMPARE(a > b, greater);
    QCOMPARE(a >= b, greaterEqual);
}

void TestMathTypes::vectorSnapToAxis_data()
{
    QTest::addColumn<bsVector>("input");
    QTest::addColumn<bsVector>("expected");
    QTest::newRow("x negative") << bsVector(-2, 1, 0.5) << bsVector(-1, 0, 0);
    // The component of largest absolute value wins and keeps its sign; on a tie the later axis is
    // chosen.
    QTest::newRow("x-y tie goes to y") << bsVector(1, 1, 0) << bsVector(0, 1, 0);
    QTest::newRow("y-z tie goes to z") << bsVector(0.5, 1, 1) << bsVector(0, 0, 1);
    // With all components zero no axis wins, and the result is expected to be (0, 0, -1).
    QTest::newRow("null is -z") << bsVector(0, 0, 0) << bsVector(0, 0, -1);
    QTest::newRow("y negative") << bsVector(0, -3, 1) << bsVector(0, -1, 0);
    // 1 + 5e-8 against 1 is within the 1e-7 tolerance and so counts as a tie, which goes to z; at
    // 1 + 2e-7 x clearly wins.
    QTest::newRow("near tie x-z") << bsVector(1 + 5e-8, 0, 1) << bsVector(0, 0, 1);
    QTest::newRow("clear x") << bsVector(1 + 2e-7, 0, 1) << bsVector(1, 0, 0);
    QTest::newRow("z zero counts negative") << bsVector(0, 0, 0.0) << bsVector(0, 0, -1);
}

void TestMathTypes::vectorSnapToAxis()
{
    QFETCH(bsVector, input);
    QFETCH(bsVector, expected);
    QVERIFY2(same(input.getSnappedToAxis(), expected), QTest::toString(input.getSnappedToAxis()));
}

void TestMathTypes::vectorProductsAndAngles()
{
    // ^ is the cross product, right-handed: x ^ y = z, and swapping the operands flips the sign.
    QVERIFY(same(bsVector(1, 0, 0) ^ bsVector(0, 1, 0), bsVector(0, 0, 1)));
    QVERIFY(same(bsVector(0, 1, 0) ^ bsVector(1, 0, 0), bsVector(0, 0, -1)));
    QVERIFY(same(bsVector(2, 3, 4) ^ bsVector(2, 3, 4), bsVector(0, 0, 0)));
    // In-place cross product must read all inputs before writing.
    bsVector a(1, 2, 3);
    // (1,2,3) ^ (4,5,6) = (2*6-3*5, 3*4-1*6, 1*5-2*4) = (-3, 6, -3).
    a ^= bsVector(4, 5, 6);
    QVERIFY(same(a, bsVector(-3, 6, -3)));
    bsVector self(1, 2, 3);
    // With self on both sides, components overwritten too early would feed later ones and the
    // result would not be zero.
    self ^= self;
    QVERIFY(same(self, bsVector(0, 0, 0)));

    // 1*4 + 2*(-5) + 3*6 = 12.
    QCOMPARE(bsVector::dotProduct(bsVector(1, 2, 3), bsVector(4, -5, 6)), 12.0);
    QCOMPARE(bsVector::getAngleD(bsVector(1, 0, 0), bsVector(0, 1, 0)), 90.0);
    QCOMPARE(bsVector::getAngleR(bsVector(1, 0, 0), bsVector(0, 1, 0)), kPi / 2);
    // cos = (2*1) / (2 * sqrt 2) = 1/sqrt 2, i.e. 45 degrees; rounding in acos calls for the 1e-12
    // tolerance.
    QVERIFY(std::fabs(bsVector::getAngleD(bsVector(2, 0, 0), bsVector(1, 1, 0)) - 45.0) < 1e-12);
    // A zero-length operand gives NaN rather than 0, so callers must check lengths themselves.
    QVERIFY(std::isnan(bsVector::getAngleR(bsVector(0, 0, 0), bsVector(0, 1, 0))));
    QVERIFY(std::isnan(bsVector::getAngleD(bsVector(1, 0, 0), bsVector(0, 0, 0))));
}

void TestMathTypes::vectorOrthogonal_data()
{
    QTest::addColumn<bsVector>("a");
    QTest::addColumn<bsVector>("b");
    QTest::addColumn<bool>("orthogonal");
    // isOrthogonal compares the raw dot product with a fixed bound: 1 * 1e-8 passes, while 2 *
    // 1e-7 = 2e-7 fails because the bound is not scaled by the lengths.
    QTest::newRow("tiny dot") << bsVector(1, 0, 0) << bsVector(1e-8, 5, 0) << true;
    QTest::newRow("dot 2e-7 is absolute") << bsVector(2, 0, 0) << bsVector(1e-7, 5, 0) << false;
    QTest::newRow("axes") << bsVector(0, 0, 3) << bsVector(0, 7, 0) << true;
    QTest::newRow("parallel") << bsVector(1, 1, 0) << bsVector(2, 2, 0) << false;
}

void TestMathTypes::vectorOrthogonal()
{
    QFETCH(bsVector, a);
    QFETCH(bsVector, b);
    QFETCH(bool, orthogonal);
    QCOMPARE(bsVector::isOrthogonal(a, b), orthogonal);
}

void TestMathTypes::vectorComponentwise()
{
    bsVector lo(1, 5, 3);
    // minimize and maximize work per component: min((1,5,3),(2,4,3)) = (1,4,3).
    lo.minimize(bsVector(2, 4, 3));
    QVERIFY(same(lo, bsVector(1, 4, 3)));
    bsVector hi(1, 5, 3);
    hi.maximize(bsVector(2, 4, 3));
    QVERIFY(same(hi, bsVector(2, 5, 3)));

    const bsVector a(2, 4, 8), b(1, 2, 4);
    QVERIFY(same(a + b, bsVector(3, 6, 12)));
    QVERIFY(same(a - b, bsVector(1, 2, 4)));
    QVERIFY(same(a * b, bsVector(2, 8, 32)));
    QVERIFY(same(a / b, bsVector(2, 2, 2)));
    QVERIFY(same(a * 0.5, bsVector(1, 2, 4)));
    QVERIFY(same(a / 2.0, bsVector(1, 2, 4)));
    QVERIFY(same(-a, bsVector(-2, -4, -8)));
    bsVector c = a;
    // Trace: (3,6,12), then -1 gives (2,5,11), *(2,1,0.5) gives (4,5,5.5), /(1,5,1) gives
    // (4,1,5.5), *2 gives (8,2,11), /4 gives (2,0.5,2.75).
    c += b;
    c -= bsVector(1, 1, 1);
    c *= bsVector(2, 1, 0.5);
    c /= bsVector(1, 5, 1);
    c *= 2.0;
    c /= 4.0;
    QVERIFY(same(c, bsVector(2, 0.5, 2.75)));

    const double pd[3] = { 1.5, 2.5, 3.5 };
    const float pf[3] = { 0.5f, 1.5f, 2.5f };
    QVERIFY(same(bsVector(pd), bsVector(1.5, 2.5, 3.5)));
    // Float arrays are widened to double; 0.5, 1.5 and 2.5 are exact in both types, so same() can
    // compare them exactly.
    QVERIFY(same(bsVector(pf), bsVector(0.5, 1.5, 2.5)));
    QVERIFY(same(bsVector(7.0), bsVector(7, 7, 7)));
    bsVector s;
    QVERIFY(same(s, bsVector(0, 0, 0)));
    s.setValues(pf);
    QVERIFY(same(s, bsVector(0.5, 1.5, 2.5)));
    s.setValues(pd);
    QVERIFY(same(s, bsVector(1.5, 2.5, 3.5)));
    s.setValues(9.0);
    QVERIFY(same(s, bsVector(9, 9, 9)));
    s.setValues(1, 2, 3);
    QVERIFY(same(s, bsVector(1, 2, 3)));
}

void TestMathTypes::vectorSpherical()
{
    bsVector v;
    // setValuesFromSpherical returns the vector, so it can be compared directly; == is used
    // because sin and cos of pi/2 are not exactly 0 and 1.
    QVERIFY(v.setValuesFromSpherical(0, 0, 5) == bsVector(0, 0, 5));
    QVERIFY(v.setValuesFromSpherical(0, kPi / 2, 5) == bsVector(5, 0, 0));
    QVERIFY(v.setValuesFromSpherical(kPi / 2, 0, 2) == bsVector(0, 2, 0));
    v.setValuesFromSpherical(0.3, -1.1, 4);
    // For arbitrary angles the length must equal the radius argument, here 4.
    QVERIFY(std::fabs(std::sqrt(bsVector::dotProduct(v, v)) - 4) < 1e-12);
}

void TestMathTypes::vectorLayoutAndIndex()
{
    bsVector v(1, 2, 3);
    // Converting to a pointer exposes x, y and z as three contiguous doubles, so p[0]..p[2] alias
    // the fields.
    const double* p = v;
    QCOMPARE(p[0], 1.0);
    QCOMPARE(p[2], 3.0);
    v[1] = 7;
    QCOMPARE(v.y, 7.0);
    double* q = v;
    q[2] = 9;
    QCOMPARE(v[2], 9.0);
    const bsVector c(4, 5, 6);
    QCOMPARE(c[0], 4.0);
}

void TestMathTypes::vectorStreams()
{
    std::ostringstream out;
    // Written in braces with commas and no spaces, and no separator between consecutive vectors.
    out << bsVector(0.5, 0, -1) << bsVector(1, 2.5, -3);
    QCOMPARE(QByteArray(out.str().c_str()), QByteArray("{0.5,0,-1}{1,2.5,-3}"));

    // Newlines and spaces both separate values, and 3e2 is read as 300; the reader prints one
    // prompt per component to std::cout.
    std::istringstream in("1.5 -2\n3e2");
    bsVector v;
    {
        CoutCapture capture;
        in >> v;
        QCOMPARE(QByteArray(capture.text.str().c_str()), QByteArray("x : \ny : \nz : "));
    }
    QVERIFY(same(v, bsVector(1.5, -2, 300)));
}

void TestMathTypes::vectorBadIndexAborts()
{
    QByteArray message;
    // Index 3 is past z and must abort; the text written to stderr is expected to contain "false".
    QVERIFY(abortsWith([] { bsVector v; v[3] = 1; }, &message));
    QVERIFY2(message.contains("false"), message.constData());
    QVERIFY(abortsWith([] { bsVector v; v[-1] = 1; }, &message));
    // A valid index must not abort, which shows that abortsWith does not report an abort for every
    // child.
    QVERIFY(!abortsWith([] { bsVector v; v[2] = 1; }, &message));
}

// ---------------------------------------------------------------- matrix

void TestMathTypes::matrixConstructionAndShared()
{
    // A default matrix holds 16 zeros.
    const bsMatrix zero;
    const double* p = zero;
    for (int i = 0; i < 16; ++i)
        QCOMPARE(p[i], 0.0);
    QCOMPARE(zero.getNormeSquared(), 0.0);

    const bsMatrix& id1 = bsMatrix::getIdentityMatrix();
    // Both shared matrices are returned by reference to one object, so the address is the same on
    // every call.
    QCOMPARE(&id1, &bsMatrix::getIdentityMatrix());
    QCOMPARE(&bsMatrix::getNullMatrix(), &bsMatrix::getNullMatrix());
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(id1(r, c), r == c ? 1.0 : 0.0);
            QCOMPARE(bsMatrix::getNullMatrix()(r, c), 0.0);
        }

    double values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = i;
    const bsMatrix m(values);
    // Column-major: index c*4 + r.
    QCOMPARE(m(1, 0), 1.0);
    // m(0, 1) reads values[1*4 + 0] = 4; data(2, 3) reads values[3*4 + 2] = 14.
    QCOMPARE(m(0, 1), 4.0);
    QCOMPARE(m.data(2, 3), 14.0);
    // getRow(1) takes the first three entries of row 1, values 1, 5 and 9; getColumn(2) takes
    // values 8, 9 and 10.
    QVERIFY(same(m.getRow(1), bsVector(1, 5, 9)));
    QVERIFY(same(m.getColumn(2), bsVector(8, 9, 10)));
    bsMatrix copy(m);
    QVERIFY(copy == m);
    bsMatrix assigned;
    assigned = m;
    QCOMPARE(assigned(3, 3), 15.0);

    // A scalar constructor fills all 16 entries; setIdentity and setNull return the matrix, so
    // their results can be compared in place.
    bsMatrix all(2.5);
    QCOMPARE(all(3, 1), 2.5);
    QVERIFY(all.setIdentity() == bsMatrix::getIdentityMatrix());
    QVERIFY(all.setNull() == bsMatrix::getNullMatrix());
}

void TestMathTypes::matrixTranslationColumn()
{
    bsMatrix m;
    m.setIdentity();
    // The fourth argument goes to row 3, so storage indices 12..15 hold (1, 2, 3, 1).
    m.setColumn(3, bsVector(1, 2, 3), 1.0);
    const double* p = m;
    QCOMPARE(p[12], 1.0);
    QCOMPARE(p[13], 2.0);
    QCOMPARE(p[14], 3.0);
    QCOMPARE(p[15], 1.0);
    QVERIFY(same(m.getColumn(3), bsVector(1, 2, 3)));
    // A point is multiplied as if it had w = 1, so the origin lands on the translation.
    QVERIFY(same(m * bsVector(0, 0, 0), bsVector(1, 2, 3)));
    QVERIFY(bsMatrix().translation(1, 2, 3) == m);
    QVERIFY(bsMatrix().translation(bsVector(1, 2, 3)) == m);

    bsMatrix r;
    // setRow writes r(2, 0..3); with column-major storage, r(2, 3) is at index 3*4 + 2 = 14.
    r.setRow(2, bsVector(7, 8, 9), 10);
    QCOMPARE(r(2, 0), 7.0);
    QCOMPARE(r(2, 3), 10.0);
    QCOMPARE(p[2], 0.0);
    const double* pr = r;
    QCOMPARE(pr[14], 10.0);
}

void TestMathTypes::matrixPointTransform_data()
{
    QTest::addColumn<bsMatrix>("m");
    QTest::addColumn<bsVector>("point");
    QTest::addColumn<bsVector>("expected");

    bsMatrix w2;
    w2.setIdentity();
    // With w = 2 the transformed point is divided by w: (2,4,6) becomes (1,2,3).
    w2(3, 3) = 2;
    QTest::newRow("w=2 divides") << w2 << bsVector(2, 4, 6) << bsVector(1, 2, 3);
    bsMatrix w0;
    w0.setIdentity();
    // With w = 0 no division takes place and the point comes back unchanged.
    w0(3, 3) = 0;
    QTest::newRow("w=0 undivided") << w0 << bsVector(2, 4, 6) << bsVector(2, 4, 6);
    QTest::newRow("rotationX(90)") << bsMatrix().rotationX(90) << bsVector(0, 1, 0) << bsVector(0, 0, 1);
    QTest::newRow("rotationY(90)") << bsMatrix().rotationY(90) << bsVector(0, 0, 1) << bsVector(1, 0, 0);
    QTest::newRow("rotationZ(90)") << bsMatrix().rotationZ(90) << bsVector(1, 0, 0) << bsVector(0, 1, 0);
    // rotation(angle, axis) turns the opposite way from rotationZ: x goes to -y instead of y.
    QTest::newRow("rotation(90, z) turns the other way")
        << bsMatrix().rotation(90, bsVector(0, 0, 1)) << bsVector(1, 0, 0) << bsVector(0, -1, 0);
    QTest::newRow("rotation(90, x)") << bsMatrix().rotation(90, bsVector(1, 0, 0)) << bsVector(0, 1, 0)
                                     << bsVector(0, 0, -1);
    QTest::newRow("scaling") << bsMatrix().scaling(2, 3, 4) << bsVector(1, 1, 1) << bsVector(2, 3, 4);
    QTest::newRow("scaling vector") << bsMatrix().scaling(bsVector(-1, 1, 0.5)) << bsVector(2, 2, 2)
                                    << bsVector(-2, 2, 1);
    QTest::newRow("pose") << pose(90, bsVector(10, 20, 30)) << bsVector(1, 0, 0) << bsVector(10, 21, 30);
}

void TestMathTypes::matrixPointTransform()
{
    QFETCH(bsMatrix, m);
    QFETCH(bsVector, point);
    QFETCH(bsVector, expected);
    // QCOMPARE goes through the tolerant bsVector ==, which absorbs cos(90 degrees) not being
    // exactly 0.
    QCOMPARE(m * point, expected);
}

void TestMathTypes::matrixProductOrder()
{
    // B acts first on a point in A*B.
    const bsMatrix a = bsMatrix().rotationZ(90);
    const bsMatrix b = bsMatrix().translation(1, 0, 0);
    // The origin is first moved to (1,0,0) by b, then turned 90 degrees to (0,1,0); in b*a the
    // rotation leaves the origin in place and only the translation shows.
    QCOMPARE((a * b) * bsVector(0, 0, 0), bsVector(0, 1, 0));
    QCOMPARE((b * a) * bsVector(0, 0, 0), bsVector(1, 0, 0));
    bsMatrix c = a;
    // *= multiplies on the right, c = c * b.
    c *= b;
    QCOMPARE(c, a * b);
    // Element check of a non-trivial product.
    double va[16], vb[16];
    for (int i = 0; i < 16; ++i) {
        // va holds 1..16 and vb 16..1 in column-major order, so no entry of the product is
        // trivially zero.
        va[i] = i + 1;
        vb[i] = 16 - i;
    }
    const bsMatrix ma(va), mb(vb);
    const bsMatrix p = ma * mb;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += ma(i, k) * mb(k, j);
            // Every expected element is rebuilt as the row-by-column sum read through operator(),
            // independent of the storage order.
            QCOMPARE(p(i, j), sum);
        }
    // Confirms at another angle that rotation about +z equals rotationZ with the angle negated.
    QCOMPARE(bsMatrix().rotation(37, bsVector(0, 0, 1)), bsMatrix().rotationZ(-37));
}

void TestMathTypes::matrixFastInvert_data()
{
    QTest::addColumn<bsMatrix>("m");
    QTest::newRow("translation") << bsMatrix().translation(1, 2, 3);
    QTest::newRow("rotZ(30)+t") << pose(30, bsVector(1, 2, 3));
    // Every row is a rotation plus a translation; fastInvert is only exercised on matrices of this
    // rigid kind.
    QTest::newRow("rotX+rotY+t") << [] {
        bsMatrix m = bsMatrix().rotationX(40) * bsMatrix().rotationY(-75);
        m.setColumn(3, bsVector(-120.5, 33, 901.25), 1.0);
        return m;
    }();
    QTest::newRow("axis rotation") << [] {
        bsVector axis(1, 2, 2);
        axis.normalize();
        bsMatrix m = bsMatrix().rotation(123, axis);
        m.setColumn(3, bsVector(5, -6, 7), 1.0);
        return m;
    }();
}

void TestMathTypes::matrixFastInvert()
{
    QFETCH(bsMatrix, m);
    bsMatrix inPlace(m);
    inPlace.fastInvert();
    // The inverse has to work from both sides; QCOMPARE relies on the tolerant matrix ==.
    QCOMPARE(m * inPlace, bsMatrix::getIdentityMatrix());
    QCOMPARE(inPlace * m, bsMatrix::getIdentityMatrix());

    // out starts as all 9s, so the checks on the bottom row show that fastInvert writes every
    // entry, including (3,0) = 0 and (3,3) = 1.
    bsMatrix out(9.0);
    m.fastInvert(out);
    QCOMPARE(out, inPlace);
    QCOMPARE(out(3, 0), 0.0);
    QCOMPARE(out(3, 3), 1.0);

    bsMatrix g;
    // gaussInvert must agree with fastInvert on rigid matrices.
    m.gaussInvert(g);
    QCOMPARE(g, inPlace);
}

void TestMathTypes::matrixGaussInvert_data()
{
    QTest::addColumn<bsMatrix>("m");
    // (0,0) is 0: only a row exchange finds a pivot.
    QTest::newRow("zero first pivot") << pose(90, bsVector(4, 5, 6));
    QTest::newRow("scaling") << bsMatrix().scaling(2, 0.5, 4);
    // Entries are in column-major order; the same matrix is used in the determinant table, where
    // its value is -18.75.
    double general[16] = { 2, 1, 0, 0.5, 0, 3, 1, 0, 1, 0, 4, 0.25, 7, -2, 3, 1 };
    QTest::newRow("general") << bsMatrix(general);
    double permutation[16] = { 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1 };
    QTest::newRow("permutation") << bsMatrix(permutation);
}

void TestMathTypes::matrixGaussInvert()
{
    QFETCH(bsMatrix, m);
    bsMatrix inverse;
    m.gaussInvert(inverse);
    QCOMPARE(m * inverse, bsMatrix::getIdentityMatrix());
    QCOMPARE(inverse * m, bsMatrix::getIdentityMatrix());
    bsMatrix inPlace(m);
    inPlace.gaussInvert();
    // The in-place form must give the same matrix as the form that writes to an output argument.
    QCOMPARE(inPlace, inverse);
}

void TestMathTypes::matrixGaussInvertSingular()
{
    // Not reported: the result is simply not finite or huge.
    bsMatrix singular;
    singular.setIdentity();
    // Zeroing (2,2) of the identity leaves row and column 2 empty, so the determinant is 0.
    singular(2, 2) = 0;
    bsMatrix out;
    singular.gaussInvert(out);
    bool bad = false;
    const double* p = out;
    for (int i = 0; i < 16; ++i)
        bad = bad || !std::isfinite(p[i]) || std::fabs(p[i]) > 1e6;
    QVERIFY(bad);
}

void TestMathTypes::matrixEqualityTolerance()
{
    const bsMatrix a = pose(10, bsVector(1, 2, 3));
    bsMatrix b(a);
    // A change of 5e-8 in one entry is within the equality tolerance; 1e-7, even in (3,3), is not.
    b(1, 2) += 5e-8;
    QVERIFY(a == b);
    QVERIFY(!(a != b));
    b = a;
    b(3, 3) += 1e-7;
    QVERIFY(!(a == b));
    QVERIFY(a != b);
}

void TestMathTypes::matrixDeterminant_data()
{
    QTest::addColumn<bsMatrix>("m");
    QTest::addColumn<double>("expected");
    QTest::newRow("identity") << bsMatrix::getIdentityMatrix() << 1.0;
    // The determinant of a scaling is the product of its factors, 2*3*4 = 24, and a rigid
    // transform has 1.
    QTest::newRow("scaling 2 3 4") << bsMatrix().scaling(2, 3, 4) << 24.0;
    QTest::newRow("rotation") << pose(77, bsVector(3, 4, 5)) << 1.0;
    QTest::newRow("null") << bsMatrix() << 0.0;
    double swap[16] = { 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    QTest::newRow("row swap is -1") << bsMatrix(swap) << -1.0;
    double cycle[16] = { 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0 };
    // Four entries in a cycle form an odd permutation, so the determinant is -1 like a single
    // swap.
    QTest::newRow("4-cycle is -1") << bsMatrix(cycle) << -1.0;
    // Rows (1,2,0,0), (3,4,0,0), (0,0,5,6), (0,0,7,9): (4-6)*(45-42) = -6.
    double block[16] = { 1, 3, 0, 0, 2, 4, 0, 0, 0, 0, 5, 7, 0, 0, 6, 9 };
    QTest::newRow("block diagonal") << bsMatrix(block) << -6.0;
    // Checked by cofactor expansion by hand.
    double general[16] = { 2, 1, 0, 0.5, 0, 3, 1, 0, 1, 0, 4, 0.25, 7, -2, 3, 1 };
    QTest::newRow("general") << bsMatrix(general) << -18.75;
}

void TestMathTypes::matrixDeterminant()
{
    QFETCH(bsMatrix, m);
    QFETCH(double, expected);
    // 1e-9 allows for rounding in the elimination; a failure prints the value with 17 digits.
    QVERIFY2(std::fabs(m.getDeterminant() - expected) < 1e-9,
             QByteArray::number(m.getDeterminant(), 'g', 17).constData());
}

void TestMathTypes::matrixNorms()
{
    // The squared norm is the sum of squares of all 16 entries: identity 4, all ones 16.
    QCOMPARE(bsMatrix::getIdentityMatrix().getNormeSquared(), 4.0);
    QCOMPARE(bsMatrix(1.0).getNormeSquared(), 16.0);
    QCOMPARE(bsMatrix(1.0).getNorm(), 4.0);
    // translation(1,2,2) adds 1 + 4 + 4 to the four diagonal ones: 13, so the norm is sqrt 13.
    QCOMPARE(bsMatrix().translation(1, 2, 2).getNorm(), std::sqrt(13.0));
}

void TestMathTypes::matrixOrthonormal_data()
{
    QTest::addColumn<bsMatrix>("m");
    QTest::addColumn<bool>("orthonormal");
    QTest::newRow("rotation") << pose(33, bsVector(100, 0, 0)) << true;
    // 1.0004 squared is about 1.0008 and passes; 1.001 (about 1.002) and 0.9994 (about 0.9988)
    // fail, which places the length tolerance between these values.
    QTest::newRow("scaling 1.0004") << bsMatrix().scaling(1.0004, 1.0004, 1.0004) << true;
    QTest::newRow("scaling 1.001") << bsMatrix().scaling(1.001, 1, 1) << false;
    QTest::newRow("scaling 0.9994") << bsMatrix().scaling(1, 0.9994, 1) << false;
    QTest::newRow("null") << bsMatrix() << false;
    // Lengths only: a shear whose rows and columns all have unit length.
    double shear[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    bsMatrix s(shear);
    s(0, 0) = std::sqrt(0.5);
    s(0, 1) = std::sqrt(0.5);
    s(1, 0) = std::sqrt(0.5);
    s(1, 1) = std::sqrt(0.5);
    // Rows 0 and 1 are both (sqrt 0.5, sqrt 0.5) and so parallel, yet every length is 1 and the
    // matrix is expected to count as orthonormal.
    QTest::newRow("not orthogonal but unit lengths") << s << true;
}

void TestMathTypes::matrixOrthonormal()
{
    QFETCH(bsMatrix, m);
    QFETCH(bool, orthonormal);
    QCOMPARE(m.isOrthonormal(), orthonormal);
}

void TestMathTypes::matrixArithmeticAndTranspose()
{
    double v[16];
    for (int i = 0; i < 16; ++i)
        v[i] = i;
    const bsMatrix a(v);
    const bsMatrix one(1.0);
    // a(2, 1) is v[1*4 + 2] = 6, so adding the all-ones matrix gives 7 and subtracting it gives 5.
    QCOMPARE((a + one)(2, 1), 7.0);
    QCOMPARE((a - one)(2, 1), 5.0);
    QCOMPARE((a * 2.0)(3, 3), 30.0);
    QCOMPARE((a / 2.0)(1, 0), 0.5);
    QCOMPARE((-a)(1, 0), -1.0);
    bsMatrix b(a);
    b += one;
    b -= one;
    b *= 3.0;
    b /= 3.0;
    // The compound operators round-trip back to a within the tolerant ==.
    QCOMPARE(b, a);

    bsMatrix t;
    a.getTranspose(t);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            QCOMPARE(t(r, c), a(c, r));
    bsMatrix inPlace(a);
    // transpose works in place and returns the matrix.
    QCOMPARE(inPlace.transpose(), t);
}

void TestMathTypes::matrixStreams()
{
    std::ostringstream out;
    out << bsMatrix::getIdentityMatrix();
    // One bracketed row per line with a tab after every value, the last one included.
    QCOMPARE(QByteArray(out.str().c_str()),
             QByteArray("[1\t0\t0\t0\t]\n[0\t1\t0\t0\t]\n[0\t0\t1\t0\t]\n[0\t0\t0\t1\t]\n"));

    // The reader fills row 0 first, unlike the array constructor, which fills column 0 first;
    // hence m(0,1) = 2 and m(1,0) = 5.
    std::istringstream in("1 2 3 4\n5 6 7 8\n9 10 11 12\n13 14 15 16");
    bsMatrix m;
    {
        CoutCapture capture;
        in >> m;
        // One prompt line per row, naming the four values to enter.
        QCOMPARE(QByteArray(capture.text.str().c_str()),
                 QByteArray("? a0 b0 c0 d0 : ? a1 b1 c1 d1 : ? a2 b2 c2 d2 : ? a3 b3 c3 d3 : "));
    }
    // Read row by row.
    QCOMPARE(m(0, 1), 2.0);
    QCOMPARE(m(1, 0), 5.0);
    QCOMPARE(m(3, 3), 16.0);
}

void TestMathTypes::matrixProgrammingErrorsAbort_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QByteArray>("expression");
    // Each row is expected to print the asserted expression: an index must lie in 0..3, and a
    // matrix must not be assigned to itself.
    QTest::newRow("setRow(4)") << 0 << QByteArray("n>=0 && n<4");
    QTest::newRow("getColumn(-1)") << 1 << QByteArray("n>=0 && n<4");
    QTest::newRow("setColumn(7)") << 2 << QByteArray("n>=0 && n<4");
    QTest::newRow("getRow(4)") << 3 << QByteArray("n>=0 && n<4");
    QTest::newRow("self-assignment") << 4 << QByteArray("&m != this");
}

void TestMathTypes::matrixProgrammingErrorsAbort()
{
    QFETCH(int, which);
    QFETCH(QByteArray, expression);
    QByteArray message;
    // The lambda captures which by value and runs in the child process, so the abort ends only the
    // child.
    const bool aborted = abortsWith(
        [which] {
            bsMatrix m;
            // Assigning through a pointer performs m = m at run time.
            bsMatrix* alias = &m;
            switch (which) {
            case 0: m.setRow(4, bsVector(), 0); break;
            case 1: m.getColumn(-1); break;
            case 2: m.setColumn(7, bsVector(), 0); break;
            case 3: m.getRow(4); break;
            case 4: m = *alias; break;
            }
        },
        &message);
    QVERIFY(aborted);
    QVERIFY2(message.contains(expression), message.constData());
}

// ---------------------------------------------------------------- quaternion

void TestMathTypes::quaternionFromAxis()
{
    const double h = std::sqrt(0.5);
    // Angles are in degrees: 90 about z gives (0, 0, sin 45, cos 45) = (0, 0, h, h), and toMatrix
    // matches rotationZ(90), not rotation(90, z).
    const bsQuaternion q(90, bsVector(0, 0, 1));
    QVERIFY2(close(q, bsQuaternion(0, 0, h, h)), QTest::toString(q));
    QCOMPARE(q.toMatrix(), bsMatrix().rotationZ(90));
    // The axis is normalised on a copy.
    bsVector axis(0, 0, 5);
    bsQuaternion q5;
    q5.fromAxis(90, axis);
    QVERIFY(close(q5, q));
    // The axis passed in must keep its length of 5.
    QVERIFY(same(axis, bsVector(0, 0, 5)));
    QCOMPARE(bsQuaternion(-40, bsVector(1, 0, 0)).toMatrix(), bsMatrix().rotationX(-40));
    QCOMPARE(bsQuaternion(65, bsVector(0, 1, 0)).toMatrix(), bsMatrix().rotationY(65));
    // Null axis: (0, 0, 0, cos h) normalised.
    QVERIFY(close(bsQuaternion(90, bsVector(0, 0, 0)), bsQuaternion(0, 0, 0, 1)));
    // 270 degrees gives w = cos 135 = -h, which normalises to -1 with the sign kept.
    QVERIFY(close(bsQuaternion(270, bsVector(0, 0, 0)), bsQuaternion(0, 0, 0, -1)));
    // cos 90 is only about 6e-17, a length below the normalisation bound, so the result is the
    // identity.
    QVERIFY(close(bsQuaternion(180, bsVector(0, 0, 0)), bsQuaternion(0, 0, 0, 1)));
    // The default quaternion is exactly the identity (0, 0, 0, 1).
    QVERIFY(close(bsQuaternion(), bsQuaternion(0, 0, 0, 1), 0));
    // Stored unchanged, not normalised.
    QVERIFY(close(bsQuaternion(1, 2, 3, 4), bsQuaternion(1, 2, 3, 4), 0));
}

void TestMathTypes::quaternionFromMatrixCases_data()
{
    QTest::addColumn<bsMatrix>("m");
    QTest::addColumn<bsQuaternion>("expected");
    const double h = std::sqrt(0.5);
    // A plain 90-degree turn has a positive trace; each half turn below has a trace of -1 and
    // differs in which diagonal entries are largest.
    QTest::newRow("case 1: trace test") << bsMatrix().rotationZ(90) << bsQuaternion(0, 0, h, h);
    QTest::newRow("case 2: 180 about x") << bsMatrix().rotationX(180) << bsQuaternion(1, 0, 0, 0);
    QTest::newRow("case 3: 180 about y") << bsMatrix().rotationY(180) << bsQuaternion(0, 1, 0, 0);
    QTest::newRow("case 4: 180 about z") << bsMatrix().rotationZ(180) << bsQuaternion(0, 0, 1, 0);
    bsVector d(1, 1, 0);
    d.normalize();
    // For 180 about (h, h, 0) the diagonal is (0, 0, -1), so the x and y entries tie.
    QTest::newRow("case 4: 180 about x+y") << bsMatrix().rotation(180, d) << bsQuaternion(h, h, 0, 0);
    // A half turn as computed from two directions: the trace rounds to just
    // above -1.
    bsMatrix rounded;
    rounded.setIdentity();
    rounded.setColumn(0, bsVector(-0.70710678118654746, -0.70710678118654746, 0), 0);
    rounded.setColumn(1, bsVector(-0.70710678118654757, 0.70710678118654757, 0), 0);
    rounded.setColumn(2, bsVector(0, 0, -1), 0);
    QTest::newRow("rounded half turn") << rounded << bsQuaternion(0.38268343236508978, -0.92387953251128674, 0, 0);
}

void TestMathTypes::quaternionFromMatrixCases()
{
    QFETCH(bsMatrix, m);
    QFETCH(bsQuaternion, expected);
    bsQuaternion q;
    q.fromMatrix(m);
    // q and -q stand for the same rotation, so either sign is accepted; the matrix comparison that
    // follows checks the rotation itself.
    QVERIFY2(close(q, expected) || close(q, bsQuaternion(-expected.x, -expected.y, -expected.z, -expected.w)),
             QTest::toString(q));
    QCOMPARE(q.toMatrix(), m);
}

void TestMathTypes::quaternionMatrixRoundTrip_data()
{
    QTest::addColumn<bsQuaternion>("q");
    QTest::addColumn<bsQuaternion>("expected");
    // fromMatrix is expected to return the sign with w > 0, so -identity and the negated general
    // row come back positive.
    QTest::newRow("-identity comes back positive") << bsQuaternion(0, 0, 0, -1) << bsQuaternion(0, 0, 0, 1);
    const bsQuaternion q(0.1, 0.2, 0.3, std::sqrt(0.86));
    QTest::newRow("general") << q << q;
    QTest::newRow("general negated") << bsQuaternion(-q.x, -q.y, -q.z, -q.w) << q;
    bsQuaternion r(0.7, -0.1, 0.2, 0.05);
    r.normalize();
    QTest::newRow("small w") << r << r;
}

void TestMathTypes::quaternionMatrixRoundTrip()
{
    QFETCH(bsQuaternion, q);
    QFETCH(bsQuaternion, expected);
    bsMatrix m;
    q.toMatrix(m);
    QVERIFY(m.isOrthonormal());
    // The matrix of a unit quaternion must be orthonormal with determinant 1, not -1.
    QVERIFY(std::fabs(m.getDeterminant() - 1) < 1e-12);
    bsQuaternion back;
    back.fromMatrix(m);
    QVERIFY2(close(back, expected), QTest::toString(back));
}

void TestMathTypes::quaternionNormalize_data()
{
    QTest::addColumn<bsQuaternion>("q");
    QTest::addColumn<bsQuaternion>("expected");
    // A null or very short quaternion (length 5e-8) becomes the identity instead of being divided
    // by its length.
    QTest::newRow("null becomes identity") << bsQuaternion(0, 0, 0, 0) << bsQuaternion(0, 0, 0, 1);
    QTest::newRow("tiny becomes identity") << bsQuaternion(0, 5e-8, 0, 0) << bsQuaternion(0, 0, 0, 1);
    QTest::newRow("(0,0,0,2)") << bsQuaternion(0, 0, 0, 2) << bsQuaternion(0, 0, 0, 1);
    QTest::newRow("(1,1,1,1)") << bsQuaternion(1, 1, 1, 1) << bsQuaternion(0.5, 0.5, 0.5, 0.5);
    // Normalising keeps the sign: (0,0,0,-3) gives -1, not +1.
    QTest::newRow("negative w kept") << bsQuaternion(0, 0, 0, -3) << bsQuaternion(0, 0, 0, -1);
}

void TestMathTypes::quaternionNormalize()
{
    QFETCH(bsQuaternion, q);
    QFETCH(bsQuaternion, expected);
    q.normalize();
    QVERIFY2(close(q, expected, 1e-15), QTest::toString(q));
}

void TestMathTypes::quaternionProduct()
{
    const bsQuaternion a(0, 0, 0.7071, 0.7071);
    // 0.7071 only approximates h, so the squared 90-degree turn, a 180 turn about z, is checked at
    // 1e-4.
    QVERIFY(close(a * a, bsQuaternion(0, 0, 1, 0), 1e-4));

    // The product composes like the matrices: b acts first.
    const bsQuaternion p(37, bsVector(1, 2, 3));
    const bsQuaternion q(-120, bsVector(-2, 0.5, 1));
    // Quaternion products compose in the same order as the matrix products, the right factor
    // acting first.
    QCOMPARE((p * q).toMatrix(), p.toMatrix() * q.toMatrix());
    QCOMPARE((q * p).toMatrix(), q.toMatrix() * p.toMatrix());
    bsQuaternion r = p;
    r *= q;
    QVERIFY(close(r, p * q, 1e-15));
    // Normalised result even from non-unit factors.
    const bsQuaternion big = bsQuaternion(0, 0, 0, 2) * bsQuaternion(0, 0, 0, 3);
    QVERIFY(close(big, bsQuaternion(0, 0, 0, 1)));
    bsQuaternion self = p;
    // Squaring in place must read both factors before writing, as with the vector ^=.
    self *= self;
    QCOMPARE(self.toMatrix(), p.toMatrix() * p.toMatrix());
}

void TestMathTypes::quaternionSlerp()
{
    const bsQuaternion id;
    const bsQuaternion z90(90, bsVector(0, 0, 1));
    bsQuaternion s;
    // slerp writes the result into s and returns it, which the next checks use; halfway from the
    // identity to 90 about z is 45 about z.
    s.slerp(id, z90, 0.5);
    QVERIFY2(close(s, bsQuaternion(45, bsVector(0, 0, 1))), QTest::toString(s));
    QVERIFY(close(s.slerp(id, z90, 0), id));
    QVERIFY(close(s.slerp(id, z90, 1), z90));
    for (double t : { 0.0, 0.3, 1.0, 2.0 })
        QVERIFY(close(s.slerp(id, id, t), id));

    // c < 0: no short-way flip.
    const bsQuaternion neg(0, 0, -z90.z, -z90.w);
    s.slerp(id, neg, 0.5);
    // neg is z90 with its sign flipped; its dot product with the identity is negative, and the
    // path goes the long way round, to 135 degrees.
    QVERIFY(close(s, bsQuaternion(135, bsVector(0, 0, -1))) || close(s, bsQuaternion(-135, bsVector(0, 0, 1))));

    // Opposite quaternions go through the perpendicular one.
    const bsQuaternion a(30, bsVector(1, 0, 0));
    const bsQuaternion opposite(-a.x, -a.y, -a.z, -a.w);
    QVERIFY(close(s.slerp(a, opposite, 0), a));
    // (-a.y, a.x, -a.w, a.z) has a dot product of 0 with a, so at t = 1 the result is the
    // perpendicular quaternion rather than the opposite one.
    QVERIFY(close(s.slerp(a, opposite, 1), bsQuaternion(-a.y, a.x, -a.w, a.z)));
    s.slerp(a, opposite, 0.5);
    // Halfway along this path the result must still have unit length.
    QVERIFY(std::fabs(s.x * s.x + s.y * s.y + s.z * s.z + s.w * s.w - 1) < 1e-12);
}

void TestMathTypes::quaternionStreams()
{
    std::ostringstream out;
    out << bsQuaternion() << bsQuaternion(0.5, -1, 2, 0);
    // Braces with ", " between values, w last; the default quaternion prints as the identity.
    QCOMPARE(QByteArray(out.str().c_str()), QByteArray("{0, 0, 0, 1}{0.5, -1, 2, 0}"));
    std::istringstream in("1 2 3 4");
    bsQuaternion q;
    {
        CoutCapture capture;
        in >> q;
        QCOMPARE(QByteArray(capture.text.str().c_str()), QByteArray("x : \ny : \nz : \nw : "));
    }
    QVERIFY(close(q, bsQuaternion(1, 2, 3, 4), 0));
}

void TestMathTypes::frameCopyAndConstruction()
{
    bsFrame reference;
    // Built with (0,0,0,-1), the frame's copies are expected to hold (0,0,0,1), the same rotation
    // with the opposite sign.
    const bsFrame f(bsVector(1.25, -2, 3e3), bsQuaternion(0, 0, 0, -1), &reference);
    const bsFrame copy(f);
    QVERIFY(close(copy.orientation, bsQuaternion(0, 0, 0, 1)));
    QVERIFY(same(copy.position, f.position));
    // The copy points to the same reference frame object; the reference frame itself is not
    // copied.
    QCOMPARE(copy.getReferenceFrame(), &reference);

    bsFrame assigned;
    assigned = f;
    QVERIFY(close(assigned.orientation, bsQuaternion(0, 0, 0, 1)));
    QVERIFY(same(assigned.position, f.position));
    QCOMPARE(assigned.referenceFrame, &reference);

    // Assigning a frame to itself is harmless.
    bsFrame self(bsVector(4, 5, 6), bsQuaternion(50, bsVector(0, 1, 0)), &reference);
    bsFrame* alias = &self;
    self = *alias;
    QVERIFY(same(self.position, bsVector(4, 5, 6)));
    QVERIFY(close(self.orientation, bsQuaternion(50, bsVector(0, 1, 0))));
    QCOMPARE(self.referenceFrame, &reference);

    const bsMatrix m = pose(90, bsVector(7, 8, 9));
    // Position is taken from column 3 of the matrix and orientation from its rotation part; no
    // reference frame is set.
    const bsFrame fromMatrix(m, nullptr);
    QVERIFY(same(fromMatrix.position, bsVector(7, 8, 9)));
    QVERIFY(close(fromMatrix.orientation, bsQuaternion(90, bsVector(0, 0, 1))));
    QVERIFY(fromMatrix.getReferenceFrame() == nullptr);

    const bsFrame plain;
    QVERIFY(same(plain.position, bsVector()));
    // A default frame is at the origin with the exact identity orientation and no reference frame.
    QVERIFY(close(plain.orientation, bsQuaternion(), 0));
    QVERIFY(plain.referenceFrame == nullptr);
}

void TestMathTypes::frameLoops()
{
    bsFrame a, b, c;
    // isCreatingLoop is true when the candidate's chain of reference frames reaches this frame;
    // null has no chain.
    QVERIFY(!a.isCreatingLoop(nullptr));
    b.setReferenceFrame(&a);
    QVERIFY(a.isCreatingLoop(&b));
    QVERIFY(!b.isCreatingLoop(&a));
    c.setReferenceFrame(&b);
    // The chain c to b to a reaches a, so making c the reference of a would close a cycle.
    QVERIFY(a.isCreatingLoop(&c));
    QVERIFY(!c.isCreatingLoop(&a));
    // The candidate itself is not compared.
    QVERIFY(!a.isCreatingLoop(&a));
}

// Generates main without a QApplication; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_APPLESS_MAIN(TestMathTypes)
#include "tst_mathtypes.moc"
