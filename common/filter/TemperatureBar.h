#ifndef TEMPERATUREBAR_H
#define TEMPERATUREBAR_H

#include <QProgressBar>

// A level from 0 to 100 by its length (red below 95, green from 95 on) and a
// temperature as its text. Shows nothing until the first value.
class TemperatureBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit TemperatureBar(QWidget *parent = nullptr);

public slots:
    void setValue(int _value);
    void setValue(double _value);
    void setTemperature(double _temp);
};

#endif
