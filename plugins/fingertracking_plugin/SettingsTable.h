#ifndef SETTINGSTABLE_H
#define SETTINGSTABLE_H

#include "ColumnFit.h"

#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>

// The single-selection tables of the finger tracking settings pages behave alike.
namespace settingstable {

inline void setup(QTableWidget *t, const QStringList &headers)
{
    t->setColumnCount(headers.size());
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionsClickable(false);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->setDefaultSectionSize(20);
}

inline QString cellText(const QTableWidget *t, int row, int column)
{
    const QTableWidgetItem *i = t->item(row, column);
    return i ? i->text() : QString();
}

// Gives the columns before the last their share of the table's width; where a
// share would cut a column, each column gets what it needs instead. The last
// visible section stretches.
inline void fitColumns(QTableWidget *t, const QList<int> &shares)
{
    columnfit::fitShares(t, t->horizontalHeader(), shares);
}

} // namespace settingstable

#endif
