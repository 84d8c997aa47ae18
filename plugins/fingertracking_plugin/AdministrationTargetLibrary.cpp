// The administration dialog's target library page: the library's hand
// targets, calibrating a hand's body from one of them (one target, one hand),
// deleting a hand's calibration, and the target library measurement that
// finds the targets the Controller sees.
#include "FingertrackingAdministrationDlg.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QStandardItemModel>

#include "ControllerNumber.h"
#include "ControllerText.h"
#include "GeometryWord.h"
#include "IOManager.h"
#include "SettingsLink.h"

namespace {

// Library indices are written "t%02d"; the Controller numbers at most three digits.
const int kMaxTargets = 999;

// Column order of modelTargets_tl; TargetColumns is the column count (six) and must stay last,
// since the model is built with that many columns and updateModelTargets_tl creates that many
// items per row.
enum TargetColumn { TgtId = 0, TgtShortName, TgtName, TgtTracked, TgtUsed, TgtAccept, TargetColumns };

// Orders targetList_tl by short name for fillTargetList_tl. For example "B1" sorts before "a1",
// because 'B' is 66 and 'a' is 97.
bool targetShortNameLessThan(const Target *a, const Target *b)
{
    // Plain character codes: upper case before lower case.
    return QString::compare(a->shortName, b->shortName, Qt::CaseSensitive) < 0;
}

} // namespace

// ---- set-up ----

void FingertrackingAdministrationDlg::setup_tableView_selectedHands_tl()
{
    QTableView *t = ui.tableView_selectedHands_tl;
    t->horizontalHeader()->setSectionsClickable(false);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(23);
    // Whole rows, one at a time, so currentRow on this view gives the hand slot that select and
    // deselect act on.
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void FingertrackingAdministrationDlg::setupModelTargets_tl()
{
    modelTargets_tl = new QStandardItemModel(0, TargetColumns, this);
    modelTargets_tl->setHorizontalHeaderLabels({"ID", "Short Name", "Name", "Is Tracked", "Used", "Accept"});
    QTableView *t = ui.tableView_targets_tl;
    t->horizontalHeader()->setSectionsClickable(false);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectItems);
    // With edit triggers off, the Accept check toggles only through
    // on_tableView_targets_tl_clicked, which first checks that the target is tracked and not yet
    // used.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(23);
    t->setModel(modelTargets_tl);
    t->setItemDelegateForColumn(TgtAccept, &checkboxDelegate);
}

