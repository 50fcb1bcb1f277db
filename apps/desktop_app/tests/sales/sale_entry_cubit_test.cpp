/*
 * Drives the state behind a sale tab, and behind the page that feeds such tabs, against
 * repositories on a temporary database, and checks both the published state and the rows a save
 * leaves behind. Printing and SMS are replaced by recorders that write into one shared event list,
 * which makes their order checkable. Most tests build a tab from the fixture, fill it with a
 * customer, two lines and a payment, save, and then read the tables. Reads and watches answer
 * asynchronously, so a test has to wait for a value or drain the workers before it asserts on it.
 * Time comes from a clock value that a test moves by hand.
 */
#include <gtest/gtest.h>

#include "sale_entry_sms_steps.h"
#include "sale_entry_stores.h"

#include "accounts/data/business_repository.h"
#include "cash/data/cash_register_repository.h"
#include "sales/state/sale_entry_cubit.h"
#include "sales/state/sale_entry_page_cubit.h"
#include "testing/event_loop.h"
#include "testing/memory_store.h"
#include "testing/pay_mode_rows.h"
#include "testing/voucher_rows.h"

#include <QCoreApplication>
#include <QDir>
#include <QPromise>

#include <stdexcept>

using namespace sales;
using sales_test::kBusiness;
using sales_test::kOwner;
using sales_test::kUser;
using testing_support::waitUntil;

namespace {

// Saves the tab (printing where asked) and waits for the save to finish; whether it did.
bool saveAndWait(SaleEntryCubit& tab, bool print = false) {
    // A refused or failed save finishes its future as well, so true here says nothing about the
    // outcome. Callers check the state's status or the stored rows afterwards.
    QFuture<void> saved = tab.saveSale(print);
    return waitUntil([&] { return saved.isFinished(); });
}

// The fixture stores this party under the phone "N/A", and that phone, not this id, is how setup()
// finds it.
const QString kGeneral = QStringLiteral("cu-general");

// Answers what the test prepared and keeps the order of the calls.
class RecordingPrinter : public SalePrintHook {
public:
    // The list is held by reference and shared with the SMS recorder, so one vector shows how
    // prints and messages interleave. It has to outlive the recorder.
    explicit RecordingPrinter(std::vector<QString>& events) : events_(events) {}
    QFuture<void> printSale(const Sale& sale) override {
        events_.push_back(QStringLiteral("print"));
        printed.push_back(sale);
        // Each call gets a fresh promise. A test can therefore treat a non-null pending as the
        // sign that the save has reached its print step.
        pending = std::make_shared<QPromise<void>>();
        pending->start();
        // With hold set, the returned future stays open and the save waits in its print step until
        // the test finishes the promise or gives it an exception.
        if (!hold) pending->finish();
        return pending->future();
    }
    std::vector<Sale> printed;
    bool hold = false;
    std::shared_ptr<QPromise<void>> pending;

private:
    std::vector<QString>& events_;
};

class RecordingSms : public SaleSmsService {
public:
    explicit RecordingSms(std::vector<QString>& events) : events_(events) {}
    core::Subscription watchSmsBalance(const QString&, std::function<void(int)> onBalance) override {
        // The balance is handed over once, before this call returns, and the subscription is an
        // empty one. A later change to the field reaches new watchers but not existing ones, so
        // tests set it before they toggle SMS on.
        onBalance(balance);
        return core::Subscription();
    }
    // The attempt is recorded before the answer is known, so a rejected message still leaves its
    // event. Rejection is a ready future holding false, not an exception.
    QFuture<bool> sendSaleSms(const QString&, const parties::Party& customer, const Sale&, const QString&) override {
        events_.push_back(QStringLiteral("sms to ") + customer.id);
        return QtFuture::makeReadyFuture(accepted);
    }
    QFuture<messages::DueSmsOutcome> sendQuickSaleDueSms(const QString&, const parties::Party& customer,
                                                         const QString&) override {
        events_.push_back(QStringLiteral("due sms to ") + customer.id);
        return QtFuture::makeReadyFuture(accepted ? messages::DueSmsOutcome::sent : messages::DueSmsOutcome::notSent);
    }
    int balance = 10;
    bool accepted = true;

private:
    std::vector<QString>& events_;
};

// Keeps a single listener: a second watch would replace the first. Nothing is remembered for late
// subscribers either, so a value sent before somebody watches is dropped.
class FakeBusinessStore : public accounts::BusinessProfileStore {
public:
    core::Subscription watchBusinessProfile(const QString&, std::function<void(const accounts::Business&)> onValue) override {
        listener = std::move(onValue);
        // The cancel action reaches back into the store, so the store must outlive the
        // subscription. The page test declares it before the page for that reason.
        return core::Subscription([this] { listener = nullptr; });
    }
    database::RepositoryResult<> updateBusinessProfile(const accounts::Business&) override { return {}; }
    void send(const accounts::Business& b) {
        if (listener) listener(b);
    }
    std::function<void(const accounts::Business&)> listener;
};

// The type id is a parameter because the reuse test needs a business of another type; the other
// tests take the default.
accounts::Business business(const QString& typeId = QStringLiteral("bt-shop")) {
    accounts::Business b;
    b.id = kBusiness;
    b.businessName = QStringLiteral("Rahim Store");
    b.businessTypeId = typeId;
    return b;
}

// The sale database with a general party and the due pay mode beside the cash one.
class SaleEntryFixture : public ::testing::Test, public sales_test::SaleEntryStores {
protected:
    void SetUp() override { seedCounterParties(); }

    void seedCounterParties() {
        // The party type is put in before the party that refers to it by id.
        db().download("party_types", "pt-customer", {{"name", "Customer"}, {"key", "customer"}});
        testing_support::seedRows(
            *db().client,
            parties::toPartyData(
                testing_support::namedParty(kOwner, kGeneral, "Walk-in Customer", "N/A", "pt-customer")),
            settings::payModeToRow(testing_support::storedBuiltInDue(kUser)));
        // Seeding goes through local writes, which also land in ps_crud, the queue of changes
        // waiting for upload. Emptying it leaves a test with just the changes it makes itself.
        db().sql("DELETE FROM ps_crud");
    }

    testing_support::TempAppDatabase& db() { return data.database; }

    // Reads the list through a watch, which answers later, and returns the first non-empty answer.
    // If none arrives in time the expectation fails without stopping the test, and the caller gets
    // an empty list.
    QList<parties::Party> customers() {
        QList<parties::Party> list;
        // The callback writes into a local variable, so the subscription is kept in this scope and
        // ends with it.
        const auto sub = parties.watchPartiesByName(kBusiness, [&](const QList<parties::Party>& l) { list = l; });
        EXPECT_TRUE(waitUntil([&] { return !list.isEmpty(); }));
        return list;
    }
    std::vector<settings::PayMode> payModeList() { return payModes.readPayModes().value(); }

