/*
 * Gathers what a sale line needs once a product is picked, a code is scanned or a stock choice is
 * made: the product, units, batches, serials and the first batch's prices. The base source calls
 * its read methods one after another and answers before it returns. The repository source
 * overrides these gathering reads with background queries, run as a chain of steps that share one
 * result object and a counter of open reads. Its callers must keep the returned subscription,
 * because dropping it ends the chain without an answer.
 */
#include "sales/state/sale_line_source.h"

#include "catalogue/data/unit_texts.h"
#include "core/foundation/errors.h"
#include "database/engine/query_rows.h"

#include <memory>
#include <type_traits>
#include <vector>

namespace sales {

namespace {
// Shown to the user when a stock query issued here fails; the database's own error text goes to
// the log instead.
inline constexpr uikit::Tx kStockReadFailed{"Couldn't read the stock of the product!", "পণ্যের স্টক পড়া যায়নি!"};
const QString kProductNotFound = QStringLiteral("Product not found");

// A loaded unit wins over the plain id. startPrices fills in only the id, so there the id decides.
QString ownUnitIdOf(const products::Product& product) { return product.unit ? product.unit->id : product.unitId; }

// The first batch's prices are in another unit than the product's own: its conversions are read too.
bool needsPriceUnits(const PickedProductReads& reads) {
    // front() needs at least one batch; readPrices has already answered when there is none. An
    // empty unit id leaves nothing to convert from, so no conversions are read.
    const QString unitId = stockPriceUnitId(reads.batches.front(), reads.firstBatch);
    return !unitId.isEmpty() && unitId != ownUnitIdOf(reads.product);
}

using database::engine::DatabaseClient;
using database::engine::QueryResult;

// Each row of an answer as its item.
template <typename FromRow>
auto itemsOfRows(const QueryResult& result, FromRow fromRow) {
    // The item type is whatever fromRow returns, so one helper serves both batches and serials.
    // The order of the rows is kept.
    std::vector<std::invoke_result_t<FromRow&, const database::ResultRow&>> out;
    for (const database::ResultRow& row : database::engine::toResultRows(result)) out.push_back(fromRow(row));
    return out;
}

// One pick's reads on the database's workers: the product first, then its units, batches and
// serials side by side, then the first batch's prices, then the conversions of their unit. Each
// answer lands on the window's thread; the last one answers the pick.
class PickRead : public std::enable_shared_from_this<PickRead> {
public:
    // Create it through make_shared: otherwise weak_from_this yields an empty pointer and every
    // answer is dropped. The client, the unit repository and the logger are held by reference and
    // must outlive the pick.
    PickRead(QString businessId, DatabaseClient& client, catalogue::UnitRepository& units, const core::Logger& logger,
             QString productId, QString unitId, SaleLineSource::PickAnswer onData)
        : businessId_(std::move(businessId)),
          client_(client),
          units_(units),
          logger_(logger),
          productId_(std::move(productId)),
          unitId_(std::move(unitId)),
          onData_(std::move(onData)) {}

    // A product already read (a scanned code's): its details only.
    void startWith(const products::Product& product) {
        // The queries still use productId_, so it must be the id of this same product.
        reads_.product = product;
        // Without a picked unit the line opens in the product's own unit, and the conversions of
        // that unit are read.
        reads_.lineUnitId = unitId_.isEmpty() ? product.unitId : unitId_;
        readDetails();
    }

    // The prices of one stock choice only, for a product whose own unit is `ownUnitId`.
    void startPrices(const products::BatchStock& batch, const QString& ownUnitId) {
        // Fills just the fields that the price steps look at. The given batch stands in as the
        // first one, so readPrices works as it does for a full pick.
        reads_.product.id = productId_;
        reads_.product.unitId = ownUnitId;
        reads_.batches = {batch};
        readPrices();
    }

