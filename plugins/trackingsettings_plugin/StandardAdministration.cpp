/*
 * Builds the standard bodies tab. It has a nine-column table with editable names and optional
 * Model and Device ID columns for inertial sensors. Up and down buttons exchange the selected body
 * with its neighbour. The buttons' enabled state follows the selection and is refreshed in
 * updateView, on selection changes and after each move.
 */
#include "StandardAdministration.h"

#include "CommandText.h"
#include "ControllerText.h"
#include "IOManager.h"

#include <QHeaderView>

#include <cstring>

StandardAdministration::StandardAdministration(IOManager *iom, QWidget *parent, BackendVersions *versions, QString name)
    : BodyTypeAdministrationTab(iom, versions, name, parent), editDelegate(nullptr)
{
    ui.setupUi(this);
    setWhatsThis(tr("Administration of standard bodies"));
    registerBodyType(QStringLiteral("standard"));
    registerSpinBox(QStringLiteral("standard"), ui.spinBox_standard_bodies);
    filterAvailable = getBodyTypeFilter6dAvailable(QStringLiteral("standard"));
    setup_standard_table();
}

StandardAdministration::~StandardAdministration() = default;

QString StandardAdministration::getTabTitle()
{
    return tr("&Standard");
}

bool StandardAdministration::isAvailable()
{
    return true;
}

int StandardAdministration::getCurrentBodyindex()
{
    return ui.tableWidget_standard->currentRow();
}

void StandardAdministration::updateView()
{
    update_standard_table();
    update_up_button();
    update_down_button();
}

void StandardAdministration::setup_standard_table()
{
    QTableWidget *t = ui.tableWidget_standard;
    t->setColumnCount(9);
    t->setRowCount(0);
    t->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Active"), QStringLiteral("Name"),
                                  QStringLiteral("Model"), QStringLiteral("Device ID"), QStringLiteral("Calibration"),
                                  QStringLiteral("Filter"), QStringLiteral("Delete"), QStringLiteral("Reset")});
    t->horizontalHeader()->setSectionsClickable(false);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only the Name column edits through the delegate.
    t->setItemDelegateForColumn(2, &editDelegate);
    t->setColumnHidden(6, !filterAvailable);
    // The column kinds follow the nine headers; Model and Device ID are custom columns filled by
    // updateTableWidgetCell, and IDs use the plain number.
    registerTableWidget(QStringLiteral("standard"), t,
                        {COLUMN_ID, COLUMN_ACTIVE, COLUMN_NAME, COLUMN_CUSTOM, COLUMN_CUSTOM, COLUMN_CALIBRATION,
                         COLUMN_FILTER, COLUMN_DELETE, COLUMN_RESET},
                        QStringLiteral("%1"));
}