    // Gives a test a complete setup that it may still alter before building the tab, such as
    // removing the general party, switching the business type or adding charge templates.
    SaleEntryTabSetup setup(std::optional<Sale> edit = std::nullopt) {
        SaleEntryTabSetup s;
        s.businessId = kBusiness;
        // The id ends in "abc", and the test of a new tab expects an invoice number that starts
        // with "abc-".
        s.userId = QStringLiteral("user-abc");
        s.userName = QStringLiteral("Owner");
        s.decimalPoint = 2;
        s.business = business();
        // The general party is recognised by its placeholder phone. With several matches the last
        // one would win, so tests should not add another party with "N/A" to this fixture.
        for (const parties::Party& p : customers())
            if (p.mobileNumber == QStringLiteral("N/A")) s.generalParty = p;
        s.payModes = payModeList();
        s.saleToEdit = std::move(edit);
        // The clock is read at each call instead of being copied, so a test can open a tab, move
        // the clock and then save at the later time.
        s.now = [this] { return clock; };
        return s;
    }

    // The tab receives plain pointers to fixture members, so it must not outlive the fixture.
    // Without hooks both the printer and the SMS service are null, which stands for a shop that
    // has neither.
    SaleEntryServices services(bool withHooks = true) {
        SaleEntryServices s = storeServices();
        s.connectivity = &connectivity;
        s.sms = withHooks ? &sms : nullptr;
        s.printer = withHooks ? &printer : nullptr;
        s.businesses = &businesses;
        s.parties = &parties;
        return s;
    }

    std::unique_ptr<SaleEntryCubit> tab(std::optional<Sale> edit = std::nullopt, bool withHooks = true) {
        // Taken before edit is moved into the setup on the next line; reading it afterwards would
        // look into a moved-from sale.
        const QString customerId = edit ? edit->customerId : QString();
        auto cubit = std::make_unique<SaleEntryCubit>(services(withHooks), setup(std::move(edit)));
        // The tab's start-up reads (invoice numbers, services) answer from a worker: delivered here,
        // so that they do not land in the middle of what a test watches next.
        db().client->waitForWorkers();
        // Waiting for the workers is not enough: their results come back as posted events, and
        // those are delivered here before the tab is handed to the test.
        QCoreApplication::sendPostedEvents();
        // A new sale has no customer id to wait for, so this step applies to edits alone.
        if (!customerId.isEmpty()) waitForCustomer(*cubit, customerId);
        return cubit;
    }
    // An edited sale's customer is read as it is now: it comes a moment after the tab.
    static void waitForCustomer(const SaleEntryCubit& cubit, const QString& customerId) {
        EXPECT_TRUE(waitUntil([&] { return cubit.state().customer.id == customerId; }));
    }

    // A customer, two lines and a paid amount, ready to save.
    void fillSale(SaleEntryCubit& cubit) {
        parties::Party karim;
        for (const parties::Party& p : customers())
            if (p.id == "cu-1") karim = p;
        SaleEntryState s = cubit.state();
        // An ASSERT leaves this helper but not the calling test, which goes on with an unfilled
        // tab. Look for this failure first when later checks fail as well.
        ASSERT_EQ(s.status, SaleEntryTabStatus::initial);
        cubit.updateSaleEntryFields({.customer = karim});
        // The line editor (not here yet) adds lines; the test puts them into the state directly.
        lines = {sales_test::productLine("ln-1", "pr-box", 2, 100), sales_test::serviceLine("ln-2")};
        // The ids ln-1 and ln-2 are the same at each call. A test that saves a second sale
        // replaces the lines with ones of other ids, because the first sale has already stored
        // these two.
        setLines(cubit, lines);
        // Two boxes at 100 and the service line's 50 make 250, so this pays the sale in full. A
        // paid amount also moves the pay mode from due to cash, which the save test checks.
        cubit.updateSaleEntryFields({.paidAmount = 250});
    }
    // Replaces the whole cart: a line missing from newLines is gone from the state, while the
    // other fields keep their values unless a field rule recalculates them.
    static void setLines(SaleEntryCubit& cubit, const std::vector<SaleLine>& newLines) {
        // Through the public operations only: the field rules see a cart of these lines.
        struct Access : SaleEntryCubit {
            using SaleEntryCubit::publish;
        };
        static_cast<Access&>(cubit).publish(saleEntryStateCopyWith(cubit.state(), {.lines = newLines}));
    }

    // Counts plain files directly inside the directory; subdirectories and their contents do not
    // add to it.
    int attachmentFiles() { return int(QDir(files.attachmentsDirectory()).entryList(QDir::Files).size()); }

    // The member has the same name as the namespace, yet parties:: still works inside the class,
    // because a name before :: is looked up among namespaces and types and skips variables.
    parties::PartyRepository parties{*db().client};
    settings::PayModeRepository payModes{*db().client};
    // The connectivity probe below reads this flag when it runs. After changing it on a service
    // that is already watched, call pollNow() to have the change noticed.
    bool online = true;
    core::ConnectivityService connectivity{[this] { return QtFuture::makeReadyFuture(online); },
                                           std::chrono::milliseconds(60000)};
    std::unique_ptr<core::StorageClient> storage =
        testing_support::makeStorage(std::make_shared<testing_support::MemoryStore>());
    // Built because the business repository needs one. Both endpoints point at the local machine,
    // so nothing sent through it goes to an outside server.
    core::ApiClient api{core::ApiEndpoints{"http://127.0.0.1:9", "http://127.0.0.1:9"}};
    // Members are constructed in the order they are declared, so api, storage and connectivity
    // have to stay above this line. The same goes for events, which both recorders below refer to.
    accounts::BusinessRepository businesses{api, *db().client, *storage, connectivity};
    std::vector<QString> events;
    RecordingPrinter printer{events};
    RecordingSms sms{events};
    std::vector<SaleLine> lines;
    // Milliseconds since the epoch. Tests add to it to let time pass: 7 * 60'000 is seven minutes
    // and 86'400'000 is one day.
    qint64 clock = 1'700'000'000'000;
};

}  // namespace

TEST_F(SaleEntryFixture, ANewTabStartsWithTheDuePayModeTheGeneralPartyAndAPrefixedNumber) {
    auto cubit = tab();
    // This is a reference to the tab's current state and not a copy, which is why the services can
    // be read through it further down, after they have arrived.
    const SaleEntryState& s = cubit->state();
    EXPECT_EQ(s.status, SaleEntryTabStatus::initial);
    EXPECT_EQ(s.payMode.id, QStringLiteral("pm-due"));
    EXPECT_EQ(s.customer.id, kGeneral);
    EXPECT_TRUE(s.invoiceNo.startsWith(QStringLiteral("abc-"))) << s.invoiceNo.toStdString();
    EXPECT_EQ(s.invoiceDate, 1'700'000'000'000);
    EXPECT_EQ(s.lineQuantity, 1);
    EXPECT_EQ(s.paidAmount, 0);
    EXPECT_TRUE(s.lines.empty());
    EXPECT_FALSE(s.isEditing);
    // The services are read on a worker and arrive after the tab is made.
    ASSERT_TRUE(waitUntil([&] { return !cubit->state().services.empty(); }));
    ASSERT_EQ(s.services.size(), 1u);
    EXPECT_EQ(s.services[0].id, QStringLiteral("sv-1"));
}

