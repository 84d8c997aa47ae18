#ifndef OBXWIZARDPAGE_H
#define OBXWIZARDPAGE_H

#include <QString>
#include <QTimer>
#include <QWizardPage>

#include <cstdio>

class IOManager;
class ObxData;
class ObxDisplay;
struct BackendVersions;

// Base of the assistant's pages: streams controller image blocks and camera
// images to the Controller, one packet per command, and keeps the progress
// and the remaining-time estimate for the two display hooks.
class ObxWizardPage : public QWizardPage
{
    Q_OBJECT
public:
    ObxWizardPage(IOManager *io, QWidget *parent, QString const &appDirPath, BackendVersions *versions);

    virtual void showMessageInDialog(QString const &text, int progress, QString const &mode);
    virtual void showWhatInDialog(QString const &text, QString const &mode);

    int do_obx_update(ObxDisplay *row);
    int do_update_img_data(ObxData *data, int blockIndex, int blocksDone);
    int do_cam_update(ObxDisplay *row);
    int readCamFileInfo(bool send, int cameraIndex, QString const &path);
    int readCameraUpdateInfo(int blockNumber, FILE *file, bool send, int cameraIndex);
    void updateRemainingTimeString();
    bool IsMeasurementActive();
    static int _get_b6word(unsigned char const *data, int bitOffset, int byteCount);
    static int _dat2ascii(char *text, unsigned char const *data, int count);

    int blocksOfRun() const { return blocksToUpdate; }
    int blocksDoneInRun() const { return blocksDone; }
    int remainingSeconds() const { return remainingTime; }
    int currentProgress() const { return progress; }

signals:
    void closeTheApplication();
    void go_to_finish_page();

public slots:
    virtual int update_and_exec();
    void stepRemainingTime();

protected:
    // One pass over a controller block: with send false the block is only
    // read through and checked, so that a damaged file sends no line.
    int streamControllerBlock(ObxData *data, int blockIndex, int blocksDone, bool send);

    IOManager *ioManager;
    BackendVersions *backendVersions;
    int blocksToUpdate;
    int blocksDone;
    int remainingTime;
    int progress;
    QTimer countdown;
};

#endif
