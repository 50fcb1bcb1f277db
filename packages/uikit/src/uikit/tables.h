#pragma once
// The list and report tables: a model/view table whose rows are built only when drawn,
// so thousands of rows stay fast; keyboard highlight of list rows; sideways drag scrolling.
#include <QAbstractTableModel>
#include <QColor>
#include <QScrollArea>
#include <QStringList>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "uikit/cards.h"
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
};

// The rows of a table: how many, and the cell of (row, column), asked for only when drawn.
struct TableRowSource {
    int rowCount = 0;
    std::function<TableCell(int row, int column)> cell;
};

// A row source over typed items; `cells` gives the row's cells, one per column.
template <typename T, typename Cells>
TableRowSource tableRowSource(std::shared_ptr<const std::vector<T>> items, Cells cells) {
    return TableRowSource{int(items->size()), [items, cells](int row, int column) {
                              const std::vector<TableCell> rowCells = cells((*items)[row], row);
                              return column < int(rowCells.size()) ? rowCells[column] : TableCell{};
                          }};
}

// Column widths from flexes: column i takes flexes[i] when given, else 1; the shares of
// `totalWidth` are rounded so that they add up to it.
std::vector<int> flexColumnWidths(int totalWidth, int columnCount, const std::vector<int>& flexes);
// The flex table's width: below 900 it is 1200.
int flexTableWidth(double availableWidth);
// The data table's width: below 1100 it is 1200 on desktop; tablet and mobile take 750.
int appDataTableWidth(double availableWidth, LayoutType layout);

// The model behind the kit's tables.
class RowSourceModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int BadgeToneRole = Qt::UserRole + 1;
    explicit RowSourceModel(QStringList titles, QObject* parent = nullptr);
    void setSource(TableRowSource source);
    void setRowColor(std::function<std::optional<QColor>(int row)> rowColor);
    void setHighlightedRow(std::optional<int> row);
    std::optional<int> highlightedRow() const { return highlighted_; }
    void setColumnTitles(QStringList titles);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList titles_;
    TableRowSource source_;
    std::function<std::optional<QColor>(int)> rowColor_;
    std::optional<int> highlighted_;
};

// The highlighted row of a list screen walked with the arrow keys: none at first; the
// first focus highlights row 0 when there are rows; a shrinking list keeps it in range.
class ListKeyboardNavigation {
public:
    std::optional<int> highlighted() const { return highlighted_; }
    int rowCount() const { return rowCount_; }
    void setRowCount(int count);
    void onFocusGained();
    // Highlights a row (clamped); no rows: nothing.
    void highlight(int row);
    // +1 / -1 from the highlight (a missing highlight counts as row 0).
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

// The main table of the list and report screens, inside an accent card.
class FlexTable : public AccentCard {
    Q_OBJECT
public:
    enum class WidthRule { flex, dataTable };
    explicit FlexTable(QStringList columnTitles, QWidget* parent = nullptr);

    void setSource(TableRowSource source);
    void setFlexes(std::vector<int> flexes);
    void setAvailableWidth(double width);
    void setWidthRule(WidthRule rule);
    void setRowColor(std::function<std::optional<QColor>(int row)> rowColor);
    void setOnRowTap(std::function<void(int row)> onRowTap) { onRowTap_ = std::move(onRowTap); }
    // Key events while the table has the focus; without a handler they are left unhandled.
    void setKeyHandler(std::function<bool(QKeyEvent*)> handler) { keyHandler_ = std::move(handler); }
    // The arrow keys walk a highlighted row (drawn yellow) and keep it centred.
    void enableKeyboardNavigation();
    ListKeyboardNavigation& navigation() { return navigation_; }

    int tableWidth() const { return tableWidth_; }
    std::vector<int> columnWidths() const;
    QTableView* view() const { return view_; }
    RowSourceModel* model() const { return model_; }
    DragScrollArea* scrollArea() const { return scroll_; }

signals:
    void rowHighlighted(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();
    void syncHighlight();
    RowSourceModel* model_;
    QTableView* view_;
    QWidget* inner_;
    DragScrollArea* scroll_;
    std::vector<int> flexes_;
    double availableWidth_ = 0;
    int tableWidth_ = 1200;
    WidthRule rule_ = WidthRule::flex;
    std::function<void(int)> onRowTap_;
    std::function<bool(QKeyEvent*)> keyHandler_;
    ListKeyboardNavigation navigation_;
    bool navigationOn_ = false;
};

// The customer line of detail pages: name, mobile and a "Due"/"Paid" badge.
FlexTable* paymentStatusLine(const QString& name, const QString& mobile, bool isDue, bool isReturn,
                             QWidget* parent = nullptr);
ConditionTextType paymentStatusTone(bool isDue, bool isReturn);

}  // namespace uikit
