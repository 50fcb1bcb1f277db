/*
 * Reads and writes the installments of sales. The list reads build SQL that joins installment,
 * sale and party, and listRowOf turns each result row into a model with customer and invoice
 * label. A PagedQuerySpec carries a countSql for watchInstallmentListSummary and a rowsSql whose
 * pages go through installmentsOfPage. The write methods convert models to table rows first, then
 * queue their changes in a single client batch. The free builders at the end prepare the payment
 * and money row for addInstallmentPayment.
 */
#include "parties/data/installment_repository.h"

#include "database/engine/watch_delivery.h"
#include "database/engine/app_database.h"
#include "database/engine/query_rows.h"
#include "database/generated/schema_tables.h"
#include "parties/data/payment_texts.h"

namespace parties {

using database::RepositoryResult;
using database::engine::Batch;

namespace {

// A column that is absent from the row and one that is NULL both read as an empty string; a value
// of another kind throws instead of being converted.
QString textOrEmpty(const database::ResultRow& row, const QString& label) {
    const database::SqlValue* value = row.find(label);
    if (!value || value->isNull()) return QString();
    if (value->kind() != database::SqlValue::Kind::Text) throw database::RowMappingError(label);
    return value->toText();
}

std::optional<QString> optionalText(const database::ResultRow& row, const QString& label) {
    const database::SqlValue* value = row.find(label);
    if (!value || value->isNull()) return std::nullopt;
    return textOrEmpty(row, label);
}

// The table's own columns go through the generated reader and the joined ones are looked up by
// label, so the aliases in kCustomerColumns and invoiceLabel must stay equal to the names used
// here.
books::SaleInstallment listRowOf(const database::ResultRow& row) {
    try {
        books::SaleInstallment i = books::saleInstallmentFromData(database::SaleInstallmentTable().readTable(row));
        i.invoiceNo = textOrEmpty(row, QStringLiteral("invoice_label"));
        i.customerName = textOrEmpty(row, QStringLiteral("customer"));
        i.customerPhone = optionalText(row, QStringLiteral("customer_phone"));
        i.customerAddress = optionalText(row, QStringLiteral("customer_address"));
        i.partyId = optionalText(row, QStringLiteral("party_id"));
        return i;
    } catch (const std::exception&) {
        // The error lists the whole row as "label: value" pairs, so the failing row can be
        // recognised from the message.
        QStringList cells;
        const QStringList& labels = row.labels().labels();
        for (std::size_t c = 0; c < row.values().size(); ++c)
            cells << labels.value(qsizetype(c)) + QStringLiteral(": ") + row.values()[c].debugText();
        throw database::RowMappingError(QStringLiteral("Invalid json: {") + cells.join(QStringLiteral(", ")) +
                                        QStringLiteral("}"));
    }
}

// `replaced` must run parallel to `changes.keptItems`, because entry i supplies the columns and
// item i the id of the row they are written to. Both callers build it in a loop over keptItems,
// which keeps that order.
void writeChanges(Batch& b, const InstallmentChanges& changes,
                  const std::vector<database::SaleInstallmentTableData>& inserted,
                  const std::vector<database::SaleInstallmentTableData>& replaced) {
    using namespace database::engine;
    const auto& table = database::SaleInstallmentTable::definition();
    for (const QString& id : changes.removedKeys) batchDeleteById(b, table, id);
    for (const auto& row : inserted) batchInsert(b, table, row.toColumns(false));
    for (std::size_t i = 0; i < replaced.size(); ++i)
        batchUpdateById(b, table, replaced[i].toColumns(false), changes.keptItems[i].id);
}
}  // namespace

InstallmentRepository::InstallmentRepository(database::engine::DatabaseClient& client)
    : client_(client),
      logger_(core::Logger::get(QStringLiteral("InstallmentRepository"))) {}

// Reads sale_installment alone, so the invoice label and customer fields that listRowOf fills are
// not set here. A sale without installments gives an empty vector, not a failure.
RepositoryResult<std::vector<books::SaleInstallment>> InstallmentRepository::watchInstallmentsOfSale(
    const QString& saleId) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("watchInstallmentsOfSale"), uikit::tr2(texts::readInstallmentsFailed), [&] {
            const database::SaleInstallmentTable table;
            std::vector<books::SaleInstallment> installments;
            const auto result = client_.select(
                QStringLiteral("SELECT %1 FROM \"sale_installment\" WHERE \"sale_id\" = ? ORDER BY \"due_date\" ASC")
                    .arg(table.selectColumns()),
                {saleId});
            for (const database::ResultRow& row : database::engine::toResultRows(result))
                installments.push_back(books::saleInstallmentFromData(table.readTable(row)));
            return installments;
        });
}

