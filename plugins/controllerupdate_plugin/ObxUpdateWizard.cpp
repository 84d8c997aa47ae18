/*
 * Implements the update assistant, a three-page wizard whose switch to page 1 runs an update gate
 * before UpdatePage::startUpdate. The gate checks for selected rows, hardware constraints, user
 * confirmation and a running measurement. The constructor reads the What's New preference and the
 * hardware constraint file, then subscribes a receiver whose signals set checkOnStart and forward
 * the front-end version. Controller hardware entries that match constraint lines are written to a
 * report file, and the What's New flag is saved when the wizard is destroyed.
 */
#include "ObxUpdateWizard.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>

#include "BackendVersions.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "FinishPage.h"
#include "IOManager.h"
#include "IntroPage.h"
#include "NewFeatureDialog.h"
#include "ObxAppDir.h"
#include "ObxDisplay.h"
#include "ObxModuleServer.h"
#include "ObxSupport.h"
#include "ObxUpdateMessageReceiver.h"
#include "ObxVersion.h"
#include "PrefsFile.h"
#include "UpdatePage.h"

namespace {

const char *const kPreferencesFile = "obxupdate-preferences.xml";
const char *const kConstrainFile = "update-constrains.xml";

// A function-local static, so one hook is shared by every wizard; when it is empty,
// onCloseApplication falls back to QApplication::quit.
std::function<void()> &quitHook()
{
    static std::function<void()> hook;
    return hook;
}

bool atLeast017(const BackendVersions *v)
{
    return v && !obxLess(v->protocol_version, VersionInfo(0, 17, -1));
}

} // namespace

void ObxUpdateWizard::setQuitHook(std::function<void()> hook)
{
    quitHook() = std::move(hook);
}

ObxUpdateWizard::ObxUpdateWizard(IOManager *link, QWidget *parent, BackendVersions *versions,
                                 QString moduleVersion, NewFeatureDialog *whatsNew)
    : QWizard(parent),
      ioManager(link),
      backendVersions(versions),
      receiver(nullptr),
      showAtStart(false),
      checkOnStart(false),
      updateFinished(false),
      newFeatureDialog(whatsNew),
      cascadeWolActive(false),
      appDir(obxAppDirPath()),
      shuttingDown(false)
{
    // The per-user settings path includes the module version, so each module version keeps its own
    // preferences file.
    settingsDir = QDir::homePath() + QStringLiteral("/.BEX/Orvena2/modules/obxupdate/") + moduleVersion
                  + QStringLiteral("/config");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    constrainFilePath = appDir + QStringLiteral("/config/") + QLatin1String(kConstrainFile);
    hardwareInfoFilePath = appDir + QStringLiteral("/hardware_info.txt");
    incompatibleHardwareLines.clear();

    intro = new IntroPage(link, this, appDir, versions);
    update = new UpdatePage(link, this, appDir, versions);
    finish = new FinishPage(link, this, appDir, versions);
    // These page ids 0, 1 and 2 are the ids that onNextOrBackClicked switches on.
    setPage(0, intro);
    setPage(1, update);
    setPage(2, finish);
    setWindowTitle(QStringLiteral("Update Assistant"));

    QPushButton *back = new QPushButton(tr("< Back"));
    back->setWhatsThis(tr("Go back to the last update page"));
    back->setAutoDefault(false);
    QPushButton *next = new QPushButton(tr("Next >"));
    next->setWhatsThis(tr("Go to the next update page"));
    next->setAutoDefault(false);
    QPushButton *cancel = new QPushButton(tr("Cancel"));
    cancel->setWhatsThis(tr("Close dialog"));
    cancel->setAutoDefault(true);
    setButton(QWizard::BackButton, back);
    setButton(QWizard::NextButton, next);
    setButton(QWizard::CancelButton, cancel);

    // Both accept and reject lead to onCloseWizard, which shows the reopen hint only if the update
    // did not finish.
    connect(this, &QDialog::rejected, this, &ObxUpdateWizard::onCloseWizard);
    connect(this, &QDialog::accepted, this, &ObxUpdateWizard::onCloseWizard);
    connect(update, &ObxWizardPage::closeTheApplication, this, &ObxUpdateWizard::onCloseApplication);
    // The update page moves on to the finish page itself when its transfer ends.
    connect(update, &ObxWizardPage::go_to_finish_page, this, &QWizard::next);
    connect(update, &UpdatePage::sendShowFeature, this, &ObxUpdateWizard::onSendShowFeature);
    connect(this, &QWizard::currentIdChanged, this, &ObxUpdateWizard::onNextOrBackClicked);

    // Order matters. showAtStart starts false so that loadSettings alone decides it, and
    // checkOnStart turns true before the receiver subscribes, so a later message can still switch
    // it off before onTimer runs.
    showAtStart = false;
    loadSettings();
    read_update_constrain_xml();
    checkOnStart = true;
    initMessageReceiver();

    setOption(QWizard::NoBackButtonOnLastPage, true);
    setOption(QWizard::NoBackButtonOnStartPage, true);
    setSizeGripEnabled(true);
    // Wide enough for the update table of a cascaded system with its host names.
    resize(900, 640);
}

