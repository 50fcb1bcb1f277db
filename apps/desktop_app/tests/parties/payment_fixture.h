/*
 * Sets up the data that payment and installment tests start from and gives them short ways to
 * write and read it. The constructor downloads the server's rows and then seeds local ones; grant
 * and seedSaleWithPlan add menu rights and an installment sale when a test needs them. store
 * writes a payment together with its money row, and listed, moneyOf and collected read the results
 * back. The repositories all work on the one client of the same temporary database, so what one
 * writes the others can read. Downloads wait behind queued local changes, which is why summary and
 * grant empty the ps_crud queue first.
 */
#pragma once
// A small payment ledger on a temporary database: two parties with server balances, a cash and a
// bank pay mode, the two payment transaction types and a sale with a plan of three installments.
#include "books/data/transaction_repository.h"
#include "database/generated/rows.h"
#include "parties/data/installment_repository.h"
#include "parties/data/party_repository.h"
#include "parties/data/payment_repository.h"
#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/master_rows.h"
#include "testing/row_builders.h"
#include "testing/shop_database_test.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace payment_test {

inline const QString kBusiness = QStringLiteral("biz-1");
inline const QString kUser = QStringLiteral("user-1");

struct PaymentLedger {
    // With `withTypes` false the two payment transaction types are left out, and typeOf has none
    // of them to find.
    PaymentLedger(bool withTypes = true) {
        testing_support::downloadPartyTypes(database, {"customer", "supplier"});
        if (withTypes) {
            testing_support::downloadTransactionTypes(*database.db, {"payment_received", "party_payment"});
        }
        // Mirrored balances: the customer owes 250 and the supplier is owed 250. They are
        // downloaded before the local rows are seeded.
        summary("cu-1", 250, 0);
        summary("su-1", 0, 250);
        // "gen" has "N/A" for a phone and gets no balance summary, unlike the other two.
        testing_support::seedRows(*database.client, partyRow("cu-1", "Karim Store", "pt-customer"),
                                  partyRow("su-1", "Rahim Traders", "pt-supplier"),
                                  partyRow("gen", "Walk-in", "pt-customer", "N/A"));
        // Cash is global and names no business; the bank mode belongs to kBusiness and carries an
        // account number.
        testing_support::seedRows(
            *database.client,
            database::PayModeTableData({.id = "pm-cash", .createdBy = kUser, .createdAt = 0, .isGlobal = true,
                                        .name = "Cash", .contentKey = QStringLiteral("cash")}),
            database::PayModeTableData({.id = "pm-bank", .createdBy = kUser, .createdAt = 0,
                                        .businessId = kBusiness, .isGlobal = false, .name = "City Bank",
                                        .contentKey = QStringLiteral("bank"),
                                        .bankAccountNo = QStringLiteral("1234567")}));
    }

    // The user is staff of the business with the given write rights on the two payment menus.
    void grant(bool receiveWrite, bool payWrite) {
        // Server rows wait while local changes are queued: the queue is taken as uploaded.
        database.sql("DELETE FROM ps_crud");
        // The role id "staff" is the link: menu() gives its permissions to that role, and this row
        // puts the user in it.
        database.download("user_business", "ub-1", {{"business_id", kBusiness}, {"user_id", kUser}, {"role_id", "staff"},
                                                     {"user_name", "Selim"}});
        menu("m-receive", "payment_receive", receiveWrite);
        menu("m-pay", "party_payment", payWrite);
    }
    // Adds a menu and the role's permission on it; only the write right varies, while read, delete
    // and print stay granted. It does not empty the queue itself, so call it through grant or
    // before any local change.
    void menu(const QString& id, const QString& key, bool write) {
        database.download("menus", id, {{"name", key}, {"content_key", key}, {"is_menu", 1}, {"route", key}});
        database.download("menu_permissions", "perm-" + id,
                          {{"name", "perm"}, {"is_read", 1}, {"is_write", write ? 1 : 0}, {"is_delete", 1},
                           {"is_print", 1}, {"role_id", "staff"}, {"menu_id", id}});
    }

    // An empty phone is replaced by one built from the id ("cu-1" gives "0171cu-1"); any other
    // text, such as "N/A", is kept as given.
    static database::PartyTableData partyRow(const QString& id, const QString& name, const QString& type,
                                             const QString& phone = {}) {
        return database::PartyTableData({.id = id,
                                         .createdBy = kUser,
                                         .createdAt = 0,
                                         .businessId = kBusiness,
                                         .name = name,
                                         .companyName = "",
                                         .phone = phone.isEmpty() ? "0171" + id : phone,
                                         .address = "Dhaka",
                                         .partyTypeId = type});
    }
    // Can be called again after local writes because it empties the upload queue first. The local
    // rows stay, but their queued changes are lost, so a test that looks at the queue must do so
    // before this call.
    void summary(const QString& partyId, double receivable, double payable) {
        database.sql("DELETE FROM ps_crud");
        testing_support::downloadPartyBalance(database, partyId, kBusiness, kUser, receivable, payable);
    }

