/*
 * Builds the kit's table out of a model that produces cells on demand, delegates that draw badges
 * and action icons, and a widget that shares out column widths and handles keys. A new row source
 * is compared with the old one and announced to the view as row removals, insertions and changes,
 * so the view is not reset. Keys, clicks and focus first change the navigation state, which is
 * then copied to the shown model and paints the highlight through the background role. The widget
 * keeps a model of its own and can show another in its place; width, highlight and shown-row
 * reports follow whichever is shown. Text, row or title changes come back as model signals and may
 * lay the columns out again.
 */
#include "uikit/tables.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QTimer>
#include <QToolTip>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>
#include <cmath>

#include "uikit/icons.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"
#include "uikit/tables_texts.h"

namespace uikit {

namespace {
// Paints badge cells as pills; other cells as text.
class KitCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws in layers: the row's colour, then for a badge cell the style's empty item, then the
    // pill on top. A cell without a badge tone goes to the base class after the fill. The pill
    // sits in the middle of the cell whatever the cell's own alignment is.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The style sheet's item rule paints over the model's background: the row's colour (a
        // highlighted row, the line in the editor) is filled first.
        if (const QVariant fill = index.data(Qt::BackgroundRole); fill.isValid())
            p->fillRect(option.rect, fill.typeId() == QMetaType::QColor ? QBrush(fill.value<QColor>()) : fill.value<QBrush>());
        // The tone travels as an int, put there by KitTableModel::roleValue; an invalid variant
        // means that the cell has no badge.
        const QVariant tone = index.data(KitTableModel::BadgeToneRole);
        if (!tone.isValid()) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        // The cell as every other is drawn (its ground and the row's bottom line), without its text.
        QStyleOptionViewItem cell(option);
        // The option comes in const, so a copy is filled from the index; clearing its text
        // afterwards leaves the style only the ground and the border to draw. Without the
        // clearing, the text would show under the pill.
        initStyleOption(&cell, index);
        cell.text.clear();
        const QWidget* view = cell.widget;
        (view ? view->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &cell, p, view);
        const QColor color = conditionColor(ConditionTextType(tone.toInt()));
        const QString text = index.data(Qt::DisplayRole).toString();
        const QFont font = appFont(12, 500);
        const QFontMetrics metrics(font);
        // The pill grows with its text, 6 px on each side and 2 px above and below: a text 30 px
        // wide in a font 15 px high gives 42 × 19, and the half-height radius of 9.5 makes the
        // ends round.
        const QSize size(metrics.horizontalAdvance(text) + 12, metrics.height() + 4);
        QRect pill(QPoint(0, 0), size);
        pill.moveCenter(option.rect.center());
        // The painter is shared with the cells drawn after this one, so antialiasing, brush, pen
        // and font are put back at the end.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QColor fill = color;
        fill.setAlphaF(0.125);
        QColor line = color;
        line.setAlphaF(0.375);
        p->setBrush(fill);
        p->setPen(QPen(line, 1.25));
        p->drawRoundedRect(QRectF(pill), size.height() / 2.0, size.height() / 2.0);
        p->setFont(font);
        p->setPen(color);
        p->drawText(pill, Qt::AlignCenter, text);
        p->restore();
    }
};
}  // namespace

// Shares totalWidth among the columns in proportion to their flexes. A column whose flex is
// missing, zero or negative counts as 1, so the sum is at least the column count and the division
// below cannot be by zero. No columns, or a negative count, gives an empty result.
std::vector<int> flexColumnWidths(int totalWidth, int columnCount, const std::vector<int>& flexes) {
    std::vector<int> widths(std::max(0, columnCount), 0);
    if (columnCount <= 0) return widths;
    std::vector<int> share(columnCount);
    long long sum = 0;
    for (int i = 0; i < columnCount; ++i) {
        share[i] = i < int(flexes.size()) && flexes[i] > 0 ? flexes[i] : 1;
        sum += share[i];
    }
    // Cumulative rounding keeps the total exact.
    long long running = 0;
    int placed = 0;
    for (int i = 0; i < columnCount; ++i) {
        running += share[i];
        // Each column ends at the rounded running share, and its width is the distance from the
        // previous edge. 100 px over three equal columns gives the edges 33, 67 and 100, so the
        // widths 33, 34 and 33; rounding each width alone would give 99.
        const int edge = int(std::llround(double(totalWidth) * double(running) / double(sum)));
        widths[i] = edge - placed;
        placed = edge;
    }
    return widths;
}

// Widths {100, 200, 300} with needs {150, 100, 280} lack 50 and can spare 100 + 20. The 50 is
// taken as 42 from the second column and 8 from the third, which gives {150, 158, 292}, still 600
// in total. When the spare room is smaller than the lack, the givers go down to their needs and
// the short columns share what there is. Columns beyond the shorter of the two lists stay as they
// are.
std::vector<int> fitColumnWidths(std::vector<int> widths, const std::vector<int>& needed) {
    // A column short of its text takes room from the columns that have more than theirs, each
    // giving in proportion to what it can spare; the total stays the same.
    const size_t n = std::min(widths.size(), needed.size());
    long long deficit = 0;
    long long slack = 0;
    for (size_t i = 0; i < n; ++i) {
        if (widths[i] < needed[i])
            deficit += needed[i] - widths[i];
        else
            slack += widths[i] - needed[i];
    }
    // Nothing to mend or nothing to give; this also keeps both sums off zero for the divisions in
    // the loop.
    if (deficit == 0 || slack == 0) return widths;
    const double given = double(std::min(deficit, slack));
    long long spareSoFar = 0;
    long long shortSoFar = 0;
    const long long moved = std::llround(given);
    for (size_t i = 0; i < n; ++i) {
        // Cumulative rounding: the room taken equals the room given, to the pixel.
        if (widths[i] < needed[i]) {
            // What a column gets is the difference of two rounded running totals, the same method
            // as in flexColumnWidths. The last short column therefore ends exactly at the amount
            // moved.
            const long long before = std::llround(double(moved) * double(shortSoFar) / double(deficit));
            shortSoFar += needed[i] - widths[i];
            const long long after = std::llround(double(moved) * double(shortSoFar) / double(deficit));
            widths[i] += int(after - before);
        } else if (widths[i] > needed[i]) {
            const long long before = std::llround(double(moved) * double(spareSoFar) / double(slack));
            spareSoFar += widths[i] - needed[i];
            const long long after = std::llround(double(moved) * double(spareSoFar) / double(slack));
            widths[i] -= int(after - before);
        }
    }
    return widths;
}

// Below 900 px the table keeps 1200 px and is scrolled sideways; from 900 px on it takes the width
// there is, cut to whole pixels.
int flexTableWidth(double availableWidth) { return availableWidth < 900 ? 1200 : int(availableWidth); }

