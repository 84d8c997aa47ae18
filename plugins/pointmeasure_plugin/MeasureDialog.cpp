/*
 * Runs the point measurement dialog. At opening it asks the controller how many measurement tools
 * exist and builds one TableWidget tab per tool, then starts tracking and registers the data keys.
 * Lines arrive through set_ascii_data on the link's thread and are parsed under dataLock.
 * analyse_data collects each tool's samples while that tool reports full quality with button 1
 * held; once the span reaches the measurement duration, the mean is queued to the GUI thread as
 * one table row. A 200 ms timer refreshes the buttons and tab icons from the shared state, and
 * closing stops the measurement and tracking and unregisters the keys.
 */
#include "MeasureDialog.h"

#include "BackendVersions.h"
#include "ControllerNumber.h"
#include "EventLine.h"
#include "IOManager.h"
#include "OrvenaParser.h"
#include "TableWidget.h"

#include <QMessageBox>
#include <QMutexLocker>
#include <QThread>

#include <cmath>
#include <cstring>

namespace {

// setKeys registers and unregisters these keys together. set_ascii_data analyses the tools only
// for keys not starting with "6dmt", so of these only "ts" lines start the analysis.
const char *kDataKeys[] = {"6dmt2", "6dmt", "ts"};
const int kMaxToolTabs = 99;   // "b%02d" names at most 99 tools

} // namespace

// setup_tab already queries the controller here. With a null manager or versions, is_mt_available
// fails and only the default tab is built.
MeasureDialog::MeasureDialog(IOManager *manager_, QWidget *parent, BackendVersions *versions_)
    : QDialog(parent), manager(manager_), versions(versions_)
{
    ui.setupUi(this);
    lineBuffer[0] = '\0';
    if (manager)
        manager->register_request_mea(this);
    redIcon = QIcon(QStringLiteral(":/red.png"));
    greenIcon = QIcon(QStringLiteral(":/green.png"));
    greyIcon = QIcon(QStringLiteral(":/grey.png"));
    setup_tab();
    // The timer is only configured here. start_tracking starts it, and each tick runs both
    // update_view and update_tab_icon.
    viewTimer.setInterval(200);
    connect(&viewTimer, &QTimer::timeout, this, &MeasureDialog::update_view);
    connect(&viewTimer, &QTimer::timeout, this, &MeasureDialog::update_tab_icon);
    connect(ui.tabWidget, &QTabWidget::currentChanged, this, &MeasureDialog::update_current_tab);
    // These three signals are emitted by analyse_data on the link's thread. The queued connections
    // make their slots, which touch widgets, run on the GUI thread.
    connect(this, &MeasureDialog::change_current_tab_signal, this, &MeasureDialog::change_current_tab_slot,
            Qt::QueuedConnection);
    connect(this, &MeasureDialog::show_interupt_text_signal, this, &MeasureDialog::show_interupt_text_slot,
            Qt::QueuedConnection);
    connect(this, &MeasureDialog::update_progressbar_signal, this, &MeasureDialog::update_progressbar_slot,
            Qt::QueuedConnection);
}

MeasureDialog::~MeasureDialog()
{
    // The timer stops first so no tick runs during teardown. The keys are then unregistered before
    // the requester registration.
    viewTimer.stop();
    if (manager) {
        setKeys(false);
        manager->unregister_request_mea(this);
    }
    // The parser is deleted under dataLock, so a set_ascii_data call that is parsing while it
    // holds the lock finishes before the delete.
    QMutexLocker lock(&dataLock);
    delete parser;
    parser = nullptr;
}

void MeasureDialog::report(const QString &text)
{
    sendEventLine(manager, text);
}

void MeasureDialog::about_to_exit()
{
    // This drops only the requester registration; the data keys are left to onHideDlg and the
    // destructor.
    if (manager)
        manager->unregister_request_mea(this);
}

bool MeasureDialog::hasParser()
{
    QMutexLocker lock(&dataLock);
    return parser != nullptr;
}

// --- Controller queries

