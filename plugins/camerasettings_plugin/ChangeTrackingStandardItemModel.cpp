/*
 * Extends QStandardItemModel so that each setData call also records its column and row in a
 * multimap while recording is on. isChanged looks a cell up in that record, and resetChanges
 * empties it.
 */
#include "ChangeTrackingStandardItemModel.h"

ChangeTrackingStandardItemModel::ChangeTrackingStandardItemModel(int rows, int columns, QObject *parent)
    : QStandardItemModel(rows, columns, parent)
{
}

ChangeTrackingStandardItemModel::ChangeTrackingStandardItemModel(QObject *parent)
    : QStandardItemModel(parent)
{
}

ChangeTrackingStandardItemModel::~ChangeTrackingStandardItemModel()
{
    changeMarks.clear();
}

bool ChangeTrackingStandardItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The cell is marked before it is stored, so it counts as changed even when the base setData
    // rejects the write.
    markChanged(index.row(), index.column());
    return QStandardItemModel::setData(index, value, role);
}

void ChangeTrackingStandardItemModel::markChanged(int row, int column)
{
    if (changeRecordingActive)
        changeMarks.insert(column, row);
}

bool ChangeTrackingStandardItemModel::isChanged(int row, int column) const
{
    // Repeated writes leave duplicate entries, which do no harm because contains only asks whether
    // one exists.
    return changeMarks.contains(column, row);
}

void ChangeTrackingStandardItemModel::resetChanges()
{
    changeMarks.clear();
}

void ChangeTrackingStandardItemModel::setChangeRecordingActive(bool active)
{
    changeRecordingActive = active;
}

bool ChangeTrackingStandardItemModel::isChangeRecordingActive() const
{
    return changeRecordingActive;
}
