#ifndef TOOLBUTTON_H
#define TOOLBUTTON_H

#include <QToolButton>

// The start/stop button of the main tool bar. It takes the keyboard focus on
// a press, so that an edit field elsewhere finishes its input before the
// measurement starts or stops.
class ToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit ToolButton(QWidget *parent = nullptr) : QToolButton(parent) {}

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

#endif
