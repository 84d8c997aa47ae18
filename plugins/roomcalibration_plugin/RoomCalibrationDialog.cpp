/*
 * Lets the operator set up a room calibration from the Controller's current parameters: wand
 * length, tool-set distances, coordinate type, marker quality, duration and, for a re-calibration,
 * which cameras stayed static. update_and_exec reads these values afresh at each opening. It
 * disables the inputs when the configuration is locked, starts tracking and then runs the modal
 * loop; reject and the transfer dialog stop tracking again. The combo items carry their Controller
 * values as item data: three distances at the user role and the wand length at a second role. Many
 * queries depend on the protocol version and fall back to built-in values on older protocols or on
 * failed reads.
 */
#include "RoomCalibrationDialog.h"

#include "BackendVersions.h"
#include "CalibrationLog.h"
#include "CalibrationProgressDlg.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"
#include "RoomCalText.h"
#include "RoomcalPortDlg.h"

#include <QHeaderView>
#include <QPixmap>
#include <QRegularExpression>
#include <QTableWidgetItem>
#include <QVariantList>

#include <cstring>

namespace {

// The spin box is compared to this value exactly, both to decide whether the details show at
// opening and to hide the error label.
const double kDefaultDuration = 30.0;
// This role keeps the wand length apart from the distance list, which sits at Qt::UserRole on the
// same item.
const int kWandLengthRole = Qt::UserRole + 1;
// The first three columns split this width evenly (488 / 4 = 122 each), and the last column
// stretches.
const int kStaticTableWidth = 488;

// A wand length of 0 marks the expert row. fill_in_calibration_set records that row as
// expertIndex, and choosing it keeps whatever wand length is set.
struct ToolSet {
    const char *text;
    double d12, d13, d14;
    double wand;   // 0: keep the wand length ("expert")
};

const ToolSet kToolSets[] = {
    {QT_TRANSLATE_NOOP("RoomCalibrationDialog", "Room Calibration Set B"), 278, 163, 83, 410},
    {QT_TRANSLATE_NOOP("RoomCalibrationDialog", "Room Calibration Set A"), 384, 225, 114, 410},
    {QT_TRANSLATE_NOOP("RoomCalibrationDialog", "Room Calibration Set C"), 710, 550, 200, 710},
    {QT_TRANSLATE_NOOP("RoomCalibrationDialog", "expert"), 240, 150, 90, 0},
};
// Models whose name contains "VELOQUBE" get only set A and the expert row.
const ToolSet kVeloqubeToolSets[] = {
    {QT_TRANSLATE_NOOP("RoomCalibrationDialog", "Room Calibration Set A"), 384, 225, 114, 410},
    {QT_TRANSLATE_NOOP("RoomCalibrationDialog", "expert"), 240, 150, 90, 0},
};

// update_and_exec and the set slot read this list only when it has exactly three entries.
QVariantList distances(double d12, double d13, double d14)
{
    return QVariantList{d12, d13, d14};
}

// Only letters, digits and underscore pass, so a Controller name used to build a resource path
// cannot hold a slash or a dot.
bool isPlainWord(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_]+$"));
    return word.match(text).hasMatch();
}

} // namespace

const char *const RoomCalibrationDialog::logFileName = "roomcal_out.txt";

RoomCalibrationDialog::RoomCalibrationDialog(IOManager *iom, QWidget *parent, BackendVersions *versions)
    : QDialog(parent), ioManager(iom), parentWidget_(parent), backendVersions(versions)
{
    setupUi(this);
    // While this flag is false, cell changes are ignored; updateTableStaticCameras clears it while
    // it fills the table.
    tableReady = true;
    calibrateHeldFlag = false;
    lockIcon = QIcon(QStringLiteral(":/images/lock.png"));

    cb_markerQuality->addItem(tr("any quality"), 0.01);
    cb_markerQuality->addItem(tr("normal quality"), 0.3);
    cb_markerQuality->addItem(tr("high quality"), 0.7);
    label_8->hide();
    // The marker quality items are filled so that update_and_exec can still choose a row, but the
    // combo and its label stay hidden.
    cb_markerQuality->hide();

    fill_in_cal_coordinate_type();
    fill_in_calibration_set();
    setupTableStaticCameras();

    tableStaticCameras->hide();
    line_staticCameras->hide();
    label_staticCameras->hide();
    checkBox_recal->setChecked(false);

    // The progress dialog is made once with step pauses off and lives as long as this dialog, so
    // about_to_exit can reach it at any time.
    progressDlg = std::make_unique<CalibrationProgressDlg>(ioManager, this, backendVersions, false);
}

