/*
 * Modal room adjustment dialog. It reads the Controller's extra rotation, translation and scaling
 * into working and keeps a copy in saved. The coarse and fine tabs edit working through a shared
 * pointer, and Apply or OK sends working back. update_and_exec runs for each opening: it checks
 * availability, fills the camera table, reads the values and starts tracking. Cancel compares the
 * Controller's current values with saved and, once confirmed, restores them; OK, Cancel and close
 * stop tracking.
 */
#include "RoomAdjustmentDlg2g.h"

#include "CoarseAdjustment.h"
#include "ControllerText.h"
#include "CooTrans.h"
#include "EventLine.h"
#include "IOManager.h"
#include "ProtocolVersion.h"
#include "ScreenFit.h"

#include <QKeyEvent>
#include <QStandardItemModel>
#include <QMessageBox>

#include <cmath>

namespace {

// These keys are registered only while the dialog is shown; the registered flag keeps show, hide
// and the destructor from doing it twice.
const char *const kKeys[] = {"ts", "6dmt2", "6dmt", "6df2", "6df"};

// Sections of a value split at single blanks (two blanks give an empty section).
bool section(const QString &value, int i, double *out)
{
    bool ok = false;
    *out = value.section(QLatin1Char(' '), i, i).toDouble(&ok);
    return ok;
}

} // namespace

RoomAdjustmentDlg2g::RoomAdjustmentDlg2g(IOManager *io_, QWidget *parent, BackendVersions *versions_, QString)
    : QDialog(parent), io(io_), parentWidget_(parent), versions(versions_)
{
    ui.setupUi(this);
    ScreenFit::fitOnShow(this);
    // ready stays false while the tabs are inserted, so the tab changes this causes do not refresh
    // the coarse tab.
    locked = ready = closing = false;
    working.setNeutral();
    saved.setNeutral();
    lockIcon = QIcon(QStringLiteral(":/lock.png"));
    ui.label_error->hide();
    io->register_request_mea(this);
    setupModel();
    // The form's tab 0 is replaced; both inserts go to index 0, so Coarse ends at 0 and Fine at 1,
    // the indices the tab and key handlers rely on.
    ui.tabWidget->removeTab(0);
    fine = new CooTrans(io, versions, &working, this, parent);
    ui.tabWidget->insertTab(0, fine, tr("&Fine"));
    coarse = new CoarseAdjustment(io, versions, &working, this);
    coarse->setModel(model);
    ui.tabWidget->insertTab(0, coarse, tr("&Coarse"));
    ui.tabWidget->setCurrentIndex(0);
    setupConnections();
}

RoomAdjustmentDlg2g::~RoomAdjustmentDlg2g()
{
    // Covers a dialog destroyed while still shown, when hideEvent has not dropped the keys.
    if (registered)
        for (const char *k : kKeys)
            io->unregister_request(k, this);
    io->unregister_request_mea(this);
}

void RoomAdjustmentDlg2g::about_to_exit()
{
    io->unregister_request_mea(this);
}

void RoomAdjustmentDlg2g::report(const QString &text)
{
    sendEventLine(io, text);
}

void RoomAdjustmentDlg2g::setupConnections()
{
    connect(coarse, &CoarseAdjustment::do_btn_apply_enable, this, &RoomAdjustmentDlg2g::ondo_btn_apply_enable);
    connect(fine, &CooTrans::do_btn_apply_enable, this, &RoomAdjustmentDlg2g::ondo_btn_apply_enable);
}

void RoomAdjustmentDlg2g::ondo_btn_apply_enable(bool enable)
{
    ui.btn_apply->setEnabled(enable);
}

void RoomAdjustmentDlg2g::getCooTransAngleValues(double &rx, double &ry, double &rz)
{
    fine->getAngleValues(rx, ry, rz);
}

void RoomAdjustmentDlg2g::setCooTransAngleValues(double const &rx, double const &ry, double const &rz)
{
    fine->setAngleValues(rx, ry, rz);
}

void RoomAdjustmentDlg2g::setControlsDefaultValues()
{
    fine->setControlsDefaultValues();
}

void RoomAdjustmentDlg2g::copyRaData(RoomAdjustmentData &to, RoomAdjustmentData const &from)
{
    to = from;
}

