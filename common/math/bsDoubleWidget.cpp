/*
 * Joins a QDoubleSpinBox and a QwtWheel under one label so that either one edits the same value,
 * which only the spin box holds. Wheel turns reach the spin box as whole steps through
 * wheelChanged, and every spin box change passes through spinChanged, which opens an edit once and
 * forwards the value. An edit closes on a wheel release, on the spin box's own editingFinished,
 * or, for turns made without pressing the wheel, when the pointer leaves the widget. The flags
 * editing, mouseEditing, finishPending and finishing carry that state between the slots. setValue
 * changes the value silently, without opening an edit.
 */
#include "bsDoubleWidget.h"

#include <QBoxLayout>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QSignalBlocker>

#include <qwt_wheel.h>

#include <cmath>

namespace {
// Smaller differences are not a change of value.
const double kValueEpsilon = 0.00001;
}

bsDoubleWidget::bsDoubleWidget(QWidget* parent, bsDoubleMode mode, double minimum, double maximum,
                               bool wrapping)
    : QWidget(parent),
      lastWheelValue(0.0),
      outerLayout(nullptr),
      labelWidget(nullptr),
      innerLayout(nullptr),
      spinBox(nullptr),
      wheel(nullptr),
      editing(false),
      mouseEditing(false),
      finishPending(false),
      finishing(false)
{
    outerLayout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    outerLayout->setContentsMargins(0, 0, 0, 0);

    labelWidget = new QLabel(this);
    labelWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    outerLayout->addWidget(labelWidget);

    innerLayout = new QBoxLayout(QBoxLayout::TopToBottom);
    innerLayout->setSpacing(5);
    outerLayout->addLayout(innerLayout);

    spinBox = new QDoubleSpinBox(this);
    spinBox->setAlignment(Qt::AlignRight);
    spinBox->setMinimumWidth(56);
    spinBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    innerLayout->addWidget(spinBox);

    wheel = new QwtWheel(this);
    wheel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The wheel runs 0..360 by steps of 1 and wraps, so wheelChanged sees positions on a periodic
    // scale; the position matters only through the differences wheelChanged turns into spin box
    // steps.
    wheel->setRange(0.0, 360.0);
    wheel->setSingleStep(1.0);
    wheel->setPageStepCount(10);
    wheel->setTotalAngle(3600.0);
    wheel->setWrapping(true);
    wheel->setTickCount(15);
    innerLayout->addWidget(wheel);

    // The range's upper end is one below the maximum when wrapping, so that
    // e.g. -180..180 offers -180..179 and the wrap does not repeat a value.
    spinBox->setMinimum(minimum);
    spinBox->setWrapping(wrapping);
    spinBox->setMaximum(wrapping ? maximum - 1 : maximum);

    connect(spinBox, SIGNAL(valueChanged(double)), this, SLOT(spinChanged(double)));
    // The spin box reports the end of editing on Return or on losing focus; setEditingBegin gives
    // it the focus, so an edit by keys or by unheld wheel turns also ends when the focus moves
    // away.
    connect(spinBox, SIGNAL(editingFinished()), this, SLOT(setEditingFinished()));
    connect(wheel, SIGNAL(valueChanged(double)), this, SLOT(wheelChanged(double)));
    connect(wheel, SIGNAL(wheelPressed()), this, SLOT(setMouseEditingBegin()));
    connect(wheel, SIGNAL(wheelReleased()), this, SLOT(setMouseEditingFinished()));

    // Called last, after every child exists, because both reach into the spin box and the wheel.
    setMode(mode);
    setWheelOrientation(bsHorizontal);
}

bsDoubleWidget::~bsDoubleWidget() = default;

void bsDoubleWidget::languageChange()
{
}

double bsDoubleWidget::value() const
{
    return spinBox->value();
}

QString bsDoubleWidget::label() const
{
    return labelWidget->text();
}

