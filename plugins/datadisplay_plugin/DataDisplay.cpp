// The tracking data display: data keys, the three readers, the body
// information from the Controller, the two tables and their redraw, and
// measurement start and stop. Inertial columns and preferences are in
// DataDisplayInertial.cpp and DataDisplayPrefs.cpp.

#include "DataDisplay.h"

#include "BackendVersions.h"
#include "BexTableWidget.h"
#include "ColumnFit.h"
#include "ControllerText.h"
#include "DisplayAngles.h"
#include "EventLine.h"
#include "IOManager.h"
#include "ui_DataDisplayWidget.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QMutexLocker>
#include <QPalette>
#include <QTableWidgetItem>

#include <cstring>

namespace {

// Thirteen columns: body ID, name, filter, sensor ID, x, y, z, rx, ry, rz, battery, temperature
// and an unnamed last column that takes up the remaining width.
const int kBodyColumns = 13;
const int kMarkerColumns = 4;

// The Base brush of the current palette. Id cells of uncalibrated bodies get it, so they look like
// empty cells.
QBrush baseBrush()
{
    return QApplication::palette().brush(QPalette::Current, QPalette::Base);
}

QTableWidgetItem *centredItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

QTableWidgetItem *valueItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

inline QString fixed2(float v)
{
    return QString::number(double(v), 'f', 2);
}

// Sets the text only when it changed: most cells keep theirs between ticks.
inline void setCellText(QTableWidgetItem *item, const QString &text)
{
    if (item && item->text() != text)
        item->setText(text);
}

// Unlike setCellText this does not check for null, so callers pass an item they have already
// checked.
inline void setCellBackground(QTableWidgetItem *item, const QBrush &brush)
{
    if (item->background() != brush)
        item->setBackground(brush);
}

} // namespace

// The table gets the link, the versions and the calibration list before anything runs. The 200 ms
// timer drives both redraws. shallUpdateView6d is queued, so an emit from the dispatch thread runs
// updateView6d on the widget's thread. updateFixedAnglePresent must come before updateUse6di,
// because the choice of 6di reads its result.
DataDisplay::DataDisplay(IOManager *link, QWidget *parent, BackendVersions *versions, QString moduleVersion)
    : QWidget(parent), ui(new Ui_DataDisplayWidget), beVersions(versions), iom(link),
      lineBuffer(kLineBufferSize)
{
    ui->setupUi(this);
    ui->tableWidget6d->setIom(iom);
    ui->tableWidget6d->setBeVers(beVersions);
    ui->tableWidget6d->setTargetType(0);
    ui->tableWidget6d->setListBodiesCalibrated(&listBodiesCalibrated);

    if (iom)
        iom->register_request_mea(this);

    setupTableWidget6di();
    setupTableWidget3d();

    numBodies = 0;
    muhActive = false;
    allMuhCalibrated = false;
    inertialAvailable = false;
    hybridBodyAvailable = false;
    refreshPending = false;
    restartTimeOut = false;
    initListTimeOuts();

    settingsDir = QDir::homePath() + QStringLiteral("/.BEX/Orvena2/modules/datadisplay/") + moduleVersion
                  + QStringLiteral("/config");
    loadSettings();

    updateTimer.setInterval(200);
    inertialTimerObj.setInterval(1000);
    connect(&updateTimer, &QTimer::timeout, this, &DataDisplay::updateView6d);
    connect(&updateTimer, &QTimer::timeout, this, &DataDisplay::updateView3d);
    connect(ui->tableWidget6d, &BexTableWidget::updateFilterActiveStatus, this,
            &DataDisplay::onUpdateFilterActiveStatus);
    connect(&inertialTimerObj, &QTimer::timeout, this, &DataDisplay::timerUpdateInertialSensorInfo);
    connect(this, &DataDisplay::shallUpdateView6d, this, &DataDisplay::updateView6d, Qt::QueuedConnection);

    updateFixedAnglePresent();
    updateUse6di();
    activateOutput("3d");
}

DataDisplay::~DataDisplay()
{
    // No line may reach a display that is gone, whether or not it was hidden first.
    if (iom) {
        // If the display was never shown, no body key was stored, and "6d" is unregistered as the
        // fallback.
        iom->unregister_request(registeredBodyKey.isEmpty() ? "6d" : registeredBodyKey.toLatin1().constData(), this);
        iom->unregister_request("3d", this);
        iom->unregister_request_mea(this);
    }
    updateTimer.stop();
    inertialTimerObj.stop();
    delete ui;
}

