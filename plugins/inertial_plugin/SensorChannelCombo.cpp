/*
 * Sends one sensor's radio channel to the Controller when the shown channel changes, but only
 * after the owner has armed the box. Each change reads the sensor's channel and sets the new one
 * if it differs. It then drops the old channel from the list when no dongle row shows it, and asks
 * the owner to rebuild the table.
 */
#include "SensorChannelCombo.h"

#include "ControllerText.h"
#include "EventLine.h"
#include "IOManager.h"
#include "InertialCommon.h"
#include "InertialSettingsOwner.h"

// The owner is the parent when it implements InertialSettingsOwner. Otherwise m_settings is null,
// and a change only updates the sensor.
SensorChannelCombo::SensorChannelCombo(IOManager *link, QWidget *parent, QString const &sensor)
    : QComboBox(parent), m_settings(dynamic_cast<InertialSettingsOwner *>(parent)), m_io(link), m_sensor(sensor)
{
    // The owner's filling is ignored until it arms the box (setUserAction).
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    connect(this, QOverload<const QString &>::of(&QComboBox::currentIndexChanged), this,
            &SensorChannelCombo::onCurrentIndexChanged);
    QT_WARNING_POP
}

void SensorChannelCombo::onCurrentIndexChanged(QString text)
{
    bool isNumber = false;
    const int channel = text.toInt(&isNumber);
    // Text that is not a number, such as the empty text of a cleared box, is ignored.
    if (!m_userAction || !isNumber || !m_io)
        return;
    const QByteArray sensor = controllerBytes(m_sensor);
    int present = -1;
    if (m_io->get_par_i(&present, "inertial sensor_radio_channel %s", sensor.constData()) != 0) {
        sendEventLine(m_io, QStringLiteral("Error: Unable to get radio channel of sensor"));
        return;
    }
    if (present == channel)
        return;
    m_io->configure_next_cmd(false, 10000, true);
    if (m_io->set_par("inertial sensor_radio_channel %s %d", sensor.constData(), channel) != 0)
        sendEventLine(m_io, QStringLiteral("Error: Unable to set radio channel of sensor"));
    if (m_settings && !m_sensor.isEmpty()) {
        QStringList dongleChannels;
        m_settings->getChannelsOfDongles(dongleChannels);
        const QString old = QString::number(present);
        // E.g. moving from 11 to 15 while the dongles show 15 and 20 removes "11".
        if (!dongleChannels.contains(old)) {
            const int at = findText(old, Qt::MatchExactly);
            if (at >= 0) {
                // Removing the entry must not count as the operator's choice.
                const bool armed = m_userAction;
                m_userAction = false;
                removeItem(at);
                m_userAction = armed;
            }
        }
        m_settings->update_table();
    }
}
