#ifndef COUNTDOWNDLG_H
#define COUNTDOWNDLG_H

#include <QDialog>
#include <QTimer>

class Ui_CountdownDialog;

// Counts whole seconds down before a calibration or a calibration step.
// Ends by itself with Accepted at zero; "Start now" accepts early, "Cancel"
// rejects.
class CountdownDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CountdownDlg(QWidget *parent = nullptr);
    ~CountdownDlg() override;

    // Shows text and seconds and (re)starts the one-second tick.
    void setMessage(QString text, int seconds);

    int remainingSeconds() const { return remaining; }
    // The tick timer, for reading its interval and state only.
    const QTimer &tickTimer() const { return timer; }

private slots:
    void updateCountdown();

private:
    Ui_CountdownDialog *ui;
    QTimer timer;   // no parent: it belongs to this object alone
    int remaining = 0;
};

#endif
