/*
 * Runs the tracking settings dialog. update_and_exec reads the backend's force-3D, auto start,
 * auto restart and 5DOF central axis values into the controls, remembers the old values and shows
 * the dialog modally. OK writes the controls back only if the user changed something while the
 * dialog was visible; in that case Cancel writes the remembered values instead. Two display
 * preferences, whether the fixed-angle button and the auto-restart box appear, are loaded from an
 * XML file in the constructor and saved in the destructor. Every backend feature is gated by
 * protocol version through atLeast.
 */
#include "TrackingDlg.h"

#include "BackendVersions.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "FixedAngleDlg.h"
#include "IOManager.h"
#include "PrefsFile.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QTextStream>

#include <cstring>

namespace {
const char kPrefFile[] = "trackingsettings-preferences.xml";
}

TrackingDlg::TrackingDlg(IOManager *iom, QWidget *parent, BackendVersions *versions, QString moduleVersion)
    : QDialog(parent), ioManager(iom), backendVersions(versions), parentWidget(parent)
{
    ui.setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    lockIcon = QIcon(QStringLiteral(":/lock.png"));
    // The preferences directory sits under the user's home and includes the module version, so
    // each version keeps its own file.
    configDir = QDir::homePath() + QStringLiteral("/.BEX/Orvena2/modules/trackingsettings/") + moduleVersion
                + QStringLiteral("/config");
    loadSettingsFromXml();
    // A matching backend model switches to the body settings title, hides auto restart and forces
    // auto restart on.
    if (backendVersions && backendVersions->model == QLatin1String("VELOQUBE")) {
        enable_veloqube_widget(true);
        check_veloqube_default_settings();
    } else {
        enable_veloqube_widget(false);
    }
    setup_comboBox_5dofAxis();
}

TrackingDlg::~TrackingDlg()
{
    // Preferences are written only here, when the dialog object is destroyed.
    saveSettingsToXml();
}

QString TrackingDlg::preferencesFile() const
{
    return configDir + QLatin1Char('/') + QLatin1String(kPrefFile);
}

bool TrackingDlg::atLeast(int major, int minor) const
{
    // Without version info, every feature check fails. For example, protocol 1.12 passes
    // atLeast(1, 9) since 12 >= 9, and 2.0 passes atLeast(1, 12) on the major number alone.
    if (!backendVersions)
        return false;
    const VersionInfo &v = backendVersions->protocol_version;
    return v.major > major || (v.major == major && v.minor >= minor);
}

void TrackingDlg::report(const QString &text)
{
    sendEventLine(ioManager, text);
}

bool TrackingDlg::readYes(const char *parameter)
{
    // The parameter name goes through a %s format, so its text is never read as a format string.
    return ioManager->get_par_is_yes("%s", parameter);
}

bool TrackingDlg::is_config_locked()
{
    // Before protocol 1.9 the configuration is never treated as locked; from then on it is locked
    // when is_changeable reads no.
    if (!atLeast(1, 9))
        return false;
    return ioManager->get_par_is_no("config is_changeable");
}

void TrackingDlg::enable_veloqube_widget(bool veloqube)
{
    if (veloqube) {
        setWindowTitle(tr("Body Settings"));
        ui.checkBox_autoReStart->hide();
    } else {
        setWindowTitle(tr("Tracking Settings"));
        // Outside that model, the auto-restart box follows the preference loaded from XML.
        ui.checkBox_autoReStart->setVisible(showAutoRestart);
    }
}

void TrackingDlg::check_veloqube_default_settings()
{
    // From protocol 0.14, records whether auto restart was already on and switches it on if it was
    // not.
    if (!atLeast(0, 14))
        return;
    if (readYes("tracking auto_restart")) {
        oldAutoRestart = true;
    } else {
        oldAutoRestart = false;
        ioManager->set_par("tracking auto_restart yes");
    }
}

void TrackingDlg::setup_comboBox_5dofAxis()
{
    ui.comboBox_5dofAxis->clear();
    ui.comboBox_5dofAxis->addItems({QStringLiteral("x"), QStringLiteral("-x"), QStringLiteral("y"),
                                    QStringLiteral("-y"), QStringLiteral("z"), QStringLiteral("-z")});
    // Index -1 leaves no axis selected until update_comboBox_5dofAxis reads one.
    ui.comboBox_5dofAxis->setCurrentIndex(-1);
}

