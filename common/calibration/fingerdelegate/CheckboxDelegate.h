#ifndef CHECKBOXDELEGATE_H
#define CHECKBOXDELEGATE_H

#include <QItemDelegate>

class QStandardItemModel;

// Paints a boolean cell of a hand table as a check box. The number of fingers
// with markers, column 10 of the same row of the delegate's model, decides
// whether the box is live: hands with five such fingers have nothing to
// simulate, so their box is greyed and empty. Edits nothing itself; the
// owning dialog toggles the value on a click.
class CheckboxDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit CheckboxDelegate(QObject *parent = nullptr);

    void setModel(QStandardItemModel *model);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    int fingerCount(int row) const;

    QStandardItemModel *m_model = nullptr;   // borrowed
};

#endif
