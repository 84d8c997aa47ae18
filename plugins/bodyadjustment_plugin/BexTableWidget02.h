// A read-only table whose only addition is a context menu on the right
// button; every other press is consumed, so a click neither selects nor edits.
#pragma once

#include <QTableWidget>

class QMenu;

class BexTableWidget02 : public QTableWidget
{
    Q_OBJECT
public:
    explicit BexTableWidget02(QWidget *parent = nullptr);
    void set_menu(QMenu *menu) { this->menu = menu; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QMenu *menu = nullptr;   // not owned
};
