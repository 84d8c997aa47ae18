/*
 * Builds a composite widget from three bsDoubleWidget children, labelled and coloured for X, Y and
 * Z. Each child's value change is re-emitted as one signal carrying all three values, and its edit
 * begin and end signals are passed on. A group box is always created but starts hidden.
 * showGroupBox and setLayoutHorizontal move the children between the widget's own layout and the
 * box's, rebuilding the layouts in the chosen direction.
 */
#include "xyzWidget.h"

#include <QBoxLayout>
#include <QColor>
#include <QGroupBox>
#include <QSignalBlocker>

#include <cmath>

namespace {
// Differences at or below this count as no change in setValues, so a repeated set emits nothing.
const double kValueEpsilon = 0.00001;

QBoxLayout* newBoxLayout(bool horizontal, QWidget* parent)
{
    return new QBoxLayout(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, parent);
}

// Moves w under parent; reparenting hides a widget, so it is shown again.
void adopt(QWidget* w, QWidget* parent)
{
    if (w->parentWidget() == parent)
        return;
    w->setParent(parent);
    w->show();
}
}

// The widget starts horizontal with the group box hidden. The three children sit directly in its
// own layout, and the box's layout is created empty.
xyzWidget::xyzWidget(QWidget* parent, bsDoubleMode mode, double minimum, double maximum, bool wrapping)
    : QWidget(parent),
      groupBox(nullptr),
      xWidget(nullptr),
      yWidget(nullptr),
      zWidget(nullptr),
      horizontalLayout(true)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Zero margins let the three fields line up with neighbouring widgets as if they were one.
    QBoxLayout* own = newBoxLayout(true, this);
    own->setContentsMargins(0, 0, 0, 0);

    groupBox = new QGroupBox(this);
    groupBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    newBoxLayout(true, groupBox);
    groupBox->hide();

    const QString labels[3] = { tr("X :"), tr("Y :"), tr("Z :") };
    const QColor colors[3] = { QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200) };
    // Holds pointers to the member pointers, so the loop can store each new child in its field.
    bsDoubleWidget** widgets[3] = { &xWidget, &yWidget, &zWidget };
    for (int i = 0; i < 3; ++i) {
        bsDoubleWidget* w = new bsDoubleWidget(this, mode, minimum, maximum, wrapping);
        w->setLabel(labels[i]);
        w->setLabelColor(colors[i]);
        // Each child's single value is turned into the full triple by xyzChanged.
        connect(w, SIGNAL(valueChanged(double)), this, SLOT(xyzChanged(double)));
        connect(w, SIGNAL(editingBegin()), this, SIGNAL(xyzEditingBegin()));
        connect(w, SIGNAL(editingFinished()), this, SIGNAL(xyzEditingFinished()));
        own->addWidget(w);
        *widgets[i] = w;
    }
}

xyzWidget::~xyzWidget() = default;

double xyzWidget::xValue() const { return xWidget->value(); }
double xyzWidget::yValue() const { return yWidget->value(); }
double xyzWidget::zValue() const { return zWidget->value(); }
QString xyzWidget::xLabel() const { return xWidget->label(); }
QString xyzWidget::yLabel() const { return yWidget->label(); }
QString xyzWidget::zLabel() const { return zWidget->label(); }
bool xyzWidget::getLayoutHorizontal() const { return horizontalLayout; }

void xyzWidget::setSuffix(QString suffix)
{
    xWidget->setSuffix(suffix);
    yWidget->setSuffix(suffix);
    zWidget->setSuffix(suffix);
}

void xyzWidget::setStep(double step)
{
    xWidget->setStep(step);
    yWidget->setStep(step);
    zWidget->setStep(step);
}

void xyzWidget::setMode(bsDoubleMode mode)
{
    xWidget->setMode(mode);
    yWidget->setMode(mode);
    zWidget->setMode(mode);
}

// Each child is taken out of both layouts before it is added, so no child is managed by two
// layouts at once. The group box is re-added last in the widget's own layout.
void xyzWidget::showGroupBox(bool show)
{
    bsDoubleWidget* const widgets[3] = { xWidget, yWidget, zWidget };
    QLayout* own = layout();
    QLayout* inGroup = groupBox->layout();
    if (show) {
        for (bsDoubleWidget* w : widgets)
            own->removeWidget(w);
        own->removeWidget(groupBox);
        own->addWidget(groupBox);
        for (bsDoubleWidget* w : widgets) {
            inGroup->removeWidget(w);
            adopt(w, groupBox);
            inGroup->addWidget(w);
        }
        groupBox->show();
    } else {
        groupBox->hide();
        for (bsDoubleWidget* w : widgets)
            inGroup->removeWidget(w);
        own->removeWidget(groupBox);
        for (bsDoubleWidget* w : widgets) {
            own->removeWidget(w);
            adopt(w, this);
            own->addWidget(w);
        }
    }
}

