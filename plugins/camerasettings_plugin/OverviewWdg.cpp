/*
 * Implements the overview page, where each table row is one camera and global controls act on all
 * rows at once. setModel wires the shared tracking model to the view, its delegates and
 * onModelItemChanged; update_from_module and showEvent fill the global controls from the rows.
 * Operator actions on global controls write cells through writeCell. Each item change flows back
 * through onModelItemChanged so the global controls keep matching the rows. flashCalculator
 * translates between the single flash slider and the per-camera flash values.
 */
#include "OverviewWdg.h"

#include "BackendVersions.h"
#include "CameraTableColumns.h"
#include "ChangeTrackingStandardItemModel.h"
#include "IOManager.h"
#include "ProtocolGate.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <cstring>

namespace {
// Upper bound on the camera count taken from the Controller, which caps how many per-camera
// queries the reflex skip check sends.
const int kMaxCameras = 250;
}

OverviewWdg::OverviewWdg(IOManager *io, QWidget *parent, BackendVersions *versions)
    : QWidget(parent), ioManager(io), parentDialog(parent), backendVersions(versions)
{
    setupUi(this);
    setPalette(QPalette());
    comboCamModeDelegate = new ComboCamModeDelegate(this, ioManager);
    // Escape on the page is forwarded so that the parent closes as rejected, which requires the
    // parent to have a reject slot.
    if (parent)
        connect(this, SIGNAL(onEscapePressed()), parent, SLOT(reject()));
    showDetails(false);
    // The 201 slider positions match GlobalFlashIntensityCalculator::kPositions, and 200 is the
    // top entry of its table.
    horizontalSlider_flash_intensity->setRange(0, 200);
    // Single-shot, so the command slot fires once per start; hideEvent stops it so that no command
    // fires after the page is hidden.
    displayIntensityTimer.setSingleShot(true);
    connect(&displayIntensityTimer, &QTimer::timeout, this, &OverviewWdg::onSendDisplayIntensityCommand);
}

OverviewWdg::~OverviewWdg()
{
    // The view holds the member delegates: let it go before they do.
    tableView->setModel(nullptr);
}

// --- table access ----------------------------------------------------------------

int OverviewWdg::rowCount() const
{
    return tableModel ? tableModel->rowCount() : 0;
}

QVariant OverviewWdg::cell(int row, int column) const
{
    return tableModel ? tableModel->index(row, column).data() : QVariant();
}

// Bools are taken as they are, and numeric values count as true when non-zero, so the text 0 is
// false. Other values fall back to QVariant's own conversion, which makes an empty cell false.
bool OverviewWdg::cellTrue(int row, int column) const
{
    const QVariant v = cell(row, column);
    if (v.type() == QVariant::Bool)
        return v.toBool();
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d != 0.0 : v.toBool();
}

void OverviewWdg::writeCell(int row, int column, const QVariant &value)
{
    // Rows outside the table and a missing model are skipped silently. Every write goes through
    // the model's setData, so while recording is on, it is recorded as a change even when the
    // value is unchanged.
    if (tableModel && row >= 0 && row < tableModel->rowCount())
        tableModel->setData(tableModel->index(row, column), value, Qt::EditRole);
}

bool OverviewWdg::isMissing(int row) const
{
    return cellTrue(row, col_missing);
}

int OverviewWdg::firstPresentRow() const
{
    for (int r = 0; r < rowCount(); ++r)
        if (!isMissing(r))
            return r;
    return -1;
}

int OverviewWdg::count_model_data_bool_true(int column) const
{
    if (!tableModel || column < 0 || column >= tableModel->columnCount())
        return 0;
    int n = 0;
    for (int r = 0; r < rowCount(); ++r)
        if (cellTrue(r, column))
            ++n;
    return n;
}

// --- set-up and refresh --------------------------------------------------------

