/*
 * Shows a body's markers as two read-only tables: positions in millimetres and, only when some
 * marker carries an emission, its direction components and angle. Callers pass either an
 * AbcMarkerData list or parallel position and emission vectors, which are first zipped into such a
 * list. Both paths end in the shared fill helper, which rebuilds every row with a 1-based marker
 * number in column 0 and values to two decimals. set_menu hands one context menu to both tables,
 * and a right click on the widget itself opens it as well.
 */
#include "BodyTable.h"

#include <QHeaderView>

#include <algorithm>
#include <functional>
#include <QMenu>
#include <QMouseEvent>

namespace {

void setUpTable(QTableWidget *table, const QStringList &headers)
{
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    // The tables are display only: no row numbers, no clickable headers, no selection and no
    // in-place editing.
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionsClickable(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// clearContents drops the old items before the row count changes; value is asked only for columns
// 1 onward, e.g. c = 1..4 for the five-column emissions table.
void fill(QTableWidget *table, int count, const std::function<double(int row, int column)> &value)
{
    table->clearContents();
    table->setRowCount(count);
    const int columns = table->columnCount();
    for (int row = 0; row < count; ++row) {
        table->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        for (int c = 1; c < columns; ++c) {
            auto *item = new QTableWidgetItem(QString::number(value(row, c), 'f', 2));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(row, c, item);
        }
    }
}

} // namespace

BodyTable::BodyTable(QWidget *parent) : QWidget(parent)
{
    ui.setupUi(this);
    setUpTable(ui.tableWidget_data, {QStringLiteral("Marker"), QStringLiteral("x [mm]"), QStringLiteral("y [mm]"),
                                     QStringLiteral("z [mm]")});
    setUpTable(ui.tableWidget_emissions, {QStringLiteral("Marker"), QStringLiteral("x"), QStringLiteral("y"),
                                          QStringLiteral("z"), QStringLiteral("Angle [deg]")});
}

void BodyTable::set_menu(QMenu *m)
{
    menu = m;
    ui.tableWidget_data->set_menu(m);
    ui.tableWidget_emissions->set_menu(m);
}

void BodyTable::update_table_widgets(QList<AbcMarkerData> const &data)
{
    update_tableWidget_data(data);
    const bool emissions = bodyHasEmission(data);
    // When hidden, the emissions table is not refilled and keeps its previous rows.
    if (emissions)
        update_tableWidget_emissions(data);
    // The data table is always refreshed, while the emissions label and table are hidden together
    // when no marker has an emission.
    ui.label_emissions->setVisible(emissions);
    ui.tableWidget_emissions->setVisible(emissions);
}

void BodyTable::update_table_widgets(int number, std::vector<bsVector> *positions, std::vector<Emission> *emissions)
{
    QList<AbcMarkerData> list;
    if (positions && emissions) {
        // Vectors of different length are cut to the shorter one; a null pointer gives an empty
        // list, which empties the data table and hides the emissions part.
        const size_t n = std::min(positions->size(), emissions->size());
        for (size_t i = 0; i < n; ++i) {
            const Emission &e = (*emissions)[i];
            list.append(AbcMarkerData(unsigned(number), (*positions)[i], 10.0, 3.0, e.ex, e.ey, e.ez, e.alpha));
        }
    }
    update_table_widgets(list);
}

void BodyTable::update_tableWidget_data(QList<AbcMarkerData> const &data)
{
    fill(ui.tableWidget_data, data.size(), [&data](int row, int c) {
        const bsVector &p = data.at(row).position;
        // Columns 1, 2 and 3 map to x, y and z; any other column also falls through to z.
        return c == 1 ? p.x : c == 2 ? p.y : p.z;
    });
}

void BodyTable::update_tableWidget_emissions(QList<AbcMarkerData> const &data)
{
    fill(ui.tableWidget_emissions, data.size(), [&data](int row, int c) {
        const AbcMarkerData &d = data.at(row);
        // Column 4 of the emissions table is the angle.
        return c == 1 ? d.ex : c == 2 ? d.ey : c == 3 ? d.ez : d.alpha;
    });
}

bool BodyTable::bodyHasEmission(QList<AbcMarkerData> const &data)
{
    for (const AbcMarkerData &d : data)
        if (d.ex + d.ey + d.ez + d.alpha > 0.001)
            return true;
    return false;
}

void BodyTable::clear_tableWidget_data()
{
    ui.tableWidget_data->clearContents();
}

void BodyTable::clear_tableWidget_emissions()
{
    ui.tableWidget_emissions->clearContents();
}

void BodyTable::clear_tables()
{
    clear_tableWidget_data();
    clear_tableWidget_emissions();
}

void BodyTable::set_tables_column_size()
{
    // Only the x, y and z columns get a fixed width of 80; the marker column keeps its size and
    // the angle column stretches as the last section.
    for (int c = 1; c <= 3; ++c)
        ui.tableWidget_emissions->setColumnWidth(c, 80);
}

void BodyTable::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && menu)
        menu->exec(event->globalPos());
    // The press is accepted even when no menu is set, so it never reaches the parent widget.
    event->accept();
}