RoomCalibrationDialog::~RoomCalibrationDialog() = default;

void RoomCalibrationDialog::about_to_exit()
{
    if (progressDlg)
        progressDlg->about_to_exit();
}

bool RoomCalibrationDialog::protocolAtLeast(int major, int minor) const
{
    // Without versions this is false, so every gated query takes the older protocol's path.
    return backendVersions && backendVersions->protocol_version >= VersionInfo(major, minor, -1);
}

bool RoomCalibrationDialog::isVeloqube() const
{
    return backendVersions && backendVersions->model.contains(QLatin1String("VELOQUBE"));
}

void RoomCalibrationDialog::sendEvent(const QString &text)
{
    sendEventLine(ioManager, text);
}

QString RoomCalibrationDialog::getText(const char *parameter, const QString &fallback)
{
    char value[IOManager::kReplySize];
    value[0] = '\0';
    if (ioManager->get_par(value, "%s", parameter) != 0)
        return fallback;
    return controllerText(value);
}

// ---------------------------------------------------------------- opening

int RoomCalibrationDialog::update_and_exec()
{
    // The lock is read first, so that enableDialog, update_comboboxes and the coordinate slot keep
    // the locked inputs disabled.
    configLocked = is_config_locked();
    if (configLocked) {
        setWindowIcon(lockIcon);
        for (QWidget *w : {static_cast<QWidget *>(dsb_wand), static_cast<QWidget *>(cb_calibrationSet),
                           static_cast<QWidget *>(cb_coordinateType), static_cast<QWidget *>(cb_markerQuality),
                           static_cast<QWidget *>(checkBox_recal), static_cast<QWidget *>(doubleSpinBox_duration),
                           static_cast<QWidget *>(pushButton_durationDefault), static_cast<QWidget *>(pb_calibrate)})
            w->setEnabled(false);
    } else {
        setWindowIcon(parentWidget_ ? parentWidget_->windowIcon() : QIcon());
    }

    update_label_lastRoomcal();

    // Without tracking, enableDialog(false) disables the inputs and shows the "not available"
    // message, and no other Controller value is read.
    if (!isTrackingAvailable()) {
        enableDialog(false);
        showDetails(false);
    } else {
        enableDialog(true);
        update_doubleSpinBox_duration();
        showDetails(doubleSpinBox_duration->value() != kDefaultDuration);
        calibrateHeldFlag = false;

        // These two answers decide the re-calibration box. If only the no-angle type is offered,
        // the box is checked and fixed. If only the plain wand is offered, it is unchecked and
        // fixed. If both are offered, it follows the Controller's "roomcal type".
        offersWand = ioManager->get_par_is_yes("roomcal has_type wand");
        offersWandNoAngle = ioManager->get_par_is_yes("roomcal has_type wand_no_angle");

        try_start_tracking();

        double wand = 0.0;
        // A failed read shows 0, which onValuesChanged treats as unset and so leaves Calibrate
        // disabled.
        if (ioManager->get_par_d(&wand, "roomcal wand_length") != 0)
            wand = 0.0;
        dsb_wand->setValue(wand);

        double quality = 0.3;
        if (ioManager->get_par_d(&quality, "roomcal marker_min_quality") != 0)
            quality = 0.3;
        // The loop picks the largest item value that is not above the Controller's quality. For
        // 0.5, the values 0.01, 0.3 and 0.7 give 0.3 (row 1). Below 0.01 no item qualifies, and
        // row 0 stays.
        int qualityRow = 0;
        double best = 0.0;
        for (int i = 0; i < cb_markerQuality->count(); ++i) {
            const double v = cb_markerQuality->itemData(i).toDouble();
            if (v > 0.0 && v <= quality && v > best) {
                best = v;
                qualityRow = i;
            }
        }
        cb_markerQuality->setCurrentIndex(qualityRow);

        const bool onlyRecalibration = !offersWand && offersWandNoAngle;
        if (onlyRecalibration) {
            checkBox_recal->setChecked(true);
            checkBox_recal->setEnabled(false);
        } else {
            if (offersWand && !offersWandNoAngle) {
                checkBox_recal->setChecked(false);
                checkBox_recal->setEnabled(false);
            }

            double angle[3] = {0.0, 0.0, 0.0};
            if (ioManager->get_par_dd(angle, 3, "roomcal angle") != 0)
                angle[0] = angle[1] = angle[2] = 0.0;
            setAngleValues(angle[0], angle[1], angle[2]);
            int row = -1;
            // The three distances must equal a set's distances exactly. If none matches, the
            // expert row takes the Controller's distances, so reopening shows them again.
            for (int i = 0; i < cb_calibrationSet->count() && row < 0; ++i) {
                const QVariantList d = cb_calibrationSet->itemData(i).toList();
                if (d.size() == 3 && d.at(0).toDouble() == angle[0] && d.at(1).toDouble() == angle[1]
                    && d.at(2).toDouble() == angle[2])
                    row = i;
            }
            if (row < 0) {
                cb_calibrationSet->setItemData(expertIndex, distances(angle[0], angle[1], angle[2]));
                row = expertIndex;
            }
            cb_calibrationSet->setCurrentIndex(row);

            const QString type = getText("roomcal coordinate_type", QStringLiteral("normal")).remove(QLatin1Char('"'));
            // Quotes are stripped before the lookup. A type the list lacks gives index -1, which
            // leaves no row selected.
            cb_coordinateType->setCurrentIndex(cb_coordinateType->findData(type, Qt::UserRole, Qt::MatchExactly));

            if (offersWand && offersWandNoAngle) {
                if (!configLocked && cb_coordinateType->currentData().toString() != QLatin1String("mid_camera"))
                    checkBox_recal->setEnabled(true);
                checkBox_recal->setChecked(getText("roomcal type", QStringLiteral("wand"))
                                           == QLatin1String("wand_no_angle"));
            }
            update_comboboxes();
        }

        // calibrateHeldFlag makes onValuesChanged leave the button alone, so edits cannot enable
        // it while the Controller reports room calibration unavailable.
        if (!ioManager->get_par_is_yes("cal available room")) {
            pb_calibrate->setEnabled(false);
            calibrateHeldFlag = true;
        } else if (!configLocked) {
            pb_calibrate->setEnabled(true);
            calibrateHeldFlag = false;
        }
    }

    // Runs after all values are loaded, so the button state and the static table match them before
    // the dialog shows.
    onShowDlg();
    int result;
    // reopenAfterRun is cleared before each exec. If something sets it during an exec, the dialog
    // opens again, and only the last result is returned.
    do {
        reopenAfterRun = false;
        result = exec();
    } while (reopenAfterRun);
    return result;
}