// The 1200 px minimum concerns the desktop value alone: 1099 px available gives 1200 there, 1100
// gives 1100. The other two values are 750 px whatever the available width.
int appDataTableWidth(double availableWidth, LayoutType layout) {
    const double desktop = availableWidth < 1100 ? 1200 : availableWidth;
    return int(responsiveDouble(layout, desktop, 750, 750));
}

// A return reads differently from a sale: still due it is a caution and settled it is negative,
// while a sale is negative when due and positive when paid.
ConditionTextType paymentStatusTone(bool isDue, bool isReturn) {
    if (isReturn) return isDue ? ConditionTextType::caution : ConditionTextType::negative;
    return isDue ? ConditionTextType::negative : ConditionTextType::positive;
}

// ---- KitTableModel ----

KitTableModel::KitTableModel(QStringList titles, QObject* parent)
    : QAbstractTableModel(parent),
      titles_(std::move(titles)) {
    // Cells read the language when they are produced: every drawn cell is produced again.
    connect(&LanguageController::instance(), &LanguageController::languageChanged, this, [this](Language) {
        // The cached cell still holds text in the former language, so it goes before the views are
        // told to read again.
        forgetCell();
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    });
}

// The function is called again at each background read, so its answer may change with the data
// behind it. It gives way to the highlight colour on the highlighted row, and an empty optional
// leaves the row uncoloured.
void KitTableModel::setRowColor(std::function<std::optional<QColor>(int)> rowColor) {
    rowColor_ = std::move(rowColor);
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

// Repaints the row that loses the highlight and the one that gains it. Either may lie outside the
// present rows, for instance the old one after the list has shrunk, hence the range check before
// an index is made.
void KitTableModel::setHighlightedRow(std::optional<int> row) {
    const auto old = highlighted_;
    highlighted_ = row;
    if (old == row) return;
    for (auto r : {old, row})
        if (r && *r >= 0 && *r < rowCount() && columnCount() > 0)
            emit dataChanged(index(*r, 0), index(*r, columnCount() - 1), {Qt::BackgroundRole});
}

// Drops a highlight past the end instead of moving it to the last row; FlexTable then sets the row
// that its navigation has chosen. Emits nothing, since the row concerned is gone.
void KitTableModel::clampHighlight() {
    if (highlighted_ && *highlighted_ >= rowCount()) highlighted_.reset();
}

// columnCount() is the number of titles, so the titles must be replaced between the begin and end
// calls for the views to see the count change at the right moment. Going from 3 titles to 5
// announces columns 3 to 4 as new; the final header signal covers the titles that kept their place
// but changed their words.
void KitTableModel::setColumnTitles(QStringList titles) {
    const int before = int(titles_.size()), after = int(titles.size());
    forgetCell();
    if (after > before) {
        beginInsertColumns({}, before, after - 1);
        titles_ = std::move(titles);
        endInsertColumns();
    } else if (after < before) {
        beginRemoveColumns({}, after, before - 1);
        titles_ = std::move(titles);
        endRemoveColumns();
    } else {
        titles_ = std::move(titles);
    }
    if (after > 0) emit headerDataChanged(Qt::Horizontal, 0, after - 1);
}

int KitTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(titles_.size()); }

// Keeps the last cell built, because a view asks for several roles of one cell in a row and cellAt
// may be costly. The reference points into that single slot: asking for another cell replaces what
// it refers to. Whatever changes the cells' content has to call forgetCell first.
const TableCell& KitTableModel::cellOf(const QModelIndex& index) const {
    if (!cached_ || cached_->row != index.row() || cached_->column != index.column())
        cached_ = CachedCell{index.row(), index.column(), cellAt(index.row(), index.column())};
    return cached_->cell;
}

// Turns a built cell into the value of one role. An invalid variant leaves the view its default,
// which is how a cell of weight 400 or without a colour keeps the table's own font and text
// colour. The background comes from the row and not from the cell, with the highlight ahead of the
// row colour.
QVariant KitTableModel::roleValue(const QModelIndex& index, const TableCell& cell, int role) const {
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return cell.text;
        case BadgeToneRole:
            return cell.badge ? QVariant(int(*cell.badge)) : QVariant();
        case Qt::TextAlignmentRole:
            return int(cell.alignment);
        case Qt::ForegroundRole:
            return cell.color ? QVariant(*cell.color) : QVariant();
        case Qt::FontRole:
            return cell.weight != 400 ? QVariant(appFont(14, cell.weight)) : QVariant();
        case Qt::BackgroundRole:
            if (highlighted_ && *highlighted_ == index.row()) return ListKeyboardNavigation::highlightColor();
            if (rowColor_) {
                if (auto color = rowColor_(index.row())) return *color;
            }
            return {};
        default:
            return {};
    }
}

// The roles that need no cell are answered without building one.
static bool readsCell(int role) {
    // Must name each role for which roleValue reads the cell. A role read there but left out here
    // would be answered from an empty cell.
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
        case KitTableModel::BadgeToneRole:
        case Qt::TextAlignmentRole:
        case Qt::ForegroundRole:
        case Qt::FontRole:
            return true;
        default:
            return false;
    }
}

QVariant KitTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    if (!readsCell(role)) return roleValue(index, TableCell{}, role);
    return roleValue(index, cellOf(index), role);
}

// Answers all the roles asked for a cell in one call, building the cell at most once and not at
// all when none of them needs it. An index out of range clears every entry, as the span may still
// hold values from an earlier use.
void KitTableModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        for (QModelRoleData& d : roleDataSpan) d.clearData();
        return;
    }
    bool needsCell = false;
    for (QModelRoleData& d : roleDataSpan) needsCell = needsCell || readsCell(d.role());
    // A shared empty cell for the reference to bind to when no role needs a real one.
    static const TableCell kNone;
    const TableCell& cell = needsCell ? cellOf(index) : kNone;
    for (QModelRoleData& d : roleDataSpan) d.setData(roleValue(index, cell, d.role()));
}

QVariant KitTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= titles_.size()) return {};
    if (role == Qt::DisplayRole) return titles_[section];
    if (role == Qt::TextAlignmentRole) {
        // A section without an entry is centred; the stored value is horizontal alone, so the
        // vertical centring is added here.
        const auto found = headerAlignments_.constFind(section);
        return int(found == headerAlignments_.constEnd() ? Qt::AlignCenter : (*found | Qt::AlignVCenter));
    }
    return {};
}

