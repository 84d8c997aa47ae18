/*
 * Declares the graphics item that draws one camera in a monitor view, plus RasterPoint, a plain
 * point with a number. A CameraNode keeps its own copy of the camera's latest record, cached
 * Controller states (static and dynamic reflex suppression, upside-down), the drawn geometry, and
 * the static reflex areas as corner lists. For editing, getSkipAreas must fill area_corners before
 * store_old_and_disable_reflex_area copies them into stored_areas. set_edit_mode(true) then turns
 * stored_areas into ReflexArea child items, and the mouse handlers add more.
 * submit_select_skip_area writes the result to the Controller through IOManager, and
 * set_edit_mode(false) drops the items again.
 */
#ifndef CAMERANODE_H
#define CAMERANODE_H

#include "Monitor2dData.h"
#include "ReflexArea.h"

#include <QGraphicsItem>
#include <QLineF>
#include <QFont>
#include <QMap>
#include <QMutex>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

class BackendVersions;
class IOManager;
class MonitorModeMaster;
class MonitorModeWidget;
class QGraphicsItemAnimation;
class QGraphicsScene;
class QMenu;
class QTimeLine;
class SkipAreaHelper;
struct Camera_status_data;

// Only CAMERA_NODE_PRESENT nodes read, disable, restore or submit reflex areas; for a missing node
// those methods return at once.
enum CameraNodeType {
    CAMERA_NODE_PRESENT = 0,
    CAMERA_NODE_MISSING = 1
};

// A point of two doubles and a number.
struct RasterPoint
{
    double x = 0.0;
    double y = 0.0;
    int number = 0;

    RasterPoint() = default;
    // Only the number is set; x and y stay 0.0.
    explicit RasterPoint(int n) : number(n) {}
    // The int coordinates are widened to double; number stays 0 unless one of the forms taking n
    // is used.
    RasterPoint(int px, int py) : x(px), y(py) {}
    explicit RasterPoint(const QPointF &p) : x(p.x()), y(p.y()) {}
    RasterPoint(int px, int py, int n) : x(px), y(py), number(n) {}
    RasterPoint(const QPointF &p, int n) : x(p.x()), y(p.y()), number(n) {}
};

// The picture of one camera in a camera view: header band with label, ray
// counts, serial, model, intensity bar and state markers; below it the image
// with the reflexes of the camera's latest record, grid or cross, the static
// reflex suppression areas, and in edit mode the areas being edited.
class CameraNode : public QGraphicsItem
{
public:
    CameraNode(MonitorModeMaster *master, IOManager *io, BackendVersions *versions,
               Camera_status_data *status, QMenu *menu, QTimeLine *time_line, unsigned width,
               unsigned height, CameraNodeType type, const QString &serial, const QString &type_code);
    ~CameraNode() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Geometry.
    void resize(unsigned w, unsigned h);
    void setWidth(unsigned w);
    void setHeight(unsigned h);
    void update_display_parameter();
    void set_parent(MonitorModeWidget *view) { this->view = view; }
    MonitorModeWidget *get_view() const { return view; }
    void setScene(QGraphicsScene *scene) { node_scene = scene; }
    void setSkipAreaHelper(SkipAreaHelper *helper) { area_cache = helper; }
    void addSceneItems() {}
    // Camera rectangles are in the unit square unit_rect and screen rectangles are in item
    // coordinates; the area code converts with these and, when flipped, also passes rectangles
    // through do_camera_upside_down.
    QRectF from_camera_to_screen(QRectF r) const;
    QRectF from_screen_to_camera(QRectF r) const;
    QRectF do_camera_upside_down(QRectF r) const;
    // r is taken by reference and may be changed; sub_delete_area keeps a piece only when this
    // returns true.
    bool validate_rect(QRectF &r) const;
    QRectF get_drawable_area_rect() const;

    // Data and cached Controller states.
    int set_cam_data(const orvena2_cam_type *rec);
    bool hasStaticReflex();
    bool isStaticReflexActive();
    bool isDynamicReflexActive();
    bool isUpsideDown();
    bool hasDynamicReflex();
    void toggleStaticReflexSuppression();
    void set_fake_reflex(bool on) { sr_marker_forced = on; }
    void showCurrentScanData(bool on) { show_scan_data = on; }
    qint64 get_activeness_value() const;

    QString camHeader() const;
    bool isPosInHeader(const QPointF &scene_pos) const;

