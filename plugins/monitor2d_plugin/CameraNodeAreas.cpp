// The camera node's reflex suppression areas: reading them, the areas of a
// scan, editing them on the node and writing them to the Controller.

#include "CameraNode.h"

#include "ControllerNumber.h"
#include "ControllerText.h"
#include "IOManager.h"
#include "MonitorModeWidget.h"
#include "SkipAreaHelper.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QRegion>

#include <cmath>

namespace {

// Clamps through controllerInt to plus or minus two billion with 0 as the last argument;
// sub_delete_area uses it for pixel corners.
int trunc_int(double v)
{
    return controllerInt(v, -2000000000, 2000000000, 0);
}

// Mirrors around 0.5, so 0.2 becomes 0.8 and 1.0 becomes 0.0; it is used on x and y alike.
float flip(float v)
{
    return 0.5f - (v - 0.5f);
}

// Four words as reals; a missing word or one that is no number reads as 0.
void four_numbers(const char *value, float out[4])
{
    // Split on single spaces, so doubled spaces give empty words; those and words past the end
    // read as 0 through words.value(i).
    const QStringList words = controllerText(value).split(QLatin1Char(' '));
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const float v = words.value(i).toFloat(&ok);
        out[i] = ok ? v : 0.0f;
    }
}

// "%1.3f" of a single-precision value.
QByteArray area_number(double v)
{
    char buf[64];
    // Narrowing to float first writes the single-precision value; three decimals, so 0.25 gives
    // "0.250".
    qsnprintf(buf, sizeof buf, "%1.3f", double(float(v)));
    return QByteArray(buf);
}

} // namespace

// area_corners is cleared before the helper check, so a node without a helper is left with no
// corners.
void CameraNode::getSkipAreas()
{
    if (node_type != CAMERA_NODE_PRESENT)
        return;
    area_corners.clear();
    if (!area_cache)
        return;
    const int n = area_cache->getNumSkipAreas(cam_index);
    for (int i = 0; i < n; ++i) {
        float v[4] = {0, 0, 0, 0};   // x_min, y_min, x_max, y_max
        area_cache->getSkipArea(cam_index, i, v[0], v[1], v[2], v[3]);
        // Only values above 1 are clamped; negative values pass unchanged.
        for (float &x : v) {
            if (x > 1.0f)
                x = 1.0f;
        }
        // An area with equal x edges or equal y edges has no size and is skipped, e.g. 0.2 0.3 0.2
        // 0.5.
        if (v[0] == v[2] || v[1] == v[3])
            continue;
        // Mirroring after clamping swaps the sides: x_min 0.2 and x_max 0.6 become 0.8 and 0.4.
        if (flipped) {
            for (float &x : v)
                x = flip(x);
        }
        area_corners.append(QPointF(v[0], v[1]));
        area_corners.append(QPointF(v[2], v[1]));
        area_corners.append(QPointF(v[2], v[3]));
        area_corners.append(QPointF(v[0], v[3]));
    }
}

// Runs only while static suppression is active (as the query reports) and an IOManager exists.
void CameraNode::saveNewSkipAreas()
{
    if (!isStaticReflexActive() || !io)
        return;
    scanned_corners.clear();
    const int c = cam_index + 1;
    cmd_reply[0] = '\0';
    int n = 0;
    // A failed request or a reply that is no number leaves n at 0, so no scanned areas are read.
    if (io->get_par(cmd_reply, "camera number_of_scanned_areas c%02d", c) == 0) {
        bool ok = false;
        n = controllerText(cmd_reply).toInt(&ok, 10);
        if (!ok)
            n = 0;
    }
    // The count is capped at SkipAreaHelper::kMaxAreas; a negative count reads nothing.
    n = qMin(n, SkipAreaHelper::kMaxAreas);
    for (int t = 1; t <= n; ++t) {
        char value[IOManager::kReplySize] = "";
        // Area numbers are 1-based; an area whose request fails is skipped and the rest are still
        // read.
        if (io->get_par(value, "camera scanned_area c%02d t%02d", c, t) != 0)
            continue;
        float w[4];
        four_numbers(value, w);
        if (flipped) {
            for (float &x : w)
                x = flip(x);
        }
        // The reply's word order is x1 x2 y1 y2, the same order submit_select_skip_area writes,
        // hence w[0], w[2] as the first corner.
        scanned_corners.append(QPointF(w[0], w[2]));
        scanned_corners.append(QPointF(w[1], w[2]));
        scanned_corners.append(QPointF(w[1], w[3]));
        scanned_corners.append(QPointF(w[0], w[3]));
    }
}

