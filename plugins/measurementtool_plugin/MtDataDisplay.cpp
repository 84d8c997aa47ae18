/*
 * Keeps a live table of measurement tools and reference bodies filled from the Controller's 6dmt,
 * 6dmt2 and 6dmtr output lines. The link's dispatch thread hands each line to set_ascii_data,
 * which parses it into an OrvenaParser under dataLock. The GUI thread's 200 ms timer reads the
 * same parser under that lock and redraws both tables. The parser exists only between a
 * measurement start and stop, and the line requests are registered only while the widget is
 * visible. Calibration state and the tool-to-reference mapping are fetched from the Controller
 * when a table's row count changes and kept in three per-slot lists.
 */
#include "MtDataDisplay.h"

#include "ControllerText.h"
#include "DisplayAngles.h"
#include "IOManager.h"
#include "MtGates.h"
#include "OrvenaParser.h"

#include <QApplication>
#include <QHeaderView>
#include <QMutexLocker>
#include <QPalette>
#include <QThread>

#include <cstdio>
#include <cstring>

namespace {

const int kDefaultSlots = 4;
const int kMaxSlots = 1000;   // bound on the Controller's maxima

// printf's own text, which keeps the sign of a negative zero ("-0.00").
QString number(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%1.2f", v);
    return controllerText(text);
}

} // namespace

MtDataDisplay::MtDataDisplay(IOManager *manager_, QWidget *parent, BackendVersions *versions_)
    : QWidget(parent), versions(versions_), manager(manager_)
{
    ui.setupUi(this);
    lineBuffer[0] = '\0';
    channelsActivated = false;
    oldFormat = true;
    mtAvailable = isMtAvailable();
    if (manager)
        manager->register_request_mea(this);
    // The format check runs before activation so that the chmon command matches the Controller's
    // chosen 6dmt or 6dmt2 output.
    checkDesiredOutput6dmt();
    checkActivateChmon6dmt();
    setupTableWidget6dmt();
    setupTableWidget6dmtref();

    int maxTools = kDefaultSlots;
    int maxRefs = kDefaultSlots;
    // Slot counts default to 4. From protocol 1.3 the Controller's maxima replace them when
    // positive, capped at 1000. Example: 12 tools and 3 references give 12 slots in each list,
    // since one count sizes all three.
    if (manager && atLeast(1, 3)) {
        int v = 0;
        if (manager->get_par_i(&v, "measurementtool max_number_of_tools") == 0 && v > 0)
            maxTools = qMin(v, kMaxSlots);
        v = 0;
        if (manager->get_par_i(&v, "measurementtool max_number_of_references") == 0 && v > 0)
            maxRefs = qMin(v, kMaxSlots);
    }
    const int slotCount = qMax(maxTools, maxRefs);
    for (int i = 0; i < slotCount; ++i) {
        refOfTool.append(-1);
        toolCalibrated.append(false);
        refCalibrated.append(false);
    }
    updateTimer.setInterval(200);
    connect(&updateTimer, &QTimer::timeout, this, &MtDataDisplay::onUpdateDataDisplay);
}

MtDataDisplay::~MtDataDisplay()
{
    updateTimer.stop();
    if (manager) {
        if (registered)
            register6dmtRequest(false);
        manager->unregister_request_mea(this);
    }
    // Taking the lock waits for a line being parsed on the dispatch thread before the parser is
    // freed.
    QMutexLocker lock(&dataLock);
    delete parser;
    parser = nullptr;
}

bool MtDataDisplay::atLeast(int major, int minor) const
{
    return mtProtocolAtLeast(versions, major, minor);
}

void MtDataDisplay::about_to_exit()
{
    if (manager)
        manager->unregister_request_mea(this);
}

void MtDataDisplay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    register6dmtRequest(true);
}

void MtDataDisplay::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    register6dmtRequest(false);
}

void MtDataDisplay::register6dmtRequest(bool on)
{
    if (!manager || on == registered)
        return;
    for (const char *key : {"6dmt", "6dmt2", "6dmtr"}) {
        // The link refuses a change while it hands out a line: try again
        // shortly, so that a hidden display really stops receiving.
        for (int attempt = 0; attempt < 200; ++attempt) {
            const int rc = on ? manager->register_request(key, this) : manager->unregister_request(key, this);
            if (rc == 0)
                break;
            QThread::usleep(500);
        }
    }
    registered = on;
}

bool MtDataDisplay::isMtAvailable()
{
    return mtIsAvailable(manager, versions);
}

