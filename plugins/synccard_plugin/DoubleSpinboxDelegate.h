#ifndef SYNCCARD_DOUBLESPINBOXDELEGATE_H
#define SYNCCARD_DOUBLESPINBOXDELEGATE_H

#include <QItemDelegate>

// Editor of a channel's delay in microseconds: whole numbers in steps of 100,
// from 0 to the row's maximum (the hidden column 3).
class DoubleSpinboxDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit DoubleSpinboxDelegate(QObject *parent = nullptr) : QItemDelegate(parent) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

#endif
