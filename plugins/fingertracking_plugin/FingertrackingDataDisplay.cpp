/*
 * Shows live finger tracking data in a tree: each hand gets a row with its position and rotation
 * angles, plus child rows with its fingers' positions in either hand or room coordinates. On
 * measurement start it asks the Controller for the hand count, each hand's geometry description
 * and its finger count, and sizes the glove records to match. After that, "gl" lines arriving
 * through set_ascii_data are parsed into those records under dataLock, and a 200 ms tick takes the
 * same lock to redraw. The parser only tries the lock, so when the display is busy a line is
 * dropped rather than waited on. Which hands are expanded and which coordinate system is chosen
 * are loaded from an XML preferences file in the constructor and saved by about_to_exit.
 */
#include "FingertrackingDataDisplay.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QHeaderView>
#include <QMutexLocker>
#include <QTreeWidgetItem>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "BackendVersions.h"
#include "ColumnFit.h"
#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"
#include "PrefsFile.h"
#include "SettingsLink.h"

namespace {

// Prints with two decimals into a fixed buffer and then converts through controllerText; for
// example, -3.5 becomes "-3.50".
QString number2(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%1.2f", v);
    return controllerText(text);
}

// This factor turns the radians from atan2 and asin into the degrees shown in the rx, ry and rz
// columns.
const double kDegrees = 57.29579143313326;   // 180 / 3.141592

} // namespace

// The order matters: preferences are loaded before update_radioButton_hand, so the radio button
// shows the loaded choice. The update timer is connected here but started only when a measurement
// starts. With a null link, nothing is registered and the Controller is never queried.
FingertrackingDataDisplay::FingertrackingDataDisplay(IOManager *link, QWidget *parent, BackendVersions *versions,
                                                     QString module_version)
    : QWidget(parent), link(link), versions(versions)
{
    ui.setupUi(this);
    // Reserving space for kMaxGloveHands up front means a later resize to a bounded hand count
    // never reallocates.
    hands.reserve(kMaxGloveHands);
    lineBuffer[0] = '\0';
    // -1 means no hand information has been read yet; it is reset the same way on every stop.
    number_of_hands = -1;
    // While this is false, the checked-state change below cannot reach on_radioButton_hand_toggled
    // and overwrite hand_coordinates.
    react_to_radio_buttons = false;
    measuring_ = false;
    hand_coordinates = true;
    // The folder depends on the module version, so each version keeps its own preferences.
    preferencesFolder = QDir::homePath() + QStringLiteral("/.BEX/Orvena2/modules/fingertracking/") + module_version
                        + QStringLiteral("/config");
    initHandsExtensions();
    setupTreeViewWidget();
    ui.radioButton_hand->setChecked(true);
    if (link) {
        link->register_request_mea(this);
        registeredMea = true;
    }
    updateTimer.setInterval(200);
    connect(&updateTimer, &QTimer::timeout, this, &FingertrackingDataDisplay::onUpdateDataDisplay);
    loadSettings();
    update_radioButton_hand();
}

// Stops the tick first, then unregisters only the requests still marked as registered, so nothing
// already undone by hideEvent or about_to_exit is unregistered a second time.
FingertrackingDataDisplay::~FingertrackingDataDisplay()
{
    updateTimer.stop();
    if (link && registeredGl)
        link->unregister_request("gl", this);
    if (link && registeredMea)
        link->unregister_request_mea(this);
}

// Clears registeredMea, so the destructor will not unregister the measurement request again; the
// preferences are saved here and never in the destructor.
void FingertrackingDataDisplay::about_to_exit()
{
    if (link && registeredMea) {
        link->unregister_request_mea(this);
        registeredMea = false;
    }
    saveSettings();
}

void FingertrackingDataDisplay::report(const QString &text)
{
    sendEventLine(link, text);
}

// The "gl" lines are requested only while the display is visible, and hideEvent withdraws the
// request; the registeredGl flag stops repeated show events from registering more than once.
void FingertrackingDataDisplay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // In its dock the display may have got other fonts.
    fitColumns();
    if (link && !registeredGl) {
        link->register_request("gl", this);
        registeredGl = true;
    }
}