void MtDataDisplay::checkDesiredOutput6dmt()
{
    if (!mtAvailable || !manager || !atLeast(1, 13))
        return;
    // Starts from the current value so that a failed query leaves the format unchanged.
    bool old = oldFormat;
    if (manager->get_par_yn(&old, "measurementtool output_6dmt") != 0)
        return;
    // A changed format clears channelsActivated, so the next checkActivateChmon6dmt sends the
    // command for the new channel.
    if (old != oldFormat) {
        oldFormat = old;
        channelsActivated = false;
    }
}

void MtDataDisplay::checkActivateChmon6dmt()
{
    // Sent once per format: either 6dmt or 6dmt2 is switched on, always together with 6dmtr.
    if (channelsActivated || !mtAvailable || !manager)
        return;
    if (oldFormat)
        manager->set_par("output active chmon 6dmt yes");
    else
        manager->set_par("output active chmon 6dmt2 yes");
    manager->set_par("output active chmon 6dmtr yes");
    channelsActivated = true;
}

int MtDataDisplay::set_ascii_data(const char *key, const char *line)
{
    Q_UNUSED(key);
    // tryLock keeps the dispatch thread from waiting on the GUI thread. While a redraw or a start
    // or stop holds the lock, the line is dropped with -1.
    if (!line || !dataLock.tryLock())
        return -1;
    int result = -1;
    if (parser) {
        // Up to 10239 characters fit with the terminator. The parser works on this copy through a
        // moving pointer, not on the caller's line.
        const size_t length = std::strlen(line);
        // A line that does not fit the buffer is dropped whole: half a line
        // would parse as a different, wrong set of tools.
        if (length < sizeof lineBuffer) {
            std::memcpy(lineBuffer, line, length + 1);
            char *p = lineBuffer;
            result = parser->parseLine(&p) ? 0 : -1;
        }
    }
    dataLock.unlock();
    return result;
}

void MtDataDisplay::set_mea_started()
{
    measuring = true;
    // The work runs later on the event loop. If set_mea_stopped comes first, it clears measuring
    // and the deferred call does nothing.
    QTimer::singleShot(1, this, &MtDataDisplay::set_mea_started_deferred);
}

void MtDataDisplay::set_mea_started_deferred()
{
    if (!measuring)
        return;
    // Retried here because the tool may not have been available when the widget was built.
    if (!mtAvailable)
        mtAvailable = isMtAvailable();
    checkDesiredOutput6dmt();
    checkActivateChmon6dmt();
    {
        QMutexLocker lock(&dataLock);
        if (!parser)
            parser = new OrvenaParser();
    }
    updateTimer.start();
}

void MtDataDisplay::set_mea_stopped()
{
    measuring = false;
    updateTimer.stop();
    // Emptied rows make the next start rebuild both tables and re-query the calibration state.
    ui.tableWidget6dmt->setRowCount(0);
    ui.tableWidget6dmtref->setRowCount(0);
    QMutexLocker lock(&dataLock);
    delete parser;
    parser = nullptr;
}

bool MtDataDisplay::hasParser()
{
    QMutexLocker lock(&dataLock);
    return parser != nullptr;
}

// Headers and widths (0: stretched) of one table; value columns from `firstValue` on are right-aligned.
static void setupValueTable(QTableWidget *t, const QStringList &headers, const QVector<int> &widths, int firstValue)
{
    // Widths missing from the list read as 0 and keep the default width, and the last column
    // stretches.
    t->setColumnCount(headers.size());
    t->setRowCount(0);
    for (int c = 0; c < headers.size(); ++c) {
        auto *item = new QTableWidgetItem(headers.at(c));
        if (c >= firstValue)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setHorizontalHeaderItem(c, item);
        if (widths.value(c) > 0)
            t->setColumnWidth(c, widths.value(c));
    }
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(20);
}

void MtDataDisplay::setupTableWidget6dmt()
{
    // Columns: 0 tool id, 2 reference id, 4, 6, 8 and 10 button cells, 12 to 14 position, 15 to 17
    // angles, 18 a stretched filler; the odd columns are narrow spacers.
    setupValueTable(ui.tableWidget6dmt,
                    {tr("tool ID"), QString(), tr("reference ID"), QString(), QString(), QString(), tr("b1"),
                     QString(), tr("b2"), QString(), tr("b3"), QString(), tr("x [mm]"), tr("y [mm]"), tr("z [mm]"),
                     tr("rx [deg]"), tr("ry [deg]"), tr("rz [deg]"), QString()},
                    {80, 10, 80, 10, 26, 10, 26, 10, 26, 10, 26, 10, 80, 80, 80, 80, 80, 80, 0}, 12);
}

