#ifndef RADIOSTATUSBAR_H
#define RADIOSTATUSBAR_H

#include <QToolBar>

struct BackendVersions;
class IOManager;
class QLabel;
class QTimer;

// Tool bar "BEX Radio Status": whether the radio is available, and its channel.
// Polls the Controller on its own timer.
class RadioStatusBar : public QToolBar
{
    Q_OBJECT
public:
    RadioStatusBar(IOManager *link, QWidget *parent, BackendVersions *versions);
    ~RadioStatusBar() override;

public slots:
    void update_status();

private:
    IOManager *link;
    QTimer *pollTimer;
    QLabel *iconLabel;
    QLabel *channelLabel;
    bool shownAvailable;
    int shownChannel;
};

#endif
