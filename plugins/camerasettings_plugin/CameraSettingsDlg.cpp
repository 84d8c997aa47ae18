/*
 * Shows and edits the settings of every camera the Controller reports, using IOManager commands.
 * In the normal mode, update_from_module rebuilds one shared ChangeTrackingStandardItemModel with
 * one row per camera, plus rows for missing cameras. A CameraWdg tab for each row and the overview
 * tab all edit that same model. Change recording is switched on only after the table is filled, so
 * on OK writeChangedCells sends just the cells the user changed. For the all-in-one model, no
 * table is built: a few controls read camera c01 and write one flash, reflex and modulated-flash
 * setting to every camera. update_and_exec re-reads everything each time the dialog opens, before
 * exec.
 */
#include "CameraSettingsDlg.h"

#include "BackendVersions.h"
#include "CameraSettingsMessagereceiver.h"
#include "CameraTableColumns.h"
#include "CameraWdg.h"
#include "ChangeTrackingStandardItemModel.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"
#include "OverviewWdg.h"
#include "ProtocolGate.h"
#include "ScreenFit.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPixmap>
#include <QStandardItem>

#include <cmath>
#include <cstring>

namespace {
// Upper bound for any camera count read from the Controller, applied with qBound: a reply of 300
// becomes 250 and a negative one becomes 0, so loops, rows and tabs stay bounded.
const int kMaxCameras = 250;
// Sender name passed with every event line that message() emits.
const char *const kSender = "Orvena2";

// Header texts of the camera table; columns 14 and 19 have none.
const char *const kHeaders[col_count] = {
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Camera"),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Model"),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Serial"),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Flash intensity"),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "MaxFlash"),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "HasModFlash"),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "ModFlashActive"),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Static reflex suppr."),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Dyn. reflex suppr."),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "CameraOrientation"),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Has static reflex suppr."),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Has dyn. reflex suppr."),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Marker mode"),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Marker max number"),
    nullptr,
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Marker max size"),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Marker min size"),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Sync group"),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Cascaded System"),
    nullptr,
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Marker size limit"),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Chipsize"),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Has camera mode"),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Camera mode data"),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Camera mode"),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Has display intensity"),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Display intensity"),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Has display mode"),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Display mode"),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Room cal"),
    QT_TRANSLATE_NOOP("CameraSettingsDlg", "Missing"),
};

// Formats a 1-based camera number as "c" plus at least two digits: 3 gives "c03", 12 gives "c12",
// and 100 gives "c100", because the width is only a minimum.
QString cameraWord(int number)
{
    return QStringLiteral("c%1").arg(number, 2, 10, QLatin1Char('0'));
}

// An identifier the Controller gave us, safe to send back as one word.
bool isPlainWord(const QByteArray &word)
{
    // Rejects empty values and values longer than 64 bytes before any byte is inspected.
    if (word.isEmpty() || word.size() > 64)
        return false;
    // Any control byte, space, quote or DEL would split or quote the word inside the
    // space-separated command. Bytes above 0x7f pass, so UTF-8 text is accepted.
    for (char c : word)
        if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '\'' || c == 0x7f)
            return false;
    return true;
}
} // namespace

CameraSettingsDlg::CameraSettingsDlg(IOManager *io, QWidget *parent, BackendVersions *versions)
    : QDialog(parent), ioManager(io), backendVersions(versions), mainWindow(parent)
{
    setupUi(this);
    setPalette(QPalette());
    lockIcon = QIcon(QStringLiteral(":/lock.png"));
    // The bus receiver is created in both modes, so about_to_exit must unsubscribe it in both.
    initMessageReceiver();

    // All-in-one path: it hides the table UI, fixes the size and reads the camera count. It then
    // makes flash and static reflex suppression uniform across the cameras before the dialog is
    // first shown. It returns before tableModel and overviewPage are created, so the code for this
    // mode does not use them.
    if (isAllInOne()) {
        enable_vqb_widget(true);
        adjustSize();
        setSizeGripEnabled(false);
        setFixedHeight(170);
        setFixedWidth(530);
        // A nonzero return from get_par_i means failure; the count then falls back to 0 and an
        // event line reports it.
        if (ioManager && ioManager->get_par_i(&vqbNumberOfCameras, "camera number_of_cameras") != 0) {
            vqbNumberOfCameras = 0;
            message(QStringLiteral("Error: Unable to get the number of VELOQUBE cameras"));
        }
        vqbNumberOfCameras = qBound(0, vqbNumberOfCameras, kMaxCameras);
        vqb_check_current_flash_intensity_for_all();
        vqb_check_static_reflex_suppression();
        return;
    }

    enable_vqb_widget(false);
    tableModel = new ChangeTrackingStandardItemModel(0, col_count, this);
    // Recording is off while the model is built, so setting up the headers is not taken as a user
    // change.
    tableModel->setChangeRecordingActive(false);
    tableModel->clear();
    tableModel->setColumnCount(col_count);
    for (int c = 0; c < col_count; ++c) {
        if (kHeaders[c])
            tableModel->setHeaderData(c, Qt::Horizontal, tr(kHeaders[c]), Qt::EditRole);
    }
    // The overview gets the same model as the camera pages, so an edit made on either one is seen
    // by the other.
    overviewPage = new OverviewWdg(io, this, versions);
    overviewPage->setModel(tableModel);
}