void OverviewWdg::setModel(ChangeTrackingStandardItemModel *model)
{
    tableModel = model;
    tableView->setModel(model);

    // The spin box, checkbox and combo box delegates are members that the view only borrows, and
    // one checkbox delegate serves both reflex suppression columns.
    tableView->setItemDelegateForColumn(col_flashIntensity, &spinBoxDelegate);
    tableView->setItemDelegateForColumn(col_cameraMode, comboCamModeDelegate);
    checkboxDelegate.setModel(model);
    tableView->setItemDelegateForColumn(col_staticReflexSuppr, &checkboxDelegate);
    tableView->setItemDelegateForColumn(col_dynReflexSuppr, &checkboxDelegate);
    tableView->setItemDelegateForColumn(col_syncGroup, &comboBoxDelegate);

    tableView->verticalHeader()->setDefaultSectionSize(20);
    tableView->verticalHeader()->hide();

    const int hidden[] = {col_maxFlash, col_hasModFlash, col_modFlashActive, col_cameraOrientation,
                          col_hasStaticReflexSuppr, col_hasDynReflexSuppr, col_markerMode, col_markerMaxNumber,
                          col_markerMaxSizeRaw, col_markerMaxSize, col_markerMinSize, col_markerSizeLimitRaw,
                          col_markerSizeLimit, col_chipsize, col_hasCameraMode, col_cameraModeData,
                          col_hasDisplayIntensity, col_displayIntensity, col_hasDisplayMode, col_displayMode,
                          col_missing};
    for (int c : hidden)
        tableView->hideColumn(c);

    QHeaderView *header = tableView->horizontalHeader();
    header->setSectionsClickable(false);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(col_model, QHeaderView::Stretch);
    const int fitted[] = {col_camera, col_serial, col_flashIntensity, col_staticReflexSuppr, col_dynReflexSuppr,
                          col_syncGroup, col_cameraMode, col_cascade};
    for (int c : fitted)
        header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    tableView->setEditTriggers(QAbstractItemView::AllEditTriggers);

    // Every item change, including those this page writes itself, re-derives the flash slider,
    // both reflex checkboxes and the camera mode control.
    connect(model, &QStandardItemModel::itemChanged, this, &OverviewWdg::onModelItemChanged);
    connect(tableView, &QAbstractItemView::pressed, this, &OverviewWdg::onTableClickedEvent);
}

void OverviewWdg::update_from_module()
{
    comboBox_modulatedFlash->clear();
    checkBox_modulated->setEnabled(false);
    horizontalSlider_flash_intensity->setEnabled(false);
    checkBox_flash_intensity->setChecked(false);

    int activeRow = -1;
    // Each camera that can modulate its flash gets a combo entry whose item data is its row. If
    // several rows are flagged active, the last one is selected.
    for (int r = 0; r < rowCount(); ++r) {
        if (cell(r, col_hasModFlash).toInt() != 0)
            comboBox_modulatedFlash->addItem(cell(r, col_model).toString() + QLatin1Char(' ') + cell(r, col_serial).toString(), r);
        if (cell(r, col_modFlashActive).toInt() != 0)
            activeRow = r;
    }
    if (comboBox_modulatedFlash->count() > 0) {
        checkBox_modulated->setEnabled(true);
        comboBox_modulatedFlash->setEnabled(true);
    }
    {
        // Setting the checkbox emits toggled. on_checkBox_modulated_toggled writes cells only
        // while handlersEnabled is set, and if it ran here it would select the first entry and
        // mark it active, overriding activeRow.
        HandlersOff off(this);
        if (activeRow < 0) {
            checkBox_modulated->setChecked(false);
            comboBox_modulatedFlash->setEnabled(false);
            comboBox_modulatedFlash->setCurrentIndex(-1);
        } else {
            checkBox_modulated->setChecked(true);
            comboBox_modulatedFlash->setEnabled(true);
            comboBox_modulatedFlash->setCurrentIndex(comboBox_modulatedFlash->findData(activeRow));
        }
    }

    fillComboBoxGlobalMarkerMode();
    // The order matters: the dynamic checkbox's visibility is decided from its previous checked
    // state before update_checkBox_dynamic_reflex_skip recomputes that state.
    updateVisability_checkBox_dynamic_reflex_skip();
    updateVisability_comboBox_syncGroup();
    updateVisability_col_cascade();
    updateVisability_col_cameraMode();
    update_checkBox_static_reflex_skip();
    update_checkBox_dynamic_reflex_skip();
    fill_comboBox_cameraMode();
    fill_comboBox_displayMode();
    updateVisabilityColHasRoomcal();
}

