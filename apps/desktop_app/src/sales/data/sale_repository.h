#pragma once
// The sales repository: a sale with all its rows written, rewritten or deleted in one batch (all
// or nothing), the check before a delete, the read of one sale and the foldings of joined rows
// into sales with their lines, charges, serials, warranties and installments. Reads are scoped to
// the given business.
#include "books/data/transaction_repository.h"
#include "books/data/voucher_ledger.h"
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/paged_query.h"
#include "database/engine/query_rows.h"
#include "database/engine/repository_result.h"
#include "sales/data/sale_list_models.h"
#include "sales/data/sale_models.h"
#include "sales/data/sale_rows.h"
#include "stock/data/reuse_product_record.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace sales {

class SaleRepository {
public:
    using SerialsCallback = std::function<void(const std::vector<SaleProductSerial>&)>;
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;
    using SaleListSummaryCallback = std::function<void(const SaleListSummary&)>;
    using SalesCallback = std::function<void(const std::vector<Sale>&)>;

    explicit SaleRepository(database::engine::DatabaseClient& client);
    database::engine::DatabaseClient& client() const { return client_; }

    // Charges whose amount is not above 0 are never stored (an update removes a kept one).
    // A new sale with its lines, the warranties of their serials, its charges, serial rows, money
    // row with its stock rows (none without a money row), reuse record and installments. Refused,
    // writing nothing, while the "sale" transaction type has not been synced.
    database::RepositoryResult<> insertSale(const std::vector<SaleAdditionalCharge>& charges,
                                            const std::vector<SaleLine>& lines, const Sale& sale,
                                            const std::vector<SaleInstallment>& installments,
                                            const std::optional<books::VoucherTransaction>& transaction,
                                            const std::vector<books::TransactionDetailLine>& transactionDetails = {},
                                            const std::optional<stock::ReuseProductRecord>& reuseRecord = {});
    // Rewrites a stored sale from the change sets of its children. Its serial rows are always
    // rewritten; kept warranties take the sale's current invoice number (their dates stay); the
    // money row and the reuse record are written whether or not they exist yet. Refused, writing
    // nothing, when a removed line is named by a sale return or the "sale" type is missing.
    database::RepositoryResult<> updateSale(const ListChanges<SaleAdditionalCharge>& chargeChanges,
                                            const ListChanges<SaleLine>& lineChanges,
                                            const std::optional<ListChanges<SaleInstallment>>& installmentChanges,
                                            const Sale& sale,
                                            const std::optional<books::TransactionDetailLineDiff>& detailChanges,
                                            const std::optional<books::VoucherTransaction>& transaction,
                                            const std::optional<ListChanges<ProductWarranty>>& warrantyChanges,
                                            const std::optional<stock::ReuseProductRecord>& reuseRecord = {});
    // Refused for a sale used by a sale return or whose installments have receipt payments, and
    // when either check cannot run; otherwise deletes
    // the given stock and money rows, the reuse record, the sale's charges and lines (as read by
    // readSaleById), its warranties (by invoice number), itself, its serials and installments.
    database::RepositoryResult<> deleteSale(const Sale& sale, const std::optional<stock::ReuseProductRecord>& reuseRecord,
                                            const QStringList& detailIds, const QStringList& transactionIds);

    // True when a line of the sale is named by a sale return line; false for an empty id.
    database::RepositoryResult<bool> isSaleUsedInReturn(const QString& saleId) const;
    // True when a receipt payment names one of the sale's installments; false for an empty id.
    database::RepositoryResult<bool> hasInstallmentReceipts(const QString& saleId) const;
    // The sale of the business with customer, pay mode, lines, charges, installments and the
    // creator's user name (soldByName); none for an unknown id.
    database::RepositoryResult<std::optional<Sale>> readSaleById(const QString& businessId,
                                                                 const QString& saleId) const;

