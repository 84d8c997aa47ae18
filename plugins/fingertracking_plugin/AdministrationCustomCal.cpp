// The administration dialog's custom body calibration page: calibrating a
// hand's target with the Controller's body calibration, loading and saving
// hand body files, and the helpers that calibrate hand bodies from the
// target library.
#include "FingertrackingAdministrationDlg.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QStandardItemModel>

#include "BodyCalibrationLog.h"
#include "BodyCalibrationResultDlg.h"
#include "CalibrationLog.h"
#include "CalibrationProgressDlg.h"
#include "ControllerText.h"
#include "GeometryWord.h"
#include "IOManager.h"
#include "SettingsLink.h"

namespace {

// Upper bound for the body count read from the Controller, so every body number used below fits
// the two-digit names such as b01 to b99.
const int kMaxBodies = 99;

// Maps a zero-based table row to the Controller's body name, one-based and zero-padded to two
// digits: row 0 gives "fingertracking b01", row 11 gives "fingertracking b12".
QString handBody(int row)
{
    return QStringLiteral("fingertracking b%1").arg(row + 1, 2, 10, QLatin1Char('0'));
}

} // namespace

// Header sections ignore clicks, and row selection is whole-row and single, so the current index
// always stands for exactly one hand.
void FingertrackingAdministrationDlg::setup_tableView_selectedHands_bc()
{
    QTableView *t = ui.tableView_selectedHands_bc;
    t->horizontalHeader()->setSectionsClickable(false);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(23);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
}

// The loop relies on the column enum order: every column numbered from ColSimulate through
// ColTargetLib is hidden. The id, geometry and calibration columns size to content, the name
// column takes the rest, and the row last chosen on this page is selected again.
void FingertrackingAdministrationDlg::update_tableView_selectedHands_bc()
{
    QTableView *t = ui.tableView_selectedHands_bc;
    for (int c = ColSimulate; c <= ColTargetLib; ++c)
        t->hideColumn(c);
    t->hideColumn(ColIsCal);
    t->hideColumn(ColFingers);
    QHeaderView *h = t->horizontalHeader();
    h->setStretchLastSection(false);
    for (int c : {ColHandId, ColGeometry, ColCal})
        h->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(ColName, QHeaderView::Stretch);
    selectRow(t, lastHandRow[PageCustomCal]);
}

// Acts only when a model is set and the header is not already stretching the name column. The name
// column then gets the table width less 2 pixels and the other three visible columns, but never
// less than 20: a 400-wide table with columns of 40, 120 and 60 gives 178.
void FingertrackingAdministrationDlg::set_tableView_selectedHands_bc_columnwidth()
{
    QTableView *t = ui.tableView_selectedHands_bc;
    if (!t->model() || t->horizontalHeader()->sectionResizeMode(ColName) == QHeaderView::Stretch)
        return;
    const int rest = t->width() - 2 - t->columnWidth(ColHandId) - t->columnWidth(ColGeometry) - t->columnWidth(ColCal);
    t->setColumnWidth(ColName, qMax(rest, 20));
}

// While the configuration is locked, the widgets keep whatever state they have; otherwise loading
// and calibrating need a current hand row.
void FingertrackingAdministrationDlg::enableBodyCalWidgets_bc()
{
    if (configurationLocked)
        return;
    const bool row = ui.tableView_selectedHands_bc->currentIndex().isValid();
    ui.label_png_bc->setEnabled(row);
    ui.pushButton_load_bc->setEnabled(row);
    ui.pushButton_calibrate_bc->setEnabled(row);
}

// Only a click in the calibration column selects the row explicitly and remembers it for this
// page; clicks elsewhere are left to the view's own selection.
void FingertrackingAdministrationDlg::on_tableView_selectedHands_bc_clicked(const QModelIndex &index)
{
    if (index.isValid() && index.column() == ColCal) {
        ui.tableView_selectedHands_bc->selectRow(index.row());
        lastHandRow[PageCustomCal] = index.row();
    }
    enableBodyCalWidgets_bc();
}

void FingertrackingAdministrationDlg::updateStatusCalibrated_bc()
{
    updateStatusCalibrated_ft();
}

