#ifndef CAMSTATUSBAR_H
#define CAMSTATUSBAR_H

#include <QList>
#include <QToolBar>

#include "MessageReceiver.h"
#include "Requester.h"

class CamStatusWidget;
class QAction;
class IOManager;

// Tool bar "Camera Status": one CamStatusWidget per camera of the Controller.
// Also the bus receiver "CamStatusBar", through which the two-dimensional
// monitor hands over the values it already has.
class CamStatusBar : public QToolBar, public Requester, public MessageReceiver
{
    Q_OBJECT
public:
    CamStatusBar(IOManager *link, QWidget *parent);

    int set_ascii_data(const char *key, const char *line) override;
    void set_mea_started() override;
    void set_mea_stopped() override;
    int transmit_message(int type, const char *sender, const char *text) override;

    void update_widgets(int count);
    void about_to_exit();

    // Largest camera count taken from the Controller (identifiers are c01..c99).
    static const int maxCameras = 99;

public slots:
    void update_status(const char *status);

private:
    bool readCameraCount(int *count);

    IOManager *link;
    QWidget *parentWindow;
    int cameraCount;
    QList<CamStatusWidget *> widgets;
    // The tool bar's actions that hold the widgets; deleting one deletes its widget.
    QList<QAction *> widgetActions;
    static int refreshCounter;
};

#endif
