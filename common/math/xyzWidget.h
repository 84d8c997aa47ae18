/*
 * Declares the composite X, Y and Z editor. Its properties expose each value and label, the group
 * title and the layout direction. Slots set values together or singly, and adjust ranges and
 * wrapping per axis. Signals report the full triple after a change and pass on the start and end
 * of edits from any field.
 */
#ifndef XYZWIDGET_H
#define XYZWIDGET_H

#include "bsDoubleWidget.h"

#include <QString>
#include <QWidget>

class QBoxLayout;
class QGroupBox;

// Three value widgets for x, y and z in one row or column, optionally inside
// a group box. Passes on every begin and end of an edit of any of the three.
class xyzWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double xValue READ xValue WRITE setXValue)
    Q_PROPERTY(double yValue READ yValue WRITE setYValue)
    Q_PROPERTY(double zValue READ zValue WRITE setZValue)
    Q_PROPERTY(QString xLabel READ xLabel WRITE setXLabel)
    Q_PROPERTY(QString yLabel READ yLabel WRITE setYLabel)
    Q_PROPERTY(QString zLabel READ zLabel WRITE setZLabel)
    Q_PROPERTY(QString groupTitle READ groupTitle WRITE setGroupTitle)
    Q_PROPERTY(bool horizontal READ getLayoutHorizontal WRITE setLayoutHorizontal)

public:
    // The defaults are what the forms build: wheel only, 0 to 100, no wrap.
    explicit xyzWidget(QWidget* parent = nullptr, bsDoubleMode mode = bsWheelOnly,
                       double minimum = 0.0, double maximum = 100.0, bool wrapping = false);
    // The children are Qt children of the widget, so the default destructor leaves their deletion
    // to QWidget.
    ~xyzWidget() override;

    virtual double xValue() const;
    virtual double yValue() const;
    virtual double zValue() const;
    virtual QString xLabel() const;
    virtual QString yLabel() const;
    virtual QString zLabel() const;
    virtual bool getLayoutHorizontal() const;
    virtual void setSuffix(QString suffix);
    virtual void setStep(double step);
    virtual void setMode(bsDoubleMode mode);
    // Moves the three fields into the titled box when shown, and back into the plain row or column
    // when hidden.
    virtual void showGroupBox(bool show);
    virtual void setGroupTitle(QString title);
    virtual QString groupTitle() const;

public slots:
    // Emits valueChanged once, and only when at least one value moves by more than 0.00001.
    virtual void setValues(double x, double y, double z);
    virtual void adjustValues(double x, double y, double z);
    virtual void setXValue(double value);
    virtual void setYValue(double value);
    virtual void setZValue(double value);
    virtual void setLabels(QString xLabel, QString yLabel, QString zLabel);
    virtual void setXLabel(QString label);
    virtual void setYLabel(QString label);
    virtual void setZLabel(QString label);
    virtual void reset();
    virtual void setLayoutHorizontal(bool horizontal);
    virtual void setXRange(double minimum, double maximum);
    virtual void setYRange(double minimum, double maximum);
    virtual void setZRange(double minimum, double maximum);
    virtual void setXWrapping(bool wrapping);
    virtual void setYWrapping(bool wrapping);
    virtual void setZWrapping(bool wrapping);

protected slots:
    // Connected to every child's valueChanged.
    void xyzChanged(double value);

signals:
    // Always carries all three current values, whichever field changed.
    void valueChanged(double x, double y, double z);
    void xyzEditingBegin();
    void xyzEditingFinished();

private:
    // Always exists from construction on; it holds the fields only while showGroupBox(true) is in
    // effect.
    QGroupBox* groupBox;
    bsDoubleWidget* xWidget;
    bsDoubleWidget* yWidget;
    bsDoubleWidget* zWidget;
    // Mirrors the last setLayoutHorizontal call; the constructor starts horizontal.
    bool horizontalLayout;
};

#endif