void FingertrackingDataDisplay::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (link && registeredGl) {
        link->unregister_request("gl", this);
        registeredGl = false;
    }
}

// Resets every slot to its defaults: no fingers, no row, no geometry and collapsed.
void FingertrackingDataDisplay::initHandsExtensions()
{
    for (hand_extension_type &e : extensions)
        e = hand_extension_type();
}

// Nine columns, the last one untitled; the hand ID and geometry columns start 100 wide and the six
// value columns start 80 wide.
void FingertrackingDataDisplay::setupTreeViewWidget()
{
    QTreeWidget *t = ui.treeWidget;
    t->clear();
    t->setColumnCount(9);
    t->setHeaderLabels({"hand ID", "hand geometry", "x [mm]", "y [mm]", "z [mm]", "rx [deg]", "ry [deg]", "rz [deg]", ""});
    for (int c = 0; c < 9; ++c)
        t->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    t->setColumnWidth(0, 100);
    t->setColumnWidth(1, 100);
    for (int c = 2; c <= 7; ++c)
        t->setColumnWidth(c, 80);
    // The tree's style sheet comes first, as it sets the header's font.
    t->setStyleSheet(QStringLiteral("QTreeWidget::item{height: 20px;}"));
    fitColumns();
}

// Widens the columns where a title or the widest value needs it: the
// right-aligned titles must not run into each other.
void FingertrackingDataDisplay::fitColumns()
{
    QTreeWidget *t = ui.treeWidget;
    QHeaderView *h = t->header();
    // Column 0 must fit both the widest hand label and the finger names of the child rows.
    columnfit::fit(t, h, 0, h->sectionSize(0), {"H40", "thumb", "index", "middle", "ring", "small"});
    columnfit::fit(t, h, 1, h->sectionSize(1));
    for (int c = 2; c <= 7; ++c)
        columnfit::fit(t, h, c, h->sectionSize(c), {c <= 4 ? columnfit::widestCoordinate() : columnfit::widestAngle()});
}

// Sets the radio button from hand_coordinates with the slot guard off, so this programmatic check
// is not taken for an operator choice, and turns the guard back on afterwards.
void FingertrackingDataDisplay::update_radioButton_hand()
{
    react_to_radio_buttons = false;
    (hand_coordinates ? ui.radioButton_hand : ui.radioButton_room)->setChecked(true);
    react_to_radio_buttons = true;
}

// ---- measurement start and stop ----

void FingertrackingDataDisplay::set_mea_started()
{
    // The start work runs 1 ms later from this object's event loop rather than inside the caller.
    QTimer::singleShot(1, this, &FingertrackingDataDisplay::set_mea_started_deferred);
}

// The order is needed: updateInfosFromObx sets number_of_hands first, initHands then resizes the
// records under dataLock so the parser never sees the vector change size, and only after that does
// the tick start.
void FingertrackingDataDisplay::set_mea_started_deferred()
{
    measuring_ = true;
    activateOutputGlIfNeeded();
    updateInfosFromObx();
    {
        QMutexLocker lock(&dataLock);
        initHands();
    }
    updateTimer.start();
}

// The timer is stopped before the tree is cleared, so no tick can draw into rows that have just
// been deleted.
void FingertrackingDataDisplay::set_mea_stopped()
{
    updateTimer.stop();
    number_of_hands = -1;
    ui.treeWidget->clear();
    // The rows went with the tree; a hand keeps only its expanded flag until
    // the next start builds them again.
    for (hand_extension_type &e : extensions)
        e.row_item = nullptr;
    measuring_ = false;
}

// Acts only when settingslink::protocolAtLeast(versions, 0, 17) holds and finger tracking is
// reported as available. If the current state cannot be read, it gives up without a message; it
// writes only when the output is not already "yes", and only a failed write is reported.
void FingertrackingDataDisplay::activateOutputGlIfNeeded()
{
    if (!link || !settingslink::protocolAtLeast(versions, 0, 17))
        return;
    char value[IOManager::kReplySize];
    if (!link->get_par_is_yes("fingertracking available"))
        return;
    if (link->get_par(value, "output active chmon gl") != 0)
        return;
    if (std::strcmp(value, "yes") == 0)
        return;
    if (link->set_par("output active chmon gl yes") != 0)
        report(QStringLiteral("Error: Unable to activate type gl"));
}