    void start() {
        const stock::StockQuery q = stock::StockRepository::currentStockQuery(businessId_, productId_);
        read<std::optional<products::Product>>(
            q,
            [](const QueryResult& result) -> std::optional<products::Product> {
                const std::vector<database::ResultRow> rows = database::engine::toResultRows(result);
                // A missing row is not an error for the mapper. It becomes nullopt here, and the
                // take function below turns it into a failed pick.
                if (rows.empty()) return std::nullopt;
                return stock::productFromCurrentStockRow(rows.front());
            },
            [](PickRead& self, const std::optional<products::Product>& product) {
                if (!product) return self.fail(kProductNotFound, QStringLiteral("no current stock row"));
                self.reads_.product = *product;
                self.reads_.lineUnitId = self.unitId_.isEmpty() ? product->unitId : self.unitId_;
                self.readDetails();
            });
    }

private:
    void readDetails() {
        readUnits(reads_.lineUnitId,
                  [](PickRead& self, std::vector<catalogue::Unit> units) { self.reads_.units = std::move(units); });
        read<std::vector<products::BatchStock>>(
            stock::StockRepository::batchWiseStockQuery(businessId_, productId_, std::nullopt),
            [](const QueryResult& result) { return itemsOfRows(result, stock::batchStockFromRow); },
            [](PickRead& self, const std::vector<products::BatchStock>& batches) { self.reads_.batches = batches; });
        read<std::vector<products::ProductSerial>>(
            stock::StockRepository::availableSerialsQuery(businessId_, productId_),
            [](const QueryResult& result) { return itemsOfRows(result, stock::productSerialFromRow); },
            [](PickRead& self, const std::vector<products::ProductSerial>& serials) { self.reads_.serials = serials; });
        // Runs when the last of the three reads above has landed, in whatever order they come. An
        // answer that brings the counter to 0 while then_ is still empty starts nothing, so the
        // last one has to land after this assignment.
        then_ = [](PickRead& self) { self.readPrices(); };
    }

    void readPrices() {
        // Without batches there are no prices to look up, so the pick is complete and firstBatch
        // stays unfilled.
        if (reads_.batches.empty()) return answer();
        const products::BatchStock& first = reads_.batches.front();
        // The batch number decides where prices come from: a numbered batch has its own prices,
        // stock without a number uses the FIFO lots. stockPriceUnitId and stockPriceReadsOf make
        // the same split, so all three must change together.
        if (!first.batchNo.isEmpty()) {
            read<std::optional<stock::BatchPrices>>(
                stock::StockRepository::batchPricesQuery(businessId_, first.batchNo, productId_),
                [](const QueryResult& result) {
                    return stock::batchPricesFromRows(database::engine::toResultRows(result));
                },
                [](PickRead& self, const std::optional<stock::BatchPrices>& prices) {
                    self.reads_.firstBatch.batchPrices = prices;
                });
        } else {
            read<std::optional<QList<stock::FifoStockLot>>>(
                stock::StockRepository::fifoStockLotsQuery(businessId_, productId_, std::nullopt),
                [](const QueryResult& result) {
                    return stock::fifoLotsFromRows(database::engine::toResultRows(result));
                },
                [](PickRead& self, const std::optional<QList<stock::FifoStockLot>>& lots) {
                    self.reads_.firstBatch.lots = lots;
                });
        }
        then_ = [](PickRead& self) {
            // The chain ends here when the prices are already in the product's own unit. Otherwise
            // one more read is added, and a new last step gives the answer.
            if (!needsPriceUnits(self.reads_)) return self.answer();
            self.readUnits(stockPriceUnitId(self.reads_.batches.front(), self.reads_.firstBatch),
                           [](PickRead& me, std::vector<catalogue::Unit> units) {
                               me.reads_.firstBatch.priceUnits = std::move(units);
                           });
            self.then_ = [](PickRead& me) { me.answer(); };
        };
    }

