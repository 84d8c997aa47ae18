/*
 * Mirrors the Controller's hand geometries and per-body assignments as heap records owned by the
 * page: geometries, with nameChanged kept parallel by index, and hands, whose geometry pointers
 * point into geometries. updateModule must run first and rebuilds both lists from IOManager
 * queries. Operator edits change only the records, and the two tables are rebuilt from them.
 * onPushButton_ok_clicked alone writes back, sending only what is marked changed, renamed or
 * deleted. The filling counter tells cellChanged when the page itself is writing the geometry
 * table.
 */
#include "GeometrySettings.h"

#include <QHeaderView>
#include <QMessageBox>

#include "CheckModulatedFlashDlg.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "GeometryLoadDlg.h"
#include "GeometrySaveDlg.h"
#include "GeometryWord.h"
#include "IOManager.h"
#include "SettingsLink.h"
#include "SettingsTable.h"

namespace {

// Hands and geometries are numbered with two digits on the Controller.
const int kMaxCount = 99;
// Upper bound on a description's length, checked by nameProblem both when the operator edits and
// again before OK sends the name.
const int kMaxNameLength = 100;

// Makes a cell the operator cannot edit even where the table's edit triggers allow editing; the
// table takes ownership once setItem is called.
QTableWidgetItem *readOnly(const QString &text)
{
    auto *i = new QTableWidgetItem(text);
    i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    return i;
}

} // namespace

// Both file dialogs are created once with this page as parent, so Qt deletes them with the page;
// the tables get headers here but stay empty until updateModule.
GeometrySettings::GeometrySettings(IOManager *link, QWidget *parent, BackendVersions *versions)
    : QWidget(parent), link(link), versions(versions)
{
    ui.setupUi(this);
    saveDlg = new GeometrySaveDlg(link, versions, this);
    loadDlg = new GeometryLoadDlg(link, versions, this);
    setupTables();
}

// Hands are deleted first, so clearGeometries then finds no hand pointers left to reset.
GeometrySettings::~GeometrySettings()
{
    clearHands();
    clearGeometries();
}

void GeometrySettings::setupTables()
{
    // The hand table is display-only: every cell is built through readOnly and editing is off, so
    // the only operator input is the check box in column 2, read on click.
    settingstable::setup(ui.table_selectedHands, {tr("Hand ID"), tr("Hand geometry"), tr("Simulate 5 fingers")});
    ui.table_selectedHands->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.table_selectedHands->resizeColumnsToContents();
    settingstable::setup(ui.table_availableGeometries,
                         {tr("Hand geometry"), tr("Handedness"), tr("Fingers"), tr("Creation date"), tr("ID")});
    ui.table_availableGeometries->resizeColumnsToContents();
    // The hidden ID column is each row's key: rows show only the chosen hand's geometries, so row
    // order differs from geometries, and geometryCell(row, ColId) maps a row back to its record.
    ui.table_availableGeometries->setColumnHidden(ColId, true);
    // Double-click is the only edit trigger; cellDoubleClicked then makes every column except the
    // name non-editable.
    ui.table_availableGeometries->setEditTriggers(QAbstractItemView::DoubleClicked);
}

void GeometrySettings::report(const QString &text)
{
    sendEventLine(link, text);
}

