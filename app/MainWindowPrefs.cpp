// The main window's preferences file "current-preferences.xml" and the
// window layout file "orvena.layout".

#include "MainWindow.h"

#include <QDir>
#include <QDockWidget>
#include <QDomDocument>
#include <QFile>
#include <QMessageBox>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <algorithm>
#include <climits>

#include "BackendVersions.h"
#include "IOManager.h"
#include "LayoutFile.h"
#include "PrefsFile.h"
#include "ScreenFit.h"

namespace {
// Timestamp format of UPDATE_DATE, shared by reading and writing so a saved date parses back.
const char kDateFormat[] = "yyyy-MM-ddThh:mm:ss";
// External command timeout in microseconds: 2,000,000 µs, written to the file as 2000 ms.
const int kDefaultTimeoutUs = 2000000;

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// The document as text with an indentation of 4. The DOM keeps attributes
// in no particular order; the file names them in a fixed one, so that the
// same settings always give the same bytes.
void writeNode(QXmlStreamWriter &w, const QDomNode &node)
{
    if (node.isProcessingInstruction())
        return; // the declaration is written by writeStartDocument
    if (node.isComment()) {
        w.writeComment(node.toComment().data());
        return;
    }
    if (node.isText()) {
        w.writeCharacters(node.toText().data());
        return;
    }
    // Other node kinds, such as CDATA sections, are dropped.
    if (!node.isElement())
        return;
    const QDomElement e = node.toElement();
    const QDomNamedNodeMap attrs = e.attributes();
    // Known attributes come in this order. Any other attribute gets index 4, after them, and ties
    // break alphabetically. For example, MAC, HOSTNAME, IP and ZONE become IP, HOSTNAME, MAC,
    // ZONE.
    static const QStringList order = {QStringLiteral("IP"), QStringLiteral("HOSTNAME"),
                                      QStringLiteral("MAC"), QStringLiteral("UPDATE_DATE")};
    QStringList names;
    for (int i = 0; i < attrs.count(); ++i)
        names << attrs.item(i).nodeName();
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int ia = order.indexOf(a) < 0 ? order.size() : order.indexOf(a);
        const int ib = order.indexOf(b) < 0 ? order.size() : order.indexOf(b);
        return ia != ib ? ia < ib : a < b;
    });

    const QDomNode first = e.firstChild();
    // True when the element's only child is a text node, as in <NAME>x</NAME>.
    const bool textOnly = !first.isNull() && first.isText() && first.nextSibling().isNull();
    if (textOnly) {
        w.writeStartElement(e.tagName());
        for (const QString &n : names)
            w.writeAttribute(n, e.attribute(n));
        w.writeCharacters(first.toText().data());
        w.writeEndElement();
        return;
    }
    // With no children the element is written as <TAG .../>, which needs no end call, hence the
    // early return after the attributes.
    if (first.isNull())
        w.writeEmptyElement(e.tagName());
    else
        w.writeStartElement(e.tagName());
    for (const QString &n : names)
        w.writeAttribute(n, e.attribute(n));
    if (first.isNull())
        return;
    for (QDomNode c = first; !c.isNull(); c = c.nextSibling())
        writeNode(w, c);
    w.writeEndElement();
}

// Serialises the whole document as UTF-8 with a version 1.0 declaration and 4-space indentation.
// writeNode skips the document's own declaration, so it appears once.
QByteArray preferencesText(const QDomDocument &doc)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(4);
    w.setCodec("UTF-8");
    w.writeStartDocument(QStringLiteral("1.0"));
    for (QDomNode n = doc.firstChild(); !n.isNull(); n = n.nextSibling())
        writeNode(w, n);
    w.writeEndDocument();
    return out;
}
}

QString MainWindow::layoutFile() const
{
    // The operator's own layout, saved on exit and preferred when loading.
    return layoutDir + QStringLiteral("/orvena.layout");
}

QString MainWindow::shippedLayoutFile() const
{
    // Layout shipped beside the application, used for defaults and when the operator has no layout
    // of their own.
    return appDir + QStringLiteral("/orvena.layout");
}

void MainWindow::preferencesWarning(const QString &text)
{
    // On the "-host" path the stored preferences are only taken over when
    // they are usable; that path shows no box.
    if (m_readPrefsOnHostPath)
        return;
    QMessageBox::warning(this, tr("Error loading preferences"), text, QMessageBox::Ok);
}

