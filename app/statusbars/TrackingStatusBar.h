/*
 * Declares the tracking tool bar, a Requester whose status slot is fed by its owner.
 */
#ifndef TRACKINGSTATUSBAR_H
#define TRACKINGSTATUSBAR_H

#include <QToolBar>

#include "Requester.h"

class IOManager;
class ShortStatusWidget;

// Tool bar "Tracking Status": tracked bodies and markers while measuring.
class TrackingStatusBar : public QToolBar, public Requester
{
    Q_OBJECT
public:
    TrackingStatusBar(IOManager *link, QWidget *parent);

    int set_ascii_data(const char *key, const char *line) override;
    void set_mea_started() override;
    void set_mea_stopped() override;

    void about_to_exit();

public slots:
    void update_status(const char *status);

private:
    IOManager *link;
    // Created in the constructor with the bar as its parent, so it is not null after construction.
    ShortStatusWidget *statusWidget;
};

#endif
