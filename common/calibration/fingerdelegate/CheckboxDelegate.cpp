/*
 * Draws each cell of a hand table as a check box and never edits it. The finger count in column 10
 * of the same row, read from the model passed to setModel, chooses between a live box that shows
 * the cell's value and a greyed, unticked one. When no model is set or the count is missing or
 * unreadable, the row counts as three fingers, so the box stays live. The model is borrowed and
 * may be replaced at any time; paint reads it afresh for each cell.
 */
#include "CheckboxDelegate.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionButton>

// Column of the model that holds the hand's number of marked fingers.
static const int kFingerColumn = 10;
// Column whose box switches the five-finger simulation and says so.
static const int kSimulationColumn = 3;

CheckboxDelegate::CheckboxDelegate(QObject *parent) : QItemDelegate(parent)
{
}

void CheckboxDelegate::setModel(QStandardItemModel *model)
{
    m_model = model;
}

QWidget *CheckboxDelegate::createEditor(QWidget *, const QStyleOptionViewItem &,
                                        const QModelIndex &) const
{
    // No editor is made here, so setEditorData and setModelData act only on a QCheckBox editor
    // that comes from somewhere else.
    return nullptr;
}

void CheckboxDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (QCheckBox *box = qobject_cast<QCheckBox *>(editor))
        box->setChecked(index.data(Qt::DisplayRole).toBool());
}

void CheckboxDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const
{
    QCheckBox *box = qobject_cast<QCheckBox *>(editor);
    if (box && model)
        model->setData(index, box->isChecked(), Qt::EditRole);
}

int CheckboxDelegate::fingerCount(int row) const
{
    // Without a model or a number the box stays live, as for a three-finger hand.
    if (!m_model)
        return 3;
    const QStandardItem *item = m_model->item(row, kFingerColumn);
    if (!item)
        return 3;
    bool ok = false;
    // Text that is not a base-10 integer, the empty text included, fails the conversion and counts
    // as three fingers.
    const int n = item->text().toInt(&ok, 10);
    return ok ? n : 3;
}

void CheckboxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const int fingers = fingerCount(index.row());
    const QStyleOptionViewItem opt = setOptions(index, option);

    QStyleOptionButton box;
    box.rect = opt.rect;
    box.palette = opt.palette;
    // With five or more fingers the state has no State_Enabled and no On or Off flag, so a count
    // of "5" draws a disabled, unticked box whatever the cell holds.
    if (fingers > 4) {
        box.palette.setColor(QPalette::All, QPalette::ButtonText, Qt::gray);
        box.state = QStyle::State_Active | QStyle::State_Editing;
    } else {
        box.palette.setColor(QPalette::All, QPalette::ButtonText, Qt::black);
        box.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Editing;
        box.state |= index.data(Qt::DisplayRole).toBool() ? QStyle::State_On : QStyle::State_Off;
    }
    if (index.column() == kSimulationColumn)
        box.text = QStringLiteral("3 -> 5");

    // The box is drawn with the application style, not the view's style.
    QApplication::style()->drawControl(QStyle::CE_CheckBox, &box, painter);
}
