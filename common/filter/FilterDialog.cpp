/*
 * Edits the 6DOF filter settings of one body on the Controller. The constructor reads the preset
 * list, the strength and prediction limits and, before protocol 1.21, the mode list once.
 * update_and_exec checks availability and the configuration lock, fills the body list, reads the
 * body's values and then runs the dialog. The `ready` flag tells code-made changes from user
 * edits: the change handlers write only while it is true. Each handler writes its value, then
 * update_body_values reads back the steps that depend on it. Code that rebuilds a list clears
 * ready around the rebuild so that clearing and refilling write nothing.
 */
#include "FilterDialog.h"

#include "BackendVersions.h"
#include "ControllerNumber.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "FilterHelp.h"
#include "IOManager.h"
#include "PresetInfo.h"
#include "ui_FilterDialog.h"

#include <QApplication>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Counts from the Controller size the lists; no Controller has more.
constexpr int kMaxCount = 999;

int boundedCount(int count)
{
    // Negative counts become 0 and, for example, 5000 becomes 999, which bounds every query loop.
    return std::clamp(count, 0, kMaxCount);
}

// Identifiers go back to the Controller inside commands: only one word of
// printable characters without quotes can do so unambiguously.
bool isCommandWord(const char *text)
{
    // A null or empty text is refused; "preset 1" is refused at its space.
    if (!text || !*text)
        return false;
    for (const char *p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '\'')
            return false;
    }
    return true;
}

QString withoutQuotes(const char *text)
{
    // Removes every double quote, not only the outer pair.
    return controllerText(text).remove(QLatin1Char('"'));
}

double finiteOrZero(double value)
{
    // A NaN or infinite reading becomes 0, so spin box ranges and values stay finite.
    return std::isfinite(value) ? value : 0.0;
}

