// What the finger tracking administration suites share: a link to a fresh
// sim (optionally with the active configuration locked), a modal run of the
// dialog that acts once it shows, and table helpers.
#pragma once

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include <functional>

#include "FingertrackingAdministrationDlg.h"
#include "FingerLinkRig.h"

namespace {

struct Rig : FingerLinkRig {
    QStringList sets() { return linesStartingWith({"orvena2 set ", "orvena2 fingertracking", "orvena2 cal"}); }
};

// Runs the dialog modally; `act` runs once it is shown, then Exit is clicked.
int run(FingertrackingAdministrationDlg &dlg, const std::function<void()> &act, int page = 0)
{
    QTimer poll;
    bool acted = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (acted || !dlg.isVisible() || QApplication::activeModalWidget() != &dlg)
            return;
        acted = true;
        if (act)
            act();
        dlg.ui.pushButton_exit->click();
    });
    poll.start(5);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] { dlg.reject(); });
    watchdog.start(20000);
    return page == 2 ? dlg.update_and_exec_page_calibration() : dlg.update_and_exec_page_settings();
}

QString cell(QStandardItemModel *m, int row, int col)
{
    return m->index(row, col).data().toString();
}

void pick(QTableView *view, int row, int col = 0)
{
    view->setCurrentIndex(view->model()->index(row, col));
    emit view->clicked(view->model()->index(row, col));
}

} // namespace