void MainWindow::loadXMLSettings()
{
    // Only the trackbox fields are reset; the others keep their current values when the file lacks
    // them. A missing or unreadable file leaves the trackbox fields empty with selection 1, which
    // is written back as specific_obx.
    lastTrackboxIp.clear();
    lastTrackboxHostname.clear();
    lastTrackboxMac.clear();
    fixHostnameOrIp.clear();
    fixSubnet.clear();
    trackboxSelection = 1;

    QString path = prefsFile;
    // Falls back to the default preferences in the application's config folder; the warning names
    // only that default path.
    if (!QFile::exists(path)) {
        path = appDir + QStringLiteral("/config/default-preferences.xml");
        if (!QFile::exists(path)) {
            preferencesWarning(
                tr("Files not found :\n %1\n\nUsing built-in values.").arg(path));
            return;
        }
    }

    PrefsFile::ReadTexts texts;
    texts.openFailed = tr("File %1 cannot be opened for reading.\nUsing built-in values.");
    texts.emptyFile = tr("Error while parsing %1:\nThe file doesn't look like a valid "
                         "preferences file.\nUsing built-in values.");
    texts.parseFailed = tr("Error while parsing %1 (Line %2, Column %3) :\n%4.\nUsing built-in values.");
    texts.wrongRoot = tr("Error while parsing %1 :\nThe file doesn't look like a valid "
                         "preferences file.\nUsing built-in values.");
    QDomDocument doc;
    // Any result other than Read stops here, leaving the values set above; messages go through
    // preferencesWarning.
    if (PrefsFile::read(path, &doc, texts, [this](const QString &text) { preferencesWarning(text); })
        != PrefsFile::ReadResult::Read)
        return;
    const QDomElement root = doc.documentElement();
    // Each element under the root is a group; text and comments between groups are skipped.
    for (QDomNode n = root.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isElement())
            readXmlLevel1(n);
    }
}

void MainWindow::readXmlLevel1(const QDomNode &node)
{
    const QDomElement e = node.toElement();
    const QString tag = e.tagName();
    // Absent attributes leave the values cleared by loadXMLSettings.
    if (tag == QLatin1String("LAST_TRACKBOX")) {
        if (e.hasAttribute(QStringLiteral("IP")))
            lastTrackboxIp = e.attribute(QStringLiteral("IP"));
        if (e.hasAttribute(QStringLiteral("HOSTNAME")))
            lastTrackboxHostname = e.attribute(QStringLiteral("HOSTNAME"));
        if (e.hasAttribute(QStringLiteral("MAC")))
            lastTrackboxMac = e.attribute(QStringLiteral("MAC"));
        return;
    }
    if (tag == QLatin1String("LAST_FRONTEND_UPDATE")) {
        const QString date = e.attribute(QStringLiteral("UPDATE_DATE"));
        // A date in another format gives an invalid QDateTime, which createXmlTree replaces with
        // the current time on the next save.
        if (!date.isEmpty())
            lastFrontendUpdate = QDateTime::fromString(date, QLatin1String(kDateFormat));
        return;
    }
    // Any other group passes its child elements on with the group's tag, so each setting is
    // matched by group and name together.
    for (QDomNode n = node.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isElement())
            readXmlLevel2(n, tag);
    }
}

