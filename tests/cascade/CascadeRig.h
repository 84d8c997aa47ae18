// The cascade settings dialog against a master sim: a link, recorders of the
// bus and of the link's boxes, and a helper that runs the modal dialog with
// actions once it shows (after the scan dialog has closed).
#pragma once

#include "BackendVersions.h"
#include "CandidateLink.h"
#include "CascadedSettingsDlg.h"
#include "DialogRun.h"
#include "EndlessProgressDlg.h"
#include "SimLinkRig.h"

#include <QApplication>
#include <QHostAddress>
#include <QMap>
#include <QTimer>

#include <functional>
#include <memory>

// Host names for the candidate check: a fixed table, never DNS; dotted texts as the platform reads them.
class FakeNames
{
public:
    FakeNames()
    {
        CandidateLink::setLookup([this](const char *name) -> uint32_t {
            asked << QString::fromLatin1(name);
            QHostAddress a;
            if (a.setAddress(QString::fromLatin1(name)) && a.protocol() == QAbstractSocket::IPv4Protocol
                && QString::fromLatin1(name).count(QLatin1Char('.')) == 3)
                return a.toIPv4Address();
            return table.value(QString::fromLatin1(name), 0);
        });
    }
    ~FakeNames() { CandidateLink::setLookup({}); }
    QMap<QString, uint32_t> table;
    QStringList asked;
};

class CascadeRig : public SimLinkRig
{
public:
    std::unique_ptr<CascadedSettingsDlg> dlg;

    ~CascadeRig() override { dlg.reset(); }

    // Master sim with the protocol version and overrides; scans end at the first poll.
    bool start(int major, int minor, const QList<QPair<QString, QString>> &params = {})
    {
        QList<QPair<QString, QString>> all = {{"sim cascade scan_seconds", "0"}};
        all << params;
        if (!startLink(major, minor, all))
            return false;
        dlg = std::make_unique<CascadedSettingsDlg>(io.get(), &mainWindow, &versions);
        return true;
    }

    // Opens the dialog, waits until it shows with its candidates read (no
    // other modal window in front, refresh ended), runs `whileOpen`, and
    // cancels unless the actions closed it. Returns the dialog's result.
    int open(const std::function<void()> &whileOpen = {})
    {
        return runDialogWhileOpen(dlg.get(), [this] { return dlg->update_and_exec(); }, whileOpen,
                                  [this] { return !dlg->availableRefreshTimer.isActive(); });
    }

    QStringList cascadeCommands()
    {
        QStringList out;
        for (const QString &l : sim.receivedLines())
            if (l.startsWith(QLatin1String("orvena2 cascade ")) || l.startsWith(QLatin1String("orvena2 set cascade")))
                out << l;
        return out;
    }

    static QStringList column(const QTableWidget *t, int c)
    {
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r)
            out << (t->item(r, c) ? t->item(r, c)->text() : QString());
        return out;
    }
    static int rowOf(const QTableWidget *t, const QString &address)
    {
        return column(t, 1).indexOf(address);
    }
    // Selects the row of the address in a table as a click would.
    void clickRow(QTableWidget *t, const QString &address)
    {
        const int r = rowOf(t, address);
        t->setCurrentCell(r, 0);
        QMetaObject::invokeMethod(t, "cellClicked", Q_ARG(int, r), Q_ARG(int, 0));
    }
};
