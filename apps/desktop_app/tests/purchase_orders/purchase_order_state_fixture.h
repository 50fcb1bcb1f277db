#pragma once
// The editor over a real order database, with its lists and the SMS delivered by hand.
#include "purchase_order_fixture.h"

#include "purchase_orders/state/purchase_order_entry_cubit.h"

#include "testing/event_loop.h"
#include "uikit/searchable_dropdown.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>

namespace purchase_orders_test {

// The parties the supplier search answers from, again each time the test hands new ones; a search
// answers at once, ranked as the picker ranks (the search tests hold the database to it).
struct PartyTable {
    QList<parties::Party> rows;
    // The live searches by key, each a closure that ranks the current rows for its own text.
    // Ending a subscription erases its entry, so the table has to outlive the subscriptions it
    // gave out.
    std::map<int, std::function<void()>> answers;
    int next = 0;
    void operator()(const QList<parties::Party>& fresh) {
        rows = fresh;
        // Works on a copy because an answer may start or end searches, which changes the map while
        // it is being walked. The count check skips a search that an earlier answer ended; one
        // started meanwhile has already answered itself with the fresh rows.
        const auto now = answers;
        for (const auto& [key, answer] : now)
            if (answers.count(key)) answer();
    }
    core::Subscription search(const QString& text, std::function<void(const QList<parties::Party>&)> onData) {
        const int key = next++;
        answers[key] = [this, text, onData] {
            // Entries are built in the order of the rows, so an index from the ranking points at
            // the same party in both lists.
            std::vector<uikit::DropdownEntry> entries;
            for (const parties::Party& p : rows) entries.push_back({p.partyName, p.mobileNumber, true});
            QList<parties::Party> found;
            for (int i : uikit::rankDropdownMatches(entries, text)) found << rows[i];
            onData(found);
        };
        // The first answer runs before search() returns, so the callback is called while the
        // caller does not yet hold the subscription.
        answers[key]();
        return core::Subscription([this, key] { answers.erase(key); });
    }
};

// A list that the test delivers by calling the object. It has room for one listener, and a value
// handed over while nobody listens is dropped, not kept for the next one.
template <typename T>
struct ManualFeed {
    std::function<void(const T&)> listener;
    int subscriptions = 0;
    core::Subscription hold(std::function<void(const T&)> onData) {
        listener = std::move(onData);
        // The number tells the watches apart: if watch 1 is replaced by watch 2 and then ended,
        // the count is 2 and not 1, so the listener stays; ending watch 2 clears it.
        const int id = ++subscriptions;
        auto* self = this;
        // Ending an earlier watch leaves the newer one listening.
        return core::Subscription([self, id] {
            if (self->subscriptions == id) self->listener = nullptr;
        });
    }
    void operator()(const T& value) {
        if (listener) listener(value);
    }
};

class FakeFeeds : public purchase_orders::PurchaseOrderEditorFeeds {
public:
    core::Subscription searchSuppliers(const QString& text,
                                       purchase_orders::Feed<QList<parties::Party>> onData) override {
        return suppliers.search(text, std::move(onData));
    }
    core::Subscription watchBrands(purchase_orders::Feed<QList<catalogue::ProductBrand>> onData) override {
        return brands.hold(std::move(onData));
    }
    core::Subscription watchUnits(purchase_orders::Feed<QList<catalogue::Unit>> onData) override {
        return units.hold(std::move(onData));
    }
    core::Subscription watchProducts(const QString& text,
                                     purchase_orders::Feed<QList<products::Product>> onData) override {
        // Keeps the text of the latest product search for the test to check; the products
        // delivered are not filtered by it.
        searchedText = text;
        return products.hold(std::move(onData));
    }
    core::Subscription watchVariants(const QString&, purchase_orders::Feed<QList<products::ProductVariant>>) override {
        return {};
    }
    database::RepositoryResult<parties::Party> readSupplier(const QString& partyId) override {
        // Just su-1 can be read. The supplier list also offers su-2, so choosing that one
        // exercises a failed read.
        if (partyId == "su-1") return supplier("su-1");
        return database::RepositoryFailure{"Couldn't read party"};
    }
    PartyTable suppliers;
    ManualFeed<QList<catalogue::ProductBrand>> brands;
    ManualFeed<QList<catalogue::Unit>> units;
    ManualFeed<QList<products::Product>> products;
    QString searchedText = "none yet";
};

// Records the sends and answers them as the test has set it up. An already finished future stands
// for the reply, so no network or waiting is involved.
class FakeSms : public purchase_orders::PurchaseOrderSmsSender {
public:
    QFuture<bool> sendPurchaseOrderSms(const purchase_orders::PurchaseOrder& order,
                                       const parties::Party& supplier) override {
        // Noted before the outcome is decided, so refused and failing sends are counted too.
        sent.push_back({order.poNumber, supplier.id});
        // `fails` wins over `accepted`: the future then carries an exception instead of a false
        // result.
        if (fails) return QtFuture::makeExceptionalFuture<bool>(std::make_exception_ptr(std::runtime_error("down")));
        return QtFuture::makeReadyFuture(accepted);
    }
    core::Subscription watchSmsBalance(const QString&, std::function<void(int)> onBalance) override {
        balance = std::move(onBalance);
        auto* self = this;
        return core::Subscription([self] { self->balance = nullptr; });
    }
    std::function<void(int)> balance;
    bool accepted = true;
    bool fails = false;
    std::vector<std::pair<QString, QString>> sent;
};

inline products::Product unitProduct(const QString& id, double price = 100, double vat = 15) {
    // The product names its unit by id, and the unit itself is attached here under the same
    // "un-box" id, as a product read together with its unit would have it.
    products::Product p = product(id, "un-box", price, vat);
    p.unit = catalogue::Unit{.id = "un-box",
                             .name = "Box",
                             .shortName = "box",
                             .isGlobal = true,
                             .stamp = {.createdBy = kClerk, .createdAt = 1}};
    return p;
}

// Half past ten on 1 March 2026, local time.
inline qint64 kNow() { return QDateTime(QDate(2026, 3, 1), QTime(10, 30)).toMSecsSinceEpoch(); }

// Members are destroyed in reverse order, so the file repository goes before the folder and the
// database it was built on.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(files.isValid());
        attachments = std::make_unique<core::FileRepository>(db.database.db, files.path() + "/attachments", "attachments");
    }

    // Opens the editor on a new order, or on `stored` when one is given; `write` false opens it
    // without the write permission.
    std::unique_ptr<purchase_orders::PurchaseOrderEntryCubit> open(
        std::optional<purchase_orders::PurchaseOrder> stored = std::nullopt, bool write = true) {
        purchase_orders::PurchaseOrderEntrySetup setup;
        setup.businessId = kShop;
        setup.userId = kClerk;
        setup.permission.isWrite = write;
        setup.order = std::move(stored);
        // Reads the member at each call, so a test can move `clock` while the editor is open.
        setup.now = [this] { return clock; };
        auto cubit = std::make_unique<purchase_orders::PurchaseOrderEntryCubit>(
            purchase_orders::PurchaseOrderEntryServices{db.repository, feeds, attachments.get(), &sms, &connectivity},
            std::move(setup));
        // Handed over only after the cubit exists, since the manual feeds drop values that nobody
        // listens for. Units are not delivered here; a test that needs them calls feeds.units
        // itself.
        feeds.suppliers({supplier("su-1"), supplier("su-2")});
        feeds.brands({brand("br-1")});
        feeds.products({unitProduct("pr-1"), unitProduct("pr-2", 50, 0)});
        return cubit;
    }

    // A row of the product with the quantity typed; answers its key.
    static QString addRow(purchase_orders::PurchaseOrderEntryCubit& cubit, const QString& productId,
                          const QString& quantity, double price = 100, double vat = 15) {
        cubit.addPurchaseOrderLine();
        // Takes the last row as the one just added, so this depends on new lines being appended.
        const QString key = cubit.state().rows.back().key;
        cubit.setPurchaseOrderLineProduct(key, unitProduct(productId, price, vat));
        cubit.setPurchaseOrderLineQuantity(key, quantity);
        return key;
    }

    static bool finish(QFuture<bool> future) {
        // The wait may give up, so isFinished() is checked again before result(), which would
        // otherwise block on an unfinished future. A future that finished with an exception throws
        // here.
        testing_support::waitUntil([&] { return future.isFinished(); });
        return future.isFinished() && future.result();
    }

    QString writeFile(const QString& name) {
        const QString path = files.path() + "/" + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("document");
        f.close();
        return path;
    }
    QStringList storedFiles() { return QDir(files.path() + "/attachments").entryList(QDir::Files); }

    OrderDatabase db;
    FakeFeeds feeds;
    FakeSms sms;
    bool online = true;
    // Asks for `online` at each check, so a test switches the connection by setting the member.
    core::ConnectivityService connectivity{[this] { return QtFuture::makeReadyFuture(online); },
                                           std::chrono::milliseconds(60000)};
    QTemporaryDir files;
    std::unique_ptr<core::FileRepository> attachments;
    qint64 clock = kNow();
};

}  // namespace purchase_orders_test
