/*
 * Runs a settings page that calibrates bodies from the Controller's target library. It reads
 * targets, groups and body types through IOManager queries, shows them in a table filtered by
 * group, and drives a calibration run. Loading waits for ensureLoaded, which the show event,
 * update_content and enableDialog call first; it fills m_targets and m_groups, then the table from
 * them, then the group combo box. While the page is visible a status timer polls each row's
 * tracked state, and Calibrate starts a run whose own timer polls progress until the Controller's
 * active step leaves calibration. Apply puts the accepted targets, grouped by default body type,
 * into free body slots, raising the body count first when too few are free.
 */
#include "TargetLibrary.h"

#include "BackendVersions.h"
#include "ControllerNumber.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"

#include <QApplication>
#include <QHeaderView>
#include <QHideEvent>
#include <QMessageBox>
#include <QPalette>
#include <QShowEvent>
#include <QSet>
#include <QSignalBlocker>
#include <QTableWidgetItem>

#include <algorithm>
#include <cmath>
#include <cstring>

// Name of the group that fillTargetGroups always appends last; it has no members and, when chosen,
// shows the tracked targets instead. setup_content_table skips any group of this name, so a
// library group with the same name gets no rows.
const char *const TargetLibrary::kFoundTargetsGroup = "- Found Targets -";

namespace {

// Size of every reply buffer handed to IOManager; query writes a terminator into its last byte.
const int kBuf = IOManager::kReplySize;
// Interval of the run timer, which calls doMeasurement while a calibration runs.
const int kRunPollMs = 600;
// Not 600: the two timers never fire in step.
const int kStatusPollMs = 603;
// Bounds of the counts the Controller reports, before they size anything.
const int kMaxTargets = 999;
const int kMaxGroups = 999;
const int kMaxMembers = 999;
const int kMaxAliases = 99;
const int kMaxBodyTypes = 99;
const int kMaxBodies = 99;

// Table columns in display order. ColId holds the member text from the groups and is the key for
// every row lookup; it and ColTracked are hidden, though ColTracked still gets its icon.
enum Column { ColId = 0, ColShortName = 1, ColName = 2, ColTracked = 3, ColCalibrated = 4, ColAccept = 5 };

// Builds a Controller index word from a letter and a number padded to two digits, e.g. ('t', 3)
// gives "t03" and ('b', 12) gives "b12"; 100 gives "t100", as the width is only a minimum.
QString numbered(char letter, int n)
{
    return QStringLiteral("%1%2").arg(QLatin1Char(letter)).arg(n, 2, 10, QLatin1Char('0'));
}

// The count parameter word that, with the type word, reads and writes the
// number of bodies of a type.
QString countWord(const QString &type)
{
    // Example: "navrod" gives number_of_devices, and any type not listed gives number_of_bodies.
    // checkNumberForNew also reads the upper limit under this word with a max_ prefix.
    if (type == QLatin1String("navrod"))
        return QStringLiteral("number_of_devices");
    if (type == QLatin1String("fingertracking"))
        return QStringLiteral("number_of_hands");
    if (type == QLatin1String("measurementtool"))
        return QStringLiteral("number_of_tools");
    if (type == QLatin1String("measurementtool_reference"))
        return QStringLiteral("number_of_references");
    return QStringLiteral("number_of_bodies");
}

// The first word of the count parameters: the references' counts belong to
// the measurement tools ("measurementtool number_of_references").
QString countPrefix(const QString &type)
{
    // Every other type is its own prefix, e.g. "navrod number_of_devices".
    return type == QLatin1String("measurementtool_reference") ? QStringLiteral("measurementtool") : type;
}

// A missing item counts as disabled, so callers can pass item() results without a null check.
bool cellEnabled(const QTableWidgetItem *item)
{
    return item && (item->flags() & Qt::ItemIsEnabled);
}

// Flags of an Accept box the operator may tick; disabled boxes get NoItemFlags and keep whatever
// check state they had.
const Qt::ItemFlags kAcceptable = Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;

} // namespace

// Only sets the widget up: the timers get a parent and an interval here, but they are connected in
// ensureLoaded and started only by showEvent and the run.
TargetLibrary::TargetLibrary(IOManager *iom, QWidget *parent, BackendVersions *versions)
    : QWidget(parent), m_iom(iom), m_versions(versions), m_frame(parent)
{
    ui.setupUi(this);
    m_runTimer.setParent(this);
    m_runTimer.setObjectName(QStringLiteral("runTimer"));
    m_statusTimer.setParent(this);
    m_statusTimer.setObjectName(QStringLiteral("statusTimer"));
    m_greenIcon = QIcon(QStringLiteral(":/images/green.png"));
    m_redIcon = QIcon(QStringLiteral(":/images/red.png"));
    // Computed once; enableDialog and enableCalibrateButton use the stored value.
    m_nextTrackingLibrary = isNextTrackingLibrary();
    m_runTimer.setInterval(kRunPollMs);
    m_statusTimer.setInterval(kStatusPollMs);

    // Below protocol 1.11 the page stays disabled: m_loaded is set before enableDialog, so its
    // ensureLoaded call returns at once and no query is sent.
    if (!protocolAtLeast(1, 11)) {
        m_loaded = true;   // nothing to read
        enableDialog(false);
    }
    // The library is read when the page is first used: the dialog makes a
    // page when the plug-in loads and a fresh one at every opening, so the
    // program's start asks the Controller nothing.
}

// Loads the library once. m_loaded is set before enableDialog(true) because enableDialog calls
// back into ensureLoaded and would otherwise recurse.
void TargetLibrary::ensureLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    enableDialog(true);
    ui.progressBar->setValue(0);
    ui.label_targets->setText(QStringLiteral("found new targets: 0 in current group, 0 total, 0 accepted"));
    ui.pushButton_cancel->setEnabled(false);
    // Order matters: fillTargetList needs the body types to decide which targets are calibrated,
    // the table needs both targets and groups, and the combo box comes last because adding its
    // first item selects it and fills the table through on_comboBox_group_currentIndexChanged.
    updateAvailableBodyTypes();
    fillTargetList();
    fillTargetGroups();
    setup_content_table();
    setup_combobox_group();
    // Connected here rather than in the constructor, so a timer never polls an unloaded page;
    // m_loaded makes sure the connections are made only once.
    connect(&m_runTimer, &QTimer::timeout, this, &TargetLibrary::doMeasurement);
    connect(&m_statusTimer, &QTimer::timeout, this, &TargetLibrary::updateTrackedAndAcceptStatus);
}