void CameraNode::store_old_and_disable_reflex_area()
{
    if (node_type != CAMERA_NODE_PRESENT || !has_static_reflex)
        return;
    static_was_active = static_reflex_active;
    // k + 3 < size guarantees a full group of four corners; an incomplete trailing group is
    // ignored.
    for (int k = 0; k + 3 < area_corners.size(); k += 4) {
        const QPointF &p = area_corners.at(k);
        const QPointF &q = area_corners.at(k + 2);
        QRectF r(p.x(), p.y(), q.x() - p.x(), q.y() - p.y());
        if (flipped)
            r = do_camera_upside_down(r);
        stored_areas.append(r);
    }
    // The Controller is told to stop suppression only when it was on, and the cached flag follows.
    if (static_was_active && io) {
        io->set_par("camera static_reflex_skip c%02d no", cam_index + 1);
        static_reflex_active = false;
    }
}

void CameraNode::set_back_rs_status()
{
    // Turns suppression back on only when store_old_and_disable_reflex_area found it on.
    if (node_type != CAMERA_NODE_PRESENT || !static_was_active || !io)
        return;
    io->set_par("camera static_reflex_skip c%02d yes", cam_index + 1);
    static_reflex_active = true;
}

void CameraNode::submit_select_skip_area()
{
    if (node_type != CAMERA_NODE_PRESENT || !io)
        return;
    // With no edits nothing is written and only the previous suppression state is restored.
    if (!areas_changed) {
        set_back_rs_status();
        return;
    }
    QVector<QRectF> added;
    QVector<QRectF> cuts;
    // Each item goes screen to camera, is unflipped, then clipped to the unit square; items wholly
    // outside are dropped.
    for (ReflexArea *area : areaItems()) {
        QRectF r = from_screen_to_camera(area->get_rect());
        if (flipped)
            r = do_camera_upside_down(r);
        if (!validate_rect_cutout(r))
            continue;
        (area->get_type() == AREA_ADD ? added : cuts).append(r);
    }
    // Cuts are subtracted from the added areas; e.g. add (0,0,0.5,0.5) and cut (0.25,0,0.25,0.5)
    // leave about (0,0,0.25,0.5).
    QVector<QRectF> list = cuts.isEmpty() ? added : sub_delete_area_vector(added, cuts);
    list = delete_duplicate_area(list);
    list = delete_0_width_length_area(list);
    const int c = cam_index + 1;
    // The count is sent first, then each area as t01, t02 and so on with x1 x2 y1 y2.
    io->set_par("camera number_of_areas c%02d %d", c, list.size());
    for (int k = 0; k < list.size(); ++k) {
        const QRectF &r = list.at(k);
        const QByteArray x1 = area_number(r.x());
        const QByteArray x2 = area_number(r.x() + r.width());
        const QByteArray y1 = area_number(r.y());
        const QByteArray y2 = area_number(r.y() + r.height());
        io->set_par("camera area c%02d t%02d %s %s %s %s", c, k + 1, x1.constData(), x2.constData(), y1.constData(),
                    y2.constData());
    }
    // Suppression is switched on when the cached flag says it is off, so the new areas take
    // effect.
    if (!static_reflex_active)
        io->set_par("camera static_reflex_skip c%02d yes", c);
}

bool CameraNode::validate_rect_cutout(QRectF &r) const
{
    // Clips r to the unit square; e.g. (0.8,0.8,0.5,0.5) becomes (0.8,0.8,0.2,0.2). A result
    // without positive width and height is rejected and r is left unchanged.
    if (!r.intersects(unit_rect))
        return false;
    const QRectF inside = r.intersected(unit_rect).normalized();
    if (!(inside.width() > 0.0 && inside.height() > 0.0))
        return false;
    r = inside;
    return true;
}

QVector<QRectF> CameraNode::sub_delete_area(QRectF a, QRectF b) const
{
    if (!a.intersects(b))
        return {a};
    // Subtraction runs on screen pixels through QRegion, which yields non-overlapping rectangles.
    // A QRect built from two corner points is inclusive, so each piece is mapped back with width
    // right - left + 1.
    auto pixels = [this](const QRectF &camera) {
        const QRectF s = from_camera_to_screen(camera);
        return QRect(QPoint(trunc_int(s.x()), trunc_int(s.y())),
                     QPoint(trunc_int(s.x() + s.width()), trunc_int(s.y() + s.height())));
    };
    const QRegion rest = QRegion(pixels(a)).subtracted(QRegion(pixels(b)));
    QVector<QRectF> out;
    for (const QRect &piece : rest) {
        if (piece.right() < piece.left() || piece.bottom() < piece.top())
            continue;
        const QRectF screen(piece.left(), piece.top(), piece.right() - piece.left() + 1,
                            piece.bottom() - piece.top() + 1);
        QRectF camera = from_screen_to_camera(screen);
        if (validate_rect(camera))
            out.append(camera);
    }
    return out;
}