int TrackingDlg::update_and_exec()
{
    // State from a previous opening is cleared, so only choices made in this opening count.
    configLocked = is_config_locked();
    axisChosen = false;
    axisReadIsItem = false;
    // Locked mode disables every editing control. Unlocked mode re-enables only some of them here;
    // the rest are enabled below depending on protocol version.
    if (configLocked) {
        setWindowIcon(lockIcon);
        for (QWidget *w : {static_cast<QWidget *>(ui.checkBox_force3d), static_cast<QWidget *>(ui.checkBox_autoStart),
                           static_cast<QWidget *>(ui.checkBox_autoReStart), static_cast<QWidget *>(ui.pushButton_ok),
                           static_cast<QWidget *>(ui.pushButton_advanced),
                           static_cast<QWidget *>(ui.label_setAxis5dof),
                           static_cast<QWidget *>(ui.comboBox_5dofAxis)})
            w->setEnabled(false);
    } else {
        setWindowIcon(parentWidget ? parentWidget->windowIcon() : QIcon());
        ui.checkBox_force3d->setEnabled(true);
        ui.pushButton_ok->setEnabled(true);
        ui.pushButton_advanced->setEnabled(true);
    }
    displayFixedAngleButton();
    // With the box hidden by preference, auto restart is forced on where the backend supports it
    // and the configuration is unlocked.
    if (!showAutoRestart) {
        if (atLeast(0, 14) && !configLocked)
            ioManager->set_par("tracking auto_restart yes");
        ui.checkBox_autoReStart->hide();
    }
    // Old values are read while the dialog is still hidden, so the setChecked calls do not mark a
    // change.
    oldCalculateMarker = readYes("standard calculate_marker");
    ui.checkBox_force3d->setChecked(oldCalculateMarker);
    if (atLeast(0, 14)) {
        if (!configLocked)
            ui.checkBox_autoStart->setEnabled(true);
        oldAutoStart = readYes("tracking auto_start");
        ui.checkBox_autoStart->setChecked(oldAutoStart);
        if (!configLocked)
            ui.checkBox_autoReStart->setEnabled(true);
        oldAutoRestart = readYes("tracking auto_restart");
        ui.checkBox_autoReStart->setChecked(oldAutoRestart);
    } else {
        ui.checkBox_autoStart->setEnabled(false);
        ui.checkBox_autoReStart->setEnabled(false);
    }
    if (atLeast(1, 12)) {
        update_comboBox_5dofAxis();
        if (!configLocked) {
            ui.label_setAxis5dof->setEnabled(true);
            ui.comboBox_5dofAxis->setEnabled(true);
        }
    } else {
        ui.label_setAxis5dof->setEnabled(false);
        ui.comboBox_5dofAxis->setEnabled(false);
    }
    enableInertialControls();
    // Cleared just before exec, so only changes made while the dialog runs count.
    trackingChanged = false;
    return exec();
}

void TrackingDlg::enableInertialControls()
{
    ui.frame_trackingPulse->hide();
}

void TrackingDlg::update_comboBox_5dofAxis()
{
    // Reads the central axis as three numbers, and missing or unparsable parts count as 0. An
    // exact unit vector selects the matching item and sets axisReadIsItem. Any other vector, e.g.
    // 0.5 0 0, keeps the selection and shows x = 0.500 mm, y = 0.000 mm, z = 0.000 mm in the
    // label. A failed read clears both the selection and the label.
    char value[256] = {0};
    if (ioManager->get_par(value, "tracking axis_5dof_central") != 0) {
        ui.comboBox_5dofAxis->setCurrentIndex(-1);
        ui.label_display5dof->clear();
        return;
    }
    const QStringList sections = controllerText(value).split(QLatin1Char(' '));
    double v[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const double d = sections.value(i).toDouble(&ok);
        v[i] = ok ? d : 0;
    }
    static const struct {
        double x, y, z;
        const char *item;
    } axes[] = {{1, 0, 0, "x"}, {-1, 0, 0, "-x"}, {0, 1, 0, "y"}, {0, -1, 0, "-y"}, {0, 0, 1, "z"}, {0, 0, -1, "-z"}};
    // Exact comparison is enough here, because only parts that parse to exactly 1, -1 or 0 can
    // match.
    for (const auto &a : axes) {
        if (v[0] == a.x && v[1] == a.y && v[2] == a.z) {
            ui.comboBox_5dofAxis->setCurrentText(QLatin1String(a.item));
            ui.label_display5dof->clear();
            axisReadIsItem = true;
            return;
        }
    }
    ui.label_display5dof->setText(QStringLiteral("x = %1 mm, y = %2 mm, z = %3 mm")
                                      .arg(v[0], 0, 'f', 3)
                                      .arg(v[1], 0, 'f', 3)
                                      .arg(v[2], 0, 'f', 3));
}