ObxUpdateWizard::~ObxUpdateWizard()
{
    // First, so that a show-at-start request made just before the
    // application quits is on disk for the next start.
    saveSettingsToXml();
}

void ObxUpdateWizard::sendEvent(const QString &text)
{
    sendEventLine(ioManager, text);
}

void ObxUpdateWizard::initMessageReceiver()
{
    receiver = new ObxUpdateMessageReceiver(this, ioManager);
    // Only the UpdateModule topic is subscribed; on_about_to_exit unsubscribes it.
    receiver->subscribe(ioManager, {"UpdateModule"});
    connect(receiver, &ObxUpdateMessageReceiver::sendCheckForOldFrontendOrBackend, this,
            &ObxUpdateWizard::onSendCheckForOldFrontendOrBackend);
    // The version text goes to the finish page and, when present, to the What's New dialog.
    connect(receiver, &ObxUpdateMessageReceiver::sendModuleParentVersion, finish,
            &FinishPage::onSendModulParentVersion);
    if (newFeatureDialog)
        connect(receiver, &ObxUpdateMessageReceiver::sendModuleParentVersion, newFeatureDialog,
                &NewFeatureDialog::onSendFEVersion);
}

void ObxUpdateWizard::on_about_to_exit()
{
    // The module releases the catalogue right after this: nothing may use it.
    shuttingDown = true;
    if (receiver)
        receiver->unsubscribe();
}

int ObxUpdateWizard::obxForUpdate()
{
    int n = 0;
    // Counts the selected rows in the shared server's display list; zero makes the update gate
    // skip straight to the finish page.
    for (const ObxDisplay *row : ObxModuleServer::Exemplar(ioManager, appDir, backendVersions)->listObxDisplay)
        if (row->selected)
            ++n;
    return n;
}

int ObxUpdateWizard::update_and_exec()
{
    // Clearing updateFinished and restarting shows page 0 each time the assistant is opened.
    updateFinished = false;
    restart();
    return exec();
}

void ObxUpdateWizard::onCloseWizard()
{
    // The shutdown check comes before the server query, so a released exemplar is not used; a
    // finished update also shows no hint.
    if (updateFinished || shuttingDown)
        return;
    if (ObxModuleServer::Exemplar(ioManager, appDir, backendVersions)->allControllersUpToDate(true))
        return;
    // The hint names the About menu for the model compared here and the Tools menu otherwise.
    const bool veloqube = backendVersions && backendVersions->model == QLatin1String("VELOQUBE");
    QMessageBox::information(this, QStringLiteral("Orvena2"),
                             veloqube ? tr("To start the update process later,\nopen the assistant again using "
                                           "the menu\nAbout -> Controller Update")
                                      : tr("To start the update process later,\nopen the assistant again using "
                                           "the menu\nTools -> Controller Update"),
                             QMessageBox::Ok);
}

void ObxUpdateWizard::onCloseApplication()
{
    if (quitHook())
        quitHook()();
    else
        QApplication::quit();
}

