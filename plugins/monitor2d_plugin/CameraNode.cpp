// The camera node: construction, geometry, Controller states and drawing.

#include "CameraNode.h"

#include "ControllerNumber.h"
#include "ControllerText.h"
#include "IOManager.h"
#include "MonitorModeMaster.h"
#include "MonitorModeWidget.h"

#include <QFontMetricsF>
#include <QGraphicsItemAnimation>
#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTimeLine>

#include <cmath>
#include <cstring>

namespace {

// trunc toward zero of a real into an int, safe for any value.
int tr_int(double v)
{
    return controllerInt(v, -2000000000, 2000000000, 0);
}

// QString::split keeps empty parts, so two spaces in a row yield an empty word, and word positions
// count every single space.
QStringList reply_words(const char *reply)
{
    return controllerText(reply).split(QLatin1Char(' '));
}

} // namespace

CameraNode::CameraNode(MonitorModeMaster *master, IOManager *io, BackendVersions *versions,
                       Camera_status_data *status, QMenu *menu, QTimeLine *time_line, unsigned width,
                       unsigned height, CameraNodeType type, const QString &serial, const QString &type_code)
    : io(io),
      versions(versions),
      master(master),
      item_width(width),
      item_height(height),
      cam_index(status ? status->cam_index : -1),
      animation(new QGraphicsItemAnimation),
      cam_status(status),
      menu(menu),
      node_type(type)
{
    // Emptied first, so that without an io the parse finds no words, and value(6) and value(5)
    // return empty strings instead of reading stale bytes.
    cmd_reply[0] = '\0';
    init_cam_record(&record, -1);
    // Z value 1 puts the node above scene items left at the default Z of 0.
    setZValue(1);
    setPos(0, 0);
    animation->setItem(this);
    if (time_line)
        animation->setTimeLine(time_line);
    // Caches has_static_reflex. get_drawable_area_rect, isStaticReflexActive and
    // toggleStaticReflexSuppression all read that cached flag later.
    hasStaticReflex();
    // For a present camera the type code and serial are words 5 and 6 (counting from 0) of the
    // Controller's reply. Any other node uses the values passed to the constructor.
    if (node_type == CAMERA_NODE_PRESENT) {
        if (io)
            io->execute_cmd(cmd_reply, "orvena2 get camera camera c%02d", cam_index + 1);
        const QStringList words = reply_words(cmd_reply);
        serial_text = words.value(6);
        this->type_code = words.value(5);
    } else {
        serial_text = serial;
        this->type_code = type_code;
    }
    bool ok = false;
    // A serial that is not a decimal number becomes 0. get_activeness_value subtracts
    // serial_number, so such nodes get no offset.
    serial_number = serial_text.toInt(&ok, 10);
    if (!ok)
        serial_number = 0;
    // The model description is fetched only when there is a type code and an io. Its double quotes
    // are stripped so that only the name is shown.
    if (!this->type_code.isEmpty() && io) {
        cmd_reply[0] = '\0';
        const QByteArray code = controllerBytes(this->type_code);
        io->execute_cmd(cmd_reply, "orvena2 get camera model_desc %s", code.constData());
        model_description = reply_words(cmd_reply).value(5);
        model_description.remove(QLatin1Char('"'));
    }
    // Two-digit, zero-padded, one-based label, in the same form as the %02d in the Controller
    // commands: cam_index 4 gives "c05".
    label = QStringLiteral("c%1").arg(cam_index + 1, 2, 10, QLatin1Char('0'));
    // Clearing all flags leaves the node neither movable nor selectable by the scene.
    setFlags(QGraphicsItem::GraphicsItemFlags());
    setGridPoints();
}

CameraNode::~CameraNode()
{
    // The node owns its animation. The time line passed in is only attached to it and is not
    // deleted here.
    delete animation;
}

QRectF CameraNode::boundingRect() const
{
    return QRectF(0, 0, item_width, item_height);
}

void CameraNode::resize(unsigned w, unsigned h)
{
    // prepareGeometryChange must come before boundingRect changes, so the scene can update its
    // index and repaint the old area.
    prepareGeometryChange();
    item_width = w;
    item_height = h;
}

void CameraNode::setWidth(unsigned w)
{
    prepareGeometryChange();
    item_width = w;
}

void CameraNode::setHeight(unsigned h)
{
    prepareGeometryChange();
    item_height = h;
}

