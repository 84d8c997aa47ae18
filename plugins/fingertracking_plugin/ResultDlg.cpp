/*
 * Shows what a finished hand calibration measured and, on OK, stores it on the Controller as a
 * hand geometry. The caller fills the public id, name, thimble-set and simulate fields, then calls
 * exec(), which rebuilds the label and the finger tree from Controller queries before the modal
 * loop starts. OK creates an id when none was given and deletes a geometry that already has this
 * id. It then accepts the new calibration under that id, sets its description and the optional
 * five-finger simulation, and assigns it to the first hand that can take it. Column widths follow
 * resizes of both the dialog and the tree.
 */
#include "ResultDlg.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidgetItem>

#include <cstdio>
#include <cstring>

#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"
#include "ap_time.h"

namespace {

// Fixed notation with one decimal, so 12.345 shows as "12.3" and 17 as "17.0".
QString number1(double v)
{
    return QString::number(v, 'f', 1);
}

} // namespace

// The event filter routes the tree's own resize events to eventFilter(). The character fields
// start as empty C strings, so an exec() without caller data shows an empty name, and OK generates
// a fresh id.
ResultDlg::ResultDlg(IOManager *link, QWidget *parent, int numberOfHands)
    : QDialog(parent), simulate5Finger(false), ioManager(link), numberOfHands(numberOfHands)
{
    setupUi(this);
    treeWidget->installEventFilter(this);
    handGeometryId[0] = '\0';
    handGeometryName[0] = '\0';
    thimbleSetId[0] = '\0';
}

// Both values are written in hex, so seconds 255 and microseconds 16 give "ff-10". The 64-byte
// buffer holds two 64-bit hex numbers and the dash.
QByteArray ResultDlg::newGeometryId(long seconds, long microseconds)
{
    char id[64];
    std::snprintf(id, sizeof id, "%lx-%lx", static_cast<unsigned long>(seconds),
                  static_cast<unsigned long>(microseconds));
    return QByteArray(id);
}

void ResultDlg::report(const QString &text)
{
    sendEventLine(ioManager, text);
}

// The label and tree are rebuilt on every call, so the public fields must be set before exec() and
// a repeated exec() shows current Controller data.
int ResultDlg::exec()
{
    label_geo->setText(controllerText(handGeometryName));
    setupTreeWidget();
    updateTreeWidget();
    return QDialog::exec();
}

void ResultDlg::setupTreeWidget()
{
    // Clearing first keeps a repeated exec() from stacking a second set of finger rows.
    treeWidget->clear();
    treeWidget->setColumnCount(3);
    treeWidget->setHeaderLabels({tr("Finger"), tr("Length [mm]"), tr("Diameter [mm]")});
    treeWidget->header()->setDefaultAlignment(Qt::AlignCenter);
    setTreeWidgetColumnWidth();
}

// Finger k (1..5) maps to fingers[k-1] and to the Controller word "f<k>". A finger whose thimble
// set has fewer than one marker gets no row. If the marker query fails, all counts are zeroed, so
// the tree stays empty. A failed length or radius query only shows zeros for that finger.
void ResultDlg::updateTreeWidget()
{
    static const char *const fingers[5] = {"thumb", "index finger", "middle finger", "ring finger", "small finger"};
    int counts[5] = {0, 0, 0, 0, 0};
    if (ioManager->get_par_ii(counts, 5, "fingertracking number_of_thimble_set_marker %s", thimbleSetId) != 0) {
        report(QStringLiteral("Error ln45: Unable to get marker of thimble set %1").arg(controllerText(thimbleSetId)));
        std::memset(counts, 0, sizeof counts);
    }
    for (int k = 1; k <= 5; ++k) {
        if (counts[k - 1] < 1)
            continue;
        double lengths[3] = {0, 0, 0};
        if (ioManager->get_par_dd(lengths, 3, "fingertracking new_length_of_phalanges f%d", k) != 0) {
            report(QStringLiteral("Error ln56: Unable to get phalanx lenghts of finger f%1").arg(k));
            lengths[0] = lengths[1] = lengths[2] = 0;
        }
        double radius = 0;
        if (ioManager->get_par_d(&radius, "fingertracking new_collision_radius f%d", k) != 0) {
            report(QStringLiteral("Error ln61: Unable to get diameter of finger f%1").arg(k));
            radius = 0;
        }
        // The Controller reports a radius, and the table shows twice that: radius 8.5 gives
        // diameter "17.0".
        addFingerToTree(tr(fingers[k - 1]), lengths, 2 * radius);
    }
}

// The top-level row shows the sum of the three phalanges, so 40.2 + 25.1 + 20.0 reads "85.3". The
// children list inner, middle and outer phalanx in that order, starting collapsed.
void ResultDlg::addFingerToTree(QString name, const double lengths[3], double diameter)
{
    auto *finger = new QTreeWidgetItem(treeWidget);
    finger->setText(0, name);
    finger->setText(1, number1(lengths[0] + lengths[1] + lengths[2]));
    finger->setText(2, number1(diameter));
    finger->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    finger->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    addPhalanxToFinger(tr("inner phalanx"), lengths[0], finger);
    addPhalanxToFinger(tr("middle phalanx"), lengths[1], finger);
    addPhalanxToFinger(tr("outer phalanx"), lengths[2], finger);
    finger->setExpanded(false);
}