void OverviewWdg::setVisibleDynReflexSuppr(bool show)
{
    // The value is only stored and takes effect at the next update_from_module, so it must be set
    // before that call.
    showDynReflexSuppr = show;
}

void OverviewWdg::showDetails(bool show)
{
    QWidget *details[] = {line,
                          checkBox_globalMarkerMode, comboBox_globalMarkerMode,
                          checkBox_globalMaximumNumberOfMarkers, spinBox_globalMaximumNumberOfMarkers,
                          checkBox_globalMaximumSizeOfMarker, doubleSpinBox_globalMaximumSizeOfMarkers, label_percent,
                          checkBox_globalMinimumSizeOfMarker, doubleSpinBox_globalMinimumSizeOfMarkers, label_pixel_unit};
    for (QWidget *w : details)
        w->setVisible(show);
}

void OverviewWdg::showEvent(QShowEvent *)
{
    // Recording is off while the page fills itself, so values written during set-up are not taken
    // as the operator's changes.
    if (tableModel)
        tableModel->setChangeRecordingActive(false);
    // The position table is rebuilt from col_maxFlash on every show, so maxima changed since the
    // last show are taken into account.
    flashCalculator.initValues(tableModel);
    update_horizontalSlider_flash_intensity();
    updateCheckBoxesStaticDynamicReflexSkipFromController();
    enableDisableGlobalWidgets();
    adjustSize();
    setTableViewColumnWidth();
    if (tableModel)
        tableModel->setChangeRecordingActive(true);
    if (parentDialog) {
        // Makes the dialog lay itself out anew at its former size.
        parentDialog->resize(parentDialog->width() + 1, parentDialog->height() + 1);
        parentDialog->resize(parentDialog->width() - 1, parentDialog->height() - 1);
    }
    adjustControlsWidth();
}

void OverviewWdg::hideEvent(QHideEvent *)
{
    if (displayIntensityTimer.isActive())
        displayIntensityTimer.stop();
}

void OverviewWdg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        emit onEscapePressed();
    // Every key is accepted, so no key press on this page propagates to the parent widget.
    event->accept();
}

void OverviewWdg::enableDisableGlobalWidgets()
{
    enableDisableGlobalMarkerMode();
    enableDisableGlobalMarkerMaxNumber();
    update_global_marker_size_limit();
    enableDisableGlobalMarkerMaxSize();
    enableDisableGlobalMarkerMinSize();
    enableDisableGlobalCameraMode();
    enableDisableGlobalDisplayMode();
    enableDisableGlobalDisplayIntensity();
}

void OverviewWdg::onModelItemChanged(QStandardItem *)
{
    update_horizontalSlider_flash_intensity();
    update_checkBox_static_reflex_skip();
    update_checkBox_dynamic_reflex_skip();
    enableDisableGlobalCameraMode();
}

// --- global flash intensity -------------------------------------------------------

void OverviewWdg::update_horizontalSlider_flash_intensity()
{
    // Returns at once while the slider is writing. Each per-camera write fires itemChanged, and a
    // half-written table matches no position, which would otherwise uncheck and disable the slider
    // in the middle of a drag.
    if (flashValuesWriting)
        return;
    const int p = flashCalculator.getSliderPosition(tableModel);
    HandlersOff off(this);
    // p is -1 when the cameras hold values of no single position, for example after one camera was
    // edited in the table; the slider is then disabled and set to 0.
    checkBox_flash_intensity->setChecked(p >= 0);
    label_noFlash->setEnabled(p >= 0);
    label_maxFlash->setEnabled(p >= 0);
    horizontalSlider_flash_intensity->setEnabled(p >= 0);
    horizontalSlider_flash_intensity->setValue(p >= 0 ? p : 0);
}