// Characters are checked before length, so a name that is too long and also holds a quote reports
// the quote. A plain 101-character name gets the length message. An empty name yields an empty
// string, meaning no problem, so callers test emptiness themselves.
QString GeometrySettings::nameProblem(const QString &name)
{
    for (QChar c : name)
        if (c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
            return tr("A hand geometry name may not hold double quotes or line breaks.");
    if (name.size() > kMaxNameLength)
        return tr("A hand geometry name may have at most %1 characters.").arg(kMaxNameLength);
    return QString();
}

// Hand records point into geometries without owning them, so their pointers are reset before the
// records are deleted; nameChanged is cleared too because it is indexed parallel to geometries.
void GeometrySettings::clearGeometries()
{
    for (FingertrackingHand *h : hands)
        h->geometry = nullptr;
    qDeleteAll(geometries);
    geometries.clear();
    nameChanged.clear();
}

void GeometrySettings::clearHands()
{
    qDeleteAll(hands);
    hands.clear();
}

// Linear search that returns the first match, including records marked deleted, or null when no
// record matches.
FingertrackingGeo *GeometrySettings::geometryById(const QString &id) const
{
    for (FingertrackingGeo *g : geometries)
        if (g->id == id)
            return g;
    return nullptr;
}

QString GeometrySettings::geometryCell(int row, int column) const
{
    return settingstable::cellText(ui.table_availableGeometries, row, column);
}

// ---- reading from the Controller ----

void GeometrySettings::updateModule()
{
    // Geometries are read before hands because setInfosFromObx resolves each hand's geometry
    // through geometryById; in the other order every hand would show none. Both lists are rebuilt,
    // so unsent edits are dropped.
    setupAvailableGeometriesProxy();
    setupSelectedHandsProxy();
    updateTableSelectedHands();
    updateTableAvailableGeometries(selectedHand);
    activateSelectButton();
    activateDeSelectButton();
    activateLoadButton();
    activateSaveButton();
}

// Rebuilds the geometry records from scratch. Each slot's identifier is fetched and kept only if
// it is a command word, reported available and has a description. A failed count reads as zero
// geometries; a failed lookup skips only that slot.
void GeometrySettings::setupAvailableGeometriesProxy()
{
    int count = 0;
    // A null link is handled like a failed query, so count stays zero and the loop below never
    // dereferences the link.
    if (!link || link->get_par_i(&count, "fingertracking number_of_hand_geometries") != 0) {
        report(QStringLiteral("Error ln204: Unable to get info number of hand geometries"));
        count = 0;
    }
    // Caps the number of slot queries at 99. A reply of 250 gives slots t01 to t99, and a negative
    // reply gives none.
    count = qBound(0, count, kMaxCount);
    clearGeometries();
    for (int t = 1; t <= count; ++t) {
        // %2.2d pads the slot number to two digits, so 7 becomes t07.
        const QString id = settingslink::get(link, "fingertracking hand_geometry t%2.2d", t);
        if (id.isNull()) {
            report(QStringLiteral("Error ln216: Unable to get hand geometry of type t%1").arg(t));
            continue;
        }
        // The identifier goes into further commands: only as one plain word.
        if (!isCommandWord(id)) {
            report(QStringLiteral("Error: Hand geometry t%1 has an unusable identifier, skipped").arg(t));
            continue;
        }
        // Converted once and reused for every query about this geometry; idc points into idText,
        // which must outlive these calls.
        const QByteArray idText = controllerBytes(id);
        const char *idc = idText.constData();
        const QString avail = settingslink::get(link, "fingertracking hand_geometry_available %s", idc);
        if (avail.isNull()) {
            report(QStringLiteral("Error ln221: Unable to get info hand geometry available"));
            continue;
        }
        if (avail != QLatin1String("yes"))
            continue;
        const QString desc = settingslink::get(link, "fingertracking hand_geometry_desc %s", idc);
        if (desc.isNull()) {
            report(QStringLiteral("Error ln228: Unable to get description of hand geometry %1").arg(id));
            continue;
        }
        auto *g = new FingertrackingGeo;
        g->id = id;
        // Quotes are stripped from the description before it is shown or compared.
        g->name = settingslink::withoutQuotes(desc);
        const QString handedness = settingslink::get(link, "fingertracking handedness %s", idc);
        // A failed handedness query is reported but the record is still kept, with its default
        // handedness.
        if (handedness.isNull())
            report(QStringLiteral("Error ln233: Unable to get handedness of hand geometry %1").arg(id));
        else
            g->handedness = handedness;
        // Five fingers only when the query succeeds and all five counts are positive. A failure,
        // or a reply such as {3,3,3,0,0}, records 3 fingers.
        int markers[5] = {0, 0, 0, 0, 0};
        const bool five = link->get_par_ii(markers, 5, "fingertracking number_of_finger_marker %s", idc) == 0
                          && markers[0] > 0 && markers[1] > 0 && markers[2] > 0 && markers[3] > 0 && markers[4] > 0;
        g->fingers = five ? 5 : 3;
        const QString date = settingslink::get(link, "fingertracking hand_geometry_creation_date %s", idc);
        if (date.isNull())
            report(QStringLiteral("Error ln247: Unable to get creation date of hand geometry %1").arg(id));
        else
            g->creationDate = settingslink::withoutQuotes(date).simplified().section(QLatin1Char(' '), 0, 0);
        const QString simulate = settingslink::get(link, "fingertracking simulate_5finger %s", idc);
        if (simulate.isNull())
            report(QStringLiteral("Error ln254: Unable to get info simulate 5 finger from hand geometry %1").arg(id));
        // A failed query and any reply other than yes both leave simulation off.
        g->simulate5Fingers = simulate == QLatin1String("yes");
        // The geometry is listed under the first body that accepts it, or under none when hand is
        // -1.
        g->hand = getBodyIdForHandGeo(id);
        geometries.append(g);
        // Appended together with the record to keep nameChanged index-aligned with geometries.
        nameChanged.append(false);
    }
}

// Returns the zero-based index of the lowest-numbered body answering yes, or -1. A negative n
// means the current hand count. With 3 hands and only b02 answering yes, the result is 1. A failed
// query counts as no, because a null reply never equals yes.
int GeometrySettings::getBodyIdForHandGeo(const QString &id, int n)
{
    if (n < 0)
        n = numberOfHands;
    n = qBound(0, n, kMaxCount);
    const QByteArray idText = controllerBytes(id);
    for (int b = 1; b <= n; ++b)
        if (settingslink::get(link, "fingertracking hand_geometry_for_body_available b%2.2d %s", b,
                              idText.constData())
            == QLatin1String("yes"))
            return b - 1;
    return -1;
}

// Recomputes each record's hand over the first n bodies, so a geometry that only a newly added
// body accepts moves from -1 to that body's index.
void GeometrySettings::refreshHandgeometriesBodyAvailability(int n)
{
    for (FingertrackingGeo *g : geometries)
        g->hand = getBodyIdForHandGeo(g->id, n);
}

// Takes the body's assigned identifier only if it is a command word, available, and usable for
// that body; any other outcome leaves the hand unassigned. The pointer comes from geometryById, so
// geometries must already be loaded, and an identifier missing from them also yields null.
void GeometrySettings::setInfosFromObx(FingertrackingHand *hand)
{
    // Reset first so that every early return leaves the hand unassigned.
    hand->geometry = nullptr;
    // Body numbers are one-based: index 0 is body b01.
    const int nn = hand->index + 1;
    const QString body = QStringLiteral("b%1").arg(nn, 2, 10, QLatin1Char('0'));
    const QString value = settingslink::get(link, "fingertracking hand_geometry_of_body b%2.2d", nn);
    if (value.isNull()) {
        report(QStringLiteral("Error ln458: Unable to get hand geometry of body %1").arg(body));
        return;
    }
    // None or an empty reply means unassigned, not an error, so nothing is reported.
    if (value == QLatin1String("none") || value.isEmpty())
        return;
    if (!isCommandWord(value)) {
        report(QStringLiteral("Error: Hand geometry of body %1 has an unusable identifier, skipped").arg(body));
        return;
    }
    const QByteArray idText = controllerBytes(value);
    const QString avail = settingslink::get(link, "fingertracking hand_geometry_available %s", idText.constData());
    if (avail.isNull()) {
        report(QStringLiteral("Error ln474: Unable to get availibility of hand geometry %1").arg(value));
        return;
    }
    if (avail != QLatin1String("yes"))
        return;
    const QString forBody = settingslink::get(link, "fingertracking hand_geometry_for_body_available b%2.2d %s", nn,
                                              idText.constData());
    if (forBody.isNull()) {
        report(QStringLiteral("Error ln496: Unable to get hand geometry %1 for body %2 available").arg(value, body));
        return;
    }
    if (forBody != QLatin1String("yes"))
        return;
    hand->geometry = geometryById(value);
}

// Discards all hand records and creates one per hand within the clamped count, each with its
// changed flag clear, so any unsent assignment edits are lost.
void GeometrySettings::setupSelectedHandsProxy()
{
    clearHands();
    const int n = qBound(0, numberOfHands, kMaxCount);
    for (int i = 0; i < n; ++i) {
        auto *h = new FingertrackingHand;
        h->index = i;
        setInfosFromObx(h);
        hands.append(h);
    }
}

// ---- the tables ----

void GeometrySettings::updateTableSelectedHands()
{
    QTableWidget *t = ui.table_selectedHands;
    // Rows are limited by both the count and the records. Hands beyond numberOfHands remain as
    // records but are not shown; lowering the count from 4 to 2 shows H1 and H2.
    const int rows = qMin(numberOfHands, static_cast<int>(hands.size()));
    t->clearContents();
    t->setRowCount(qMax(0, rows));
    for (int r = 0; r < rows; ++r) {
        const FingertrackingHand *h = hands.at(r);
        t->setItem(r, 0, readOnly(QStringLiteral("H%1").arg(r + 1)));
        t->setItem(r, 1, readOnly(h->geometry ? h->geometry->name : QStringLiteral("none")));
        QTableWidgetItem *sim = readOnly(QString());
        // The simulation check box appears only for an assigned geometry with fewer than five
        // fingers; other rows keep an empty, non-checkable cell.
        if (h->geometry && h->geometry->fingers < 5) {
            sim->setText(QStringLiteral("3 -> 5"));
            sim->setFlags(sim->flags() | Qt::ItemIsUserCheckable);
            sim->setCheckState(h->geometry->simulate5Fingers ? Qt::Checked : Qt::Unchecked);
        }
        t->setItem(r, 2, sim);
    }
    // An equal share per column less 2 pixels, with the column count floored at 1 so an empty
    // header cannot divide by zero.
    const int w = t->width() / qMax(1, t->columnCount()) - 2;
    settingstable::fitColumns(t, {w});
    // The remembered hand is made current again only while it is still a visible row.
    if (selectedHand >= 0 && selectedHand < rows)
        t->setCurrentCell(selectedHand, 0);
}

// Lists the geometries whose first accepting body is the given hand, skipping deleted ones; a
// negative hand leaves the table empty. filling is raised for the whole rewrite so cellChanged
// ignores these writes, and as a counter it stays balanced under nested raises.
void GeometrySettings::updateTableAvailableGeometries(int hand)
{
    QTableWidget *t = ui.table_availableGeometries;
    ++filling;
    t->clearContents();
    t->setRowCount(0);
    if (hand >= 0) {
        for (const FingertrackingGeo *g : geometries) {
            if (g->deleted || g->hand != hand)
                continue;
            const int r = t->rowCount();
            t->insertRow(r);
            t->setItem(r, ColName, new QTableWidgetItem(g->name));
            t->setItem(r, ColHandedness, readOnly(g->handedness));
            t->setItem(r, ColFingers, readOnly(QString::number(g->fingers)));
            t->setItem(r, ColDate, readOnly(g->creationDate));
            t->setItem(r, ColId, readOnly(g->id));
        }
    }
    fitGeometryColumns();
    activateDeleteButton();
    // selectedGeometry is a row in this filtered table, not an index into geometries.
    if (selectedGeometry >= 0 && selectedGeometry < t->rowCount())
        t->setCurrentCell(selectedGeometry, 0);
    --filling;
    // Run again after the current row may have been restored, so the Delete button matches the
    // final selection.
    activateDeleteButton();
}

void GeometrySettings::fitGeometryColumns()
{
    QTableWidget *t = ui.table_availableGeometries;
    // Shares for the first three columns are based on a quarter of the table width: a 400-pixel
    // table gives 114, 99 and 84.
    const int w = t->width() / 4;
    settingstable::fitColumns(t, {w + 14, w - 1, w - 16});
}

// The hand table is rebuilt, not just refitted, because its column widths are computed inside
// updateTableSelectedHands.
void GeometrySettings::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateTableSelectedHands();
    fitGeometryColumns();
}

