/*
 * Draws the coarse tab's picture. Unless the type is 5 or negative, it also draws six arrows from
 * the picture's centre, coloured and styled by the room axis set for each direction; the arrow
 * geometry is fixed once, from the picture's width.
 */
#include "RenderArea.h"

#include <QPaintEvent>
#include <QPainter>

RenderArea::RenderArea(int size_, QWidget *parent) : QLabel(parent), size(size_)
{
    picture.load(QStringLiteral(":/background.png"));
    // 206 is used when the picture did not load. With w = 206 the centre is (103, 103) and the
    // left tip is (10, 103), with its wings at (15, 98) and (15, 108).
    const int w = picture.width() > 0 ? picture.width() : 206;
    const int b = w / 2;
    const QPoint c(b, b);
    const QPoint tips[6] = {{10, b}, {w - 10, b}, {b, 10}, {b, w - 10}, {30, w - 30}, {w - 30, 30}};
    const QPoint wings[6][2] = {
        {{15, b - 5}, {15, b + 5}},         {{w - 15, b - 5}, {w - 15, b + 5}}, {{b - 5, 15}, {b + 5, 15}},
        {{b - 5, w - 15}, {b + 5, w - 15}}, {{30, w - 37}, {37, w - 30}},       {{w - 37, 30}, {w - 30, 37}},
    };
    for (int i = 0; i < 6; ++i) {
        shafts[i] = QLine(c, tips[i]);
        heads[i][0] = QLine(tips[i], wings[i][0]);
        heads[i][1] = QLine(tips[i], wings[i][1]);
    }
}

void RenderArea::set_coord_type(int t)
{
    type = t;
    const char *name = ":/background.png";
    // Types 0 and 1 share one picture; 5 and any other value get the plain background.
    if (t == 0 || t == 1)
        name = ":/normal.png";
    else if (t == 2)
        name = ":/powerwall_standing.png";
    else if (t == 3)
        name = ":/mid_camera.png";
    picture.load(QLatin1String(name));
    update();
}

void RenderArea::set_current_axis(CoordinateAxix desc)
{
    axis = desc;
    update();
}

void RenderArea::adjust_axis_color_and_style(QPainter &painter, int a)
{
    static const QColor colours[3] = {Qt::red, Qt::green, Qt::blue};
    // a / 2 picks x, y or z and the parity picks the sign: 3 ("-y") is drawn green and dotted.
    // qBound maps numbers outside 0 to 5 onto red or blue.
    const QColor colour = colours[qBound(0, a / 2, 2)];
    painter.setPen(QPen(QBrush(colour, Qt::SolidPattern), 2, a % 2 == 0 ? Qt::SolidLine : Qt::DotLine, Qt::SquareCap,
                        Qt::BevelJoin));
}

void RenderArea::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(event->rect(), Qt::white);
    // Only the top-left size-by-size pixels of the picture are drawn.
    painter.drawPixmap(QRect(0, 0, size, size), picture, QRect(0, 0, size, size));
    if (type == 5 || type < 0)
        return;
    const int directions[6] = {axis.left, axis.right, axis.up, axis.down, axis.out, axis.in};
    for (int i = 0; i < 6; ++i) {
        adjust_axis_color_and_style(painter, directions[i]);
        painter.drawLine(shafts[i]);
        if (directions[i] % 2 == 0) {
            painter.drawLine(heads[i][0]);
            painter.drawLine(heads[i][1]);
        }
    }
}
