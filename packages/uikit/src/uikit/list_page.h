#pragma once
// The body of a list page, made once for every list: a column with the page's header over its
// body, and a loading view in front of the page. The body is the table alone, or the table over
// an empty view and the empty view of a search (one shown at a time). And the rows of a paged
// list (a WindowedListModel) kept in step with the answers of its state.
#include "uikit/tables.h"

#include <QtGlobal>

#include <QColor>
#include <QStringList>

#include <functional>
#include <optional>
#include <memory>
#include <vector>

class QStackedLayout;
class QString;
class QVBoxLayout;
class QWidget;

namespace uikit {

class EmptyRecordsView;
class WindowedListModel;
struct RowActions;
struct RowActionItem;

struct ListPageFrame {
    // The page (index 0) and the loading view (1), laid on the page's owner.
    QStackedLayout* stack = nullptr;
    QWidget* page = nullptr;
    // The page's column: margins 16, the header, then the body with stretch 1.
    QVBoxLayout* column = nullptr;
    // The table (0), the empty view (1), the empty view of a search (2); null without empty views.
    QStackedLayout* body = nullptr;
    EmptyRecordsView* empty = nullptr;
    EmptyRecordsView* emptySearching = nullptr;

    void showLoading(bool loading) const;
    // The table while there are rows, else the empty view of a search or the plain one.
    void showRows(bool anyRow, bool searching) const;
};

struct ListPageParts {
    // Made on the page (their parent): the header, then the table.
    std::function<QWidget*(QWidget* page)> header;
    std::function<QWidget*(QWidget* parent)> table;
    // The table over the two empty views; without them the table is the whole body.
    bool withEmptyViews = true;
    // The space between the header and the body.
    int headerSpacing = 0;
    // The plain empty view's message (its own when none), and whether the empty view of a search
    // follows it.
    std::optional<QString> emptyMessage;
    bool withSearchingEmptyView = true;
};

// A paged list's table over its model: walked by the keyboard, the row actions in `actionColumn`;
// a failed read of the rows is a toast over `page` (in `failureColour` when given).
struct PagedListTable {
    QStringList titles;
    QString objectName;
    std::vector<int> flexes;
    int actionColumn = 0;
    RowActionDelegate::ActionsOf rowActions;
    std::optional<QColor> failureColour;
};
FlexTable* pagedListTable(QWidget* page, WindowedListModel* model, PagedListTable spec, QWidget* parent);

// Lays the list page out on `owner`.
ListPageFrame buildListPage(QWidget* owner, const ListPageParts& parts);

// The row's given actions with every right on: the page checks the real permission itself.
std::vector<RowActionItem> listRowActionItems(const RowActions& actions);
// A row's edit: true with the write right, else the "no edit access" banner over the page.
bool listRowEditAllowed(QWidget* page, bool mayWrite);
// Asks `question` over the page; a yes runs `onYes` if the page is still there (the dialog
// belongs to the window and may be answered after the page has gone).
void confirmOnListPage(QWidget* page, const QString& question, std::function<void()> onYes);

// Shows `rows` in the table (each row's identity by `key`) unless they are the ones it shows,
// kept in `shown`; answers whether they were shown.
template <typename T, typename Cell, typename Key>
bool showListRows(FlexTable* table, std::shared_ptr<const std::vector<T>>& shown, const std::vector<T>& rows, Cell cell,
                  Key key) {
    if (*shown == rows) return false;
    shown = std::make_shared<const std::vector<T>>(rows);
    table->setSource(tableRowSource(shown, std::move(cell), std::move(key)));
    return true;
}

// A paged list's rows following its state: another generation (another search or filter,
// answered) reads the list from its start; another revision (another answer of the same list)
// re-reads the shown rows. The rows are first read once the list has answered (revision > 0), so
// that they and the list's total agree.
// With `followChanges` the rows follow the list's commits instead of its answers: each commit
// re-reads the shown rows and the count together (`refresh()`), so a changed row shows without
// waiting for the state's count and totals, which still come with its answers.
class PagedListRows {
public:
    // Starts telling `changed` of each commit to the list's tables (and once at its start), as
    // long as the answered handle is kept.
    using FollowChanges = std::function<std::shared_ptr<void>(std::function<void()> changed)>;
    // `setFeed` gives the model the list's feed (it reads from the start).
    PagedListRows(WindowedListModel* model, std::function<void()> setFeed, FollowChanges followChanges = {});

    void follow(quint64 generation, quint64 revision, int count);
    // The feed has been given once.
    bool fed() const { return fed_; }
    // The cells are made when drawn: the shown rows are read again (another language or form).
    void redraw();
    // In another language (while `owner` lives) the table takes its titles again and its shown
    // rows are drawn again.
    void followLanguage(QObject* owner, FlexTable* table, std::function<QStringList()> titles);

private:
    WindowedListModel* model_;
    std::function<void()> setFeed_;
    FollowChanges followChanges_;
    // The watch of the fed list's commits (with `followChanges`).
    std::shared_ptr<void> changes_;
    bool fed_ = false;
    quint64 generation_ = 0;
    quint64 revision_ = 0;
};

}  // namespace uikit
