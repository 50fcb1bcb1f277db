/*
 * Reads and writes party payments through one joined SELECT and one row mapper, so a list, a
 * single record and a live watch yield the same shape of PartyPayment. The reads differ in the
 * WHERE text and the parameters they append, and in whether the query runs once or is watched.
 * Writes turn the models into table rows first and then queue the rows in a single batch, so a
 * payment, its money row and its installments change together. Both one-off reads and writes run
 * inside runRepositoryOperation, which gets the operation's name and a translated failure text.
 */
#include "parties/data/payment_repository.h"

#include "database/engine/watch_delivery.h"
#include "database/engine/app_database.h"
#include "database/engine/query_rows.h"
#include "database/generated/schema_tables.h"
#include "parties/data/party_balance_columns.h"
#include "parties/data/payment_texts.h"
#include "parties/data/record_with_money.h"

#include <QSet>

#include <utility>

namespace parties {

using database::RepositoryResult;
using database::ResultRow;
using database::engine::Batch;
using database::engine::WatchSubscription;

namespace {

// The tables that make a watched query run again. The set has to match the tables joined in
// selectPartyPaymentsJoined: one that is joined there but left out here would change without the
// watchers being told.
const QSet<QString> kPaymentTables{QStringLiteral("party_receive_payments"), QStringLiteral("mst_tbl_payment_mode"),
                                   QStringLiteral("parties"),                QStringLiteral("party_types"),
                                   QStringLiteral("party_balance_summary"),  QStringLiteral("sale_installment"),
                                   QStringLiteral("sales")};

// Keeps the order of the query. An empty result gives an empty vector, which the single-record
// reads turn into nullopt.
std::vector<PartyPayment> paymentsOf(const database::engine::QueryResult& result) {
    std::vector<PartyPayment> payments;
    for (const ResultRow& row : database::engine::toResultRows(result))
        payments.push_back(PaymentRepository::partyPaymentFromRow(row));
    return payments;
}

}  // namespace

PaymentRepository::PaymentRepository(database::engine::DatabaseClient& client)
    : client_(client),
      logger_(core::Logger::get(QStringLiteral("PaymentRepository"))) {}

// The inner joins drop a payment whose pay mode or party row is missing, while the left joins keep
// one without a party type, installment or sale. The sale's number gets its own alias because the
// payment has an invoice_no column too. %1 to %6 fill the column list and %7 the balance join; the
// order of the arguments to arg() must follow these numbers.
QString PaymentRepository::selectPartyPaymentsJoined() {
    return QStringLiteral(
               "SELECT %1, %2, %3, %4, %5, %6, \"sales\".\"invoice_no\" AS sale_invoice_no "
               "FROM \"party_receive_payments\" "
               "INNER JOIN \"mst_tbl_payment_mode\" ON \"mst_tbl_payment_mode\".\"id\" = "
               "\"party_receive_payments\".\"payment_mode_id\" "
               "INNER JOIN \"parties\" ON \"parties\".\"id\" = \"party_receive_payments\".\"party_id\" "
               "LEFT OUTER JOIN \"party_types\" ON \"party_types\".\"id\" = \"parties\".\"party_type_id\" "
               "%7 LEFT OUTER JOIN \"sale_installment\" ON \"sale_installment\".\"id\" = "
               "\"party_receive_payments\".\"sale_installment_id\" "
               "LEFT OUTER JOIN \"sales\" ON \"sales\".\"id\" = \"sale_installment\".\"sale_id\"")
        .arg(database::PartyPaymentTable().selectColumns(), database::PayModeTable().selectColumns(),
             database::PartyTable().selectColumns(), database::PartyTypeTable().selectColumns(),
             database::SaleInstallmentTable().selectColumns(), partyBalanceColumns(), partyBalanceJoin());
}

PartyPayment PaymentRepository::partyPaymentFromRow(const ResultRow& row) {
    // The party type comes from a left join, so it may be absent; the party and the pay mode come
    // from inner joins and are read without that check.
    std::optional<PartyType> type;
    if (const auto typeRow = database::PartyTypeTable().readTableOrNull(row))
        type = partyTypeOf(typeRow->key(), typeRow->name());
    const PartyBalanceSums balance = partyBalanceSumsOf(row);
    Party party = partyFromRow(database::PartyTable().readTable(row), type, balance.netReceivable, balance.netPayable);
    settings::PayMode payMode = settings::payModeFromRow(database::PayModeTable().readTable(row));
    std::optional<books::SaleInstallment> installment;
    if (const auto installmentRow = database::SaleInstallmentTable().readTableOrNull(row)) {
        installment = books::saleInstallmentFromData(*installmentRow);
        // The installment row has no sale number of its own here, so it is copied from the alias.
        // When the sale is missing the column is null and the installment's invoiceNo is left as
        // converted.
        const database::SqlValue* invoiceNo = row.find(QStringLiteral("sale_invoice_no"));
        if (invoiceNo && !invoiceNo->isNull()) installment->invoiceNo = invoiceNo->toText();
    }
    return partyPaymentFromData(database::PartyPaymentTable().readTable(row), std::move(party), std::move(payMode),
                                std::move(installment));
}

// Builds the conditions and their values side by side. The placeholders are positional, so each
// condition must be appended together with its value and in the same order. With start 1000, type
// received and partyId "p1", the conditions are business, invoice_date >= ?, payment_type and
// party_id, and params holds the business id, 1000, 1 and "p1".
PaymentRepository::Query PaymentRepository::partyPaymentsQuery(const QString& businessId,
                                                               const PaymentFilter& filter) {
    Query q;
    QStringList where{QStringLiteral("\"party_receive_payments\".\"business_id\" = ?")};
    q.params << businessId;
    // A condition of the filter only when its value is given.
    const auto whereGiven = [&](const QString& condition, const auto& value) {
        // Works for the optionals of different types in the filter; an unset one adds neither text
        // nor parameter, which keeps the two lists in step.
        if (!value) return;
        where << condition;
        q.params << *value;
    };
    whereGiven(QStringLiteral("\"party_receive_payments\".\"invoice_date\" >= ?"), filter.start);
    whereGiven(QStringLiteral("\"party_receive_payments\".\"invoice_date\" <= ?"), filter.end);
    where << QStringLiteral("\"party_receive_payments\".\"payment_type\" = ?");
    // Bound as the enum's index, 0 for party and 1 for received, which is how the column stores
    // it. The type has no unset state, so one query lists payments of one kind.
    q.params << static_cast<int>(filter.type);
    // Compares a column of the joined pay mode table, so this condition depends on the join in
    // selectPartyPaymentsJoined.
    whereGiven(QStringLiteral("\"mst_tbl_payment_mode\".\"content_key\" = ?"), filter.payModeKey);
    whereGiven(QStringLiteral("\"party_receive_payments\".\"party_id\" = ?"), filter.partyId);
    // Payments with the same invoice date come in no fixed order, as the date is the sole sort
    // key.
    q.sql = selectPartyPaymentsJoined() + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")) +
            QStringLiteral(" ORDER BY \"party_receive_payments\".\"invoice_date\" DESC");
    return q;
}

// The lambda given to startWatch borrows locals by reference and moves deliver away, so it has to
// run before this method returns and no more than once.
WatchSubscription PaymentRepository::watchPartyPayments(const QString& businessId, const PaymentFilter& filter,
                                                        PaymentsCallback onData, ErrorCallback onError) const {
    const Query q = partyPaymentsQuery(businessId, filter);
    auto deliver = database::deliverMapped<std::vector<PartyPayment>>(std::move(onData), onError, paymentsOf);
    return database::startWatch(
        [&] { return client_.watchTables(q.sql, q.params, kPaymentTables, std::move(deliver), onError); }, onError);
}

WatchSubscription PaymentRepository::watchPartyPaymentById(const QString& businessId, const QString& paymentId,
                                                           PaymentCallback onData, ErrorCallback onError) const {
    const QString sql = selectPartyPaymentsJoined() +
                        QStringLiteral(" WHERE \"party_receive_payments\".\"business_id\" = ? AND "
                                       "\"party_receive_payments\".\"id\" = ? LIMIT 1");
    // An empty result reaches the callback as nullopt. That happens when the payment is deleted,
    // and also when its party or pay mode row disappears, because of the inner joins.
    auto deliver = database::deliverMapped<std::optional<PartyPayment>>(
        std::move(onData), onError, [](const database::engine::QueryResult& result) -> std::optional<PartyPayment> {
            const std::vector<PartyPayment> payments = paymentsOf(result);
            if (payments.empty()) return std::nullopt;
            return payments.front();
        });
    return database::startWatch(
        [&] {
            return client_.watchTables(sql, {businessId, paymentId}, kPaymentTables, std::move(deliver), onError);
        },
        onError);
}

// Shared body of the one-off reads. The where text goes into the SQL as it stands, so values
// belong in params, in the order of the placeholders. LIMIT 1 comes without an ORDER BY, so the
// condition should single out one payment. Finding no row is a successful result holding nullopt,
// distinct from a failed read.
RepositoryResult<std::optional<PartyPayment>> PaymentRepository::readOne(const QString& operation,
                                                                         const QString& where,
                                                                         const QVariantList& params) const {
    return database::runRepositoryOperation(
        logger_, operation, uikit::tr2(texts::readPaymentsFailed), [&]() -> std::optional<PartyPayment> {
            const std::vector<PartyPayment> payments = paymentsOf(client_.select(
                selectPartyPaymentsJoined() + QStringLiteral(" WHERE ") + where + QStringLiteral(" LIMIT 1"), params));
            if (payments.empty()) return std::nullopt;
            return payments.front();
        });
}

RepositoryResult<std::optional<PartyPayment>> PaymentRepository::readPartyPaymentOnce(const QString& businessId,
                                                                                     const QString& paymentId) const {
    return readOne(QStringLiteral("readPartyPaymentOnce"),
                   QStringLiteral("\"party_receive_payments\".\"business_id\" = ? AND "
                                  "\"party_receive_payments\".\"id\" = ?"),
                   {businessId, paymentId});
}

// Despite the name, the lookup goes by the id of the installment, not of the payment. Payments
// that collect no installment have a null there and cannot match.
RepositoryResult<std::optional<PartyPayment>> PaymentRepository::readPartyPaymentById(
    const QString& businessId, const QString& installmentId) const {
    return readOne(QStringLiteral("readPartyPaymentById"),
                   QStringLiteral("\"party_receive_payments\".\"business_id\" = ? AND "
                                  "\"party_receive_payments\".\"sale_installment_id\" = ?"),
                   {businessId, installmentId});
}

RepositoryResult<> PaymentRepository::insertPayment(const PartyPayment& payment,
                                                    const std::optional<books::VoucherTransaction>& transaction) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("insert payment"), uikit::tr2(texts::createPaymentFailed), [&] {
            // The conversion to columns is evaluated before insertRecordWithMoney starts, so a
            // payment refused for an empty required field writes neither row.
            insertRecordWithMoney(client_, database::PartyPaymentTable::definition(),
                                  toPartyPaymentData(payment).toColumns(false), transaction);
        });
}

