/*
 * Shows the standard bodies in a three-column table (ID, editable name, calibration state) read
 * through the IOManager, and writes the names back when OK is pressed. update_and_exec fills the
 * table before running the dialog modally, and disables the table and OK below protocol 0.16. The
 * flags nameRead and nameEdited work together so that a name the Controller could not deliver is
 * not overwritten with an empty cell. The extra button opens a FixedAngleDlg on the same IOManager
 * and versions.
 */
#include "BodySettingsDlg.h"

#include "BackendVersions.h"
#include "CommandText.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "FixedAngleDlg.h"
#include "IOManager.h"

#include <QHeaderView>
#include <QResizeEvent>

// The name edits are tracked by nameChanged, connected only after setupTable so the empty table's
// setup emits nothing tracked.
BodySettingsDlg::BodySettingsDlg(IOManager *iom, QWidget *parent, BackendVersions *versions, QString t)
    : QDialog(parent), ioManager(iom), backendVersions(versions), text(std::move(t)), editDelegate(nullptr)
{
    ui.setupUi(this);
    setupTable();
    connect(ui.tableWidget, &QTableWidget::itemChanged, this, &BodySettingsDlg::nameChanged);
}

BodySettingsDlg::~BodySettingsDlg() = default;

// Compares against the protocol version, e.g. 1.5 with atLeast(1, 6) is false and 2.0 is true;
// with no versions object every check fails.
bool BodySettingsDlg::atLeast(int major, int minor) const
{
    if (!backendVersions)
        return false;
    const VersionInfo &v = backendVersions->protocol_version;
    return v.major > major || (v.major == major && v.minor >= minor);
}

void BodySettingsDlg::report(const QString &message)
{
    sendEventLine(ioManager, message);
}

void BodySettingsDlg::setupTable()
{
    ui.tableWidget->setColumnCount(3);
    ui.tableWidget->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("State")});
    ui.tableWidget->horizontalHeader()->setSectionsClickable(false);
    ui.tableWidget->horizontalHeader()->setStretchLastSection(true);
    ui.tableWidget->verticalHeader()->hide();
    // Only the name column gets the edit delegate; ID and State items are made non-editable in
    // updateTable.
    ui.tableWidget->setItemDelegateForColumn(1, &editDelegate);
    ui.tableWidget->setRowCount(0);
}

int BodySettingsDlg::update_and_exec()
{
    updateTable();
    if (!atLeast(0, 16)) {
        ui.tableWidget->setEnabled(false);
        ui.pushButton_ok->setEnabled(false);
    }
    return exec();
}

void BodySettingsDlg::updateTable()
{
    int count = 0;
    // If the count cannot be read the table keeps its previous rows and flags.
    if (ioManager->get_par_i(&count, "body number_of_bodies standard") != 0)
        return;
    // Body numbers are written with two digits (b01 to b99), so at most 99 rows.
    count = qBound(0, count, 99);
    // While filling, the setItem calls below fire itemChanged; this flag keeps them from counting
    // as operator edits.
    filling = true;
    ui.tableWidget->setRowCount(count);
    // fill resizes both vectors to the row count and resets every flag.
    nameRead.fill(false, count);
    nameEdited.fill(false, count);
    for (int r = 0; r < count; ++r) {
        const int b = r + 1;
        auto *id = new QTableWidgetItem(QString::number(b));
        id->setFlags(Qt::ItemIsEnabled);
        ui.tableWidget->setItem(r, 0, id);
        QString name;
        char value[256] = {0};
        if (atLeast(0, 16)) {
            if (ioManager->get_par(value, "body desc standard b%.2d", b) == 0) {
                name = controllerText(value).remove(QLatin1Char('"'));
                nameRead[r] = true;
            }
        } else {
            // Older protocols have no name query, so the row counts as read and holds an empty
            // name.
            nameRead[r] = true;
        }
        ui.tableWidget->setItem(r, 1, new QTableWidgetItem(name));
        const bool calibrated = ioManager->get_par_is_yes("body calibrated standard b%.2d", b);
        auto *state = new QTableWidgetItem(calibrated ? QStringLiteral("calibrated") : QStringLiteral("not calibrated"));
        state->setFlags(Qt::ItemIsEnabled);
        ui.tableWidget->setItem(r, 2, state);
    }
    ui.tableWidget->resizeRowsToContents();
    filling = false;
}

void BodySettingsDlg::nameChanged(QTableWidgetItem *item)
{
    if (!filling && item && item->column() == 1 && item->row() < nameEdited.size())
        nameEdited[item->row()] = true;
}

void BodySettingsDlg::saveBodySettings()
{
    for (int r = 0; r < ui.tableWidget->rowCount(); ++r) {
        // E.g. a row whose name read failed and was left untouched is skipped; rows past the flag
        // vectors are always written.
        if (r < nameRead.size() && !nameRead.at(r) && !nameEdited.value(r))
            continue;   // a name that could not be read is not erased
        QTableWidgetItem *item = ui.tableWidget->item(r, 1);
        const QString name = item ? item->text() : QString();
        QByteArray quoted;
        QString error;
        // The quoting step receives the 22-character length of the command prefix; when it fails,
        // the error is reported and only that row is skipped.
        if (!CommandText::quote(name, int(qstrlen("body desc standard b00")), quoted, error)) {
            report(QStringLiteral("Error: Unable to set description of body standard b%1: %2")
                       .arg(r + 1, 2, 10, QLatin1Char('0'))
                       .arg(error));
            continue;
        }
        ioManager->set_par("body desc standard b%.2d %s", r + 1, quoted.constData());
    }
}

void BodySettingsDlg::on_pushButton_ok_clicked()
{
    saveBodySettings();
    accept();
}

void BodySettingsDlg::on_pushButton_cancel_clicked()
{
    reject();
}

void BodySettingsDlg::on_pushButton_special_clicked()
{
    // The fixed angle dialog runs modally and is destroyed when this handler returns.
    FixedAngleDlg dialog(ioManager, this, backendVersions);
    dialog.update_and_exec();
}

void BodySettingsDlg::show_fixed_angle_button(bool show)
{
    if (!show) {
        ui.pushButton_special->hide();
        return;
    }
    ui.pushButton_special->show();
    // The button is enabled only from protocol 1.6 on; otherwise it stays visible but disabled and
    // a notice goes to the event line.
    if (atLeast(1, 6)) {
        ui.pushButton_special->setEnabled(true);
    } else {
        ui.pushButton_special->setEnabled(false);
        report(QStringLiteral("TrackingSettings: Old version of Controller"));
    }
}

// Returns the table text as it stands now, including edits not yet saved; a row without a name
// item yields an empty string.
std::vector<std::string> BodySettingsDlg::get_current_body_names()
{
    std::vector<std::string> names;
    for (int r = 0; r < ui.tableWidget->rowCount(); ++r) {
        QTableWidgetItem *item = ui.tableWidget->item(r, 1);
        names.push_back(item ? item->text().toStdString() : std::string());
    }
    return names;
}

void BodySettingsDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The table spans the dialog; its own width may not follow the new size yet.
    const QMargins m = layout()->contentsMargins();
    // E.g. a 640-pixel width with margins 9 and 9 and a 1-pixel frame leaves 620; with 3 columns
    // the first two get 620 / 3 - 2 = 204 each and the last stretches.
    const int width = event->size().width() - m.left() - m.right() - 2 * ui.tableWidget->frameWidth();
    const int columns = ui.tableWidget->columnCount();
    for (int c = 0; c < columns - 1; ++c)
        ui.tableWidget->setColumnWidth(c, width / columns - 2);
}
