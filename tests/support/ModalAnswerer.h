// Answers modal boxes and dialogs while a test runs them: polls
// QApplication::activeModalWidget() and clicks the button whose text ('&'
// removed) matches the next queued answer; for a non-native QFileDialog it
// enters a file name and accepts. Records what it saw.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QWidget;

// Clicks, through the event loop, the visible and enabled button of w whose
// text matches, given as shown or as written with its '&' mnemonics. False
// when there is none.
bool clickButtonByText(QWidget *w, const QString &text);

class ModalAnswerer : public QObject
{
    Q_OBJECT
public:
    explicit ModalAnswerer(QObject *parent = nullptr);   // starts polling at once

    // Queue: click this button in the next box; the text as shown, or as written with its '&'.
    void answer(const QString &buttonText);
    void answerFile(const QString &fileName);      // queue: type this name into the next file dialog, accept
    // Answer for boxes when nothing is queued; empty (the default) leaves them open.
    void setFallback(const QString &buttonText) { fallback_ = buttonText; }

    void start(int intervalMs = 20);
    void stop();

    int pending() const { return queue_.size(); }
    int seen() const { return titles_.size(); }
    QStringList titles() const { return titles_; }  // window titles of the boxes seen, in order
    QStringList texts() const { return texts_; }    // their texts (message box text, else the labels)
    QStringList problems() const { return problems_; }   // answers that did not fit a box
    // Processes events until `count` boxes were seen or the time is up.
    bool waitForSeen(int count, int timeoutMs = 10000);
    void clear();

private:
    struct Answer {
        bool file = false;
        QString text;
    };
    void poll();
    bool apply(QWidget *w, const Answer &a);

    QTimer timer_;
    QList<Answer> queue_;
    QString fallback_;
    QPointer<QWidget> current_;   // the box last seen, while it stays modal
    bool answered_ = false;
    QStringList titles_;
    QStringList texts_;
    QStringList problems_;
};