TargetLibrary::~TargetLibrary()
{
    m_runTimer.stop();
    m_statusTimer.stop();
}

bool TargetLibrary::protocolAtLeast(int major, int minor) const
{
    // A missing versions object counts as too old, which turns off every protocol-gated feature.
    return m_versions && m_versions->protocol_version >= VersionInfo(major, minor, -1);
}

bool TargetLibrary::isNextTrackingLibrary() const
{
    // Protocol 1.7 or newer; enableDialog and enableCalibrateButton also require 1.11.
    return protocolAtLeast(1, 7);
}

// --- Controller access -----------------------------------------------------

void TargetLibrary::report(const QString &text)
{
    sendEventLine(m_iom, text);
}

// Fetches one parameter whose format takes up to two %s words, converted by controllerBytes. On
// failure it returns false and leaves value untouched, so callers preset their defaults.
bool TargetLibrary::query(QString &value, const char *format, const QString &a, const QString &b)
{
    if (!m_iom)
        return false;
    // Cleared first: a failed query must not leave the last reply behind.
    char buf[kBuf];
    buf[0] = '\0';
    const QByteArray wa = controllerBytes(a);
    const QByteArray wb = controllerBytes(b);
    if (m_iom->get_par(buf, format, wa.constData(), wb.constData()) != 0)
        return false;
    // Forces a terminator in case the reply filled the whole buffer.
    buf[kBuf - 1] = '\0';
    value = controllerText(buf);
    return true;
}

// Integer form of query: value is written only on success, so callers preset it, usually to 0.
bool TargetLibrary::queryInt(int &value, const char *format, const QString &a, const QString &b)
{
    if (!m_iom)
        return false;
    int v = 0;
    const QByteArray wa = controllerBytes(a);
    const QByteArray wb = controllerBytes(b);
    if (m_iom->get_par_i(&v, format, wa.constData(), wb.constData()) != 0)
        return false;
    value = v;
    return true;
}

// Calls a slot of the parent frame by name, synchronously because of DirectConnection; with no
// frame, or a slot name the frame lacks, nothing runs.
void TargetLibrary::callFrame(const char *slot)
{
    if (m_frame)
        QMetaObject::invokeMethod(m_frame, slot, Qt::DirectConnection);
}

void TargetLibrary::callFrame(const char *slot, bool b)
{
    if (m_frame)
        QMetaObject::invokeMethod(m_frame, slot, Qt::DirectConnection, Q_ARG(bool, b));
}

void TargetLibrary::callFrame(const char *slot, int index, bool b)
{
    if (m_frame)
        QMetaObject::invokeMethod(m_frame, slot, Qt::DirectConnection, Q_ARG(int, index), Q_ARG(bool, b));
}

// --- library data ------------------------------------------------------------

void TargetLibrary::updateAvailableBodyTypes()
{
    // The map is emptied first, so if the count query fails no body type is available: no target
    // is marked calibrated and Apply finds no type to calibrate.
    m_availableBodyTypes.clear();
    int count = 0;
    if (!queryInt(count, "body number_of_types"))
        return;
    count = qBound(0, count, kMaxBodyTypes);
    // Types are read by index t01..tNN, and a type is kept only when both its word and its
    // description can be read. Each map value is {type, count word, plural description}, read by
    // position in calibrateTheBodies and checkNumberForNew.
    for (int t = 1; t <= count; ++t) {
        QString type;
        if (!query(type, "body type %s", numbered('t', t)))
            continue;
        // The type word goes back into commands.
        if (!TargetText::isCommandWord(type))
            continue;
        QString desc;
        if (!query(desc, "body type_desc %s", type))
            continue;
        QString plural = TargetText::unquoted(desc, QLatin1Char('"'));
        // Every "body" in the description becomes "bodies", e.g. "marker body" gives "marker
        // bodies"; the count dialogs show this text.
        plural.replace(QLatin1String("body"), QLatin1String("bodies"));
        m_availableBodyTypes.insert(type, QVector<QString>{type, countWord(type), plural});
    }
}

void TargetLibrary::fillTargetList()
{
    // Rebuilds m_targets from the library; a failed count gives an empty list.
    m_targets.clear();
    int count = 0;
    if (!queryInt(count, "targetlib number_of_targets"))
        count = 0;
    count = qBound(0, count, kMaxTargets);
    for (int i = 1; i <= count; ++i) {
        const QString id = numbered('t', i);
        // A failed name query gives empty names.
        QString shortName;
        QString name;
        QString reply;
        // The name reply holds a single-quoted short name followed by a double-quoted long name.
        if (query(reply, "targetlib target_name %s", id)) {
            shortName = TargetText::unquoted(TargetText::firstWord(reply), QLatin1Char('\''));
            name = TargetText::unquoted(TargetText::rest(reply), QLatin1Char('"'));
        }
        QString status;
        if (!query(status, "targetlib target_status_calibrated %s", id))
            status = QStringLiteral("none");
        bool calibrated = false;
        // A status other than "none" starts with a body type and a body word. The target counts as
        // calibrated only if that type is available, and then its name is prefixed with the body's
        // description, as "desc (name)".
        if (status != QLatin1String("none")) {
            const QString type = TargetText::firstWord(status);
            if (m_availableBodyTypes.contains(type)) {
                calibrated = true;
                const QString body = TargetText::secondWord(status);
                QString desc;
                if (TargetText::isCommandWord(body) && query(desc, "body desc %s %s", type, body))
                    name = QStringLiteral("%1 (%2)").arg(TargetText::unquoted(desc, QLatin1Char('"')), name);
            }
        }
        QString bodyType;
        // The default body type decides which type Apply calibrates the target as; a failed query
        // stores "none" and sends an error to the event line.
        if (!query(bodyType, "targetlib target_bodytype %s", id)) {
            report(QStringLiteral("Error: Unable to get default body type"));
            bodyType = QStringLiteral("none");
        }
        m_targets.add(shortName, name, TargetText::unquoted(bodyType, QLatin1Char('\'')), calibrated);
    }
}