CameraSettingsDlg::~CameraSettingsDlg()
{
    // The pages refer to the table: they go first.
    qDeleteAll(cameraPages);
    cameraPages.clear();
    // Set to null after deletion, so that no later use in this destructor sees a dangling pointer.
    delete overviewPage;
    overviewPage = nullptr;
}

bool CameraSettingsDlg::isAllInOne() const
{
    // The mode depends only on the reported model string; without version data the dialog uses the
    // table mode.
    return backendVersions && backendVersions->model == QLatin1String("VELOQUBE");
}

void CameraSettingsDlg::message(const QString &text) const
{
    sendEventLine(ioManager, kSender, text);
}

QVariant CameraSettingsDlg::cell(int row, int column) const
{
    // Without a table (all-in-one mode) this returns an invalid QVariant, so cellTrue gives false
    // and toInt gives 0.
    return tableModel ? tableModel->index(row, column).data() : QVariant();
}

bool CameraSettingsDlg::cellTrue(int row, int column) const
{
    // Booleans are used as they are, and any parseable number counts as true when it is nonzero: 2
    // gives true and "0" gives false. Text that is not a number falls back to QVariant::toBool.
    const QVariant v = cell(row, column);
    if (v.type() == QVariant::Bool)
        return v.toBool();
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d != 0.0 : v.toBool();
}

// --- bus receiver ---------------------------------------------------------------

void CameraSettingsDlg::initMessageReceiver()
{
    // The receiver only raises sendShowDynReflexSuppr; the connected slot stores the flag for the
    // next rebuild.
    messageReceiver = new CameraSettingsMessagereceiver(this, ioManager);
    messageReceiver->subscribe(ioManager, {"CameraSettingsModule"});
    connect(messageReceiver, &CameraSettingsMessagereceiver::sendShowDynReflexSuppr, this,
            &CameraSettingsDlg::onSendShowDynReflexSuppr);
}

void CameraSettingsDlg::about_to_exit()
{
    // Guarded, so the call is harmless if no receiver exists.
    if (messageReceiver)
        messageReceiver->unsubscribe();
}

void CameraSettingsDlg::onSendShowDynReflexSuppr(bool show)
{
    // Stored only. The pages and the overview get the flag at the next update_from_module.
    showDynReflexSuppr = show;
}

// --- reading ----------------------------------------------------------------------