    template <typename T>
    void read(const stock::StockQuery& q, DatabaseClient::Mapper<T> map, void (*take)(PickRead&, const T&)) {
        // The pick owns its subscriptions, so a strong pointer in their callbacks could form a
        // cycle that keeps it alive after the caller has let go.
        std::weak_ptr<PickRead> weak = weak_from_this();
        // Counted before the query is issued, so that its answer can't be taken off the counter
        // before it was added.
        ++waiting_;
        try {
            pendingReads_.push_back(client_.readMapped<T>(
                q.sql, q.params, std::move(map),
                [weak, take](const T& value) {
                    // The locked pointer keeps the pick alive while take and the answer callback
                    // run, even if that callback drops the caller's subscription. take is a plain
                    // function pointer, so it can capture nothing and reaches the pick only
                    // through its argument.
                    if (auto self = weak.lock()) self->landed([&] { take(*self, value); });
                },
                [weak](const QString& error) {
                    if (auto self = weak.lock()) self->fail(uikit::tr2(kStockReadFailed), error);
                }));
        } catch (...) {
            // An exception while the query is being issued ends the pick like an error reported
            // later. The caller's callback can then run before the starting method has returned.
            fail(uikit::tr2(kStockReadFailed), core::describeException(std::current_exception()).text);
        }
    }

    void readUnits(const QString& unitId, void (*take)(PickRead&, std::vector<catalogue::Unit>)) {
        std::weak_ptr<PickRead> weak = weak_from_this();
        ++waiting_;
        // Counts and lands like a stock read, but a failure shows the catalogue's message. The
        // QList is copied into the vector type that the pick's results use.
        pendingUnits_.push_back(units_.getUnitConversionsOfProduct(
            unitId,
            [weak, take](const QList<catalogue::Unit>& units) {
                if (auto self = weak.lock())
                    self->landed([&] { take(*self, std::vector<catalogue::Unit>(units.begin(), units.end())); });
            },
            [weak](const QString& error) {
                if (auto self = weak.lock()) self->fail(uikit::tr2(catalogue::unit_texts::readUnitsFailed), error);
            }));
    }

    // One read's answer taken; the last of a step starts the next.
    template <typename Take>
    void landed(Take take) {
        // Reads still open when the pick fails may land afterwards. They are ignored, so the
        // results no longer change and no further step starts.
        if (done_) return;
        take();
        // The counter drops only after take, which may have issued more reads. In start() it goes
        // from 1 to 4 as readDetails adds three, then to 3, and reaches 0 once those three have
        // landed.
        if (--waiting_ > 0 || !then_) return;
        // The step is moved out before it runs because it may assign the next one to then_.
        // Calling it in place would replace the function while it is still executing.
        std::function<void(PickRead&)> next = std::exchange(then_, nullptr);
        next(*this);
    }

    void fail(const QString& text, const QString& error) {
        if (done_) return;
        // Set before the callback, so that nothing the callback sets off can make this pick answer
        // a second time.
        done_ = true;
        logger_.severe(QStringLiteral("read the picked product"), error);
        if (onData_) onData_(database::RepositoryFailure{text});
    }

    void answer() {
        if (done_) return;
        done_ = true;
        // The results go out whole. Parts that had nothing to read, such as prices without a
        // batch, keep their initial values.
        if (onData_) onData_(reads_);
    }

