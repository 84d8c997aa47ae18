#ifndef CAMERATABLEDELEGATES_H
#define CAMERATABLEDELEGATES_H

#include <QItemDelegate>

class IOManager;
class QStandardItemModel;

// Editor of a flash intensity cell: 0 to the camera's maximum flash.
class SpinBoxDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit SpinBoxDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

// Painter of the reflex suppression cells: a check box on the rows of
// cameras with static reflex suppression, nothing on the others. The page
// toggles the cells itself, so no editor is opened.
class CheckboxDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit CheckboxDelegate(QObject *parent = nullptr);

    void setModel(QStandardItemModel *model);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    bool isCapable(const QAbstractItemModel *model, int row) const;

    QStandardItemModel *model = nullptr;
};

// Editor of a sync group cell: the three sync channels.
class ComboBoxDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit ComboBoxDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

// Editor of a camera mode cell: the camera's modes as the Controller names them.
class ComboCamModeDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    ComboCamModeDelegate(QObject *parent, IOManager *io);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    IOManager *ioManager;
};

#endif
