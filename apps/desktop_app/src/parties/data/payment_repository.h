#pragma once
// Party payments with their party (and its balances), pay mode and collected installment, and
// the writes of a payment with its money row and the installment rows it touches, each one batch.
// Reads are scoped to the given business.
#include "books/data/voucher_ledger.h"
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"
#include "database/schema/row_support.h"
#include "parties/data/payment_models.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace parties {

struct PaymentFilter {
    // Inclusive bounds in milliseconds; none: unbounded.
    std::optional<qint64> start{};
    std::optional<qint64> end{};
    PaymentType type = PaymentType::party;
    std::optional<QString> partyId{};
    // The pay mode's content key ("cash", "bank", ...).
    std::optional<QString> payModeKey{};
};

class PaymentRepository {
public:
    using PaymentsCallback = std::function<void(const std::vector<PartyPayment>&)>;
    using PaymentCallback = std::function<void(const std::optional<PartyPayment>&)>;
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

    explicit PaymentRepository(database::engine::DatabaseClient& client);

    // The payment inner join its pay mode and party, left outer join the party's type and
    // balance summary, the installment and that installment's sale; callers append WHERE/ORDER.
    static QString selectPartyPaymentsJoined();
    // One joined row as a payment with party, pay mode and installment (with its sale's invoice number).
    static PartyPayment partyPaymentFromRow(const database::ResultRow& row);

    struct Query {
        QString sql;
        QVariantList params;
    };
    static Query partyPaymentsQuery(const QString& businessId, const PaymentFilter& filter);

    // Newest invoice date first; again whenever a table it reads changes.
    [[nodiscard]] database::engine::WatchSubscription watchPartyPayments(const QString& businessId,
                                                                         const PaymentFilter& filter,
                                                                         PaymentsCallback onData,
                                                                         ErrorCallback onError = {}) const;
    // The payment, none once it is gone; again on changes.
    [[nodiscard]] database::engine::WatchSubscription watchPartyPaymentById(const QString& businessId,
                                                                            const QString& paymentId,
                                                                            PaymentCallback onData,
                                                                            ErrorCallback onError = {}) const;
    database::RepositoryResult<std::optional<PartyPayment>> readPartyPaymentOnce(const QString& businessId,
                                                                                 const QString& paymentId) const;
    // The payment that collects the installment.
    database::RepositoryResult<std::optional<PartyPayment>> readPartyPaymentById(const QString& businessId,
                                                                                 const QString& installmentId) const;

    database::RepositoryResult<> insertPayment(const PartyPayment& payment,
                                               const std::optional<books::VoucherTransaction>& transaction);
    // Replaces the given installments and the payment by id; the money row is written whole
    // (so an edited payment that had none gets it).
    database::RepositoryResult<> updatePayment(const PartyPayment& payment,
                                               const std::vector<books::SaleInstallment>& installments,
                                               const std::optional<books::VoucherTransaction>& transaction);
    database::RepositoryResult<> deletePayment(const QString& paymentId,
                                               const std::optional<books::SaleInstallment>& installment,
                                               const QStringList& transactionIds);

private:
    database::RepositoryResult<std::optional<PartyPayment>> readOne(const QString& operation, const QString& where,
                                                                    const QVariantList& params) const;
    database::engine::DatabaseClient& client_;
    const core::Logger& logger_;
};

}  // namespace parties
