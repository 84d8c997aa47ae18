// The static reflex scan.

#include "MonitorModeMaster.h"

#include "CalibrationProgressDlg.h"
#include "CameraNode.h"
#include "IOManager.h"
#include "ReflexScanResultDlg.h"
#include "SkipAreaHelper.h"

#include <QAction>
#include <QMessageBox>

// config_locked is refreshed before the check, so the cached flag that checkStaticScanAvailable
// also reads matches the current configuration; while it is locked, only an information box is
// shown and no scan starts.
void MonitorModeMaster::onStartReflexScan()
{
    config_locked = is_config_locked();
    if (config_locked) {
        QMessageBox::information(this, tr("Orvena2"),
                                 tr("Function is not available due to locked configuration. \nUnlock by using "
                                    "Orvena2 -> Configurations."),
                                 QMessageBox::Ok);
        return;
    }
    startReflexScan();
}

// Counts cameras whose skip parameter reads "yes"; camera numbers are 1-based with two digits, so
// index 0 queries c01. With no such camera, or in edit mode, the scan action is disabled;
// otherwise it is enabled only when the configuration is unlocked and is left untouched when
// locked.
void MonitorModeMaster::checkStaticScanAvailable()
{
    int count = 0;
    if (io) {
        for (int i = 0; i < num_cams; ++i) {
            char value[IOManager::kReplySize] = "";
            if (io->get_par(value, "camera static_reflex_skip c%02d", i + 1) == 0 && qstrcmp(value, "yes") == 0)
                ++count;
        }
    }
    if (count == 0 || edit_mode)
        act_scan->setEnabled(false);
    else if (!config_locked)
        act_scan->setEnabled(true);
}

void MonitorModeMaster::startReflexScan()
{
    // One scan at a time: the review keeps its dialog open.
    if (!io || scan_running || scan_result_dialog)
        return;
    // Cleared first so finishReflexScan restarts tracking only when this scan was the one that
    // stopped it.
    scan_stopped_tracking = false;
    char value[IOManager::kReplySize] = "";
    // A failed query or a "no" reply aborts the scan; any other reply lets it go ahead.
    if (io->get_par(value, "cal available reflex_scan") != 0 || qstrcmp(value, "no") == 0) {
        send_to_event_display(QStringLiteral("static reflex scan not available"));
        return;
    }
    CalibrationProgressDlg progress(io, this, versions, false);
    send_to_event_display(QStringLiteral("static reflex scan started"));
    if (measuring_now()) {
        scan_stopped_tracking = true;
        char reply[IOManager::kReplySize] = "";
        io->execute_cmd(reply, "orvena2 tracking stop");
    }
    // Set around the blocking progress dialog, so a nested start during the scan returns at the
    // guard above.
    scan_running = true;
    const int result = progress.update_and_execute("reflex_scan");
    scan_running = false;
    if (result != QDialog::Accepted) {
        send_to_event_display(QStringLiteral("static reflex scan canceled"));
        return;
    }
    // Limited to the shortest of num_cams and both node lists; for example, num_cams 4 with only 3
    // tab nodes walks indexes 0 to 2.
    const int cams = qMin(num_cams, qMin(tab_nodes.size(), most_active_nodes.size()));
    for (int i = 0; i < cams; ++i) {
        tab_nodes.at(i)->saveNewSkipAreas();
        most_active_nodes.at(i)->saveNewSkipAreas();
    }
    for (int i = 0; i < cams; ++i) {
        tab_nodes.at(i)->showCurrentScanData(true);
        most_active_nodes.at(i)->showCurrentScanData(true);
    }
    // For each tab node whose static reflex is active, the node shows fake reflex and the
    // controller's skip is switched to "no"; scan_suppressed_cams records per index which cameras
    // finishReflexScan must set back to "yes". Most-active nodes only mirror their own cached
    // state.
    scan_suppressed_cams.clear();
    for (int i = 0; i < cams; ++i) {
        most_active_nodes.at(i)->set_fake_reflex(most_active_nodes.at(i)->static_reflex_active_cached());
        CameraNode *node = tab_nodes.at(i);
        if (node->static_reflex_active_cached()) {
            node->set_fake_reflex(true);
            io->set_par("camera static_reflex_skip c%02d no", i + 1);
            scan_suppressed_cams.append(true);
        } else {
            scan_suppressed_cams.append(false);
        }
    }
    // Tracking runs during the review while the nodes are disabled and bus message 0 is sent;
    // finishReflexScan sends 1 and enables them again.
    try_start_tracking();
    for (CameraNode *node : qAsConst(tab_nodes))
        node->setEnabled(false);
    for (CameraNode *node : qAsConst(most_active_nodes))
        node->setEnabled(false);
    send_bus("Main_Window", "Orvena2MonitorModeMaster", 0, QString());
    // While scan_result_dialog is non-null, startReflexScan refuses a new scan; finishReflexScan
    // clears it.
    scan_result_dialog = new ReflexScanResultDlg(io, this);
    scan_result_dialog->update_and_exec();
}

