/*
 * Lets a hands table show and edit a feedback gain as a horizontal slider with positions -10..10
 * for gains -1.0..1.0. When a cell is edited, the delegate creates a real QSlider. setEditorData
 * turns the cell value into a position, and setModelData writes the position back divided by ten.
 * Cells not being edited are drawn through the application style as a slider picture. The picture
 * is enabled only when the borrowed hands model has both a geometry cell and a serial cell for
 * that row.
 */
#include "SliderDelegate.h"

#include "ControllerNumber.h"

#include <QApplication>
#include <QDebug>
#include <QPainter>
#include <QSlider>
#include <QStandardItemModel>
#include <QStyleOptionSlider>

#include <cmath>

namespace {

const int kGainColumn = 6;
const int kGeometryColumn = 2;
const int kSerialColumn = 5;

} // namespace

SliderDelegate::SliderDelegate(QObject *parent) : QItemDelegate(parent) {}

// A value that is not a number, is NaN or infinite, or lies outside -1.0..1.0 gives position 0.
// Any other value is scaled by ten, so 0.37 becomes 3.7, and is handed to controllerInt with the
// bounds -10..10 and fallback 0.
int SliderDelegate::positionOf(const QVariant &value)
{
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < -1.0 || v > 1.0)
        return 0;
    return controllerInt(v * 10.0, -10, 10, 0);
}

QWidget *SliderDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setMinimum(-10);
    slider->setMaximum(10);
    slider->setValue(0);
    slider->setAutoFillBackground(true);
    slider->setTickPosition(QSlider::TicksBelow);
    // One arrow key or page step moves ten positions, so from 0 it jumps straight to 10 (gain 1.0)
    // or -10.
    slider->setSingleStep(10);
    slider->setPageStep(10);
    return slider;
}

void SliderDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *slider = qobject_cast<QSlider *>(editor))
        slider->setValue(positionOf(index.data(Qt::DisplayRole)));
}

void SliderDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *slider = qobject_cast<QSlider *>(editor);
    if (!slider || !model)
        return;
    int p = slider->value();
    if (p < -10 || p > 10)
        p = 0;
    // The position becomes the gain by division, so -4 is stored as -0.4 through the edit role.
    if (!model->setData(index, p / 10.0, Qt::EditRole))
        qDebug() << "Unable to set data to sliderdelegate!";
}

void SliderDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The style is always asked for a slider, in every column. Only the gain column gets a real
    // position; other columns show position 0.
    const QStyleOptionViewItem viewOption = setOptions(index, option);
    QStyleOptionSlider s;
    // Drawn in the cell's own coordinates: styles place the tick marks from the origin.
    s.rect = QRect(QPoint(0, 0), option.rect.size());
    s.palette = viewOption.palette;
    s.state = QStyle::State_Active;
    // Without a hands model the slider keeps only State_Active and is drawn disabled.
    if (handsModel) {
        const int row = index.row();
        if (!handsModel->index(row, kGeometryColumn).data().toString().isEmpty()
            && !handsModel->index(row, kSerialColumn).data().toString().isEmpty())
            s.state |= QStyle::State_Enabled | QStyle::State_Editing;
    }
    s.orientation = Qt::Horizontal;
    s.minimum = -10;
    s.maximum = 10;
    s.tickPosition = QSlider::TicksBelow;
    s.singleStep = 10;
    s.pageStep = 10;
    const int position = index.column() == kGainColumn ? positionOf(index.data()) : 0;
    s.sliderPosition = position;
    s.sliderValue = position;
    s.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle | QStyle::SC_SliderTickmarks;
    // The painter is translated to the cell's corner so the origin-based rect lands in the cell.
    // save/restore undoes the translation for the next cells.
    painter->save();
    painter->translate(option.rect.topLeft());
    QApplication::style()->drawComplexControl(QStyle::CC_Slider, &s, painter);
    painter->restore();
}
