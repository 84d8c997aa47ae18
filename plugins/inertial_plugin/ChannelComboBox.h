#ifndef CHANNELCOMBOBOX_H
#define CHANNELCOMBOBOX_H

#include <QComboBox>
#include <QList>
#include <QString>

class InertialSettingsOwner;
class QTableWidget;
class QTableWidgetItem;

// A dongle's radio channel: the popup is a grid of channel cells (busy ones
// greyed, the suggested one bold on green, the applied one current). With a
// dongle name a chosen cell is applied through the settings dialog; without
// one the box only shows it.
class ChannelComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ChannelComboBox(QWidget *parent = nullptr, QString dongle = QString());

    void setChannelLimits(int lowest, int highest);
    void setNumberOfColumns(int columns);
    void showPopup() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    int channel() const { return m_channel; }
    QTableWidget *grid() const { return m_grid; }

public slots:
    void setChannel(int channel);
    void setMarkSuggestedChannel(int channel);
    void setMarkedChannels(QList<int> channels);

protected slots:
    void updateCurrentItem(QTableWidgetItem *cur, QTableWidgetItem *prev);

protected:
    // The grid is the only way to choose: wheel and arrow keys on the closed
    // box would apply whatever cell was remembered from the last popup.
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void setChannelOfTransceiver(int);

private:
    void buildGrid();
    QTableWidgetItem *cellOf(int channel) const;

    QTableWidget *m_grid = nullptr;
    QTableWidgetItem *m_chosen = nullptr;
    int m_columns = 10;
    int m_lowest = 2;
    int m_highest = 25;
    QString m_dongle;
    InertialSettingsOwner *m_settings = nullptr;
    int m_channel = -1;
};

#endif
