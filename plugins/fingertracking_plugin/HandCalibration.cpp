/*
 * Helpers for finger-tracking calibration that work directly against the Controller through
 * IOManager: filling the thimble-set box, showing the handedness of the next calibration or of a
 * geometry, gating the 5-finger simulation option, and running a calibration. run validates the
 * request and writes handedness and thimble set before the progress dialog starts, then hands the
 * outcome to ResultDlg. Each identifier is checked as a command word before it goes into a command
 * line, and non-fatal failures go to the caller's report callback.
 */
#include "HandCalibration.h"

#include <QComboBox>
#include <QMessageBox>
#include <QRadioButton>

#include "CalibrationProgressDlg.h"
#include "ControllerText.h"
#include "GeometryWord.h"
#include "IOManager.h"
#include "ResultDlg.h"
#include "SettingsLink.h"

namespace handcal {

namespace {

// Any reply other than exactly left, including an empty one, selects right.
void check(const QString &handedness, QRadioButton *left, QRadioButton *right)
{
    (handedness == QLatin1String("left") ? left : right)->setChecked(true);
}

} // namespace

// The box's signals are blocked during the rebuild, so listeners see no index changes. Each entry
// shows its description without double quotes, falling back to the identifier, and carries the
// identifier as data. Sets that are unavailable or not command words are left out, as are sets
// whose identifier or availability query fails.
void fillFingerSets(IOManager *link, QComboBox *box, const QString &countError, const Report &report)
{
    const QSignalBlocker block(box);
    box->clear();
    int n = 0;
    if (link->get_par_i(&n, "fingertracking number_of_thimble_sets") != 0) {
        report(countError);
        n = 0;
    }
    // Caps the number of queries at 999; %2.2d pads to at least two digits, so set 5 is t05 and
    // set 120 is t120.
    n = qBound(0, n, 999);
    for (int i = 1; i <= n; ++i) {
        const QString id = settingslink::get(link, "fingertracking thimble_set t%2.2d", i);
        if (id.isNull()) {
            report(QStringLiteral("Error: Unable to get thimble set of t0%1").arg(i));
            continue;
        }
        // Only one printable word can be named in a command.
        if (!isCommandWord(id))
            continue;
        const QByteArray w = controllerBytes(id);
        const QString available = settingslink::get(link, "fingertracking thimble_set_available %s", w.constData());
        if (available.isNull()) {
            report(QStringLiteral("Error: Unable to get availability of thimble set %1").arg(id));
            continue;
        }
        if (available != QLatin1String("yes"))
            continue;
        QString desc = settingslink::get(link, "fingertracking thimble_set_desc %s", w.constData());
        if (desc.isNull()) {
            report(QStringLiteral("Error: Unable to get description of thimble set %1").arg(id));
            desc = id;
        }
        if (desc.isEmpty())
            desc = id;
        box->addItem(desc.remove(QLatin1Char('"')), id);
    }
    const QString current = settingslink::get(link, "fingertracking calibration_thimble_set");
    if (current.isNull()) {
        report(QStringLiteral("Error: Unable to get thimble set for next calibration"));
        box->setCurrentIndex(-1);
    } else {
        // Matched exactly and case-sensitively against the item data; an empty or unknown reply
        // leaves no entry selected, because findData returns -1.
        box->setCurrentIndex(current.isEmpty() ? -1 : box->findData(current, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
}

// When the query fails, the left button is checked as a default.
void showHandedness(IOManager *link, QRadioButton *left, QRadioButton *right, const Report &report)
{
    const QString handedness = settingslink::get(link, "fingertracking calibration_handedness");
    if (handedness.isNull()) {
        report(QStringLiteral("Error: Unable to get info calibration handedness"));
        left->setChecked(true);
        return;
    }
    check(handedness, left, right);
}

// An empty or unusable identifier, or a failed query, leaves both buttons unchanged.
void showGeometryHandedness(IOManager *link, const QString &geometry, QRadioButton *left, QRadioButton *right,
                            const Report &report)
{
    if (geometry.isEmpty() || !isCommandWord(geometry))
        return;
    const QString handedness = settingslink::get(link, "fingertracking handedness %s", controllerBytes(geometry).constData());
    if (handedness.isNull()) {
        report(QStringLiteral("Error: Unable to get info handedness of handgeometry %1").arg(geometry));
        return;
    }
    check(handedness, left, right);
}

// Simulation is offered only when the chosen set's identifier contains 3_finger in any letter
// case. Otherwise the box is unchecked, if it is a button, and disabled, so an earlier check
// cannot carry over.
void offerSimulation(QComboBox *fingerSets, QWidget *simulateBox)
{
    auto *box = qobject_cast<QAbstractButton *>(simulateBox);
    if (fingerSets->currentData().toString().contains(QLatin1String("3_finger"), Qt::CaseInsensitive)) {
        simulateBox->setEnabled(true);
    } else {
        if (box)
            box->setChecked(false);
        simulateBox->setEnabled(false);
    }
}

// Returns 0 for any refusal, abort or discarded result, and otherwise the value of ResultDlg's
// exec. Request fields are checked before anything is written; a refusal after the handedness
// write leaves that write on the Controller.
int run(IOManager *link, QWidget *parent, BackendVersions *versions, const Request &request, const Report &report,
        const std::function<void()> &aborted, const std::function<void()> &judged)
{
    const QString title = QObject::tr("Fingertracking Calibration");
    auto refuse = [&](const QString &text) {
        QMessageBox::warning(parent, title, text, QMessageBox::Ok);
        return 0;
    };
    if (request.hands < 1)
        return refuse(QObject::tr("Please set at least one hand\nSee fingertracking settings dialog"));
    if (request.fingerSet.isEmpty())
        return refuse(QObject::tr("Please select a thimble set"));
    if (request.name.isEmpty())
        return refuse(QObject::tr("Please select or enter a name for the hand geometry"));
    if (request.name.size() > 100)
        return refuse(QObject::tr("Maximun length of the hand geometry name is 100 characters"));
    // The name goes inside a quoted command value.
    for (QChar c : request.name)
        if (c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
            return refuse(QObject::tr("The hand geometry name must not contain double quotes or line breaks"));
    if (link->set_par("fingertracking calibration_handedness %s", request.left ? "left" : "right") != 0)
        return refuse(QObject::tr("Setting of the handedness unsuccessful"));
    const QByteArray set = controllerBytes(request.fingerSet);
    if (!isCommandWord(request.fingerSet)
        || link->set_par("fingertracking calibration_thimble_set %s", set.constData()) != 0)
        return refuse(QObject::tr("Setting of the thimble set unsuccessful"));
    // A failed availability query is treated as no, so the calibration is refused.
    QString available = settingslink::get(link, "cal available fingertracking");
    if (available.isNull()) {
        report(QStringLiteral("Error: Unable to get info whether fingertracking calibration is available"));
        available = QStringLiteral("no");
    }
    // Only an explicit no refuses; any other reply lets the calibration proceed.
    if (available == QLatin1String("no"))
        return refuse(QObject::tr("Fingertracking calibration is not available"));

    report(QStringLiteral("Fingertracking calibration started"));
    {
        // Scoped so the progress dialog is destroyed before the result dialog opens; the aborted
        // callback, if given, replaces the abort message.
        CalibrationProgressDlg progress(link, parent, versions, true);
        if (progress.update_and_execute("fingertracking") == 0) {
            if (aborted)
                aborted();
            else
                report(QStringLiteral("Fingertracking calibration aborted"));
            return 0;
        }
    }
    ResultDlg result(link, parent, request.hands);
    // An existing identifier is passed only if it is a command word; otherwise ResultDlg gets an
    // empty one.
    const QByteArray existing = isCommandWord(request.existingId) ? controllerBytes(request.existingId) : QByteArray();
    // qstrncpy truncates to the buffer size and always terminates, so a long name cannot overrun
    // the fixed fields.
    qstrncpy(result.handGeometryId, existing.constData(), sizeof result.handGeometryId);
    qstrncpy(result.handGeometryName, controllerBytes(request.name).constData(), sizeof result.handGeometryName);
    qstrncpy(result.thimbleSetId, set.constData(), sizeof result.thimbleSetId);
    result.simulate5Finger = request.simulate5;
    const int kept = result.exec();
    if (kept == 0)
        report(QStringLiteral("Fingertracking calibration discarded"));
    // judged runs whether the result was kept or discarded.
    if (judged)
        judged();
    return kept;
}

} // namespace handcal