// Keeps the horizontal part of the alignment and stores centring as no entry, which headerData
// reads as centred.
void KitTableModel::setHeaderAlignment(int section, Qt::Alignment horizontal) {
    horizontal &= Qt::AlignHorizontal_Mask;
    if (horizontal == Qt::AlignHCenter)
        headerAlignments_.remove(section);
    else
        headerAlignments_.insert(section, horizontal);
    emit headerDataChanged(Qt::Horizontal, section, section);
}

// ---- RowSourceModel ----

RowSourceModel::RowSourceModel(QStringList titles, QObject* parent) : KitTableModel(std::move(titles), parent) {}

// While a new source is being applied, the count is that of the in-between list, which the begin
// and end signals change step by step. Otherwise it is the source's own count.
int RowSourceModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return transition_ ? int(transition_->size()) : source_.rowCount;
}

// During a transition a position in the table is not a row of either source: its entry tells which
// source the row belongs to and its number there. A source without a cell function gives empty
// cells.
TableCell RowSourceModel::cellAt(int row, int column) const {
    if (row < 0 || row >= rowCount()) return {};
    if (transition_) {
        const Entry& entry = (*transition_)[size_t(row)];
        const TableRowSource& from = entry.fromNext ? *next_ : source_;
        return from.cell ? from.cell(entry.row, column) : TableCell{};
    }
    return source_.cell ? source_.cell(row, column) : TableCell{};
}

// Compares by key when both the old and the new source can name their rows, otherwise by position.
// The highlight is checked last, against the final row count.
void RowSourceModel::setSource(TableRowSource source) {
    forgetCell();
    if (source_.key && source.key)
        applyByKey(std::move(source));
    else
        applyByIndex(std::move(source));
    // Listeners to the row signals may have read cells by their in-between numbers, so the cache
    // is emptied a second time.
    forgetCell();
    clampHighlight();
}

// Rows are matched by position, so a length change is taken at the end: 5 rows becoming 3 removes
// rows 3 and 4, and 3 becoming 5 inserts them. The kept rows show their old content until the
// sources are exchanged, and are then reported as changed where they differ.
void RowSourceModel::applyByIndex(TableRowSource next) {
    const int before = source_.rowCount, after = next.rowCount;
    const int kept = std::min(before, after);
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        // The list replaces the source's count between begin and end, as Qt requires. The rows
        // left still come from the older source.
        transition_ = std::vector<Entry>();
        for (int r = 0; r < after; ++r) transition_->push_back({false, r});
        endRemoveRows();
    } else if (after > before) {
        // Points at the local argument, so it is good only until the source is moved below; the
        // inserted rows are read through it while the view takes them in.
        next_ = &next;
        beginInsertRows({}, before, after - 1);
        transition_ = std::vector<Entry>();
        for (int r = 0; r < after; ++r) transition_->push_back({r >= before, r});
        endInsertRows();
    }
    // The exchange empties what next_ points at, so the transition ends at once, before another
    // signal lets a view read a cell.
    TableRowSource older = std::exchange(source_, std::move(next));
    transition_.reset();
    next_ = nullptr;
    std::vector<int> olderRowOf(size_t(source_.rowCount), -1);
    for (int r = 0; r < kept; ++r) olderRowOf[size_t(r)] = r;
    reportChanged(older, olderRowOf, source_.rowCount);
}

namespace {
// The keys of a source, a repeated key made unique by its occurrence.
std::vector<QString> uniqueKeys(const TableRowSource& source) {
    std::vector<QString> keys;
    keys.reserve(size_t(source.rowCount));
    QHash<QString, int> seen;
    for (int r = 0; r < source.rowCount; ++r) {
        QString key = source.key(r);
        const int n = seen[key]++;
        if (n > 0) key += QChar(0x1F) + QString::number(n);
        keys.push_back(std::move(key));
    }
    return keys;
}

// Which entries of `values` form one longest increasing run (patience sorting).
std::vector<bool> longestIncreasing(const std::vector<int>& values) {
    std::vector<int> tails, tailIndex, previous(values.size(), -1);
    for (size_t i = 0; i < values.size(); ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), values[i]);
        const size_t k = size_t(at - tails.begin());
        if (at == tails.end()) {
            tails.push_back(values[i]);
            tailIndex.push_back(int(i));
        } else {
            *at = values[i];
            tailIndex[k] = int(i);
        }
        previous[i] = k > 0 ? tailIndex[k - 1] : -1;
    }
    std::vector<bool> in(values.size(), false);
    for (int i = tailIndex.empty() ? -1 : tailIndex.back(); i >= 0; i = previous[size_t(i)]) in[size_t(i)] = true;
    return in;
}
}  // namespace

// Finds the largest set of rows that keep their relative order, removes all others and inserts
// what the new source has in the gaps. Old A B C D against new B C E A: B and C stay, D and A are
// removed, then E and A are inserted as rows 2 and 3. A moved row is thus a removal and an
// insertion to the view.
void RowSourceModel::applyByKey(TableRowSource next) {
    const int before = source_.rowCount, after = next.rowCount;
    // The usual change: the same rows in the same order, some of them changed.
    bool sameKeys = before == after;
    // Stops at the first difference. Equal raw keys in equal order need no hash, and a repeated
    // key does no harm as the rows are matched by position.
    for (int r = 0; sameKeys && r < after; ++r) sameKeys = source_.key(r) == next.key(r);
    if (sameKeys) {
        TableRowSource older = std::exchange(source_, std::move(next));
        std::vector<int> olderRowOf(static_cast<size_t>(after));
        for (int r = 0; r < after; ++r) olderRowOf[size_t(r)] = r;
        reportChanged(older, olderRowOf, after);
        return;
    }
    const std::vector<QString> olderKeys = uniqueKeys(source_), nextKeys = uniqueKeys(next);
    if (olderKeys == nextKeys) {
        TableRowSource older = std::exchange(source_, std::move(next));
        std::vector<int> olderRowOf(static_cast<size_t>(after));
        for (int r = 0; r < after; ++r) olderRowOf[size_t(r)] = r;
        reportChanged(older, olderRowOf, after);
        return;
    }
    QHash<QString, int> nextRowOfKey;
    nextRowOfKey.reserve(after);
    for (int r = 0; r < after; ++r) nextRowOfKey.insert(nextKeys[size_t(r)], r);
    // Older rows still present, in their order, by their row in the next source.
    std::vector<int> target(size_t(before), -1);
    // The two lists run in parallel: the row in the next source, and the older row it belongs to.
    // Rows that are gone appear in neither, so an index into the run found below has to go through
    // presentRows to reach the older row.
    std::vector<int> present;
    std::vector<int> presentRows;
    for (int r = 0; r < before; ++r) {
        const auto it = nextRowOfKey.constFind(olderKeys[size_t(r)]);
        if (it == nextRowOfKey.constEnd()) continue;
        target[size_t(r)] = it.value();
        present.push_back(it.value());
        presentRows.push_back(r);
    }
    // Rows out of order are moved: taken out here, put back in their new place below.
    const std::vector<bool> stays = longestIncreasing(present);
    std::vector<bool> keep(size_t(before), false);
    for (size_t i = 0; i < presentRows.size(); ++i)
        if (stays[i]) keep[size_t(presentRows[i])] = true;

    next_ = &next;
    transition_ = std::vector<Entry>();
    transition_->reserve(size_t(before));
    for (int r = 0; r < before; ++r) transition_->push_back({false, r});
    // Goes from the bottom up, joining neighbours into one removal. The rows above a removed block
    // keep their numbers, so older row numbers still serve as positions in the transition list.
    for (int last = before - 1; last >= 0;) {
        if (keep[size_t(last)]) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !keep[size_t(first - 1)]) --first;
        beginRemoveRows({}, first, last);
        transition_->erase(transition_->begin() + first, transition_->begin() + last + 1);
        endRemoveRows();
        last = first - 1;
    }
    // For each new row, the older row it continues, or -1 for one that has to be inserted. A moved
    // row is -1 too, because it was taken out above.
    std::vector<int> olderRowOf(size_t(after), -1);
    for (int r = 0; r < before; ++r)
        if (keep[size_t(r)]) olderRowOf[size_t(target[size_t(r)])] = r;
    // Goes from the top down: whatever stands above first is already in its final place, so the
    // new row number is also the position to insert at. Here the order matters as much as in the
    // removals, in the opposite direction.
    for (int first = 0; first < after;) {
        if (olderRowOf[size_t(first)] >= 0) {
            ++first;
            continue;
        }
        int last = first;
        while (last + 1 < after && olderRowOf[size_t(last + 1)] < 0) ++last;
        beginInsertRows({}, first, last);
        std::vector<Entry> added;
        for (int r = first; r <= last; ++r) added.push_back({true, r});
        transition_->insert(transition_->begin() + first, added.begin(), added.end());
        endInsertRows();
        first = last + 1;
    }
    TableRowSource older = std::exchange(source_, std::move(next));
    transition_.reset();
    next_ = nullptr;
    reportChanged(older, olderRowOf, after);
}

