/*
 * Runs the finger tracking administration dialog: its tool box pages share one QStandardItemModel
 * of hands, one row per hand up to the spin box value, next to models of geometries, tactile
 * devices and targets, all filled by text queries to the Controller through IOManager and
 * settingslink, with bodies named bNN and geometry types tNN. update_and_exec reads lock and
 * availability, refreshes every model and view, then runs modally. Operator edits reach the
 * Controller through onModelItemChanged; code writing the model holds a ModelUpdate guard so its
 * writes are not sent back. Four timers serve page-specific polling and animation.
 */
#include "FingertrackingAdministrationDlg.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMap>
#include <QMessageBox>
#include <QStandardItemModel>

#include <cstdarg>
#include <cstdio>

#include "BackendVersions.h"
#include "CalibrationHelpDlg.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "GeometryDeleteDlg.h"
#include "GeometryLoadDlg.h"
#include "GeometrySaveDlg.h"
#include "GeometryWord.h"
#include "HandCalibration.h"
#include "SettingsLink.h"
#include "ScreenFit.h"
#include "TactileSettings.h"
#include "IOManager.h"
#include "bex_body6dcal_type.h"

namespace {


// Names typed by the operator go inside a quoted command value.
bool isQuotableName(const QString &name)
{
    // Each character is tested and an empty name passes; the quote test matters because
    // changeLongName puts the name between double quotes in its set_par command.
    for (QChar c : name)
        if (c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
            return false;
    return true;
}

// Limit on the markers copied from a hand geometry into a bex_body6dcal_type before they are
// written to the hand body.
const int kMaxBodyMarkers = 30;
// Upper bound for the geometry count the Controller reports, so the loops over tNN stay finite: a
// reported 5000 becomes 999 and a negative count becomes 0.
const int kMaxCount = 999;

} // namespace

FingertrackingAdministrationDlg::FingertrackingAdministrationDlg(IOManager *link, QWidget *parent,
                                                                 BackendVersions *versions)
    : QDialog(parent), link(link), versions(versions), parentWindow(parent)
{
    ui.setupUi(this);
    ScreenFit::fitOnShow(this);
    ui.checkBox_selectAll_tl->hide();
    ui.pushButton_apply_tl->hide();
    ui.checkbox_recalibration_bc->hide();
    ui.pushButton_cancel->hide();
    ui.progressBar_tl->setValue(0);

    iconLock = QIcon(QStringLiteral(":/res/lock.png"));
    iconGreen = QIcon(QStringLiteral(":/res/green.png"));
    iconYellow = QIcon(QStringLiteral(":/res/yellow.png"));
    iconRed = QIcon(QStringLiteral(":/res/red.png"));
    iconGreenStone = QIcon(QStringLiteral(":/res/greenStone.png"));
    iconYellowStone = QIcon(QStringLiteral(":/res/yellowStone.png"));
    iconRedStone = QIcon(QStringLiteral(":/res/redStone.png"));
    homeDir = QDir::homePath();
    lastLoadDir_bc = homeDir;

    // The body save and load dialogs are members, so they receive the link and versions through
    // their fields rather than a constructor.
    bodySaveDlg.setWindowIcon(windowIcon());
    bodyLoadDlg.ioManager = link;
    bodyLoadDlg.backendVersions = versions;
    bodySaveDlg.ioManager = link;
    bodySaveDlg.backendVersions = versions;

    // Parented to this dialog, so Qt deletes them with it; they share the same link and versions.
    geometrySaveDlg = new GeometrySaveDlg(link, versions, this);
    geometryLoadDlg = new GeometryLoadDlg(link, versions, this);
    geometryDeleteDlg = new GeometryDeleteDlg(link, versions, this);

    ui.toolBox->setCurrentIndex(PageSettings);

    // modelSelectedHands is created here, so this must run before the itemChanged connection
    // below; the table setups only configure views, the model is attached later by
    // set_model_selected_hands_to_tableviews.
    setupModelSelectedHands();
    setup_tableView_selectedHands_ft();
    setup_tableView_selectedHands_tl();
    setup_tableView_selectedHands_bc();
    setup_tableView_selectedHands_ftc();
    setup_tableView_selectedHands_tf();
    setup_tableView_selectedHands_tt();
    setupModelAvailableGeometries();
    setupModelAvailableTactileDevices();
    setupModelTargets_tl();

    connect(modelSelectedHands, &QStandardItemModel::itemChanged, this,
            &FingertrackingAdministrationDlg::onModelItemChanged);
    // The timers are only connected here; on_toolBox_currentChanged and update_and_exec start them
    // per page, and stopAllTimer halts them on close and destruction.
    connect(&measurementTimer, &QTimer::timeout, this, &FingertrackingAdministrationDlg::doMeasurement_tl);
    connect(&trackedTimer, &QTimer::timeout, this, &FingertrackingAdministrationDlg::updateTrackedAndAcceptStatus_tl);
    connect(&tactileTimer, &QTimer::timeout, this, &FingertrackingAdministrationDlg::updateModelTactileDevices);
    // Starting at 3, the hand calibration animation first shows calibration3.png, then 4, then
    // wraps to 1.
    pictureIndex_ftc = 3;
    connect(&pictureTimer, &QTimer::timeout, this, &FingertrackingAdministrationDlg::update_image_ftc);
}

FingertrackingAdministrationDlg::~FingertrackingAdministrationDlg()
{
    stopAllTimer();
}

// ---- helpers ----

void FingertrackingAdministrationDlg::report(const QString &text) const
{
    // Messages go to the event line of the connection, not to a message box.
    sendEventLine(link, text);
}


QString FingertrackingAdministrationDlg::withoutQuotes(QString text)
{
    // Works on a copy and drops every double quote anywhere in the text, not only at the ends:
    // a"b" becomes ab.
    return text.remove(QLatin1Char('"'));
}

QTableView *FingertrackingAdministrationDlg::handsTable(int page) const
{
    // Maps a tool box page to its hands table; any other index gives nullptr, so callers pass only
    // these six pages.
    switch (page) {
    case PageSettings: return ui.tableView_selectedHands_ft;
    case PageTargetLibrary: return ui.tableView_selectedHands_tl;
    case PageCustomCal: return ui.tableView_selectedHands_bc;
    case PageHandCal: return ui.tableView_selectedHands_ftc;
    case PageTactile: return ui.tableView_selectedHands_tf;
    case PageTactileTest: return ui.tableView_selectedHands_tt;
    default: return nullptr;
    }
}

int FingertrackingAdministrationDlg::currentRow(QTableView *view) const
{
    const QModelIndex i = view->currentIndex();
    // -1 when the view has no current cell.
    return i.isValid() ? i.row() : -1;
}

void FingertrackingAdministrationDlg::setHandCell(int row, int column, const QVariant &value)
{
    // The guard raises modelUpdates for this scope, so onModelItemChanged ignores the change and
    // nothing is sent to the Controller.
    ModelUpdate guard(modelUpdates);
    modelSelectedHands->setData(modelSelectedHands->index(row, column), value);
}

void FingertrackingAdministrationDlg::selectRow(QTableView *view, int row)
{
    // Does nothing for a missing view or model or an out-of-range row, e.g. -1, or 3 with three
    // rows. Setting the current index as well matters: the activate_pushButton_* checks test
    // currentIndex, not the selection.
    if (!view || !view->model() || row < 0 || row >= view->model()->rowCount())
        return;
    view->selectRow(row);
    view->setCurrentIndex(view->model()->index(row, 0));
}

// ---- opening, availability, enabling ----

bool FingertrackingAdministrationDlg::is_config_locked() const
{
    // Controllers below protocol 1.9 have no lock and count as unlocked; from 1.9 on the
    // configuration is locked when "config is_changeable" is answered with no.
    if (!settingslink::protocolAtLeast(versions, 1, 9))
        return false;
    return settingslink::isNo(link, "config is_changeable");
}

bool FingertrackingAdministrationDlg::isFingerTrackingAvailable() const
{
    // Below protocol 0.17 finger tracking is treated as unavailable without asking.
    if (!settingslink::protocolAtLeast(versions, 0, 17))
        return false;
    return settingslink::isYes(link, "fingertracking available");
}

bool FingertrackingAdministrationDlg::isBexWpanAvailable() const
{
    const QString v = settingslink::get(link, "bexwpan available");
    // A null answer means the query failed and is reported; any answer other than exactly "yes"
    // counts as unavailable.
    if (v.isNull()) {
        report(QStringLiteral("Error ln931: Unable to get BEX radio availability"));
        return false;
    }
    return v == QLatin1String("yes");
}

int FingertrackingAdministrationDlg::update_and_exec_page_settings()
{
    // The page is set before opening; when it differs from the current one,
    // on_toolBox_currentChanged starts that page's timers.
    ui.toolBox->setCurrentIndex(PageSettings);
    return update_and_exec();
}

int FingertrackingAdministrationDlg::update_and_exec_page_calibration()
{
    // The calibration entry opens the custom calibration page, not the hand calibration page.
    ui.toolBox->setCurrentIndex(PageCustomCal);
    return update_and_exec();
}

int FingertrackingAdministrationDlg::update_and_exec()
{
    // The lock decides the window icon. enableDialog folds configurationLocked into its argument,
    // so the later call with the availability still keeps the editing widgets off while locked.
    configurationLocked = is_config_locked();
    if (configurationLocked) {
        setWindowIcon(iconLock);
        enableDialog(false);
    } else {
        if (parentWindow)
            setWindowIcon(parentWindow->windowIcon());
        enableDialog(true);
    }
    fingertrackingAvailable = isFingerTrackingAvailable();
    enableDialog(fingertrackingAvailable);
    if (fingertrackingAvailable)
        ui.label_error->clear();
    else
        ui.label_error->setText(tr("<b><font color=red>Fingertracking is not available!</font></b>"));

    // The spin box is read first: updateModelSelectedHands builds one row per its value, and the
    // maximum warning compares value with maximum.
    update_spinBox_numberOfHands();
    update_max_num_fingertracking_warning();

    if (fingertrackingAvailable) {
        updateModule();
        update_tableView_selectedHands_ft();
        update_tableView_selectedHands_tl();
        update_tableView_selectedHands_bc();
        update_tableView_selectedHands_ftc();
        update_tableView_selectedHands_tf();
        update_tableView_selectedHands_tt();
        // When this runs while the tactile page is already current, no currentChanged is emitted,
        // so its 5000 ms device poll is started here.
        if (ui.toolBox->currentIndex() == PageTactile && !tactileTimer.isActive())
            tactileTimer.start(5000);
        activate_pushButton_select_ft();
        activate_pushButton_deselect_ft();
        activate_pushButton_delete_ft();
        activate_pushButton_select_tf();
        activate_pushButton_deselect_tf();
        activate_pushButton_select_tl();
        activate_pushButton_deselect_tl();
        enableTactileTestWidgets_tt();
        enableBodyCalWidgets_bc();
    }
    // Queued before exec blocks, the 107 ms shot runs inside the dialog's event loop, when the
    // views have their shown sizes for the column widths.
    QTimer::singleShot(107, this, &FingertrackingAdministrationDlg::onShowDlg);
    QDialog::exec();
    // The result is always 1, as accept and reject both finish with done(1).
    return 1;
}

void FingertrackingAdministrationDlg::updateModule()
{
    // Order matters: the hands rows are rebuilt before the model is attached to the views and
    // before updateStatusCalibrated_ft reads their Cal items.
    updateModelSelectedHands();
    set_model_selected_hands_to_tableviews();
    updateModelAvailableGeometries();
    update_tableView_availableGeometries_ft();
    updateModelTactileDevices();
    update_tableView_tactileDevices_tf();
    fillTargetList_tl();
    updateModelTargets_tl();
    update_tableView_targets_tl();
    ui.pushButton_cancel_tl->setEnabled(false);
    updateTactileSettings();
    update_comboBox_geoName_ftc();
    update_comboBox_fingerSet_ftc();
    update_label_picture_ftc();
    update_radioButtons_left_right_ftc();
    ui.progressBar_tl->setValue(0);
    updateStatusCalibrated_ft();
    updateStatusCalibrated_tl();
    enableTactileFeedbackGain_tf();
}

void FingertrackingAdministrationDlg::enableDialog(bool enable)
{
    ui.label_numberOfHands->setEnabled(enable);
    // The number-of-hands label follows enable alone; all editing widgets are off whenever the
    // configuration is locked. The custom page's save button follows only availability, neither
    // lock nor enable.
    const bool e = configurationLocked ? false : enable;
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.spinBox_numberOfHands, ui.tableView_selectedHands_ft, ui.tableView_availableGeometries_ft,
             ui.pushButton_select_ft, ui.pushButton_deselect_ft, ui.pushButton_load_ft, ui.pushButton_delete_ft,
             ui.tableView_selectedHands_tl, ui.pushButton_select_tl, ui.pushButton_deselect_tl,
             ui.pushButton_calibrate_tl, ui.pushButton_cancel_tl, ui.tableView_selectedHands_bc, ui.label_png_bc,
             ui.pushButton_load_bc, ui.pushButton_calibrate_bc, ui.tableView_selectedHands_ftc})
        w->setEnabled(e);
    do_frame_ftc_set_enabled(e);
    for (QWidget *w : std::initializer_list<QWidget *>{ui.checkBox_tfActive, ui.tableView_selectedHands_tf,
                                                       ui.tableView_tactileDevices_tf, ui.pushButton_select_tf,
                                                       ui.pushButton_deselect_tf, ui.tableView_selectedHands_tt,
                                                       ui.frame_tt})
        w->setEnabled(e);
    ui.pushButton_save_bc->setEnabled(fingertrackingAvailable);
}