void CameraNode::update_display_parameter()
{
    // A record with an absurd aspect ratio must not make the picture absurd.
    const double a = usable_aspect_ratio(record.aspect_ratio);
    const double t = header_fraction;
    // Sizes are capped at 1,000,000 before the int conversion, so huge unsigned values cannot wrap
    // negative.
    const int iw = int(qMin(item_width, 1000000u));
    const int ih = int(qMin(item_height, 1000000u));
    // The drawing area is fit inside the item and centred. Example: item 800×600, a = 1.5, t =
    // 0.25 gives width min(800, 600·1.5/1.25 = 720) = 720, height min(600, 1.25·720/1.5 = 600) =
    // 600, left (800−720)/2 = 40, top 0.
    draw_width = qMin(iw, tr_int(ih * a / (1.0 + t)));
    draw_height = qMin(ih, tr_int((1.0 + t) * draw_width / a));
    draw_left = tr_int((iw - draw_width) * 0.5);
    draw_top = tr_int((ih - draw_height) * 0.5);
}

QRectF CameraNode::from_camera_to_screen(QRectF r) const
{
    const float L = draw_left, T = draw_top, W = draw_width, H = draw_height;
    const float t = float(header_fraction);
    const float u = float(r.x()), v = float(r.y()), du = float(r.width()), dv = float(r.height());
    // Camera coordinates run from 0 to 1 across the image part below the header. For example u =
    // 0.5 gives L + W/2, and v = 0 gives the header's lower line at T + H·t.
    const float left = L + W * u;
    const float right = L + W * (u + du);
    const float top = T + H * t + H * (1.0f - t) * v;
    const float bottom = T + H * t + H * (1.0f - t) * (v + dv);
    return QRectF(left, top, right - left, bottom - top);
}

QRectF CameraNode::from_screen_to_camera(QRectF r) const
{
    const float L = draw_left, T = draw_top, W = draw_width, H = draw_height;
    const float t = float(header_fraction);
    // A zero-sized drawing area has no inverse, so an empty rect is returned instead of dividing
    // by zero.
    if (W <= 0.0f || H <= 0.0f)
        return QRectF();
    const float x = float(r.x()), y = float(r.y());
    const float x2 = float(r.x() + r.width()), y2 = float(r.y() + r.height());
    const float u = (x - L) / W;
    const float u2 = (x2 - L) / W;
    const float v = (y - T - H * t) / (H * (1.0f - t));
    const float v2 = (y2 - T - H * t) / (H * (1.0f - t));
    return QRectF(u, v, u2 - u, v2 - v);
}

QRectF CameraNode::do_camera_upside_down(QRectF r) const
{
    // Mirrors through the centre (0.5, 0.5). Example: (0.1, 0.2, 0.3, 0.4) gives left 0.9, top
    // 0.8, right 0.6, bottom 0.4, so the width is −0.3 and the height −0.4.
    const double left = 0.5 - (r.left() - 0.5);
    const double top = 0.5 - (r.top() - 0.5);
    const double right = 0.5 - (r.left() + r.width() - 0.5);
    const double bottom = 0.5 - (r.top() + r.height() - 0.5);
    return QRectF(left, top, right - left, bottom - top);
}

bool CameraNode::validate_rect(QRectF &r) const
{
    double u = r.x(), v = r.y(), du = r.width(), dv = r.height();
    // Clips to the unit square, far edges first and then near edges. Example: (−0.2, 0.5, 0.5,
    // 0.7) first gets dv = 0.5, then du = 0.3 and u = 0, giving (0, 0.5, 0.3, 0.5) and a result of
    // true. A rect left with no area gives false.
    if (v + dv > 1.0)
        dv = 1.0 - v;
    if (u + du > 1.0)
        du = 1.0 - u;
    if (v < 0.0) {
        dv += v;
        v = 0.0;
    }
    if (u < 0.0) {
        du += u;
        u = 0.0;
    }
    r = QRectF(u, v, du, dv);
    return du > 0.0 && dv > 0.0;
}

QRectF CameraNode::get_drawable_area_rect() const
{
    // Without static reflex support the area is empty. Otherwise it is the image part inset by one
    // pixel, inside the frame and header lines.
    if (!has_static_reflex)
        return QRectF(0, 0, 0, 0);
    const double t = header_fraction;
    return QRectF(QPointF(draw_left + 1, draw_top + draw_height * t + 1),
                  QPointF(draw_left + draw_width - 1, draw_top + draw_height - 1));
}

// ---- lines

void CameraNode::setGridPoints()
{
    grid_lines.clear();
    const double L = draw_left, T = draw_top, W = draw_width, H = draw_height, t = header_fraction;
    // Ten vertical lines at tenths of the width, starting at the left edge, over the image part
    // only, followed by ten horizontal ones starting at the header line, for 20 lines in all.
    for (int i = 0; i < 10; ++i) {
        const double x = L + i * W / 10.0;
        grid_lines.append(QLineF(x, T + H * t, x, T + H));
    }
    for (int j = 0; j < 10; ++j) {
        const double y = T + H * t + j * H * (1.0 - t) / 10.0;
        grid_lines.append(QLineF(L, y, L + W, y));
    }
}

