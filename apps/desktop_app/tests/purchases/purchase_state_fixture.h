/*
 * Runs the purchase entry cubit against fakes that a test steers by hand, with only the
 * repositories working on a real database and folder. PurchaseEntryTest owns all of these, and
 * open() builds a cubit over them and then feeds each list once. The cubit leaves a callback in a
 * fake when it watches something, the test pushes values through that callback, and ending the
 * subscription unhooks it. Subscriptions point back into the fakes, so the fakes have to outlive
 * the cubit.
 */
#pragma once
// A purchase entry over a real database for its writes and hand-fed lists for its watches, so a
// test decides what each watch delivers and when.
#include "purchases/state/purchase_entry_cubit.h"
#include "purchases/data/purchase_texts.h"
#include "purchases/state/purchase_entry_texts.h"

#include "purchase_fixture.h"
#include "testing/event_loop.h"
#include "uikit/searchable_dropdown.h"

#include <QFile>
#include <QPromise>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace purchases_test {

// Answers in three ways: a Table replays searches and party reads for each new set of rows, a Slot
// passes on a value only when the test hands one over, and the plain maps answer on the spot, with
// no watch left behind.
class FakeFeeds : public purchases::PurchaseEntryFeeds {
public:
    // Holds one listener and stores no value: what is handed over while nobody listens is dropped,
    // so the watch has to start before the test delivers.
    template <typename T>
    struct Slot {
        purchases::Feed<T> feed;
        void operator()(const T& value) const {
            if (feed) feed(value);
        }
    };

    // A table the searches and reads answer from, again each time the test hands a new one. A
    // search answers at once from the table it has; a read by id waits for the next table.
    template <typename T>
    struct Table {
        QList<T> rows;
        // Ordered by key, so the answers run in the order their watches began.
        std::map<int, std::function<void()>> answers;
        int next = 0;
        void operator()(const QList<T>& fresh) {
            rows = fresh;
            // A copy: an answer may start or end a watch.
            const auto now = answers;
            // The count looks at the live map, so a watch that an earlier answer has just ended is
            // skipped. A watch begun during this round is not in the copy and is not called again
            // for these rows.
            for (const auto& [key, answer] : now)
                if (answers.count(key)) answer();
        }
        // Keys are not reused, so ending an old subscription cannot remove a newer answer. The
        // subscription keeps a pointer to this table, which has to outlive it.
        core::Subscription hold(std::function<void()> answer, bool atOnce) {
            const int key = next++;
            answers[key] = answer;
            if (atOnce) answer();
            return core::Subscription([this, key] { answers.erase(key); });
        }
    };

