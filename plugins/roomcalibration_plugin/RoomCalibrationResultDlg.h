#ifndef ROOMCALIBRATIONRESULTDLG_H
#define ROOMCALIBRATIONRESULTDLG_H

#include "ui_RoomCalibrationResultDlg.h"

#include <QDialog>

class IOManager;
struct BackendVersions;

// The result of a room calibration before it is taken over: wand residual
// and range, and per camera its residual and share of used frames. Taking a
// new (not re-) calibration resets a non-neutral room adjustment.
class RoomCalibrationResultDlg : public QDialog, public Ui_RoomCalibrationResultDialog
{
    Q_OBJECT
public:
    RoomCalibrationResultDlg(IOManager *iom, QWidget *parent, BackendVersions *versions, bool recalibration);

    void reset_room_adjustment();
    bool is_room_adjustment_null();
    bool roomAdjustmentNeutral() const { return neutral; }

public slots:
    int update_and_exec();
    void accept() override;

private:
    bool protocolAtLeast(int major, int minor) const;
    bool warnOnFailure(int result, const char *text);

    IOManager *ioManager;
    BackendVersions *backendVersions;
    bool neutral = true;
    bool recalibration;
};

#endif