// Seconds on the wire, whole milliseconds in the dialog, truncated toward
// zero. A decimal reading such as 0.029 s gives 28.999... after the
// multiplication; the small nudge away from zero keeps it at 29 ms.
int secondsToMs(double seconds)
{
    double ms = seconds * 1000.0;
    ms += (ms >= 0 ? 1e-9 : -1e-9) * std::max(1.0, std::fabs(ms));
    return controllerInt(ms, -1000000000, 1000000000, 0);
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// The texts and parameters of one per-body list (presets or modes).
struct FilterDialog::OfferedList {
    // countParam is passed as the argument of "%s"; idFormat takes the index, availableFormat the
    // body and then the id, and descFormat the id.
    const char *countParam;
    const char *idFormat;
    const char *availableFormat;
    const char *descFormat;
    // The error texts are QT_TR_NOOP literals, translated through tr where they are reported.
    const char *countError;
    const char *idError;
    const char *availableError;
    const char *descError;
};

FilterDialog::FilterDialog(IOManager *iom_, QWidget *parent, BackendVersions *versions)
    : QDialog(parent), ui(new Ui_FilterDialog), iom(iom_), backend_versions(versions),
      ready(false), config_locked(false)
{
    ui->setupUi(this);
    setWindowIcon(parent ? parent->windowIcon() : QApplication::windowIcon());

    setup_combobox_preset_info();
    setup_spinBox_strength();
    setup_spinBox_prediction();
    // Before protocol 1.21 the mode list is filled once here; from 1.21 update_comboBox_mode
    // rebuilds it for each body.
    if (!protocolAtLeast(1, 21))
        setup_comboBox_mode();
}

FilterDialog::~FilterDialog()
{
    // The PresetInfo objects belong to this dialog.
    qDeleteAll(preset_infos);
    delete ui;
}

bool FilterDialog::protocolAtLeast(int major, int minor) const
{
    // Without a versions object every version-gated feature counts as unavailable.
    return backend_versions && backend_versions->protocol_version >= VersionInfo(major, minor, -1);
}

void FilterDialog::sendError(const QString &text)
{
    sendEventLine(iom, text);
}

QString FilterDialog::currentBody() const
{
    // The item data is a body id such as "standard b03"; it is empty when the list has no item.
    return ui->comboBox_body->currentData().toString();
}

QString FilterDialog::currentPreset() const
{
    return ui->comboBox_preset->currentData().toString();
}

// ---------------------------------------------------------------- construction

void FilterDialog::setup_combobox_preset_info()
{
    int count = 0;
    if (iom->get_par_i(&count, "filter6d number_of_presets") != 0)
        count = 0;
    count = boundedCount(count);
    for (int i = 1; i <= count; ++i) {
        char id[IOManager::kReplySize] = "";
        // i = 3 asks for "t03". Ids that could not go back into a command are skipped.
        if (iom->get_par(id, "filter6d preset_id t%.2d", i) != 0 || !isCommandWord(id))
            continue;
        char desc[IOManager::kReplySize] = "";
        if (iom->get_par(desc, "filter6d preset_desc %s", id) != 0)
            continue;
        // This list is used only by fill_list_combobox_preset, which serves protocols below 1.21.
        preset_infos.append(new PresetInfo(controllerText(id), withoutQuotes(desc)));
    }
}

void FilterDialog::setup_spinBox_strength()
{
    double min = 0.0;
    double max = 0.0;
    if (iom->get_par_d(&min, "filter6d limit strength_min") != 0)
        min = 0.0;
    if (iom->get_par_d(&max, "filter6d limit strength_max") != 0)
        max = 0.0;
    // Each failed limit query gives 0, so when both fail the range is 0 to 0.
    ui->doubleSpinBox_strength->setRange(finiteOrZero(min), finiteOrZero(max));
}

void FilterDialog::setup_spinBox_prediction()
{
    double min = 0.0;
    double max = 0.0;
    if (iom->get_par_d(&min, "filter6d limit prediction_min") != 0)
        min = 0.0;
    if (iom->get_par_d(&max, "filter6d limit prediction_max") != 0)
        max = 0.0;
    // The limits come in seconds; 0.5 becomes 500 ms.
    ui->spinBox_prediction->setRange(secondsToMs(min), secondsToMs(max));
}

void FilterDialog::setup_comboBox_mode()
{
    int count = 0;
    if (iom->get_par_i(&count, "filter6d number_of_modes") != 0)
        count = 0;
    count = boundedCount(count);
    for (int i = 1; i <= count; ++i) {
        char id[IOManager::kReplySize] = "";
        if (iom->get_par(id, "filter6d mode_id t%.2d", i) != 0 || !isCommandWord(id))
            continue;
        char desc[IOManager::kReplySize] = "";
        if (iom->get_par(desc, "filter6d mode_desc %s", id) != 0)
            continue;
        // The description is shown and the id is kept as item data, which the mode handler writes
        // back.
        ui->comboBox_mode->addItem(withoutQuotes(desc), controllerText(id));
    }
}

// ---------------------------------------------------------------- opening

int FilterDialog::update_and_exec(int iTabIndex, int iBodyindex)
{
    bool available = false;
    // Availability is asked only from protocol 1.12 on, and only for tab 0 (standard bodies) or
    // tab 1 (navrods); in every other case the dialog opens disabled.
    if (protocolAtLeast(1, 12) && (iTabIndex == 0 || iTabIndex == 1)) {
        char value[IOManager::kReplySize] = "";
        const int rc = iTabIndex == 0 ? iom->get_par(value, "filter6d available standard")
                                      : iom->get_par(value, "filter6d available navrod");
        available = rc == 0 && std::strcmp(value, "yes") == 0;
    }
    // This must run before the check below, which reads config_locked.
    getConfigLocked();

    if (!available || config_locked) {
        enableDialog(false, iTabIndex);
        // A disabled dialog is still shown modally, with its error text.
        return exec();
    }

    enableDialog(true, 0);
    // While the first body is selected and its values are read, nothing is written back; ready
    // becomes true only just before exec.
    ready = false;
    update_comboBox_body(iTabIndex, iBodyindex);
    update_body_values(2);
    ready = true;
    return exec();
}

void FilterDialog::getConfigLocked()
{
    config_locked = false;
    // Before protocol 1.9 the configuration never counts as locked.
    if (!protocolAtLeast(1, 9))
        return;
    config_locked = iom->get_par_is_no("config is_changeable");
}

void FilterDialog::enableDialog(bool enabled, int type)
{
    QWidget *rows[] = {ui->label_body, ui->comboBox_body, ui->checkBox_active,
                       ui->label_preset, ui->comboBox_preset, ui->label_strength,
                       ui->doubleSpinBox_strength, ui->label_prediction, ui->spinBox_prediction,
                       ui->label_mode, ui->comboBox_mode};
    // Every editing control switches together; the error label and the buttons are not in the
    // list.
    for (QWidget *w : rows)
        w->setEnabled(enabled);

    if (enabled) {
        ui->label_error->setText(QString());
    } else if (!config_locked) {
        if (type == 0)
            ui->label_error->setText(tr("<b><font color=red>6DOF filter for standard bodies not available</font></b>"));
        else if (type == 1)
            ui->label_error->setText(tr("<b><font color=red>6DOF filter for navrods not available</font></b>"));
        else
            ui->label_error->setText(tr("<b><font color=red>6DOF filter not available</font></b>"));
    }
}

void FilterDialog::update_comboBox_body(int type, int index)
{
    ui->comboBox_body->clear();
    hybrid_bodies.clear();

    auto addStandard = [this](int n) {
        char value[IOManager::kReplySize] = "";
        bool sensor = false;
        // Any reply other than "none" marks an inertial sensor; a failed query counts as no
        // sensor.
        if (iom->get_par(value, "body inertial_sensor standard b%.2d", n) == 0)
            sensor = std::strcmp(value, "none") != 0;
        QString text = tr("standard body %1").arg(twoDigits(n));
        char desc[IOManager::kReplySize] = "";
        if (iom->get_par(desc, "body desc standard b%.2d", n) == 0) {
            const QString d = withoutQuotes(desc);
            if (!d.isEmpty())
                text += QStringLiteral(" (") + d + QLatin1Char(')');
        }
        const QString id = QStringLiteral("standard b") + twoDigits(n);
        ui->comboBox_body->addItem(text, id);
        // hybrid_bodies maps each listed id to its sensor flag for the preset filtering in
        // fill_list_combobox_preset.
        hybrid_bodies.insert(id, sensor);
    };
    // Navrods never have a sensor here, and no description is asked for them.
    auto addNavrod = [this](int n) {
        const QString id = QStringLiteral("navrod b") + twoDigits(n);
        ui->comboBox_body->addItem(tr("Navrod body %1").arg(twoDigits(n)), id);
        hybrid_bodies.insert(id, false);
    };
    auto calibrated = [this](const char *format, int n) {
        char value[IOManager::kReplySize] = "";
        // Only an exact "yes" counts as calibrated; a failed query does not.
        return iom->get_par(value, format, n) == 0 && std::strcmp(value, "yes") == 0;
    };

    // A negative index lists every calibrated body of the tab's kind, and any type other than 0 is
    // treated as navrod.
    if (index < 0) {
        int count = 0;
        const int rc = type == 0 ? iom->get_par_i(&count, "body number_of_bodies standard")
                                 : iom->get_par_i(&count, "navrod number_of_devices");
        if (rc != 0)
            count = 0;
        count = boundedCount(count);
        for (int n = 1; n <= count; ++n) {
            if (type == 0) {
                if (calibrated("body calibrated standard b%.2d", n))
                    addStandard(n);
            } else if (calibrated("body calibrated navrod b%.2d", n)) {
                addNavrod(n);
            }
        }
        ui->comboBox_body->setEnabled(true);
    } else {
        // The index is zero-based, so index 2 shows body b03. INT_MAX is excluded so that index +
        // 1 cannot overflow. The list is then disabled so that the body stays fixed.
        if (index < INT_MAX) {
            if (type == 0)
                addStandard(index + 1);
            else
                addNavrod(index + 1);
        }
        ui->comboBox_body->setEnabled(false);
    }
    // With no item the current index stays -1 and currentBody returns empty.
    if (ui->comboBox_body->count() > 0)
        ui->comboBox_body->setCurrentIndex(0);
}

void FilterDialog::update_body_values(int fromStep)
{
    // The handlers that these resets may trigger return at once, because they also test for an
    // empty body.
    if (currentBody().isEmpty()) {
        ui->checkBox_active->setChecked(false);
        ui->comboBox_preset->setCurrentIndex(-1);
        ui->doubleSpinBox_strength->setValue(0.0);
        ui->spinBox_prediction->setValue(0);
        return;
    }
    // Step 2 refreshes everything, step 3 starts at the preset, step 4 at the strength and step 5
    // only the prediction; the mode is refreshed every time.
    if (fromStep <= 2)
        update_checkbox_active();
    if (fromStep <= 3)
        update_combobox_preset();
    if (fromStep <= 4)
        update_doubleSpinBox_strength();
    if (fromStep <= 5)
        update_spinBox_prediction();
    update_comboBox_mode();
}

void FilterDialog::update_checkbox_active()
{
    const QByteArray body = controllerBytes(currentBody());
    char value[IOManager::kReplySize] = "";
    const bool on = iom->get_par(value, "body filter6d_enabled %s", body.constData()) == 0
        && std::strcmp(value, "yes") == 0;
    // With ready set, a changed state writes the value just read back (the handler runs).
    ui->checkBox_active->setChecked(on);
    // Visibility follows the sensor state, independent of the check state just set.
    activate_checkbox_active(currentBody());
}

void FilterDialog::activate_checkbox_active(QString body)
{
    char value[IOManager::kReplySize] = "";
    // A failed query counts as no sensor, so the box stays visible.
    const bool noSensor = iom->get_par(value, "body inertial_sensor %s", controllerBytes(body).constData()) != 0
        || std::strcmp(value, "none") == 0;
    ui->checkBox_active->setVisible(noSensor);
}

void FilterDialog::update_combobox_preset()
{
    // From protocol 1.21 the list holds what the Controller offers for this body; before that it
    // comes from preset_infos.
    if (protocolAtLeast(1, 21))
        update_combobox_preset_list_02();
    else
        update_combobox_preset_list_01();

    const QString body = currentBody();
    char value[IOManager::kReplySize] = "";
    // On a failed read the selection is left as it was and the list is disabled.
    if (iom->get_par(value, "body filter6d_preset %s", controllerBytes(body).constData()) != 0) {
        sendError(tr("Error: Unable to get filter 6d preset for body %1").arg(body));
        ui->comboBox_preset->setEnabled(false);
        return;
    }
    // Made with ready set: a changed selection writes the preset just read back.
    ui->comboBox_preset->setCurrentIndex(ui->comboBox_preset->findData(controllerText(value)));
    // An id that is not in the list gives index -1, which the handler ignores; the preset is
    // editable only while the filter is active.
    ui->comboBox_preset->setEnabled(ui->checkBox_active->isChecked());
}

void FilterDialog::update_combobox_preset_list_01()
{
    const bool wasReady = ready;
    // Clearing and refilling the list would otherwise write each new selection back as the body's
    // preset.
    ready = false;
    fill_list_combobox_preset();
    ready = wasReady;
}

void FilterDialog::fill_list_combobox_preset()
{
    ui->comboBox_preset->clear();
    // A body with an inertial sensor gets only hybrid-capable presets; an id missing from the map
    // counts as no sensor.
    const bool sensor = hybrid_bodies.value(currentBody(), false);
    for (const PresetInfo *p : qAsConst(preset_infos))
        if (!sensor || p->hybrid_capable)
            ui->comboBox_preset->addItem(p->desc, p->id);
}

void FilterDialog::update_offered_list(QComboBox *box, const OfferedList &list)
{
    const QByteArray body = controllerBytes(currentBody());
    int count = 0;
    if (iom->get_par_i(&count, "%s", list.countParam) != 0) {
        sendError(tr(list.countError));
        count = 0;
    }
    count = boundedCount(count);

    QMap<QByteArray, QString> offered;   // sorted by identifier, byte by byte
    for (int i = 1; i <= count; ++i) {
        char id[IOManager::kReplySize] = "";
        if (iom->get_par(id, list.idFormat, i) != 0) {
            sendError(tr(list.idError));
            continue;
        }
        if (!isCommandWord(id))
            continue;
        bool available = false;
        // Availability is asked per body and per id, so each body sees its own subset.
        if (iom->get_par_yn(&available, list.availableFormat, body.constData(), id) != 0) {
            sendError(tr(list.availableError));
            continue;
        }
        if (!available)
            continue;
        char desc[IOManager::kReplySize] = "";
        if (iom->get_par(desc, list.descFormat, id) != 0) {
            sendError(tr(list.descError));
            // Without a description the id itself is shown; qstrncpy truncates it to the buffer
            // and ends it with a NUL.
            qstrncpy(desc, id, sizeof desc);
        }
        offered.insert(QByteArray(id), withoutQuotes(desc));
    }

    // The list is rebuilt only when its size differs or an offered id is missing. Three items with
    // the same three ids keep the current selection and emit no change signal.
    bool rebuild = box->count() != offered.size();
    for (auto it = offered.cbegin(); !rebuild && it != offered.cend(); ++it)
        rebuild = box->findData(controllerText(it.key())) < 0;
    if (!rebuild)
        return;
    const bool wasReady = ready;
    // The rebuild runs with ready false; the caller then sets the selection read from the
    // Controller.
    ready = false;
    box->clear();
    for (auto it = offered.cbegin(); it != offered.cend(); ++it)
        box->addItem(it.value(), controllerText(it.key()));
    ready = wasReady;
}

void FilterDialog::update_combobox_preset_list_02()
{
    // Static, built once; "%02d" and "%.2d" both print 3 as "03".
    static const OfferedList presets = {
        "filter6d number_of_presets", "filter6d preset_id t%02d",
        "body filter6d_preset_available %s %s", "filter6d preset_desc %s",
        QT_TR_NOOP("Error: Unable to get number of filter 6d presets"),
        QT_TR_NOOP("Error: Unable to get filter 6d preset id"),
        QT_TR_NOOP("Error: Unable to get filter 6d preset id available"),
        QT_TR_NOOP("Error: Unable to get filter 6d preset description")};
    update_offered_list(ui->comboBox_preset, presets);
}

void FilterDialog::update_comboBox_mode_list_02()
{
    static const OfferedList modes = {
        "filter6d number_of_modes", "filter6d mode_id t%02d",
        "body filter6d_mode_available %s %s", "filter6d mode_desc %s",
        QT_TR_NOOP("Error: Unable to get number of filter 6d modes"),
        QT_TR_NOOP("Error: Unable to get filter 6d mode id"),
        QT_TR_NOOP("Error: Unable to get filter 6d mode id available"),
        QT_TR_NOOP("Error: Unable to get filter 6d mode description")};
    update_offered_list(ui->comboBox_mode, modes);
}

void FilterDialog::update_doubleSpinBox_strength()
{
    const QString body = currentBody();
    double value = 0.0;
    if (iom->get_par_d(&value, "body filter6d_strength %s", controllerBytes(body).constData()) != 0) {
        sendError(tr("Error: Unable to get filter 6d strength for body %1").arg(body));
        value = 0.0;
    }
    ui->doubleSpinBox_strength->setValue(finiteOrZero(value));
    activate_controls_strength();
}

void FilterDialog::activate_controls_strength()
{
    const QString p = currentPreset();
    const bool hybrid = p.contains(QLatin1String("hybrid"));
    // Strength is editable only while the filter is active and the preset id contains both
    // "preset6d_" and "_custom"; hybrid presets hide it entirely.
    ui->doubleSpinBox_strength->setEnabled(ui->checkBox_active->isChecked()
                                           && p.contains(QLatin1String("preset6d_"))
                                           && p.contains(QLatin1String("_custom")) && !hybrid);
    ui->label_strength->setVisible(!hybrid);
    ui->doubleSpinBox_strength->setVisible(!hybrid);
}

void FilterDialog::update_spinBox_prediction()
{
    const QString body = currentBody();
    double seconds = 0.0;
    if (iom->get_par_d(&seconds, "body filter6d_prediction %s", controllerBytes(body).constData()) != 0) {
        sendError(tr("Error: Unable to get filter 6d prediction for body %1").arg(body));
        seconds = 0.0;
    }
    // 0.029 s is shown as 29 ms.
    ui->spinBox_prediction->setValue(secondsToMs(seconds));
    const QString p = currentPreset();
    ui->spinBox_prediction->setEnabled(ui->checkBox_active->isChecked()
                                       && p.contains(QLatin1String("preset6d_"))
                                       && p.contains(QLatin1String("_custom")));
}

void FilterDialog::update_comboBox_mode()
{
    // The offered modes are rebuilt before the current one is read, so findData sees this body's
    // list.
    if (protocolAtLeast(1, 21))
        update_comboBox_mode_list_02();

    const QString body = currentBody();
    char value[IOManager::kReplySize] = "";
    const bool read = iom->get_par(value, "body filter6d_mode %s", controllerBytes(body).constData()) == 0;
    if (!read)
        sendError(tr("Error: Unable to get filter 6d mode for body %1").arg(body));

    const bool wasReady = ready;
    // Unlike the preset, setting the mode never writes back, since ready is false here. On a
    // failed read the mode list's enabled state is left as it was.
    ready = false;
    if (!read) {
        ui->comboBox_mode->setCurrentIndex(-1);
    } else {
        ui->comboBox_mode->setCurrentIndex(ui->comboBox_mode->findData(controllerText(value)));
        const QString p = currentPreset();
        ui->comboBox_mode->setEnabled(ui->checkBox_active->isChecked()
                                      && p.contains(QLatin1String("preset6d_"))
                                      && p.contains(QLatin1String("_custom")));
    }
    ready = wasReady;
}

// ---------------------------------------------------------------- changes
// Without a body (none calibrated) there is nothing to write to.

void FilterDialog::on_comboBox_body_currentIndexChanged(int)
{
    if (!ready)
        return;
    // A new body rereads every step.
    update_body_values(2);
}

void FilterDialog::on_checkBox_active_stateChanged(int state)
{
    if (!ready || currentBody().isEmpty())
        return;
    const QString body = currentBody();
    // A failed write is reported, but step 3 still reads back the preset and everything after it,
    // whose enabled state depends on this box.
    if (iom->set_par("body filter6d_enabled %s %s", controllerBytes(body).constData(),
                     state == Qt::Checked ? "yes" : "no") != 0)
        sendError(tr("Error: Unable to activate/deactivate filter 6d for body %1").arg(body));
    update_body_values(3);
}

void FilterDialog::on_comboBox_preset_currentIndexChanged(int index)
{
    if (!ready || index < 0 || currentBody().isEmpty())
        return;
    const QString body = currentBody();
    // The preset id comes from the item data; step 4 then rereads the strength, prediction and
    // mode, whose enabled state depends on the preset.
    const QByteArray id = controllerBytes(ui->comboBox_preset->itemData(index).toString());
    if (iom->set_par("body filter6d_preset %s %s", controllerBytes(body).constData(), id.constData()) != 0)
        sendError(tr("Error: Unable to set filter 6d preset for body %1").arg(body));
    update_body_values(4);
}

void FilterDialog::on_doubleSpinBox_strength_editingFinished()
{
    if (!ready || currentBody().isEmpty())
        return;
    const QString body = currentBody();
    // The value is written with "%f", that is, six decimals.
    if (iom->set_par("body filter6d_strength %s %f", controllerBytes(body).constData(),
                     ui->doubleSpinBox_strength->value()) != 0)
        sendError(tr("Error: Unable to set filter 6d strength for body %1").arg(body));
}

void FilterDialog::on_spinBox_prediction_editingFinished()
{
    if (!ready || currentBody().isEmpty())
        return;
    const QString body = currentBody();
    // Milliseconds go back as seconds; 29 is sent as 0.029000.
    if (iom->set_par("body filter6d_prediction %s %f", controllerBytes(body).constData(),
                     ui->spinBox_prediction->value() / 1000.0) != 0)
        sendError(tr("Error: Unable to set filter 6d prediction for body %1").arg(body));
}

void FilterDialog::on_comboBox_mode_currentIndexChanged(int index)
{
    if (!ready || index < 0 || currentBody().isEmpty())
        return;
    const QString body = currentBody();
    const QByteArray id = controllerBytes(ui->comboBox_mode->itemData(index).toString());
    // Nothing depends on the mode, so nothing is read back.
    if (iom->set_par("body filter6d_mode %s %s", controllerBytes(body).constData(), id.constData()) != 0)
        sendError(tr("Error: Unable to set filter 6d mode for body %1").arg(body));
}

void FilterDialog::on_pushButton_help_clicked()
{
    // The help dialog has no parent and runs modally; it is deleted once it closes.
    FilterHelp *help = new FilterHelp(nullptr);
    help->exec();
    delete help;
}

void FilterDialog::on_pushButton_exit_clicked()
{
    close();
}