void CameraNode::setCrossPoints()
{
    cross_lines.clear();
    const double L = draw_left, T = draw_top, W = draw_width, H = draw_height, t = header_fraction;
    // One vertical and one horizontal line through the centre of the image part below the header.
    cross_lines.append(QLineF(L + W / 2.0, T + H * t, L + W / 2.0, T + H));
    const double y = T + H * t + H * (1.0 - t) / 2.0;
    cross_lines.append(QLineF(L, y, L + W, y));
}

void CameraNode::setStrikeThroughPoints()
{
    strike_lines.clear();
    const double L = draw_left, T = draw_top, W = draw_width, H = draw_height;
    // Both diagonals cross the whole node, header included.
    strike_lines.append(QLineF(L, T, L + W, T + H));
    strike_lines.append(QLineF(L + W, T, L, T + H));
}

// ---- data and Controller states

int CameraNode::set_cam_data(const orvena2_cam_type *rec)
{
    // A record is copied only when its index is not negative. Its reflex count is bounded to
    // 0..kMaxReflexes, so memcpy never copies more than that many entries.
    if (rec && rec->cam_index >= 0) {
        record.cam_index = rec->cam_index;
        record.aspect_ratio = rec->aspect_ratio;
        record.intensity_level = rec->intensity_level;
        const int n = qBound(0, rec->num_reflexes, kMaxReflexes);
        record.num_reflexes = n;
        std::memcpy(record.reflexes, rec->reflexes, sizeof(orvena2_reflex_type) * size_t(n));
    } else {
        // An invalid record marks the node as empty, and update() asks for a repaint, in which
        // paint then draws nothing. The valid branch does not request one.
        record.cam_index = -1;
        update();
    }
    return 0;
}

bool CameraNode::hasStaticReflex()
{
    if (node_type != CAMERA_NODE_PRESENT || !io) {
        has_static_reflex = false;
        return false;
    }
    char value[IOManager::kReplySize] = "";
    // Only a successful get_par whose value is exactly "yes" counts. Any failure or other text
    // gives false.
    has_static_reflex = io->get_par(value, "camera has_static_reflex_skip c%02d", cam_index + 1) == 0
                        && qstrcmp(value, "yes") == 0;
    return has_static_reflex;
}

bool CameraNode::isStaticReflexActive()
{
    if (node_type != CAMERA_NODE_PRESENT || !io)
        return false;
    // Relies on the has_static_reflex flag cached earlier. The early returns leave
    // static_reflex_active at its previous value.
    if (!has_static_reflex)
        return false;
    char value[IOManager::kReplySize] = "";
    static_reflex_active = io->get_par(value, "camera static_reflex_skip c%02d", cam_index + 1) == 0
                           && qstrcmp(value, "yes") == 0;
    return static_reflex_active;
}

bool CameraNode::hasDynamicReflex()
{
    if (node_type != CAMERA_NODE_PRESENT || !io)
        return false;
    char value[IOManager::kReplySize] = "";
    return io->get_par(value, "camera has_dynamic_reflex_skip c%02d", cam_index + 1) == 0
           && qstrcmp(value, "yes") == 0;
}

bool CameraNode::isDynamicReflexActive()
{
    if (node_type != CAMERA_NODE_PRESENT || !io)
        return false;
    // Unlike the static case, the capability is queried anew on every call, so this makes two
    // Controller requests.
    if (!hasDynamicReflex())
        return false;
    char value[IOManager::kReplySize] = "";
    dynamic_reflex_active = io->get_par(value, "camera dynamic_reflex_skip c%02d", cam_index + 1) == 0
                            && qstrcmp(value, "yes") == 0;
    return dynamic_reflex_active;
}

bool CameraNode::isUpsideDown()
{
    if (node_type != CAMERA_NODE_PRESENT || !io)
        return false;
    char value[IOManager::kReplySize] = "";
    // flipped is the cache that drawMarker, drawUD and camHeader read between calls.
    flipped = io->get_par(value, "camera display_upside_down c%02d", cam_index + 1) == 0
              && qstrcmp(value, "yes") == 0;
    return flipped;
}

void CameraNode::toggleStaticReflexSuppression()
{
    if (node_type != CAMERA_NODE_PRESENT || !has_static_reflex || !io)
        return;
    IOManager *link = io;
    const int c = cam_index + 1;
    char reply[IOManager::kReplySize] = "";
    link->execute_cmd(reply, "orvena2 tracking stop");
    // Decides from the cached static_reflex_active, so the new value is the opposite of what the
    // last isStaticReflexActive call saw. Tracking is stopped around the change and started again
    // afterwards.
    if (static_reflex_active)
        link->set_par("camera static_reflex_skip c%02d no", c);
    else
        link->set_par("camera static_reflex_skip c%02d yes", c);
    // The start may rebuild the monitor, which retires this node: nothing
    // of the node is used after it.
    link->execute_cmd(reply, "orvena2 tracking start");
}