void FingertrackingAdministrationDlg::stopAllTimer()
{
    for (QTimer *t : {&pictureTimer, &measurementTimer, &trackedTimer, &tactileTimer})
        if (t->isActive())
            t->stop();
}

void FingertrackingAdministrationDlg::accept()
{
    // Both exits stop every timer and close with result 1, so Escape through reject and the exit
    // button behave the same.
    stopAllTimer();
    done(1);
}

void FingertrackingAdministrationDlg::reject()
{
    stopAllTimer();
    done(1);
}

void FingertrackingAdministrationDlg::on_pushButton_exit_clicked()
{
    accept();
}

void FingertrackingAdministrationDlg::keyPressEvent(QKeyEvent *event)
{
    const int pages = ui.toolBox->count();
    const int current = ui.toolBox->currentIndex();
    const int key = event->key();
    // Keys 1 to 6 choose a page by position, e.g. 3 selects index 2; a key beyond the page count
    // is swallowed. F3 and F4 step backward and forward with wrap-around: with six pages, F3 on
    // page 0 goes to 5 and F4 on page 5 goes to 0.
    if (key >= Qt::Key_1 && key <= Qt::Key_6) {
        const int page = key - Qt::Key_1;
        if (page < pages)
            ui.toolBox->setCurrentIndex(page);
        return;
    }
    if (key == Qt::Key_F3) {
        ui.toolBox->setCurrentIndex(current <= 0 ? pages - 1 : current - 1);
        return;
    }
    if (key == Qt::Key_F4) {
        ui.toolBox->setCurrentIndex(current >= pages - 1 ? 0 : current + 1);
        return;
    }
    // Other keys reach QDialog, so Escape still rejects.
    QDialog::keyPressEvent(event);
}

void FingertrackingAdministrationDlg::resizeEvent(QResizeEvent *event)
{
    // Column widths follow every resize, after the base class has handled it.
    QDialog::resizeEvent(event);
    set_tableViews_columnwidth();
}

void FingertrackingAdministrationDlg::onShowDlg()
{
    set_tableViews_columnwidth();
}

void FingertrackingAdministrationDlg::set_tableViews_columnwidth()
{
    set_tableView_selectedHands_ft_columnwidth();
    set_tableView_selectedHands_tl_columnwidth();
    set_tableView_targets_tl_columnwidth();
    set_tableView_selectedHands_bc_columnwidth();
    set_tableView_selectedHands_ftc_columnwidth();
    set_tableView_selectedHands_tf_columnwidth();
    set_tableView_tactileDevices_tf_columnwidth();
    set_tableView_selectedHands_tt_columnwidth();
}

