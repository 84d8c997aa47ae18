/*
 * Receives Navrod data lines, keeps the newest device records and paints them into a table.
 * set_ascii_data copies a 6df2, 6df or 6d line into a member buffer and hands it to the
 * NavrodLines parsers, which update the navrods vector or the head flag. A timer redraws under the
 * same lock. When the record count differs from the row count, it queries the Controller for
 * device, calibration, assignment, multi-user and filter state and rebuilds the rows; on every
 * tick it repaints colours, buttons, joystick and pose.
 */
#include "NavrodDataDisplay.h"

#include "BackendVersions.h"
#include "BexTableWidget.h"
#include "ColumnFit.h"
#include "DisplayAngles.h"
#include "EventLine.h"
#include "IOManager.h"
#include "ui_NavrodDataDisplay.h"

#include <QApplication>
#include <QHeaderView>
#include <QPalette>
#include <QTableWidgetItem>

#include <cstring>

namespace {

// Columns: 0 is the name, 2 the head, even columns 4 to 18 the eight buttons, odd columns 1 to 19
// spacers, 20 and 21 the joystick, 22 the filter, 23 to 25 the position, 26 to 28 the angles, and
// 29 the last, stretching column.
constexpr int kColumns = 30;
constexpr int kFilterColumn = 22;

// Creates the cell's item on first use so callers can always set text or background; setItem hands
// the new item to the table.
QTableWidgetItem *itemAt(QTableWidget *t, int row, int column)
{
    QTableWidgetItem *item = t->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        t->setItem(row, column, item);
    }
    return item;
}

QBrush baseBrush()
{
    // The palette's base colour is the neutral background a cell falls back to when no state
    // colour applies.
    return QApplication::palette().base();
}

} // namespace

NavrodDataDisplay::NavrodDataDisplay(IOManager *link, QWidget *parent, BackendVersions *versions)
    : QWidget(parent), ui(new Ui_NavrodDataDisplayClass), beVersions(versions), iom(link),
      lineBuffer(kNavrodLineBufferSize, '\0')
{
    ui->setupUi(this);
    ui->tableWidget->setIom(iom);
    ui->tableWidget->setBeVers(beVersions);
    ui->tableWidget->setTargetType(1);
    ui->tableWidget->setListBodiesCalibrated(&listCalibrated);
    // Device slots default to 20 when there is no link or the query fails; this only sizes the
    // flag lists until records arrive.
    int max = 20;
    if (!iom || iom->get_par_i(&max, "navrod max_number_of_devices") != 0)
        max = 20;
    sizeFlagLists(max);
    setupTableWidget();
    // Only the measurement start and stop notices are requested here; the data lines are requested
    // in showEvent.
    if (iom)
        iom->register_request_mea(this);
    timer.setInterval(100);
    connect(&timer, &QTimer::timeout, this, &NavrodDataDisplay::onUpdateDataDisplay);
    connect(ui->tableWidget, &BexTableWidget::updateFilterActiveStatus, this,
            &NavrodDataDisplay::onUpdateFilterActiveStatus);
}

NavrodDataDisplay::~NavrodDataDisplay()
{
    timer.stop();
    // Unregisters the three keys only if showEvent registered them and no hideEvent has removed
    // them since.
    if (iom && registered) {
        iom->unregister_request("6df2", this);
        iom->unregister_request("6df", this);
        iom->unregister_request("6d", this);
    }
    delete ui;
}

BexTableWidget *NavrodDataDisplay::table() const
{
    return ui->tableWidget;
}

bool NavrodDataDisplay::protocolAtLeast(int major, int minor) const
{
    return beVersions && beVersions->protocol_version >= VersionInfo(major, minor, -1);
}

void NavrodDataDisplay::sendError(const QString &text)
{
    sendEventLine(iom, text);
}

void NavrodDataDisplay::sizeFlagLists(int n)
{
    // Clamped to 0..kMaxNavrodCount, then each list is padded with false or trimmed from the end.
    // Example: n = 3 with lists of 5 drops entries 3 and 4 and keeps the flags of devices 0 to 2.
    n = qBound(0, n, kMaxNavrodCount);
    for (QList<bool> *list : {&listCalibrated, &listAssigned, &listFilterActive}) {
        while (list->size() < n)
            list->append(false);
        while (list->size() > n)
            list->removeLast();
    }
}

