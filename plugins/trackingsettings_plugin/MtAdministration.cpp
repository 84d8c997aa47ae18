/*
 * Builds the measurement tool tab from two tables: one for tools and one for their reference
 * bodies. It keeps the backend's links between tools and references consistent with those tables.
 * Nothing is registered with the base class until the backend reports the feature on protocol 1.3
 * or later; checkActivateMeasurementtool does that once, either at construction or on a later
 * update_tab. Tool rows show their reference as MR<n> in column 2. toolsUsingReference finds tools
 * by matching that text, and deleteBody and setBodyActive use the result to warn the user and to
 * clear or mark assignments.
 */
#include "MtAdministration.h"

#include "ControllerText.h"
#include "IOManager.h"

#include <QHeaderView>
#include <QMessageBox>

MtAdministration::MtAdministration(IOManager *iom, QWidget *parent, BackendVersions *versions, QString name)
    : BodyTypeAdministrationTab(iom, versions, name, parent), editDelegate(nullptr)
{
    ui.setupUi(this);
    setWhatsThis(tr("Administration of Measurement Tools"));
    setup_mt_table();
    setup_ref_table();
    available = false;
    // The error label is shown whenever activation has not happened yet, so a tab built while the
    // feature is off shows it until update_tab finds the feature.
    checkActivateMeasurementtool();
    displayErrorMessage(!available);
}

MtAdministration::~MtAdministration() = default;

QString MtAdministration::getTabTitle()
{
    return tr("&Measurement Tool");
}

bool MtAdministration::isAvailable()
{
    return available;
}

// Body adjustment is never offered on this tab, whatever body type is selected.
bool MtAdministration::is_bodyadjustment_possible()
{
    return false;
}

// Only the tool table's current row is reported; a selection in the reference table does not count
// here.
int MtAdministration::getCurrentBodyindex()
{
    return ui.tableWidget_mt->currentRow();
}

void MtAdministration::updateView()
{
    update_mt_table();
    update_ref_table();
}

void MtAdministration::update_tab()
{
    // Activation is retried before the base update runs, so a feature that became available since
    // construction gets its body types, spin boxes and tables registered first.
    checkActivateMeasurementtool();
    displayErrorMessage(!available);
    BodyTypeAdministrationTab::update_tab();
}

void MtAdministration::displayErrorMessage(bool show)
{
    ui.label_error->setVisible(show);
}

// Shared by both tables: six columns, no rows yet, and single whole-row selection; stretch-last is
// switched off again by set_table_column_size.
static void setupTable(QTableWidget *t)
{
    t->setColumnCount(6);
    t->setRowCount(0);
    t->horizontalHeader()->setSectionsClickable(false);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void MtAdministration::setup_mt_table()
{
    setupTable(ui.tableWidget_mt);
    ui.tableWidget_mt->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Active"),
                                                  QStringLiteral("Reference ID"), QStringLiteral("Calibration"),
                                                  QStringLiteral("Delete"), QStringLiteral("Reset")});
    // The tool table takes no direct edits; its column 2 text comes from updateTableWidgetCell.
    ui.tableWidget_mt->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void MtAdministration::setup_ref_table()
{
    setupTable(ui.tableWidget_mtref);
    ui.tableWidget_mtref->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Active"),
                                                     QStringLiteral("Name"), QStringLiteral("Calibration"),
                                                     QStringLiteral("Delete"), QStringLiteral("Reset")});
    // Column 2 of the reference table holds the editable name, so only that column gets the
    // delegate; the Reset column is hidden for references.
    ui.tableWidget_mtref->setItemDelegateForColumn(2, &editDelegate);
    ui.tableWidget_mtref->setColumnHidden(5, true);
}

bool MtAdministration::is_mt_available()
{
    // Backends below protocol 1.3 report no tool support without the parameter being queried.
    if (!atLeast(1, 3))
        return false;
    return ioManager->get_par_is_yes("measurementtool available");
}

void MtAdministration::checkActivateMeasurementtool()
{
    // The available guard makes registration happen at most once, so repeated update_tab calls
    // never register the two body types twice.
    if (!available && is_mt_available()) {
        available = true;
        registerBodyType(QStringLiteral("measurementtool"));
        registerSpinBox(QStringLiteral("measurementtool"), ui.spinBox_mt);
        registerBodyType(QStringLiteral("measurementtool_reference"));
        registerSpinBox(QStringLiteral("measurementtool_reference"), ui.spinBox_mtref);
        setupTableWidgetData();
    } else {
        ui.label_error->setText(tr("<b><font color=red>Measurement Tool is not available!</font></b>"));
    }
}