// Runs after the exchange, so a listener that reads cells on the signal gets the new ones. Without
// a sameRow function every surviving row counts as changed. Neighbouring changed rows are joined
// into one signal: changes in rows 2, 3 and 6 give the ranges 2 to 3 and 6 to 6.
void RowSourceModel::reportChanged(const TableRowSource& older, const std::vector<int>& olderRowOf, int rows) {
    const int columns = columnCount();
    if (columns == 0) return;
    auto changed = [&](int r) {
        const int was = olderRowOf[size_t(r)];
        if (was < 0) return false;  // inserted: already announced
        if (was != r) return true;  // moved up or down: its number changed
        return !source_.sameRow || !source_.sameRow(older, was, r);
    };
    for (int first = 0; first < rows;) {
        if (!changed(first)) {
            ++first;
            continue;
        }
        int last = first;
        while (last + 1 < rows && changed(last + 1)) ++last;
        emit dataChanged(index(first, 0), index(last, columns - 1));
        first = last + 1;
    }
}

// ---- ListKeyboardNavigation ----

void ListKeyboardNavigation::setRowCount(int count) {
    rowCount_ = std::max(0, count);
    if (highlighted_ && *highlighted_ >= rowCount_) {
        if (rowCount_ == 0)
            highlighted_.reset();
        else
            highlighted_ = rowCount_ - 1;
    }
}

// An existing highlight survives losing and regaining the focus; the first row is chosen only when
// there is none.
void ListKeyboardNavigation::onFocusGained() {
    if (!highlighted_ && rowCount_ > 0) highlighted_ = 0;
}

// A row out of range lands on the nearest end, which lets the callers pass steps and pages without
// checking them. An empty list ignores the call, and the clamp needs at least one row to have a
// valid range.
void ListKeyboardNavigation::highlight(int row) {
    if (rowCount_ == 0) return;
    highlighted_ = std::clamp(row, 0, rowCount_ - 1);
}

// With no highlight the step counts from row 0, so a step of 1 lands on row 1 if there is one.
void ListKeyboardNavigation::move(int step) {
    if (rowCount_ == 0) return;
    highlight(highlighted_.value_or(0) + step);
}

// ---- DragScrollArea ----

DragScrollArea::DragScrollArea(QWidget* child, QWidget* parent) : QScrollArea(parent) {
    setWidget(child);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->installEventFilter(this);
}

void DragScrollArea::dragStart(double x) {
    startX_ = x;
    startOffset_ = horizontalScrollBar()->value();
}

// Measured from where the drag began and not from the last move, so rounding does not add up: a
// press at x 300 with the bar at 50, moved to 260, sets the bar to 90. Moves without a started
// drag do nothing.
void DragScrollArea::dragUpdate(double x) {
    if (!startX_ || !startOffset_) return;
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(std::clamp(int(*startOffset_ + (*startX_ - x)), 0, bar->maximum()));
}

void DragScrollArea::dragEnd() {
    startX_.reset();
    startOffset_.reset();
}