    // The text is noted once per search, not once per answer. The lambda reads the rows each time
    // it runs, so a new table is ranked again for the same text.
    core::Subscription searchProducts(const QString& text, purchases::Feed<QList<stock::ProductStockItem>> f) override {
        productSearches << text;
        return products.hold([this, text, f] { f(ranked(products.rows, text, [](const stock::ProductStockItem& p) {
                                 return uikit::DropdownEntry{p.item.name, p.item.barcode, true};
                             })); }, true);
    }
    // Compares the whole barcode with the rows present now and answers once, with an empty list
    // when none match. A product handed over later is not reported.
    core::Subscription findProductsByBarcode(const QString& barcode,
                                             purchases::Feed<QList<stock::ProductStockItem>> f) override {
        QList<stock::ProductStockItem> found;
        for (const stock::ProductStockItem& p : products.rows)
            if (p.item.barcode == barcode) found << p;
        f(found);
        return {};
    }
    // Works like the product search, with the mobile number in the place of the barcode.
    core::Subscription searchSuppliers(const QString& text, purchases::Feed<QList<parties::Party>> f) override {
        return suppliers.hold([this, text, f] { f(ranked(suppliers.rows, text, [](const parties::Party& p) {
                                  return uikit::DropdownEntry{p.partyName, p.mobileNumber, true};
                              })); }, true);
    }
    // A general party is one whose mobile number is "N/A", as with su-gen in open(). Each new
    // supplier table is filtered afresh, and an empty result is delivered too.
    core::Subscription watchGeneralParties(purchases::Feed<QList<parties::Party>> f) override {
        return suppliers.hold([this, f] {
            QList<parties::Party> general;
            for (const parties::Party& p : suppliers.rows)
                if (p.mobileNumber == "N/A") general << p;
            f(general);
        }, false);
    }
    // Delivers nullopt when the id is not in the table, so a party left out of a later table is
    // reported as gone. Should an id occur twice, the last row wins.
    core::Subscription watchParty(const QString& partyId, purchases::Feed<std::optional<parties::Party>> f) override {
        partiesRead << partyId;
        return suppliers.hold([this, partyId, f] {
            std::optional<parties::Party> found;
            for (const parties::Party& p : suppliers.rows)
                if (p.id == partyId) found = p;
            f(found);
        }, false);
    }
    core::Subscription watchCharges(purchases::Feed<QList<settings::AdditionalCharge>> f) override {
        return keep(charges, std::move(f));
    }
    core::Subscription watchPayModes(purchases::Feed<std::vector<settings::PayMode>> f) override {
        return keep(payModes, std::move(f));
    }
    core::Subscription watchBillNumbers(purchases::Feed<QStringList> f) override { return keep(billNumbers, std::move(f)); }
    core::Subscription watchSerialNumbers(purchases::Feed<QStringList> f) override {
        return keep(serialNumbers, std::move(f));
    }
    // A product without an entry gets an empty list, because operator[] creates one. The answer
    // comes before this returns, and later changes to the map reach only a new call.
    core::Subscription watchBatchStock(const QString& productId, purchases::Feed<QList<products::BatchStock>> f) override {
        f(batches[productId]);
        return {};
    }
    core::Subscription watchUnits(const QString& unitId, purchases::Feed<QList<catalogue::Unit>> f) override {
        f(units[unitId]);
        return {};
    }
    // A product missing here is refused instead of answered with an empty value, so a test that
    // uses a new product has to add it to `stocked` first.
    database::RepositoryResult<products::Product> currentStock(const QString& productId) override {
        const auto it = stocked.find(productId);
        if (it == stocked.end()) return database::refusal("Product not found");
        return it->second;
    }
    // A product without recorded prices is a normal answer, a default LastPurchasePrices, and not
    // a refusal.
    database::RepositoryResult<books::LastPurchasePrices> lastPrices(const QString& productId) override {
        return lastPrice.count(productId) ? lastPrice[productId] : books::LastPurchasePrices{};
    }
    database::RepositoryResult<bool> serialSold(const QString& serialNo) override {
        // Checked first, so the failure wins even for a serial listed in soldSerials.
        if (serialCheckFails) return database::refusal("Couldn't read serial history!");
        return soldSerials.contains(serialNo);
    }

    // The products and the parties (of every kind) of the shop.
    Table<stock::ProductStockItem> products;
    Table<parties::Party> suppliers;
    QStringList productSearches;
    QStringList partiesRead;
    Slot<QList<settings::AdditionalCharge>> charges;
    Slot<std::vector<settings::PayMode>> payModes;
    Slot<QStringList> billNumbers;
    Slot<QStringList> serialNumbers;
    std::map<QString, QList<products::BatchStock>> batches;
    std::map<QString, QList<catalogue::Unit>> units;
    std::map<QString, products::Product> stocked;
    std::map<QString, books::LastPurchasePrices> lastPrice;
    QStringList soldSerials;
    bool serialCheckFails = false;

private:
    // The rows the picker's ranking offers for the text, in its order (the database search is held
    // to this ranking by the search tests).
    template <typename T, typename Entry>
    static QList<T> ranked(const QList<T>& rows, const QString& text, Entry entry) {
        // Built in the order of the rows, because the ranking returns indexes into this list and
        // the same index then picks the row.
        std::vector<uikit::DropdownEntry> entries;
        for (const T& row : rows) entries.push_back(entry(row));
        QList<T> out;
        for (int i : uikit::rankDropdownMatches(entries, text)) out << rows[i];
        return out;
    }
    template <typename T>
    core::Subscription keep(Slot<T>& slot, purchases::Feed<T> f) {
        // A new watch takes the slot over from the one before. The slot is captured by reference,
        // so it has to outlive the subscription.
        slot.feed = std::move(f);
        return core::Subscription([&slot] { slot.feed = nullptr; });
    }
};

