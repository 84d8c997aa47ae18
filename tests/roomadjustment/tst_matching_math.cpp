// The least-squares matching, the evaluation report and the reference-point
// file rules, headless.
#include "MatchingEvaluation.h"
#include "ReferencePointFile.h"
#include "TipMeasurement.h"
#include "trafo3d.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "../../bench/AllocationCounter.h"

namespace {

using Points = std::vector<bsVector>;

// Turns p about the z axis by the given degrees, counter-clockwise seen from +z, then adds the
// shift; z only moves by shift.z. For example (10, 20, 30) at 30 degrees with shift (100, 0, 0)
// gives about (98.66, 22.32, 30).
bsVector rotZShift(const bsVector &p, double degrees, const bsVector &shift)
{
    const double a = degrees * M_PI / 180.0;
    return bsVector(std::cos(a) * p.x - std::sin(a) * p.y + shift.x, std::sin(a) * p.x + std::cos(a) * p.y + shift.y,
                    p.z + shift.z);
}

// Reference points without a zero coordinate, so that no report value reads -0.00.
const Points kReference{{10, 20, 30}, {110, 25, 35}, {40, 150, 20}, {70, 60, 120}, {-50, 80, 90}};

// Gives an exact rigid image of ref, turned 30 degrees about z and moved 100 along x, so a correct
// matching finds a residual near zero.
Points turned(const Points &ref)
{
    Points out;
    for (const bsVector &p : ref)
        out.push_back(rotZShift(p, 30.0, bsVector(100, 0, 0)));
    return out;
}

// Euclidean distance, used to check mapped reference points against measured ones.
double dist(const bsVector &a, const bsVector &b)
{
    const bsVector d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

} // namespace

class TestMatchingMath : public QObject
{
    Q_OBJECT
private slots:
    // Each slot with a matching *_data slot runs once per row added there; QtTest fetches that
    // row's columns by name with QFETCH.
    void solver_data();
    void solver();
    void frameFailures();
    void turnedAndShifted();
    void shuffledIsFound();
    void squareTie();
    void collinearFirstThree();
    void countsRefused_data();
    void countsRefused();
    void refinementEndsEarly();
    void refinementBounds();
    void numberText_data();
    void numberText();
    void txtExtension_data();
    void txtExtension();
    void fileLayouts_data();
    void fileLayouts();
    void savedBytes();
    void roundTrip();
    void tipLines();
    void tipButtonEdges();
    void tipHeldForAnHour();
};

// Rows give an m by n matrix A read row by row, the right-hand side b, the expected return code,
// the expected solution and the expected residual; x stays empty where a failure code is expected.
void TestMatchingMath::solver_data()
{
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("n");
    QTest::addColumn<QVector<double>>("A");
    QTest::addColumn<QVector<double>>("b");
    QTest::addColumn<int>("code");
    QTest::addColumn<QVector<double>>("x");
    // The residual is the root of the summed squared row errors: for the line fit the errors are
    // -1/6, 1/3 and -1/6, their squares sum to 1/6, so the expected residual is sqrt(1/6).
    QTest::addColumn<double>("residual");
    // Two equations in three unknowns cannot fix a solution; the solver is expected to answer -2.
    QTest::newRow("fewer rows than unknowns") << 2 << 3 << QVector<double>{1, 0, 0, 0, 1, 0} << QVector<double>{1, 2}
                                              << -2 << QVector<double>{} << 0.0;
    // The second column is all zeros, so the second unknown is undetermined and -2 is expected as
    // well.
    QTest::newRow("zero column") << 3 << 2 << QVector<double>{1, 0, 2, 0, 3, 0} << QVector<double>{1, 2, 3} << -2
                                 << QVector<double>{} << 0.0;
    // Twelve rows of all ones for eleven unknowns; here -1 is expected, a different code from the
    // rank failures.
    QTest::newRow("eleven unknowns") << 12 << 11 << QVector<double>(132, 1.0) << QVector<double>(12, 1.0) << -1
                                     << QVector<double>{} << 0.0;
    // 2x + y = 5, x - y + z = 0, 3y + 2z = 13: x = 1, y = 3, z = 2.
    QTest::newRow("square") << 3 << 3 << QVector<double>{2, 1, 0, 1, -1, 1, 0, 3, 2} << QVector<double>{5, 0, 13}
                            << 0 << QVector<double>{1, 3, 2} << 0.0;
    // A line through (0, 1), (1, 2), (2, 2): y = 7/6 + x/2, residual sqrt(1/6).
    QTest::newRow("line fit") << 3 << 2 << QVector<double>{1, 0, 1, 1, 1, 2} << QVector<double>{1, 2, 2} << 0
                              << QVector<double>{7.0 / 6.0, 0.5} << std::sqrt(1.0 / 6.0);
}

void TestMatchingMath::solver()
{
    QFETCH(int, m);
    QFETCH(int, n);
    QFETCH(QVector<double>, A);
    QFETCH(QVector<double>, b);
    QFETCH(int, code);
    QFETCH(QVector<double>, x);
    QFETCH(double, residual);
    // Eleven slots are enough for every row's n; zero-filled so unread entries have a known value.
    double out[11] = {0};
    double r = -1.0;
    // Arguments go solution first, then right-hand side, matrix, rows, columns and the residual's
    // address.
    QCOMPARE(linear_lsq_solve(out, b.data(), A.data(), m, n, &r), code);
    // On a failure code only the code is compared; the empty x column has nothing to check.
    if (code != 0)
        return;
    for (int i = 0; i < n; ++i)
        QVERIFY2(std::fabs(out[i] - x[i]) < 1e-12, qPrintable(QString::number(out[i], 'g', 17)));
    QVERIFY(std::fabs(r - residual) < 1e-12);
}

// trafo3d_3trafo builds a 4x4 frame transform from three points in each of two triples; a triple
// whose first two points coincide, or whose three points lie on one line, makes it return -1 from
// either side.
void TestMatchingMath::frameFailures()
{
    double T[4][4];
    double good[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    double same[3][3] = {{5, 5, 5}, {5, 5, 5}, {0, 1, 0}};
    double line[3][3] = {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}};
    QCOMPARE(trafo3d_3trafo(T, same, good), -1);
    QCOMPARE(trafo3d_3trafo(T, good, same), -1);
    QCOMPARE(trafo3d_3trafo(T, line, good), -1);
    QCOMPARE(trafo3d_3trafo(T, good, line), -1);
    // The same triple on both sides must give the identity matrix.
    QCOMPARE(trafo3d_3trafo(T, good, good), 0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            QCOMPARE(T[r][c] + 1.0, (r == c ? 1.0 : 0.0) + 1.0);
}

void TestMatchingMath::turnedAndShifted()
{
    const Points measured = turned(kReference);
    // The third argument true keeps the given pairing, measured point i for reference point i.
    const MatchingResult r = evaluateMatching(kReference, measured, true);
    QVERIFY2(r.valid, qPrintable(r.text));
    QVERIFY(r.residual < 1e-9);
    // The matrix maps reference coordinates into the room, where they were measured.
    for (size_t i = 0; i < kReference.size(); ++i)
        QVERIFY(dist(r.matrix * kReference[i], measured[i]) < 1e-9);
    // The report has a header, a residual line, one line per point and a unit footer: 2 + 5 + 1 =
    // 8 lines here.
    QStringList lines = r.text.split('\n');
    QCOMPARE(lines.size(), 2 + int(kReference.size()) + 1);
    QCOMPARE(lines[0], QStringLiteral("Transformation evaluation report :"));
    QVERIFY(lines[1].startsWith(QStringLiteral("Residual error : ")));
    // Each point line shows the reference coordinates with two decimals and the distance after
    // mapping.
    QCOMPARE(lines[2], QStringLiteral(" Point 1 -> 1 : (10.00, 20.00, 30.00) ; distance to reference point = 0.00"));
    QCOMPARE(lines[6], QStringLiteral(" Point 5 -> 5 : (-50.00, 80.00, 90.00) ; distance to reference point = 0.00"));
    QCOMPARE(lines.last(), QStringLiteral("All values are in [mm]"));
    // The same with the search: the identity is found.
    const MatchingResult s = evaluateMatching(kReference, measured, false);
    // Compares the reports from the first point line on, leaving out the header and the residual
    // line.
    QCOMPARE(s.text.section('\n', 2), r.text.section('\n', 2));
    // assignment[i] is the measured index paired with reference point i; the search must find the
    // identity here.
    QCOMPARE(s.assignment, (std::vector<int>{0, 1, 2, 3, 4}));
}

void TestMatchingMath::shuffledIsFound()
{
    const Points measured = turned(kReference);
    const std::vector<int> order{3, 0, 4, 1, 2};   // measured point k is reference point order[k]
    Points shuffled(measured.size());
    for (size_t k = 0; k < order.size(); ++k)
        shuffled[k] = measured[size_t(order[k])];
    const MatchingResult r = evaluateMatching(kReference, shuffled, false);
    QVERIFY2(r.valid, qPrintable(r.text));
    // The assignment inverts order: reference 0 sits at measured 1, reference 1 at 3, reference 2
    // at 4, reference 3 at 0 and reference 4 at 2, giving {1, 3, 4, 0, 2}.
    QCOMPARE(r.assignment, (std::vector<int>{1, 3, 4, 0, 2}));
    // Point numbers in the report are one-based: reference 1 paired with measured 2, which is
    // index 1.
    QVERIFY(r.text.contains(QStringLiteral("\n Point 1 -> 2 : (10.00, 20.00, 30.00) ; distance to reference point = 0.00\n")));
    QVERIFY(r.text.contains(QStringLiteral("\n Point 4 -> 1 : (70.00, 60.00, 120.00) ; distance to reference point = 0.00\n")));
    // In the given order the points do not fit.
    const MatchingResult fixed = evaluateMatching(kReference, shuffled, true);
    // Kept in the shuffled order the pairs are either refused or leave a residual far above zero.
    QVERIFY(!fixed.valid || fixed.residual > 10.0);
}

// A square fits onto its turned image under several orderings of its corners, each with a residual
// near zero, so the tie rule alone decides which assignment is kept.
void TestMatchingMath::squareTie()
{
    const Points square{{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
    Points measured;
    for (int k : {2, 3, 0, 1})
        measured.push_back(rotZShift(square[size_t(k)], 30.0, bsVector(5, 6, 7)));
    const MatchingResult r = evaluateMatching(square, measured, false);
    QVERIFY2(r.valid, qPrintable(r.text));
    QVERIFY(r.residual < 1e-6);
    // The kept assignment follows the rule: the first fit, replaced only by a
    // residual below the best one rounded to single precision.
    std::vector<int> a{0, 1, 2, 3}, expected;
    // The best residual is stored as float, so only a drop below its single-precision rounding
    // replaces the kept fit.
    float best = 0.0f;
    // Walks all 24 orderings of the measured points in lexicographic order from the identity; the
    // reference points P stay in their order.
    do {
        double P[4][3], Q[4][3], T[4][4], res = 0.0;
        for (int i = 0; i < 4; ++i)
            for (int c = 0; c < 3; ++c) {
                P[i][c] = square[size_t(i)][c];
                Q[i][c] = measured[size_t(a[size_t(i)])][c];
            }
        // A continue inside do-while still evaluates the loop condition, so next_permutation
        // advances past orderings whose frame or refinement fails.
        if (trafo3d_3trafo(T, P, Q) != 0 || trafo3d_opttrafo(T, P, Q, 4, &res) != 0)
            continue;
        // Strictly below: an equal or nearly equal later residual keeps the earlier ordering.
        if (expected.empty() || res < double(best)) {
            expected = a;
            best = float(res);
        }
    } while (std::next_permutation(a.begin(), a.end()));
    // The evaluation must have kept exactly the ordering this replay selects.
    QCOMPARE(r.assignment, expected);
    for (size_t i = 0; i < 4; ++i)
        QVERIFY(dist(r.matrix * square[i], measured[size_t(r.assignment[i])]) < 1e-6);
}

// The first three reference points lie on the x axis; the search only reorders measured points, so
// every ordering still builds its frame from those three and fails.
void TestMatchingMath::collinearFirstThree()
{
    const Points ref{{0, 0, 0}, {50, 0, 0}, {100, 0, 0}, {0, 100, 0}};
    const Points measured = turned(ref);
    QCOMPARE(evaluateMatching(ref, measured, true).text,
             QStringLiteral("Error when calculating matching transformation (trafo3d_3trafo) : -1"));
    QCOMPARE(evaluateMatching(ref, measured, false).text, QStringLiteral("No valid permutation to match transformation."));
}

// Rows cover the count limits: too few points, differing counts, more than 50 points, and a search
// over more than 9 points.
void TestMatchingMath::countsRefused_data()
{
    QTest::addColumn<int>("refs");
    QTest::addColumn<int>("measured");
    QTest::addColumn<bool>("order");
    QTest::addColumn<QString>("text");
    QTest::newRow("two") << 2 << 2 << true << "Cannot evaluate the transformation : not enough points.";
    QTest::newRow("4 and 3") << 4 << 3 << true
                             << "Cannot evaluate the transformation : number of reference and measured points is different.";
    QTest::newRow("51") << 51 << 51 << true << "Cannot evaluate the transformation : more than 50 points.";
    QTest::newRow("10 searched") << 10 << 10 << false
                                 << "Cannot evaluate the transformation : more than 9 points can only be matched with "
                                    "'preserve order of points' checked.";
}

void TestMatchingMath::countsRefused()
{
    QFETCH(int, refs);
    QFETCH(int, measured);
    QFETCH(bool, order);
    QFETCH(QString, text);
    // A fixed seed makes the random reference points the same on every run.
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(-500, 500);
    Points r, m;
    for (int i = 0; i < refs; ++i)
        r.push_back(bsVector(u(gen), u(gen), u(gen)));
    for (int i = 0; i < measured; ++i)
        m.push_back(rotZShift(r[size_t(i % refs)], 30.0, bsVector(100, 0, 0)));
    const MatchingResult res = evaluateMatching(r, m, order);
    QCOMPARE(res.text, text);
    QVERIFY(!res.valid);
    // Fifty pairs are within the refinement's storage.
    if (refs == 51) {
        r.pop_back();
        m.pop_back();
        QVERIFY(evaluateMatching(r, m, true).valid);
    }
}

void TestMatchingMath::refinementEndsEarly()
{
    // Noisy pairs, the start already at the optimum's neighbourhood: the
    // first trial changes the residual by less than 0.001 and ends it.
    const Points measured = turned(kReference);
    double P[5][3], Q[5][3], T[4][4];
    for (int i = 0; i < 5; ++i)
        for (int c = 0; c < 3; ++c) {
            // Alternating offsets of -0.3 and +0.3 on every coordinate stop the pairs from fitting
            // exactly, so the residual stays above zero.
            P[i][c] = kReference[size_t(i)][c] + (i % 2 ? 0.3 : -0.3);
            Q[i][c] = measured[size_t(i)][c];
        }
    QCOMPARE(trafo3d_3trafo(T, P, Q), 0);
    double r1 = 0.0;
    QCOMPARE(trafo3d_opttrafo(T, P, Q, 5, &r1), 0);
    double T2[4][4];
    // Restarts the refinement from its own result, which lies at the optimum already.
    std::copy(&T[0][0], &T[0][0] + 16, &T2[0][0]);
    double r2 = 0.0;
    // The second run must leave the residual within 0.001 and each entry of the top three rows
    // within 0.01.
    QCOMPARE(trafo3d_opttrafo(T2, P, Q, 5, &r2), 0);
    QVERIFY(std::fabs(r2 - r1) < 0.001);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            QVERIFY(std::fabs(T2[r][c] - T[r][c]) < 0.01);
}

void TestMatchingMath::refinementBounds()
{
    // Static arrays are zero-filled and have 60 rows, more than the 51 pairs passed, so the call
    // cannot read past them.
    static double P[60][3], Q[60][3];
    double T[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    double r = 0.0;
    // Both 51 pairs and none are refused with -4 before any refinement.
    QCOMPARE(trafo3d_opttrafo(T, P, Q, 51, &r), -4);
    QCOMPARE(trafo3d_opttrafo(T, P, Q, 0, &r), -4);
}

void TestMatchingMath::numberText_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::addColumn<bool>("valid");
    // adjustNumStrTo2Digits rewrites its argument in place: a comma becomes a point, integers gain
    // .00 and further digits are cut off, not rounded, so 2.999 becomes 2.99.
    QTest::newRow("comma") << "12,3456" << "12.34" << true;
    QTest::newRow("integer") << "7" << "7.00" << true;
    QTest::newRow("negative") << "-0.5" << "-0.50" << true;
    // Invalid input returns false and still rewrites the text, to 0.00 for a word and to 1.0 for a
    // broken fraction.
    QTest::newRow("word") << "abc" << "0.00" << false;
    QTest::newRow("bad fraction") << "1.x5" << "1.0" << false;
    // A second point is not an error: the text is cut after two decimals of the first.
    QTest::newRow("second point") << "3.14.15" << "3.14" << true;
    QTest::newRow("no rounding") << "2.999" << "2.99" << true;
}

void TestMatchingMath::numberText()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QFETCH(bool, valid);
    // The return value reports validity; the rewritten text is compared afterwards.
    QCOMPARE(adjustNumStrTo2Digits(in), valid);
    QCOMPARE(in, out);
}

void TestMatchingMath::txtExtension_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // addTxtExtension trims surrounding blanks and tabs and appends .txt unless the name already
    // ends in lower-case .txt; the check is case-sensitive, so .TXT gains another extension.
    QTest::newRow("plain") << "points" << "points.txt";
    QTest::newRow("has it") << "points.txt" << "points.txt";
    QTest::newRow("blanks") << "  /tmp/p q.txt \t" << "/tmp/p q.txt";
    QTest::newRow("upper case") << "points.TXT" << "points.TXT.txt";
}

void TestMatchingMath::txtExtension()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    addTxtExtension(in);
    QCOMPARE(in, out);
}

void TestMatchingMath::fileLayouts_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("recognised");
    QTest::addColumn<QString>("points");
    // Value-per-line entries wrap each number in a single 0xB6 byte on both sides.
    const QByteArray mark(1, char(0xB6));
    // Builds one value-per-line entry: axis 0, 1 or 2 selects the x, y or z list, and n is the
    // number as text.
    auto v = [&](int axis, const char *n) {
        return "Documentation_mPos[3][" + QByteArray::number(axis) + "]:3:" + mark + n + mark + "\n";
    };
    // Plain lines hold an index and three numbers; the points are printed with %g, so -20.00
    // appears as -20.
    QTest::newRow("plain") << QByteArray("1 -20.00 -30.00 0.00\n2 0.00 110.00 0.00\n") << true
                           << "-20 -30 0;0 110 0";
    QTest::newRow("no final line feed") << QByteArray("1 10 20 30") << true << "10 20 30";
    QTest::newRow("header") << QByteArray("my points, mm\n1 0 0 0\n2 100 0 0\n3 0 100 0\n") << true
                            << "0 0 0;100 0 0;0 100 0";
    // Lines with too few numbers or with words are skipped; tabs and doubled blanks separate
    // values, and text after the third number is ignored.
    QTest::newRow("plain skips bad lines") << QByteArray("1 1 2 3\nnote\n2 4 5\n3\t7  8 9 trailing\n") << true
                                           << "1 2 3;7 8 9";
    QTest::newRow("bracketed") << QByteArray("(1) 0 0 0\n(2) 5 5 5\n") << true << "0 0 0;5 5 5";
    // Three x, three y but only two z values: the third point gets -999 for its missing z.
    QTest::newRow("value per line, z missing")
        << (v(0, "1") + v(0, "2") + v(0, "3") + v(1, "4") + v(1, "5") + v(1, "6") + v(2, "7") + v(2, "8")) << true
        << "1 4 7;2 5 8;3 6 -999";
    // One x value limits the result to one point; the surplus y values are dropped.
    QTest::newRow("value per line, surplus y")
        << (v(0, "1") + v(1, "4") + v(1, "5") + v(1, "6") + v(2, "7")) << true << "1 4 7";
    // After the value-per-line entries the reader goes on with plain lines in the same data.
    QTest::newRow("value per line, then plain")
        << (v(0, "1") + v(1, "2") + v(2, "3") + "end\n1 9 9 9\n") << true << "1 2 3;9 9 9";
    QTest::newRow("hello") << QByteArray("hello") << false << "";
    QTest::newRow("empty") << QByteArray() << false << "";
    // A lone index line still counts as the recognised layout, even though no point comes out of
    // it.
    QTest::newRow("recognised, no point") << QByteArray("1\n") << true << "";
    // The first line's trailing run of 5000 digits does not disturb its three coordinates or the
    // next line.
    QTest::newRow("over-long line") << (QByteArray("1 1 1 1 ") + QByteArray(5000, '7') + "\n2 2 2 2\n") << true
                                    << "1 1 1;2 2 2";
    // Coordinates pass through single precision, so 0.1 reads back as the float nearest to it,
    // widened to double.
    QTest::newRow("single precision") << QByteArray("1 0.1 123456.789 -3\n") << true
                                      << QString("%1 %2 -3").arg(double(0.1f), 0, 'g', 17).arg(double(123456.789f), 0, 'g', 17);
}

