/*
 * Reads, watches and writes pay modes, and works out in SQL the balances and ledgers that follow
 * from their vouchers. One balance expression, written against an outer row named pm, serves both
 * the single balance and the list with balances; the ledger is a separate statement with a running
 * total over a period. One-time reads and writes run through runRepositoryOperation, watches
 * through startWatch. Writes put the pay mode and its transactions into one batch, and a delete
 * goes ahead only after payModeInUse has answered no.
 */
#include "settings/data/pay_mode_repository.h"

#include "database/engine/query_rows.h"
#include "core/foundation/app_log.h"
#include "core/foundation/errors.h"
#include "database/engine/app_database.h"
#include "database/engine/watch_delivery.h"
#include "database/schema/integrity.h"

#include <QSet>

namespace settings {

using database::engine::Batch;
using database::engine::QueryResult;
using database::engine::WatchSubscription;

namespace {

// Sum of `column` over `from` (joined and filtered by the caller), 0 when nothing matches.
QString sumOf(const QString& column, const QString& from) {
    // SUM over no rows is NULL, and one NULL term would make the whole chain of additions in
    // balanceOfPayModeRow NULL, hence the COALESCE.
    return QStringLiteral("COALESCE((SELECT SUM(%1) FROM %2), 0)").arg(column, from);
}

// A voucher table limited to the pay mode of the outer row "pm".
QString voucherOf(const QString& table) { return QStringLiteral("%1 v WHERE v.payment_mode_id = pm.id").arg(table); }

// The direction comes from the type of the payment's transaction: 1 selects money received, 0
// money paid out. The join gives one row per matching transaction, so the sum relies on each
// payment having exactly one; a payment without a transaction or party is not counted.
QString partyPaymentsOf(int isCredit) {
    return QStringLiteral(
               "party_receive_payments v INNER JOIN \"transaction\" t ON t.reference_no = v.id "
               "INNER JOIN transaction_type tt ON tt.id = t.transaction_type_id "
               "INNER JOIN parties pa ON pa.id = v.party_id "
               "WHERE v.payment_mode_id = pm.id AND tt.is_credit = %1")
        .arg(isCredit);
}

// The balance of the pay mode row "pm": each voucher kind summed over its pay-mode index.
QString balanceOfPayModeRow() {
    // Sales and purchase returns count with total_paid, not their full total, because the unpaid
    // part has moved no money.
    const QString plus =
        QStringList{
            sumOf(QStringLiteral("v.total_paid"), voucherOf(QStringLiteral("sales"))),
            sumOf(QStringLiteral("v.total_paid"), voucherOf(QStringLiteral("purchase_returns"))),
            sumOf(QStringLiteral("v.amount"), voucherOf(QStringLiteral("others_income"))),
            sumOf(QStringLiteral("v.amount"), partyPaymentsOf(1)),
            sumOf(QStringLiteral("v.amount"), voucherOf(QStringLiteral("transaction_cash_in"))),
            sumOf(QStringLiteral("c.amount"), QStringLiteral("contra c WHERE c.to_payment_mode_id = pm.id")),
            QStringLiteral("COALESCE(pm.opening_balance, 0)"),
        }
            .join(QStringLiteral(" + "));
    // A transfer is a single contra row that counts for two pay modes: 50 moved from bank to cash
    // lowers the bank here through from_payment_mode_id and raises cash in the list above through
    // to_payment_mode_id.
    const QString minus =
        QStringList{
            sumOf(QStringLiteral("v.total_paid"), voucherOf(QStringLiteral("sale_returns"))),
            sumOf(QStringLiteral("v.total_paid"), voucherOf(QStringLiteral("purchases"))),
            sumOf(QStringLiteral("v.amount"), voucherOf(QStringLiteral("expenses"))),
            sumOf(QStringLiteral("v.amount"), partyPaymentsOf(0)),
            sumOf(QStringLiteral("v.amount"), voucherOf(QStringLiteral("transaction_cash_out"))),
            sumOf(QStringLiteral("c.amount"), QStringLiteral("contra c WHERE c.from_payment_mode_id = pm.id")),
        }
            .join(QStringLiteral(" + "));
    // The brackets make the whole second sum be subtracted, not just its first term. An opening
    // balance of 100, 500 paid on sales and 200 of expenses give (500 + 100) - (200) = 400.
    return QStringLiteral("(%1) - (%2)").arg(plus, minus);
}

double balanceOf(const QVariant& value) { return value.isNull() ? 0.0 : value.toDouble(); }

// Gives one pay mode per result row, in the result's order; watchPayModes relies on this to match
// balances by index. The balance itself is left unset.
std::vector<PayMode> payModesOf(const QueryResult& result) {
    std::vector<PayMode> list;
    list.reserve(result.rows.size());
    for (const database::ResultRow& row : database::engine::toResultRows(result))
        list.push_back(payModeFromRow(database::PayModeTableData::fromRow(row)));
    return list;
}

// Has no balance column, which spares plain reads the sums over the voucher tables.
const QString kSelectPayModes = QStringLiteral("SELECT * FROM mst_tbl_payment_mode ORDER BY name ASC");
const QString kPayModeTable = QStringLiteral("mst_tbl_payment_mode");

}  // namespace

// An unknown id yields no row at all, which payModeBalance has to handle.
QString payModeBalanceSql() {
    return QStringLiteral("SELECT %1 AS balance FROM mst_tbl_payment_mode pm WHERE pm.id = ?1")
        .arg(balanceOfPayModeRow());
}

// The balance needs the name kBalanceColumn, by which watchPayModes finds it behind the columns of
// pm.*. Its sums refer to pm and so are worked out for each pay mode.
QString payModeListSql() {
    return QStringLiteral("SELECT pm.*, %1 AS %2 FROM mst_tbl_payment_mode pm ORDER BY pm.name ASC")
        .arg(balanceOfPayModeRow(), kBalanceColumn);
}

// With `byBusiness`, only the rows of the business bound as ?4.
QString payModeLedgerSql(bool byBusiness) {
    // The business filters are appended to existing conditions, so they start with AND. Without a
    // business they are empty and ?4 does not occur, so only three values may be bound. A leading
    // + leaves a value unchanged and only keeps SQLite from using an index for it.
    const QString vb = byBusiness ? QStringLiteral(" AND v.business_id = ?4") : QString();
    // "+": in the period the date index leads (the business's would read every voucher of the
    // business), and the pay mode's opening row is found by its id, not among the business's rows.
    const QString periodVb = byBusiness ? QStringLiteral(" AND +v.business_id = ?4") : QString();
    // Transfers need no transaction type: whether the pay mode is the from or the to side of the
    // contra row decides between out and in.
    const QString cb = byBusiness ? QStringLiteral(" AND c.business_id = ?4") : QString();
    const QString tb = byBusiness ? QStringLiteral(" AND +t.business_id = ?4") : QString();
    // The paid value goes in or out as the voucher's transaction type says.
    const QString inOut = QStringLiteral(
        "CASE WHEN tt.is_credit = 1 THEN COALESCE(%1, 0) ELSE 0 END, "
        "CASE WHEN tt.is_credit = 1 THEN 0 ELSE COALESCE(%1, 0) END");
    // inOut reads tt.is_credit, so both queries of `kind` need these joins. They are the same in
    // both, so that a voucher listed in one period is also part of the opening balance of a later
    // one.
    const QString typed = QStringLiteral(
        "INNER JOIN \"transaction\" t ON t.reference_no = v.id "
        "INNER JOIN transaction_type tt ON tt.id = t.transaction_type_id ");
    // Each call of `kind` adds one SELECT to both lists. The period SELECT must keep the column
    // order of `movements`: id, date, party, label, amount, in, out, kind, which is why %5 stands
    // before %4. The first arg call fills nine markers and the second the remaining %10.
    // inOut.arg(paid) puts the paid value into both of its CASE branches.
    QStringList period, earlier;
    // `voucherKind`: the voucher's transaction type content key, which names the opener of its details.
    auto kind = [&](const QString& table, const QString& date, const QString& joins, const QString& label,
                    const QString& party, const QString& amount, const QString& paid, const QString& voucherKind) {
        // The period's rows by the date index ("+" keeps the pay-mode index out: a month of all pay
        // modes is fewer rows than the pay mode's whole history) ...
        period << QStringLiteral(
                      "SELECT v.id, v.%2, %5, %4, %6, %7, %10 FROM %1 v %8%3 "
                      "WHERE +v.payment_mode_id = ?1 AND v.%2 >= ?2 AND v.%2 <= ?3%9")
                      .arg(table, date, joins, label, party, amount, inOut.arg(paid), typed, periodVb)
                      .arg(voucherKind);
        // ... and only the amounts of everything before it, by the pay-mode index.
        earlier << QStringLiteral("SELECT %4 FROM %1 v %5%3 WHERE v.payment_mode_id = ?1 AND v.%2 < ?2%6")
                       .arg(table, date, joins, inOut.arg(paid), typed, vb);
    };
    // The party must also belong to the voucher's business; a voucher that fails this is left out
    // of the period and the opening balance alike.
    auto partyJoin = [](const QString& column) {
        return QStringLiteral("INNER JOIN parties pa ON pa.id = v.%1 AND pa.business_id = v.business_id").arg(column);
    };
    // The amount is the full invoice, while in and out carry only what was paid: a sale of 1000
    // with 300 paid shows the amount 1000 but, under a credit type, moves the balance by 300.
    kind("sales", "invoice_date", partyJoin("customer_id"), "'Sales'", "pa.name", "v.total_invoice_amount",
         "v.total_paid", "'sale'");
    kind("sale_returns", "return_date", partyJoin("customer_id"), "'Sales Return'", "pa.name", "v.total_amount",
         "v.total_paid", "'sale_return'");
    kind("purchases", "bill_date", partyJoin("supplier_id"), "'Purchase'", "pa.name", "v.total_bill", "v.total_paid",
         "'purchase'");
    kind("purchase_returns", "return_date", partyJoin("supplier_id"), "'Purchase Return'", "pa.name", "v.total_amount",
         "v.total_paid", "'purchase_return'");
    // The label takes in the type's name, as in "Expense (Rent)". There is no party, and its name
    // is '' rather than NULL because payModeLedgerEntryFromRow insists on text.
    kind("expenses", "date", "INNER JOIN expense_types et ON et.id = v.expense_type_id",
         "'Expense (' || et.name || ')'", "''", "v.amount", "v.amount", "'expense'");
    kind("others_income", "date", "INNER JOIN others_income_types ot ON ot.id = v.others_income_type_id",
         "'Other Income (' || ot.name || ')'", "''", "v.amount", "v.amount", "'other_income'");
    // The label and the voucher kind follow payment_type; in and out follow the transaction type,
    // as for the other vouchers.
    kind("party_receive_payments", "invoice_date", partyJoin("party_id"),
         "CASE WHEN v.payment_type = 1 THEN 'Party Due Receive' ELSE 'Party Payment' END", "pa.name", "v.amount",
         "v.amount", "CASE WHEN v.payment_type = 1 THEN 'payment_received' ELSE 'party_payment' END");
    kind("transaction_cash_in", "date", "", "'Cash In'", "''", "v.amount", "v.amount", "'cash_in'");
    kind("transaction_cash_out", "date", "", "'Cash Out'", "''", "v.amount", "v.amount", "'cash_out'");
    // `before` sums all earlier money into one opening row, present even with nothing earlier
    // because an aggregate without GROUP BY yields a row. The pay mode's own opening balance
    // enters there through the transaction that refers to it. sort_order 0 puts this row first, so
    // the running total starts from it: 500 in and 200 out earlier open at 300, and a sale paid
    // with 100 then gives 400. The id in the ordering separates rows of equal date, which would
    // otherwise share one balance.
    return QStringLiteral(
               "WITH movements(id, date, party_name, \"transaction\", amount, \"in\", \"out\", kind) AS (%1), "
               "transfers(id, date, party_name, \"transaction\", amount, \"in\", \"out\", kind) AS ("
               "SELECT c.id, c.date, '', ' From ' || f.name || ' To ' || tp.name, c.amount, 0, c.amount, '' "
               "FROM contra c INNER JOIN mst_tbl_payment_mode f ON f.id = c.from_payment_mode_id "
               "INNER JOIN mst_tbl_payment_mode tp ON tp.id = c.to_payment_mode_id WHERE c.from_payment_mode_id = ?1%4 "
               "UNION ALL "
               "SELECT c.id, c.date, '', ' From ' || f.name || ' To ' || tp.name, c.amount, c.amount, 0, '' "
               "FROM contra c INNER JOIN mst_tbl_payment_mode f ON f.id = c.from_payment_mode_id "
               "INNER JOIN mst_tbl_payment_mode tp ON tp.id = c.to_payment_mode_id WHERE c.to_payment_mode_id = ?1%4), "
               "before(i, o) AS (%3 "
               "UNION ALL SELECT 0, c.amount FROM contra c WHERE c.from_payment_mode_id = ?1 AND c.date < ?2%4 "
               "UNION ALL SELECT c.amount, 0 FROM contra c WHERE c.to_payment_mode_id = ?1 AND c.date < ?2%4 "
               "UNION ALL SELECT CASE WHEN tt.is_credit = 1 THEN COALESCE(pm.opening_balance, 0) ELSE 0 END, "
               "CASE WHEN tt.is_credit = 1 THEN 0 ELSE COALESCE(pm.opening_balance, 0) END "
               "FROM mst_tbl_payment_mode pm INNER JOIN \"transaction\" t ON t.reference_no = pm.id "
               "INNER JOIN transaction_type tt ON tt.id = t.transaction_type_id WHERE pm.id = ?1%5), "
               "ledger AS ("
               "SELECT '%2' AS id, 0 AS date, '' AS party_name, 'Opening Balance' AS \"transaction\", "
               "COALESCE(SUM(i), 0) - COALESCE(SUM(o), 0) AS amount, COALESCE(SUM(i), 0) AS \"in\", "
               "COALESCE(SUM(o), 0) AS \"out\", 0 AS sort_order, '' AS kind FROM before "
               "UNION ALL SELECT id, date, party_name, \"transaction\", amount, \"in\", \"out\", 1, kind FROM movements "
               "UNION ALL SELECT id, date, party_name, \"transaction\", amount, \"in\", \"out\", 1, kind FROM transfers "
               "WHERE date >= ?2 AND date <= ?3) "
               "SELECT id, date, party_name, \"transaction\", amount, \"in\", \"out\", sort_order, kind, "
               "SUM(\"in\" - \"out\") OVER (ORDER BY sort_order, date, id) AS balance "
               "FROM ledger ORDER BY sort_order ASC, date ASC, id ASC")
        .arg(period.join(QStringLiteral(" UNION ALL ")), kLedgerOpeningRowId,
             earlier.join(QStringLiteral(" UNION ALL ")), cb, tb);
}

// The same pay mode id is bound to all three markers. A transfer counts on either side, provided a
// transaction refers to it; other transactions count through their own payment_mode_id. The CASE
// returns a row with 1 or 0 in either event.
QString payModeInUseSql() {
    return QStringLiteral(
        "SELECT CASE WHEN EXISTS (SELECT 1 FROM \"transaction\" t INNER JOIN contra c "
        "ON c.id = t.reference_no WHERE c.from_payment_mode_id = ? OR c.to_payment_mode_id = ?) "
        "OR EXISTS (SELECT 1 FROM \"transaction\" t WHERE t.payment_mode_id = ?) "
        "THEN 1 ELSE 0 END AS result");
}

PayModeRepository::PayModeRepository(database::engine::DatabaseClient& client)
    : client_(client),
      logger_(core::Logger::get(QStringLiteral("PayModeRepository"))) {}

WatchSubscription PayModeRepository::watchPayModes(PayModesCallback onList, ErrorCallback onError) const {
    // Keeps its own copy of onError, because an error can arrive after this method has returned.
    // An empty callback is skipped.
    auto fail = [onError](const QString& error) {
        if (onError) onError(error);
    };
    // A database that cannot be opened fails at once; that goes to onError as well.
    return database::startWatch(
        [&] {
            // Balances come with the list in one statement, re-run only when the pay modes change.
            client_.ensureOpen();
            return client_.watchTables(
                payModeListSql(), {}, {kPayModeTable},
                database::deliverMapped(std::move(onList), fail,
                                        [](const QueryResult& result) {
                                            // payModesOf drops the balance, so it is taken from
                                            // the raw rows, which have the same length and order
                                            // as the list.
                                            std::vector<PayMode> list = payModesOf(result);
                                            // This is -1 if the column is missing; value() then
                                            // returns an invalid QVariant and the balance becomes
                                            // 0.0, where at() would be out of range.
                                            const int balance = int(result.columns.indexOf(kBalanceColumn));
                                            for (size_t i = 0; i < list.size(); ++i)
                                                list[i] = payModeCopyWith(
                                                    list[i], {.balance = balanceOf(result.rows[i].value(balance))});
                                            return list;
                                        }),
                fail);
        },
        fail);
}

// The pay modes come with `balance` unset; payModeBalance or watchPayModes supply it.
database::RepositoryResult<std::vector<PayMode>> PayModeRepository::readPayModes() const {
    return database::runRepositoryOperation(logger_, QStringLiteral("read PayModes"), uikit::tr2(kReadPayModesFailed),
                                            [&] { return payModesOf(client_.select(kSelectPayModes)); });
}

// Summed afresh from the vouchers on each call. An unknown id gives 0.0, not a failure, so the
// result does not tell whether the pay mode exists.
database::RepositoryResult<double> PayModeRepository::payModeBalance(const QString& payModeId) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("payModeBalance"), uikit::tr2(kReadPayModesFailed), [&] {
            const auto row = client_.getFirstOrNull(payModeBalanceSql(), {payModeId});
            return row && !row->isEmpty() ? balanceOf(row->at(0)) : 0.0;
        });
}