qint64 CameraNode::get_activeness_value() const
{
    if (!cam_status)
        return -qint64(serial_number);
    // 64-bit arithmetic: the Controller's ray counts and values can be large
    // enough to overflow 32 bits.
    const qint64 a = cam_status->aggregated_code;
    const qint64 r = cam_status->num_used_rays;
    const double d = cam_status->aggregated_value;
    qint64 base = 0;
    // Example: a = 0, r = 5, d = 0.5, serial 1234 gives base 500,000 and p = 50,000,000, so
    // 50,498,766. Example: a = 2, r = 4, d = 1.0 gives r − a = 2, so base 330,000 + 1,500,000 =
    // 1,830,000, divided by 10 to 183,000, with p = 0. The serial is subtracted last, so cameras
    // that otherwise score the same still differ.
    if (a <= 0)
        base = r * 100000;
    else
        base = (r - a >= 1 && r - a <= 4) ? 330000 : 0;
    base += qBound<qint64>(0, a, 2) * 750000;
    qint64 p = 0;
    if (d >= 0.0) {
        p = controllerInt<qint64>((1.0 - d) * 100000000.0, -1000000000000000, 1000000000000000, 0);
        if (d == 1.0)
            base = base / 10;
    }
    return p + base - serial_number;
}

// ---- header

QString CameraNode::camHeader() const
{
    // Absent flags leave extra spaces, and only the leading and trailing ones are trimmed. Flipped
    // plus DR alone gives "UD  DR", with two spaces.
    QString states = QStringLiteral("%1 %2 %3")
                         .arg(flipped ? QStringLiteral("UD") : QString(),
                              static_reflex_active ? QStringLiteral("SR") : QString(),
                              dynamic_reflex_active ? QStringLiteral("DR") : QString());
    while (states.startsWith(QLatin1Char(' ')))
        states.remove(0, 1);
    while (states.endsWith(QLatin1Char(' ')))
        states.chop(1);
    return label + QLatin1Char('\n') + model_description + QLatin1Char(' ') + serial_text + QLatin1Char('\n') + states;
}

bool CameraNode::isPosInHeader(const QPointF &scene_pos) const
{
    // header_rect is the one the last paint stored. Subtracting pos() gives item coordinates and
    // takes no other transform into account.
    return header_rect.contains(scene_pos - pos());
}

// ---- animation

void CameraNode::setAnimationPositions(QPointF start, QPointF end)
{
    // The end point is also kept, so resetAnimData can put the node there afterwards.
    animation->setPosAt(0.0, start);
    animation->setPosAt(1.0, end);
    animated = true;
    anim_start = start;
    anim_end = end;
}

void CameraNode::setScale(double s)
{
    // The scale pulses out to s at the midpoint and back to 1 at the end. setTranslation shifts by
    // −d the same way.
    animation->setScaleAt(0.0, 1.0, 1.0);
    animation->setScaleAt(0.5, s, s);
    animation->setScaleAt(1.0, 1.0, 1.0);
}

void CameraNode::setTranslation(double d)
{
    animation->setTranslationAt(0.0, 0.0, 0.0);
    animation->setTranslationAt(0.5, -d, -d);
    animation->setTranslationAt(1.0, 0.0, 0.0);
}

void CameraNode::resetAnimData()
{
    // Only after setAnimationPositions does the node jump to the end point and drop any transform
    // the animation left. The keyframes are cleared in either case.
    if (animated) {
        setPos(anim_end);
        setTransform(QTransform());
        animated = false;
    }
    animation->clear();
}

void CameraNode::clear_animation()
{
    animation->clear();
}

// ---- drawing

int CameraNode::window_index() const
{
    // A node with no view reports −1, which is never the most active window.
    return view ? view->get_window_index() : -1;
}

bool CameraNode::in_most_active_window() const
{
    return window_index() == MonitorModeWidget::kMostActiveWindow;
}