RepositoryResult<> InstallmentRepository::addInstallmentPayment(
    const InstallmentChanges& changes, const PartyPayment& payment, const QString& saleId,
    const std::optional<books::VoucherTransaction>& transaction) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("Add payment"), uikit::tr2(texts::createInstallmentFailed), [&] {
            // Conversions run before the batch is opened, so a model that cannot be converted
            // stops the operation before a write is queued.
            std::vector<database::SaleInstallmentTableData> inserted, replaced;
            for (const auto& i : changes.insertedItems)
                inserted.push_back(books::saleInstallmentToTableData(i, saleId));
            for (const auto& i : changes.keptItems) replaced.push_back(books::saleInstallmentToTableData(i, saleId));
            const auto paymentRow = toPartyPaymentData(payment);
            std::optional<database::TransactionTableData> moneyRow;
            if (transaction) moneyRow = books::toTransactionData(*transaction);
            client_.batch([&](Batch& b) {
                using namespace database::engine;
                writeChanges(b, changes, inserted, replaced);
                batchInsertOrReplace(b, database::PartyPaymentTable::definition(), paymentRow.toColumns(false));
                if (moneyRow)
                    batchInsertOrReplace(b, database::TransactionTable::definition(), moneyRow->toColumns(false));
            });
        });
}

namespace {

// Name "A" with company "B" reads "A/B", with a NULL or empty company just "A". The NULL test
// matters because || with a NULL operand yields NULL and would lose the name.
const QString kCustomerColumns = QStringLiteral(
    "CASE WHEN \"parties\".\"company_name\" IS NULL OR \"parties\".\"company_name\" = '' THEN "
    "\"parties\".\"name\" ELSE \"parties\".\"name\" || '/' || \"parties\".\"company_name\" END AS customer, "
    "\"parties\".\"phone\" AS customer_phone, \"parties\".\"address\" AS customer_address, "
    "\"parties\".\"id\" AS party_id");
// Both period ends are inclusive, and the inner joins drop an installment whose sale or customer
// is absent, so a count over these rows must keep the joins too. Numbered parameters let one bound
// value serve several places in a statement.
const QString kPeriodRows = QStringLiteral(
    " FROM \"sale_installment\" "
    "INNER JOIN \"sales\" ON \"sale_installment\".\"sale_id\" = \"sales\".\"id\" "
    "INNER JOIN \"parties\" ON \"sales\".\"customer_id\" = \"parties\".\"id\" "
    "WHERE \"sale_installment\".\"due_date\" >= ?1 AND \"sale_installment\".\"due_date\" <= ?2 "
    "AND \"sale_installment\".\"business_id\" = ?3");

// "invoice (c/n)" around `collected`, the count of the invoice's collected rows in the period.
QString invoiceLabel(const QString& invoiceNo, const QString& collected, const QString& number) {
    // The arguments are SQL expressions, not values. With invoice INV-7, two rows collected in the
    // period and installment number 3, the label is "INV-7 (2/3)": the 3 is the row's own number,
    // not the invoice's total. A NULL part makes the label NULL, which listRowOf reads as empty.
    return invoiceNo + QStringLiteral(" || ' (' || ") + collected + QStringLiteral(" || '/' || ") + number +
           QStringLiteral(" || ')' AS invoice_label");
}

// A missing flag reads uncollected, as the model reads it.
QString statusWhere(const QString& isCollected, InstallmentListStatusFilter status) {
    // In SQLite NOT binds looser than !=, so the due form negates the whole comparison: a flag of
    // 0 or NULL gives NOT (0 != 0), which is true. The "1" for the remaining status holds for
    // every row, so callers can join it with AND.
    const QString collected = QStringLiteral("COALESCE(") + isCollected + QStringLiteral(", 0) != 0");
    if (status == InstallmentListStatusFilter::due) return QStringLiteral("NOT ") + collected;
    if (status == InstallmentListStatusFilter::paid) return collected;
    return QStringLiteral("1");
}

}  // namespace