bool MeasureDialog::is_mt_available()
{
    // Availability needs both a protocol version of at least VersionInfo(1, 3, -1) and a yes from
    // the controller parameter.
    if (!manager || !versions || !(versions->protocol_version >= VersionInfo(1, 3, -1)))
        return false;
    return manager->get_par_is_yes("measurementtool available");
}

bool MeasureDialog::get_max_mt(int &value)
{
    if (!manager || manager->get_par_i(&value, "measurementtool max_number_of_tools") != 0) {
        report(tr("Error: Unable to get number of mea tools"));
        return false;
    }
    // The count is clamped to 0..99 so every tool fits the two-digit "b%02d" names; for example,
    // 150 becomes 99.
    value = qBound(0, value, kMaxToolTabs);
    return true;
}

bool MeasureDialog::get_num_mt(int &value)
{
    // The value is read into a local, so the caller's variable keeps its value when the query
    // fails.
    int v = 0;
    if (!manager || manager->get_par_i(&v, "measurementtool number_of_tools") != 0) {
        report(tr("Error: Unable to get number of mea tools"));
        return false;
    }
    value = qBound(0, v, kMaxToolTabs);
    return true;
}

bool MeasureDialog::get_mt_duration(double &value)
{
    double v = 0.0;
    // Only tool b01's duration is read, and update_display uses it for every tool. A non-finite
    // answer is rejected and the rest is clamped to 0..3600 seconds.
    if (!manager || manager->get_par_d(&v, "measurementtool measurement_duration b01") != 0 || !std::isfinite(v)) {
        report(tr("Error: Unable to get mea duration"));
        return false;
    }
    value = qBound(0.0, v, 3600.0);
    return true;
}

// --- tabs

TableWidget *MeasureDialog::addToolTab(int index)
{
    // Index 0 gives the tab title and tool name "M1". The same index is stored as the tab number,
    // from which TableWidget forms its "b01" file name.
    auto *table = new TableWidget(manager, this);
    table->set_tab_num(index);
    table->set_mt_name(QStringLiteral("M%1").arg(index + 1));
    table->update_data();
    tables.append(table);
    ui.tabWidget->addTab(table, QStringLiteral("M%1").arg(index + 1));
    return table;
}

// Each page is removed from the tab widget before it is deleted. Callers must clear `tables`
// themselves, because it holds raw pointers to these pages.
static void clearTabs(QTabWidget *tabs)
{
    while (tabs->count() > 0) {
        QWidget *w = tabs->widget(0);
        tabs->removeTab(0);
        delete w;
    }
}

void MeasureDialog::setup_tab()
{
    if (!is_mt_available()) {
        toolTabs = false;
        add_default_tab();
        return;
    }
    // If the max or count query fails, the method returns with toolTabs set and no tab built here.
    toolTabs = true;
    int max = 0;
    if (!get_max_mt(max))
        return;
    maxTools = max;
    // One entry per possible tool, all false until update_cali_info asks the controller.
    tipCalibrated = QVector<bool>(maxTools, false);
    int n = 0;
    if (!get_num_mt(n))
        return;
    if (n > 0) {
        // Blocking the signals keeps update_current_tab from running while tabs are removed and
        // re-added.
        const QSignalBlocker block(ui.tabWidget);
        clearTabs(ui.tabWidget);
        tables.clear();
        for (int i = 0; i < n; ++i)
            addToolTab(i);
        numTools = n;
    } else {
        add_default_tab();
    }
}

void MeasureDialog::add_default_tab()
{
    // The analysis looks up the tables: they change under the data lock.
    QMutexLocker lock(&dataLock);
    const QSignalBlocker block(ui.tabWidget);
    clearTabs(ui.tabWidget);
    tables.clear();
    auto *table = new TableWidget(manager, this);
    table->set_tab_num(0);
    table->set_mt_name(QStringLiteral("Default"));
    table->update_data();
    ui.tabWidget->addTab(table, tr("Default"));
    tables.append(table);
    tipCalibrated = QVector<bool>(1, false);
    numTools = 0;
    toolTabs = false;
    currentTab = 0;
    samples.clear();
    visible.clear();
}