// ---- button rules ----

void GeometrySettings::activateSelectButton()
{
    // Select is enabled only when both tables have a current row and the geometry's name differs
    // from the hand's shown assignment, so reassigning the same geometry stays disabled. The
    // comparison is by displayed name, so two geometries with equal names also count as the same.
    const int h = ui.table_selectedHands->currentRow();
    const int g = ui.table_availableGeometries->currentRow();
    bool on = !locked && h >= 0 && g >= 0;
    if (on) {
        const QTableWidgetItem *assigned = ui.table_selectedHands->item(h, 1);
        on = geometryCell(g, ColName) != (assigned ? assigned->text() : QString());
    }
    ui.pushButton_select->setEnabled(on);
}

void GeometrySettings::activateDeSelectButton()
{
    const int h = ui.table_selectedHands->currentRow();
    const QTableWidgetItem *assigned = h >= 0 ? ui.table_selectedHands->item(h, 1) : nullptr;
    // Enabled only when the current hand's shown assignment is not none.
    ui.pushButton_deselect->setEnabled(!locked && assigned && assigned->text() != QLatin1String("none"));
}

void GeometrySettings::activateDeleteButton()
{
    ui.pushButton_delete->setEnabled(!locked && ui.table_availableGeometries->currentRow() >= 0);
}