QString InstallmentRepository::installmentListQuery() {
    // The window function counts within the joined rows of the period, so an invoice's
    // installments outside it add nothing to the count. It leaves every row in place, where GROUP
    // BY would fold an invoice's rows into one.
    return QStringLiteral("SELECT %1, ").arg(database::SaleInstallmentTable().selectColumns()) +
           invoiceLabel(QStringLiteral("\"sales\".\"invoice_no\""),
                        QStringLiteral("SUM(CASE WHEN \"sale_installment\".\"is_collected\" THEN 1 ELSE 0 END) "
                                       "OVER (PARTITION BY \"sales\".\"invoice_no\")"),
                        QStringLiteral("\"sale_installment\".\"installment_number\"")) +
           QStringLiteral(", ") + kCustomerColumns + kPeriodRows;
}

database::engine::PagedQuerySpec InstallmentRepository::installmentListPeriodQuery(const QString& businessId,
                                                                                   qint64 startMs, qint64 endMs,
                                                                                   InstallmentListStatusFilter status,
                                                                                   const QString& search) {
    // The label counts the collected rows of the whole window, whatever the search and filter.
    const QString window = QStringLiteral("(") + installmentListQuery() + QStringLiteral(") AS \"l\"");
    QStringList kept;
    // The order matches ?1 to ?3 in kPeriodRows; the search text becomes ?4 and is bound only when
    // the SQL mentions it.
    QVariantList params{startMs, endMs, businessId};
    if (!search.isEmpty()) {
        kept << QStringLiteral(
            "(lower_contains(\"l\".\"customer\", ?4) OR instr(\"l\".\"sale_installment.phone\", ?4) > 0 OR "
            "instr(\"l\".\"invoice_label\", ?4) > 0)");
        params << search;
    }
    if (status != InstallmentListStatusFilter::all)
        kept << statusWhere(QStringLiteral("\"l\".\"sale_installment.is_collected\""), status);
    const QString where = kept.isEmpty() ? QStringLiteral("1") : kept.join(QStringLiteral(" AND "));
    database::engine::PagedQuerySpec spec;
    // The condition sits in FILTER, not in WHERE, so it narrows the count but not the total. With
    // amounts 100 paid, 200 and 300 due and the due filter, the result is 2 and 600. TOTAL gives
    // 0.0 rather than NULL for an empty period.
    spec.countSql =
        QStringLiteral("SELECT COUNT(*) FILTER (WHERE %1), TOTAL(\"l\".\"sale_installment.amount\") FROM %2")
            .arg(where, window);
    // The id breaks ties between equal due dates; without it rows could change places between two
    // page reads and show up twice or be skipped.
    spec.rowsSql = QStringLiteral(
                       "SELECT * FROM %1 WHERE %2 ORDER BY \"l\".\"sale_installment.due_date\", "
                       "\"l\".\"sale_installment.id\"")
                       .arg(window, where);
    spec.params = params;
    return spec;
}