// `start` and `end` are both inclusive and must be in the unit of the stored voucher dates;
// whatever lies before `start` is folded into the opening row. An empty businessId means all
// businesses. It selects both the statement without ?4 and the shorter list of values, and these
// two choices have to agree.
WatchSubscription PayModeRepository::watchPayModeLedger(const QString& payModeId, qint64 start, qint64 end,
                                                        LedgerCallback onList, ErrorCallback onError,
                                                        const QString& businessId) const {
    core::appLog(QStringLiteral("payModeId==> %1, start==> %2, end==> %3").arg(payModeId).arg(start).arg(end));
    auto fail = [onError](const QString& error) {
        if (onError) onError(error);
    };
    return database::startWatch(
        [&] {
            // Watched without tables: one list per call. A year holds tens of thousands of rows:
            // they are mapped on the worker, not the window's thread.
            return client_.watchMapped<std::vector<PayModeLedgerEntry>>(
                payModeLedgerSql(!businessId.isEmpty()),
                businessId.isEmpty() ? QVariantList{payModeId, start, end}
                                     : QVariantList{payModeId, start, end, businessId},
                {},
                [](const QueryResult& result) {
                    std::vector<PayModeLedgerEntry> entries;
                    entries.reserve(result.rows.size());
                    // A row of the wrong shape throws LedgerFormatError out of the mapping, so a
                    // shortened list is never returned. The order is kept, as each balance builds
                    // on the row before it.
                    for (const QVariantList& row : result.rows)
                        entries.push_back(payModeLedgerEntryFromRow(result.columns, row));
                    return entries;
                },
                std::move(onList), fail);
        },
        fail);
}