// Load needs finger tracking available and at least one calibrated finger-tracking body; the scan
// stops at the first calibrated body. While locked, the button's state is left untouched.
void GeometrySettings::activateLoadButton()
{
    if (locked)
        return;
    bool calibrated = false;
    int bodies = 0;
    // Short-circuits, so no query is sent when finger tracking is unavailable or there is no link.
    if (available && link && link->get_par_i(&bodies, "body number_of_bodies fingertracking") == 0) {
        bodies = qBound(0, bodies, kMaxCount);
        for (int b = 1; b <= bodies && !calibrated; ++b)
            calibrated = settingslink::isYes(link, "body calibrated fingertracking b%02d", b);
    }
    ui.pushButton_load->setEnabled(available && calibrated);
}

void GeometrySettings::activateSaveButton()
{
    // Tied to the rows shown for the current hand, so Save is disabled when that hand lists no
    // geometry.
    ui.pushButton_save->setEnabled(ui.table_availableGeometries->rowCount() > 0);
}

// Selection mode follows locked, while enabling follows on, and every later enable is combined
// with !locked. While locked, every control ends up disabled whatever on is, because the activate
// helpers also check locked.
void GeometrySettings::enableDialog(bool on)
{
    const auto mode = locked ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection;
    ui.table_selectedHands->setSelectionMode(mode);
    ui.table_availableGeometries->setSelectionMode(mode);
    if (locked)
        for (QWidget *w : std::initializer_list<QWidget *>{ui.table_selectedHands, ui.pushButton_select,
                                                           ui.pushButton_deselect, ui.table_availableGeometries,
                                                           ui.pushButton_load, ui.pushButton_save,
                                                           ui.pushButton_delete})
            w->setEnabled(false);
    // The warning shows only when the page is off and finger tracking is unavailable; turning the
    // page on hides it even without finger tracking.
    if (on || available) {
        ui.label_error->clear();
        ui.label_error->hide();
    } else {
        ui.label_error->setText(tr("<b><font color=red>Fingertracking is not available!</font></b>"));
        ui.label_error->show();
    }
    ui.label_selectedHands->setEnabled(on);
    ui.table_selectedHands->setEnabled(on && !locked);
    if (on) {
        activateSelectButton();
        activateDeSelectButton();
    } else {
        ui.pushButton_select->setEnabled(false);
        ui.pushButton_deselect->setEnabled(false);
    }
    ui.label_availableGeometries->setEnabled(on);
    for (QWidget *w : std::initializer_list<QWidget *>{ui.table_availableGeometries, ui.pushButton_load,
                                                       ui.pushButton_save, ui.pushButton_delete})
        w->setEnabled(on && !locked);
}