void FingertrackingAdministrationDlg::on_toolBox_currentChanged(int index)
{
    // Each page runs only its own timers: the hand calibration animation every 400 ms, the
    // tracked-status poll every 603 ms on the target library page, the tactile device poll every
    // 5000 ms. On the target library page measurementTimer is left as it is; every other page
    // stops all four.
    enableTactileTestWidgets_tt();
    set_tableViews_columnwidth();
    switch (index) {
    case PageHandCal:
        pictureTimer.start(400);
        for (QTimer *t : {&trackedTimer, &measurementTimer, &tactileTimer})
            t->stop();
        break;
    case PageTargetLibrary:
        trackedTimer.start(603);
        tactileTimer.stop();
        pictureTimer.stop();
        break;
    case PageTactile:
        tactileTimer.start(5000);
        for (QTimer *t : {&trackedTimer, &measurementTimer, &pictureTimer})
            t->stop();
        break;
    default:
        stopAllTimer();
        break;
    }
}

// ---- the hands model ----

void FingertrackingAdministrationDlg::setupModelSelectedHands()
{
    // One header per column; the Col* constants index these columns throughout, and the Geometry
    // column holds the geometry's description, not its identifier.
    modelSelectedHands = new QStandardItemModel(0, HandColumns, this);
    modelSelectedHands->setHorizontalHeaderLabels({"Hand ID", "Name", "Geometry", "Simulate 5 fingers", "Model",
                                                  "Serial", "Feedback Gain", "Target library ID", "Cal.", "Is Cal.",
                                                  "Fingers"});
}

void FingertrackingAdministrationDlg::set_model_selected_hands_to_tableviews()
{
    // All six hand tables share this one model, so a change made on any page shows on every page;
    // the delegates get the model to read and write their cells.
    for (int page : {PageSettings, PageTactile, PageTactileTest, PageCustomCal, PageTargetLibrary, PageHandCal})
        handsTable(page)->setModel(modelSelectedHands);
    checkboxDelegate.setModel(modelSelectedHands);
    sliderDelegate.setModel(modelSelectedHands);
}

// Fills the out parameters for model row row, which is Controller body b<row+1>, e.g. row 0 reads
// b01. Every output is reset first, so a failed query leaves empty text, 3 fingers, no simulation
// and zero gain.
void FingertrackingAdministrationDlg::setInfosFromObx(int row, QString &name, QString &geometry,
                                                      QString &description, bool &simulate5Fingers, int &fingers,
                                                      QString &model, QString &serial, QString &targetLibraryId,
                                                      double &gain)
{
    const int b = row + 1;
    name.clear();
    geometry.clear();
    description.clear();
    model.clear();
    serial.clear();
    targetLibraryId.clear();
    simulate5Fingers = false;
    fingers = 3;
    gain = 0;

    const QString target = settingslink::get(link, "body targetlib_name fingertracking b%2.2d", b);
    // A missing answer or "none" leaves the target library ID empty.
    if (!target.isNull() && target != QLatin1String("none"))
        targetLibraryId = withoutQuotes(target);
    name = withoutQuotes(settingslink::get(link, "body desc fingertracking b%2.2d", b));

    const QString g = settingslink::get(link, "fingertracking hand_geometry_of_body b%2.2d", b);
    const QString handError = QStringLiteral("Error ln590: Unable to get hand geometry of body H%1").arg(b);
    // "none" means the body has no geometry. Any other answer is used only if it is one command
    // word, is available and is available for this body; otherwise the error is reported and
    // geometry stays empty.
    if (g != QLatin1String("none")) {
        const QByteArray gw = controllerBytes(g);
        if (g.isEmpty() || !isCommandWord(g)
            || !settingslink::isYes(link, "fingertracking hand_geometry_available %s", gw.constData())
            || settingslink::get(link, "fingertracking hand_geometry_for_body_available b%2.2d %s", b, gw.constData())
                   != QLatin1String("yes")) {
            report(handError);
        } else {
            geometry = g;
            bool failed = false;
            const QString d = settingslink::get(link, "fingertracking hand_geometry_desc %s", gw.constData());
            // Later failures do not clear what was already read; they only set failed, so one
            // report covers all of them.
            failed = failed || d.isNull();
            description = withoutQuotes(d);
            bool sim = false;
            if (link->get_par_yn(&sim, "fingertracking simulate_5finger %s", gw.constData()) == 0)
                simulate5Fingers = sim;
            else
                failed = true;
            int counts[5] = {0, 0, 0, 0, 0};
            if (link->get_par_ii(counts, 5, "fingertracking number_of_finger_marker %s", gw.constData()) == 0) {
                // Fingers are the number of the five per-finger marker counts above zero, e.g.
                // {4,3,3,0,0} gives 3.
                fingers = 0;
                for (int c : counts)
                    fingers += c > 0 ? 1 : 0;
            } else {
                failed = true;
            }
            if (failed)
                report(handError);
        }
    }

    const QString device = settingslink::get(link, "fingertracking tactile_device_of_body b%2.2d", b);
    if (device.isNull() || device == QLatin1String("none"))
        return;
    // The device answer is split on spaces and must start with bexwpan and have at least four
    // words; words 1 and 2 go to TactileSettings::modelText as vendor and model, word 3 is the
    // serial padded to five digits, e.g. 42 becomes 00042.
    const QStringList words = device.split(QLatin1Char(' '));
    if (words.size() < 4 || words.at(0) != QLatin1String("bexwpan"))
        return;
    serial = words.at(3).rightJustified(5, QLatin1Char('0'));
    model = TactileSettings::modelText(link, words.at(1), words.at(2));
    // Gain is read only from protocol 1.20 on and only for an assigned geometry; a failed read
    // gives 0.
    if (settingslink::protocolAtLeast(versions, 1, 20) && !geometry.isEmpty() && geometry != QLatin1String("none")) {
        double value = 0;
        gain = link->get_par_d(&value, "fingertracking tactile_feedback_gain %s", controllerBytes(geometry).constData()) == 0
                   ? value
                   : 0;
    }
}

void FingertrackingAdministrationDlg::updateModelSelectedHands()
{
    // The whole model is rebuilt under the guard, so the setData calls below are not sent back to
    // the Controller. Removing all rows also drops the current row of every hand table.
    ModelUpdate guard(modelUpdates);
    modelSelectedHands->removeRows(0, modelSelectedHands->rowCount());
    const int n = ui.spinBox_numberOfHands->value();
    for (int r = 0; r < n; ++r) {
        QString name, geometry, description, model, serial, target;
        bool simulate = false;
        int fingers = 3;
        double gain = 0;
        setInfosFromObx(r, name, geometry, description, simulate, fingers, model, serial, target, gain);
        QList<QStandardItem *> items;
        items << new QStandardItem(QStringLiteral("H%1").arg(r + 1)) << new QStandardItem(name)
              << new QStandardItem(description) << new QStandardItem() << new QStandardItem(model)
              << new QStandardItem(serial) << new QStandardItem() << new QStandardItem(target)
              << new QStandardItem() << new QStandardItem() << new QStandardItem(QString::number(fingers));
        modelSelectedHands->appendRow(items);
        if (!modelSelectedHands->setData(modelSelectedHands->index(r, ColSimulate), simulate))
            report(QStringLiteral("Error ln1401: Unable to set data"));
        // A hand with more than three fingers cannot use its simulation cell, e.g. 5 fingers gives
        // NoItemFlags.
        items[ColSimulate]->setFlags(fingers > 3 ? Qt::NoItemFlags : Qt::ItemIsEnabled);
        if (!modelSelectedHands->setData(modelSelectedHands->index(r, ColGain), gain))
            report(QStringLiteral("Error ln1409: Unable to setdata"));
        items[ColGain]->setTextAlignment(Qt::AlignCenter);
        items[ColSerial]->setTextAlignment(Qt::AlignCenter);
        // Hand ID, geometry, model and serial are read-only; the name and gain cells stay editable
        // and their edits reach onModelItemChanged.
        for (int c : {ColHandId, ColGeometry, ColModel, ColSerial})
            items[c]->setEditable(false);
    }
}