void TrackingDlg::save5DofAxisCentralSettings()
{
    // An item left from an earlier opening must not overwrite a custom vector.
    if (!axisChosen && !axisReadIsItem)
        return;
    // Maps the item to a unit vector, e.g. -y to 0 -1 0, which is sent as 0.000 -1.000 0.000; with
    // no selection nothing is written.
    const QString item = ui.comboBox_5dofAxis->currentText();
    double v[3] = {0, 0, 0};
    if (item == QLatin1String("x"))
        v[0] = 1;
    else if (item == QLatin1String("-x"))
        v[0] = -1;
    else if (item == QLatin1String("y"))
        v[1] = 1;
    else if (item == QLatin1String("-y"))
        v[1] = -1;
    else if (item == QLatin1String("z"))
        v[2] = 1;
    else if (item == QLatin1String("-z"))
        v[2] = -1;
    else
        return;
    if (ioManager->set_par("tracking axis_5dof_central %.3f %.3f %.3f", v[0], v[1], v[2]) != 0)
        report(QStringLiteral("Error: Unable to set values of the 5DOF central axis"));
}

bool TrackingDlg::any_body_fixed_angle()
{
    // Before protocol 1.6 the answer is false. Otherwise every standard body is scanned, with the
    // count clamped to 0..99 and a failed count read giving 0. The result is true when word 0, 2
    // or 4 of any body's fixed-angle reply is yes; bodies whose read fails are skipped.
    if (!atLeast(1, 6))
        return false;
    int count = 0;
    if (ioManager->get_par_i(&count, "standard number_of_bodies") != 0)
        count = 0;
    count = qBound(0, count, 99);
    bool any = false;
    for (int n = 1; n <= count; ++n) {
        char value[256] = {0};
        if (ioManager->get_par(value, "standard fixed_angle b%.2d", n) != 0)
            continue;
        const QStringList words = controllerText(value).split(QLatin1Char(' '));
        for (int k = 0; k < 3; ++k)
            if (words.value(2 * k) == QLatin1String("yes"))
                any = true;
    }
    return any;
}

void TrackingDlg::displayFixedAngleButton()
{
    const bool any = any_body_fixed_angle();
    // This value is also what saveSettingsToXml stores, so once any body uses a fixed angle the
    // button stays visible in later sessions, even after the bodies change.
    fixedAngleShown = fixedAnglePref || any;
    show_fixed_angle_button(fixedAngleShown);
}

void TrackingDlg::show_fixed_angle_button(bool show)
{
    if (!show) {
        ui.pushButton_advanced->hide();
        return;
    }
    ui.pushButton_advanced->show();
    // The button needs protocol 1.6 and an unlocked configuration; on older backends it is shown
    // but stays disabled, and a notice is sent.
    if (atLeast(1, 6)) {
        ui.pushButton_advanced->setEnabled(!configLocked);
    } else {
        ui.pushButton_advanced->setEnabled(false);
        report(QStringLiteral("TrackingSettings: Old version of Luxira Controller"));
    }
}

void TrackingDlg::on_checkBox_force3d_stateChanged(int)
{
    // Changes only count while the dialog is visible, which ignores the programmatic updates in
    // update_and_exec.
    if (isVisible())
        trackingChanged = true;
}

void TrackingDlg::on_checkBox_autoStart_stateChanged(int)
{
    if (isVisible())
        trackingChanged = true;
}

void TrackingDlg::on_checkBox_autoReStart_stateChanged(int)
{
    if (isVisible())
        trackingChanged = true;
}

void TrackingDlg::on_comboBox_5dofAxis_currentIndexChanged(QString)
{
    // A visible change also marks the axis as user-chosen, which lets save5DofAxisCentralSettings
    // write it.
    if (isVisible()) {
        trackingChanged = true;
        axisChosen = true;
    }
}

void TrackingDlg::on_pushButton_advanced_clicked()
{
    FixedAngleDlg dialog(ioManager, this, backendVersions);
    // The return value of the fixed-angle dialog is ignored here.
    dialog.update_and_exec();
}

