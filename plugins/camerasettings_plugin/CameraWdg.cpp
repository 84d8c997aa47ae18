/*
 * One page of camera settings. update_from_module fills its controls and member copies from
 * Controller queries for one camera. Each control's change handler then writes the new value into
 * that camera's row of the table given by setModel. showEvent copies the row back into the
 * controls with change recording off, and marks the camera on the Controller while the page is
 * visible. Writes made before the row exists are dropped. Apart from the display mark, only the
 * display intensity preview writes to the Controller, half a second after the slider last moved.
 */
#include "CameraWdg.h"

#include "BackendVersions.h"
#include "CameraTableColumns.h"
#include "ChangeTrackingStandardItemModel.h"
#include "ControllerNumber.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"
#include "ProtocolGate.h"

#include <QKeyEvent>
#include <QPixmap>

#include <cmath>
#include <cstring>

namespace {
// Bounds of the counts the Controller reports, before they size a list.
const int kMaxListCount = 99;

const char *const kSender = "Orvena2";
}

// The high byte of the type code picks the picture family. For family 0x0400 the low byte also
// picks the variant: 0x0403 gives "luxira_mc", 0x0401 gives "luxira_m_s0" and any other gives
// "luxira_m_s1". Unmatched families give "unknown". The name is used to build a resource image
// path.
QString cameraPictureName(int typeCode)
{
    switch (typeCode & 0xFF00) {
    case 0x0100: return QStringLiteral("luxira1");
    case 0x0200: return QStringLiteral("luxira2");
    case 0x0300: return QStringLiteral("luxira3");
    case 0x0400:
        switch (typeCode & 0xFF) {
        case 0x01: return QStringLiteral("luxira_m_s0");
        case 0x03: return QStringLiteral("luxira_mc");
        default: return QStringLiteral("luxira_m_s1");
        }
    case 0x0500:
    case 0x0600: return QStringLiteral("luxira_n1");
    case 0x0800: return QStringLiteral("luxira_me");
    case 0x0900: return QStringLiteral("luxira5");
    case 0x0A00: return QStringLiteral("luxira5_c");
    default: return QStringLiteral("unknown");
    }
}

CameraWdg::CameraWdg(IOManager *io, QWidget *parent, BackendVersions *versions)
    : QDialog(parent), ioManager(io), backendVersions(versions)
{
    setupUi(this);
    setPalette(QPalette());
    // The marker detail controls start hidden.
    showDetails(false);
    // Escape is routed to the parent's reject only when there is a parent. The string-based
    // connect is resolved at run time.
    if (parent)
        connect(this, SIGNAL(onEscapePressed()), parent, SLOT(reject()));
    // Single-shot, and restarted on each slider move, so a drag sends one command after the last
    // move rather than one per step.
    displayIntensityTimer.setSingleShot(true);
    connect(&displayIntensityTimer, &QTimer::timeout, this, &CameraWdg::onSendDisplayIntensityCommand);
}

CameraWdg::~CameraWdg() = default;

void CameraWdg::setModel(ChangeTrackingStandardItemModel *model)
{
    tableModel = model;
}

bool CameraWdg::rowExists() const
{
    // Guards every read and write of the table. No model, a negative index or an index past the
    // last row all mean there is no row.
    return tableModel && cameraIndex >= 0 && cameraIndex < tableModel->rowCount();
}

QVariant CameraWdg::cell(int column) const
{
    if (!rowExists())
        return QVariant();
    // Without a row this returns an invalid QVariant, so callers see 0, false or an empty string.
    return tableModel->index(cameraIndex, column).data();
}

void CameraWdg::writeCell(int column, const QVariant &value)
{
    // Before the dialog has added the camera's row there is nothing to write.
    if (!rowExists())
        return;
    tableModel->setData(tableModel->index(cameraIndex, column), value, Qt::EditRole);
}

void CameraWdg::message(const QString &text)
{
    sendEventLine(ioManager, kSender, text);
}

bool CameraWdg::flagQuery(const char *param)
{
    char reply[IOManager::kReplySize] = {0};
    // The reply is split on single spaces and its sixth word (index 5) must be exactly "yes". A
    // short or failed reply gives an empty word and so false.
    ioManager->execute_cmd(reply, "orvena2 get camera %s c%02d", param, cameraIndex + 1);
    return controllerText(reply).split(QLatin1Char(' ')).value(5) == QLatin1String("yes");
}

