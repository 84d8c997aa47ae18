#ifndef FREQSTATUSBAR_H
#define FREQSTATUSBAR_H

#include <QToolBar>

#include "Requester.h"

struct BackendVersions;
class IOManager;
class QLabel;
class QLineEdit;
class QTimer;

// Tool bar "Sync Status": the output frequency while measuring, its
// background coloured by the number of lost frames.
class FreqStatusBar : public QToolBar, public Requester
{
    Q_OBJECT
public:
    FreqStatusBar(IOManager *link, QWidget *parent, BackendVersions *versions);

    int set_ascii_data(const char *key, const char *line) override;
    void set_mea_started() override;
    void set_mea_stopped() override;

    void updateBackGround();
    void about_to_exit();

public slots:
    void update_status(const char *status);
    void showFrequency();

private:
    IOManager *link;
    QLabel *syncLabel;
    QLineEdit *valueField;
    QTimer *frequencyTimer;
    bool waiting;
    bool frequencyAvailable;
    bool framesLostAvailable;
};

#endif