// The tab's services come from the catalogue's one service repository: the business's, newest first.
TEST_F(SaleEntryFixture, ATabSellsTheBusinesssServicesNewestFirst) {
    // Two traps for the expected list: sv-new is created later than the fixture's sv-1 and must
    // come first, while sv-far is newer still (9 against 5) but belongs to another business and
    // must not appear.
    testing_support::seedRows(
        *db().client,
        database::ServiceTableData({.id = "sv-new", .businessId = kBusiness, .createdBy = kUser, .createdAt = 5,
                                    .name = "Delivery", .charge = 80, .cost = 0}),
        database::ServiceTableData({.id = "sv-far", .businessId = "biz-other", .createdBy = kUser, .createdAt = 9,
                                    .name = "Elsewhere", .charge = 1, .cost = 0}));
    // The repository is read directly first, so the tab's list can be compared with the same ids
    // in the same order.
    const auto listed = serviceItems.readServices(kBusiness);
    ASSERT_TRUE(listed.ok());
    QStringList ids;
    for (const catalogue::Service& service : listed.value()) ids << service.id;
    EXPECT_EQ(ids, (QStringList{"sv-new", "sv-1"}));

    auto cubit = tab();
    ASSERT_TRUE(waitUntil([&] { return !cubit->state().services.empty(); }));
    ids.clear();
    for (const catalogue::Service& service : cubit->state().services) ids << service.id;
    EXPECT_EQ(ids, (QStringList{"sv-new", "sv-1"}));
    EXPECT_EQ(cubit->state().services[0].name, QStringLiteral("Delivery"));
}

// With no general party to fall back on, the customer stays empty and the save is turned down
// before anything is written.
TEST_F(SaleEntryFixture, ATabWithoutAnyCustomerRefusesTheSave) {
    SaleEntryTabSetup noParties = setup();
    noParties.generalParty.reset();
    SaleEntryCubit cubit(services(), noParties);
    EXPECT_EQ(cubit.state().customer.id, QString());
    // The result is checked without waiting, because the refusal happens inside the call, before
    // any asynchronous work starts.
    cubit.saveSale(false);
    EXPECT_EQ(cubit.state().status, SaleEntryTabStatus::failure);
    EXPECT_EQ(cubit.state().message, QStringLiteral("Select a Valid Customer"));
    EXPECT_TRUE(cubit.state().saleFormSubmitted);
    EXPECT_EQ(data.saleRowCount(), 0);
}

TEST_F(SaleEntryFixture, ASaveWritesThenPrintsThenSendsTheSmsThenReportsSuccess) {
    auto cubit = tab();
    fillSale(*cubit);
    ASSERT_TRUE(sales_test::turnSmsOn(*cubit));
    std::vector<QString> messages;
    auto watch = sales_test::recordMessages(*cubit, messages);
    // One entry is added for each published state with status success, so reporting success twice
    // would show up as an extra event.
    auto success = cubit->subscribe([&](const SaleEntryState& s) {
        if (s.status == SaleEntryTabStatus::success) events.push_back(QStringLiteral("success"));
    });
    // Starts at -1 so that a callback that never ran cannot be mistaken for one that found no
    // rows.
    int salesWhenPrinted = -1;
    QFuture<void> saved = cubit->saveSale(true, [&](const Sale&) {
        events.push_back(QStringLiteral("after save"));
        // Counted inside the after-save callback, which runs once the print has finished. A value
        // of 1 shows that the sale was stored by then and not just at the end of the save.
        salesWhenPrinted = db().count("sales");
    });
    ASSERT_TRUE(waitUntil([&] { return saved.isFinished(); }));

    EXPECT_EQ(events, (std::vector<QString>{"print", "after save", "sms to cu-1", "success"}));
    EXPECT_EQ(salesWhenPrinted, 1);
    // The SMS result is a message of its own and comes before the final one, so a listener sees
    // both in this order.
    EXPECT_EQ(messages, (std::vector<QString>{"Sms sent successfully", "Sale added successfully"}));
    EXPECT_EQ(cubit->state().status, SaleEntryTabStatus::success);

    // The printed sale carries what the invoice lists; the stored one its rows.
    ASSERT_EQ(printer.printed.size(), 1u);
    const Sale& printed = printer.printed[0];
    EXPECT_EQ(printed.soldByName, QStringLiteral("Owner"));
    EXPECT_EQ(printed.paymentMode->id, QStringLiteral("pm-cash"));
    EXPECT_EQ(printed.lines->size(), 2u);
    EXPECT_EQ(db().count("sale_details"), 2);
    EXPECT_EQ(db().count("transaction"), 1);
    // Two sale lines give two detail rows, both under the single transaction row counted above.
    EXPECT_EQ(db().count("transaction_detail"), 2);
    const QVariantList header =
        data.row("SELECT total_invoice_amount, total_paid, due_collection, customer_id, payment_mode_id FROM sales");
    // 2 x 100 for the boxes plus 50 for the service is 250; 250 was paid, which leaves a due of 0.
    EXPECT_EQ(header.value(0).toDouble(), 250);
    EXPECT_EQ(header.value(1).toDouble(), 250);
    EXPECT_EQ(header.value(2).toDouble(), 0);
    EXPECT_EQ(header.value(3).toString(), QStringLiteral("cu-1"));
    EXPECT_EQ(header.value(4).toString(), QStringLiteral("pm-cash")) << "a paid amount moves away from due";
}

// The tab opens at minute 0, the register at minute 5, and the sales are saved at minutes 10 and
// 12. Dated by the opening of its tab, the first sale would fall before the register and be
// missing from its totals.
TEST_F(SaleEntryFixture, ASaleIsDatedWhenSavedSoARegisterOpenedAfterItsTabCountsIt) {
    constexpr qint64 minute = 60'000;
    const qint64 opened = clock;
    auto first = tab();
    fillSale(*first);
    const qint64 registerOpens = opened + 5 * minute;
    clock = opened + 10 * minute;
    ASSERT_TRUE(saveAndWait(*first));
    ASSERT_EQ(first->state().status, SaleEntryTabStatus::success) << first->state().message.toStdString();

    // The next tab opens at once; its sale is saved two minutes later.
    auto second = tab();
    fillSale(*second);
    // New line ids are needed here, since fillSale puts in ln-1 and ln-2 again and the first sale
    // already owns those rows.
    setLines(*second, {sales_test::productLine("ln-3", "pr-box", 2, 100), sales_test::serviceLine("ln-4")});
    clock = opened + 12 * minute;
    ASSERT_TRUE(saveAndWait(*second));
    ASSERT_EQ(second->state().status, SaleEntryTabStatus::success) << second->state().message.toStdString();

    EXPECT_EQ(db().count("sales"), 2);
    for (const int minutes : {10, 12}) {
        // Rows are ordered by date, so offset 0 is the sale of minute 10 and offset 1 that of
        // minute 12. The sale and its transaction must carry the same time, or reports built on
        // either one would disagree.
        const QVariantList dated = data.row(
            "SELECT s.invoice_date, t.transaction_date FROM sales s JOIN \"transaction\" t ON t.reference_no = s.id "
            "ORDER BY s.invoice_date LIMIT 1 OFFSET ?",
            {minutes == 10 ? 0 : 1});
        EXPECT_EQ(dated.value(0).toLongLong(), opened + minutes * minute);
        EXPECT_EQ(dated.value(1).toLongLong(), opened + minutes * minute);
    }

    cash::CashRegisterRepository registers{*db().client};
    const auto totals = registers.readRegisterTotals(kBusiness, QStringLiteral("user-abc"), registerOpens, 0, {});
    ASSERT_TRUE(totals) << totals.failureText().toStdString();
    EXPECT_EQ(totals.value().totalOrders, 2);
    // Two sales of 250, each paid in full, make 500.
    EXPECT_DOUBLE_EQ(totals.value().calculatedClosingAmount, 500);
}