// Watches the mouse without consuming it; the events go on to the base class in each case.
bool DragScrollArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) dragStart(mouse->position().x());
        } else if (event->type() == QEvent::MouseMove) {
            dragUpdate(static_cast<QMouseEvent*>(event)->position().x());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            dragEnd();
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

// ---- RowActionDelegate ----

RowActionDelegate::RowActionDelegate(ActionsOf actionsOf, Qt::Alignment alignment, QObject* parent)
    : QStyledItemDelegate(parent),
      actionsOf_(std::move(actionsOf)),
      alignment_(alignment) {}

// The one source of the icons' places: painting, clicks, tooltips and rowActionRect all use it, so
// a change here moves them together. The rectangles follow the order of the items. Left and right
// groups keep 4 px from the cell's edge, a centred group does not.
std::vector<QRect> RowActionDelegate::actionRects(const QRect& cell, int count) const {
    std::vector<QRect> rects;
    const int width = count * kButtonSize;
    int left = cell.left() + 4;
    if (alignment_ & Qt::AlignHCenter)
        left = cell.left() + (cell.width() - width) / 2;
    else if (alignment_ & Qt::AlignRight)
        left = cell.right() - 4 - width;
    const int top = cell.top() + (cell.height() - kButtonSize) / 2;
    for (int i = 0; i < count; ++i) rects.emplace_back(left + i * kButtonSize, top, kButtonSize, kButtonSize);
    return rects;
}

// What is left for the cell's text beside the buttons. Returning the whole cell means that nothing
// is split, which paint uses to choose its simple path; the early return also keeps front() and
// back() off an empty list.
QRect RowActionDelegate::contentRect(const QRect& cell, int count) const {
    if (count == 0 || (alignment_ & Qt::AlignHCenter)) return cell;
    const std::vector<QRect> rects = actionRects(cell, count);
    QRect content = cell;
    if (alignment_ & Qt::AlignRight)
        content.setRight(rects.front().left() - 1);
    else
        content.setLeft(rects.back().right() + 1);
    return content;
}

void RowActionDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const std::vector<RowActionItem> items = actionsOf(index.row());
    const std::vector<QRect> rects = actionRects(option.rect, int(items.size()));
    const QRect content = contentRect(option.rect, int(items.size()));
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // Centred or absent actions, or no view to ask, leave the base class to draw the cell in one
    // go.
    if (content == option.rect || !view || !view->itemDelegate()) {
        QStyledItemDelegate::paint(p, option, index);
    } else {
        // The whole cell's ground, then its content drawn as the table's other cells are, beside the icons.
        QStyleOptionViewItem ground(option);
        initStyleOption(&ground, index);
        ground.text.clear();
        view->style()->drawControl(QStyle::CE_ItemViewItem, &ground, p, view);
        QStyleOptionViewItem beside(option);
        beside.rect = content;
        // The cell's focus frame is the ground's, drawn round the whole cell once.
        beside.state &= ~QStyle::State_HasFocus;
        // This is the delegate of the whole view, not the one of this column, so a badge in an
        // action cell is painted as elsewhere and the call does not come back here.
        view->itemDelegate()->paint(p, beside, index);
    }
    const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    for (size_t i = 0; i < items.size(); ++i) {
        // The pixel ratio is part of the key, so a table moved to a screen of another density gets
        // pixmaps drawn for it. The icon size is one constant and needs no place in the key.
        const QString key = QStringLiteral("%1/%2/%3").arg(int(items[i].icon)).arg(items[i].colour.rgba()).arg(ratio);
        auto it = pixmaps_.find(key);
        if (it == pixmaps_.end())
            it = pixmaps_.insert(key, kitPixmap(items[i].icon, items[i].colour, kIconSize, ratio));
        QRect icon(QPoint(0, 0), QSize(kIconSize, kIconSize));
        icon.moveCenter(rects[i].center());
        p->drawPixmap(icon, *it);
    }
}

// An action runs on the release of the left button over its rectangle. The press is left
// unhandled, and so is an item that is only a mark, so both go on as ordinary clicks on the cell.
bool RowActionDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonPress)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const std::vector<RowActionItem> items = actionsOf(index.row());
    const std::vector<QRect> rects = actionRects(option.rect, int(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        if (!rects[i].contains(mouse->position().toPoint())) continue;
        if (items[i].isMark) return false;
        if (event->type() == QEvent::MouseButtonPress) return false;
        // Set before the action runs: the view emits clicked after this call, and FlexTable's
        // handler asks for the flag so as not to take the same click for a tap on the row.
        actionRun_ = true;
        if (items[i].press) items[i].press();
        return true;
    }
    return false;
}

// Shows the name of the button under the pointer. Elsewhere in the cell, or over a mark, the
// tooltip is hidden and the event is still taken, so the cell's own tooltip text does not appear
// in an action column.
bool RowActionDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) {
    if (event->type() == QEvent::ToolTip) {
        const std::vector<RowActionItem> items = actionsOf(index.row());
        const std::vector<QRect> rects = actionRects(option.rect, int(items.size()));
        for (size_t i = 0; i < items.size(); ++i) {
            if (!rects[i].contains(event->pos()) || items[i].isMark) continue;
            QToolTip::showText(event->globalPos(), items[i].text, view, rects[i]);
            return true;
        }
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// ---- FlexTable ----

FlexTable::FlexTable(QStringList columnTitles, QWidget* parent) : AccentCard(Options{}, parent) {
    model_ = new RowSourceModel(std::move(columnTitles), this);
    shown_ = model_;
    // The scroll area takes the table's holder before the table is in it: reparenting a table that
    // has its own style sheet restyles the whole table again (a good part of its construction).
    inner_ = new QWidget;
    scroll_ = new DragScrollArea(inner_, this);
    // The table is the one stop of Tab: the area around it takes no focus of its own.
    scroll_->setFocusPolicy(Qt::NoFocus);
    // Resizes of this viewport let the table follow the width it is given; see eventFilter.
    scroll_->viewport()->installEventFilter(this);
    contentLayout()->addWidget(scroll_);
    auto* innerLayout = new QVBoxLayout(inner_);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    view_ = new QTableView(inner_);
    view_->setObjectName(QStringLiteral("flexTableView"));
    view_->setModel(model_);
    // The delegate for the whole view. Columns with actions get their own on top of it and call
    // this one for their content.
    view_->setItemDelegate(new KitCellDelegate(view_));
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have one fixed height, which rowsPerPage relies on when it turns the viewport's height
    // into a number of rows.
    view_->verticalHeader()->setDefaultSectionSize(50);
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->horizontalHeader()->setFixedHeight(40);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The highlighted row is a background colour from the model, not a selection of the view, so
    // the view's own selection stays off.
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setShowGrid(false);
    view_->setWordWrap(false);
    view_->setFocusPolicy(Qt::StrongFocus);
    // One stop of Tab and Shift+Tab: the arrow keys walk the rows (Qt's table walks every cell).
    view_->setTabKeyNavigation(false);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setStyleSheet(
        QStringLiteral("QTableView { background: white; border: none; }"
                       "QTableView::item { border-bottom: 1px solid %1; padding: 0 4px; }"
                       "QHeaderView::section { background: %2; font-weight: 700; border: none; padding: 0 4px; }"
                       "QHeaderView { background: %2; border-top-left-radius: 12px; border-top-right-radius: 12px; }")
            .arg(css(colors::divider), css(colors::tableHeader)));
    view_->installEventFilter(this);
    // A resize here changes which rows are visible, as does scrolling, which the connection below
    // covers.
    view_->viewport()->installEventFilter(this);
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { tellShownRows(); });
    watchTextsForFit(model_);
    innerLayout->addWidget(view_);
    connect(view_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // The action's own press is no tap on the row.
        bool actionRun = actionDelegate_ && actionDelegate_->takeActionRun();
        // The call stands left of the || so that every delegate is asked, even after one has said
        // yes.
        for (auto& [column, delegate] : cellActions_) actionRun = delegate->takeActionRun() || actionRun;
        if (actionRun) return;
        if (navigationOn_) {
            view_->setFocus(Qt::MouseFocusReason);
            navigation_.highlight(index.row());
            syncHighlight();
        }
        if (onRowTap_) onRowTap_(index.row());
    });
    relayout();
}

