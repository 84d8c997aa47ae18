#ifndef SETTINGSTABLE_H
#define SETTINGSTABLE_H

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

// What a column needs so that neither its title nor its cells are cut.
inline int neededWidth(QTableWidget *t, int column)
{
    const QTableWidgetItem *title = t->horizontalHeaderItem(column);
    const int titleWidth =
        title ? t->horizontalHeader()->fontMetrics().horizontalAdvance(title->text()) + 16 : 0;
    return qMax(titleWidth, static_cast<QAbstractItemView *>(t)->sizeHintForColumn(column));
}

// Gives the columns before the last their share of the table's width; where a
// share would cut a column, each column gets what it needs instead. The last
// visible section stretches.
inline void fitColumns(QTableWidget *t, const QList<int> &shares)
{
    int last = -1;
    for (int c = 0; c < t->columnCount(); ++c)
        if (!t->isColumnHidden(c))
            last = c;
    auto share = [&](int c) { return shares.value(c, shares.isEmpty() ? 0 : shares.last()); };
    bool cut = false;
    int used = 0;
    for (int c = 0; c < last; ++c) {
        if (t->isColumnHidden(c))
            continue;
        cut = cut || share(c) < neededWidth(t, c);
        used += share(c);
    }
    cut = cut || (last >= 0 && t->viewport()->width() - used < neededWidth(t, last));
    for (int c = 0; c < last; ++c)
        t->setColumnWidth(c, cut ? neededWidth(t, c) : share(c));
}

} // namespace settingstable

#endif
