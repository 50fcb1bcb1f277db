#pragma once
// The sale return repository: a return with all its rows written, rewritten or deleted in one
// batch (all or nothing), the save of the entry's values (refused, writing nothing, while the
// "sale_return" transaction type has not been synced), the watched and single reads folded into
// returns, the returnable serials of sold lines, and the returnable sold lines of an invoice.
// Reads are scoped to the given business.
#include "books/data/transaction_repository.h"
#include "books/data/voucher_ledger.h"
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/paged_query.h"
#include "database/engine/query_rows.h"
#include "database/engine/repository_result.h"
#include "books/data/last_purchase_prices.h"
#include "returns/data/sale_return_builders.h"
#include "returns/data/sale_return_models.h"
#include "sales/data/sale_models.h"
#include "sales/data/sale_repository.h"
#include "vouchers/data/voucher_list_models.h"
#include "vouchers/data/voucher_query.h"
#include "vouchers/data/voucher_rows.h"

#include "uikit/shared_routines.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace returns {

using vouchers::ListChanges;

// The filters of the watched list; each applies only when given.
struct SaleReturnFilter {
    std::optional<qint64> startDate{};
    std::optional<qint64> endDate{};
    SaleReturnType type = SaleReturnType::all;
    std::optional<QString> customerId{};
    // A pay-mode content key ("cash", "bank", "mobile_banking", "due").
    std::optional<QString> payModeKey{};
};

using BoundQuery = vouchers::BoundQuery;

// The sale return list's payment filter: paid keeps a remainder (total − paid) of 0 or less, due
// one above 0.
using SaleReturnListPayment = vouchers::ListPayment;

// The count and the sum of the totals of the rows the sale return list shows.
using SaleReturnListSummary = vouchers::ListSummary;

// A row of the sale return list page's query: what its cells show besides the items.
struct SaleReturnListRow {
    QString id;
    QString returnNo;
    qint64 returnDate = 0;
    double totalAmount = 0;
    double totalPaid = 0;
    QString customerName;
    QString customerPhone;  // tells the general customer ("N/A"), whose name is shown in the language
};
SaleReturnListRow saleReturnListRowOf(const QVariantList& row);

class SaleReturnRepository {
public:
    using ReturnsCallback = std::function<void(const std::vector<SaleReturn>&)>;
    using SoldLinesCallback = std::function<void(const std::vector<sales::SaleLine>&)>;
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

    explicit SaleReturnRepository(database::engine::DatabaseClient& client);

    // The header, the invoice lines, the quick lines, the charges, the serials of the invoice
    // lines, then the money row (insert or replace) and its stock rows.
    database::RepositoryResult<> insertSaleReturn(const std::vector<SaleReturnAdditionalCharge>& charges,
                                                  const std::vector<ReturnLine>& lines, const SaleReturn& saleReturn,
                                                  const std::optional<books::VoucherTransaction>& transaction,
                                                  const std::vector<books::TransactionDetailLine>& transactionDetails);
    // The change sets by id; the serial rows of the return rewritten from the new and kept
    // invoice lines; the money row written whether or not it is stored yet.
    database::RepositoryResult<> updateSaleReturn(const ListChanges<SaleReturnAdditionalCharge>& chargeChanges,
                                                  const ListChanges<ReturnLine>& lineChanges,
                                                  const SaleReturn& saleReturn,
                                                  const std::optional<books::TransactionDetailLineDiff>& detailChanges,
                                                  const std::optional<books::VoucherTransaction>& transaction);
    // Stock rows, money rows, charges, lines of both kinds, the header, its serials; no guard.
    database::RepositoryResult<> deleteSaleReturn(const SaleReturn& saleReturn, const QStringList& transactionDetailIds,
                                                  const QStringList& transactionIds);

    // The entry's save: builds the return, its money row and stock rows and writes them. The
    // answer is the saved return. An edit matches the stored stock rows by line id and writes a
    // money row (with a stock row per line) when the stored one is missing.
    database::RepositoryResult<SaleReturn> saveNewSaleReturn(const SaleReturnDraft& draft);
    database::RepositoryResult<SaleReturn> saveEditedSaleReturn(const SaleReturnDraft& draft, const SaleReturn& stored);