void TargetLibrary::fillTargetGroups()
{
    // Groups keep the Controller's order. A group whose name or member count cannot be read is
    // skipped, so positions in m_groups can differ from the gNN numbers.
    m_groups.clear();
    int count = 0;
    if (!queryInt(count, "targetlib number_of_groups"))
        count = 0;
    count = qBound(0, count, kMaxGroups);
    for (int g = 1; g <= count; ++g) {
        const QString gid = numbered('g', g);
        QString name;
        if (!query(name, "targetlib group_name %s", gid))
            continue;
        int members = 0;
        if (!queryInt(members, "targetlib number_of_group_members %s", gid))
            continue;
        auto *group = new GroupMember;
        group->name = TargetText::unquoted(name, QLatin1Char('"'));
        // Members whose query fails are dropped; the rest keep their order.
        members = qBound(0, members, kMaxMembers);
        for (int m = 1; m <= members; ++m) {
            QString member;
            // Blanks around a member would keep it from matching its target.
            if (query(member, "targetlib group_member %s %s", gid, numbered('m', m)))
                group->members.append(member.trimmed());
        }
        m_groups.append(group);
    }
    // The found-targets group is always last; update_content_table and
    // updateTrackedAndAcceptStatus find it by index count-1, not by name.
    auto *found = new GroupMember;
    found->name = QString::fromLatin1(kFoundTargetsGroup);
    m_groups.append(found);
}

// Builds a target's tooltip: "identical with " followed by each alias and a space, so two aliases
// a and b give "identical with a b ". An invalid ID or a failed count gives an empty string. If
// the count is positive but every alias query fails, only the prefix is returned, and the row
// still gets its " ..." mark.
QString TargetLibrary::getAlias(const QString &id)
{
    int count = 0;
    if (!TargetText::isCommandWord(id) || !queryInt(count, "targetlib number_of_target_aliases %s", id))
        count = 0;
    count = qBound(0, count, kMaxAliases);
    QString result;
    if (count > 0)
        result = QStringLiteral("identical with ");
    for (int k = 1; k <= count; ++k) {
        QString alias;
        if (query(alias, "targetlib target_alias %s %s", id, numbered('i', k)))
            result += alias + QLatin1Char(' ');
    }
    return result;
}

// --- the page ------------------------------------------------------------------

void TargetLibrary::set_locked(bool locked)
{
    // Only stored; it takes effect at the next enableCalibrateButton call.
    m_locked = locked;
}

// Enables or disables the whole page. Nothing is enabled unless protocol 1.11 and
// m_nextTrackingLibrary both hold; otherwise the info label is shown.
void TargetLibrary::enableDialog(bool enable)
{
    // Loads the page on first use, even when the call is disabling it.
    ensureLoaded();
    const bool allowed = protocolAtLeast(1, 11) && m_nextTrackingLibrary;
    const bool e = enable && allowed;
    for (QWidget *w : {static_cast<QWidget *>(ui.label_filter), static_cast<QWidget *>(ui.comboBox_group),
                       static_cast<QWidget *>(ui.checkBox_selectAll), static_cast<QWidget *>(ui.tableWidget),
                       static_cast<QWidget *>(ui.label_targets), static_cast<QWidget *>(ui.progressBar)})
        w->setEnabled(e);
    // Cancel only while a run goes on, Apply only with a target accepted: the
    // page is enabled again after the other page's calibrations too.
    ui.pushButton_cancel->setEnabled(e && m_runTimer.isActive());
    enable_if_possible_pushButton_apply(e);
    enableCalibrateButton(e);
    ui.label_info->setVisible(!allowed);
}

// The calibrate button needs an unlocked page, protocol 1.11 and the Controller reporting the
// targetlib calibration as available; availability is asked afresh on every call.
void TargetLibrary::enableCalibrateButton(bool enable)
{
    if (m_locked || !protocolAtLeast(1, 11) || !m_nextTrackingLibrary) {
        ui.pushButton_calibrate->setEnabled(false);
        return;
    }
    const bool yes = m_iom && m_iom->get_par_is_yes("cal available targetlib");
    ui.pushButton_calibrate->setEnabled(yes && enable);
}

// Apply is enabled only when enabling is asked for, no run is active and at least one Accept box
// is checked. Hidden rows and disabled boxes count too, since disabled boxes keep their check
// mark.
void TargetLibrary::enable_if_possible_pushButton_apply(bool enable)
{
    bool checked = false;
    if (enable && !m_runTimer.isActive()) {
        for (int r = 0; r < ui.tableWidget->rowCount() && !checked; ++r) {
            const QTableWidgetItem *accept = ui.tableWidget->item(r, ColAccept);
            checked = accept && accept->checkState() == Qt::Checked;
        }
    }
    ui.pushButton_apply->setEnabled(checked);
}