// payModeToRow throws for an empty id, name or creator before the transaction is added to the
// batch. The opening transaction belongs in the same batch because the ledger finds an opening
// balance only through a transaction whose reference_no is the pay mode's id.
database::RepositoryResult<> PayModeRepository::insertPayMode(
    const std::optional<books::VoucherTransaction>& openingTransaction, const PayMode& payMode) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("insertPayMode"), uikit::tr2(kInsertPayModeFailed), [&] {
            client_.batch([&](Batch& b) {
                database::engine::batchInsertOrReplace(b, database::PayModeTable::definition(),
                                                       payModeToRow(payMode).toColumns(false));
                if (openingTransaction)
                    database::engine::batchInsertOrReplace(
                        b, database::TransactionTable::definition(),
                        books::toTransactionData(*openingTransaction).toColumns(false));
            });
        });
}

// The three transaction arguments are independent, and none skips that step; the pay mode's row is
// updated in any case. Pass a complete pay mode, for example from payModeCopyWith, because
// payModeToRow takes the row's fields from it and rejects an empty id, name or creator.
database::RepositoryResult<> PayModeRepository::updatePayMode(
    const std::optional<QString>& deleteTransactionId,
    const std::optional<books::VoucherTransaction>& insertTransaction,
    const std::optional<books::VoucherTransaction>& updateTransaction, const PayMode& payMode) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("update PayMode"), uikit::tr2(kUpdatePayModeFailed), [&] {
            client_.batch([&](Batch& b) {
                const auto& transactions = database::TransactionTable::definition();
                if (insertTransaction)
                    database::engine::batchInsertOrReplace(
                        b, transactions, books::toTransactionData(*insertTransaction).toColumns(false));
                if (updateTransaction)
                    database::engine::batchUpdate(b, transactions,
                                                  books::toTransactionData(*updateTransaction).toColumns(false),
                                                  QStringLiteral("\"id\" = ?"), {updateTransaction->id});
                if (deleteTransactionId) database::engine::batchDeleteById(b, transactions, *deleteTransactionId);
                database::engine::batchUpdate(b, database::PayModeTable::definition(),
                                              payModeToRow(payMode).toColumns(false), QStringLiteral("\"id\" = ?"),
                                              {payMode.id});
            });
        });
}