// The lambdas connected in setModel use view_ and model_, which are children of this widget and go
// in the same destruction.
FlexTable::~FlexTable() {
    // Another model may be one of the children about to go: it must not call back.
    if (shown_ != model_) disconnect(shown_, nullptr, this, nullptr);
}

// Comes back to the table's own model if another was shown. The navigation learns the count after
// the rows are in place, then its highlight is copied to the model: with row 9 highlighted and a
// new source of 4 rows, the model drops the row, the navigation moves to 3, and 3 is what gets
// painted.
void FlexTable::setSource(TableRowSource source) {
    if (shown_ != model_) setModel(model_);
    model_->setSource(std::move(source));
    navigation_.setRowCount(model_->rowCount());
    // Rows that arrive while the view already has the focus get the highlight its focus gives.
    if (navigationOn_ && view_->hasFocus()) navigation_.onFocusGained();
    if (navigationOn_) syncHighlight();
}

// Shows a model owned elsewhere; a null one or the one already shown changes nothing. The previous
// foreign model loses all its connections to the table, while the own model keeps those made in
// the constructor, which is why their handlers check which model is shown.
void FlexTable::setModel(KitTableModel* model) {
    if (!model || model == shown_) return;
    if (shown_ != model_) disconnect(shown_, nullptr, this, nullptr);
    shown_ = model;
    if (actionColumn_ >= 0) shown_->setHeaderAlignment(actionColumn_, actionAlignment_);
    view_->setModel(model);
    if (model != model_) {
        // Rows of another model come and go by its own signals: the highlight follows the count.
        auto recount = [this] {
            navigation_.setRowCount(shown_->rowCount());
            if (navigationOn_ && view_->hasFocus()) navigation_.onFocusGained();
            // Syncing scrolls the view and emits a signal, so it is done only when the model and
            // the navigation disagree.
            if (navigationOn_ && shown_->highlightedRow() != navigation_.highlighted()) syncHighlight();
        };
        connect(model, &QAbstractItemModel::rowsInserted, this, recount);
        connect(model, &QAbstractItemModel::rowsRemoved, this, recount);
        connect(model, &QAbstractItemModel::modelReset, this, recount);
        watchTextsForFit(model);
        // The foreign model may go first: the table then falls back to its own model. shown_ is
        // changed before the view, so nothing that the view triggers reaches the dead model.
        connect(model, &QObject::destroyed, this, [this] {
            shown_ = model_;
            view_->setModel(model_);
        });
    }
    navigation_.setRowCount(shown_->rowCount());
    relayout();
    tellShownRows();
}

void FlexTable::setFlexes(std::vector<int> flexes) {
    flexes_ = std::move(flexes);
    relayout();
}

// A width set by hand ends the following of the viewport: eventFilter looks at this flag before it
// takes a new width.
void FlexTable::setAvailableWidth(double width) {
    widthFollowsView_ = false;
    availableWidth_ = width;
    relayout();
}

void FlexTable::setWidthRule(WidthRule rule) {
    rule_ = rule;
    relayout();
}

void FlexTable::setRowColor(std::function<std::optional<QColor>(int)> rowColor) {
    shown_->setRowColor(std::move(rowColor));
}

// Highlights nothing by itself; the first row is marked when the view gains the focus.
void FlexTable::enableKeyboardNavigation() {
    navigationOn_ = true;
    navigation_.setRowCount(shown_->rowCount());
}

// There is one such column at a time, and a second call replaces it. Its actions also make up the
// row's menu.
void FlexTable::setRowActions(int column, RowActionDelegate::ActionsOf actionsOf, Qt::Alignment alignment) {
    // The view does not own its delegates, so the old one is taken off its column before it is
    // deleted.
    if (actionDelegate_ && actionColumn_ >= 0) view_->setItemDelegateForColumn(actionColumn_, nullptr);
    delete actionDelegate_;
    actionColumn_ = column;
    actionAlignment_ = alignment;
    // The own model gets the alignment even while another is shown, so that the title still stands
    // over the icons after a return to it.
    model_->setHeaderAlignment(column, alignment);
    if (shown_ != model_) shown_->setHeaderAlignment(column, alignment);
    actionDelegate_ = new RowActionDelegate(std::move(actionsOf), alignment, view_);
    view_->setItemDelegateForColumn(column, actionDelegate_);
    view_->setMouseTracking(true);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    // A second call would otherwise leave two handlers, and one right-click would open the menu
    // twice.
    disconnect(view_, &QWidget::customContextMenuRequested, this, nullptr);
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = view_->indexAt(view_->viewport()->mapFrom(view_, pos));
        if (!index.isValid()) return;
        if (navigationOn_) {
            navigation_.highlight(index.row());
            syncHighlight();
        }
        openRowActionMenu(index.row());
    });
    view_->viewport()->update();
}

// Buttons inside an ordinary column, at its left with the text beside them. Each column has its
// own delegate, and a further call for the same column replaces it.
void FlexTable::setCellActions(int column, RowActionDelegate::ActionsOf actionsOf) {
    if (auto it = cellActions_.find(column); it != cellActions_.end()) {
        view_->setItemDelegateForColumn(column, nullptr);
        delete it->second;
        cellActions_.erase(it);
    }
    auto* delegate = new RowActionDelegate(std::move(actionsOf), Qt::AlignLeft | Qt::AlignVCenter, view_);
    cellActions_[column] = delegate;
    view_->setItemDelegateForColumn(column, delegate);
    view_->setMouseTracking(true);
    view_->viewport()->update();
}

// A negative column stands for the row action column. Marks are listed too, so a position in this
// list is also a position among the rectangles.
QStringList FlexTable::rowActionNames(int row, int column) const {
    QStringList names;
    const auto it = cellActions_.find(column);
    const RowActionDelegate* delegate = column < 0 ? actionDelegate_ : it == cellActions_.end() ? nullptr : it->second;
    if (!delegate) return names;
    for (const RowActionItem& item : delegate->actionsOf(row)) names << item.text;
    return names;
}

// Finds the button by its text, the first one if two share it, and returns its place in the
// viewport's coordinates. An unknown column or name gives an empty rectangle.
QRect FlexTable::rowActionRect(int row, const QString& action, int column) const {
    const auto it = cellActions_.find(column);
    const RowActionDelegate* delegate = column < 0 ? actionDelegate_ : it == cellActions_.end() ? nullptr : it->second;
    if (!delegate) return {};
    const QStringList names = rowActionNames(row, column);
    const int at = int(names.indexOf(action));
    if (at < 0) return {};
    const QRect cell = view_->visualRect(shown_->index(row, column < 0 ? actionColumn_ : column));
    return delegate->actionRects(cell, int(names.size()))[size_t(at)];
}