void RoomCalibrationDialog::reject()
{
    // This stops the tracking that update_and_exec may have started, before the dialog closes.
    try_stop_tracking();
    QDialog::reject();
}

// ---------------------------------------------------------------- tracking

void RoomCalibrationDialog::try_stop_tracking()
{
    const QString state = getText("status active");
    // Tracking counts as stopped when the state is "none" or "err"; in that case no stop command
    // is sent.
    if (state == QLatin1String("none") || state == QLatin1String("err"))
        return;
    char reply[IOManager::kReplySize];
    ioManager->execute_cmd(reply, "orvena2 tracking stop");
}

void RoomCalibrationDialog::try_start_tracking()
{
    const QString state = getText("status active");
    if (state != QLatin1String("none") && state != QLatin1String("err"))
        return;
    // From protocol 0.14 on, the Controller must also report tracking as available, or tracking is
    // not started.
    if (protocolAtLeast(0, 14) && !ioManager->get_par_is_yes("tracking available"))
        return;
    char reply[IOManager::kReplySize];
    ioManager->execute_cmd(reply, "orvena2 tracking start");
}

bool RoomCalibrationDialog::isTrackingAvailable()
{
    // Before protocol 0.17, tracking is assumed available. After that, it counts as unavailable
    // only when the Controller answers "no".
    if (!protocolAtLeast(0, 17))
        return true;
    return !ioManager->get_par_is_no("tracking available");
}

bool RoomCalibrationDialog::is_config_locked()
{
    // Before protocol 1.9 the configuration is never treated as locked.
    if (!protocolAtLeast(1, 9))
        return false;
    return ioManager->get_par_is_no("config is_changeable");
}