void xyzWidget::setGroupTitle(QString title)
{
    groupBox->setTitle(title);
}

QString xyzWidget::groupTitle() const
{
    return groupBox->title();
}

// Example: with the fields at (1,2,3), setValues(1.000001,2,3) returns without emitting. The
// blockers keep the three setValue calls from each firing xyzChanged, and they are released at the
// closing brace. One valueChanged with the final triple follows.
void xyzWidget::setValues(double x, double y, double z)
{
    if (std::fabs(x - xValue()) <= kValueEpsilon && std::fabs(y - yValue()) <= kValueEpsilon
        && std::fabs(z - zValue()) <= kValueEpsilon)
        return;
    {
        const QSignalBlocker bx(xWidget);
        const QSignalBlocker by(yWidget);
        const QSignalBlocker bz(zWidget);
        xWidget->setValue(x);
        yWidget->setValue(y);
        zWidget->setValue(z);
    }
    emit valueChanged(xValue(), yValue(), zValue());
}

// Adds offsets to the current values and goes through setValues, so the epsilon test and the
// single emission apply.
void xyzWidget::adjustValues(double x, double y, double z)
{
    setValues(xValue() + x, yValue() + y, zValue() + z);
}

// These single-field setters are not blocked, so any valueChanged from the child reaches
// xyzChanged and emits the full triple.
void xyzWidget::setXValue(double value) { xWidget->setValue(value); }
void xyzWidget::setYValue(double value) { yWidget->setValue(value); }
void xyzWidget::setZValue(double value) { zWidget->setValue(value); }

void xyzWidget::setLabels(QString xLabel, QString yLabel, QString zLabel)
{
    xWidget->setLabel(xLabel);
    yWidget->setLabel(yLabel);
    zWidget->setLabel(zLabel);
}

void xyzWidget::setXLabel(QString label) { xWidget->setLabel(label); }
void xyzWidget::setYLabel(QString label) { yWidget->setLabel(label); }
void xyzWidget::setZLabel(QString label) { zWidget->setLabel(label); }

void xyzWidget::reset()
{
    xWidget->reset();
    yWidget->reset();
    zWidget->reset();
}

// The group state is read before the layouts are replaced. isVisibleTo(this) reflects showGroupBox
// even while this widget itself is hidden.
void xyzWidget::setLayoutHorizontal(bool horizontal)
{
    horizontalLayout = horizontal;
    bsDoubleWidget* const widgets[3] = { xWidget, yWidget, zWidget };
    const bool grouped = groupBox->isVisibleTo(this);

    QLayout* own = layout();
    for (bsDoubleWidget* w : widgets) {
        own->removeWidget(w);
        groupBox->layout()->removeWidget(w);
    }
    // The children were detached from both layouts first, so deleting the layouts leaves them
    // intact and unattached.
    delete own;
    QBoxLayout* newOwn = newBoxLayout(horizontal, this);
    delete groupBox->layout();
    QBoxLayout* newGroup = newBoxLayout(horizontal, groupBox);

    // A shown group box keeps the widgets inside it; otherwise they would
    // stand beside an empty box.
    if (grouped) {
        newOwn->addWidget(groupBox);
        for (bsDoubleWidget* w : widgets)
            newGroup->addWidget(w);
    } else {
        // When not grouped, the box is added to no layout and stays a hidden child.
        for (bsDoubleWidget* w : widgets) {
            adopt(w, this);
            newOwn->addWidget(w);
        }
    }
}

void xyzWidget::setXRange(double minimum, double maximum) { xWidget->setRange(minimum, maximum); }
void xyzWidget::setYRange(double minimum, double maximum) { yWidget->setRange(minimum, maximum); }
void xyzWidget::setZRange(double minimum, double maximum) { zWidget->setRange(minimum, maximum); }
void xyzWidget::setXWrapping(bool wrapping) { xWidget->setWrapping(wrapping); }
void xyzWidget::setYWrapping(bool wrapping) { yWidget->setWrapping(wrapping); }
void xyzWidget::setZWrapping(bool wrapping) { zWidget->setWrapping(wrapping); }

// The value argument is ignored; all three current values are read back and emitted together.
void xyzWidget::xyzChanged(double)
{
    emit valueChanged(xValue(), yValue(), zValue());
}