void CameraNode::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(widget);
    // Nothing is drawn while a static reflex scan runs, and paint_lock is not taken then.
    if (master && master->isStaticReflexScanActive())
        return;
    QMutexLocker lock(&paint_lock);
    // The clip is widened by 2 pixels to the right and bottom, so frame lines on the exposed edge
    // are not cut off.
    if (option)
        painter->setClipRect(option->exposedRect.adjusted(0, 0, 2, 2));
    // A node with a negative record index, such as after set_cam_data got an invalid record, draws
    // nothing but its clip.
    if (record.cam_index < 0)
        return;
    float f = 0.0f;
    // header_items is refilled during this paint. A flag is skipped if it would overlap what is
    // already there, so SR and DR are checked only against the bar, while UD, drawn after the
    // texts, is checked against everything.
    header_items.clear();
    if (node_type == CAMERA_NODE_PRESENT) {
        update_display_parameter();
        // f scales every header size with the node. draw_height 400 gives f = 2, so the big texts
        // start at 40 px. For absent nodes the draw_* values are not recomputed here.
        f = float(draw_height) * 0.005f;
        layoutHeader(painter, f);
        drawGrid(painter);
        drawCross(painter);
    } else {
        f = float(draw_height) * 0.005f;
        layoutHeader(painter, f);
        drawStrikeThrough(painter);
    }
    if (!editing) {
        if (show_scan_data)
            drawStaticReflexSuppressionAfterScan(painter, f);
        else
            drawStaticReflexSuppression(painter, f);
    }
    drawDynamicReflexSuppression(painter, f);
    drawCameraNumber(painter, f);
    if (editing) {
        draw_edit_mode_title(painter, f);
    } else {
        drawNumberOf2dMarkers(painter, f);
        drawRedCamSerialText(painter, f);
        drawCameraType(painter, f);
        drawIntensityRects(painter, f);
    }
    QPen frame(Qt::white);
    // A width of 0 is Qt's cosmetic pen, one pixel wide whatever the transform.
    frame.setWidth(0);
    painter->setPen(frame);
    QPen reflex_pen(Qt::white, 1, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin);
    const int L = draw_left, T = draw_top, W = draw_width, H = draw_height;
    const double t = header_fraction;
    const int header_y = tr_int(T + H * t);
    painter->drawLine(QPoint(L, header_y), QPoint(L + W, header_y));
    const QPoint outline[5] = {QPoint(L, T), QPoint(L + W, T), QPoint(L + W, T + H), QPoint(L, T + H), QPoint(L, T)};
    painter->drawPolyline(outline, 5);
    // Saved for isPosInHeader: the header band in item coordinates.
    header_rect = QRectF(L, T, W, H * t);
    // The UD flag is shown only outside edit mode. The drag rectangle is drawn only while editing
    // and dragging.
    if (!editing)
        drawUD(painter, f);
    else if (dragging)
        draw_rectangle(painter);
    if (node_type == CAMERA_NODE_PRESENT)
        drawMarker(painter, reflex_pen);
    if (cam_status && !cam_status->has_room)
        drawMessageCamHasNoRoomcal(painter, f);
}

