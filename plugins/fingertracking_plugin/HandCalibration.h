#ifndef HANDCALIBRATION_H
#define HANDCALIBRATION_H

#include <QString>

#include <functional>

class IOManager;
class QComboBox;
class QRadioButton;
class QWidget;
struct BackendVersions;

// What the stand-alone hand calibration dialog and the administration
// dialog's hand calibration page share: the finger-set list, the handedness
// of the next calibration and the run itself (checks, Controller settings,
// progress dialog, result dialog).
namespace handcal {

using Report = std::function<void(const QString &)>;

// Refills `box` with the available finger sets (description as text,
// identifier as data) and selects the Controller's current one.
// `countError` is the event text when the number of sets cannot be read.
void fillFingerSets(IOManager *link, QComboBox *box, const QString &countError, const Report &report);

// Checks the radio button of the Controller's next handedness (left when it cannot be read).
void showHandedness(IOManager *link, QRadioButton *left, QRadioButton *right, const Report &report);
// Checks the radio button of a stored geometry's handedness; nothing when it cannot be read.
void showGeometryHandedness(IOManager *link, const QString &geometry, QRadioButton *left, QRadioButton *right,
                            const Report &report);

// "simulate 3->5" is offered for three-finger sets only.
void offerSimulation(QComboBox *fingerSets, QWidget *simulateBox);

struct Request
{
    int hands = 0;
    QString name;
    QString fingerSet;     // identifier; empty when none is chosen
    QString existingId;    // geometry to replace; empty for a new one
    bool left = true;
    bool simulate5 = false;
};

// Runs one hand calibration: the input checks (each a warning box on
// `parent`, result 0), the handedness and finger set, the calibration in the
// progress dialog and the result dialog. `aborted` runs when the calibration
// did not complete (instead of the report "Fingertracking calibration
// aborted"), `judged` after the result dialog, whatever the operator chose.
// Returns the result dialog's result.
int run(IOManager *link, QWidget *parent, BackendVersions *versions, const Request &request, const Report &report,
        const std::function<void()> &aborted = {}, const std::function<void()> &judged = {});

} // namespace handcal

#endif
