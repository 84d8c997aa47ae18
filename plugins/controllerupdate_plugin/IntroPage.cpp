/*
 * First wizard page: fills a seven-column table from the module server's update rows, lets the
 * operator tick which updates to apply, and chooses the page that Next leads to. Each show event
 * rebuilds the rows with redo_fillListObxDisplay and fills the table. checkUpdatePossible then
 * adjusts the labels, and setNextPageId picks page 1 or 2. The populated flag stays false while
 * setItem fires cellChanged during filling, so only the operator's own ticks are written back into
 * the shared ObxDisplay records. Column widths are recomputed from the viewport on every resize.
 */
#include "IntroPage.h"

#include <QHeaderView>
#include <QMessageBox>

#include "ObxController.h"
#include "ObxDisplay.h"
#include "ObxModuleServer.h"

IntroPage::IntroPage(IOManager *io, QWidget *parent, QString const &appDirPath, BackendVersions *versions)
    : ObxWizardPage(io, parent, appDirPath, versions), appDir(appDirPath), nextPageId(1), populated(false)
{
    ui.setupUi(this);
    QTableWidget *t = ui.tableWidget;
    // Column 0 holds the check box, columns 1 to 5 the row texts and column 6 the host of a
    // cascade; column 6 is hidden unless there is more than one controller.
    t->setColumnCount(7);
    t->setHorizontalHeaderLabels(QStringList() << tr("Update") << tr("Type") << tr("From") << tr("To")
                                               << tr("Possible?") << tr("Reboot?") << tr("Cascaded System"));
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionsClickable(false);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.lbl_lastUpdateFailed->hide();
}

bool IntroPage::isCascade()
{
    // A cascade means the module server knows more than one controller.
    return ObxModuleServer::Exemplar(ioManager, appDir, backendVersions)->listObxController.size() > 1;
}

void IntroPage::showEvent(QShowEvent *event)
{
    ObxWizardPage::showEvent(event);
    // Set to false so the cellChanged signals raised by setItem below are ignored until filling is
    // done.
    populated = false;
    ObxModuleServer *server = ObxModuleServer::Exemplar(ioManager, appDir, backendVersions);
    server->redo_fillListObxDisplay();
    const QList<ObxDisplay *> &rows = server->listObxDisplay;
    QTableWidget *t = ui.tableWidget;
    // Drops the items of the previous show before the rows are made again.
    t->setRowCount(0);
    ui.lbl_uptodate->show();
    ui.lbl_stepsToDo->show();
    ui.lbl_pressNextButton->show();
    if (!rows.isEmpty()) {
        t->setRowCount(rows.size());
        const bool cascade = server->listObxController.size() > 1;
        for (int r = 0; r < rows.size(); ++r) {
            const ObxDisplay *d = rows.at(r);
            QTableWidgetItem *check = new QTableWidgetItem;
            // Only a selected row that has an update gets an enabled check box. Every other row
            // can neither be ticked nor changed.
            if (d->selected && d->type != OBX_NO_UPDATE) {
                check->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
                check->setCheckState(Qt::Checked);
            } else {
                check->setFlags(Qt::NoItemFlags);
                check->setCheckState(Qt::Unchecked);
            }
            t->setItem(r, 0, check);
            // Slave rows show their host name, and every other row shows "master".
            const QString host = d->controller && d->controller->isSlave ? d->controller->hostname
                                                                         : QStringLiteral("master");
            const QStringList texts = {d->typeString(), d->fromVersion.toString(), d->toVersion.toString(),
                                       d->updatePossibleString(), d->rebootNecessaryString(), host};
            for (int c = 0; c < texts.size(); ++c) {
                QTableWidgetItem *item = new QTableWidgetItem(texts.at(c));
                item->setFlags(Qt::ItemIsEnabled);
                t->setItem(r, c + 1, item);
            }
            // Camera rows and the first row are drawn blue in all seven columns.
            if (d->type == OBX_CAMERA_UPDATE || r == 0)
                for (int c = 0; c < 7; ++c)
                    t->item(r, c)->setForeground(Qt::blue);
        }
        t->setColumnHidden(6, !cascade);
    }
    checkUpdatePossible(server);
    setNextPageId(server);
    if (!rows.isEmpty()) {
        // The range spans from the first row's start to the last row's target. For example, rows
        // 1.2→1.3 and 1.3→1.4 give (1.2) and (1.4).
        const QString from = rows.first()->fromVersion.toString();
        const QString to = rows.last()->toVersion.toString();
        if (server->isCameraUpdate()) {
            ui.lbl_uptodate->setText(tr("The Orvena2 frontend has detected that the firmware of the cameras is an "
                                        "older version (%1) than the version installed (%2).")
                                         .arg(from, to));
            ui.lbl_helpsYou->setText(tr("This assistant can update your cameras."));
        } else if (!(rows.size() == 1 && rows.first()->type == OBX_NO_UPDATE)) {
            ui.lbl_uptodate->setText(tr("The Orvena2 frontend has detected that the firmware on your Controller is "
                                        "an older version (%1) than the Orvena2 version installed on this "
                                        "workstation (%2).")
                                         .arg(from, to));
            ui.lbl_helpsYou->setText(tr("This assistant can update your Controller."));
        }
    }
    resizeTablecolumns();
    populated = true;
}