// ---------------------------------------------------------------- tool sets

void RoomCalibrationDialog::fill_in_calibration_set()
{
    cb_calibrationSet->clear();
    const bool veloqube = isVeloqube();
    const ToolSet *sets = veloqube ? kVeloqubeToolSets : kToolSets;
    const int count = veloqube ? int(sizeof kVeloqubeToolSets / sizeof *kVeloqubeToolSets)
                               : int(sizeof kToolSets / sizeof *kToolSets);
    for (int i = 0; i < count; ++i) {
        cb_calibrationSet->addItem(tr(sets[i].text), distances(sets[i].d12, sets[i].d13, sets[i].d14));
        cb_calibrationSet->setItemData(i, sets[i].wand, kWandLengthRole);
        // In both tables, only the last row has wand 0, so expertIndex points to that row.
        if (sets[i].wand == 0)
            expertIndex = i;
    }
}

void RoomCalibrationDialog::on_cb_calibrationSet_currentIndexChanged(int index)
{
    // Only the operator's choice: selections made at opening keep the wand length.
    if (!cb_calibrationSet->hasFocus() || index < 0)
        return;
    const QVariantList d = cb_calibrationSet->itemData(index).toList();
    if (d.size() == 3)
        setAngleValues(d.at(0).toDouble(), d.at(1).toDouble(), d.at(2).toDouble());
    // The expert row keeps the current wand length and puts the cursor in its field so that a
    // length can be typed. Every other set writes its own length.
    if (index == expertIndex) {
        dsb_wand->setFocus();
        dsb_wand->selectAll();
    } else {
        dsb_wand->setValue(cb_calibrationSet->itemData(index, kWandLengthRole).toDouble());
    }
    update_comboboxes();
}

void RoomCalibrationDialog::setAngleValues(double a, double b, double c)
{
    dsb_a->setValue(a);
    dsb_b->setValue(c);
    dsb_c->setValue(b);
}

// Re-calibration switches the stacked widget to page 1 and disables the distances, the tool set
// and the coordinate type. Under a lock, neither combo is ever enabled here.
void RoomCalibrationDialog::update_comboboxes()
{
    const bool recal = checkBox_recal->isChecked();
    const bool expert = cb_calibrationSet->currentIndex() == expertIndex;
    dsb_a->setEnabled(expert && !recal);
    dsb_b->setEnabled(expert && !recal);
    dsb_c->setEnabled(expert && !recal);
    if (!configLocked)
        cb_calibrationSet->setEnabled(!recal);
    if (recal) {
        stackedWidget->setCurrentIndex(1);
        cb_coordinateType->setEnabled(false);
    } else {
        stackedWidget->setCurrentIndex(0);
        if (!configLocked)
            cb_coordinateType->setEnabled(true);
    }
}

void RoomCalibrationDialog::onValuesChanged()
{
    // While calibration is held or the configuration is locked, the button keeps the state it was
    // given elsewhere.
    if (calibrateHeldFlag || configLocked)
        return;
    // A re-calibration uses the wand alone: distances that cannot even be
    // edited then must not hold the button.
    const bool distancesSet = checkBox_recal->isChecked()
                              || (dsb_a->value() != 0.0 && dsb_b->value() != 0.0 && dsb_c->value() != 0.0);
    // With wand 410 and distances 384, 225 and 114, the button is enabled. A zero distance
    // disables it unless re-calibration is checked, and a zero wand always disables it.
    pb_calibrate->setEnabled(dsb_wand->value() != 0.0 && distancesSet);
}

void RoomCalibrationDialog::on_dsb_wand_valueChanged(double) { onValuesChanged(); }
void RoomCalibrationDialog::on_dsb_a_valueChanged(double) { onValuesChanged(); }
void RoomCalibrationDialog::on_dsb_b_valueChanged(double) { onValuesChanged(); }
void RoomCalibrationDialog::on_dsb_c_valueChanged(double) { onValuesChanged(); }

// ---------------------------------------------------------------- coordinate types

void RoomCalibrationDialog::fillBuiltInCoordinateTypes()
{
    cb_coordinateType->clear();
    cb_coordinateType->addItem(tr("normal"), QStringLiteral("normal"));
    cb_coordinateType->addItem(tr("powerwall"), QStringLiteral("powerwall"));
    cb_coordinateType->addItem(tr("powerwall standing"), QStringLiteral("powerwall_standing"));
}

