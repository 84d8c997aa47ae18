// Shared pieces of the configuration tests: a link to a running sim and
// records of boxes and bus messages (modal dialogs: ModalAnswerer).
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

// Sets the text of a line edit found by object name (as if typed).
void typeInto(QWidget *dialog, const QString &lineEdit, const QString &text);
