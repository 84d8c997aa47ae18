/*
 * Turns a combo box into a channel picker whose popup is a QTableWidget grid. The grid's model and
 * view replace the box's list, so each grid row is one combo index, and the model column follows
 * the current cell, so the box shows that cell's text. buildGrid lays channels out row by row;
 * only channels in [m_lowest, m_highest] carry text and their number under Qt::UserRole. When the
 * grid loses focus, the eventFilter stores the picked cell in m_chosen and snaps the grid back to
 * the applied channel. On activation, setChannelOfTransceiver applies m_chosen: it only shows the
 * channel when there is no dongle, or passes it to the settings owner when there is one.
 */
#include "ChannelComboBox.h"

#include "InertialSettingsOwner.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>
#include <QTableWidget>
#include <QWheelEvent>

ChannelComboBox::ChannelComboBox(QWidget *parent, QString dongle)
    : QComboBox(parent), m_dongle(dongle), m_settings(dynamic_cast<InertialSettingsOwner *>(parent))
{
    // A 1x1 placeholder; buildGrid resizes it to the real layout before the constructor returns.
    m_grid = new QTableWidget(1, 1, this);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Stretched cells still need room for a two-digit number.
    m_grid->horizontalHeader()->setMinimumSectionSize(28);
    m_grid->verticalHeader()->setMinimumSectionSize(22);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    // The filter catches the grid's FocusOut, which is where a picked cell is stored and the grid
    // is reset.
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableWidget::currentItemChanged, this, &ChannelComboBox::updateCurrentItem);
    // activated carries a row index, but the slot ignores it and applies m_chosen, because a row
    // holds several channels.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &ChannelComboBox::setChannelOfTransceiver);
    // Sharing the grid's model makes grid rows the combo indexes; modelColumn then picks which
    // cell of the row is shown.
    setModel(m_grid->model());
    setView(m_grid);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    buildGrid();
}

void ChannelComboBox::buildGrid()
{
    // The cells go away: nothing may keep pointing at one.
    m_chosen = nullptr;
    // Blocked, so clearing and refilling the grid does not fire currentItemChanged into
    // updateCurrentItem.
    const QSignalBlocker block(m_grid);
    m_grid->clear();
    // Rounds up to whole rows. With the defaults (highest 25, 10 columns) this gives 3 rows and 30
    // cells; cell 1 is below lowest 2, and cells 26–30 are above highest, so those stay empty.
    const int rows = (m_highest + m_columns - 1) / m_columns;
    m_grid->setColumnCount(m_columns);
    m_grid->setRowCount(rows);
    for (int i = 0; i < rows * m_columns; ++i) {
        const int ch = i + 1;
        auto *item = new QTableWidgetItem;
        if (ch >= m_lowest && ch <= m_highest) {
            item->setText(QString::number(ch));
            item->setData(Qt::UserRole, ch);
        } else {
            // Out-of-range cells carry no text and no UserRole data, so setChannelOfTransceiver
            // ignores them if they are picked.
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        }
        item->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(i / m_columns, i % m_columns, item);
    }
    // Nothing is shown until setChannel picks a valid cell.
    setCurrentIndex(-1);
}

void ChannelComboBox::setChannelLimits(int lowest, int highest)
{
    // Ranges with lowest below 1 or above highest are ignored, and the old range stays. The top is
    // not capped; the row count simply grows.
    if (lowest < 1 || lowest > highest)
        return;
    m_lowest = lowest;
    m_highest = highest;
    buildGrid();
}

void ChannelComboBox::setNumberOfColumns(int columns)
{
    if (columns < 1)
        return;
    m_columns = columns;
    buildGrid();
}

QTableWidgetItem *ChannelComboBox::cellOf(int channel) const
{
    if (channel < 1)
        return nullptr;
    // Channel n sits at row (n-1)/columns, column (n-1)%columns. For example, channel 12 with 10
    // columns is at row 1, column 1. The text check rejects empty out-of-range cells, and item()
    // gives null past the last row.
    QTableWidgetItem *item = m_grid->item((channel - 1) / m_columns, (channel - 1) % m_columns);
    return item && item->text() == QString::number(channel) ? item : nullptr;
}

void ChannelComboBox::setChannel(int channel)
{
    QTableWidgetItem *item = cellOf(channel);
    if (!item)
        return;
    // Invalid channels return above, so m_channel only ever holds a channel that has a cell.
    m_channel = channel;
    m_grid->setCurrentItem(item);
    // The grid may already have it as current cell (e.g. after a popup).
    updateCurrentItem(item, nullptr);
}

void ChannelComboBox::setMarkSuggestedChannel(int channel)
{
    QTableWidgetItem *item = cellOf(channel);
    if (!item)
        return;
    // setMarkedChannels repaints every cell except the shown one, so it has to run before this
    // call, or it removes the green.
    item->setBackground(QBrush(Qt::green));
    QFont f = item->font();
    f.setWeight(75);
    item->setFont(f);
}

