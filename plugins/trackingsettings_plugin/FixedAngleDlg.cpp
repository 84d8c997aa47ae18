/*
 * Runs the dialog for fixed rotation angles of the standard bodies. From protocol 1.6 on,
 * update_and_exec reads each body's name, calibration, target type and fixed angles into
 * FixedAngleBody records. It fills the table from them, deletes the records and shows the dialog
 * modally; older protocols get a disabled table and OK button. AngleTableWidget greys out rows
 * that cannot be set, normalizes typed angles and tracks which rows were read or edited. OK writes
 * each row back unless its angles could not be read and the operator left it alone.
 */
#include "FixedAngleDlg.h"

#include "BackendVersions.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QSignalBlocker>

// ---- AngleTableWidget

AngleTableWidget::AngleTableWidget(BackendVersions *versions, QObject *) : QTableWidget(nullptr), backendVersions(versions)
{
    // A double-click on an ID or Name cell removes its editable flag before an editor can open.
    connect(this, &QTableWidget::cellDoubleClicked, this, &AngleTableWidget::click_cell);
    // cellChanged also fires for setItem during filling, which is why changed_cell checks
    // `filling`.
    connect(this, &QTableWidget::cellChanged, this, &AngleTableWidget::changed_cell);
    initial_table();
}

void AngleTableWidget::initial_table()
{
    setColumnCount(5);
    setRowCount(0);
    setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("rx"), QStringLiteral("ry"),
                               QStringLiteral("rz")});
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
}

void AngleTableWidget::fill_in_table(QList<FixedAngleBody *> &bodies)
{
    // Keeps changed_cell from marking rows edited or rewriting text while cells are created.
    filling = true;
    setRowCount(bodies.size());
    // Both vectors get one entry per row, which rowKeepsController reads by row.
    angleRead.fill(false, bodies.size());
    edited.fill(false, bodies.size());
    const QColor grey(Qt::lightGray);
    const QColor greyText(80, 80, 80);   // readable on the grey of rows that cannot be set
    for (int r = 0; r < bodies.size(); ++r) {
        const FixedAngleBody *b = bodies.at(r);
        angleRead[r] = b->angleRead;
        auto *id = new QTableWidgetItem(QString::number(b->id));
        auto *name = new QTableWidgetItem(b->name);
        if (!b->settable) {
            for (QTableWidgetItem *item : {id, name}) {
                item->setBackground(grey);
                item->setForeground(greyText);
                // With only the selectable flag, the cell is neither enabled nor editable.
                item->setFlags(Qt::ItemIsSelectable);
            }
        }
        setItem(r, 0, id);
        setItem(r, 1, name);
        for (int k = 0; k < 3; ++k) {
            QTableWidgetItem *item;
            if (b->settable) {
                // printf format with width 1 and two decimals, e.g. 3.14159 shows as "3.14".
                item = new QTableWidgetItem(QString::asprintf("%1.2f", double(b->angle[k])));
                // Setting a check state gives the cell a checkbox, which save reads as the axis's
                // fixed flag.
                item->setCheckState(b->fixed[k] ? Qt::Checked : Qt::Unchecked);
            } else {
                // These cells have no check state, so saving such a row sends "no" and 0 for every
                // axis, unless rowKeepsController skips the row.
                item = new QTableWidgetItem(QStringLiteral("0.0"));
                item->setBackground(grey);
                item->setForeground(greyText);
                item->setFlags(Qt::ItemIsSelectable);
            }
            setItem(r, 2 + k, item);
        }
    }
    resizeRowsToContents();
    filling = false;
}

bool AngleTableWidget::rowKeepsController(int row) const
{
    // True only when the read failed and the row was not edited. A row outside the vectors counts
    // as read, so it is written.
    return !angleRead.value(row, true) && !edited.value(row, false);
}

void AngleTableWidget::click_cell(int row, int column)
{
    if (rowCount() > 0 && (column == 0 || column == 1))
        if (QTableWidgetItem *it = item(row, column))
            it->setFlags(it->flags() & ~Qt::ItemIsEditable);
}

void AngleTableWidget::changed_cell(int row, int column)
{
    // Only the angle columns 2..4 are normalized, and never while filling.
    if (column < 2 || filling)
        return;
    if (row >= 0 && row < edited.size())
        edited[row] = true;
    QTableWidgetItem *it = item(row, column);
    if (!it)
        return;
    bool ok = false;
    const double value = it->text().toDouble(&ok);
    // Unparsable or out-of-range input such as "25" becomes "0.00", while "1.234" becomes "1.23".
    // The value is rounded through float first.
    const QString text = (ok && value >= -20.0 && value <= 20.0)
                             ? QString::asprintf("%1.2f", double(static_cast<float>(value)))
                             : QStringLiteral("0.00");
    // setText raises cellChanged again; the second pass finds the text unchanged, which ends the
    // recursion.
    if (text != it->text())
        it->setText(text);
}

// ---- HelpDialog