    QString businessId_;
    DatabaseClient& client_;
    catalogue::UnitRepository& units_;
    const core::Logger& logger_;
    QString productId_;
    QString unitId_;
    SaleLineSource::PickAnswer onData_;
    PickedProductReads reads_;
    // Reads issued but not yet landed. After a failure it may stay above 0, and done_ is what
    // counts then.
    int waiting_ = 0;
    bool done_ = false;
    // The step to run when waiting_ reaches 0; empty while a step is being started and after the
    // last one.
    std::function<void(PickRead&)> then_;
    // Kept for the pick's whole life, since releasing a subscription cancels its read. Both lists
    // go when the pick is destroyed.
    std::vector<database::engine::WatchSubscription> pendingReads_;
    std::vector<database::engine::WatchSubscription> pendingUnits_;
};

template <typename T>
database::RepositoryResult<std::vector<T>> asVector(database::RepositoryResult<QList<T>> read) {
    // A failure is passed on unchanged; only a successful list is copied.
    if (!read.ok()) return read.failure();
    return std::vector<T>(read.value().begin(), read.value().end());
}
}  // namespace

QString stockPriceUnitId(const products::BatchStock& batch, const StockPriceReads& reads) {
    if (!batch.batchNo.isEmpty()) return reads.batchPrices ? reads.batchPrices->unitId : QString();
    // The last lot decides: with a first lot in boxes and a last one in pieces, the unit is
    // pieces. No lots, like a batch without prices, gives an empty id.
    return reads.lots && !reads.lots->isEmpty() ? reads.lots->back().unitId : QString();
}

core::Subscription SaleLineSource::readPickedProduct(const QString& productId, const QString& unitId,
                                                     PickAnswer onData) {
    const auto product = currentStock(productId);
    // A failed product read skips the stock reads, and its failure becomes the answer.
    const database::RepositoryResult<PickedProductReads> read =
        product.ok() ? stockReadsOf(product.value(), unitId)
                     : database::RepositoryResult<PickedProductReads>(product.failure());
    // The answer is delivered before this method returns, so there is nothing left to cancel and
    // the subscription is empty.
    if (onData) onData(read);
    return {};
}

core::Subscription SaleLineSource::readScannedCode(const QString& code, CodeAnswer onData) {
    // Capturing by reference works because each use of this lambda ends before the method returns.
    auto answer = [&](const database::RepositoryResult<ScannedCodeReads>& result) {
        if (onData) onData(result);
        return core::Subscription();
    };
    const auto found = findProductByCode(code);
    if (!found.ok()) return answer(found.failure());
    // An unknown code is a successful answer without a match, so callers must look at the match as
    // well as at the result's status.
    if (!found.value()) return answer(ScannedCodeReads{});
    // The empty unit id makes the line open in the product's own unit.
    const auto stock = stockReadsOf(found.value()->product, QString());
    if (!stock.ok()) return answer(stock.failure());
    return answer(ScannedCodeReads{.match = found.value(), .stock = stock.value()});
}

core::Subscription SaleLineSource::readStockPrices(const products::BatchStock& batch, const QString& productId,
                                                   const QString& ownUnitId, PricesAnswer onData) {
    const auto read = stockPriceReadsOf(batch, productId, ownUnitId);
    if (onData) onData(read);
    return {};
}

database::RepositoryResult<StockPriceReads> SaleLineSource::stockPriceReadsOf(const products::BatchStock& batch,
                                                                              const QString& productId,
                                                                              const QString& ownUnitId) {
    // The step-by-step counterpart of PickRead's price steps. It has to keep the same choice of
    // prices and the same unit comparison, or the two sources would answer differently.
    StockPriceReads r;
    if (!batch.batchNo.isEmpty()) {
        const auto prices = batchPrices(batch.batchNo, productId);
        if (!prices.ok()) return prices.failure();
        r.batchPrices = prices.value();
    } else {
        const auto lots = fifoLots(productId, std::nullopt);
        if (!lots.ok()) return lots.failure();
        r.lots = lots.value();
    }
    const QString unitId = stockPriceUnitId(batch, r);
    // Conversions are needed only between two different units: prices per box for a product kept
    // in pieces load the box's conversions, prices per piece load none.
    if (!unitId.isEmpty() && unitId != ownUnitId) {
        const auto units = unitsOf(unitId);
        if (!units.ok()) return units.failure();
        r.priceUnits = units.value();
    }
    return r;
}

database::RepositoryResult<PickedProductReads> SaleLineSource::stockReadsOf(const products::Product& product,
                                                                            const QString& unitId) {
    // Filled read by read, but returned only when all succeed. The first failure becomes the
    // answer and the parts already read are dropped.
    PickedProductReads r;
    r.product = product;
    r.lineUnitId = unitId.isEmpty() ? r.product.unitId : unitId;
    const auto batchList = batches(product.id);
    if (!batchList.ok()) return batchList.failure();
    r.batches = batchList.value();
    if (!r.batches.empty()) {
        // Only the front batch is priced here. Prices of another stock choice come through
        // readStockPrices.
        const auto prices = stockPriceReadsOf(r.batches.front(), product.id, ownUnitIdOf(product));
        if (!prices.ok()) return prices.failure();
        r.firstBatch = prices.value();
    }
    const auto units = unitsOf(r.lineUnitId);
    if (!units.ok()) return units.failure();
    r.units = units.value();
    const auto serials = availableSerials(product.id);
    if (!serials.ok()) return serials.failure();
    r.serials = serials.value();
    return r;
}

// The client, the repositories and the readers are kept by reference and must outlive this source
// and the reads it has started.
RepositorySaleLineSource::RepositorySaleLineSource(QString businessId, database::engine::DatabaseClient& client,
                                                   stock::StockRepository& stock, catalogue::UnitRepository& units,
                                                   SaleLineReads& lineReads, vouchers::BatchOriginReads& origins)
    : businessId_(std::move(businessId)),
      client_(client),
      stock_(stock),
      units_(units),
      lineReads_(lineReads),
      origins_(origins),
      logger_(core::Logger::get(QStringLiteral("StockRepository"))) {}

database::RepositoryResult<products::Product> RepositorySaleLineSource::currentStock(const QString& productId) {
    return stock_.getCurrentStock(businessId_, productId);
}

database::RepositoryResult<std::vector<products::BatchStock>> RepositorySaleLineSource::batches(
    const QString& productId) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("read batch wise stock"), uikit::tr2(kStockReadFailed), [&] {
            // The same query and row mapper as in PickRead, so both ways give the same batches.
            // Here the caller waits for the select to finish.
            const stock::StockQuery q =
                stock::StockRepository::batchWiseStockQuery(businessId_, productId, std::nullopt);
            std::vector<products::BatchStock> out;
            for (const database::ResultRow& row : database::engine::toResultRows(client_.select(q.sql, q.params)))
                out.push_back(stock::batchStockFromRow(row));
            return out;
        });
}