// ---- operator actions ----

void GeometrySettings::refreshAfterEdit()
{
    // Rebuilds both tables from the records after an edit and resets the buttons that depend on
    // the current rows.
    updateTableSelectedHands();
    updateTableAvailableGeometries(selectedHand);
    activateSelectButton();
    activateDeSelectButton();
    activateDeleteButton();
}

// A click in column 2 copies the check state into the geometry record and marks it for sending.
// Every hand pointing to that record shares the flag, so the change applies to all of them.
// Switching to another hand resets the geometry selection to the first row.
void GeometrySettings::on_table_selectedHands_cellClicked(int row, int column)
{
    if (row < 0 || row >= hands.size())
        return;
    FingertrackingHand *h = hands.at(row);
    if (column == 2 && h->geometry) {
        const QTableWidgetItem *cell = ui.table_selectedHands->item(row, 2);
        h->geometry->simulate5Fingers = cell && cell->checkState() == Qt::Checked;
        h->geometry->simulateChanged = true;
        ui.table_selectedHands->setCurrentCell(row, 2);
    }
    if (row != selectedHand) {
        selectedHand = row;
        selectedGeometry = 0;
    }
    updateTableAvailableGeometries(row);
    activateSelectButton();
    activateDeSelectButton();
    activateDeleteButton();
}