// Without backend versions every protocol check is false, which hides the newer columns and
// queries.
bool DataDisplay::protocolAtLeast(int major, int minor) const
{
    return beVersions && beVersions->protocol_version >= VersionInfo(major, minor, -1);
}

void DataDisplay::sendError(const QString &text)
{
    sendEventLine(iom, text);
}

// ---- data keys

void DataDisplay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The registered flag makes repeated show events register only once. The key is stored so that
    // hideEvent unregisters the same key even if use6di has changed since.
    if (!iom || registered)
        return;
    registeredBodyKey = bodyKey();
    iom->register_request(registeredBodyKey.toLatin1().constData(), this);
    iom->register_request("3d", this);
    registered = true;
}

void DataDisplay::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!iom || !registered)
        return;
    iom->unregister_request(registeredBodyKey.toLatin1().constData(), this);
    iom->unregister_request("3d", this);
    registered = false;
}

// The old key is dropped before use6di changes and the new key is registered after, so the display
// is never subscribed to both 6d and 6di. For example, protocol 1.12 without a fixed angle selects
// "6di".
void DataDisplay::updateUse6di()
{
    if (iom && registered)
        iom->unregister_request(registeredBodyKey.toLatin1().constData(), this);
    use6di = protocolAtLeast(1, 12) && !fixedAnglePresent;
    activateOutput(use6di ? "6di" : "6d");
    if (iom && registered) {
        registeredBodyKey = bodyKey();
        iom->register_request(registeredBodyKey.toLatin1().constData(), this);
    }
}

void DataDisplay::updateFixedAnglePresent()
{
    // When the query fails fixedAnglePresent stays false, so with protocol 1.12 or newer
    // updateUse6di still picks 6di.
    if (!protocolAtLeast(1, 12) || !iom) {
        fixedAnglePresent = false;
        return;
    }
    bool present = false;
    if (iom->get_par_yn(&present, "standard fixed_angle_present") != 0) {
        fixedAnglePresent = false;
        sendError(QStringLiteral("Error: Unable to get fixed angle present"));
        return;
    }
    fixedAnglePresent = present;
}

// Three steps: ask whether the format is available, ask whether it is active on chmon, and switch
// it on if it is not. Only a literal "no" counts as unavailable or inactive; any other reply is
// taken as yes.
void DataDisplay::activateOutput(const char *format)
{
    if (!iom || !format)
        return;
    const QString name = QString::fromLatin1(format);
    char value[IOManager::kReplySize] = "";
    if (iom->get_par(value, "output available %s", format) != 0) {
        sendError(QStringLiteral("Error: Unable to get info output %1 available").arg(name));
        return;
    }
    if (std::strcmp(value, "no") == 0) {
        sendError(QStringLiteral("Error: Output format %1 is not available and cannot be activated").arg(name));
        return;
    }
    // The buffer is emptied so a failed second query cannot leave the first reply behind.
    value[0] = '\0';
    if (iom->get_par(value, "output active chmon %s", format) != 0) {
        sendError(QStringLiteral("Error: Unable to get info output %1 active").arg(name));
        return;
    }
    if (std::strcmp(value, "no") == 0 && iom->set_par("output active chmon %s yes", format) != 0)
        sendError(QStringLiteral("Error: Unable to activate output %1").arg(name));
}

// ---- data lines (dispatch thread)

int DataDisplay::set_ascii_data(const char *key, const char *line)
{
    // Lines with key "3d" are always taken. "6d" is taken only while use6di is false and "6di"
    // only while it is true; any other key returns 0.
    if (!key || !line)
        return -1;
    const bool is6d = std::strcmp(key, "6d") == 0;
    const bool is6di = std::strcmp(key, "6di") == 0;
    const bool is3d = std::strcmp(key, "3d") == 0;
    // A body line of the kind not in use is no error: it is ignored.
    if (!(is3d || (is6d && !use6di) || (is6di && use6di)))
        return 0;
    const size_t length = std::strlen(line);
    // The terminator needs room too, so a buffer of n bytes takes at most n-1 characters. A longer
    // line is refused rather than cut off.
    if (length >= lineBuffer.size())
        return -1;
    // The parsers take a writable char pointer, so the line is copied into the member buffer
    // together with its terminator.
    std::memcpy(lineBuffer.data(), line, length + 1);
    int result;
    if (is3d)
        result = parse3d(lineBuffer.data());
    else if (is6di)
        result = parse6di(lineBuffer.data());
    else
        result = parse6d(lineBuffer.data());
    return result != 0 ? -1 : 0;
}

