/*
 * Lets a test describe money rows in a few words and place them around a fixed opening instant. A
 * test builds a Money with sale() or money() and hands it to write(), which turns its offset into
 * a timestamp and stores the transaction, preceded by a sale row when there is one. Counters and
 * registers are seeded by helpers that return the struct they stored, ready for comparison with
 * what the repositories read back. The repositories exist only once SetUp() has run.
 */
#pragma once
// A database with the register's transaction kinds, a cash and a bank pay mode, two users, and the
// counter and register repositories over it; the time zone pinned to Asia/Dhaka and the opening
// instant fixed.
#include "cash/data/cash_register.h"
#include "cash/data/cash_register_repository.h"

#include "ledger_fixture.h"
#include "testing/row_builders.h"

#include <QDateTime>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>

namespace register_test {

using ledger_test::kBusiness;
using ledger_test::kUser;
inline const QString kOtherUser = QStringLiteral("u-2");
// Just a value for Money::business; SetUp() seeds no row for this business, whereas the other user
// does get one.
inline const QString kOtherBusiness = QStringLiteral("b-2");

// 10 March 2026, 09:00 in Dhaka (UTC+6).
inline qint64 openInstant() {
    // The zone is named here, so the result is 03:00 UTC on that day whether or not pinTimeZone()
    // has run.
    return QDateTime(QDate(2026, 3, 10), QTime(9, 0), QTimeZone("Asia/Dhaka")).toMSecsSinceEpoch();
}

// Changes the zone of the whole process, replacing a TZ that is already set, and nothing here
// restores it. tzset() makes the C library read the new value.
inline void pinTimeZone() {
    ::setenv("TZ", "Asia/Dhaka", 1);
    ::tzset();
}

// One money row of a register test: its kind, pay mode (empty for none) and amounts.
struct Money {
    // Without the "tt-" prefix, which write() adds. The builders below use designated
    // initialisers, which must follow the declaration order, so moving a field here means changing
    // them as well.
    QString kind;
    QString payMode;
    double cash = 0.0;
    double advancePay = 0.0;
    double advanceReceive = 0.0;
    qint64 at = 0;  // milliseconds after the opening; negative before it
    QString user = kUser;
    QString business = kBusiness;
    // For a sale: its paid and invoice amounts.
    std::optional<std::pair<double, double>> sale{};
};

// The paid amount is used twice, as the cash of the transaction and as the total paid of the sale
// row. sale("pm-cash", 700, 1000) gives cash 700, total paid 700 and invoice amount 1000; the
// remaining 300 is not written as a receivable.
inline Money sale(const QString& payMode, double paid, double invoice, qint64 at = 10, double advanceReceive = 0.0) {
    return Money{.kind = "sale", .payMode = payMode, .cash = paid, .advanceReceive = advanceReceive, .at = at,
                 .sale = std::pair(paid, invoice)};
}
// The offset comes before the two advances, and a double passed in its place would convert without
// an error. Kind "sale" given here makes a transaction with no sale row behind it; use sale() for
// both.
inline Money money(const char* kind, const QString& payMode, double cash, qint64 at = 10, double advancePay = 0.0,
            double advanceReceive = 0.0) {
    return Money{.kind = kind, .payMode = payMode, .cash = cash, .advancePay = advancePay,
                 .advanceReceive = advanceReceive, .at = at};
}

class RegisterDatabaseTest : public ledger_test::LedgerDatabaseTest {
protected:
    // GoogleTest calls this once, before the first test of the suite. A derived fixture that
    // declares its own SetUpTestSuite() hides this one and has to call it itself.
    static void SetUpTestSuite() { pinTimeZone(); }

    void SetUp() override {
        LedgerDatabaseTest::SetUp();
        insertTypes({"sale", "sale_return", "purchase", "purchase_return", "expense", "cash_in", "cash_out",
                     "party_payment", "payment_received", "other_income", "fund_transfer"});
        payMode("pm-cash", "Cash", "cash");
        payMode("pm-bank", "Bank", "bank");
        user(kUser, "Rahim");
        user(kOtherUser, "Karim");
        // Built anew for each test, over the same client that the helpers seed through.
        counters = std::make_unique<cash::CashCounterRepository>(*client);
        registers = std::make_unique<cash::CashRegisterRepository>(*client);
    }

