/*
 * Imports hand geometries from a .dat file. update_and_exec uploads the file, asks the Controller
 * for its import list and fills the table. It returns 1 without showing the dialog when the file
 * dialog is cancelled or any of these steps fails. The Load button collects the selected rows and
 * first deletes Controller geometries whose ids match the copies given by set_existing_geometry.
 * It then imports each chosen id and reports every id whose import fails.
 */
#include "GeometryLoadDlg.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>

#include "ControllerText.h"
#include "EventLine.h"
#include "GeometryTable.h"
#include "IOManager.h"
#include "chunk_transfer.h"
#include "GeometryWord.h"

namespace {
// The import list is bounded so that a wrong count cannot make us ask for ever.
const int kMaxImportItems = 999;
}

GeometryLoadDlg::GeometryLoadDlg(IOManager *link, BackendVersions *versions, QWidget *parent)
    : QDialog(parent), ioManager(link), versions(versions), parentWidget_(parent), lastDir(QDir::homePath())
{
    ui.setupUi(this);
    setupTableWidget();
    connect(this, &QDialog::rejected, this, &GeometryLoadDlg::on_pushButton_exit_clicked);
}

void GeometryLoadDlg::report(const QString &text)
{
    sendEventLine(ioManager, text);
}

void GeometryLoadDlg::set_existing_geometry(QList<FingertrackingGeo *> geometries)
{
    // The records are copied by value, and null pointers are skipped, so later changes to the
    // caller's geometries do not reach this dialog.
    existingGeometries.clear();
    for (const FingertrackingGeo *g : geometries)
        if (g)
            existingGeometries.append(*g);
}

void GeometryLoadDlg::setupTableWidget()
{
    geometrytable::setup(ui.tableWidget, {"ID", "Hand geometry", "Handedness", "Fingers"});
}

FingertrackingGeo GeometryLoadDlg::parseImportItem(const QString &value)
{
    // The value is split at apostrophes. For h01 'right' x '5 fingers' x 'My hand' the sections
    // are "h01 ", "right", " x ", "5 fingers", " x " and "My hand". That gives id h01, handedness
    // right, 5 fingers and name My hand.
    const QStringList sections = value.split(QLatin1Char('\''));
    // Missing sections read as empty strings, so even a short entry still yields a geometry.
    auto section = [&](int i) { return i < sections.size() ? sections.at(i) : QString(); };
    FingertrackingGeo geo;
    geo.id = section(0).simplified();
    geo.handedness = section(1);
    bool ok = false;
    const int fingers = section(3).simplified().section(QLatin1Char(' '), 0, 0).toInt(&ok);
    // Any value other than a readable 5, including an empty one, gives 3 fingers.
    geo.fingers = ok && fingers == 5 ? 5 : 3;
    geo.name = section(5);
    geo.creationDate.clear();
    return geo;
}

int GeometryLoadDlg::update_and_exec()
{
    const QString path = QFileDialog::getOpenFileName(parentWidget_, tr("Load Hand Geometry"), lastDir,
                                                      tr("Hand geometry file (*.dat)"));
    if (path.isEmpty())
        return 1;
    // The next file dialog opens in this file's folder.
    lastDir = QFileInfo(path).absolutePath();
    ui.lineEdit_path->setText(path);

    ioManager->set_par("system upload cancel");
    if (upload_geometry_file(path) != 0) {
        report(QStringLiteral("Error: Unable to load hand geometries"));
        return 1;
    }
    char value[IOManager::kReplySize];
    if (ioManager->get_par(value, "system import available") != 0) {
        report(QStringLiteral("Error: Unable to get loaded hand geometries"));
        return 1;
    }
    const QStringList words = controllerText(value).simplified().split(QLatin1Char(' '));
    // The reply reads "<count> <type>". For example "3 hand_geo" asks for items i01 to i03, a
    // count that is not a number gives 0 items, and a count above 999 is cut to 999.
    const int count = qBound(0, words.value(0).toInt(), kMaxImportItems);
    if (words.value(1) != QLatin1String("hand_geo")) {
        report(QStringLiteral("Error: Hand geometry file can not be recognized"));
        return 1;
    }
    importItems.clear();
    // Items are numbered from 1 with two digits, so i = 7 asks for "i07".
    for (int i = 1; i <= count; ++i) {
        // A list entry that cannot be read is skipped: the previous reply must
        // not pass for it.
        if (ioManager->get_par(value, "system import item i%02d", i) != 0) {
            report(QStringLiteral("Error: Unable to get loaded hand geometry i%1").arg(i, 2, 10, QLatin1Char('0')));
            continue;
        }
        importItems.append(parseImportItem(controllerText(value)));
    }
    updateTableWidget();
    // Every listed geometry starts selected, so Load takes them all unless the user narrows the
    // choice.
    ui.tableWidget->selectAll();
    return exec();
}

