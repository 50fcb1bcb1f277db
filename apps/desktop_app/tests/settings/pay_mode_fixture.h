/*
 * Sets up a database for pay mode tests and fills it through short helpers, one for each kind of
 * voucher. A voucher helper writes the voucher's own row, which holds the amounts, and then a
 * transaction row that points back to it by id. All rows go through seed() and the client
 * inherited from the base, which the repositories under test use as well. The constructor writes
 * the types and the party that the helpers refer to by fixed ids, so vouchers can be added
 * straight away, while pay modes are left to each test.
 */
#pragma once
// A small ledger on a temporary database: pay modes, transaction types, parties and vouchers,
// each voucher with its "transaction" row as the voucher screens write it.
#include "books/data/transaction_repository.h"
#include "settings/data/pay_mode_repository.h"
#include "database/generated/rows.h"
#include "settings_fixture.h"
#include "testing/master_rows.h"
#include "testing/row_builders.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace pay_mode_test {

// A null value is a field left out.
inline std::optional<double> numberOrNone(const QVariant& v) {
    // Only null counts as left out; 0 stays a real value. A sale with nothing paid and a sale with
    // 0 paid are therefore stored differently.
    return v.isNull() ? std::nullopt : std::optional(v.toDouble());
}
inline std::optional<QString> textOrNone(const QVariant& v) {
    return v.isNull() ? std::nullopt : std::optional(v.toString());
}

// Every row is written through its generated row class (testing_support::seedRows).
struct Ledger : settings_test::SettingsDatabase {
    // Shared by all rows written here, so every voucher belongs to the same business and creator.
    inline static const QString kUser = QStringLiteral("u-1");
    inline static const QString kBusiness = QStringLiteral("b-1");

    // The base class is constructed before the members, so client already exists when the two
    // repositories are built on it. The type bank_opening is not in this list: a test that writes
    // an opening transaction has to call types() for it first.
    Ledger() : repository(*client), transactions(*client) {
        types({"sale", "sale_return", "purchase", "purchase_return", "payment_received", "party_payment", "cash_in",
               "cash_out", "expense", "other_income", "fund_transfer"});
        // The voucher helpers name p-1, et-1 and ot-1 directly. The names given here come back in
        // the ledger, as the party "Rahim Traders" and in the labels "Expense (Rent)" and "Other
        // Income (Commission)".
        seed(database::PartyTableData({SEEDED_ROW_STAMP("p-1", kUser, 0, kBusiness), .name = "Rahim Traders",
                                       .companyName = "Rahim Traders Ltd", .phone = "01711111111", .address = "Khulna",
                                       .partyTypeId = "pt-1"}));
        seed(database::ExpenseTypeTableData(
            {.id = "et-1", .createdBy = kUser, .createdAt = 0, .isGlobal = false, .name = "Rent"}));
        seed(database::OtherIncomeTypeTableData(
            {.id = "ot-1", .createdBy = kUser, .createdAt = 0, .isGlobal = false, .name = "Commission"}));
    }