void TrackingDlg::saveSettings()
{
    // These write results are not checked, unlike the 5DOF axis write.
    ioManager->set_par("standard calculate_marker %s", ui.checkBox_force3d->isChecked() ? "yes" : "no");
    if (atLeast(0, 14)) {
        ioManager->set_par("tracking auto_start %s", ui.checkBox_autoStart->isChecked() ? "yes" : "no");
        ioManager->set_par("tracking auto_restart %s", ui.checkBox_autoReStart->isChecked() ? "yes" : "no");
    }
    save5DofAxisCentralSettings();
}

void TrackingDlg::writeOldSettings()
{
    // Restores the values read when the dialog opened; the 5DOF axis is not restored.
    ioManager->set_par("standard calculate_marker %s", oldCalculateMarker ? "yes" : "no");
    if (atLeast(0, 14)) {
        ioManager->set_par("tracking auto_start %s", oldAutoStart ? "yes" : "no");
        ioManager->set_par("tracking auto_restart %s", oldAutoRestart ? "yes" : "no");
    }
}

void TrackingDlg::on_pushButton_ok_clicked()
{
    if (trackingChanged)
        saveSettings();
    accept();
}

void TrackingDlg::on_pushButton_cancel_clicked()
{
    if (trackingChanged)
        writeOldSettings();
    QDialog::reject();
}

void TrackingDlg::loadSettingsFromXml()
{
    PrefsFile::ReadTexts texts;
    texts.openFailed = QStringLiteral("Error: Loading tracking settings preferences. File %1 cannot be opened for "
                                      "reading. Using built-in values");
    texts.parseFailed = QStringLiteral("Error: Loading tracking settings preferences while parsing %1 (Line %2, Column "
                                       "%3) :\n%4. Using built-in values");
    texts.wrongRoot = QStringLiteral("Error: Loading tracking settings preferences while parsing %1 : The file doesn't "
                                     "look like a valid preferences file. Using built-in values");
    QDomDocument doc;
    // Any result other than a successful read sets fixedAnglePref to false and leaves
    // showAutoRestart at its current value.
    if (PrefsFile::read(preferencesFile(), &doc, texts, [this](const QString &text) { report(text); },
                        QIODevice::ReadOnly | QIODevice::Text)
        != PrefsFile::ReadResult::Read) {
        fixedAnglePref = false;
        return;
    }
    const QDomElement root = doc.documentElement();
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement()) {
            fixedAnglePref = false;
            continue;
        }
        readSettings(node.toElement());
    }
}

void TrackingDlg::readSettings(const QDomElement &element)
{
    // A missing VISIBLE counts as false, and a missing HIDE counts as hidden, so showAutoRestart
    // becomes true only when HIDE is present and not true.
    if (element.tagName() == QLatin1String("FIXED_ANGLE"))
        fixedAnglePref = element.attribute(QStringLiteral("VISIBLE"), QStringLiteral("false")) == QLatin1String("true");
    else if (element.tagName() == QLatin1String("AUTO_RESTART_MEA_AFTER_SYNC_LOST"))
        showAutoRestart = element.attribute(QStringLiteral("HIDE"), QStringLiteral("true")) != QLatin1String("true");
}

void TrackingDlg::saveSettingsToXml()
{
    QDomDocument doc;
    QDomElement root = PrefsFile::create(&doc);
    QDomElement fixed = doc.createElement(QStringLiteral("FIXED_ANGLE"));
    // VISIBLE is written only when true; the reader treats its absence as false.
    if (fixedAngleShown)
        fixed.setAttribute(QStringLiteral("VISIBLE"), QStringLiteral("true"));
    root.appendChild(fixed);
    QDomElement restart = doc.createElement(QStringLiteral("AUTO_RESTART_MEA_AFTER_SYNC_LOST"));
    // HIDE is always written, as the inverse of showAutoRestart.
    restart.setAttribute(QStringLiteral("HIDE"), showAutoRestart ? QStringLiteral("false") : QStringLiteral("true"));
    root.appendChild(restart);
    PrefsFile::WriteTexts texts;
    texts.noDirectory =
        QStringLiteral("Error: Writing tracking preferences. Directory %1 doesn't exist and cannot be created");
    texts.openFailed = QStringLiteral("Error: Writing tracking preferences. File %1 cannot be opened for writing");
    // A failed commit reuses the wording for a failed open.
    texts.commitFailed = texts.openFailed;
    PrefsFile::write(configDir, preferencesFile(), doc, texts, [this](const QString &text) { report(text); });
}