int GeometryLoadDlg::upload_geometry_file(const QString &path)
{
    // The upload stops at the first chunk the Controller does not acknowledge.
    return chunk_upload_file(ioManager, path);
}

void GeometryLoadDlg::updateTableWidget()
{
    QTableWidget *t = ui.tableWidget;
    t->clearContents();
    t->setRowCount(importItems.size());
    for (int i = 0; i < importItems.size(); ++i) {
        const FingertrackingGeo &g = importItems.at(i);
        t->setItem(i, 0, new QTableWidgetItem(g.id));
        t->setItem(i, 1, new QTableWidgetItem(g.name));
        t->setItem(i, 2, new QTableWidgetItem(g.handedness));
        t->setItem(i, 3, new QTableWidgetItem(QString::number(g.fingers)));
    }
    t->setFocus();
}

void GeometryLoadDlg::on_pushButton_selectAll_clicked()
{
    ui.tableWidget->selectAll();
    ui.tableWidget->setFocus();
}

void GeometryLoadDlg::on_pushButton_clearSelection_clicked()
{
    ui.tableWidget->clearSelection();
}

void GeometryLoadDlg::on_tableWidget_itemSelectionChanged()
{
    geometrytable::enableButtons(ui.tableWidget, ui.pushButton_clearSelection, ui.pushButton_load, ui.pushButton_selectAll);
}

void GeometryLoadDlg::on_pushButton_load_clicked()
{
    setCursor(Qt::WaitCursor);
    QList<FingertrackingGeo> selected;
    // Only rows that have an import entry are taken.
    for (int row : geometrytable::selectedRows(ui.tableWidget))
        if (row < importItems.size())
            selected.append(importItems.at(row));
    load_geometry(selected);
    setCursor(Qt::ArrowCursor);
    // The dialog closes after a load whatever the outcome; load_geometry's message boxes show the
    // results.
    accept();
}

QStringList GeometryLoadDlg::delete_duplicate_geometry(const QList<FingertrackingGeo> &selected,
                                                       const QList<FingertrackingGeo> &existing)
{
    QStringList ids;
    char reply[IOManager::kReplySize];
    for (const FingertrackingGeo &s : selected) {
        // An id that is not one command word is reported and dropped, so it is neither deleted nor
        // imported.
        if (!isCommandWord(s.id)) {
            report(QStringLiteral("Error: Hand geometry identifier '%1' is not usable").arg(s.id));
            continue;
        }
        bool matched = false;
        for (const FingertrackingGeo &e : existing) {
            if (e.id != s.id)
                continue;
            // The reply to the delete is not checked; the id is imported either way.
            ioManager->execute_cmd(reply, "orvena2 fingertracking delete_hand_geometry %s", controllerBytes(s.id).constData());
            ids.append(s.id);
            matched = true;
        }
        // An id that matches no existing geometry is imported without a delete.
        if (!matched)
            ids.append(s.id);
    }
    return ids;
}

void GeometryLoadDlg::load_geometry(const QList<FingertrackingGeo> &selected)
{
    const QStringList ids = delete_duplicate_geometry(selected, existingGeometries);
    if (ids.isEmpty()) {
        QMessageBox::information(this, tr("Load Hand Geometry"), tr("No hand geometry is loaded."));
        return;
    }
    // The success box only when every import was acknowledged.
    QStringList failed;
    // Every id is tried even after a failure, and all the failed ones are listed together in one
    // warning.
    for (const QString &id : ids)
        if (ioManager->set_par("system import hand_geo %s", controllerBytes(id).constData()) != 0)
            failed.append(id);
    if (failed.isEmpty()) {
        QMessageBox::information(this, tr("Load Hand Geometry"), tr("Loading hand geometry successfully."));
    } else {
        for (const QString &id : failed)
            report(QStringLiteral("Error: Unable to load hand geometry %1").arg(id));
        QMessageBox::warning(this, tr("Load Hand Geometry"),
                             tr("Loading of these hand geometries failed:\n%1").arg(failed.join(QLatin1Char('\n'))));
    }
}

void GeometryLoadDlg::on_pushButton_exit_clicked()
{
    accept();
}

void GeometryLoadDlg::resizeEvent(QResizeEvent *event)
{
    geometrytable::fitColumns(ui.tableWidget);
    QDialog::resizeEvent(event);
}