// The caller has to name the transactions that go with the pay mode, since they are not looked up
// here; with an empty list only the pay mode is deleted. If the check itself fails, its failure
// kind is passed on under the delete's own message.
database::RepositoryResult<> PayModeRepository::deletePayMode(const QString& payModeId,
                                                              const QStringList& transactionIds) {
    const database::RepositoryResult<bool> inUse = payModeInUse(payModeId);
    // A check that could not run refuses the delete: vouchers may still name the pay mode.
    if (!inUse) return database::RepositoryFailure{uikit::tr2(kDeletePayModeFailed), inUse.failure().kind};
    // The value exists only once the failure case above has returned. A pay mode in use is a
    // refusal with its own message, and nothing has been deleted at this point.
    if (inUse.value()) return database::refusal(uikit::tr2(kPayModeInUse));
    return database::runRepositoryOperation(
        logger_, QStringLiteral("delete PayMode"), uikit::tr2(kDeletePayModeFailed), [&] {
            client_.batch([&](Batch& b) {
                for (const QString& id : transactionIds)
                    database::engine::batchDeleteById(b, database::TransactionTable::definition(), id);
                database::engine::batchDeleteById(b, database::PayModeTable::definition(), payModeId);
            });
        });
}

// A check that could not run comes back as a failure, not as false, and deletePayMode depends on
// that difference.
database::RepositoryResult<bool> PayModeRepository::payModeInUse(const QString& payModeId) const {
    // payModeToRow lets no empty id be written, so there is nothing to look up.
    if (payModeId.isEmpty()) return false;
    return database::runRepositoryOperation(
        logger_, QStringLiteral("payModeInUse"), uikit::tr2(kDeletePayModeFailed), [&] {
            const auto row = client_.getFirstOrNull(payModeInUseSql(), {payModeId, payModeId, payModeId});
            return row && !row->isEmpty() && row->at(0).toLongLong() > 0;
        });
}

}  // namespace settings
