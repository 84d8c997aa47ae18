#ifndef GEOMETRYTABLE_H
#define GEOMETRYTABLE_H

#include "ColumnFit.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>

// The multi-selection tables of the geometry file dialogs behave alike.
namespace geometrytable {

inline void setup(QTableWidget *t, const QStringList &headers)
{
    t->setColumnCount(headers.size());
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    t->horizontalHeader()->setSectionsClickable(false);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::MultiSelection);
    t->verticalHeader()->setDefaultSectionSize(20);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Clear and the action need a selected row; Select all a row not yet selected.
inline void enableButtons(QTableWidget *t, QAbstractButton *clear, QAbstractButton *action, QAbstractButton *selectAll)
{
    const int selected = t->selectedItems().size() / qMax(1, t->columnCount());
    clear->setEnabled(selected >= 1);
    action->setEnabled(selected >= 1);
    selectAll->setEnabled(selected < t->rowCount());
}

// Rows whose first cell is selected, in row order.
inline QList<int> selectedRows(QTableWidget *t)
{
    QList<int> rows;
    for (int r = 0; r < t->rowCount(); ++r)
        if (QTableWidgetItem *item = t->item(r, 0); item && item->isSelected())
            rows << r;
    return rows;
}

// An equal share each, unless that cuts a title or a cell.
inline void fitColumns(QTableWidget *t)
{
    columnfit::fitShares(t, t->horizontalHeader(), {t->width() / qMax(1, t->columnCount()) - 2});
}

} // namespace geometrytable

#endif
