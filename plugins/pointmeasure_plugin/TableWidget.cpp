/*
 * Keeps one measurement tool's page: a five-column table of point ID, x, y, z and distance to the
 * previous row. rowFlags marks which rows hold measured points and which are placeholders inserted
 * by do_add. write_data fills the first placeholder or appends a row, keeping the neighbouring
 * distances current, while do_add, do_delete and do_clear edit rows and the saved flag. do_save
 * writes the measured rows as fixed-width text, recomputing distances between consecutive kept
 * rows. Escape is passed to the parent's reject.
 */
#include "TableWidget.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSaveFile>

#include <cmath>
#include <cstdio>

namespace {

QString fixed2(double v)
{
    char text[64];
    // Two decimals, so 3.14159 becomes "3.14". It is used both for cells and for distances.
    std::snprintf(text, sizeof text, "%1.2f", v);
    return QString::fromLatin1(text);
}

// One right-aligned field of 14 characters with two decimals, of the value
// read as a single-precision number.
QByteArray field14(const QString &text)
{
    char out[64];
    // For example, "12.34" becomes nine spaces followed by "12.34".
    std::snprintf(out, sizeof out, "%14.2f", double(text.toFloat()));
    return QByteArray(out);
}

} // namespace

TableWidget::TableWidget(IOManager *manager_, QWidget *parent)
    : QDialog(parent), manager(manager_), parentDialog(parent)
{
    setupUi(this);
    setPalette(QPalette());
    // An empty table counts as saved, so closing without points asks nothing.
    saved = true;
    saveDir = QDir::homePath();
    connect(this, &TableWidget::new_row_seletion, this, &TableWidget::update_row_selection);
    // The string-based connect targets the parent's reject slot through a plain QWidget pointer.
    if (parent)
        connect(this, SIGNAL(escape_pressed()), parent, SLOT(reject()));
}

void TableWidget::update_data()
{
    QTableWidget *t = tableWidget_data;
    t->setColumnCount(5);
    t->setHorizontalHeaderLabels({tr("   Point ID   "), tr("   x [mm]   "), tr("   y [mm]   "), tr("   z [mm]   "),
                                  tr("   Distance  [mm] ")});
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionsClickable(false);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->resizeColumnsToContents();
    set_table_column_width();
}

void TableWidget::set_table_column_width()
{
    // Each column starts at (w - 20) / 5 - 2; for example, a width of 520 gives 98.
    const int w = tableWidget_data->width();
    for (int c = 0; c < 5; ++c)
        tableWidget_data->setColumnWidth(c, (w - 20) / 5 - 2);
    // Fonts wider than the table was drawn for: the other columns give up
    // room evenly so that the stretched distance header stays whole.
    const int used = 4 * ((w - 20) / 5 - 2);
    const int missing =
        tableWidget_data->horizontalHeader()->sectionSizeHint(4) - (tableWidget_data->viewport()->width() - used);
    if (missing > 0) {
        // Each of the first four columns gives up a quarter of the shortfall, rounded up and
        // capped at a third of a column. For example, missing 10 cuts 3 from each.
        const int cut = qMin((missing + 3) / 4, ((w - 20) / 5 - 2) / 3);
        for (int c = 0; c < 4; ++c)
            tableWidget_data->setColumnWidth(c, (w - 20) / 5 - 2 - cut);
    }
}

QTableWidgetItem *TableWidget::valueItem(const QString &text) const
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString TableWidget::cell(int row, int column) const
{
    const QTableWidgetItem *item = tableWidget_data->item(row, column);
    return item ? item->text() : QString();
}

void TableWidget::setDistance(int row, double distance)
{
    tableWidget_data->setItem(row, 4, valueItem(distance < 0.0 ? QString() : fixed2(distance)));
}

double TableWidget::compute_distance(int a, int b) const
{
    // The result is -1 when b is 0 or lies before a, when a is negative, or when either row is a
    // placeholder, and -2 when a row is out of range. setDistance shows negatives as blank.
    if (b <= 0 || b < a)
        return -1;
    const int rows = tableWidget_data->rowCount();
    if (a >= rows || b >= rows)
        return -2;
    if (a < 0 || !rowFlags.value(a) || !rowFlags.value(b))
        return -1;
    double sum = 0.0;
    for (int c = 1; c <= 3; ++c) {
        // Distances use the displayed two-decimal text: for example, (0,0,0) and (3,4,0) give
        // 5.00.
        const double d = cell(a, c).toDouble() - cell(b, c).toDouble();
        sum += d * d;
    }
    return std::sqrt(sum);
}

void TableWidget::write_data(double x, double y, double z)
{
    QTableWidget *t = tableWidget_data;
    const bool hadRows = t->rowCount() > 0;
    // The first placeholder row is filled before anything is appended.
    int row = rowFlags.indexOf(false);
    const bool filledEmpty = row >= 0;
    if (filledEmpty) {
        rowFlags[row] = true;
    } else {
        row = t->rowCount();
        t->insertRow(row);
        rowFlags.append(true);
    }
    auto *id = new QTableWidgetItem(QString::number(row + 1));
    id->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    t->setItem(row, 0, id);
    t->setItem(row, 1, valueItem(fixed2(x)));
    t->setItem(row, 2, valueItem(fixed2(y)));
    t->setItem(row, 3, valueItem(fixed2(z)));
    // For row 0 with rows below it, compute_distance(-1, 0) gives -1, which leaves the cell blank.
    if (hadRows)
        setDistance(row, compute_distance(row - 1, row));
    else
        t->setItem(row, 4, valueItem(QString()));
    // Filling a placeholder also gives the measured row after it its distance.
    if (filledEmpty && row + 1 < t->rowCount() && rowFlags.value(row + 1))
        setDistance(row + 1, compute_distance(row, row + 1));
    saved = false;
    emit new_row_seletion(row);
}

