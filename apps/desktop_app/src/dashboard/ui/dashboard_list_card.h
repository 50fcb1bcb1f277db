#pragma once
// One of the dashboard's five short lists: a header line (title, an optional scope menu,
// "View More"), a tinted band of column titles and one line per row, every column taking a width
// share equal to its flex. An empty list shows the kit's no-record view under the titles. The
// card scrolls inside itself when its lines do not fit.
#include "uikit/cards.h"
#include "uikit/l10n.h"
#include "uikit/labels.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace uikit {
class ChoiceFilterMenu;
class EmptyRecordsView;
}  // namespace uikit

namespace dashboard {

// One column of a flex table: its title, its content for one row and its width share.
template <typename Row, typename Header = uikit::Tx, typename Cell = QString>
struct FlexTableColumn {
    Header header;
    std::function<Cell(const Row&)> cell;
    int flex = 1;
    // A date, a time, a type or a number is never cut: the column takes at least its widest cell.
    bool whole = false;
};

// The list card's scope menu: the current choice (read from the state object), the choices and
// what a new choice does.
struct ListScopeMenu {
    std::function<uikit::OptionKey()> current;
    std::vector<uikit::OptionKey> choices;
    std::function<void(uikit::OptionKey)> onSelected;
};

// The card without its row type: titles, flexes and the rows' texts.
class DashboardListCardBase : public uikit::AccentCard {
    Q_OBJECT
public:
    DashboardListCardBase(uikit::Tx title, std::vector<uikit::Tx> headers, std::vector<int> flexes,
                          std::vector<bool> wholeColumns, std::function<void()> onViewMore,
                          std::optional<ListScopeMenu> scopeMenu, QWidget* parent = nullptr);
    // One text per column for each row, in order.
    void setCells(const QList<QStringList>& rows);
    // Shows the scope menu's current choice again.
    void refreshScope();

    QLabel* titleLabel() const { return title_; }
    QPushButton* viewMoreButton() const { return viewMore_; }
    uikit::ChoiceFilterMenu* scopeMenu() const { return menu_; }
    QList<QLabel*> headerLabels() const { return headerLabels_; }
    int lineCount() const { return int(lines_.size()); }
    // The texts of line `row`, column by column.
    QStringList lineTexts(int row) const;
    QList<QLabel*> lineLabels(int row) const;
    bool showsEmptyView() const;

private:
    QWidget* lineOf(const QList<QLabel*>& cells, bool band);
    void retranslate();
    uikit::Tx title_tx_;
    std::vector<uikit::Tx> headers_;
    std::vector<int> flexes_;
    std::vector<bool> whole_;
    std::function<void()> onViewMore_;
    std::optional<ListScopeMenu> scope_;
    QLabel* title_;
    QPushButton* viewMore_;
    uikit::ChoiceFilterMenu* menu_ = nullptr;
    QList<QLabel*> headerLabels_;
    QVBoxLayout* linesColumn_;
    std::vector<QList<QLabel*>> lines_;
    std::vector<QWidget*> lineWidgets_;
    uikit::EmptyRecordsView* empty_;
};

// The card over a row type, its columns turning each row into texts.
template <typename Row>
class DashboardListCard : public DashboardListCardBase {
public:
    DashboardListCard(uikit::Tx title, std::vector<FlexTableColumn<Row>> columns, std::function<void()> onViewMore,
                      std::optional<ListScopeMenu> scopeMenu = std::nullopt, QWidget* parent = nullptr)
        : DashboardListCardBase(title, headersOf(columns), flexesOf(columns), wholeOf(columns), std::move(onViewMore),
                                std::move(scopeMenu), parent),
          columns_(std::move(columns)) {}

    // Shows the rows; `limit` of them at most when given.
    template <typename Rows>
    void setRows(const Rows& rows, std::optional<int> limit = std::nullopt) {
        QList<QStringList> cells;
        for (const Row& row : rows) {
            if (limit && cells.size() >= *limit) break;
            QStringList texts;
            for (const auto& column : columns_) texts << column.cell(row);
            cells << texts;
        }
        setCells(cells);
    }

private:
    static std::vector<uikit::Tx> headersOf(const std::vector<FlexTableColumn<Row>>& columns) {
        std::vector<uikit::Tx> headers;
        for (const auto& column : columns) headers.push_back(column.header);
        return headers;
    }
    static std::vector<int> flexesOf(const std::vector<FlexTableColumn<Row>>& columns) {
        std::vector<int> flexes;
        for (const auto& column : columns) flexes.push_back(column.flex);
        return flexes;
    }
    static std::vector<bool> wholeOf(const std::vector<FlexTableColumn<Row>>& columns) {
        std::vector<bool> whole;
        for (const auto& column : columns) whole.push_back(column.whole);
        return whole;
    }
    std::vector<FlexTableColumn<Row>> columns_;
};

}  // namespace dashboard
