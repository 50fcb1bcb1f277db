#pragma once
// The reuse record screens: the history list and the record entry.
#include "core/foundation/page_state.h"
#include "stock/state/reuse_product_cubits.h"
#include "stock/ui/stock_list_views.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPushButton;
class QStackedLayout;

namespace uikit {
class LabeledTextField;
class PrimaryButton;
class SearchableDropdown;
}  // namespace uikit

namespace stock {

class ReuseProductHistoryPage : public StockRecordsPage<ReuseProductHistoryCubit, ReuseProductHistoryState> {
    Q_OBJECT
public:
    // Opens the entry: with a record to edit it and its customer, with none to add one.
    using OpenEntry = std::function<void(const std::optional<ReuseProductRecord>&)>;
    // Takes ownership of the state object.
    ReuseProductHistoryPage(std::unique_ptr<ReuseProductHistoryCubit> cubit, OpenEntry openEntry,
                            QWidget* parent = nullptr);

    // The actions as a press runs them (rights checked).
    void addRecord();
    void editRow(int row);
    void deleteRow(int row);

private:
    void render();
    std::vector<uikit::RowActionItem> rowActions(int row);

    OpenEntry openEntry_;
    QStackedLayout* stack_ = nullptr;
};

class ReuseProductRecordEntryPage : public QWidget {
    Q_OBJECT
public:
    // `update`: a party was passed (the button reads "Update"); `onSaved` closes the page.
    ReuseProductRecordEntryPage(std::unique_ptr<ReuseProductRecordEntryCubit> cubit, bool update,
                                std::function<void()> onSaved, QWidget* parent = nullptr);

    ReuseProductRecordEntryCubit* cubit() const { return cubit_.get(); }
    uikit::SearchableDropdown* customerField() const { return customer_; }
    uikit::LabeledTextField* saleField() const { return sale_; }
    uikit::LabeledTextField* returnField() const { return return_; }
    QPushButton* dateButton() const { return date_; }
    uikit::PrimaryButton* saveButton() const { return save_; }

private:
    void render();
    void showCustomers(const QString& text, const QList<parties::Party>& found);

    core::PageState<ReuseProductRecordEntryCubit> cubit_;
    std::function<void()> onSaved_;
    uikit::SearchableDropdown* customer_ = nullptr;
    // What the customer picker lists: the search's answer for the typed text.
    QList<parties::Party> shownCustomers_;
    QPushButton* date_ = nullptr;
    uikit::LabeledTextField* sale_ = nullptr;
    uikit::LabeledTextField* return_ = nullptr;
    uikit::PrimaryButton* save_ = nullptr;
    std::optional<ReuseProductRecordEntryState> shown_;
};

}  // namespace stock