// Gathers the row's actions and those of its cells in one menu, leaving out the marks. Returns
// null without a row action column, for a row out of range, or when nothing but marks is left.
QMenu* FlexTable::openRowActionMenu(int row) {
    if (!actionDelegate_ || row < 0 || row >= shown_->rowCount()) return nullptr;
    std::vector<RowActionItem> items = actionDelegate_->actionsOf(row);
    // The keys reach the cells' buttons through the same menu.
    for (const auto& [column, delegate] : cellActions_)
        for (RowActionItem& item : delegate->actionsOf(row)) items.push_back(std::move(item));
    const bool any = std::any_of(items.begin(), items.end(), [](const RowActionItem& i) { return !i.isMark; });
    if (!any) return nullptr;
    if (actionMenu_) actionMenu_->deleteLater();
    actionMenu_ = new QMenu(view_);
    actionMenu_->setObjectName(QStringLiteral("rowActionMenu"));
    actionMenu_->setAttribute(Qt::WA_DeleteOnClose);
    for (RowActionItem& item : items) {
        if (item.isMark) continue;
        QAction* action =
            actionMenu_->addAction(kitIcon(item.icon, item.colour, RowActionDelegate::kIconSize), item.text);
        action->setObjectName(item.text);
        // Queued: the press may open a dialog or replace the table while the menu closes.
        connect(action, &QAction::triggered, this, [this, press = std::move(item.press)] {
            QTimer::singleShot(0, this, [press] {
                if (press) press();
            });
        });
    }
    const QModelIndex index = shown_->index(row, actionColumn_);
    // The scroll comes before the cell's rectangle is read, as it may move the row that the menu
    // is to hang under.
    view_->scrollTo(index);
    const QRect cell = view_->visualRect(index);
    actionMenu_->popup(view_->viewport()->mapToGlobal(QPoint(cell.left(), cell.bottom())));
    // With the first entry active, Enter can run it without an arrow key first.
    actionMenu_->setActiveAction(actionMenu_->actions().value(0));
    return actionMenu_;
}

std::vector<int> FlexTable::columnWidths() const {
    std::vector<int> widths;
    for (int i = 0; i < shown_->columnCount(); ++i) widths.push_back(view_->columnWidth(i));
    return widths;
}

// Settles the table's width first, then shares it by flex, then lets short columns take room from
// wide ones. Everything it depends on, such as the rule, flexes, available width, titles and, for
// a fitted table, the texts, must lead to a call of it.
void FlexTable::relayout() {
    // A table that fits while its texts do: fitted when they do, a data table that scrolls when not.
    bool fitted = rule_ == WidthRule::fit;
    if (rule_ == WidthRule::fitOrScroll) {
        const std::vector<int> texts = textWidthsNeeded();
        // With 600 px available, texts needing 580 give a table of 600; texts needing 620 give the
        // data table's width, which on the desktop is 1200, and a sideways scroll. Columns with
        // actions count as 0 here.
        fitted = std::accumulate(texts.begin(), texts.end(), 0) <= int(availableWidth_);
    }
    tableWidth_ = fitted                     ? std::max(1, int(availableWidth_))
                  : rule_ == WidthRule::flex ? flexTableWidth(availableWidth_)
                                             : appDataTableWidth(availableWidth_, layoutTypeOf(this));
    // Wider than the viewport, this fixed width is what gives the scroll area something to scroll.
    inner_->setFixedWidth(tableWidth_);
    std::vector<int> widths = flexColumnWidths(tableWidth_, shown_->columnCount(), flexes_);
    // A fitted table's columns follow their texts; any other table's columns at least hold their
    // titles, taking the room from the columns wider than theirs.
    std::vector<int> needed = fitted ? textWidthsNeeded() : titleWidthsNeeded();
    // The actions keep their share: their icons are drawn in it, never given away.
    auto keep = [&](int column) {
        if (column >= 0 && column < int(needed.size()) && column < int(widths.size()))
            needed[size_t(column)] = widths[size_t(column)];
    };
    // A need equal to the width makes the column neither short nor spare, so fitColumnWidths
    // leaves it alone.
    keep(actionColumn_);
    for (const auto& [column, delegate] : cellActions_) keep(column);
    widths = fitColumnWidths(std::move(widths), needed);
    for (int i = 0; i < int(widths.size()); ++i) view_->setColumnWidth(i, widths[i]);
}

// The rule is read when a signal arrives, so changing it needs no new connections. The model is
// compared because the own model stays connected while another is shown. Of the two handlers for
// header changes one acts at a time: the first for rules that ignore the texts, the second for
// those that follow them.
void FlexTable::watchTextsForFit(QAbstractItemModel* model) {
    // A fitted table's columns follow its texts: a longer figure takes its room from the others.
    auto followsTexts = [this] { return rule_ == WidthRule::fit || rule_ == WidthRule::fitOrScroll; };
    auto refit = [this, model, followsTexts] {
        if (followsTexts() && shown_ == model) relayout();
    };
    // New titles (a language switch) may need other room whatever the rule.
    connect(model, &QAbstractItemModel::headerDataChanged, this, [this, model, followsTexts] {
        if (!followsTexts() && shown_ == model) relayout();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, refit);
    connect(model, &QAbstractItemModel::rowsRemoved, this, refit);
    connect(model, &QAbstractItemModel::modelReset, this, refit);
    connect(model, &QAbstractItemModel::dataChanged, this, refit);
    connect(model, &QAbstractItemModel::headerDataChanged, this, refit);
}

// The widest of the title and the first 200 rows, plus 16 px: a widest text of 84 px asks for 100.
// This runs again at each data change of a fitted table, so the row limit also bounds that cost.
// Columns with actions stay at 0 and get their share in relayout.
std::vector<int> FlexTable::textWidthsNeeded() const {
    // A fitted table is short (a cart): its texts are measured, the first rows only beyond that.
    constexpr int kMeasuredRows = 200;
    constexpr int kCellPadding = 16;
    const int columns = shown_->columnCount();
    std::vector<int> needed(size_t(std::max(0, columns)), 0);
    QFont header = view_->horizontalHeader()->font();
    header.setBold(true);
    const QFontMetrics headerMetrics(header);
    const int rows = std::min(shown_->rowCount(), kMeasuredRows);
    for (int c = 0; c < columns; ++c) {
        if (c == actionColumn_ || cellActions_.contains(c)) continue;
        int widest = headerMetrics.horizontalAdvance(shown_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        for (int r = 0; r < rows; ++r) {
            const QModelIndex index = shown_->index(r, c);
            // A cell with a weight of its own brings its font, and a bolder text is wider than the
            // view's font would tell.
            const QVariant font = index.data(Qt::FontRole);
            const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view_->font());
            widest = std::max(widest, metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()));
        }
        needed[size_t(c)] = widest + kCellPadding;
    }
    return needed;
}

