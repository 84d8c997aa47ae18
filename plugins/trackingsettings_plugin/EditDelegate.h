#ifndef EDITDELEGATE_H
#define EDITDELEGATE_H

#include <QItemDelegate>

// Name cells of the body tables: letters, digits, underscore and blank only.
class EditDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit EditDelegate(QObject *parent = nullptr);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

#endif