    // Animation on the master's shared time line.
    void setAnimationPositions(QPointF start, QPointF end);
    void setScale(double s);
    void setTranslation(double d);
    void resetAnimData();
    void clear_animation();

    void setGridPoints();
    void setCrossPoints();
    void setStrikeThroughPoints();

    // Reflex suppression areas.
    void getSkipAreas();
    void saveNewSkipAreas();
    // Appends to stored_areas without clearing it, so repeated calls without clear_area add
    // duplicates.
    void store_old_and_disable_reflex_area();
    void set_back_rs_status();
    void submit_select_skip_area();
    bool validate_rect_cutout(QRectF &r) const;
    // Subtracts b from a and returns the remaining pieces in camera coordinates; a is returned
    // unchanged when they do not intersect.
    QVector<QRectF> sub_delete_area(QRectF a, QRectF b) const;
    QVector<QRectF> sub_delete_area_vector(QVector<QRectF> areas, QVector<QRectF> cuts) const;
    // Static, so they can be used without a node; submit_select_skip_area runs them after the cuts
    // are applied.
    static QVector<QRectF> delete_duplicate_area(QVector<QRectF> list);
    static QVector<QRectF> delete_0_width_length_area(QVector<QRectF> list);

    // Edit mode.
    void set_edit_mode(bool on);
    void add_old_area_as_item();
    void add_one_area(QRectF r, Area_Type type, bool focus);
    void clear_area();
    bool has_reflex_changes() const { return areas_changed; }
    void set_reflex_changes(bool changed) { areas_changed = changed; }
    // Replaces every added area that the given cut overlaps by its pieces outside the cut.
    void delete_area_inside(ReflexArea *cut);
    void show_child_area(bool visible);
    void arrange_child_area();
    void update_cursor(QPointF scene_pos);
    QList<ReflexArea *> areaItems() const;

    // Read by the master, the views and the tests.
    int get_cam_index() const { return cam_index; }
    CameraNodeType get_node_type() const { return node_type; }
    int get_serial_number() const { return serial_number; }
    QString get_serial_text() const { return serial_text; }
    QString get_type_code() const { return type_code; }
    QString get_model_description() const { return model_description; }
    QString get_label() const { return label; }
    bool get_show_grid() const { return show_grid; }
    bool get_show_cross() const { return show_cross; }
    void set_show_grid(bool on) { show_grid = on; }
    void set_show_cross(bool on) { show_cross = on; }
    bool has_static_reflex_cached() const { return has_static_reflex; }
    bool static_reflex_active_cached() const { return static_reflex_active; }
    bool is_flipped() const { return flipped; }
    bool is_editing() const { return editing; }
    bool shows_scan_data() const { return show_scan_data; }
    bool fake_reflex() const { return sr_marker_forced; }
    const QVector<QPointF> &get_area_corners() const { return area_corners; }
    const QVector<QPointF> &get_scanned_corners() const { return scanned_corners; }
    const QVector<QRectF> &get_stored_areas() const { return stored_areas; }
    const orvena2_cam_type &get_record() const { return record; }
    Camera_status_data *get_status() const { return cam_status; }
    int drawLeft() const { return draw_left; }
    int drawTop() const { return draw_top; }
    int drawWidth() const { return draw_width; }
    int drawHeight() const { return draw_height; }
    double headerFraction() const { return header_fraction; }
    // The header band's share of the drawn height; its camera number is
    // 20/24 of the band high.
    static constexpr double kHeaderFraction = 0.12;
    QRectF get_header_rect() const { return header_rect; }
    // Where the header's texts and the intensity bar were last painted (their
    // ink), by name: "label", "markers", "serial", "type", "edit", "SR", "DR",
    // "UD", "intensity". Texts that did not fit are absent.
    QMap<QString, QRectF> get_header_items() const { return header_items; }

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void drawGrid(QPainter *painter);
    void drawCross(QPainter *painter);
    void drawStrikeThrough(QPainter *painter);
    void drawMarker(QPainter *painter, QPen &pen);
    void drawIntensityRects(QPainter *painter, float f);
    void drawRedCamSerialText(QPainter *painter, float f);
    void drawCameraType(QPainter *painter, float f);
    void drawCameraNumber(QPainter *painter, float f);
    void drawNumberOf2dMarkers(QPainter *painter, float f);
    void drawHeaderFlag(QPainter *painter, float f, float fromRight, const QString &text,
                        bool normalWeight);
    void drawSR(QPainter *painter, float f);
    void drawUD(QPainter *painter, float f);
    void drawDynamicReflexSuppression(QPainter *painter, float f);
    void drawStaticReflexSuppression(QPainter *painter, float f);
    void drawStaticReflexSuppressionAfterScan(QPainter *painter, float f);
    void drawMessageCamHasNoRoomcal(QPainter *painter, float f);
    void draw_edit_mode_title(QPainter *painter, float f);
    struct HeaderText {
        QString text;
        QFont font;
        QPoint baseline;
        QRectF ink;
        bool shown = false;
    };
    void layoutHeader(QPainter *painter, float f);
    void drawHeaderText(QPainter *painter, const char *name, const HeaderText &item);
    void draw_rectangle(QPainter *painter);
    void drawAreaPolygons(QPainter *painter, const QVector<QPointF> &corners);
    // The mouse handlers ignore every event while this returns true.
    bool in_most_active_window() const;
    int window_index() const;

