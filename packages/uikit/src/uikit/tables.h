#pragma once
// The list and report tables: a model/view table whose cells are produced one at a time, only
// when drawn; a new list is applied row by row (inserted, removed, changed rows), never by a
// reset; the row action column is drawn by a delegate (no widget per row); keyboard highlight of
// list rows; sideways drag scrolling.
#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

#include "uikit/cards.h"
#include "uikit/headers.h"
#include "uikit/layout.h"
#include "uikit/theme.h"

class QKeyEvent;

namespace uikit {

// One cell: a text, or a status badge when a tone is given.
struct TableCell {
    QString text;
    std::optional<ConditionTextType> badge{};
    Qt::Alignment alignment = Qt::AlignCenter;
    std::optional<QColor> color{};
    int weight = 400;
    friend bool operator==(const TableCell&, const TableCell&) = default;
};

// The rows of a table: how many, and the cell of (row, column), asked for only when drawn.
// With `key` a row keeps its identity across sources (otherwise its identity is its index);
// with `sameRow` a kept row whose item did not change is not redrawn.
struct TableRowSource {
    int rowCount = 0;
    std::function<TableCell(int row, int column)> cell;
    std::function<QString(int row)> key{};
    // Whether `row` shows the same item as `olderRow` of the source this one replaces.
    std::function<bool(const TableRowSource& older, int olderRow, int row)> sameRow{};
    // The items the functions read, so that the next source can compare its rows with them.
    std::shared_ptr<const void> items{};
    const std::type_info* itemType = nullptr;
};

// A row source over typed items: `cell` (item, row, column) gives one cell. Items comparable
// with == are compared when a new source replaces this one.
template <typename T, typename Cell>
requires std::invocable<const Cell&, const T&, int, int> TableRowSource
tableRowSource(std::shared_ptr<const std::vector<T>> items, Cell cell) {
    TableRowSource source;
    source.rowCount = int(items->size());
    source.cell = [items, cell](int row, int column) { return TableCell(cell((*items)[size_t(row)], row, column)); };
    source.items = items;
    source.itemType = &typeid(std::vector<T>);
    if constexpr (std::equality_comparable<T>) {
        source.sameRow = [items](const TableRowSource& older, int olderRow, int row) {
            if (older.itemType != &typeid(std::vector<T>) || !older.items) return false;
            const auto& before = *static_cast<const std::vector<T>*>(older.items.get());
            return olderRow >= 0 && olderRow < int(before.size()) && before[size_t(olderRow)] == (*items)[size_t(row)];
        };
    }
    return source;
}

// The same with each row's identity given by `key` (item) → text.
template <typename T, typename Cell, typename Key>
requires std::invocable<const Cell&, const T&, int, int> && std::invocable<const Key&, const T&> TableRowSource
tableRowSource(std::shared_ptr<const std::vector<T>> items, Cell cell, Key key) {
    TableRowSource source = tableRowSource(items, std::move(cell));
    source.key = [items, key](int row) { return QString(key((*items)[size_t(row)])); };
    return source;
}

// Column widths from flexes: column i takes flexes[i] when given, else 1; the shares of
// `totalWidth` are rounded so that they add up to it.
std::vector<int> flexColumnWidths(int totalWidth, int columnCount, const std::vector<int>& flexes);
// The flex table's width: below 900 it is 1200.
// The flex widths with each column short of the text it shows (`needed`) widened at the cost of
// the columns that have room to spare; the total is kept.
std::vector<int> fitColumnWidths(std::vector<int> widths, const std::vector<int>& needed);
int flexTableWidth(double availableWidth);
// The data table's width: below 1100 it is 1200 on desktop; tablet and mobile take 750.
int appDataTableWidth(double availableWidth, LayoutType layout);

// The base of the kit's table models: titles, the row fill (highlight, row colour) and the
// roles of a `TableCell`, each cell built once however many roles a paint asks for.
class KitTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int BadgeToneRole = Qt::UserRole + 1;
    explicit KitTableModel(QStringList titles, QObject* parent = nullptr);
    void setRowColor(std::function<std::optional<QColor>(int row)> rowColor);
    void setHighlightedRow(std::optional<int> row);
    std::optional<int> highlightedRow() const { return highlighted_; }
    // Same number of titles: the header is redrawn; another number: the columns change.
    void setColumnTitles(QStringList titles);
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // A title is centred unless its column is given another horizontal alignment.
    void setHeaderAlignment(int section, Qt::Alignment horizontal);