void MainWindow::readXmlLevel2(const QDomNode &node, QString parentName)
{
    const QString tag = node.toElement().tagName();
    const QString text = getXmlNodeText(tag, node);
    // Matches a setting by its group and element name; the same element name in another group is
    // not taken.
    auto is = [&](const char *parent, const char *element) {
        return parentName == QLatin1String(parent) && tag == QLatin1String(element);
    };

    if (is("TRACKBOX_SELECTION", "FIX_HOSTNAME_OR_IP")) {
        fixHostnameOrIp = text;
    } else if (is("TRACKBOX_SELECTION", "FIX_SUBNET")) {
        fixSubnet = text;
    } else if (is("TRACKBOX_SELECTION", "NET_RANGE")) {
        // Only specific_obx selects 1. scan, empty text or any other value gives 0, unlike a
        // missing element, which keeps the 1 set by loadXMLSettings.
        trackboxSelection = text == QLatin1String("specific_obx") ? 1 : 0;
    } else if (is("TRACKBOX_SELECTION", "CASCADED_SYSTEM")) {
        // These flags are true only for the exact text true; anything else, including True or 1,
        // gives false.
        cascadedSystem = text == QLatin1String("true");
    } else if (is("CAMERA_SETTINGS", "SHOW_DYNAMIC_REFLEX_SUPPRESSION")) {
        showDynReflexSuppr = text == QLatin1String("true");
    } else if (is("MENUE", "SHOW_SERVICE")) {
        showService = text == QLatin1String("true");
    } else if (is("LOG_FILE", "ENABLED")) {
        logFileEnabled = text == QLatin1String("true");
    } else if (is("LOG_FILE", "NAME")) {
        logFileName = text;
    } else if (is("LOG_FILE", "RESPONSE_PREFIX")) {
        logResponsePrefix = text;
    } else if (is("MISC", "NOTIFY_OLD_FRONTEND_OR_BACKEND")) {
        // Here the default is true: only the exact text false turns the notice off.
        notifyOldFrontendOrBackend = text != QLatin1String("false");
    } else if (is("MISC", "EXTERNAL_COMMAND_TIMEOUT_MS")) {
        bool ok = false;
        // Read in milliseconds and stored in microseconds. An invalid or non-positive value gives
        // the 2 s default. Above 2,000,000 ms the result is capped at 2,000,000,000 µs, below
        // INT_MAX (2,147,483,647), so ms * 1000 always fits an int. For example, 1500 gives
        // 1,500,000, 5000000 gives 2,000,000,000, and abc gives 2,000,000.
        const qlonglong ms = text.toLongLong(&ok, 10);
        if (!ok || ms <= 0)
            externalCmdTimeout = kDefaultTimeoutUs;
        else if (ms > 2000000)
            externalCmdTimeout = 2000000000;
        else
            externalCmdTimeout = static_cast<int>(ms * 1000);
    }
    // "ACCESSED_TRACKBOX"/"TRACKBOX" of older files and anything else: ignored.
}

// Returns the text of the first child only when that child is text. An empty element, or one that
// starts with an element or comment, yields an empty string.
QString MainWindow::getXmlNodeText(QString, const QDomNode &node)
{
    const QDomNode first = node.firstChild();
    if (first.isText())
        return first.toText().data();
    return QString();
}

// Appends <name>value</name> under parent, with both nodes created in doc.
void MainWindow::createTextEntry(QString name, QString value, QDomElement &parent,
                                 QDomDocument *doc)
{
    QDomElement e = doc->createElement(name);
    e.appendChild(doc->createTextNode(value));
    parent.appendChild(e);
}