// The page offers one template per master charge to every tab; each sale stores its own charge row.
TEST_F(SaleEntryFixture, EverySaleThatUsesTheOfferedChargeStoresARowOfItsOwnAndAnEditKeepsOne) {
    SaleAdditionalCharge delivery;
    // An id that is easy to search for: no stored charge row may carry it, because two sales
    // sharing the template's id would collide on one row.
    delivery.id = QStringLiteral("page-template-row");
    delivery.additionalChargeId = QStringLiteral("ac-delivery");
    delivery.businessId = kBusiness;
    delivery.stamp.createdBy = QStringLiteral("user-abc");
    delivery.stamp.updatedBy = QStringLiteral("user-abc");
    delivery.stamp.createdAt = clock;
    delivery.stamp.updatedAt = clock;
    delivery.additionalCharge = settings::AdditionalCharge{.id = "ac-delivery", .name = "Delivery"};
    std::vector<QString> saleIds;
    for (int sale = 0; sale < 2; ++sale) {
        SCOPED_TRACE(sale);
        // The tab is built by hand instead of with tab(), since the templates have to be in the
        // setup before the constructor runs. The draining steps that tab() would do are therefore
        // repeated below.
        SaleEntryTabSetup s = setup();
        s.chargeTemplates = {delivery};
        auto cubit = std::make_unique<SaleEntryCubit>(services(), std::move(s));
        db().client->waitForWorkers();
        QCoreApplication::sendPostedEvents();
        fillSale(*cubit);
        if (sale == 1) {
            setLines(*cubit, {sales_test::productLine("ln-3", "pr-box", 2, 100), sales_test::serviceLine("ln-4")});
            // A tab opened before the template arrived takes it the same way.
            cubit->offerChargeTemplates({delivery});
        }
        // In the second round the template has been given twice, once in the setup and once by the
        // offer, and it must still make a single charge.
        ASSERT_EQ(cubit->state().additionalCharges.size(), 1u);
        cubit->updateAdditionalCharge(0, false, 50);
        ASSERT_TRUE(saveAndWait(*cubit));
        ASSERT_EQ(cubit->state().status, SaleEntryTabStatus::success) << cubit->state().message.toStdString();
        saleIds.push_back(cubit->savedSale()->id);
    }
    EXPECT_EQ(db().count("sales"), 2);
    // Two distinct row ids over two distinct sales, with amounts of 50 + 50 = 100, show that
    // neither sale overwrote the other's charge.
    const QVariantList charges =
        data.row("SELECT COUNT(DISTINCT id), COUNT(DISTINCT sale_id), SUM(amount) FROM sale_additional_charges");
    EXPECT_EQ(charges.value(0).toInt(), 2);
    EXPECT_EQ(charges.value(1).toInt(), 2);
    EXPECT_EQ(charges.value(2).toDouble(), 100);
    EXPECT_TRUE(data.ids("sale_additional_charges", "id = ?", {delivery.id}).isEmpty());

    // Editing a sale whose charge is stored: the template of the same master adds no second row.
    const auto stored = data.repository.readSaleById(kBusiness, saleIds[0]);
    ASSERT_TRUE(stored.ok() && stored.value());
    SaleEntryTabSetup s = setup(*stored.value());
    s.chargeTemplates = {delivery};
    auto edit = std::make_unique<SaleEntryCubit>(services(), std::move(s));
    db().client->waitForWorkers();
    QCoreApplication::sendPostedEvents();
    waitForCustomer(*edit, stored.value()->customerId);
    ASSERT_EQ(edit->state().additionalCharges.size(), 1u);
    // The stored 50 has to survive. The template with the same master id must neither replace the
    // sale's own charge nor reset its amount.
    EXPECT_EQ(edit->state().additionalCharges[0].amount, 50);
}

// A day picked by the user is kept, but the time of day is taken from the moment of saving. A tab
// opened at 10:00 and saved at 10:07 with a day three days back stores that day at 10:07.
TEST_F(SaleEntryFixture, AnotherChosenDayIsKeptAtTheSaveTimeOfDay) {
    const QDateTime opened = QDateTime::fromMSecsSinceEpoch(clock);
    auto cubit = tab();
    fillSale(*cubit);
    const QDate day = opened.date().addDays(-3);
    // Only the day differs from the opening time here, so the check at the end can tell the time
    // of saving from the time of opening.
    cubit->updateSaleEntryFields({.invoiceDate = QDateTime(day, opened.time()).toMSecsSinceEpoch()});
    clock += 7 * 60'000;
    ASSERT_TRUE(saveAndWait(*cubit));
    const QDateTime saved =
        QDateTime::fromMSecsSinceEpoch(data.row("SELECT invoice_date FROM sales").value(0).toLongLong());
    EXPECT_EQ(saved, QDateTime(day, QDateTime::fromMSecsSinceEpoch(clock).time()));
}

TEST_F(SaleEntryFixture, SendSmsTurnedOffStaysOffThroughAConnectivityFlap) {
    auto cubit = tab();
    ASSERT_TRUE(sales_test::turnSmsOn(*cubit));
    cubit->toggleSendSms();
    EXPECT_FALSE(cubit->state().sendSms);
    online = false;
    // The first poll sees the connection gone and the second sees it back. A watch left over from
    // the time SMS was on would react to one of them.
    connectivity.pollNow();
    online = true;
    connectivity.pollNow();
    // This wait is meant to run out. It leaves time for a late reaction, and it would end early if
    // SMS came on again or a message appeared.
    EXPECT_FALSE(waitUntil([&] { return cubit->state().sendSms || !cubit->state().message.isEmpty(); }, 400))
        << "no watch is left to turn it on again or to say anything";
}

// A message that is not accepted produces an error text, but it does not undo the sale or stop the
// save from reporting success afterwards.
TEST_F(SaleEntryFixture, AFailedSmsIsReportedAndTheSaleStillSucceeds) {
    sms.accepted = false;
    auto cubit = tab();
    fillSale(*cubit);
    ASSERT_TRUE(sales_test::turnSmsOn(*cubit));
    // Each message as it changes: a later state (a watch delivering after the save's write) that
    // keeps the message is not a second one.
    std::vector<QString> messages;
    auto watch = sales_test::recordMessages(*cubit, messages);
    ASSERT_TRUE(saveAndWait(*cubit));
    EXPECT_EQ(messages, (std::vector<QString>{"Something Went Wrong", "Sale added successfully"}));
    EXPECT_TRUE(printer.printed.empty()) << "no print asked";
    EXPECT_EQ(db().count("sales"), 1);
}