void TableWidget::do_add()
{
    QTableWidget *t = tableWidget_data;
    const int row = t->currentRow();
    if (row < 0)
        return;
    // The current row's distance is blanked because its new predecessor is the placeholder. For
    // example, with row 2 selected, the blank row becomes row 2 and the old row becomes ID 4.
    t->setItem(row, 4, valueItem(QString()));
    t->insertRow(row);
    for (int c = 0; c < 5; ++c)
        t->setItem(row, c, valueItem(QString()));
    rowFlags.insert(row, false);
    renumber();
    saved = false;
    emit new_row_seletion(row);
}

void TableWidget::renumber()
{
    for (int r = 0; r < tableWidget_data->rowCount(); ++r) {
        auto *id = new QTableWidgetItem(QString::number(r + 1));
        id->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        tableWidget_data->setItem(r, 0, id);
    }
}

void TableWidget::do_delete(bool renumberRows)
{
    QTableWidget *t = tableWidget_data;
    const int rows = t->rowCount();
    const int row = t->currentRow();
    if (rows == 0 || row < 0)
        return;
    // Before removal, the next row gets its distance across the gap, so deleting row 1 of 3 gives
    // row 2 the distance to row 0. Removing the first row blanks the new first row, and the last
    // row needs nothing.
    if (row > 0 && row < rows - 1)
        setDistance(row + 1, compute_distance(row - 1, row + 1));
    else if (row == 0 && rows > 1)
        t->setItem(1, 4, valueItem(QString()));
    t->removeRow(row);
    rowFlags.removeAt(row);
    if (renumberRows)
        renumber();
    saved = false;
}

void TableWidget::do_clear()
{
    tableWidget_data->setRowCount(0);
    rowFlags.clear();
    // Nothing is left to lose, so the table counts as saved.
    saved = true;
}

QByteArray TableWidget::fileText() const
{
    struct Row {
        QString id, x, y, z, distance;
    };
    QList<Row> rows;
    for (int r = 0; r < tableWidget_data->rowCount(); ++r) {
        // Rows with an empty x are placeholders and are skipped. Kept rows keep their table IDs,
        // so an ID after a gap is not consecutive.
        if (cell(r, 1).isEmpty())
            continue;
        rows.append({cell(r, 0), cell(r, 1), cell(r, 2), cell(r, 3), cell(r, 4)});
    }
    // Distances are recomputed between consecutive kept rows, and the first row gets "0.00".
    for (int i = 0; i < rows.size(); ++i) {
        if (i == 0) {
            rows[i].distance = QStringLiteral("0.00");
            continue;
        }
        double sum = 0.0;
        const QString a[3] = {rows[i - 1].x, rows[i - 1].y, rows[i - 1].z};
        const QString b[3] = {rows[i].x, rows[i].y, rows[i].z};
        for (int c = 0; c < 3; ++c) {
            const double d = a[c].toDouble() - b[c].toDouble();
            sum += d * d;
        }
        rows[i].distance = fixed2(std::sqrt(sum));
    }
    QByteArray out = "index         x[mm]         y[mm]         z[mm]      distance\n";
    for (const Row &r : rows) {
        // The index column is padded to at least five characters; longer IDs are not cut.
        out += r.id.toLatin1().leftJustified(5, ' ');
        out += field14(r.x) + field14(r.y) + field14(r.z) + field14(r.distance) + '\n';
    }
    return out;
}

bool TableWidget::do_save()
{
    if (is_table_empty()) {
        QMessageBox::warning(this, tr("Measurement Tool"), tr("There is no data to save!"), QMessageBox::Ok);
        return false;
    }
    const QByteArray text = fileText();
    // The proposal uses the last save directory and a two-digit tool number: tab 0 gives "measured
    // points b01.txt".
    const QString proposed = QDir(saveDir).absolutePath()
        + QStringLiteral("/measured points b%1.txt").arg(tabNum + 1, 2, 10, QLatin1Char('0'));
    QString name = QFileDialog::getSaveFileName(this, tr("Save File"), proposed, tr(" (*.txt)"));
    if (name.isEmpty())
        return false;
    if (!name.endsWith(QLatin1String(".txt")))
        name += QStringLiteral(".txt");
    // Written whole or not at all: a failed write never leaves half a list.
    QSaveFile file(name);
    // A failed open, a short write or a failed commit all cancel the write and show the same
    // warning.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(text) != text.size() || !file.commit()) {
        file.cancelWriting();
        QMessageBox::warning(this, tr("Save Measurement Data"),
                             tr("You have no authority to write in this location.\n Please choose another location."),
                             QMessageBox::Ok);
        return false;
    }
    saved = true;
    // The next save proposes the directory just used.
    saveDir = QFileInfo(name).absolutePath();
    return true;
}

void TableWidget::update_row_selection(int row_number)
{
    tableWidget_data->selectRow(row_number);
    tableWidget_data->setCurrentCell(row_number, 0);
}

void TableWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        emit escape_pressed();
    // Every other key stops here: the page must not act as a dialog of its own.
}

// The base class resizes first so the widths are recomputed from the new size.
void TableWidget::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    set_table_column_width();
}
