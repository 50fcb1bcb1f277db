#pragma once
// A small ledger on a temporary database: pay modes, transaction types, parties and vouchers,
// each voucher with its "transaction" row as the voucher screens write it.
#include "cash/data/transaction_repository.h"
#include "settings/data/pay_mode_repository.h"
#include "settings_fixture.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace pay_mode_test {

struct Ledger : settings_test::SettingsDatabase {
    Ledger() : repository(*client), transactions(*client) {
        type("tt-sale", "sale", true);
        type("tt-sale-return", "sale_return", false);
        type("tt-purchase", "purchase", false);
        type("tt-purchase-return", "purchase_return", true);
        type("tt-receive", "payment_received", true);
        type("tt-pay", "party_payment", false);
        type("tt-cash-in", "cash_in", true);
        type("tt-cash-out", "cash_out", false);
        type("tt-expense", "expense", false);
        type("tt-income", "other_income", true);
        type("tt-fund", "fund_transfer", false);
        sql("INSERT INTO parties (id, created_by, created_at, business_id, name, company_name, phone, address, "
            "party_type_id) VALUES ('p-1', 'u-1', 0, 'b-1', 'Rahim Traders', '', '01711111111', '', 'pt-1')");
        sql("INSERT INTO expense_types (id, created_by, created_at, is_global, name) VALUES ('et-1', 'u-1', 0, 0, 'Rent')");
        sql("INSERT INTO others_income_types (id, created_by, created_at, is_global, name) "
            "VALUES ('ot-1', 'u-1', 0, 0, 'Commission')");
    }

