/*
 * Sets up a temporary database with a shop's master rows and builds product entries on top of it.
 * The repositories share the database's one client, so what an entry saves can be read back with
 * plain SQL through the same object. A test usually makes the database first, asks it for an
 * entry, fills in the basic fields and then waits for the entry's checks or its save to end. The
 * waits report whether the end came in time and leave judging the result to the test. Entries work
 * on repositories owned by the database object, so that object must outlive them.
 */
#pragma once
// A product entry over a real database: the master rows a product needs, the repositories the
// entry's state object takes, and a file handling that records what it was asked.
#include "products/state/product_entry_cubit.h"

#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/fake_attachment_files.h"
#include "testing/master_rows.h"
#include "testing/ready_future.h"
#include "testing/shop_masters.h"
#include "uikit/file_picking.h"

#include <QJsonObject>
#include <QPromise>

#include <gtest/gtest.h>

#include <memory>

namespace entry_test {

inline const QString kBusiness = QStringLiteral("biz-1");
inline const QString kUser = QStringLiteral("user-1");

using testing_support::ready;

// A product of the masters' category and unit, stored by the user at time 1 (not through the entry).
inline products::Product storedProduct(const QString& id, const QString& barcode, const QString& name) {
    // Builds the value and writes nothing; storing it is left to the caller.
    return products::Product{.id = id,
                             .barcode = barcode,
                             .name = name,
                             .categoryId = "cat-1",
                             .unitId = "unit-1",
                             .businessId = kBusiness,
                             .stamp = {.createdBy = kUser, .createdAt = 1}};
}

// Adds an image choice to the recording file handling, so an entry can be given a picture without
// a file dialog.
struct FakeFiles : testing_support::FakeAttachmentFiles {
    products::ProductEntryFiles files() {
        products::ProductEntryFiles f;
        // Answers at once with a fixed path, and no file needs to exist there for the choice
        // itself.
        f.pickImage = [] { return QStringLiteral("/pictures/new.png"); };
        return answering(std::move(f));
    }
};

class EntryDatabase {
public:
    // Passing false leaves out the transaction type of opening stock, for tests of an entry that
    // has to do without it. The repositories already exist when this body runs, but they read the
    // rows later.
    explicit EntryDatabase(bool withOpeningType = true) {
        testing_support::downloadShopMasters(database, kBusiness, kUser);
        if (withOpeningType) testing_support::downloadTransactionTypes(*database.db, {"product_opening_entry"});
    }

    void download(const QString& table, const QString& id, const QJsonObject& data) {
        database.download(table, id, data);
    }
    qint64 count(const QString& sql, const QVariantList& params = {}) {
        // Takes the first value of the first row, so the query has to return at least one row, as
        // SELECT COUNT(*) does even when nothing matches.
        return client->select(sql, params).rows.at(0).at(0).toLongLong();
    }
    std::vector<QVariantList> rows(const QString& sql, const QVariantList& params = {}) {
        const auto result = client->select(sql, params);
        return std::vector<QVariantList>(result.rows.begin(), result.rows.end());
    }

    // The last three are handed over as plain pointers; ownership stays with this object.
    products::ProductEntryRepositories repositories() {
        return {*products, *units,         *categories,   *brands,          *genericNames,   *transactions,
                *conversions, *parties, attributes.get(), attributeValues.get(), variants.get()};
    }

    std::unique_ptr<products::ProductEntryCubit> entry(FakeFiles& files, std::optional<QString> productId = {},
                                                       bool canWrite = true) {
        // Noted before the id is moved into the cubit below, after which the optional can no
        // longer be relied on to tell an edit from a new product.
        const bool edits = productId.has_value();
        // The clock is fixed at 5000, which sets times written by the entry apart from the stored
        // rows' time 1.
        auto cubit = std::make_unique<products::ProductEntryCubit>(
            repositories(), files.files(), products::ProductEntrySession{kUser, kBusiness, canWrite},
            std::move(productId), [] { return qint64(5000); });
        // An edited product is read beside the window.
        if (edits) {
            // Ends on a failed load as well as on a good one, so an unknown product id also
            // returns here with its failure in the state. A timeout is recorded as a test failure,
            // and the cubit is returned all the same.
            EXPECT_TRUE(testing_support::waitUntil(
                [&] { return cubit->state().status != products::ProductEntryStatus::loading; }));
        }
        return cubit;
    }