void FingertrackingAdministrationDlg::updateStatusCalibrated_ft()
{
    // For each row: red and disabled when the body is not calibrated or the query fails, green
    // when calibrated with a geometry, yellow when calibrated without one. The plain flag goes to
    // ColIsCal, which on_pushButton_select_ft_clicked reads before overwriting a calibration.
    ModelUpdate guard(modelUpdates);
    for (int r = 0; r < modelSelectedHands->rowCount(); ++r) {
        QStandardItem *cal = modelSelectedHands->item(r, ColCal);
        if (!cal)
            continue;
        bool calibrated = false;
        if (link->get_par_yn(&calibrated, "body calibrated fingertracking b%2.2d", r + 1) != 0) {
            report(QStringLiteral("Unable to get fingertracking calibration status"));
            calibrated = false;
        }
        const bool hasGeometry = !modelSelectedHands->index(r, ColGeometry).data().toString().isEmpty();
        if (!calibrated) {
            cal->setIcon(iconRed);
            cal->setFlags(Qt::NoItemFlags);
        } else {
            cal->setIcon(hasGeometry ? iconGreen : iconYellow);
            cal->setFlags(Qt::ItemIsEnabled);
        }
        modelSelectedHands->setData(modelSelectedHands->index(r, ColIsCal), calibrated);
    }
}

void FingertrackingAdministrationDlg::setLastSelectionOfAllViews()
{
    // Restores the remembered row in five hand tables; the hand calibration table is left out.
    // With one hand, or a remembered row outside 0..n-1, row 0 is used: after going from 4 to 2
    // hands a remembered row 3 becomes 0.
    const int n = ui.spinBox_numberOfHands->value();
    if (n <= 0)
        return;
    for (int page : {PageSettings, PageTargetLibrary, PageCustomCal, PageTactile, PageTactileTest}) {
        if (n == 1 || lastHandRow[page] < 0 || lastHandRow[page] >= n)
            lastHandRow[page] = 0;
        selectRow(handsTable(page), lastHandRow[page]);
    }
}

void FingertrackingAdministrationDlg::onModelItemChanged(QStandardItem *item)
{
    // Only the operator's edits go to the Controller, by the edited cell itself.
    if (!item || modelUpdates > 0)
        return;
    const int page = ui.toolBox->currentIndex();
    const int row = item->row();
    // The name is sent from any page, simulation only from the settings and hand calibration
    // pages, gain only from the two tactile pages; other columns go nowhere here.
    switch (item->column()) {
    case ColName:
        changeLongName(row);
        break;
    case ColSimulate:
        if (page == PageSettings || page == PageHandCal)
            changeSimulate5Fingers(row);
        break;
    case ColGain:
        if (page == PageTactile || page == PageTactileTest)
            set_tactile_feedback_gain_to_obx(row);
        break;
    default:
        break;
    }
}

QString FingertrackingAdministrationDlg::getModelText(const QString &vendor, const QString &model) const
{
    // Looks for the model code in column 3 of the available tactile devices and returns that row's
    // column 0 text; unknown codes are resolved by TactileSettings.
    for (int r = 0; r < modelAvailableTactileDevices->rowCount(); ++r)
        if (modelAvailableTactileDevices->index(r, 3).data().toString() == model)
            return modelAvailableTactileDevices->index(r, 0).data().toString();
    return TactileSettings::modelText(link, vendor, model);
}

void FingertrackingAdministrationDlg::changeLongName(int row)
{
    if (row < 0 || row >= modelSelectedHands->rowCount())
        return;
    const QString name = modelSelectedHands->index(row, ColName).data().toString();
    // The stored text is read first, and a name equal to it without quotes sends nothing. Reading
    // uses b%.2d and writing b%2.2d, which both print two digits for hands 1 to 99.
    const QString stored = settingslink::get(link, "body desc fingertracking b%.2d", row + 1);
    if (stored.isNull()) {
        report(QStringLiteral("Error ln4554: Unable to get info description of fingertracking hand"));
        return;
    }
    if (name == withoutQuotes(stored))
        return;
    // A name over 100 characters or with a quote, CR, LF or NUL is refused and the cell is set
    // back to the stored name under the guard, so that reset does not come back here.
    if (!isQuotableName(name) || name.size() > 100) {
        report(QStringLiteral("Error: The name of hand H%1 may have at most 100 characters and no double quote "
                              "or line break")
                   .arg(row + 1));
        ModelUpdate guard(modelUpdates);
        modelSelectedHands->setData(modelSelectedHands->index(row, ColName), withoutQuotes(stored));
        return;
    }
    if (link->set_par("body desc fingertracking b%2.2d \"%s\"", row + 1, controllerBytes(name).constData()) != 0)
        report(QStringLiteral("Error ln4563: Unable to set description of fingertracking hand"));
}

// ---- Settings page: number of hands ----

int FingertrackingAdministrationDlg::update_spinBox_numberOfHands()
{
    // Not ready while the maximum and the value are set from the Controller:
    // a lowered maximum must not send a number of hands by itself.
    spinBoxReady = false;
    // A failed read keeps the default maximum of 4. The bound 0..99 keeps body numbers two digits
    // wide in the b%2.2d commands.
    int max = 4;
    if (link->get_par_i(&max, "fingertracking max_number_of_hands") != 0) {
        report(QStringLiteral("Error ln662: Unable to get info maximum number of hands"));
        max = 4;
    }
    ui.spinBox_numberOfHands->setMaximum(qBound(0, max, 99));
    int n = 0;
    if (link->get_par_i(&n, "fingertracking number_of_hands") != 0) {
        report(QStringLiteral("Error ln672: Unable to get info number of hands"));
        n = 0;
    }
    // QSpinBox clamps to its maximum, e.g. 6 hands reported with a maximum of 4 shows 4; with
    // spinBoxReady false this value is not sent back.
    ui.spinBox_numberOfHands->setValue(n);
    spinBoxReady = true;
    return n;
}

void FingertrackingAdministrationDlg::on_spinBox_numberOfHands_valueChanged(int n)
{
    if (!spinBoxReady)
        return;
    // Current rows are saved before updateModelSelectedHands removes all rows;
    // setLastSelectionOfAllViews puts them back within the new count.
    for (int page : {PageSettings, PageTargetLibrary, PageCustomCal, PageTactile, PageTactileTest}) {
        const QModelIndex current = handsTable(page)->currentIndex();
        if (current.isValid())
            lastHandRow[page] = current.row();
    }
    // The new count is sent first, so the rebuilt models below read the Controller's bodies for
    // it; a failed send is reported and the rebuild still runs.
    if (link->set_par("fingertracking number_of_hands %d", n) != 0)
        report(QStringLiteral("Error ln794: Unable to set number of hands = %1").arg(n));
    update_max_num_fingertracking_warning();
    updateModelSelectedHands();
    updateModelAvailableGeometries();
    activate_pushButton_delete_ft();
    updateStatusCalibrated_ft();
    setLastSelectionOfAllViews();
    set_tableViews_columnwidth();
    activate_pushButton_select_ft();
    activate_pushButton_deselect_ft();
    activate_pushButton_deselect_tl();
}

void FingertrackingAdministrationDlg::update_max_num_fingertracking_warning()
{
    QSpinBox *box = ui.spinBox_numberOfHands;
    // The warning shows only while the value is at the maximum and the box is enabled.
    if (box->value() == box->maximum() && box->isEnabled())
        ui.label_max_error->setText(tr("<b><font color=red>Max. number of bodies is reached!</font></b>"));
    else
        ui.label_max_error->clear();
}

// ---- Settings page: geometries ----

void FingertrackingAdministrationDlg::setupModelAvailableGeometries()
{
    // Column 0 holds the geometry identifier and stays hidden; column 1 holds the name, column 5
    // the hand H<n> the geometry is available for.
    modelAvailableGeometries = new QStandardItemModel(0, 6, this);
    modelAvailableGeometries->setHorizontalHeaderLabels(
        {"ID", "Geometry", "Handedness", "Fingers", "Creation date", "Available for hand ID"});
    QTableView *t = ui.tableView_availableGeometries_ft;
    t->horizontalHeader()->setSectionsClickable(false);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(23);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setModel(modelAvailableGeometries);
}