void TargetLibrary::setup_content_table()
{
    // Rebuilds the table from m_groups and m_targets, so both must be filled first.
    QTableWidget *table = ui.tableWidget;
    table->clear();
    table->setColumnCount(6);
    table->setRowCount(0);
    table->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Short Name"), QStringLiteral("Name"),
                                      QStringLiteral("Tracked"), QStringLiteral("Calibrated"),
                                      QStringLiteral("Accept")});
    table->horizontalHeader()->setSectionsClickable(false);
    table->verticalHeader()->hide();
    table->setColumnHidden(ColId, true);
    table->setColumnHidden(ColTracked, true);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Pins the table background to the palette's base colour through a style sheet.
    table->setStyleSheet(QStringLiteral("QTableWidget { background-color: %1; }")
                             .arg(QApplication::palette().color(QPalette::Active, QPalette::Base).name()));
    QHeaderView *header = table->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(ColName, QHeaderView::Stretch);
    header->setSectionResizeMode(ColTracked, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(ColCalibrated, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(ColAccept, QHeaderView::ResizeToContents);
    // The row count comes from the number of targets, but rows are filled from group members. If
    // the groups name more distinct IDs, the extra ones get no row; if fewer, the trailing rows
    // stay empty and have no ID item.
    table->setRowCount(m_targets.count());

    // One row per target that a group names, in the groups' order; a target
    // in several groups keeps its first row.
    QSet<QString> placed;
    int row = 0;
    for (int g = 0; g < m_groups.count(); ++g) {
        const GroupMember *group = m_groups.at(g);
        // Skipped by name, so its empty member list adds nothing.
        if (group->name == QLatin1String(kFoundTargetsGroup))
            continue;
        for (const QString &id : group->members) {
            if (placed.contains(id) || row >= table->rowCount())
                continue;
            placed.insert(id);
            // A member with no matching target still gets a row, with empty names, and counts as
            // uncalibrated and untracked.
            const Target *t = m_targets.find(id);
            table->setItem(row, ColId, new QTableWidgetItem(id));
            table->setItem(row, ColShortName, new QTableWidgetItem(t ? t->shortName : QString()));
            const QString alias = getAlias(id);
            auto *name = new QTableWidgetItem(t ? t->name : QString());
            if (!alias.isEmpty())
                name->setText(name->text() + QStringLiteral(" ..."));
            name->setToolTip(alias);
            table->setItem(row, ColName, name);
            table->setItem(row, ColTracked, new QTableWidgetItem(m_redIcon, QString()));
            const bool calibrated = t && t->calibrated;
            auto *cal = new QTableWidgetItem(calibrated ? m_greenIcon : m_redIcon,
                                             calibrated ? QStringLiteral("yes") : QStringLiteral("no"));
            // A disabled Calibrated cell marks an uncalibrated row; the status pass and the run
            // count calibrated rows by this flag.
            cal->setFlags(calibrated ? Qt::ItemIsEnabled : Qt::NoItemFlags);
            table->setItem(row, ColCalibrated, cal);
            auto *accept = new QTableWidgetItem;
            accept->setCheckState(Qt::Unchecked);
            // Accept can be ticked only for a tracked, uncalibrated target; the status poll
            // adjusts this on every tick.
            accept->setFlags(t && t->tracked && !calibrated ? kAcceptable : Qt::NoItemFlags);
            table->setItem(row, ColAccept, accept);
            // Every row starts hidden; the selected group shows its own rows.
            table->setRowHidden(row, true);
            ++row;
        }
    }
}

// Lists the groups sorted by name. The stable sort keeps equal names in m_groups order, and each
// item's data holds the group's index in m_groups, because combo positions no longer match it.
void TargetLibrary::setup_combobox_group()
{
    ui.comboBox_group->clear();
    QVector<QPair<QString, int>> names;
    for (int g = 0; g < m_groups.count(); ++g)
        names.append(qMakePair(m_groups.at(g)->name, g));
    std::stable_sort(names.begin(), names.end(),
                     [](const QPair<QString, int> &a, const QPair<QString, int> &b) { return a.first < b.first; });
    for (const auto &n : names)
        ui.comboBox_group->addItem(n.first, n.second);
}

// Maps the combo selection back to an index in m_groups; -1 when the box is empty.
int TargetLibrary::currentGroupIndex() const
{
    const int index = ui.comboBox_group->currentIndex();
    return index >= 0 ? ui.comboBox_group->itemData(index).toInt() : -1;
}

void TargetLibrary::on_comboBox_group_currentIndexChanged(int index)
{
    // The -1 sent when the box is cleared is ignored, so clear() leaves the rows as they were.
    if (index >= 0)
        update_content_table(ui.comboBox_group->itemData(index).toInt());
}

// Shows only the rows of one group; an index out of range leaves every row hidden.
void TargetLibrary::update_content_table(int groupIndex)
{
    QTableWidget *table = ui.tableWidget;
    for (int r = 0; r < table->rowCount(); ++r)
        table->setRowHidden(r, true);
    if (groupIndex < 0 || groupIndex >= m_groups.count())
        return;
    // The last group is the found-targets one, and it shows every row whose target is currently
    // tracked. The scan stops at the first row with no ID, because filled rows are at the top.
    if (groupIndex == m_groups.count() - 1) {
        for (int r = 0; r < table->rowCount(); ++r) {
            const QTableWidgetItem *id = table->item(r, ColId);
            if (!id)
                break;
            const Target *t = m_targets.find(id->text());
            if (t && t->tracked)
                table->setRowHidden(r, false);
        }
        return;
    }
    // For a library group, each member shows the first row with its ID; members without a row are
    // ignored.
    for (const QString &member : m_groups.at(groupIndex)->members) {
        for (int r = 0; r < table->rowCount(); ++r) {
            const QTableWidgetItem *id = table->item(r, ColId);
            if (id && id->text() == member) {
                table->setRowHidden(r, false);
                break;
            }
        }
    }
}

// Ticking saves each row's Accept state (0 disabled, 1 enabled unchecked, 2 enabled checked) and
// ticks every enabled box. Unticking clears every box and re-enables exactly the ones saved as 1
// or 2. A row with no saved state, e.g. when the box is unticked without an earlier tick, gets 0
// and ends disabled.
void TargetLibrary::on_checkBox_selectAll_stateChanged(int state)
{
    // on_tableWidget_cellClicked clears this while it unticks the box, so that untick neither
    // restores nor disables anything.
    if (!m_reactToSelectAll)
        return;
    QTableWidget *table = ui.tableWidget;
    if (state == Qt::Checked) {
        m_savedAcceptStates.clear();
        for (int r = 0; r < table->rowCount(); ++r) {
            const QTableWidgetItem *accept = table->item(r, ColAccept);
            if (!cellEnabled(accept))
                m_savedAcceptStates.append(0);
            else
                m_savedAcceptStates.append(accept->checkState() == Qt::Checked ? 2 : 1);
        }
        for (int r = 0; r < table->rowCount(); ++r) {
            QTableWidgetItem *accept = table->item(r, ColAccept);
            if (cellEnabled(accept) && accept->checkState() != Qt::Checked) {
                accept->setFlags(kAcceptable);
                accept->setCheckState(Qt::Checked);
            }
        }
        enable_if_possible_pushButton_apply(true);
        return;
    }
    for (int r = 0; r < table->rowCount(); ++r) {
        QTableWidgetItem *accept = table->item(r, ColAccept);
        if (!accept)
            continue;
        const int saved = m_savedAcceptStates.value(r, 0);
        accept->setCheckState(Qt::Unchecked);
        accept->setFlags(saved == 1 || saved == 2 ? kAcceptable : Qt::NoItemFlags);
    }
    enable_if_possible_pushButton_apply(false);
}

void TargetLibrary::on_tableWidget_cellClicked(int row, int column)
{
    // Clicks on other columns, or on disabled Accept boxes, only recheck the Apply button.
    if (column == ColAccept) {
        if (!cellEnabled(ui.tableWidget->item(row, ColAccept)))
            return;
        // The operator's own choice: switching the box off must not restore
        // the states saved when it was switched on.
        m_reactToSelectAll = false;
        ui.checkBox_selectAll->setChecked(false);
        m_reactToSelectAll = true;
    }
    enable_if_possible_pushButton_apply(true);
}

// Called by the status timer and, during a run, by doMeasurement. It asks the tracked state of
// each row's target, stores it in the Target, colours the row and rebuilds the counts shown in
// label_targets and kept in m_foundCount.
void TargetLibrary::updateTrackedAndAcceptStatus()
{
    m_foundCount = 0;
    const Qt::CheckState selectAll = ui.checkBox_selectAll->checkState();
    int inGroup = 0;
    int accepted = 0;
    int calibratedTotal = 0;
    QTableWidget *table = ui.tableWidget;
    for (int r = 0; r < table->rowCount(); ++r) {
        const QTableWidgetItem *idItem = table->item(r, ColId);
        if (!idItem)
            continue;
        const QString id = idItem->text();
        // A failed query counts as not tracked.
        QString reply;
        const bool tracked = TargetText::isCommandWord(id) && query(reply, "targetlib target_status_tracked %s", id)
                             && reply.startsWith(QLatin1String("ye"));
        Target *t = m_targets.find(id);
        const bool calibrated = t && t->calibrated;
        // A found target is tracked and not yet calibrated; only found rows keep an enabled Accept
        // box.
        const bool found = tracked && !calibrated;
        if (t)
            t->tracked = tracked;
        if (QTableWidgetItem *trackedItem = table->item(r, ColTracked))
            trackedItem->setIcon(tracked ? m_greenIcon : m_redIcon);
        if (QTableWidgetItem *shortName = table->item(r, ColShortName))
            shortName->setBackground(tracked ? QColor(Qt::green) : QColor(Qt::red));
        if (QTableWidgetItem *accept = table->item(r, ColAccept)) {
            if (!found) {
                accept->setFlags(Qt::NoItemFlags);   // keeps its check mark
            } else {
                ++m_foundCount;
                // inGroup uses the row visibility from before this pass, since the found-targets
                // view is refreshed only afterwards.
                if (!table->isRowHidden(r))
                    ++inGroup;
                // A box that is turning enabled takes the select-all state, so targets found while
                // select-all is ticked arrive ticked, while boxes that were already enabled keep
                // the operator's choice. For example, with select-all unticked, two newly found
                // rows arrive unchecked and add nothing to accepted.
                if (!cellEnabled(accept)) {
                    accept->setCheckState(selectAll);
                    if (selectAll == Qt::Checked)
                        ++accepted;
                } else if (accept->checkState() == Qt::Checked) {
                    ++accepted;
                }
                accept->setFlags(kAcceptable);
            }
        }
        if (cellEnabled(table->item(r, ColCalibrated)))
            ++calibratedTotal;
    }
    // When the found-targets group is shown, its rows are refreshed because tracked states have
    // just changed.
    if (m_groups.count() > 0 && currentGroupIndex() == m_groups.count() - 1)
        update_content_table(m_groups.count() - 1);
    ui.label_targets->setText(
        QStringLiteral("found new targets: %1 in current group, %2 total, %3 accepted; already calibrated: %4 total")
            .arg(inGroup)
            .arg(m_foundCount)
            .arg(accepted)
            .arg(calibratedTotal));
}

// Re-reads each row's calibration from the Controller and rewrites the Target flag, the Calibrated
// cell and the name. From protocol 1.12 the custom status is asked first; "none" there falls back
// to the plain status, and the cell then reads "custom" or "yes" according to which one answered.
void TargetLibrary::updateStatusCalibrated()
{
    QTableWidget *table = ui.tableWidget;
    const bool withCustom = protocolAtLeast(1, 12);
    for (int r = 0; r < table->rowCount(); ++r) {
        QTableWidgetItem *idItem = table->item(r, ColId);
        QTableWidgetItem *nameItem = table->item(r, ColName);
        QTableWidgetItem *calItem = table->item(r, ColCalibrated);
        if (!idItem || !nameItem || !calItem)
            continue;
        const QString id = idItem->text();
        if (!TargetText::isCommandWord(id))
            continue;
        QString reply;
        // The name is rebuilt from the plain long name each time, so an earlier "desc (...)"
        // prefix does not pile up.
        if (!query(reply, "targetlib target_name %s", id))
            continue;
        QString name = TargetText::unquoted(TargetText::rest(reply), QLatin1Char('"'));
        // A failed status query leaves the row as it was.
        QString custom = QStringLiteral("none");
        if (withCustom && !query(custom, "targetlib target_status_calibrated_custom %s", id))
            continue;
        QString status = custom;
        if (custom == QLatin1String("none") && !query(status, "targetlib target_status_calibrated %s", id))
            continue;
        Target *t = m_targets.find(id);
        if (status == QLatin1String("none")) {
            if (t)
                t->calibrated = false;
            calItem->setFlags(Qt::NoItemFlags);
            calItem->setText(QStringLiteral("no"));
            nameItem->setText(name);
            continue;
        }
        if (t)
            t->calibrated = true;
        calItem->setIcon(m_greenIcon);
        const QString type = TargetText::firstWord(status);
        // As in fillTargetList, the body description is prefixed only when the type is available;
        // a failed description query leaves the cell's text and flags as they were.
        if (m_availableBodyTypes.contains(type)) {
            const QString body = TargetText::secondWord(status);
            QString desc;
            if (!TargetText::isCommandWord(body) || !query(desc, "body desc %s %s", type, body))
                continue;
            name = QStringLiteral("%1 (%2)").arg(TargetText::unquoted(desc, QLatin1Char('"')), name);
        }
        calItem->setFlags(Qt::ItemIsEnabled);
        calItem->setText(custom == QLatin1String("none") ? QStringLiteral("yes") : QStringLiteral("custom"));
        nameItem->setText(name);
    }
}

// Resets the page for a fresh look at the library: every row is hidden with its Accept box cleared
// and disabled, body types and calibration states are re-read, and select-all and Cancel are
// reset. Does nothing below protocol 1.11.
void TargetLibrary::update_content()
{
    if (!protocolAtLeast(1, 11))
        return;
    ensureLoaded();
    QTableWidget *table = ui.tableWidget;
    for (int r = 0; r < table->rowCount(); ++r) {
        table->setRowHidden(r, true);
        if (QTableWidgetItem *accept = table->item(r, ColAccept)) {
            accept->setFlags(Qt::NoItemFlags);
            accept->setCheckState(Qt::Unchecked);
        }
    }
    if (m_iom) {
        // The next command is configured first; from 1.12 the Controller is then asked to check
        // custom calibrations before the states are read, and its reply is not examined.
        m_iom->configure_next_cmd(false, 5000, false);
        if (protocolAtLeast(1, 12)) {
            char reply[kBuf];
            reply[0] = '\0';
            m_iom->execute_cmd(reply, "%s", "orvena2 targetlib check_custom_calibration");
        }
    }
    updateAvailableBodyTypes();
    // The Accept boxes reset above are enabled again only by the status poll.
    update_content_table(currentGroupIndex());
    updateStatusCalibrated();
    ui.checkBox_selectAll->setChecked(false);
    ui.pushButton_cancel->setEnabled(false);
    enableCalibrateButton(true);
}

void TargetLibrary::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ensureLoaded();
    enable_if_possible_pushButton_apply(true);
    // Status polling runs only while the page is visible.
    if (protocolAtLeast(1, 11))
        m_statusTimer.start();
}

