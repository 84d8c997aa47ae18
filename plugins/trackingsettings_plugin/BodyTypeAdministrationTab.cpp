/*
 * Keeps a per-type cache of body data read through the IOManager: count, description, target
 * library, activity, calibration, inertial sensor, hand-eye state and filter6d preset. It draws
 * that cache into a table and a spin box registered for each type. Table clicks, double-clicks and
 * name edits are turned into a current selection (type and row) and into calls such as
 * setBodyActive, deleteBody, resetBody, setBodyDescription and setNumberOfBodies. registerBodyType
 * must come first, because registerSpinBox and registerTableWidget do nothing for a type that is
 * not registered. After that, updateBodyTypesInfo or update_tab refreshes the cache and redraws
 * the widgets. The rebuilding and nameEditPending flags keep redraws from being sent back as
 * edits.
 */
#include "BodyTypeAdministrationTab.h"

#include "BackendVersions.h"
#include "CommandText.h"
#include "ControllerNumber.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "FilterDialog.h"
#include "IOManager.h"

#include <QAbstractItemDelegate>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>

#include <cstring>

namespace {
constexpr int kBuf = 256;   // replies are at most 200 bytes

// Strips every double quote after conversion, so a reply written as a quoted name becomes the bare
// name.
QString unquoted(const char *text)
{
    return controllerText(text).remove(QLatin1Char('"'));
}
} // namespace

BodyTypeAdministrationTab::BodyTypeAdministrationTab(IOManager *iom, BackendVersions *versions, QString name,
                                                     QWidget *parent)
    : QWidget(parent), ioManager(iom), backendVersions(versions), tabName(std::move(name))
{
    // Red, yellow and green mark calibration state; the other two icons are drawn on the delete
    // and reset action cells.
    greenIcon = QIcon(QStringLiteral(":/green.png"));
    redIcon = QIcon(QStringLiteral(":/red.png"));
    yellowIcon = QIcon(QStringLiteral(":/yellow.png"));
    deleteIcon = QIcon(QStringLiteral(":/118.png"));
    resetIcon = QIcon(QStringLiteral(":/48.png"));
}

BodyTypeAdministrationTab::~BodyTypeAdministrationTab() = default;

// E.g. protocol 1.11 fails atLeast(1, 12), so the versioned queries below are skipped and not
// reported as errors.
bool BodyTypeAdministrationTab::atLeast(int major, int minor) const
{
    if (!backendVersions)
        return false;
    const VersionInfo &v = backendVersions->protocol_version;
    return v.major > major || (v.major == major && v.minor >= minor);
}

void BodyTypeAdministrationTab::reportError(const QString &text) const
{
    sendEventLine(ioManager, text);
}