// --- opening and closing

int MeasureDialog::update_and_exec()
{
    const bool available = is_mt_available();
    if (available) {
        const DisplayResult shown = update_display();
        // When the display is ready but tracking will not start, the method returns 0 without
        // showing the dialog.
        if (shown == DisplayResult::Ok && !start_tracking())
            return 0;
        // A failed update also hides the error label; only NoTool keeps its message visible.
        if (shown != DisplayResult::NoTool) {
            ui.label_error->clear();
            ui.label_error->hide();
        }
    } else {
        five_button_disable(true);
        add_default_tab();
        ui.tabWidget->setEnabled(false);
        ui.label_error->setText(tr("<b><font color=red>Measurement Tool is not available!</font></b>"));
        ui.label_error->show();
    }
    set_table_column_width();
    show_interupt_text_slot(false);
    onShowDlg();
    // acceptPoints is true only while exec runs, so the lambdas queued by deliverPoint drop points
    // that arrive outside that window.
    acceptPoints = true;
    const int result = exec();
    acceptPoints = false;
    // Asked again: the tool may have gone while the dialog was open.
    if (is_mt_available())
        stop_tracking_measure();
    onHideDlg();
    return result;
}

MeasureDialog::DisplayResult MeasureDialog::update_display()
{
    int max = 0;
    // n starts from the current count; the get_num_mt call below overwrites it.
    int n = numTools;
    if (!get_max_mt(max) || !get_num_mt(n))
        return DisplayResult::Failed;
    maxTools = max;
    if (n == 0) {
        five_button_disable(true);
        ui.tabWidget->setEnabled(false);
        ui.label_error->setText(tr("<b><font color=red>No Measurement Tool defined!</font></b>"));
        ui.label_error->show();
        add_default_tab();
        return DisplayResult::NoTool;
    }
    five_button_disable(false);
    ui.label_error->clear();
    ui.label_error->hide();
    ui.tabWidget->setEnabled(true);

    double d = 0.0;
    if (!get_mt_duration(d))
        return DisplayResult::Failed;
    duration = d;
    // The range is in tenths of a second, for example 25 for a 2.5 s duration, to match
    // update_progressbar_slot's value * 10.
    ui.progressBar->setRange(0, controllerInt(duration * 10, 0, 36000, 0));
    ui.progressBar->setValue(0);

    {
        QMutexLocker lock(&dataLock);
        const QSignalBlocker block(ui.tabWidget);
        // The tabs are reconciled under dataLock because the analysis reads `tables`. Without tool
        // tabs yet, they are rebuilt from M1. Otherwise they grow from numTools: for example,
        // numTools 2 and n 4 add M3 and M4. A smaller n removes tabs from the end.
        if (n > numTools || !toolTabs) {
            if (numTools == 0 || !toolTabs) {
                clearTabs(ui.tabWidget);
                tables.clear();
                toolTabs = true;
                numTools = 0;
            }
            for (int k = numTools; k < n; ++k)
                addToolTab(k);
        } else if (n < numTools) {
            while (tables.size() > n) {
                TableWidget *t = tables.takeLast();
                ui.tabWidget->removeTab(ui.tabWidget->indexOf(t));
                delete t;
            }
        }
    }
    // This runs outside the lock because it queries the controller once per table.
    update_cali_info();
    {
        QMutexLocker lock(&dataLock);
        numTools = n;
        // Sample lists and visibility get exactly n entries, so analyse_data's bounds checks
        // follow the new count.
        samples = QVector<QList<ts_pos_3d>>(n);
        visible = QVector<bool>(n, false);
        progress = 0.0;
        // currentIndex is -1 when there are no tabs, so it is clamped to 0.
        currentTab = uint(qMax(0, ui.tabWidget->currentIndex()));
    }
    update_buttons();
    return DisplayResult::Ok;
}