// The step grows with the range: a maximum of 8 gives steps of 1, 255 gives 50, and anything above
// 500 gives 100.
int CameraWdg::getSliderSingleStep(int max) const
{
    if (max <= 10)
        return 1;
    if (max <= 20)
        return 2;
    if (max <= 50)
        return 5;
    if (max <= 100)
        return 10;
    if (max <= 200)
        return 20;
    if (max <= 500)
        return 50;
    return 100;
}

void CameraWdg::showDetails(bool show)
{
    QWidget *details[] = {label_markerMode, comboBox_markerMode, label_markerMaxNumber, spinBox_markerMaxNumber,
                          label_markerMaxSize, label_markerMaxSize_unit, doubleSpinBox_markerMaxSize,
                          label_markerMinSize, label_markerMinSize_unit, doubleSpinBox_markerMinSize, line};
    for (QWidget *w : details)
        w->setVisible(show);
}

void CameraWdg::setVisibleDynReflexSuppr(bool show)
{
    // This only shows the box. Passing false leaves it as update_from_module left it.
    if (show)
        checkBox_dynamic_reflex_skip->show();
}

QString CameraWdg::getCameraModeDesc(int camera, const QString &mode) const
{
    // A description is only fetched when the camera has more than one mode. camera is the
    // zero-based index, sent as cNN with camera + 1.
    if (numberOfModes <= 1 || !ioManager)
        return QString();
    char reply[IOManager::kReplySize] = {0};
    if (ioManager->get_par(reply, "camera mode_desc c%02d %s", camera + 1, controllerBytes(mode).constData()) != 0)
        return QString();
    return withoutQuotes(controllerText(reply));
}

// --- reading -------------------------------------------------------------------

void CameraWdg::update_from_module(int camera)
{
    cameraIndex = camera;
    // n is the Controller's one-based camera number used in every query below.
    const int n = camera + 1;
    if (!ioManager)
        return;
    char value[IOManager::kReplySize] = {0};
    char reply[IOManager::kReplySize] = {0};

    // Flash range and flash; a failed query keeps the form's range.
    if (ioManager->get_par_i(&maxFlash, "camera max_flash_intensity c%02d", n) == 0) {
        horizontalSlider->setMaximum(maxFlash);
        spinBox->setMaximum(maxFlash);
    }
    // The steps are computed even when the range query failed, using whatever maxFlash held
    // before.
    horizontalSlider->setSingleStep(getSliderSingleStep(maxFlash));
    horizontalSlider->setPageStep(getSliderSingleStep(maxFlash));
    // A failed query leaves oldFlash at its previous value, which the controls then show.
    ioManager->get_par_i(&oldFlash, "camera flash_intensity c%02d", n);
    horizontalSlider->setValue(oldFlash);
    spinBox->setValue(oldFlash);

    // Identity: "... camera camera cNN <type code> <serial>".
    ioManager->execute_cmd(reply, "orvena2 get camera camera c%02d", n);
    const QStringList identity = controllerText(reply).split(QLatin1Char(' '));
    const QString typeWord = identity.value(5);
    serial = identity.value(6);
    label_serial->setText(serial);
    bool hex = false;
    // The type word is parsed as hex. An empty or non-hex word gives code 0 and therefore the
    // "unknown" picture.
    int typeCode = typeWord.toInt(&hex, 16);
    if (!hex)
        typeCode = 0;

    // The buffer is cleared before reuse so this query starts from an empty string.
    std::memset(value, 0, sizeof value);
    label_version->setText(ioManager->get_par(value, "camera version c%02d", n) == 0 ? controllerText(value)
                                                                                      : QString());
    double focal = 0;
    label_focal->setText(ioManager->get_par_d(&focal, "camera focal_length c%02d", n) == 0
                             ? QString::number(focal, 'f', 2)
                             : QString());

    std::memset(reply, 0, sizeof reply);
    // The model description is looked up by the raw type word. Its sixth word, stripped of quotes,
    // is the model name.
    ioManager->execute_cmd(reply, "orvena2 get camera model_desc %s", controllerBytes(typeWord).constData());
    cameraModel = withoutQuotes(controllerText(reply).split(QLatin1Char(' ')).value(5));
    label_model->setText(cameraModel);

    // State flags.
    activeModulatedFlash = 0;
    if (flagQuery("modulated_flash")) {
        checkBox_modulated->setChecked(true);
        activeModulatedFlash = 1;
    }
    activeStaticReflexSkip = false;
    // The current state is asked only when the capability answer is "yes". Without the capability
    // the box is hidden and the state stays false.
    if (flagQuery("has_static_reflex_skip")) {
        hasStaticReflexSkip = 1;
        if (flagQuery("static_reflex_skip")) {
            checkBox_static_reflex_skip->setChecked(true);
            activeStaticReflexSkip = true;
        }
    } else {
        checkBox_static_reflex_skip->hide();
        hasStaticReflexSkip = 0;
    }
    activeDynamicReflexSkip = false;
    if (flagQuery("has_dynamic_reflex_skip")) {
        hasDynamicReflexSkip = 1;
        if (flagQuery("dynamic_reflex_skip")) {
            checkBox_dynamic_reflex_skip->setChecked(true);
            checkBox_dynamic_reflex_skip->show();
            activeDynamicReflexSkip = true;
        } else {
            checkBox_dynamic_reflex_skip->hide();
        }
    } else {
        checkBox_dynamic_reflex_skip->hide();
        hasDynamicReflexSkip = 0;
    }
    cameraOrientation = 0;
    if (flagQuery("display_upside_down")) {
        checkBox_camera_orientation->setChecked(true);
        cameraOrientation = 1;
    } else {
        checkBox_camera_orientation->setChecked(false);
    }

    label_image->setPixmap(QPixmap(QStringLiteral(":/images/%1_transparent.png").arg(cameraPictureName(typeCode))));

    // Capability is recorded, but the modulated flash box is hidden on every camera either way.
    hasModulatedFlash = flagQuery("has_modulated_flash") ? 1 : 0;
    checkBox_modulated->hide();

    // The chip size converts the diameters, so it comes before them.
    readSyncGroup(n);
    readMarkerMode(n);
    readMarkerMaxNumber(n);
    readChipSize(n);
    readMarkerSizeLimit(n);
    readMarkerMaxSize(n);
    readMarkerMinSize(n);
    readCascade(n);
    readCameraModes(n);
    readDisplayIntensity(n);
    readDisplaySettings(n);
    readRoomcal(n);

    // The camera already shows the intensity just read: no preview of it,
    // which would otherwise reach the Controller even after Cancel.
    displayIntensityTimer.stop();
}