void FingertrackingAdministrationDlg::updateModelAvailableGeometries()
{
    // Rebuilt from the Controller's type list t01..tNN. A type is skipped when
    // getGeoInfosFromObx_ft fails; for kept rows the preset index id is replaced by the
    // identifier. Rows are then sorted by name, so lastGeometryRow is a position in the sorted
    // list, not a tNN number.
    modelAvailableGeometries->removeRows(0, modelAvailableGeometries->rowCount());
    int n = 0;
    if (link->get_par_i(&n, "fingertracking number_of_hand_geometries") != 0) {
        report(QStringLiteral("Error ln1457: Unable to get info number of hand geometries"));
        n = 0;
    }
    n = qBound(0, n, kMaxCount);
    for (int t = 1; t <= n; ++t) {
        FingertrackingGeo geo;
        geo.id = QString::number(t - 1);
        if (!getGeoInfosFromObx_ft(geo, t))
            continue;
        QList<QStandardItem *> row;
        row << new QStandardItem(geo.id) << new QStandardItem(geo.name) << new QStandardItem(geo.handedness)
            << new QStandardItem(QString::number(geo.fingers)) << new QStandardItem(geo.creationDate)
            << new QStandardItem(geo.hand < 0 ? QString() : QStringLiteral("H%1").arg(geo.hand + 1));
        modelAvailableGeometries->appendRow(row);
    }
    modelAvailableGeometries->sort(1, Qt::AscendingOrder);
}

bool FingertrackingAdministrationDlg::getGeoInfosFromObx_ft(FingertrackingGeo &geo, int t)
{
    // Returns false only when the identifier cannot be read, is not one word, or is not available;
    // other failed reads are reported but keep the row with empty text.
    const QString g = settingslink::get(link, "fingertracking hand_geometry t%2.2d", t);
    if (g.isNull()) {
        report(QStringLiteral("Error ln1492: Unable to get hand geometry of type t%1").arg(t));
        return false;
    }
    // An identifier that is not one word cannot be named in a command.
    if (!isCommandWord(g))
        return false;
    const QByteArray gw = controllerBytes(g);
    const QString available = settingslink::get(link, "fingertracking hand_geometry_available %s", gw.constData());
    if (available.isNull())
        report(QStringLiteral("Error ln1497: Unable to get info hand geometry available"));
    if (available != QLatin1String("yes"))
        return false;
    const QString desc = settingslink::get(link, "fingertracking hand_geometry_desc %s", gw.constData());
    if (desc.isNull())
        report(QStringLiteral("Error ln1504: Unable to get description of hand geometry %1").arg(g));
    geo.name = withoutQuotes(desc);
    const QString handedness = settingslink::get(link, "fingertracking handedness %s", gw.constData());
    if (handedness.isNull())
        report(QStringLiteral("Error ln1509: Unable to get handedness of hand geometry %1").arg(g));
    geo.handedness = handedness.isNull() ? QString() : handedness;
    int counts[5] = {0, 0, 0, 0, 0};
    geo.fingers = 3;
    // Five fingers only when all five marker counts are above zero; otherwise, and on a failed
    // read, 3: {2,2,2,0,0} gives 3.
    if (link->get_par_ii(counts, 5, "fingertracking number_of_finger_marker %s", gw.constData()) == 0
        && counts[0] > 0 && counts[1] > 0 && counts[2] > 0 && counts[3] > 0 && counts[4] > 0)
        geo.fingers = 5;
    const QString date = settingslink::get(link, "fingertracking hand_geometry_creation_date %s", gw.constData());
    if (date.isNull())
        report(QStringLiteral("Error ln1526: Unable to get creation date of hand geometry %1").arg(g));
    // Only the text before the first space of the creation date is kept.
    geo.creationDate = withoutQuotes(date).section(QLatin1Char(' '), 0, 0);
    const QString simulate = settingslink::get(link, "fingertracking simulate_5finger %s", gw.constData());
    if (simulate.isNull())
        report(QStringLiteral("Error ln1534: Unable to get info simulate 5 finger from hand geometry %1").arg(g));
    geo.simulate5Fingers = simulate == QLatin1String("yes");
    geo.id = g;
    // -1 asks every hand up to the spin box value; the first matching body wins.
    geo.hand = getBodyIdForHandGeo(gw.constData(), -1);
    return true;
}

int FingertrackingAdministrationDlg::getBodyIdForHandGeo(const char *geometry, int count) const
{
    // Returns the 0-based row of the first body b01..bNN that answers yes for the geometry, -1
    // when none does or n is 0.
    const int n = count < 0 ? ui.spinBox_numberOfHands->value() : count;
    for (int r = 0; r < n; ++r)
        if (settingslink::isYes(link, "fingertracking hand_geometry_for_body_available b%2.2d %s", r + 1, geometry))
            return r;
    return -1;
}

void FingertrackingAdministrationDlg::update_tableView_availableGeometries_ft()
{
    QTableView *t = ui.tableView_availableGeometries_ft;
    t->hideColumn(0);
    for (int c : {0, 1, 3, 4})
        t->resizeColumnToContents(c);
    selectRow(t, lastGeometryRow);
}

bool FingertrackingAdministrationDlg::handGeoExistsToDifferentHand_ft(int &hand, const QString &geometry,
                                                                     int exceptHand)
{
    // hand is set on every path: the 0-based row of the first other hand that answers yes, n when
    // none does, 0 when there are no hands. exceptHand is skipped, and a failed query counts as
    // no.
    hand = 0;
    const int n = ui.spinBox_numberOfHands->value();
    if (n <= 0)
        return false;
    const QByteArray g = controllerBytes(geometry);
    for (int r = 0; r < n; ++r) {
        if (r == exceptHand)
            continue;
        bool yes = false;
        if (link->get_par_yn(&yes, "fingertracking hand_geometry_for_body_available b%.2d %s", r + 1, g.constData())
            != 0) {
            report(QStringLiteral("Error ln4633: Unable to get info geometries available for hand"));
            yes = false;
        }
        if (yes) {
            hand = r;
            return true;
        }
    }
    hand = n;
    return false;
}

bool FingertrackingAdministrationDlg::getMarkersFromHandGeometry_ft(const QString &geometry, bex_body6dcal_type &cal)
{
    const QByteArray g = controllerBytes(geometry);
    int n = 0;
    // A failed count read leaves cal untouched and returns false.
    if (link->get_par_i(&n, "fingertracking number_of_hand_marker %s", g.constData()) != 0) {
        report(QStringLiteral("Error ln4600: Unable to get number of hand marker"));
        return false;
    }
    // A body holds at most 30 markers: a larger geometry is refused before
    // anything is written.
    if (n > kMaxBodyMarkers) {
        report(QStringLiteral("Error: Hand geometry %1 has %2 markers, a body at most %3").arg(geometry).arg(n).arg(
            kMaxBodyMarkers));
        return false;
    }
    cal.nmarker = n;
    // With 0 markers the method succeeds without reading any.
    if (n < 1)
        return true;
    for (int m = 1; m <= n; ++m) {
        // Markers m01.. are read as three doubles each; a failure returns false with cal partly
        // filled.
        if (link->get_par_dd(cal.marker[m - 1].loc, 3, "fingertracking hand_marker %s m%.2d", g.constData(), m) != 0) {
            report(QStringLiteral("Error ln4610: Unable to get marker coordinates"));
            return false;
        }
    }
    return true;
}

void FingertrackingAdministrationDlg::setAssignmentHandgeometryToBody(const char *geometry)
{
    const int n = ui.spinBox_numberOfHands->value();
    // Bodies are 1-based here; the first body that answers yes gets the assignment and the loop
    // ends whether or not the set succeeded.
    for (int b = 1; b <= n; ++b) {
        if (!settingslink::isYes(link, "fingertracking hand_geometry_for_body_available b%2.2d %s", b, geometry))
            continue;
        if (link->set_par("fingertracking hand_geometry_of_body b%2.2d %s", b, geometry) != 0)
            report(QStringLiteral("Error ln1723: Unable to set assignment of body b%1 and handgeometry %2")
                       .arg(b)
                       .arg(controllerText(geometry)));
        return;
    }
}

// ---- Settings page: assignment ----