// ---- tracking

void RoomAdjustmentDlg2g::start_tracking()
{
    char reply[IOManager::kReplySize] = "";
    if (io->execute_cmd(reply, "orvena2 tracking start") != 0)
        report("Error: Unable to start tracking");
}

void RoomAdjustmentDlg2g::stop_tracking()
{
    char value[IOManager::kReplySize] = "";
    if (io->get_par(value, "status active") != 0) {
        report("Error: Unable to check tracking status");
        return;
    }
    // Tracking is stopped only while the active status is "mea"; any other status leaves it alone.
    if (qstrcmp(value, "mea") != 0)
        return;
    char reply[IOManager::kReplySize] = "";
    if (io->execute_cmd(reply, "orvena2 tracking stop") != 0)
        report("Error: Unable to stop tracking");
}

int RoomAdjustmentDlg2g::set_ascii_data(const char *key, const char *line)
{
    // Data lines go to the fine tab only while it is the current tab; otherwise nothing is done
    // and 0 is returned.
    if (currentTab == 1)
        return fine->set_ascii_data(key, line);
    return 0;
}

// ---- the Controller's values

void RoomAdjustmentDlg2g::getDataFromObx(RoomAdjustmentData &d)
{
    // Below protocol 0.16 nothing is asked and the neutral values are used.
    if (!atLeast(versions, 0, 16)) {
        d.setNeutral();
        return;
    }
    const RoomAdjustmentData neutral;
    char value[IOManager::kReplySize] = "";
    if (io->get_par(value, "tracking extra_rotation") != 0) {
        std::copy(neutral.rotation, neutral.rotation + 9, d.rotation);
    } else {
        const QString text = controllerText(value);
        for (int i = 0; i < 9; ++i) {
            // No entry of a rotation lies outside -1 to 1 (nan, inf included):
            // its angles would not be defined.
            if (!section(text, i, &d.rotation[i]) || !(std::fabs(d.rotation[i]) <= 1.0)) {
                // Entries already read are overwritten too: the rotation is taken whole or not at
                // all.
                std::copy(neutral.rotation, neutral.rotation + 9, d.rotation);
                break;
            }
        }
    }
    if (io->get_par(value, "tracking extra_translation") != 0) {
        std::fill(d.translation, d.translation + 3, 0.0);
    } else {
        const QString text = controllerText(value);
        for (int i = 0; i < 3; ++i) {
            if (!section(text, i, &d.translation[i])) {
                // As with the rotation, one bad entry resets all three to zero.
                std::fill(d.translation, d.translation + 3, 0.0);
                break;
            }
        }
    }
    double scaling = 1.0;
    d.scaling = io->get_par_d(&scaling, "tracking extra_scaling") == 0 ? scaling : 1.0;
}

void RoomAdjustmentDlg2g::sendDataToObx()
{
    if (!atLeast(versions, 0, 16))
        return;
    const double *r = working.rotation;
    // A failure is reported and does not stop the other two parameters from being sent.
    if (io->set_par("tracking extra_rotation %.8f %.8f %.8f %.8f %.8f %.8f %.8f %.8f %.8f", r[0], r[1], r[2], r[3], r[4],
                    r[5], r[6], r[7], r[8])
        != 0)
        report("Error: Unable to set room adjustment rotation");
    if (io->set_par("tracking extra_translation %.3f %.3f %.3f", working.translation[0], working.translation[1],
                    working.translation[2])
        != 0)
        report("Error: Unable to set room adjustment translation");
    if (io->set_par("tracking extra_scaling %.5f", working.scaling) != 0)
        report("Error: Unable to set room adjustment scaling");
}

bool RoomAdjustmentDlg2g::raDataChanged()
{
    // The values are read anew from the Controller, so only what was sent counts. saved keeps the
    // values from opening, so changes sent with Apply still count on Cancel.
    RoomAdjustmentData now;
    getDataFromObx(now);
    // Exact comparison; a value that is not a number counts as a change.
    for (int i = 0; i < 3; ++i)
        if (!(now.translation[i] == saved.translation[i]))
            return true;
    for (int i = 0; i < 9; ++i)
        if (!(now.rotation[i] == saved.rotation[i]))
            return true;
    return !(now.scaling == saved.scaling);
}