// A hand counts as having a usable geometry only if four checks pass: the body has a geometry
// other than "none", that geometry is available, it is available for this body, and its
// description can be read.
void FingertrackingDataDisplay::updateInfosFromObx()
{
    if (!link)
        return;
    int n = 0;
    if (link->get_par_i(&n, "fingertracking number_of_hands") != 0) {
        report(QStringLiteral("Error ln267: Unable to get number of hands"));
        n = 0;
    }
    // A negative count means none; the display holds at most 40 hands.
    number_of_hands = qBound(0, n, kMaxGloveHands);
    geometryTexts.clear();
    char value[IOManager::kReplySize];
    // Hand i is body i+1, written as two digits, so hand 0 asks about b01.
    for (int i = 0; i < number_of_hands; ++i) {
        const int b = i + 1;
        hand_extension_type &ext = extensions[i];
        QString text;
        bool ok = false;
        char geometry[IOManager::kReplySize] = "";
        if (link->get_par(geometry, "fingertracking hand_geometry_of_body b%2.2d", b) != 0) {
            report(QStringLiteral("Error ln279: Unable to get hand geometry of body %1").arg(b));
        } else if (std::strcmp(geometry, "none") != 0) {
            if (link->get_par(value, "fingertracking hand_geometry_available %s", geometry) != 0)
                report(QStringLiteral("Error ln360: Unable to get availibility of hand geometry %1").arg(controllerText(geometry)));
            else if (std::strcmp(value, "yes") == 0) {
                if (link->get_par(value, "fingertracking hand_geometry_for_body_available b%2.2d %s", b, geometry) != 0)
                    report(QStringLiteral("Error ln496: Unable to get hand geometry %1 for body %2 available")
                               .arg(controllerText(geometry))
                               .arg(b));
                else
                    ok = std::strcmp(value, "yes") == 0;
            }
        }
        if (!ok) {
            ext.has_geometry = false;
            // An empty text still takes a slot, so geometryTexts stays indexed by hand and
            // addHandToTree reads it by the same index.
            geometryTexts.append(QString());
            continue;
        }
        if (link->get_par(value, "fingertracking hand_geometry_desc %s", geometry) == 0) {
            text = controllerText(value).remove(QLatin1Char('"'));
            ext.has_geometry = true;
        } else {
            report(QStringLiteral("Error ln290: Unable to get description of geometry %1").arg(controllerText(geometry)));
            // When the description can't be read, the geometry name is shown instead, but
            // has_geometry stays false, so the row never gets values.
            text = controllerText(geometry);
            ext.has_geometry = false;
        }
        ext.finger_count = 0;
        // Cleared first so that a failed query cannot leave a "yes" from an earlier query in
        // value.
        value[0] = '\0';
        if (link->get_par(value, "fingertracking simulate_5finger %s", geometry) != 0)
            report(QStringLiteral("Error ln367: Unable to get info simualte 5 finger of geometry %1").arg(controllerText(geometry)));
        if (std::strcmp(value, "yes") == 0) {
            ext.finger_count = 5;
        } else {
            int counts[5] = {0, 0, 0, 0, 0};
            // Without simulation, a finger counts only if it has at least one marker; for example,
            // marker counts {3, 2, 0, 0, 2} give 3 fingers.
            if (link->get_par_ii(counts, 5, "fingertracking number_of_finger_marker %s", geometry) == 0)
                for (int c : counts)
                    ext.finger_count += c > 0 ? 1 : 0;
        }
        geometryTexts.append(text);
    }
}

// A negative count gives no records. Each glove gets its index as its identifier, and
// updateBackOfTheHandIsTracked later asks about body id + 1.
void FingertrackingDataDisplay::initHands()
{
    hands.resize(static_cast<size_t>(qMax(0, number_of_hands)));
    for (size_t i = 0; i < hands.size(); ++i)
        init_glove(&hands[i], static_cast<int>(i));
}

// ---- lines from the dispatch thread ----