HelpDialog::HelpDialog(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    ui.setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void HelpDialog::on_pushButton_exit_clicked()
{
    close();
}

// ---- FixedAngleDlg

FixedAngleDlg::FixedAngleDlg(IOManager *iom, QWidget *parent, BackendVersions *versions)
    : QDialog(parent), ioManager(iom), backendVersions(versions)
{
    ui.setupUi(this);
    // Created without a parent; inserting it into the layout makes the dialog its parent.
    angleTable = new AngleTableWidget(versions, nullptr);
    angleTable->setWhatsThis(tr("Fixed angle settings: Enable and change fixed angles"));
    ui.verticalLayout->insertWidget(0, angleTable);
}

FixedAngleDlg::~FixedAngleDlg() = default;

bool FixedAngleDlg::atLeast(int major, int minor) const
{
    if (!backendVersions)
        return false;
    const VersionInfo &v = backendVersions->protocol_version;
    return v.major > major || (v.major == major && v.minor >= minor);
}

void FixedAngleDlg::report(const QString &text)
{
    sendEventLine(ioManager, text);
}

int FixedAngleDlg::update_and_exec()
{
    if (atLeast(1, 6)) {
        QList<FixedAngleBody *> bodies;
        get_fixed_angle_info(bodies);
        angleTable->fill_in_table(bodies);
        // The table has copied what it needs, so the records are deleted here.
        qDeleteAll(bodies);
        bodies.clear();
    } else {
        angleTable->setEnabled(false);
        ui.pushButton_ok->setEnabled(false);
    }
    return exec();
}

void FixedAngleDlg::get_fixed_angle_info(QList<FixedAngleBody *> &bodies)
{
    // Deletes any records the caller passed in before the list is rebuilt.
    qDeleteAll(bodies);
    bodies.clear();
    int count = 0;
    // On failure the list stays empty and the table gets no rows.
    if (ioManager->get_par_i(&count, "body number_of_bodies standard") != 0) {
        report(QStringLiteral("Error: Unable to check number of standard bodies"));
        return;
    }
    // Kept to 0..99 so that every id fits the two-digit "b%.2d" form; body 7 is asked for as
    // "b07".
    count = qBound(0, count, 99);
    for (int n = 1; n <= count; ++n) {
        auto *b = new FixedAngleBody;
        b->id = n;
        char value[256] = {0};
        if (ioManager->get_par(value, "body desc standard b%.2d", n) == 0)
            b->name = controllerText(value).remove(QLatin1Char('"'));
        else
            report(QStringLiteral("Error: Unable to check name of standard body"));
        value[0] = '\0';
        if (ioManager->get_par(value, "body calibrated standard b%.2d", n) == 0)
            b->settable = qstrcmp(value, "yes") == 0;
        else
            report(QStringLiteral("Error: Unable to check the calibration status of standard body"));
        value[0] = '\0';
        if (ioManager->get_par(value, "body target_type standard b%.2d", n) == 0) {
            if (qstrcmp(value, "tt_std") != 0 && qstrcmp(value, "tt_2x5dof_cyl") != 0)
                b->settable = false;
        } else {
            report(QStringLiteral("Error: Unable to check target type"));
            b->settable = false;
        }
        value[0] = '\0';
        if (ioManager->get_par(value, "standard fixed_angle b%.2d", n) == 0) {
            // The reply is read as pairs of flag and angle for rx, ry and rz. For example, "yes
            // 1.50 no 0.00 no 0.00" gives fixed {true,false,false} and angle {1.5,0,0}; missing
            // words give false and 0.
            b->angleRead = true;
            const QStringList words = controllerText(value).split(QLatin1Char(' '));
            for (int k = 0; k < 3; ++k) {
                b->fixed[k] = words.value(2 * k) == QLatin1String("yes");
                bool ok = false;
                const float a = words.value(2 * k + 1).toFloat(&ok);
                b->angle[k] = ok ? a : 0.0f;
            }
        } else {
            // angleRead stays false, so saving leaves this row to the Controller unless the
            // operator edits it.
            report(QStringLiteral("Error: Unable to check fixed angle of standard body"));
        }
        bodies.append(b);
    }
}

bool FixedAngleDlg::save_fix_angle_settings()
{
    // Rows are written one by one, so an invalid cell stops the loop after the rows before it have
    // already been sent.
    for (int r = 0; r < angleTable->rowCount(); ++r) {
        float angle[3];
        const char *flag[3];
        for (int k = 0; k < 3; ++k) {
            QTableWidgetItem *item = angleTable->item(r, 2 + k);
            bool ok = false;
            // A missing cell leaves ok false and leads to the warning, so `item` is never null
            // further down.
            angle[k] = item ? item->text().toFloat(&ok) : 0.0f;
            if (!ok) {
                QMessageBox::warning(this, QStringLiteral("Fixed Angle"), QStringLiteral("There is invalid data."),
                                     QMessageBox::Ok);
                return false;
            }
            // Cells without a check state, such as those of rows that cannot be set, count as
            // unchecked.
            const bool checked = item->data(Qt::CheckStateRole).isValid() && item->checkState() != Qt::Unchecked;
            flag[k] = checked ? "yes" : "no";
        }
        // The Controller's values of a row that could not be read stay as they are.
        if (angleTable->rowKeepsController(r))
            continue;
        // r + 1 is the body id, matching the ids 1.. read in get_fixed_angle_info.
        ioManager->set_par("standard fixed_angle b%.2d %s %f %s %f %s %f", r + 1, flag[0], double(angle[0]), flag[1],
                           double(angle[1]), flag[2], double(angle[2]));
    }
    return true;
}

void FixedAngleDlg::on_pushButton_ok_clicked()
{
    // On invalid data the dialog stays open so the operator can correct it.
    if (save_fix_angle_settings())
        accept();
}

void FixedAngleDlg::on_pushButton_cancel_clicked()
{
    reject();
}

void FixedAngleDlg::on_pushButton_help_clicked()
{
    HelpDialog help(this);
    help.exec();
}

void FixedAngleDlg::resizeEvent(QResizeEvent *event)
{
    // Every column but the last gets an equal share less 2 px; with width 500 and 5 columns, each
    // is 98.
    const int columns = angleTable->columnCount();
    if (columns > 0)
        for (int c = 0; c < columns - 1; ++c)
            angleTable->setColumnWidth(c, angleTable->width() / columns - 2);
    QDialog::resizeEvent(event);
}
