// A sale saved with "Send SMS" on, through the SMS service client to the stand-in server: one
// credit is spent and the message is in the business's sent history.
#include "sale_entry_sms_steps.h"
#include "sale_repository_fixture.h"
#include "testing/sms_server.h"

#include "accounts/data/business_repository.h"
#include "core/tokens/session_token_repository.h"
#include "messages/data/party_sms_repository.h"
#include "messages/data/sms_repository.h"
#include "sales/state/sale_entry_cubit.h"
#include "sales/state/sale_sms_service.h"
#include "settings/data/pay_mode_repository.h"
#include "testing/event_loop.h"
#include "testing/memory_store.h"
#include "testing/pay_mode_rows.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace sales;
using sales_test::kUser;
using testing_support::waitUntil;

namespace {

class SaleSmsRoad : public testing_support::SmsServerTest {
protected:
    void SetUp() override {
        SmsServerTest::SetUp();
        data = std::make_unique<sales_test::SaleDatabase>();
        storage = testing_support::makeStorage(std::make_shared<testing_support::MemoryStore>());
        // The token goes into the store before the SMS repositories are built over it; they are
        // handed this store, not the token itself.
        core::writeTokenRecord(*storage, core::TokenRecord{.token = token});
        db().download("party_types", "pt-customer", {{"name", "Customer"}, {"key", "customer"}});
        testing_support::seedRows(*db().client, settings::payModeToRow(testing_support::storedBuiltInDue(kUser)));
        // ps_crud is the PowerSync queue of local writes waiting for upload. Clearing it after the
        // seeding leaves the test to start with no set-up rows queued.
        db().sql("DELETE FROM ps_crud");
        parties = std::make_unique<parties::PartyRepository>(*db().client);
        payModes = std::make_unique<settings::PayModeRepository>(*db().client);
        transactions = std::make_unique<books::TransactionRepository>(*db().client);
        reuse = std::make_unique<stock::ReuseProductRecordRepository>(*db().client);
        reads = std::make_unique<SaleEntryReads>(*db().client);
        serviceItems = std::make_unique<catalogue::ServiceRepository>(*db().client);
        files = std::make_unique<core::FileRepository>(db().db, db().filePath("attachments"), "attachments");
        balances = std::make_unique<messages::SmsRepository>(*client, *storage);
        sender = std::make_unique<messages::PartySmsRepository>(*client, *storage, connectivity);
        sms = std::make_unique<ApiSaleSms>(*balances, *sender);
    }
    testing_support::TempAppDatabase& db() { return data->database; }

    std::unique_ptr<SaleEntryCubit> tab() {
        SaleEntryTabSetup s;
        // The session's business on the server; the rows of the local fixture keep their own.
        s.businessId = businessId;
        s.userId = userId;
        s.userName = QStringLiteral("Owner");
        s.decimalPoint = 2;
        s.generalParty = parties::Party{.id = "cu-general", .partyName = "Walk-in Customer", .mobileNumber = "N/A"};
        // Reads back the due pay mode seeded in SetUp, so tab() depends on SetUp having run;
        // value() needs that read to have succeeded.
        s.payModes = payModes->readPayModes().value();
        // A fixed clock keeps the times of a saved sale the same on each run.
        s.now = [] { return qint64(1'700'000'000'000); };
        // The services are borrowed from the fixture, by reference or raw pointer, so a cubit made
        // here must be gone before the fixture is torn down. A local unique_ptr in the test body
        // meets that.
        SaleEntryServices services{.sales = data->repository,
                                   .transactions = *transactions,
                                   .reuseRecords = *reuse,
                                   .reads = *reads,
                                   .serviceItems = *serviceItems,
                                   .attachments = *files,
                                   .picker = picker,
                                   .connectivity = &connectivity,
                                   .sms = sms.get(),
                                   .printer = nullptr,
                                   .businesses = nullptr,
                                   .parties = parties.get()};
        auto cubit = std::make_unique<SaleEntryCubit>(services, s);
        // The order counts: the workers are waited for first, then the events posted to this
        // thread are delivered, so results of the cubit's start-up do not arrive in the middle of
        // a test.
        db().client->waitForWorkers();
        QCoreApplication::sendPostedEvents();
        return cubit;
    }