void TargetLibrary::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hiding stops both timers; no stop command is sent to the Controller.
    m_statusTimer.stop();
    m_runTimer.stop();
}

// --- run ----------------------------------------------------------------------

void TargetLibrary::on_pushButton_calibrate_clicked()
{
    if (!m_iom || !m_iom->get_par_is_yes("cal available targetlib")) {
        report(QStringLiteral("Error: Unable to start target library calibration. Calibration type is not available"));
        return;
    }
    // Tracking is stopped before asking whether a calibration is active.
    callFrame("try_stop_tracking");
    QString state;
    if (!query(state, "status active")) {
        report(QStringLiteral("Error: Unable to start target library calibration"));
        return;
    }
    if (state != QLatin1String("none")) {
        report(QStringLiteral("Error: Unable to start target library calibration. Calibration is already active."));
        return;
    }
    // Locks the UI and the frame's other tab controls and stops status polling, so that only
    // doMeasurement sends queries during the run.
    enableCalibrateButton(false);
    ui.pushButton_cancel->setEnabled(true);
    callFrame("set_pushButton_exit_enabled", false);
    callFrame("set_only_tab_with_index_enabled", 0, false);
    m_statusTimer.stop();
    m_runTimer.stop();

    char reply[kBuf];
    reply[0] = '\0';
    // Success needs both a zero return and the exact ok reply; anything else undoes the locking
    // above and restarts tracking.
    if (m_iom && m_iom->execute_cmd(reply, "%s", "orvena2 cal targetlib start") == 0
        && std::strcmp(reply, "orvena2 ok") == 0) {
        report(QStringLiteral("target library calibration started"));
        QTableWidget *table = ui.tableWidget;
        // Targets that are already calibrated are listed in the event line before polling begins.
        for (int r = 0; r < table->rowCount(); ++r) {
            const QTableWidgetItem *shortName = table->item(r, ColShortName);
            if (cellEnabled(table->item(r, ColCalibrated)) && shortName)
                report(shortName->text() + QStringLiteral(" already calibrated"));
        }
        ui.progressBar->setValue(0);
        m_runTimer.start();
        return;
    }
    report(QStringLiteral("Error: Unable to start target library calibration"));
    enableCalibrateButton(true);
    ui.pushButton_cancel->setEnabled(false);
    callFrame("set_pushButton_exit_enabled", true);
    callFrame("set_only_tab_with_index_enabled", 0, true);
    m_statusTimer.start();
    callFrame("try_start_tracking");
}

