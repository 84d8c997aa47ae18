/*
 * A table widget that offers a "Filter" context menu for calibrated bodies. Each cell press
 * records its row and column. contextMenuEvent shows the menu only when that cell is in the column
 * for the target type (2 for type 0, 22 for type 1), the protocol is at least 1.12 and the row's
 * calibrated flag is set. Choosing the action opens the filter dialog for that row's body and then
 * emits updateFilterActiveStatus with the row. The menu cannot appear until the versions and
 * calibrated list have been set.
 */
#include "BexTableWidget.h"

#include "BackendVersions.h"
#include "FilterDialog.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>

BexTableWidget::BexTableWidget(QWidget *parent) : QTableWidget(parent)
{
    context_menu = new QMenu(this);
    action_filter = new QAction(QStringLiteral("Filter"), this);
    context_menu->addAction(action_filter);
    connect(action_filter, &QAction::triggered, this, &BexTableWidget::displayFilterDlg);
    connect(this, &QTableWidget::cellPressed, this, &BexTableWidget::onCellPressed);
}

void BexTableWidget::setIom(IOManager *link)
{
    iom = link;
}

void BexTableWidget::setBeVers(BackendVersions *versions)
{
    be_vers = versions;
}

void BexTableWidget::setTargetType(int type)
{
    target_type = type;
}

void BexTableWidget::setListBodiesCalibrated(QList<bool> *calibrated)
{
    list_calibrated = calibrated;
}

void BexTableWidget::setMuhActive(bool active)
{
    muh_active = active;
}

// When muh_active, row 0 is an extra row and later rows shift by one: row 3 maps to body 2, while
// row 0 stays 0.
int BexTableWidget::bodyIndexOfRow(int row) const
{
    return (muh_active && row > 0) ? row - 1 : row;
}

bool BexTableWidget::protocolAtLeast112() const
{
    // With no versions set, the protocol counts as older than 1.12.
    return be_vers && be_vers->protocol_version >= VersionInfo(1, 12, -1);
}

bool BexTableWidget::menuApplies() const
{
    // Target types other than 0 and 1 skip the column check.
    if (target_type == 0 && last_column != 2)
        return false;
    if (target_type == 1 && last_column != 22)
        return false;
    if (!protocolAtLeast112())
        return false;
    if (rowCount() < 1)
        return false;
    // last_row starts its check at zero and is compared with the list's size before the flag is
    // read.
    return list_calibrated && last_row >= 0 && last_row < list_calibrated->size() && list_calibrated->at(last_row);
}

// The menu follows the cell of the last press, not the event's position: a
// right click presses the cell first, and keyboard-opened menus have no cell.
void BexTableWidget::contextMenuEvent(QContextMenuEvent *event)
{
    if (!menuApplies()) {
        event->ignore();
        return;
    }
    event->accept();
    context_menu->exec(QCursor::pos());
}

void BexTableWidget::displayFilterDlg()
{
    if (!protocolAtLeast112())
        return;
    const int row = last_row;
    FilterDialog dialog(iom, this, be_vers);
    dialog.update_and_exec(target_type, bodyIndexOfRow(row));
    // Emitted with the table row, not the body index passed to the dialog.
    emit updateFilterActiveStatus(row);
}

void BexTableWidget::onCellPressed(int row, int column)
{
    last_row = row;
    last_column = column;
}
