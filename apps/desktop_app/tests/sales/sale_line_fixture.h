/*
 * Feeds a sale entry tab from maps in memory, so a test decides what the tab's reads find and, for
 * picks, scanned codes and batch prices, when the answers come. LineTab puts a pointer to its
 * source into the services, and the cubit it builds reads through that pointer. The reads that can
 * be held are the base class's own: an override either passes the call straight on or parks it in
 * a list until the test releases it. The builder functions derive names and barcodes from ids by a
 * fixed pattern, so a test can type a barcode it never stored. Fill the maps before the tab reads
 * them, and keep the LineTab alive longer than its tabs.
 */
#pragma once
// A sale entry tab over a line source the test fills by hand: products, their batches, units,
// serials, prices, cost layers, codes and batch origins.
#include "sale_entry_stores.h"

#include "core/attachments/file_repository.h"
#include "sales/state/sale_entry_cubit.h"
#include "testing/event_loop.h"
#include "uikit/file_picking.h"
#include "uikit/searchable_dropdown.h"

#include <QTimer>

#include <map>

namespace sale_line_test {

using namespace sales;

class FakeLineSource : public SaleLineSource {
public:
    // Keyed by product id, as are the batch, serial and lot lists; units are keyed by the unit id
    // a product carries.
    std::map<QString, products::Product> products;
    std::map<QString, std::vector<products::BatchStock>> batchLists;
    std::map<QString, std::vector<products::ProductSerial>> serials;
    std::map<QString, std::vector<catalogue::Unit>> units;
    std::map<std::pair<QString, QString>, stock::BatchPrices> prices;  // (batch, product)
    std::map<QString, QList<stock::FifoStockLot>> lots;
    // The lots of a stored line: its own layer first.
    std::map<QString, QList<stock::FifoStockLot>> lotsOfLine;
    std::map<QString, ProductCodeMatch> codes;
    // While set, every lookup by code fails with this text, even for a code that is in the map.
    std::optional<QString> codeFailure;
    std::map<std::pair<QString, QString>, vouchers::BatchPurchase> purchases;
    std::map<QString, products::OpeningBatch> openings;  // by product
    // Returned for any sale edit: the arguments of serialsForSaleEdit are not looked at.
    std::vector<products::ProductSerial> editSerials;
    // Counts the calls for stock, batches, serials, units, batch prices, lots and codes.
    // Purchases, openings, serials for an edit and the picker's search leave it as it is.
    int reads = 0;

    template <typename T>
    static database::RepositoryResult<T> ok(T v) {
        return database::RepositoryResult<T>(std::move(v));
    }

    database::RepositoryResult<products::Product> currentStock(const QString& id) override {
        ++reads;
        // A missing product is a failure, while a missing batch, serial or unit list is a success
        // with an empty list. A test that forgets the product gets an error, not an empty result.
        if (!products.count(id)) return database::RepositoryFailure{QStringLiteral("Product not found")};
        return products.at(id);
    }
    database::RepositoryResult<std::vector<products::BatchStock>> batches(const QString& id) override {
        ++reads;
        return batchLists.count(id) ? batchLists.at(id) : std::vector<products::BatchStock>{};
    }
    database::RepositoryResult<std::vector<products::ProductSerial>> availableSerials(const QString& id) override {
        ++reads;
        return serials.count(id) ? serials.at(id) : std::vector<products::ProductSerial>{};
    }
    database::RepositoryResult<std::vector<catalogue::Unit>> unitsOf(const QString& unitId) override {
        ++reads;
        return units.count(unitId) ? units.at(unitId) : std::vector<catalogue::Unit>{};
    }
    database::RepositoryResult<std::optional<stock::BatchPrices>> batchPrices(const QString& batchNo,
                                                                              const QString& productId) override {
        ++reads;
        const auto it = prices.find({batchNo, productId});
        // A batch without prices is a successful read that found nothing, so the caller can tell
        // it from a failed one.
        if (it == prices.end()) return std::optional<stock::BatchPrices>();
        return std::optional<stock::BatchPrices>(it->second);
    }
    database::RepositoryResult<std::optional<QList<stock::FifoStockLot>>> fifoLots(
        const QString& productId, const std::optional<QString>& lineId) override {
        ++reads;
        // The line's own lots win over the product's. A line id that has no entry falls through to
        // the product's lots, just as a call without a line id does.
        if (lineId && lotsOfLine.count(*lineId))
            return std::optional<QList<stock::FifoStockLot>>(lotsOfLine.at(*lineId));
        if (!lots.count(productId)) return std::optional<QList<stock::FifoStockLot>>();
        return std::optional<QList<stock::FifoStockLot>>(lots.at(productId));
    }
    database::RepositoryResult<std::optional<ProductCodeMatch>> findProductByCode(const QString& code) override {
        ++reads;
        // Checked before the map, so a failed lookup stays distinct from an unknown code, which
        // succeeds with an empty optional.
        if (codeFailure) return database::RepositoryFailure{*codeFailure};
        if (!codes.count(code)) return std::optional<ProductCodeMatch>();
        return std::optional<ProductCodeMatch>(codes.at(code));
    }
    database::RepositoryResult<std::optional<vouchers::BatchPurchase>> purchaseOfBatch(
        const QString& productId, const QString& batchNo) override {
        const auto it = purchases.find({productId, batchNo});
        if (it == purchases.end()) return std::optional<vouchers::BatchPurchase>();
        return std::optional<vouchers::BatchPurchase>(it->second);
    }
    database::RepositoryResult<std::optional<products::OpeningBatch>> openingBatch(
        const QString& productId, const std::optional<QString>&) override {
        // The second argument is ignored: a product has one opening batch here, whatever batch is
        // asked for.
        if (!openings.count(productId)) return std::optional<products::OpeningBatch>();
        return std::optional<products::OpeningBatch>(openings.at(productId));
    }
    database::RepositoryResult<std::vector<products::ProductSerial>> serialsForSaleEdit(const QString&,
                                                                                        const QString&) override {
        return editSerials;
    }