void MonitorModeMaster::acceptReflexScan()
{
    finishReflexScan(true);
}

void MonitorModeMaster::rejectReflexScan()
{
    finishReflexScan(false);
}

void MonitorModeMaster::finishReflexScan(bool accepted)
{
    // A second accept or reject after the dialog is gone does nothing; deleteLater defers the
    // deletion to the event loop.
    if (!scan_result_dialog)
        return;
    scan_result_dialog->deleteLater();
    scan_result_dialog = nullptr;
    send_bus("Main_Window", "Orvena2MonitorModeMaster", 1, QString());
    for (CameraNode *node : qAsConst(tab_nodes))
        node->setEnabled(true);
    for (CameraNode *node : qAsConst(most_active_nodes))
        node->setEnabled(true);
    // Tracking is stopped while the suppressed cameras drop their fake reflex and get their skip
    // set back to "yes", then started again.
    try_stop_tracking();
    // The lists may have been rebuilt during the review: stay inside all of them.
    const int cams = qMin(num_cams, qMin(tab_nodes.size(), most_active_nodes.size()));
    for (int i = 0; i < cams; ++i) {
        if (i < scan_suppressed_cams.size() && scan_suppressed_cams.at(i)) {
            tab_nodes.at(i)->set_fake_reflex(false);
            io->set_par("camera static_reflex_skip c%02d yes", i + 1);
        }
        most_active_nodes.at(i)->set_fake_reflex(false);
    }
    try_start_tracking();
    // On accept, every camera whose skip reads "yes" is told to accept its scanned areas while
    // tracking is stopped; tracking is started again only if the scan itself stopped it.
    if (accepted) {
        send_to_event_display(QStringLiteral("static reflex scan applied"));
        try_stop_tracking();
        const int n = qMin(num_cams, qMin(tab_nodes.size(), most_active_nodes.size()));
        for (int i = 0; i < n; ++i) {
            char value[IOManager::kReplySize] = "";
            if (io->get_par(value, "camera static_reflex_skip c%02d", i + 1) == 0 && qstrcmp(value, "yes") == 0) {
                char reply[IOManager::kReplySize] = "";
                io->execute_cmd(reply, "orvena2 set camera accept_scanned_areas c%02d", i + 1);
            }
            tab_nodes.at(i)->showCurrentScanData(false);
            most_active_nodes.at(i)->showCurrentScanData(false);
        }
        area_helper->onUpdateAll();
        if (scan_stopped_tracking) {
            char reply[IOManager::kReplySize] = "";
            io->execute_cmd(reply, "orvena2 tracking start");
        }
    } else {
        // On discard, tracking ends stopped unless the scan stopped it, in which case it is
        // started again.
        send_to_event_display(QStringLiteral("static reflex scan discarded"));
        const int n = qMin(num_cams, qMin(tab_nodes.size(), most_active_nodes.size()));
        for (int i = 0; i < n; ++i) {
            tab_nodes.at(i)->showCurrentScanData(false);
            most_active_nodes.at(i)->showCurrentScanData(false);
        }
        try_stop_tracking();
        if (scan_stopped_tracking)
            try_start_tracking();
    }
}
