#pragma once
// What the notes' and the reminders' lists hold: the state object, the list page's frame, its
// header, table, model and rows, and the state drawn last. The pages differ in their header,
// columns, row actions and what a state shows.
#include "core/foundation/cubit.h"
#include "core/foundation/page_state.h"
#include "uikit/list_page.h"
#include "uikit/paged_feed.h"
#include "uikit/windowed_list.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace uikit {
class PageHeaderBar;
}  // namespace uikit

namespace messages {

template <typename Cubit, typename State>
class RecordListPage : public QWidget {
public:
    Cubit& cubit() const { return *cubit_; }
    uikit::PageHeaderBar* header() const { return header_; }
    uikit::FlexTable* table() const { return table_; }
    uikit::WindowedListModel* model() const { return model_; }

protected:
    RecordListPage(std::unique_ptr<Cubit> cubit, QWidget* parent) : QWidget(parent), cubit_(this, std::move(cubit)) {}

    // Lays the page out from `parts` (whose table sets table_, model_ and rows_), then draws the
    // state now and on each change; in another language the table takes `titles` again.
    void layOutAndFollow(const uikit::ListPageParts& parts, std::function<QStringList()> titles,
                         std::function<void()> draw) {
        frame_ = uikit::buildListPage(this, parts);
        QObject::connect(cubit_.get(), &core::CubitBase::stateChanged, this, draw);
        rows_->followLanguage(this, table_, std::move(titles));
        draw();
    }

    // The table over model_ as `spec` names it, and the rows that keep it in step with the state
    // object's query, each commit feeding the model again through `feed`.
    QWidget* followedTable(uikit::PagedListTable spec, QWidget* host, std::function<void()> feed) {
        table_ = uikit::pagedListTable(this, model_, std::move(spec), host);
        rows_ = std::make_unique<uikit::PagedListRows>(model_, std::move(feed), [this](std::function<void()> changed) {
            return uikit::followQueryChanges(*cubit_->query(), std::move(changed));
        });
        return table_;
    }

    // The record of the shown row `row` through `of`; none when the list holds no such row.
    template <typename Record>
    std::optional<Record> shownRecord(int row, Record (*of)(const QVariantList&)) const {
        const auto shown = model_->rowAt(row);
        if (!shown) return std::nullopt;
        return of(shown->values);
    }

    core::PageState<Cubit> cubit_;
    uikit::ListPageFrame frame_;
    uikit::PageHeaderBar* header_ = nullptr;
    uikit::FlexTable* table_ = nullptr;
    uikit::WindowedListModel* model_ = nullptr;
    std::unique_ptr<uikit::PagedListRows> rows_;
    State shown_;
};

}  // namespace messages