void CameraSettingsDlg::update_from_module()
{
    // In all-in-one mode there is no table: only the few controls are read.
    if (isAllInOne()) {
        readAllInOne();
        return;
    }
    // Old changes are dropped and recording stays off during the rebuild; it is switched back on
    // at the very end, so nothing filled here counts as an edit.
    tableModel->resetChanges();
    tableModel->setChangeRecordingActive(false);

    // Pages are deleted before the tabs are cleared. The overview is then re-added as tab 0, so
    // camera row r always has tab r + 1; update_and_exec and addLostCams rely on this offset.
    qDeleteAll(cameraPages);
    cameraPages.clear();
    tabWidget->clear();
    tabWidget->addTab(overviewPage, QStringLiteral("All Cameras"));
    while (tableModel->rowCount() > 0)
        tableModel->removeRow(0);

    int n = 0;
    // If the count can't be read, no camera rows are built and only the overview tab remains.
    if (!ioManager || ioManager->get_par_i(&n, "camera number_of_cameras") != 0)
        n = 0;
    n = qBound(0, n, kMaxCameras);

    for (int i = 0; i < n; ++i) {
        char reply[IOManager::kReplySize] = {0};
        // The tab title is the seventh space-separated word of the reply; value(6) gives an empty
        // title when the reply has fewer words.
        ioManager->execute_cmd(reply, "orvena2 get camera camera c%02d", i + 1);
        const QString title = controllerText(reply).split(QLatin1Char(' ')).value(6);

        auto *page = new CameraWdg(ioManager, this, backendVersions);
        page->setModel(tableModel);
        cameraPages.append(page);
        // The page reads its own camera, using its 0-based index, before its getters are copied
        // into the row below.
        page->update_from_module(i);
        tabWidget->addTab(page, title);

        const int r = tableModel->rowCount();
        tableModel->insertRows(r, 1);
        // The values must follow the column order of the table columns exactly, since entry c goes
        // to column c. The last entry marks the row as a connected camera, not a missing one.
        const QVariant values[col_count] = {
            cameraWord(r + 1),
            page->getModel(),
            page->getSerial(),
            page->getFlash(),
            page->getMaxFlash(),
            page->getHasModulatedFlash(),
            page->isActiveModulatedFlash(),
            page->isActiveStaticReflexSkip() != 0,
            page->isActiveDynamicReflexSkip() != 0,
            page->getCameraOrientation(),
            page->getHasStaticReflexSkip(),
            page->getHasDynamicReflexSkip(),
            page->markerMode,
            page->markerMaxNumber,
            page->markerMaxSizePixel,
            page->markerMaxSizePercent,
            page->markerMinSizePixel,
            page->syncGroup,
            page->cascadedSystem,
            page->markerMaxSizeLimitPixel,
            page->markerMaxSizeLimitPercent,
            page->pixelPerPercent,
            page->numberOfModes > 1,
            page->cameraMode,
            page->getCameraModeDesc(r, page->cameraMode),
            page->hasDisplayIntensity,
            page->displayIntensity,
            page->hasDisplayMode,
            page->displayMode,
            page->getHasRoomcal(),
            false,
        };
        // Filling goes through setData while recording is off, so no cell is flagged as changed.
        for (int c = 0; c < col_count; ++c)
            tableModel->setData(tableModel->index(r, c), values[c], Qt::EditRole);
        // These items exist because setData just created them.
        tableModel->item(r, col_serial)->setTextAlignment(Qt::AlignCenter);
        tableModel->item(r, col_flashIntensity)->setTextAlignment(Qt::AlignCenter);
        page->setVisibleDynReflexSuppr(showDynReflexSuppr);
    }

    // Missing cameras are asked for only from protocol 1.18 on. Their rows follow all the
    // connected cameras' rows.
    if (ioManager && protocolAtLeast(backendVersions, 1, 18)) {
        int m = 0;
        if (ioManager->get_par_i(&m, "tracking number_of_missing_cameras") == 0 && m > 0)
            addLostCams(qMin(m, kMaxCameras));
    }

    // Lost-camera rows fill only a few columns, so every empty cell gets an item first. Without
    // that, the flag changes below would dereference null.
    for (int r = 0; r < tableModel->rowCount(); ++r) {
        for (int c = 0; c < col_count; ++c) {
            if (!tableModel->item(r, c))
                tableModel->setItem(r, c, new QStandardItem());
        }
        // Removes the given flag bits from one cell of row r and keeps the rest.
        auto clear = [&](int c, Qt::ItemFlags off) {
            QStandardItem *item = tableModel->item(r, c);
            item->setFlags(item->flags() & ~off);
        };
        // Both ranges depend on the column order: camera through serial become read-only, and
        // camera through max flash become unselectable.
        for (int c = col_camera; c <= col_serial; ++c)
            clear(c, Qt::ItemIsEditable);
        for (int c = col_camera; c <= col_maxFlash; ++c)
            clear(c, Qt::ItemIsSelectable);
        // A missing camera has no live state, so these three editable columns are disabled as
        // well.
        if (cellTrue(r, col_missing)) {
            for (int c : {int(col_staticReflexSuppr), int(col_syncGroup), int(col_cameraMode)})
                clear(c, Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        }
        // Room calibration is shown read-only, but it is explicitly kept enabled so it is not
        // drawn greyed out.
        clear(col_hasRoomcal, Qt::ItemIsEditable | Qt::ItemIsSelectable);
        tableModel->item(r, col_hasRoomcal)->setFlags(tableModel->item(r, col_hasRoomcal)->flags() | Qt::ItemIsEnabled);
        clear(col_cascade, Qt::ItemIsEditable | Qt::ItemIsSelectable);
    }

    overviewPage->setVisibleDynReflexSuppr(showDynReflexSuppr);
    overviewPage->update_from_module();
    // From here on, user edits are recorded and become exactly what writeChangedCells sends.
    tableModel->setChangeRecordingActive(true);
}

void CameraSettingsDlg::addLostCams(int count)
{
    // Each lost camera is asked for as number k from 1 to count. A failed read skips that camera
    // only, so later ones still get consecutive rows.
    if (count <= 0 || !protocolAtLeast(backendVersions, 1, 18) || !ioManager)
        return;
    for (int k = 1; k <= count; ++k) {
        char value[IOManager::kReplySize] = {0};
        if (ioManager->get_par(value, "tracking missing_camera c%02d", k) != 0)
            continue;
        // The reply's first word is the type and the second the serial. If model_desc answers, its
        // text without quotes replaces the type as the model; otherwise the type is shown.
        const QStringList words = controllerText(value).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString type = words.value(0);
        const QString serial = words.value(1);
        char desc[IOManager::kReplySize] = {0};
        QString model = type;
        if (ioManager->get_par(desc, "camera model_desc %s", controllerBytes(type).constData()) == 0)
            model = withoutQuotes(controllerText(desc));

        const int r = tableModel->rowCount();
        tableModel->insertRows(r, 1);
        // The camera word comes from the row index, so with 4 connected cameras the first lost one
        // is shown as c05.
        tableModel->setData(tableModel->index(r, col_camera), cameraWord(r + 1), Qt::EditRole);
        tableModel->setData(tableModel->index(r, col_model), model, Qt::EditRole);
        tableModel->setData(tableModel->index(r, col_serial), serial, Qt::EditRole);
        tableModel->setData(tableModel->index(r, col_flashIntensity), 0, Qt::EditRole);
        tableModel->setData(tableModel->index(r, col_missing), true, Qt::EditRole);
        tableModel->item(r, col_flashIntensity)->setTextAlignment(Qt::AlignCenter);
        // Leaves the first columns fully inert; update_from_module later fills and disables the
        // remaining cells of this row.
        for (int c = col_camera; c <= col_flashIntensity; ++c)
            tableModel->item(r, c)->setFlags(Qt::NoItemFlags);

        auto *page = new CameraWdg(ioManager, this, backendVersions);
        page->setModel(tableModel);
        // Not the form's model picture: nothing is known of a lost camera's state.
        page->label_image->setPixmap(QPixmap(QStringLiteral(":/images/lost_transparent.png")));
        cameraPages.append(page);
        tabWidget->addTab(page, serial);
        // The tab index is r + 1 because the overview occupies tab 0.
        tabWidget->setTabEnabled(r + 1, false);
    }
}

// --- opening and closing -------------------------------------------------------------

int CameraSettingsDlg::update_and_exec()
{
    // Everything is re-read on each opening, and the details view always starts hidden.
    update_from_module();
    if (!isAllInOne()) {
        pushButton_showDetails->setText(QStringLiteral("Show &details"));
        overviewPage->showDetails(false);
    }
    // While the configuration is locked, the window shows the lock icon and OK is disabled;
    // otherwise the main window's icon is borrowed.
    configLocked = is_config_locked();
    setWindowIcon(configLocked ? lockIcon : (mainWindow ? mainWindow->windowIcon() : QIcon()));
    btnOk->setEnabled(!configLocked);
    if (isAllInOne()) {
        QWidget *controls[] = {slider_vqb_flash_intensity, spinBox_vqb_flash_intensity,
                               checkBox_staticReflexSuppression, checkBox_vqb_modulated_flash};
        for (QWidget *w : controls)
            w->setEnabled(!configLocked);
    } else {
        for (int i = 0; i < tabWidget->count(); ++i) {
            // A lost camera's tab stays disabled (row i - 1).
            const bool lost = i > 0 && cellTrue(i - 1, col_missing);
            // Tab 0 is the overview; it is disabled only by the lock.
            tabWidget->widget(i)->setEnabled(!configLocked && !lost);
        }
    }
    return exec();
}

bool CameraSettingsDlg::is_config_locked() const
{
    // Before protocol 1.9, or without an IOManager, the configuration is always treated as
    // changeable.
    if (!protocolAtLeast(backendVersions, 1, 9) || !ioManager)
        return false;
    return ioManager->get_par_is_no("config is_changeable");
}

void CameraSettingsDlg::on_btnOk_clicked()
{
    // If the user answers No to the flash warning, the dialog stays open with the edits intact.
    if (modCamHasFlash())
        accept();
}

void CameraSettingsDlg::on_btnCancel_clicked()
{
    reject();
}

void CameraSettingsDlg::on_pushButton_showDetails_clicked()
{
    // The direction is taken from the button's own text, compared in lower case. The text set at
    // the end must therefore keep exactly this wording.
    const bool show = pushButton_showDetails->text().toLower() == QLatin1String("show &details");
    // With its details the form is taller than a small screen: from then on it
    // is kept within the screen (not before, so that opening it reads the
    // cameras once, whatever the screen).
    if (show && !screenFitted) {
        screenFitted = true;
        ScreenFit::fitOnShow(this);
    }
    for (CameraWdg *page : qAsConst(cameraPages))
        page->showDetails(show);
    if (overviewPage)
        overviewPage->showDetails(show);
    pushButton_showDetails->setText(show ? QStringLiteral("Hide &details") : QStringLiteral("Show &details"));
}

void CameraSettingsDlg::keyPressEvent(QKeyEvent *event)
{
    // F7 moves to the next tab and wraps around: with 3 tabs, index 2 goes to 0. All other keys,
    // such as Escape, go to QDialog.
    if (event->key() == Qt::Key_F7) {
        if (!isAllInOne() && tabWidget->count() > 0)
            tabWidget->setCurrentIndex((tabWidget->currentIndex() + 1) % tabWidget->count());
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CameraSettingsDlg::modCamHasFlash() const
{
    // The box is prepared up front but shown only when a warning is due; No is the default answer.
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Warning"));
    box.setIcon(QMessageBox::Warning);
    box.setInformativeText(QStringLiteral("Continue?"));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);

    if (isAllInOne()) {
        // All-in-one: a warning is given only when modulated flash is checked and the slider is at
        // 0.
        if (!checkBox_vqb_modulated_flash->isChecked() || slider_vqb_flash_intensity->value() != 0)
            return true;
        box.setText(QStringLiteral("Cameras have the modulated flash activated but no flash intensity.\n"
                                   "Active targets will not work properly."));
        return box.exec() == QMessageBox::Yes;
    }
    int row = -1;
    // Stops at the first row where the camera both has modulated flash and has it active; only
    // that row's intensity is checked.
    for (int r = 0; r < tableModel->rowCount() && row < 0; ++r) {
        if (cell(r, col_hasModFlash).toInt() > 0 && cell(r, col_modFlashActive).toInt() > 0)
            row = r;
    }
    // No such row, a positive intensity, or the one model named here (compared in upper case) lets
    // OK through without asking.
    if (row < 0 || cell(row, col_flashIntensity).toInt() > 0
        || cell(row, col_model).toString().toUpper() == QLatin1String("LUXIRA5"))
        return true;
    box.setText(QStringLiteral("Camera c%1 has the modulated flash activated but no flash intensity.\n"
                               "Active targets will not work properly.")
                    .arg(row + 1, 2, 10, QLatin1Char('0')));
    return box.exec() == QMessageBox::Yes;
}

void CameraSettingsDlg::accept()
{
    // The dialog is hidden before the commands run, so it disappears at once; done then ends exec
    // with the Accepted result.
    setCursor(Qt::WaitCursor);
    hide();
    if (isAllInOne())
        writeAllInOne();
    else
        writeChangedCells();
    setCursor(Qt::ArrowCursor);
    done(QDialog::Accepted);
}

// --- writing ----------------------------------------------------------------------

void CameraSettingsDlg::writeChangedCells()
{
    if (!ioManager)
        return;
    // One reply buffer is reused for every command; the replies are not inspected.
    char reply[IOManager::kReplySize];
    int modulatedRow = -1;
    bool modulatedChanged = false;
    for (int r = 0; r < tableModel->rowCount(); ++r) {
        const int n = r + 1;
        // Missing cameras are skipped: their rows have nothing to write.
        if (cellTrue(r, col_missing))
            continue;
        // The loop overwrites this value, so it ends as the last row whose modulated flash is
        // active.
        if (cell(r, col_modFlashActive).toInt() != 0)
            modulatedRow = r;
        // Any change in this column, on any row, triggers the single modulated-flash command after
        // the loop.
        if (tableModel->isChanged(r, col_modFlashActive))
            modulatedChanged = true;
        // The reflex commands are sent only when the camera reports that it has the feature.
        if (tableModel->isChanged(r, col_staticReflexSuppr) && cellTrue(r, col_hasStaticReflexSuppr))
            ioManager->execute_cmd(reply, "orvena2 set camera static_reflex_skip c%02d %s", n,
                                   cellTrue(r, col_staticReflexSuppr) ? "yes" : "no");
        if (tableModel->isChanged(r, col_dynReflexSuppr) && cellTrue(r, col_hasDynReflexSuppr))
            ioManager->execute_cmd(reply, "orvena2 set camera dynamic_reflex_skip c%02d %s", n,
                                   cellTrue(r, col_dynReflexSuppr) ? "yes" : "no");
        if (tableModel->isChanged(r, col_cameraModeData))
            writeCameraModeToController(r);
        if (tableModel->isChanged(r, col_displayIntensity))
            writeDisplayIntensityToController(r);
        if (tableModel->isChanged(r, col_displayMode))
            writeDisplayModeToController(r);
        if (tableModel->isChanged(r, col_cameraOrientation))
            ioManager->execute_cmd(reply, "orvena2 set camera display_upside_down c%02d %s", n,
                                   cell(r, col_cameraOrientation).toInt() == 1 ? "yes" : "no");
        if (tableModel->isChanged(r, col_markerMode))
            writeMarkerModeToController(r);
        if (tableModel->isChanged(r, col_markerMaxNumber))
            writeMarkerMaxNumberToController(r);
        if (tableModel->isChanged(r, col_markerMaxSize) || tableModel->isChanged(r, col_markerMinSize))
            write_marker_max_min_size_to_controller(r);
        if (tableModel->isChanged(r, col_syncGroup))
            writeSyncGroupToController(r);
        // Flash is compared with the value the page read at opening, not with the change flags, so
        // editing a value and setting it back sends nothing.
        const CameraWdg *page = cameraPages.value(r);
        const int flash = cell(r, col_flashIntensity).toInt();
        if (page && flash != page->getOldFlash())
            ioManager->execute_cmd(reply, "orvena2 set camera flash_intensity c%02d %d", n, flash);
    }
    // If no row is active, modulated flash is switched off for all cameras. Otherwise only the
    // last active row is switched on: if rows 0 and 2 are active, the command names c03.
    if (modulatedChanged) {
        if (modulatedRow < 0)
            ioManager->execute_cmd(reply, "orvena2 set camera modulated_flash all no");
        else
            ioManager->execute_cmd(reply, "orvena2 set camera modulated_flash c%02d yes", modulatedRow + 1);
    }
}

void CameraSettingsDlg::writeCameraModeToController(int r)
{
    // Requires protocol 1.15 and a camera that reports camera modes.
    if (!protocolAtLeast(backendVersions, 1, 15) || !cellTrue(r, col_hasCameraMode))
        return;
    const QByteArray mode = controllerBytes(cell(r, col_cameraModeData).toString());
    // The mode text is placed unquoted into the command, so it must be one plain word.
    if (!isPlainWord(mode)) {
        message(QStringLiteral("Error: Unable to set camera mode"));
        return;
    }
    if (ioManager->set_par("camera mode c%02d %s", r + 1, mode.constData()) != 0)
        message(QStringLiteral("Error: Unable to set camera mode"));
    // The configuration-changed event is sent after every attempt, including a failed one.
    ioManager->transmit_message("GlobalEvent", "ConfigurationModule", 1, "ActiveConfigurationChanged");
}

void CameraSettingsDlg::writeDisplayIntensityToController(int r)
{
    if (!protocolAtLeast(backendVersions, 1, 15) || !cellTrue(r, col_hasDisplayIntensity))
        return;
    // The cell holds a percentage and the Controller receives a fraction: 75 is sent as 0.750000.
    if (ioManager->set_par("camera display_intensity c%02d %f", r + 1, cell(r, col_displayIntensity).toInt() / 100.0) != 0)
        message(QStringLiteral("Error: Unable to set camera display intensity"));
}

void CameraSettingsDlg::writeDisplayModeToController(int r)
{
    if (!protocolAtLeast(backendVersions, 1, 15) || !cellTrue(r, col_hasDisplayMode))
        return;
    const QByteArray id = controllerBytes(cell(r, col_displayMode).toString());
    if (!isPlainWord(id) || ioManager->set_par("camera display_setting c%02d %s", r + 1, id.constData()) != 0)
        message(QStringLiteral("Error: Unable to set camera display setting"));
}

void CameraSettingsDlg::writeMarkerModeToController(int r)
{
    const CameraWdg *page = cameraPages.value(r);
    // Nothing is written unless the page reports at least one marker mode. Cell values 0, 1 and 2
    // map to default, accurate and fast; any other value sends nothing.
    if (!page || (!page->hasMarkerModeAccurate && !page->hasMarkerModeFast))
        return;
    switch (cell(r, col_markerMode).toInt()) {
    case 0: ioManager->set_par("camera marker_mode c%02d default", r + 1); break;
    case 1: ioManager->set_par("camera marker_mode c%02d accurate", r + 1); break;
    case 2: ioManager->set_par("camera marker_mode c%02d fast", r + 1); break;
    default: break;
    }
}

void CameraSettingsDlg::writeMarkerMaxNumberToController(int r)
{
    // Sent as the cell's integer, with no protocol or capability check.
    ioManager->set_par("camera marker_max_number c%02d %d", r + 1, cell(r, col_markerMaxNumber).toInt());
}

void CameraSettingsDlg::writeMarkerMinSizeToController(int r)
{
    ioManager->set_par("camera marker_min_size c%02d %.3f", r + 1, cell(r, col_markerMinSize).toDouble());
}

void CameraSettingsDlg::writeMarkerMaxSizeToController(int r)
{
    // The cell value is multiplied by the chipsize column and capped at the rounded size limit.
    // For example, 2.5 × 40 = 100 and a limit of 80.4 rounds to 80, so 80.000 is sent.
    const double limit = std::round(cell(r, col_markerSizeLimitRaw).toDouble());
    const double wanted = cell(r, col_markerMaxSize).toDouble() * cell(r, col_chipsize).toDouble();
    ioManager->set_par("camera marker_max_size c%02d %.3f", r + 1, qMin(limit, wanted));
}

void CameraSettingsDlg::write_marker_max_min_size_to_controller(int r)
{
    // The Controller keeps its minimum at or below its maximum: when the new
    // maximum lies below the minimum it holds, the minimum must go first.
    double currentMin = 0;
    // If the Controller's current minimum can't be read, the value the page read at opening is
    // used instead.
    if (ioManager->get_par_d(&currentMin, "camera marker_min_size c%02d", r + 1) != 0) {
        const CameraWdg *page = cameraPages.value(r);
        currentMin = page ? page->markerMinSizePixel : 0;   // as read at opening
    }
    const double newMax = cell(r, col_markerMaxSize).toDouble() * cell(r, col_chipsize).toDouble();
    // For example, with a held minimum of 50 and a new maximum of 40, the minimum is lowered first
    // and the maximum follows. Both are written even if only one of them changed.
    if (currentMin > newMax) {
        writeMarkerMinSizeToController(r);
        writeMarkerMaxSizeToController(r);
        return;
    }
    // Otherwise the maximum goes first, and each value is sent only if it changed.
    if (tableModel->isChanged(r, col_markerMaxSize))
        writeMarkerMaxSizeToController(r);
    if (tableModel->isChanged(r, col_markerMinSize))
        writeMarkerMinSizeToController(r);
}

void CameraSettingsDlg::writeSyncGroupToController(int r)
{
    const int n = r + 1;
    // Requires protocol 1.6 and a camera that answers yes to has_sync_group.
    if (!protocolAtLeast(backendVersions, 1, 6))
        return;
    if (!ioManager->get_par_is_yes("camera has_sync_group c%02d", n))
        return;
    const QString failure = QStringLiteral("Error: Unable to set syncgroup of camera %1").arg(cameraWord(n));
    // "Channel 2" -> ch02
    const QString number = cell(r, col_syncGroup).toString().section(QLatin1Char(' '), 1).trimmed();
    bool numeric = false;
    number.toInt(&numeric, 10);
    // Accepts only a numeric part of at most two characters, so "Channel 123" or "Channel A" is
    // reported as a failure.
    if (!numeric || number.size() > 2) {
        message(failure);
        return;
    }
    // Pads the number with zeros to two digits: "2" gives ch02 and "12" gives ch12. The command
    // always names d01.
    const QByteArray channel = controllerBytes(QStringLiteral("ch%1").arg(number, 2, QLatin1Char('0')));
    if (ioManager->set_par("camera sync_group c%02d d01 %s", n, channel.constData()) != 0)
        message(failure);
}

// --- the all-in-one model --------------------------------------------------------------

void CameraSettingsDlg::enable_vqb_widget(bool show)
{
    // The all-in-one controls and the table UI (details button and tabs) are shown in exactly
    // opposite states.
    QWidget *vqb[] = {label_vqb_flash_intensity, label_vqb_no_flash, slider_vqb_flash_intensity, slider_vqb_max_flash,
                      spinBox_vqb_flash_intensity, label_vqb_space, checkBox_vqb_modulated_flash,
                      checkBox_staticReflexSuppression};
    for (QWidget *w : vqb)
        w->setVisible(show);
    pushButton_showDetails->setVisible(!show);
    tabWidget->setVisible(!show);
}

void CameraSettingsDlg::vqb_check_current_flash_intensity_for_all()
{
    // Reads each camera's flash and stops at the first one that differs from camera 1. A failed
    // read counts as 0, so a read failure alone can make the values differ.
    const int count = vqbNumberOfCameras;
    if (count < 1 || !ioManager)
        return;
    int reference = 0;
    bool differ = false;
    for (int i = 1; i <= count && !differ; ++i) {
        int flash = 0;
        if (ioManager->get_par_i(&flash, "camera flash_intensity c%02d", i) != 0) {
            message(QStringLiteral("Error: Unable to get flash intensity for VELOQUBE camera"));
            flash = 0;
        }
        if (i == 1)
            reference = flash;
        else if (flash != reference)
            differ = true;
    }
    if (!differ)
        return;
    // Only when the values differ is every camera set to its own maximum flash intensity.
    for (int j = 1; j <= count; ++j) {
        int max = 0;
        // Without its own maximum a camera keeps its flash: another camera's
        // maximum could be too strong for it.
        if (ioManager->get_par_i(&max, "camera max_flash_intensity c%02d", j) != 0) {
            message(QStringLiteral("Error: Unable to get max flash intensity for VELOQUBE camera"));
            continue;
        }
        ioManager->set_par("camera flash_intensity c%02d %d", j, max);
    }
}

void CameraSettingsDlg::vqb_check_static_reflex_suppression()
{
    // If any camera that supports static reflex suppression has it on, it is switched on for every
    // supporting camera where it is off.
    const int count = vqbNumberOfCameras;
    if (!ioManager)
        return;
    auto flag = [this](const char *format, int camera, bool *on) {
        return ioManager->get_par_yn(on, format, camera) == 0;
    };
    bool anyOn = false;
    for (int i = 1; i <= count && !anyOn; ++i) {
        bool has = false;
        bool on = false;
        if (flag("camera has_static_reflex_skip c%02d", i, &has) && has
            && flag("camera static_reflex_skip c%02d", i, &on) && on)
            anyOn = true;
    }
    if (!anyOn)
        return;
    for (int j = 1; j <= count; ++j) {
        bool has = false;
        // Starts as true, so a camera whose state could not be read is never written.
        bool on = true;
        if (flag("camera has_static_reflex_skip c%02d", j, &has) && has
            && flag("camera static_reflex_skip c%02d", j, &on) && !on)
            ioManager->set_par("camera static_reflex_skip c%02d yes", j);
    }
}

void CameraSettingsDlg::readAllInOne()
{
    if (!ioManager)
        return;
    int value = 0;
    // Only camera c01's maximum limits the slider and spin box; c01 then stands for all cameras,
    // which the constructor has made uniform.
    if (ioManager->get_par_i(&value, "camera max_flash_intensity c%02d", 1) != 0) {
        value = 0;
        message(QStringLiteral("Error: Unable to get max flash intensity for VELOQUBE camera"));
    }
    slider_vqb_flash_intensity->setMaximum(value);
    spinBox_vqb_flash_intensity->setMaximum(value);
    bool on = false;
    // With no cameras, the slider is set to the maximum that was read.
    if (vqbNumberOfCameras != 0) {
        int flash = 0;
        if (ioManager->get_par_i(&flash, "camera flash_intensity c01") != 0)
            message(QStringLiteral("Error: Unable to get flash intensity for VELOQUBE camera"));
        else
            value = flash;
        bool has = false;
        if (ioManager->get_par_yn(&has, "camera has_static_reflex_skip c01") != 0)
            has = false;
        // The suppression state is read only when c01 supports it; otherwise the box stays
        // unchecked.
        if (has && ioManager->get_par_yn(&on, "camera static_reflex_skip c01") != 0)
            on = false;
    }
    slider_vqb_flash_intensity->setValue(value);
    spinBox_vqb_flash_intensity->setValue(value);
    checkBox_staticReflexSuppression->setChecked(on);
    // The values as read are kept, so writeAllInOne sends only what the user changed.
    vqbFlash = value;
    vqbStaticReflexSkip = on;

    char text[IOManager::kReplySize] = {0};
    const bool read = ioManager->get_par(text, "camera modulated_flash c%02d", 1) == 0;
    if (!read)
        message(QStringLiteral("Error: Unable to check modulated flash for VELOQUBE camera"));
    // Modulated flash counts as on only when the reply is exactly "yes".
    vqbModulatedFlash = read && std::strcmp(text, "yes") == 0;
    checkBox_vqb_modulated_flash->setChecked(vqbModulatedFlash);
}

void CameraSettingsDlg::writeAllInOne()
{
    if (!ioManager)
        return;
    const int flash = slider_vqb_flash_intensity->value();
    // Flash and static suppression are written to every camera, each only when changed; modulated
    // flash is set on c01 alone.
    if (vqbFlash != flash && vqbNumberOfCameras > 0) {
        for (int i = 1; i <= vqbNumberOfCameras; ++i)
            ioManager->set_par("camera flash_intensity c%02d %d", i, flash);
    }
    const bool staticOn = checkBox_staticReflexSuppression->isChecked();
    if (vqbStaticReflexSkip != staticOn && vqbNumberOfCameras > 0) {
        for (int i = 1; i <= vqbNumberOfCameras; ++i)
            ioManager->set_par(staticOn ? "camera static_reflex_skip c%02d yes" : "camera static_reflex_skip c%02d no", i);
    }
    const bool modulated = checkBox_vqb_modulated_flash->isChecked();
    if (vqbModulatedFlash != modulated) {
        if (ioManager->set_par(modulated ? "camera modulated_flash c%02d yes" : "camera modulated_flash c%02d no", 1) != 0)
            message(QStringLiteral("Error: Unable to set modulated flash for VELOQUBE camera"));
    }
}
