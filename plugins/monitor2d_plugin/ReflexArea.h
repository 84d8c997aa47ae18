#ifndef REFLEXAREA_H
#define REFLEXAREA_H

#include <QGraphicsRectItem>
#include <QRectF>
#include <QVector>

#include <memory>

class CameraNode;

enum Area_Type {
    AREA_ADD = 0,   // suppresses the reflexes inside it
    AREA_CUT = 1    // removed from the added areas it covers
};

// One reflex suppression area being edited: a rectangle item on its camera
// node that can be moved, resized by its edges and corners, deleted, or, as
// a cut-out, applied or discarded.
class ReflexArea : public QGraphicsRectItem
{
public:
    ReflexArea(CameraNode *node, QRectF rect, Area_Type type, bool focus);
    ~ReflexArea() override;

    enum { Type = UserType + 2 };
    int type() const override { return Type; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    Area_Type get_type() const { return area_type; }
    QRectF get_rect() const;
    QRectF get_camera_rect() const { return camera_rect; }
    int get_grab() const { return grab; }
    const QVector<QRectF> &get_handles() const { return handles; }
    void update_small_rects();
    void update_location();
    void update_cursor(QPointF scene_pos);

    static double distance(QPointF a, QPointF b);
    double distance_top(QPointF p) const;
    double distance_bottom(QPointF p) const;
    double distance_left(QPointF p) const;
    double distance_right(QPointF p) const;

    // What the area's context menu offers; also used directly by tests.
    void deleteArea();
    void cancelCut();

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    void apply_grab(QPointF p);
    QRectF normalised_area() const;

    CameraNode *owner_node;
    QRectF area_rect;
    QRectF camera_rect;
    Area_Type area_type;
    QVector<QRectF> handles;
    int grab = 0;
    bool pressed = false;
    int press_x = 0;
    int press_y = 0;
    std::shared_ptr<bool> alive_token = std::make_shared<bool>(true);
};

#endif
