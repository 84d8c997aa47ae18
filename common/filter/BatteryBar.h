#ifndef BATTERYBAR_H
#define BATTERYBAR_H

#include <QProgressBar>

// A battery level in per cent, red below 20, green from 20 on, white when
// the level is unknown (negative).
class BatteryBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit BatteryBar(QWidget *parent = nullptr);

public slots:
    void setValue(int _value);
    // A fraction: 0.5 is 50 per cent.
    void setValue(double _value);
};

#endif