// Run timer tick, decided by the active step: a failed query aborts, a step starting with "cal" is
// still running, and anything else means the run has ended. Both ending paths fall through to
// unlock the frame and restart status polling and tracking.
void TargetLibrary::doMeasurement()
{
    QString step;
    if (!query(step, "status step_active")) {
        m_runTimer.stop();
        report(QStringLiteral("Error during target library calibration. Calibration aborted"));
        enableCalibrateButton(true);
        ui.pushButton_cancel->setEnabled(false);
    } else if (step.startsWith(QLatin1String("cal"))) {
        double progress = 0.0;
        // Progress is a fraction, scaled by 100 into the bar's range; a failed or non-finite value
        // leaves the bar unchanged.
        if (m_iom && m_iom->get_par_d(&progress, "status progress") == 0 && std::isfinite(progress))
            ui.progressBar->setValue(controllerInt(100.0 * progress, 0, 100, 0));
        // Status polling is stopped during a run, so this call keeps tracked states and counts
        // current.
        updateTrackedAndAcceptStatus();
        return;
    } else {
        m_runTimer.stop();
        report(QStringLiteral("target library calibration stopped"));
        ui.progressBar->setValue(ui.progressBar->maximum());
        // Uses m_foundCount from the last status pass.
        showMessageFoundTargets();
        enableCalibrateButton(true);
        ui.pushButton_cancel->setEnabled(false);
        enable_if_possible_pushButton_apply(true);
    }
    callFrame("set_pushButton_exit_enabled", true);
    callFrame("set_only_tab_with_index_enabled", 0, true);
    m_statusTimer.start();
    callFrame("try_start_tracking");
}

void TargetLibrary::on_pushButton_cancel_clicked()
{
    // Polling stops first, then the Controller is asked to stop; its reply is not checked, and the
    // page unlocks either way.
    m_runTimer.stop();
    ui.progressBar->setValue(0);
    char reply[kBuf];
    reply[0] = '\0';
    if (m_iom)
        m_iom->execute_cmd(reply, "%s", "orvena2 cal targetlib stop");
    report(QStringLiteral("target library calibration cancelled"));
    enableCalibrateButton(true);
    ui.pushButton_cancel->setEnabled(false);
    showMessageFoundTargets();
    callFrame("set_pushButton_exit_enabled", true);
    callFrame("set_only_tab_with_index_enabled", 0, true);
    enable_if_possible_pushButton_apply(true);
    m_statusTimer.start();
    callFrame("try_start_tracking");
}

void TargetLibrary::showMessageFoundTargets()
{
    QString text;
    // The message depends on m_foundCount from the latest status pass: below one, exactly one, or
    // a count.
    if (m_foundCount < 1)
        text = QStringLiteral("No targets could be identified in library");
    else if (m_foundCount == 1)
        text = QStringLiteral("One target could be identified in library.\n\nPlease accept wanted target.");
    else
        text = QStringLiteral("%1 targets could be identified in library.\n\nPlease accept wanted targets.")
                   .arg(m_foundCount);
    QMessageBox::information(this, QStringLiteral("Orvena2"), text, QMessageBox::Ok);
}

// --- Apply --------------------------------------------------------------------