    // The cell of (row, column); rows the model does not hold give an empty cell.
    virtual TableCell cellAt(int row, int column) const = 0;
    // The rows the table shows now (it tells on every scroll and resize); a model that reads
    // its rows on demand keeps these ready.
    virtual void setShownRows(int first, int last) {
        Q_UNUSED(first);
        Q_UNUSED(last);
    }

protected:
    // A changed row, or a new source: the remembered cell is stale.
    void forgetCell() const { cached_.reset(); }
    void clampHighlight();

private:
    const TableCell& cellOf(const QModelIndex& index) const;
    QVariant roleValue(const QModelIndex& index, const TableCell& cell, int role) const;
    QStringList titles_;
    QHash<int, Qt::Alignment> headerAlignments_;
    std::function<std::optional<QColor>(int)> rowColor_;
    std::optional<int> highlighted_;
    struct CachedCell {
        int row = -1;
        int column = -1;
        TableCell cell;
    };
    mutable std::optional<CachedCell> cached_;
};

// The model of a table over an in-memory row source. A new source is applied row by row: rows
// whose key went are removed, new keys inserted, kept rows that changed reported changed; a
// shift of rows also reports the rows after it (their numbers follow their index).
class RowSourceModel : public KitTableModel {
    Q_OBJECT
public:
    explicit RowSourceModel(QStringList titles, QObject* parent = nullptr);
    void setSource(TableRowSource source);
    const TableRowSource& source() const { return source_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    TableCell cellAt(int row, int column) const override;

private:
    void applyByIndex(TableRowSource next);
    void applyByKey(TableRowSource next);
    void reportChanged(const TableRowSource& older, const std::vector<int>& olderRowOf, int rows);
    TableRowSource source_;
    // While a new source is applied: each shown row and the source it is read from.
    struct Entry {
        bool fromNext;
        int row;
    };
    std::optional<std::vector<Entry>> transition_;
    const TableRowSource* next_ = nullptr;
};

// The highlighted row of a list screen walked with the keys: none at first; the first focus
// highlights row 0 when there are rows; a shrinking list keeps it in range.
class ListKeyboardNavigation {
public:
    std::optional<int> highlighted() const { return highlighted_; }
    int rowCount() const { return rowCount_; }
    void setRowCount(int count);
    void onFocusGained();
    // Highlights a row (clamped); no rows: nothing.
    void highlight(int row);
    // +step / -step from the highlight (a missing highlight counts as row 0), clamped.
    void move(int step);
    static QColor highlightColor() { return colors::searchHighlight; }

private:
    std::optional<int> highlighted_;
    int rowCount_ = 0;
};

// A horizontal scroll area that also scrolls when dragged with the mouse.
class DragScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit DragScrollArea(QWidget* child, QWidget* parent = nullptr);
    // A drag step: start at x, move to x; the offset follows the pointer the other way.
    void dragStart(double x);
    void dragUpdate(double x);
    void dragEnd();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<double> startX_;
    std::optional<int> startOffset_;
};

// Draws a row's actions as icons in one column and runs the one clicked; hovering shows its
// text. The actions of a row are asked for when the row is drawn or clicked.
class RowActionDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using ActionsOf = std::function<std::vector<RowActionItem>(int row)>;
    RowActionDelegate(ActionsOf actionsOf, Qt::Alignment alignment, QObject* parent = nullptr);
    std::vector<RowActionItem> actionsOf(int row) const {
        return actionsOf_ ? actionsOf_(row) : std::vector<RowActionItem>{};
    }
    // Where each action of the row is drawn inside the cell rectangle.
    std::vector<QRect> actionRects(const QRect& cell, int count) const;
    // The part of the cell the icons leave to its own content (a badge beside a button): after
    // them at the start, before them at the end; centred icons stand over the whole cell.
    QRect contentRect(const QRect& cell, int count) const;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Whether the last mouse release ran an action (the row tap then does not fire); clears it.
    bool takeActionRun() { return std::exchange(actionRun_, false); }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    static constexpr int kIconSize = 20;
    static constexpr int kButtonSize = 30;

private:
    ActionsOf actionsOf_;
    Qt::Alignment alignment_;
    bool actionRun_ = false;
    mutable QHash<QString, QPixmap> pixmaps_;
};

// The main table of the list and report screens, inside an accent card.
class FlexTable : public AccentCard {
    Q_OBJECT
public:
    // flex: at least 1200 below 900; dataTable: at least 1200 below 1100; fit: the width given, columns shrink;
    // fitOrScroll: the width given while every column's title and texts fit in it, else a dataTable's.
    enum class WidthRule { flex, dataTable, fit, fitOrScroll };
    explicit FlexTable(QStringList columnTitles, QWidget* parent = nullptr);
    ~FlexTable() override;