int FingertrackingDataDisplay::set_ascii_data(const char *key, const char *line)
{
    // Never wait for the GUI: a busy lock drops the line.
    if (!dataLock.tryLock())
        return 0;
    if (!key || std::strcmp(key, "gl") != 0 || !line) {
        dataLock.unlock();
        return 0;
    }
    // A line of length kGlLineBuffer or more would leave no room for the terminator, so it is
    // refused with -1 instead of being cut short.
    const size_t length = std::strlen(line);
    if (length >= static_cast<size_t>(kGlLineBuffer)) {
        dataLock.unlock();
        return -1;
    }
    // The parser takes a writable char pointer, so it works on this copy, terminator included, and
    // never on the caller's line.
    std::memcpy(lineBuffer, line, length + 1);
    const int result = parseGl(lineBuffer);
    dataLock.unlock();
    return result;
}

int FingertrackingDataDisplay::parseGl(char *line)
{
    // With no hands the count passed is 0, so the parser has no records to write into.
    return parse_gl_line(line, hands.data(), static_cast<int>(hands.size()));
}

// ---- the tick ----

void FingertrackingDataDisplay::onUpdateDataDisplay()
{
    // The lock is held for the whole redraw, so lines arriving meanwhile are dropped rather than
    // changing the records halfway through a draw.
    QMutexLocker lock(&dataLock);
    updateBackOfTheHandIsTracked();
    updateDisplay();
}

void FingertrackingDataDisplay::updateBackOfTheHandIsTracked()
{
    // Acts only when settingslink::protocolAtLeast(versions, 1, 7) holds. Hands with quality of at
    // least 1 are skipped, because those are drawn green with their full pose anyway.
    if (!link || !settingslink::protocolAtLeast(versions, 1, 7))
        return;
    for (bex_glove_type &h : hands) {
        if (h.quality >= 1.0)
            continue;
        bool tracked = false;
        // True only when the query succeeds and answers yes; any failure leaves the hand marked as
        // not tracked, which shows red rather than yellow.
        h.back_of_hand_tracked = link->get_par_yn(&tracked, "fingertracking hand_tracked b%2.2d", h.id + 1) == 0 && tracked;
    }
}

// For example, rot[6] = 0.5 gives ry = asin(0.5) × kDegrees = 30 degrees.
void FingertrackingDataDisplay::displayAngles(const float rot[9], float *rx, float *ry, float *rz)
{
    *rx = static_cast<float>(-kDegrees * std::atan2(rot[7], rot[8]));
    *ry = static_cast<float>(kDegrees * std::asin(rot[6]));
    *rz = static_cast<float>(-kDegrees * std::atan2(rot[3], rot[0]));
}

// The rows are rebuilt when the tree's top-level count differs from number_of_hands. When that
// count is 0 or less (stopped, or no hands), nothing is drawn. On a rebuild each hand's saved
// expansion is restored, and hands with a geometry show "-" until their first values arrive.
void FingertrackingDataDisplay::updateDisplay()
{
    QTreeWidget *t = ui.treeWidget;
    // The loop is bounded by whichever is smaller, so it never indexes hands beyond what initHands
    // built.
    const int n = qMin(number_of_hands, static_cast<int>(hands.size()));
    if (t->topLevelItemCount() != number_of_hands) {
        if (number_of_hands <= 0)
            return;
        for (int i = 0; i < number_of_hands; ++i) {
            addHandToTree(i);
            if (extensions[i].expanded)
                extensions[i].row_item->setExpanded(true);
            if (extensions[i].has_geometry)
                drawInitChars(i);
        }
    }
    for (int i = 0; i < n; ++i) {
        hand_extension_type &ext = extensions[i];
        const bex_glove_type &h = hands[static_cast<size_t>(i)];
        QTreeWidgetItem *row = ext.row_item;
        if (!row)
            continue;
        if (!ext.has_geometry) {
            row->setBackground(0, QBrush(QApplication::palette().color(QPalette::Base)));
            continue;
        }
        // Green shows position, angles and fingers. Otherwise the row turns yellow when just the
        // back of the hand is tracked and red when it is not, and the last values drawn stay in
        // place.
        if (h.quality >= 1.0) {
            row->setBackground(0, QBrush(Qt::green));
            for (int c = 0; c < 3; ++c)
                row->setText(2 + c, number2(h.pos[c]));
            float a[3];
            displayAngles(h.rot, &a[0], &a[1], &a[2]);
            for (int c = 0; c < 3; ++c)
                row->setText(5 + c, number2(a[c]));
            updateFingervalues(i);
        } else {
            row->setBackground(0, QBrush(h.back_of_hand_tracked ? Qt::yellow : Qt::red));
        }
    }
}