void CameraWdg::readSyncGroup(int n)
{
    syncGroup.clear();
    comboBox_syncGroup->clear();
    char value[IOManager::kReplySize] = {0};
    // The sync group is hidden below protocol 1.6, when the query fails, and when the answer is
    // anything but exactly "yes".
    if (!protocolAtLeast(backendVersions, 1, 6) || ioManager->get_par(value, "camera has_sync_group c%02d", n) != 0
        || std::strcmp(value, "yes") != 0) {
        label_syncGroup->hide();
        comboBox_syncGroup->hide();
        return;
    }
    std::memset(value, 0, sizeof value);
    // Channels are listed only when a sync card is available. The clamp keeps the list at 0..99,
    // so a count of 4 gives "Channel 1" to "Channel 4".
    if (ioManager->get_par_is_yes("synccard available")) {
        int count = 0;
        if (ioManager->get_par_i(&count, "synccard number_of_channels d01") != 0) {
            message("Error: Unable to get number of channels from synccard");
        } else {
            count = qBound(0, count, kMaxListCount);
            for (int i = 1; i <= count; ++i)
                comboBox_syncGroup->addItem(QStringLiteral("Channel %1").arg(i));
        }
    }
    std::memset(value, 0, sizeof value);
    // A failed read or "none" records "Channel 1" as the group, even when the list is empty.
    if (ioManager->get_par(value, "camera sync_group c%02d", n) != 0 || std::strcmp(value, "none") == 0) {
        comboBox_syncGroup->setCurrentIndex(0);
        syncGroup = QStringLiteral("Channel 1");
        return;
    }
    // "d01 ch02": the channel number after "ch".
    bool ok = false;
    // For "d01 ch02", section 1 is "ch02", mid(2) leaves "02", and toInt gives 2, so the group
    // becomes "Channel 2".
    const int channel = controllerText(value).section(QLatin1Char(' '), 1).trimmed().mid(2).toInt(&ok, 10);
    if (!ok) {
        comboBox_syncGroup->setCurrentIndex(0);
        syncGroup = QStringLiteral("Channel 1");
        return;
    }
    syncGroup = QStringLiteral("Channel %1").arg(channel);
    // A channel missing from the list gives index -1 and no selection, while syncGroup still holds
    // its text.
    comboBox_syncGroup->setCurrentIndex(comboBox_syncGroup->findText(syncGroup, Qt::MatchExactly));
}

