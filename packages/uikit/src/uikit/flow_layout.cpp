/*
 * Arranges widgets in lines inside a given width, either at their own sizes one after another or
 * as equal tiles in a grid. Qt asks for a height through heightForWidth and hands over the final
 * rectangle through setGeometry; both go to the same layOut, which measures in the first case and
 * moves the items in the second, so height and placement follow one calculation. Hidden items take
 * no room in the lines.
 */
#include "uikit/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace uikit {

ItemListLayout::ItemListLayout(QWidget* parent, int spacing, Qt::Orientations expanding)
    : QLayout(parent),
      expanding_(expanding) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

// The layout owns the QLayoutItem objects, so they are deleted here; takeAt answers null once the
// list is empty, which ends the loop.
ItemListLayout::~ItemListLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void ItemListLayout::addItem(QLayoutItem* item) { items_.append(item); }
int ItemListLayout::count() const { return int(items_.size()); }
QLayoutItem* ItemListLayout::itemAt(int index) const { return items_.value(index); }
QLayoutItem* ItemListLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}
Qt::Orientations ItemListLayout::expandingDirections() const { return expanding_; }
bool ItemListLayout::hasHeightForWidth() const { return true; }
// The line breaks depend on the width alone, so a rectangle of zero height is enough for
// measuring.
int ItemListLayout::heightForWidth(int width) const { return layOut(QRect(0, 0, width, 0), false); }

void ItemListLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    layOut(rect, true);
}

// ---- FlowLayout ----

FlowLayout::FlowLayout(QWidget* parent, int spacing) : ItemListLayout(parent, spacing, {}) {}

// The widest item: the least width at which every item still shows whole.
QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// All the items on one line.
QSize FlowLayout::sizeHint() const {
    int width = 0, height = 0, shown = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        width += hint.width() + (shown++ ? spacing() : 0);
        height = std::max(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

int FlowLayout::layOut(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x(), y = area.y(), lineHeight = 0;
    // Each line's items are centred on the line's height once the line is known.
    QList<std::pair<QLayoutItem*, QRect>> line;
    const auto endLine = [&] {
        if (place)
            for (auto& [item, box] : line)
                item->setGeometry(box.translated(0, (lineHeight - box.height()) / 2));
        line.clear();
    };
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        // The width is cut to the line and then raised to the item's minimum, so the minimum wins:
        // in a 200-pixel line a hint of 300 becomes 200, but with a minimum of 250 it becomes 250.
        const QSize hint = item->sizeHint().boundedTo(QSize(area.width(), item->maximumSize().height()))
                               .expandedTo(item->minimumSize());
        // The first item of a line is never wrapped, or one wider than the line would leave an
        // empty line above it. QRect::right() is x + width - 1, hence the + 1. With width 200 and
        // spacing 8, three 90-pixel items start at 0, 98 and 196; the third would end at 286 and
        // moves down.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            endLine();
            x = area.x();
            y += lineHeight + spacing();
            lineHeight = 0;
        }
        line.append({item, QRect(QPoint(x, y), hint)});
        x += hint.width() + spacing();
        lineHeight = std::max(lineHeight, hint.height());
    }
    endLine();
    const QMargins m = contentsMargins();
    // y still holds rect's own offset, which is taken off so that the result is a height.
    return y + lineHeight - rect.y() + m.bottom();
}

// ---- TileGridLayout ----

TileGridLayout::TileGridLayout(QWidget* parent, int spacing) : ItemListLayout(parent, spacing, Qt::Horizontal) {}

QList<QLayoutItem*> TileGridLayout::shownItems() const {
    QList<QLayoutItem*> shown;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) shown << item;
    return shown;
}

// One tile a line: as narrow as the widest tile.
QSize TileGridLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : shownItems()) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// Every tile on one line, each as wide as the widest.
QSize TileGridLayout::sizeHint() const {
    const QList<QLayoutItem*> shown = shownItems();
    int widest = 0, height = 0;
    for (const QLayoutItem* item : shown) {
        widest = std::max(widest, item->sizeHint().width());
        height = std::max(height, item->sizeHint().height());
    }
    const int n = int(shown.size());
    const QMargins m = contentsMargins();
    return {n * widest + std::max(0, n - 1) * spacing() + m.left() + m.right(), height + m.top() + m.bottom()};
}

int TileGridLayout::columnsFor(int width) const {
    const QList<QLayoutItem*> shown = shownItems();
    const int n = int(shown.size());
    if (n == 0) return 0;
    int widest = 1;
    for (const QLayoutItem* item : shown) widest = std::max(widest, item->sizeHint().width());
    const QMargins m = contentsMargins();
    const int room = width - m.left() - m.right();
    // One spacing is added to the room because n tiles have n - 1 gaps. Room 400, widest 90 and
    // spacing 5 give 405 / 95 = 4; five tiles then need 2 lines, split 3 and 2 instead of 4 and 1.
    // The clamp keeps one column when not even one tile fits.
    const int fit = std::clamp((room + spacing()) / (widest + spacing()), 1, n);
    // As many lines as the fit needs, then as few tiles a line as fill them evenly.
    const int lines = (n + fit - 1) / fit;
    return (n + lines - 1) / lines;
}

int TileGridLayout::layOut(const QRect& rect, bool place) const {
    const QList<QLayoutItem*> shown = shownItems();
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int columns = columnsFor(rect.width());
    if (columns == 0) return 0;
    // The tiles share what the gaps leave: 400 pixels, 3 columns and spacing 5 give (400 - 10) / 3
    // = 130.
    const int cell = std::max(1, (area.width() - (columns - 1) * spacing()) / columns);
    int y = area.y();
    for (int first = 0; first < shown.size(); first += columns) {
        const int last = std::min(int(shown.size()), first + columns);
        int lineHeight = 0;
        for (int i = first; i < last; ++i) {
            QLayoutItem* item = shown[i];
            lineHeight = std::max(lineHeight, item->hasHeightForWidth() ? item->heightForWidth(cell)
                                                                        : item->sizeHint().height());
        }
        // A short last line keeps the same cell width, so its tiles stay under the columns above.
        if (place)
            for (int i = first; i < last; ++i)
                shown[i]->setGeometry(QRect(area.x() + (i - first) * (cell + spacing()), y, cell, lineHeight));
        y += lineHeight + (last < shown.size() ? spacing() : 0);
    }
    const QMargins m = contentsMargins();
    return y - rect.y() + m.bottom();
}

}  // namespace uikit
