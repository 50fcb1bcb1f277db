/*
 * Prepares the state that the cash book tests start from and supplies builders for their records.
 * SetUp runs the ledger fixture first, seeds the types and pay modes through its client, then
 * creates four repositories on that same client, so what one writes the others can read. The
 * static builders only fill structs in memory; a test has to insert the result itself, except
 * through ownerCashIn, which builds and inserts in one step.
 */
#pragma once
// A database with the transaction types and four pay modes (cash, bank, bKash, due), and the
// repositories of fund transfers and owner cash over it.
#include "cash/data/fund_transfer.h"
#include "cash/data/owner_cash.h"
#include "settings/data/pay_mode_repository.h"

#include "core/foundation/logger.h"
#include "ledger_fixture.h"
#include "testing/row_builders.h"
#include "testing/log_capture.h"

namespace cash_book_test {

using ledger_test::kBusiness;
using ledger_test::kUser;

using testing_support::LogCapture;

// An in-memory pay mode for the transaction builders; it writes nothing. The id doubles as the
// name, and an empty account number leaves the field unset.
inline settings::PayMode payModeOf(const QString& id, const QString& kind, const QString& accountNo = {}) {
    settings::PayMode m;
    m.id = id;
    m.name = id;
    m.contentKey = kind;
    if (!accountNo.isEmpty()) m.bankAccountNo = accountNo;
    return m;
}

class CashBookDatabaseTest : public ledger_test::LedgerDatabaseTest {
protected:
    void SetUp() override {
        // Has to come first: the seeding and the repositories below use the client that the base
        // provides.
        LedgerDatabaseTest::SetUp();
        // The three fund transfer keys are the ones the transfer builder chooses between; without
        // the matching row it fails.
        insertTypes({"sale", "purchase", "cash_in", "cash_out", "fund_transfer", "fund_transfer_cash_in",
                     "fund_transfer_cash_out", "party_payment", "payment_received", "expense", "other_income"});
        payMode("pm-cash", "cash");
        payMode("pm-bank", "bank", "1234");
        payMode("pm-bkash", "mobile_banking");
        payMode("pm-due", "due");
        transfers = std::make_unique<cash::FundTransferRepository>(*client);
        cashIn = std::make_unique<cash::OwnerCashInRepository>(*client);
        cashOut = std::make_unique<cash::OwnerCashOutRepository>(*client);
        payModes = std::make_unique<settings::PayModeRepository>(*client);
    }

    // Seeds one pay mode row, named after its id, which is why the watch test can expect "pm-bank"
    // as a name. An empty account number is stored as null, not as an empty string.
    void payMode(const QString& id, const QString& kind, const QString& accountNo = {}) {
        testing_support::seedRows(
            *client, database::PayModeTableData({.id = id,
                                                 .createdBy = kUser,
                                                 .createdAt = 1,
                                                 .isGlobal = true,
                                                 .name = id,
                                                 .contentKey = kind,
                                                 .bankAccountNo = accountNo.isEmpty() ? std::nullopt
                                                                                      : std::optional(accountNo)}));
    }

    // Reads the balance anew on each call, so a test can compare the values before and after a
    // write.
    double balance(const QString& payModeId) { return payModes->payModeBalance(payModeId).value(); }

    // The owner's cash in, written as the entry writes it.
    void ownerCashIn(const QString& id, double amount, qint64 date, const QString& payModeId = "pm-cash") {
        const cash::OwnerCashInEntry entry = ownerEntry<cash::OwnerCashInEntry>(id, amount, date, payModeId);
        // A failed assertion in here returns only from this helper; the calling test carries on
        // unless it checks for the failure.
        ASSERT_TRUE(cashIn->insertOwnerCashIn(
            entry, cash::buildOwnerCashTransaction(std::nullopt, "tt-cash_in", entry, true, kBusiness, kUser)));
    }

    // Serves cash in and cash out entries alike. The date is also used as the creation time, and
    // the update stamp is left for the tests to set.
    template <typename Entry>
    static Entry ownerEntry(const QString& id, double amount, qint64 date, const QString& payModeId = "pm-cash") {
        Entry e;
        e.id = id;
        e.date = date;
        e.amount = amount;
        e.note = QString();
        e.businessId = kBusiness;
        e.stamp.createdBy = kUser;
        e.attachment = QString();
        e.stamp.createdAt = date;
        e.paymentModeId = payModeId;
        return e;
    }

    // The creation time equals the date here too, so a transfer dated 10 is expected to keep
    // created_at 10 after later edits.
    static cash::FundTransfer transfer(const QString& id, const QString& from, const QString& to, double amount,
                                       qint64 date) {
        return cash::FundTransfer{.id = id,
                                  .date = date,
                                  .fromPaymentModeId = from,
                                  .toPaymentModeId = to,
                                  .amount = amount,
                                  .note = QStringLiteral("moved"),
                                  .businessId = kBusiness,
                                  .stamp = {.createdBy = kUser, .createdAt = date},
                                  .attachment = QString()};
    }

    std::unique_ptr<cash::FundTransferRepository> transfers;
    std::unique_ptr<cash::OwnerCashInRepository> cashIn;
    std::unique_ptr<cash::OwnerCashOutRepository> cashOut;
    std::unique_ptr<settings::PayModeRepository> payModes;
};

}  // namespace cash_book_test
