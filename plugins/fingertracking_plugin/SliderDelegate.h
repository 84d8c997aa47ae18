#ifndef SLIDERDELEGATE_H
#define SLIDERDELEGATE_H

#include <QItemDelegate>

class QStandardItemModel;

// Draws and edits the hands tables' feedback gain as a slider: positions
// -10..10 stand for gains -1.0..1.0. A row without geometry or tactile device
// shows a disabled slider.
class SliderDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit SliderDelegate(QObject *parent = nullptr);

    // The hands model, whose "Geometry" and "Serial" cells decide the look of a row; borrowed.
    void setModel(QStandardItemModel *model) { handsModel = model; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // The slider position shown for a gain value: value x 10 toward zero,
    // 0 for a value that is no number or lies outside -1.0..1.0.
    static int positionOf(const QVariant &value);

private:
    QStandardItemModel *handsModel = nullptr;
};

#endif
