/*
 * Implements an editable rectangle item on a camera node that keeps two copies of its shape.
 * area_rect, in item coordinates, is used for drawing and grabbing. camera_rect, in the node's
 * camera coordinates, is recomputed after each edit and mapped back into area_rect by
 * update_location. Hovering picks a grab code from the nearest corner or edge, a press records the
 * start, a move either resizes through apply_grab or moves the item, and release normalizes the
 * rect and marks the node changed. Shift hands every mouse event to the node below.
 */
#include "ReflexArea.h"

#include "CameraNode.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPainter>

#include <cmath>
#include <memory>

ReflexArea::ReflexArea(CameraNode *node, QRectF rect, Area_Type type, bool focus)
    : QGraphicsRectItem(node), owner_node(node), area_rect(rect), area_type(type)
{
    // camera_rect is the copy that survives changes to the node's screen mapping; area_rect is
    // rebuilt from it.
    camera_rect = node->from_screen_to_camera(rect);
    setRect(rect);
    setAcceptDrops(true);
    // Cut-outs draw above added areas, at z 3 against 2.5.
    setZValue(type == AREA_CUT ? 3.0 : 2.5);
    update_small_rects();
    // ItemSendsGeometryChanges is what makes itemChange receive ItemPositionHasChanged;
    // ItemClipsToShape limits painting to shape(), the node's drawable area.
    setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable
             | QGraphicsItem::ItemClipsToShape | QGraphicsItem::ItemSendsGeometryChanges);
    if (focus)
        setFocus(Qt::OtherFocusReason);
    else
        clearFocus();
}

ReflexArea::~ReflexArea() = default;

QRectF ReflexArea::normalised_area() const
{
    // Only a zero or negative width or height needs normalizing, e.g. x 50 with width -20 becomes
    // x 30 with width 20.
    if (area_rect.width() <= 0.0 || area_rect.height() <= 0.0)
        return area_rect.normalized();
    return area_rect;
}

QRectF ReflexArea::boundingRect() const
{
    return area_rect.normalized();
}

QPainterPath ReflexArea::shape() const
{
    QPainterPath path;
    // The shape is the node's whole drawable area mapped into item coordinates, not the rectangle
    // itself, so hit tests for this item cover that whole area.
    path.addRect(mapRectFromParent(owner_node->get_drawable_area_rect()));
    return path;
}

QRectF ReflexArea::get_rect() const
{
    // Mapping to the parent includes any move made through the item's position.
    return mapRectToParent(area_rect);
}

void ReflexArea::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option);
    Q_UNUSED(widget);
    // Areas are drawn only while their node is editing.
    if (!owner_node->is_editing())
        return;
    const QRectF r = normalised_area();
    QPen pen(Qt::red);
    // Width 0 is Qt's cosmetic pen, one pixel wide at any scale.
    pen.setWidth(0);
    painter->setPen(pen);
    if (area_type == AREA_ADD) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->setBrush(QBrush(QColor(Qt::gray), Qt::Dense6Pattern));
    } else {
        painter->setBrush(Qt::NoBrush);
    }
    painter->drawRect(r);
    // Handles show only on the focused area.
    if (hasFocus() && !handles.isEmpty()) {
        painter->setPen(pen);
        painter->setBrush(QColor(Qt::red));
        for (const QRectF &h : qAsConst(handles))
            painter->drawRect(h);
    }
}

void ReflexArea::update_small_rects()
{
    const QRectF r = normalised_area();
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    // The half sizes pass through float, rounding them to single precision. Example for a rect at
    // 10,20 that is 100 by 60: the top-middle handle starts at x 58 (10+50-2), and the
    // right-middle handle at 106,48. Every handle is 4 by 4 and lies inside the rect's edges.
    const double hw = double(float(w / 2.0));
    const double hh = double(float(h / 2.0));
    handles = {QRectF(x, y, 4, 4),
               QRectF(x + hw - 2, y, 4, 4),
               QRectF(x + w - 4, y, 4, 4),
               QRectF(x + w - 4, y + hh - 2, 4, 4),
               QRectF(x + w - 4, y + h - 4, 4, 4),
               QRectF(x + hw - 2, y + h - 4, 4, 4),
               QRectF(x, y + h - 4, 4, 4),
               QRectF(x, y + hh - 2, 4, 4)};
}

