#ifndef BSDOUBLEWIDGET_H
#define BSDOUBLEWIDGET_H

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QBoxLayout;
class QDoubleSpinBox;
class QLabel;
class QwtWheel;

enum bsDoubleMode
{
    bsSpinBoxOnly = 0,   // wheel hidden
    bsWheelOnly = 1,     // spin box hidden
    bsSpinBoxAndWheel = 2
};

enum bsDoubleOrientation
{
    bsHorizontal = 0,
    bsVertical = 1
};

// Where the label, or the wheel, stands relative to the spin box.
enum bsDoublePosition
{
    bsAbove = 0,
    bsBelow = 1,
    bsLeft = 2,
    bsRight = 3
};

// A labelled spin box with a thumb wheel that steps it. Tells its owner
// when the operator begins and ends an edit, so that an edit can be recorded
// once (for example as one undo step) however many values it runs through.
class bsDoubleWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue)
    Q_PROPERTY(QString label READ label WRITE setLabel)

public:
    explicit bsDoubleWidget(QWidget* parent = nullptr, bsDoubleMode mode = bsSpinBoxAndWheel,
                            double minimum = 0.0, double maximum = 100.0, bool wrapping = false);
    ~bsDoubleWidget() override;

protected slots:
    virtual void languageChange();

public:
    virtual double value() const;
    virtual QString label() const;
    virtual void setStep(double step);
    virtual void setWrapping(bool wrapping);
    virtual void setLabelColor(QColor color);

public slots:
    virtual void setRange(double minimum, double maximum);
    virtual void showLabel(bool show);
    virtual void setLabel(QString label);
    virtual void setLabelFont(QFont font);
    virtual void setSuffix(QString suffix);
    virtual void setDecimals(int decimals);
    virtual void setValue(double value);
    virtual void adjustValue(double inc);
    virtual void setMode(bsDoubleMode mode);
    virtual void setLabelPosition(bsDoublePosition position);
    virtual void setWheelPosition(bsDoublePosition position);
    virtual void setWheelOrientation(bsDoubleOrientation orientation);
    virtual void reset();

protected slots:
    virtual void resetWheel();
    virtual void spinChanged(double inc);
    virtual void wheelChanged(double inc);
    virtual void setEditingBegin();
    virtual void setEditingFinished();
    virtual void setMouseEditingBegin();
    virtual void setMouseEditingFinished();

signals:
    void valueChanged(double value);
    void editingBegin();
    void editingFinished();

protected:
    void leaveEvent(QEvent* event) override;

private:
    double lastWheelValue;
    QBoxLayout* outerLayout;
    QLabel* labelWidget;
    QBoxLayout* innerLayout;
    QDoubleSpinBox* spinBox;
    QwtWheel* wheel;
    bool editing;
    bool mouseEditing;
    bool finishPending;
    // Taking the focus from the spin box makes it report the end of editing
    // once more; that report must not end the edit a second time.
    bool finishing;
};

#endif