// Asks for room for the titles alone, which costs the same however many rows there are. The 10 px
// cover the 4 px on both sides with 2 to spare.
std::vector<int> FlexTable::titleWidthsNeeded() const {
    // The kit's sections are drawn bold with 4 px free on each side.
    constexpr int kSectionPadding = 10;
    QFont header = view_->horizontalHeader()->font();
    header.setBold(true);
    const QFontMetrics metrics(header);
    std::vector<int> needed(size_t(std::max(0, shown_->columnCount())), 0);
    for (int c = 0; c < shown_->columnCount(); ++c)
        needed[size_t(c)] =
            metrics.horizontalAdvance(shown_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) +
            kSectionPadding;
    return needed;
}

// Copies the navigation's highlight to the shown model, glides the row to the middle and announces
// it. Call it after each change of navigation_, or the painted row falls behind. Without a
// highlight it just clears the painted one.
void FlexTable::syncHighlight() {
    shown_->setHighlightedRow(navigation_.highlighted());
    if (auto row = navigation_.highlighted()) {
        // Where a centring scroll ends, then a glide there from where the view stands now.
        QScrollBar* bar = view_->verticalScrollBar();
        // A glide still running is stopped first, so that the next one starts from where the view
        // really stands.
        if (scrollAnimation_) scrollAnimation_->stop();
        const int from = bar->value();
        // The view is asked to jump so that the target can be read from the bar, then put back
        // before the animation starts. A row already centred, or held by an end of the list, gives
        // equal values and no animation.
        view_->scrollTo(shown_->index(*row, 0), QAbstractItemView::PositionAtCenter);
        const int to = bar->value();
        if (to != from) {
            bar->setValue(from);
            if (!scrollAnimation_) {
                scrollAnimation_ = new QPropertyAnimation(bar, "value", this);
                scrollAnimation_->setDuration(kHighlightScrollMs);
                scrollAnimation_->setEasingCurve(QEasingCurve::OutCubic);
            }
            scrollAnimation_->setStartValue(from);
            scrollAnimation_->setEndValue(to);
            scrollAnimation_->start();
        }
        emit rowHighlighted(*row);
    }
}

// Tells the model which rows are in view. Three rows of 50 px in a viewport 400 px high leave no
// row at the bottom edge, so rowAt gives -1 and the last row, 2, is reported.
void FlexTable::tellShownRows() {
    const int rows = shown_->rowCount();
    if (rows == 0) return;
    const int first = std::max(0, view_->rowAt(0));
    const int last = view_->rowAt(view_->viewport()->height() - 1);
    shown_->setShownRows(first, last < 0 ? rows - 1 : last);
}

// A viewport of 420 px with rows of 50 px makes 8. At least 1 is returned, so the page keys still
// move in a very low view.
int FlexTable::rowsPerPage() const {
    const int rowHeight = std::max(1, view_->verticalHeader()->defaultSectionSize());
    return std::max(1, view_->viewport()->height() / rowHeight);
}

// Returns true when the key is used up. Steps past an end are clamped by the navigation, and in an
// empty list Home and End do nothing.
bool FlexTable::navigateByKey(QKeyEvent* key) {
    // Only key-down presses move: the repeats of a held arrow are taken and dropped.
    if (key->isAutoRepeat() && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) return true;
    // The rows may have changed since the last key, so the count is read again before moving.
    navigation_.setRowCount(shown_->rowCount());
    switch (key->key()) {
        case Qt::Key_Down:
            navigation_.move(1);
            break;
        case Qt::Key_Up:
            navigation_.move(-1);
            break;
        case Qt::Key_PageDown:
            navigation_.move(rowsPerPage());
            break;
        case Qt::Key_PageUp:
            navigation_.move(-rowsPerPage());
            break;
        case Qt::Key_Home:
            navigation_.highlight(0);
            break;
        case Qt::Key_End:
            navigation_.highlight(navigation_.rowCount() - 1);
            break;
        default:
            return false;
    }
    syncHighlight();
    return true;
}

// Keys are offered in order: the screen's own handler, then the row navigation, then the keys that
// open the menu. Resize and focus events are used but passed on.
bool FlexTable::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport() && event->type() == QEvent::Resize) tellShownRows();
    if (scroll_ && watched == scroll_->viewport() && event->type() == QEvent::Resize && widthFollowsView_ &&
        scroll_->viewport()->width() != int(availableWidth_)) {
        // Whole-pixel widths are compared above, so a resize in height alone does not lay the
        // columns out again.
        availableWidth_ = scroll_->viewport()->width();
        relayout();
    }
    if (watched == view_) {
        // Gaining the focus marks the first row, or shows the earlier highlight again and scrolls
        // to it.
        if (event->type() == QEvent::FocusIn && navigationOn_) {
            navigation_.setRowCount(shown_->rowCount());
            navigation_.onFocusGained();
            syncHighlight();
        }
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (keyHandler_ && keyHandler_(key)) return true;
            if (navigationOn_ && navigateByKey(key)) return true;
            const bool menuKey = key->key() == Qt::Key_Menu ||
                                 (key->key() == Qt::Key_F10 && (key->modifiers() & Qt::ShiftModifier)) ||
                                 key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // The menu belongs to the highlighted row; without one the key goes on to the view.
            if (actionDelegate_ && menuKey && navigation_.highlighted()) {
                openRowActionMenu(*navigation_.highlighted());
                return true;
            }
        }
    }
    return AccentCard::eventFilter(watched, event);
}

PaymentStatusLine::PaymentStatusLine(const QString& name, const QString& mobile, bool isDue, bool isReturn,
                                     QWidget* parent)
    : FlexTable({tr2(kCustomerName), tr2(kMobileNo), tr2(kStatus)}, parent) {
    // Its three short columns fit any details page: a data table's 1200 px below 1100 hid the
    // status badge past the right edge of a 1024 px window.
    setWidthRule(FlexTable::WidthRule::fit);
    const ConditionTextType tone = paymentStatusTone(isDue, isReturn);
    const QString status = tr2(isDue ? kDue : kPaid);
    // One row whose values are held by the function itself. No key is given, so a later source
    // would be matched by position.
    setSource(TableRowSource{1, [name, mobile, status, tone](int, int column) {
                                 if (column == 0) return TableCell{name};
                                 if (column == 1) return TableCell{mobile};
                                 return TableCell{status, tone};
                             }});
    // The header of 40, one row of 50 and 8 px more make 98, so the single row is not cut off.
    setMinimumHeight(40 + 50 + 8);
}

}  // namespace uikit
