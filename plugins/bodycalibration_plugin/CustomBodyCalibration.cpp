/*
 * Builds the custom calibration tab from Controller queries and keeps it current. update_content
 * fills the body list, the target and coordinate type lists, the marker quality and the enabled
 * state of each control, and it reads the target types only on the first fill. Each list is read
 * as a count followed by one query per numbered entry, with the count bounded to 99. Words that
 * are not plain command words are dropped before they can go back into a command. The filled flag
 * makes the selection slots ignore the signals a refill raises. When locked is set, widgets stay
 * disabled and "bodycal type" is not written.
 */
#include "CustomBodyCalibration.h"

#include "BackendVersions.h"
#include "BodyLoadDlg.h"
#include "BodySaveDlg.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QRegularExpression>

#include <cstring>

namespace {

// Counts the Controller gives (types, bodies) are read up to two digits:
// every identifier built from them is "t%02d" or "b%02d".
const int kMaxCount = 99;

QString twoDigits(int n)
{
    // Pads to two decimal digits: 3 becomes "03" and 12 stays "12". A value above 99 would give
    // three digits, which is why every count is bounded by kMaxCount first.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The Controller sends descriptions in double quotes; only a quote that is
// there is taken off (the save dialog's rule, so that its entries match).
QString withoutEnclosingQuotes(QString text)
{
    // Each end is checked separately, so "\"Probe\"" becomes "Probe" and "\"Probe" loses only its
    // leading quote.
    if (text.startsWith(QLatin1Char('"')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char('"')))
        text.chop(1);
    return text;
}

} // namespace

CustomBodyCalibration::CustomBodyCalibration(IOManager *iom, QWidget *parent, BackendVersions *versions)
    : QWidget(parent), saveDlg(std::make_unique<BodySaveDlg>()), loadDlg(std::make_unique<BodyLoadDlg>())
{
    ui.setupUi(this);
    ioManager = iom;
    frame = parent;
    backendVersions = versions;
    lastDir = QDir::homePath();
    // This is read once, at construction, and typesFromController relies on the stored result.
    trackingLibrary = isNextTrackingLibrary();

    // Makes the body list pop up as a plain scrolling list instead of the style's native popup.
    ui.comboBox_bodies->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    saveDlg->setWindowIcon(windowIcon());

    locked = false;
    saveDlg->ioManager = ioManager;
    saveDlg->backendVersions = backendVersions;
    loadDlg->ioManager = ioManager;
    loadDlg->backendVersions = backendVersions;
    openerName.clear();
    requestedBody.clear();
    filled = false;

    // The item data holds the minimum quality value. setMarkerQualityFrom matches against it and
    // the calibrate button sends it.
    ui.cb_markerQuality->addItem(tr("any quality"), 0.01);
    ui.cb_markerQuality->addItem(tr("normal quality"), 0.3);
    ui.cb_markerQuality->addItem(tr("high quality"), 0.7);
    // The target type list is read from the Controller when the tab is first
    // filled, not here: the tab is made while the program starts.
}

CustomBodyCalibration::~CustomBodyCalibration()
{
    // The TargetType objects are allocated by setup_cb_type and owned here.
    qDeleteAll(targetTypeList);
}

// ------------------------------------------------------------- helpers

bool CustomBodyCalibration::isCommandWord(const QString &word)
{
    // The pattern is anchored, so the whole text must match: "standard" passes, while "std b01"
    // and an empty string fail.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_]{1,64}")));
    return form.match(word).hasMatch();
}

bool CustomBodyCalibration::protocolAtLeast(int major, int minor) const
{
    // Without a versions object every check fails, so the paths for older protocols are taken.
    return backendVersions && backendVersions->protocol_version >= VersionInfo(major, minor, -1);
}

bool CustomBodyCalibration::isNextTrackingLibrary() const
{
    return protocolAtLeast(1, 7);
}

bool CustomBodyCalibration::typesFromController() const
{
    // Requires both the newer tracking library stored at construction and protocol 1.12.
    return trackingLibrary && protocolAtLeast(1, 12);
}

void CustomBodyCalibration::sendEvent(const QString &text)
{
    sendEventLine(ioManager, text);
}

bool CustomBodyCalibration::query(QString &value, const char *parameter)
{
    // The parameter travels as data through "%s", so its text is never itself read as a format.
    char reply[IOManager::kReplySize];
    reply[0] = '\0';
    if (ioManager->get_par(reply, "%s", parameter) != 0)
        return false;
    value = controllerText(reply);
    return true;
}

bool CustomBodyCalibration::queryWord(QString &value, const char *format, const QByteArray &arg)
{
    char reply[IOManager::kReplySize];
    reply[0] = '\0';
    // The argument is spliced into the format by text replacement. The finished parameter then
    // goes to get_par as data.
    const QByteArray parameter = QByteArray(format).replace("%s", arg);
    if (ioManager->get_par(reply, "%s", parameter.constData()) != 0)
        return false;
    value = controllerText(reply);
    return true;
}

bool CustomBodyCalibration::isYes(const char *parameter)
{
    return ioManager->get_par_is_yes("%s", parameter);
}

void CustomBodyCalibration::callFrame(const char *slot)
{
    // Looks up a slot of that name with no arguments on the parent first, so a parent without it
    // is skipped silently. DirectConnection makes the slot finish before this returns.
    if (frame && frame->metaObject()->indexOfMethod(QByteArray(slot) + "()") >= 0)
        QMetaObject::invokeMethod(frame, slot, Qt::DirectConnection);
}

void CustomBodyCalibration::showFrame(bool visible)
{
    // QWidget's own: hiding the dialog itself would end its modal run.
    if (frame)
        frame->QWidget::setVisible(visible);
}

// ---------------------------------------------------------- frame calls

void CustomBodyCalibration::set_locked(bool l)
{
    // The value is only stored here; it takes effect at the next update_content or enableDialog.
    locked = l;
}

void CustomBodyCalibration::set_bodycal_type_and_id(QString opener, QString body)
{
    openerName = opener;
    requestedBody = body;
}

void CustomBodyCalibration::enableDialog(bool enable, const QString &text)
{
    if (enable) {
        ui.label_error->clear();
        ui.label_error->hide();
    } else {
        ui.label_error->setText(text);
        ui.label_error->show();
    }
    // The labels and the save button follow enable even when locked. The controls that change
    // Controller settings follow it only when unlocked.
    for (QWidget *w : {static_cast<QWidget *>(ui.label_body), static_cast<QWidget *>(ui.label_coo_sys),
                       static_cast<QWidget *>(ui.label_minMarkerQuality), static_cast<QWidget *>(ui.pb_save)})
        w->setEnabled(enable);
    if (!locked) {
        for (QWidget *w : {static_cast<QWidget *>(ui.comboBox_bodies), static_cast<QWidget *>(ui.cb_coordinate),
                           static_cast<QWidget *>(ui.cb_markerQuality), static_cast<QWidget *>(ui.pb_load),
                           static_cast<QWidget *>(ui.pb_calibrate), static_cast<QWidget *>(ui.cb_recalibration)})
            w->setEnabled(enable);
    }
    // When types do not come from the Controller, the type controls stay disabled whatever enable
    // says.
    if (typesFromController()) {
        ui.label_type->setEnabled(enable);
        if (!locked)
            ui.cb_type->setEnabled(enable);
    } else {
        ui.label_type->setEnabled(false);
        ui.cb_type->setEnabled(false);
    }
}

// ------------------------------------------------------------- filling

void CustomBodyCalibration::setup_cb_type()
{
    // Set before reading, so a failed read is not retried on every update_content; the list then
    // simply stays empty.
    targetTypesRead = true;
    if (!typesFromController())
        return;
    int n = 0;
    if (ioManager->get_par_i(&n, "bodycal number_of_target_types") != 0) {
        sendEvent(QStringLiteral("Error: Unable to get the number of target types"));
        n = 0;
    }
    // Bounding keeps "t%.2d" at two digits and turns a negative count into no entries.
    n = qBound(0, n, kMaxCount);
    for (int i = 1; i <= n; ++i) {
        char id[IOManager::kReplySize];
        id[0] = '\0';
        // An entry whose id cannot be read or is not a plain word is skipped without an error
        // event. Coordinate types, by contrast, report one.
        if (ioManager->get_par(id, "bodycal target_type_id t%.2d", i) != 0 || !isCommandWord(controllerText(id)))
            continue;
        char desc[IOManager::kReplySize];
        desc[0] = '\0';
        if (ioManager->get_par(desc, "bodycal target_type_desc %s", id) != 0)
            continue;
        auto *type = new TargetType;
        type->typeId = controllerText(id);
        // Every double quote is removed here, not only the enclosing ones.
        type->description = controllerText(desc).remove(QLatin1Char('"'));
        targetTypeList.append(type);
    }
}

void CustomBodyCalibration::setMarkerQualityFrom(double quality)
{
    int row = 0;
    double best = 0.0;
    for (int i = 0; i < ui.cb_markerQuality->count(); ++i) {
        const double v = ui.cb_markerQuality->itemData(i).toDouble();
        if (v > 0.0 && v <= quality && v > best) {
            best = v;
            row = i;
        }
    }
    ui.cb_markerQuality->setCurrentIndex(row);
}

void CustomBodyCalibration::update_content()
{
    if (!targetTypesRead)
        setup_cb_type();

    // When locked, every control that changes a setting is disabled before enableDialog runs, and
    // enableDialog leaves those alone.
    if (locked) {
        for (QWidget *w : {static_cast<QWidget *>(ui.comboBox_bodies), static_cast<QWidget *>(ui.cb_recalibration),
                           static_cast<QWidget *>(ui.cb_type), static_cast<QWidget *>(ui.cb_coordinate),
                           static_cast<QWidget *>(ui.cb_markerQuality), static_cast<QWidget *>(ui.pb_load),
                           static_cast<QWidget *>(ui.pb_calibrate)})
            w->setEnabled(false);
    } else {
        ui.pb_load->setEnabled(true);
        ui.pb_calibrate->setEnabled(true);
    }
    // Enables everything first; the checks below may disable parts again.
    enableDialog(true, QString());
    // The operator's own choice of body stays over a reopening; a body that
    // another module asked for does not.
    if (!pinned)
        chosenBody = ui.comboBox_bodies->currentData().toString();
    // chosenBody is captured before the list is cleared. If the previous fill showed a requested
    // body, the choice from before that fill is kept instead.
    update_comboBox_bodies();
    pinned = !openerName.isEmpty();
    if (pinned) {
        // A requested body that is not in the list gives index -1 and no current item; the end of
        // this method handles that case.
        adjust_comboBox_bodies();
        ui.comboBox_bodies->setEnabled(false);
    } else {
        // If the remembered body no longer exists, the refilled list keeps the first entry it
        // selected itself.
        const int kept = ui.comboBox_bodies->findData(chosenBody, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (kept >= 0)
            ui.comboBox_bodies->setCurrentIndex(kept);
        if (!locked)
            ui.comboBox_bodies->setEnabled(true);
    }
    if (ui.comboBox_bodies->count() == 0) {
        enableDialog(false, tr("<b><font color=red>No bodies available!</font></b>"));
        return;
    }

    // Before protocol 1.11 the minimum quality is a Controller setting shown here. It falls back
    // to 0.3 when the query fails.
    if (!protocolAtLeast(1, 11)) {
        double quality = 0.3;
        if (ioManager->get_par_d(&quality, "bodycal marker_min_quality") != 0)
            quality = 0.3;
        setMarkerQualityFrom(quality);
        ui.label_minMarkerQuality->show();
        ui.cb_markerQuality->show();
    } else {
        ui.label_minMarkerQuality->hide();
        ui.cb_markerQuality->hide();
    }

    // Selects complete calibration whenever the Controller offers it, then reads back which type
    // the Controller now holds.
    if (isYes("bodycal has_type complete") && !locked)
        ioManager->set_par("bodycal type complete");

    QString type;
    // A failed read counts as recalibration. Any other unknown answer leaves recalibrationState as
    // it was.
    if (!query(type, "bodycal type"))
        type = QStringLiteral("recalibration");
    if (type == QLatin1String("complete"))
        recalibrationState = Qt::Unchecked;
    else if (type == QLatin1String("recalibration"))
        recalibrationState = Qt::Checked;

    // updateEnabledStatus runs before the type and coordinate lists are refilled, and the image is
    // drawn from their final rows.
    updateEnabledStatus();
    update_cb_type();
    update_cb_coordinate();
    updateCurrentImage();
    // From here on, the selection slots act on user changes.
    filled = true;
    // Asked for a body the Controller does not have: nothing to calibrate or load into.
    if (ui.comboBox_bodies->currentIndex() < 0) {
        ui.pb_calibrate->setEnabled(false);
        ui.pb_load->setEnabled(false);
    }
}

// Each entry's data is "<type word> bNN", the id that is later sent back to the Controller. Its
// text is "description (Type NN)" or just "Type NN". For example, type word "standard" described
// as "\"Standard\"" with body 3 described as "\"Probe\"" gives the text "Probe (Standard 03)" and
// the data "standard b03".
void CustomBodyCalibration::update_comboBox_bodies()
{
    int types = 0;
    if (ioManager->get_par_i(&types, "body number_of_types") != 0)
        types = 0;
    types = qBound(0, types, kMaxCount);
    ui.comboBox_bodies->clear();
    for (int t = 1; t <= types; ++t) {
        char typeWord[IOManager::kReplySize];
        typeWord[0] = '\0';
        // A type whose word cannot be read (or is no plain word) is left out.
        if (ioManager->get_par(typeWord, "body type t%02d", t) != 0 || !isCommandWord(controllerText(typeWord)))
            continue;
        char typeDesc[IOManager::kReplySize];
        typeDesc[0] = '\0';
        // Without a description the type word stands for it.
        if (ioManager->get_par(typeDesc, "body type_desc %s", typeWord) != 0)
            qstrncpy(typeDesc, typeWord, sizeof typeDesc);
        int bodies = 0;
        if (ioManager->get_par_i(&bodies, "body number_of_bodies %s", typeWord) != 0)
            bodies = 0;
        // A failed or out-of-range body count gives no entries for that type.
        bodies = qBound(0, bodies, kMaxCount);
        // The translator takes its source text as UTF-8.
        const QString typeText = withoutEnclosingQuotes(
            QCoreApplication::translate("CustomBodyCalibration", controllerText(typeDesc).toUtf8().constData()));
        for (int b = 1; b <= bodies; ++b) {
            QString text = typeText + QLatin1Char(' ') + twoDigits(b);
            char desc[IOManager::kReplySize];
            desc[0] = '\0';
            if (ioManager->get_par(desc, "body desc %s b%2.2d", typeWord, b) == 0) {
                const QString d = controllerText(desc).remove(QLatin1Char('"'));
                // A body description that is empty after removing quotes leaves the plain "Type
                // NN" text.
                if (!d.isEmpty())
                    text = d + QStringLiteral(" (") + text + QLatin1Char(')');
            }
            ui.comboBox_bodies->addItem(text, QStringLiteral("%1 b%2").arg(controllerText(typeWord), twoDigits(b)));
        }
    }
}

void CustomBodyCalibration::adjust_comboBox_bodies()
{
    // findData returns -1 for a body that is not listed, which leaves the list with no current
    // item.
    ui.comboBox_bodies->setCurrentIndex(ui.comboBox_bodies->findData(requestedBody, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void CustomBodyCalibration::update_cb_type()
{
    ui.cb_type->clear();
    if (!typesFromController()) {
        // Older Controllers get one fixed standard type.
        ui.cb_type->addItem(QStringLiteral("standard"), QStringLiteral("tt_std"));
        ui.cb_type->setCurrentIndex(0);
        return;
    }
    const QString bodyId = ui.comboBox_bodies->currentData().toString();
    // The five-degree-of-freedom types are hidden for bodies whose id starts with "navrod" or
    // "fingertracking".
    const bool noFiveDof = bodyId.startsWith(QLatin1String("navrod")) || bodyId.startsWith(QLatin1String("fingertracking"));
    for (const TargetType *type : targetTypeList) {
        const bool fiveDof = type->typeId == QLatin1String("tt_5dof") || type->typeId == QLatin1String("tt_5dof_cyl")
            || type->typeId == QLatin1String("tt_2x5dof_cyl");
        if (fiveDof && noFiveDof)
            continue;
        ui.cb_type->addItem(type->description, type->typeId);
    }
    QString bodyType;
    // Without a current body there is nothing to ask for.
    if (!bodyId.isEmpty() && queryWord(bodyType, "body target_type %s", controllerBytes(bodyId))) {
        // A type the Controller reports but that is not listed, for example a filtered
        // five-degree-of-freedom type, gives index -1.
        ui.cb_type->setCurrentIndex(ui.cb_type->findData(bodyType, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else {
        ui.cb_type->setCurrentIndex(-1);
        if (!bodyId.isEmpty())
            sendEvent(QStringLiteral("Error: Unable to get the target type of body"));
    }
}

void CustomBodyCalibration::update_cb_coordinate()
{
    ui.cb_coordinate->clear();
    if (!typesFromController()) {
        // Older Controllers get these three fixed coordinate types.
        ui.cb_coordinate->addItem(tr("due to body"), QStringLiteral("due_to_body"));
        ui.cb_coordinate->addItem(tr("due to room"), QStringLiteral("due_to_room_cog"));
        ui.cb_coordinate->addItem(tr("due to room - zero in marker"), QStringLiteral("due_to_room"));
        ui.cb_coordinate->setCurrentIndex(0);
        return;
    }
    int n = 0;
    if (ioManager->get_par_i(&n, "bodycal number_of_coordinate_types") != 0) {
        sendEvent(QStringLiteral("Error: Unable to get the number of coordinate types"));
        n = 0;
    }
    n = qBound(0, n, kMaxCount);
    for (int i = 1; i <= n; ++i) {
        char id[IOManager::kReplySize];
        id[0] = '\0';
        if (ioManager->get_par(id, "bodycal coordinate_type_id t%.2d", i) != 0 || !isCommandWord(controllerText(id))) {
            sendEvent(QStringLiteral("Error: Unable to get coordinate type"));
            continue;
        }
        char desc[IOManager::kReplySize];
        desc[0] = '\0';
        if (ioManager->get_par(desc, "bodycal coordinate_type_desc %s", id) != 0) {
            sendEvent(QStringLiteral("Error: Unable to get coordinate type description"));
            continue;
        }
        ui.cb_coordinate->addItem(controllerText(desc).remove(QLatin1Char('"')), controllerText(id));
    }
    QString current;
    if (!query(current, "bodycal coordinate_type")) {
        current.clear();
        sendEvent(QStringLiteral("Error: Unable to set coordinate type for combobox"));
    }
    const int row = ui.cb_coordinate->findData(current, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Falls back to the first row when the Controller's coordinate type is not among the listed
    // entries.
    ui.cb_coordinate->setCurrentIndex(row >= 0 ? row : 0);
}

void CustomBodyCalibration::updateEnabledStatus()
{
    // R and C say which calibration kinds the Controller offers. With both offered, the checkbox
    // can be changed and the state chosen here is written back. With only complete offered, the
    // checkbox is forced off.
    const bool R = isYes("bodycal has_type recalibration");
    const bool C = isYes("bodycal has_type complete");
    if (R) {
        if (!C)
            ui.cb_recalibration->setEnabled(false);
        else if (!locked)
            ui.cb_recalibration->setEnabled(true);
        if (recalibrationState == Qt::Checked) {
            if (!locked)
                ioManager->set_par("bodycal type recalibration");
            ui.cb_recalibration->setChecked(true);
        } else {
            if (C && !locked)
                ioManager->set_par("bodycal type complete");
            ui.cb_recalibration->setChecked(false);
        }
    } else {
        if (C && !locked)
            ioManager->set_par("bodycal type complete");
        ui.cb_recalibration->setEnabled(false);
        ui.cb_recalibration->setChecked(false);
    }

    // Recalibration keeps the body's type and coordinate system, so those controls are disabled
    // and the second page is shown.
    if (ui.cb_recalibration->isChecked()) {
        if (!locked)
            ui.cb_markerQuality->setEnabled(true);
        ui.cb_type->setEnabled(false);
        ui.cb_coordinate->setEnabled(false);
        ui.stackedWidget->setCurrentWidget(ui.page_2);
    } else {
        if (!locked) {
            ui.cb_markerQuality->setEnabled(true);
            ui.cb_type->setEnabled(typesFromController());
            ui.cb_coordinate->setEnabled(true);
        }
        ui.stackedWidget->setCurrentWidget(ui.page);
    }

    // A start is possible only when recalibration is checked or complete calibration is offered,
    // and the Controller reports body calibration available. Otherwise the setting controls are
    // disabled, even when unlocked.
    const bool startable = ui.cb_recalibration->isChecked() || C;
    if (isYes("cal available body") && startable) {
        if (!locked)
            ui.pb_calibrate->setEnabled(true);
    } else {
        ui.cb_markerQuality->setEnabled(false);
        ui.cb_type->setEnabled(false);
        ui.cb_coordinate->setEnabled(false);
        if (!locked)
            ui.pb_calibrate->setEnabled(false);
    }
}

void CustomBodyCalibration::updateCurrentImage()
{
    const QString type = ui.cb_type->currentData().toString();
    const QString coordinate = ui.cb_coordinate->currentData().toString();
    // "tt_std" with "due_to_body" gives ":/images/due_to_body.png". "tt_5dof" with "due_to_room"
    // gives "tt_5dof_due_to_room.png".
    const QString name = type == QLatin1String("tt_std") ? coordinate : type + QLatin1Char('_') + coordinate;
    ui.label->setPixmap(QPixmap(QStringLiteral(":/images/") + name + QStringLiteral(".png")));
}

// ---------------------------------------------------------- selection

void CustomBodyCalibration::on_comboBox_bodies_currentIndexChanged(int index)
{
    if (!filled || index < 0 || locked)
        return;
    // Resets the reference marker count. The new body becomes the reference only when the
    // Controller reports it as calibrated "yes".
    ioManager->set_par("bodycal reference_number_of_marker 0");
    const QByteArray bodyId = controllerBytes(ui.comboBox_bodies->itemData(index).toString());
    QString calibrated;
    if (queryWord(calibrated, "body calibrated %s", bodyId) && calibrated == QLatin1String("yes"))
        ioManager->set_par("bodycal reference %s", bodyId.constData());
    updateEnabledStatus();
    // filled is cleared while the lists are refilled, so their slots neither write nor redraw; the
    // image is drawn once afterwards.
    filled = false;
    update_cb_type();
    update_cb_coordinate();
    filled = true;
    updateCurrentImage();
}

void CustomBodyCalibration::on_cb_type_currentIndexChanged(int index)
{
    // Clearing the list emits index -1, which gives empty data and an early return.
    const QString type = ui.cb_type->itemData(index).toString();
    if (type.isEmpty())
        return;
    if (typesFromController() && !locked) {
        const QByteArray t = controllerBytes(type);
        if (ioManager->set_par("bodycal target_type %s", t.constData()) != 0)
            sendEvent(QStringLiteral("Error: Unable to set the target type"));
    }
    // filled is restored only if it was set before. When the body slot calls in with filled
    // cleared, that caller draws the image itself.
    const bool wasFilled = filled;
    filled = false;
    update_cb_coordinate();
    if (wasFilled) {
        filled = true;
        updateCurrentImage();
    }
}

void CustomBodyCalibration::on_cb_coordinate_currentIndexChanged(int index)
{
    Q_UNUSED(index);
    if (filled)
        updateCurrentImage();
}

void CustomBodyCalibration::on_cb_recalibration_clicked(bool checked)
{
    // Stored so that a later update_content applies the operator's choice again.
    recalibrationState = checked ? Qt::Checked : Qt::Unchecked;
    updateEnabledStatus();
}
