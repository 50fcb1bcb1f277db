/*
 * Builds the frame of a list page and keeps a paged list's rows in step with its state. The frame
 * is two nested stacks: the outer one switches between page and loading view, the inner one
 * between table and empty views, both by fixed index. For paged lists, the table is wired to its
 * model here, and PagedListRows decides on each answer whether to feed the model anew, re-read the
 * shown rows or do nothing.
 */
#include "uikit/list_page.h"

#include "uikit/cards.h"
#include "uikit/dialogs.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/status_views.h"
#include "uikit/toasts.h"
#include "uikit/windowed_list.h"

#include <QPointer>
#include <QStackedLayout>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>

namespace uikit {

void ListPageFrame::showLoading(bool loading) const { stack->setCurrentIndex(loading ? 1 : 0); }

void ListPageFrame::showRows(bool anyRow, bool searching) const {
    // Rows win over `searching`. Index 2 exists only when the frame was built with the search's
    // empty view.
    if (body) body->setCurrentIndex(anyRow ? 0 : searching ? 2 : 1);
}

FlexTable* pagedListTable(QWidget* page, WindowedListModel* model, PagedListTable spec, QWidget* parent) {
    // With `page` as the context object, the connection ends when the page is destroyed, so the
    // toast never uses a dead page.
    QObject::connect(model, &WindowedListModel::readFailed, page,
                     [page, colour = spec.failureColour](const QString& failure) {
                         showStatusToast(page, failure, colour);
                     });
    auto* table = new FlexTable(spec.titles, parent);
    table->setObjectName(spec.objectName);
    table->setFlexes(std::move(spec.flexes));
    table->setModel(model);
    table->enableKeyboardNavigation();
    table->setRowActions(spec.actionColumn, std::move(spec.rowActions));
    return table;
}

ListPageFrame buildListPage(QWidget* owner, const ListPageParts& parts) {
    ListPageFrame frame;
    frame.stack = new QStackedLayout(owner);
    frame.page = new QWidget(owner);
    frame.column = new QVBoxLayout(frame.page);
    frame.column->setContentsMargins(16, 16, 16, 16);
    frame.column->addWidget(parts.header(frame.page));
    if (parts.headerSpacing > 0) frame.column->addSpacing(parts.headerSpacing);
    if (parts.withEmptyViews) {
        auto* bodyHost = new QWidget(frame.page);
        frame.body = new QStackedLayout(bodyHost);
        // The order of these additions sets the indices that showRows selects.
        frame.body->addWidget(parts.table(bodyHost));
        frame.empty = new EmptyRecordsView(false, parts.emptyMessage, bodyHost);
        frame.body->addWidget(frame.empty);
        if (parts.withSearchingEmptyView) {
            frame.emptySearching = new EmptyRecordsView(true, std::nullopt, bodyHost);
            frame.body->addWidget(frame.emptySearching);
        }
        frame.column->addWidget(bodyHost, 1);
    } else {
        frame.column->addWidget(parts.table(frame.page), 1);
    }
    // The page must be added before the loading view, since showLoading picks them as 0 and 1.
    frame.stack->addWidget(frame.page);
    frame.stack->addWidget(new ProgressStatusView(ProgressStatusView::loading(), owner));
    return frame;
}

std::vector<RowActionItem> listRowActionItems(const RowActions& actions) {
    return rowActionItems(RowPermissions{true, true, true, true}, false, actions, {});
}

bool listRowEditAllowed(QWidget* page, bool mayWrite) {
    if (!mayWrite) AppBanners::of(page).showNoEditAccess();
    return mayWrite;
}

void confirmOnListPage(QWidget* page, const QString& question, std::function<void()> onYes) {
    QPointer<QWidget> alive(page);
    showConfirmationDialog({question,
                            [alive, onYes = std::move(onYes)] {
                                if (alive) onYes();
                            }},
                           page);
}

PagedListRows::PagedListRows(WindowedListModel* model, std::function<void()> setFeed, FollowChanges followChanges)
    : model_(model), setFeed_(std::move(setFeed)), followChanges_(std::move(followChanges)) {}

// Starting unfed at generation 0, (0, 0) reads nothing, (0, 1) gives the feed and (0, 2) re-reads
// the shown rows with the new count. A changed generation gives the feed again whatever its
// revision.
void PagedListRows::follow(quint64 generation, quint64 revision, int count) {
    if (generation != generation_ || (!fed_ && revision > 0)) {
        fed_ = true;
        // The old list's watch is dropped before the new feed is set, so its commits no longer
        // refresh the model.
        changes_.reset();
        setFeed_();
        // Captures the model and not `this`, so the model has to outlive the watch.
        if (followChanges_) changes_ = followChanges_([model = model_] { model->refresh(); });
    } else if (fed_ && revision != revision_ && !changes_) {
        model_->refresh(count);
    }
    // Remembered even when nothing was read, so the next call compares with the latest answer.
    generation_ = generation;
    revision_ = revision;
}

void PagedListRows::redraw() {
    if (fed_) model_->refresh();
}

void PagedListRows::followLanguage(QObject* owner, FlexTable* table, std::function<QStringList()> titles) {
    // `this` and `table` are captured as plain pointers, so both must last as long as `owner`.
    onLanguageChanged(owner, [this, table, titles = std::move(titles)] {
        model_->setColumnTitles(titles());
        redraw();
        // Repaints even before the first feed, when redraw does nothing.
        table->view()->viewport()->update();
    });
}

}  // namespace uikit