// Labels the row H1 for index 0. QStringList::value returns an empty string past the end, so a
// missing text gives an empty geometry cell and no finger rows.
void FingertrackingDataDisplay::addHandToTree(int i)
{
    auto *row = new QTreeWidgetItem(ui.treeWidget);
    row->setText(0, QStringLiteral("H%1").arg(i + 1));
    row->setText(1, geometryTexts.value(i));
    for (int c = 0; c < 8; ++c)
        row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    extensions[i].row_item = row;
    if (!geometryTexts.value(i).isEmpty() && extensions[i].finger_count > 0)
        for (int k = 1; k <= extensions[i].finger_count; ++k)
            addFingerToHand(k, row);
}

void FingertrackingDataDisplay::addFingerToHand(int k, QTreeWidgetItem *row)
{
    static const char *const names[] = {"thumb", "index", "middle", "ring", "small"};
    auto *finger = new QTreeWidgetItem(row);
    // Finger numbers 1 to 5 map to their names, and any other number gets a blank label.
    finger->setText(0, k >= 1 && k <= 5 ? QString::fromLatin1(names[k - 1]) : QString());
    for (int c = 0; c < 8; ++c)
        finger->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

void FingertrackingDataDisplay::drawInitChars(int i)
{
    for (int c = 2; c <= 7; ++c)
        extensions[i].row_item->setText(c, QStringLiteral("-"));
}

// Child d of the hand row is finger d, up to kMaxGloveFingers. In room coordinates a finger
// becomes rot·f + pos, with rot[0..2], rot[3..5] and rot[6..8] as the columns; for example, the
// identity rotation with pos (100, 0, 0) and f (10, 20, 30) gives (110, 20, 30).
void FingertrackingDataDisplay::updateFingervalues(int i)
{
    const hand_extension_type &ext = extensions[i];
    const bex_glove_type &h = hands[static_cast<size_t>(i)];
    for (int d = 0; d < ext.finger_count && d < kMaxGloveFingers; ++d) {
        QTreeWidgetItem *row = ext.row_item ? ext.row_item->child(d) : nullptr;
        if (!row)
            continue;
        const float *f = h.finger[d].pos;
        const float *b = h.rot;
        double v[3];
        if (hand_coordinates) {
            v[0] = f[0];
            v[1] = f[1];
            v[2] = f[2];
        } else {
            v[0] = double(b[0]) * f[0] + double(b[3]) * f[1] + double(b[6]) * f[2] + h.pos[0];
            v[1] = double(b[1]) * f[0] + double(b[4]) * f[1] + double(b[7]) * f[2] + h.pos[1];
            v[2] = double(b[2]) * f[0] + double(b[5]) * f[1] + double(b[8]) * f[2] + h.pos[2];
        }
        for (int c = 0; c < 3; ++c)
            row->setText(2 + c, number2(v[c]));
    }
}

// Redraws only expanded hands with a geometry whose row has already shown values, so hands never
// tracked keep their "-" placeholders.
void FingertrackingDataDisplay::repaintFingerValues()
{
    QMutexLocker lock(&dataLock);
    const int n = qMin(number_of_hands, static_cast<int>(hands.size()));
    for (int i = 0; i < n; ++i) {
        const hand_extension_type &ext = extensions[i];
        if (ext.expanded && ext.has_geometry && ext.row_item && ext.row_item->text(2) != QLatin1String("-"))
            updateFingervalues(i);
    }
}

void FingertrackingDataDisplay::on_radioButton_hand_toggled(bool checked)
{
    if (!react_to_radio_buttons)
        return;
    hand_coordinates = checked;
    // Redraws at once rather than on the next tick, but only while measuring, because the tree has
    // no rows otherwise.
    if (measuring_)
        repaintFingerValues();
}

// Matches the item by pointer, and a slot with no row never matches, so the item of a finger row
// changes nothing.
void FingertrackingDataDisplay::setExpanded(QTreeWidgetItem *item, bool expanded)
{
    for (hand_extension_type &e : extensions)
        if (e.row_item && e.row_item == item)
            e.expanded = expanded;
}

void FingertrackingDataDisplay::on_treeWidget_itemExpanded(QTreeWidgetItem *item)
{
    setExpanded(item, true);
}

void FingertrackingDataDisplay::on_treeWidget_itemCollapsed(QTreeWidgetItem *item)
{
    setExpanded(item, false);
}

// ---- preferences ----

QString FingertrackingDataDisplay::preferencesFile() const
{
    return preferencesFolder + QStringLiteral("/fingertracking-preferences.xml");
}

// Defaults are set first (all collapsed, hand coordinates), so a missing or unreadable file leaves
// the built-in values; any read result other than Read stops here after the error has been
// reported.
void FingertrackingDataDisplay::loadSettings()
{
    for (hand_extension_type &e : extensions)
        e.expanded = false;
    hand_coordinates = true;
    PrefsFile::ReadTexts texts;
    texts.openFailed = QStringLiteral("Error ln367: Loading Fingertracking preferences. File %1 cannot be opened for "
                                      "reading. Using built-in values");
    texts.parseFailed = QStringLiteral("Error ln367: Loading Fingertracking preferences while parsing %1 (Line %2, "
                                       "Column %3) :\n%4. Using built-in values");
    texts.wrongRoot = QStringLiteral("Error ln367: Loading Fingertracking preferences Error while parsing %1 : The file "
                                     "doesn't look like a valid preferences file. Using built-in values");
    QDomDocument doc;
    if (PrefsFile::read(preferencesFile(), &doc, texts, [this](const QString &text) { report(text); })
        != PrefsFile::ReadResult::Read)
        return;
    const QDomElement root = doc.documentElement();
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling())
        if (node.isElement())
            readSettings(node.toElement());
}

