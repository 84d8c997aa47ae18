#include "ColumnFit.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>

namespace columnfit {

int headerWidth(const QHeaderView *header, int section)
{
    const QAbstractItemModel *model = header->model();
    if (!model)
        return 0;
    const QString title = model->headerData(section, header->orientation()).toString();
    if (title.isEmpty())
        return 0;
    // A style sheet sets the header's font when it is polished: from the
    // window down, so that a sheet set on an ancestor applies.
    header->window()->ensurePolished();
    header->ensurePolished();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    return qMax(header->fontMetrics().horizontalAdvance(title) + 2 * margin, header->sectionSizeHint(section));
}

int valueWidth(const QAbstractItemView *view, const QString &text)
{
    if (text.isEmpty())
        return 0;
    view->window()->ensurePolished();
    view->ensurePolished();
    // The item delegate keeps this margin on both sides of a cell's text.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return view->fontMetrics().horizontalAdvance(text) + 2 * margin;
}

int neededWidth(const QAbstractItemView *view, const QHeaderView *header, int section, const QStringList &values)
{
    int width = headerWidth(header, section);
    int indent = 0;
    // A tree's first column is indented: rows one level deep are counted.
    if (const auto *tree = qobject_cast<const QTreeView *>(view); tree && section == tree->header()->logicalIndex(0))
        indent = tree->indentation() * (tree->rootIsDecorated() ? 2 : 1);
    for (const QString &value : values)
        width = qMax(width, valueWidth(view, value) + indent);
    if (view->model() && view->model()->rowCount() > 0)
        width = qMax(width, view->sizeHintForColumn(section));
    return width;
}

void fit(const QAbstractItemView *view, QHeaderView *header, int section, int width, const QStringList &values)
{
    header->resizeSection(section, qMax(width, neededWidth(view, header, section, values)));
}

static int lastVisible(const QHeaderView *header)
{
    for (int v = header->count() - 1; v >= 0; --v) {
        const int section = header->logicalIndex(v);
        if (!header->isSectionHidden(section))
            return section;
    }
    return -1;
}

void fitShares(QAbstractItemView *view, QHeaderView *header, const QList<int> &shares)
{
    const int last = lastVisible(header);
    auto share = [&](int i) { return shares.value(i, shares.isEmpty() ? 0 : shares.last()); };
    bool cut = false;
    int used = 0, needed = 0;
    for (int v = 0; v < header->count(); ++v) {
        const int section = header->logicalIndex(v);
        if (header->isSectionHidden(section))
            continue;
        const int need = neededWidth(view, header, section);
        needed += need;
        if (section == last)
            break;
        cut = cut || share(section) < need;
        used += share(section);
    }
    cut = cut || (last >= 0 && view->viewport()->width() - used < neededWidth(view, header, last));
    // The view is kept wide enough for what all sections need, so that a
    // layout grows its window rather than cut them.
    view->setMinimumWidth(viewWidthFor(view, needed));
    for (int v = 0; v < header->count(); ++v) {
        const int section = header->logicalIndex(v);
        if (section == last)
            break;
        if (!header->isSectionHidden(section))
            header->resizeSection(section, cut ? neededWidth(view, header, section) : share(section));
    }
}

int viewWidthFor(const QAbstractItemView *view, int columnsWidth)
{
    int width = columnsWidth + 2 * view->frameWidth();
    if (view->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += view->verticalScrollBar()->sizeHint().width();
    return width;
}

void keepColumnsInView(QAbstractItemView *view, QHeaderView *header)
{
    // The header keeps a stretched section at least at the size it was given.
    const int given = lastVisible(header);
    const int givenSize = given >= 0 ? header->sectionSize(given) : 0;
    auto update = [view, header, given, givenSize] {
        const int last = lastVisible(header);
        int width = 0;
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section))
                continue;
            if (section == last && header->stretchLastSection())
                width += qMax(qMax(headerWidth(header, section), header->minimumSectionSize()),
                              section == given ? givenSize : 0);
            else
                width += header->sectionSize(section);
        }
        view->setMinimumWidth(viewWidthFor(view, width));
    };
    QObject::connect(header, &QHeaderView::sectionResized, view, [header, update](int section) {
        // The stretched last section follows the view's width: no cause to change it.
        if (!(header->stretchLastSection() && section == lastVisible(header)))
            update();
    });
    update();
}

} // namespace columnfit