RepositoryResult<> PaymentRepository::updatePayment(const PartyPayment& payment,
                                                    const std::vector<books::SaleInstallment>& installments,
                                                    const std::optional<books::VoucherTransaction>& transaction) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("update payment"), uikit::tr2(texts::updatePaymentFailed), [&] {
            // Every model is converted before the batch opens, so a value refused by a conversion
            // stops the update before anything is queued.
            std::vector<database::SaleInstallmentTableData> installmentRows;
            for (const books::SaleInstallment& i : installments)
                installmentRows.push_back(books::saleInstallmentToTableData(i, i.saleId));
            std::optional<database::TransactionTableData> moneyRow;
            if (transaction) moneyRow = books::toTransactionData(*transaction);
            const auto paymentRow = toPartyPaymentData(payment);
            client_.batch([&](Batch& b) {
                using namespace database::engine;
                // installmentRows was filled in the order of installments, so the same index gives
                // the row and the id it is written to.
                for (std::size_t i = 0; i < installmentRows.size(); ++i)
                    batchUpdateById(b, database::SaleInstallmentTable::definition(),
                                    installmentRows[i].toColumns(false), installments[i].id);
                // Without a transaction, a money row already stored stays as it is; it is not
                // removed.
                if (moneyRow)
                    batchInsertOrReplace(b, database::TransactionTable::definition(), moneyRow->toColumns(false));
                batchUpdateById(b, database::PartyPaymentTable::definition(), paymentRow.toColumns(false), payment.id);
            });
        });
}

// The caller passes the installment as it should read after the deletion, since its row is written
// from that model, and names the money rows to remove. With an empty id list and no installment,
// the payment's row alone is deleted.
RepositoryResult<> PaymentRepository::deletePayment(const QString& paymentId,
                                                    const std::optional<books::SaleInstallment>& installment,
                                                    const QStringList& transactionIds) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("delete payment"), uikit::tr2(texts::deletePaymentFailed), [&] {
            std::optional<database::SaleInstallmentTableData> installmentRow;
            // Converted ahead of the batch, so a failing conversion leaves the payment and its
            // money rows in place.
            if (installment) installmentRow = books::saleInstallmentToTableData(*installment, installment->saleId);
            client_.batch([&](Batch& b) {
                using namespace database::engine;
                for (const QString& id : transactionIds)
                    batchDeleteById(b, database::TransactionTable::definition(), id);
                batchDeleteById(b, database::PartyPaymentTable::definition(), paymentId);
                if (installmentRow)
                    batchUpdateById(b, database::SaleInstallmentTable::definition(), installmentRow->toColumns(false),
                                    installment->id);
            });
        });
}

}  // namespace parties
