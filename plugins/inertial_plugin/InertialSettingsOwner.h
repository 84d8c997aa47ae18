#ifndef INERTIALSETTINGSOWNER_H
#define INERTIALSETTINGSOWNER_H

#include <QString>
#include <QStringList>

// What the channel choosers and the add-sensor dialog call back into the
// inertial settings dialog that owns them. The settings dialog implements it;
// a widget whose parent does not only records what the operator chose.
class InertialSettingsOwner
{
public:
    virtual ~InertialSettingsOwner() = default;

    // Rebuilds the dongle and sensor table from the Controller.
    virtual void update_table() = 0;
    // Moves the named dongle and its sensors to the channel, then rebuilds the table.
    virtual void change_channel_of_dongle(QString dongle, int channel) = 0;
    // Appends the channels shown by the USB dongles' rows; returns the table's row count.
    virtual int getChannelsOfDongles(QStringList &channels) = 0;
};

#endif
