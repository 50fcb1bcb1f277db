#pragma once
// The installment side of payments: a sale's installments read once, the receipt of one
// installment (the payment, its money row and the rewritten installment rows in one batch), and
// the builders that turn the receipt dialog's input into that payment and money row.
#include "books/data/transaction_repository.h"
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/paged_query.h"
#include "database/engine/repository_result.h"
#include "parties/data/party_repository.h"
#include "parties/data/payment_models.h"
#include "books/data/sale_installments.h"

#include "uikit/shared_routines.h"

#include <functional>
#include <optional>
#include <vector>

namespace parties {

using InstallmentChanges = uikit::KeyDiff<books::SaleInstallment>;

// The installment list's status filter: due keeps the uncollected rows, paid the collected ones.
enum class InstallmentListStatusFilter { all, paid, due };

// The installment list's count (searched and filtered) and the amount due over the whole period.
struct InstallmentListSummary {
    int count = 0;
    double periodTotal = 0;
    friend bool operator==(const InstallmentListSummary&, const InstallmentListSummary&) = default;
};

class InstallmentRepository {
public:
    using ListCallback = std::function<void(const std::vector<books::SaleInstallment>&)>;
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

    explicit InstallmentRepository(database::engine::DatabaseClient& client);

    // The business's installments due in [startMs, endMs] with their sale's customer (name, or
    // name "/" company; phone, address, party id) and the label "invoice (c/n)", c counting the
    // collected rows of that invoice inside the window; unordered. Bound: start, end, business.
    static QString installmentListQuery();
    // Again whenever the installments, the sales or the parties change.
    [[nodiscard]] database::engine::WatchSubscription watchInstallmentList(const QString& businessId, qint64 startMs,
                                                                           qint64 endMs, ListCallback onData,
                                                                           ErrorCallback onError = {}) const;

    // The same rows read in pages, by due date (then id): searched (the customer's name in any
    // case, the installment's own phone or the label as typed) and filtered by status in SQL.
    static database::engine::PagedQuerySpec installmentListPageQuery(const QString& businessId, qint64 startMs,
                                                                     qint64 endMs, InstallmentListStatusFilter status,
                                                                     const QString& search);
    // The same pages with the label read over the whole period (as a search needs it), for both
    // the count and the rows; `installmentListPageQuery` reads it so when searched.
    static database::engine::PagedQuerySpec installmentListPeriodQuery(const QString& businessId, qint64 startMs,
                                                                       qint64 endMs, InstallmentListStatusFilter status,
                                                                       const QString& search);
    static std::vector<books::SaleInstallment> installmentsOfPage(const database::engine::QueryResult& page);
    // The count and the period's total, on a worker, again whenever they may change.
    [[nodiscard]] database::engine::WatchSubscription watchInstallmentListSummary(
        const database::engine::PagedQuerySpec& query, std::function<void(const InstallmentListSummary&)> onData,
        ErrorCallback onError = {}) const;
    database::engine::DatabaseClient& client() const { return client_; }

    // The sale's installments by due date, read once.
    database::RepositoryResult<std::vector<books::SaleInstallment>> watchInstallmentsOfSale(
        const QString& saleId) const;
    // One batch: delete, insert and replace the installments (as rows of the sale), then the
    // receipt payment and its money row. Anything refused leaves all of it unwritten.
    database::RepositoryResult<> addInstallmentPayment(const InstallmentChanges& changes, const PartyPayment& payment,
                                                       const QString& saleId,
                                                       const std::optional<books::VoucherTransaction>& transaction);
    // One batch: delete, insert and replace the installments as rows of the sale.
    database::RepositoryResult<> updateInstallment(const InstallmentChanges& changes, const QString& saleId);
    // One batch: the installment (already uncollected) replaced, the payment's money rows and the
    // payment deleted.
    database::RepositoryResult<> unpayInstallment(const books::SaleInstallment& installment,
                                                  const PartyPayment& payment, const QString& saleId);

private:
    database::engine::DatabaseClient& client_;
    const core::Logger& logger_;
};

// What the receipt dialog holds when it saves.
struct InstallmentReceiptInput {
    QString receiptNo{};
    qint64 dateMs = 0;
    double amount = 0;
    std::optional<settings::PayMode> payMode{};
    books::SaleInstallment installment{};
    QString businessId{};
    QString userId{};
};

// The receipt payment (type received, no discount, note or attachment) with the customer's
// balance as previous balance; an unknown customer is a failure.
database::RepositoryResult<PartyPayment> buildInstallmentReceiptPayment(const InstallmentReceiptInput& input,
                                                                        const PartyRepository& parties,
                                                                        const QString& paymentId, qint64 nowMs);
// Its money row of type "payment_received" (no payment discount); refused while that type has
// not been synced, so that no receipt is stored without its money.
database::RepositoryResult<books::VoucherTransaction> buildInstallmentReceiptTransaction(
    const InstallmentReceiptInput& input, const books::TransactionRepository& transactions, qint64 createdAt,
    const QString& partyId, const QString& paymentId, const QString& transactionId);

}  // namespace parties