void TestMatchingMath::fileLayouts()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, recognised);
    QFETCH(QString, points);
    const ReferencePointRead r = parseReferencePoints(data);
    QCOMPARE(r.recognised, recognised);
    QStringList got;
    for (const bsVector &p : r.points)
        got << QString("%1 %2 %3").arg(p.x, 0, 'g', 17).arg(p.y, 0, 'g', 17).arg(p.z, 0, 'g', 17);
    QCOMPARE(got.join(';'), points);
}

void TestMatchingMath::savedBytes()
{
    const QList<QStringList> rows{{"1.5", "2", "3"}, {"0", "0", "0"}, {"-20", "-30", "0"}};
    // formatReferencePoints numbers rows from 1 and writes each value with two decimals,
    // blank-separated, each row ending in a line feed.
    QCOMPARE(formatReferencePoints(rows), QByteArray("1 1.50 2.00 3.00\n2 0.00 0.00 0.00\n3 -20.00 -30.00 0.00\n"));
}

void TestMatchingMath::roundTrip()
{
    const QList<QStringList> rows{{"-20.00", "-30.00", "0.00"}, {"0.00", "110.00", "0.00"}, {"80.25", "80.5", "1e3"}};
    // Text written by formatReferencePoints must read back as the plain layout with the same
    // values.
    const ReferencePointRead r = parseReferencePoints(formatReferencePoints(rows));
    QVERIFY(r.recognised);
    QCOMPARE(int(r.points.size()), 3);
    QCOMPARE(r.points[0], bsVector(-20, -30, 0));
    QCOMPARE(r.points[2].x, 80.25);
    QCOMPARE(r.points[2].y, 80.5);
}