// The tab has neither a printer nor an SMS service. Asking for a print then skips that step, and
// the after-save callback and the success message still come.
TEST_F(SaleEntryFixture, WithoutAPrintHookAPrintRequestJustSaves) {
    auto cubit = tab(std::nullopt, false);
    fillSale(*cubit);
    bool afterSave = false;
    QFuture<void> saved = cubit->saveSale(true, [&](const Sale&) { afterSave = true; });
    ASSERT_TRUE(waitUntil([&] { return saved.isFinished(); }));
    EXPECT_TRUE(afterSave);
    EXPECT_EQ(cubit->state().message, QStringLiteral("Sale added successfully"));
    EXPECT_EQ(db().count("sales"), 1);
}

TEST_F(SaleEntryFixture, AFailedPrintShowsItsFailureAndTheSaleStaysSaved) {
    // Held so that the test can fail the print itself, after the save has got that far.
    printer.hold = true;
    auto cubit = tab();
    fillSale(*cubit);
    std::vector<std::pair<SaleEntryTabStatus, QString>> messages;
    const auto watch = cubit->subscribe([&](const SaleEntryState& s) {
        // States are published for other reasons too and carry the old message along, so a message
        // is recorded only when it differs from the one before.
        if (!s.message.isEmpty() && (messages.empty() || messages.back().second != s.message))
            messages.emplace_back(s.status, s.message);
    });
    QFuture<void> saved = cubit->saveSale(true);
    ASSERT_TRUE(waitUntil([&] { return printer.pending != nullptr; }));
    // The exception travels through the future to the waiting save, and its text becomes the
    // message shown. The promise still has to be finished afterwards for the future to complete.
    printer.pending->setException(std::make_exception_ptr(std::runtime_error("No printer is selected")));
    printer.pending->finish();
    ASSERT_TRUE(waitUntil([&] { return saved.isFinished(); }));
    EXPECT_EQ(db().count("sales"), 1);
    // The failed print appears as a failure for a moment, but the sale is already stored, so the
    // save goes on and ends in success.
    const std::vector<std::pair<SaleEntryTabStatus, QString>> expected = {
        {SaleEntryTabStatus::failure, QStringLiteral("No printer is selected")},
        {SaleEntryTabStatus::success, QStringLiteral("Sale added successfully")}};
    EXPECT_EQ(messages, expected);
}

TEST_F(SaleEntryFixture, ASecondSaveWhileOneRunsDoesNothing) {
    // Keeps the first save inside its print step, which gives the second call a running save to
    // meet.
    printer.hold = true;
    auto cubit = tab();
    fillSale(*cubit);
    QFuture<void> first = cubit->saveSale(true);
    ASSERT_TRUE(waitUntil([&] { return printer.pending != nullptr; }));
    EXPECT_EQ(cubit->state().status, SaleEntryTabStatus::loading);
    QFuture<void> second = cubit->saveSale(true);
    // The second call is not queued behind the first: it returns a future that is already finished
    // and leaves the printer and the database alone.
    EXPECT_TRUE(second.isFinished());
    printer.pending->finish();
    ASSERT_TRUE(waitUntil([&] { return first.isFinished(); }));
    EXPECT_EQ(printer.printed.size(), 1u);
    EXPECT_EQ(db().count("sales"), 1);
    EXPECT_EQ(cubit->state().status, SaleEntryTabStatus::success);
}

// After a save the page replaces the tab by a fresh one; until then another Save (a second
// click, Enter or Ctrl+S on the finished tab) must not write the sale again, new or edited.
TEST_F(SaleEntryFixture, ASaveAfterASuccessfulOneWritesNothing) {
    // Prepares two finished tabs for the same sale, one that created it and one that edited it.
    // Both are then saved again, and neither may write, print or run its callback.
    auto first = tab();
    fillSale(*first);
    ASSERT_TRUE(saveAndWait(*first, true));
    ASSERT_EQ(first->state().status, SaleEntryTabStatus::success);
    EXPECT_FALSE(first->state().isEditing);
    const QString id = first->savedSale()->id;
    const auto stored = data.repository.readSaleById(kBusiness, id);
    ASSERT_TRUE(stored.ok() && stored.value());
    auto edit = tab(*stored.value());
    ASSERT_EQ(edit->state().status, SaleEntryTabStatus::initial);
    // Lowering the payment from 250 to 200 makes the two tabs distinguishable. If the first one
    // wrote again, the stored amount would go back to 250, which the last check would catch.
    edit->updateSaleEntryFields({.paidAmount = 200});
    QFuture<void> updated = edit->saveSale(true);
    ASSERT_TRUE(waitUntil([&] { return updated.isFinished(); }));
    ASSERT_EQ(edit->state().message, QStringLiteral("Sale updated successfully"));
    // Taken after both proper saves, as the baseline that the repeated ones must leave unchanged.
    const int rows = data.saleRowCount();
    const std::size_t printed = printer.printed.size();

    for (SaleEntryCubit* cubit : {first.get(), edit.get()}) {
        bool afterSave = false;
        QFuture<void> again = cubit->saveSale(true, [&](const Sale&) { afterSave = true; });
        ASSERT_TRUE(waitUntil([&] { return again.isFinished(); }));
        EXPECT_FALSE(afterSave);
        EXPECT_EQ(cubit->state().status, SaleEntryTabStatus::success);
    }
    EXPECT_EQ(data.ids("sales"), QStringList{id});
    EXPECT_EQ(db().count("transaction"), 1);
    EXPECT_EQ(data.saleRowCount(), rows);
    EXPECT_EQ(printer.printed.size(), printed);
    EXPECT_EQ(data.row("SELECT total_paid FROM sales").value(0).toDouble(), 200);
}

TEST_F(SaleEntryFixture, ATabBuiltAheadIsRenewedWhenTakenSeeingTheSalesSavedMeanwhile) {
    auto first = tab();
    fillSale(*first);
    ASSERT_TRUE(saveAndWait(*first));
    // The list of existing numbers holds them in lower case, so the expected values are lowered
    // too; INV-2 further down is found as inv-2.
    const QString firstNumber = first->state().invoiceNo.toLower();
    auto ahead = tab();
    ASSERT_TRUE(waitUntil([&] { return ahead->state().existingInvoiceNumbers == QStringList{firstNumber}; }));
    // While it waits it holds none.
    ahead->setAsideUntilUse();
    EXPECT_TRUE(ahead->state().existingInvoiceNumbers.isEmpty());
    const QString aheadNumber = ahead->state().invoiceNo;

    clock += 86'400'000;  // it waited into the next day while another sale came
    // Written straight into the table, as a sale that arrives while the tab is set aside. The tab
    // can learn of it only by reading the numbers again.
    db().sql(QStringLiteral("INSERT INTO sales (id, business_id, invoice_no) VALUES ('sale-2', '%1', 'INV-2')").arg(kBusiness));
    const QString secondNumber = QStringLiteral("inv-2");
    ahead->renewForUse();
    // Renewal sets the date to the present and makes a new number at once, while the list of
    // existing numbers is read again and arrives later, hence the wait below.
    EXPECT_EQ(ahead->state().invoiceDate, clock);
    EXPECT_NE(ahead->state().invoiceNo, aheadNumber);
    ASSERT_TRUE(waitUntil([&] { return ahead->state().existingInvoiceNumbers.size() == 2; }));
    EXPECT_TRUE(ahead->state().existingInvoiceNumbers.contains(firstNumber));
    EXPECT_TRUE(ahead->state().existingInvoiceNumbers.contains(secondNumber));
}

