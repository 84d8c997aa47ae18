// Reference-point files of the matching dialog: the number text rule of the
// reference table, the file name rule and the three layouts a file may have.
// No widgets and no file access here: the dialog reads and writes the bytes.
#pragma once

#include "bsVector.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Normalises a number text in place to "<int>.<two digits>" (',' read as
// '.', further digits cut, not rounded); false when either part was not a
// number (that part then reads "0").
bool adjustNumStrTo2Digits(QString &text);

// Trims the name and appends ".txt" unless it already ends in exactly ".txt".
void addTxtExtension(QString &fileName);

struct ReferencePointRead
{
    bool recognised = false;       // some line fitted one of the layouts
    std::vector<bsVector> points;
};

// Characters of a line that are looked at; the rest of a longer line is ignored.
constexpr int kReferenceLineMax = 1023;

// Reads the layouts: value-per-line ("Documentation_mPos[3][0]:3:" 0xB6 v 0xB6,
// x lines, then y, then z), bracketed ("(1) x y z") and plain ("1 x y z").
ReferencePointRead parseReferencePoints(const QByteArray &data);

// The saved layout: "<n> <x> <y> <z>\n" per row, each cell normalised.
QByteArray formatReferencePoints(const QList<QStringList> &rows);
