/*
 * Shows one window's share of the master's camera nodes as a grid in a QGraphicsView.
 * set_cam_order sets how many cameras this window holds, add_camera places nodes in the scene, and
 * resizeEvent drives arrangeNodes, which sizes the grid through calculateRows. While measuring and
 * visible, repaint_timer calls updateView, which copies each camera's record from the master and
 * repaints the nodes. The mouse handlers let the user drag one camera onto another to swap them in
 * the shared camera order, or middle-click to toggle a single-camera view; both changes animate
 * through the shared time line. The most-active window takes no mouse input.
 */
#include "MonitorModeWidget.h"

#include "CameraNode.h"
#include "IOManager.h"
#include "MonitorModeMaster.h"
#include "MonitorModeWindow.h"
#include "ReflexArea.h"

#include <QDebug>
#include <QFontInfo>
#include <QGLWidget>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTimeLine>
#include <QTimer>
#include <QToolTip>

#include <clocale>
#include <cmath>

MonitorModeWidget::MonitorModeWidget(IOManager *io, QWidget *parent, BackendVersions *versions,
                                     MonitorModeMaster *master, int window_index, bool opengl, QTimeLine *time_line)
    : QGraphicsView(parent),
      parent_widget(parent),
      time_line(time_line),
      io(io),
      versions(versions),
      master(master),
      window_index(window_index)
{
    // LC_NUMERIC "C" makes C number formatting and parsing use '.' as the decimal point for the
    // whole process.
    std::setlocale(LC_NUMERIC, "C");
    if (io)
        io->register_request_mea(this);
    // Painter clipping is always off in this Qt; the state is not saved per item.
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
    scene = new QGraphicsScene(this);
    scene->setBackgroundBrush(Qt::black);
    scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(scene);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    if (time_line)
        connect(time_line, &QTimeLine::finished, this, &MonitorModeWidget::animationFinished);
    if (opengl)
        setViewport(new QGLWidget(QGLFormat(QGL::SampleBuffers)));
    setWindowTitle(tr("Monitor Mode"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    repaint_timer = new QTimer(this);
    repaint_timer->setInterval(kRepaintIntervalMs);
    connect(repaint_timer, &QTimer::timeout, this, &MonitorModeWidget::updateView);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setSceneRect(0, 0, view_width, view_height);
    // Docks stacked beside this one would squeeze it until the camera headers
    // cannot be read: a row of cameras keeps its camera numbers and marker
    // counts at least as large as the program's own text.
    const double band = QFontInfo(font()).pixelSize() * 24.0 / 20.0;
    setMinimumHeight(int(std::ceil(band / CameraNode::kHeaderFraction)));
}

MonitorModeWidget::~MonitorModeWidget()
{
    if (io)
        io->unregister_request_mea(this);
    // The nodes belong to the master.
    for (CameraNode *node : qAsConst(nodes)) {
        if (node->scene() == scene)
            scene->removeItem(node);
        node->set_parent(nullptr);
    }
    nodes.clear();
}

bool MonitorModeWidget::repaint_timer_active() const
{
    return repaint_timer->isActive();
}

void MonitorModeWidget::add_camera(CameraNode *node)
{
    if (!node)
        return;
    // A node left in another scene is moved into this one. areas_pending makes the next updateView
    // fetch skip areas.
    node->setScene(scene);
    node->addSceneItems();
    if (node->scene() && node->scene() != scene)
        node->scene()->removeItem(node);
    if (!node->scene())
        scene->addItem(node);
    nodes.append(node);
    node->set_parent(this);
    areas_pending = true;
}

void MonitorModeWidget::remove_camera_node()
{
    // The single-camera view is undone first, so the nodes leave visible and at their grid size.
    // Only nodes whose view is this one lose their parent.
    cancelDragOperation();
    stopAnimation();
    if (one_cam) {
        for (CameraNode *node : qAsConst(nodes))
            node->setVisible(true);
        if (one_cam_index >= 0 && one_cam_index < nodes.size()) {
            nodes.at(one_cam_index)->resize(unsigned(qMax(0, one_cam_saved_size.width())),
                                            unsigned(qMax(0, one_cam_saved_size.height())));
        }
        one_cam = false;
    }
    for (CameraNode *node : qAsConst(nodes)) {
        if (node->scene() == scene)
            scene->removeItem(node);
        if (node->get_view() == this)
            node->set_parent(nullptr);
    }
    nodes.clear();
    drag_item = nullptr;
}

void MonitorModeWidget::set_cam_order(QVector<int> *order, int p)
{
    cam_order = order;
    cams_per_tab = p;
    remove_camera_node();
    // Only the last window may hold fewer cameras: with 10 cameras and p 4, window 2 gets 10 - 8 =
    // 2, and window 3 gets 0 rather than -2.
    cam_count = p;
    if (window_index != kMostActiveWindow && order && p > 0) {
        const int remaining = order->size() - p * window_index;
        if (remaining < p)
            cam_count = qMax(0, remaining);
    }
    viewport()->update();
}

// Tries every row count r, with c = ceil(n / r) columns. fit is the ratio, at most 1, between the
// grid aspect a*c/r and the view aspect, scaled by the filled share n/(r*c). For n 4, a 4/3 and an
// 800x600 view: r 1 scores 0.25, r 2 scores 1.0, r 3 scores 0.44 and r 4 scores 0.25, so 2 rows.
// The 0.001 margin keeps the smaller row count on near ties.
unsigned MonitorModeWidget::calculateRows() const
{
    const int n = cam_count;
    if (n <= 0)
        return 1;
    const double view_aspect = view_height > 0 ? double(view_width) / double(view_height) : 1.0;
    const double a = usable_aspect_ratio(master ? master->get_cam_aspect_ratio() : 4.0f / 3.0f);
    double best = 0.0;
    unsigned best_rows = 1;
    for (int r = 1; r <= n; ++r) {
        const int c = (n + r - 1) / r;
        const double grid = a * c / r;
        double fit = grid / view_aspect;
        if (fit >= 1.0)
            fit = view_aspect / grid;
        const double score = fit * n / (double(r) * c);
        if (score > best + 0.001) {
            best_rows = unsigned(r);
            best = score;
        }
    }
    return best_rows;
}

void MonitorModeWidget::arrangeNodes()
{
    stopAnimation();
    if (nodes.isEmpty() || cam_count <= 0)
        return;
    rows = calculateRows();
    // columns = ceil(cam_count / rows).
    columns = (unsigned(cam_count) + rows - 1) / rows;
    if (columns == 0)
        columns = 1;
    const unsigned item_w = (view_width > 0 ? view_width - 1 : 0) / columns;
    const unsigned item_h = view_height / rows;
    for (int i = 0; i < nodes.size(); ++i) {
        CameraNode *node = nodes.at(i);
        node->resize(item_w, item_h);
        node->setGridPoints();
        // Node i goes to column i % columns and row i / columns on a grid of the first node's
        // size; with 3 columns, node 4 lands at column 1, row 1.
        const unsigned col = unsigned(i) % columns;
        const unsigned row = unsigned(i) / columns;
        const QRectF first = nodes.first()->boundingRect();
        node->setPos(col * first.width(), row * first.height());
    }
    // In single-camera view, the enlarged node's saved size and position follow the new grid cell
    // before it is stretched over the whole view.
    if (one_cam && one_cam_index >= 0 && one_cam_index < nodes.size()) {
        CameraNode *node = nodes.at(one_cam_index);
        one_cam_saved_size = QSize(int(view_width / columns), int(view_height / rows));
        one_cam_saved_pos = node->pos();
        node->resize(view_width, view_height);
        node->setGridPoints();
        node->setPos(0, 0);
    }
    for (CameraNode *node : qAsConst(nodes)) {
        node->update_display_parameter();
        node->arrange_child_area();
    }
}

void MonitorModeWidget::showOneCameraFullscreen(CameraNode *node)
{
    // Toggles the view; it is ignored while an animation runs, in the most-active window, or for a
    // null node.
    if ((time_line && time_line->state() == QTimeLine::Running) || window_index == kMostActiveWindow || !node)
        return;
    const bool enlarge = !one_cam;
    for (CameraNode *n : qAsConst(nodes)) {
        n->resetAnimData();
        n->setVisible(!enlarge);
    }
    if (enlarge) {
        const int index = from_cam_id_to_index(node->get_cam_index());
        // A node not in this view shows all nodes again and changes nothing else.
        if (index < 0) {
            for (CameraNode *n : qAsConst(nodes))
                n->setVisible(true);
            return;
        }
        one_cam_index = index;
        node->setZValue(2);
        node->setVisible(true);
        node->show_child_area(true);
        one_cam_saved_pos = node->pos();
        one_cam_saved_size = QSize(int(node->boundingRect().width()), int(node->boundingRect().height()));
        node->resize(view_width, view_height);
        node->setAnimationPositions(one_cam_saved_pos, QPointF(0, 0));
        one_cam = true;
    } else {
        // Shrinking restores the stored node to its saved size and animates it back from the
        // origin to its saved position.
        CameraNode *big = (one_cam_index >= 0 && one_cam_index < nodes.size()) ? nodes.at(one_cam_index) : node;
        big->resize(unsigned(qMax(0, one_cam_saved_size.width())), unsigned(qMax(0, one_cam_saved_size.height())));
        big->setZValue(1);
        big->setAnimationPositions(QPointF(0, 0), one_cam_saved_pos);
        one_cam = false;
        node = big;
    }
    node->setGridPoints();
    for (int i = 0; i < nodes.size() && i < qMax(cam_count, 0); ++i) {
        nodes.at(i)->update_display_parameter();
        nodes.at(i)->arrange_child_area();
    }
    if (time_line) {
        time_line->stop();
        time_line->setCurrentTime(0);
        time_line->start();
    }
}

int MonitorModeWidget::from_cam_id_to_index(int cam_index) const
{
    for (int i = 0; i < nodes.size(); ++i) {
        if (nodes.at(i)->get_cam_index() == cam_index)
            return i;
    }
    return -1;
}

bool MonitorModeWidget::isValidCameraNode(const CameraNode *node)
{
    if (!node)
        return false;
    // Both ranges are inclusive: camera index 0 to 100 and serial 0 to 99999. The header tool tip
    // needs a node that passes this check.
    return node->get_cam_index() >= 0 && node->get_cam_index() <= 100 && node->get_serial_number() >= 0
           && node->get_serial_number() <= 99999;
}

void MonitorModeWidget::cancelDragOperation()
{
    if (!dragging)
        return;
    dragging = false;
    // The dragged node goes back to its start position and layer, and both the old and the new
    // area are repainted.
    if (drag_item) {
        const QRectF old_rect = drag_item->sceneBoundingRect();
        drag_item->setPos(drag_item_start);
        drag_item->setZValue(1);
        scene->update(old_rect);
        scene->update(drag_item->sceneBoundingRect());
    }
    drag_item = nullptr;
}

void MonitorModeWidget::stopAnimation()
{
    if (time_line && time_line->state() == QTimeLine::Running)
        time_line->stop();
    // Runs even when nothing was running, so the animation data is always reset.
    animationFinished();
}

void MonitorModeWidget::animationFinished()
{
    for (CameraNode *node : qAsConst(nodes))
        node->resetAnimData();
}

void MonitorModeWidget::about_to_exit()
{
    repaint_timer->stop();
    if (io)
        io->unregister_request_mea(this);
}

int MonitorModeWidget::set_ascii_data(const char *key, const char *line)
{
    // Nothing is read; the reply is always 0.
    Q_UNUSED(key);
    Q_UNUSED(line);
    return 0;
}

void MonitorModeWidget::set_mea_started()
{
    measuring = true;
    for (CameraNode *node : qAsConst(nodes)) {
        node->isStaticReflexActive();
        node->isDynamicReflexActive();
        node->isUpsideDown();
        node->show_child_area(true);
    }
    // Started only when visible; showEvent starts it later otherwise.
    if (isVisible())
        repaint_timer->start();
}

void MonitorModeWidget::set_mea_stopped()
{
    repaint_timer->stop();
    cancelDragOperation();
    for (CameraNode *node : qAsConst(nodes)) {
        node->show_child_area(false);
        node->unsetCursor();
        // The node data is cleared, and areas_pending refetches the skip areas after the next
        // start.
        node->set_cam_data(nullptr);
    }
    areas_pending = true;
    measuring = false;
}

void MonitorModeWidget::updateView()
{
    // If the lock is already held, this tick is skipped rather than waited for.
    if (!view_lock.tryLock())
        return;
    for (CameraNode *node : qAsConst(nodes)) {
        const orvena2_cam_type record = master->get_cam_data(node->get_cam_index());
        node->set_cam_data(&record);
    }
    // Skip areas are fetched only when no command is pending; otherwise they are retried on the
    // next tick.
    if (areas_pending && io && !io->isCmdPending()) {
        for (CameraNode *node : qAsConst(nodes))
            node->getSkipAreas();
        areas_pending = false;
    }
    // In single-camera view, only the enlarged node is repainted.
    if (!one_cam) {
        for (CameraNode *node : qAsConst(nodes))
            node->update();
    } else if (one_cam_index >= 0 && one_cam_index < nodes.size()) {
        nodes.at(one_cam_index)->update();
    }
    view_lock.unlock();
}

void MonitorModeWidget::wheelEvent(QWheelEvent *event)
{
    Q_UNUSED(event);
}

void MonitorModeWidget::paintEvent(QPaintEvent *event)
{
    // One rectangle instead of many small ones.
    QPaintEvent whole(event->region().boundingRect());
    QGraphicsView::paintEvent(&whole);
    event->accept();
}

void MonitorModeWidget::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    view_width = unsigned(qMax(0, viewport()->width()));
    view_height = unsigned(qMax(0, viewport()->height()));
    // The scene rect matches the viewport, so scene coordinates equal view pixels; negative sizes
    // are clamped to 0.
    setSceneRect(0, 0, view_width, view_height);
    arrangeNodes();
    viewport()->update();
}

bool MonitorModeWidget::mouse_ignored() const
{
    // Ignored when not measuring, in the most-active window, or while an animation runs outside
    // edit mode.
    if (!measuring || window_index == kMostActiveWindow)
        return true;
    return !edit_mode && time_line && time_line->state() == QTimeLine::Running;
}

CameraNode *MonitorModeWidget::camera_at(const QPoint &view_pos, const CameraNode *except) const
{
    // Items are searched front to back; a reflex area stands for its parent node, and except is
    // skipped so a drop never targets the dragged node itself.
    for (QGraphicsItem *item : items(view_pos)) {
        QGraphicsItem *top = item;
        if (item->type() == ReflexArea::Type && item->parentItem())
            top = item->parentItem();
        for (CameraNode *node : nodes) {
            if (node == top && node != except)
                return node;
        }
    }
    return nullptr;
}

void MonitorModeWidget::mousePressEvent(QMouseEvent *event)
{
    if (mouse_ignored())
        return;
    if (dragging) {
        event->accept();
        return;
    }
    // The base view gets the press first; if an item accepts it, nothing more happens. buttons()
    // must match exactly, so a press with two buttons held starts nothing.
    event->ignore();
    QGraphicsView::mousePressEvent(event);
    if (event->isAccepted())
        return;
    if (event->buttons() == Qt::LeftButton && !one_cam && !edit_mode) {
        CameraNode *node = camera_at(event->pos());
        if (node) {
            // The node is raised to layer 2, and the press point and start position are kept for
            // mouseMoveEvent and swap_cameras.
            drag_item = node;
            node->setZValue(2);
            press_x = event->pos().x();
            press_y = event->pos().y();
            drag_item_start = node->pos();
            dragging = true;
            event->accept();
        }
    } else if (event->buttons() == Qt::MiddleButton) {
        mid_pressed = true;
    } else if (event->buttons() == Qt::RightButton) {
        right_pressed = true;
    }
}

void MonitorModeWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (window_index == kMostActiveWindow)
        return;
    if (dragging && drag_item) {
        const QRectF old_rect = drag_item->sceneBoundingRect();
        // The node moves by the pointer's offset from the press point, and both its old and new
        // areas are repainted.
        drag_item->setPos(drag_item_start + QPointF(event->pos().x() - press_x, event->pos().y() - press_y));
        scene->update(old_rect);
        scene->update(drag_item->sceneBoundingRect());
        event->accept();
        return;
    }
    // In edit mode, the focused reflex area under the pointer updates its cursor, or drops it
    // while Shift is held.
    if (edit_mode) {
        for (QGraphicsItem *item : items(event->pos())) {
            if (item->type() != ReflexArea::Type || !item->isUnderMouse() || !item->hasFocus())
                continue;
            auto *area = static_cast<ReflexArea *>(item);
            if (event->modifiers() & Qt::ShiftModifier)
                area->unsetCursor();
            else
                area->update_cursor(mapToScene(event->pos()));
        }
    }
    if (!one_cam || edit_mode)
        QGraphicsView::mouseMoveEvent(event);
    tool_tip.clear();
    // The tool tip shows the header text only when the pointer is over the header of a valid node.
    if (measuring) {
        const QPointF scene_pos = mapToScene(event->pos());
        CameraNode *node = camera_at(event->pos());
        if (node && isValidCameraNode(node) && node->isPosInHeader(scene_pos))
            tool_tip = node->camHeader();
    }
    setToolTip(tool_tip);
}

void MonitorModeWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (mouse_ignored())
        return;
    // Without a drag, a middle release toggles single-camera view through the parent window, and
    // only when that parent is a MonitorModeWindow.
    if (!dragging) {
        if (right_pressed) {
            right_pressed = false;
        } else if (mid_pressed) {
            CameraNode *node = camera_at(event->pos());
            if (node) {
                if (auto *window = qobject_cast<MonitorModeWindow *>(parent_widget))
                    window->toggle_one_camera(node);
            }
            mid_pressed = false;
        }
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // While the left button is still held, the drag goes on; a drop onto no other node returns the
    // node to its start.
    if (event->buttons() & Qt::LeftButton)
        return;
    CameraNode *dragged = drag_item;
    CameraNode *target = camera_at(event->pos(), dragged);
    if (!target || !dragged) {
        cancelDragOperation();
        return;
    }
    dragging = false;
    drag_item = nullptr;
    dragged->setZValue(1);
    swap_cameras(dragged, target);
}

void MonitorModeWidget::swap_cameras(CameraNode *dragged, CameraNode *target)
{
    if (!cam_order)
        return;
    // Swaps the two ids in the shared order: [3,1,2] dragging 3 onto 2 gives [2,1,3]. This
    // window's node positions are those indexes minus cams_per_tab * window_index.
    const int a = cam_order->indexOf(dragged->get_cam_index());
    const int b = cam_order->indexOf(target->get_cam_index());
    if (a < 0 || b < 0) {
        qDebug() << "order error";
        return;
    }
    (*cam_order)[a] = target->get_cam_index();
    (*cam_order)[b] = dragged->get_cam_index();
    const int offset = cams_per_tab * window_index;
    const int ia = a - offset;
    const int ib = b - offset;
    if (ia >= 0 && ia < nodes.size() && ib >= 0 && ib < nodes.size())
        nodes.swapItemsAt(ia, ib);
    if (master)
        master->saveLayout();
    stopAnimation();
    const QPointF target_pos = target->pos();
    target->setTranslation(100);
    target->setScale(1.3);
    // The target animates to where the dragged node started, and the dragged node animates from
    // its drop point to the target's place.
    target->setAnimationPositions(target_pos, drag_item_start);
    dragged->setAnimationPositions(dragged->pos(), target_pos);
    if (time_line) {
        time_line->stop();
        time_line->setCurrentTime(0);
        time_line->start();
    }
}

void MonitorModeWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::LeftButton && master) {
        // A left double-click clears this window's clicked camera and toggles full screen; the
        // base view still gets the event.
        master->set_clicked_camera(nullptr, window_index);
        master->toggle_fullscreen();
    }
    QGraphicsView::mouseDoubleClickEvent(event);
}

void MonitorModeWidget::contextMenuEvent(QContextMenuEvent *event)
{
    // No context menu while dragging.
    if (dragging) {
        event->accept();
        return;
    }
    QGraphicsView::contextMenuEvent(event);
}

void MonitorModeWidget::showEvent(QShowEvent *event)
{
    QGraphicsView::showEvent(event);
    // The repaint timer runs only while the view is both shown and measuring; hideEvent stops it.
    if (measuring)
        repaint_timer->start();
}

void MonitorModeWidget::hideEvent(QHideEvent *event)
{
    QGraphicsView::hideEvent(event);
    repaint_timer->stop();
}