    // The order of these members matters: the client pointer is taken from the database and the
    // repositories are built from the client. Destruction runs the other way, so the repositories
    // go before what they use.
    testing_support::TempAppDatabase database;
    database::engine::DatabaseClient* client = database.client.get();
    std::unique_ptr<products::ProductRepository> products = std::make_unique<products::ProductRepository>(*client);
    std::unique_ptr<catalogue::UnitRepository> units = std::make_unique<catalogue::UnitRepository>(*client);
    std::unique_ptr<catalogue::ProductCategoryRepository> categories =
        std::make_unique<catalogue::ProductCategoryRepository>(*client);
    std::unique_ptr<catalogue::ProductBrandRepository> brands =
        std::make_unique<catalogue::ProductBrandRepository>(*client);
    std::unique_ptr<catalogue::GenericNameRepository> genericNames =
        std::make_unique<catalogue::GenericNameRepository>(*client);
    std::unique_ptr<books::TransactionRepository> transactions =
        std::make_unique<books::TransactionRepository>(*client);
    std::unique_ptr<catalogue::UnitConversionRepository> conversions =
        std::make_unique<catalogue::UnitConversionRepository>(*client);
    std::unique_ptr<parties::PartyRepository> parties = std::make_unique<parties::PartyRepository>(*client);
    std::unique_ptr<catalogue::AttributeRepository> attributes =
        std::make_unique<catalogue::AttributeRepository>(*client);
    std::unique_ptr<catalogue::AttributeValueRepository> attributeValues =
        std::make_unique<catalogue::AttributeValueRepository>(*client);
    std::unique_ptr<products::ProductVariantRepository> variants =
        std::make_unique<products::ProductVariantRepository>(*client);
};

// Has the id of the category among the master rows, so a product saved with it points to a stored
// row. The same goes for the unit below.
inline catalogue::ProductCategory category() {
    catalogue::ProductCategory c;
    c.id = QStringLiteral("cat-1");
    c.name = QStringLiteral("Grocery");
    return c;
}
inline catalogue::Unit unit() {
    catalogue::Unit u;
    u.id = QStringLiteral("unit-1");
    u.name = QStringLiteral("Piece");
    return u;
}

// The Basic tab filled: a name, the category and unit, and prices.
inline void fillBasics(products::ProductEntryCubit& entry, double purchasePrice = 5) {
    // The default purchase price of 5 lies below both selling prices of 8; a test that passes more
    // than 8 turns that relation round.
    entry.updateEntryBasics({.barcode = QStringLiteral("BC-1"),
                             .name = QStringLiteral("Soap"),
                             .purchasePrice = purchasePrice,
                             .mrpPrice = 8.0,
                             .salePrice = 8.0,
                             .category = category(),
                             .unit = unit()});
}

// Whether every name and barcode the entry asked of the database has its answer (within the wait).
inline bool keysChecked(products::ProductEntryCubit& entry) {
    // The flag is shared with the callback because the answer may come after the wait has given up
    // and this function has returned; a reference to a local would then point to nothing.
    auto checked = std::make_shared<bool>(false);
    entry.whenKeysChecked(&entry, [checked] { *checked = true; });
    return testing_support::waitUntil([&] { return *checked; });
}

// Whether the save ended (one with variants asks the database about their barcodes first).
inline bool saveEnded(products::ProductEntryCubit& entry) {
    // True means that the entry is no longer loading, whether the save succeeded or failed; the
    // caller has to look at the status to know which.
    return testing_support::waitUntil([&] { return entry.state().status != products::ProductEntryStatus::loading; });
}

inline products::OpeningBatch numberedBatch(products::ProductEntryCubit& entry, const QString& number,
                                            double quantity) {
    // The quantity goes in as text, as it would from the dialog's field: 3.0 becomes "3".
    return entry.buildOpeningBatchFromDialog({.batchNo = number, .quantityText = QString::number(quantity)},
                                             std::nullopt);
}

}  // namespace entry_test