    template <typename Row>
    void seed(const Row& row) {
        testing_support::seedRows(*client, row);
    }
    // The server's transaction types of these content keys, written as rows like every row here.
    void types(const QStringList& keys) {
        // The helpers below count on the id being "tt-" followed by the key, for example tt-sale.
        // The two flags arrive as numbers, and only 1 sets them.
        for (const auto& [id, data] : testing_support::transactionTypeRows(keys))
            seed(database::TransactionTypeTableData({.id = id,
                                                     .name = data["name"].toString(),
                                                     .contentKey = data["content_key"].toString(),
                                                     .isCredit = data["is_credit"].toInt() == 1,
                                                     .isStockChange = data["is_stock_change"].toInt() == 1}));
    }
    // Writes the pay mode row alone. An opening balance given here does not create an opening
    // transaction, so a test that needs one adds it through transaction(). Left out, the opening
    // balance is stored as none and not as 0.
    void payMode(const QString& id, const QString& name, const QString& key, bool global, QVariant opening = QVariant(),
                 QVariant accountNo = QVariant()) {
        seed(database::PayModeTableData({SEEDED_ROW_STAMP(id, kUser, 0, kBusiness), .isGlobal = global, .name = name,
                                         .contentKey = key, .bankAccountNo = textOrNone(accountNo),
                                         .openingBalance = numberOrNone(opening)}));
    }
    // referenceNo ties the row to its voucher and has to equal the voucher's id. The amount stays
    // 0 for vouchers, whose money is kept in their own rows; an opening transaction has no voucher
    // row and passes its amount here.
    void transaction(const QString& id, const QString& typeId, const QString& referenceNo, qint64 date,
                     QVariant payModeId = QVariant(), double amount = 0) {
        seed(database::TransactionTableData({SEEDED_ROW_STAMP(id, kUser, 0, kBusiness), .transactionTypeId = typeId,
                                             .transactionDate = date, .referenceNo = referenceNo, .totalAmount = amount,
                                             .paymentModeId = textOrNone(payModeId)}));
    }
    // A sale and its transaction row.
    void sale(const QString& id, const QString& payModeId, qint64 date, double total, QVariant paid,
              const QString& typeId = "tt-sale") {
        // total and paid are separate because the ledger shows the first and moves money by the
        // second. A null paid leaves the field out, which stands for a sale wholly on due.
        seed(database::SaleTableData({SEEDED_ROW_STAMP(id, kUser, 0, kBusiness), .invoiceNo = id, .invoiceDate = date,
                                      .totalInvoiceAmount = total, .totalPaid = numberOrNone(paid),
                                      .isQuickSale = false, .customerId = "p-1", .paymentModeId = payModeId}));
        // The "t-" prefix gives each voucher a predictable transaction id. A test can add a second
        // money row for the same voucher by choosing another id.
        transaction("t-" + id, typeId, id, date, payModeId);
    }
    // Unlike sale(), paid is a plain number, so a purchase always has a paid amount, even if it is
    // 0.
    void purchase(const QString& id, const QString& payModeId, qint64 date, double total, double paid) {
        seed(database::PurchaseTableData({SEEDED_ROW_STAMP(id, kUser, 0, kBusiness), .billNo = id, .billDate = date,
                                          .totalBill = total, .totalPaid = paid, .supplierId = "p-1",
                                          .paymentModeId = payModeId}));
        transaction("t-" + id, "tt-purchase", id, date, payModeId);
    }
    // One amount fills both the total and the paid field, so a return made here is always paid in
    // full. purchaseReturn() works the same way.
    void saleReturn(const QString& id, const QString& payModeId, qint64 date, double paid) {
        seed(database::SaleReturnTableData({SEEDED_ROW_STAMP(id, kUser, 0, kBusiness), .returnNo = id,
                                            .returnDate = date, .totalAmount = paid, .totalPaid = paid,
                                            .customerId = QString("p-1"), .paymentModeId = payModeId}));
        transaction("t-" + id, "tt-sale_return", id, date, payModeId);
    }
    void purchaseReturn(const QString& id, const QString& payModeId, qint64 date, double paid) {
        seed(database::PurchaseReturnTableData({SEEDED_ROW_STAMP(id, kUser, 0, kBusiness), .returnNo = id,
                                                .returnDate = date, .totalAmount = paid, .totalPaid = paid,
                                                .supplierId = "p-1", .paymentModeId = payModeId}));
        transaction("t-" + id, "tt-purchase_return", id, date, payModeId);
    }
    void expense(const QString& id, const QString& payModeId, qint64 date, double amount) {
        seed(database::ExpenseTableData({.id = id,
                                         .businessId = kBusiness,
                                         .createdBy = kUser,
                                         .createdAt = 0,
                                         .date = date,
                                         .amount = amount,
                                         .expenseTypeId = "et-1",
                                         .paymentModeId = payModeId}));
        transaction("t-" + id, "tt-expense", id, date, payModeId);
    }
    // The type ot-1 must exist, since its name becomes part of the ledger label. expense() depends
    // on et-1 in the same way.
    void income(const QString& id, const QString& payModeId, qint64 date, double amount) {
        seed(database::OtherIncomeTableData({SEEDED_ROW_STAMP(id, kUser, 0, kBusiness), .date = date, .amount = amount,
                                             .othersTypeId = "ot-1", .paymentModeId = payModeId}));
        transaction("t-" + id, "tt-other_income", id, date, payModeId);
    }
    // payment_type 1: received from the party; without a transaction row when `withTransaction` is false.
    void partyPayment(const QString& id, const QString& payModeId, qint64 date, double amount, bool received,
                      bool withTransaction = true) {
        // The row stores the direction as 1 or 2, and the transaction type below is picked from
        // the same flag, so the two always agree.
        seed(database::PartyPaymentTableData({SEEDED_ROW_STAMP(id, kUser, 0, kBusiness), .invoiceNo = id,
                                              .invoiceDate = date, .amount = amount, .paymentType = received ? 1 : 2,
                                              .partyId = "p-1", .paymentModeId = payModeId, .previousBalance = 0}));
        // Skipping this leaves a payment without a money row, which the balance query is expected
        // to ignore.
        if (withTransaction)
            transaction("t-" + id, received ? "tt-payment_received" : "tt-party_payment", id, date, payModeId);
    }
    // Cash in and cash out rows have the same columns.
    template <class Row>
    void seedCashRow(const QString& id, const QString& payModeId, qint64 date, double amount) {
        // The row class appears in no parameter, so it can't be deduced and callers have to name
        // it.
        seed(Row(
            {SEEDED_ROW_STAMP(id, kUser, 0, kBusiness), .date = date, .amount = amount, .paymentModeId = payModeId}));
    }
    // The flag picks both the table and the transaction type. They must match, since cash in and
    // cash out are kept in separate tables.
    void cashMove(const QString& id, bool in, const QString& payModeId, qint64 date, double amount) {
        if (in)
            seedCashRow<database::OwnerCashInTableData>(id, payModeId, date, amount);
        else
            seedCashRow<database::OwnerCashOutTableData>(id, payModeId, date, amount);
        transaction("t-" + id, in ? "tt-cash_in" : "tt-cash_out", id, date, payModeId);
    }
    void transfer(const QString& id, const QString& from, const QString& to, qint64 date, double amount,
                  bool withTransaction = true) {
        seed(database::ContraTableData({SEEDED_ROW_STAMP(id, kUser, 0, kBusiness), .date = date,
                                        .fromPaymentModeId = from, .toPaymentModeId = to, .amount = amount}));
        // No pay mode is passed, because a transfer has two. They stand only on the contra row,
        // from which one transfer appears in both ledgers, as money out of `from` and into `to`.
        if (withTransaction) transaction("t-" + id, "tt-fund_transfer", id, date);
    }
    // Reads the first column of the first row. -1 means the query gave no row, so it can't be
    // mistaken for a count of 0.
    qint64 count(const QString& query, const QVariantList& params = {}) {
        const auto row = client->getFirstOrNull(query, params);
        return row ? row->at(0).toLongLong() : -1;
    }

    // Members are destroyed before the base class, so both repositories are gone by the time the
    // base releases what it holds.
    settings::PayModeRepository repository;
    books::TransactionRepository transactions;
};

}  // namespace pay_mode_test
