#ifndef CALIBRATIONRUN_H
#define CALIBRATIONRUN_H

#include <QByteArray>
#include <QString>

class IOManager;
class QWidget;
struct BackendVersions;

// The Controller's side of one calibration run ("cal <type> ..."), as the
// calibration progress dialogs drive and poll it: the pauses, start and
// stop, the polled state, the remaining time and the error. Each dialog
// keeps its own order of queries and what it shows.
class CalibrationRun
{
public:
    CalibrationRun(IOManager *io, BackendVersions *versions);

    void setType(const char *type);
    const QByteArray &type() const { return calType; }
    // The reflex scan cannot be interrupted: no close button, no stop.
    bool isReflexScan() const;
    void applyWindowFlags(QWidget *dialog) const;

    // Whole seconds of the first step's pause ("yes <seconds>"); 0 without one.
    int firstStepPause();
    // The pauses of both steps of a two-step run (0 seconds meaning 5);
    // false as soon as a step has none. `bounded` keeps them within a day.
    bool readStepPauses(int *first, int *second, bool bounded);

    // "orvena2 cal <type> start", true when answered "orvena2 ok".
    bool start();
    void stop();

    // A polled state ("status active", "status step_active"), trimmed.
    bool readState(const char *param, QString *state);
    // "status step_progress": the step the Controller is in and its fraction.
    bool readStepProgress(int *step, double *fraction);
    // The operator's "remaining time: N seconds" of a step (protocol 1.4 on).
    bool remainingTime(int step, double stepProgress, QString *text);

    // The text between the quotes of "orvena2 get status err".
    QString errorText();
    // A step-pause run that failed has tracking started and stopped again.
    void cycleTracking();
    // The error box, modal; the text is looked up as given, shown as plain text.
    static void showError(QWidget *dialog, const QByteArray &sourceText);
    // A countdown before a step; false when the operator cancelled it.
    static bool countdown(QWidget *parent, int seconds);

    // Whole seconds (cut toward zero), bounded to a day either way, so that
    // a wild value can neither overflow the conversion nor block for years.
    static int wholeSeconds(double value);
    // A fraction as whole percent, cut toward zero and bounded the same way.
    static int wholePercent(double fraction);

private:
    IOManager *io;              // borrowed
    BackendVersions *versions;  // borrowed, may be null
    QByteArray calType;
};

#endif
