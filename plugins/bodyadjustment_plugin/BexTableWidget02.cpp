/*
 * A right press with a menu set runs that menu modally at the cursor; QTableWidget's own handler
 * is never called.
 */
#include "BexTableWidget02.h"

#include <QMenu>
#include <QMouseEvent>

BexTableWidget02::BexTableWidget02(QWidget *parent) : QTableWidget(parent) {}

void BexTableWidget02::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && menu)
        menu->exec(event->globalPos());
    event->accept();
}