    // What the product picker's search finds, answered on a later turn of the event loop as the
    // database's watches answer, ranked as the real search ranks (the stock tests hold the real
    // one to this ranking).
    std::vector<stock::ProductStockItem> pickItems;
    QStringList productSearches;
    core::Subscription searchProducts(const QString& text, bool onlyInStock, ProductsAnswer onData) override {
        // Noted before any filtering, so a search that finds nothing is recorded too.
        productSearches << text;
        std::vector<stock::ProductStockItem> kept;
        for (const stock::ProductStockItem& p : pickItems)
            if (!onlyInStock || p.currentStock > 0) kept.push_back(p);
        // The entries are built in the order of the kept items, because the ranking returns
        // indexes into the entries and these are then used to look up the kept items.
        std::vector<uikit::DropdownEntry> entries;
        for (const stock::ProductStockItem& p : kept) entries.push_back({p.item.name, p.item.barcode, true});
        QList<stock::ProductStockItem> page;
        // Walks from the best match down and stops adding at one picker page, so the cut drops the
        // weakest matches.
        for (int i : uikit::rankDropdownMatches(entries, text))
            if (page.size() < stock::StockRepository::kPickerPage) page.append(kept[size_t(i)]);
        return later(std::move(onData), page);
    }

    // With holdPicks, a pick's reads are answered only by answerHeldPicks (newest first, as a
    // slow read may land after a later one), as the database's workers answer some time later.
    // A held answer comes even when its read was ended: the tab must drop it itself.
    bool holdPicks = false;
    std::vector<std::function<void()>> heldPicks;
    core::Subscription readPickedProduct(const QString& id, const QString& unitId, PickAnswer onData) override {
        if (!holdPicks) return SaleLineSource::readPickedProduct(id, unitId, std::move(onData));
        // The base class is named outright: a plain call would come back to this override and,
        // with holdPicks still on, be held again. The read itself starts only when the held
        // function runs.
        heldPicks.push_back([this, id, unitId, onData] { SaleLineSource::readPickedProduct(id, unitId, onData); });
        // The empty subscription has no link to the held entry, so ending it cannot take the
        // answer back.
        return {};
    }
    // With holdCodes, a code's reads are answered only by answerHeldCodes, in the order given
    // (indexes into heldCodes, each answered once), as the workers may answer a later code first.
    bool holdCodes = false;
    std::vector<std::function<void()>> heldCodes;
    core::Subscription readScannedCode(const QString& code, CodeAnswer onData) override {
        if (!holdCodes) return SaleLineSource::readScannedCode(code, std::move(onData));
        heldCodes.push_back([this, code, onData] { SaleLineSource::readScannedCode(code, onData); });
        return {};
    }
    // An answered entry is emptied but keeps its place, so later indexes still fit: after {0, 1},
    // the third code is still index 2. Asking for an answered index again does nothing, and an
    // index past the end throws from at().
    void answerHeldCodes(const std::vector<size_t>& order) {
        for (size_t i : order)
            if (std::function<void()> answer = std::exchange(heldCodes.at(i), nullptr)) answer();
    }
    // With holdPrices, a chosen batch's prices are answered only by answerHeldPrices, newest first.
    bool holdPrices = false;
    std::vector<std::function<void()>> heldPrices;
    core::Subscription readStockPrices(const products::BatchStock& batch, const QString& productId,
                                       const QString& ownUnitId, PricesAnswer onData) override {
        if (!holdPrices) return SaleLineSource::readStockPrices(batch, productId, ownUnitId, std::move(onData));
        heldPrices.push_back([this, batch, productId, ownUnitId, onData] {
            SaleLineSource::readStockPrices(batch, productId, ownUnitId, onData);
        });
        return {};
    }
    void answerHeldPrices() {
        // The list is taken out before any answer runs, so a price read that an answer sets off
        // goes into a fresh list and waits for the next call instead of changing the list being
        // walked.
        std::vector<std::function<void()>> held = std::exchange(heldPrices, {});
        for (auto it = held.rbegin(); it != held.rend(); ++it) (*it)();
    }
    void answerHeldPicks() {
        std::vector<std::function<void()>> held = std::exchange(heldPicks, {});
        for (auto it = held.rbegin(); it != held.rend(); ++it) (*it)();
    }

private:
    // Delivers the value on a later turn of the event loop. The timer and the subscription share
    // one flag: once the subscription's callback has cleared it, the timer still fires but calls
    // nobody.
    template <typename Answer, typename Value>
    static core::Subscription later(Answer onData, Value value) {
        auto alive = std::make_shared<bool>(true);
        // The function holds copies of all it needs and not the source itself, since the timer is
        // tied to no object.
        QTimer::singleShot(0, [alive, onData = std::move(onData), value] {
            if (*alive) onData(value);
        });
        return core::Subscription([alive] { *alive = false; });
    }
};

// The short name is the first three letters in lower case, so "Piece" gives "pie". A rate of 1
// suits a product's own unit.
inline catalogue::Unit unit(const QString& id, const QString& name, double rate = 1) {
    catalogue::Unit u;
    u.id = id;
    u.name = name;
    u.shortName = name.left(3).toLower();
    u.conversionRate = rate;
    return u;
}

// The minimum becomes the sale price and is left unset by default. The id "pr-a" gives the name
// "Product pr-a" and the barcode "bc-pr-a", which the widget tests type and look for.
inline products::Product product(const QString& id, double mrp, std::optional<double> minimum = {},
                                 const catalogue::Unit& own = unit("un-pcs", "Piece")) {
    products::Product p;
    p.id = id;
    p.name = QStringLiteral("Product ") + id;
    p.barcode = QStringLiteral("bc-") + id;
    p.mrpPrice = mrp;
    p.salePrice = minimum;
    p.unitId = own.id;
    p.unit = own;
    p.categoryId = QStringLiteral("cat-1");
    p.businessId = sales_test::kBusiness;
    return p;
}

// An empty batch number is how the tests give stock that belongs to no numbered batch.
inline products::BatchStock batch(const QString& productId, const QString& batchNo, double stock) {
    products::BatchStock b;
    b.productId = productId;
    b.batchNo = batchNo;
    b.currentStock = stock;
    return b;
}

inline products::ProductSerial serial(const QString& productId, const QString& number, const QString& batchNo = {}) {
    products::ProductSerial s;
    s.id = QStringLiteral("ps-") + number;
    s.productId = productId;
    s.serialNo = number;
    // Left unset when no batch is given, so such a serial has no batch at all, not one with an
    // empty name.
    if (!batchNo.isEmpty()) s.batchNo = batchNo;
    return s;
}

// The barcode is not copied, so a search over these items can match by name only. The stock is the
// caller's figure and is not taken from the source's batches.
inline stock::ProductStockItem pick(const products::Product& p, double stock = 10) {
    stock::ProductStockItem item;
    item.item.id = p.id;
    item.item.name = p.name;
    item.item.mrpPrice = p.mrpPrice;
    item.currentStock = stock;
    item.unitId = p.unitId;
    item.unitName = p.unit ? p.unit->name : QString();
    return item;
}

// The repositories a tab needs beside its line source, over an empty sale database.
class LineTab : public sales_test::SaleEntryStores {
public:
    LineTab() = default;

    SaleEntryServices services() {
        SaleEntryServices s = storeServices();
        s.lineSource = &source;
        return s;
    }
    // Stock is not managed unless a test asks for it, so a test about stock limits has to pass
    // true.
    SaleEntryTabSetup setup(bool manageStock = false) {
        SaleEntryTabSetup s;
        s.businessId = sales_test::kBusiness;
        s.userId = QStringLiteral("user-abc");
        s.userName = QStringLiteral("Owner");
        s.decimalPoint = 2;
        s.manageStock = manageStock;
        s.serviceSales = true;
        // A fixed clock, so times taken from it are the same on every run.
        s.now = [] { return qint64(1'700'000'000'000); };
        return s;
    }
    // Tabs made by one LineTab share its source and stores, but each has its own state.
    std::unique_ptr<SaleEntryCubit> tab(bool manageStock = false) {
        return std::make_unique<SaleEntryCubit>(services(), setup(manageStock));
    }

    FakeLineSource source;
};

}  // namespace sale_line_test