bool BodyTypeAdministrationTab::askYesNo(const QString &text)
{
    return QMessageBox::warning(this, tr("Warning"), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void BodyTypeAdministrationTab::warn(const QString &text)
{
    QMessageBox::warning(this, tr("Warning"), text, QMessageBox::Ok);
}

// Linear search on the exact type name. Callers look the record up again after calls that can
// reach other code, as updateBodyTypeInfo and updateTableWidget do.
AdminBodyType *BodyTypeAdministrationTab::typeRecord(const QString &type)
{
    for (auto &entry : bodyTypes)
        if (entry.first == type)
            return &entry.second;
    return nullptr;
}

const AdminBodyType *BodyTypeAdministrationTab::typeRecord(const QString &type) const
{
    for (const auto &entry : bodyTypes)
        if (entry.first == type)
            return &entry.second;
    return nullptr;
}

// Guards every per-body getter: an unknown type, or index -1 for no selection, gives false.
bool BodyTypeAdministrationTab::inRange(const QString &type, int index) const
{
    const AdminBodyType *t = typeRecord(type);
    return t && index >= 0 && index < t->bodies.size();
}

// The first registered type whose table or spin box is the object wins; an empty result makes the
// signal handlers ignore the signal.
QString BodyTypeAdministrationTab::typeOfTable(const QObject *object) const
{
    for (const auto &entry : bodyTypes)
        if (object && (entry.second.tableWidget == object || entry.second.spinBox == object))
            return entry.first;
    return QString();
}

// Takes the third space-separated word and removes single quotes, e.g. "a b 'dev1'" gives dev1;
// with fewer than three words the result is empty.
QString BodyTypeAdministrationTab::deviceWord(const QString &inertialSensor)
{
    return inertialSensor.split(QLatin1Char(' ')).value(2).remove(QLatin1Char('\''));
}

// ---- cache queries

int BodyTypeAdministrationTab::getNumberOfBodies(const QString &type) const
{
    const AdminBodyType *t = typeRecord(type);
    return t ? t->bodies.size() : 0;
}

int BodyTypeAdministrationTab::getNumberOfCalibratedBodies(const QString &type) const
{
    const AdminBodyType *t = typeRecord(type);
    int n = 0;
    if (t)
        for (const AdminBody &b : t->bodies)
            n += b.calibrated ? 1 : 0;
    return n;
}

int BodyTypeAdministrationTab::getNumberOfInertialSensors(const QString &type) const
{
    const AdminBodyType *t = typeRecord(type);
    return t ? t->numberOfInertialSensors : 0;
}

bool BodyTypeAdministrationTab::getBodyTypeFilter6dAvailable(const QString &type) const
{
    const AdminBodyType *t = typeRecord(type);
    return t && t->filter6dAvailable;
}

QString BodyTypeAdministrationTab::getBodyTypeDescription(const QString &type) const
{
    const AdminBodyType *t = typeRecord(type);
    return t ? t->typeDescription : QString();
}

// Each expansion defines a getter that returns the cached field, or the given empty value when the
// type or index is out of range; e.g. isBodyActive("standard", 5) with three cached bodies is
// false.
#define BODY_FIELD(name, field, empty)                                                                         \
    auto BodyTypeAdministrationTab::name(const QString &type, int index) const->decltype(AdminBody::field)    \
    {                                                                                                          \
        return inRange(type, index) ? typeRecord(type)->bodies.at(index).field : empty;                        \
    }
BODY_FIELD(isBodyActive, active, false)
BODY_FIELD(isBodyCalibrated, calibrated, false)
BODY_FIELD(isBodyRecalibrated, recalibrated, false)
BODY_FIELD(hasBodyHandEye, handEyeCalibrated, false)
BODY_FIELD(getBodyDescription, description, QString())
BODY_FIELD(getBodyTargetlibName, targetlibName, QString())
BODY_FIELD(getBodyInertialSensor, inertialSensor, QString())
BODY_FIELD(getBodyCalibrationStatus, calibrationStatus, QString())
BODY_FIELD(getBodyFilter6dPreset, filterPreset, QString())
#undef BODY_FIELD

bool BodyTypeAdministrationTab::isBodyTypeRegistered(const QString &type) const
{
    return typeRecord(type) != nullptr;
}

// ---- virtual defaults

QString BodyTypeAdministrationTab::getTabTitle()
{
    return QString();
}

void BodyTypeAdministrationTab::ON_activeConfigurationChanged() {}

// By default cells of custom columns stay blank.
void BodyTypeAdministrationTab::updateTableWidgetCell(QString, int, int, QTableWidgetItem *) {}

// ---- registration

void BodyTypeAdministrationTab::registerBodyType(QString type)
{
    // A fresh record is built, so re-registering a known type replaces its whole record and drops
    // its bodies, spin box, table and columns.
    AdminBodyType record;
    char value[kBuf] = {0};
    const QByteArray t = controllerBytes(type);
    // The description is read from 0.3 and filter6d availability from 1.12; on a failed read the
    // error is reported and the field keeps its default.
    if (atLeast(0, 3)) {
        if (ioManager->get_par(value, "body type_desc %s", t.constData()) == 0)
            record.typeDescription = unquoted(value);
        else
            reportError(QStringLiteral("Error: Unable to get description of bodytype %1").arg(type));
    }
    if (atLeast(1, 12)) {
        std::memset(value, 0, sizeof value);
        if (ioManager->get_par(value, "filter6d available %s", t.constData()) == 0)
            record.filter6dAvailable = qstrcmp(value, "yes") == 0;
        else
            reportError(QStringLiteral("Error: Unable to get availability of filter6d for bodytype %1").arg(type));
    }
    if (AdminBodyType *existing = typeRecord(type))
        *existing = record;
    else
        bodyTypes.append(qMakePair(type, record));
}

// An unregistered type or a null box is ignored; UniqueConnection keeps a second registration from
// delivering value changes twice.
void BodyTypeAdministrationTab::registerSpinBox(QString type, QSpinBox *spinBox)
{
    AdminBodyType *t = typeRecord(type);
    if (!t || !spinBox)
        return;
    t->spinBox = spinBox;
    connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &BodyTypeAdministrationTab::ON_spinBox_valueChanged, Qt::UniqueConnection);
}

// columns maps each table column to its kind; idPattern gets its "%1" replaced by the 1-based row
// number when the table is drawn.
void BodyTypeAdministrationTab::registerTableWidget(QString type, QTableWidget *table, QVector<COLUMN_TYPE> columns,
                                                    QString idPattern)
{
    AdminBodyType *t = typeRecord(type);
    if (!t || !table)
        return;
    t->tableWidget = table;
    t->columns = columns;
    t->idPattern = idPattern;
    connect(table, &QTableWidget::itemChanged, this, &BodyTypeAdministrationTab::ON_tableWidget_itemChanged,
            Qt::UniqueConnection);
    connect(table, &QTableWidget::cellClicked, this, &BodyTypeAdministrationTab::ON_tableWidget_cellClicked,
            Qt::UniqueConnection);
    connect(table, &QTableWidget::cellDoubleClicked, this,
            &BodyTypeAdministrationTab::ON_tableWidget_cellDoubleClicked, Qt::UniqueConnection);
    connect(table, &QTableWidget::currentItemChanged, this,
            &BodyTypeAdministrationTab::ON_tableWidget_currentItemChanged, Qt::UniqueConnection);
    // A name edit closed without a commit must not leave the next item change
    // of the table taken for a name.
    for (int c = 0; c < columns.size(); ++c)
        if (columns.at(c) == COLUMN_NAME && table->itemDelegateForColumn(c))
            connect(table->itemDelegateForColumn(c), &QAbstractItemDelegate::closeEditor, this,
                    &BodyTypeAdministrationTab::ON_tableWidget_editorClosed, Qt::UniqueConnection);
}

// ---- reading

void BodyTypeAdministrationTab::updateBodyTypesInfo()
{
    // The loop runs over a copy, so changes made to bodyTypes by the per-type updates do not
    // disturb it; unnamed types are skipped.
    const auto types = bodyTypes;
    for (const auto &entry : types) {
        if (entry.first.isEmpty())
            continue;
        updateBodyTypeInfo(entry.first);
        updateNumberOfInertialSensors(entry.first);
        updateTableWidget(entry.first);
    }
}

void BodyTypeAdministrationTab::updateBodyTypeInfo(QString type)
{
    AdminBodyType *t = typeRecord(type);
    if (!t)
        return;
    int count = 0;
    // Below protocol 0.3 no count is asked for, so the count stays 0 and every cached body is
    // dropped; a failed read is reported and treated the same way.
    if (atLeast(0, 3) && ioManager->get_par_i(&count, "body number_of_bodies %s", controllerBytes(type).constData()) != 0) {
        reportError(QStringLiteral("Error: Unable to get number of %1 bodies").arg(type));
        count = 0;
    }
    count = qBound(0, count, 99);   // a body number has two digits
    // Surplus bodies are cut from the end and missing ones added as defaults, then every body is
    // read again.
    while (t->bodies.size() > count)
        t->bodies.removeLast();
    while (t->bodies.size() < count)
        t->bodies.append(AdminBody());
    updateBodyTypeSpinBox(type, false);
    t = typeRecord(type);
    for (int i = 0; t && i < t->bodies.size(); ++i)
        updateBodyInfo(type, i);
    updateNumberOfInertialSensors(type);
}

void BodyTypeAdministrationTab::updateBodyInfo(QString type, int index)
{
    if (!inRange(type, index))
        return;
    // A fresh body is filled, so any field whose query is skipped or fails keeps its default.
    AdminBody body;
    const QByteArray t = controllerBytes(type);
    const int n = index + 1;
    const QString num = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    char value[kBuf];
    // Clears the buffer, skips quietly when the protocol is too old, and reports failures with the
    // type and two-digit number (index 0 gives b01).
    auto query = [&](const char *format, int from1, int from2, const QString &failure) -> bool {
        std::memset(value, 0, sizeof value);
        if (!atLeast(from1, from2))
            return false;
        if (ioManager->get_par(value, format, t.constData(), n) == 0)
            return true;
        reportError(failure.arg(type, num));
        return false;
    };
    if (query("body desc %s b%02d", 0, 16, QStringLiteral("Error: Unable to get description of body %1 b%2 ")))
        body.description = unquoted(value);
    // A reply of "none" means no target library and leaves the name empty.
    if (query("body targetlib_name %s b%02d", 1, 11, QStringLiteral("Error: Unable to get targetlib name of body %1 b%2"))
        && qstrcmp(value, "none") != 0)
        body.targetlibName = controllerText(value);
    if (query("body active %s b%02d", 1, 11, QStringLiteral("Error: Unable to get activeness of body %1 b%2")))
        body.active = qstrcmp(value, "yes") == 0;
    if (query("body calibrated %s b%02d", 0, 3, QStringLiteral("Error: Unable to get calibration state of body %1 b%2")))
        body.calibrated = qstrcmp(value, "yes") == 0;
    if (query("body recalibrated %s b%02d", 1, 11,
              QStringLiteral("Error: Unable to get recalibrated state of body %1 b%2")))
        body.recalibrated = qstrcmp(value, "yes") == 0;
    // An inertial sensor counts only when the reply is neither "none" nor empty; its hand-eye
    // state is asked for only when the sensor text passes isSafeWord, and a "none" reply means no
    // hand-eye calibration.
    if (query("body inertial_sensor %s b%02d", 1, 12, QStringLiteral("Error: Unable to get inertial sensor of body %1 b%2"))
        && qstrcmp(value, "none") != 0 && value[0] != '\0') {
        body.inertialSensor = controllerText(value);
        char handeye[kBuf] = {0};
        // The sensor text goes back into a command only when it is a plain word list.
        if (CommandText::isSafeWord(QByteArray(value))
            && ioManager->get_par(handeye, "inertial sensor_handeye %s", value) == 0)
            body.handEyeCalibrated = qstrcmp(handeye, "none") != 0;
        else
            reportError(QStringLiteral("Error: Unable to get handeye status of sensor %1").arg(body.inertialSensor));
    }
    // E.g. calibrated with a sensor and hand-eye gives "Full"; calibrated without a sensor, with a
    // target library name and recalibrated, gives "Target Library, re-calibrated".
    if (!body.calibrated)
        body.calibrationStatus = QStringLiteral("not calibrated");
    else if (!body.inertialSensor.isEmpty())
        body.calibrationStatus = body.handEyeCalibrated ? QStringLiteral("Full") : QStringLiteral("Optical");
    else {
        body.calibrationStatus =
            body.targetlibName.isEmpty() ? QStringLiteral("Custom") : QStringLiteral("Target Library");
        if (body.recalibrated)
            body.calibrationStatus += QStringLiteral(", re-calibrated");
    }
    // The range is checked again before the write, so the store never goes past the current body
    // list.
    if (!inRange(type, index))
        return;
    typeRecord(type)->bodies[index] = body;
    updateBodyFilter6dPreset(type, index);
}

// The preset text is cleared first. It stays empty when the type has no filter6d, the body is not
// calibrated, or a read fails, and it becomes "not active" when the filter is off.
void BodyTypeAdministrationTab::updateBodyFilter6dPreset(QString type, int index)
{
    AdminBodyType *t = typeRecord(type);
    if (!t || !t->filter6dAvailable || !inRange(type, index))
        return;
    AdminBody &body = t->bodies[index];
    body.filterPreset.clear();
    if (!body.calibrated)
        return;
    const QByteArray tp = controllerBytes(type);
    const int n = index + 1;
    char id[kBuf] = {0};
    char desc[kBuf] = {0};
    if (ioManager->get_par(id, "body filter6d_enabled %s b%.2d", tp.constData(), n) != 0)
        return;
    if (qstrcmp(id, "yes") != 0) {
        body.filterPreset = QStringLiteral("not active");
        return;
    }
    std::memset(id, 0, sizeof id);
    if (ioManager->get_par(id, "body filter6d_preset %s b%.2d", tp.constData(), n) != 0)
        return;
    const QByteArray preset(id);
    if (!CommandText::isSafeWord(preset))
        return;
    // A custom preset has both markers in its name. E.g. a prediction of 0.025 s gives 25 ms: a
    // hybrid preset shows "25ms/mode", another shows strength 0.5 as "0.50/25ms/mode".
    if (preset.contains("preset6d_") && preset.contains("_custom")) {
        double prediction = 0;
        if (ioManager->get_par_d(&prediction, "body filter6d_prediction %s b%.2d", tp.constData(), n) != 0)
            prediction = 0;
        // NaN as an unreadable prediction (0 ms).
        const int ms = controllerInt(prediction * 1000.0, -1000000, 1000000, 0);
        std::memset(id, 0, sizeof id);
        ioManager->get_par(id, "body filter6d_mode %s b%.2d", tp.constData(), n);
        std::memset(desc, 0, sizeof desc);
        // The mode id goes into the next command only if it is a safe word; otherwise the mode
        // text stays empty.
        if (CommandText::isSafeWord(QByteArray(id)))
            ioManager->get_par(desc, "filter6d mode_desc %s", id);
        const QString mode = unquoted(desc);
        if (preset.contains("hybrid")) {
            body.filterPreset = QStringLiteral("%1ms/%2").arg(ms).arg(mode);
        } else {
            double strength = 0;
            if (ioManager->get_par_d(&strength, "body filter6d_strength %s b%.2d", tp.constData(), n) != 0)
                strength = 0;
            body.filterPreset = QStringLiteral("%1/%2ms/%3").arg(strength, 0, 'f', 2).arg(ms).arg(mode);
        }
    } else {
        // Built-in presets show the Controller's description of the preset.
        std::memset(desc, 0, sizeof desc);
        if (ioManager->get_par(desc, "filter6d preset_desc %s", preset.constData()) == 0)
            body.filterPreset = unquoted(desc);
    }
}

// Counts the cached bodies with a non-empty inertial sensor text.
void BodyTypeAdministrationTab::updateNumberOfInertialSensors(QString type)
{
    AdminBodyType *t = typeRecord(type);
    if (!t)
        return;
    int n = 0;
    for (const AdminBody &b : t->bodies)
        n += b.inertialSensor.isEmpty() ? 0 : 1;
    t->numberOfInertialSensors = n;
}

void BodyTypeAdministrationTab::updateBodyTypeSpinBox(QString type, bool /*blockSignal*/)
{
    AdminBodyType *t = typeRecord(type);
    if (!t || !t->spinBox)
        return;
    QSpinBox *box = t->spinBox;
    const int count = t->bodies.size();
    // Showing the count is no change of the operator's, so it never reaches the
    // Controller: a clamp would delete bodies. A maximum that failed or fell
    // below the bodies there are still leaves room for them.
    const QSignalBlocker blocker(box);
    box->setMinimum(0);
    // E.g. with a reported limit of 10 and 12 cached bodies the maximum becomes 12, so setValue is
    // not clamped.
    box->setMaximum(qMax(orvena2_getMaxNumberOfBodies(type), count));
    box->setValue(count);
}

void BodyTypeAdministrationTab::updateTableWidget(QString type)
{
    AdminBodyType *t = typeRecord(type);
    if (!t)
        return;
    // Reset of sensor bodies is offered only from protocol 1.12, when inertial tracking is
    // available and the warmup reply was read and is not "yes".
    bool inertialReady = false;
    if (atLeast(1, 12)) {
        char value[kBuf] = {0};
        if (ioManager->get_par_is_yes("inertial available")) {
            inertialReady = ioManager->get_par(value, "inertial warmup") == 0 && qstrcmp(value, "yes") != 0;
        }
    }
    t = typeRecord(type);
    // A call made while a rebuild is running returns at once.
    if (!t || !t->tableWidget || rebuilding)
        return;
    QTableWidget *table = t->tableWidget;
    // Rebuilding sends no description and starts no second rebuild.
    rebuilding = true;
    const QSignalBlocker blocker(table);
    // The body list, columns and pattern are copied, so the drawing works on a fixed snapshot.
    const QList<AdminBody> bodies = t->bodies;
    const QVector<COLUMN_TYPE> columns = t->columns;
    const QString idPattern = t->idPattern;
    const QSize iconSize = greenIcon.availableSizes().value(0, QSize(16, 16));
    table->setRowCount(bodies.size());
    for (int row = 0; row < bodies.size(); ++row) {
        const AdminBody &b = bodies.at(row);
        // Columns beyond the registered kinds count as custom and are filled by
        // updateTableWidgetCell.
        for (int column = 0; column < table->columnCount(); ++column) {
            auto *item = new QTableWidgetItem(QString());
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            const COLUMN_TYPE kind = columns.value(column, COLUMN_CUSTOM);
            switch (kind) {
            case COLUMN_ID:
                // E.g. the pattern "Body %1" gives "Body 3" in row 2.
                item->setText(QString(idPattern).replace(QLatin1String("%1"), QString::number(row + 1)));
                break;
            case COLUMN_ACTIVE:
                // Only calibrated bodies get a checkbox; other rows leave the cell without a check
                // state.
                if (b.calibrated) {
                    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
                    item->setCheckState(b.active ? Qt::Checked : Qt::Unchecked);
                }
                break;
            case COLUMN_NAME:
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
                item->setText(b.description);
                break;
            case COLUMN_CALIBRATION:
                item->setText(b.calibrationStatus);
                item->setFlags(Qt::ItemIsEnabled);
                // Red with a disabled look means not calibrated, yellow means a sensor without
                // hand-eye, and green covers the rest.
                if (!b.calibrated)
                    item->setIcon(QIcon(redIcon.pixmap(iconSize, QIcon::Disabled)));
                else if (!b.inertialSensor.isEmpty() && !b.handEyeCalibrated)
                    item->setIcon(yellowIcon);
                else
                    item->setIcon(greenIcon);
                break;
            case COLUMN_FILTER:
                item->setText(b.filterPreset);
                break;
            case COLUMN_DELETE:
                // kActionRole 1 marks the action as available; the click handler acts only on that
                // value.
                if (b.calibrated || !b.inertialSensor.isEmpty()) {
                    item->setIcon(deleteIcon);
                    item->setData(kActionRole, 1);
                } else {
                    item->setIcon(QIcon(deleteIcon.pixmap(deleteIcon.availableSizes().value(0, iconSize),
                                                          QIcon::Disabled)));
                    item->setData(kActionRole, 0);
                }
                break;
            case COLUMN_RESET:
                // Reset is offered for a recalibrated target-library body, or for a sensor body
                // when inertial tracking is ready.
                if ((!b.targetlibName.isEmpty() && b.recalibrated) || (!b.inertialSensor.isEmpty() && inertialReady)) {
                    item->setIcon(resetIcon);
                    item->setData(kActionRole, 1);
                } else {
                    item->setIcon(QIcon(resetIcon.pixmap(resetIcon.availableSizes().value(0, iconSize),
                                                         QIcon::Disabled)));
                    item->setData(kActionRole, 0);
                }
                break;
            default:
                updateTableWidgetCell(type, row, column, item);
                break;
            }
            table->setItem(row, column, item);
        }
    }
    rebuilding = false;
}

void BodyTypeAdministrationTab::enableDialog(bool enabled)
{
    // Only direct child widgets are switched; their own children follow through Qt's enabled
    // state.
    for (QObject *child : children())
        if (auto *w = qobject_cast<QWidget *>(child))
            w->setEnabled(enabled);
}

// Each step in the chain is reported and gives false on failure. The sensor text must pass
// isSafeWord before it is placed in the presence query.
bool BodyTypeAdministrationTab::is_hybridbodycalibration_available(QString type, int index)
{
    if (index < 0 || type.isEmpty())
        return false;
    bool available = false;
    if (ioManager->get_par_yn(&available, "inertial available") != 0) {
        reportError(QStringLiteral("Error: Unable to get info inertial tracking available"));
        return false;
    }
    if (!available)
        return false;
    char sensor[kBuf] = {0};
    if (ioManager->get_par(sensor, "body inertial_sensor %s b%02d", controllerBytes(type).constData(), index + 1) != 0) {
        reportError(QStringLiteral("Error: Unable to get info inertial sensor of body"));
        return false;
    }
    if (qstrcmp(sensor, "none") == 0 || sensor[0] == '\0' || !CommandText::isSafeWord(QByteArray(sensor)))
        return false;
    bool present = false;
    if (ioManager->get_par_yn(&present, "inertial sensor_present %s", sensor) != 0) {
        reportError(QStringLiteral("Error: Unable to get info inertial sensor is present"));
        return false;
    }
    return present;
}

// ---- enable rules

bool BodyTypeAdministrationTab::is_bodycal_possible()
{
    // An index of -1 means no body is selected.
    return !configLocked && currentBodyIndex != -1;
}

bool BodyTypeAdministrationTab::is_bodyadjustment_possible()
{
    return !configLocked && isBodyCalibrated(currentBodyType, currentBodyIndex);
}

bool BodyTypeAdministrationTab::is_hybridbodycalibration_possible()
{
    if (configLocked)
        return false;
    // The cached checks run first, so the Controller queries in is_hybridbodycalibration_available
    // happen only when they pass.
    return isBodyActive(currentBodyType, currentBodyIndex) && isBodyCalibrated(currentBodyType, currentBodyIndex)
           && !getBodyInertialSensor(currentBodyType, currentBodyIndex).isEmpty()
           && is_hybridbodycalibration_available(currentBodyType, currentBodyIndex);
}

bool BodyTypeAdministrationTab::is_filter6d_possible()
{
    if (configLocked || bodyTypes.isEmpty())
        return false;
    // Availability and counts come from the first registered type, while the calibration check
    // uses the current selection, which may belong to another type.
    const QString primary = bodyTypes.first().first;
    return getBodyTypeFilter6dAvailable(primary) && getNumberOfBodies(primary) > 0
           && getNumberOfCalibratedBodies(primary) > 0 && isBodyCalibrated(currentBodyType, currentBodyIndex);
}

void BodyTypeAdministrationTab::update_tab()
{
    // The tab is enabled first, then the cache and tables are refreshed, then the view, and the
    // current selection is emitted last.
    enableDialog(!configLocked && isAvailable());
    updateBodyTypesInfo();
    updateView();
    emit selection_changed(currentBodyType, currentBodyIndex);
}

// ---- table signals

void BodyTypeAdministrationTab::ON_tableWidget_currentItemChanged(QTableWidgetItem *current, QTableWidgetItem *)
{
    const QString type = typeOfTable(sender());
    auto *table = qobject_cast<QTableWidget *>(sender());
    // Hidden tables and a cleared current item do not move the selection.
    if (type.isEmpty() || !table || !table->isVisible() || !current)
        return;
    currentBodyType = type;
    currentBodyIndex = current->row();
    emit selection_changed(currentBodyType, currentBodyIndex);
    // Clearing the other tables' selection keeps one highlighted row across all types.
    for (const auto &entry : bodyTypes)
        if (entry.second.tableWidget && entry.second.tableWidget != table)
            entry.second.tableWidget->clearSelection();
}

void BodyTypeAdministrationTab::ON_tableWidget_cellClicked(int row, int column)
{
    const QString type = typeOfTable(sender());
    auto *table = qobject_cast<QTableWidget *>(sender());
    if (type.isEmpty() || !table || !table->isVisible())
        return;
    QTableWidgetItem *item = table->item(row, column);
    if (!item)
        return;
    table->setCurrentItem(item);
    currentBodyType = type;
    currentBodyIndex = row;
    emit selection_changed(currentBodyType, currentBodyIndex);
    for (const auto &entry : bodyTypes)
        if (entry.second.tableWidget && entry.second.tableWidget != table)
            entry.second.tableWidget->clearSelection();
    const AdminBodyType *t = typeRecord(type);
    // Actions run only for mapped columns on enabled items.
    if (!t || column >= t->columns.size() || !(item->flags() & Qt::ItemIsEnabled))
        return;
    switch (t->columns.at(column)) {
    case COLUMN_ACTIVE:
        setBodyActive(type, row, item->checkState() == Qt::Checked);
        emit selection_changed(currentBodyType, currentBodyIndex);
        break;
    case COLUMN_FILTER:
        if (t->filter6dAvailable && isBodyCalibrated(type, row)) {
            {
                FilterDialog dialog(ioManager, this, backendVersions);
                // The dialog gets 0 for the "standard" type and 1 for any other.
                dialog.update_and_exec(type == QLatin1String("standard") ? 0 : 1, row);
            }
            updateBodyFilter6dPreset(type, row);
            updateTableWidget(type);
        }
        break;
    case COLUMN_DELETE:
        if (item->data(kActionRole).toInt() == 1)
            deleteBody(type, row);
        break;
    case COLUMN_RESET:
        if (item->data(kActionRole).toInt() == 1)
            resetBody(type, row);
        break;
    default:
        break;
    }
}

void BodyTypeAdministrationTab::ON_tableWidget_cellDoubleClicked(int row, int column)
{
    const QString type = typeOfTable(sender());
    auto *table = qobject_cast<QTableWidget *>(sender());
    AdminBodyType *t = typeRecord(type);
    if (!t || !table || !table->isVisible() || column >= t->columns.size())
        return;
    // A double-click on a name marks an edit as pending. On other columns the editable flag is
    // removed with signals blocked, so that change is not taken for an edit.
    if (t->columns.at(column) == COLUMN_NAME) {
        t->nameEditPending = true;
    } else if (QTableWidgetItem *item = table->item(row, column)) {
        // Only name cells open an editor.
        const QSignalBlocker blocker(table);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    }
}

void BodyTypeAdministrationTab::ON_tableWidget_editorClosed()
{
    // A commit has run its item change before the editor closes.
    for (auto &entry : bodyTypes)
        entry.second.nameEditPending = false;
}

void BodyTypeAdministrationTab::ON_tableWidget_itemChanged(QTableWidgetItem *item)
{
    const QString type = typeOfTable(sender());
    AdminBodyType *t = typeRecord(type);
    // Only a name cell with a pending edit, outside a rebuild, counts as an edit.
    if (!t || !item || rebuilding || !t->nameEditPending || t->columns.value(item->column(), COLUMN_CUSTOM) != COLUMN_NAME)
        return;
    // The flag is cleared before the calls, so item changes they cause are ignored.
    t->nameEditPending = false;
    setBodyDescription(type, item->row(), item->text());
    updateTableWidget(type);
    updateView();
}

void BodyTypeAdministrationTab::ON_spinBox_valueChanged(int num)
{
    auto *box = qobject_cast<QSpinBox *>(sender());
    // Value changes of a hidden box are ignored; every type sharing this box gets the new count.
    if (!box || !box->isVisible())
        return;
    QStringList types;
    for (const auto &entry : bodyTypes)
        if (entry.second.spinBox == box)
            types << entry.first;
    for (const QString &type : types)
        setNumberOfBodies(type, num);
}
