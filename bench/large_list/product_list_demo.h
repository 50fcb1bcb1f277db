#pragma once
// The ready example of a large list (products, stock, sales, parties): a page header with the
// count and a search, and the kit's table over a windowed list model fed by a paged query. Only
// the drawn pages are read; a commit to the products re-shows the changed rows; the row actions
// are drawn by the table's action column. An area copies this shape: its repository builds the
// `PagedQuerySpec`, its page wires the model as `ProductListDemo` does.
#include "database/engine/paged_query.h"
#include "uikit/windowed_list.h"

#include <QWidget>

#include <memory>

class QLabel;

namespace uikit {
class FlexTable;
class PageHeaderBar;
}  // namespace uikit

namespace large_list {

// Products whose name or barcode contains `search` (all for an empty one), in name order.
database::engine::PagedQuerySpec productListSpec(const QString& search);

class ProductListDemo : public QWidget {
    Q_OBJECT
public:
    ProductListDemo(database::engine::DatabaseClient& client, QWidget* parent = nullptr);

    void search(const QString& text);
    uikit::FlexTable* table() const { return table_; }
    uikit::WindowedListModel* model() const { return model_; }
    uikit::PageHeaderBar* header() const { return header_; }
    // The last row action pressed ("Edit Rice Premium 12"), shown under the table.
    QString lastAction() const;

private:
    std::vector<uikit::RowActionItem> rowActions(int row) const;
    database::engine::DatabaseClient& client_;
    std::unique_ptr<database::engine::PagedQuery> query_;
    database::engine::WatchSubscription watch_;
    uikit::PageHeaderBar* header_;
    uikit::FlexTable* table_;
    uikit::WindowedListModel* model_;
    QLabel* status_;
};

}  // namespace large_list
