// The evaluation of the reference-point matching: from the reference points
// (object coordinates) and the measured points (room coordinates) the rigid
// transformation, the assignment of measured to reference points when their
// order is not fixed, and the report the dialog shows. No widgets: it runs
// on a worker thread for larger point counts.
#pragma once

#include "bsMatrix.h"
#include "bsVector.h"

#include <QString>

#include <functional>
#include <vector>

struct MatchingResult
{
    bool valid = false;          // the matrix belongs to these points
    bool cancelled = false;      // a newer evaluation took over; nothing else is set
    QString text;                // the report, or why there is none
    bsMatrix matrix;             // maps reference coordinates into room coordinates
    double residual = 0.0;       // root-mean-square distance, mm
    std::vector<int> assignment; // reference point i takes measured point assignment[i]
};

// Points beyond which the search over every assignment takes too long (9! =
// 362880 fits): the operator then fixes the order.
constexpr int kMatchingMaxSearchPoints = 9;

// `cancelled` is polled between assignments; it returning true ends the search.
MatchingResult evaluateMatching(const std::vector<bsVector> &reference, const std::vector<bsVector> &measured,
                                bool preserveOrder, const std::function<bool()> &cancelled = {});

// Whether an evaluation of this size is quick enough for the GUI thread.
bool matchingIsQuick(int points, bool preserveOrder);