// Each line is appended to bodycal_out.txt through CalibrationLog.
void FingertrackingAdministrationDlg::writeToFile(const QString &line)
{
    CalibrationLog::append(QStringLiteral("bodycal_out.txt"), line);
}

// ---- calibrating ----

void FingertrackingAdministrationDlg::on_pushButton_calibrate_bc_clicked()
{
    // Without a current row there is no hand, and so no body, to calibrate.
    const int r = currentRow(ui.tableView_selectedHands_bc);
    if (r < 0)
        return;
    const QString body = handBody(r);
    // The byte form of the body name is reused by the accept and reference commands further down.
    const QByteArray bodyBytes = controllerBytes(body);

    // Below protocol 1.11 only the minimum marker quality is lowered to 0.01; from 1.12 the target
    // type and coordinate type are set; at exactly 1.11 neither is sent. Failures here are
    // reported but do not stop the calibration.
    if (!settingslink::protocolAtLeast(versions, 1, 11)) {
        link->set_par("bodycal marker_min_quality %.2f", 0.01);
    } else if (settingslink::protocolAtLeast(versions, 1, 12)) {
        if (link->set_par("bodycal target_type %s", "tt_std") != 0)
            report(QStringLiteral("Error: Unable to set target type for calibration"));
        if (link->set_par("bodycal coordinate_type %s", "due_to_body") != 0)
            report(QStringLiteral("Error: Unable to set cooardinate type for calibration %1").arg("due_to_body"));
    }

    // The Controller must report a body calibration as available; otherwise the method stops
    // before any progress dialog is opened.
    if (!settingslink::isYes(link, "cal available body")) {
        QMessageBox::warning(this, QStringLiteral("Orvena2"), tr("Calibration start unsuccessful."), QMessageBox::Ok);
        return;
    }

    // Resetting these lets onCalProgress_bc show the first update unconditionally; -1 means no
    // marker count has been shown yet.
    lastProgress_bc = 0;
    lastMarkerCount_bc = -1;
    CalibrationProgressDlg progress(link, this, versions, false);
    connect(&progress, &CalibrationProgressDlg::progress_changed, this,
            &FingertrackingAdministrationDlg::onCalProgress_bc);
    report(QStringLiteral("calibration started"));
    // A result of 0 from the progress dialog is treated as cancel, and nothing is accepted.
    if (progress.update_and_execute("body") == 0) {
        report(QStringLiteral("calibration canceled"));
        return;
    }

    BodyCalibrationResultDlg result(link, this, versions);
    // The name is derived from the row: row 2 gives "Fingertracking Hand Target 3" and a two-digit
    // 03 inside the parentheses.
    result.set_body_name(QStringLiteral("Fingertracking Hand Target %1 (Fingerttracking hand body %2)")
                             .arg(r + 1)
                             .arg(r + 1, 2, 10, QLatin1Char('0')));
    result.set_body_type(QStringLiteral("tt_std"));
    // A result of 0 from the result dialog is treated as a discarded calibration.
    if (result.update_and_exec(nullptr) == 0) {
        report(QStringLiteral("calibration discarded"));
        return;
    }

    // The hand's geometry is cleared on the Controller and in the table before the accept, so it
    // stays cleared even when the accept below fails.
    if (link->set_par("fingertracking hand_geometry_of_body b%.2d none", r + 1) != 0)
        report(QStringLiteral("Error ln2399: Unable to deselect handgeometry"));
    setHandCell(r, ColGeometry, QString());

    // Only a calibration the Controller took is reported applied and logged.
    char reply[IOManager::kReplySize] = "";
    // Success needs both a zero return code and a reply that matches the expected ok text exactly.
    // The failure path still refreshes the geometry lists and calibration status, because the
    // geometry was cleared above.
    const int rc = link->execute_cmd(reply, "orvena2 bodycal accept_new_calibration %s", bodyBytes.constData());
    if (rc != 0 || QByteArray(reply) != "orvena2 ok") {
        report(QStringLiteral("Error: Unable to accept the new calibration"));
        updateModelAvailableGeometries();
        update_comboBox_geoName_ftc();
        updateStatusCalibrated_bc();
        return;
    }
    report(QStringLiteral("calibration applied"));

    // Errors from logging go to the dialog's report; the protocol flag is true from 1.12.
    logNewBodyCalibration(link, body, settingslink::protocolAtLeast(versions, 1, 12),
                          [this](const QString &text) { report(text); });

    // The new body is made the calibration reference; a failure is only reported.
    if (link->set_par("bodycal reference %s", bodyBytes.constData()) != 0)
        report(QStringLiteral("Error: Unable get the new body as reference"));
    updateModelAvailableGeometries();
    update_comboBox_geoName_ftc();
    updateStatusCalibrated_bc();
}