bool RoomAdjustmentDlg2g::isTrackingAvailable()
{
    // Before protocol 0.17 nothing is asked and tracking is taken as available.
    if (!atLeast(versions, 0, 17))
        return true;
    return !io->get_par_is_no("tracking available");
}

bool RoomAdjustmentDlg2g::cameraCount(int *count)
{
    // The count sizes the table and drives a query per camera: one beyond
    // any real system counts as unreadable.
    if (io->get_par_i(count, "camera number_of_cameras") != 0 || *count < 0 || *count > kMaxCameras) {
        report("Error: Unable to get number of cameras");
        return false;
    }
    return true;
}

bool RoomAdjustmentDlg2g::isRoomcalAvailable()
{
    int n = 0;
    if (!cameraCount(&n))
        return false;
    // On older protocols, room calibration is available unless a readable camera reports "none".
    // Cameras whose read fails are skipped, and zero cameras count as available.
    if (!atLeast(versions, 1, 18)) {
        char value[IOManager::kReplySize] = "";
        for (int i = 1; i <= n; ++i) {
            if (io->get_par(value, "tracking room c%2.2d", i) != 0)
                continue;
            if (qstrcmp(value, "none") == 0)
                return false;
        }
        return true;
    }
    int rooms = 0;
    // Newer protocols need at least two cameras with a room. With c01 yes, c02 unreadable and c03
    // yes, the answer is true at c03; zero or one such camera gives false.
    for (int i = 1; i <= n; ++i) {
        bool has = false;
        if (io->get_par_yn(&has, "tracking has_room c%02d", i) != 0)
            continue;
        if (has && ++rooms > 1)
            return true;
    }
    return false;
}

bool RoomAdjustmentDlg2g::is_config_locked()
{
    if (!atLeast(versions, 1, 9))
        return false;
    return io->get_par_is_no("config is_changeable");
}

// ---- camera table

void RoomAdjustmentDlg2g::setupModel()
{
    model = new QStandardItemModel(0, 4, this);
    model->setHorizontalHeaderLabels({tr("Camera"), tr("x [mm]"), tr("y [mm]"), tr("z [mm]")});
}