void ObxUpdateWizard::onNextOrBackClicked(int id)
{
    // Back is shown by default, but NoBackButtonOnStartPage and NoBackButtonOnLastPage still hide
    // it on pages 0 and 2.
    if (QAbstractButton *b = button(QWizard::BackButton))
        b->setVisible(true);
    QAbstractButton *cancel = button(QWizard::CancelButton);
    // Pages 0 and 1 continue to the gate below, and page 0 clears updateFinished. Page 2 marks the
    // update finished so that closing shows no hint; other ids only adjust buttons.
    switch (id) {
    case 0:
        cancel->setVisible(true);
        updateFinished = false;
        break;
    case 1:
        cancel->setVisible(true);
        break;
    case 2:
        updateFinished = true;
        cancel->setVisible(false);
        return;
    case 3:
        updateFinished = true;
        button(QWizard::BackButton)->setVisible(false);
        cancel->setVisible(false);
        return;
    default:
        cancel->setVisible(true);
        return;
    }
    // The gate runs only on entering page 1; arriving there after a finished update restarts at
    // page 0 instead of updating again.
    if (id != 1)
        return;

    // The update gate.
    if (updateFinished) {
        restart();
        return;
    }
    // With no row selected there is nothing to transfer, so the wizard moves on to the finish
    // page.
    if (obxForUpdate() == 0) {
        next();
        return;
    }
    // By this point is_update_possible has already written the matches to hardwareInfoFilePath;
    // the warning names that file, and the wizard skips to the finish page.
    if (!is_update_possible()) {
        QMessageBox::warning(this, QStringLiteral("Orvena2"),
                             tr("Controller Update to the next version is not possible due to incompatible "
                                "hardware.")
                                 + QStringLiteral("\n\n")
                                 + QStringLiteral("\"%1%2.\"")
                                       .arg(tr("The hardware information is saved to: "), hardwareInfoFilePath)
                                 + QStringLiteral("\n\n") + obxSupportSentence(),
                             QMessageBox::Ok);
        next();
        return;
    }
    QMessageBox confirm;
    confirm.setWindowTitle(QStringLiteral("Orvena2"));
    confirm.setIcon(QMessageBox::Warning);
    confirm.setText(tr("This action will install the new software."));
    confirm.setInformativeText(tr("Do you really want to update?"));
    confirm.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    confirm.setDefaultButton(QMessageBox::No);
    // Answering No returns to page 0; any other result continues with the update.
    if (confirm.exec() == QMessageBox::No) {
        restart();
        return;
    }
    char value[200];
    // A running measurement (status active reads mea) is stopped first. If the stop command fails
    // or its reply differs from the expected text, an event line is sent and the wizard stays on
    // page 1 without updating.
    if (ioManager && ioManager->get_par(value, "status active") == 0 && qstrcmp(value, "mea") == 0) {
        char reply[200] = {0};
        if (ioManager->execute_cmd(reply, "orvena2 tracking stop") != 0 || qstrcmp(reply, "orvena2 ok") != 0) {
            sendEventLine(ioManager, "measurement stop unsuccessful");
            return;
        }
    }
    // A failed read counts as no, so cascadeWolActive is true only when the controller reports
    // exactly yes.
    if (!ioManager || ioManager->get_par(value, "cascade wol_slaves") != 0)
        qstrncpy(value, "no", sizeof value);
    cascadeWolActive = qstrcmp(value, "yes") == 0;
    update->startUpdate();
}

void ObxUpdateWizard::onTimer()
{
    // A main-window message can clear checkOnStart before this timer fires, which stops the
    // automatic opening.
    if (!checkOnStart)
        return;
    setStartId(0);
    update_and_exec();
}

void ObxUpdateWizard::on_timer_show_new_feature()
{
    // The dialog is flagged as started automatically only for this one exec. showAtStart is then
    // cleared, so the destructor saves no SHOW_AT_START attribute and the next start skips What's
    // New unless onSendShowFeature sets it again.
    if (!showAtStart)
        return;
    if (newFeatureDialog) {
        newFeatureDialog->set_trigger_at_start(true);
        newFeatureDialog->update_and_exec();
        newFeatureDialog->set_trigger_at_start(false);
    }
    showAtStart = false;
}

void ObxUpdateWizard::onSendCheckForOldFrontendOrBackend(bool check)
{
    checkOnStart = check;
}