void FingertrackingAdministrationDlg::update_tableView_selectedHands_tl()
{
    QTableView *t = ui.tableView_selectedHands_tl;
    // Every column is shown first and the unwanted ones are then hidden, so the result doesn't
    // depend on which columns were hidden before.
    for (int c = 0; c < HandColumns; ++c)
        t->setColumnHidden(c, false);
    for (int c : {ColSimulate, ColModel, ColSerial, ColGain, ColTargetLib, ColIsCal, ColFingers})
        t->hideColumn(c);
    QHeaderView *h = t->horizontalHeader();
    h->setStretchLastSection(false);
    h->setSectionResizeMode(ColHandId, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(ColName, QHeaderView::Stretch);
    h->setSectionResizeMode(ColGeometry, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(ColCal, QHeaderView::ResizeToContents);
    // Restores the hand row last remembered for this page, which deselect and Cal-column clicks
    // store.
    selectRow(t, lastHandRow[PageTargetLibrary]);
}

void FingertrackingAdministrationDlg::update_tableView_targets_tl()
{
    QTableView *t = ui.tableView_targets_tl;
    // ID and the tracked flag stay in the model for lookups and checks while hidden from view.
    for (int c : {TgtId, TgtTracked, TgtAccept})
        t->hideColumn(c);
    QHeaderView *h = t->horizontalHeader();
    h->setStretchLastSection(false);
    h->setSectionResizeMode(TgtShortName, QHeaderView::ResizeToContents);
    h->setSectionResizeMode(TgtName, QHeaderView::Stretch);
    h->setSectionResizeMode(TgtUsed, QHeaderView::ResizeToContents);
    // The first row's short name becomes current only when the list is not empty; an empty model
    // leaves the view without a current index.
    if (modelTargets_tl->rowCount() > 0)
        t->setCurrentIndex(modelTargets_tl->index(0, TgtShortName));
}

void FingertrackingAdministrationDlg::set_tableView_selectedHands_tl_columnwidth()
{
    QTableView *t = ui.tableView_selectedHands_tl;
    // Manual widths apply only while Name is not in Stretch mode;
    // update_tableView_selectedHands_tl sets Stretch, and then the header sizes Name itself.
    if (!t->model() || t->horizontalHeader()->sectionResizeMode(ColName) == QHeaderView::Stretch)
        return;
    t->resizeColumnsToContents();
    // Name gets the width left after the other visible columns, with 20 pixels as the minimum. For
    // example, width 400 with columns of 40, 100 and 60 gives 400 - 2 - 40 - 100 - 60 = 198.
    t->setColumnWidth(ColName, qMax(20, t->width() - 2 - t->columnWidth(ColHandId) - t->columnWidth(ColGeometry)
                                            - t->columnWidth(ColCal)));
}

void FingertrackingAdministrationDlg::set_tableView_targets_tl_columnwidth()
{
    QTableView *t = ui.tableView_targets_tl;
    if (t->horizontalHeader()->sectionResizeMode(TgtName) == QHeaderView::Stretch)
        return;
    t->resizeColumnsToContents();
    // Same split for the target table: for example, width 300 with short name 60 and used 40 gives
    // Name 300 - 2 - 60 - 40 = 198, or 20 if that goes below 20.
    t->setColumnWidth(TgtName, qMax(20, t->width() - 2 - t->columnWidth(TgtShortName) - t->columnWidth(TgtUsed)));
}

// ---- the target list and its model ----

void FingertrackingAdministrationDlg::fillTargetList_tl()
{
    // The list is rebuilt from the Controller each time, so targets removed there disappear here.
    targetList_tl.clear();
    int n = 0;
    if (link->get_par_i(&n, "targetlib number_of_targets") != 0)
        n = 0;
    // A failed count query gives zero targets. The bound keeps the loop within the three-digit ids
    // the Controller uses.
    n = qBound(0, n, kMaxTargets);
    for (int i = 1; i <= n; ++i) {
        QString type = settingslink::get(link, "targetlib target_bodytype t%02d", i);
        // A missing body type is reported and then treated as "none", so that target is skipped by
        // the type check below.
        if (type.isNull()) {
            report(QStringLiteral("Error: Unable to get default body type"));
            type = QStringLiteral("none");
        }
        // Single quotes are stripped before the comparison; only fingertracking targets are
        // listed.
        if (type.remove(QLatin1Char('\'')) != QLatin1String("fingertracking"))
            continue;
        // A target without a readable name cannot be chosen: it is left out.
        const QString value = settingslink::get(link, "targetlib target_name t%02d", i);
        if (value.isNull())
            continue;
        const QString shortName = TargetText::firstWord(value).remove(QLatin1Char('\''));
        // The long name is everything after the first space, with double quotes removed. For
        // example, A1 "Left glove" gives Left glove.
        QString name = value.section(QLatin1Char(' '), 1, -1).remove(QLatin1Char('"'));
        QString status = settingslink::get(link, "targetlib target_status_calibrated t%02d", i);
        if (status.isNull())
            status = QStringLiteral("none");
        bool used = false;
        // A target counts as used when its calibrated status names a fingertracking body. It stays
        // used even if the body description below can't be read.
        if (status != QLatin1String("none") && TargetText::firstWord(status) == QLatin1String("fingertracking")) {
            used = true;
            const QString body = TargetText::secondWord(status);
            // Only a single command word is sent back to the Controller as the body id.
            if (isCommandWord(body)) {
                const QString desc = settingslink::get(link, "body desc fingertracking %s", controllerBytes(body).constData());
                if (!desc.isNull())
                    name = QStringLiteral("%1 (%2)").arg(withoutQuotes(desc), name);
            }
        }
        auto *t = new Target;
        // Gives the same id the queries used: 7 becomes "t07" and 123 becomes "t123".
        t->id = QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0'));
        t->shortName = shortName;
        t->name = name;
        t->defaultBodyType = QStringLiteral("fingertracking");
        t->calibrated = used;
        // Tracking state starts unknown as false; updateTrackedAndAcceptStatus_tl sets it during a
        // measurement.
        t->tracked = false;
        targetList_tl.append(t);
    }
    targetList_tl.sort(targetShortNameLessThan);
}

void FingertrackingAdministrationDlg::updateModelTargets_tl()
{
    // Every row is rebuilt from targetList_tl, so any Accept checks and tracked marks in the model
    // are cleared.
    modelTargets_tl->removeRows(0, modelTargets_tl->rowCount());
    for (const Target *t : targetList_tl) {
        QList<QStandardItem *> row;
        for (int c = 0; c < TargetColumns; ++c)
            row << new QStandardItem;
        row[TgtId]->setData(t->id, Qt::EditRole);
        row[TgtShortName]->setData(t->shortName, Qt::EditRole);
        row[TgtName]->setData(t->name, Qt::EditRole);
        row[TgtTracked]->setData(t->tracked, Qt::EditRole);
        // Used is stored as the text "yes" or "no". Other code compares this text, not a boolean.
        row[TgtUsed]->setData(t->calibrated ? QStringLiteral("yes") : QStringLiteral("no"), Qt::EditRole);
        row[TgtAccept]->setData(false, Qt::EditRole);
        // The short name cell can't be selected, so single-item selection lands on the other cells
        // of a row.
        row[TgtShortName]->setSelectable(false);
        modelTargets_tl->appendRow(row);
    }
}

void FingertrackingAdministrationDlg::updateStatusCalibrated_tl()
{
    char reply[IOManager::kReplySize] = "";
    link->configure_next_cmd(false, 5000, false);
    // The reply to the custom-calibration check is not inspected; only the per-target queries
    // below decide each row.
    link->execute_cmd(reply, "orvena2 targetlib check_custom_calibration");
    // Custom status is queried only from protocol 1.12 on; with older protocols every row falls
    // through to the plain status.
    const bool custom = settingslink::protocolAtLeast(versions, 1, 12);
    for (int r = 0; r < modelTargets_tl->rowCount(); ++r) {
        QStandardItem *idItem = modelTargets_tl->item(r, TgtId);
        QStandardItem *nameItem = modelTargets_tl->item(r, TgtName);
        QStandardItem *usedItem = modelTargets_tl->item(r, TgtUsed);
        if (!idItem || !nameItem || !usedItem)
            continue;
        const QString id = idItem->text();
        // Rows whose id is not a single command word are left untouched, including their name.
        if (!isCommandWord(id))
            continue;
        const QByteArray idBytes = controllerBytes(id);
        const QString value = settingslink::get(link, "targetlib target_name %s", idBytes.constData());
        if (value.isNull())
            continue;
        const QString name = value.section(QLatin1Char(' '), 1, -1).remove(QLatin1Char('"'));
        Target *target = targetList_tl.find(id);
        // A failed custom query counts as no custom match.
        const QString customValue =
            custom ? settingslink::get(link, "targetlib target_status_calibrated_custom %s", idBytes.constData()) : QString();
        if (!customValue.isNull() && customValue != QLatin1String("none")) {
            if (target)
                target->calibrated = true;
            usedItem->setData(iconGreen, Qt::DecorationRole);
            usedItem->setFlags(Qt::ItemIsEnabled);
            // Custom calibration shows as "custom". That text is neither "yes" nor "no", so code
            // that counts "yes" rows skips it.
            usedItem->setText(QStringLiteral("custom"));
        } else {
            // A failed status query leaves the row's state as it was.
            const QString status = settingslink::get(link, "targetlib target_status_calibrated %s", idBytes.constData());
            if (!status.isNull()) {
                // Any status other than "none" counts as used. This decides the green or red icon,
                // whether the cell is enabled, and the yes/no text.
                const bool used = status != QLatin1String("none");
                if (target)
                    target->calibrated = used;
                usedItem->setData(used ? iconGreen : iconRed, Qt::DecorationRole);
                usedItem->setFlags(used ? Qt::ItemIsEnabled : Qt::NoItemFlags);
                usedItem->setText(used ? QStringLiteral("yes") : QStringLiteral("no"));
            }
        }
        // The name is refreshed even when the status queries failed. It is the plain target name,
        // without the body description that fillTargetList_tl puts in front.
        nameItem->setText(name);
    }
}

// ---- buttons ----

void FingertrackingAdministrationDlg::activate_pushButton_select_tl()
{
    // Needs an unlocked configuration, a current hand and target, and the calibrate button
    // enabled. That button is disabled while a library measurement runs, so selecting is blocked
    // during one.
    ui.pushButton_select_tl->setEnabled(!configurationLocked && currentRow(ui.tableView_selectedHands_tl) >= 0
                                        && currentRow(ui.tableView_targets_tl) >= 0
                                        && ui.pushButton_calibrate_tl->isEnabled());
}

void FingertrackingAdministrationDlg::activate_pushButton_deselect_tl()
{
    // When the configuration is locked, the button keeps whatever state it had.
    if (configurationLocked)
        return;
    const int h = currentRow(ui.tableView_selectedHands_tl);
    // Deselect needs a hand that has a target library entry, and no running measurement.
    ui.pushButton_deselect_tl->setEnabled(h >= 0 && !modelSelectedHands->index(h, ColTargetLib).data().toString().isEmpty()
                                          && ui.pushButton_calibrate_tl->isEnabled());
}

void FingertrackingAdministrationDlg::on_tableView_selectedHands_tl_clicked(const QModelIndex &index)
{
    // Only a click in the Cal column stores the row as this page's remembered hand row. Both
    // buttons are re-evaluated after any click.
    if (index.isValid() && index.column() == ColCal) {
        const int row = currentRow(ui.tableView_selectedHands_tl);
        ui.tableView_selectedHands_tl->selectRow(row);
        lastHandRow[PageTargetLibrary] = row;
    }
    activate_pushButton_select_tl();
    activate_pushButton_deselect_tl();
}

// ---- select and deselect ----

QString FingertrackingAdministrationDlg::getAssignedHandGeoForHandId(int row)
{
    // Before protocol 0.17, no geometry is reported. An empty string also stands for a failed
    // query or "none".
    if (!settingslink::protocolAtLeast(versions, 0, 17))
        return QString();
    // Hand rows count from zero and bodies from one: row 0 asks for b01.
    const QString g = settingslink::get(link, "fingertracking hand_geometry_of_body b%2.2d", row + 1);
    return g.isNull() || g == QLatin1String("none") ? QString() : g;
}

bool FingertrackingAdministrationDlg::storedHandGeoFitsToHand(int row, const QString &geometry)
{
    // Old protocols, geometries that aren't one command word, and failed queries all count as not
    // fitting.
    if (!settingslink::protocolAtLeast(versions, 0, 17) || !isCommandWord(geometry))
        return false;
    bool fits = false;
    if (link->get_par_yn(&fits, "fingertracking hand_geometry_for_body_available b%2.2d %s", row + 1,
                         controllerBytes(geometry).constData())
        != 0)
        return false;
    return fits;
}

bool FingertrackingAdministrationDlg::setHandCellChecked(int row, int column, const QVariant &value,
                                                         const char *error)
{
    // The ModelUpdate guard on modelUpdates is held for the duration of setData. On failure the
    // given text is reported and false returned, so callers may go on without checking.
    ModelUpdate guard(modelUpdates);
    if (modelSelectedHands->setData(modelSelectedHands->index(row, column), value))
        return true;
    report(QString::fromLatin1(error));
    return false;
}

void FingertrackingAdministrationDlg::deleteTargetInDifferentSlotIfExists_tl(int row, const QString &shortName)
{
    // An empty short name matches no slot, so nothing is reset.
    if (shortName.isEmpty())
        return;
    for (int o = 0; o < modelSelectedHands->rowCount(); ++o) {
        // Keeps one target on one hand: any other hand row that carries this short name loses its
        // geometry link, description, markers and model cells. Only the first such row is handled.
        if (o == row)
            continue;
        const QString id = modelSelectedHands->index(o, ColTargetLib).data().toString();
        if (id.isEmpty() || id != shortName)
            continue;
        // A failed geometry reset is only reported, but a failed description or marker reset stops
        // the reset before the model is touched.
        if (link->set_par("fingertracking hand_geometry_of_body b%.2d none", o + 1) != 0)
            report(QStringLiteral("Error ln3109: Unable to reset assignment of body and handgeometry"));
        if (link->set_par("body desc fingertracking b%.2d \"\"", o + 1) != 0) {
            report(QStringLiteral("Error ln3114: Unable to reset description of fingertracking body H%1").arg(o + 1));
            return;
        }
        if (link->set_par("body number_of_marker fingertracking b%.2d 0", o + 1) != 0) {
            report(QStringLiteral("Error ln3122: Unable to reset markers of fingertracking hand H%1").arg(o + 1));
            return;
        }
        setHandCellChecked(o, ColName, QString(), "Error ln3133: Unable to reset data in model");
        setHandCellChecked(o, ColGeometry, QString(), "Error ln3133: Unable to reset data in model");
        setHandCellChecked(o, ColTargetLib, QString(), "Error ln3138: Unable to reset data in model");
        return;
    }
}

void FingertrackingAdministrationDlg::on_pushButton_select_tl_clicked()
{
    // The geometry table's row is stored (at least 0) so it can be reselected after
    // updateModelAvailableGeometries rebuilds that table.
    lastGeometryRow = qMax(0, currentRow(ui.tableView_availableGeometries_ft));
    const int h = currentRow(ui.tableView_selectedHands_tl);
    const int t = currentRow(ui.tableView_targets_tl);
    if (h < 0 || t < 0)
        return;
    const bool calibrated = modelSelectedHands->index(h, ColIsCal).data().toBool();
    // Confirmation is asked only when the hand is already calibrated and its name differs from the
    // chosen target's name; re-selecting the same target does not ask.
    if (calibrated
        && modelSelectedHands->index(h, ColName).data().toString()
               != modelTargets_tl->index(t, TgtName).data().toString()) {
        QMessageBox box(QMessageBox::Warning, tr("Warning"), tr("Overwrite body calibration data of hand H%1?").arg(h + 1),
                        QMessageBox::Ok | QMessageBox::Cancel, this);
        box.setDefaultButton(QMessageBox::Cancel);
        if (box.exec() != QMessageBox::Ok)
            return;
    }
    // The short name came from the Controller and goes back as one word only.
    const QString shortName = modelTargets_tl->index(t, TgtShortName).data().toString();
    if (!isCommandWord(shortName)) {
        report(QStringLiteral("Error ln3030: Unable to calibrate body from target library"));
        return;
    }

    // Read before the resets below: the geometry reset writes "none" for this body, and after that
    // the assigned geometry could no longer be fetched.
    const QString geometryId = getAssignedHandGeoForHandId(h);
    deleteTargetInDifferentSlotIfExists_tl(h, shortName);
    // The geometry text is kept here because the cell is cleared below and written back only if
    // the stored geometry fits again.
    const QString geometryText = modelSelectedHands->index(h, ColGeometry).data().toString();
    if (!geometryText.isEmpty() && geometryText != QLatin1String("none")) {
        if (link->set_par("fingertracking hand_geometry_of_body b%.2d none", h + 1) != 0)
            report(QStringLiteral("Error ln2997: Unable to reset assignment of body and handgeometry"));
        setHandCell(h, ColGeometry, QString());
    }
    // The hand's markers and description are cleared before calibration. A failure stops here,
    // after any other slot holding this target has already been reset.
    if (link->set_par("body number_of_marker fingertracking b%.2d 0", h + 1) != 0) {
        report(QStringLiteral("Unable to reset markers of fingertracking hand H%1").arg(h + 1));
        return;
    }
    if (link->set_par("body desc fingertracking b%.2d \"\"", h + 1) != 0) {
        report(QStringLiteral("Unable to reset description of fingertracking body H%1").arg(h + 1));
        return;
    }
    setHandCellChecked(h, ColName, QString(), "Error: Unable to reset name in model");

    // The target's short and long names are read again from the current target row after the
    // Controller writes, and the word is checked again before it goes into the command.
    const int target = currentRow(ui.tableView_targets_tl);
    const QString shortNow = modelTargets_tl->index(target, TgtShortName).data().toString();
    const QString nameNow = modelTargets_tl->index(target, TgtName).data().toString();
    if (!isCommandWord(shortNow)) {
        report(QStringLiteral("Error ln3030: Unable to calibrate body from target library"));
        return;
    }
    char reply[IOManager::kReplySize] = "";
    if (link->execute_cmd(reply, "orvena2 body calibrate_from_targetlib fingertracking b%.2d %s", h + 1,
                          controllerBytes(shortNow).constData())
        != 0) {
        report(QStringLiteral("Error ln3030: Unable to calibrate body from target library"));
        return;
    }
    // Success needs the exact reply "orvena2 ok". Any other reply is reported and leaves the hand
    // with its markers and description cleared.
    if (QByteArray(reply) != "orvena2 ok") {
        report(QStringLiteral("Error ln3035: Unable to calibrate body from target library"));
        return;
    }
    // The earlier geometry is assigned again only if the Controller confirms it fits the newly
    // calibrated body.
    if (!geometryId.isEmpty() && storedHandGeoFitsToHand(h, geometryId)) {
        if (link->set_par("fingertracking hand_geometry_of_body b%2.2d %s", h + 1, controllerBytes(geometryId).constData()) != 0)
            report(QStringLiteral("Error ln3035: Unable to assignment between hand and geometry"));
        else
            setHandCellChecked(h, ColGeometry, geometryText, "Error: Unable to set geo data in model");
    }
    setHandCellChecked(h, ColName, nameNow, "Error: Unable to set long name data in model");
    setHandCellChecked(h, ColTargetLib, shortNow, "Error: Unable to set short name data in model");

    // Both calibration views and the geometry table are refreshed from the Controller, and the
    // geometry row is restored, because the select changed body and target state.
    updateStatusCalibrated_ft();
    updateStatusCalibrated_tl();
    updateModelAvailableGeometries();
    selectRow(ui.tableView_availableGeometries_ft, lastGeometryRow);
    activate_pushButton_select_tl();
    activate_pushButton_deselect_tl();
}

void FingertrackingAdministrationDlg::on_pushButton_deselect_tl_clicked()
{
    // The current rows of the three tables are remembered before anything is rebuilt, so the same
    // rows can be selected again at the end.
    const int settingsRow = currentRow(ui.tableView_selectedHands_ft);
    if (settingsRow >= 0)
        lastHandRow[PageSettings] = settingsRow;
    const int h = currentRow(ui.tableView_selectedHands_tl);
    if (h >= 0)
        lastHandRow[PageTargetLibrary] = h;
    const int geometryRow = currentRow(ui.tableView_availableGeometries_ft);
    if (geometryRow >= 0)
        lastGeometryRow = geometryRow;
    if (h < 0)
        return;

    QMessageBox box(QMessageBox::Warning, tr("Delete Calibration"),
                    tr("Delete the calibration of fingertracking hand H%1?").arg(h + 1),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Cancel);
    // On Cancel the tables are still refreshed and their rows restored below.
    if (box.exec() == QMessageBox::Ok) {
        // Markers are reset before the description. A failed reset shows a box and returns before
        // any model cell or table refresh.
        if (link->set_par("body number_of_marker fingertracking b%.2d 0", h + 1) != 0) {
            report(QStringLiteral("Unable to reset markers of fingertracking hand H%1").arg(h + 1));
            QMessageBox::critical(this, tr("Warning"), tr("Delete fingertracking hand H%1 failed").arg(h + 1),
                                  QMessageBox::Ok);
            return;
        }
        if (link->set_par("body desc fingertracking b%.2d \"\"", h + 1) != 0) {
            report(QStringLiteral("Unable to reset description of fingertracking body H%1").arg(h + 1));
            QMessageBox::warning(this, tr("Warning"), tr("Delete fingertracking H%1 failed").arg(h + 1), QMessageBox::Ok);
            return;
        }
        setHandCellChecked(h, ColName, QString(), "Error: Unable to reset name in model");
        const QString id = modelSelectedHands->index(h, ColTargetLib).data().toString();
        if (!id.isEmpty()) {
            int found = -1;
            // Finds the first target row whose short name equals the hand's target library entry,
            // so that row's Used cell can be set to "no".
            for (int r = 0; r < modelTargets_tl->rowCount() && found < 0; ++r)
                if (modelTargets_tl->index(r, TgtShortName).data().toString() == id)
                    found = r;
            setHandCellChecked(h, ColTargetLib, QString(),
                               "Error ln3117: Unable to reset calibration status in model selected hands");
            if (found >= 0 && !modelTargets_tl->setData(modelTargets_tl->index(found, TgtUsed), QStringLiteral("no")))
                report(QStringLiteral("Error ln3122: Unable to reset calibration status in model targetlibrary"));
        }
    }
    // The whole hands model is rebuilt before the status updates, and the remembered rows are
    // selected again after it.
    updateModelSelectedHands();
    updateStatusCalibrated_ft();
    updateStatusCalibrated_tl();
    updateModelAvailableGeometries();
    selectRow(ui.tableView_availableGeometries_ft, lastGeometryRow);
    selectRow(ui.tableView_selectedHands_ft, lastHandRow[PageSettings]);
    selectRow(ui.tableView_selectedHands_tl, lastHandRow[PageTargetLibrary]);
    activate_pushButton_select_tl();
    activate_pushButton_deselect_tl();
}

// ---- the target library measurement ----

void FingertrackingAdministrationDlg::on_pushButton_calibrate_tl_clicked()
{
    // A measurement starts only if the Controller offers target library calibration and reports
    // "none" as the active status, meaning nothing else is running.
    if (!settingslink::isYes(link, "cal available targetlib")) {
        report(QStringLiteral("Error: Unable to start target library calibration. Calibration type is not available"));
        return;
    }
    const QString active = settingslink::get(link, "status active");
    if (active.isNull()) {
        report(QStringLiteral("Error: Unable to start target library calibration"));
        return;
    }
    if (active != QLatin1String("none")) {
        report(QStringLiteral("Error: Unable to start target library calibration. Calibration is already active."));
        return;
    }
    // Disabling calibrate also disables select and deselect through the activate_ calls, because
    // both require the calibrate button to be enabled.
    ui.pushButton_calibrate_tl->setEnabled(false);
    ui.pushButton_cancel_tl->setEnabled(true);
    activate_pushButton_select_tl();
    activate_pushButton_deselect_tl();
    // Both timers stop before the start command. On failure only trackedTimer is restarted, at 603
    // ms.
    trackedTimer.stop();
    measurementTimer.stop();

    char reply[IOManager::kReplySize] = "";
    if (link->execute_cmd(reply, "orvena2 cal targetlib start") != 0 || QByteArray(reply) != "orvena2 ok") {
        report(QStringLiteral("Error: Unable to start target library calibration"));
        ui.pushButton_calibrate_tl->setEnabled(true);
        trackedTimer.start(603);
        return;
    }
    report(QStringLiteral("target library calibration started"));
    // Lists every target that already has Used text "yes", so the report shows which ones the
    // measurement won't offer as new.
    for (int r = 0; r < modelTargets_tl->rowCount(); ++r)
        if (modelTargets_tl->index(r, TgtUsed).data().toString() == QLatin1String("yes"))
            report(QStringLiteral("%1 already calibrated").arg(modelTargets_tl->index(r, TgtShortName).data().toString()));
    ui.progressBar_tl->setValue(0);
    // doMeasurement_tl stops this timer once the Controller's step no longer starts with "cal".
    measurementTimer.start(600);
}

void FingertrackingAdministrationDlg::endMeasurement_tl()
{
    ui.pushButton_calibrate_tl->setEnabled(true);
    ui.pushButton_cancel_tl->setEnabled(false);
    activate_pushButton_select_tl();
    activate_pushButton_deselect_tl();
}

void FingertrackingAdministrationDlg::doMeasurement_tl()
{
    // An unreadable step aborts the measurement client-side. No stop command is sent, and the
    // buttons are reset directly.
    const QString step = settingslink::get(link, "status step_active");
    if (step.isNull()) {
        measurementTimer.stop();
        report(QStringLiteral("Error during target library calibration. Calibration aborted"));
        ui.pushButton_calibrate_tl->setEnabled(true);
        ui.pushButton_cancel_tl->setEnabled(false);
        trackedTimer.start(603);
        return;
    }
    // While the step starts with "cal", the measurement is running: progress is scaled by 100 for
    // the bar (0.42 gives 42) and the tracked and accept states are refreshed.
    if (step.startsWith(QLatin1String("cal"))) {
        double progress = 0;
        if (link->get_par_d(&progress, "status progress") == 0)
            ui.progressBar_tl->setValue(controllerInt(progress * 100.0, 0, 100, 0));
        updateTrackedAndAcceptStatus_tl();
        return;
    }
    // Any other step means the Controller finished. The bar is filled and the count from the last
    // poll is shown.
    measurementTimer.stop();
    report(QStringLiteral("target library calibration stopped"));
    ui.progressBar_tl->setValue(ui.progressBar_tl->maximum());
    showMessageFoundTargets_tl();
    endMeasurement_tl();
    trackedTimer.start(603);
}

void FingertrackingAdministrationDlg::updateTrackedAndAcceptStatus_tl()
{
    // foundTargets_tl counts every tracked target that isn't calibrated, hidden rows included. The
    // label shows only the visible ones.
    foundTargets_tl = 0;
    int shown = 0, calibrated = 0;
    const bool acceptAll = ui.checkBox_selectAll_tl->isChecked();
    for (int r = 0; r < modelTargets_tl->rowCount(); ++r) {
        const QString id = modelTargets_tl->index(r, TgtId).data().toString();
        // A target whose state cannot be read counts as not seen.
        const bool tracked =
            isCommandWord(id)
            && settingslink::get(link, "targetlib target_status_tracked %s", controllerBytes(id).constData())
                   .startsWith(QLatin1String("ye"));
        Target *target = targetList_tl.find(id);
        const bool used = target && target->calibrated;
        const bool isNew = tracked && !used;
        if (target)
            target->tracked = tracked;
        modelTargets_tl->setData(modelTargets_tl->index(r, TgtTracked), tracked);
        modelTargets_tl->setData(modelTargets_tl->index(r, TgtShortName), QBrush(tracked ? Qt::green : Qt::white),
                                 Qt::BackgroundRole);
        QStandardItem *accept = modelTargets_tl->item(r, TgtAccept);
        // A target becomes new only when it is tracked and not calibrated. Only new targets get an
        // enabled Accept checkbox.
        if (isNew) {
            ++foundTargets_tl;
            if (!ui.tableView_targets_tl->isRowHidden(r))
                ++shown;
            if (accept) {
                // An Accept cell that was disabled takes the select-all state when it is enabled;
                // one that is already enabled keeps the user's choice across polls.
                if (!accept->isEnabled())
                    accept->setData(acceptAll, Qt::EditRole);
                accept->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            }
        } else if (accept) {
            accept->setFlags(Qt::NoItemFlags);
        }
        // Only rows with the text "yes" are counted, so targets shown as "custom" are not in the
        // calibrated count.
        if (modelTargets_tl->index(r, TgtUsed).data().toString() == QLatin1String("yes"))
            ++calibrated;
    }
    ui.label_targets_tl->setText(tr("found new targets: %1, already calibrated: %2").arg(shown).arg(calibrated));
}

void FingertrackingAdministrationDlg::on_pushButton_cancel_tl_clicked()
{
    // The stop command's result is not checked. The dialog returns to idle and shows the count
    // from the last poll either way.
    measurementTimer.stop();
    ui.progressBar_tl->setValue(0);
    char reply[IOManager::kReplySize] = "";
    link->execute_cmd(reply, "orvena2 cal targetlib stop");
    report(QStringLiteral("target library calibration cancelled"));
    endMeasurement_tl();
    showMessageFoundTargets_tl();
    trackedTimer.start(603);
}

void FingertrackingAdministrationDlg::showMessageFoundTargets_tl()
{
    QString text;
    // Zero or fewer found targets gives the "none" message, one gives the singular text, and more
    // give the count.
    if (foundTargets_tl <= 0)
        text = tr("No targets could be identified in library");
    else if (foundTargets_tl == 1)
        text = tr("One target could be identified in library.\n\nPlease accept wanted target.");
    else
        text = tr("%1 targets could be identified in library.\n\nPlease accept wanted targets.").arg(foundTargets_tl);
    QMessageBox::information(this, QStringLiteral("Orvena2"), text, QMessageBox::Ok);
}

void FingertrackingAdministrationDlg::on_tableView_targets_tl_clicked(const QModelIndex &index)
{
    // The Accept check flips only for targets that are tracked and whose Used text isn't "yes";
    // other clicks just re-evaluate the buttons.
    if (index.isValid() && index.column() == TgtAccept
        && modelTargets_tl->index(index.row(), TgtUsed).data().toString() != QLatin1String("yes")
        && modelTargets_tl->index(index.row(), TgtTracked).data().toBool())
        modelTargets_tl->setData(index, !index.data().toBool(), Qt::EditRole);
    activate_pushButton_select_tl();
    activate_pushButton_deselect_tl();
}
