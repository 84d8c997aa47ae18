// The coarse tab's picture: the room's calibration situation with the room
// axes drawn in the picture's six directions; positive axes as coloured
// arrows, negative halves dotted.
#pragma once

#include "CoordinateCalculator.h"

#include <QLabel>
#include <QLine>
#include <QPixmap>

class RenderArea : public QLabel
{
    Q_OBJECT
public:
    RenderArea(int size, QWidget *parent = nullptr);

    void set_coord_type(int type);
    void set_current_axis(CoordinateAxix desc);
    int coordType() const { return type; }
    CoordinateAxix currentAxis() const { return axis; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Pen of an axis: red x, green y, blue z; solid positive, dotted negative.
    static void adjust_axis_color_and_style(QPainter &painter, int axis);

    int type = -1;
    CoordinateAxix axis;
    QPixmap picture;
    int size;
    QLine shafts[6];        // left, right, up, down, out, in
    QLine heads[6][2];
};