void MtDataDisplay::setupTableWidget6dmtref()
{
    setupValueTable(ui.tableWidget6dmtref,
                    {QString(), tr("reference ID"), QString(), tr("x [mm]"), tr("y [mm]"), tr("z [mm]"),
                     tr("rx [deg]"), tr("ry [deg]"), tr("rz [deg]"), QString()},
                    {90, 80, 36, 80, 80, 80, 80, 80, 80, 0}, 3);
}

void MtDataDisplay::onUpdateDataDisplay()
{
    // Both tables are drawn under dataLock, so lines arriving meanwhile are dropped by
    // set_ascii_data rather than changing the parser mid-draw.
    QMutexLocker lock(&dataLock);
    updateDisplayMeaBodies();
    updateDisplayRefBodies();
}

void MtDataDisplay::setCell(QTableWidget *table, int row, int column, const QString &text)
{
    QTableWidgetItem *item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem();
        table->setItem(row, column, item);
    }
    item->setText(text);
}

void MtDataDisplay::setBackground(QTableWidget *table, int row, int column, const QBrush &brush)
{
    QTableWidgetItem *item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem();
        table->setItem(row, column, item);
    }
    item->setBackground(brush);
}

void MtDataDisplay::updateDisplayMeaBodies()
{
    QTableWidget *t = ui.tableWidget6dmt;
    const int n = parser ? parser->getNumMeaTool() : 0;
    // Rows are rebuilt only when the tool count changes, and only then are the reference mapping
    // and calibration queried. Each value cell starts as "-" for a calibrated tool or blank
    // otherwise.
    if (t->rowCount() != n) {
        t->clearContents();
        t->setRowCount(n);
        for (int r = 0; r < n; ++r) {
            t->setRowHeight(r, 20);
            auto *id = new QTableWidgetItem(QStringLiteral("M%1").arg(r + 1));
            id->setTextAlignment(Qt::AlignCenter);
            t->setItem(r, 0, id);
            auto *ref = new QTableWidgetItem(getRefBodyForMeaBody(r));
            ref->setTextAlignment(Qt::AlignCenter);
            t->setItem(r, 2, ref);
            for (int c : {4, 6, 8, 10})
                t->setItem(r, c, new QTableWidgetItem());
            const QString mark = setInfoMeaBodyCalibrated(r) ? QStringLiteral("-") : QStringLiteral(" ");
            for (int c = 12; c <= 18; ++c) {
                auto *item = new QTableWidgetItem(mark);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                t->setItem(r, c, item);
            }
        }
    }
    if (n == 0)
        return;
    const QBrush plain = QApplication::palette().base();
    for (int r = 0; r < n; ++r) {
        if (toolCalibrated.value(r, false)) {
            const auto *tool = parser->getMeaTool(r);
            if (tool) {
                // The button count is clamped to 0..4, and button j colors column 4 + 2j. Example:
                // num_button 2 with button[0] 1 and button[1] 0 makes column 4 blue and columns 6,
                // 8 and 10 plain.
                const int buttons = qBound(0, tool->num_button, 4);
                for (int j = 0; j < 4; ++j) {
                    const bool pressed = j < buttons && tool->button[j] == 1;
                    setBackground(t, r, 4 + 2 * j, pressed ? QBrush(Qt::blue) : plain);
                }
            }
            // A quality of -1 leaves the last shown values in place and only turns the id cell
            // red.
            if (tool && tool->quality != -1.0) {
                setBackground(t, r, 0, QBrush(Qt::green));
                for (int i = 0; i < 3; ++i)
                    setCell(t, r, 12 + i, number(tool->position[i]));
                double angles[3];
                _matrix2angles(angles, tool->rotation);
                for (int i = 0; i < 3; ++i)
                    setCell(t, r, 15 + i, number(angles[i]));
            } else {
                setBackground(t, r, 0, QBrush(Qt::red));
            }
        } else {
            setBackground(t, r, 0, plain);
        }
        showTrackingStatusRefBody(r);
    }
}

