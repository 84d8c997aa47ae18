/*
 * Item delegates for the camera table. Each one reads its bounds or choices from other columns of
 * the same row, or from the Controller through IOManager, and writes back with setData in
 * Qt::EditRole. The camera mode editor writes two cells at once, the visible description and the
 * hidden mNN identifier, so both columns stay in step. The reflex check box is painted from the
 * cell value and opens no editor of its own.
 */
#include "CameraTableDelegates.h"

#include "CameraTableColumns.h"
#include "ControllerText.h"
#include "IOManager.h"
#include "ProtocolGate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPainter>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>

namespace {
// Upper bound of the mode numbers "m%02d" the editor asks for.
const int kMaxModes = 99;

// Cells may hold a bool, a number or text. A number is true when non-zero, so 1.0 is true and 0 is
// false. Anything non-numeric falls back to QVariant::toBool, under which a string such as "yes"
// is true.
bool cellIsTrue(const QVariant &v)
{
    if (v.type() == QVariant::Bool)
        return v.toBool();
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d != 0.0 : v.toBool();
}
}

// --- flash intensity ---------------------------------------------------------

SpinBoxDelegate::SpinBoxDelegate(QObject *parent) : QItemDelegate(parent) {}

QWidget *SpinBoxDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    return new QSpinBox(parent);
}

void SpinBoxDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *spin = qobject_cast<QSpinBox *>(editor);
    if (!spin)
        return;
    // The bound comes from the same row's col_maxFlash cell, so a camera reporting 255 gets
    // 0..255. A missing or non-numeric cell gives toInt 0 and so a range of 0..0.
    const int maxFlash = index.model()->index(index.row(), col_maxFlash).data().toInt();
    spin->setRange(0, maxFlash);
    spin->setValue(index.data().toInt());
}

void SpinBoxDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *spin = qobject_cast<QSpinBox *>(editor);
    if (!spin)
        return;
    // Commits text that was typed but not yet parsed, so a number still being typed when editing
    // ends is the one stored.
    spin->interpretText();
    model->setData(index, spin->value(), Qt::EditRole);
}

// --- reflex suppression ------------------------------------------------------

CheckboxDelegate::CheckboxDelegate(QObject *parent) : QItemDelegate(parent) {}

void CheckboxDelegate::setModel(QStandardItemModel *m)
{
    model = m;
}

bool CheckboxDelegate::isCapable(const QAbstractItemModel *m, int row) const
{
    if (!m)
        return false;
    // Only col_hasStaticReflexSuppr decides, whichever reflex column is being painted. With no
    // model set through setModel, every row counts as incapable.
    return cellIsTrue(m->index(row, col_hasStaticReflexSuppr).data());
}

void CheckboxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Returning before any drawing leaves incapable rows completely blank, background included.
    if (!isCapable(model, index.row()))
        return;
    const QStyleOptionViewItem viewOption = setOptions(index, option);
    QStyleOptionButton box;
    box.rect = viewOption.rect;
    box.palette = viewOption.palette;
    box.palette.setColor(QPalette::All, QPalette::ButtonText, Qt::black);
    box.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Editing;
    // The check mark follows the cell through cellIsTrue, so 1, true and "yes" all draw as
    // checked.
    box.state |= cellIsTrue(index.data()) ? QStyle::State_On : QStyle::State_Off;
    QApplication::style()->drawControl(QStyle::CE_CheckBox, &box, painter);
}

QWidget *CheckboxDelegate::createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const
{
    return nullptr;
}

void CheckboxDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = qobject_cast<QCheckBox *>(editor);
    if (!box || !isCapable(model, index.row()))
        return;
    box->setChecked(cellIsTrue(index.data()));
}

void CheckboxDelegate::setModelData(QWidget *editor, QAbstractItemModel *m, const QModelIndex &index) const
{
    auto *box = qobject_cast<QCheckBox *>(editor);
    // Capability is checked on the model passed in here, not on the one stored by setModel.
    if (!box || !isCapable(m, index.row()))
        return;
    m->setData(index, box->isChecked(), Qt::EditRole);
}

// --- sync group --------------------------------------------------------------

ComboBoxDelegate::ComboBoxDelegate(QObject *parent) : QItemDelegate(parent) {}

QWidget *ComboBoxDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (index.data().toString().isEmpty())
        return nullptr;   // the camera has no sync group
    // Offering exactly these three texts matters because setEditorData and the page look the cell
    // up by exact text.
    auto *combo = new QComboBox(parent);
    combo->addItem(QStringLiteral("Channel 1"));
    combo->addItem(QStringLiteral("Channel 2"));
    combo->addItem(QStringLiteral("Channel 3"));
    return combo;
}

void ComboBoxDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        combo->setCurrentIndex(combo->findText(index.data().toString(), Qt::MatchExactly));
}

void ComboBoxDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // A list left without a choice changes nothing: an empty group is no channel.
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (combo && combo->currentIndex() >= 0)
        model->setData(index, combo->currentText(), Qt::EditRole);
}

// --- camera mode -------------------------------------------------------------

ComboCamModeDelegate::ComboCamModeDelegate(QObject *parent, IOManager *io) : QItemDelegate(parent), ioManager(io) {}

QWidget *ComboCamModeDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                            const QModelIndex &index) const
{
    if (index.data().toString().isEmpty())
        return nullptr;   // the camera has no camera modes
    auto *combo = new QComboBox(parent);
    if (!ioManager)
        return combo;
    // Rows map to camera numbers one up: row 0 asks about c01.
    const int camera = index.row() + 1;
    int n = 0;
    if (ioManager->get_par_i(&n, "camera number_of_modes c%02d", camera) != 0)
        n = 0;
    // A failed query counts as no modes. The clamp turns a reply of 150 into 99 entries and a
    // negative one into none.
    n = qBound(0, n, kMaxModes);
    for (int k = 1; k <= n; ++k) {
        char desc[IOManager::kReplySize] = {0};
        // A mode whose description cannot be read is skipped. The others keep their own numbers,
        // so m03 stays m03 even when m02 is missing.
        if (ioManager->get_par(desc, "camera mode_desc c%02d m%02d", camera, k) != 0)
            continue;
        // The item data is the two-digit identifier (k = 3 gives "m03"), which setModelData copies
        // into col_cameraModeData.
        combo->addItem(withoutQuotes(controllerText(desc)), QStringLiteral("m%1").arg(k, 2, 10, QLatin1Char('0')));
    }
    return combo;
}

void ComboCamModeDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        combo->setCurrentIndex(combo->findText(index.data().toString(), Qt::MatchExactly));
}

void ComboCamModeDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // A list left without a choice changes nothing: an empty mode is no mode.
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo || combo->currentIndex() < 0)
        return;
    model->setData(index, combo->currentText(), Qt::EditRole);
    // The identifier goes into its own column beside the description, so the cell sent to the
    // Controller matches the text shown.
    model->setData(model->index(index.row(), col_cameraModeData), combo->currentData(), Qt::EditRole);
}