void ChannelComboBox::setMarkedChannels(QList<int> channels)
{
    const QPalette pal = QApplication::palette();
    const QBrush busy(pal.color(QPalette::Disabled, QPalette::Base));
    const QBrush free(pal.color(QPalette::Active, QPalette::Base));
    // The cell currently shown in the box keeps its look, and -1 matches no channel when nothing
    // is shown.
    const int shown = currentIndex() >= 0 ? currentText().toInt() : -1;
    for (int ch = m_lowest; ch <= m_highest; ++ch) {
        QTableWidgetItem *item = cellOf(ch);
        if (!item || ch == shown)
            continue;
        item->setBackground(channels.contains(ch) ? busy : free);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
}

void ChannelComboBox::updateCurrentItem(QTableWidgetItem *cur, QTableWidgetItem *prev)
{
    m_chosen = prev;
    if (!cur || cur == prev)
        return;
    // For example, channel 14 with 10 columns is cell (1,3): the box moves to index 1 with model
    // column 3, so it shows "14".
    const int row = cur->row();
    const bool sameRow = row == currentIndex();
    const bool otherColumn = modelColumn() != cur->column();
    setModelColumn(cur->column());
    setCurrentIndex(row);
    // Another cell of the same row: the index stays, the text does not.
    if (sameRow && otherColumn) {
        // setCurrentIndex emits nothing when the row is unchanged, so both overloads are emitted
        // by hand. The QString one is deprecated, so its warning is silenced.
        emit currentIndexChanged(row);
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        emit currentIndexChanged(currentText());
        QT_WARNING_POP
    }
}

void ChannelComboBox::showPopup()
{
    // The base class opens the popup first; only then does the grid's container frame exist and
    // can be resized.
    QComboBox::showPopup();
    m_grid->resizeColumnsToContents();
    auto *frame = qobject_cast<QFrame *>(m_grid->parentWidget());
    // Without a QFrame container, the popup keeps the base class's size and position.
    if (!frame)
        return;
    // Both frame lines and grid lines sit on both sides. For example, line widths of 1 and 1 give
    // 4 extra pixels in each direction.
    const int border = 2 * (frame->lineWidth() + m_grid->lineWidth());
    frame->resize(m_grid->horizontalHeader()->length() + border, m_grid->verticalHeader()->length() + border);
    // Puts the popup right under the box, indented by the frame line.
    frame->move(mapToGlobal(QPoint(2 * frame->lineWidth(), height())));
}

bool ChannelComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::FocusOut) {
        QTableWidgetItem *current = m_grid->currentItem();
        QTableWidgetItem *applied = m_channel > 0
            ? m_grid->item((m_channel - 1) / m_columns, (m_channel - 1) % m_columns) : nullptr;
        if (applied) {
            // This call is not blocked, so it runs updateCurrentItem, which overwrites m_chosen;
            // this is why m_chosen is set last.
            m_grid->setCurrentItem(applied);
        } else {
            // With no applied channel the box goes blank, and blocking keeps updateCurrentItem out
            // of it.
            const QSignalBlocker block(m_grid);
            m_grid->setCurrentItem(nullptr);
            setCurrentIndex(-1);
        }
        m_chosen = current;
    }
    return QComboBox::eventFilter(watched, event);
}

void ChannelComboBox::setChannelOfTransceiver(int)
{
    if (!m_chosen)
        return;
    // Empty out-of-range cells carry no UserRole data and are dropped here.
    const QVariant data = m_chosen->data(Qt::UserRole);
    if (!data.isValid())
        return;
    const int ch = data.toInt();
    if (ch <= 0)
        return;
    // m_channel is updated before the dongle check, so it changes even when m_settings is null
    // because the parent is not an InertialSettingsOwner.
    m_channel = ch;
    if (m_dongle.isEmpty()) {
        QTableWidgetItem *item = m_chosen;
        const QSignalBlocker block(m_grid);
        m_grid->setCurrentItem(item);
        // Called by hand because the grid's signals are blocked. Passing a null prev makes it
        // clear m_chosen, so the next line puts it back.
        updateCurrentItem(item, nullptr);
        m_chosen = item;
        return;
    }
    // In this branch the grid itself is not moved; only the dongle change is requested.
    if (m_settings)
        m_settings->change_channel_of_dongle(m_dongle, ch);
}

void ChannelComboBox::wheelEvent(QWheelEvent *event)
{
    // An ignored wheel event goes on to the parent widget, so scrolling over the box scrolls the
    // page instead.
    event->ignore();
}

void ChannelComboBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Alt+Down opens the grid as usual.
        if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))
            break;
        // Ignored, so the closed box keeps its index.
        event->ignore();
        return;
    default:
        if (!event->text().isEmpty() && event->text().at(0).isLetterOrNumber()) {
            // Typing would jump to a matching cell and apply it.
            event->ignore();
            return;
        }
        break;
    }
    QComboBox::keyPressEvent(event);
}