namespace {

// Records each listener call as text so a test can compare the whole sequence; progress reports
// are ignored.
struct TipRecorder : TipMeasurementListener
{
    QStringList events;
    void tipStartRequested() override { events << "start"; }
    void tipProgress(double) override {}
    void tipMeasured(const bsVector &m) override { events << QString("point %1 %2 %3").arg(m.x).arg(m.y).arg(m.z); }
    void tipMoved(double v, double d) override { events << QString("moved %1 %2").arg(v, 0, 'f', 2).arg(d, 0, 'f', 2); }
    void tipTooShort() override { events << "short"; }
};

// One frame: time stamp and a "6dmt2" line of `tools` tools, tool 0 at x with the given quality and buttons.
void feed(TipMeasurement &m, double t, double x, int button0, int button1 = 0, double quality = 1.0, int tools = 1)
{
    // Each frame is a time stamp line followed by the tool line; both must be accepted.
    const QByteArray ts = "ts " + QByteArray::number(t, 'f', 3);
    QCOMPARE(m.set_ascii_data("ts", ts.constData()), 0);
    // The header repeats the tool count; each block gives id, quality, position (x, 2, 3), an
    // identity rotation, and the button bits button0 | button1 << 1; tools other than 0 sit at x =
    // 5.
    QByteArray line = "6dmt2 " + QByteArray::number(tools) + ' ' + QByteArray::number(tools);
    for (int k = 0; k < tools; ++k)
        line += " [" + QByteArray::number(k) + ' ' + QByteArray::number(quality, 'f', 3) + " 2 0.000]["
                + QByteArray::number(k == 0 ? x : 5.0, 'f', 3) + " 2.000 3.000][1 0 0 0 1 0 0 0 1]["
                + QByteArray::number(button0 | (button1 << 1)) + "][0 0 0 0 0 0]";
    QCOMPARE(m.set_ascii_data("6dmt2", line.constData()), 0);
}

} // namespace

