#include "parties/data/installment_repository.h"

#include "database/engine/app_database.h"
#include "database/engine/query_rows.h"
#include "database/generated/schema_tables.h"
#include "parties/data/payment_texts.h"
#include "sales/data/sale_rows.h"

namespace parties {

using database::RepositoryResult;
using database::engine::Batch;

namespace {
const QString kInstallmentById = QStringLiteral("\"id\" = ?");
}

InstallmentRepository::InstallmentRepository(database::engine::DatabaseClient& client)
    : client_(client),
      logger_(core::Logger::get(QStringLiteral("InstallmentRepository"))) {}

RepositoryResult<std::vector<sales::SaleInstallment>> InstallmentRepository::watchInstallmentsOfSale(
    const QString& saleId) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("watchInstallmentsOfSale"), uikit::tr2(texts::readInstallmentsFailed), [&] {
            const database::SaleInstallmentTable table;
            std::vector<sales::SaleInstallment> installments;
            const auto result = client_.select(
                QStringLiteral("SELECT %1 FROM \"sale_installment\" WHERE \"sale_id\" = ? ORDER BY \"due_date\" ASC")
                    .arg(table.selectColumns()),
                {saleId});
            for (const database::ResultRow& row : database::engine::toResultRows(result))
                installments.push_back(sales::saleInstallmentFromData(table.readTable(row)));
            return installments;
        });
}

RepositoryResult<> InstallmentRepository::addInstallmentPayment(
    const InstallmentChanges& changes, const PartyPayment& payment, const QString& saleId,
    const std::optional<cash::VoucherTransaction>& transaction) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("Add payment"), uikit::tr2(texts::createInstallmentFailed), [&] {
            std::vector<database::SaleInstallmentTableData> inserted, replaced;
            for (const auto& i : changes.insertedItems) inserted.push_back(sales::saleInstallmentToTableData(i, saleId));
            for (const auto& i : changes.keptItems) replaced.push_back(sales::saleInstallmentToTableData(i, saleId));
            const auto paymentRow = toPartyPaymentData(payment);
            std::optional<database::TransactionTableData> moneyRow;
            if (transaction) moneyRow = cash::toTransactionData(*transaction);
            client_.batch([&](Batch& b) {
                using namespace database::engine;
                const auto& table = database::SaleInstallmentTable::definition();
                for (const QString& id : changes.removedKeys) batchDeleteById(b, table, id);
                for (const auto& row : inserted) batchInsert(b, table, row.toColumns(false));
                for (std::size_t i = 0; i < replaced.size(); ++i)
                    batchUpdate(b, table, replaced[i].toColumns(false), kInstallmentById, {changes.keptItems[i].id});
                batchInsertOrReplace(b, database::PartyPaymentTable::definition(), paymentRow.toColumns(false));
                if (moneyRow)
                    batchInsertOrReplace(b, database::TransactionTable::definition(), moneyRow->toColumns(false));
            });
        });
}

RepositoryResult<PartyPayment> buildInstallmentReceiptPayment(const InstallmentReceiptInput& input,
                                                              const PartyRepository& parties,
                                                              const QString& paymentId, qint64 nowMs) {
    const QString partyId = input.installment.partyId.value_or(QString());
    const auto customer = parties.getPartyWithBalance(partyId);
    if (!customer.ok()) return customer.failure();
    PartyPayment p;
    p.id = paymentId;
    p.paymentType = PaymentType::received;
    p.invoiceNo = input.receiptNo;
    p.invoiceDate = input.dateMs;
    p.amount = input.amount;
    p.previousBalance = customer.value().balance();
    p.partyId = partyId;
    p.paymentModeId = input.payMode ? input.payMode->id : QString();
    p.saleInstallmentId = input.installment.id;
    p.businessId = input.businessId;
    p.createdBy = input.userId;
    p.createdAt = nowMs;
    p.payMode = input.payMode;
    return p;
}

RepositoryResult<cash::VoucherTransaction> buildInstallmentReceiptTransaction(
    const InstallmentReceiptInput& input, const cash::TransactionRepository& transactions, qint64 createdAt,
    const QString& partyId, const QString& paymentId, const QString& transactionId) {
    const auto type = transactions.requireTransactionType(cash::TransactionType::paymentReceived);
    if (!type.ok()) return type.failure();
    PartyPayment payment;
    payment.id = paymentId;
    payment.paymentType = PaymentType::received;
    payment.invoiceDate = input.dateMs;
    payment.amount = input.amount;
    payment.partyId = partyId;
    payment.paymentModeId = input.payMode ? input.payMode->id : QString();
    payment.businessId = input.businessId;
    payment.createdBy = input.userId;
    payment.createdAt = createdAt;
    return buildPaymentTransaction(payment, type.value(), transactionId, std::nullopt);
}

}  // namespace parties