TEST_F(SaleEntryFixture, AnEditKeepsItsNumberLeavesOutItsOwnAndChangesOnlyWhatChanged) {
    auto first = tab();
    fillSale(*first);
    ASSERT_TRUE(saveAndWait(*first));
    const QString id = first->savedSale()->id;
    const QString number = first->state().invoiceNo;
    const auto stored = data.repository.readSaleById(kBusiness, id);
    ASSERT_TRUE(stored.ok() && stored.value());

    auto edit = tab(*stored.value());
    // The sale's customer is read as it is now.
    ASSERT_TRUE(waitUntil([&] { return edit->state().customer.id == QStringLiteral("cu-1"); }));
    // A live reference again: the checks further down see what later reads and changes do to the
    // state of this edit.
    const SaleEntryState& s = edit->state();
    EXPECT_EQ(s.status, SaleEntryTabStatus::initial);
    EXPECT_TRUE(s.isEditing);
    EXPECT_EQ(s.invoiceNo, number);
    EXPECT_EQ(s.customer.id, QStringLiteral("cu-1"));
    EXPECT_EQ(s.payMode.id, QStringLiteral("pm-cash"));
    EXPECT_EQ(s.paidAmount, 250);
    EXPECT_EQ(s.lines.size(), 2u);
    // The numbers are read on a worker: a new tab counts the stored one once they arrive; the edit's
    // own read, drained from the client, leaves its number out.
    auto fresh = tab();
    ASSERT_TRUE(waitUntil([&] { return fresh->state().existingInvoiceNumbers == QStringList{number.toLower()}; }));
    db().client->waitForWorkers();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(s.existingInvoiceNumbers.contains(number.toLower()));
    EXPECT_EQ(s.editedSaleDue, 0);

    // Drop the service line and add a product line; pay less.
    const QString moneyId = data.row("SELECT id FROM \"transaction\"").value(0).toString();
    // The ids of the transaction and of the kept line's detail are remembered before the edit.
    // Finding the same ids afterwards proves that the rows were updated and not deleted and
    // inserted again.
    const QString keptDetail =
        data.row("SELECT id FROM transaction_detail WHERE reference_no = 'ln-1'").value(0).toString();
    // Copied out of the state, because setting the new cart replaces the lines that s refers to.
    SaleLine kept;
    for (const SaleLine& line : s.lines)
        if (line.id == "ln-1") kept = line;
    std::vector<SaleLine> changed = {sales_test::productLine("ln-3", "pr-pcs", 1, 40), kept};
    setLines(*edit, changed);
    // The cart is now 1 x 40 plus 2 x 100, which is 240. With 200 paid, the 40 checked at the end
    // remains due.
    edit->updateSaleEntryFields({.paidAmount = 200});
    ASSERT_TRUE(saveAndWait(*edit));
    EXPECT_EQ(edit->state().message, QStringLiteral("Sale updated successfully"));
    // Saving ends the edit, although the tab still holds the sale it worked on.
    EXPECT_FALSE(edit->state().isEditing);
    EXPECT_EQ(data.ids("sales"), QStringList{id});
    EXPECT_EQ(data.row("SELECT invoice_no, total_invoice_amount, due_collection FROM sales").value(0).toString(),
              number);
    EXPECT_EQ(data.ids("sale_details"), (QStringList{"ln-1", "ln-3"}));
    EXPECT_EQ(data.ids("transaction"), QStringList{moneyId});
    // The kept line's stock row is rebuilt in place, the removed one's goes, the added one comes.
    const QStringList details = data.ids("transaction_detail");
    EXPECT_EQ(details.size(), 2);
    EXPECT_TRUE(details.contains(keptDetail));
    EXPECT_EQ(data.row("SELECT count(*) FROM transaction_detail WHERE reference_no = 'ln-2'").value(0).toInt(), 0);
    EXPECT_EQ(data.row("SELECT count(*) FROM transaction_detail WHERE reference_no = 'ln-3'").value(0).toInt(), 1);
    EXPECT_EQ(data.row("SELECT due_collection FROM sales").value(0).toDouble(), 40);
}

// Three names are in play: the selling tab says Owner, the user's entry in the business says
// Salesman, and the editing tab says Manager. The printed name must come from the entry of the
// user who made the sale.
TEST_F(SaleEntryFixture, AnEditPrintsTheSellerWhoMadeTheSale) {
    auto first = tab();
    fillSale(*first);
    ASSERT_TRUE(saveAndWait(*first));
    testing_support::seedRows(*db().client, database::UserBusinessTableData({.id = "ub-1",
                                                                             .businessId = kBusiness,
                                                                             .userId = "user-abc",
                                                                             .roleId = "r-1",
                                                                             .userName = "Salesman"}));
    const auto stored = data.repository.readSaleById(kBusiness, first->savedSale()->id);
    ASSERT_TRUE(stored.ok() && stored.value());

    SaleEntryTabSetup byManager = setup(*stored.value());
    byManager.userId = QStringLiteral("manager-1");
    byManager.userName = QStringLiteral("Manager");
    SaleEntryCubit edit(services(), byManager);
    waitForCustomer(edit, stored.value()->customerId);
    ASSERT_TRUE(saveAndWait(edit, true));
    ASSERT_EQ(printer.printed.size(), 1u);
    EXPECT_EQ(printer.printed[0].soldByName, QStringLiteral("Salesman"));
    // The row still records who changed it last, so the seller and the editor are kept apart.
    EXPECT_EQ(data.row("SELECT updated_by FROM sales").value(0).toString(), QStringLiteral("manager-1"));
}

TEST_F(SaleEntryFixture, EditingASaleWithoutItsMoneyRowWritesOneWithAStockRowPerLine) {
    Sale bare = sales_test::sale("sa-bare", "INV-BARE");
    bare.lines = std::vector<SaleLine>{sales_test::productLine("ln-b1", "pr-box", 1, 500)};
    // Inserted without any transaction data, which leaves a sale with its line but no money row;
    // the next check makes sure of that.
    ASSERT_TRUE(data.repository.insertSale({}, *bare.lines, bare, {}, std::nullopt).ok());
    ASSERT_EQ(db().count("transaction"), 0);
    const auto stored = data.repository.readSaleById(kBusiness, "sa-bare");
    ASSERT_TRUE(stored.ok() && stored.value());

    auto edit = tab(*stored.value());
    // Saved without touching a field: the missing transaction and its detail must come from the
    // save itself and not from a change to the cart.
    ASSERT_TRUE(saveAndWait(*edit));
    EXPECT_EQ(edit->state().status, SaleEntryTabStatus::success) << edit->state().message.toStdString();
    EXPECT_EQ(db().count("transaction"), 1);
    EXPECT_EQ(data.row("SELECT reference_no FROM \"transaction\"").value(0).toString(), QStringLiteral("sa-bare"));
    EXPECT_EQ(data.row("SELECT count(*) FROM transaction_detail WHERE reference_no = 'ln-b1'").value(0).toInt(), 1);
}