void RoomCalibrationDialog::fill_in_cal_coordinate_type()
{
    if (!protocolAtLeast(1, 9)) {
        fillBuiltInCoordinateTypes();
        return;
    }
    int count = 0;
    if (ioManager->get_par_i(&count, "roomcal number_of_available_coordinate_types") != 0) {
        sendEvent("Error: Cannot get information room calibration coordinate types");
        fillBuiltInCoordinateTypes();
        return;
    }
    // The list is built apart and shown whole, so that a failure half-way
    // never leaves half a list.
    QList<QPair<QString, QString>> types;
    // The count is clamped to 0 to 99 and types are numbered from 1, so the first query asks for
    // "t01". A negative or failed count gives an empty list only if the read itself succeeded.
    for (int t = 1; t <= qBound(0, count, 99); ++t) {
        char name[IOManager::kReplySize];
        name[0] = '\0';
        if (ioManager->get_par(name, "roomcal available_coordinate_type t%02d", t) != 0) {
            sendEvent("Error: Cannot get information room calibration coordinate type name");
            fillBuiltInCoordinateTypes();
            return;
        }
        const QString typeName = controllerText(name).remove(QLatin1Char('"'));
        // The "first_camera" type is never offered.
        if (typeName == QLatin1String("first_camera"))
            continue;
        char desc[IOManager::kReplySize];
        desc[0] = '\0';
        if (ioManager->get_par(desc, "roomcal available_coordinate_type_desc %s", name) != 0) {
            sendEvent("Error: Cannot get information room calibration coordinate type name");
            fillBuiltInCoordinateTypes();
            return;
        }
        // Each item shows the description and carries the type name, which the coordinate slot and
        // update_and_exec match against.
        types.append({controllerText(desc).remove(QLatin1Char('"')), typeName});
    }
    cb_coordinateType->clear();
    for (const auto &t : types)
        cb_coordinateType->addItem(t.first, t.second);
}

void RoomCalibrationDialog::on_cb_coordinateType_currentIndexChanged(int index)
{
    const QString name = cb_coordinateType->itemData(index).toString();
    // The "mid_camera" type needs no tool set or distances, so their rows are hidden and
    // re-calibration is disabled.
    const bool midCamera = name == QLatin1String("mid_camera");
    for (QWidget *w : {static_cast<QWidget *>(label_3), static_cast<QWidget *>(cb_calibrationSet),
                       static_cast<QWidget *>(label_4), static_cast<QWidget *>(dsb_a),
                       static_cast<QWidget *>(label_5), static_cast<QWidget *>(dsb_b),
                       static_cast<QWidget *>(label_6), static_cast<QWidget *>(dsb_c)})
        w->setVisible(!midCamera);
    // The choice between the two kinds is the Controller's and the lock's to
    // allow, not the coordinate type's.
    checkBox_recal->setEnabled(!midCamera && !configLocked && offersWand && offersWandNoAngle);
    QPixmap picture;
    if (isPlainWord(name))
        picture = QPixmap(QStringLiteral(":/images/") + name + QStringLiteral(".png"));
    // A name that is not a plain word, or that has no resource image, leaves the picture empty.
    l_CoordinateSystem->setPixmap(picture);
}

// ---------------------------------------------------------------- re-calibration

void RoomCalibrationDialog::on_checkBox_recal_stateChanged(int state)
{
    update_comboboxes();
    onValuesChanged();
    if (state == Qt::Checked) {
        // On VELOQUBE models the table stays hidden but is still refreshed. setFixedCameras
        // ignores it there anyway.
        if (!isVeloqube()) {
            line_staticCameras->show();
            label_staticCameras->show();
            tableStaticCameras->show();
        }
        updateTableStaticCameras();
    } else {
        line_staticCameras->hide();
        label_staticCameras->hide();
        tableStaticCameras->hide();
    }
}