void DataDisplay::afterBodyLine()
{
    bool expected = true;
    // Only the first body line after set_mea_started sets the flag back to false, so each
    // measurement start queues exactly one extra redraw. After that, only the timer redraws.
    if (refreshPending.compare_exchange_strong(expected, false))
        emit shallUpdateView6d();
}

int DataDisplay::parse6d(char *line)
{
    // The dispatch thread never waits for the GUI thread. While a redraw or a copy holds the lock,
    // the line is counted as dropped and reported as success.
    if (!lock.tryLock()) {
        ++dropped;
        return 0;
    }
    const int result = parse6d_line(line, bodies);
    lock.unlock();
    afterBodyLine();
    return result;
}

int DataDisplay::parse6di(char *line)
{
    if (!lock.tryLock()) {
        ++dropped;
        return 0;
    }
    bool restart = false;
    const int result = parse6di_line(line, bodies, listUnconfirmedSensorRows, &restart);
    lock.unlock();
    // The restart request is stored after unlocking, through its own member rather than through
    // the locked records.
    if (restart)
        restartTimeOut = true;
    afterBodyLine();
    return result;
}

int DataDisplay::parse3d(char *line)
{
    if (!lock.tryLock()) {
        ++dropped;
        return 0;
    }
    const int result = parse3d_line(line, markers);
    lock.unlock();
    return result;
}

std::vector<orvena2_body_type> DataDisplay::bodyRecords()
{
    // The records are returned as a copy taken under the lock, so the caller can read them without
    // holding it.
    QMutexLocker locker(&lock);
    return bodies;
}

std::vector<orvena2_marker_type> DataDisplay::markerRecords()
{
    QMutexLocker locker(&lock);
    return markers;
}

std::vector<int> DataDisplay::unconfirmedRows()
{
    QMutexLocker locker(&lock);
    return listUnconfirmedSensorRows;
}

// The caller must hold the lock, as updateView6d does. A linear search by id that returns -1 when
// no record carries it.
int DataDisplay::getIndexBodiesFromId(int id) const
{
    for (size_t k = 0; k < bodies.size(); ++k) {
        if (bodies[k].id == id)
            return int(k);
    }
    return -1;
}

// ---- body information from the Controller

void DataDisplay::getNumStandardBodies()
{
    int n = 0;
    // A failed query leaves zero bodies, so setupTableWidgetItems6di builds no body rows.
    if (!iom || iom->get_par_i(&n, "standard number_of_bodies") != 0) {
        numBodies = 0;
        sendError(QStringLiteral("Error: Unable to get number of bodies"));
        return;
    }
    // A count beyond what any line may carry would only make rows nobody fills.
    numBodies = qBound(0, n, kMaxBodyCount);
}

void DataDisplay::getMultiuserHeadtargetInfos()
{
    muhActive = false;
    if (!iom)
        return;
    char value[IOManager::kReplySize] = "";
    struct Query {
        const char *param;
        const char *error;
    };
    const Query queries[] = {
        {"navrod multiuser_available", "Error: Unable to get info multiuser navrod available"},
        {"navrod multiuser", "Error: Unable to get info multiuser navrod activated"},
        {"navrod multiuser_with_head_available", "Error: Unable to get info multiuser navrod with head available"},
        {"navrod multiuser_with_head", "Error: Unable to get info multiuser navrod with head activated"},
    };
    // The queries run in order and stop at the first failure or the first "no", leaving muhActive
    // false. Before protocol 0.13 the with-head availability query is skipped, but the with-head
    // query itself is still asked.
    for (const Query &q : queries) {
        if (std::strcmp(q.param, "navrod multiuser_with_head_available") == 0 && !protocolAtLeast(0, 13))
            continue;
        value[0] = '\0';
        if (iom->get_par(value, "%s", q.param) != 0) {
            sendError(QString::fromLatin1(q.error));
            return;
        }
        if (std::strcmp(value, "no") == 0)
            return;
    }
    int heads = 0;
    if (iom->get_par_i(&heads, "body number_of_bodies multiusernavrod_head") != 0) {
        sendError(QStringLiteral("Error: Unable to get number of multiuser head targets"));
        return;
    }
    // Head targets are counted only after all four queries pass; at least one is needed to count
    // as active.
    muhActive = heads > 0;
}

