// A link to a fresh orvena2-sim and a way to run the filter dialog modally
// while a test acts on it as the operator would.
#pragma once

#include "BackendVersions.h"
#include "FilterDialog.h"
#include "IOManagerUdpTcp.h"
#include "LinkSpies.h"
#include "SimFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

class FilterRig
{
public:
    SimFixture sim;
    BoxSpy boxes;
    BusSpy bus;
    std::unique_ptr<IOManagerUdpTcp> io;
    BackendVersions versions;

    // Overrides are "parameter = value" lines for the sim; "lock" locks the
    // active configuration with a password.
    bool start(int protocolMinor, const QStringList &overrides = {})
    {
        if (!sim.start())
            return false;
        for (const QString &o : overrides) {
            if (o == "lock")
                continue;   // below, the way the Controller is locked
            const int sep = o.indexOf(" = ");
            if (sep < 0 || !sim.setParam(o.left(sep), o.mid(sep + 3)))
                return false;
        }
        io = std::make_unique<IOManagerUdpTcp>(&boxes);
        unsigned short localPort = 0;
        if (io->init(sim.address().toLatin1().constData(), sim.port(), &localPort) != 0)
            return false;
        io->register_message_receiver("standard", &bus);
        char reply[IOManager::kReplySize] = "";
        if (overrides.contains("lock")
            && (io->execute_cmd(reply, "orvena2 set config new_password \"secret\"") != 0
                || QByteArray(reply) != "orvena2 ok"))
            return false;
        versions.protocol_version = VersionInfo(1, protocolMinor, 0);
        sim.clearLog();
        return true;
    }

    // Everything the dialog sent, in order (nothing else talks to the sim).
    QStringList lines() { return sim.receivedLines(); }
    QStringList sets()
    {
        QStringList out;
        for (const QString &l : sim.receivedLines())
            if (l.startsWith("orvena2 set "))
                out << l;
        return out;
    }
};

template <class W>
W *child(QWidget *dlg, const char *name)
{
    return dlg->findChild<W *>(QLatin1String(name));
}

// Opens the dialog with update_and_exec(type, index); once it is shown,
// `whileOpen` acts on it, then Exit is clicked. A dialog still open after
// ten seconds is rejected, which fails the test through `*hung`.
inline int runDialog(FilterDialog &dlg, int type, int index,
                     const std::function<void(FilterDialog &)> &whileOpen = {}, bool *hung = nullptr)
{
    QTimer poll;
    bool acted = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (acted || !dlg.isVisible())
            return;
        acted = true;
        if (whileOpen)
            whileOpen(dlg);
        if (auto *exit = child<QAbstractButton>(&dlg, "pushButton_exit"))
            exit->click();
    });
    poll.start(5);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    bool fired = false;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        fired = true;
        dlg.reject();
    });
    watchdog.start(10000);
    const int result = dlg.update_and_exec(type, index);
    if (hung)
        *hung = fired;
    return result;
}

inline QStringList itemTexts(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

inline QStringList itemData(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemData(i).toString();
    return out;
}