    IOManager *io;
    BackendVersions *versions;
    MonitorModeWidget *view = nullptr;
    MonitorModeMaster *master;
    unsigned item_width;
    unsigned item_height;
    int draw_width = 0;
    int draw_height = 0;
    int draw_left = 0;
    int draw_top = 0;
    // Zero-based; Controller commands use cam_index + 1, written as c%02d, so index 0 becomes
    // "c01".
    int cam_index;
    int serial_number = 0;
    QString type_code;
    bool animated = false;
    QPointF anim_start;
    QPointF anim_end;
    QString serial_text;
    bool show_grid = false;
    bool show_cross = false;
    QString label;
    // Reply buffer for io->get_par, cleared before the scanned-area count is asked for.
    char cmd_reply[200];
    QGraphicsItemAnimation *animation;
    orvena2_cam_type record;
    Camera_status_data *cam_status;
    QVector<QLineF> grid_lines;
    QVector<QLineF> cross_lines;
    QVector<QLineF> strike_lines;
    double header_fraction = kHeaderFraction;
    bool has_static_reflex = false;
    bool static_reflex_active = false;
    // When set, area corners are mirrored by flip and rectangles go through do_camera_upside_down
    // on their way to and from the screen.
    bool flipped = false;
    bool dynamic_reflex_active = false;
    bool sr_marker_forced = false;
    QMutex paint_lock;
    QMenu *menu;
    // Four points per area in the order (x_min,y_min), (x_max,y_min), (x_max,y_max),
    // (x_min,y_max), already mirrored when flipped; points k and k+2 are opposite corners.
    QVector<QPointF> area_corners;
    // Same layout as area_corners, built from the areas the Controller reports as scanned.
    QVector<QPointF> scanned_corners;
    QString model_description;
    bool show_scan_data = false;
    QRectF header_rect;
    HeaderText header_label, header_markers, header_serial, header_type, header_edit;
    QMap<QString, QRectF> header_items;
    QRectF header_bar;
    // Camera rectangles taken from area_corners, converted back through do_camera_upside_down when
    // flipped; add_old_area_as_item turns them into items.
    QVector<QRectF> stored_areas;
    // Set when a mouse drag adds an area or a cut; while false, submit_select_skip_area only
    // restores the suppression state.
    bool areas_changed = false;
    QGraphicsScene *node_scene = nullptr;
    // Press and current mouse points in item coordinates.
    QPointF drag_start;
    QPointF drag_current;
    // The dragged rectangle in camera coordinates, and selection is that rectangle clipped to
    // unit_rect, which draw_rectangle paints; both are zeroed on release.
    QRectF drag_rect;
    QRectF selection;
    const QRectF unit_rect{0.0, 0.0, 1.0, 1.0};
    // adding and cutting pick the kind of area the running drag makes; dragging is true between
    // press and release.
    bool adding = false;
    bool cutting = false;
    bool dragging = false;
    bool editing = false;
    // Whether static suppression was on when store_old_and_disable_reflex_area turned it off, so
    // set_back_rs_status can turn it on again.
    bool static_was_active = false;
    // Source of the stored suppression areas; without it getSkipAreas leaves area_corners empty.
    SkipAreaHelper *area_cache = nullptr;
    CameraNodeType node_type;
};

#endif