bool DataDisplay::getInfoAllMuhCalibrated()
{
    allMuhCalibrated = false;
    int heads = 0;
    if (!iom || iom->get_par_i(&heads, "body number_of_bodies multiusernavrod_head") != 0) {
        sendError(QStringLiteral("Error: Unable to get number of multiuser head targets"));
        return false;
    }
    heads = qBound(0, heads, kMaxBodyCount);
    // Heads are named b01, b02 and so on. The first head that fails or does not answer "yes" ends
    // the check with false.
    for (int n = 1; n <= heads; ++n) {
        char value[IOManager::kReplySize] = "";
        if (iom->get_par(value, "body calibrated multiusernavrod_head b%2.2d", n) != 0) {
            sendError(QStringLiteral("Error: Unable to get info multiuser head target is calibrated"));
            return false;
        }
        if (std::strcmp(value, "yes") != 0)
            return false;
    }
    // With zero heads the loop does nothing, and the result is still false.
    allMuhCalibrated = heads > 0;
    return allMuhCalibrated;
}

void DataDisplay::setInfoBodiesCalibrated()
{
    listBodiesCalibrated.clear();
    // The list always holds numBodies + 1 entries. With the head row, row 0 is the head and body n
    // sits at row n. Without it, body n sits at row n-1, so with 3 bodies rows 0 to 2 are used and
    // entry 3 stays false.
    for (int k = 0; k <= numBodies; ++k)
        listBodiesCalibrated.append(false);
    if (muhActive)
        listBodiesCalibrated[0] = getInfoAllMuhCalibrated();
    if (!iom)
        return;
    for (int n = 1; n <= numBodies; ++n) {
        if (iom->get_par_is_yes("body calibrated standard b%2.2d", n))
            listBodiesCalibrated[muhActive ? n : n - 1] = true;
    }
}

QString DataDisplay::getBodyDescription(int row)
{
    // The text is empty for the head row, for uncalibrated rows, before protocol 0.16 and when the
    // query fails. The quotes the Controller puts around the text are removed.
    if ((muhActive && row == 0) || !listBodiesCalibrated.value(row, false) || !protocolAtLeast(0, 16) || !iom)
        return QString();
    char value[IOManager::kReplySize] = "";
    if (iom->get_par(value, "body desc standard b%.2d", bodyNumberOfRow(row)) != 0)
        return QString();
    return controllerText(value).remove(QLatin1Char('"'));
}

QString DataDisplay::getBodyFilter(int row)
{
    if ((muhActive && row == 0) || !listBodiesCalibrated.value(row, false) || !protocolAtLeast(1, 12) || !iom)
        return QString();
    char value[IOManager::kReplySize] = "";
    // The filter cell reads "active" only for a literal "yes" reply; any other reply or a failure
    // leaves it empty.
    if (iom->get_par(value, "body filter6d_enabled standard b%.2d", bodyNumberOfRow(row)) == 0
        && std::strcmp(value, "yes") == 0)
        return QStringLiteral("active");
    return QString();
}

void DataDisplay::onUpdateFilterActiveStatus(int iBodyIdx)
{
    QTableWidget *t = ui->tableWidget6d;
    // The row comes from the table's signal and is checked against the current row count. If
    // column 2 has no item yet, one is created.
    if (iBodyIdx < 0 || iBodyIdx >= t->rowCount())
        return;
    if (QTableWidgetItem *item = t->item(iBodyIdx, 2))
        item->setText(getBodyFilter(iBodyIdx));
    else
        t->setItem(iBodyIdx, 2, centredItem(getBodyFilter(iBodyIdx)));
}

// ---- tables

// Widens the x, y, z (and rx, ry, rz) columns from `first` on to the widest
// number they show.
static void fitValueColumns(QTableWidget *t, int first)
{
    QHeaderView *h = t->horizontalHeader();
    // Up to six columns from first on, clipped to the column count. The first three are sized for
    // coordinates and the rest for angles, so the marker table (first 1, four columns) gets only
    // its three coordinate columns.
    for (int c = first; c < first + 6 && c < t->columnCount(); ++c)
        columnfit::fit(t, h, c, t->columnWidth(c),
                       {c < first + 3 ? columnfit::widestCoordinate() : columnfit::widestAngle()});
}