void TargetLibrary::on_pushButton_apply_clicked()
{
    // Rows are collected by short name, hidden ones included. Each available body type then gets
    // the targets whose default body type is that type, and the types are visited in the map's key
    // order.
    QTableWidget *table = ui.tableWidget;
    QStringList selection;
    for (int r = 0; r < table->rowCount(); ++r) {
        const QTableWidgetItem *accept = table->item(r, ColAccept);
        const QTableWidgetItem *shortName = table->item(r, ColShortName);
        if (accept && shortName && accept->checkState() == Qt::Checked)
            selection.append(shortName->text());
    }
    if (selection.isEmpty()) {
        report(QStringLiteral("No body to calibrate from target library"));
        return;
    }
    callFrame("try_stop_tracking");
    bool allCalibrated = true;
    // A copy: the boxes below run nested event loops.
    const QMap<QString, QVector<QString>> types = m_availableBodyTypes;
    for (auto it = types.constBegin(); it != types.constEnd(); ++it) {
        QStringList ids;
        // Matching by short name means every target sharing a selected short name is included.
        // Targets whose default type is not an available body type are never calibrated and do not
        // affect allCalibrated.
        for (const Target *t : m_targets) {
            if (t->defaultBodyType == it.key() && selection.contains(t->shortName))
                ids.append(t->id);
        }
        if (!ids.isEmpty() && !calibrateTheBodies(it.value(), ids))
            allCalibrated = false;
    }
    callFrame("try_start_tracking");
    QMessageBox::information(this, QStringLiteral("Orvena2"),
                             allCalibrated ? QStringLiteral("Identified targets calibrated.")
                                           : QStringLiteral("Not all identified targets calibrated.\n"
                                                            "Retry selecting targets and 'Apply'"),
                             QMessageBox::Ok);
    ui.progressBar->setValue(0);
    {
        // The blocker stops setChecked from triggering the handler, and the direct call below then
        // runs the restore exactly once, even when the box was already unticked.
        const QSignalBlocker block(ui.checkBox_selectAll);
        ui.checkBox_selectAll->setChecked(false);
    }
    on_checkBox_selectAll_stateChanged(Qt::Unchecked);
    // Visibility and calibration states are re-read so that newly calibrated rows show as such.
    update_content_table(currentGroupIndex());
    updateStatusCalibrated();
    enable_if_possible_pushButton_apply(false);
}

bool TargetLibrary::calibrateTheBodies(const QVector<QString> &bodyType, const QStringList &targetIds)
{
    // Puts targetIds into free body slots of one type; bodyType is {type, count word, plural}.
    // Returns true only when every target got a body.
    const QString type = bodyType.value(0);
    const QString param = bodyType.value(1);
    if (!TargetText::isCommandWord(type) || !TargetText::isCommandWord(param))
        return false;
    int oldCount = 0;
    int count = 0;
    // Makes sure enough slots exist; oldCount is the count before any raise and count the one
    // after.
    if (!checkNumberForNew(bodyType, targetIds.size(), oldCount, count))
        return false;

    const bool withSensors = protocolAtLeast(1, 12);
    QList<int> freeBodies;
    QList<int> toClear;
    QStringList unused;
    // Walks every slot once. Uncalibrated slots are free, and from 1.12 slots with an inertial
    // sensor are left alone. Calibrated slots above oldCount, which the raise created, are freed
    // too once the operator agrees.
    for (int b = 1; b <= count; ++b) {
        const QString body = numbered('b', b);
        QString calibrated;
        if (!query(calibrated, "body calibrated %s %s", type, body)) {
            report(QStringLiteral("Error: Unable to get free slot for body calibration from target library"));
            return false;
        }
        if (withSensors) {
            QString sensor;
            if (!query(sensor, "body inertial_sensor %s %s", type, body))
                return false;
            if (sensor != QLatin1String("none"))
                continue;   // a hybrid body keeps its calibration
        }
        if (calibrated == QLatin1String("no")) {
            freeBodies.append(b);
        } else if (b > oldCount) {
            // Added by the raise, yet holding a calibration from earlier.
            QString desc;
            if (!query(desc, "body desc %s %s", type, body))
                continue;
            desc = TargetText::unquoted(desc, QLatin1Char('"')).trimmed();
            // Listed as "desc (body NN)", e.g. slot 7 gives "desc (body 07)", or as "body 7" when
            // there is no description.
            unused.append(desc.isEmpty() ? QStringLiteral("body %1").arg(b)
                                         : QStringLiteral("%1 (body %2)").arg(desc, numbered('b', b).mid(1)));
            freeBodies.append(b);
            toClear.append(b);
        }
    }

    if (!unused.isEmpty()) {
        const bool one = unused.size() == 1;
        QMessageBox box(QMessageBox::Question, QString(),
                        (one ? QStringLiteral("Following body has an unused calibration:\n")
                             : QStringLiteral("Following bodies have unused calibrations:\n"))
                            + unused.join(QStringLiteral("; ")),
                        QMessageBox::Yes | QMessageBox::No);
        box.setInformativeText(one ? QStringLiteral("Do you want to remove the calibration?")
                                   : QStringLiteral("Do you want to remove the calibrations?"));
        box.setDefaultButton(QMessageBox::Yes);
        // Declining returns the count to oldCount if it was raised, and nothing of this type is
        // calibrated.
        if (box.exec() != QMessageBox::Yes) {
            if (count != oldCount && m_iom
                && m_iom->set_par("%s %s %d", controllerBytes(countPrefix(type)).constData(),
                                  controllerBytes(param).constData(), oldCount)
                       != 0)
                report(QStringLiteral("Error: Unable decrease the number of %1 to %2")
                           .arg(bodyType.value(2), QString::number(oldCount)));
            return false;
        }
    }

    int calibratedTargets = 0;
    // Targets and free slots pair in order: 3 targets with free slots 2 and 5 calibrate the first
    // two into b02 and b05 and return false, because only 2 of 3 succeeded.
    const int n = qMin(freeBodies.size(), targetIds.size());
    if (n >= 1) {
        // Old calibrations are cleared only when at least one slot will be used.
        deleteOldCalibrations(toClear, type);
        for (int k = 0; k < n; ++k) {
            const QString id = targetIds.at(k);
            QString nameReply;
            // A target whose name cannot be read is skipped, its slot stays unused, and it counts
            // as not calibrated.
            if (!TargetText::isCommandWord(id) || !query(nameReply, "targetlib target_name %s", id))
                continue;
            const QString shortName = TargetText::unquoted(TargetText::firstWord(nameReply), QLatin1Char('\''));
            char reply[kBuf];
            reply[0] = '\0';
            // b%2.2d writes the slot as two digits, matching numbered. A failed command stops this
            // type at once, so the remaining targets stay uncalibrated.
            if (!m_iom
                || m_iom->execute_cmd(reply, "orvena2 body calibrate_from_targetlib %s b%2.2d %s",
                                      controllerBytes(type).constData(), freeBodies.at(k), controllerBytes(id).constData())
                       != 0
                || std::strcmp(reply, "orvena2 ok") != 0) {
                report(QStringLiteral("Error: Unable to calibrate body from target library"));
                return false;
            }
            ++calibratedTargets;
            QString tracked;
            if (query(tracked, "targetlib target_status_tracked %s", id)) {
                // A three-word tracked reply carries a number as its third word; above 1.0 a
                // warning suggests re-calibration.
                const QStringList parts = tracked.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                bool ok = false;
                const double similarity = parts.size() == 3 ? parts.at(2).toDouble(&ok) : 0.0;
                if (ok && similarity > 1.0) {
                    QMessageBox warning(QMessageBox::Warning, QString(),
                                        QStringLiteral("Found target ") + shortName
                                            + QStringLiteral(" but similarity is bad!\n"
                                                             "A re-calibration could be necessary."),
                                        QMessageBox::Ok);
                    warning.exec();
                }
            }
        }
    }
    // Unticks select-all with signals on, so its handler restores the saved Accept states.
    ui.checkBox_selectAll->setChecked(false);
    return calibratedTargets == targetIds.size();
}