void FingertrackingAdministrationDlg::onCalProgress_bc(double prog, double)
{
    // The first call always passes while lastProgress_bc is 0. After that, an update is shown only
    // when progress has risen by more than 0.05 since the last one shown: after 0.30, a call with
    // 0.34 is skipped and one with 0.36 is shown.
    if (lastProgress_bc != 0 && !(prog - lastProgress_bc > 0.05))
        return;
    int count = 0;
    // An unreadable count keeps the one shown last (none before the first).
    if (link->get_par_i(&count, "status number_of_marker") != 0) {
        if (lastMarkerCount_bc < 0)
            return;
        count = lastMarkerCount_bc;
    }
    // The message goes to the dialog that emitted the signal. A direct call has no such sender and
    // returns without recording anything.
    auto *progress = qobject_cast<CalibrationProgressDlg *>(sender());
    if (!progress)
        return;
    lastMarkerCount_bc = count;
    progress->show_custom_message(QStringLiteral("<html><body>") + tr("detected markers of new body:")
                                  + QStringLiteral("<p><center><b><font size=20>") + QString::number(count)
                                  + QStringLiteral("</font></b></center></p></body></html>"));
    // Progress is recorded only after a message was shown, so a skipped update does not move the
    // throttle point.
    lastProgress_bc = prog;
}

// ---- loading and saving files ----

void FingertrackingAdministrationDlg::on_pushButton_load_bc_clicked()
{
    // The first dialog starts in the home directory; later ones start where the first chosen file
    // was.
    if (lastLoadDir_bc.isEmpty())
        lastLoadDir_bc = homeDir;
    const QStringList files = QFileDialog::getOpenFileNames(
        this, QStringLiteral("Select one or more body calibration file(s)"), lastLoadDir_bc,
        tr("Fingertracking body files (fingertracking*.txt);; All files (*)"));
    if (files.isEmpty())
        return;
    lastLoadDir_bc = QFileInfo(files.first()).absolutePath();

    // A single file is loaded into the current row's body; with no current row, nothing is loaded.
    if (files.size() == 1) {
        const int r = currentRow(ui.tableView_selectedHands_bc);
        if (r >= 0) {
            // A file the operator rejected (or that could not be read) changed nothing on the hand.
            if (bodyLoadDlg.loadBodyFile(files.first(), handBody(r))) {
                // The loaded body replaces the one the geometry was assigned to, so the geometry
                // is cleared and the name column is refreshed from the body's description.
                if (link->set_par("fingertracking hand_geometry_of_body b%.2d none", r + 1) != 0)
                    report(QStringLiteral("Error ln2300: Unable to deselect handgeometry"));
                setHandCell(r, ColGeometry, QString());
                const QString desc = settingslink::get(link, "body desc fingertracking b%2.2d", r + 1);
                if (desc.isNull())
                    report(QStringLiteral("Error ln2031: Unable to get description of body"));
                setHandCell(r, ColName, withoutQuotes(desc));
            }
        }
    } else {
        // For several files, every table row's body is registered with the load dialog before it
        // runs. Afterwards every row is re-read: a geometry that is set is cleared and the name is
        // refreshed. A row whose geometry cannot be read is skipped entirely, including its name.
        for (int r = 0; r < modelSelectedHands->rowCount(); ++r)
            bodyLoadDlg.addKnownBody(handBody(r));
        bodyLoadDlg.bodyFiles = files;
        bodyLoadDlg.update_and_exec();
        for (int r = 0; r < modelSelectedHands->rowCount(); ++r) {
            const QString g = settingslink::get(link, "fingertracking hand_geometry_of_body b%.2d", r + 1);
            if (g.isNull()) {
                report(QStringLiteral("Error ln277: Unable to get info handgeometry"));
                continue;
            }
            if (g != QLatin1String("none")) {
                if (link->set_par("fingertracking hand_geometry_of_body b%.2d none", r + 1) != 0)
                    report(QStringLiteral("Error ln2283: Unable to deselect handgeometry"));
                setHandCell(r, ColGeometry, QString());
            }
            const QString desc = settingslink::get(link, "body desc fingertracking b%2.2d", r + 1);
            if (desc.isNull())
                report(QStringLiteral("Error ln2289: Unable to get description of body"));
            setHandCell(r, ColName, withoutQuotes(desc));
        }
    }
    // Runs on every path that had files chosen, whether or not anything was loaded.
    updateModelAvailableGeometries();
    updateStatusCalibrated_bc();
}

