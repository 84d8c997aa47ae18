// Camera mode, display intensity and display mode controls of the overview page.
#include "OverviewWdg.h"

#include "BackendVersions.h"
#include "CameraTableColumns.h"
#include "ChangeTrackingStandardItemModel.h"
#include "ControllerText.h"
#include "IOManager.h"
#include "ProtocolGate.h"

#include <cstring>

namespace {
// Mode and display setting numbers are two-digit words ("m%02d", "t%02d").
const int kMaxListCount = 99;

// Zero-pads to two digits, so k = 3 gives "m03"; the same id is stored as combo item data and in
// col_cameraModeData.
QString modeId(int k)
{
    return QStringLiteral("m%1").arg(k, 2, 10, QLatin1Char('0'));
}
}

// Row 0 is camera c01. Returns an empty string when the row has no camera mode, when there is no
// IOManager, or when the query returns non-zero; otherwise it returns the reply passed through
// controllerText and withoutQuotes.
QString OverviewWdg::getCameraModeDesc(int row, const QString &mode) const
{
    if (!cellTrue(row, col_hasCameraMode) || !ioManager)
        return QString();
    char value[IOManager::kReplySize] = {0};
    if (ioManager->get_par(value, "camera mode_desc c%02d %s", row + 1, controllerBytes(mode).constData()) != 0)
        return QString();
    return withoutQuotes(controllerText(value));
}

// Compares the descriptions of modes 1..count on each present row with those of row 0, which is
// the reference even when it lacks a camera mode and so yields empty strings. No cameras gives
// false, one camera gives true without any query, and count <= 0 gives false.
bool OverviewWdg::checkModiOfCamsEqual(int count, int cameras) const
{
    if (cameras <= 0)
        return false;
    if (cameras == 1)
        return true;
    if (count <= 0)
        return false;
    QStringList reference;
    for (int k = 1; k <= count; ++k)
        reference << getCameraModeDesc(0, modeId(k));
    for (int j = 1; j < cameras; ++j) {
        if (isMissing(j))
            continue;
        for (int k = 1; k <= count; ++k) {
            if (getCameraModeDesc(j, modeId(k)) != reference.at(k - 1))
                return false;
        }
    }
    return true;
}

// Offers only the modes every camera can take. count is the smallest number_of_modes among rows
// that have a camera mode and answer the query, clamped to 0..99; cameras reporting 4 and 3 give
// 3. Labels come from the first row with a camera mode, and the list stays empty when the cameras
// describe their modes differently.
void OverviewWdg::fill_comboBox_cameraMode()
{
    comboBox_cameraMode->clear();
    if (rowCount() == 0 || !protocolAtLeast(backendVersions, 1, 15) || !ioManager)
        return;
    int count = -1;
    int reference = -1;
    for (int r = 0; r < rowCount(); ++r) {
        if (!cellTrue(r, col_hasCameraMode))
            continue;
        // Set before the count query, so the reference row may be one whose count query failed.
        if (reference < 0)
            reference = r;
        int modes = 0;
        if (ioManager->get_par_i(&modes, "camera number_of_modes c%02d", r + 1) != 0)
            continue;
        count = count < 0 ? modes : qMin(count, modes);
    }
    // When no row answered, count is still -1 and becomes 0, which returns below.
    count = qBound(0, count, kMaxListCount);
    if (!checkModiOfCamsEqual(count, rowCount()) || count <= 0)
        return;
    for (int k = 1; k <= count; ++k) {
        char desc[IOManager::kReplySize] = {0};
        // A failed description skips that mode, so the box can hold fewer than count entries;
        // lookups go by item data, not by position.
        if (ioManager->get_par(desc, "camera mode_desc c%02d m%02d", reference + 1, k) != 0)
            continue;
        comboBox_cameraMode->addItem(withoutQuotes(controllerText(desc)), modeId(k));
    }
}

// The entry of box that every row with hasColumn set holds in valueColumn;
// -1 when the rows differ or none has one.
int OverviewWdg::commonChoiceIndex(int hasColumn, int valueColumn, const QComboBox *box) const
{
    QString common;
    bool first = true;
    for (int r = 0; r < rowCount(); ++r) {
        if (!cellTrue(r, hasColumn))
            continue;
        const QString id = cell(r, valueColumn).toString();
        if (first) {
            common = id;
            first = false;
        } else if (id != common) {
            return -1;
        }
    }
    // An empty id, and the case where no row has hasColumn set, both count as no common choice.
    if (common.isEmpty())
        return -1;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).toString() == common)
            return i;
    return -1;
}

