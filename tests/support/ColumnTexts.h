#ifndef COLUMNTEXTS_H
#define COLUMNTEXTS_H

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTreeView>

// What of a column's title or of a value would be cut: each text's advance in
// the font it is drawn with, plus the header's margins or the item's margins
// (and a tree's indentation in its first column), must lie within the
// column's width. Empty when both fit.
inline QString columnCuts(const QAbstractItemView *view, const QHeaderView *header, int column,
                          const QString &value = QString())
{
    // The fonts the texts are drawn with: a style sheet sets them at polish.
    header->ensurePolished();
    view->ensurePolished();
    const int width = header->sectionSize(column);
    const QString title = header->model()->headerData(column, header->orientation()).toString();
    const int headerMargins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int titleWidth = header->fontMetrics().horizontalAdvance(title) + headerMargins;
    if (!title.isEmpty() && titleWidth > width)
        return QStringLiteral("title \"%1\" needs %2 px, column %3 is %4").arg(title).arg(titleWidth).arg(column).arg(width);
    int indent = 0;
    if (const auto *tree = qobject_cast<const QTreeView *>(view); tree && column == 0 && tree->rootIsDecorated())
        indent = tree->indentation();
    const int cellMargins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const int valueWidth = view->fontMetrics().horizontalAdvance(value) + cellMargins + indent;
    if (!value.isEmpty() && valueWidth > width)
        return QStringLiteral("value \"%1\" needs %2 px, column %3 (\"%4\") is %5")
            .arg(value).arg(valueWidth).arg(column).arg(title).arg(width);
    return QString();
}

#endif