void MtAdministration::setupTableWidgetData()
{
    // The column kinds map one to one onto the six headers set in the setup functions. Tools get
    // COLUMN_CUSTOM at index 2 for the Reference ID, which updateTableWidgetCell fills; references
    // get COLUMN_NAME there.
    const QVector<COLUMN_TYPE> kinds{COLUMN_ID, COLUMN_ACTIVE, COLUMN_CUSTOM, COLUMN_CALIBRATION, COLUMN_DELETE,
                                     COLUMN_RESET};
    registerTableWidget(QStringLiteral("measurementtool"), ui.tableWidget_mt, kinds, QStringLiteral("M%1"));
    registerTableWidget(QStringLiteral("measurementtool_reference"), ui.tableWidget_mtref,
                        {COLUMN_ID, COLUMN_ACTIVE, COLUMN_NAME, COLUMN_CALIBRATION, COLUMN_DELETE, COLUMN_RESET},
                        QStringLiteral("MR%1"));
}

void MtAdministration::update_mt_table()
{
    // The warning appears once the spin box sits at its maximum, e.g. value 4 with maximum 4; any
    // lower value clears it.
    if (ui.spinBox_mt->value() < ui.spinBox_mt->maximum())
        ui.label_error_mt->clear();
    else
        ui.label_error_mt->setText(tr("<b><font color=red>Max. number of Measurement Tools is reached!</font></b>"));
    set_table_column_size();
}

void MtAdministration::update_ref_table()
{
    if (ui.spinBox_mtref->value() < ui.spinBox_mtref->maximum())
        ui.label_error_mtref->clear();
    else
        ui.label_error_mtref->setText(
            tr("<b><font color=red>Max. number of Measurement references is reached!</font></b>"));
}