int OverviewWdg::getGlobalComboxCameraModeIndex() const
{
    return commonChoiceIndex(col_hasCameraMode, col_cameraModeData, comboBox_cameraMode);
}

// setCurrentIndex doesn't emit activated, so this only shows state and writes no cells. Rows that
// differ give index -1: a blank, disabled combo and an unchecked checkbox that stays clickable.
void OverviewWdg::enableDisableGlobalCameraMode()
{
    if (protocolAtLeast(backendVersions, 1, 15) && count_model_data_bool_true(col_hasCameraMode) > 0
        && comboBox_cameraMode->count() > 0) {
        const int i = getGlobalComboxCameraModeIndex();
        comboBox_cameraMode->setCurrentIndex(i);
        comboBox_cameraMode->setEnabled(i >= 0);
        checkBox_cameraMode->setEnabled(true);
        checkBox_cameraMode->setChecked(i >= 0);
    } else {
        comboBox_cameraMode->setCurrentIndex(-1);
        comboBox_cameraMode->setEnabled(false);
        checkBox_cameraMode->setChecked(false);
        checkBox_cameraMode->setEnabled(false);
    }
}

// Only enables the combo; cells change when the user picks an entry.
void OverviewWdg::on_checkBox_cameraMode_stateChanged(int state)
{
    comboBox_cameraMode->setEnabled(state == Qt::Checked);
}

// Every row gets the id, including rows without a camera mode, whose description cell becomes
// empty because getCameraModeDesc returns an empty string for them.
void OverviewWdg::on_comboBox_cameraMode_activated(int index)
{
    const QString id = comboBox_cameraMode->itemData(index).toString();
    for (int r = 0; r < rowCount(); ++r) {
        writeCell(r, col_cameraModeData, id);
        writeCell(r, col_cameraMode, getCameraModeDesc(r, id));
    }
}

// Shared intensity of the rows with display intensity: 40 and 40 give 40, 40 and 60 give -1, and
// no such row also gives -1.
int OverviewWdg::getGlobalSliderDisplayIntensity() const
{
    int common = -1;
    bool first = true;
    for (int r = 0; r < rowCount(); ++r) {
        if (!cellTrue(r, col_hasDisplayIntensity))
            continue;
        const int v = cell(r, col_displayIntensity).toInt();
        if (first) {
            common = v;
            first = false;
        } else if (v != common) {
            return -1;
        }
    }
    return common;
}

void OverviewWdg::enableDisableGlobalDisplayIntensity()
{
    // The setValue below fires valueChanged; with handlers off, that slot only updates the percent
    // label.
    HandlersOff off(this);
    if (protocolAtLeast(backendVersions, 1, 15) && count_model_data_bool_true(col_hasDisplayIntensity) > 0) {
        const int e = getGlobalSliderDisplayIntensity();
        horizontalSlider_displayIntensity->setEnabled(e >= 0);
        horizontalSlider_displayIntensity->setValue(e >= 0 ? e : 0);
        label_displayIntensityPercent->setEnabled(e >= 0);
        checkBox_displayIntensity->setEnabled(true);
        checkBox_displayIntensity->setChecked(e >= 0);
    } else {
        horizontalSlider_displayIntensity->setEnabled(false);
        horizontalSlider_displayIntensity->setValue(0);
        label_displayIntensityPercent->setEnabled(false);
        checkBox_displayIntensity->setChecked(false);
        checkBox_displayIntensity->setEnabled(false);
    }
}

void OverviewWdg::on_checkBox_displayIntensity_stateChanged(int state)
{
    horizontalSlider_displayIntensity->setEnabled(state == Qt::Checked);
    label_displayIntensityPercent->setEnabled(state == Qt::Checked);
}