    // The rows from memory (the table's own model).
    void setSource(TableRowSource source);
    // Shows another model instead of the table's own (for example a windowed list over SQL);
    // the table does not take ownership.
    void setModel(KitTableModel* model);
    void setFlexes(std::vector<int> flexes);
    // Until a width is given, the table takes the width of its own scroll area.
    void setAvailableWidth(double width);
    void setWidthRule(WidthRule rule);
    void setRowColor(std::function<std::optional<QColor>(int row)> rowColor);
    void setOnRowTap(std::function<void(int row)> onRowTap) { onRowTap_ = std::move(onRowTap); }
    // Key events while the table has the focus; without a handler they are left unhandled.
    void setKeyHandler(std::function<bool(QKeyEvent*)> handler) { keyHandler_ = std::move(handler); }
    // The arrow keys walk a highlighted row (drawn yellow), one row per press (a held key's
    // repeats are swallowed), and scroll it to the centre in kHighlightScrollMs; Page Up/Down
    // move by a screenful, Home/End (or Ctrl with them) go to the first and last row.
    void enableKeyboardNavigation();
    static constexpr int kHighlightScrollMs = 150;
    ListKeyboardNavigation& navigation() { return navigation_; }
    // Column `column` shows each row's actions. A click on an icon runs it; the menu key,
    // Shift+F10, Enter or a right click opens the highlighted (clicked) row's actions as a menu.
    // The actions are drawn with `alignment` in their cells, and the column's title takes the same
    // alignment, so that they stand under it.
    void setRowActions(int column, RowActionDelegate::ActionsOf actionsOf, Qt::Alignment alignment = Qt::AlignCenter);
    // Another column of icons a click runs, drawn at the start of its cells with the cell's own
    // content (its text or badge) after them. The row's action menu lists them after the row actions.
    void setCellActions(int column, RowActionDelegate::ActionsOf actionsOf);
    // The texts of a row's actions, in order, and where each is drawn in the view's viewport; in
    // the row actions' column, or in the cell actions' column `column`.
    QStringList rowActionNames(int row, int column = -1) const;
    QRect rowActionRect(int row, const QString& action, int column = -1) const;
    // Opens the row's action menu (what the keys open); nothing when the row has no actions.
    QMenu* openRowActionMenu(int row);
    QMenu* rowActionMenu() const { return actionMenu_.data(); }

    int tableWidth() const { return tableWidth_; }
    std::vector<int> columnWidths() const;
    QTableView* view() const { return view_; }
    KitTableModel* model() const { return shown_; }
    RowSourceModel* sourceModel() const { return model_; }
    DragScrollArea* scrollArea() const { return scroll_; }

signals:
    void rowHighlighted(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();
    void watchTextsForFit(QAbstractItemModel* model);
    std::vector<int> textWidthsNeeded() const;
    std::vector<int> titleWidthsNeeded() const;
    void syncHighlight();
    void tellShownRows();
    int rowsPerPage() const;
    bool navigateByKey(QKeyEvent* key);
    RowSourceModel* model_;
    KitTableModel* shown_;
    QTableView* view_;
    QWidget* inner_;
    DragScrollArea* scroll_ = nullptr;
    std::vector<int> flexes_;
    double availableWidth_ = 0;
    bool widthFollowsView_ = true;
    int tableWidth_ = 1200;
    WidthRule rule_ = WidthRule::flex;
    std::function<void(int)> onRowTap_;
    std::function<bool(QKeyEvent*)> keyHandler_;
    ListKeyboardNavigation navigation_;
    bool navigationOn_ = false;
    int actionColumn_ = -1;
    Qt::Alignment actionAlignment_ = Qt::AlignCenter;
    RowActionDelegate* actionDelegate_ = nullptr;
    std::map<int, RowActionDelegate*> cellActions_;
    QPointer<QMenu> actionMenu_;
    QPointer<QPropertyAnimation> scrollAnimation_;
};

// The customer line of detail pages: name, mobile and a "Due"/"Paid" badge.
class PaymentStatusLine : public FlexTable {
public:
    explicit PaymentStatusLine(const QString& name, const QString& mobile, bool isDue, bool isReturn,
                               QWidget* parent = nullptr);
};
ConditionTextType paymentStatusTone(bool isDue, bool isReturn);

}  // namespace uikit
