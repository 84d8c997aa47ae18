/*
 * Takes the keyboard focus on a mouse press, then handles the press as usual.
 */
#include "ToolButton.h"

void ToolButton::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::OtherFocusReason);
    QToolButton::mousePressEvent(event);
}