    void type(const QString& id, const QString& key, bool isCredit) {
        sql("INSERT INTO transaction_type (id, name, content_key, is_credit, is_stock_change) VALUES (?, ?, ?, ?, 0)",
            {id, key, key, isCredit ? 1 : 0});
    }
    void payMode(const QString& id, const QString& name, const QString& key, bool global,
                 QVariant opening = QVariant(), QVariant accountNo = QVariant()) {
        sql("INSERT INTO mst_tbl_payment_mode (id, created_by, created_at, business_id, is_global, name, content_key, "
            "opening_balance, bank_account_no) VALUES (?, 'u-1', 0, 'b-1', ?, ?, ?, ?, ?)",
            {id, global ? 1 : 0, name, key, opening, accountNo});
    }
    void transaction(const QString& id, const QString& typeId, const QString& referenceNo, qint64 date,
                     QVariant payModeId = QVariant(), double amount = 0) {
        sql("INSERT INTO \"transaction\" (id, created_by, created_at, business_id, transaction_type_id, "
            "transaction_date, reference_no, payment_mode_id, total_amount) VALUES (?, 'u-1', 0, 'b-1', ?, ?, ?, ?, ?)",
            {id, typeId, date, referenceNo, payModeId, amount});
    }
    // A sale (or with `table` "purchases" a purchase) and its transaction row.
    void sale(const QString& id, const QString& payModeId, qint64 date, double total, QVariant paid,
              const QString& typeId = "tt-sale") {
        sql("INSERT INTO sales (id, created_by, created_at, business_id, invoice_no, invoice_date, "
            "total_invoice_amount, total_paid, is_quick_sale, customer_id, payment_mode_id) "
            "VALUES (?, 'u-1', 0, 'b-1', ?, ?, ?, ?, 0, 'p-1', ?)",
            {id, id, date, total, paid, payModeId});
        transaction("t-" + id, typeId, id, date, payModeId);
    }
    void purchase(const QString& id, const QString& payModeId, qint64 date, double total, double paid) {
        sql("INSERT INTO purchases (id, created_by, created_at, business_id, bill_no, bill_date, total_bill, "
            "total_paid, supplier_id, payment_mode_id) VALUES (?, 'u-1', 0, 'b-1', ?, ?, ?, ?, 'p-1', ?)",
            {id, id, date, total, paid, payModeId});
        transaction("t-" + id, "tt-purchase", id, date, payModeId);
    }
    void saleReturn(const QString& id, const QString& payModeId, qint64 date, double paid) {
        sql("INSERT INTO sale_returns (id, created_by, created_at, business_id, return_no, return_date, total_amount, "
            "total_paid, customer_id, payment_mode_id) VALUES (?, 'u-1', 0, 'b-1', ?, ?, ?, ?, 'p-1', ?)",
            {id, id, date, paid, paid, payModeId});
        transaction("t-" + id, "tt-sale-return", id, date, payModeId);
    }
    void purchaseReturn(const QString& id, const QString& payModeId, qint64 date, double paid) {
        sql("INSERT INTO purchase_returns (id, created_by, created_at, business_id, return_no, return_date, "
            "total_amount, total_paid, supplier_id, payment_mode_id) VALUES (?, 'u-1', 0, 'b-1', ?, ?, ?, ?, 'p-1', ?)",
            {id, id, date, paid, paid, payModeId});
        transaction("t-" + id, "tt-purchase-return", id, date, payModeId);
    }
    void expense(const QString& id, const QString& payModeId, qint64 date, double amount) {
        sql("INSERT INTO expenses (id, created_by, created_at, business_id, date, amount, expense_type_id, "
            "payment_mode_id) VALUES (?, 'u-1', 0, 'b-1', ?, ?, 'et-1', ?)",
            {id, date, amount, payModeId});
        transaction("t-" + id, "tt-expense", id, date, payModeId);
    }
    void income(const QString& id, const QString& payModeId, qint64 date, double amount) {
        sql("INSERT INTO others_income (id, created_by, created_at, business_id, date, amount, others_income_type_id, "
            "payment_mode_id) VALUES (?, 'u-1', 0, 'b-1', ?, ?, 'ot-1', ?)",
            {id, date, amount, payModeId});
        transaction("t-" + id, "tt-income", id, date, payModeId);
    }
    // payment_type 1: received from the party; without a transaction row when `withTransaction` is false.
    void partyPayment(const QString& id, const QString& payModeId, qint64 date, double amount, bool received,
                      bool withTransaction = true) {
        sql("INSERT INTO party_receive_payments (id, created_by, created_at, business_id, invoice_no, invoice_date, "
            "amount, payment_type, party_id, payment_mode_id, previous_balance) "
            "VALUES (?, 'u-1', 0, 'b-1', ?, ?, ?, ?, 'p-1', ?, 0)",
            {id, id, date, amount, received ? 1 : 2, payModeId});
        if (withTransaction) transaction("t-" + id, received ? "tt-receive" : "tt-pay", id, date, payModeId);
    }
    void cashMove(const QString& id, bool in, const QString& payModeId, qint64 date, double amount) {
        sql(QString("INSERT INTO %1 (id, created_by, created_at, business_id, date, amount, payment_mode_id) "
                    "VALUES (?, 'u-1', 0, 'b-1', ?, ?, ?)")
                .arg(in ? "transaction_cash_in" : "transaction_cash_out"),
            {id, date, amount, payModeId});
        transaction("t-" + id, in ? "tt-cash-in" : "tt-cash-out", id, date, payModeId);
    }
    void transfer(const QString& id, const QString& from, const QString& to, qint64 date, double amount,
                  bool withTransaction = true) {
        sql("INSERT INTO contra (id, created_by, created_at, business_id, date, from_payment_mode_id, "
            "to_payment_mode_id, amount) VALUES (?, 'u-1', 0, 'b-1', ?, ?, ?, ?)",
            {id, date, from, to, amount});
        if (withTransaction) transaction("t-" + id, "tt-fund", id, date);
    }
    qint64 count(const QString& query, const QVariantList& params = {}) {
        const auto row = client->getFirstOrNull(query, params);
        return row ? row->at(0).toLongLong() : -1;
    }

    settings::PayModeRepository repository;
    cash::TransactionRepository transactions;
};

}  // namespace pay_mode_test
