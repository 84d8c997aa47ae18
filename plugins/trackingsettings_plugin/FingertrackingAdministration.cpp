/*
 * Implements the hands tab. The constructor builds the six-column table and then calls
 * checkActivateFingertracking. That call registers the "fingertracking" type, spin box and table
 * only once the Controller, at protocol 0.17 or later, reports hands available. update_tab repeats
 * the check, so a Controller that becomes ready later still activates the tab before the base
 * refresh runs. The maximum hand count comes from a Controller parameter with a fallback of 4, and
 * the column sizes are set again on every view update and resize.
 */
#include "FingertrackingAdministration.h"

#include "IOManager.h"

#include <QHeaderView>

FingertrackingAdministration::FingertrackingAdministration(IOManager *iom, QWidget *parent, BackendVersions *versions,
                                                           QString name)
    : BodyTypeAdministrationTab(iom, versions, name, parent), editDelegate(nullptr)
{
    ui.setupUi(this);
    setWhatsThis(tr("Administration of Fingertracking"));
    setup_fingertracking_table();
    // Must be false before the check so that registration runs on the first success.
    available = false;
    checkActivateFingertracking();
    displayErrorMessage(!available);
}

FingertrackingAdministration::~FingertrackingAdministration() = default;

QString FingertrackingAdministration::getTabTitle()
{
    return tr("F&ingertracking");
}

bool FingertrackingAdministration::isAvailable()
{
    return available;
}

bool FingertrackingAdministration::is_bodyadjustment_possible()
{
    return false;
}

int FingertrackingAdministration::getCurrentBodyindex()
{
    return ui.tableWidget_fingertracking->currentRow();
}

void FingertrackingAdministration::updateView()
{
    update_fingertracking_table();
}

void FingertrackingAdministration::update_tab()
{
    // Checks availability before the base refresh, so a newly available type is registered in time
    // to be refreshed.
    checkActivateFingertracking();
    displayErrorMessage(!available);
    BodyTypeAdministrationTab::update_tab();
}

void FingertrackingAdministration::displayErrorMessage(bool show)
{
    ui.label_error->setVisible(show);
}

void FingertrackingAdministration::setup_fingertracking_table()
{
    QTableWidget *t = ui.tableWidget_fingertracking;
    t->setColumnCount(6);
    t->setRowCount(0);
    // These labels match the column kinds registered in setupTableWidgetData, which makes column 2
    // the Name column.
    t->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Active"), QStringLiteral("Name"),
                                  QStringLiteral("Calibration"), QStringLiteral("Delete"), QStringLiteral("Reset")});
    t->horizontalHeader()->setSectionsClickable(false);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only the Name column gets the restricted editor; the table keeps a pointer to the member
    // delegate.
    t->setItemDelegateForColumn(2, &editDelegate);
}

bool FingertrackingAdministration::is_fingertracking_available()
{
    // Below protocol 0.17 no parameter is queried at all.
    if (!atLeast(0, 17))
        return false;
    return ioManager->get_par_is_yes("fingertracking available");
}

void FingertrackingAdministration::checkActivateFingertracking()
{
    // Registers at most once: after the first success, `available` stays true and this branch is
    // skipped.
    if (!available && is_fingertracking_available()) {
        available = true;
        registerBodyType(QStringLiteral("fingertracking"));
        registerSpinBox(QStringLiteral("fingertracking"), ui.spinBox_fingertracking);
        setupTableWidgetData();
    } else {
        // Runs whenever no new registration happens, including when the tab is already available.
        // displayErrorMessage then decides whether the label is visible.
        ui.label_error->setText(tr("<b><font color=red>Fingertracking is not available!</font></b>"));
    }
}

void FingertrackingAdministration::setupTableWidgetData()
{
    registerTableWidget(QStringLiteral("fingertracking"), ui.tableWidget_fingertracking,
                        {COLUMN_ID, COLUMN_ACTIVE, COLUMN_NAME, COLUMN_CALIBRATION, COLUMN_DELETE, COLUMN_RESET},
                        QStringLiteral("H%1"));
}

void FingertrackingAdministration::update_fingertracking_table()
{
    // A spin box at its maximum, e.g. 4 of 4 hands, shows the limit message; any lower value
    // clears it.
    if (ui.spinBox_fingertracking->value() < ui.spinBox_fingertracking->maximum())
        ui.label_error_fingertracking->clear();
    else
        ui.label_error_fingertracking->setText(tr("<b><font color=red>Max. number of Hands is reached!</font></b>"));
    set_table_column_size();
}

void FingertrackingAdministration::set_table_column_size()
{
    QHeaderView *h = ui.tableWidget_fingertracking->horizontalHeader();
    // Undoes the stretch of the last column set in setup, so that only the Name column (2)
    // stretches.
    h->setStretchLastSection(false);
    for (int c = 0; c < ui.tableWidget_fingertracking->columnCount(); ++c)
        h->setSectionResizeMode(c, c == 2 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
}

void FingertrackingAdministration::resizeEvent(QResizeEvent *event)
{
    set_table_column_size();
    BodyTypeAdministrationTab::resizeEvent(event);
}

int FingertrackingAdministration::orvena2_getMaxNumberOfBodies(QString btype)
{
    // 4 is also the result for any type name other than "fingertracking", because then no query is
    // made.
    int max = 4;
    if (btype == QLatin1String("fingertracking")
        && ioManager->get_par_i(&max, "fingertracking max_number_of_hands") != 0) {
        reportError(QStringLiteral("Error: Unable to get max number of %1 hand bodies").arg(btype));
        // Resets to the default, since the failed query may have changed `max`.
        max = 4;
    }
    // A Controller value of 120 becomes 99 and a value of -1 becomes 0.
    return qBound(0, max, 99);
}

void FingertrackingAdministration::orvena2_setNumberOfBodies(QString btype, int n)
{
    // Any other type name is ignored without a call or a message.
    if (btype == QLatin1String("fingertracking") && ioManager->set_par("fingertracking number_of_hands %d", n) != 0)
        reportError(QStringLiteral("Error: Unable to set number of %1 hand bodies to %2").arg(btype).arg(n));
}
