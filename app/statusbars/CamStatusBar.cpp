/*
 * Keeps one CamStatusWidget per camera, reading the count from the link parameter "camera
 * number_of_cameras" and rebuilding the widgets only when that count changes. While the status is
 * "cal" or "mea", update_status re-reads the count and refreshes each widget. Otherwise every
 * tenth call re-reads the count, but only when no command is pending. Type 1 messages from
 * "Monitor2dModule" are split on ';' and handed to the widgets, which show them at their next
 * update. about_to_exit unregisters the bar from the link, both as a measurement listener and as a
 * message receiver.
 */
#include "CamStatusBar.h"

#include <cstring>

#include "BusText.h"
#include "CamStatusWidget.h"
#include "IOManager.h"

// Static, so one counter is shared by every CamStatusBar and counts all their update_status calls
// together.
int CamStatusBar::refreshCounter = 0;

namespace {
// Null counts as not running, as does any text other than exactly "cal" or "mea".
bool isRunning(const char *status)
{
    return status != nullptr && (std::strcmp(status, "cal") == 0 || std::strcmp(status, "mea") == 0);
}
}

// cameraCount starts at -1, so the first update_widgets call builds the bar for any count,
// including 0.
CamStatusBar::CamStatusBar(IOManager *link, QWidget *parent)
    : QToolBar(parent),
      link(link),
      parentWindow(parent),
      cameraCount(-1)
{
    setWindowTitle(tr("Camera Status"));
    link->register_request_mea(this);
    link->register_message_receiver("CamStatusBar", this);
    int count = 0;
    // If the read fails, the bar stays empty until a later update_status reads a count.
    if (readCameraCount(&count))
        update_widgets(count);
}

bool CamStatusBar::readCameraCount(int *count)
{
    int value = 0;
    // A nonzero result means the read failed, and *count is then left untouched.
    if (link->get_par_i(&value, "camera number_of_cameras") != 0)
        return false;
    // A count beyond what the Controller can address is not a count.
    if (value > maxCameras)
        return false;
    *count = value;
    return true;
}

int CamStatusBar::set_ascii_data(const char *key, const char *line)
{
    Q_UNUSED(key);
    Q_UNUSED(line);
    return 0;
}

void CamStatusBar::set_mea_started()
{
}

void CamStatusBar::set_mea_stopped()
{
    for (CamStatusWidget *widget : qAsConst(widgets))
        widget->mea_stopped();
}

void CamStatusBar::update_widgets(int count)
{
    // An unchanged count keeps the existing widgets, and with them any text they have stored.
    if (count == cameraCount)
        return;
    // Removing the actions from the bar deletes the widgets with them.
    qDeleteAll(widgetActions);
    widgetActions.clear();
    widgets.clear();
    cameraCount = count;
    for (int i = 0; i < count; ++i) {
        // i is zero-based, so the first widget is labelled "c01".
        CamStatusWidget *widget = new CamStatusWidget(link, i, this);
        widget->show();
        widgets.append(widget);
        widgetActions.append(addWidget(widget));
    }
}

void CamStatusBar::update_status(const char *status)
{
    ++refreshCounter;
    int count = 0;
    if (isRunning(status)) {
        if (!isVisible())
            return;
        if (!readCameraCount(&count))
            return;
        update_widgets(count);
        for (int i = 0; i < cameraCount && i < widgets.size(); ++i)
            widgets.at(i)->update_status();
        return;
    }
    // With the counter at 10, 20, 30 and so on, the count is re-read, but the read is skipped
    // while the link reports a pending command.
    if (refreshCounter % 10 == 0 && !link->isCmdPending()) {
        if (readCameraCount(&count))
            update_widgets(count);
    }
}

int CamStatusBar::transmit_message(int type, const char *sender, const char *text)
{
    // Any other sender, or a null one, gets 1; this sender gets 0 whatever the type.
    if (sender == nullptr || std::strcmp(sender, "Monitor2dModule") != 0)
        return 1;
    if (type != 1)
        return 0;
    // "3/2;;4/4" gives two pieces, because empty parts are dropped, so widget 0 stores "3/2" and
    // widget 1 stores "4/4".
    const QStringList pieces = busText(text).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Pieces beyond the number of widgets are ignored.
    const int limit = qMin(cameraCount, widgets.size());
    for (int i = 0; i < limit && i < pieces.size(); ++i)
        widgets.at(i)->storeNewInfo(pieces.at(i));
    return 0;
}

void CamStatusBar::about_to_exit()
{
    link->unregister_message_receiver("CamStatusBar", this);
    // Also no longer a measurement listener, so the link never calls a bar
    // that is gone.
    link->unregister_request_mea(this);
    cameraCount = 0;
    widgets.clear();
    widgetActions.clear();
}