void OverviewWdg::on_checkBox_flash_intensity_stateChanged(int state)
{
    if (!handlersEnabled)
        return;
    // The checkbox only enables the slider; unchecking it leaves every camera's flash value as it
    // is.
    const bool on = state == Qt::Checked;
    label_noFlash->setEnabled(on);
    label_maxFlash->setEnabled(on);
    horizontalSlider_flash_intensity->setEnabled(on);
}

void OverviewWdg::on_horizontalSlider_flash_intensity_valueChanged(int val)
{
    if (!handlersEnabled)
        return;
    flashValuesWriting = true;
    flashCalculator.setCamFlashValues(val, tableModel);
    flashValuesWriting = false;
}

// --- modulated flash -----------------------------------------------------------

void OverviewWdg::on_comboBox_modulatedFlash_activated(int index)
{
    // activated fires only on the operator's choice. All rows are cleared first so that afterwards
    // at most one camera has modulated flash active, and each clear is recorded as a change.
    for (int r = 0; r < rowCount(); ++r)
        writeCell(r, col_modFlashActive, 0);
    if (index >= 0)
        writeCell(comboBox_modulatedFlash->itemData(index).toInt(), col_modFlashActive, 1);
}

void OverviewWdg::on_checkBox_modulated_toggled(bool checked)
{
    if (!handlersEnabled)
        return;
    if (checked) {
        if (comboBox_modulatedFlash->count() == 0)
            return;
        comboBox_modulatedFlash->setCurrentIndex(0);
        writeCell(comboBox_modulatedFlash->itemData(0).toInt(), col_modFlashActive, 1);
    } else {
        comboBox_modulatedFlash->setCurrentIndex(-1);
        for (int r = 0; r < rowCount(); ++r)
            writeCell(r, col_modFlashActive, 0);
    }
}

// --- reflex suppression ----------------------------------------------------------

void OverviewWdg::update_checkBox_static_reflex_skip()
{
    const int on = count_model_data_bool_true(col_staticReflexSuppr);
    const int capable = count_model_data_bool_true(col_hasStaticReflexSuppr);
    // Checked only when the two counts match and are non-zero: 3 capable with 3 on checks it, 3
    // with 2 does not, and 0 capable leaves it unchecked.
    checkBox_static_reflex_skip->setChecked(on == capable && capable > 0);
}

void OverviewWdg::update_checkBox_dynamic_reflex_skip()
{
    const int on = count_model_data_bool_true(col_dynReflexSuppr);
    const int capable = count_model_data_bool_true(col_hasDynReflexSuppr);
    checkBox_dynamic_reflex_skip->setChecked(on == capable && capable > 0);
}

void OverviewWdg::updateCheckBoxesStaticDynamicReflexSkipFromController()
{
    if (!ioManager)
        return;
    int n = 0;
    // A non-zero return is a failed query, and then both checkboxes keep their current visibility.
    if (ioManager->get_par_i(&n, "camera number_of_cameras") != 0)
        return;
    n = qBound(0, n, kMaxCameras);
    const char *const params[] = {"camera has_static_reflex_skip c%02d", "camera has_dynamic_reflex_skip c%02d"};
    QCheckBox *const boxes[] = {checkBox_static_reflex_skip, checkBox_dynamic_reflex_skip};
    for (int k = 0; k < 2; ++k) {
        int capable = 0;
        for (int i = 1; i <= n; ++i) {
            char value[IOManager::kReplySize] = {0};
            if (ioManager->get_par(value, params[k], i) == 0 && std::strcmp(value, "yes") == 0)
                ++capable;
        }
        // A checkbox is hidden when no camera answers yes, and nothing here shows it again.
        if (capable == 0)
            boxes[k]->hide();
    }
}