void TestMatchingMath::tipLines()
{
    TipRecorder r;
    TipMeasurement m(&r);
    // The block with id 0 in the feed belongs to selected tool 1; samples are taken for 1.0 s and
    // a spread above 1.5 counts as movement.
    m.setToolCount(1);
    m.setSelectedTool(1);
    m.setDuration(1.0);
    m.setTolerance(1.5);
    // Closed: nothing is measured.
    for (int i = 0; i <= 20; ++i)
        feed(m, 0.1 * i, 1.0, 1);
    // Frames fed before setActive(true), even with button 0 pressed and released, raise no event.
    feed(m, 2.1, 1.0, 0);
    QVERIFY(r.events.isEmpty());
    m.setActive(true);
    // Samples over 1.0 s, still: one point, the mean.
    for (int i = 0; i <= 10; ++i)
        feed(m, 10.0 + 0.1 * i, i % 2 ? 1.0 : 3.0, 1);
    // Releasing at 11.1 s ends the hold; the x = 50 release frame is not averaged in.
    feed(m, 11.1, 50.0, 0);
    // Eleven samples, six at x = 3 and five at x = 1, sum to 23, so the point is at x = 23/11,
    // about 2.09.
    QCOMPARE(r.events, QStringList{QString("point %1 2 3").arg(23.0 / 11.0)});
    // Moving too much: variance and deviation (divided by n, not n - 1).
    r.events.clear();
    for (int i = 0; i <= 10; ++i)
        feed(m, 20.0 + 0.1 * i, i % 2 ? 0.0 : 4.0, 1);
    feed(m, 21.1, 0.0, 0);
    const double mean = 24.0 / 11.0;
    // Six samples at 4 and five at 0 give mean 24/11 and variance about 3.97; the deviation of
    // about 1.99 exceeds the 1.5 tolerance.
    const double var = (6 * std::pow(4.0 - mean, 2) + 5 * mean * mean) / 11.0;
    QCOMPARE(r.events, QStringList{QString("moved %1 %2").arg(var, 0, 'f', 2).arg(std::sqrt(var), 0, 'f', 2)});
    // Lost before the duration: the short text.
    r.events.clear();
    for (int i = 0; i <= 5; ++i)
        feed(m, 30.0 + 0.1 * i, 1.0, 1);
    // A negative quality after 0.5 s loses the tool before the 1.0 s duration, which reports too
    // short.
    feed(m, 30.6, 1.0, 1, 0, -1.0);
    QCOMPARE(r.events, QStringList{"short"});
    QVERIFY(!m.toolTracked());
    // Another tool's measurement is not ours.
    r.events.clear();
    // Only block 0 is fed, so selecting tool 2 must leave every frame ignored.
    m.setSelectedTool(2);
    for (int i = 0; i <= 11; ++i)
        feed(m, 40.0 + 0.1 * i, 1.0, 1);
    feed(m, 41.2, 1.0, 0);
    QVERIFY(r.events.isEmpty());
    // Malformed and over-long lines are refused before anything is copied.
    QCOMPARE(m.set_ascii_data("6dmt2", "6dmt2 x"), -2);
    // A line longer than the line buffer is refused.
    QByteArray longLine = "6dmt2 1 1 [0 1.000 2 0.000][1 2 3]" + QByteArray(TipMeasurement::kLineBufferSize, ' ');
    QCOMPARE(m.set_ascii_data("6dmt2", longLine.constData()), -2);
    // Cut to one less than the buffer size, the line plus its terminator fits, but it is still
    // refused for its missing blocks.
    longLine.truncate(TipMeasurement::kLineBufferSize - 1);
    QCOMPARE(m.set_ascii_data("6dmt2", longLine.constData()), -2);   // fits, but lacks its blocks
}