std::vector<orvena_navrod_type> NavrodDataDisplay::records()
{
    QMutexLocker locker(&lock);
    return navrods;
}

// ---- data lines (dispatch thread)

int NavrodDataDisplay::set_ascii_data(const char *key, const char *line)
{
    if (!key || !line)
        return -1;
    // While the GUI thread holds the lock, the line is dropped and reported as handled, not as an
    // error.
    if (!lock.tryLock())
        return 0;
    const size_t length = std::strlen(line);
    // A line longer than the buffer is dropped whole: a cut line would
    // parse as a different set of devices.
    if (length >= lineBuffer.size()) {
        lock.unlock();
        return -1;
    }
    int result = 0;
    if (std::strcmp(key, "6df2") == 0) {
        // The parsers take a writable char pointer, so the line is copied with its terminator into
        // the member buffer instead of passing the caller's text.
        std::memcpy(lineBuffer.data(), line, length + 1);
        result = parse6df2(lineBuffer.data());
    } else if (std::strcmp(key, "6df") == 0) {
        std::memcpy(lineBuffer.data(), line, length + 1);
        result = parseOldFormat6df(lineBuffer.data());
    } else if (std::strcmp(key, "6d") == 0 && muhActive) {
        std::memcpy(lineBuffer.data(), line, length + 1);
        result = parseMuhData(lineBuffer.data());
    }
    lock.unlock();
    return result != 0 ? -1 : 0;
}

int NavrodDataDisplay::parse6df2(char *line)
{
    return parse6df2_line(line, navrods, &maxButtons);
}

int NavrodDataDisplay::parseOldFormat6df(char *line)
{
    return parseOld6df_line(line, navrods);
}

int NavrodDataDisplay::parseMuhData(char *line)
{
    return parseMuh_line(line, &headTracked);
}

// ---- measurement start and stop (GUI thread)

void NavrodDataDisplay::set_mea_started()
{
    {
        QMutexLocker locker(&lock);
        // Records start empty. The first parsed line sets their count, and the difference from the
        // row count then triggers a rebuild.
        navrods.clear();
    }
    timer.start();
}

void NavrodDataDisplay::set_mea_stopped()
{
    timer.stop();
    ui->tableWidget->setRowCount(0);
    QMutexLocker locker(&lock);
    navrods.clear();
    muActive = false;
    muhActive = false;
    headTracked = false;
}

void NavrodDataDisplay::about_to_exit()
{
    if (iom)
        iom->unregister_request_mea(this);
    // The table widget holds a pointer to this list, which is emptied but stays in place.
    listCalibrated.clear();
}

void NavrodDataDisplay::showEvent(QShowEvent *event)
{
    // The registered flag keeps register and unregister calls paired across repeated show and hide
    // events.
    if (iom && !registered) {
        iom->register_request("6df2", this);
        iom->register_request("6df", this);
        iom->register_request("6d", this);
        registered = true;
    }
    QWidget::showEvent(event);
}

void NavrodDataDisplay::hideEvent(QHideEvent *event)
{
    if (iom && registered) {
        iom->unregister_request("6df2", this);
        iom->unregister_request("6df", this);
        iom->unregister_request("6d", this);
        registered = false;
    }
    QWidget::hideEvent(event);
}

// ---- information from the Controller (GUI thread)

bool NavrodDataDisplay::askYes(const char *format, int n)
{
    char reply[256] = {0};
    // True only when the query succeeds and the reply is exactly yes; no link, an error or any
    // other reply gives false.
    return iom && iom->get_par(reply, format, n) == 0 && std::strcmp(reply, "yes") == 0;
}

void NavrodDataDisplay::getNumNavrods()
{
    int n = 0;
    // On failure the count becomes 0, which also makes the flag queries that follow ask nothing.
    if (!iom || iom->get_par_i(&n, "navrod number_of_devices") != 0) {
        n = 0;
        sendError(QStringLiteral("Error: Unable to get number of Navrods"));
    }
    numDevices = qBound(0, n, kMaxNavrodCount);
}