void DataDisplay::setupTableWidget6di()
{
    QTableWidget *t = ui->tableWidget6d;
    t->setColumnCount(kBodyColumns);
    t->setRowCount(0);
    const QStringList headers = {tr("body ID"),  tr("name"),     tr("filter"),   tr("sensor ID"), tr("x [mm]"),
                                 tr("y [mm]"),   tr("z [mm]"),   tr("rx [deg]"), tr("ry [deg]"),  tr("rz [deg]"),
                                 tr("battery"),  tr("temp. [°C]"), QString()};
    t->setHorizontalHeaderLabels(headers);
    for (int c = 3; c <= 10; ++c)
        t->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int c : {3, 10, 11})
        t->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignCenter);
    t->horizontalHeader()->setStretchLastSection(true);
    t->resizeColumnsToContents();
    // Every column but the ID gets 20 pixels of padding on top of its content width before the
    // value columns are fitted.
    for (int c = 1; c < kBodyColumns; ++c)
        t->setColumnWidth(c, t->columnWidth(c) + 20);
    fitValueColumns(t, 4);
    t->verticalHeader()->setDefaultSectionSize(20);
    t->verticalHeader()->hide();
    // Sensor ID, battery and temperature start hidden. The filter column is hidden before protocol
    // 1.12, where getBodyFilter always returns an empty string.
    for (int c : {3, 10, 11})
        t->setColumnHidden(c, true);
    if (!protocolAtLeast(1, 12))
        t->setColumnHidden(2, true);
    // The columns stay in view: the marker table beside gives way instead.
    columnfit::keepColumnsInView(t, t->horizontalHeader());
}

void DataDisplay::setupTableWidget3d()
{
    QTableWidget *t = ui->tableWidget3d;
    t->setColumnCount(kMarkerColumns);
    t->setHorizontalHeaderLabels({tr("3DOF ID"), tr("x [mm]"), tr("y [mm]"), tr("z [mm]")});
    for (int c = 1; c < kMarkerColumns; ++c)
        t->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->setDefaultSectionSize(20);
    t->verticalHeader()->hide();
    // A sample row with the widest expected texts lets resizeColumnsToContents measure real
    // widths. It is removed again at the end, so the table starts empty.
    t->setRowCount(1);
    t->setItem(0, 0, centredItem(QStringLiteral("0")));
    for (int c = 1; c < kMarkerColumns; ++c)
        t->setItem(0, c, valueItem(QStringLiteral("-0.00")));
    t->resizeColumnsToContents();
    t->resizeColumnsToContents();
    for (int c = 0; c < kMarkerColumns; ++c)
        t->setColumnWidth(c, t->columnWidth(c) + 20);
    fitValueColumns(t, 1);
    // The width limit is the ID and x columns plus twice the y column plus 20 pixels.
    t->setMaximumWidth(t->columnWidth(0) + t->columnWidth(1) + 2 * t->columnWidth(2) + 20);
    t->setRowCount(0);
}

void DataDisplay::setupTableWidgetItems6di()
{
    QTableWidget *t = ui->tableWidget6d;
    // One row per body plus one for the head row. clearContents then removes the old items before
    // each row is rebuilt.
    t->setRowCount(numBodies + (muhActive ? 1 : 0));
    t->clearContents();
    for (int i = 0; i < t->rowCount(); ++i) {
        const bool calibrated = listBodiesCalibrated.value(i, false);
        // The head row shows "MUH"; every other row shows its index plus one.
        QTableWidgetItem *id = centredItem(muhActive && i == 0 ? QStringLiteral("MUH") : QString::number(i + 1));
        if (!calibrated) {
            id->setBackground(baseBrush());
            id->setWhatsThis(tr(" This body is not yet calibrated."));
        }
        t->setItem(i, 0, id);
        t->setItem(i, 1, centredItem(getBodyDescription(i)));
        t->setItem(i, 2, centredItem(getBodyFilter(i)));
        // Calibrated rows show "-" until data arrives; uncalibrated rows show a blank.
        const QString empty = calibrated ? QStringLiteral("-") : QStringLiteral(" ");
        for (int c = 4; c <= 9; ++c)
            t->setItem(i, c, valueItem(empty));
    }
}