void CameraWdg::readMarkerMode(int n)
{
    hasMarkerModeAccurate = false;
    hasMarkerModeFast = false;
    if (ioManager->get_par_is_yes("camera has_marker_mode_accurate c%02d", n))
        hasMarkerModeAccurate = true;
    if (ioManager->get_par_is_yes("camera has_marker_mode_fast c%02d", n))
        hasMarkerModeFast = true;
    if (!hasMarkerModeAccurate && !hasMarkerModeFast) {
        label_markerMode->hide();
        comboBox_markerMode->hide();
        return;
    }
    // The item data 0, 1 and 2 equal the markerMode codes, which showEvent looks up with findData
    // on col_markerMode.
    comboBox_markerMode->addItem(QStringLiteral("default"), 0);
    if (hasMarkerModeAccurate)
        comboBox_markerMode->addItem(QStringLiteral("accurate"), 1);
    if (hasMarkerModeFast)
        comboBox_markerMode->addItem(QStringLiteral("fast"), 2);
    char value[IOManager::kReplySize] = {0};
    // A failed read, or any answer other than "accurate" or "fast", falls back to default (code
    // 0).
    const bool read = ioManager->get_par(value, "camera marker_mode c%02d", n) == 0;
    if (read && std::strcmp(value, "accurate") == 0) {
        markerMode = 1;
        comboBox_markerMode->setCurrentIndex(comboBox_markerMode->findText(QStringLiteral("accurate")));
    } else if (read && std::strcmp(value, "fast") == 0) {
        markerMode = 2;
        comboBox_markerMode->setCurrentIndex(comboBox_markerMode->findText(QStringLiteral("fast")));
    } else {
        markerMode = 0;
        comboBox_markerMode->setCurrentIndex(0);
    }
}

void CameraWdg::readMarkerMaxNumber(int n)
{
    ioManager->get_par_i(&markerMaxNumber, "camera marker_max_number c%02d", n);
    // A failed query keeps the previous member value. 0 is shown as 400, the same mapping
    // showEvent uses.
    spinBox_markerMaxNumber->setValue(markerMaxNumber == 0 ? 400 : markerMaxNumber);
}

void CameraWdg::readChipSize(int n)
{
    // Below protocol 1.11 the size is 578 pixels. Otherwise it is the integer mean of the vertical
    // and horizontal sensor pixels, falling back to 498 and 658 whose mean is also 578. That gives
    // 5.78 pixels per percent.
    int size = 578;
    if (protocolAtLeast(backendVersions, 1, 11)) {
        int v = 498;
        int h = 658;
        if (ioManager->get_par_i(&v, "camera sensor_pixel_vertical c%02d", n) != 0)
            v = 498;
        if (ioManager->get_par_i(&h, "camera sensor_pixel_horizontal c%02d", n) != 0)
            h = 658;
        size = (v + h) / 2;
    }
    pixelPerPercent = size * 0.01;
}

void CameraWdg::readMarkerSizeLimit(int n)
{
    markerMaxSizeLimitPixel = 30;
    // The limit stays in pixels, 30 by default. With 5.78 pixels per percent that is a
    // maximum-size limit of about 5.19 %.
    if (protocolAtLeast(backendVersions, 1, 10)
        && ioManager->get_par_d(&markerMaxSizeLimitPixel, "camera limit marker_max_size c%02d", n) != 0)
        markerMaxSizeLimitPixel = 30;
    if (pixelPerPercent > 0)
        markerMaxSizeLimitPercent = markerMaxSizeLimitPixel / pixelPerPercent;
    // While the maxima change, limitsReady is off, so a value clamped by the new maximum does not
    // make the handlers adjust the other spin box.
    limitsReady = false;
    doubleSpinBox_markerMinSize->setMaximum(markerMaxSizeLimitPixel);
    doubleSpinBox_markerMaxSize->setMaximum(markerMaxSizeLimitPercent);
    limitsReady = true;
}