database::engine::PagedQuerySpec InstallmentRepository::installmentListPageQuery(const QString& businessId,
                                                                                 qint64 startMs, qint64 endMs,
                                                                                 InstallmentListStatusFilter status,
                                                                                 const QString& search) {
    // A search can match the label, so every row of the period needs its label before the filter
    // runs and the page cannot be placed first.
    if (!search.isEmpty()) return installmentListPeriodQuery(businessId, startMs, endMs, status, search);
    // Unsearched, the label is needed on the shown rows only: the page is placed first, then each
    // of its rows counts its invoice's collected rows in the period (by the sales' invoice index,
    // then each sale's installments, never the period's walk again: "+" keeps the due dates'
    // index out; a sale's installments are its business's). The count reads no label.
    const QString where = statusWhere(QStringLiteral("\"sale_installment\".\"is_collected\""), status);
    // Invoice number and business are selected so that the count subquery can refer to them
    // through l. The status filter must apply before LIMIT, or a page would come out short. ?4 and
    // ?5 are not in params below: whoever runs the query supplies them.
    const QString page =
        QStringLiteral("SELECT %1, \"sales\".\"invoice_no\" AS \"sales.invoice_no\", "
                       "\"sales\".\"business_id\" AS \"sales.business_id\", ")
            .arg(database::SaleInstallmentTable().selectColumns()) +
        kCustomerColumns + kPeriodRows + QStringLiteral(" AND ") + where +
        QStringLiteral(" ORDER BY \"sale_installment\".\"due_date\", \"sale_installment\".\"id\" LIMIT ?4 OFFSET ?5");
    // Repeats the join to parties and the period and business bounds of kPeriodRows, so a
    // collected row that the list itself would leave out is not counted.
    const QString collected = QStringLiteral(
        "(SELECT COUNT(*) FROM \"sales\" AS \"s\" "
        "INNER JOIN \"sale_installment\" AS \"i\" ON \"i\".\"sale_id\" = \"s\".\"id\" "
        "INNER JOIN \"parties\" AS \"p\" ON \"s\".\"customer_id\" = \"p\".\"id\" "
        "WHERE \"s\".\"business_id\" = \"l\".\"sales.business_id\" AND \"s\".\"invoice_no\" = \"l\".\"sales.invoice_no\" "
        "AND +\"i\".\"due_date\" >= ?1 AND +\"i\".\"due_date\" <= ?2 AND +\"i\".\"business_id\" = ?3 "
        "AND \"i\".\"is_collected\")");
    database::engine::PagedQuerySpec spec;
    // Same two columns as the period query's count, in the same order, because
    // watchInstallmentListSummary reads them by position.
    spec.countSql = QStringLiteral("SELECT COUNT(*) FILTER (WHERE %1), TOTAL(\"sale_installment\".\"amount\")")
                        .arg(where) +
                    kPeriodRows;
    // The inner order decides which rows form the page, but SQL does not promise that a subquery's
    // order survives into the outer result, so it is repeated here.
    spec.rowsSql = QStringLiteral("SELECT \"l\".*, ") +
                   invoiceLabel(QStringLiteral("\"l\".\"sales.invoice_no\""), collected,
                                QStringLiteral("\"l\".\"sale_installment.installment_number\"")) +
                   QStringLiteral(" FROM (") + page +
                   QStringLiteral(") AS \"l\" ORDER BY \"l\".\"sale_installment.due_date\", \"l\".\"sale_installment.id\"");
    spec.params = {startMs, endMs, businessId};
    spec.rowsPlacePage = true;
    return spec;
}

std::vector<books::SaleInstallment> InstallmentRepository::installmentsOfPage(
    const database::engine::QueryResult& page) {
    return database::engine::readRows<std::vector>(page, &listRowOf);
}

database::engine::WatchSubscription InstallmentRepository::watchInstallmentListSummary(
    const database::engine::PagedQuerySpec& query, std::function<void(const InstallmentListSummary&)> onData,
    ErrorCallback onError) const {
    auto summaryOf = [](const database::engine::QueryResult& result) {
        InstallmentListSummary summary;
        if (!result.rows.empty()) {
            summary.count = result.rows.front().value(0).toInt();
            summary.periodTotal = result.rows.front().value(1).toDouble();
        }
        return summary;
    };
    // All three joined tables are watched: editing a customer's name touches no installment, yet
    // can change how many rows a search matches.
    const QSet<QString> tables{QStringLiteral("sale_installment"), QStringLiteral("sales"), QStringLiteral("parties")};
    return database::startWatch(
        [&] {
            return client_.watchMapped<InstallmentListSummary>(query.countSql, query.params, tables, summaryOf,
                                                               std::move(onData), onError);
        },
        onError);
}

database::engine::WatchSubscription InstallmentRepository::watchInstallmentList(const QString& businessId,
                                                                                qint64 startMs, qint64 endMs,
                                                                                ListCallback onData,
                                                                                ErrorCallback onError) const {
    auto deliver = database::deliverEachRow<std::vector<books::SaleInstallment>>(std::move(onData), onError, listRowOf);
    const QSet<QString> tables{QStringLiteral("sale_installment"), QStringLiteral("sales"), QStringLiteral("parties")};
    return database::startWatch(
        [&] {
            return client_.watchTables(installmentListQuery(), {startMs, endMs, businessId}, tables,
                                       std::move(deliver), onError);
        },
        onError);
}