void ObxUpdateWizard::onSendShowFeature()
{
    showAtStart = true;
}

void ObxUpdateWizard::onDisplayMsgNoValidIp()
{
    QMessageBox::warning(this, tr("Warning"),
                         tr("The LUXIRA Controller's network is set to 'DHCP';\n"
                            "as it currently is using the fallback IP address,\n"
                            "there might have been no DHCP server present during booting.\n"
                            "\n"
                            "Caution: Possibly the LUXIRA Controller cannot be connected after the update!\n"
                            "\n"
                            "Please set a valid IP address before updating the LUXIRA Controller.\n"
                            "(Settings -> Controller -> IP address and subnet mask)\n"),
                         QMessageBox::Ok);
}

void ObxUpdateWizard::keyPressEvent(QKeyEvent *event)
{
    // An update in progress cannot be left with Escape.
    if (event->key() == Qt::Key_Escape && currentId() == 1) {
        event->accept();
        return;
    }
    QWizard::keyPressEvent(event);
}

// ---- preferences ----

void ObxUpdateWizard::loadSettings()
{
    PrefsFile::ReadTexts texts;
    texts.openFailed = tr("Error: Loading OBXupdate preferences. File %1 cannot be opened for reading. Using built-in "
                          "values");
    texts.parseFailed = tr("Error: Loading OBXupdate preferences while parsing %1 (Line %2, Column %3) :\n%4. Using "
                           "built-in values");
    texts.wrongRoot = tr("Error: Loading OBXupdate preferences while parsing %1 : The file doesn't look like a valid "
                         "preferences file. Using built-in values");
    QDomDocument doc;
    const PrefsFile::ReadResult result =
        PrefsFile::read(settingsDir + QLatin1Char('/') + QLatin1String(kPreferencesFile), &doc, texts,
                        [this](const QString &text) { sendEvent(text); });
    // A missing file means a first run, so What's New is shown at start. Open, parse and root
    // errors keep the built-in false, and each error text is sent as an event line.
    if (result == PrefsFile::ReadResult::Missing)
        showAtStart = true;
    if (result != PrefsFile::ReadResult::Read)
        return;
    const QDomElement root = doc.documentElement();
    for (QDomNode n = root.firstChild(); !n.isNull(); n = n.nextSibling())
        readSettings(n.toElement());
}

void ObxUpdateWizard::readSettings(const QDomElement &element)
{
    // Only WHATISNEW is read, and a missing attribute reads as false; this matches
    // saveSettingsToXml, which writes the attribute only when true.
    if (element.tagName() == QLatin1String("WHATISNEW"))
        showAtStart = element.attribute(QStringLiteral("SHOW_AT_START"), QStringLiteral("false"))
                      == QLatin1String("true");
}

void ObxUpdateWizard::saveSettingsToXml()
{
    QDomDocument doc;
    QDomElement root = PrefsFile::create(&doc);
    QDomElement whatsNew = doc.createElement(QStringLiteral("WHATISNEW"));
    if (showAtStart)
        whatsNew.setAttribute(QStringLiteral("SHOW_AT_START"), QStringLiteral("true"));
    root.appendChild(whatsNew);

    PrefsFile::WriteTexts texts;
    texts.noDirectory = tr("Error: Writing OBXupdate preferences. Directory %1 doesn't exist and cannot be created");
    texts.openFailed = tr("Error: Writing OBXupdate preferences. File %1 cannot be opened for writing");
    texts.commitFailed = texts.openFailed;
    PrefsFile::write(settingsDir, settingsDir + QLatin1Char('/') + QLatin1String(kPreferencesFile), doc, texts,
                     [this](const QString &text) { sendEvent(text); });
}

// ---- constraints and hardware information ----

