/*
 * Fits the rigid transformation between reference and measured points. After the size checks, the
 * code fits either the given order or every assignment of measured to reference points. It then
 * fits the assignment with the smallest residual once more and builds the report and the inverted
 * matrix from that last fit. A fit has two steps; a failure in either one drops only that
 * assignment during the search, but ends the evaluation in the last fit.
 */
#include "MatchingEvaluation.h"

#include "trafo3d.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// Texts are looked up under the matching dialog's translation context.
QString tr(const char *text)
{
    return QCoreApplication::translate("AbcMatchingDialog", text);
}

struct Fit
{
    double T[4][4];
    double residual = 0.0;
    int code = 0;        // 0, or the failing step's code
    bool frameFailed = false;
};

// The optimisation runs only when the first step succeeded; frameFailed tells the report which
// step's code it shows.
Fit fitPairs(double (*P)[3], double (*Q)[3], int n)
{
    Fit f;
    f.code = trafo3d_3trafo(f.T, P, Q);
    if (f.code != 0) {
        f.frameFailed = true;
        return f;
    }
    f.code = trafo3d_opttrafo(f.T, P, Q, n, &f.residual);
    return f;
}

} // namespace

// With the order fixed there is a single fit, whatever the count.
bool matchingIsQuick(int points, bool preserveOrder)
{
    // Up to 5 points the search is 120 fits: a few milliseconds.
    return preserveOrder || points <= 5;
}

MatchingResult evaluateMatching(const std::vector<bsVector> &reference, const std::vector<bsVector> &measured,
                                bool preserveOrder, const std::function<bool()> &cancelled)
{
    MatchingResult result;
    const int n = int(reference.size());
    // n comes from the reference list alone, so two reference points with five measured ones
    // report too few points, not different counts.
    if (n < 3) {
        result.text = tr("Cannot evaluate the transformation : not enough points.");
        return result;
    }
    if (reference.size() != measured.size()) {
        result.text = tr("Cannot evaluate the transformation : number of reference and measured points is different.");
        return result;
    }
    // This bound keeps n within the fixed arrays below.
    if (n > kTrafo3dMaxPairs) {
        result.text = tr("Cannot evaluate the transformation : more than %1 points.").arg(kTrafo3dMaxPairs);
        return result;
    }
    if (!preserveOrder && n > kMatchingMaxSearchPoints) {
        result.text = tr("Cannot evaluate the transformation : more than %1 points can only be matched "
                         "with 'preserve order of points' checked.")
                          .arg(kMatchingMaxSearchPoints);
        return result;
    }

    double P[kTrafo3dMaxPairs][3], M[kTrafo3dMaxPairs][3], Q[kTrafo3dMaxPairs][3];
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) {
            P[i][c] = reference[size_t(i)][c];
            M[i][c] = measured[size_t(i)][c];
        }
    }
    std::vector<int> a(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        a[size_t(i)] = i;

    // next_permutation, started from 0..n-1 in ascending order, visits all n! orderings; trial[i]
    // is the measured point tried for reference point i. For 3 points these are 012, 021, 102,
    // 120, 201, 210.
    if (!preserveOrder) {
        std::vector<int> trial = a;
        bool found = false;
        float best = 0.0f;
        do {
            if (cancelled && cancelled()) {
                result.cancelled = true;
                return result;
            }
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < 3; ++c)
                    Q[i][c] = M[trial[size_t(i)]][c];
            const Fit f = fitPairs(P, Q, n);
            // A failed fit skips only this ordering: continue jumps to the while condition, which
            // still advances the permutation.
            if (f.code != 0)
                continue;
            // The best residual is kept in single precision: ties up to that
            // rounding keep the earlier assignment.
            if (!found || f.residual < double(best)) {
                found = true;
                best = float(f.residual);
                a = trial;
            }
        } while (std::next_permutation(trial.begin(), trial.end()));
        if (!found) {
            result.text = tr("No valid permutation to match transformation.");
            return result;
        }
    }

    // Only the winning assignment was kept, not its matrix, so it is fitted once more; with the
    // order preserved this is the only fit.
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            Q[i][c] = M[a[size_t(i)]][c];
    const Fit f = fitPairs(P, Q, n);
    if (f.code != 0) {
        result.text = f.frameFailed
                          ? tr("Error when calculating matching transformation (trafo3d_3trafo) : %1").arg(f.code)
                          : tr("Error when optimizing matching transformation (trafo3d_opttrafo) : %1").arg(f.code);
        return result;
    }

    double mapped[kTrafo3dMaxPairs][3];
    double T[4][4];
    std::copy(&f.T[0][0], &f.T[0][0] + 16, &T[0][0]);
    // mapped[i] is measured point a[i] moved by T; its distance to reference point i is the
    // per-point error in the report.
    trafo3d_perform(mapped, T, Q, n);
    QString text = tr("Transformation evaluation report :\nResidual error : %1").arg(QString::number(f.residual, 'g', 6));
    for (int i = 0; i < n; ++i) {
        const double dx = mapped[i][0] - P[i][0], dy = mapped[i][1] - P[i][1], dz = mapped[i][2] - P[i][2];
        // With a = {2, 0, 1} the first line reads "Point 1 -> 3".
        text += tr("\n Point %1 -> %2 : (%3, %4, %5) ; distance to reference point = %6")
                    .arg(i + 1)
                    .arg(a[size_t(i)] + 1)
                    .arg(QString::number(mapped[i][0], 'f', 2), QString::number(mapped[i][1], 'f', 2),
                         QString::number(mapped[i][2], 'f', 2),
                         QString::number(std::sqrt(dx * dx + dy * dy + dz * dz), 'f', 2));
    }
    text += tr("\nAll values are in [mm]");

    // T is row by row; bsMatrix keeps columns: read as such it is T transposed.
    bsMatrix m(&T[0][0]);
    // T carries measured points onto reference points; the inverse gives the direction
    // MatchingResult::matrix holds, reference into room coordinates.
    m.transpose();
    m.fastInvert();
    result.valid = true;
    result.text = text;
    result.matrix = m;
    result.residual = f.residual;
    result.assignment = a;
    return result;
}