void NavrodDataDisplay::setInfoNavrodsCalibrated()
{
    // Device n maps to list index n - 1 and to a two-digit parameter suffix, so device 1 is asked
    // as b01. The loop also stops at the list size.
    for (int n = 1; n <= numDevices && n <= listCalibrated.size(); ++n)
        listCalibrated[n - 1] = askYes("body calibrated navrod b%2.2d", n);
}

void NavrodDataDisplay::setInfoNavrodsAssigned()
{
    for (int n = 1; n <= numDevices && n <= listAssigned.size(); ++n) {
        char reply[256] = {0};
        // A device counts as assigned when its device query succeeds and the reply is anything but
        // none.
        listAssigned[n - 1] = iom && iom->get_par(reply, "navrod device b%2.2d", n) == 0
                              && std::strcmp(reply, "none") != 0;
    }
}

void NavrodDataDisplay::setInfoFilterActive()
{
    // Below protocol 1.12 every flag is set false without sending a query, because the gate
    // short-circuits askYes.
    const bool gate = protocolAtLeast(1, 12);
    for (int n = 1; n <= numDevices && n <= listFilterActive.size(); ++n)
        listFilterActive[n - 1] = gate && askYes("body filter6d_enabled navrod b%2.2d", n);
}

bool NavrodDataDisplay::isBodyFilterActive(int device)
{
    // device is a 0-based index. Only calibrated devices on protocol 1.12 or later are asked, as
    // device + 1.
    if (!flagAt(listCalibrated, device) || !protocolAtLeast(1, 12))
        return false;
    return askYes("body filter6d_enabled navrod b%.2d", device + 1);
}

void NavrodDataDisplay::onUpdateFilterActiveStatus(int iBodyIdx)
{
    if (iBodyIdx >= 0 && iBodyIdx < listFilterActive.size())
        listFilterActive[iBodyIdx] = isBodyFilterActive(iBodyIdx);
}

void NavrodDataDisplay::getMultiuserNavrodInfos()
{
    bool mu = false;
    bool muh = false;
    char reply[256] = {0};
    // A failed query sends an error line and stops the chain; a successful one counts as yes for
    // any reply but no.
    auto ask = [&](const char *parameter, const char *error) -> bool {
        reply[0] = '\0';
        if (!iom || iom->get_par(reply, "%s", parameter) != 0) {
            sendError(QString::fromLatin1(error));
            return false;
        }
        return std::strcmp(reply, "no") != 0;
    };
    // Each failed step breaks out. Multi-user is active only if it is available and switched on.
    // Head tracking also needs its own activated answer, and its availability question is asked
    // only from protocol 0.13 on.
    do {
        if (!ask("navrod multiuser_available", "Error: Unable to get info multiuser Navrod available"))
            break;
        if (!ask("navrod multiuser", "Error: Unable to get info multiuser Navrod activated"))
            break;
        mu = true;
        if (protocolAtLeast(0, 13)
            && !ask("navrod multiuser_with_head_available",
                    "Error: Unable to get info multiuser Navrod with head available"))
            break;
        if (!ask("navrod multiuser_with_head", "Error: Unable to get info multiuser Navrod with head activated"))
            break;
        muh = true;
    } while (false);
    // Runs inside the redraw, under the data lock the parser reads muhActive with.
    muActive = mu;
    muhActive = muh;
    // Head lines are no longer parsed, so a stale true would otherwise stay.
    if (!muh)
        headTracked = false;
}

void NavrodDataDisplay::setInfoAllMuhCalibrated()
{
    int n = 0;
    if (!iom || iom->get_par_i(&n, "body number_of_bodies multiusernavrod_head") != 0) {
        sendError(QStringLiteral("Error: Unable to get number of multiuser head targets"));
        allMuhCalibrated = false;
        return;
    }
    // The count is clamped to 99 because targets are asked with a two-digit suffix. The first
    // failed query or a reply other than yes ends with false; zero targets give true.
    n = qBound(0, n, 99);
    for (int i = 1; i <= n; ++i) {
        char reply[256] = {0};
        if (iom->get_par(reply, "body calibrated multiusernavrod_head b%2.2d", i) != 0) {
            sendError(QStringLiteral("Error: Unable to get info multiuser head target is calibrated"));
            allMuhCalibrated = false;
            return;
        }
        if (std::strcmp(reply, "yes") != 0) {
            allMuhCalibrated = false;
            return;
        }
    }
    allMuhCalibrated = true;
}