void ResultDlg::addPhalanxToFinger(QString name, double length, QTreeWidgetItem *finger)
{
    auto *phalanx = new QTreeWidgetItem(finger);
    phalanx->setText(0, name);
    phalanx->setText(1, number1(length));
    phalanx->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
}

void ResultDlg::setTreeWidgetColumnWidth()
{
    // For a 300-pixel tree, columns 0 and 1 get 98 each, and column 2 gets the viewport width
    // minus 196.
    const int third = treeWidget->width() / 3 - 2;
    treeWidget->setColumnWidth(0, third);
    treeWidget->setColumnWidth(1, third);
    // The rest of what is visible, so that no horizontal scroll bar appears.
    treeWidget->setColumnWidth(2, qMax(0, treeWidget->viewport()->width() - 2 * third));
}

bool ResultDlg::eventFilter(QObject *watched, QEvent *event)
{
    // The tree gets its size from the layout after the dialog's own resize.
    if (watched == treeWidget && event->type() == QEvent::Resize)
        setTreeWidgetColumnWidth();
    return QDialog::eventFilter(watched, event);
}

void ResultDlg::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first so the layout has sized the tree before the widths are taken.
    QDialog::resizeEvent(event);
    setTreeWidgetColumnWidth();
}

// If the count cannot be read it counts as zero, so the answer is false. The count is clamped to
// 0..999 before looping. Unreadable entries are reported and skipped. The first reply that equals
// handGeometryId exactly ends the search with true.
bool ResultDlg::geoExists()
{
    int count = 0;
    if (ioManager->get_par_i(&count, "fingertracking number_of_hand_geometries") != 0) {
        report(QStringLiteral("Error ln141: Unable to get number of hand geometries"));
        count = 0;
    }
    count = qBound(0, count, 999);
    for (int i = 1; i <= count; ++i) {
        char value[IOManager::kReplySize];
        if (ioManager->get_par(value, "fingertracking hand_geometry t%02d", i) != 0) {
            report(QStringLiteral("Error ln146: Unable to get description of hand geometry t0%1").arg(i));
            continue;
        }
        if (std::strcmp(value, handGeometryId) == 0)
            return true;
    }
    return false;
}

// Bodies b01 up to numberOfHands are tried in order. The first whose availability reply is exactly
// "yes" gets the geometry, and the loop stops there even when the set fails. If no body answers
// "yes", nothing is assigned.
void ResultDlg::setAssignmentHandgeometryToBody(const char *id)
{
    for (int n = 1; n <= numberOfHands; ++n) {
        char value[IOManager::kReplySize];
        if (ioManager->get_par(value, "fingertracking hand_geometry_for_body_available b%2.2d %s", n, id) != 0
            || std::strcmp(value, "yes") != 0)
            continue;
        if (ioManager->set_par("fingertracking hand_geometry_of_body b%2.2d %s", n, id) != 0)
            report(QStringLiteral("Error ln169: Unable to set assignment of body b%1 and handgeometry %2")
                       .arg(n)
                       .arg(controllerText(id)));
        return;
    }
}

void ResultDlg::on_pushButton_ok_clicked()
{
    // The id is fixed first so that the existence check and every following command use the same
    // identifier.
    if (handGeometryId[0] == '\0') {
        ap_timeval now{};
        ap_gettimeofday(&now);
        qstrncpy(handGeometryId, newGeometryId(now.sec, now.usec).constData(), sizeof handGeometryId);
    }
    char reply[IOManager::kReplySize];
    // An existing geometry with this id is deleted before the accept, so a recalibration replaces
    // it. A failed delete rejects the dialog before the wait cursor is set, which keeps set and
    // restore paired.
    if (geoExists()) {
        if (ioManager->execute_cmd(reply, "orvena2 fingertracking delete_hand_geometry %s", handGeometryId) != 0) {
            report(QStringLiteral("Error ln107: Unable to delete hand geometry %1").arg(controllerText(handGeometryId)));
            done(QDialog::Rejected);
            return;
        }
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ioManager->execute_cmd(reply, "orvena2 fingertracking accept_new_calibration %s", handGeometryId);
    if (ioManager->set_par("fingertracking hand_geometry_desc %s \"%s\"", handGeometryId, handGeometryName) != 0)
        report(QStringLiteral("Error ln118: Unable to description %1 of hand geometry %2")
                   .arg(controllerText(handGeometryName), controllerText(handGeometryId)));
    if (simulate5Finger && ioManager->set_par("fingertracking simulate_5finger %s yes", handGeometryId) != 0)
        report(QStringLiteral("Error ln123: Unable to set property simulate 5 finger of hand geometry %1")
                   .arg(controllerText(handGeometryId)));
    setAssignmentHandgeometryToBody(handGeometryId);
    QApplication::restoreOverrideCursor();
    done(QDialog::Accepted);
}

void ResultDlg::on_pushButton_cancel_clicked()
{
    // Nothing is sent to the Controller, so the measured calibration is not stored.
    done(QDialog::Rejected);
}