void bsDoubleWidget::setStep(double step)
{
    // Keeps a wrapping maximum one step below the top: with -180..180, wrapping and step 1 the
    // maximum is 179, and setStep(0.5) moves it to 179 + 1 - 0.5 = 179.5. Without wrapping the
    // maximum stays as it is.
    if (spinBox->wrapping())
        spinBox->setMaximum(spinBox->maximum() + spinBox->singleStep() - step);
    spinBox->setSingleStep(step);
}

void bsDoubleWidget::setWrapping(bool wrapping)
{
    // Returning on no change keeps the maximum from being shifted by one a second time.
    if (wrapping == spinBox->wrapping())
        return;
    spinBox->setWrapping(wrapping);
    // Applies the constructor's one-below rule or undoes it: 0..100 gets a maximum of 99 when
    // wrapping is turned on and 100 again when it is turned off.
    spinBox->setMaximum(spinBox->maximum() + (wrapping ? -1.0 : 1.0));
}

void bsDoubleWidget::setLabelColor(QColor color)
{
    QPalette palette = labelWidget->palette();
    palette.setColor(QPalette::All, QPalette::WindowText, color);
    labelWidget->setPalette(palette);
}

void bsDoubleWidget::setRange(double minimum, double maximum)
{
    spinBox->setMinimum(minimum);
    spinBox->setMaximum(spinBox->wrapping() ? maximum - 1 : maximum);
}

void bsDoubleWidget::showLabel(bool show)
{
    labelWidget->setVisible(show);
}

void bsDoubleWidget::setLabel(QString label)
{
    labelWidget->setText(label);
}

void bsDoubleWidget::setLabelFont(QFont font)
{
    labelWidget->setFont(font);
}

void bsDoubleWidget::setSuffix(QString suffix)
{
    spinBox->setSuffix(suffix);
}

void bsDoubleWidget::setDecimals(int decimals)
{
    spinBox->setDecimals(decimals);
}

void bsDoubleWidget::setValue(double value)
{
    // Values within kValueEpsilon count as unchanged: setValue(1.000001) while 1.0 is shown
    // returns without a signal.
    if (std::fabs(value - this->value()) <= kValueEpsilon)
        return;
    {
        // With the spin box's signals blocked, spinChanged does not run, so a value set from code
        // opens no edit; valueChanged is then emitted here, once.
        const QSignalBlocker blocker(spinBox);
        spinBox->setValue(value);
    }
    emit valueChanged(value);
}

void bsDoubleWidget::adjustValue(double inc)
{
    if (std::fabs(inc) <= kValueEpsilon)
        return;
    // Unlike setValue this keeps the spin box's signals, so it opens an edit through spinChanged
    // and valueChanged is emitted from there.
    spinBox->setValue(value() + inc);
}

void bsDoubleWidget::setMode(bsDoubleMode mode)
{
    spinBox->setVisible(mode != bsWheelOnly);
    wheel->setVisible(mode != bsSpinBoxOnly);
}

void bsDoubleWidget::setLabelPosition(bsDoublePosition position)
{
    // The label was added to the outer layout before the inner layout, so TopToBottom puts it
    // above the spin box and BottomToTop below it.
    switch (position) {
    case bsAbove:
        outerLayout->setDirection(QBoxLayout::TopToBottom);
        labelWidget->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        break;
    case bsBelow:
        outerLayout->setDirection(QBoxLayout::BottomToTop);
        labelWidget->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        break;
    case bsLeft:
        outerLayout->setDirection(QBoxLayout::LeftToRight);
        labelWidget->setAlignment(Qt::AlignLeft);
        break;
    case bsRight:
        outerLayout->setDirection(QBoxLayout::RightToLeft);
        labelWidget->setAlignment(Qt::AlignLeft);
        break;
    }
}

void bsDoubleWidget::setWheelPosition(bsDoublePosition position)
{
    // The inner layout holds the spin box first and the wheel second.
    switch (position) {
    case bsAbove:
        innerLayout->setDirection(QBoxLayout::BottomToTop);
        break;
    case bsBelow:
        innerLayout->setDirection(QBoxLayout::TopToBottom);
        break;
    case bsLeft:
        innerLayout->setDirection(QBoxLayout::RightToLeft);
        break;
    case bsRight:
        innerLayout->setDirection(QBoxLayout::LeftToRight);
        break;
    }
}