bool NavrodDataDisplay::allNavrodsCalibrated() const
{
    // A device past the end of the list counts as not calibrated; with numDevices 0 the result is
    // true.
    for (int i = 0; i < numDevices; ++i)
        if (!flagAt(listCalibrated, i))
            return false;
    return true;
}

// ---- table

void NavrodDataDisplay::setupTableWidget()
{
    QTableWidget *t = ui->tableWidget;
    t->setColumnCount(kColumns);
    t->setRowCount(0);
    QStringList headers;
    for (int c = 0; c < kColumns; ++c)
        headers << QString();
    headers[0] = QStringLiteral("Navrod");
    headers[2] = QStringLiteral("head");
    for (int b = 0; b < 8; ++b)
        headers[4 + 2 * b] = QStringLiteral("b%1").arg(b + 1);
    headers[20] = QStringLiteral("jx  ");
    headers[21] = QStringLiteral("jy  ");
    headers[22] = QStringLiteral("filter");
    headers[23] = QStringLiteral("x [mm]");
    headers[24] = QStringLiteral("y [mm]");
    headers[25] = QStringLiteral("z [mm]");
    headers[26] = QStringLiteral("rx [deg]");
    headers[27] = QStringLiteral("ry [deg]");
    headers[28] = QStringLiteral("rz [deg]");
    t->setHorizontalHeaderLabels(headers);
    for (int c = 20; c < kColumns; ++c)
        if (QTableWidgetItem *h = t->horizontalHeaderItem(c))
            h->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Spacer and head columns are narrower than the style's minimum section.
    t->horizontalHeader()->setMinimumSectionSize(0);
    for (int c = 0; c < kColumns; ++c)
        t->setColumnWidth(c, 60);
    // The head column starts at width 0 and gets a width only when multi-user head tracking is
    // active.
    t->setColumnWidth(2, 0);
    t->horizontalHeader()->setStretchLastSection(true);
    for (int c = 1; c <= 19; c += 2)
        t->setColumnWidth(c, 5);
    for (int c = 4; c <= 18; c += 2)
        t->setColumnWidth(c, 30);
    // The designed widths, wider where a title or the widest value needs it.
    QHeaderView *h = t->horizontalHeader();
    columnfit::fit(t, h, 0, 60, {QStringLiteral("F99"), QStringLiteral("MUF")});
    for (int c : {20, 21})
        columnfit::fit(t, h, c, 60, {QStringLiteral("-1.00")});
    columnfit::fit(t, h, kFilterColumn, 60, {QStringLiteral("active")});
    for (int c = 23; c <= 28; ++c)
        columnfit::fit(t, h, c, 60, {c <= 25 ? columnfit::widestCoordinate() : columnfit::widestAngle()});
    t->verticalHeader()->setDefaultSectionSize(20);
    t->verticalHeader()->hide();
    // Hidden below protocol 1.12, where no filter state is queried.
    if (!protocolAtLeast(1, 12))
        t->hideColumn(kFilterColumn);
}

void NavrodDataDisplay::onUpdateDataDisplay()
{
    // The lock makes the redraw and its Controller queries exclusive with parsing; lines arriving
    // meanwhile are dropped by the parser's tryLock.
    QMutexLocker locker(&lock);
    updateDisplay();
}

