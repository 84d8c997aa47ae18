/*
 * Builds the Navrod tab. It always shows a device table, and it creates a head table lazily once
 * the backend reports multi-user mode with heads. update_tab re-queries that mode each time and
 * shows or hides the head section. While heads are on, changing the Navrod count also sets the
 * head count to the same number. Device rows show a model and a serial or port decoded from the
 * backend's device string. On protocol 1.12 or later, a configuration change switches the global
 * Navrod filter on when it was off.
 */
#include "NavrodAdministration.h"

#include "CommandText.h"
#include "ControllerText.h"
#include "IOManager.h"

#include <QHeaderView>
#include <QRegularExpression>

NavrodAdministration::NavrodAdministration(IOManager *iom, QWidget *parent, BackendVersions *versions, QString name)
    : BodyTypeAdministrationTab(iom, versions, name, parent)
{
    ui.setupUi(this);
    setWhatsThis(tr("Administration of Navrods"));
    registerBodyType(QStringLiteral("navrod"));
    registerSpinBox(QStringLiteral("navrod"), ui.spinBox_navrods);
    connect(ui.spinBox_navrods, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &NavrodAdministration::ON_spinBox_navrods_valueChanged);
    // Filter support is read once here, so the Filter column's visibility is fixed for the tab's
    // lifetime.
    filterAvailable = getBodyTypeFilter6dAvailable(QStringLiteral("navrod"));
    setup_navrod_table();
    // The head section starts hidden; check_multiuser_header decides later whether it appears.
    ui.label_head->hide();
    ui.tableWidget_head->hide();
}

NavrodAdministration::~NavrodAdministration() = default;

QString NavrodAdministration::getTabTitle()
{
    return tr("&Navrod");
}

bool NavrodAdministration::isAvailable()
{
    // The tab is always offered, unlike the measurement tool tab.
    return true;
}

int NavrodAdministration::getCurrentBodyindex()
{
    return ui.tableWidget_navrod->currentRow();
}

void NavrodAdministration::updateView()
{
    update_navrod_table();
}

void NavrodAdministration::update_tab()
{
    // The head check runs first, so a newly enabled head table is registered before the base
    // update.
    check_multiuser_header();
    BodyTypeAdministrationTab::update_tab();
}