void bsDoubleWidget::setWheelOrientation(bsDoubleOrientation orientation)
{
    // Vertical lets the whole widget and the wheel grow in height while the wheel keeps its width;
    // horizontal fixes the heights and gives the wheel the spin box's minimum width of 56.
    if (orientation == bsVertical) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        wheel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        wheel->setMinimumWidth(0);
        wheel->setOrientation(Qt::Vertical);
        innerLayout->setAlignment(wheel, Qt::AlignHCenter);
    } else {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        wheel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        wheel->setMinimumWidth(56);
        wheel->setOrientation(Qt::Horizontal);
    }
}

void bsDoubleWidget::reset()
{
    // The wheel goes first and silently, so its return to 0 is not turned into spin box steps.
    resetWheel();
    // With its signals: going back to 0 counts as an edit.
    spinBox->setValue(0.0);
}

void bsDoubleWidget::resetWheel()
{
    // Cleared together with the wheel so that the next wheelChanged measures its difference from
    // 0.
    lastWheelValue = 0.0;
    // Silently: moving the wheel back is no turn of the operator's.
    const QSignalBlocker blocker(wheel);
    wheel->setValue(0.0);
}

void bsDoubleWidget::spinChanged(double inc)
{
    // Every spin box change, by keys, typing, wheel steps or adjustValue, passes here;
    // setEditingBegin emits editingBegin only for the first one of an edit.
    setEditingBegin();
    emit valueChanged(inc);
}

void bsDoubleWidget::wheelChanged(double inc)
{
    // x is the wheel's position, not an increment; the step count is its difference from the
    // previous position.
    const double x = inc;
    // The wheel is periodic over 0..360: a jump of more than half a turn is
    // a pass over the seam, not a turn the other way.
    const double d = x - lastWheelValue;
    if (d > 180)
        lastWheelValue += 361;
    else if (d < -180)
        lastWheelValue -= 361;

    // Turns made without holding the wheel (scroll wheel, keys) have no
    // release; the edit ends when the pointer leaves the widget.
    if (!mouseEditing)
        finishPending = true;

    // The difference is cut to a whole number of spin box steps: going from 10 to 13 calls
    // stepBy(3), which moves the value by three times singleStep. A fraction, as from 10 to 10.5,
    // is dropped, because lastWheelValue takes x either way.
    spinBox->stepBy(static_cast<int>(x - lastWheelValue));
    lastWheelValue = x;
}

void bsDoubleWidget::setEditingBegin()
{
    // editingBegin is emitted once per edit, however many values the edit runs through.
    if (editing)
        return;
    editing = true;
    // Holding the focus makes the spin box's report of losing it end the edit.
    spinBox->setFocus(Qt::OtherFocusReason);
    emit editingBegin();
}

void bsDoubleWidget::setEditingFinished()
{
    // Does nothing outside an edit, and nothing while a finish is already running.
    if (!editing || finishing)
        return;
    finishing = true;
    // The wheel is put back silently before the focus is cleared and the end is announced, so the
    // next edit starts measuring from 0.
    resetWheel();
    spinBox->clearFocus();
    emit editingFinished();
    // Only now: values changed by receivers of editingFinished (a reset of
    // the widget, say) belong to the edit that just ended.
    editing = false;
    finishing = false;
}

void bsDoubleWidget::setMouseEditingBegin()
{
    // A pressed wheel ends its edit on release, so any pending end left by earlier unheld turns is
    // dropped.
    finishPending = false;
    mouseEditing = true;
    setEditingBegin();
}

void bsDoubleWidget::setMouseEditingFinished()
{
    // mouseEditing stays true while the edit is finished and is cleared only afterwards.
    setEditingFinished();
    mouseEditing = false;
}

void bsDoubleWidget::leaveEvent(QEvent* event)
{
    // Ends only an edit made by unheld turns; after a pressed turn, or when nothing was turned,
    // the flag is false and leaving does nothing.
    if (finishPending)
        setEditingFinished();
    finishPending = false;
    event->accept();
}