void RoomCalibrationDialog::setupTableStaticCameras()
{
    // The columns are camera (with a check box), status, model and serial. Items cannot be
    // selected or edited, so only the check box changes.
    tableStaticCameras->setColumnCount(4);
    tableStaticCameras->setHorizontalHeaderLabels({tr("Camera"), tr("Status"), tr("Model"), tr("Serial")});
    tableStaticCameras->verticalHeader()->hide();
    tableStaticCameras->horizontalHeader()->setSectionsClickable(false);
    tableStaticCameras->horizontalHeader()->setStretchLastSection(true);
    tableStaticCameras->setSelectionMode(QAbstractItemView::NoSelection);
    tableStaticCameras->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void RoomCalibrationDialog::updateTableStaticCameras()
{
    // Filling the table fires cellChanged; the cleared flag keeps the slot from reading half-built
    // rows.
    tableReady = false;
    int n = 0;
    if (ioManager->get_par_i(&n, "camera number_of_cameras") != 0)
        n = 0;
    // A failed read gives 0 rows. The count is clamped to 999, the highest number the camera text
    // format is read back with in setFixedCameras.
    n = qBound(0, n, 999);
    tableStaticCameras->clearContents();
    tableStaticCameras->setRowCount(n);
    for (int i = 1; i <= n; ++i) {
        char reply[IOManager::kReplySize];
        reply[0] = '\0';
        QString model;
        QString serial;
        QString description;
        if (ioManager->execute_cmd(reply, "orvena2 get camera camera c%02d", i) == 0) {
            // Word 5 of the reply is the model and word 6 is the serial. A reply that does not
            // match leaves both empty, and the row still appears.
            model = roomcaltext::replyWord(reply, "orvena2 set camera camera", 5);
            serial = roomcaltext::replyWord(reply, "orvena2 set camera camera", 6);
        }
        // The model word goes back into a command: one printable word only.
        static const QRegularExpression printableWord(QStringLiteral("^[\\x21-\\x7e]+$"));
        if (printableWord.match(model).hasMatch() && !model.contains(QLatin1Char('"'))) {
            const QByteArray modelWord = controllerBytes(model);
            reply[0] = '\0';
            if (ioManager->execute_cmd(reply, "orvena2 get camera model_desc %s", modelWord.constData()) == 0)
                description = roomcaltext::replyWord(reply, "orvena2 set camera model_desc", 5)
                                  .remove(QLatin1Char('"'));
        }
        bool fixed = false;
        // A failed read counts the camera as moved. The reference flag is read only from protocol
        // 1.18 on, and a failed read counts as having a reference.
        if (ioManager->get_par_yn(&fixed, "roomcal fixed_camera c%02d", i) != 0)
            fixed = false;
        bool reference = true;
        if (protocolAtLeast(1, 18) && ioManager->get_par_yn(&reference, "roomcal has_reference c%02d", i) != 0)
            reference = true;

        auto *camera = new QTableWidgetItem(QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')));
        camera->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        camera->setCheckState(fixed ? Qt::Checked : Qt::Unchecked);
        auto *status = new QTableWidgetItem(fixed ? tr("static") : tr("moved"));
        auto *modelItem = new QTableWidgetItem(description);
        auto *serialItem = new QTableWidgetItem(serial);
        for (QTableWidgetItem *item : {status, modelItem, serialItem}) {
            item->setFlags(Qt::ItemIsEnabled);
            item->setTextAlignment(Qt::AlignCenter);
        }
        // A camera without a reference gets no item flags at all, so it is greyed out and cannot
        // be checked as static.
        if (!reference)
            for (QTableWidgetItem *item : {camera, status, modelItem, serialItem})
                item->setFlags(Qt::NoItemFlags);
        tableStaticCameras->setItem(i - 1, 0, camera);
        tableStaticCameras->setItem(i - 1, 1, status);
        tableStaticCameras->setItem(i - 1, 2, modelItem);
        tableStaticCameras->setItem(i - 1, 3, serialItem);
    }
    tableStaticCameras->resizeRowsToContents();
    const int columns = tableStaticCameras->columnCount();
    // The last column is left out because it stretches to fill the rest.
    for (int c = 0; c + 1 < columns; ++c)
        tableStaticCameras->setColumnWidth(c, kStaticTableWidth / columns);
    tableReady = true;
}

void RoomCalibrationDialog::on_tableStaticCameras_cellChanged(int row, int column)
{
    // Only changes to the check column matter, and only after the table is complete.
    if (!tableReady || column != 0)
        return;
    QTableWidgetItem *camera = tableStaticCameras->item(row, 0);
    QTableWidgetItem *status = tableStaticCameras->item(row, 1);
    if (!camera || !status)
        return;
    status->setText(camera->checkState() == Qt::Checked ? tr("static") : tr("moved"));
}

int RoomCalibrationDialog::get_min_num_fixed_camera()
{
    // Before protocol 1.9, or when the read fails, at least 2 static cameras are needed.
    if (!protocolAtLeast(1, 9))
        return 2;
    int min = 2;
    if (ioManager->get_par_i(&min, "roomcal fixed_camera_min_number") != 0) {
        sendEvent("Error: Cannot get information of minimum number of fixed camera");
        min = 2;
    }
    return min;
}

bool RoomCalibrationDialog::MinFixedCameraAreStatic(int min)
{
    // VELOQUBE models always pass, because setFixedCameras fixes their cameras itself.
    if (isVeloqube())
        return true;
    int checked = 0;
    for (int row = 0; row < tableStaticCameras->rowCount(); ++row) {
        QTableWidgetItem *camera = tableStaticCameras->item(row, 0);
        if (camera && camera->checkState() == Qt::Checked)
            ++checked;
    }
    // With a minimum of 2 and only one checked row out of three, this returns false.
    return checked >= min;
}

void RoomCalibrationDialog::setFixedCameras()
{
    if (isVeloqube()) {
        // On VELOQUBE models, cameras c01 and c02 are always set fixed, whatever the table shows.
        for (int camera = 1; camera <= 2; ++camera)
            if (ioManager->set_par("roomcal fixed_camera c%02d yes", camera) != 0)
                sendEvent("Error: Cannot set fixed camera for room recalibration");
        return;
    }
    for (int row = 0; row < tableStaticCameras->rowCount(); ++row) {
        QTableWidgetItem *camera = tableStaticCameras->item(row, 0);
        if (!camera)
            continue;
        bool ok = false;
        // The number is read back from the row's text: "c07" gives 7. Rows whose text does not
        // give a number from 1 to 999 are skipped.
        const int number = camera->text().mid(1).toInt(&ok);
        if (!ok || number < 1 || number > 999)
            continue;
        char reply[IOManager::kReplySize];
        ioManager->execute_cmd(reply, "orvena2 set roomcal fixed_camera c%02d %s", number,
                               camera->checkState() == Qt::Checked ? "yes" : "no");
    }
}

void RoomCalibrationDialog::onShowDlg()
{
    // The table is refreshed only when re-calibration is both checked and allowed, so its contents
    // match the current opening.
    onValuesChanged();
    if (checkBox_recal->isEnabled() && checkBox_recal->isChecked())
        updateTableStaticCameras();
}

// ---------------------------------------------------------------- duration, details, errors

void RoomCalibrationDialog::update_doubleSpinBox_duration()
{
    double duration = kDefaultDuration;
    // Before protocol 0.12 the duration is not read and the default stays. A failed read logs an
    // event and also falls back to the default.
    if (protocolAtLeast(0, 12) && ioManager->get_par_d(&duration, "roomcal duration") != 0) {
        sendEvent("Error: Cannot get information room calibration duration");
        duration = kDefaultDuration;
    }
    doubleSpinBox_duration->setValue(duration);
}

void RoomCalibrationDialog::on_pushButton_durationDefault_clicked()
{
    doubleSpinBox_duration->setValue(kDefaultDuration);
}

void RoomCalibrationDialog::on_doubleSpinBox_duration_valueChanged(double value)
{
    Q_UNUSED(value);
    // Any change to the duration may show or hide the warning, since it compares against the
    // default.
    update_label_error(true);
}

void RoomCalibrationDialog::update_label_error(bool trackingAvailable)
{
    // The label is hidden only when tracking is available and the duration equals the default
    // exactly. Otherwise it shows one of two warnings, and missing tracking takes precedence.
    if (trackingAvailable && doubleSpinBox_duration->value() == kDefaultDuration) {
        label_error->clear();
        label_error->hide();
        return;
    }
    if (trackingAvailable)
        label_error->setText(tr("<font color=red>Room calibration duration differs from the default of %1 s!</font>")
                                 .arg(kDefaultDuration));
    else
        label_error->setText(tr("<b><font color=red>Tracking is not available!</font></b>"));
    label_error->show();
}

void RoomCalibrationDialog::showDetails(bool show)
{
    // The duration row and the last-calibration date are shown or hidden together.
    for (QWidget *w : {static_cast<QWidget *>(label_duration), static_cast<QWidget *>(doubleSpinBox_duration),
                       static_cast<QWidget *>(pushButton_durationDefault),
                       static_cast<QWidget *>(label_duration_empty), static_cast<QWidget *>(label_lastRoomcal)})
        w->setVisible(show);
    pushButton_details->setText(show ? QStringLiteral("Hide &details") : QStringLiteral("Show &details"));
}

void RoomCalibrationDialog::on_pushButton_details_clicked()
{
    // The next state comes from the button's own text, compared in lower case, so that text is the
    // only record of whether the details are open.
    showDetails(pushButton_details->text().toLower() == QLatin1String("show &details"));
}

void RoomCalibrationDialog::enableDialog(bool on)
{
    update_label_error(on);
    label_7->setEnabled(on);
    // Under a lock the inputs stay disabled, but their labels still follow the state passed in.
    if (!configLocked)
        for (QWidget *w : {static_cast<QWidget *>(dsb_wand), static_cast<QWidget *>(cb_calibrationSet),
                           static_cast<QWidget *>(cb_coordinateType), static_cast<QWidget *>(cb_markerQuality),
                           static_cast<QWidget *>(checkBox_recal)})
            w->setEnabled(on);
    for (QWidget *w : {static_cast<QWidget *>(label_3), static_cast<QWidget *>(label_4),
                       static_cast<QWidget *>(dsb_a), static_cast<QWidget *>(label_5), static_cast<QWidget *>(dsb_b),
                       static_cast<QWidget *>(label_6), static_cast<QWidget *>(dsb_c), static_cast<QWidget *>(label_2),
                       static_cast<QWidget *>(label_8), static_cast<QWidget *>(pushButton_details)})
        w->setEnabled(on);
    if (!configLocked) {
        pb_calibrate->setEnabled(on);
        // Holding the button here keeps onValuesChanged from enabling it while the dialog is
        // disabled.
        calibrateHeldFlag = !on;
    }
    if (protocolAtLeast(0, 12)) {
        label_duration->setEnabled(on);
        if (!configLocked) {
            doubleSpinBox_duration->setEnabled(on);
            pushButton_durationDefault->setEnabled(on);
        }
    } else {
        label_duration->setEnabled(false);
        doubleSpinBox_duration->setEnabled(false);
        pushButton_durationDefault->setEnabled(false);
    }
    label_lastRoomcal->setEnabled(on);
}

// ---------------------------------------------------------------- last calibration

void RoomCalibrationDialog::update_label_lastRoomcal()
{
    QString date = QStringLiteral("none");
    // Before protocol 1.11 no date is read. Single quotes are removed, and "none" or the epoch in
    // either form shows a dash.
    if (protocolAtLeast(1, 11))
        date = getText("roomcal last_date", QStringLiteral("none"));
    date.remove(QLatin1Char('\''));
    if (date == QLatin1String("none") || date == QLatin1String("1970-01-01 00:00:00")
        || date == QLatin1String("1970-01-01T00:00:00")) {
        label_lastRoomcal->setText(QStringLiteral("Date and time of the last room calibration: -"));
        return;
    }
    formateToIso8601(date);
    label_lastRoomcal->setText(QStringLiteral("Date and time of the last room calibration: %1").arg(date));
}

void RoomCalibrationDialog::formateToIso8601(QString &text)
{
    // The space between date and time becomes 'T', the ISO 8601 separator.
    text.replace(QLatin1Char(' '), QLatin1Char('T'));
}

// ---------------------------------------------------------------- transfer

void RoomCalibrationDialog::on_pushButton_advanced_clicked()
{
    try_stop_tracking();
    {
        // The transfer dialog runs inside this block and is destroyed before tracking is
        // restarted.
        RoomcalPortDlg transfer(parentWidget_, ioManager);
        transfer.update_and_exec();
    }
    try_start_tracking();
}

// ---------------------------------------------------------------- log

void RoomCalibrationDialog::writeToFile(const QString &text)
{
    // Appends to a relative file name, resolved by CalibrationLog::append.
    CalibrationLog::append(QString::fromLatin1(logFileName), text);
}