void MainWindow::createXmlTree(QDomDocument *doc)
{
    // The children follow in a fixed order under the root from PrefsFile::create: LAST_TRACKBOX,
    // TRACKBOX_SELECTION, LAST_FRONTEND_UPDATE, CAMERA_SETTINGS and MENUE, then the optional
    // LOG_FILE and MISC.
    QDomElement root = PrefsFile::create(doc);

    QDomElement last = doc->createElement(QStringLiteral("LAST_TRACKBOX"));
    // The attributes are written even when empty, so the element always carries all three.
    last.setAttribute(QStringLiteral("IP"), lastTrackboxIp);
    last.setAttribute(QStringLiteral("HOSTNAME"), lastTrackboxHostname);
    last.setAttribute(QStringLiteral("MAC"), lastTrackboxMac);
    root.appendChild(last);

    QDomElement selection = doc->createElement(QStringLiteral("TRACKBOX_SELECTION"));
    createTextEntry(QStringLiteral("FIX_HOSTNAME_OR_IP"), fixHostnameOrIp, selection, doc);
    createTextEntry(QStringLiteral("FIX_SUBNET"), fixSubnet, selection, doc);
    // Selection 1 is written as specific_obx and any other value as scan, which readXmlLevel2 maps
    // back to 1 and 0.
    createTextEntry(QStringLiteral("NET_RANGE"),
                    trackboxSelection == 1 ? QStringLiteral("specific_obx")
                                           : QStringLiteral("scan"),
                    selection, doc);
    selection.appendChild(
        doc->createComment(QStringLiteral("Posible values for NET_RANGE: scan, specific_obx")));
    createTextEntry(QStringLiteral("CASCADED_SYSTEM"), boolText(cascadedSystem), selection, doc);
    root.appendChild(selection);

    // The first save of a version records when it was first used.
    if (!lastFrontendUpdate.isValid())
        lastFrontendUpdate = QDateTime::currentDateTime();
    // The member is kept once set, so later saves repeat the same date.
    QDomElement update = doc->createElement(QStringLiteral("LAST_FRONTEND_UPDATE"));
    update.setAttribute(QStringLiteral("UPDATE_DATE"),
                        lastFrontendUpdate.toString(QLatin1String(kDateFormat)));
    root.appendChild(update);

    QDomElement camera = doc->createElement(QStringLiteral("CAMERA_SETTINGS"));
    createTextEntry(QStringLiteral("SHOW_DYNAMIC_REFLEX_SUPPRESSION"), boolText(showDynReflexSuppr),
                    camera, doc);
    root.appendChild(camera);

    QDomElement menue = doc->createElement(QStringLiteral("MENUE"));
    createTextEntry(QStringLiteral("SHOW_SERVICE"), boolText(showService), menue, doc);
    root.appendChild(menue);

    // The log group is written only when a file name is set; with an empty name, ENABLED and
    // RESPONSE_PREFIX are not saved either.
    if (!logFileName.isEmpty()) {
        QDomElement log = doc->createElement(QStringLiteral("LOG_FILE"));
        createTextEntry(QStringLiteral("ENABLED"), boolText(logFileEnabled), log, doc);
        createTextEntry(QStringLiteral("NAME"), logFileName, log, doc);
        log.appendChild(doc->createComment(QStringLiteral("File name without path!")));
        createTextEntry(QStringLiteral("RESPONSE_PREFIX"), logResponsePrefix, log, doc);
        root.appendChild(log);
    }

    // MISC holds only values that differ from their defaults, so a default setup writes no MISC
    // group.
    if (!notifyOldFrontendOrBackend || externalCmdTimeout != kDefaultTimeoutUs) {
        QDomElement misc = doc->createElement(QStringLiteral("MISC"));
        if (!notifyOldFrontendOrBackend)
            createTextEntry(QStringLiteral("NOTIFY_OLD_FRONTEND_OR_BACKEND"),
                            QStringLiteral("false"), misc, doc);
        if (externalCmdTimeout != kDefaultTimeoutUs)
            createTextEntry(QStringLiteral("EXTERNAL_COMMAND_TIMEOUT_MS"),
                            QString::number(externalCmdTimeout / 1000), misc, doc);
        root.appendChild(misc);
    }
}

void MainWindow::writeXmlTreeToFile(QDomDocument *doc)
{
    PrefsFile::WriteTexts texts;
    texts.noDirectory = tr("Directory %1 doesn't exist and cannot be created.");
    texts.openFailed = tr("File %1 cannot be opened for writing.");
    // Serialised with preferencesText, so equal settings give equal bytes. Problems are shown as
    // warnings titled Error writing preferences.
    PrefsFile::write(configDir, prefsFile, preferencesText(*doc), texts, [this](const QString &text) {
        QMessageBox::warning(this, tr("Error writing preferences"), text, QMessageBox::Ok);
    });
}

void MainWindow::writeXMLSettings()
{
    QDomDocument doc;
    createXmlTree(&doc);
    writeXmlTreeToFile(&doc);
}

bool MainWindow::getCascadeInfo()
{
    // Before protocol 1.7 the cascade queries are not made and the answer is false.
    if (!(backendVersions->protocol_version >= VersionInfo(1, 7, -1)))
        return false;
    char value[IOManager::kReplySize];
    // Each query returns 0 on success. A failed query, a reply other than exactly yes, or no
    // connected slaves all give false.
    if (commandManager->get_par(value, "cascade available") != 0
        || qstrcmp(value, "yes") != 0)
        return false;
    int slaves = 0;
    if (commandManager->get_par_i(&slaves, "cascade number_of_connected_slaves") != 0)
        return false;
    return slaves > 0;
}

void MainWindow::saveLayout()
{
    const QString path = layoutFile();
    // The folder is created first, since QSaveFile does not create missing directories.
    QDir().mkpath(layoutDir);
    // QSaveFile writes to a temporary file and replaces the layout only on commit, so a failed
    // write leaves the previous layout intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        QMessageBox::warning(this, tr("Error"),
                             tr("Unsuccessful to open %1\n%2").arg(path, file.errorString()),
                             QMessageBox::Ok);
        return;
    }
    QByteArray bytes;
    // Geometry and state go into one file; state version 0 must match the restoreState calls in
    // loadLayout.
    const bool encoded = LayoutFile::encode(saveGeometry(), saveState(0), &bytes);
    if (!encoded || file.write(bytes) != bytes.size() || !file.commit()) {
        QMessageBox::warning(this, tr("Error"),
                             tr("Error writing to %1\n%2").arg(path, file.errorString()),
                             QMessageBox::Ok);
        file.cancelWriting();
        return;
    }
}