// Answers each SMS with the next prepared result; a held answer stays open until released.
class FakeSms : public purchases::PurchaseSmsSender {
public:
    QFuture<bool> sendPurchaseSms(const parties::Party& supplier, const purchases::Purchase& purchase) override {
        sentTo << supplier.id;
        sentBills << purchase.totalBill;
        // Each send gets its own promise, kept in `held` so that release() can still reach it.
        // Unless `hold` is set, it is finished before the future is returned, so the caller
        // receives an answer that is already there.
        held = std::make_shared<QPromise<bool>>();
        held->start();
        QFuture<bool> f = held->future();
        if (!hold) {
            if (fails) held->setException(std::make_exception_ptr(std::runtime_error("offline")));
            else held->addResult(answer);
            held->finish();
        }
        return f;
    }
    // Finishes the latest send only, and needs one made while `hold` was on. The result is the
    // value `answer` has now, not the one it had at the time of the send.
    void release() {
        held->addResult(answer);
        held->finish();
    }
    // Reports the balance once, before the subscription is returned; a later change of `balance`
    // reaches only a new watch. Ended watches are counted so a test can tell that one was let go.
    core::Subscription watchSmsBalance(const QString& businessId, std::function<void(int)> onBalance) override {
        balanceAskedFor << businessId;
        onBalance(balance);
        return core::Subscription([this] { ++balanceWatchesEnded; });
    }
    int balance = 5;
    QStringList balanceAskedFor;
    int balanceWatchesEnded = 0;
    bool answer = true;
    bool fails = false;
    bool hold = false;
    std::shared_ptr<QPromise<bool>> held;
    QStringList sentTo;
    QList<double> sentBills;
};

// Hands the business over when asked; `deliver` sends a changed row to the one listener.
class FakeBusinesses : public accounts::BusinessProfileStore {
public:
    // Only notes the id and keeps the listener: no business arrives until the test calls
    // deliver(). A second watch replaces the first listener.
    core::Subscription watchBusinessProfile(const QString& businessId,
                                            std::function<void(const accounts::Business&)> onValue) override {
        asked << businessId;
        listener = std::move(onValue);
        return core::Subscription([this] { listener = nullptr; });
    }
    database::RepositoryResult<> updateBusinessProfile(const accounts::Business&) override { return {}; }
    void deliver(const accounts::Business& b) {
        if (listener) listener(b);
    }
    QStringList asked;
    std::function<void(const accounts::Business&)> listener;
};

// Cash and due are marked global, while the bank mode keeps what payMode gives it. open() delivers
// cash with a balance of 1000 and bank with 0.
inline settings::PayMode cashMode(double balance) {
    settings::PayMode m = payMode("pm-cash", "cash");
    m.isGlobal = true;
    m.balance = balance;
    return m;
}
inline settings::PayMode dueMode() {
    settings::PayMode m = payMode("pm-due", "due");
    m.isGlobal = true;
    return m;
}
inline settings::PayMode bankMode(double balance, const QString& account = "") {
    settings::PayMode m = payMode("pm-bank", "bank");
    m.balance = balance;
    // Without an account the number stays as payMode left it, and is not overwritten with an empty
    // text.
    if (!account.isEmpty()) m.bankAccountNo = account;
    return m;
}

// Name and barcode follow from the id: "pr-1" becomes "Product pr-1" with barcode "bc-pr-1", so a
// test can work out what to search or scan.
inline stock::ProductStockItem stockItem(const QString& id) {
    stock::ProductStockItem item;
    item.item.id = id;
    item.item.name = "Product " + id;
    item.item.barcode = "bc-" + id;
    return item;
}

class PurchaseEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(files.isValid());
        for (const QString id : {"pr-1", "pr-2"}) {
            products::Product p = product(id, "un-box");
            p.unit = unit("un-box", 1);
            feeds.stocked[id] = p;
        }
        products::Product warranted = product("pr-w", "un-box", 30);
        warranted.unit = unit("un-box", 1);
        feeds.stocked["pr-w"] = warranted;
        // Keyed by the unit id the products above carry, so a watch on un-box delivers both units.
        feeds.units["un-box"] = {unit("un-box", 1), unit("un-pcs", 12)};
        attachments = std::make_unique<core::FileRepository>(db.database.db, files.path() + "/attachments", "attachments");
    }

    // A new entry (or the edit of `entry`) with the lists delivered once.
    std::unique_ptr<purchases::PurchaseEntryCubit> open(std::optional<purchases::Purchase> entry = std::nullopt,
                                                        bool creditLimit = false, bool write = true) {
        purchases::PurchaseEntrySetup setup;
        setup.businessId = kShop;
        setup.userId = kClerk;
        setup.userName = "Clerk";
        setup.creditLimit = creditLimit;
        setup.permission.isWrite = write;
        setup.permission.isPrint = true;
        setup.entry = std::move(entry);
        // A fixed clock, so times the cubit takes from it are the same on every run.
        setup.now = [] { return qint64(1'700'000'000'000); };
        auto cubit = std::make_unique<purchases::PurchaseEntryCubit>(
            purchases::PurchaseEntryServices{db.repository, transactions, feeds, attachments.get(), &sms, &businesses,
                                             &connectivity},
            std::move(setup));
        // Fed only after the cubit exists, because a slot without a listener would drop its list.
        // The two tables keep their rows, so a search made later still finds them.
        feeds.products({stockItem("pr-1"), stockItem("pr-2"), stockItem("pr-w")});
        feeds.suppliers({supplier("su-1"), supplier("su-gen", "N/A")});
        feeds.charges({masterCharge("ac-fixed", false), masterCharge("ac-pct", true)});
        feeds.payModes({cashMode(1000), dueMode(), bankMode(0)});
        feeds.billNumbers({"b-1", "old-7"});
        // An empty list is still a delivery: the watch hears that there are no serials instead of
        // hearing nothing.
        feeds.serialNumbers({});
        return cubit;
    }

    // Puts a line of the product into the cart through the line editor.
    static void addLine(purchases::PurchaseEntryCubit& cubit, const QString& productId, double quantity, double price,
                        double mrp = -1) {
        cubit.loadScannedProduct(stockItem(productId));
        // A negative mrp stands for "same as the price": a price of 50 with no mrp given sets all
        // three prices to 50, while an explicit 0 is passed on as 0.
        cubit.updatePurchaseLineEditor({.quantity = quantity,
                                        .salePrice = price,
                                        .unitPrice = price,
                                        .mrp = mrp < 0 ? price : mrp});
        // On failure this leaves only the helper and the calling test goes on, so the cubit's own
        // problem text is printed to explain what follows.
        ASSERT_TRUE(cubit.addPurchaseLineFromDialog()) << cubit.purchaseLineProblem().value_or("").toStdString();
    }

    // Writes to one fixed path, so a second call replaces the first file. It lies outside the
    // attachments folder and is not counted by storedImages().
    QString writeImage() {
        const QString path = files.path() + "/picked.jpg";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("jpeg");
        f.close();
        return path;
    }
    // Gives 0 when the folder does not exist yet, since Qt lists a missing folder as empty.
    int storedImages() {
        return int(QDir(files.path() + "/attachments").entryList(QDir::Files).size());
    }

    // The order of these members matters: transactions is built from db, so it comes after it, and
    // attachments comes last, so it is destroyed before the database and the folder it works on.
    PurchaseDatabase db;
    books::TransactionRepository transactions{*db.database.client};
    FakeFeeds feeds;
    FakeSms sms;
    // Read again at each connectivity check, so a test can go offline after the cubit is open.
    bool online = true;
    core::ConnectivityService connectivity{[this] { return QtFuture::makeReadyFuture(online); },
                                           std::chrono::milliseconds(60000)};
    FakeBusinesses businesses;
    QTemporaryDir files;
    std::unique_ptr<core::FileRepository> attachments;
};

}  // namespace purchases_test