void NavrodDataDisplay::updateDisplay()
{
    QTableWidget *t = ui->tableWidget;
    const int n = static_cast<int>(navrods.size());
    // Rows are rebuilt, and Controller state is fetched again, only when the record count changes;
    // otherwise a tick just repaints the values.
    if (t->rowCount() != n) {
        t->clearContents();
        t->setRowCount(n);
        sizeFlagLists(n);
        getNumNavrods();
        setInfoNavrodsCalibrated();
        setInfoNavrodsAssigned();
        getMultiuserNavrodInfos();
        setInfoFilterActive();
        // Columns 15 to 18 hold the spacer and button cells of buttons 7 and 8 (4 + 2·6 = 16, 4 +
        // 2·7 = 18). They are hidden when no device reported more than six buttons.
        for (int c = 15; c <= 18; ++c)
            t->setColumnHidden(c, maxButtons < 7);
        if (muhActive)
            setInfoAllMuhCalibrated();
        for (int r = 0; r < n; ++r) {
            QTableWidgetItem *name = itemAt(t, r, 0);
            name->setText(muActive ? QStringLiteral("MUF") : QStringLiteral("F%1").arg(r + 1));
            name->setTextAlignment(Qt::AlignCenter);
            QTableWidgetItem *head = itemAt(t, r, 2);
            if (muhActive) {
                head->setText(QStringLiteral("MUH"));
                head->setTextAlignment(Qt::AlignCenter);
            }
            for (int c = 4; c <= 18; c += 2)
                itemAt(t, r, c);
            // Uncalibrated rows show blanks instead of dashes in the joystick, filter and pose
            // cells.
            const QString dash = flagAt(listCalibrated, r) ? QStringLiteral("-") : QStringLiteral(" ");
            for (int c = 20; c <= 28; ++c) {
                QTableWidgetItem *item = itemAt(t, r, c);
                item->setText(dash);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
        }
        if (muhActive)
            columnfit::fit(t, t->horizontalHeader(), 2, 60, {QStringLiteral("MUH")});
        else
            t->setColumnWidth(2, 0);
    }
    // maxButtons can grow between rebuilds, so the extra button columns are revealed on any tick;
    // hiding them again waits for the next rebuild.
    if (maxButtons > 6)
        for (int c = 15; c <= 18; ++c)
            t->setColumnHidden(c, false);

    const QBrush base = baseBrush();
    for (int r = 0; r < n && r < t->rowCount(); ++r) {
        const orvena_navrod_type &d = navrods[r];
        const bool calibrated = flagAt(listCalibrated, r);
        const bool assigned = flagAt(listAssigned, r);
        // Quality -1 marks a device with no data in the last line. Such a row is red, or left
        // neutral in multi-user mode while some device is still uncalibrated.
        if (calibrated || muActive) {
            if (d.quality != -1.0f) {
                itemAt(t, r, 0)->setBackground(QBrush(Qt::green));
                const float xyz[3] = {d.x, d.y, d.z};
                for (int k = 0; k < 3; ++k)
                    itemAt(t, r, 23 + k)->setText(QString::asprintf("%1.2f", double(xyz[k])));
                double angles[3];
                // The 3×3 rotation matrix is turned into three angles; all six pose values are
                // printed with two decimals.
                _matrix2angles(angles, d.rotation);
                for (int k = 0; k < 3; ++k)
                    itemAt(t, r, 26 + k)->setText(QString::asprintf("%1.2f", angles[k]));
            } else if (muActive && !allNavrodsCalibrated()) {
                itemAt(t, r, 0)->setBackground(base);
            } else {
                itemAt(t, r, 0)->setBackground(QBrush(Qt::red));
            }
            QBrush headBrush = base;
            if (muhActive)
                headBrush = headTracked ? QBrush(Qt::green) : (allMuhCalibrated ? QBrush(Qt::red) : base);
            itemAt(t, r, 2)->setBackground(headBrush);
            itemAt(t, r, kFilterColumn)->setText(flagAt(listFilterActive, r) ? QStringLiteral("active") : QString());
        } else {
            itemAt(t, r, 0)->setBackground(base);
        }
        // Up to 16 buttons may be reported, but only the first eight have columns. For an assigned
        // device with 5 buttons, cells b1 to b5 are blank and b6 to b8 show a dash.
        const int buttons = qBound(0, d.numButtons, 16);
        if (assigned) {
            for (int b = 0; b < 8; ++b) {
                QTableWidgetItem *item = itemAt(t, r, 4 + 2 * b);
                if (b < buttons) {
                    item->setText(QString());
                } else {
                    item->setText(QStringLiteral("-"));
                    item->setTextAlignment(Qt::AlignCenter);
                }
            }
        }
        for (int b = 0; b < buttons && b < 8; ++b)
            itemAt(t, r, 4 + 2 * b)->setBackground(d.buttons[b] ? QBrush(Qt::blue) : base);
        // Joystick values need at least two controllers, and are shown for assigned devices or in
        // multi-user mode.
        if ((assigned || muActive) && d.numControllers > 1) {
            itemAt(t, r, 20)->setText(QString::number(double(d.controllers[0]), 'f', 2));
            itemAt(t, r, 21)->setText(QString::number(double(d.controllers[1]), 'f', 2));
        }
    }
}