void FingertrackingAdministrationDlg::on_pushButton_save_bc_clicked()
{
    // The save dialog lists only fingertracking bodies and preselects the current row's body, or
    // nothing without a current row.
    bodySaveDlg.bodyTypeFilter = QStringLiteral("fingertracking");
    const int r = currentRow(ui.tableView_selectedHands_bc);
    bodySaveDlg.preselectedEntry = r >= 0 ? handBody(r) : QString();
    bodySaveDlg.update_and_exec();
}

// ---- hand bodies from the target library ----

int FingertrackingAdministrationDlg::getNumberOfFreeSlots(int &bodies)
{
    // If the body count cannot be read, both the count and the result are 0. Otherwise the count
    // is clamped to 0..99 and each body the Controller reports as not calibrated counts as free.
    if (link->get_par_i(&bodies, "body number_of_bodies fingertracking") != 0) {
        bodies = 0;
        report(QStringLiteral("Error: Unable to get number of bodies"));
        return 0;
    }
    bodies = qBound(0, bodies, kMaxBodies);
    int free = 0;
    for (int b = 1; b <= bodies; ++b)
        if (settingslink::isNo(link, "body calibrated fingertracking b%2.2d", b))
            ++free;
    return free;
}

// Returns true at once when enough bodies are free. Otherwise the count must grow by the
// shortfall: with 10 bodies, 2 free and 5 needed, wanted is 13. An unreadable maximum or one below
// wanted ends with a warning; the operator must agree before the count is raised.
bool FingertrackingAdministrationDlg::checkNumberForNew(int needed, int &bodies, int &freeBodies)
{
    freeBodies = getNumberOfFreeSlots(bodies);
    if (needed <= freeBodies)
        return true;
    const QString what = tr("fingertracking bodies");
    const int wanted = bodies + (needed - freeBodies);
    int max = 0;
    if (link->get_par_i(&max, "fingertracking max_number_of_bodies") != 0 || wanted > max) {
        QMessageBox::warning(this, tr("Warning"),
                             tr("%1 cannot be calibrated. To little space for this process.\nDelete some %2 using the "
                                "body administration and retry the calibration.")
                                 .arg(needed == 1 ? tr("The target") : tr("The targets"), what));
        return false;
    }
    const QString question = tr("Number of %1 too small for calibration of %2 %3 from target library.")
                                 .arg(what)
                                 .arg(needed)
                                 .arg(needed == 1 ? tr("target") : tr("targets"))
                             + QLatin1Char('\n') + tr("Do you want to increase the number of %1 to %2?").arg(what).arg(wanted);
    if (QMessageBox::question(this, tr("Fingertracking Calibration"), question, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    if (link->set_par("body number_of_bodies fingertracking %d", wanted) != 0) {
        report(QStringLiteral("Error: Unable increase the number of %1").arg(what));
        return false;
    }
    // The bodies added are counted as free, so in the example freeBodies becomes 5 and bodies
    // becomes 13.
    freeBodies += wanted - bodies;
    bodies = wanted;
    return true;
}

void FingertrackingAdministrationDlg::deleteOldCalibrations(const QList<int> &bodies, const QString &type)
{
    // The type goes into the commands as a single word, so any other value deletes nothing.
    if (!isCommandWord(type))
        return;
    const QByteArray t = controllerBytes(type);
    for (int b : bodies) {
        // A body's calibration is removed by setting its marker count to 0 and then its
        // description to empty. The second step is skipped when the first fails, and either
        // failure gives one report for that body.
        if (link->set_par("body number_of_marker %s b%.2d 0", t.constData(), b) != 0
            || link->set_par("body desc %s b%.2d \"\"", t.constData(), b) != 0)
            report(QStringLiteral("Delete %1 body %2 failed").arg(type).arg(b));
    }
}

void FingertrackingAdministrationDlg::calibrateTheFingertrackingBodies(const QStringList &targets)
{
    // Names that are not single command words are dropped without a report.
    QStringList names;
    for (const QString &t : targets)
        if (isCommandWord(t))
            names << t;
    if (names.isEmpty())
        return;
    int bodies = 0, freeBodies = 0;
    if (!checkNumberForNew(names.size(), bodies, freeBodies))
        return;

    // Free bodies take the targets; calibrated bodies that no hand uses may be freed.
    int hands = 0;
    // An unreadable hand count becomes 0, which makes every calibrated body below count as unused.
    if (link->get_par_i(&hands, "fingertracking number_of_hands") != 0)
        hands = 0;
    const bool inertial = settingslink::protocolAtLeast(versions, 1, 12);
    QList<int> free, unused;
    for (int b = 1; b <= bodies; ++b) {
        // From protocol 1.12, a body with an inertial sensor is neither free nor unused, so it is
        // never overwritten here.
        if (inertial) {
            const QString sensor = settingslink::get(link, "body inertial_sensor fingertracking b%.2d", b);
            if (!sensor.isNull() && sensor != QLatin1String("none"))
                continue;
        }
        const QString calibrated = settingslink::get(link, "body calibrated fingertracking b%2.2d", b);
        // Bodies numbered 1 up to the hand count are taken to belong to hands. A calibrated body
        // beyond that is unused, and a state other than yes or no puts the body in neither list.
        if (calibrated == QLatin1String("no"))
            free << b;
        else if (calibrated == QLatin1String("yes") && b > hands)
            unused << b;
    }
    if (!unused.isEmpty()) {
        QString list;
        for (int b : unused)
            list += QStringLiteral("fingertracking b%1\n").arg(b, 2, 10, QLatin1Char('0'));
        const bool one = unused.size() == 1;
        const QString text = (one ? tr("Following body has an unused calibration:\n")
                                  : tr("Following bodies have unused calibrations:\n"))
                             + list
                             + (one ? tr("Do you want to remove the calibration?") : tr("Do you want to remove the calibrations?"));
        if (QMessageBox::question(this, tr("Fingertracking Calibration"), text, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes) {
            deleteOldCalibrations(unused, QStringLiteral("fingertracking"));
            // Freed bodies join the free list, which is sorted so the lowest body numbers are
            // filled first.
            free << unused;
            std::sort(free.begin(), free.end());
        }
    }

    // The i-th name goes to the i-th free body: with free bodies 3 and 7 and targets A, B and C, A
    // goes to b03, B goes to b07, and C is not calibrated.
    for (int i = 0; i < names.size() && i < free.size(); ++i) {
        const QByteArray name = controllerBytes(names.at(i));
        char reply[IOManager::kReplySize] = "";
        if (link->execute_cmd(reply, "orvena2 body calibrate_from_targetlib %s b%2.2d %s", "fingertracking",
                              free.at(i), name.constData())
                != 0
            || QByteArray(reply) != "orvena2 ok") {
            report(QStringLiteral("Error: Unable to calibrate body from target %1").arg(names.at(i)));
            continue;
        }
        const QStringList tracked =
            settingslink::get(link, "targetlib target_status_tracked %s", name.constData()).split(QLatin1Char(' '));
        bool ok = false;
        // The third space-separated word of the tracked status is read as a similarity; above 1
        // gives a warning. A missing or non-numeric word gives none.
        const double similarity = tracked.value(2).toDouble(&ok);
        if (ok && similarity > 1)
            QMessageBox::warning(this, tr("Warning"),
                                 QStringLiteral("Found target ") + names.at(i)
                                     + QStringLiteral(" but similarity is bad!\nA re-calibration could be necessary."));
    }
}