// Stores the row so the table rebuilds can make it current again.
void GeometrySettings::on_table_availableGeometries_cellClicked(int row, int)
{
    activateDeleteButton();
    activateSelectButton();
    activateDeSelectButton();
    selectedGeometry = row;
}

// Only the name may be edited: its text is kept so a refused edit can be undone, and any other
// cell is made non-editable.
void GeometrySettings::on_table_availableGeometries_cellDoubleClicked(int row, int column)
{
    QTableWidgetItem *i = ui.table_availableGeometries->item(row, column);
    if (!i)
        return;
    if (column == ColName)
        nameBeforeEditing = i->text();
    else
        i->setFlags(i->flags() & ~Qt::ItemIsEditable);
}

// Reacts only to the operator editing the current name cell; the page's own writes (filling above
// zero) are ignored. An empty name is put back to the old text yet still stored, marking the
// record renamed. A name that nameProblem rejects is put back and nothing is stored.
void GeometrySettings::on_table_availableGeometries_cellChanged(int row, int column)
{
    QTableWidget *t = ui.table_availableGeometries;
    if (filling || column != ColName || row != t->currentRow() || t->currentColumn() != ColName)
        return;
    QTableWidgetItem *cell = t->item(row, ColName);
    if (!cell)
        return;
    QString name = cell->text();
    if (name.isEmpty()) {
        name = nameBeforeEditing;
        QMessageBox::information(this, tr("Fingertracking Settings"), tr("Please enter a valid name"));
        // setText emits cellChanged again, so filling is raised to keep this write from
        // re-entering the handler.
        ++filling;
        cell->setText(name);
        --filling;
    } else if (const QString problem = nameProblem(name); !problem.isEmpty()) {
        // The name goes into a quoted command value: refused, the old one stays.
        ++filling;
        cell->setText(nameBeforeEditing);
        --filling;
        QMessageBox::information(this, tr("Fingertracking Settings"), problem);
        return;
    }
    // Looks the record up through the hidden ID cell because rows are filtered; indexOf on null
    // gives -1, so a row without a record is ignored.
    const int index = geometries.indexOf(geometryById(geometryCell(row, ColId)));
    if (index < 0)
        return;
    geometries[index]->name = name;
    nameChanged[index] = true;
    // The hand table shows geometry names, so it is rebuilt to show the new name.
    updateTableSelectedHands();
}

// Assigns only in the records; changed marks the hand so that OK sends the assignment.
void GeometrySettings::on_pushButton_select_clicked()
{
    const int h = ui.table_selectedHands->currentRow();
    const int g = ui.table_availableGeometries->currentRow();
    if (h < 0 || h >= hands.size() || g < 0)
        return;
    FingertrackingGeo *geo = geometryById(geometryCell(g, ColId));
    if (!geo)
        return;
    hands[h]->geometry = geo;
    hands[h]->changed = true;
    refreshAfterEdit();
}