void OverviewWdg::updateVisability_checkBox_dynamic_reflex_skip()
{
    // Shown if requested, already checked, or on for any camera; when hidden, its table column
    // goes too, and this code never unhides that column.
    if (showDynReflexSuppr || checkBox_dynamic_reflex_skip->isChecked() || count_model_data_bool_true(col_dynReflexSuppr) > 0) {
        checkBox_dynamic_reflex_skip->show();
    } else {
        checkBox_dynamic_reflex_skip->hide();
        tableView->hideColumn(col_dynReflexSuppr);
    }
}

void OverviewWdg::on_checkBox_static_reflex_skip_clicked(bool checked)
{
    // Only capable cameras are written, and each gets a write even if its value already matches,
    // so all of them are recorded as changed.
    for (int r = 0; r < rowCount(); ++r)
        if (cellTrue(r, col_hasStaticReflexSuppr))
            writeCell(r, col_staticReflexSuppr, checked);
}

void OverviewWdg::on_checkBox_dynamic_reflex_skip_clicked(bool checked)
{
    for (int r = 0; r < rowCount(); ++r)
        if (cellTrue(r, col_hasDynReflexSuppr))
            writeCell(r, col_dynReflexSuppr, checked);
}

void OverviewWdg::onTableClickedEvent(const QModelIndex &index)
{
    // A press on the static suppression cell of a capable camera flips its value directly; every
    // other press is left to the view and its delegates.
    if (index.column() != col_staticReflexSuppr || !cellTrue(index.row(), col_hasStaticReflexSuppr))
        return;
    writeCell(index.row(), col_staticReflexSuppr, !cellTrue(index.row(), col_staticReflexSuppr));
}

// --- column visibility and widths -------------------------------------------------

void OverviewWdg::updateVisability_comboBox_syncGroup()
{
    bool any = false;
    for (int r = 0; r < rowCount(); ++r)
        if (!cell(r, col_syncGroup).toString().isEmpty())
            any = true;
    tableView->setColumnHidden(col_syncGroup, !any);
    syncGroupColumnShown = any;
}

void OverviewWdg::updateVisability_col_cascade()
{
    // The cascade column is always hidden here, whatever the rows hold.
    tableView->hideColumn(col_cascade);
    cascadeColumnShown = false;
}

void OverviewWdg::updateVisability_col_cameraMode()
{
    bool any = false;
    for (int r = 0; r < rowCount(); ++r)
        if (cellTrue(r, col_hasCameraMode))
            any = true;
    tableView->setColumnHidden(col_cameraMode, !any);
    cameraModeColumnShown = any;
}

void OverviewWdg::updateVisabilityColHasRoomcal()
{
    // The roomcal column appears only when protocolAtLeast accepts the backend versions against 1,
    // 18.
    tableView->setColumnHidden(col_hasRoomcal, !protocolAtLeast(backendVersions, 1, 18));
}

void OverviewWdg::setTableViewColumnWidth()
{
    tableView->resizeColumnsToContents();
    int width = 2;
    for (int c = 0; c < col_count; ++c)
        if (!tableView->isColumnHidden(c))
            width += tableView->columnWidth(c);
    // The sum of the visible column widths becomes the view's minimum width, so the table cannot
    // be squeezed narrower than its columns.
    tableView->setMinimumWidth(width);
}

void OverviewWdg::adjustControlsWidth()
{
    QComboBox *lists[] = {comboBox_cameraMode, comboBox_displayMode, comboBox_modulatedFlash};
    // Example: a slider of 150 and a percent label of 30 give 186. With combos of 120, 200 and
    // 160, the target is 200, so the two narrower combos get a minimum of 200 and the slider gets
    // 200 - 30 - 6 = 164.
    const int sliderRow = horizontalSlider_displayIntensity->width() + label_displayIntensityPercent->width() + 6;
    int w = sliderRow;
    for (QComboBox *c : lists)
        w = qMax(w, c->width());
    for (QComboBox *c : lists)
        if (c->width() < w)
            c->setMinimumWidth(w);
    if (sliderRow < w)
        horizontalSlider_displayIntensity->setMinimumWidth(w - label_displayIntensityPercent->width() - 6);
}
