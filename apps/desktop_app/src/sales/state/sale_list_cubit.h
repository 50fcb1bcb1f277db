#pragma once
// The sale list: every sale of the business with its customer, newest first, searched and
// filtered by payment state, and the row actions' reads and the delete.
#include "accounts/data/business_repository.h"
#include "cash/data/transaction_repository.h"
#include "core/foundation/cubit.h"
#include "sales/data/sale_list_models.h"
#include "sales/data/sale_repository.h"
#include "stock/data/reuse_product_record.h"
#include "uikit/labels.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <vector>

namespace sales {

enum class SaleListStatus { initial, loading, success, failure };

struct SaleListState {
    SaleListStatus status = SaleListStatus::loading;
    QString message{};
    std::vector<SaleListItem> rows{};
    bool searchActive = false;
    bool filterActive = false;
    // all, paid or due (the kit's payment-state choice).
    uikit::OptionKey filter = uikit::OptionKey::all;
    QString searchText{};
    std::vector<SaleListItem> filteredRows{};
    accounts::Business business{};

    // The rows the screen shows: the filtered ones while a search or filter is on.
    const std::vector<SaleListItem>& shownRows() const { return searchActive || filterActive ? filteredRows : rows; }
    // The sum of the shown rows' invoice amounts.
    double shownTotal() const;
    bool operator==(const SaleListState&) const = default;
};

// Whether the row passes the search (lower-case `query`: name, phone or invoice number contains
// it) and the filter (due: a due above 0; paid: a due of exactly 0).
bool saleListItemMatches(const SaleListItem& item, const QString& query, uikit::OptionKey filter);

class SaleListCubit : public core::Cubit<SaleListState> {
    Q_OBJECT
public:
    using SaleCallback = std::function<void(const Sale&)>;

    SaleListCubit(SaleRepository& sales, accounts::BusinessRepository& businesses,
                  cash::TransactionRepository& transactions, stock::ReuseProductRecordRepository& reuseRecords,
                  QString businessId, QObject* parent = nullptr);
    ~SaleListCubit() override;

    QString typeName() const override { return QStringLiteral("SaleListCubit"); }

    void applySaleListFilter(uikit::OptionKey filter, const QString& searchText);
    // Deletes the sale with its lines, charges, serials, warranties, installments, reuse record
    // and money and stock rows; the list follows from its stream.
    void deleteSaleEntry(const SaleListItem& item);
    // Reads the sale of the row and hands it on; a sale that can no longer be read ends in a
    // failure and nothing is handed on.
    void readSaleEntry(const QString& saleId, const SaleCallback& onSale);
    // The same, with the seller's name ("" when the business has no member row of the creator).
    void prepareSaleForPrint(const QString& saleId, const SaleCallback& onSale);
    // Ends both subscriptions.
    void close();

private:
    void onRows(const std::vector<SaleListItem>& rows);
    void fail(const QString& message);
    void startLoading();

    SaleRepository& sales_;
    cash::TransactionRepository& transactions_;
    stock::ReuseProductRecordRepository& reuseRecords_;
    QString businessId_;
    QElapsedTimer stopwatch_;
    database::engine::WatchSubscription listWatch_;
    database::engine::WatchSubscription businessWatch_;
};

}  // namespace sales
