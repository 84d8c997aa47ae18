#ifndef SENSORCHANNELCOMBO_H
#define SENSORCHANNELCOMBO_H

#include <QComboBox>
#include <QString>

class IOManager;
class InertialSettingsOwner;

// One sensor's radio channel in the settings dialog's sensor rows: once the
// owner has filled it and armed it, a new current channel goes to the
// Controller at once.
class SensorChannelCombo : public QComboBox
{
    Q_OBJECT
public:
    SensorChannelCombo(IOManager *link, QWidget *parent, QString const &sensor);

    void setUserAction(bool on) { m_userAction = on; }
    bool userAction() const { return m_userAction; }

private slots:
    void onCurrentIndexChanged(QString text);

private:
    InertialSettingsOwner *m_settings;
    IOManager *m_io;
    QString m_sensor;
    bool m_userAction = false;
};

#endif
