#ifndef CAMERASTATUS_H
#define CAMERASTATUS_H

#include <QGroupBox>
#include <QString>

class IOManager;
struct BackendVersions;
namespace Ui { class CameraStatus; }

// One camera's box in the room calibration progress: the camera's own
// progress (green once it has seen enough), its serial number, the 2-D
// monitor tab that shows it, and a thick border while it is most active.
class CameraStatus : public QGroupBox
{
    Q_OBJECT
public:
    CameraStatus(IOManager *io, QWidget *parent, BackendVersions *versions, int index);
    ~CameraStatus() override;

    void set_progressBar(int value);
    void set_tab_number(int tab);
    void set_camera_label();
    void update_progressBar();
    void set_progressbas_green(bool green);
    void set_camera_groupbox_border(bool border);

    int index() const { return cameraIndex; }
    int tabNumber() const { return tab; }
    bool hasBorder() const { return border_; }
    bool isGreen() const { return green_; }
    int progress() const;
    QString tabText() const;
    QString serialText() const;

private:
    Ui::CameraStatus *ui;
    IOManager *io;
    BackendVersions *versions;
    int cameraIndex;
    QString cameraLabel;
    int tab = 0;
    bool border_ = false;
    bool green_ = false;
};

#endif