    // The returns of the business, newest first, again after every change of a table it reads.
    [[nodiscard]] database::engine::WatchSubscription watchSaleReturns(const QString& businessId,
                                                                       const SaleReturnFilter& filter,
                                                                       ReturnsCallback onData,
                                                                       ErrorCallback onError = {}) const;
    // The sale return list read in pages: the returns of the business newest first, searched (the
    // customer's name or phone or the return number holds the text, in any case and script) and
    // filtered by payment in SQL; the count and the sum of the totals of those rows.
    static database::engine::PagedQuerySpec saleReturnListQuery(const QString& businessId,
                                                                SaleReturnListPayment payment, const QString& search);
    // The count and sum, on a worker, again after every commit that changes them.
    [[nodiscard]] database::engine::WatchSubscription watchSaleReturnList(
        const database::engine::PagedQuerySpec& query, std::function<void(const SaleReturnListSummary&)> onData,
        ErrorCallback onError = {}) const;
    // The returns of these ids whole (lines, charges, serials), in the list's order. Throws on a failed read.
    std::vector<SaleReturn> readSaleReturnsByIds(const QString& businessId, const QStringList& ids) const;
    database::engine::DatabaseClient& client() const { return client_; }

    // None for an unknown id (or one whose customer or pay mode row is missing).
    database::RepositoryResult<std::optional<SaleReturn>> readSaleReturnById(const QString& businessId,
                                                                             const QString& id) const;

    // Every return with customer and pay mode (inner joins), both kinds of line with their sold
    // line, product, unit and conversion, and the charges with their master; callers append
    // WHERE / ORDER BY.
    static QString saleReturnJoinQuery();
    static BoundQuery saleReturnsQuery(const QString& businessId, const SaleReturnFilter& filter);
    // One return per id in order of first appearance, lines by id and charges by value once
    // each, serials of the invoice lines from one extra query. Throws on a failed read.
    std::vector<SaleReturn> collectSaleReturns(const std::vector<database::ResultRow>& rows) const;
    std::vector<SaleReturnProductSerial> readSaleReturnSerials(const QStringList& productIds,
                                                               const QStringList& saleReturnIds) const;

    // The serials sold in the sales for the products that no return has taken back since.
    static BoundQuery returnableSerialsQuery(const QStringList& saleIds, const QStringList& productIds);
    // Empty without running anything when either list is empty. Throws on a failed read.
    std::vector<sales::SaleProductSerial> getReturnableSaleSerials(const QStringList& productIds,
                                                                   const QStringList& saleIds) const;

    // The lines of a sale, each with the quantity still returnable in its sold unit, the unit's
    // rate and its serials not yet returned; again after every change of a table it reads.
    [[nodiscard]] database::engine::WatchSubscription watchReturnableSoldLines(const QString& saleId,
                                                                               SoldLinesCallback onData,
                                                                               ErrorCallback onError = {}) const;
    static QString returnableSoldLinesQuery();

    // The prices the product was last bought at, zeros replaced by the product's own prices.
    database::RepositoryResult<books::LastPurchasePrices> lastPurchasePrices(const QString& businessId,
                                                                             const products::Product& product) const;

    // The invoice picker's page: the business's sales that are not quick sales and have a customer
    // and a line, each with its customer (without lines). A typed text (trimmed, any letter case)
    // keeps the invoice numbers that start with it, then those that contain it; failing both, the
    // sales with a sold serial that starts with it, then contains it; each group newest invoice
    // first. With `customerId` only that customer's sales. At most `limit` sales; again after
    // every change of a table it reads.
    static constexpr int kInvoicePickerPage = 50;
    static BoundQuery saleInvoiceSearchQuery(const QString& businessId, const QString& text,
                                             const std::optional<QString>& customerId,
                                             int limit = kInvoicePickerPage);
    [[nodiscard]] database::engine::WatchSubscription watchSaleInvoiceSearch(
        const QString& businessId, const QString& text, const std::optional<QString>& customerId,
        std::function<void(const std::vector<sales::Sale>&)> onData, ErrorCallback onError = {}) const;
    // One such sale by id, read once (none when it is gone or no longer offered).
    [[nodiscard]] database::engine::WatchSubscription readSaleForReturn(
        const QString& businessId, const QString& saleId,
        std::function<void(const std::optional<sales::Sale>&)> onData, ErrorCallback onError = {}) const;
    std::vector<sales::SaleLine> toReturnableSoldLines(const std::vector<database::ResultRow>& rows) const;

private:
    database::engine::DatabaseClient& client_;
    books::TransactionRepository transactions_;
    sales::SaleRepository sales_;
    const core::Logger& logger_;
};

}  // namespace returns