bool TargetLibrary::checkNumberForNew(const QVector<QString> &bodyType, int needed, int &oldCount, int &count)
{
    // Makes sure at least needed slots are free. With enough free slots, count stays at oldCount.
    // Otherwise it offers a raise to wanted = needed + count - free, capped by the type's max_
    // parameter; e.g. 3 needed, 5 bodies and 1 free give 7, so two new slots.
    const QString type = bodyType.value(0);
    const QString param = bodyType.value(1);
    const QString plural = bodyType.value(2);
    const int free = getNumberOfFreeSlots(bodyType, oldCount);
    count = oldCount;
    if (free >= needed)
        return true;
    if (!m_iom || !TargetText::isCommandWord(type) || !TargetText::isCommandWord(param))
        return false;
    const QByteArray prefix = controllerBytes(countPrefix(type));
    const QByteArray word = controllerBytes(param);
    int max = 0;
    // Reads the limit as "<prefix> max_<count word>", e.g. "navrod max_number_of_devices". A
    // failed read gives 0, which every wanted value exceeds, so the error box is shown.
    if (m_iom->get_par_i(&max, "%s max_%s", prefix.constData(), word.constData()) != 0)
        max = 0;
    const int wanted = needed + count - free;
    if (wanted > max) {
        QMessageBox::critical(this, QStringLiteral("Warning"),
                              QStringLiteral("%1 cannot be calibrated. To little space for this process.\n"
                                             "Delete some %2 using the body administration and retry the "
                                             "calibration.")
                                  .arg(plural, plural),
                              QMessageBox::Ok);
        return false;
    }
    QMessageBox box(QMessageBox::Question, QStringLiteral("Target Library"),
                    QStringLiteral("Number of %1 too small for calibration of %2 %3 from target library.")
                        .arg(plural, QString::number(needed), plural),
                    QMessageBox::Yes | QMessageBox::No);
    box.setInformativeText(
        QStringLiteral("Do you want to increase the number of %1 to %2?").arg(plural, QString::number(wanted)));
    box.setDefaultButton(QMessageBox::Yes);
    // A No answer sends nothing. Either way the count is read back, so count holds what the
    // Controller now reports, and calibrateTheBodies works with that.
    if (box.exec() == QMessageBox::Yes
        && m_iom->set_par("%s %s %d", prefix.constData(), word.constData(), wanted) != 0) {
        report(QStringLiteral("Error: Unable increase the number of %1").arg(plural));
        return false;
    }
    int c = 0;
    if (!queryInt(c, "body number_of_bodies %s", type)) {
        count = 0;
        report(QStringLiteral("Error: Unable to get number of bodies"));
        return false;
    }
    // Bounded like every other count before it sizes a loop.
    count = qBound(0, c, kMaxBodies);
    return true;
}

int TargetLibrary::getNumberOfFreeSlots(const QVector<QString> &bodyType, int &count)
{
    // Counts the free slots of a type and returns the total slot count through count. A slot is
    // free when it reports uncalibrated and, from 1.12, has no inertial sensor; a failed query
    // counts the slot as not free.
    const QString type = bodyType.value(0);
    int c = 0;
    if (!TargetText::isCommandWord(type) || !queryInt(c, "body number_of_bodies %s", type)) {
        count = 0;
        report(QStringLiteral("Error: Unable to get number of bodies"));
        return 0;
    }
    count = qBound(0, c, kMaxBodies);
    // Counted as the calibration picks them: from 1.12 a body with an
    // inertial sensor is never free.
    const bool withSensors = protocolAtLeast(1, 12);
    int free = 0;
    for (int b = 1; b <= count; ++b) {
        const QString body = numbered('b', b);
        QString calibrated;
        if (!query(calibrated, "body calibrated %s %s", type, body) || calibrated != QLatin1String("no"))
            continue;
        if (withSensors) {
            QString sensor;
            if (!query(sensor, "body inertial_sensor %s %s", type, body) || sensor != QLatin1String("none"))
                continue;
        }
        ++free;
    }
    return free;
}

void TargetLibrary::deleteOldCalibrations(const QList<int> &bodies, const QString &type)
{
    // Clears each listed slot by setting its marker count to 0 and its description to empty
    // quotes. Both commands are sent even if the first fails, and one report covers either
    // failure.
    if (!m_iom || !TargetText::isCommandWord(type))
        return;
    const QByteArray t = controllerBytes(type);
    for (int b : bodies) {
        // b%.2d writes the slot as two digits, e.g. 7 gives b07.
        const int markers = m_iom->set_par("body number_of_marker %s b%.2d 0", t.constData(), b);
        const int desc = m_iom->set_par("body desc %s b%.2d \"\"", t.constData(), b);
        if (markers != 0 || desc != 0)
            report(QStringLiteral("Delete %1 body %2 failed").arg(type, numbered('b', b).mid(1)));
    }
}
