/*
 * A small modal dialog that sends tactile test signals to the fingers of one hand: showEvent
 * writes the hand set through setHandId into the label, and each finger button or the all-fingers
 * button ends in the static sendFingerTest, which issues one Controller command per finger. Errors
 * are not returned but reported on the event display through sendEventLine.
 */
#include "TactileTest.h"

#include "EventLine.h"
#include "IOManager.h"
#include "SettingsLink.h"

TactileTest::TactileTest(IOManager *link, QWidget *parent, BackendVersions *versions)
    : QDialog(parent), link(link), versions(versions)
{
    ui.setupUi(this);
}

int TactileTest::update_and_exec()
{
    return exec();
}

void TactileTest::showEvent(QShowEvent *event)
{
    ui.label_selectedHand2->setText(QStringLiteral("H%1").arg(handId));
    QDialog::showEvent(event);
}

void TactileTest::sendFingerTest(IOManager *link, int body, int finger)
{
    if (body < 1) {
        sendEventLine(link, QStringLiteral("Fingertracking test tactile hand ID=%1, exit function").arg(body));
        return;
    }
    if (!link)
        return;
    char reply[IOManager::kReplySize] = "";
    // Body and finger fill the command as two and one digits with strength fixed at 1.0; for
    // example body 3, finger 2 gives "b03 f2 1.00". Only a negative return code is reported, and
    // the reply text is not read.
    const int rc = link->execute_cmd(reply, "orvena2 fingertracking test_tactile_finger b%2.2d f%1.1d %2.2f", body,
                                     finger, 1.0);
    if (rc < 0)
        sendEventLine(link, QStringLiteral("Fingertracking test tactile error no=%1").arg(rc));
}

void TactileTest::testFinger(int finger)
{
    sendFingerTest(link, handId, finger);
}

void TactileTest::on_pushButton_handTest1_clicked()
{
    // A hand ID below 1 sends nothing; the check is repeated here so that a bad ID is reported
    // once rather than once for each finger.
    if (handId < 1) {
        sendEventLine(link, QStringLiteral("fingertracking test tactile hand ID=%1, exit function").arg(handId));
        return;
    }
    // Thumb, index and middle finger are tested in that order, one command after the other, with
    // no pause between them.
    for (int finger = 1; finger <= 3; ++finger)
        testFinger(finger);
}