void FingertrackingAdministrationDlg::on_pushButton_select_ft_clicked()
{
    QTableView *hands = ui.tableView_selectedHands_ft;
    QTableView *geos = ui.tableView_availableGeometries_ft;
    if (!hands->currentIndex().isValid())
        return;
    const int h = hands->currentIndex().row();
    // Without a current geometry the first sorted row is used. Column 0 gives the identifier for
    // commands, column 1 the name the hands model shows as geometry.
    const int geoRow = geos->currentIndex().isValid() ? geos->currentIndex().row() : 0;
    lastHandRow[PageSettings] = h;
    lastGeometryRow = geoRow;
    const int b = h + 1;
    const QString g = modelAvailableGeometries->index(geoRow, 0).data().toString();
    const QString d = modelAvailableGeometries->index(geoRow, 1).data().toString();
    if (!isCommandWord(g))
        return;
    const QByteArray gw = controllerBytes(g);

    const QString assigned = settingslink::get(link, "fingertracking hand_geometry_of_body b%.2d", b);
    if (assigned.isNull()) {
        report(QStringLiteral("Error ln1069: Unable to get info of hand assignment"));
        return;
    }
    // A hand with a geometry asks the other hands first: they decide whether
    // its assignment is removed. Otherwise they matter only when the geometry
    // is not the hand's own, so its own body is asked before them.
    const bool hasAssignment = assigned != QLatin1String("none");
    int other = 0;
    bool belongsToOther = hasAssignment && handGeoExistsToDifferentHand_ft(other, g, h);
    bool mine = false;
    if (link->get_par_yn(&mine, "fingertracking hand_geometry_for_body_available b%.2d %s", b, gw.constData()) != 0) {
        report(QStringLiteral("Error ln1087: Unable to get info wether hand geometrie is available for hand"));
        return;
    }
    // Example: hand H2 (h 1) without a geometry picks one available only to b01; mine is false,
    // the other hands are asked, belongsToOther is true with other 0, and the message names hand
    // H1.
    if (!mine && !hasAssignment)
        belongsToOther = handGeoExistsToDifferentHand_ft(other, g, h);
    if (!mine && belongsToOther) {
        QMessageBox::critical(this, QStringLiteral("Orvena2"),
                              tr("Body cannot be calibrated to hand H%1.\nBody is already calibrated to hand H%2.")
                                  .arg(b)
                                  .arg(other + 1),
                              QMessageBox::Ok);
        return;
    }

    // The markers are copied into the hand body: ask first, and read the
    // geometry's markers before anything of the hand is changed.
    bex_body6dcal_type cal{};
    if (!mine) {
        // Asked only when the hand is already calibrated; Cancel, the default, leaves everything
        // unchanged.
        if (modelSelectedHands->index(h, ColIsCal).data().toBool()
            && QMessageBox::warning(this, tr("Warning"), tr("Overwrite body calibration data of hand H%1?").arg(b),
                                    QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
                   != QMessageBox::Ok)
            return;
        // A failed read, such as more than 30 markers, returns before anything of the hand is
        // written.
        if (!getMarkersFromHandGeometry_ft(g, cal)) {
            refreshAfterAssignment(h, geoRow);
            return;
        }
    }

    // An existing assignment is cleared first unless the geometry belongs to another hand; a
    // failed clear stops here.
    if (hasAssignment && !belongsToOther
        && link->set_par("fingertracking hand_geometry_of_body b%.2d none", b) != 0) {
        report(QStringLiteral("Error ln1078: Unable to delete assignment of hand"));
        return;
    }

    // The geometry is already this body's, so only the assignment is written and the body's
    // markers stay.
    if (mine) {
        if (link->set_par("fingertracking hand_geometry_of_body b%.2d %s", b, gw.constData()) != 0) {
            report(QStringLiteral("Error ln1095: Unable to set assignment between hand and geometry"));
            return;
        }
        ModelUpdate guard(modelUpdates);
        modelSelectedHands->setData(modelSelectedHands->index(h, ColGeometry), d);
        refreshAfterAssignment(h, geoRow);
        return;
    }

    // Otherwise the hand is rewritten in order: empty description, marker count 0, the new count,
    // each marker, then the assignment. Each step stops on failure, leaving the later ones undone.
    if (link->set_par("body desc fingertracking b%.2d \"\"", b) != 0) {
        report(QStringLiteral("Error ln1122: Unable to delete description of fingertracking hand"));
        return;
    }
    {
        ModelUpdate guard(modelUpdates);
        modelSelectedHands->setData(modelSelectedHands->index(h, ColName), QString());
    }
    if (link->set_par("body number_of_marker fingertracking b%.2d 0", b) != 0) {
        report(QStringLiteral("Error ln1129: Unable to delete calibration of fingertracking hand"));
        return;
    }
    if (link->set_par("body number_of_marker fingertracking b%.2d %d", b, cal.nmarker) != 0) {
        report(QStringLiteral("Error ln1140: Unable to delete calibration of fingertracking hand"));
        return;
    }
    for (int m = 1; m <= cal.nmarker; ++m) {
        const double *p = cal.marker[m - 1].loc;
        // %f prints six decimals, so 12.3456789 is sent as 12.345679.
        if (link->set_par("body marker fingertracking b%.2d m%.2d %f %f %f", b, m, p[0], p[1], p[2]) != 0) {
            report(QStringLiteral("Error ln1148: Unable to set number of marker of fingertracking hand"));
            return;
        }
    }
    if (link->set_par("fingertracking hand_geometry_of_body b%.2d %s", b, gw.constData()) != 0) {
        report(QStringLiteral("Error ln1156: Unable to assignment between hand and geometry"));
        return;
    }
    {
        ModelUpdate guard(modelUpdates);
        modelSelectedHands->setData(modelSelectedHands->index(h, ColGeometry), d);
    }
    // The available-for column has changed, so the geometries model is rebuilt before the
    // selections are restored.
    updateModelAvailableGeometries();
    refreshAfterAssignment(h, geoRow);
}

void FingertrackingAdministrationDlg::refreshAfterAssignment(int handRow, int geometryRow)
{
    // The rebuild drops the current rows, so both are selected again before the button states,
    // which test those current indexes.
    updateModelSelectedHands();
    enableTactileFeedbackGain_tf();
    updateStatusCalibrated_ft();
    updateStatusCalibrated_tl();
    selectRow(ui.tableView_selectedHands_ft, handRow);
    selectRow(ui.tableView_availableGeometries_ft, geometryRow);
    activate_pushButton_select_ft();
    activate_pushButton_deselect_ft();
    activate_pushButton_deselect_tl();
    activate_pushButton_delete_ft();
}

void FingertrackingAdministrationDlg::on_pushButton_deselect_ft_clicked()
{
    const QModelIndex current = ui.tableView_selectedHands_ft->currentIndex();
    const int h = current.isValid() ? current.row() : -1;
    if (h >= 0) {
        lastHandRow[PageSettings] = h;
        const QModelIndex geoCurrent = ui.tableView_availableGeometries_ft->currentIndex();
        const int geoRow = geoCurrent.isValid() ? geoCurrent.row() : lastGeometryRow;
        // A failed deselect is reported, yet the cell is still cleared and the models are rebuilt
        // from the Controller.
        if (link->set_par("fingertracking hand_geometry_of_body b%.2d none", h + 1) != 0)
            report(QStringLiteral("Error ln1185: Unable to deselect handgeometry"));
        {
            ModelUpdate guard(modelUpdates);
            modelSelectedHands->setData(modelSelectedHands->index(h, ColGeometry), QString());
        }
        updateModelAvailableGeometries();
        selectRow(ui.tableView_availableGeometries_ft, geoRow);
        activate_pushButton_deselect_ft();
        activate_pushButton_delete_ft();
    }
    // Runs also without a current hand; selectRow ignores -1.
    updateModelSelectedHands();
    selectRow(ui.tableView_selectedHands_ft, h);
    enableTactileFeedbackGain_tf();
    updateStatusCalibrated_ft();
}

void FingertrackingAdministrationDlg::toggleSimulate(const QModelIndex &index, const char *errorText)
{
    // The operator's click: this change is an edit and goes to the Controller.
    const bool value = modelSelectedHands->data(index, Qt::DisplayRole).toBool();
    if (!modelSelectedHands->setData(index, !value, Qt::EditRole))
        report(QString::fromLatin1(errorText));
}

void FingertrackingAdministrationDlg::on_tableView_selectedHands_ft_clicked(const QModelIndex &index)
{
    // A click on the simulation cell toggles it; a click on the Cal cell, whose item is disabled
    // when the hand is not calibrated, selects the row explicitly.
    if (index.column() == ColSimulate)
        toggleSimulate(index, "Error ln1028: Unable to setdata");
    else if (index.column() == ColCal)
        ui.tableView_selectedHands_ft->selectRow(index.row());
    if (index.isValid())
        lastHandRow[PageSettings] = index.row();
    activate_pushButton_select_ft();
    activate_pushButton_deselect_ft();
    activate_pushButton_deselect_tl();
    activate_pushButton_delete_ft();
}

void FingertrackingAdministrationDlg::on_tableView_availableGeometries_ft_clicked(const QModelIndex &index)
{
    if (index.isValid())
        lastGeometryRow = index.row();
    activate_pushButton_select_ft();
    activate_pushButton_delete_ft();
}

void FingertrackingAdministrationDlg::activate_pushButton_select_ft()
{
    // While locked the buttons keep the state enableDialog gave them.
    if (configurationLocked)
        return;
    ui.pushButton_select_ft->setEnabled(ui.tableView_selectedHands_ft->currentIndex().isValid()
                                        && ui.tableView_availableGeometries_ft->currentIndex().isValid());
}

void FingertrackingAdministrationDlg::activate_pushButton_deselect_ft()
{
    if (configurationLocked)
        return;
    const QModelIndex current = ui.tableView_selectedHands_ft->currentIndex();
    ui.pushButton_deselect_ft->setEnabled(
        current.isValid() && !modelSelectedHands->index(current.row(), ColGeometry).data().toString().isEmpty());
}

void FingertrackingAdministrationDlg::activate_pushButton_delete_ft()
{
    if (configurationLocked)
        return;
    ui.pushButton_delete_ft->setEnabled(modelAvailableGeometries->rowCount() > 0);
}

void FingertrackingAdministrationDlg::enableDisabledItems(QStandardItemModel *, bool enable)
{
    // Works on modelAvailableGeometries whatever model is passed and enables every item; false
    // changes nothing.
    if (!enable)
        return;
    for (int r = 0; r < modelAvailableGeometries->rowCount(); ++r)
        for (int c = 0; c < modelAvailableGeometries->columnCount(); ++c)
            if (QStandardItem *item = modelAvailableGeometries->item(r, c))
                item->setEnabled(true);
}

void FingertrackingAdministrationDlg::on_pushButton_load_ft_clicked()
{
    const QModelIndex current = ui.tableView_selectedHands_ft->currentIndex();
    if (current.isValid())
        lastHandRow[PageSettings] = current.row();
    // The load dialog can change geometries and assignments, so the whole module is refreshed
    // before the selections are restored.
    geometryLoadDlg->update_and_exec();
    updateModule();
    setLastSelectionOfAllViews();
    activate_pushButton_delete_ft();
    activate_pushButton_select_tl();
    activate_pushButton_deselect_tl();
}

void FingertrackingAdministrationDlg::on_pushButton_save_ft_clicked()
{
    geometrySaveDlg->set_existing_geometry(modelAvailableGeometries);
    geometrySaveDlg->update_and_exec();
}

void FingertrackingAdministrationDlg::on_pushButton_delete_ft_clicked()
{
    const QModelIndex current = ui.tableView_selectedHands_ft->currentIndex();
    if (current.isValid())
        lastHandRow[PageSettings] = current.row();
    // The delete dialog works on this dialog's geometries model, with every item enabled first.
    geometryDeleteDlg->set_model(modelAvailableGeometries);
    enableDisabledItems(modelAvailableGeometries, true);
    geometryDeleteDlg->update_and_exec();
    updateStatusCalibrated_ft();
    setLastSelectionOfAllViews();
    activate_pushButton_select_ft();
    activate_pushButton_deselect_ft();
    activate_pushButton_deselect_tl();
    activate_pushButton_delete_ft();
}

void FingertrackingAdministrationDlg::setup_tableView_selectedHands_ft()
{
    QTableView *t = ui.tableView_selectedHands_ft;
    t->horizontalHeader()->setSectionsClickable(false);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(23);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Simulation cells are drawn and edited by the checkbox delegate.
    t->setItemDelegateForColumn(ColSimulate, &checkboxDelegate);
}

// The hands tables of the settings and hand calibration pages show the hand,
// its name, geometry, simulation flag and calibration state; the name takes
// the room that is left.
void FingertrackingAdministrationDlg::showHandColumns(QTableView *t)
{
    for (int c : {ColModel, ColSerial, ColGain, ColTargetLib, ColIsCal, ColFingers})
        t->hideColumn(c);
    t->horizontalHeader()->setStretchLastSection(false);
    for (int c : {ColHandId, ColGeometry, ColSimulate, ColCal})
        t->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    t->horizontalHeader()->setSectionResizeMode(ColName, QHeaderView::Stretch);
}

void FingertrackingAdministrationDlg::fitNameColumn(QTableView *t)
{
    // Only for views whose name column is not stretched; after showHandColumns it is, so this
    // returns. Otherwise the name gets the width left after 2 pixels and the four fixed columns,
    // at least 20: width 500 with 60, 120, 90 and 40 gives 188.
    if (!t->model() || t->horizontalHeader()->sectionResizeMode(ColName) == QHeaderView::Stretch)
        return;
    int rest = t->width() - 2;
    for (int c : {ColHandId, ColGeometry, ColSimulate, ColCal})
        rest -= t->columnWidth(c);
    t->setColumnWidth(ColName, qMax(rest, 20));
}

void FingertrackingAdministrationDlg::update_tableView_selectedHands_ft()
{
    showHandColumns(ui.tableView_selectedHands_ft);
    selectRow(ui.tableView_selectedHands_ft, lastHandRow[PageSettings]);
}

void FingertrackingAdministrationDlg::set_tableView_selectedHands_ft_columnwidth()
{
    fitNameColumn(ui.tableView_selectedHands_ft);
}

// ---- Hand geometry calibration page ----

void FingertrackingAdministrationDlg::setup_tableView_selectedHands_ftc()
{
    QTableView *t = ui.tableView_selectedHands_ftc;
    // This table shows the hands but takes no selection.
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->horizontalHeader()->setSectionsClickable(false);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(23);
    t->setItemDelegateForColumn(ColSimulate, &checkboxDelegate);
}

void FingertrackingAdministrationDlg::update_tableView_selectedHands_ftc()
{
    showHandColumns(ui.tableView_selectedHands_ftc);
}

void FingertrackingAdministrationDlg::set_tableView_selectedHands_ftc_columnwidth()
{
    fitNameColumn(ui.tableView_selectedHands_ftc);
}

void FingertrackingAdministrationDlg::update_comboBox_fingerSet_ftc()
{
    // The picture and the simulation box depend on the finger set, so both are updated after the
    // refill.
    handcal::fillFingerSets(link, ui.comboBox_fingerSet_ftc, QStringLiteral("Error ln3993: Unable to get number of thimble sets"),
                            [this](const QString &t) { report(t); });
    update_label_picture_ftc();
    update_checkBox_3_5_ftc();
}

void FingertrackingAdministrationDlg::update_comboBox_geoName_ftc()
{
    QComboBox *box = ui.comboBox_geoName_ftc;
    // Signals are blocked so clearing and refilling does not run
    // on_comboBox_geoName_ftc_currentIndexChanged.
    const QSignalBlocker block(box);
    box->clear();
    int n = 0;
    if (link->get_par_i(&n, "fingertracking number_of_hand_geometries") != 0) {
        report(QStringLiteral("Error ln3899: Unable to get info number of hand geometries"));
        n = 0;
    }
    n = qBound(0, n, kMaxCount);
    QMap<QString, QString> byName;   // ordered by character code, case-sensitive
    for (int i = 1; i <= n; ++i) {
        const QString id = settingslink::get(link, "fingertracking hand_geometry t%2.2d", i);
        if (id.isNull()) {
            report(QStringLiteral("Error ln3907: Unable to get info hand geometry"));
            continue;
        }
        // Empty or multi-word identifiers are skipped, as they cannot be named in a command.
        if (id.isEmpty() || !isCommandWord(id))
            continue;
        QString desc = settingslink::get(link, "fingertracking hand_geometry_desc %s", controllerBytes(id).constData());
        if (desc.isNull()) {
            report(QStringLiteral("Error ln3916: Unable to get description hand geometry %1").arg(id));
            // Without a readable description the identifier is shown.
            desc = id;
        }
        desc = withoutQuotes(desc);
        if (desc.isEmpty())
            desc = id;
        // Keyed by description: two geometries with the same description leave one entry, the
        // later tNN, so two named Left keep only the second.
        byName.insert(desc, id);
    }
    for (auto it = byName.constBegin(); it != byName.constEnd(); ++it)
        box->addItem(it.key(), it.value());
    // The combo ends with no current item.
    box->setCurrentIndex(-1);
}

void FingertrackingAdministrationDlg::update_radioButtons_left_right_ftc()
{
    handcal::showHandedness(link, ui.radioButton_left_ftc, ui.radioButton_right_ftc, [this](const QString &t) { report(t); });
}

void FingertrackingAdministrationDlg::on_comboBox_geoName_ftc_currentIndexChanged(int index)
{
    handcal::showGeometryHandedness(link, ui.comboBox_geoName_ftc->itemData(index).toString(), ui.radioButton_left_ftc,
                                    ui.radioButton_right_ftc, [this](const QString &t) { report(t); });
}

void FingertrackingAdministrationDlg::update_label_picture_ftc()
{
    // The resource name is the finger set's item data plus _L or _R, e.g. data X with left checked
    // loads :/res/X_L.png.
    QString name = ui.comboBox_fingerSet_ftc->currentData().toString();
    if (ui.radioButton_left_ftc->isChecked())
        name += QStringLiteral("_L");
    else if (ui.radioButton_right_ftc->isChecked())
        name += QStringLiteral("_R");
    ui.label_picture_ftc->setPixmap(QPixmap(QStringLiteral(":/res/%1.png").arg(name)));
}

void FingertrackingAdministrationDlg::update_checkBox_3_5_ftc()
{
    handcal::offerSimulation(ui.comboBox_fingerSet_ftc, ui.checkBox_3_5_ftc);
}

void FingertrackingAdministrationDlg::on_comboBox_fingerSet_ftc_currentIndexChanged(int index)
{
    // -1 comes while the combo is cleared, and nothing is updated then.
    if (index < 0)
        return;
    update_label_picture_ftc();
    update_checkBox_3_5_ftc();
}

void FingertrackingAdministrationDlg::on_radioButton_left_ftc_toggled(bool)
{
    // One handler covers both buttons as long as they are auto-exclusive: checking right unchecks
    // left, which also emits toggled.
    update_label_picture_ftc();
}

void FingertrackingAdministrationDlg::do_frame_ftc_set_enabled(bool enable)
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.label_handGeometryName_ftc, ui.comboBox_geoName_ftc, ui.label_handedness_ftc, ui.radioButton_left_ftc,
             ui.radioButton_right_ftc, ui.label_fingerSet_ftc, ui.comboBox_fingerSet_ftc, ui.checkBox_3_5_ftc,
             ui.label_picture_ftc, ui.label_9, ui.label_pic1__ftc, ui.label, ui.label_pic2_ftc, ui.label_6,
             ui.pushButton_calibrate_ftc})
        w->setEnabled(enable);
    // A 5-finger set keeps the simulation box off whatever the lock says.
    if (enable)
        update_checkBox_3_5_ftc();
}