void OverviewWdg::on_horizontalSlider_displayIntensity_valueChanged(int val)
{
    // Placed before the handler check so the label also follows programmatic changes.
    label_displayIntensityPercent->setText(QStringLiteral("%1%").arg(val));
    if (!handlersEnabled)
        return;
    // Written to every row, but only rows with display intensity are sent to the controller.
    for (int r = 0; r < rowCount(); ++r)
        writeCell(r, col_displayIntensity, val);
    displayIntensityTimer.start(500);
}

// Sends the slider's current value rather than the cells, as a fraction of one: 75 becomes 0.75,
// and row 2 is addressed as c03.
void OverviewWdg::onSendDisplayIntensityCommand()
{
    if (!protocolAtLeast(backendVersions, 1, 15) || !ioManager)
        return;
    const int v = horizontalSlider_displayIntensity->value();
    for (int r = 0; r < rowCount(); ++r)
        if (cellTrue(r, col_hasDisplayIntensity))
            ioManager->set_par("camera display_intensity c%02d %f", r + 1, v / 100.0);
}

// Works in three passes. It reads setting ids t01 to tNN, with N clamped to 0..99. It keeps each
// id that at least one present camera answers "yes" for. Then it labels each kept id with its
// description, or with the id itself when that query fails. Item data is the id, matched later
// against col_displayMode.
void OverviewWdg::fill_comboBox_displayMode()
{
    comboBox_displayMode->clear();
    int n = 0;
    if (!protocolAtLeast(backendVersions, 1, 15) || rowCount() == 0 || !ioManager
        || ioManager->get_par_i(&n, "camera number_of_display_settings") != 0)
        return;
    n = qBound(0, n, kMaxListCount);
    QList<QByteArray> ids;
    for (int t = 1; t <= n; ++t) {
        char id[IOManager::kReplySize] = {0};
        if (ioManager->get_par(id, "camera display_setting_id t%02d", t) == 0)
            ids << QByteArray(id);
    }
    QList<QByteArray> offered;
    for (const QByteArray &id : qAsConst(ids)) {
        for (int r = 0; r < rowCount(); ++r) {
            if (isMissing(r))
                continue;
            char has[IOManager::kReplySize] = {0};
            if (ioManager->get_par(has, "camera has_display_setting c%02d %s", r + 1, id.constData()) == 0
                && std::strcmp(has, "yes") == 0) {
                offered << id;
                // One supporting camera is enough, and breaking here also keeps each id in the
                // list once.
                break;
            }
        }
    }
    for (const QByteArray &id : qAsConst(offered)) {
        char desc[IOManager::kReplySize] = {0};
        QString text = controllerText(id);
        if (ioManager->get_par(desc, "camera display_setting_desc %s", id.constData()) == 0)
            text = controllerText(desc);
        comboBox_displayMode->addItem(withoutQuotes(text), controllerText(id));
    }
}

int OverviewWdg::getGlobalComboxDisplayModeIndex() const
{
    return commonChoiceIndex(col_hasDisplayMode, col_displayMode, comboBox_displayMode);
}

// Follows the camera mode pattern but doesn't require combo entries. With an empty box,
// commonChoiceIndex returns -1, so the checkbox is enabled but unchecked.
void OverviewWdg::enableDisableGlobalDisplayMode()
{
    if (protocolAtLeast(backendVersions, 1, 15) && count_model_data_bool_true(col_hasDisplayMode) > 0) {
        const int i = getGlobalComboxDisplayModeIndex();
        comboBox_displayMode->setCurrentIndex(i);
        comboBox_displayMode->setEnabled(i >= 0);
        checkBox_displayMode->setEnabled(true);
        checkBox_displayMode->setChecked(i >= 0);
    } else {
        comboBox_displayMode->setCurrentIndex(-1);
        comboBox_displayMode->setEnabled(false);
        checkBox_displayMode->setChecked(false);
        checkBox_displayMode->setEnabled(false);
    }
}

void OverviewWdg::on_checkBox_displayMode_stateChanged(int state)
{
    comboBox_displayMode->setEnabled(state == Qt::Checked);
}

// Copies the item data, the setting id, into every row, including rows without a display mode.
void OverviewWdg::on_comboBox_displayMode_activated(int index)
{
    const QVariant id = comboBox_displayMode->itemData(index);
    for (int r = 0; r < rowCount(); ++r)
        writeCell(r, col_displayMode, id);
}