    // The line editor adds lines; here they go into the state directly: 2 × 100 and a service of 50.
    static void setLines(SaleEntryCubit& cubit) {
        struct Access : SaleEntryCubit {
            using SaleEntryCubit::publish;
        };
        static_cast<Access&>(cubit).publish(saleEntryStateCopyWith(
            cubit.state(),
            {.lines = std::vector<SaleLine>{sales_test::productLine("ln-1", "pr-box", 2, 100), sales_test::serviceLine("ln-2")}}));
    }

    // Asks the server again on each call, so two calls around a save show what it spent. The wait
    // is checked with EXPECT because a gtest ASSERT cannot be used in a function that returns a
    // value.
    int remaining() {
        QFuture<messages::SmsBalance> read = balances->fetchSmsBalance(businessId);
        EXPECT_TRUE(finished(read));
        return int(read.result().remainingSMSBalance);
    }

    // Members are destroyed in reverse order: sms goes before the two repositories it uses, those
    // go before connectivity and storage, and the database goes last. Keep a new member below
    // whatever it refers to.
    std::unique_ptr<sales_test::SaleDatabase> data;
    std::unique_ptr<core::StorageClient> storage;
    bool online = true;
    // The lambda reads the online flag at the time of the call, through this, so changing the flag
    // later changes the next answer.
    core::ConnectivityService connectivity{[this] { return QtFuture::makeReadyFuture(online); },
                                           std::chrono::milliseconds(60000)};
    std::unique_ptr<parties::PartyRepository> parties;
    std::unique_ptr<settings::PayModeRepository> payModes;
    std::unique_ptr<books::TransactionRepository> transactions;
    std::unique_ptr<stock::ReuseProductRecordRepository> reuse;
    std::unique_ptr<SaleEntryReads> reads;
    std::unique_ptr<catalogue::ServiceRepository> serviceItems;
    std::unique_ptr<core::FileRepository> files;
    uikit::FileRepository picker{std::unique_ptr<uikit::FilePickerBackend>(new uikit::FakeFilePicker)};
    std::unique_ptr<messages::SmsRepository> balances;
    std::unique_ptr<messages::PartySmsRepository> sender;
    std::unique_ptr<ApiSaleSms> sms;
};

}  // namespace

TEST_F(SaleSmsRoad, ASaleSavedWithSendSmsOnSpendsOneCreditAndIsInTheHistory) {
    auto cubit = tab();
    cubit->toggleSendSms();
    // The balance comes back asynchronously, so the refusal is waited for. The comparison is
    // exact, including the blank at the end of the text.
    ASSERT_TRUE(waitUntil([&] { return cubit->state().message == "You have 0 sms left "; }));
    EXPECT_FALSE(cubit->state().sendSms) << "no credit: the switch stays off";

    buySmsCredit();
    // Read after buying, because the size of the bought credit is not fixed here; the later check
    // is relative to it.
    const int before = remaining();
    ASSERT_GT(before, 0);
    ASSERT_TRUE(sales_test::turnSmsOn(*cubit));

    const auto karim = parties->getPartyWithBalance("cu-1");
    ASSERT_TRUE(karim.ok());
    cubit->updateSaleEntryFields({.customer = karim.value()});
    setLines(*cubit);
    // 2 × 100 + 50 = 250, so the sale is paid in full and the SMS must report a due of 0.00.
    cubit->updateSaleEntryFields({.paidAmount = 250});
    std::vector<QString> messages;
    // Recording starts before the save, or the first message could be missed.
    auto watch = sales_test::recordMessages(*cubit, messages);
    QFuture<void> saved = cubit->saveSale(false);
    ASSERT_TRUE(waitUntil([&] { return saved.isFinished(); }, 15000));
    // The whole list is compared, so the SMS result has to come before the sale's own message, and
    // no further message may appear.
    EXPECT_EQ(messages, (std::vector<QString>{"Sms sent successfully", "Sale added successfully"}));
    EXPECT_EQ(db().count("sales"), 1);
    EXPECT_EQ(remaining(), before - 1);
    // The history is read from the server, so these checks show that the message arrived there,
    // with the customer's number and the amounts of this sale.
    const std::string history = sentHistory();
    EXPECT_NE(history.find("01711111111"), std::string::npos) << history;
    EXPECT_NE(history.find("invoice 250.00 Tk, paid 250.00 Tk, due 0.00 Tk."), std::string::npos) << history;
}
