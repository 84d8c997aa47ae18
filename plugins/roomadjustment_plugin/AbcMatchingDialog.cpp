/*
 * Implements the reference-point matching dialog. Each opening asks the controller for
 * tip-calibrated measurement tools, fills the tool list and starts a 200 ms tracking-status poll.
 * The tip measurement reports back from the dispatch thread through listener callbacks, which only
 * re-emit signals that the GUI-thread slots handle. Reference points come from the editable table
 * or a loaded file and are mirrored into refPoints, while measured points are kept in meaPoints in
 * step with their table rows. Every change to either list calls checkTrafo, which fits small or
 * incomplete sets inline and larger ones on a one-thread pool, and a generation number lets only
 * the latest result enable Apply.
 */
#include "AbcMatchingDialog.h"

#include "ControllerNumber.h"
#include "EventLine.h"
#include "IOManager.h"
#include "MatchingHelp.h"
#include "ReferencePointFile.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QSaveFile>
#include <QTableWidget>

#include <cmath>

namespace {

// Empties the table and fixes its header so the last column stretches. rows chooses whole-row
// rather than cell selection, and editable false blocks all edit triggers: the reference table is
// cell-wise and editable, the measured table is row-wise and read-only.
void setupTable(QTableWidget *table, bool rows, bool editable)
{
    table->setRowCount(0);
    table->horizontalHeader()->setSectionsClickable(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(rows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    if (!editable)
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

} // namespace

// The generation counter sits in a shared_ptr that every worker task copies, so a task reads it
// through its own reference.
AbcMatchingDialog::AbcMatchingDialog(IOManager *io_, BackendVersions *versions_, QWidget *parent)
    : QDialog(parent), io(io_), versions(versions_), measurement(this),
      evaluationGeneration(std::make_shared<std::atomic<int>>(0))
{
    // Registering the types by name lets bsVector and bsMatrix travel through the queued signals
    // below, such as do_addMeasuredPoint and applyTrafoRequest.
    qRegisterMetaType<bsVector>("bsVector");
    qRegisterMetaType<bsMatrix>("bsMatrix");
    ui.setupUi(this);
    // The matrix stays null until applyResult stores a valid fit.
    trafoMatrix.setNull();
    // With one thread, fits run one at a time in the order they were started.
    evaluator.setMaxThreadCount(1);

    // Polls the tracking state every 200 ms; update_and_exec starts it only when a calibrated tool
    // exists, and done stops it.
    statusTimer.setInterval(200);
    connect(&statusTimer, &QTimer::timeout, this, &AbcMatchingDialog::showTrackingStatus);
    // A start request from the dispatch thread reaches the same slot as a click on the Measure
    // button, so both run on the GUI thread.
    connect(this, &AbcMatchingDialog::startTipMea, this, &AbcMatchingDialog::on_w_measureButton_clicked);
    connect(this, &AbcMatchingDialog::do_updateProgressbar, this, &AbcMatchingDialog::updateProgressbar);
    connect(this, &AbcMatchingDialog::do_addMeasuredPoint, this, &AbcMatchingDialog::addMeasuredPoint);
    connect(this, &AbcMatchingDialog::do_setTrafoText, this, &AbcMatchingDialog::setTrafoText);

    setupTable(ui.tableWidget_referencePoints, false, true);
    setupTable(ui.tableWidget_measuredPoints, true, false);
    // Apply stays off until applyResult accepts a valid fit.
    enableApply(false);
}

AbcMatchingDialog::~AbcMatchingDialog()
{
    // Generations start at 1, so -1 never matches one: a queued task returns at its first check
    // and a running fit sees its cancel test fire; waitForDone then blocks until the worker has
    // finished.
    evaluationGeneration->store(-1);
    evaluator.waitForDone();
}

void AbcMatchingDialog::reportError(const QString &text)
{
    sendEventLine(io, text);
}

// ---- opening and closing

bool AbcMatchingDialog::isMeaToolAvailable()
{
    int count = 0;
    // Resetting the count first means a failing query leaves no count from an earlier opening.
    measurement.setToolCount(0);
    if (io->get_par_i(&count, "measurementtool number_of_tools") != 0) {
        reportError("Error : Unable to get number of measurement tools");
        return false;
    }
    // The count drives a query per tool and the analysis of every line.
    count = qBound(0, count, OrvenaParser::MaxItems);
    measurement.setToolCount(count);
    // Tools are numbered from 1 and queried as b01, b02 and so on. The first calibrated tool ends
    // the search with true, and a failing query skips only that tool.
    for (int i = 1; i <= count; ++i) {
        bool calibrated = false;
        if (io->get_par_yn(&calibrated, "measurementtool tip_calibrated b%02d", i) != 0) {
            reportError("Error : Unable to get info of tip calibration");
            continue;
        }
        if (calibrated)
            return true;
    }
    return false;
}

int AbcMatchingDialog::update_and_exec()
{
    toolAvailable = false;
    toolAvailable = isMeaToolAvailable();
    if (toolAvailable) {
        ui.w_measureButton->setEnabled(true);
        ui.progressBar->setEnabled(true);
        ui.label_error->hide();
        ui.label_error->clear();
        statusTimer.start();
    } else {
        ui.w_measureButton->setEnabled(false);
        ui.progressBar->setEnabled(false);
        ui.progressBar->setValue(0);
        ui.label_error->setText(tr("<b><font color=red>No Measurement Tool available!</font></b>"));
        ui.label_error->show();
    }
    // The list and buttons are filled while editingEnabled is still false, so their change
    // handlers ignore the filling; edits count only from here until done. exec blocks until the
    // dialog closes.
    update_comboBox_meatool();
    updateRefButtons();
    updateMeaButtons();
    editingEnabled = true;
    return exec();
}

void AbcMatchingDialog::update_comboBox_meatool()
{
    const bool wasEditing = editingEnabled;
    editingEnabled = false;   // filling the list is no choice of the operator
    ui.comboBox_meatool->clear();
    ui.label_meaTool->setEnabled(toolAvailable);
    ui.comboBox_meatool->setEnabled(toolAvailable);
    if (toolAvailable) {
        for (int i = 1; i <= measurement.toolCount(); ++i) {
            bool calibrated = false;
            if (io->get_par_yn(&calibrated, "measurementtool tip_calibrated b%02d", i) != 0) {
                reportError("Error : Unable to get info of tip calibration");
                continue;
            }
            if (calibrated)
                ui.comboBox_meatool->addItem(QStringLiteral("M%1").arg(i), i);
        }
        if (ui.comboBox_meatool->count() > 0) {
            // The remembered index is reused only if it still fits the list, so index 2 with two
            // entries falls back to 0. The selected tool is set directly because the change
            // handler is muted while filling.
            const int index = toolComboIndex < ui.comboBox_meatool->count() ? toolComboIndex : 0;
            ui.comboBox_meatool->setCurrentIndex(index);
            measurement.setSelectedTool(ui.comboBox_meatool->itemData(index).toInt());
        }
    }
    editingEnabled = wasEditing;
}

void AbcMatchingDialog::done(int result)
{
    // Points, tables and the matrix stay for the next opening; the analysis pauses.
    statusTimer.stop();
    // With the flag off, changes to the combo box or reference table while the dialog is closed
    // are not treated as operator edits.
    editingEnabled = false;
    measurement.setActive(false);
    QDialog::done(result);
}

void AbcMatchingDialog::showEvent(QShowEvent *event)
{
    // Line analysis resumes when the dialog shows and pauses again in done.
    measurement.setActive(true);
    QDialog::showEvent(event);
}

void AbcMatchingDialog::apply()
{
    // The matrix is emitted before accept closes the dialog.
    emit applyTrafoRequest(trafoMatrix);
    accept();
}

void AbcMatchingDialog::on_w_applyButton_clicked()
{
    apply();
}

void AbcMatchingDialog::on_w_closeButton_clicked()
{
    reject();
}

void AbcMatchingDialog::on_pushButton_help_clicked()
{
    // The help dialog has no parent, runs modally and is deleted once it closes.
    MatchingHelp *help = new MatchingHelp(nullptr);
    help->exec();
    delete help;
}

void AbcMatchingDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    for (QTableWidget *table : {ui.tableWidget_referencePoints, ui.tableWidget_measuredPoints}) {
        // The first two columns each get a third of the width minus one, and the stretched last
        // column takes the rest: a table 301 wide gives 99 and 99.
        const int width = table->width() / 3 - 1;
        table->setColumnWidth(0, width);
        table->setColumnWidth(1, width);
    }
}

// ---- tool, status and measuring

void AbcMatchingDialog::on_comboBox_meatool_currentIndexChanged(int index)
{
    // Ignores the index changes caused by clearing and refilling the list.
    if (!editingEnabled)
        return;
    bool ok = false;
    const int tool = ui.comboBox_meatool->itemData(index).toInt(&ok);
    // An entry without tool data, such as index -1 after a clear, fails toInt and selects no tool
    // (-1).
    measurement.setSelectedTool(ok ? tool : -1);
    // The index is remembered so the next opening can restore the same entry.
    toolComboIndex = index;
}

void AbcMatchingDialog::showTrackingStatus()
{
    const char *icon;
    // Grey means no tool is listed, green means the selected tool is tracked, and red means it is
    // not; Measure is enabled only in the green case, on every tick.
    if (ui.comboBox_meatool->currentIndex() < 0) {
        ui.w_measureButton->setEnabled(false);
        icon = ":/grey.png";
    } else if (measurement.toolTracked()) {
        ui.w_measureButton->setEnabled(true);
        icon = ":/green.png";
    } else {
        ui.w_measureButton->setEnabled(false);
        icon = ":/red.png";
    }
    ui.label_trackedIcon->setPixmap(QPixmap(QLatin1String(icon)));
}

void AbcMatchingDialog::on_w_measureButton_clicked()
{
    // This check also covers start requests arriving through startTipMea.
    if (ui.comboBox_meatool->currentIndex() < 0)
        return;
    const int tool = measurement.selectedTool();
    double duration = 1.0;
    // A failed query or a non-finite value falls back to a one-second measurement.
    if (io->get_par_d(&duration, "measurementtool measurement_duration b%02d", tool) != 0 || !std::isfinite(duration))
        duration = 1.0;
    measurement.setDuration(duration);
    ui.progressBar->setMinimum(0);
    // The progress bar counts hundredths of a second, the same scale updateProgressbar uses: a 2.5
    // s duration gives a maximum of 250.
    ui.progressBar->setMaximum(controllerInt(100.0 * duration, 0, 2000000000, 0));
    ui.progressBar->setValue(0);
    // Measure stays off while measuring until the next status tick finds the tool tracked again.
    ui.w_measureButton->setEnabled(false);

    double tolerance = 1.5;
    if (io->get_par_d(&tolerance, "measurementtool measurement_tip_tolerance b%02d", tool) != 0) {
        reportError("Error : Unable to get tip tolerance of measurement tool");
        tolerance = 1.5;
    }
    measurement.setTolerance(tolerance);

    // Only a negative return of the command is reported as a failure.
    char reply[IOManager::kReplySize] = "";
    if (io->execute_cmd(reply, "orvena2 measurementtool start_measurement b%02d", tool) < 0)
        reportError("Error : Unable to start measurement tool measurement");
}

void AbcMatchingDialog::updateProgressbar(double seconds)
{
    // Seconds between two tracking-data time stamps.
    ui.progressBar->setValue(controllerInt(100.0 * seconds, 0, 2000000000, 0));
}

void AbcMatchingDialog::setTrafoText(const QString &text)
{
    ui.w_trafoText->setPlainText(text);
}

// ---- line analysis (dispatch thread)

int AbcMatchingDialog::set_ascii_data(const char *key, const char *line)
{
    // Runs on the dispatch thread; the parser in measurement may call the listener methods below
    // from this same thread.
    return measurement.set_ascii_data(key, line);
}

void AbcMatchingDialog::tipStartRequested()
{
    // The listener methods only emit: they run on the dispatch thread, and the connections made in
    // the constructor carry the values to slots on the dialog's GUI thread.
    emit startTipMea();
}

void AbcMatchingDialog::tipProgress(double seconds)
{
    emit do_updateProgressbar(seconds);
}

void AbcMatchingDialog::tipMeasured(const bsVector &mean)
{
    // Clears any earlier failure text before the new point is added.
    emit do_setTrafoText(QString());
    emit do_addMeasuredPoint(mean);
}

void AbcMatchingDialog::tipMoved(double variance, double deviation)
{
    emit do_setTrafoText(tr("Measurement failed :\nTip moved too much during measurement:\n\to Variance = "
                            "%1\n\to Standard deviation = %2")
                             .arg(QString::number(variance, 'f', 2), QString::number(deviation, 'f', 2)));
}

void AbcMatchingDialog::tipTooShort()
{
    emit do_setTrafoText(tr("Measurement failed :\nTip moved too much during measurement"));
}

// ---- points and tables

void AbcMatchingDialog::setRow(QTableWidget *table, int row, const bsVector &p)
{
    // Each cell item is created once, right-aligned, and reused afterwards; values are shown with
    // two decimals, so 1.5 appears as 1.50.
    table->setRowHeight(row, 22);
    for (int c = 0; c < 3; ++c) {
        QTableWidgetItem *item = table->item(row, c);
        if (!item) {
            item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(row, c, item);
        }
        item->setText(QString::number(p[c], 'f', 2));
    }
}

void AbcMatchingDialog::addRow(QTableWidget *table, const bsVector &p)
{
    const int row = table->rowCount();
    table->insertRow(row);
    setRow(table, row, p);
}

void AbcMatchingDialog::addMeasuredPoint(bsVector mean)
{
    QTableWidget *table = ui.tableWidget_measuredPoints;
    const int row = table->currentRow();
    // By default the point is appended. In replace mode it overwrites the current row, but only if
    // that row exists in meaPoints; otherwise it is dropped. Either way the meaPoints index equals
    // the table row.
    if (!ui.w_replaceCheckBox->isChecked() || !ui.w_replaceCheckBox->isEnabled()) {
        meaPoints.push_back(mean);
        addRow(table, mean);
    } else if (row >= 0 && size_t(row) < meaPoints.size()) {
        meaPoints[size_t(row)] = mean;
        setRow(table, row, mean);
    }
    updateMeaButtons();
    checkTrafo();
}

void AbcMatchingDialog::addPoint_tableWidget_referencePoints(const bsVector &p)
{
    // Mutes the itemChanged handler so the rows added here are not taken as typed input.
    const bool wasEditing = editingEnabled;
    editingEnabled = false;
    addRow(ui.tableWidget_referencePoints, p);
    editingEnabled = wasEditing;
    updateRefButtons();
}

void AbcMatchingDialog::on_pushButton_addRefPoint_clicked()
{
    // The new row starts at 0, 0, 0 and so joins refPoints at once.
    addPoint_tableWidget_referencePoints(bsVector(0.0, 0.0, 0.0));
    updateRefPointsVector();
    checkTrafo();
}

void AbcMatchingDialog::on_tableWidget_referencePoints_itemChanged(QTableWidgetItem *item)
{
    if (!editingEnabled || !item)
        return;
    const QString typed = item->text();
    QString text = typed;
    // The text is normalised and written back with the flag off, so this setText does not re-enter
    // the handler; an invalid entry also shows the text as typed.
    const bool valid = adjustNumStrTo2Digits(text);
    editingEnabled = false;
    item->setText(text);
    editingEnabled = true;
    if (!valid)
        QMessageBox::critical(this, tr("Error"), tr("'%1' is not a number!").arg(typed), QMessageBox::Ok);
    // The point list is rebuilt from every row, not only the edited cell.
    updateRefPointsVector();
    checkTrafo();
}

void AbcMatchingDialog::on_tableWidget_referencePoints_cellClicked(int, int)
{
    updateRefButtons();
}

void AbcMatchingDialog::on_pushButton_removeRefPoint_clicked()
{
    QTableWidget *table = ui.tableWidget_referencePoints;
    // With no rows, nothing is asked and the button state is left unchanged.
    if (table->rowCount() == 0)
        return;
    const int row = table->currentRow();
    if (row < 0) {
        QMessageBox::information(this, tr("Remove"), tr("Nothing selected."), QMessageBox::Ok);
    } else if (QMessageBox::warning(this, tr("Warning"), tr("Remove row %1?").arg(row + 1),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes) {
        table->removeRow(row);
        updateRefButtons();
    }
    // Remove is disabled after every attempt; a later cell click re-enables it through
    // updateRefButtons.
    ui.pushButton_removeRefPoint->setEnabled(false);
    updateRefPointsVector();
    checkTrafo();
}

void AbcMatchingDialog::updateRefPointsVector()
{
    QTableWidget *table = ui.tableWidget_referencePoints;
    // Uses the C locale, so "1.5" parses but "1,5" does not. A row with any missing or unparsable
    // cell is skipped, so refPoints can be shorter than the table and its indices can differ from
    // row numbers.
    const QLocale c = QLocale::c();
    refPoints.clear();
    for (int r = 0; r < table->rowCount(); ++r) {
        bsVector p;
        bool all = true;
        for (int k = 0; k < 3 && all; ++k) {
            const QTableWidgetItem *item = table->item(r, k);
            bool ok = false;
            p[k] = item ? c.toDouble(item->text(), &ok) : 0.0;
            all = ok;
        }
        if (all)
            refPoints.push_back(p);
    }
}

void AbcMatchingDialog::updateRefButtons()
{
    QTableWidget *table = ui.tableWidget_referencePoints;
    const bool rows = table->rowCount() > 0;
    ui.pushButton_save->setEnabled(rows);
    // Save needs at least one row; Remove also needs a current row.
    ui.pushButton_removeRefPoint->setEnabled(rows && table->currentRow() >= 0);
}

void AbcMatchingDialog::updateMeaButtons()
{
    QTableWidget *table = ui.tableWidget_measuredPoints;
    const int rows = table->rowCount();
    const int row = table->currentRow();
    // Unchecking replace when nothing is selected makes the next measurement append.
    const bool selected = rows > 0 && row >= 0 && row < rows;
    ui.w_removeButton->setEnabled(selected);
    ui.w_replaceCheckBox->setEnabled(selected);
    if (!selected)
        ui.w_replaceCheckBox->setChecked(false);
    ui.pushButton_clearMeaPoints->setEnabled(rows > 0);
}

void AbcMatchingDialog::on_tableWidget_measuredPoints_itemSelectionChanged()
{
    updateMeaButtons();
}

void AbcMatchingDialog::on_w_removeButton_clicked()
{
    QTableWidget *table = ui.tableWidget_measuredPoints;
    const int row = table->currentRow();
    if (row < 0 || row >= table->rowCount())
        return;
    if (QMessageBox::warning(this, tr("Warning"), tr("Remove row %1?").arg(row + 1),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    table->removeRow(row);
    // Erasing the same index keeps meaPoints aligned with the table rows.
    if (size_t(row) < meaPoints.size())
        meaPoints.erase(meaPoints.begin() + row);
    updateMeaButtons();
    checkTrafo();
}

void AbcMatchingDialog::on_pushButton_clearMeaPoints_clicked()
{
    QTableWidget *table = ui.tableWidget_measuredPoints;
    if (table->rowCount() == 0)
        return;
    if (QMessageBox::warning(this, tr("Warning"), tr("Remove all measured points?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    table->setRowCount(0);
    meaPoints.clear();
    updateMeaButtons();
    checkTrafo();
}

void AbcMatchingDialog::on_w_orderCheckBox_toggled(bool)
{
    checkTrafo();
}

// ---- files

void AbcMatchingDialog::on_w_loadButton_clicked()
{
    load();
}

void AbcMatchingDialog::load()
{
    const QString name = QFileDialog::getOpenFileName(this, tr("Open reference points file..."), QDir::homePath(),
                                                      tr("Text files (*.txt);; All files (*)"));
    if (name.isEmpty())
        return;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(this, tr("Error loading file"),
                             tr("Unable to open '%1': %2").arg(QDir::toNativeSeparators(name), file.errorString()),
                             QMessageBox::Ok);
        return;
    }
    // An unrecognised file leaves the table and points unchanged.
    const ReferencePointRead read = parseReferencePoints(file.readAll());
    if (!read.recognised) {
        QMessageBox::warning(this, tr("Error loading file"), tr("Unknown format !"), QMessageBox::Ok);
        return;
    }
    // The table is cleared and refilled, and refPoints is taken straight from the parsed points
    // rather than read back from the table.
    ui.tableWidget_referencePoints->setRowCount(0);
    for (const bsVector &p : read.points)
        addPoint_tableWidget_referencePoints(p);
    refPoints = read.points;
    updateRefButtons();
    checkTrafo();
}

void AbcMatchingDialog::on_pushButton_save_clicked()
{
    QTableWidget *table = ui.tableWidget_referencePoints;
    if (table->rowCount() == 0) {
        QMessageBox::critical(this, tr("Save"), tr("Nothing to save."), QMessageBox::Ok);
        return;
    }
    QString name = QFileDialog::getSaveFileName(this, tr("Save reference points"), QDir::homePath(),
                                                tr("Text file (*.txt)"));
    if (name.isEmpty())
        return;
    addTxtExtension(name);
    QList<QStringList> rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 3; ++c)
            cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
        rows << cells;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves an existing file intact.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(formatReferencePoints(rows)) < 0 || !file.commit()) {
        QMessageBox::critical(this, tr("Save"),
                              tr("Unable to save '%1': %2").arg(QDir::toNativeSeparators(name), file.errorString()),
                              QMessageBox::Ok);
    }
}

// ---- evaluation

void AbcMatchingDialog::enableApply(bool enable)
{
    ui.w_applyButton->setEnabled(enable);
}

void AbcMatchingDialog::checkTrafo()
{
    // Apply is turned off at once, so the matrix of older points cannot be applied while the new
    // fit is pending.
    enableApply(false);
    const int current = ++generation;
    evaluationGeneration->store(current);
    const bool order = ui.w_orderCheckBox->isChecked();
    const int n = int(refPoints.size());
    // Fewer than three reference points, unequal list lengths or a quick case are evaluated
    // inline; three reference points with two measured ones, for example, are applied at once.
    if (n < 3 || refPoints.size() != meaPoints.size() || matchingIsQuick(n, order)) {
        applyResult(current, evaluateMatching(refPoints, meaPoints, order));
        return;
    }
    evaluating = true;
    setTrafoText(tr("Evaluating the transformation ..."));
    const std::shared_ptr<std::atomic<int>> latest = evaluationGeneration;
    // The lists are copied into the task, so the worker never reads vectors the GUI thread may
    // change.
    const std::vector<bsVector> reference = refPoints;
    const std::vector<bsVector> measured = meaPoints;
    evaluator.start([this, latest, current, reference, measured, order] {
        // Skips the work when a newer edit came in before this task started.
        if (latest->load() != current)
            return;
        const MatchingResult r =
            evaluateMatching(reference, measured, order, [latest, current] { return latest->load() != current; });
        if (r.cancelled)
            return;
        // The result is posted back as a queued call on the dialog, so applyResult runs on the GUI
        // thread.
        QMetaObject::invokeMethod(this, [this, current, r] { applyResult(current, r); }, Qt::QueuedConnection);
    });
}

void AbcMatchingDialog::applyResult(int resultGeneration, const MatchingResult &result)
{
    // For example, a generation-5 result that arrives after an edit has made generation 6 is
    // dropped.
    if (resultGeneration != generation)
        return;   // the points changed since: a newer evaluation is on its way
    evaluating = false;
    setTrafoText(result.text);
    // An invalid fit keeps the previous matrix, and Apply stays disabled.
    if (result.valid) {
        trafoMatrix = result.matrix;
        enableApply(true);
    }
}
