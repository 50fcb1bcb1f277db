/*
 * Builds quick sale cubits over a database that holds the walk-in customer, with connectivity and
 * SMS replaced by values a test sets. The constructor seeds the rows, and quickSale() then joins
 * the repositories, the connectivity check and the SMS double into a cubit and waits until the
 * walk-in customer is loaded. A test steers the outcome by setting online or the members of sms
 * before the call that reads them, and checks the result through moneyRow() or queries on data.
 */
#pragma once
// A sale database with the walk-in customer, and quick sale state objects over it.
#include "sale_repository_fixture.h"

#include "sales/state/quick_sale_entry_cubit.h"
#include "testing/event_loop.h"
#include "testing/voucher_rows.h"

#include <QPromise>

namespace quick_sale_test {

using namespace sales;
using sales_test::kBusiness;
using sales_test::kOwner;
using sales_test::kUser;
using testing_support::waitUntil;


inline const QString kWalkInId = QStringLiteral("cu-general");

// Stands in for the SMS service: it sends nothing, records who would have got a message, and gives
// the answer the test chose.
class DueSms : public SaleSmsService {
public:
    // Reports the balance once, before returning, and keeps no watcher: changing balance
    // afterwards reaches only the next call.
    core::Subscription watchSmsBalance(const QString&, std::function<void(int)> onBalance) override {
        onBalance(balance);
        return core::Subscription();
    }
    QFuture<bool> sendSaleSms(const QString&, const parties::Party&, const Sale&, const QString&) override {
        return QtFuture::makeReadyFuture(false);
    }
    QFuture<messages::DueSmsOutcome> sendQuickSaleDueSms(const QString&, const parties::Party& customer,
                                                         const QString&) override {
        sentTo.push_back(customer.id);
        // A chosen answer wins over the promise, in which case pending stays as it was.
        if (answer) return QtFuture::makeReadyFuture(*answer);
        // Shared with the test, which can finish the promise after this call has returned. Without
        // hold it is finished here with true, which becomes sent.
        pending = std::make_shared<QPromise<bool>>();
        pending->start();
        if (!hold) {
            pending->addResult(true);
            pending->finish();
        }
        return pending->future().then(
            [](bool sent) { return sent ? messages::DueSmsOutcome::sent : messages::DueSmsOutcome::notSent; });
    }
    int balance = 5;
    bool hold = false;
    std::optional<messages::DueSmsOutcome> answer;  // a ready answer instead of the promise
    // Null until a send without a ready answer; a test waits for it to be set before finishing it.
    std::shared_ptr<QPromise<bool>> pending;
    QStringList sentTo;
};

class QuickSaleFixture : public ::testing::Test {
protected:
    explicit QuickSaleFixture(bool withSaleType = true)
        : data(std::make_unique<sales_test::SaleDatabase>(withSaleType)) {
        // The type comes first because the walk-in customer refers to it by the id pt-customer.
        db().download("party_types", "pt-customer", {{"name", "Customer"}, {"key", "customer"}});
        testing_support::seedRows(*db().client, parties::toPartyData(testing_support::namedParty(
                                                    kOwner, kWalkInId, "Walk-in Customer", "N/A", "pt-customer")));
        // Comes last so that ps_crud starts empty, without entries left by the setup above.
        db().sql("DELETE FROM ps_crud");
    }

    testing_support::TempAppDatabase& db() { return data->database; }

    // Without edit the cubit starts a new sale numbered abc-1. The clock is fixed, so times don't
    // vary between runs. connectivity and sms are passed as pointers to fixture members, so the
    // cubit must not outlive the fixture.
    std::unique_ptr<QuickSaleEntryCubit> quickSale(std::optional<Sale> edit = std::nullopt) {
        QuickSaleSetup setup{.businessId = kBusiness,
                             .userId = QStringLiteral("user-abc"),
                             .invoiceNo = QStringLiteral("abc-1"),
                             .decimalPoint = 2,
                             .saleToEdit = std::move(edit),
                             .now = [] { return qint64(1'700'000'000'000); }};
        auto cubit = std::make_unique<QuickSaleEntryCubit>(
            QuickSaleServices{.sales = data->repository,
                              .transactions = transactions,
                              .parties = parties,
                              .payModes = payModes,
                              .connectivity = &connectivity,
                              .sms = &sms},
            std::move(setup));
        // Ready once the walk-in customer is read (the pickers search the others).
        EXPECT_TRUE(waitUntil([&] { return cubit->state().generalCustomer.has_value(); }));
        return cubit;
    }

    // Reads cu-1 from the database. ASSERT works only in functions returning void, so a failed
    // read is recorded with ADD_FAILURE and an empty party is returned.
    parties::Party karim(const QuickSaleEntryCubit&) {
        const auto found = parties.getPartyWithBalance(QStringLiteral("cu-1"));
        if (found.ok()) return found.value();
        ADD_FAILURE() << "no Karim";
        return {};
    }

    // The table name is quoted because TRANSACTION is an SQL keyword. Callers compare the whole
    // list, so the column order is part of the contract: total, receivable, advance, cash, then
    // the ids.
    QVariantList moneyRow(const QString& saleId) {
        return data->row(
            "SELECT total_amount, receivable, advance_receive, cash, payment_mode_id, customer_id, transaction_type_id "
            "FROM \"transaction\" WHERE reference_no = ?",
            {saleId});
    }

    // Must stay the first member: the repositories below take db().client while they are
    // constructed, and this is destroyed after them.
    std::unique_ptr<sales_test::SaleDatabase> data;
    parties::PartyRepository parties{*db().client};
    settings::PayModeRepository payModes{*db().client};
    books::TransactionRepository transactions{*db().client};
    // Read through this at each check made by the callback below, so a test can change it after
    // construction.
    bool online = true;
    core::ConnectivityService connectivity{[this] { return QtFuture::makeReadyFuture(online); },
                                           std::chrono::milliseconds(60000)};
    DueSms sms;
};

}  // namespace quick_sale_test