// If ROOM is missing, hand coordinates are used, and only the exact text "false" keeps them. If
// EXPANDED is missing, the hand counts as expanded, and only "true" expands it. Tags that match
// neither pattern are ignored.
void FingertrackingDataDisplay::readSettings(const QDomElement &element)
{
    const QString name = element.tagName();
    if (name == QLatin1String("COORDINATE_SYSTEM")) {
        hand_coordinates = element.attribute(QStringLiteral("ROOM"), QStringLiteral("false")) == QLatin1String("false");
        return;
    }
    for (int i = 0; i < kMaxGloveHands; ++i) {
        if (name == QStringLiteral("TREE_ITEM_%1").arg(i)) {
            extensions[i].expanded = element.attribute(QStringLiteral("EXPANDED"), QStringLiteral("true")) == QLatin1String("true");
            return;
        }
    }
}

void FingertrackingDataDisplay::saveSettings()
{
    QDomDocument doc;
    QDomElement root = PrefsFile::create(&doc);
    QDomElement coords = doc.createElement(QStringLiteral("COORDINATE_SYSTEM"));
    coords.setAttribute(QStringLiteral("ROOM"), hand_coordinates ? QStringLiteral("false") : QStringLiteral("true"));
    root.appendChild(coords);
    // Every slot up to kMaxGloveHands is written whether or not it is in use, which keeps the
    // expansion of hands not present in this measurement.
    for (int i = 0; i < kMaxGloveHands; ++i) {
        QDomElement item = doc.createElement(QStringLiteral("TREE_ITEM_%1").arg(i));
        item.setAttribute(QStringLiteral("EXPANDED"), extensions[i].expanded ? QStringLiteral("true") : QStringLiteral("false"));
        root.appendChild(item);
    }
    PrefsFile::WriteTexts texts;
    texts.noDirectory = QStringLiteral("Error ln367: Writing Fingertracking preferences. Directory %1 doesn't exist and "
                                       "cannot be created");
    texts.openFailed =
        QStringLiteral("Error ln367: Writing Fingertracking preferences. File %1 cannot be opened for writing");
    texts.commitFailed = texts.openFailed;
    PrefsFile::write(preferencesFolder, preferencesFile(), doc, texts, [this](const QString &text) { report(text); });
}