TEST_F(SaleEntryFixture, AMissingSaleTypeFailsTheSaveAndWritesNothing) {
    // The save needs a row of this table, so emptying it makes an otherwise valid sale fail.
    db().sql("DELETE FROM transaction_type");
    auto cubit = tab();
    fillSale(*cubit);
    ASSERT_TRUE(saveAndWait(*cubit));
    EXPECT_EQ(cubit->state().status, SaleEntryTabStatus::failure);
    EXPECT_FALSE(cubit->state().message.isEmpty());
    // The failure must leave no partial sale behind, neither a header nor lines without one.
    EXPECT_EQ(data.saleRowCount(), 0);
}

TEST_F(SaleEntryFixture, AnUntouchedImageCausesNoFileWork) {
    auto first = tab();
    fillSale(*first);
    ASSERT_TRUE(saveAndWait(*first));
    // The name is set directly in the table and no image is written for it, so any copying or
    // queueing during the edit would show in the counts below.
    db().sql("UPDATE sales SET attachment = 'img-1'");
    const auto stored = data.repository.readSaleById(kBusiness, first->savedSale()->id);
    ASSERT_TRUE(stored.ok() && stored.value());
    const int queued = db().count("attachments_queue");
    const int filesBefore = attachmentFiles();

    auto edit = tab(*stored.value());
    // The path is worked out from the stored name alone; the test never creates a file there.
    EXPECT_EQ(edit->state().attachmentPath, files.attachmentLocalPath("img-1", ".jpg"));
    ASSERT_TRUE(saveAndWait(*edit));
    EXPECT_EQ(edit->state().status, SaleEntryTabStatus::success) << edit->state().message.toStdString();
    EXPECT_EQ(db().count("attachments_queue"), queued);
    EXPECT_EQ(attachmentFiles(), filesBefore);
    EXPECT_EQ(data.row("SELECT attachment FROM sales").value(0).toString(), QStringLiteral("img-1"));
}