void MtDataDisplay::showTrackingStatusRefBody(int index)
{
    QTableWidget *t = ui.tableWidget6dmt;
    const QBrush plain = QApplication::palette().base();
    // refOfTool holds the reference's zero-based index, or -1. No reference or an uncalibrated one
    // leaves the cell plain; otherwise it is green when tracked and red when not.
    const int k = refOfTool.value(index, -1);
    if (k < 0) {
        setBackground(t, index, 2, plain);
        return;
    }
    if (!refCalibrated.value(k, false)) {
        setBackground(t, index, 2, plain);
        return;
    }
    const auto *ref = parser ? parser->getMeaRef(k) : nullptr;
    setBackground(t, index, 2, ref && ref->quality != -1.0 ? QBrush(Qt::green) : QBrush(Qt::red));
}

void MtDataDisplay::updateDisplayRefBodies()
{
    QTableWidget *t = ui.tableWidget6dmtref;
    const int n = parser ? parser->getNumMeaRef() : 0;
    if (t->rowCount() != n) {
        t->clearContents();
        t->setRowCount(n);
        for (int k = 0; k < n; ++k) {
            t->setRowHeight(k, 20);
            auto *id = new QTableWidgetItem(QStringLiteral("MR%1").arg(k + 1));
            id->setTextAlignment(Qt::AlignCenter);
            t->setItem(k, 1, id);
            const QString mark = setInfoRefBodyCalibrated(k) ? QStringLiteral("-") : QStringLiteral(" ");
            for (int c = 3; c <= 9; ++c) {
                auto *item = new QTableWidgetItem(mark);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                t->setItem(k, c, item);
            }
        }
    }
    if (n == 0)
        return;
    const QBrush plain = QApplication::palette().base();
    for (int k = 0; k < n; ++k) {
        if (!refCalibrated.value(k, false)) {
            setBackground(t, k, 1, plain);
            continue;
        }
        const auto *ref = parser->getMeaRef(k);
        if (ref && ref->quality != -1.0) {
            setBackground(t, k, 1, QBrush(Qt::green));
            for (int i = 0; i < 3; ++i)
                setCell(t, k, 3 + i, number(ref->position[i]));
            double angles[3];
            _matrix2angles(angles, ref->rotation);
            for (int i = 0; i < 3; ++i)
                setCell(t, k, 6 + i, number(angles[i]));
        } else {
            setBackground(t, k, 1, QBrush(Qt::red));
        }
    }
}

bool MtDataDisplay::setInfoMeaBodyCalibrated(int index)
{
    bool calibrated = false;
    if (manager) {
        char reply[256] = {0};
        // A tool counts as calibrated only when both the body and its tip answer exactly "yes".
        // Bodies are numbered from 1, so index 0 asks for b01.
        if (manager->get_par(reply, "body calibrated measurementtool b%2.2d", index + 1) == 0
            && std::strcmp(reply, "yes") == 0) {
            char tip[256] = {0};
            calibrated = manager->get_par(tip, "measurementtool tip_calibrated b%2.2d", index + 1) == 0
                && std::strcmp(tip, "yes") == 0;
        }
    }
    // An index beyond the slot lists is still answered but not stored, and later reads through
    // value() then give false.
    if (index >= 0 && index < toolCalibrated.size())
        toolCalibrated[index] = calibrated;
    return calibrated;
}

bool MtDataDisplay::setInfoRefBodyCalibrated(int index)
{
    bool calibrated = false;
    if (manager) {
        char reply[256] = {0};
        calibrated = manager->get_par(reply, "body calibrated measurementtool_reference b%2.2d", index + 1) == 0
            && std::strcmp(reply, "yes") == 0;
    }
    if (index >= 0 && index < refCalibrated.size())
        refCalibrated[index] = calibrated;
    return calibrated;
}

QString MtDataDisplay::getRefBodyForMeaBody(int index)
{
    char reply[256] = {0};
    int m = 0;
    bool ok = false;
    // The reply's first character is skipped and the rest is read as a number. A reply such as b03
    // gives 3, which is stored as index 2 and shown as MR3. "none", an empty reply, a non-numeric
    // one or a value below 1 stores -1 and an empty text.
    if (manager && manager->get_par(reply, "measurementtool reference_of_tool b%2.2d", index + 1) == 0
        && std::strcmp(reply, "none") != 0 && reply[0] != '\0') {
        m = controllerText(reply + 1).toInt(&ok);
    }
    if (!ok || m < 1) {
        if (index >= 0 && index < refOfTool.size())
            refOfTool[index] = -1;
        return QString();
    }
    if (index >= 0 && index < refOfTool.size())
        refOfTool[index] = m - 1;
    return QStringLiteral("MR%1").arg(m);
}

void MtDataDisplay::_matrix2angles(double *angles, const double *rot)
{
    displayangles::fromRotation(angles, rot);
}