void MeasureDialog::update_cali_info()
{
    // The vector is sized to the larger of maxTools and the table count, so each table's index is
    // valid.
    tipCalibrated = QVector<bool>(qMax(maxTools, tables.size()), false);
    // The controller numbers tools from 1: table 0 asks about b01. Only the exact reply "yes"
    // counts, and an uncalibrated table is disabled. An error stops the loop, leaving the
    // remaining tools uncalibrated.
    for (int i = 1; i <= tables.size(); ++i) {
        char reply[256] = {0};
        if (!manager || manager->get_par(reply, "measurementtool tip_calibrated b%02d", i) != 0) {
            report(tr("Error: Unable to get tip info of mea tools"));
            return;
        }
        const bool calibrated = std::strcmp(reply, "yes") == 0;
        tipCalibrated[i - 1] = calibrated;
        tables.at(i - 1)->setEnabled(calibrated);
    }
}

bool MeasureDialog::start_tracking()
{
    // Only a negative execute_cmd result counts as a failure to start tracking.
    if (manager->get_par_is_no("tracking available"))
        return false;
    char answer[256] = {0};
    if (manager->execute_cmd(answer, "orvena2 tracking start") < 0) {
        report(tr("Error: Unable to start tracking"));
        return false;
    }
    viewTimer.start();
    return true;
}

void MeasureDialog::stop_tracking_measure()
{
    char status[256] = {0};
    if (manager->get_par(status, "status active") != 0) {
        report(tr("Error: Unable to check status"));
        return;
    }
    // The stop is sent only while the controller status reads "mea". It stops the current tab's
    // tool (tab 0 is b01), and a failed stop returns before the tracking stop.
    if (std::strcmp(status, "mea") != 0)
        return;
    char reply[256] = {0};
    if (manager->execute_cmd(reply, "orvena2 measurementtool stop_measurement b%02d", int(currentTab) + 1) < 0) {
        report(tr("Error: Unable to stop measuring"));
        return;
    }
    if (manager->execute_cmd(reply, "orvena2 tracking stop") < 0)
        report(tr("Error: Unable to stop tracking"));
}

void MeasureDialog::setKeys(bool on)
{
    // Nothing happens when the state is unchanged, so the repeated calls from show, hide and the
    // destructor do no double work.
    if (!manager || on == keysRegistered)
        return;
    for (const char *key : kDataKeys) {
        // The link refuses a change while it hands out a line: try again shortly.
        for (int attempt = 0; attempt < 200; ++attempt) {
            const int rc = on ? manager->register_request(key, this) : manager->unregister_request(key, this);
            if (rc == 0)
                break;
            QThread::usleep(500);
        }
    }
    keysRegistered = on;
}

void MeasureDialog::onShowDlg()
{
    if (is_mt_available()) {
        setKeys(true);
        show_interupt_text_slot(false);
    }
}

void MeasureDialog::onHideDlg()
{
    // The timer stops before the keys go, so no view tick follows the unregistering.
    viewTimer.stop();
    setKeys(false);
}

// --- measurement start and stop, data lines

void MeasureDialog::set_mea_started()
{
    QMutexLocker lock(&dataLock);
    // A repeated start keeps the existing parser.
    if (!parser)
        parser = new OrvenaParser();
}

void MeasureDialog::set_mea_stopped()
{
    QMutexLocker lock(&dataLock);
    // After a stop, set_ascii_data answers -2 for each line until the next start.
    delete parser;
    parser = nullptr;
}

int MeasureDialog::set_ascii_data(const char *key, const char *line)
{
    // tryLock is used so the link's thread never waits on the GUI thread: while the lock is held
    // elsewhere, the line is dropped with -1. The result is 0 when parsed, -2 without a parser,
    // and -1 otherwise.
    if (!key || !line || !dataLock.tryLock())
        return -1;
    int result = 0;
    if (!parser) {
        result = -2;
    } else {
        const size_t length = std::strlen(line);
        // A line longer than the buffer is dropped whole.
        if (length >= sizeof lineBuffer) {
            result = -1;
        } else {
            // parseLine takes a pointer to a writable char pointer, so the const line is first
            // copied into lineBuffer, terminator included.
            std::memcpy(lineBuffer, line, length + 1);
            char *p = lineBuffer;
            if (!parser->parseLine(&p)) {
                result = -1;
            } else if (std::strncmp(key, "6dmt", 4) != 0) {
                for (int i = 0; i < numTools; ++i)
                    analyse_data(i);
            }
        }
    }
    dataLock.unlock();
    return result;
}