    // Name and kind are separate here, so a test can tell a displayed name from the content key.
    void payMode(const QString& id, const QString& name, const QString& kind) {
        testing_support::seedRows(*client, database::PayModeTableData({.id = id,
                                                                       .createdBy = kUser,
                                                                       .createdAt = 1,
                                                                       .isGlobal = true,
                                                                       .name = name,
                                                                       .contentKey = kind}));
    }
    // The phone is the same for every user; the referral code is made from the id, so u-2 gets
    // R-u-2.
    void user(const QString& id, const QString& name) {
        testing_support::seedRows(
            *client, database::UserTableData({.id = id, .userName = name, .userPhone = QStringLiteral("01711000000"),
                                                     .ownReferralCode = QStringLiteral("R-") + id}));
    }

    // The money row (and, for a sale, its sale) as a voucher's save writes them.
    void write(const QString& id, const Money& m) {
        // An offset of 10 is 10 ms after the opening and -1 is the last millisecond before it.
        const qint64 date = openInstant() + m.at;
        // The sale is stored before the transaction that refers to it. Id "t1" gives sale s-t1
        // with invoice INV-t1, and the transaction below carries s-t1 as its voucher. Other kinds
        // carry an empty one.
        if (m.sale) {
            testing_support::seedRows(*client, database::SaleTableData({.id = QStringLiteral("s-") + id,
                                                                        .createdBy = m.user,
                                                                        .createdAt = date,
                                                                        .businessId = m.business,
                                                                        .invoiceNo = QStringLiteral("INV-") + id,
                                                                        .invoiceDate = date,
                                                                        .totalInvoiceAmount = m.sale->second,
                                                                        .totalPaid = m.sale->first,
                                                                        .isQuickSale = false,
                                                                        .customerId = QStringLiteral("walk-in"),
                                                                        .paymentModeId = m.payMode}));
        }
        books::VoucherTransaction t = ledger_test::transaction(id, QStringLiteral("tt-") + m.kind, date,
                                                               m.sale ? QStringLiteral("s-") + id : QString());
        t.stamp.createdBy = m.user;
        t.businessId = m.business;
        // An empty pay mode leaves the transaction's field as it was built, instead of storing an
        // empty id.
        if (!m.payMode.isEmpty()) t.paymentModeId = m.payMode;
        // Cash is written even when it is zero, while a zero advance stays unset, so the row keeps
        // the difference between no advance and an amount.
        t.cash = m.cash;
        if (m.advancePay != 0.0) t.advancePay = m.advancePay;
        if (m.advanceReceive != 0.0) t.advanceReceive = m.advanceReceive;
        // The write() of this class hides the inherited one, so the base has to be named here.
        LedgerDatabaseTest::write(t);
    }

    // The number is optional, so a counter without one can be stored too. Creation and update
    // share one timestamp, and createdAt lets a test give counters different ages.
    cash::CashCounterStatus counter(const QString& id, std::optional<qint64> number, qint64 createdAt = 1) {
        const cash::CashCounterStatus c{
            .id = id,
            .counterNo = number,
            .businessId = kBusiness,
            .stamp = {.createdBy = kUser, .updatedBy = kUser, .createdAt = createdAt, .updatedAt = createdAt}};
        testing_support::seedRows(*client, cash::toCashCounterData(c));
        return c;
    }

    // A register row as stored, open or closed.
    cash::CashRegister registerRow(const QString& id, const QString& counterId, bool open, qint64 openAt,
                                   const QString& user = kUser, std::optional<double> closing = std::nullopt,
                                   std::optional<qint64> closeAt = std::nullopt,
                                   std::optional<qint64> deletedAt = std::nullopt) {
        // openAt and closeAt are full timestamps, not offsets like Money::at. The status comes
        // from the open flag alone and isn't checked against closeAt or the closing balance, so
        // the caller must pass values that belong together. The opening balance is 50 in each row,
        // and the update stamp is filled only when there is a closing time.
        const cash::CashRegister r{.id = id,
                                   .cashCounterId = counterId,
                                   .openingBalance = 50.0,
                                   .closingBalance = closing,
                                   .openAt = openAt,
                                   .closeAt = closeAt,
                                   .status = open,
                                   .openingNote = QString(),
                                   .deletedAt = deletedAt,
                                   .businessId = kBusiness,
                                   .stamp = {.createdBy = user,
                                             .updatedBy = closeAt ? std::optional(user) : std::nullopt,
                                             .createdAt = openAt,
                                             .updatedAt = closeAt}};
        testing_support::seedRows(*client, cash::toCashRegisterData(r));
        return r;
    }

    // Null until SetUp() has run, so a derived fixture must call this class's SetUp() before it
    // uses them.
    std::unique_ptr<cash::CashCounterRepository> counters;
    std::unique_ptr<cash::CashRegisterRepository> registers;
};

}  // namespace register_test