void ObxUpdateWizard::read_update_constrain_xml()
{
    // Cleared first, so a missing or unreadable constraint file leaves no constraints and
    // is_update_possible allows the update.
    incompatibleHardwareLines.clear();
    PrefsFile::ReadTexts texts;
    texts.openFailed = tr("Error: Reading OBXupdate constrain. File %1 cannot be opened for reading.");
    texts.parseFailed = tr("Error: Loading OBXupdate constrain while parsing %1 (Line %2, Column %3) :\n%4.");
    texts.wrongRoot = tr("Error: Loading OBXupdate constrain while parsing %1 : The file doesn't look like a valid "
                         "constrain file.");
    QDomDocument doc;
    if (PrefsFile::read(constrainFilePath, &doc, texts, [this](const QString &text) { sendEvent(text); })
        != PrefsFile::ReadResult::Read)
        return;
    const QDomElement root = doc.documentElement();
    for (QDomNode n = root.firstChild(); !n.isNull(); n = n.nextSibling())
        if (n.isElement())
            read_update_constrain_xml_level1(n);
}

void ObxUpdateWizard::read_update_constrain_xml_level1(const QDomNode &element)
{
    const QString tag = element.toElement().tagName();
    // Each child element of a top-level element is passed on together with that top-level tag.
    for (QDomNode n = element.firstChild(); !n.isNull(); n = n.nextSibling())
        if (n.isElement())
            read_update_constrain_xml_level2(n, tag);
}

void ObxUpdateWizard::read_update_constrain_xml_level2(const QDomNode &entry, QString parentTag)
{
    // Only children of TRACKBOX_HARDWARE_SPECIFICATION count, and of those only the five listed
    // tags. Each becomes a lower-case key plus its simplified text, e.g. <CPU_CORES> 4
    // </CPU_CORES> gives cpu_cores 4; other tags are ignored.
    if (parentTag != QLatin1String("TRACKBOX_HARDWARE_SPECIFICATION"))
        return;
    static const struct {
        const char *element;
        const char *pattern;
    } kEntries[] = {{"CPU_NAME", "cpu_name %1"},
                    {"CPU_CORES", "cpu_cores %1"},
                    {"MEMORY_RAM", "memory_ram %1"},
                    {"ETHERNETMAC_LAN", "ethernetmac_lan %1"},
                    {"ETHERNETMAC_CAM", "ethernetmac_cam %1"}};
    const QString name = entry.toElement().tagName();
    for (const auto &e : kEntries)
        if (name == QLatin1String(e.element))
            incompatibleHardwareLines
                << QString::fromLatin1(e.pattern).arg(getXmlNodeText(name, entry).simplified());
}

QString ObxUpdateWizard::getXmlNodeText(QString name, const QDomNode &node)
{
    Q_UNUSED(name);
    const QDomNode child = node.firstChild();
    // Only a text node as first child counts; any other first child or none yields an empty
    // string. The name argument is not used.
    return child.isText() ? child.toText().data() : QString();
}

QString ObxUpdateWizard::translateString(const QString &key)
{
    // Matching ignores case and extra blanks; unknown keys come back unchanged.
    const QString k = key.simplified().toLower();
    if (k == QLatin1String("cpu_name"))
        return tr("CPU name");
    if (k == QLatin1String("cpu_cores"))
        return tr("CPU cores");
    if (k == QLatin1String("memory_ram"))
        return tr("Memory RAM");
    if (k == QLatin1String("ethernetmac_lan"))
        return tr("Ethernet-MAC LAN");
    if (k == QLatin1String("ethernetmac_cam"))
        return tr("Ethernet-MAC CAM");
    return key;
}

QString ObxUpdateWizard::hardwareLine(const QString &raw) const
{
    // Strips every double quote and collapses blanks, e.g. "cpu_cores  4" becomes cpu_cores 4, so
    // controller entries compare with constraint lines.
    return QString(raw).remove(QLatin1Char('"')).simplified();
}

