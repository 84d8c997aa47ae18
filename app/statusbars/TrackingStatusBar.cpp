/*
 * Wraps one ShortStatusWidget in a tool bar that the link notifies of measurement start and stop.
 * The constructor and set_mea_stopped pass "none", which makes the widget show dashes.
 * update_status forwards only "cal" and "mea", and only while the bar is visible.
 */
#include "TrackingStatusBar.h"

#include <cstring>

#include "IOManager.h"
#include "ShortStatusWidget.h"

TrackingStatusBar::TrackingStatusBar(IOManager *link, QWidget *parent)
    : QToolBar(parent),
      link(link),
      statusWidget(nullptr)
{
    setWindowTitle(tr("Tracking Status"));
    link->register_request_mea(this);
    statusWidget = new ShortStatusWidget(link, this);
    statusWidget->setObjectName(QStringLiteral("shortStatusWidget"));
    addWidget(statusWidget);
    // "none" is neither "cal" nor "mea", so the labels start as "-".
    statusWidget->update_status("none");
}

int TrackingStatusBar::set_ascii_data(const char *key, const char *line)
{
    Q_UNUSED(key);
    Q_UNUSED(line);
    return 0;
}

void TrackingStatusBar::set_mea_started()
{
}

void TrackingStatusBar::set_mea_stopped()
{
    statusWidget->update_status("none");
}

void TrackingStatusBar::update_status(const char *status)
{
    if (status == nullptr)
        return;
    // Other statuses are ignored here, so the dashes come back only when a measurement stops.
    if ((std::strcmp(status, "cal") == 0 || std::strcmp(status, "mea") == 0) && isVisible())
        statusWidget->update_status(status);
}

void TrackingStatusBar::about_to_exit()
{
    link->unregister_request_mea(this);
}
