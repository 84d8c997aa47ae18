/*
 * Edits a column through a double spin box. The editor starts from the cell's display text,
 * limited to 0 to 40 in steps of 0.1 with one decimal, and writes back one-decimal text.
 */
#include "DoubleSpinboxDelegate.h"

#include <QDoubleSpinBox>

QWidget *DoubleSpinboxDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                             const QModelIndex &index) const
{
    Q_UNUSED(option);
    Q_UNUSED(index);
    return new QDoubleSpinBox(parent);
}

void DoubleSpinboxDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = qobject_cast<QDoubleSpinBox *>(editor);
    if (!box)
        return;
    bool ok = false;
    // Text that is not a number starts the editor at 0.0; setValue clamps values above 40 to 40.
    double value = index.model()->data(index, Qt::DisplayRole).toString().toDouble(&ok);
    if (!ok)
        value = 0.0;
    box->setRange(0.0, 40.0);
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setValue(value);
}

void DoubleSpinboxDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *box = qobject_cast<QDoubleSpinBox *>(editor);
    if (!box)
        return;
    box->interpretText();
    model->setData(index, QString::number(box->value(), 'f', 1), Qt::EditRole);
}