static void setupTable(QTableWidget *t, const QStringList &labels)
{
    t->setColumnCount(labels.size());
    t->setRowCount(0);
    t->setHorizontalHeaderLabels(labels);
    t->horizontalHeader()->setSectionsClickable(false);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void NavrodAdministration::setup_navrod_table()
{
    setupTable(ui.tableWidget_navrod,
               {QStringLiteral("ID"), QStringLiteral("Active"), QStringLiteral("Model"), QStringLiteral("Serial/Port"),
                QStringLiteral("Calibration"), QStringLiteral("Filter"), QStringLiteral("Delete"),
                QStringLiteral("Reset")});
    ui.tableWidget_navrod->setColumnHidden(5, !filterAvailable);
    // The column kinds follow the eight headers one to one; both Model and Serial/Port are custom
    // columns that updateTableWidgetCell fills.
    registerTableWidget(QStringLiteral("navrod"), ui.tableWidget_navrod,
                        {COLUMN_ID, COLUMN_ACTIVE, COLUMN_CUSTOM, COLUMN_CUSTOM, COLUMN_CALIBRATION, COLUMN_FILTER,
                         COLUMN_DELETE, COLUMN_RESET},
                        QStringLiteral("N%1"));
}

// Runs at most once, guarded by isBodyTypeRegistered in check_multiuser_header. Head IDs use the
// plain number, and the Reset column is hidden.
void NavrodAdministration::setup_header_table()
{
    setupTable(ui.tableWidget_head,
               {QStringLiteral("ID"), QStringLiteral("Calibrated"), QStringLiteral("Delete"), QStringLiteral("Reset")});
    ui.tableWidget_head->setColumnHidden(3, true);
    registerBodyType(QStringLiteral("multiusernavrod_head"));
    registerTableWidget(QStringLiteral("multiusernavrod_head"), ui.tableWidget_head,
                        {COLUMN_ID, COLUMN_CALIBRATION, COLUMN_DELETE, COLUMN_RESET}, QStringLiteral("%1"));
}

// Three backend checks run in order: multi-user available; on protocol 0.13 or later, multi-user
// with head available; then multi-user activated. Any read failure is reported and counts as
// disabled. Only an exact no disables, so any other reply counts as enabled.
bool NavrodAdministration::is_multiuser_enabled()
{
    char value[256] = {0};
    if (ioManager->get_par(value, "navrod multiuser_available") != 0) {
        reportError(QStringLiteral("Error: Unable to get info whether multiuser navrod is available"));
        return false;
    }
    if (qstrcmp(value, "no") == 0)
        return false;
    if (atLeast(0, 13)) {
        // The buffer is emptied before reuse, so a read that writes nothing is not compared with
        // the previous reply.
        value[0] = '\0';
        if (ioManager->get_par(value, "navrod multiuser_with_head_available") != 0) {
            reportError(QStringLiteral("Error: Unable to get info multiuser navrod with head available"));
            return false;
        }
        if (qstrcmp(value, "no") == 0)
            return false;
    }
    value[0] = '\0';
    if (ioManager->get_par(value, "navrod multiuser") != 0) {
        reportError(QStringLiteral("Error: Unable to get info whether multiuser navrod is activated"));
        return false;
    }
    return qstrcmp(value, "no") != 0;
}

bool NavrodAdministration::is_header_enabled()
{
    // Heads only count when multi-user mode itself is enabled; an exact no on the head parameter,
    // or a failed read, disables them.
    if (!is_multiuser_enabled())
        return false;
    char value[256] = {0};
    if (ioManager->get_par(value, "navrod multiuser_with_head") != 0) {
        reportError(QStringLiteral("Error: Unable to get info whether multiuser navrod with head is activated"));
        return false;
    }
    return qstrcmp(value, "no") != 0;
}

void NavrodAdministration::check_multiuser_header()
{
    headEnabled = is_header_enabled();
    ui.label_head->setVisible(headEnabled);
    ui.tableWidget_head->setVisible(headEnabled);
    // Registration happens only the first time heads are seen. Disabling them later just hides the
    // section; the head type stays registered.
    if (headEnabled && !isBodyTypeRegistered(QStringLiteral("multiusernavrod_head")))
        setup_header_table();
}

void NavrodAdministration::ON_spinBox_navrods_valueChanged(int num)
{
    // Keeps one head per Navrod while heads are enabled; changes made while the spin box is not
    // visible are not mirrored.
    if (headEnabled && ui.spinBox_navrods->isVisible())
        setNumberOfBodies(QStringLiteral("multiusernavrod_head"), num);
}

void NavrodAdministration::update_navrod_table()
{
    // The warning shows once the count reaches the maximum, e.g. 20 of 20, and clears below it.
    if (ui.spinBox_navrods->value() < ui.spinBox_navrods->maximum())
        ui.label_error->clear();
    else
        ui.label_error->setText(tr("<b><font color=red>Max. number of navrods is reached!</font></b>"));
    set_table_column_size();
}

void NavrodAdministration::set_table_column_size()
{
    QHeaderView *h = ui.tableWidget_navrod->horizontalHeader();
    h->setStretchLastSection(false);
    for (int c = 0; c < ui.tableWidget_navrod->columnCount(); ++c)
        h->setSectionResizeMode(c, c == 2 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    // The head table is sized only once it has rows; its Calibrated column (index 1) takes the
    // spare width.
    if (ui.tableWidget_head->rowCount() > 0) {
        QHeaderView *hh = ui.tableWidget_head->horizontalHeader();
        hh->setStretchLastSection(false);
        for (int c = 0; c < ui.tableWidget_head->columnCount(); ++c)
            hh->setSectionResizeMode(c, c == 1 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    }
}

void NavrodAdministration::resizeEvent(QResizeEvent *event)
{
    set_table_column_size();
    BodyTypeAdministrationTab::resizeEvent(event);
}

int NavrodAdministration::orvena2_getMaxNumberOfBodies(QString btype)
{
    // The device limit is read for any btype, heads included. A failed read falls back to 20, and
    // the result is clamped to 0..99.
    int max = 20;
    if (ioManager->get_par_i(&max, "navrod max_number_of_devices") != 0) {
        reportError(QStringLiteral("Error: Unable to get max number of %1 bodies").arg(btype));
        max = 20;
    }
    return qBound(0, max, 99);
}

void NavrodAdministration::orvena2_setNumberOfBodies(QString btype, int n)
{
    // Only the navrod type is written here; a head count request does nothing.
    if (btype == QLatin1String("navrod") && ioManager->set_par("navrod number_of_devices %d", n) != 0)
        reportError(QStringLiteral("Error: Unable to set number of %1 bodies to %2").arg(btype).arg(n));
}

void NavrodAdministration::updateTableWidgetCell(QString btype, int row, int column, QTableWidgetItem *item)
{
    // Fills Model (column 2) and Serial/Port (column 3) from the device string of backend body row
    // + 1. A device of none shows none under Model and leaves Serial/Port untouched.
    if (btype != QLatin1String("navrod") || !item || (column != 2 && column != 3))
        return;
    char value[256] = {0};
    if (ioManager->get_par(value, "navrod device b%2.2d", row + 1) != 0)
        return;
    const QString text = controllerText(value);
    const QStringList words = text.split(QLatin1Char(' '));
    if (text == QLatin1String("none")) {
        if (column == 2)
            item->setText(QStringLiteral("none"));
        return;
    }
    if (words.value(0) == QLatin1String("navrod1")) {
        if (column == 2) {
            item->setText(QStringLiteral("Navrod1"));
        } else {
            bool ok = false;
            // Lowercase letters are stripped from the second word before parsing, so com3 gives
            // COM3 and an unparsable remainder gives COM0.
            int port = QString(words.value(1)).remove(QRegularExpression(QStringLiteral("[a-z]"))).toInt(&ok);
            item->setText(QStringLiteral("COM%1").arg(ok ? port : 0));
        }
        return;
    }
    if (column == 3) {
        // Any other device shows the fourth word as its serial, zero-padded or cut to five
        // characters: 123 becomes 00123, and 1234567 becomes 12345.
        item->setText(words.value(3).rightJustified(5, QLatin1Char('0'), true));
        return;
    }
    // Model descriptions need protocol 1.3; older backends show unknown.
    if (!atLeast(1, 3)) {
        item->setText(QStringLiteral("unknown"));
        return;
    }
    const QByteArray vendorModel = controllerBytes(words.value(1) + QLatin1Char(' ') + words.value(2));
    char desc[256] = {0};
    // The vendor and model words go into the query only when isSafeWord accepts them. Otherwise,
    // or on a failed read, the error is reported and the cell shows unknown. Quotes are stripped
    // from a description that was read.
    if (CommandText::isSafeWord(vendorModel)
        && ioManager->get_par(desc, "bexwpan device_model_desc %s", vendorModel.constData()) == 0) {
        item->setText(controllerText(desc).remove(QLatin1Char('"')));
    } else {
        reportError(QStringLiteral("Error: Unable to get model description of vendor %1 model %2")
                        .arg(words.value(1), words.value(2)));
        item->setText(QStringLiteral("unknown"));
    }
}

void NavrodAdministration::ON_activeConfigurationChanged()
{
    // Nothing happens before protocol 1.12 or while the configuration is locked. Otherwise the
    // global Navrod filter is switched on if it reads exactly no, and left alone for any other
    // value.
    if (!atLeast(1, 12) || isConfigLocked())
        return;
    char value[256] = {0};
    if (ioManager->get_par(value, "navrod filter") != 0) {
        reportError(QStringLiteral("Error: Unable to get global filter6d status of Navrod bodies"));
        return;
    }
    if (qstrcmp(value, "no") == 0 && ioManager->set_par("navrod filter yes") != 0)
        reportError(QStringLiteral("Error: Unable to set global filter6d status of Navrod bodies"));
}