void MtAdministration::set_table_column_size()
{
    // Column 2 (Reference ID or Name) takes the spare width and every other column fits its
    // contents; stretch-last is turned off first because setupTable turned it on.
    for (QTableWidget *t : {ui.tableWidget_mt, ui.tableWidget_mtref}) {
        QHeaderView *h = t->horizontalHeader();
        h->setStretchLastSection(false);
        for (int c = 0; c < t->columnCount(); ++c)
            h->setSectionResizeMode(c, c == 2 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    }
}

void MtAdministration::resizeEvent(QResizeEvent *event)
{
    // Column modes are reapplied before the base handler runs.
    set_table_column_size();
    BodyTypeAdministrationTab::resizeEvent(event);
}

int MtAdministration::orvena2_getMaxNumberOfBodies(QString btype)
{
    // Unknown body types keep the default of 4 without a backend read, and a failed read also
    // falls back to 4. The result is clamped to 0..99, so a reported 150 becomes 99.
    int max = 4;
    int rc = 0;
    if (btype == QLatin1String("measurementtool"))
        rc = ioManager->get_par_i(&max, "measurementtool max_number_of_tools");
    else if (btype == QLatin1String("measurementtool_reference"))
        rc = ioManager->get_par_i(&max, "measurementtool max_number_of_references");
    if (rc != 0) {
        reportError(QStringLiteral("Error: Unable to get max number of %1 bodies").arg(btype));
        max = 4;
    }
    return qBound(0, max, 99);
}

void MtAdministration::orvena2_setNumberOfBodies(QString btype, int n)
{
    // Any other body type is ignored silently, because rc stays 0.
    int rc = 0;
    if (btype == QLatin1String("measurementtool"))
        rc = ioManager->set_par("measurementtool number_of_tools %d", n);
    else if (btype == QLatin1String("measurementtool_reference"))
        rc = ioManager->set_par("measurementtool number_of_references %d", n);
    if (rc != 0)
        reportError(QStringLiteral("Error: Unable to set number of %1 bodies to %2").arg(btype).arg(n));
}

void MtAdministration::updateTableWidgetCell(QString btype, int row, int column, QTableWidgetItem *item)
{
    // Only column 2 of the tool table is filled here, using the reference of backend body row + 1.
    // The first character of the reply is skipped before parsing, so a remainder of 02 yields MR2.
    // An empty reply, none, a failed read or an unparsable number leaves the item text unchanged.
    if (btype != QLatin1String("measurementtool") || column != 2 || !item)
        return;
    char value[256] = {0};
    if (ioManager->get_par(value, "measurementtool reference_of_tool b%2.2d", row + 1) != 0
        || qstrcmp(value, "none") == 0 || value[0] == '\0')
        return;
    bool ok = false;
    const int n = controllerText(value + 1).toInt(&ok);
    if (ok)
        item->setText(QStringLiteral("MR%1").arg(n));
}

QList<int> MtAdministration::toolsUsingReference(int n) const
{
    QList<int> rows;
    // Matches the MR<n> text written by updateTableWidgetCell, so the result follows what the
    // table currently shows rather than a fresh backend read.
    const QString name = QStringLiteral("MR%1").arg(n);
    for (int r = 0; r < ui.tableWidget_mt->rowCount(); ++r)
        if (QTableWidgetItem *item = ui.tableWidget_mt->item(r, 2))
            if (item->text() == name)
                rows << r;
    return rows;
}

int MtAdministration::askContinue(const QString &text)
{
    // Modal Yes/No warning with No as the default, so pressing Enter declines; the clicked
    // standard button is returned.
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setText(text);
    box.setInformativeText(tr("Continue?"));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    return box.exec();
}

bool MtAdministration::deleteBody(QString btype, int bid)
{
    // Tools go straight to the base deletion, while any other type, or a reference outside the
    // registered range, returns false. For a reference, the user confirms first. Then the marker
    // count and description are reset, and every tool pointing at the reference is set to none.
    // Only the first two steps decide the result; failed unassignments are just reported.
    if (btype == QLatin1String("measurementtool"))
        return BodyTypeAdministrationTab::deleteBody(btype, bid);
    if (btype != QLatin1String("measurementtool_reference") || !inRange(btype, bid))
        return false;
    const int n = bid + 1;
    const QList<int> users = toolsUsingReference(n);
    // The number is padded to two digits for the prompt, e.g. bid 2 gives n 3 and the text 03.
    const QString num = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    const QString text =
        users.isEmpty()
            ? QStringLiteral("Delete Measurement Tool reference body %1?").arg(num)
            : QStringLiteral("Delete Measurement Tool reference body %1?\nIf yes, the assignment to the Measurement "
                             "Tool will be deleted.")
                  .arg(num);
    if (askContinue(text) != QMessageBox::Yes)
        return false;
    // The backend numbers bodies from 1, hence n rather than bid.
    bool ok = ioManager->set_par("body number_of_marker measurementtool_reference b%.2d 0", n) == 0;
    if (ioManager->set_par("body desc %s b%.2d \"\"", "measurementtool_reference", n) != 0) {
        reportError(QStringLiteral("Unable to reset description of %1 %2").arg(getBodyTypeDescription(btype)).arg(n));
        ok = false;
    }
    for (int row : users)
        if (ioManager->set_par("measurementtool reference_of_tool b%2.2d none", row + 1) != 0)
            reportError(QStringLiteral("Error: Unable to set ref. body"));
    if (!ok)
        QMessageBox::warning(this, tr("Warning"), QStringLiteral("Delete body %1 failed").arg(n), QMessageBox::Ok);
    // Body info and both views are refreshed whether or not the resets succeeded.
    updateBodyTypesInfo();
    updateView();
    return ok;
}

void MtAdministration::setBodyActive(QString btype, int bid, bool active)
{
    // Only deactivation of a reference is intercepted; activation and every tool change go to the
    // base class. Deactivating an uncalibrated reference returns without any change.
    if (btype != QLatin1String("measurementtool_reference") || active) {
        BodyTypeAdministrationTab::setBodyActive(btype, bid, active);
        return;
    }
    if (!isBodyCalibrated(btype, bid))
        return;
    const QList<int> users = toolsUsingReference(bid + 1);
    // The affected tools' Reference ID cells turn red before the question, so the user sees which
    // tools lose tracking; the items exist because toolsUsingReference found them.
    for (int row : users)
        ui.tableWidget_mt->item(row, 2)->setForeground(Qt::red);
    if (!users.isEmpty()
        && askContinue(QStringLiteral("After deactivating the reference,\nthe corresponding Measurement Tool will "
                                      "not be tracked."))
               != QMessageBox::Yes) {
        // On No, both tables are rebuilt to drop the red marking and the unchecked box; the
        // backend is left untouched.
        updateTableWidget(QStringLiteral("measurementtool"));
        updateTableWidget(btype);   // the check box shows the unchanged state again
        updateView();
        return;
    }
    BodyTypeAdministrationTab::setBodyActive(btype, bid, false);
}