void RoomAdjustmentDlg2g::updateModel()
{
    // Rows are cleared first, so an old protocol or an unreadable camera count leaves the table
    // empty.
    model->removeRows(0, model->rowCount());
    if (!atLeast(versions, 0, 9))
        return;
    int n = 0;
    if (!cameraCount(&n))
        return;
    model->setRowCount(n);
    for (int i = 1; i <= n; ++i) {
        char value[IOManager::kReplySize] = "";
        QString text;
        if (io->get_par(value, "tracking room c%2.2d", i) != 0) {
            report("Error: Unable to get room cal of camera");
            // Twelve zero sections, so the columns below read 0.00.
            text = QString("0.0 ").repeated(12);
        } else {
            text = controllerText(value);
            if (text == QLatin1String("none"))
                text = QString("0.0 ").repeated(12);
        }
        // Camera 7 is labelled "c07"; left(3) keeps at most three characters.
        model->setItem(i - 1, 0, new QStandardItem(QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')).left(3)));
        for (int c = 0; c < 3; ++c) {
            double v = 0.0;
            if (!section(text, c, &v))
                v = 0.0;
            auto *item = new QStandardItem(QString::number(v, 'f', 2));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            model->setItem(i - 1, c + 1, item);
        }
    }
}

// ---- opening and closing

void RoomAdjustmentDlg2g::enableDialog(bool enabled, bool second)
{
    ui.tabWidget->setEnabled(enabled);
    ui.btn_ok->setEnabled(enabled);
    ui.btn_apply->setEnabled(enabled);
    // The red notice shows only when both flags are false; setting second hides it even on a
    // disabled dialog.
    if (enabled || second) {
        ui.label_error->hide();
        ui.label_error->clear();
    } else {
        ui.label_error->setText(tr("<b><font color=red>Tracking is not available!</font></b>"));
        ui.label_error->show();
    }
}

int RoomAdjustmentDlg2g::update_and_exec()
{
    fine->ensureView();
    ready = false;
    ui.tabWidget->setCurrentIndex(0);
    // Without tracking or room calibration the dialog opens disabled with default controls;
    // tracking is not started and ready stays false.
    if (!isTrackingAvailable() || !isRoomcalAvailable()) {
        setControlsDefaultValues();
        enableDialog(false, true);
        return exec();
    }
    updateModel();
    locked = is_config_locked();
    // A locked configuration still has its values read and shown; only the controls are disabled.
    if (locked) {
        setWindowIcon(lockIcon);
        enableDialog(false, true);
    } else {
        setWindowIcon(parentWidget_ ? parentWidget_->windowIcon() : QIcon());
        enableDialog(true, true);
    }
    if (atLeast(versions, 0, 16)) {
        ui.btn_apply->setEnabled(false);
        fine->reset_saved_pos();
        fine->reset_saved_angles();
        getDataFromObx(working);
        copyRaData(saved, working);
        fine->do_update();
        coarse->do_update();
    } else {
        // Below 0.16 the values cannot be read, so the dialog is disabled even when unlocked.
        enableDialog(false, true);
    }
    setMinimumHeight(700);
    setMinimumWidth(1000);
    start_tracking();
    // ready is set only after the tabs were filled from the Controller, so from now on tab
    // switches refresh the coarse tab from working.
    ready = true;
    return exec();
}

void RoomAdjustmentDlg2g::on_tabWidget_currentChanged(int index)
{
    currentTab = index;
    if (!ready || index != 0)
        return;
    // Switching to Coarse rebuilds it from working, which the fine tab may have changed;
    // forwarding is off only for this rebuild.
    coarse->setForwarding(false);
    coarse->update_from_data();
    coarse->setForwarding(true);
}

void RoomAdjustmentDlg2g::on_btn_apply_clicked()
{
    // This runs before the send, which writes working; tracking is stopped around the send and the
    // camera table is read again afterwards.
    fine->updateGlobalData();
    stop_tracking();
    sendDataToObx();
    updateModel();
    ui.btn_apply->setEnabled(false);
    if (!closing)
        start_tracking();
}

void RoomAdjustmentDlg2g::on_btn_ok_clicked()
{
    // closing keeps the apply from restarting tracking just before the dialog is accepted.
    closing = true;
    on_btn_apply_clicked();
    closing = false;
    accept();
}

void RoomAdjustmentDlg2g::on_btn_cancel_clicked()
{
    // A disabled dialog (unavailable, locked or old protocol) closes without asking.
    if (ui.tabWidget->isEnabled()) {
        const bool equal = fine->controlValuesEqualsGlobalData();
        // raDataChanged also catches values sent earlier with Apply; the fine tab's comparison
        // catches edits not yet applied.
        if (raDataChanged() || !equal) {
            // Answering No keeps the dialog open with tracking running.
            if (QMessageBox::warning(this, tr("Room Adjustment"), tr("Discard changes?"),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                != QMessageBox::Yes)
                return;
            // The Controller is read again after the question; the values from opening are sent
            // back only when it differs.
            if (raDataChanged()) {
                copyRaData(working, saved);
                sendDataToObx();
            }
        }
    }
    stop_tracking();
    reject();
}

void RoomAdjustmentDlg2g::keyPressEvent(QKeyEvent *event)
{
    // Escape takes the Cancel path, so the discard question is asked instead of QDialog's plain
    // reject.
    if (event->key() == Qt::Key_Escape) {
        on_btn_cancel_clicked();
        return;
    }
    if (event->key() == Qt::Key_F5) {
        // F5 toggles between Coarse (0) and Fine (1).
        ui.tabWidget->setCurrentIndex(ui.tabWidget->currentIndex() == 1 ? 0 : 1);
        return;
    }
    QDialog::keyPressEvent(event);
}

void RoomAdjustmentDlg2g::closeEvent(QCloseEvent *event)
{
    // A close request stops tracking as well.
    stop_tracking();
    QDialog::closeEvent(event);
}

void RoomAdjustmentDlg2g::showEvent(QShowEvent *)
{
    if (registered)
        return;
    for (const char *k : kKeys)
        io->register_request(k, this);
    registered = true;
}

void RoomAdjustmentDlg2g::hideEvent(QHideEvent *)
{
    if (!registered)
        return;
    for (const char *k : kKeys)
        io->unregister_request(k, this);
    registered = false;
}
