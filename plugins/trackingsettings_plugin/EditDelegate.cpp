/*
 * Edits the name cells through a plain line edit. The edit is loaded with the cell's display text
 * and gets a validator that allows letters, digits, underscore and blank. Its text is written back
 * under the edit role.
 */
#include "EditDelegate.h"

#include <QLineEdit>
#include <QRegExpValidator>

EditDelegate::EditDelegate(QObject *parent) : QItemDelegate(parent) {}

QWidget *EditDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    return new QLineEdit(parent);
}

void EditDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit)
        return;
    // The validator is parented to the line edit, so it is deleted with the editor.
    edit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9a-zA-Z_ ]+")), edit));
    edit->setText(index.model()->data(index, Qt::DisplayRole).toString());
}

void EditDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // An editor that is not a QLineEdit leaves the model unchanged.
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        model->setData(index, edit->text(), Qt::EditRole);
}
