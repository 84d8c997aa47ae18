/*
 * Saves chosen hand geometries from the Controller to a .dat file. One of the two
 * set_existing_geometry overloads fills a private list, either from the administration model's
 * first five columns or from geometry records without those marked deleted. update_and_exec shows
 * that list and disables the controls with an error text when it is empty. Save asks for a file
 * name and asks the Controller to prepare each selected id. It then downloads the prepared data as
 * chunk text into the file.
 */
#include "GeometrySaveDlg.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QStandardItemModel>

#include "ControllerText.h"
#include "EventLine.h"
#include "GeometryWord.h"
#include "GeometryTable.h"
#include "IOManager.h"
#include "chunk_transfer.h"

GeometrySaveDlg::GeometrySaveDlg(IOManager *link, BackendVersions *versions, QWidget *parent)
    : QDialog(parent), ioManager(link), versions(versions), lastDir(QDir::homePath())
{
    ui.setupUi(this);
    setupTableWidget();
    connect(this, &QDialog::rejected, this, &GeometrySaveDlg::on_pushButton_exit_clicked);
}

void GeometrySaveDlg::report(const QString &text)
{
    sendEventLine(ioManager, text);
}

void GeometrySaveDlg::set_existing_geometry(QStandardItemModel *model)
{
    geometries.clear();
    if (!model)
        return;
    for (int r = 0; r < model->rowCount(); ++r) {
        // Columns 0 to 4 are read as id, name, handedness, fingers and creation date; other
        // columns are ignored.
        auto cell = [&](int c) { return model->index(r, c).data(Qt::DisplayRole).toString(); };
        FingertrackingGeo g;
        g.id = cell(0);
        g.name = cell(1);
        g.handedness = cell(2);
        // Any finger count other than 5, including an unreadable cell, becomes 3.
        g.fingers = cell(3).trimmed().toInt() == 5 ? 5 : 3;
        g.creationDate = cell(4);
        geometries.append(g);
    }
}

void GeometrySaveDlg::set_existing_geometry(QList<FingertrackingGeo *> list)
{
    geometries.clear();
    for (const FingertrackingGeo *g : list) {
        // Geometries marked for deletion on a settings page are not offered for saving.
        if (!g || g->deleted)
            continue;
        FingertrackingGeo copy = *g;
        copy.fingers = g->fingers == 5 ? 5 : 3;
        geometries.append(copy);
    }
}

void GeometrySaveDlg::setupTableWidget()
{
    geometrytable::setup(ui.tableWidget, {"Hand geometry", "Handedness", "Fingers", "Creation date"});
}

bool GeometrySaveDlg::updateTableWidget()
{
    QTableWidget *t = ui.tableWidget;
    t->clearContents();
    t->setRowCount(geometries.size());
    for (int i = 0; i < geometries.size(); ++i) {
        const FingertrackingGeo &g = geometries.at(i);
        t->setItem(i, 0, new QTableWidgetItem(g.name));
        t->setItem(i, 1, new QTableWidgetItem(g.handedness));
        t->setItem(i, 2, new QTableWidgetItem(QString::number(g.fingers)));
        t->setItem(i, 3, new QTableWidgetItem(g.creationDate));
    }
    // The dialog is reused: new names and dates need room without a resize.
    geometrytable::fitColumns(t);
    // True when there is at least one geometry, which enables the dialog.
    return t->rowCount() > 0;
}

void GeometrySaveDlg::enableDialog(bool on)
{
    if (on) {
        ui.label_error->setText(QString());
        ui.label_error->hide();
    } else {
        ui.label_error->setText(tr("<b><font color=red>No hand geometry available!</font></b>"));
        ui.label_error->show();
    }
    ui.label_selectGeometries->setEnabled(on);
    ui.tableWidget->setEnabled(on);
    ui.pushButton_selectAll->setEnabled(on);
    ui.pushButton_clearSelection->setEnabled(on);
    ui.pushButton_save->setEnabled(on);
}

int GeometrySaveDlg::update_and_exec()
{
    // The table is filled again at each showing, so changes to the list since the last showing
    // appear.
    enableDialog(updateTableWidget());
    ui.tableWidget->setFocus();
    ui.tableWidget->selectAll();
    return exec();
}

void GeometrySaveDlg::on_pushButton_selectAll_clicked()
{
    ui.tableWidget->selectAll();
    ui.tableWidget->setFocus();
}

void GeometrySaveDlg::on_pushButton_clearSelection_clicked()
{
    ui.tableWidget->clearSelection();
}

void GeometrySaveDlg::on_tableWidget_itemSelectionChanged()
{
    geometrytable::enableButtons(ui.tableWidget, ui.pushButton_clearSelection, ui.pushButton_save, ui.pushButton_selectAll);
}

void GeometrySaveDlg::on_pushButton_save_clicked()
{
    QTableWidget *t = ui.tableWidget;
    if (t->selectedItems().isEmpty())
        return;
    QStringList ids;
    // Table rows index the same list the table was filled from, so each selected row gives its
    // geometry's id.
    for (int row : geometrytable::selectedRows(t))
        if (row < geometries.size())
            ids.append(geometries.at(row).id);
    if (ids.isEmpty())
        return;
    saveGeometryFile(ids);
    t->setFocus();
}

void GeometrySaveDlg::saveGeometryFile(const QStringList &ids)
{
    QString name = QFileDialog::getSaveFileName(this, tr("Save hand geometry"), lastDir + QStringLiteral("/geometry.dat"),
                                                tr("Hand geometry file (*.dat)"));
    if (name.isEmpty())
        return;
    name = name.trimmed();
    // The suffix check ignores case: "hands.DAT" is kept as it is, while "hands" becomes
    // "hands.dat".
    if (!name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive))
        name += QStringLiteral(".dat");
    lastDir = QFileInfo(name).absolutePath();
    // An existing file is kept as <name>.bak. The old backup is removed first, because
    // QFile::rename does not overwrite an existing target.
    if (QFile::exists(name)) {
        const QString backup = name + QStringLiteral(".bak");
        QFile::remove(backup);
        QFile::rename(name, backup);
    }

    ioManager->set_par("system download cancel");
    for (const QString &id : ids) {
        // An id that is not one command word is reported and left out of the download.
        if (!isCommandWord(id)) {
            report(QStringLiteral("Error: Hand geometry identifier '%1' is not usable").arg(id));
            continue;
        }
        // The prepare replies are not checked; the availability query below decides whether
        // anything is downloaded.
        ioManager->set_par("system download prepare hand_geo %s", controllerBytes(id).constData());
    }
    QString text;
    char value[IOManager::kReplySize];
    // A failed query or a "no" reply means nothing is downloaded, although any existing file has
    // already been moved to the backup.
    if (ioManager->get_par(value, "system download available") != 0 || qstrcmp(value, "no") == 0)
        text = tr("Hand geometry data can not be recoginized.");
    else if (download_into_file(name) == 0)
        text = tr("Hand geometry data successfully written to the file\n%1").arg(name);
    else
        text = tr("Hand geometry data written to the file %1 failed!\n").arg(name);
    QMessageBox::information(this, tr("Save Hand Geometry"), text);
}

int GeometrySaveDlg::download_into_file(const QString &path)
{
    // The file appears only once the whole stream has arrived.
    return chunk_download_file(ioManager, path);
}

void GeometrySaveDlg::on_pushButton_exit_clicked()
{
    accept();
}

void GeometrySaveDlg::resizeEvent(QResizeEvent *event)
{
    geometrytable::fitColumns(ui.tableWidget);
    QDialog::resizeEvent(event);
}
