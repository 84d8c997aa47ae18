#ifndef TACTILETEST_H
#define TACTILETEST_H

#include <QDialog>

#include "ui_TactileTest.h"

class IOManager;
struct BackendVersions;

// Sends a tactile signal to the thumb, index or middle finger of one hand,
// or to all three one after the other.
class TactileTest : public QDialog
{
    Q_OBJECT
public:
    TactileTest(IOManager *link, QWidget *parent, BackendVersions *versions);

    Ui_TactileTestClass ui;

    void setHandId(int hand) { handId = hand; }
    int update_and_exec();
    void testFinger(int finger);
    // One test signal of strength 1.0 to a finger (1 thumb, 2 index, 3 middle)
    // of a hand body (from 1); a body below 1 or a command without reply is
    // reported on the event display.
    static void sendFingerTest(IOManager *link, int body, int finger);

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_pushButton_testFinger1_clicked() { testFinger(1); }
    void on_pushButton_testFinger2_clicked() { testFinger(2); }
    void on_pushButton_testFinger3_clicked() { testFinger(3); }
    void on_pushButton_handTest1_clicked();
    void on_pushButton_exit_clicked() { done(0); }

private:
    IOManager *link;
    BackendVersions *versions;
    int handId = 0;
};

#endif
