#pragma once
// The sale list: every sale of the business with its customer, newest first, searched and
// filtered by payment state in SQL and read in pages, and the row actions' reads and the delete.
#include "accounts/data/business_repository.h"
#include "books/data/transaction_repository.h"
#include "core/foundation/cubit.h"
#include "sales/data/sale_list_models.h"
#include "sales/data/sale_repository.h"
#include "stock/data/reuse_product_record.h"
#include "uikit/labels.h"
#include "vouchers/state/voucher_status.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace sales {

using SaleListStatus = vouchers::VoucherStatus;

struct SaleListState {
    SaleListStatus status = SaleListStatus::loading;
    QString message{};
    bool searchActive = false;
    bool filterActive = false;
    // all, paid or due (the kit's payment-state choice).
    uikit::OptionKey filter = uikit::OptionKey::all;
    QString searchText{};
    // The count and the invoice total of the rows the list shows (searched and filtered).
    SaleListSummary summary{};
    // Grows with every answer of the list: the screen re-reads the rows it shows.
    quint64 revision = 0;
    // Grows with the first answer of every new search or filter: the screen reads the list from its start.
    quint64 generation = 0;
    accounts::Business business{};

    // The sum of the shown rows' invoice amounts.
    double shownTotal() const { return summary.total; }
    bool operator==(const SaleListState&) const = default;
};

// The kit's payment-state choice as the list's filter (anything else: all).
SaleListPayment saleListPaymentOf(uikit::OptionKey filter);

class SaleListCubit : public core::Cubit<SaleListState> {
    Q_OBJECT
public:
    using SaleCallback = std::function<void(const Sale&)>;

    SaleListCubit(SaleRepository& sales, accounts::BusinessRepository& businesses,
                  books::TransactionRepository& transactions, stock::ReuseProductRecordRepository& reuseRecords,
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

    // The list as the state's search and filter select it, read in pages.
    std::shared_ptr<const database::engine::PagedQuery> query() const { return query_; }
    // Its rows [offset, offset + limit); throws as the database does.
    std::vector<SaleListItem> readRows(int offset, int limit) const;

private:
    void watchList(uikit::OptionKey filter, const QString& searchText);
    void onSummary(const SaleListSummary& summary);
    void fail(const QString& message);
    void startLoading();

    SaleRepository& sales_;
    books::TransactionRepository& transactions_;
    stock::ReuseProductRecordRepository& reuseRecords_;
    QString businessId_;
    std::shared_ptr<const database::engine::PagedQuery> query_;
    QElapsedTimer stopwatch_;
    // A search or filter was applied and its list has not answered yet.
    bool newList_ = false;
    database::engine::WatchSubscription listWatch_;
    database::engine::WatchSubscription businessWatch_;
};

}  // namespace sales