void CameraWdg::readMarkerMaxSize(int n)
{
    // A failed read or a zero size becomes 30 pixels, shown as about 5.19 % at 5.78 pixels per
    // percent.
    if (ioManager->get_par_d(&markerMaxSizePixel, "camera marker_max_size c%02d", n) != 0 || markerMaxSizePixel == 0)
        markerMaxSizePixel = 30;
    // Maximum size is shown as a percent of the chip, while minimum size stays in pixels.
    markerMaxSizePercent = pixelPerPercent > 0 ? markerMaxSizePixel / pixelPerPercent : 0.1;
    doubleSpinBox_markerMaxSize->setValue(markerMaxSizePercent);
}

void CameraWdg::readMarkerMinSize(int n)
{
    ioManager->get_par_d(&markerMinSizePixel, "camera marker_min_size c%02d", n);
    // A failed read keeps the previous member value. 0 is shown as 1 pixel.
    doubleSpinBox_markerMinSize->setValue(markerMinSizePixel == 0 ? 1 : markerMinSizePixel);
}

void CameraWdg::readCascade(int n)
{
    cascadedSystem.clear();
    int count = 0;
    // The cascade labels are hidden below protocol 1.7, when the count query fails, or when there
    // are no connected slaves.
    if (!protocolAtLeast(backendVersions, 1, 7)
        || ioManager->get_par_i(&count, "cascade number_of_connected_slaves") != 0 || count <= 0) {
        label_cascadedSystem->hide();
        label_cascadedSystem_desc->hide();
        return;
    }
    char slave[IOManager::kReplySize] = {0};
    // There are three outcomes: a failed read means unknown, "none" means this camera's controller
    // is the master, and any other answer names a slave whose host and details are looked up.
    if (ioManager->get_par(slave, "camera cascade_slave c%02d", n) != 0) {
        cascadedSystem = QStringLiteral("unknown");
        label_cascadedSystem_desc->setText(tr("unknown (master/slave)"));
    } else if (std::strcmp(slave, "none") == 0) {
        cascadedSystem = QStringLiteral("master");
        label_cascadedSystem_desc->setText(tr("master of Cascaded System"));
    } else {
        char info[IOManager::kReplySize] = {0};
        char host[IOManager::kReplySize] = {0};
        if (ioManager->get_par(info, "cascade connected_slave_controller %s", slave) != 0)
            info[0] = '\0';
        if (ioManager->get_par(host, "system hostname_slave %s", slave) != 0)
            host[0] = '\0';
        cascadedSystem = QStringLiteral("slave");
        // The text shows the slave's host name and the second word of its controller info. Either
        // is empty when its query failed.
        label_cascadedSystem_desc->setText(
            tr("slave of Cascaded System (%1 %2)")
                .arg(controllerText(host),
                     controllerText(info).split(QLatin1Char(' '), Qt::SkipEmptyParts).value(1)));
    }
}

