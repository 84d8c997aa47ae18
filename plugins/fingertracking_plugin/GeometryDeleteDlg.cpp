/*
 * Shows the administration dialog's geometry model in a read-only table with single-row selection,
 * and deletes the chosen geometry on the Controller after a confirmation. A row leaves the model
 * only when the delete command succeeds. After every attempt the owner's updateModelSelectedHands
 * slot runs. The Delete button is checked again after each step, because the selection may be
 * gone.
 */
#include "GeometryDeleteDlg.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QMetaObject>
#include <QStandardItemModel>

#include "ControllerText.h"
#include "EventLine.h"
#include "GeometryWord.h"
#include "IOManager.h"

GeometryDeleteDlg::GeometryDeleteDlg(IOManager *link, BackendVersions *versions, QWidget *parent)
    : QDialog(parent), ioManager(link), versions(versions), owner(parent)
{
    ui.setupUi(this);
    setupTableView();
}

void GeometryDeleteDlg::setupTableView()
{
    QTableView *t = ui.tableView;
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(20);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->horizontalHeader()->setSectionsClickable(false);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void GeometryDeleteDlg::set_model(QStandardItemModel *m)
{
    model = m;
    ui.tableView->setModel(m);
    // Column 0 holds the id used in the delete command; it is hidden but still read from the
    // model.
    ui.tableView->hideColumn(0);
    ui.tableView->hideColumn(5);
}

int GeometryDeleteDlg::update_and_exec()
{
    activate_pushButton_delete();
    return exec();
}

void GeometryDeleteDlg::activate_pushButton_delete()
{
    // The button is enabled only when there is a model with rows and a current row; removing the
    // last row leaves no valid index and turns the button off.
    ui.pushButton_delete->setEnabled(model && model->rowCount() > 0 && ui.tableView->currentIndex().isValid());
}

void GeometryDeleteDlg::on_tableView_clicked(const QModelIndex &)
{
    activate_pushButton_delete();
}

void GeometryDeleteDlg::on_pushButton_delete_clicked()
{
    if (!model)
        return;
    const QModelIndex current = ui.tableView->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    const QString name = model->index(row, 1).data(Qt::DisplayRole).toString();
    // The box defaults to No, so pressing Enter alone does not delete.
    if (QMessageBox::warning(this, tr("Warning"), QStringLiteral("Delete hand geometry %1?").arg(name),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const QString id = model->index(row, 0).data(Qt::DisplayRole).toString();
    char reply[IOManager::kReplySize];
    // An identifier that is not one word cannot be named in a command: the
    // geometry stays, and so does its row.
    if (!isCommandWord(id)) {
        sendEventLine(ioManager, QStringLiteral("Error ln899: Deleting hand geometry %1").arg(id));
        activate_pushButton_delete();
        return;
    }
    // A reply that starts with "orvena2 err" counts as a failure even when execute_cmd returns 0.
    if (ioManager->execute_cmd(reply, "orvena2 fingertracking delete_hand_geometry %s", controllerBytes(id).constData()) != 0
        || qstrncmp(reply, "orvena2 err", 11) == 0) {
        // A failed delete keeps the row: the geometry is still on the Controller.
        sendEventLine(ioManager, QStringLiteral("Error ln899: Deleting hand geometry %1").arg(id));
    } else {
        model->removeRow(row);
    }
    // With a direct connection the owner's slot has finished before the button is checked again;
    // if the owner has no such slot, invokeMethod returns false and nothing happens.
    if (owner)
        QMetaObject::invokeMethod(owner, "updateModelSelectedHands", Qt::DirectConnection);
    activate_pushButton_delete();
}

void GeometryDeleteDlg::on_pushButton_exit_clicked()
{
    accept();
}