RepositoryResult<> InstallmentRepository::updateInstallment(const InstallmentChanges& changes, const QString& saleId) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("update Installment"), uikit::tr2(texts::updateInstallmentFailed), [&] {
            std::vector<database::SaleInstallmentTableData> inserted, replaced;
            for (const auto& i : changes.insertedItems)
                inserted.push_back(books::saleInstallmentToTableData(i, saleId));
            for (const auto& i : changes.keptItems) replaced.push_back(books::saleInstallmentToTableData(i, saleId));
            client_.batch([&](Batch& b) { writeChanges(b, changes, inserted, replaced); });
        });
}

RepositoryResult<> InstallmentRepository::unpayInstallment(const books::SaleInstallment& installment,
                                                           const PartyPayment& payment, const QString& saleId) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("Unpaid Installment"), uikit::tr2(texts::updateInstallmentFailed), [&] {
            const auto row = books::saleInstallmentToTableData(installment, saleId);
            // Taken through the non-empty check before the batch, because both deletes below pick
            // their rows by this id.
            const QString paymentId = uikit::requireNonEmptyFields({payment.id}, payment.id);
            client_.batch([&](Batch& b) {
                using namespace database::engine;
                batchUpdateById(b, database::SaleInstallmentTable::definition(), row.toColumns(false), installment.id);
                // Money rows are found by their reference to the payment rather than by their own
                // id, so the caller needs no transaction id.
                b.deleteWhere(QStringLiteral("transaction"), QStringLiteral("\"reference_no\" = ?"), {paymentId});
                batchDeleteById(b, database::PartyPaymentTable::definition(), paymentId);
            });
        });
}

namespace {

// What the receipt and its money row share: the received money of the input, by its business and user.
PartyPayment receivedPaymentOf(const InstallmentReceiptInput& input, const QString& partyId, const QString& paymentId,
                               qint64 createdAt) {
    // Receipt and money row both start from this function, so amount, date and pay mode cannot
    // differ between them when built from the same input.
    PartyPayment p;
    p.id = paymentId;
    p.paymentType = PaymentType::received;
    p.invoiceDate = input.dateMs;
    p.amount = input.amount;
    p.partyId = partyId;
    p.paymentModeId = input.payMode ? input.payMode->id : QString();
    p.businessId = input.businessId;
    p.stamp.createdBy = input.userId;
    p.stamp.createdAt = createdAt;
    return p;
}

}  // namespace

RepositoryResult<PartyPayment> buildInstallmentReceiptPayment(const InstallmentReceiptInput& input,
                                                              const PartyRepository& parties,
                                                              const QString& paymentId, qint64 nowMs) {
    // An installment without a party id looks up the empty id; a failed lookup is returned as it
    // is and no payment is built.
    const QString partyId = input.installment.partyId.value_or(QString());
    const auto customer = parties.getPartyWithBalance(partyId);
    if (!customer.ok()) return customer.failure();
    PartyPayment p = receivedPaymentOf(input, partyId, paymentId, nowMs);
    p.invoiceNo = input.receiptNo;
    // The receipt is not stored yet, so the balance does not include it: 500 due less 120 advance
    // gives 380, whatever amount is being received.
    p.previousBalance = customer.value().balance();
    p.saleInstallmentId = input.installment.id;
    p.payMode = input.payMode;
    return p;
}

RepositoryResult<books::VoucherTransaction> buildInstallmentReceiptTransaction(
    const InstallmentReceiptInput& input, const books::TransactionRepository& transactions, qint64 createdAt,
    const QString& partyId, const QString& paymentId, const QString& transactionId) {
    const auto type = transactions.requireTransactionType(books::TransactionType::paymentReceived);
    if (!type.ok()) return type.failure();
    // The shared payment goes in without receipt number, previous balance or installment id. The
    // party id, payment id and creation time must be those the receipt was built with, or the two
    // rows would disagree.
    return buildPaymentTransaction(receivedPaymentOf(input, partyId, paymentId, createdAt), type.value(), transactionId,
                                   std::nullopt);
}

}  // namespace parties