void MeasureDialog::analyse_data(int i)
{
    // This runs with dataLock held by set_ascii_data. A tool the parser lacks, or an index past
    // the per-tool vectors, is skipped.
    const auto *tool = parser->getMeaTool(i);
    if (!tool || i >= samples.size() || i >= visible.size())
        return;
    // Any quality other than -1 marks the tool as seen, which gives its tab the green icon.
    visible[i] = tool->quality != -1.0;
    QList<ts_pos_3d> &list = samples[i];
    if (tool->quality == 1.0 && tool->button[0] == 1) {
        list.append({parser->getTimeStamp(), tool->position[0], tool->position[1], tool->position[2]});
        emit change_current_tab_signal(i);
        // Progress is the time span of the current list. For example, stamps 10.0 and 12.6 give
        // 2.6, which with a 2.5 s duration completes a point.
        progress = list.last().ts - list.first().ts;
        emit update_progressbar_signal(progress);
        if (progress >= duration) {
            float mean[3] = {0.0f, 0.0f, 0.0f};
            compute_mean_pos(list, mean);
            deliverPoint(i, mean[0], mean[1], mean[2]);
            // The list is cleared after each point, so a held button starts a fresh span for the
            // next point.
            list.clear();
            progress = 0.0;
            emit update_progressbar_signal(0.0);
        }
        return;
    }
    // A sample that breaks the conditions on the current tab during a running span shows the
    // interruption text. progress is a single value shared by all tools.
    if (uint(i) == currentTab && progress > 0.0) {
        emit show_interupt_text_signal(true);
        progress = 0.0;
        emit update_progressbar_signal(0.0);
    }
    list.clear();
}

void MeasureDialog::deliverPoint(int tool, float x, float y, float z)
{
    // tables.value gives null for an index past the table list, and such a point is dropped.
    TableWidget *table = tables.value(tool);
    if (!table)
        return;
    // Queued to the GUI thread; dropped when the table is gone or the dialog closed meanwhile.
    QMetaObject::invokeMethod(
        table,
        [this, table, x, y, z] {
            if (acceptPoints)
                table->write_data(x, y, z);
        },
        Qt::QueuedConnection);
}

void MeasureDialog::compute_mean_pos(QList<ts_pos_3d> samples, float *result)
{
    if (samples.isEmpty())
        return;
    // Summed in double: single-precision running sums drift over long spans.
    double sum[3] = {0.0, 0.0, 0.0};
    for (const ts_pos_3d &s : samples) {
        sum[0] += s.x;
        sum[1] += s.y;
        sum[2] += s.z;
    }
    // Each axis is the double sum divided by the sample count, narrowed to float. For example, x
    // values 1.0 and 2.0 give 1.5.
    for (int k = 0; k < 3; ++k)
        result[k] = float(sum[k] / samples.size());
}

// --- signals from the analysis

void MeasureDialog::change_current_tab_slot(int tab_num)
{
    ui.tabWidget->setCurrentIndex(tab_num);
}

void MeasureDialog::show_interupt_text_slot(bool show)
{
    ui.label_interupt->setText(show ? tr("<b><font color=red>Measurement is interrupted by tip movement!</font></b>")
                                    : QString());
}

void MeasureDialog::update_progressbar_slot(double value)
{
    // Seconds between two tracking-data time stamps: any number may come.
    ui.progressBar->setValue(controllerInt(value * 10, 0, ui.progressBar->maximum(), 0));
}

// --- view