    // Every sale with customer, pay mode, each line with its product, service, unit, brand and unit
    // conversion, each charge with its master; callers append WHERE / ORDER BY with bound values.
    static QString selectSalesJoined();
    // The foldings: one sale per id in order of first appearance, lines and charges without
    // repeats. They read the related rows and throw on a failed read or a missing required part.
    std::vector<Sale> salesFromRows(const std::vector<database::ResultRow>& rows) const;
    // Only the sales with their customer and pay mode (no lines, charges or other parts read),
    // from rows of `selectSaleHeadersJoined`; throws on a missing required part.
    static QString selectSaleHeadersJoined();
    static std::vector<Sale> saleHeadersFromRows(const std::vector<database::ResultRow>& rows);
    // Rows with "sales", "parties", "sale_details" and optionally "mst_tbl_units", "products", "services".
    std::vector<Sale> salesForWarrantyFromRows(const std::vector<database::ResultRow>& rows) const;
    // Rows with "sales", "parties", "sale_details" and optionally "products", "services".
    std::vector<Sale> salesForReturnFromRows(const std::vector<database::ResultRow>& rows) const;

    // Child reads of a set of sales, one query each (empty id lists read nothing). They throw on failure.
    std::vector<SaleProductSerial> getSaleSerials(const QStringList& productIds, const QStringList& saleIds) const;
    std::vector<ProductWarranty> productWarrantyListFromRows(const QStringList& productIds,
                                                             const QStringList& invoiceNos) const;
    // Ordered by serial number alone, so installments of several sales interleave.
    std::vector<SaleInstallment> getSaleInstallments(const QStringList& saleIds) const;

    // The serials of one product in one sale, again after every change of "sale_product_serial".
    [[nodiscard]] database::engine::WatchSubscription watchSaleProductSerials(const QString& productId,
                                                                              const QString& saleId,
                                                                              SerialsCallback onData,
                                                                              ErrorCallback onError = {}) const;

    // The business's sales from which a warranty case can be opened, newest invoice date first:
    // each with its customer and lines (the product only when it has warranty days, the service,
    // the unit), every line with its warranties and sold serials (lists, maybe empty).
    [[nodiscard]] database::engine::WatchSubscription watchSalesForWarranty(const QString& businessId,
                                                                            SalesCallback onData,
                                                                            ErrorCallback onError = {}) const;

    // The sale list in pages: the business's sales with their customer (a sale without its
    // customer row is left out), newest first, whose customer name, phone or invoice number
    // contains `search` (any case; empty: all) and that pass `payment`. Its count statement also
    // sums the invoice amounts (a missing amount counts 0).
    static database::engine::PagedQuerySpec saleListQuery(const QString& businessId, SaleListPayment payment,
                                                          const QString& search);
    // The count and the sum of `saleListQuery`'s rows; throws as the database does.
    SaleListSummary readSaleListSummary(const database::engine::PagedQuerySpec& query) const;
    // The same now (asynchronously) and again after every
    // change of "sales" or "parties".
    [[nodiscard]] database::engine::WatchSubscription watchSaleList(const database::engine::PagedQuerySpec& query,
                                                                    SaleListSummaryCallback onData,
                                                                    ErrorCallback onError = {}) const;
    // The business's sales, newest first, with their customer and pay mode only (the lines and
    // the other parts are read when a sale is opened), that pass every condition given: invoice date from..to (ms, inclusive), the customer, the pay mode's content key, and
    // for type due a due above 0, for type cash a paid amount above 0. Again after every change
    // of a table the sales are read from.
    [[nodiscard]] database::engine::WatchSubscription watchTotalSales(
        const QString& businessId, const std::optional<QString>& customerId, std::optional<qint64> to,
        const std::optional<QString>& payModeKey, SaleType type, std::optional<qint64> from, SalesCallback onData,
        ErrorCallback onError = {}) const;

private:
    // The ids among lineIds that a sale return line names.
    bool anyLineReturned(const QStringList& lineIds) const;

    database::engine::DatabaseClient& client_;
    books::TransactionRepository transactions_;
    const core::Logger& logger_;
};

}  // namespace sales