TEST_F(SaleEntryFixture, APickedImageIsStoredWithTheSale) {
    const QString picked = db().filePath("photo.jpg");
    QFile file(picked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("jpeg bytes");
    file.close();
    // One answer per pick, in order: the first returns the file, the second returns no path and
    // reports a failure.
    fakePicker->imageAnswers = {{picked, false}, {std::nullopt, true}};
    auto cubit = tab();
    fillSale(*cubit);
    cubit->pickSaleAttachment(uikit::PickSource::gallery);
    EXPECT_EQ(cubit->state().attachmentPath, picked);
    cubit->pickSaleAttachment(uikit::PickSource::camera);
    EXPECT_EQ(cubit->state().attachmentPath, picked) << "a failed pick keeps the image";
    EXPECT_EQ(cubit->state().alert.value.type, uikit::StatusAlertType::error);
    EXPECT_EQ(cubit->state().alert.value.message, QStringLiteral("Couldn't pick the image."));

    ASSERT_TRUE(saveAndWait(*cubit));
    EXPECT_EQ(cubit->state().status, SaleEntryTabStatus::success) << cubit->state().message.toStdString();
    // The sale stores a name without its extension. The extension is added when the local path is
    // built, which is how the check below finds the copied file.
    const QString name = data.row("SELECT attachment FROM sales").value(0).toString();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_TRUE(QFile::exists(files.attachmentLocalPath(name, ".jpg")));
}

// Each case takes away one condition and leaves the others in place: first the service, then the
// credit, then the connection. The last case has all three and succeeds.
TEST_F(SaleEntryFixture, SendSmsNeedsTheServiceTheLineAndCredit) {
    auto withoutService = tab(std::nullopt, false);
    withoutService->toggleSendSms();
    EXPECT_FALSE(withoutService->state().sendSms);

    sms.balance = 0;
    auto noCredit = tab();
    noCredit->toggleSendSms();
    ASSERT_TRUE(waitUntil([&] { return noCredit->state().status == SaleEntryTabStatus::failure; }));
    // The trailing space belongs to the message, and the comparison is exact.
    EXPECT_EQ(noCredit->state().message, QStringLiteral("You have 0 sms left "));
    EXPECT_FALSE(noCredit->state().sendSms);

    // Credit is restored before the connection is cut, so the next refusal can come only from
    // being offline.
    sms.balance = 3;
    online = false;
    auto offline = tab();
    offline->toggleSendSms();
    ASSERT_TRUE(waitUntil([&] { return offline->state().status == SaleEntryTabStatus::failure; }));
    EXPECT_EQ(offline->state().message, QStringLiteral("No Internet Connection!"));

    online = true;
    auto on = tab();
    ASSERT_TRUE(sales_test::turnSmsOn(*on));
    on->toggleSendSms();
    EXPECT_FALSE(on->state().sendSms);
}

TEST_F(SaleEntryFixture, AnInvoiceDiscountTypedAsAPercentageFollowsTheCart) {
    auto cubit = tab();
    setLines(*cubit, {sales_test::productLine("ln-1", "pr-box", 2, 100)});
    cubit->updateSaleEntryFields({.discountPercentage = 10});
    // The cart is 2 x 100 = 200, and 10 percent of it is 20. With the service line it becomes 250,
    // and the same 10 percent gives 25.
    EXPECT_DOUBLE_EQ(cubit->state().discountAmount, 20);
    setLines(*cubit, {sales_test::productLine("ln-1", "pr-box", 2, 100), sales_test::serviceLine("ln-2")});
    EXPECT_DOUBLE_EQ(cubit->state().discountAmount, 25);
    setLines(*cubit, {});
    EXPECT_DOUBLE_EQ(cubit->state().discountAmount, 0);
    // An empty cart brings the amount to 0 but leaves the percentage, so it would apply again once
    // lines are added.
    EXPECT_DOUBLE_EQ(cubit->state().discountPercentage, 10);

    cubit->updateSaleEntryFields({.discountAmount = 0});
    setLines(*cubit, {sales_test::productLine("ln-1", "pr-box", 2, 100)});
    // Typing an amount turns the relation round: 30 is now fixed and the percentage follows. At a
    // cart of 3 x 100 = 300 it comes to 10 percent, as checked below.
    cubit->updateSaleEntryFields({.discountAmount = 30});
    setLines(*cubit, {sales_test::productLine("ln-1", "pr-box", 3, 100)});
    EXPECT_DOUBLE_EQ(cubit->state().discountAmount, 30) << "a typed amount stays";
    EXPECT_DOUBLE_EQ(cubit->state().discountPercentage, 10);
}

TEST_F(SaleEntryFixture, AReuseBusinessCarriesTheCustomersReuseBalanceIntoItsRecord) {
    // Gives the customer a balance of 10 before any tab is opened, so a tab has something to carry
    // over.
    stock::ReuseProductRecord before{.id = "rr-0",
                                     .partyId = "cu-1",
                                     .saleQuantity = 10,
                                     .currentBalance = 10,
                                     .returnDate = 5,
                                     .businessId = kBusiness,
                                     .stamp = {.createdBy = kUser, .createdAt = 5}};
    ASSERT_TRUE(reuse.insertReuseProductRecord(before).ok());
    SaleEntryTabSetup reuseShop = setup();
    reuseShop.business = business(kReuseBusinessTypeId);
    SaleEntryCubit cubit(services(), reuseShop);
    EXPECT_EQ(cubit.state().reusePreviousBalance, 0) << "the general customer holds nothing";
    fillSale(cubit);
    EXPECT_EQ(cubit.state().reusePreviousBalance, 10);
    cubit.updateSaleEntryFields({.reuseReturnQuantity = 4});
    ASSERT_TRUE(saveAndWait(cubit));
    ASSERT_EQ(cubit.state().status, SaleEntryTabStatus::success) << cubit.state().message.toStdString();
    const QString saleId = cubit.savedSale()->id;
    const QVariantList record =
        data.row("SELECT sale_qty, return_qty, current_balance FROM reuse_product_history WHERE sale_id = ?", {saleId});
    // The two lines count as 3 sold and 4 come back, so the balance goes from 10 to 10 + 3 - 4 =
    // 9.
    EXPECT_EQ(record.value(0).toDouble(), 3);
    EXPECT_EQ(record.value(1).toDouble(), 4);
    EXPECT_EQ(record.value(2).toDouble(), 9);

    // An edit rebuilds that record from the balance before it.
    const auto stored = data.repository.readSaleById(kBusiness, saleId);
    ASSERT_TRUE(stored.ok() && stored.value());
    SaleEntryTabSetup editSetup = setup(*stored.value());
    editSetup.business = business(kReuseBusinessTypeId);
    SaleEntryCubit edit(services(), editSetup);
    waitForCustomer(edit, QStringLiteral("cu-1"));
    // The edit must start from the 10 that stood before this sale and not from the 9 the sale
    // itself produced, or the sale would be counted twice.
    EXPECT_EQ(edit.state().reusePreviousBalance, 10);
    EXPECT_EQ(edit.state().reuseReturnQuantity, 4);
    edit.updateSaleEntryFields({.reuseReturnQuantity = 1});
    ASSERT_TRUE(saveAndWait(edit));
    ASSERT_EQ(edit.state().status, SaleEntryTabStatus::success) << edit.state().message.toStdString();
    EXPECT_EQ(data.row("SELECT count(*) FROM reuse_product_history WHERE sale_id = ?", {saleId}).value(0).toInt(), 1);
    // With 1 returned instead of 4, the result is 10 + 3 - 1 = 12. Building on the old result
    // would have given 11.
    EXPECT_EQ(
        data.row("SELECT current_balance FROM reuse_product_history WHERE sale_id = ?", {saleId}).value(0).toDouble(),
        12);
}

TEST_F(SaleEntryFixture, TheLineEditorTakesTheUnitsOfItsProduct) {
    auto cubit = tab();
    catalogue::Unit box{.id = "un-box", .name = "Box"};
    catalogue::Unit pcs{.id = "un-pcs", .name = "Piece", .conversionRate = 12};
    // The list of units comes with two ids, and the last one decides which unit the editor shows
    // as chosen.
    cubit->onLineUnitsLoaded({box, pcs}, "un-box", QStringLiteral("un-pcs"));
    EXPECT_EQ(cubit->state().lineUnits.size(), 2u);
    EXPECT_EQ(cubit->state().lineUnit, pcs);
    EXPECT_EQ(cubit->state().lineProduct.unit, std::nullopt) << "no product chosen: nothing to put the unit into";

    // The editor's line has no price yet, so a discount of 5 has nothing to reduce and is set back
    // to 0.
    cubit->updateLineDiscount({.amount = 5});
    EXPECT_EQ(cubit->state().lineDiscountAmount, 0) << "price 0 clears the discount";
}

// Uses its own database instead of the fixture, which would already have stored the due pay mode
// whose absence is tested first.
TEST(SaleEntryPage, BecomesReadyWithPayModesTheGeneralPartyAndBusinessAndAddsNewChargeTemplatesOnce) {
    sales_test::SaleDatabase data;
    auto& client = *data.database.client;
    data.database.download("party_types", "pt-customer", {{"name", "Customer"}, {"key", "customer"}});
    data.database.download("party_types", "pt-supplier", {{"name", "Supplier"}, {"key", "supplier"}});
    FakeBusinessStore store;
    settings::PayModeRepository payModes(client);
    parties::PartyRepository parties(client);
    settings::AdditionalChargeRepository charges(client);
    // Removes the pay modes that come with the database, so the page is held back by this one
    // missing part while the others arrive.
    data.database.sql("DELETE FROM mst_tbl_payment_mode");
    // The party a new sale starts with; the page waits for it, not for every party.
    testing_support::seedRows(client, parties::toPartyData(testing_support::namedParty(
                                          kOwner, kGeneral, "General Customer", "N/A", "pt-customer")));
    // The general supplier shares the walk-in phone and sorts first by name: never the sale's party.
    testing_support::seedRows(client, parties::toPartyData(testing_support::namedParty(
                                          kOwner, "p-general-supplier", "A General Supplier", "N/A", "pt-supplier")));
    // The fixed time of 77 is recognised again in the creation stamp of the template made by the
    // page.
    SaleEntryPageCubit page(kBusiness, kUser, store, payModes, parties, charges, [] { return qint64(77); });
    // Must come after the page is built: the store passes a value on only while somebody is
    // listening.
    store.send(business());
    ASSERT_TRUE(waitUntil([&] { return page.state().generalParty && !page.state().chargeTemplates.empty(); }));
    EXPECT_EQ(page.state().status, SaleEntryStatus::loading) << "no pay modes yet";

    testing_support::seedRows(
        client,
        settings::payModeToRow(settings::PayMode{
            .id = "pm-due", .stamp = {.createdBy = kUser, .createdAt = 1}, .name = "Due", .contentKey = "due"}));
    ASSERT_TRUE(waitUntil([&] { return page.state().status == SaleEntryStatus::initial; }));
    EXPECT_EQ(page.state().generalParty->id, kGeneral);
    EXPECT_EQ(page.state().payModes.size(), 1u);
    EXPECT_EQ(page.state().business.businessName, QStringLiteral("Rahim Store"));

    ASSERT_EQ(page.state().chargeTemplates.size(), 1u);
    // Copied, because the page's list is about to change and this template is used again at the
    // end.
    const SaleAdditionalCharge template1 = page.state().chargeTemplates[0];
    EXPECT_EQ(template1.additionalChargeId, QStringLiteral("ac-1"));
    EXPECT_EQ(template1.amount, 0);
    EXPECT_EQ(template1.stamp.createdAt, 77);
    EXPECT_EQ(template1.businessId, kBusiness);

    // A template enabled later is added once; the same list again adds nothing.
    testing_support::seedRows(
        client,
        settings::additionalChargeToRow(settings::AdditionalCharge{
            .id = "ac-2", .name = "Packing", .businessId = kBusiness, .stamp = {.createdBy = kUser, .createdAt = 2}}));
    ASSERT_TRUE(waitUntil([&] { return page.state().chargeTemplates.size() == 2; }));
    const QString firstId = page.state().chargeTemplates[0].id;
    // The list passed in holds just the first charge. Nothing is added for it, the second template
    // is not dropped for being absent, and the first keeps its id.
    page.onPageAdditionalChargesChanged({template1.additionalCharge.value()});
    EXPECT_EQ(page.state().chargeTemplates.size(), 2u);
    EXPECT_EQ(page.state().chargeTemplates[0].id, firstId);
}