// Parameterless form: loads the operator's layout or, failing that, the shipped one.
void MainWindow::loadLayout()
{
    loadLayout(false);
}

void MainWindow::loadLayout(bool bDefault)
{
    QString path = layoutFile();
    // The shipped file is used when defaults are asked for or the operator has no layout yet.
    if (bDefault || !QFile::exists(path)) {
        path = shippedLayoutFile();
        if (!QFile::exists(path)) {
            QMessageBox::warning(this, tr("Error"), QStringLiteral("File %1 not found.").arg(path),
                                 QMessageBox::Ok);
            return;
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(this, tr("Error"),
                             tr("Unsuccessful to open %1\n%2").arg(path, file.errorString()),
                             QMessageBox::Ok);
        return;
    }
    const QByteArray data = file.readAll();
    file.close();

    const QString readError = tr("Error reading %1").arg(path);
    QByteArray geometry;
    QByteArray state;
    // Data that LayoutFile cannot split into geometry and state is refused before the window is
    // touched.
    if (!LayoutFile::decode(data, &geometry, &state)) {
        QMessageBox::warning(this, tr("Error"), readError, QMessageBox::Ok);
        return;
    }
    // A shipped layout whose window geometry cannot be read still places the
    // tool bars and docks, at the default size, without troubling the
    // operator on a first start.
    const bool shipped = (path == shippedLayoutFile());
    // Restoring a state leaves the docks it does not mention as they are. The
    // default arrangement is that of a first start: the other docks close,
    // before the window geometry, which they would otherwise keep from
    // shrinking; unless the state is refused and the window stays as it was.
    QList<QDockWidget *> closed;
    if (bDefault) {
        for (QDockWidget *dock : findChildren<QDockWidget *>()) {
            if (!dock->isHidden()) {
                dock->hide();
                closed << dock;
            }
        }
    }
    auto reopen = [&closed] {
        for (QDockWidget *dock : closed)
            dock->show();
    };
    // The geometry as saved, on the desktop there is now: one saved on a
    // larger screen or on other monitors is fitted to this one, not refused.
    auto restoreWindow = [this, &geometry] {
        return ScreenFit::restoreGeometry(this, geometry, ScreenFit::availableDesktop(this));
    };
    auto defaultSize = [this] {
        // A maximised window keeps its size until it is made normal again.
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        resize(LayoutFile::defaultWindowSize());
    };
    // Geometry and state twice: dock and tool bar sizes settle only once the
    // window is visible.
    bool geometryOk = restoreWindow();
    // Shipped fallback: the window gets the default size and geometry is cleared, so the second
    // pass below calls defaultSize again instead of restoreWindow.
    if (!geometryOk && shipped) {
        defaultSize();
        geometryOk = true;
        geometry.clear();
    }
    show();
    // An operator's geometry that cannot be restored stops here: closed docks are reopened and the
    // state is not applied.
    if (!geometryOk) {
        reopen();
        QMessageBox::warning(this, tr("Error"), readError, QMessageBox::Ok);
        return;
    }
    bool ok = restoreState(state, 0);
    // Replaying the module snapshot first puts docks the layout does not mention where the modules
    // placed them; then the layout is applied over it.
    if (ok && bDefault) {
        // As on a first start: the docks the modules open themselves, where
        // they put them, and the layout over them.
        restoreState(m_moduleDocksAtStart, 0);
        ok = restoreState(state, 0);
    }
    if (!ok)
        reopen();
    // Second pass once visible: the saved geometry and state again, or the default size for a
    // shipped layout without usable geometry. Any failure in either pass ends in one warning.
    if (ok && !geometry.isEmpty())
        ok = restoreWindow() && restoreState(state, 0);
    else if (ok)
        defaultSize();
    if (!ok)
        QMessageBox::warning(this, tr("Error"), readError, QMessageBox::Ok);
}

void MainWindow::apply_default_layout()
{
    // Reached from Display > Set to default. It closes extra docks and rebuilds the first-start
    // arrangement from the shipped layout.
    loadLayout(true);
}