TableWidget *MeasureDialog::currentTable() const
{
    // This is null when there is no tab or the current page is not a TableWidget.
    return qobject_cast<TableWidget *>(ui.tabWidget->currentWidget());
}

bool MeasureDialog::currentToolCalibrated() const
{
    // With no tools, or an index past tipCalibrated, the current tool counts as uncalibrated.
    return numTools > 0 && tipCalibrated.value(int(currentTab), false);
}

void MeasureDialog::update_view()
{
    // For an uncalibrated tool, update_buttons has already disabled all five buttons, so the tick
    // leaves them alone.
    if (!currentToolCalibrated())
        return;
    // A nonzero bar means a measuring span is running again, so the interruption text goes.
    if (ui.progressBar->value() != 0)
        show_interupt_text_slot(false);
    ui.pushButton_start->setEnabled(start_button_checked());
    ui.pushButton_add->setEnabled(add_button_checked());
    ui.pushButton_delete->setEnabled(delete_button_checked());
    ui.pushButton_save->setEnabled(save_button_checked());
    ui.pushButton_clear->setEnabled(clear_button_checked());
}

void MeasureDialog::update_tab_icon()
{
    // visible is copied under the lock and the icons are set outside it: grey for uncalibrated,
    // green for seen, red for not seen.
    QVector<bool> shown;
    {
        QMutexLocker lock(&dataLock);
        shown = visible;
    }
    for (int i = 0; i < shown.size() && i < ui.tabWidget->count(); ++i) {
        const bool calibrated = tipCalibrated.value(i, false);
        ui.tabWidget->setTabIcon(i, !calibrated ? greyIcon : (shown.at(i) ? greenIcon : redIcon));
    }
}

void MeasureDialog::update_current_tab(int index)
{
    // Index -1 arrives when the last tab is removed and is ignored, as is any change while there
    // are no tools.
    if (numTools == 0 || index < 0)
        return;
    {
        QMutexLocker lock(&dataLock);
        // currentTab is written under the lock because analyse_data reads it on the link's thread.
        currentTab = uint(index);
    }
    if (TableWidget *t = tables.value(index))
        t->update_data();
    update_buttons();
}

void MeasureDialog::five_button_disable(bool disable)
{
    for (QPushButton *b : {ui.pushButton_start, ui.pushButton_add, ui.pushButton_delete, ui.pushButton_save,
                           ui.pushButton_clear})
        b->setEnabled(!disable);
}

void MeasureDialog::update_buttons()
{
    if (!currentToolCalibrated()) {
        five_button_disable(true);
        return;
    }
    ui.pushButton_start->setEnabled(start_button_checked());
    ui.pushButton_add->setEnabled(add_button_checked());
    ui.pushButton_delete->setEnabled(delete_button_checked());
    ui.pushButton_save->setEnabled(save_button_checked());
    ui.pushButton_clear->setEnabled(clear_button_checked());
}

bool MeasureDialog::start_button_checked()
{
    QMutexLocker lock(&dataLock);
    // Start is enabled only while the current tool has no pending samples; an index past the end
    // gives an empty list.
    return samples.value(int(currentTab)).isEmpty();
}

bool MeasureDialog::add_button_checked()
{
    TableWidget *t = currentTable();
    // Add and delete both need a selected row.
    return t && t->get_current_row() >= 0;
}

bool MeasureDialog::delete_button_checked()
{
    return add_button_checked();
}

bool MeasureDialog::save_button_checked()
{
    TableWidget *t = currentTable();
    // Save is offered only for a non-empty table with unsaved changes.
    return t && !t->is_table_empty() && !t->is_saved();
}

bool MeasureDialog::clear_button_checked()
{
    TableWidget *t = currentTable();
    return t && !t->is_table_empty();
}

void MeasureDialog::set_table_column_width()
{
    for (TableWidget *t : qAsConst(tables))
        t->set_table_column_width();
}

void MeasureDialog::clear_all_table_content()
{
    // Only the first numTools tables are cleared.
    for (int i = 0; i < numTools && i < tables.size(); ++i)
        tables.at(i)->do_clear();
}