void GeometrySettings::on_pushButton_deselect_clicked()
{
    const int h = ui.table_selectedHands->currentRow();
    if (h < 0 || h >= hands.size())
        return;
    hands[h]->geometry = nullptr;
    hands[h]->changed = true;
    refreshAfterEdit();
}

// The record is marked deleted rather than removed so OK can still send the delete command. Every
// hand using it is unassigned and marked changed, and the rebuild hides it because deleted records
// are skipped.
void GeometrySettings::on_pushButton_delete_clicked()
{
    const int g = ui.table_availableGeometries->currentRow();
    if (g < 0)
        return;
    if (QMessageBox::warning(this, tr("Warning"), tr("Delete hand geometry %1?").arg(geometryCell(g, ColName)),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    FingertrackingGeo *geo = geometryById(geometryCell(g, ColId));
    if (!geo)
        return;
    geo->deleted = true;
    for (FingertrackingHand *h : hands)
        if (h->geometry && h->geometry->id == geo->id) {
            h->geometry = nullptr;
            h->changed = true;
        }
    selectedGeometry = 0;
    refreshAfterEdit();
    activateSaveButton();
}

// The load dialog works against the Controller, so the page rereads everything afterwards, which
// also discards unsent edits held in the records.
void GeometrySettings::on_pushButton_load_clicked()
{
    loadDlg->set_existing_geometry(geometries);
    loadDlg->update_and_exec();
    updateModule();
}

// Unlike load, no reread follows, so pending edits in the records survive a save.
void GeometrySettings::on_pushButton_save_clicked()
{
    saveDlg->set_existing_geometry(geometries);
    saveDlg->update_and_exec();
}

// Adds records for new hands and reads their assignments from the Controller, but never removes
// records when the count drops. Edits on hidden hands therefore survive and OK can still send
// them. Geometry placement is refreshed only when hands were added.
void GeometrySettings::onSpinBoxNumberOfHandsValueChanged(int n)
{
    n = qBound(0, n, kMaxCount);
    if (hands.size() < n) {
        for (int i = hands.size(); i < n; ++i) {
            auto *h = new FingertrackingHand;
            h->index = i;
            setInfosFromObx(h);
            hands.append(h);
        }
        refreshHandgeometriesBodyAvailability(n);
    }
    // Pulls the selection into range. With index 3 selected and the count lowered to 2, selection
    // moves to index 1. Going up from zero hands selects the first hand.
    if (selectedHand >= n) {
        selectedHand = qMax(0, n - 1);
        selectedGeometry = 0;
    } else if (numberOfHands == 0) {
        selectedHand = 0;
        selectedGeometry = 0;
    }
    // Assigned only after the checks above, because the else branch needs the old count.
    numberOfHands = n;
    updateTableSelectedHands();
    updateTableAvailableGeometries(selectedHand);
    activateSelectButton();
    activateDeSelectButton();
    activateDeleteButton();
    activateLoadButton();
    activateSaveButton();
}

// ---- OK ----

bool GeometrySettings::setAssignment(int body, const QString &id)
{
    // True only for a zero status; body is the one-based body number.
    return link->set_par("fingertracking hand_geometry_of_body b%2.2d %s", body, controllerBytes(id).constData()) == 0;
}

// Assigns the geometry to the lowest-numbered body that accepts it and stops there, even if that
// write fails; when no body accepts it, nothing is sent.
void GeometrySettings::setAssignmentHandgeometryToBody(const QString &id)
{
    const QByteArray idText = controllerBytes(id);
    const int n = qBound(0, numberOfHands, kMaxCount);
    for (int b = 1; b <= n; ++b) {
        if (settingslink::get(link, "fingertracking hand_geometry_for_body_available b%2.2d %s", b,
                              idText.constData())
            != QLatin1String("yes"))
            continue;
        if (!setAssignment(b, id))
            report(QStringLiteral("Error ln169: Unable to set assignment of body b%1 and handgeometry %2").arg(b).arg(id));
        return;
    }
}

// Sends edits in a fixed order: hand assignments within the count, then those beyond it, then each
// geometry's simulation flag, name and deletion, and last the flash check. Only records marked
// changed, renamed or deleted produce commands.
void GeometrySettings::onPushButton_ok_clicked()
{
    if (!link)
        return;
    // Keeps the count within the records so hands.at stays in range below.
    if (numberOfHands > hands.size())
        numberOfHands = hands.size();
    // Sends hand i's edited assignment; `error` names the body as %1.
    auto send = [&](int i, const char *error) {
        const FingertrackingHand *h = hands.at(i);
        if (h->changed && !setAssignment(i + 1, h->geometry ? h->geometry->id : QStringLiteral("none")))
            report(QString::fromLatin1(error).arg(i + 1));
    };
    for (int i = 0; i < numberOfHands; ++i)
        send(i, "Error ln79: Unable to set / delete assignment of body b%1");

    // A hand beyond the count can be set only while its body exists.
    bool beyondChanged = false;
    for (int i = numberOfHands; i < hands.size(); ++i)
        beyondChanged = beyondChanged || hands.at(i)->changed;
    // Raises the Controller's hand count to cover all records, sends the hidden hands, then sets
    // the count back. With count 2 and 4 records where hand 3 was edited, number_of_hands goes to
    // 4, b03 is sent, and the count returns to 2.
    if (beyondChanged) {
        const int all = hands.size();
        if (link->set_par("fingertracking number_of_hands %d", all) != 0)
            report(QStringLiteral("Error ln103: Unable to set number of hands = %1").arg(all));
        for (int i = numberOfHands; i < all; ++i)
            send(i, "Error ln96: Unable to set / delete assignment of body b%1");
        if (link->set_par("fingertracking number_of_hands %d", numberOfHands) != 0)
            report(QStringLiteral("Error ln103: Unable to set number of hands = %1").arg(numberOfHands));
    }

    for (int i = 0; i < geometries.size(); ++i) {
        FingertrackingGeo *g = geometries.at(i);
        const QByteArray idText = controllerBytes(g->id);
        if (g->simulateChanged && !g->deleted) {
            if (link->set_par("fingertracking simulate_5finger %s %s", idText.constData(),
                              g->simulate5Fingers ? "yes" : "no")
                != 0)
                report(QStringLiteral("Error ln86: Unable to set / reset simultate 5 finger for handgeometry %1")
                           .arg(g->name));
            // After a simulation change, the geometry is also reassigned to its first accepting
            // body.
            setAssignmentHandgeometryToBody(g->id);
        }
        // value returns false for an index out of range. The name is checked again before sending
        // because it goes inside a quoted command value.
        if (nameChanged.value(i)) {
            const QString problem = nameProblem(g->name);
            if (!problem.isEmpty()) {
                report(QStringLiteral("Error: Description of hand geometry %1 not set: %2").arg(g->id, problem));
                // A refused or failed rename skips the rest of this geometry's steps, including a
                // pending deletion.
                continue;
            }
            const QByteArray name = controllerBytes(g->name);
            if (link->set_par("fingertracking hand_geometry_desc %s \"%s\"", idText.constData(), name.constData())
                != 0) {
                report(QStringLiteral("Error ln228: Unable to set description of hand geometry %1").arg(g->id));
                continue;
            }
        }
        if (g->deleted) {
            char reply[IOManager::kReplySize] = "";
            // Only a negative return counts as failure here, whereas set_par calls count any
            // nonzero status; the reply text is not inspected.
            if (link->execute_cmd(reply, "orvena2 fingertracking delete_hand_geometry %s", idText.constData()) < 0)
                report(QStringLiteral("Error ln93: Deleting hand geometry %1").arg(g->id));
        }
    }

    bool anyGeometry = false;
    // Only hands within the count are considered, and a geometry named none counts as no geometry.
    for (int i = 0; i < numberOfHands; ++i)
        anyGeometry = anyGeometry || (hands.at(i)->geometry && hands.at(i)->geometry->name != QLatin1String("none"));
    if (anyGeometry) {
        CheckModulatedFlashDlg flash(this, link);
        flash.udpate_and_exec();
    }
}