    // The sale "sa-1" of cu-1 with installments of 100 due on days 1, 2 and 3 (serials 1..3).
    void seedSaleWithPlan() {
        // The total of 300 equals the three installments of 100 that installmentRow gives by
        // default.
        testing_support::seedRows(*database.client,
                                  database::SaleTableData({.id = "sa-1", .createdBy = kUser, .createdAt = 0,
                                                           .businessId = kBusiness, .invoiceNo = "INV-7",
                                                           .invoiceDate = 0, .totalInvoiceAmount = 300,
                                                           .isQuickSale = false, .customerId = "cu-1",
                                                           .paymentModeId = "pm-cash"}));
        // Seeded out of order on purpose of the check: a list that comes back as 1, 2, 3 was
        // sorted, not just read in insertion order.
        for (int serial : {3, 1, 2}) testing_support::seedRows(*database.client, installmentRow(serial));
    }
    // installmentNumber is the size of the plan and serialNo the place in it. The due date is in
    // milliseconds: serial 2 gives 172800000, two days after the epoch. The cast comes before the
    // multiplication because a 32-bit int would overflow from serial 25 on.
    static database::SaleInstallmentTableData installmentRow(int serial, double amount = 100, bool collected = false) {
        return database::SaleInstallmentTableData({.id = QStringLiteral("in-%1").arg(serial),
                                                   .createdBy = kUser,
                                                   .createdAt = 0,
                                                   .businessId = kBusiness,
                                                   .saleId = "sa-1",
                                                   .installmentNumber = 3,
                                                   .installmentType = 2,
                                                   .serialNo = serial,
                                                   .dueDate = qint64(serial) * 86400000,
                                                   .amount = amount,
                                                   .isCredit = collected});
    }

    // Only builds the payment in memory; store() writes it. One date serves as both invoice date
    // and creation time, so the two cannot differ in a payment made here.
    static parties::PartyPayment payment(const QString& id, parties::PaymentType type, qint64 date, double amount,
                                         const QString& partyId = "cu-1", const QString& payModeId = "pm-cash") {
        parties::PartyPayment p;
        p.id = id;
        p.invoiceNo = "PV-" + id;
        p.invoiceDate = date;
        p.businessId = kBusiness;
        p.amount = amount;
        p.paymentType = type;
        p.partyId = partyId;
        p.paymentModeId = payModeId;
        p.stamp.createdBy = kUser;
        p.stamp.createdAt = date;
        return p;
    }
    // Goes from payment type to transaction kind to the stored type row. If the lookup fails the
    // caller gets a default model and no failure is reported here; it shows up later, if at all.
    books::TransactionTypeModel typeOf(parties::PaymentType type) {
        const auto found = transactions.requireTransactionType(parties::paymentTransactionKind(type));
        return found.ok() ? found.value() : books::TransactionTypeModel{};
    }
    // Stores the payment with its money row as the entry does.
    void store(const parties::PartyPayment& p, std::optional<double> discount = std::nullopt) {
        // The money row's id is "tx-" plus the payment's id, so payment "p1" gets "tx-p1". The
        // ASSERT leaves only this method, so a test that cannot go on without the payment has to
        // check for a fatal failure itself.
        const auto written =
            payments.insertPayment(p, parties::buildPaymentTransaction(p, typeOf(p.paymentType), "tx-" + p.id, discount));
        ASSERT_TRUE(written.ok()) << written.failureText().toStdString();
    }

    // Waits for the watch's first answer, data or error. An empty list is an answer too; an error
    // or a timeout fails the test without stopping it and returns an empty list.
    std::vector<parties::PartyPayment> listed(const parties::PaymentFilter& filter,
                                              const QString& businessId = kBusiness) {
        std::optional<std::vector<parties::PartyPayment>> got;
        QString error;
        auto watch = payments.watchPartyPayments(
            businessId, filter, [&](const auto& list) { got = list; }, [&](const QString& e) { error = e; });
        EXPECT_TRUE(testing_support::waitUntil([&] { return got.has_value() || !error.isEmpty(); }));
        EXPECT_EQ(error, QString());
        return got.value_or(std::vector<parties::PartyPayment>{});
    }
    // Keeps the list's order, so comparing the ids also checks the sorting.
    QStringList idsOf(const std::vector<parties::PartyPayment>& list) {
        QStringList ids;
        for (const auto& p : list) ids << p.id;
        return ids;
    }
    // A failed read also comes back as an empty list, so an empty result alone does not prove that
    // the payment has no money row.
    std::vector<books::VoucherTransaction> moneyOf(const QString& paymentId) {
        return transactions.readTransactionsByReference(paymentId).valueOr({});
    }
    // False for an installment that does not exist as well as for one not collected.
    bool collected(const QString& installmentId) {
        const auto row = database.client->getFirstOrNull(
            QStringLiteral("SELECT \"is_collected\" FROM \"sale_installment\" WHERE \"id\" = ?"), {installmentId});
        return row && row->value(0).toInt() == 1;
    }

    // Must stay the first member: the repositories below are built from its client, and members
    // are destroyed in reverse order, so the database outlives them.
    testing_support::TempAppDatabase database;
    parties::PaymentRepository payments{*database.client};
    parties::InstallmentRepository installments{*database.client};
    parties::PartyRepository parties{*database.client};
    books::TransactionRepository transactions{*database.client};
};

}  // namespace payment_test