void ReflexArea::update_location()
{
    // Qt requires prepareGeometryChange before the bounding rect changes; mapRectFromParent takes
    // the item's position offset back out.
    prepareGeometryChange();
    const QRectF screen = owner_node->from_camera_to_screen(camera_rect);
    area_rect = mapRectFromParent(screen);
    setRect(area_rect);
    update_small_rects();
    update();
}

double ReflexArea::distance(QPointF a, QPointF b)
{
    // Each difference is rounded to float before squaring, like the edge distances below.
    const float dx = float(std::fabs(a.x() - b.x()));
    const float dy = float(std::fabs(a.y() - b.y()));
    return std::sqrt(double(dx) * dx + double(dy) * dy);
}

double ReflexArea::distance_top(QPointF p) const
{
    return float(std::fabs(p.y() - area_rect.top()));
}

double ReflexArea::distance_bottom(QPointF p) const
{
    return float(std::fabs(p.y() - (area_rect.top() + area_rect.height())));
}

double ReflexArea::distance_left(QPointF p) const
{
    return float(std::fabs(p.x() - area_rect.left()));
}

double ReflexArea::distance_right(QPointF p) const
{
    return float(std::fabs(p.x() - (area_rect.left() + area_rect.width())));
}

void ReflexArea::update_cursor(QPointF scene_pos)
{
    // While a button is held, the grab chosen before the press stays fixed.
    if (pressed)
        return;
    const QPointF p = mapFromScene(scene_pos);
    const double left = area_rect.left();
    const double top = area_rect.top();
    const double right = area_rect.left() + area_rect.width();
    const double bottom = area_rect.top() + area_rect.height();
    // Corners are tested first, within 8 units, so near a corner a diagonal resize wins over the
    // 5-unit edge bands. E.g. a point 3 left of and 4 above the top-left corner is at distance 5
    // and gets grab 5. Codes: 1 top, 2 bottom, 3 left, 4 right, 5 to 8 the corners, 0 move.
    if (distance(p, QPointF(left, top)) <= 8) {
        grab = 5;
        setCursor(Qt::SizeFDiagCursor);
    } else if (distance(p, QPointF(right, top)) <= 8) {
        grab = 6;
        setCursor(Qt::SizeBDiagCursor);
    } else if (distance(p, QPointF(left, bottom)) <= 8) {
        grab = 7;
        setCursor(Qt::SizeBDiagCursor);
    } else if (distance(p, QPointF(right, bottom)) <= 8) {
        grab = 8;
        setCursor(Qt::SizeFDiagCursor);
    } else if (distance_top(p) <= 5) {
        grab = 1;
        setCursor(Qt::SizeVerCursor);
    } else if (distance_bottom(p) <= 5) {
        grab = 2;
        setCursor(Qt::SizeVerCursor);
    } else if (distance_left(p) <= 5) {
        grab = 3;
        setCursor(Qt::SizeHorCursor);
    } else if (distance_right(p) <= 5) {
        grab = 4;
        setCursor(Qt::SizeHorCursor);
    } else {
        grab = 0;
        setCursor(Qt::OpenHandCursor);
    }
}

// Moves only the edges named by grab to p, e.g. grab 5 on 10,20,100,60 with p at 15,30 gives
// 15,30,95,50. Passing the opposite edge leaves a negative size, which release normalizes.
void ReflexArea::apply_grab(QPointF p)
{
    double x = area_rect.x(), y = area_rect.y(), w = area_rect.width(), h = area_rect.height();
    const bool top = grab == 1 || grab == 5 || grab == 6;
    const bool bottom = grab == 2 || grab == 7 || grab == 8;
    const bool left = grab == 3 || grab == 5 || grab == 7;
    const bool right = grab == 4 || grab == 6 || grab == 8;
    if (top) {
        h = h - (p.y() - y);
        y = p.y();
    }
    if (bottom)
        h = p.y() - y;
    if (left) {
        w = w - (p.x() - x);
        x = p.x();
    }
    if (right)
        w = p.x() - x;
    area_rect = QRectF(x, y, w, h);
}

