/*
 * Shows one row with the calibrated tool, its reference and the tip residual read from the
 * Controller, and lets the user accept or cancel the new calibration. update_and_exec fills the
 * row and widens the window before the modal loop; Accept ends it with 0 and Cancel with -1.
 */
#include "MtResultDlg.h"

#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"
#include "MtGates.h"

#include <QHeaderView>
#include <QLayout>
#include <QRegularExpression>

#include <cmath>
#include <cstring>

MtResultDlg::MtResultDlg(IOManager *manager_, QWidget *parent) : QDialog(parent), manager(manager_)
{
    ui.setupUi(this);
    QTableWidget *t = ui.tableWidget;
    t->setColumnCount(3);
    t->setRowCount(1);
    t->setHorizontalHeaderLabels({tr("Measurement Tool ID"), tr("Reference ID"), tr("Tool tip residual [mm]")});
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionsClickable(false);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setRowHeight(0, 20);
}

void MtResultDlg::report(const QString &text)
{
    sendEventLine(manager, text);
}

int MtResultDlg::update_and_exec()
{
    QString toolText;
    QString refText;
    char bodyId[256] = {0};
    if (!manager || manager->get_par(bodyId, "measurementtool calibration_body_id") != 0) {
        report(tr("Error: Unable to get tool id"));
    } else if (!QRegularExpression(QStringLiteral("^b[0-9]{1,9}$")).match(controllerText(bodyId)).hasMatch()) {
        // Only a plain body id is shown, and only that goes back into a command.
        report(tr("Error: Unable to get tool id"));
    } else {
        // The leading "b" is dropped, so a body id b07 is shown as M7.
        toolText = QStringLiteral("M%1").arg(controllerText(bodyId + 1).toInt());
        char ref[256] = {0};
        if (manager->get_par(ref, "measurementtool reference_of_tool %s", bodyId) != 0) {
            report(tr("Error: Unable to get reference body id"));
        } else if (std::strcmp(ref, "none") != 0 && ref[0] != '\0') {
            bool ok = false;
            // A reference reply such as b02 becomes MR2; "none", an empty reply or a non-numeric
            // one leaves the cell empty.
            const int r = controllerText(ref + 1).toInt(&ok, 10);
            if (ok)
                refText = QStringLiteral("MR%1").arg(r);
        }
    }
    double residual = 0.0;
    // A failed query or a NaN or infinite value is shown as 0.00; without a manager, no event line
    // is sent.
    if (!manager || manager->get_par_d(&residual, "measurementtool calibration_tip_residual") != 0
        || !std::isfinite(residual)) {
        if (manager)
            report(tr("Error: Unable to get tool tip residual"));
        residual = 0.0;
    }
    QTableWidget *t = ui.tableWidget;
    t->setItem(0, 0, new QTableWidgetItem(toolText));
    t->setItem(0, 1, new QTableWidgetItem(refText));
    auto *value = new QTableWidgetItem(QString::number(residual, 'f', 2));
    value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setItem(0, 2, value);
    t->setRowHeight(0, 20);
    t->resizeColumnsToContents();
    // Wider fonts than the form was drawn with: grow the window rather than cut a header.
    int needed = 2 * t->frameWidth();
    // Each column needs the larger of its header hint and its text width plus 12 pixels. The
    // window only grows, never shrinks.
    for (int c = 0; c < t->columnCount(); ++c)
        needed += qMax(t->horizontalHeader()->sectionSizeHint(c), t->item(0, c) ? t->fontMetrics().horizontalAdvance(t->item(0, c)->text()) + 12 : 0);
    const QMargins m = layout()->contentsMargins();
    const int margins = m.left() + m.right();
    if (needed + margins > width())
        resize(needed + margins, height());
    return exec();
}

void MtResultDlg::on_pushButton_accept_clicked()
{
    char reply[256] = {0};
    // Only an exact "orvena2 ok" reply counts as success; the dialog closes with 0 even after an
    // error.
    if (!manager || manager->execute_cmd(reply, "orvena2 measurementtool accept_new_calibration") != 0
        || std::strcmp(reply, "orvena2 ok") != 0)
        report(tr("Error: Unable to accept calibration"));
    done(0);
}

void MtResultDlg::on_pushButton_cancel_clicked()
{
    done(-1);
}