database::RepositoryResult<std::vector<products::ProductSerial>> RepositorySaleLineSource::availableSerials(
    const QString& productId) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("read available serials"), uikit::tr2(kStockReadFailed), [&] {
            // Shares its query and mapper with PickRead too; a change to either affects both ways
            // of reading serials.
            const stock::StockQuery q = stock::StockRepository::availableSerialsQuery(businessId_, productId);
            std::vector<products::ProductSerial> out;
            for (const database::ResultRow& row : database::engine::toResultRows(client_.select(q.sql, q.params)))
                out.push_back(stock::productSerialFromRow(row));
            return out;
        });
}

database::RepositoryResult<std::vector<catalogue::Unit>> RepositorySaleLineSource::unitsOf(const QString& unitId) {
    return asVector(units_.readUnitConversionsOfProduct(unitId));
}

database::RepositoryResult<std::optional<stock::BatchPrices>> RepositorySaleLineSource::batchPrices(
    const QString& batchNo, const QString& productId) {
    return stock_.readBatchPrices(businessId_, batchNo, productId);
}

database::RepositoryResult<std::optional<QList<stock::FifoStockLot>>> RepositorySaleLineSource::fifoLots(
    const QString& productId, const std::optional<QString>& saleLineId) {
    // The sale line id is handed through as given; the price reads of a new pick pass none.
    return stock_.readFifoStockLots(businessId_, productId, saleLineId);
}

database::RepositoryResult<std::optional<ProductCodeMatch>> RepositorySaleLineSource::findProductByCode(
    const QString& code) {
    return lineReads_.findProductByCode(businessId_, code);
}

database::RepositoryResult<std::optional<vouchers::BatchPurchase>> RepositorySaleLineSource::purchaseOfBatch(
    const QString& productId, const QString& batchNo) {
    return origins_.findPurchaseOfBatch(businessId_, productId, batchNo);
}