void FingertrackingAdministrationDlg::update_image_ftc()
{
    // Frames cycle 1 to 4, then wrap.
    if (pictureIndex_ftc < 1 || pictureIndex_ftc > 4)
        pictureIndex_ftc = 1;
    ui.label_pic2_ftc->setPixmap(QPixmap(QStringLiteral(":/res/calibration%1.png").arg(pictureIndex_ftc)));
    ++pictureIndex_ftc;
}

void FingertrackingAdministrationDlg::on_pushButton_help_ftc_clicked()
{
    // The page animation pauses while the help dialog runs its own; the scope destroys the help
    // dialog, and its timer with it, before the page timer restarts.
    pictureTimer.stop();
    {
        CalibrationHelpDlg help(link, this);
        help.exec();
    }
    pictureTimer.start(400);
}

void FingertrackingAdministrationDlg::on_tableView_selectedHands_ftc_clicked(const QModelIndex &index)
{
    if (index.column() == ColSimulate)
        toggleSimulate(index, "Error ln3802: Unable to setdata");
}

void FingertrackingAdministrationDlg::changeSimulate5Fingers(int row)
{
    if (row < 0 || row >= modelSelectedHands->rowCount())
        return;
    // The hands model holds the geometry description, so the identifier is looked up by name in
    // column 1 of the geometries model; the first match wins, and no match or a multi-word
    // identifier sends nothing.
    const char *value = modelSelectedHands->index(row, ColSimulate).data().toBool() ? "yes" : "no";
    const QString geometry = modelSelectedHands->index(row, ColGeometry).data().toString();
    QString id;
    for (int r = 0; r < modelAvailableGeometries->rowCount(); ++r) {
        if (modelAvailableGeometries->index(r, 1).data().toString() == geometry) {
            id = modelAvailableGeometries->index(r, 0).data().toString();
            break;
        }
    }
    if (id.isEmpty() || !isCommandWord(id))
        return;
    if (link->set_par("fingertracking simulate_5finger %s %s", controllerBytes(id).constData(), value) != 0)
        report(QStringLiteral("Error ln4591: Unable to set / reset simultate 5 finger for handgeometry %1").arg(geometry));
}

