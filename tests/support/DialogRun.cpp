#include "DialogRun.h"

#include "ModalAnswerer.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

int runDialogWhileOpen(QDialog *dialog, const std::function<int()> &exec,
                       const std::function<void()> &whileOpen, const std::function<bool()> &ready,
                       int watchdogMs)
{
    // The dialog is followed like every modal window of the tests: by the
    // one modal fixture, once it is the active modal window.
    QPointer<QDialog> target = dialog;
    bool ran = false;
    ModalAnswerer runner("QDialog", [&](QWidget *w, int) {
        if (!target || w != target.data())
            return false;
        if (ran) {
            // Hidden by the actions and shown again by its owner: left now.
            target->reject();
            return true;
        }
        if (ready && !ready())
            return false;
        ran = true;
        if (whileOpen)
            whileOpen();
        if (target && target->isVisible()) {
            target->reject();
            return true;
        }
        return false; // hidden by the actions: its owner may show it again
    });
    // The form is the test's own: no other answerer records or answers it.
    const ModalAnswerer::FormUnderTest form(dialog, &runner);
    runner.start(5);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w))
                if (d->isVisible()) {
                    // A test that gets here has not done what it meant to
                    // (a box it did not answer, a close the dialog refused)
                    // and has waited the whole guard for it.
                    const QString left = QStringLiteral("%1 \"%2\" was left open until the watchdog closed it")
                                             .arg(d->metaObject()->className(), d->windowTitle());
                    QTest::qFail(qPrintable(left), __FILE__, __LINE__);
                    d->done(QDialog::Rejected);
                }
    });
    watchdog.start(watchdogMs);
    return exec();
}