database::RepositoryResult<std::optional<products::OpeningBatch>> RepositorySaleLineSource::openingBatch(
    const QString& productId, const std::optional<QString>& batchNo) {
    return origins_.findOpeningBatch(businessId_, productId, batchNo);
}

database::RepositoryResult<std::vector<products::ProductSerial>> RepositorySaleLineSource::serialsForSaleEdit(
    const QString& saleId, const QString& productId) {
    return asVector(lineReads_.readSerialsForSaleEdit(businessId_, saleId, productId));
}

core::Subscription RepositorySaleLineSource::searchProducts(const QString& text, bool onlyInStock,
                                                            ProductsAnswer onData) {
    return core::holdAsSubscription(stock_.watchProductSearch(businessId_, text, onlyInStock, std::move(onData)));
}

core::Subscription RepositorySaleLineSource::readPickedProduct(const QString& productId, const QString& unitId,
                                                               PickAnswer onData) {
    // Held by a shared pointer from the start, because the pick's callbacks reach it only through
    // weak ones.
    auto read = std::make_shared<PickRead>(businessId_, client_, units_, logger_, productId, unitId, std::move(onData));
    read->start();
    // Dropping the read cancels what it still waits for: nothing is answered after that.
    return core::Subscription([read]() mutable { read.reset(); });
}

core::Subscription RepositorySaleLineSource::readScannedCode(const QString& code, CodeAnswer onData) {
    // The code's product first; then its stock as a pick of it reads it.
    struct Read {
        // Both stages sit in one object, so dropping it ends whichever of them is still running.
        core::Subscription lookup;
        std::shared_ptr<PickRead> stock;
    };
    auto read = std::make_shared<Read>();
    // Read owns the lookup and with it the callback; a strong pointer in there could keep Read
    // alive through itself.
    std::weak_ptr<Read> weak = read;
    // Shared because the lookup answers through it on a failure or an unknown code, and the stock
    // read does so otherwise.
    auto answer = std::make_shared<CodeAnswer>(std::move(onData));
    read->lookup = lineReads_.readProductByCode(
        businessId_, code,
        [this, weak, answer](const database::RepositoryResult<std::optional<ProductCodeMatch>>& found) {
            auto self = weak.lock();
            // No stock read starts once the caller has let go or when there is no callback to
            // answer.
            if (!self || !*answer) return;
            if (!found.ok()) return (*answer)(found.failure());
            if (!found.value()) return (*answer)(ScannedCodeReads{});
            // Copied because it is needed again when the stock lands, after the lookup's result
            // may be gone.
            const ProductCodeMatch match = *found.value();
            // Stored in Read before it starts: as a local variable it would be destroyed when this
            // callback ends, and its answers would be lost.
            self->stock = std::make_shared<PickRead>(
                businessId_, client_, units_, logger_, match.product.id, QString(),
                [answer, match](const database::RepositoryResult<PickedProductReads>& stock) {
                    if (!stock.ok()) return (*answer)(stock.failure());
                    (*answer)(ScannedCodeReads{.match = match, .stock = stock.value()});
                });
            // The lookup has already brought the product, so the pick skips its product query and
            // goes straight to the details.
            self->stock->startWith(match.product);
        });
    return core::Subscription([read]() mutable { read.reset(); });
}

core::Subscription RepositorySaleLineSource::readStockPrices(const products::BatchStock& batch,
                                                             const QString& productId, const QString& ownUnitId,
                                                             PricesAnswer onData) {
    // Reuses the pick's price steps. The unit id stays empty because this path reads no line
    // units.
    auto read = std::make_shared<PickRead>(
        businessId_, client_, units_, logger_, productId, QString(),
        [onData = std::move(onData)](const database::RepositoryResult<PickedProductReads>& r) {
            if (!onData) return;
            if (!r.ok()) return onData(r.failure());
            // Only the price part is passed on; the other results merely hold the ids and the
            // batch that were given in.
            onData(r.value().firstBatch);
        });
    read->startPrices(batch, ownUnitId);
    return core::Subscription([read]() mutable { read.reset(); });
}

}  // namespace sales