void IntroPage::checkUpdatePossible(ObxModuleServer *server)
{
    ui.lbl_lastUpdateFailed->hide();
    const QList<ObxDisplay *> &rows = server->listObxDisplay;
    // A single no-update row is cut down to one row, with its type shown greyed in column 1.
    if (rows.size() == 1 && rows.first()->type == OBX_NO_UPDATE) {
        ui.lbl_uptodate->hide();
        ui.lbl_stepsToDo->hide();
        ui.tableWidget->setRowCount(1);
        QTableWidgetItem *item = new QTableWidgetItem(rows.first()->typeString());
        item->setFlags(Qt::ItemIsEnabled);
        item->setForeground(Qt::gray);
        ui.tableWidget->setItem(0, 1, item);
        ui.lbl_pressNextButton->hide();
        return;
    }
    // When everything is up to date the table is emptied. There is no return here, so the
    // failed-update label is still checked.
    if (server->allControllersUpToDate(true) && server->allCamerasUpToDate()) {
        ui.lbl_uptodate->setText(tr("Your Controller is up-to-date"));
        ui.lbl_helpsYou->setText(tr("No update necessary"));
        ui.lbl_stepsToDo->hide();
        ui.tableWidget->setRowCount(0);
        ui.lbl_pressNextButton->hide();
    }
    if (server->hasFailedUpdate())
        ui.lbl_lastUpdateFailed->show();
}

void IntroPage::setNextPageId(ObxModuleServer *server)
{
    // Page 1 by default. Page 2 when there is neither a controller image nor a camera update, when
    // everything is up to date, when there are no rows, or when the first row cannot be applied.
    nextPageId = 1;
    // Camera rows need no controller image to be streamed.
    if ((server->listObxData.isEmpty() && !server->isCameraUpdate())
        || (server->allControllersUpToDate(true) && server->allCamerasUpToDate()))
        nextPageId = 2;
    if (server->listObxDisplay.isEmpty() || !server->listObxDisplay.first()->updatePossible())
        nextPageId = 2;
}

void IntroPage::on_tableWidget_cellChanged(int row, int column)
{
    // Ignores signals raised while showEvent fills the table.
    if (!populated || row < 0)
        return;
    ObxModuleServer *server = ObxModuleServer::Exemplar(ioManager, appDir, backendVersions);
    QList<ObxDisplay *> &rows = server->listObxDisplay;
    if (row >= rows.size())
        return;
    const QTableWidgetItem *item = ui.tableWidget->item(row, column);
    // A missing item counts as unticked.
    rows[row]->selected = item && item->checkState() == Qt::Checked;
    bool slave = false;
    int selected = 0;
    for (const ObxDisplay *d : rows) {
        if (d->controller && d->controller->isSlave)
            slave = true;
        if (d->selected)
            ++selected;
    }
    // Warns only for a cascade with a partial selection. For example, with 3 rows, ticking 1
    // warns, while 0 or 3 ticked does not.
    if (slave && selected > 0 && selected < rows.size())
        QMessageBox::warning(this, tr("Warning"),
                             tr("You intend to update the Cascaded System only partially!\n\n")
                                 + tr("There's the risk of creating an inconsistent system\n")
                                 + tr("and the Cascaded System might not work properly thereafter!"),
                             QMessageBox::Ok);
}

void IntroPage::resizeEvent(QResizeEvent *event)
{
    ObxWizardPage::resizeEvent(event);
    resizeTablecolumns();
}

void IntroPage::resizeTablecolumns()
{
    QTableWidget *t = ui.tableWidget;
    // The cascade state is read back from column 6, which showEvent hides or shows.
    const bool cascade = !t->isColumnHidden(6);
    // The visible width: a vertical scroll bar must not push the last column out.
    const int w = t->viewport()->width();
    // The width is split into units: 7 without a cascade and 8 with one. Type takes 2 units and
    // columns 0 and 2 to 4 take 1 each. At w = 700 with no cascade, c = 100: type gets 200,
    // columns 0 and 2 to 4 get 100 each, and the stretched last visible column gets the rest.
    const int c = w / (cascade ? 8 : 7);
    int type = 2 * c;
    if (cascade) {
        // The controller names need more than the one unit the last column
        // keeps: the type column gives what it can spare.
        const QAbstractItemView *view = t;
        const int need = qMax(t->horizontalHeader()->sectionSizeHint(6), view->sizeHintForColumn(6));
        // With a cascade at w = 800, c = 100, so columns 0 to 5 use 700 and 100 is left for the
        // host column.
        const int spare = w - 7 * c;
        if (need > spare)
            type = qMax(qMin(type, view->sizeHintForColumn(1)), type - (need - spare));
    }
    t->setColumnWidth(0, c);
    t->setColumnWidth(1, type);
    t->setColumnWidth(2, c);
    t->setColumnWidth(3, c);
    t->setColumnWidth(4, c);
    if (cascade)
        t->setColumnWidth(5, c);
}
