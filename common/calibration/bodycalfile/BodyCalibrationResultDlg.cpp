/*
 * Shows a body calibration in a dialog before the operator accepts or rejects it. update_and_exec
 * either copies the given record or clears it and reads the Controller's new calibration through
 * the IOManager. It then fills the marker table and computes every marker-pair distance, sorted
 * ascending. The distance, emission and cylinder tables are filled only when the details are
 * toggled on, by the button or F6. The MarkerDist entries are heap objects freed in the
 * destructor. TableBools marks the pairs already measured, so each unordered pair is listed once.
 */
#include "BodyCalibrationResultDlg.h"
#include "ui_BodyCalibrationResultDlg.h"

#include "IOManager.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QResizeEvent>
#include <QTableWidgetItem>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------

bool isDistanceLess(MarkerDist *a, MarkerDist *b)
{
    return a->distance < b->distance;
}

namespace {

void fatalBox(const QString &text)
{
    QMessageBox::critical(nullptr, QStringLiteral("Fatal error"), text, QMessageBox::Ok);
}

// Sorting needs a strict order also for values that are no numbers (wild
// Controller figures): those go last.
bool sortsBefore(MarkerDist *a, MarkerDist *b)
{
    // With a NaN on either side, only "number before NaN" counts as less, and two NaNs compare
    // equal; this keeps the order strict for std::sort.
    const bool aNan = std::isnan(a->distance);
    const bool bNan = std::isnan(b->distance);
    if (aNan || bNan)
        return !aNan && bNan;
    return isDistanceLess(a, b);
}

QTableWidgetItem *numberItem(double value, int decimals)
{
    QTableWidgetItem *item = new QTableWidgetItem(QString::number(value, 'f', decimals));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QTableWidgetItem *textItem(const QString &text)
{
    return new QTableWidgetItem(text);
}

void setupTable(QTableWidget *table, const QStringList &headers)
{
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionsClickable(false);
}

} // namespace

TableBools::TableBools()
{
    // Two columns of three false entries from the start, so small grids need no growth.
    resize(3, 2);
}

void TableBools::resize(int rows, int cols)
{
    // Existing columns are padded as well; e.g. resize(5, 2) after the constructor adds two false
    // entries to each of the two columns.
    while (columns.size() < cols)
        columns.append(QList<bool>());
    for (QList<bool> &column : columns)
        while (column.size() < rows)
            column.append(false);
}

bool TableBools::at(int row, int col)
{
    // An index outside the grid shows a modal error box and reads as false instead of failing
    // hard.
    if (col < 0 || col >= columns.size()) {
        fatalBox(QStringLiteral("function at() row=%1 col=%2 return false -1!!").arg(row).arg(col));
        return false;
    }
    if (row < 0 || row >= columns.at(col).size()) {
        fatalBox(QStringLiteral("function at() row=%1 col=%2 return false -2!!").arg(row).arg(col));
        return false;
    }
    return columns.at(col).at(row);
}

void TableBools::setAt(bool value, int row, int col)
{
    if (col < 0 || col >= columns.size()) {
        fatalBox(QStringLiteral("function setAt() row=%1 col=%2 return -1!!").arg(row).arg(col));
        return;
    }
    if (row < 0 || row >= columns.at(col).size()) {
        fatalBox(QStringLiteral("function setAt() row=%1 col=%2 return -2!!").arg(row).arg(col));
        return;
    }
    // setAt never grows the grid; it writes only inside the current size.
    columns[col][row] = value;
}

// ---------------------------------------------------------------------------

BodyCalibrationResultDlg::BodyCalibrationResultDlg(IOManager *io, QWidget *parent,
                                                   BackendVersions *versions)
    : QDialog(parent), ui(new Ui_BodyCalibrationResultDialog), io(io), versions(versions),
      bodyName(QStringLiteral("unknown")), bodyType(QStringLiteral("unknown"))
{
    ui->setupUi(this);
    setupTables();
    ui->tabWidget->hide();
    // The record starts zeroed, so markerCount is 0 until update_and_exec sets it.
    bex_body6dcal_clear(&body);
}

BodyCalibrationResultDlg::~BodyCalibrationResultDlg()
{
    qDeleteAll(markerDistances);
    delete ui;
}

void BodyCalibrationResultDlg::setupTables()
{
    setupTable(ui->tableWidget_marker, {tr("Marker"), tr("x [mm]"), tr("y [mm]"), tr("z [mm]")});

    QTableWidget *dist = ui->tableWidget_marDist;
    setupTable(dist, {tr("Marker"), tr("Marker"), tr("Distance [mm]"), tr("Delta [mm]")});
    dist->setRowCount(1);
    dist->setSelectionMode(QAbstractItemView::NoSelection);
    dist->setEditTriggers(QAbstractItemView::NoEditTriggers);

    QTableWidget *details[2] = {ui->tableWidget_em, ui->tableWidget_cyl};
    const QString last[2] = {tr("Angle [deg]"), tr("Radius [mm]")};
    for (int k = 0; k < 2; ++k) {
        QTableWidget *table = details[k];
        setupTable(table, {tr("Marker"), tr("x"), tr("y"), tr("z"), last[k]});
        table->setRowCount(0);
        table->setSelectionMode(QAbstractItemView::NoSelection);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->resizeColumnsToContents();
        table->horizontalHeader()->setStretchLastSection(true);
    }
}

void BodyCalibrationResultDlg::set_body_name(QString name)
{
    bodyName = name;
}

void BodyCalibrationResultDlg::set_body_type(QString type)
{
    bodyType = type;
}

int BodyCalibrationResultDlg::markerCount() const
{
    // A copied record's nmarker is not checked elsewhere, so every table loop uses this clamped
    // count and never indexes past marker[].
    return qBound(0, body.nmarker, BEX_BODY6DCAL_MAX_MARKER);
}

void BodyCalibrationResultDlg::readNewCalibration()
{
    int count = 0;
    // A failed read counts as zero markers. The count is clamped to the record's capacity before
    // it drives the reads below.
    if (io->get_par_i(&count, "bodycal new_number_of_marker") != 0)
        count = 0;
    body.nmarker = qBound(0, count, BEX_BODY6DCAL_MAX_MARKER);
    for (int i = 0; i < body.nmarker; ++i) {
        bex_body6dcal_marker_type &m = body.marker[i];
        if (io->get_par_dd(m.loc, 3, "bodycal new_marker m%02d", i + 1) != 0)
            m.loc[0] = m.loc[1] = m.loc[2] = 0.0;
        if (io->get_par_dd(m.em, 4, "bodycal new_marker_emission m%02d", i + 1) != 0)
            m.em[0] = m.em[1] = m.em[2] = m.em[3] = 0.0;
        // Only the first three values decide the flag; a non-zero fourth value alone does not mark
        // the marker as having emission (or, below, cylinder) data.
        m.em_flag = m.em[0] != 0.0 || m.em[1] != 0.0 || m.em[2] != 0.0;
        if (io->get_par_dd(m.cyl, 4, "bodycal new_marker_cylinder m%02d", i + 1) != 0)
            m.cyl[0] = m.cyl[1] = m.cyl[2] = m.cyl[3] = 0.0;
        m.cyl_flag = m.cyl[0] != 0.0 || m.cyl[1] != 0.0 || m.cyl[2] != 0.0;
    }
}

int BodyCalibrationResultDlg::update_and_exec(bex_body6dcal_type *cal)
{
    if (cal) {
        // The caller's record is copied; the dialog never writes back into cal.
        body = *cal;
    } else {
        bex_body6dcal_clear(&body);
        readNewCalibration();
    }
    fillMarkerTable();
    buildDistances();
    ui->pushButton_ok->setFocus();
    return exec();
}

void BodyCalibrationResultDlg::fillMarkerTable()
{
    const int count = markerCount();
    QTableWidget *table = ui->tableWidget_marker;
    table->setRowCount(count);
    ui->label_body->setText(bodyName);
    ui->label_type->setText(bodyType);
    ui->label_text_type->setVisible(!bodyType.isEmpty());
    ui->label_num_marker->setText(QString::number(count));

    for (int i = 0; i < count; ++i) {
        table->setItem(i, 0, textItem(QString::number(i + 1)));
        for (int k = 0; k < 3; ++k)
            table->setItem(i, k + 1, numberItem(body.marker[i].loc[k], 2));
    }
    for (int c = 0; c < 3; ++c)
        table->setColumnWidth(c, 90);
    table->horizontalHeader()->setStretchLastSection(true);
    table->resizeRowsToContents();
    // Allows for at most 8 rows plus the header at 20 pixels each; e.g. 5 markers give 20 * 6 + 4
    // = 124.
    table->setMinimumHeight(20 * qMin(count + 1, 9) + 4);
}

void BodyCalibrationResultDlg::buildDistances()
{
    const int count = markerCount();
    TableBools done;
    // With fewer than 3 markers the grid keeps its starting 3 x 2 size, which the loops stay
    // inside.
    done.resize(count, count);
    for (int k = 0; k < count; ++k) {
        for (int l = 0; l < count; ++l) {
            // Once (k, l) is measured, both (k, l) and (l, k) are marked, so each pair is taken
            // with k below l; 4 markers give 6 distances.
            if (k == l || done.at(k, l))
                continue;
            const double *a = body.marker[k].loc;
            const double *b = body.marker[l].loc;
            const double dx = a[0] - b[0];
            const double dy = a[1] - b[1];
            const double dz = a[2] - b[2];
            // Euclidean distance between the two marker positions, stored with 1-based marker
            // numbers.
            markerDistances.append(new MarkerDist{k + 1, l + 1, std::sqrt(dx * dx + dy * dy + dz * dz)});
            done.setAt(true, k, l);
            done.setAt(true, l, k);
        }
    }
    std::sort(markerDistances.begin(), markerDistances.end(), sortsBefore);
}

void BodyCalibrationResultDlg::on_pushButton_showDetails_clicked()
{
    detailsShown = !detailsShown;
    if (detailsShown) {
        // Capping the marker table's height leaves room for the tab widget below; the 10000 in the
        // other branch lifts the cap again.
        ui->tableWidget_marker->setMaximumHeight(250);
        fillDistanceTable();
        fillDetailTable(true);
        fillDetailTable(false);
        ui->tabWidget->show();
        ui->pushButton_showDetails->setText(tr("Hide &details"));
    } else {
        ui->tableWidget_marker->setMaximumHeight(10000);
        ui->tabWidget->hide();
        ui->pushButton_showDetails->setText(tr("Show &details"));
    }
}

void BodyCalibrationResultDlg::fillDistanceTable()
{
    QTableWidget *table = ui->tableWidget_marDist;
    // The tables are refilled from the stored list on every toggle.
    table->clearContents();
    table->setRowCount(markerDistances.size());
    for (int r = 0; r < markerDistances.size(); ++r) {
        const MarkerDist *d = markerDistances.at(r);
        table->setItem(r, 0, textItem(QString::number(d->first)));
        table->setItem(r, 1, textItem(QString::number(d->second)));
        table->setItem(r, 2, numberItem(d->distance, 2));
        if (r > 0)
            table->setItem(r, 3, numberItem(d->distance - markerDistances.at(r - 1)->distance, 2));
    }
    table->resizeRowsToContents();
    const int widths[3] = {92, 91, 110};
    for (int c = 0; c < 3; ++c)
        table->setColumnWidth(c, widths[c]);
    table->setColumnWidth(3, 110);
    table->horizontalHeader()->setStretchLastSection(true);
}

void BodyCalibrationResultDlg::fillDetailTable(bool emission)
{
    QTableWidget *table = emission ? ui->tableWidget_em : ui->tableWidget_cyl;
    const int count = markerCount();
    table->clearContents();
    table->setRowCount(count);
    bool anyValue = false;
    for (int i = 0; i < count; ++i) {
        const bex_body6dcal_marker_type &m = body.marker[i];
        table->setItem(i, 0, textItem(QString::number(i + 1)));
        const bool flag = emission ? m.em_flag : m.cyl_flag;
        if (!flag)
            continue;
        const double *v = emission ? m.em : m.cyl;
        for (int k = 0; k < 4; ++k) {
            // The emission table's fourth value, in the "Angle [deg]" column, gets one decimal;
            // every other value gets three.
            const int decimals = (emission && k == 3) ? 1 : 3;
            table->setItem(i, k + 1, numberItem(v[k], decimals));
            if (v[k] != 0.0)
                anyValue = true;
        }
    }
    // Markers without the flag keep only their number, with blank value cells. When no flagged
    // marker has any non-zero value, the table is emptied and then disabled.
    if (!anyValue)
        table->setRowCount(0);
    table->setEnabled(table->rowCount() > 0);
    // The last column is left to the stretching header.
    for (int c = 0; c + 1 < table->columnCount(); ++c)
        table->setColumnWidth(c, 85);
}

void BodyCalibrationResultDlg::accept()
{
    QDialog::accept();
}

void BodyCalibrationResultDlg::keyPressEvent(QKeyEvent *event)
{
    // F6 toggles the details just like the button. F7 steps through the detail tabs, wrapping from
    // the last tab to the first.
    if (event->key() == Qt::Key_F6) {
        on_pushButton_showDetails_clicked();
        return;
    }
    if (event->key() == Qt::Key_F7) {
        const int n = ui->tabWidget->count();
        if (n > 0)
            ui->tabWidget->setCurrentIndex((ui->tabWidget->currentIndex() + 1) % n);
        return;
    }
    QDialog::keyPressEvent(event);
}

void BodyCalibrationResultDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    QTableWidget *tables[2] = {ui->tableWidget_marker, ui->tableWidget_marDist};
    for (QTableWidget *table : tables) {
        const int columns = table->columnCount();
        if (columns <= 0)
            continue;
        // The width is split evenly over all columns but the last, which stretches; e.g. a
        // 400-pixel table with 4 columns gives 99 pixels each to the first three.
        const int width = table->width() / columns - 1;
        for (int c = 0; c + 1 < columns; ++c)
            table->setColumnWidth(c, width);
    }
}