void ReflexArea::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->modifiers() & Qt::ShiftModifier) {
        // The node below starts a cut-out, even over this area.
        event->ignore();
        return;
    }
    // A right press is accepted without selecting or moving, leaving the click to the context
    // menu.
    if (event->buttons() == Qt::RightButton) {
        event->accept();
        return;
    }
    if (event->buttons() == Qt::LeftButton) {
        // Only a press of the left button alone starts an edit; mouseMoveEvent does nothing until
        // then.
        pressed = true;
        press_x = int(std::lround(event->pos().x()));
        press_y = int(std::lround(event->pos().y()));
    }
    // A press in the move zone forces grab 0, so moves take the drag path.
    if (cursor().shape() == Qt::OpenHandCursor) {
        grab = 0;
        setCursor(Qt::ClosedHandCursor);
    }
    // The base handler is needed for selection and for the later item move.
    QGraphicsRectItem::mousePressEvent(event);
}

void ReflexArea::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->modifiers() & Qt::ShiftModifier) {
        event->ignore();
        return;
    }
    if (!pressed)
        return;
    prepareGeometryChange();
    if (grab != 0) {
        apply_grab(event->pos());
    } else {
        const QPoint now(int(std::lround(event->pos().x())), int(std::lround(event->pos().y())));
        // The item moves only after the pointer has travelled the platform drag distance from the
        // press, so a plain click does not shift it.
        if ((now - QPoint(press_x, press_y)).manhattanLength() >= QApplication::startDragDistance()) {
            setCursor(Qt::ClosedHandCursor);
            QGraphicsRectItem::mouseMoveEvent(event);
        }
    }
    // Runs on both paths, so a resize shows at once, together with its handles.
    setRect(area_rect);
    update_small_rects();
}

void ReflexArea::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->modifiers() & Qt::ShiftModifier) {
        event->ignore();
        return;
    }
    if (pressed) {
        prepareGeometryChange();
        if (grab != 0)
            apply_grab(event->pos());
        area_rect = area_rect.normalized();
        setRect(area_rect);
        update_small_rects();
        owner_node->set_reflex_changes(true);
        // Recomputed from the parent rect, so a move through the item's position is kept as well
        // as a resize.
        camera_rect = owner_node->from_screen_to_camera(mapRectToParent(area_rect));
        setCursor(Qt::OpenHandCursor);
        grab = 0;
    }
    // Cleared even when no edit was started.
    pressed = false;
    QGraphicsRectItem::mouseReleaseEvent(event);
}

QVariant ReflexArea::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Fires for moves made by the base mouse handler; this depends on ItemSendsGeometryChanges
    // being set in the constructor.
    if (change == ItemPositionHasChanged && owner_node)
        owner_node->set_reflex_changes(true);
    return QGraphicsRectItem::itemChange(change, value);
}

void ReflexArea::focusInEvent(QFocusEvent *event)
{
    grab = 0;
    setCursor(Qt::OpenHandCursor);
    QGraphicsRectItem::focusInEvent(event);
}

void ReflexArea::focusOutEvent(QFocusEvent *event)
{
    grab = 0;
    unsetCursor();
    QGraphicsRectItem::focusOutEvent(event);
}

void ReflexArea::deleteArea()
{
    // The item deletes itself at the end, so callers must not touch it after this returns.
    CameraNode *node = owner_node;
    node->set_reflex_changes(true);
    // Only a cut-out calls delete_area_inside, and it does so while the item still exists.
    if (area_type == AREA_CUT)
        node->delete_area_inside(this);
    if (scene())
        scene()->removeItem(this);
    delete this;
}

// Unlike deleteArea, no delete_area_inside call is made, even for a cut-out.
void ReflexArea::cancelCut()
{
    owner_node->set_reflex_changes(true);
    if (scene())
        scene()->removeItem(this);
    delete this;
}

void ReflexArea::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    event->accept();
    QMenu menu;
    QAction *del = menu.addAction(QObject::tr("Delete"));
    QAction *cancel = nullptr;
    if (area_type == AREA_CUT) {
        menu.addSeparator();
        cancel = menu.addAction(QObject::tr("Cancel"));
    }
    // The area can be deleted while its menu is open (edit mode left by a
    // measurement stop): act only when it still exists.
    std::weak_ptr<bool> alive = alive_token;
    QAction *chosen = menu.exec(event->screenPos());
    // A menu closed without a choice does nothing.
    if (alive.expired() || !chosen)
        return;
    if (chosen == del)
        deleteArea();
    else if (chosen == cancel)
        cancelCut();
}