bool ObxUpdateWizard::is_update_possible()
{
    // The update counts as possible when there are no constraints, the protocol is older than 0.17
    // or there is no connection to ask.
    if (incompatibleHardwareLines.isEmpty() || !atLeast017(backendVersions) || !ioManager)
        return true;
    int n = 0;
    // A failed count read means zero entries. The count is bounded to 0..999, and the loop stops
    // at the first entry that cannot be read.
    if (ioManager->get_par_i(&n, "system extra number_of_hardware") != 0)
        n = 0;
    n = qBound(0, n, 999);
    QStringList matches;
    for (int i = 1; i <= n; ++i) {
        char value[200];
        if (ioManager->get_par(value, "system extra hardware h%d", i) != 0)
            break;
        const QString line = hardwareLine(controllerText(value));
        QString match;
        // An exact match is preferred; only if there is none is a case-insensitive match taken,
        // and the constraint's own spelling is recorded either way.
        for (const QString &c : incompatibleHardwareLines)
            if (c == line) {
                match = c;
                break;
            }
        if (match.isNull())
            for (const QString &c : incompatibleHardwareLines)
                if (c.compare(line, Qt::CaseInsensitive) == 0) {
                    match = c;
                    break;
                }
        if (!match.isNull())
            matches << match;
    }
    // Any match writes the report and blocks the update.
    if (matches.isEmpty())
        return true;
    export_hardware_info(matches);
    return false;
}

void ObxUpdateWizard::export_hardware_info(QStringList matches)
{
    // The lines are collected and the file replaced as a whole, so a failure
    // never leaves half a file.
    QSaveFile file(hardwareInfoFilePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QMessageBox::warning(nullptr, QStringLiteral("Orvena2"),
                             tr("You don't have the rights to write to the location: %1\n").arg(hardwareInfoFilePath),
                             QMessageBox::Ok);
        return;
    }
    // hardwareInfo is cleared before and after collecting, so the buffer holds only this report
    // while it is written.
    hardwareInfo.clear();
    collectHardwareInfo(matches);
    file.write(hardwareInfo);
    hardwareInfo.clear();
    // A failed commit leaves the previous file in place and shows the same rights warning.
    if (!file.commit())
        QMessageBox::warning(nullptr, QStringLiteral("Orvena2"),
                             tr("You don't have the rights to write to the location: %1\n").arg(hardwareInfoFilePath),
                             QMessageBox::Ok);
}

void ObxUpdateWizard::collectHardwareInfo(const QStringList &matches)
{
    writeToFile(QStringLiteral("[Hardware info]"));
    // Without protocol 0.17, or with a failed count read (-222 when there is no connection), the
    // report ends after a one-line explanation.
    if (!atLeast017(backendVersions)) {
        writeToFile(QStringLiteral("Version of Controller is too old."));
        writeToFile(QString());
        return;
    }
    int n = 0;
    const int count = ioManager ? ioManager->get_par_i(&n, "system extra number_of_hardware") : -222;
    if (count != 0) {
        writeToFile(QStringLiteral("Number of hardware: Error %1").arg(count));
        writeToFile(QString());
        return;
    }
    n = qBound(0, n, 999);
    // In the table, each translated key is left-justified to 30 characters, then comes | and the
    // value; e.g. cpu_cores 4 becomes CPU cores padded to 30, then | 4. Unlike is_update_possible,
    // a failed entry writes its error code and the loop continues.
    writeToFile(QStringLiteral("Hardware:").leftJustified(30, QLatin1Char(' ')) + QStringLiteral("| Info:"));
    writeToFile(QString(70, QLatin1Char('-')));
    for (int i = 1; i <= n; ++i) {
        char value[200];
        const int r = ioManager->get_par(value, "system extra hardware h%d", i);
        if (r != 0) {
            writeToFile(QStringLiteral("Error %1").arg(r));
            continue;
        }
        const QString item = hardwareLine(controllerText(value));
        const int blank = item.indexOf(QLatin1Char(' '));
        const QString key = blank < 0 ? item : item.left(blank);
        const QString rest = blank < 0 ? QString() : item.mid(blank + 1).simplified();
        writeToFile(translateString(key).leftJustified(30, QLatin1Char(' ')) + QStringLiteral("| ") + rest);
    }
    writeToFile(QString());
    writeToFile(QStringLiteral("The incompatible hardware:"));
    // The matched constraint lines follow the table, in match order.
    for (const QString &m : matches)
        writeToFile(m);
}

void ObxUpdateWizard::writeToFile(const QString &line)
{
    // Appends UTF-8 text and a newline to the buffer; nothing reaches disk until
    // export_hardware_info writes and commits.
    hardwareInfo += line.toUtf8();
    hardwareInfo += '\n';
}