void CameraWdg::readCameraModes(int n)
{
    numberOfModes = 0;
    if (protocolAtLeast(backendVersions, 1, 15)
        && ioManager->get_par_i(&numberOfModes, "camera number_of_modes c%02d", n) != 0)
        numberOfModes = 0;
    // A failed count reads as 0. Below protocol 1.15, or with at most one mode, the mode list is
    // disabled and stays empty.
    if (!protocolAtLeast(backendVersions, 1, 15) || numberOfModes <= 1) {
        label_cameraMode->setEnabled(false);
        comboBox_cameraMode->setEnabled(false);
        return;
    }
    const int count = qMin(numberOfModes, kMaxListCount);
    for (int i = 1; i <= count; ++i) {
        char desc[IOManager::kReplySize] = {0};
        // A mode whose description fails is skipped, and the others keep their own mNN
        // identifiers.
        if (ioManager->get_par(desc, "camera mode_desc c%02d m%02d", n, i) != 0)
            continue;
        comboBox_cameraMode->addItem(withoutQuotes(controllerText(desc)),
                                     QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')));
    }
    char value[IOManager::kReplySize] = {0};
    if (ioManager->get_par(value, "camera mode c%02d", n) != 0) {
        comboBox_cameraMode->setCurrentIndex(-1);
        cameraMode.clear();
        return;
    }
    // The reply, such as "m02", is matched against the item data. An unknown reply leaves no
    // selection, and cameraMode becomes an empty string.
    comboBox_cameraMode->setCurrentIndex(comboBox_cameraMode->findData(controllerText(value)));
    cameraMode = comboBox_cameraMode->currentData().toString();
}

void CameraWdg::readDisplayIntensity(int n)
{
    if (protocolAtLeast(backendVersions, 1, 15)) {
        char value[IOManager::kReplySize] = {0};
        // A failed query only logs. The buffer stays empty, so the comparison below fails and the
        // camera is treated as lacking display intensity.
        if (ioManager->get_par(value, "camera has_display_intensity c%02d", n) != 0)
            message("Error: Unable to get info whether camera can display intensity");
        if (std::strcmp(value, "yes") == 0) {
            hasDisplayIntensity = true;
            double x = 0;
            // NaN is no intensity at all: read as a failed query.
            if (ioManager->get_par_d(&x, "camera display_intensity c%02d", n) != 0 || std::isnan(x)) {
                message("Error: Unable to get info display intensity");
                label_displayIntensity->setEnabled(false);
                horizontalSlider_displayIntensity->setEnabled(false);
                label_displayIntensityPercent->setEnabled(false);
                horizontalSlider_displayIntensity->setValue(0);
                displayIntensity = 0;
            } else {
                // The Controller's fraction is scaled to percent (0.75 becomes 75) and passed to
                // controllerInt with the slider's bounds and 0 as its last argument.
                displayIntensity = controllerInt(x * 100, horizontalSlider_displayIntensity->minimum(),
                                                 horizontalSlider_displayIntensity->maximum(), 0);
                horizontalSlider_displayIntensity->setValue(displayIntensity);
            }
            return;
        }
        // Below protocol 1.15 hasDisplayIntensity is left untouched, but the controls are disabled
        // in both cases.
        hasDisplayIntensity = false;
    }
    label_displayIntensity->setEnabled(false);
    horizontalSlider_displayIntensity->setEnabled(false);
    label_displayIntensityPercent->setEnabled(false);
}

void CameraWdg::readDisplaySettings(int n)
{
    int count = 0;
    if (protocolAtLeast(backendVersions, 1, 15)) {
        if (ioManager->get_par_i(&count, "camera number_of_display_settings") != 0) {
            message("Error: Unable to get info number of display settings");
            // -1 marks the failed count, so the list below is skipped. Below protocol 1.15 the
            // count stays 0 and the list is skipped as well.
            count = -1;
        }
    }
    if (count >= 0 && protocolAtLeast(backendVersions, 1, 15)) {
        count = qMin(count, kMaxListCount);
        int offered = 0;
        for (int t = 1; t <= count; ++t) {
            char id[IOManager::kReplySize] = {0};
            char has[IOManager::kReplySize] = {0};
            char desc[IOManager::kReplySize] = {0};
            if (ioManager->get_par(id, "camera display_setting_id t%02d", t) != 0) {
                message("Error: Unable to get info display setting");
                continue;
            }
            if (ioManager->get_par(has, "camera has_display_setting c%02d %s", n, id) != 0) {
                message("Error: Unable to get info display has setting");
                continue;
            }
            // Only settings this camera reports having are offered. Any failed query skips that
            // setting after logging.
            if (std::strcmp(has, "yes") != 0)
                continue;
            if (ioManager->get_par(desc, "camera display_setting_desc %s", id) != 0) {
                message("Error: Unable to get info display setting description");
                continue;
            }
            comboBox_displayMode->addItem(withoutQuotes(controllerText(desc)), controllerText(id));
            ++offered;
        }
        // Fewer than two offered settings is no choice: the combo is disabled, although any single
        // item stays in it.
        if (offered >= 2) {
            hasDisplayMode = true;
            char value[IOManager::kReplySize] = {0};
            if (ioManager->get_par(value, "camera display_setting c%02d", n) != 0) {
                comboBox_displayMode->setCurrentIndex(-1);
                displayMode.clear();
            } else {
                // The current setting is matched by its id against the item data. An unknown id
                // gives no selection, yet displayMode keeps the id.
                comboBox_displayMode->setCurrentIndex(comboBox_displayMode->findData(controllerText(value)));
                displayMode = controllerText(value);
            }
            return;
        }
        hasDisplayMode = false;
    }
    label_displayMode->setEnabled(false);
    comboBox_displayMode->setEnabled(false);
    comboBox_displayMode->setCurrentIndex(-1);
}

void CameraWdg::readRoomcal(int n)
{
    // Below protocol 1.18 hasRoomcal is left as it was. From 1.18 it is true unless get_par_is_no
    // reports the camera has no room.
    if (!protocolAtLeast(backendVersions, 1, 18))
        return;
    hasRoomcal = true;
    if (ioManager->get_par_is_no("tracking has_room c%02d", n))
        hasRoomcal = false;
}

// --- the controls write the camera's row ----------------------------------------

void CameraWdg::on_horizontalSlider_valueChanged(int val)
{
    // This and the other control handlers go through writeCell, which drops the value when the row
    // does not exist.
    writeCell(col_flashIntensity, val);
}

void CameraWdg::on_checkBox_static_reflex_skip_toggled(bool val)
{
    writeCell(col_staticReflexSuppr, val);
}

void CameraWdg::on_checkBox_dynamic_reflex_skip_toggled(bool val)
{
    writeCell(col_dynReflexSuppr, val);
}

void CameraWdg::on_checkBox_camera_orientation_toggled(bool val)
{
    writeCell(col_cameraOrientation, val);
}

void CameraWdg::on_comboBox_markerMode_currentIndexChanged(int index)
{
    const QString text = comboBox_markerMode->itemText(index);
    // The mode is taken from the item's text, so "default", or an index with no text, gives 0.
    markerMode = text == QLatin1String("accurate") ? 1 : text == QLatin1String("fast") ? 2 : 0;
    writeCell(col_markerMode, markerMode);
}

void CameraWdg::on_spinBox_markerMaxNumber_valueChanged(int i)
{
    writeCell(col_markerMaxNumber, i);
}

void CameraWdg::on_doubleSpinBox_markerMaxSize_valueChanged(double d)
{
    writeCell(col_markerMaxSize, d);
    // Keep the minimum (pixels) at or below the maximum (percent of the chip).
    if (!limitsReady || pixelPerPercent <= 0)
        return;
    // At 5.78 pixels per percent, setting the maximum to 2 % allows 11.56 pixels. A minimum of 15
    // pixels is pulled down to 11.56 and written to the row too.
    const double maxPixel = d * pixelPerPercent;
    if (doubleSpinBox_markerMinSize->value() > maxPixel) {
        doubleSpinBox_markerMinSize->setValue(maxPixel);
        writeCell(col_markerMinSize, maxPixel);
    }
}

void CameraWdg::on_doubleSpinBox_markerMinSize_valueChanged(double d)
{
    writeCell(col_markerMinSize, d);
    if (!limitsReady || pixelPerPercent <= 0)
        return;
    // This is the converse. With the maximum at 5 % (28.9 pixels), a minimum of 40 pixels raises
    // the maximum to 40 / 5.78, about 6.92 %. The other box's handler then finds its bound met and
    // changes nothing further.
    if (d > doubleSpinBox_markerMaxSize->value() * pixelPerPercent) {
        const double percent = d / pixelPerPercent;
        doubleSpinBox_markerMaxSize->setValue(percent);
        writeCell(col_markerMaxSize, percent);
    }
}

void CameraWdg::on_comboBox_syncGroup_currentIndexChanged(const QString &s)
{
    // The stored text is "Channel N", the form the sync group column and the delegate match
    // exactly.
    writeCell(col_syncGroup, s);
}

void CameraWdg::on_comboBox_cameraMode_currentIndexChanged(int index)
{
    // While the page is read its row does not exist yet: nothing to describe.
    if (!rowExists())
        return;
    const QString identifier = comboBox_cameraMode->itemData(index).toString();
    writeCell(col_cameraModeData, identifier);
    // The description is fetched from the Controller on each change. With at most one mode it is
    // empty.
    writeCell(col_cameraMode, getCameraModeDesc(cameraIndex, identifier));
}

void CameraWdg::on_horizontalSlider_displayIntensity_valueChanged(int val)
{
    writeCell(col_displayIntensity, val);
    label_displayIntensityPercent->setText(QStringLiteral("%1%").arg(val));
    // Each move restarts the 500 ms timer, so only the value held for half a second is previewed
    // on the camera.
    displayIntensityTimer.start(500);
}

void CameraWdg::on_comboBox_displayMode_currentIndexChanged(int index)
{
    writeCell(col_displayMode, comboBox_displayMode->itemData(index));
}

void CameraWdg::onSendDisplayIntensityCommand()
{
    // Nothing is sent by a disabled page, below protocol 1.15, or for a row without display
    // intensity; an absent cell reads as false.
    if (!isEnabled() || !protocolAtLeast(backendVersions, 1, 15) || !ioManager)
        return;
    if (!cell(col_hasDisplayIntensity).toBool())
        return;
    // The percent goes back to a fraction, so 75 is sent as 0.75.
    ioManager->set_par("camera display_intensity c%02d %f", cameraIndex + 1,
                       horizontalSlider_displayIntensity->value() / 100.0);
}

// --- showing, hiding, keys -----------------------------------------------------

void CameraWdg::showEvent(QShowEvent *)
{
    // While the row's values are copied into the controls, limitsReady is off so the spin boxes do
    // not clamp each other with half-updated values. Recording is off so the copy does not count
    // as a user change.
    limitsReady = false;
    if (tableModel)
        tableModel->setChangeRecordingActive(false);
    if (rowExists()) {
        horizontalSlider->setValue(cell(col_flashIntensity).toInt());
        checkBox_static_reflex_skip->setChecked(cell(col_staticReflexSuppr).toBool());
        checkBox_dynamic_reflex_skip->setChecked(cell(col_dynReflexSuppr).toBool());
        comboBox_markerMode->setCurrentIndex(comboBox_markerMode->findData(cell(col_markerMode).toInt()));
        // 0 means "as many as the camera finds", shown as the spin box's top.
        const int maxNumber = cell(col_markerMaxNumber).toInt();
        // 0 is shown as 400, matching readMarkerMaxNumber.
        spinBox_markerMaxNumber->setValue(maxNumber == 0 ? 400 : maxNumber);
        doubleSpinBox_markerMaxSize->setValue(cell(col_markerMaxSize).toDouble());
        doubleSpinBox_markerMinSize->setValue(cell(col_markerMinSize).toDouble());
        comboBox_syncGroup->setCurrentIndex(comboBox_syncGroup->findText(cell(col_syncGroup).toString(), Qt::MatchExactly));
        comboBox_cameraMode->setCurrentIndex(comboBox_cameraMode->findData(cell(col_cameraModeData).toString()));
        comboBox_displayMode->setCurrentIndex(comboBox_displayMode->findData(cell(col_displayMode).toString()));
        horizontalSlider_displayIntensity->setValue(cell(col_displayIntensity).toInt());
    }
    if (tableModel)
        tableModel->setChangeRecordingActive(true);
    if (protocolAtLeast(backendVersions, 1, 15) && cameraIndex >= 0 && ioManager)
        ioManager->set_par("camera display_mark c%02d yes", cameraIndex + 1);
    limitsReady = true;
    adjustControlsWidth();
}

void CameraWdg::hideEvent(QHideEvent *)
{
    // A page hidden before it was ever read sends nothing.
    if (cameraIndex < 0)
        return;
    if (protocolAtLeast(backendVersions, 1, 15) && ioManager)
        ioManager->set_par("camera display_mark c%02d no", cameraIndex + 1);
    // A preview still pending is dropped, so an intensity changed in the last 500 ms before hiding
    // is never sent.
    if (displayIntensityTimer.isActive())
        displayIntensityTimer.stop();
}

void CameraWdg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        emit onEscapePressed();
    // Every key is accepted, so none reach the parent directly. Escape reaches it through
    // onEscapePressed instead.
    event->accept();
}

void CameraWdg::adjustControlsWidth()
{
    QComboBox *lists[] = {comboBox_cameraMode, comboBox_displayMode, comboBox_syncGroup};
    int w = 0;
    for (QComboBox *c : lists)
        w = qMax(w, c->width());
    for (QComboBox *c : lists) {
        if (c->width() < w)
            c->setMinimumWidth(w);
    }
    // The three lists are widened to the widest, and the slider to that width minus the percent
    // label and a 6 pixel gap. With a widest list of 200 and a label of 40, the slider is at least
    // 154 wide.
    const int sliderWidth = w - label_displayIntensityPercent->width() - 6;
    if (horizontalSlider_displayIntensity->width() < sliderWidth)
        horizontalSlider_displayIntensity->setMinimumWidth(sliderWidth);
}