void CameraNode::drawGrid(QPainter *painter)
{
    if (!show_grid)
        return;
    QPen pen(QColor(Qt::darkGray), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(pen);
    // The line points are rebuilt on each paint, because draw_* may have changed since the last
    // one.
    setGridPoints();
    painter->drawLines(grid_lines);
}

void CameraNode::drawCross(QPainter *painter)
{
    if (!show_cross)
        return;
    QPen pen(QColor(Qt::darkGray), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(pen);
    setCrossPoints();
    painter->drawLines(cross_lines);
}

void CameraNode::drawStrikeThrough(QPainter *painter)
{
    QPen pen(QColor(Qt::darkGray), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(pen);
    setStrikeThroughPoints();
    painter->drawLines(strike_lines);
}

// ---- header texts

// The header's texts are placed from the font's metrics: each at its usual
// place where it fits there, else just right of its left neighbour's ink; all
// left of the bar and flag zone on the right. Where the band is too short for
// them, the big texts get smaller together, and at the very smallest sizes the
// serial number and then the marker count are left out (the tool tip still
// names them). The model name, on the upper row, is shortened with an ellipsis.
void CameraNode::layoutHeader(QPainter *painter, float f)
{
    const QFont base = painter->font();
    QPaintDevice *device = painter->device();
    const double L = draw_left, T = draw_top, W = draw_width;
    const double gap = qMax(1.0, 2.0 * f);
    // Left of the intensity bar and the SR, DR and UD flags (only DR while editing).
    const double right = L + W - (editing ? 61.0 : 71.0) * f - gap;

    header_bar = QRectF();
    // The bar spans the ten intensity segments drawn by drawIntensityRects: from 70f left of the
    // right edge, across 63f to the last segment's start, plus its 4f width and one pixel.
    if (!editing && cam_status && cam_status->max_intensity != -1.0)
        header_bar = QRectF(QPointF(tr_int(L + W - 70.0f * f), T + tr_int(5.0f * f)),
                            QPointF(tr_int(L + W - 70.0f * f + 63.0f * f) + tr_int(4.0f * f) + 1,
                                    T + tr_int(5.0f * f) + tr_int(10.0f * f) + 1));

    auto place = [&](HeaderText &item, const QString &text, const QFont &font, double x, double y) {
        item.text = text;
        item.font = font;
        item.baseline = QPoint(tr_int(x), tr_int(y));
        item.ink = text.isEmpty() ? QRectF()
                                  : QFontMetricsF(font, device).tightBoundingRect(text).translated(item.baseline);
        item.shown = !text.isEmpty();
    };
    // A negative weight keeps the painter font's weight. The pixel size is never below 1.
    auto sized = [&](int weight, double px) {
        QFont font = base;
        if (weight >= 0)
            font.setWeight(weight);
        font.setPixelSize(qMax(1, tr_int(px)));
        return font;
    };
    // Neighbours on a row stay at least a blank of the right one's font apart,
    // so that the serial number and the marker count do not read as one text.
    auto after = [&](const HeaderText &left, double x, const QFont &font) {
        const double apart = qMax(gap, QFontMetricsF(font, device).horizontalAdvance(QLatin1Char(' ')));
        // Up: the baseline is cut to whole pixels.
        return left.shown ? qMax(x, std::ceil(left.ink.right() + apart)) : x;
    };

    const QString markers = QStringLiteral("%1/%2").arg(cam_status ? cam_status->num_rays : 0)
                                .arg(cam_status ? cam_status->num_used_rays : 0);
    header_serial.shown = header_markers.shown = header_edit.shown = false;
    // The big texts: camera number, then serial and marker count (or the edit
    // mode title), shrunk together until the last one ends left of the zone.
    bool withSerial = true, withMarkers = true;
    // Each pass shrinks the big texts by 10%: with f = 2 they run 40, 36, 32.4 px and so on. The
    // loop ends once the last text ends left of right, or as soon as big is 3 px or less and no
    // text is left to drop.
    for (double scale = 1.0;; scale *= 0.9) {
        const double y = T + 20.0 * f;
        const QFont big = sized(-1, 20.0 * f * scale);
        place(header_label, label, big, L + 5.0 * f, y);
        const HeaderText *last = &header_label;
        if (editing) {
            const QFont edit = sized(50, 20.0 * f * scale);
            place(header_edit, QStringLiteral("Edit Mode"), edit, after(header_label, L + 80.0 * f * scale, edit), y);
            last = &header_edit;
        } else {
            header_serial.shown = header_markers.shown = false;
            if (withSerial) {
                // The serial's size follows the header band's height (half of it at scale 1)
                // rather than f.
                const QFont serial = sized(75, draw_height * header_fraction * 0.5 * scale);
                place(header_serial, serial_text, serial, after(header_label, L + 48.0 * f * scale, serial), y);
                if (header_serial.shown)
                    last = &header_serial;
            }
            if (withMarkers) {
                place(header_markers, markers, big, after(*last, L + 100.0 * f * scale, big), y);
                last = &header_markers;
            }
        }
        if (last->ink.right() <= right || !last->shown)
            break;
        if (big.pixelSize() > 3)
            continue;
        // Nothing smaller is readable: leave texts out, the serial first.
        if (editing || (!withSerial && !withMarkers)) {
            header_edit.shown = false;
            if (header_label.ink.right() > right)
                header_label.shown = false;
            break;
        }
        if (withSerial)
            withSerial = false;
        else
            withMarkers = false;
        // Set to 1/0.9 so that the loop's own step brings the scale back to 1.0, restarting the
        // shrinking without the text just dropped.
        scale = 1.0 / 0.9;
    }

    // The model name on the upper row, right of the camera number's ink. Its
    // ink keeps a clear pixel row (antialiasing spreads each text by about a
    // pixel) from the big texts below it and from the frame line above; in a
    // band too short for that it is left out, never drawn over the serial.
    header_type.shown = false;
    if (!editing && !model_description.isEmpty()) {
        const QFont small = sized(50, 6.0 * f);
        // Names of 10 or more characters start 3f further left, and after() still pushes them
        // right of the label's ink.
        const double x = after(header_label, model_description.size() >= 10 ? L + 49.0 * f : L + 52.0 * f, small);
        const QFontMetricsF fm(small, device);
        const QString text = fm.elidedText(model_description, Qt::ElideRight, qMax(0.0, right - x));
        const double clear = 3.0;
        double y = T + 10.0 * f;
        place(header_type, text, small, x, y);
        for (const HeaderText *below : {&header_serial, &header_markers}) {
            if (!header_type.shown || !below->shown)
                continue;
            const bool sameColumns = below->ink.left() < header_type.ink.right() + clear
                                     && below->ink.right() + clear > header_type.ink.left();
            if (sameColumns && header_type.ink.bottom() > below->ink.top() - clear)
                y -= header_type.ink.bottom() - (below->ink.top() - clear);
        }
        if (y != T + 10.0 * f)
            place(header_type, text, small, x, std::floor(y));
        if (header_type.shown && (header_type.ink.top() < T + 2.0 || header_type.ink.right() > right + gap))
            header_type.shown = false;
    }
}

void CameraNode::drawHeaderText(QPainter *painter, const char *name, const HeaderText &item)
{
    // Fonts have a least size: on a tiny node a text may not fit the band at all.
    const QRectF band(draw_left, draw_top, draw_width + 1, draw_height * header_fraction + 1);
    // The band is the header plus one pixel right and below. A text is drawn only if its ink lies
    // wholly inside it, and only then is it recorded in header_items under its name for the flag
    // checks.
    if (!item.shown || !band.contains(item.ink))
        return;
    painter->setFont(item.font);
    painter->drawText(item.baseline, item.text);
    header_items.insert(QString::fromLatin1(name), item.ink);
}

void CameraNode::drawCameraNumber(QPainter *painter, float f)
{
    Q_UNUSED(f);
    painter->setPen(Qt::white);
    painter->setRenderHint(QPainter::Antialiasing, false);
    drawHeaderText(painter, "label", header_label);
}

void CameraNode::drawNumberOf2dMarkers(QPainter *painter, float f)
{
    Q_UNUSED(f);
    painter->setBrush(QColor(Qt::gray));
    drawHeaderText(painter, "markers", header_markers);
    painter->setBrush(QColor(Qt::black));
}

void CameraNode::drawRedCamSerialText(QPainter *painter, float f)
{
    Q_UNUSED(f);
    painter->setPen(Qt::red);
    drawHeaderText(painter, "serial", header_serial);
}

void CameraNode::drawCameraType(QPainter *painter, float f)
{
    Q_UNUSED(f);
    painter->setPen(Qt::white);
    drawHeaderText(painter, "type", header_type);
}

void CameraNode::drawIntensityRects(QPainter *painter, float f)
{
    if (!cam_status || cam_status->max_intensity == -1.0)
        return;
    painter->setPen(Qt::white);
    const int n = record.intensity_level;
    for (int i = 0; i < 10; ++i) {
        // Segment i is filled white when the level is above i: level 3 fills the first three of
        // the ten. Each is 4f wide, spaced 7f apart.
        painter->setBrush(n > i ? QColor(Qt::white) : QColor(Qt::black));
        const QRect segment(tr_int(draw_left + draw_width - 70.0f * f + 7.0f * f * i),
                            draw_top + tr_int(5.0f * f), tr_int(4.0f * f), tr_int(10.0f * f));
        painter->drawRect(segment);
        // The union of all segments is kept under "intensity". operator[] starts it from an empty
        // rect, which the first union replaces.
        header_items[QStringLiteral("intensity")] |= QRectF(segment).adjusted(0, 0, 1, 1);
    }
}

void CameraNode::draw_edit_mode_title(QPainter *painter, float f)
{
    Q_UNUSED(f);
    painter->setPen(Qt::red);
    painter->setRenderHint(QPainter::Antialiasing, false);
    drawHeaderText(painter, "edit", header_edit);
}

// A small white flag in the header, fromRight units left of the right edge.
void CameraNode::drawHeaderFlag(QPainter *painter, float f, float fromRight, const QString &text,
                                bool normalWeight)
{
    QPen pen(Qt::white);
    pen.setWidth(0);
    painter->setPen(pen);
    painter->setBrush(QColor(Qt::white));
    painter->setRenderHint(QPainter::Antialiasing, false);
    QFont font = painter->font();
    if (normalWeight)
        font.setWeight(50);
    font.setPixelSize(qMax(1, tr_int(5.0f * f)));
    painter->setFont(font);
    // All flags share a baseline at 20f below the top: SR at 71f, DR at 61f and UD at 51f left of
    // the right edge, so they sit 10f apart.
    const QPoint at(tr_int(draw_left + draw_width - fromRight * f), tr_int(draw_top + 20.0f * f));
    // On a very small node the flags would run into each other or the bar:
    // those that do are left out (the tool tip still names them).
    const QRectF ink = QFontMetricsF(font, painter->device()).tightBoundingRect(text).translated(at);
    if (ink.intersects(header_bar))
        return;
    for (const QRectF &other : qAsConst(header_items)) {
        if (ink.intersects(other))
            return;
    }
    painter->drawText(at, text);
    // A drawn flag is recorded under its own text, so later flags avoid it.
    header_items.insert(text, ink);
}

void CameraNode::drawSR(QPainter *painter, float f)
{
    drawHeaderFlag(painter, f, 71.0f, QStringLiteral("SR"), false);
}

void CameraNode::drawDynamicReflexSuppression(QPainter *painter, float f)
{
    if (!dynamic_reflex_active)
        return;
    drawHeaderFlag(painter, f, 61.0f, QStringLiteral("DR"), false);
}

void CameraNode::drawUD(QPainter *painter, float f)
{
    if (!flipped || editing)
        return;
    drawHeaderFlag(painter, f, 51.0f, QStringLiteral("UD"), true);
}

void CameraNode::drawAreaPolygons(QPainter *painter, const QVector<QPointF> &corners)
{
    QPen pen(QColor(Qt::gray));
    pen.setWidth(0);
    painter->setPen(pen);
    painter->setBrush(QColor(Qt::gray));
    const double L = draw_left, T = draw_top, W = draw_width, H = draw_height, t = header_fraction;
    // Corners are taken four at a time as convex quads. One to three corners left over at the end
    // are not drawn.
    for (int k = 0; k + 3 < corners.size(); k += 4) {
        QPointF quad[4];
        for (int i = 0; i < 4; ++i) {
            const QPointF &p = corners.at(k + i);
            // The same mapping as from_camera_to_screen: 0..1 across the image part below the
            // header.
            quad[i] = QPointF(L + W * p.x(), T + H * t + H * (1.0 - t) * p.y());
        }
        painter->drawConvexPolygon(quad, 4);
    }
}

void CameraNode::drawStaticReflexSuppression(QPainter *painter, float f)
{
    if (!static_reflex_active)
        return;
    drawSR(painter, f);
    drawAreaPolygons(painter, area_corners);
}

void CameraNode::drawStaticReflexSuppressionAfterScan(QPainter *painter, float f)
{
    // After a scan, the SR flag and the scanned areas are also drawn when sr_marker_forced is set,
    // even if suppression is not active.
    if (!static_reflex_active && !sr_marker_forced)
        return;
    drawSR(painter, f);
    drawAreaPolygons(painter, scanned_corners);
}

void CameraNode::drawMessageCamHasNoRoomcal(QPainter *painter, float f)
{
    Q_UNUSED(f);
    painter->setPen(Qt::red);
    QFont font = painter->font();
    // The font is 70% of the header height. The text starts a tenth of the width in and 45% of the
    // height down.
    font.setPixelSize(qMax(1, tr_int(draw_height * header_fraction * 0.7)));
    painter->setFont(font);
    painter->drawText(QPoint(draw_left + draw_width / 10, draw_top + draw_height * 45 / 100),
                      QStringLiteral("(re-)calibration required!"));
}

void CameraNode::drawMarker(QPainter *painter, QPen &pen)
{
    const int L = draw_left, T = draw_top, W = draw_width, H = draw_height;
    const double t = header_fraction;
    const int h = tr_int(H * t + 0.5);
    const int i_h = tr_int(H * (1.0 - t) + 0.5);
    // Markers are clipped to the image part, inset one pixel from the frame and the header line.
    painter->setClipRect(QRect(QPoint(L + 1, T + h + 1), QPoint(L + W - 1, T + h + i_h - 1)));
    const int n = qBound(0, record.num_reflexes, kMaxReflexes);
    for (int k = 0; k < n; ++k) {
        const orvena2_reflex_type &r = record.reflexes[k];
        // Positions far outside the image are not drawn anyway; keep the
        // arithmetic inside its range.
        qint64 xi = qBound(-1000000, tr_int(r.x), 1000000);
        qint64 yi = qBound(-1000000, tr_int(r.y), 1000000);
        if (flipped) {
            // Marker coordinates run from 0 to 999, so flipping mirrors each of them about that
            // range.
            xi = 999 - xi;
            yi = 999 - yi;
        }
        QColor colour;
        if (r.grade < 3.0f)
            colour = Qt::red;
        else if (r.grade <= 7.0f)
            colour = Qt::yellow;
        else
            colour = Qt::green;
        pen.setColor(colour);
        painter->setBrush(colour);
        // Example: W = 720 and x = 500 give sx = L + 360,000/999 ≈ L + 360.4. xi is 64-bit, so
        // xi·W cannot overflow within the ±1,000,000 bound.
        const double sx = L + double(xi * W) / 999.0;
        const double sy = T + H * t + double(yi * H) * (1.0 - t) / 999.0;
        const double d = double(W) * double(r.size) / 999.0;
        pen.setWidth(0);
        painter->setPen(pen);
        // A marker wider than 7 pixels is drawn as a filled circle of that diameter. Smaller ones
        // become a fixed 10-pixel cross, so they stay visible.
        if (d > 7.0) {
            painter->drawEllipse(QPointF(sx, sy), d / 2.0, d / 2.0);
        } else {
            painter->drawLine(QPointF(sx - 5, sy), QPointF(sx + 5, sy));
            painter->drawLine(QPointF(sx, sy - 5), QPointF(sx, sy + 5));
        }
    }
    // Resets the clip to the whole window, replacing the exposed-rect clip set at the start of
    // paint. The no-room message drawn after this is not clipped by it.
    painter->setClipRect(QRect(0, 0, painter->window().width(), painter->window().height()));
}

// ---- context menu

void CameraNode::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    // The most active window offers no menu, and neither does a node without a master or a menu.
    if (in_most_active_window() || !master || !menu)
        return;
    master->set_menu_title(QStringLiteral("Camera %1").arg(cam_index + 1));
    MonitorModeMaster *m = master;
    QMenu *shared_menu = menu;
    // The clicked camera and the availability checks are set up on the master before the menu is
    // shown.
    m->set_clicked_camera(this, window_index());
    m->checkStaticScanAvailable();
    m->check_manual_reflex_edit_available();
    m->check_upsidedown_available();
    shared_menu->exec(event->screenPos());
    // A command chosen from the menu may have rebuilt the monitor and retired
    // this node: only the event is touched from here on.
    event->accept();
}