void StandardAdministration::set_table_column_size()
{
    QHeaderView *h = ui.tableWidget_standard->horizontalHeader();
    h->setStretchLastSection(false);
    for (int c = 0; c < ui.tableWidget_standard->columnCount(); ++c)
        h->setSectionResizeMode(c, c == 2 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
}

void StandardAdministration::resizeEvent(QResizeEvent *event)
{
    set_table_column_size();
    BodyTypeAdministrationTab::resizeEvent(event);
}

void StandardAdministration::update_standard_table()
{
    // Model and Device ID show only when at least one standard body has an inertial sensor.
    const bool sensors = getNumberOfInertialSensors(QStringLiteral("standard")) != 0;
    ui.tableWidget_standard->setColumnHidden(3, !sensors);
    ui.tableWidget_standard->setColumnHidden(4, !sensors);
    if (ui.spinBox_standard_bodies->value() < ui.spinBox_standard_bodies->maximum())
        ui.label_error->clear();
    else
        ui.label_error->setText(tr("<b><font color=red>Max. number of bodies is reached!</font></b>"));
    set_table_column_size();
}

void StandardAdministration::update_up_button()
{
    const int r = ui.tableWidget_standard->currentRow();
    // Enabling needs both a current row and a non-empty selection; the up button also needs a row
    // above, so row 0 disables it.
    const bool selected = r >= 0 && !ui.tableWidget_standard->selectedItems().isEmpty();
    ui.pushButton_up->setEnabled(selected && r > 0);
}

void StandardAdministration::update_down_button()
{
    const int r = ui.tableWidget_standard->currentRow();
    const bool selected = r >= 0 && !ui.tableWidget_standard->selectedItems().isEmpty();
    // The last row, rowCount - 1, disables the down button.
    ui.pushButton_down->setEnabled(selected && r < ui.tableWidget_standard->rowCount() - 1);
}

void StandardAdministration::move(int delta)
{
    // Exchanges row r with r + delta through switchBody; a failed exchange leaves the selection
    // and tables as they were. Afterwards the body info is refreshed, the row is selected again,
    // and the new position goes out through selection_changed. For example, row 2 moved up becomes
    // row 1 with currentBodyIndex 1.
    const int r = ui.tableWidget_standard->currentRow();
    if (r < 0)
        return;
    // The selection follows only bodies that were really exchanged.
    if (!switchBody(QStringLiteral("standard"), r, r + delta))
        return;
    ui.tableWidget_standard->selectRow(r + delta);
    currentBodyType = QStringLiteral("standard");
    currentBodyIndex = r + delta;
    updateBodyTypesInfo();
    ui.tableWidget_standard->selectRow(r + delta);
    update_standard_table();
    update_up_button();
    update_down_button();
    emit selection_changed(currentBodyType, currentBodyIndex);
}

void StandardAdministration::on_pushButton_up_clicked()
{
    move(-1);
}

void StandardAdministration::on_pushButton_down_clicked()
{
    move(1);
}

void StandardAdministration::on_tableWidget_standard_itemSelectionChanged()
{
    update_up_button();
    update_down_button();
}

int StandardAdministration::orvena2_getMaxNumberOfBodies(QString btype)
{
    // Other types keep 4 without a read, and a failed read also falls back to 4; the result is
    // clamped to 0..99.
    int max = 4;
    if (btype == QLatin1String("standard") && ioManager->get_par_i(&max, "standard max_number_of_bodies") != 0) {
        reportError(QStringLiteral("Error: Unable to get max number of %1 bodies").arg(btype));
        max = 4;
    }
    return qBound(0, max, 99);
}

void StandardAdministration::orvena2_setNumberOfBodies(QString btype, int n)
{
    if (btype == QLatin1String("standard") && ioManager->set_par("standard number_of_bodies %d", n) != 0)
        reportError(QStringLiteral("Error: Unable to set number of %1 bodies to %2").arg(btype).arg(n));
}

void StandardAdministration::updateTableWidgetCell(QString btype, int row, int column, QTableWidgetItem *item)
{
    // Fills Model (column 3) and Device ID (column 4) from the row's sensor string; a body without
    // a sensor leaves both cells unchanged.
    if (btype != QLatin1String("standard") || (column != 3 && column != 4) || !item)
        return;
    const QString sensor = getBodyInertialSensor(btype, row);
    if (sensor.isEmpty())
        return;
    const QStringList words = sensor.split(QLatin1Char(' '));
    if (column == 4) {
        // The third word, with single quotes removed, becomes the Device ID.
        item->setText(words.value(2).remove(QLatin1Char('\'')));
        return;
    }
    // The first two words form the model key, which is queried only when isSafeWord accepts it. On
    // failure the cell keeps its text, whereas the Navrod tab writes unknown.
    const QByteArray model = controllerBytes(words.value(0) + QLatin1Char(' ') + words.value(1));
    char value[256] = {0};
    if (CommandText::isSafeWord(model) && ioManager->get_par(value, "inertial sensor_model_desc %s", model.constData()) == 0)
        item->setText(controllerText(value).remove(QLatin1Char('"')));
}

void StandardAdministration::ON_activeConfigurationChanged()
{
    // Same rule as the Navrod tab but for standard bodies: from protocol 1.12 and while unlocked,
    // an exact no turns the global filter on.
    if (!atLeast(1, 12) || isConfigLocked())
        return;
    char value[256] = {0};
    if (ioManager->get_par(value, "standard filter_bodies") != 0) {
        reportError(QStringLiteral("Error: Unable to get global filter6d status of standard bodies"));
        return;
    }
    if (qstrcmp(value, "no") == 0 && ioManager->set_par("standard filter_bodies yes") != 0)
        reportError(QStringLiteral("Error: Unable to set global filter6d status of standard bodies"));
}
