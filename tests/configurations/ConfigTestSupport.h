// Shared pieces of the configuration tests: a link to a running sim, records
// of boxes and bus messages, and a script that works through modal dialogs.
#pragma once

#include <QList>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

#include "BackendVersions.h"
#include "MessageBoxProvider.h"
#include "MessageReceiver.h"

class IOManagerUdpTcp;
class SimFixture;
class QWidget;

// Records the boxes the link asks for.
class BoxRecorder : public MessageBoxProvider
{
public:
    void openMessageBox(int kind, QString title, QString text) override;
    QStringList titles;
    QStringList texts;
};

// Records every bus message to the names it is registered under.
class BusSpy : public MessageReceiver
{
public:
    int transmit_message(int type, const char *sender, const char *text) override;
    struct Message {
        int type;
        QString sender;
        QString text;
    };
    QList<Message> messages;
    QStringList texts() const;
    int count(const QString &sender, const QString &text) const;
    void clear() { messages.clear(); }
};

// A link connected to a sim (started here), with the spies attached.
struct SimLink
{
    SimLink();
    ~SimLink();
    bool start(const QStringList &simArgs = {});
    std::unique_ptr<SimFixture> sim;
    BoxRecorder boxes;
    std::unique_ptr<IOManagerUdpTcp> io;
    BusSpy events;   // receiver "standard"
    BusSpy global;   // receiver "GlobalEvent"
};

// Versions as the main window reads them; protocol "1.12" etc.
BackendVersions makeVersions(const QString &protocol, const QString &model = QStringLiteral("0"),
                             const QString &system = QStringLiteral("v2.14.1"),
                             const QString &controller = QStringLiteral("v1.4.2"));

// Works through the modal widgets a test opens, in order. Each step names the
// widget it expects (object name of a form, or window title of a message box
// or file dialog) and acts on it. A modal widget that no step expects is recorded
// and rejected, so that a test never hangs on it.
class ModalScript : public QObject
{
    Q_OBJECT
public:
    using Action = std::function<void(QWidget *)>;
    explicit ModalScript(QObject *parent = nullptr);

    ModalScript &on(const QString &match, Action action);
    // Clicks the button with this text ('&' ignored).
    ModalScript &click(const QString &match, const QString &button);
    // Chooses this file in a file dialog.
    ModalScript &file(const QString &match, const QString &path);

    bool done() const { return steps_.isEmpty(); }
    // Stops watching; a new script stops the one before it.
    void stop() { timer_.stop(); }
    QStringList seenTitles;
    QStringList boxTexts;    // texts of the message boxes seen, in order
    QStringList unexpected;

    static void clickButton(QWidget *w, const QString &text);
    static void chooseFile(QWidget *fileDialog, const QString &path);

private:
    void poll();
    struct Step {
        QString match;
        Action action;
    };
    QList<Step> steps_;
    static constexpr int kStuckMs = 30000;
    QTimer timer_;
    QElapsedTimer since_;
    QPointer<QWidget> current_;
    QPointer<QWidget> candidate_;   // the active window at the last poll
    QList<QPointer<QWidget>> seen_;
};

// Sets the text of a line edit found by object name (as if typed).
void typeInto(QWidget *dialog, const QString &lineEdit, const QString &text);
