#ifndef COLUMNFIT_H
#define COLUMNFIT_H

#include <QList>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QHeaderView;

// Column widths taken from the texts a column shows, in the fonts they are
// drawn with, so that fonts larger than the designed ones cut nothing.
namespace columnfit {

// The widest numbers the data displays write with two decimals: a coordinate
// in millimetres with five digits before the point and an angle in degrees
// (eights, as wide as any digit).
inline QString widestCoordinate() { return QStringLiteral("-88888.88"); }
inline QString widestAngle() { return QStringLiteral("-188.88"); }

// What a header section needs for its own title: the text in the header's
// font and the style's header margin on both sides, so that the titles of
// neighbouring sections stay apart.
int headerWidth(const QHeaderView *header, int section);

// What a cell needs for the text in the view's font, with the item margins.
int valueWidth(const QAbstractItemView *view, const QString &text);

// The widest of the section's title, the given values and the cells it holds.
int neededWidth(const QAbstractItemView *view, const QHeaderView *header, int section,
                const QStringList &values = QStringList());

// Gives the section `width`, or what it needs where that is more.
void fit(const QAbstractItemView *view, QHeaderView *header, int section, int width,
         const QStringList &values = QStringList());

// Gives the sections before the last visible one their shares (the last share
// repeats); where a share would cut a section, the last one included, every
// section gets what it needs instead. The last visible section stretches. The
// view is kept at least as wide as all sections need.
void fitShares(QAbstractItemView *view, QHeaderView *header, const QList<int> &shares);

// The width the view needs to show `columnsWidth` of columns beside its
// frame and vertical scroll bar.
int viewWidthFor(const QAbstractItemView *view, int columnsWidth);

// Keeps the view at least as wide as its visible sections (a stretched last
// one at what its title needs), so that a layout never hides them behind a
// horizontal scroll bar. For sections of fixed widths: the view's minimum
// follows their resizing, hiding and showing.
void keepColumnsInView(QAbstractItemView *view, QHeaderView *header);

} // namespace columnfit

#endif