QVector<QRectF> CameraNode::sub_delete_area_vector(QVector<QRectF> areas, QVector<QRectF> cuts) const
{
    QVector<QRectF> list = areas;
    // Each cut is applied to every piece left by the earlier cuts; no cuts return areas unchanged,
    // and no areas return an empty list.
    for (const QRectF &cut : qAsConst(cuts)) {
        QVector<QRectF> next;
        for (const QRectF &r : qAsConst(list))
            next += sub_delete_area(r, cut);
        list = next;
    }
    return list;
}

// Drops every rectangle contained in another one, so [A, B inside A, A] gives [A]; the double loop
// is quadratic in the list size.
QVector<QRectF> CameraNode::delete_duplicate_area(QVector<QRectF> list)
{
    QVector<QRectF> out;
    for (int i = 0; i < list.size(); ++i) {
        bool drop = false;
        for (int j = 0; j < list.size() && !drop; ++j) {
            if (j == i || !list.at(j).contains(list.at(i)))
                continue;
            // Of equal rectangles the first stays.
            if (list.at(j) == list.at(i))
                drop = j < i;
            else
                drop = true;
        }
        if (!drop)
            out.append(list.at(i));
    }
    return out;
}

QVector<QRectF> CameraNode::delete_0_width_length_area(QVector<QRectF> list)
{
    QVector<QRectF> out;
    for (const QRectF &r : qAsConst(list)) {
        // Both sides must reach 0.001 compared as float; width 0.0005 or any negative side drops
        // the rectangle.
        if (float(r.width()) >= 0.001f && float(r.height()) >= 0.001f)
            out.append(r);
    }
    return out;
}

// ---- edit mode

QList<ReflexArea *> CameraNode::areaItems() const
{
    // Only children of ReflexArea type are returned; other child items are ignored.
    QList<ReflexArea *> out;
    for (QGraphicsItem *child : childItems()) {
        if (child->type() == ReflexArea::Type)
            out.append(static_cast<ReflexArea *>(child));
    }
    return out;
}

void CameraNode::set_edit_mode(bool on)
{
    // editing is set before the early return because add_one_area does nothing while editing is
    // false.
    editing = on;
    if (!has_static_reflex)
        return;
    if (on) {
        add_old_area_as_item();
    } else {
        clear_area();
        areas_changed = false;
        static_was_active = false;
    }
}

void CameraNode::add_old_area_as_item()
{
    for (const QRectF &r : qAsConst(stored_areas))
        add_one_area(r, AREA_ADD, false);
}

// r is in unflipped camera coordinates; it is flipped when needed, then converted to screen
// coordinates. The new item is found again later through areaItems.
void CameraNode::add_one_area(QRectF r, Area_Type type, bool focus)
{
    if (!editing)
        return;
    if (flipped)
        r = do_camera_upside_down(r);
    r = r.normalized();
    new ReflexArea(this, from_camera_to_screen(r), type, focus);
}

void CameraNode::clear_area()
{
    stored_areas.clear();
    for (ReflexArea *area : areaItems()) {
        // Each area is removed from its scene before it is deleted.
        if (area->scene())
            area->scene()->removeItem(area);
        delete area;
    }
}

void CameraNode::delete_area_inside(ReflexArea *cut)
{
    // The list is taken once, so pieces created below are not visited again.
    const QList<QGraphicsItem *> colliding = cut->collidingItems(Qt::IntersectsItemBoundingRect);
    bool other = false;
    for (QGraphicsItem *item : colliding) {
        if (item != this)
            other = true;
    }
    // A cut that touches nothing but the node itself changes nothing.
    if (!other)
        return;
    QRectF cut_rect = from_screen_to_camera(cut->get_rect());
    if (flipped)
        cut_rect = do_camera_upside_down(cut_rect);
    if (!validate_rect_cutout(cut_rect))
        return;
    for (QGraphicsItem *item : colliding) {
        // Only added areas that are children of this node are split; other cuts and foreign items
        // stay.
        if (item->type() != ReflexArea::Type || item->parentItem() != this)
            continue;
        auto *area = static_cast<ReflexArea *>(item);
        if (area->get_type() != AREA_ADD)
            continue;
        QRectF r = from_screen_to_camera(area->get_rect());
        if (flipped)
            r = do_camera_upside_down(r);
        if (!validate_rect_cutout(r))
            continue;
        for (const QRectF &piece : sub_delete_area(r, cut_rect))
            add_one_area(piece, AREA_ADD, false);
        if (area->scene())
            area->scene()->removeItem(area);
        delete area;
    }
}

