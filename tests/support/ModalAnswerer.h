// The one fixture for the modal windows a test opens: message boxes, file
// dialogs and forms. It follows windows one way only: the application's
// active modal window, acted on once it has stayed the active one for one poll
// (a form that comes to the front again as a box over it closes may still be
// running the code that opened the box). On each window it uses, in order:
//   - the windows of one class only, when made for a class (handler called on
//     every poll until it returns true);
//   - the script's next step, when it names the window (object name of a
//     form, window title of a box or file dialog);
//   - the next queued answer (a button text, or a file name for a non-native
//     file dialog), else the fallback answer.
// A box that a script does not expect is recorded and rejected, and so is a
// window a script leaves open for half a minute, so that no test hangs on one.
// Records what it saw, each window once per opening.
//
// Windows the test itself has open are not the code's, and what a test sees
// does not depend on how fast the machine brings them up:
//   - a form (any window but a message box or a file dialog) is followed only
//     by an answerer made for its class or a script step that names it; the
//     answers and the fallback of an answerer made for no class are for the
//     code's boxes, never for a form the test runs with exec(), open() or
//     show();
//   - a window already open when the answerer started or when an answer was
//     queued, and the form a test runs through runDialogWhileOpen, are
//     neither recorded nor answered unless a script step names them. A box
//     this answerer has recorded is the exception: it is the code's, waiting
//     for its answer. A form keeps this status when it hides and shows again
//     (one that hides while the work it started runs).
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class QWidget;

// Clicks, through the event loop, the visible and enabled button of w whose
// text matches, given as shown or as written with its '&' mnemonics. False
// when there is none.
bool clickButtonByText(QWidget *w, const QString &text);

class ModalAnswerer : public QObject
{
    Q_OBJECT
public:
    using Action = std::function<void(QWidget *)>;
    using Handler = std::function<bool(QWidget *, int index)>;

    explicit ModalAnswerer(QObject *parent = nullptr);   // starts polling at once
    // Follows only the windows that inherit className. Each goes to the
    // handler, if one is given, (with its index among them) on every poll
    // until it returns true; else the queued answers and fallback apply.
    explicit ModalAnswerer(const char *className, Handler handler = {}, QObject *parent = nullptr);
    ~ModalAnswerer() override;

    // Queue: click this button in the next box (made for a class: the next
    // window of it); the text as shown, or as written with its '&'.
    void answer(const QString &buttonText);
    // Queue: click this button in the next box as soon as it is enabled
    // (a dialog that enables its button after a check).
    void answerWhenEnabled(const QString &buttonText);
    void answerFile(const QString &fileName);      // queue: type this name into the next file dialog, accept
    // Answer for boxes when nothing is queued; empty (the default) leaves them open.
    void setFallback(const QString &buttonText) { fallback_ = buttonText; }

    // Script: the next window must be `match`; the action handles it. The
    // newest script is the only one that follows windows.
    ModalAnswerer &on(const QString &match, Action action);
    ModalAnswerer &click(const QString &match, const QString &button);   // clicks this button there
    ModalAnswerer &file(const QString &match, const QString &path);      // chooses this file there
    bool done() const { return steps_.isEmpty(); }

    // Starts (again) polling; the windows open now are left alone, but for
    // the boxes this answerer has recorded.
    void start(int intervalMs = 20);
    void stop();

    int pending() const { return queue_.size(); }
    int seen() const { return titles_.size(); }
    QStringList titles() const { return titles_; }  // window titles of the boxes seen, in order
    QStringList texts() const { return texts_; }    // their texts (message box text, else the labels)
    QStringList boxTexts() const { return boxTexts_; }   // the message boxes' main texts only
    QStringList problems() const { return problems_; }   // answers that did not fit a box
    QStringList unexpected() const { return unexpected_; }   // windows a script did not expect
    // The windows seen, as they were when first seen.
    struct Seen {
        QPointer<QWidget> widget;
        QString title;
        QString text;
    };
    QList<Seen> windows() const { return windows_; }
    // Processes events until `count` boxes were seen or the time is up (a
    // guard for a slow machine, not a limit on the code).
    bool waitForSeen(int count, int timeoutMs = 30000);
    void clear();

    // Types a name into a non-native file dialog and accepts it, retrying
    // until the dialog has closed.
    static void chooseFile(QWidget *fileDialog, const QString &path);

    // The form a test runs: every answerer but `owner` leaves it alone
    // (unless a script step names it) while the returned guard lives.
    class FormUnderTest
    {
    public:
        FormUnderTest(QWidget *form, const ModalAnswerer *owner);
        ~FormUnderTest();
        FormUnderTest(const FormUnderTest &) = delete;
        FormUnderTest &operator=(const FormUnderTest &) = delete;

    private:
        QPointer<QWidget> form_;
    };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Answer {
        bool file = false;
        bool whenEnabled = false;
        QString text;
    };
    struct Step {
        QString match;
        Action action;
    };
    void poll();
    void pollOnce();
    bool following() const;
    void record(QWidget *w);
    bool apply(QWidget *w, const Answer &a);
    void reject(QWidget *w);
    bool leftAlone(QWidget *w) const;
    bool stepMatches(QWidget *w) const;
    bool recorded(QWidget *w) const;
    void leaveOpenWindowsAlone();

    static constexpr int kStuckMs = 30000;
    QTimer timer_;
    QList<Answer> queue_;
    QString fallback_;
    QByteArray className_;
    Handler handler_;
    QList<Step> steps_;
    bool script_ = false;
    QList<QPointer<QWidget>> scripted_;   // forms a script step has handled
    QList<QPointer<QWidget>> handled_;    // windows the handler is done with
    QList<QPointer<QWidget>> ignored_;    // open at the start or when an answer was queued
    QList<QPointer<QWidget>> shownRecorded_;   // recorded and not closed since
    QPointer<QWidget> current_;     // the window last acted on, while it stays active
    QPointer<QWidget> candidate_;   // the active window at the last poll
    bool settled_ = false;          // nothing more to do for current_
    bool busy_ = false;
    QElapsedTimer since_;
    QStringList titles_;
    QStringList texts_;
    QStringList boxTexts_;
    QStringList problems_;
    QStringList unexpected_;
    QList<Seen> windows_;
};