void TestMatchingMath::tipButtonEdges()
{
    TipRecorder r;
    TipMeasurement m(&r);
    // Two tool blocks per frame; button 1 on the selected tool requests a start.
    m.setToolCount(2);
    m.setSelectedTool(1);
    m.setActive(true);
    // Button 1 held for many lines: one start.
    for (int i = 0; i < 20; ++i)
        feed(m, 0.1 * i, 1.0, 0, 1, 1.0, 2);
    // Only the press edge raises a start; holding the button for twenty frames gives a single
    // event.
    QCOMPARE(r.events, QStringList{"start"});
    feed(m, 2.0, 1.0, 0, 0, 1.0, 2);
    // Release then press again is a new edge and a second start.
    feed(m, 2.1, 1.0, 0, 1, 1.0, 2);
    QCOMPARE(r.events, (QStringList{"start", "start"}));
    // Pressed while samples are taken: no start.
    feed(m, 3.0, 1.0, 1, 0, 1.0, 2);
    feed(m, 3.1, 1.0, 1, 0, 1.0, 2);
    // While button 0 holds a sampling run, a button 1 press raises no start.
    feed(m, 3.2, 1.0, 1, 1, 1.0, 2);
    QCOMPARE(r.events.size(), 2);
    // A device button counts as well.
    feed(m, 4.0, 1.0, 0, 0, 1.0, 2);   // ends the short measurement
    r.events.clear();
    // A 6df2 device line with its button field set also counts, making the next frame raise a
    // start.
    QCOMPARE(m.set_ascii_data("6df2", "6df2 1 1 [0 1.000 6 2][1 2 3][1 0 0 0 1 0 0 0 1][4 0.0 0.0]"), 0);
    feed(m, 4.1, 1.0, 0, 0, 1.0, 2);
    QCOMPARE(r.events, QStringList{"start"});
}