void CameraNode::show_child_area(bool visible)
{
    for (ReflexArea *area : areaItems())
        area->setVisible(visible);
}

void CameraNode::arrange_child_area()
{
    for (ReflexArea *area : areaItems())
        area->update_location();
}

void CameraNode::update_cursor(QPointF scene_pos)
{
    // A cross cursor inside the drawable image, the default cursor elsewhere.
    if (get_drawable_area_rect().contains(mapFromScene(scene_pos)))
        setCursor(Qt::CrossCursor);
    else
        unsetCursor();
}

void CameraNode::draw_rectangle(QPainter *painter)
{
    // An empty selection, as after every release, draws nothing.
    if (selection.width() == 0.0 && selection.height() == 0.0)
        return;
    QPen pen(Qt::red);
    pen.setWidth(0);
    painter->setPen(pen);
    // An added area gets a hatched grey fill, a cut only its red outline.
    if (adding) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->setBrush(QBrush(QColor(Qt::gray), Qt::Dense6Pattern));
    } else {
        painter->setBrush(Qt::NoBrush);
    }
    QRectF r = selection;
    // selection is in unflipped camera coordinates, so it is flipped back before it is converted
    // to screen coordinates.
    if (flipped)
        r = do_camera_upside_down(r);
    painter->drawRect(from_camera_to_screen(r.normalized()));
}

// ---- mouse: drawing new areas in edit mode

void CameraNode::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (in_most_active_window())
        return;
    if (!editing) {
        QGraphicsItem::mousePressEvent(event);
        return;
    }
    event->accept();
    if (!has_static_reflex)
        return;
    const bool left = event->button() == Qt::LeftButton;
    // Shift with the left button starts a cut, the left button alone starts an add. Any other
    // button returns unless a drag is running, and then it restarts the drag at this point with
    // its mode kept.
    if (left && (event->modifiers() & Qt::ShiftModifier)) {
        cutting = true;
        adding = false;
    } else if (left) {
        adding = true;
        cutting = false;
    } else if (!dragging) {
        return;
    }
    dragging = true;
    drag_start = event->pos();
    drag_current = event->pos();
}

void CameraNode::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (in_most_active_window())
        return;
    if (!editing) {
        QGraphicsItem::mouseMoveEvent(event);
        return;
    }
    event->accept();
    if (!has_static_reflex)
        return;
    if (!dragging) {
        QGraphicsItem::mouseMoveEvent(event);
        return;
    }
    drag_current = event->pos();
    // The drag is converted to camera coordinates and unflipped, then clipped to the unit square
    // for drawing.
    drag_rect = from_screen_to_camera(QRectF(drag_start, drag_current).normalized());
    if (flipped)
        drag_rect = do_camera_upside_down(drag_rect).normalized();
    selection = drag_rect.intersected(unit_rect);
    update_cursor(event->scenePos());
    update();
}

void CameraNode::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (in_most_active_window())
        return;
    if (!editing) {
        QGraphicsItem::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (!has_static_reflex || (!adding && !cutting) || !dragging)
        return;
    drag_current = event->pos();
    drag_rect = from_screen_to_camera(QRectF(drag_start, drag_current).normalized());
    if (flipped)
        drag_rect = do_camera_upside_down(drag_rect).normalized();
    // A drag wholly off the image adds nothing. Otherwise the clipped rectangle becomes a focused
    // item and the node counts as changed.
    if (drag_rect.intersects(unit_rect)) {
        selection = drag_rect.intersected(unit_rect);
        add_one_area(selection, adding ? AREA_ADD : AREA_CUT, true);
        areas_changed = true;
    } else {
        drag_start = drag_current;
    }
    // All drag state is reset so the next press starts fresh and draw_rectangle draws nothing.
    dragging = false;
    adding = false;
    cutting = false;
    drag_rect = QRectF(0, 0, 0, 0);
    selection = QRectF(0, 0, 0, 0);
    unsetCursor();
    update();
}