void MeasureDialog::resizeEvent(QResizeEvent *event)
{
    set_table_column_width();
    QDialog::resizeEvent(event);
}

// --- buttons

void MeasureDialog::on_pushButton_save_clicked()
{
    if (TableWidget *t = currentTable())
        t->do_save();
    update_buttons();
}

void MeasureDialog::on_pushButton_clear_clicked()
{
    TableWidget *t = currentTable();
    if (!t)
        return;
    // The warning defaults to No, so the table is cleared only on an explicit Yes.
    if (QMessageBox::warning(this, tr("Measurement Tool"), tr("Clear all the data in current list?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes)
        t->do_clear();
    update_buttons();
}

void MeasureDialog::on_pushButton_add_clicked()
{
    if (TableWidget *t = currentTable())
        t->do_add();
    update_buttons();
}

void MeasureDialog::on_pushButton_delete_clicked()
{
    if (TableWidget *t = currentTable())
        t->do_delete(true);
    update_buttons();
}

void MeasureDialog::on_pushButton_start_clicked()
{
    if (numTools == 0 || !manager)
        return;
    char status[256] = {0};
    if (manager->get_par(status, "status active") != 0) {
        report(tr("Error: Unable to check status"));
        return;
    }
    // Measuring needs the controller status "mea"; any other status is reported as tracking not
    // started.
    if (std::strcmp(status, "mea") != 0) {
        report(tr("Error: Tracking is not started"));
        return;
    }
    start_measure(int(currentTab));
}

void MeasureDialog::start_measure(int tool)
{
    // The tool index must name an existing, calibrated tool; tool 0 is sent as b01.
    if (tool < 0 || tool >= numTools) {
        QMessageBox::warning(this, tr("Measurement Tool"), tr("No Measurement Tool available!"), QMessageBox::Ok);
        return;
    }
    if (!tipCalibrated.value(tool, false)) {
        QMessageBox::warning(this, tr("Measurement Tool"), tr("This Measurement Tool is not calibrated!"),
                             QMessageBox::Ok);
        return;
    }
    char reply[256] = {0};
    if (manager->execute_cmd(reply, "orvena2 measurementtool start_measurement b%02d", tool + 1) < 0)
        report(tr("Error: Unable to start measuring for current tool"));
}

void MeasureDialog::on_exit_button_clicked()
{
    QList<TableWidget *> unsaved;
    // The same unsaved test as save_button_checked: a non-empty table with unsaved changes.
    for (TableWidget *t : qAsConst(tables))
        if (!t->is_table_empty() && !t->is_saved())
            unsaved.append(t);
    if (!unsaved.isEmpty() && numTools > 0) {
        QString question = tr("Measurement Tool");
        for (int i = 0; i < unsaved.size(); ++i) {
            // Tools are named by tab position. For example, unsaved tabs 1 and 3 give "Measurement
            // Tool M1, M3 have unsaved data."
            const int number = ui.tabWidget->indexOf(unsaved.at(i)) + 1;
            question += i + 1 < unsaved.size() ? tr(" M%1,").arg(number) : tr(" M%1").arg(number);
        }
        question += unsaved.size() == 1 ? tr(" has") : tr(" have");
        question += tr(" unsaved data.\n\nExit without saving?");
        if (QMessageBox::warning(this, tr("Measurement Tool"), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
            != QMessageBox::Yes) {
            // On No, the first unsaved tab is shown and the dialog stays open.
            ui.tabWidget->setCurrentWidget(unsaved.first());
            return;
        }
    }
    // No late point may land in a table once it is emptied.
    acceptPoints = false;
    onHideDlg();
    clear_all_table_content();
    // exec then returns 0, and update_and_exec stops the measurement and tracking.
    done(0);
}

void MeasureDialog::reject()
{
    // Escape, closing the window and TableWidget's escape_pressed all pass through the same
    // unsaved-data check.
    on_exit_button_clicked();
}