void DataDisplay::updateView6d()
{
    QTableWidget *t = ui->tableWidget6d;
    // The whole redraw holds the lock, so the dispatch thread drops lines rather than change a
    // record in the middle of a row.
    QMutexLocker locker(&lock);
    const int rows = t->rowCount();
    for (int i = 0; i < rows; ++i) {
        const bool calibrated = listBodiesCalibrated.value(i, false);
        QTableWidgetItem *id = t->item(i, 0);
        if (!id)
            continue;
        if (!calibrated) {
            // The multi-user head row keeps whatever it shows until its targets are calibrated.
            if (!(muhActive && i == 0))
                setCellBackground(id, baseBrush());
            continue;
        }
        // The row index is used as the body id. A row with no record, or with quality -1, is
        // marked red.
        const int k = getIndexBodiesFromId(i);
        if (k < 0 || bodies[size_t(k)].quality == -1.0f) {
            setCellBackground(id, QBrush(Qt::red));
            continue;
        }
        orvena2_body_type &b = bodies[size_t(k)];
        // A state of 0 or less is red, 1 is yellow and anything higher is green.
        setCellBackground(id, QBrush(b.state <= 0 ? Qt::red : (b.state == 1 ? Qt::yellow : Qt::green)));
        float angles[3];
        // The angles are computed from the rotation matrix and written back into the shared
        // record, which is why the lock is held here and not only while reading.
        _matrix2angles(angles, b.rotation);
        b.rx = angles[0];
        b.ry = angles[1];
        b.rz = angles[2];
        const float values[6] = {b.x, b.y, b.z, b.rx, b.ry, b.rz};
        // Values are shown with two decimals, so 12.3 shows as "12.30". setCellText leaves
        // unchanged cells alone.
        for (int c = 0; c < 6; ++c)
            setCellText(t->item(i, 4 + c), fixed2(values[c]));
    }
}

void DataDisplay::updateView3d()
{
    QTableWidget *t = ui->tableWidget3d;
    QMutexLocker locker(&lock);
    const int n = int(markers.size());
    // Rows beyond the current marker count are dropped; new rows get their items in the loop.
    t->setRowCount(n);
    // Every row is rewritten; the items of rows kept from the last tick are
    // reused, which saves most of the tick's time with 300 markers.
    for (int k = 0; k < n; ++k) {
        const orvena2_marker_type &m = markers[size_t(k)];
        const QString texts[4] = {QString::number(m.id), fixed2(m.x), fixed2(m.y), fixed2(m.z)};
        for (int c = 0; c < 4; ++c) {
            if (QTableWidgetItem *item = t->item(k, c))
                setCellText(item, texts[c]);
            else
                t->setItem(k, c, c == 0 ? centredItem(texts[c]) : valueItem(texts[c]));
        }
    }
}

// ---- measurement start and stop

void DataDisplay::set_mea_started()
{
    // The counts and head info come first, because the calibration list and the row count depend
    // on numBodies and muhActive.
    getNumStandardBodies();
    getMultiuserHeadtargetInfos();
    updateFixedAnglePresent();
    updateUse6di();
    setInfoBodiesCalibrated();

    // The table stays hidden while its rows are rebuilt and is shown only after the inertial part
    // has started.
    ui->tableWidget6d->hide();
    setupTableWidgetItems6di();
    ui->tableWidget6d->setMuhActive(muhActive);
    setupInertialSensorInfo();
    updateView6d();

    // Arms the one redraw that the first body line will queue through afterBodyLine.
    refreshPending = true;
    {
        // The dispatch thread may be parsing: empty the records under the lock.
        QMutexLocker locker(&lock);
        bodies.clear();
    }
    updateTimer.start();

    startInertialPart();

    ui->tableWidget6d->show();
}

void DataDisplay::set_mea_stopped()
{
    // The timer stops first so no tick redraws rows that are about to go. The records are then
    // emptied under the lock, because the dispatch thread may still be parsing.
    updateTimer.stop();
    ui->tableWidget6d->setRowCount(0);
    ui->tableWidget3d->setRowCount(0);
    {
        QMutexLocker locker(&lock);
        bodies.clear();
        markers.clear();
        listUnconfirmedSensorRows.clear();
    }
    // The inertial timer is stopped only when a hybrid body was available.
    if (inertialAvailable) {
        inertialAvailable = false;
        if (hybridBodyAvailable) {
            inertialTimerObj.stop();
            hybridBodyAvailable = false;
        }
    }
}
