/*
 * Edits a table cell with a spin box that takes whole numbers from 0 up to the value in column 3
 * of the same row, in steps of 100. The edited number is written back as text with no decimals.
 */
#include "DoubleSpinboxDelegate.h"

#include <QDoubleSpinBox>

QWidget *DoubleSpinboxDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                             const QModelIndex &) const
{
    return new QDoubleSpinBox(parent);
}

void DoubleSpinboxDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QDoubleSpinBox *>(editor);
    box->setMinimum(0);
    // The limit is read again for each editor that opens. A cell that is not a number gives 0, so
    // only 0 is then allowed.
    box->setMaximum(index.sibling(index.row(), 3).data().toString().toDouble());
    box->setDecimals(0);
    box->setSingleStep(100);
    box->setValue(index.data().toString().toDouble());
}

void DoubleSpinboxDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                         const QModelIndex &index) const
{
    auto *box = static_cast<QDoubleSpinBox *>(editor);
    // interpretText takes in text that was typed but not yet confirmed, so the stored value is
    // what the user sees.
    box->interpretText();
    model->setData(index, QString::number(box->value(), 'f', 0), Qt::EditRole);
}