// The Controller reports button 0 held for an hour at 100 frames a second:
// the dispatch thread takes no memory per frame, and the point is still the
// mean of every sample, or the deviation of all of them.
void TestMatchingMath::tipHeldForAnHour()
{
    // Like TipRecorder, but keeps the last progress value so the end of the hold can be checked.
    struct Last : TipMeasurementListener
    {
        QStringList events;
        double progress = -1.0;
        void tipStartRequested() override { events << "start"; }
        void tipProgress(double s) override { progress = s; }
        void tipMeasured(const bsVector &m) override { events << QString("point %1 %2 %3").arg(m.x).arg(m.y).arg(m.z); }
        void tipMoved(double v, double d) override
        {
            events << QString("moved %1 %2").arg(v, 0, 'f', 2).arg(d, 0, 'f', 2);
        }
        void tipTooShort() override { events << "short"; }
    } r;
    TipMeasurement m(&r);
    m.setToolCount(1);
    m.setSelectedTool(1);
    m.setDuration(1.0);
    m.setTolerance(1.5);
    m.setActive(true);
    // One hour at 100 frames a second: 360000 frames.
    constexpr int kFrames = 3600 * 100;
    // Fixed stack buffers let each frame be written without heap memory, so any allocation counted
    // comes from the measurement code.
    char ts[32], line[160];
    // Tip at x = near + far alternately (y 2, z 3); false when a line is refused.
    auto frame = [&](int i, double near, double far, int button0) {
        // Time stamps start at 100 s and advance by 10 ms per frame.
        std::snprintf(ts, sizeof(ts), "ts %.2f", 100.0 + 0.01 * i);
        std::snprintf(line, sizeof(line), "6dmt2 1 1 [0 1.000 2 0.000][%.3f 2.000 3.000][1 0 0 0 1 0 0 0 1][%d][0 0 0 0 0 0]",
                      i % 2 ? far : near, button0);
        // True only when both the time stamp line and the tool line are accepted.
        return m.set_ascii_data("ts", ts) == 0 && m.set_ascii_data("6dmt2", line) == 0;
    };
    const struct
    {
        double near, far;
        QString result;
    } holds[] = {{1.0, 3.0, "point 2 2 3"}, {1000.0, 1004.0, "moved 4.00 2.00"}};
    for (const auto &hold : holds) {
        r.events.clear();
        // The first frame is fed before the count is read, so buffers sized on it are not counted.
        QVERIFY(frame(0, hold.near, hold.far, 1));   // the parser sizes its records once
        // allocations comes from the bench counter and is read before and after the loop.
        const long before = allocations;
        bool read = true;
        for (int i = 1; i < kFrames; ++i)
            read = frame(i, hold.near, hold.far, 1) && read;
        const long during = allocations - before;
        QVERIFY(read);
        // No allocation may happen across the 359999 frames that follow.
        QCOMPARE(during, 0L);
        // Progress equals the seconds since the first sample: 0.01 * 359999 = 3599.99.
        QVERIFY(std::fabs(r.progress - 0.01 * (kFrames - 1)) < 1e-6);
        // Releasing button 0 ends the hour-long hold and must give exactly the expected event.
        QVERIFY(frame(kFrames, hold.near, hold.far, 0));
        QCOMPARE(r.events, QStringList{hold.result});
        // Progress drops back to 0 once the measurement ends.
        QCOMPARE(r.progress, 0.0);
    }
}

// Builds main without a GUI application and runs every slot; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestMatchingMath)
#include "tst_matching_math.moc"