void FingertrackingAdministrationDlg::on_pushButton_calibrate_ftc_clicked()
{
    // The settings page's current hand is remembered to reselect it after the refresh.
    const QModelIndex current = ui.tableView_selectedHands_ft->currentIndex();
    const int handRow = current.isValid() ? current.row() : -1;
    const QString name = ui.comboBox_geoName_ftc->currentText();
    // Combo texts are unique map keys, so at most one overwrite warning appears; Cancel is its
    // default.
    for (int i = 0; i < ui.comboBox_geoName_ftc->count(); ++i) {
        if (ui.comboBox_geoName_ftc->itemText(i) != name)
            continue;
        QMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("Overwriting hand geometry '") + name
                                                               + QStringLiteral("'\nContinue?"),
                        QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Cancel);
        if (box.exec() != QMessageBox::Ok)
            return;
    }
    // 0 from the run means nothing was applied, so nothing is refreshed.
    if (doCalibration_ftc() == 0)
        return;
    report(QStringLiteral("Fingertracking calibration applied"));
    update_comboBox_geoName_ftc();
    updateModelAvailableGeometries();
    updateModelSelectedHands();
    updateStatusCalibrated_ft();
    {
        // The new geometry is selected with signals blocked, so the slot does not reset the
        // handedness shown.
        const QSignalBlocker block(ui.comboBox_geoName_ftc);
        ui.comboBox_geoName_ftc->setCurrentIndex(
            ui.comboBox_geoName_ftc->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    selectRow(ui.tableView_selectedHands_ft, handRow);
}

int FingertrackingAdministrationDlg::doCalibration_ftc()
{
    handcal::Request request;
    request.hands = ui.spinBox_numberOfHands->value();
    request.name = ui.comboBox_geoName_ftc->currentText();
    // Without a finger set the request carries an empty one. existingId is the identifier of the
    // geometry with exactly this name, empty for a new name.
    request.fingerSet = ui.comboBox_fingerSet_ftc->currentIndex() < 0 ? QString()
                                                                       : ui.comboBox_fingerSet_ftc->currentData().toString();
    const int existing = ui.comboBox_geoName_ftc->findText(request.name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    request.existingId = existing >= 0 ? ui.comboBox_geoName_ftc->itemData(existing).toString() : QString();
    request.left = ui.radioButton_left_ftc->isChecked();
    request.simulate5 = ui.checkBox_3_5_ftc->isChecked();
    return handcal::run(link, this, versions, request, [this](const QString &t) { report(t); });
}
