// The line editor's and the cart's operations of a sale entry tab.

#include "sales/state/sale_entry_cubit.h"
#include "sales/state/sale_entry_texts.h"
#include "sales/state/sale_line_rules.h"
#include "sales/state/sale_line_texts.h"
#include "uikit/dates.h"
#include "uikit/number_format.h"
#include "vouchers/state/voucher_line_rules.h"
#include "vouchers/state/voucher_units.h"

#include <algorithm>

namespace sales {

namespace {
// Carries one line of a sale from the choice of its item, through prices, units, discount and
// serials, into the cart and back when it is edited. Product picks, batch choices and scanned
// codes start reads that may answer within the call or later; lineStockPick_ tells a current stock
// answer from a stale one, and pendingCodes_ keeps codes in scan order until no stock read is out.
// Answers are written into the tab's state, and adding or updating validates, costs and builds the
// line from that state. linePrice is per the product's own unit (lineBaseUnit), while
// lineSalePrice and lineQuantity are in the chosen unit.
const core::Logger& lineLog() { return core::Logger::get(QStringLiteral("SaleEntryCubit")); }

bool hasProduct(const std::vector<products::Product>& list, const QString& id) {
    return std::any_of(list.begin(), list.end(), [&](const products::Product& p) { return p.id == id; });
}

// One occurrence only: another line of the same product keeps it in the cart.
std::vector<products::Product> withoutOneOf(std::vector<products::Product> list, const QString& id) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const products::Product& p) { return p.id == id; });
    // An id that is not in the list leaves it unchanged; erasing end() would be undefined
    // behaviour.
    if (it != list.end()) list.erase(it);
    return list;
}

// Falls back to a bare unit that carries just the id when the product came without its unit
// record, so comparisons by id still work while the other fields keep their defaults.
catalogue::Unit unitOf(const products::Product& product) {
    if (product.unit) return *product.unit;
    catalogue::Unit u;
    u.id = product.unitId;
    return u;
}

// The failure text when the tab has no line source, used for the alert and as the failure
// lineCostPrice returns.
const QString kNoSource = QStringLiteral("Something Went Wrong");

// The line editor's item and everything that follows from it, as a fresh line has them.
SaleEntryStateChanges clearedLineItem() {
    // Optional members need the typed empty value: a bare std::nullopt would empty the outer
    // optional, and the copy would then keep the old batch or MRP. The unit list, the picked item,
    // the service, the overwrite price and the waiting flag are not covered, so callers set those
    // they need.
    return {.lineProduct = products::Product{},
            .lineUnit = catalogue::Unit{},
            .lineBaseUnit = catalogue::Unit{},
            .lineBatches = std::vector<products::BatchStock>{},
            .lineBatch = std::optional<products::BatchStock>(),
            .lineQuantity = 1,
            .linePrice = 0,
            .lineSalePrice = 0,
            .lineMinSalePrice = 0,
            .lineBatchMrp = std::optional<double>(),
            .lineDiscountAmount = 0,
            .lineDiscountPercentage = 0,
            .lineVat = 0,
            .lineNote = QString(),
            .availableSerials = std::vector<products::ProductSerial>{},
            .serialSearchResults = std::vector<products::ProductSerial>{},
            .serialSearchActive = false,
            .chosenSerials = std::vector<SaleProductSerial>{}};
}
}  // namespace

// Turns a failed read into the tab's failure and returns false. Callers check it before touching
// value(), which holds a result just when the read succeeded.
template <typename T>
bool SaleEntryCubit::took(const database::RepositoryResult<T>& read) {
    if (read.ok()) return true;
    saleEntryFailed(read.failureText());
    return false;
}

// ---------------------------------------------------------------- item choice

void SaleEntryCubit::changeLineType(SaleLineType type) {
    // Choosing the type already shown does nothing, so it cannot wipe a half-filled line.
    if (closed_ || type == state().lineType) return;
    // Ends the reads before clearing, or a late answer could put a product into what is now a
    // service line.
    dropLineStockRead();
    dropPendingCodes();
    SaleEntryStateChanges cleared = clearedLineItem();
    // No stock read or code is left at this point, so the line has nothing to wait for.
    cleared.isLoadingLineStock = false;
    cleared.lineType = type;
    cleared.lineService = catalogue::Service{};
    update(std::move(cleared));
    update({.lineUnits = std::vector<catalogue::Unit>{}});
}

// Makes the present pick or batch choice obsolete. Raising the number means an answer that still
// arrives no longer matches the one its callback holds. The reads kept for costing go too, since
// they belong to the earlier choice. The waiting flag in the state is left for the caller to set.
void SaleEntryCubit::dropLineStockRead() {
    ++lineStockPick_;
    lineStockRead_.cancel();
    stockReadOut_ = false;
    pickedReads_.reset();
    batchReads_.reset();
}

// Forgets the scanned codes still in the queue without reporting an outcome for them. The waiting
// flag is left to the caller.
void SaleEntryCubit::dropPendingCodes() {
    // Moved out first: ending a read may answer nothing, but never into a list being emptied.
    std::deque<PendingCode> dropped = std::exchange(pendingCodes_, {});
    dropped.clear();
}

// The line waits while a stock read is out or a code is queued. Comparing first avoids emitting a
// state that changes nothing.
void SaleEntryCubit::updateLineWaiting() {
    const bool waiting = stockReadOut_ || !pendingCodes_.empty();
    if (state().isLoadingLineStock != waiting) update({.isLoadingLineStock = waiting});
}

// Starts a pick: earlier reads and queued codes are dropped, the line is emptied of the old
// product's stock, and applyPickedProduct fills it when the answer comes. No item means clearing
// the line instead.
void SaleEntryCubit::selectLineProduct(const std::optional<stock::ProductStockItem>& item) {
    if (closed_) return;
    dropLineStockRead();
    dropPendingCodes();
    if (!item) {
        resetLineProduct();
        return;
    }
    if (!services_.lineSource) {
        // The read dropped above may have left the flag on, and no new read will come to turn it
        // off.
        update({.isLoadingLineStock = false});
        saleEntryFailed(kNoSource);
        return;
    }
    // Until the product's stock comes, nothing of the product before it stays in the line.
    stockReadOut_ = true;
    update({.isLoadingLineStock = true,
            .pickedProduct = *item,
            .lineProduct = products::Product{},
            .lineUnits = std::vector<catalogue::Unit>{},
            .lineUnit = catalogue::Unit{},
            .lineBaseUnit = catalogue::Unit{},
            .lineBatches = std::vector<products::BatchStock>{},
            .lineBatch = std::optional<products::BatchStock>(),
            .linePrice = 0,
            .lineSalePrice = 0,
            .lineMinSalePrice = 0,
            .lineBatchMrp = std::optional<double>(),
            .availableSerials = std::vector<products::ProductSerial>{}});
    // The number and the item are copied into the callback, which may outlive the argument. If the
    // pick is 7 and the source answers at once, applyPickedProduct raises the counter to 8, so the
    // test after the call fails and the finished subscription is not stored.
    const quint64 pick = lineStockPick_;
    const stock::ProductStockItem picked = *item;
    core::Subscription read = services_.lineSource->readPickedProduct(
        item->item.id, item->unitId, [this, pick, picked](const database::RepositoryResult<PickedProductReads>& r) {
            if (pick == lineStockPick_) applyPickedProduct(picked, r);
        });
    // A source that answered at once has nothing left to cancel.
    if (pick == lineStockPick_ && stockReadOut_) lineStockRead_ = std::move(read);
}

// Empties the product side of the editor without ending reads or codes. selectLineProduct drops
// those beforehand; selectScannedProduct calls this in the middle of the code queue, which has to
// go on.
void SaleEntryCubit::resetLineProduct() {
    // A code being applied keeps the line waiting until it is in.
    SaleEntryStateChanges cleared = clearedLineItem();
    cleared.isLoadingLineStock = stockReadOut_ || !pendingCodes_.empty() || applyingCodes_;
    cleared.pickedProduct = stock::ProductStockItem{};
    cleared.lineUnits = std::vector<catalogue::Unit>{};
    update(std::move(cleared));
}

void SaleEntryCubit::applyPickedProduct(const stock::ProductStockItem& item,
                                        const database::RepositoryResult<PickedProductReads>& read) {
    if (closed_) return;
    ++lineStockPick_;  // answered: nothing more of this read is taken
    stockReadOut_ = false;
    lineStockRead_ = core::Subscription();
    if (!read.ok()) {
        // The waiting flag is settled before the failure is reported, and codes scanned after this
        // pick still get their turn, since they waited for the read to end and not for it to
        // succeed.
        updateLineWaiting();
        saleEntryFailed(read.failureText());
        applyAnsweredCodes();
        return;
    }
    const PickedProductReads& r = read.value();
    // Kept so that lineCostPrice can cost a new line from the first batch without reading it
    // again.
    pickedReads_ = r;
    // Goes first because stockPricesFrom converts against the own unit and falls back to the sale
    // price of the product now in the state.
    applyProductDetails(item, r.product);
    // The first batch is chosen, at its stock's prices.
    const std::optional<products::BatchStock> first =
        r.batches.empty() ? std::nullopt : std::optional<products::BatchStock>(r.batches.front());
    // With no batches this sets an empty batch, which clears the old one, and the product's own
    // prices from applyProductDetails stand.
    update({.lineBatches = r.batches, .lineBatch = first});
    if (first) applyStockPrices(*first, stockPricesFrom(*first, r.firstBatch));
    onLineUnitsLoaded(r.units, r.lineUnitId);
    // The line keeps waiting while codes are queued; applyAnsweredCodes settles the flag once it
    // has worked through those already answered.
    update({.isLoadingLineStock = !pendingCodes_.empty(), .availableSerials = r.serials});
    // Codes scanned after the pick come now, in their order.
    applyAnsweredCodes();
}

// Gives the line the product's own prices, which hold until a batch brings better ones. The line
// starts in the own unit, so linePrice and lineSalePrice are the same number here. A product
// without a sale price gets a minimum of 0, and there is no MRP bound yet.
void SaleEntryCubit::applyProductDetails(const stock::ProductStockItem& item, const products::Product& product) {
    const catalogue::Unit unit = unitOf(product);
    update({.pickedProduct = item,
            .lineProduct = product,
            .lineUnits = std::vector<catalogue::Unit>{},
            .lineUnit = unit,
            .lineBaseUnit = unit,
            .linePrice = product.mrpPrice,
            .lineSalePrice = product.mrpPrice,
            .lineMinSalePrice = product.salePrice.value_or(0),
            .lineBatchMrp = std::optional<double>(),
            .lineDiscountAmount = product.discountAmount,
            .lineDiscountPercentage = product.discountPercentage,
            .lineVat = product.vat});
}

// Without a service it stores an empty one at charge 0. addSaleLine and updateSaleLine use that
// after a success to put quantity, price, discount and VAT back to a fresh line's values; the
// product fields are not touched.
void SaleEntryCubit::selectLineService(const std::optional<catalogue::Service>& service) {
    if (closed_) return;
    const double charge = service ? service->charge : 0.0;
    update({.lineService = std::optional<catalogue::Service>(service.value_or(catalogue::Service{})),
            .lineQuantity = 1,
            .linePrice = charge,
            .lineSalePrice = charge,
            .lineDiscountAmount = 0,
            .lineDiscountPercentage = 0,
            .lineVat = 0});
}

// How many of the product's own units make one `unitId`: multiply quantities by it and divide
// prices by it. With boxes as own unit and a carton whose units list a box at rate 10, the result
// is 10. An empty or equal unit gives 1, and so does a missing conversion, which is logged.
double SaleEntryCubit::ownUnitsPerFrom(const QString& unitId, const std::vector<catalogue::Unit>& units) const {
    const QString own = state().lineBaseUnit.id;
    if (unitId.isEmpty() || unitId == own) return 1.0;
    for (const catalogue::Unit& u : units)
        if (u.id == own) return books::conversionRateOf(u);
    lineLog().warning(QStringLiteral("No conversion of unit ") + unitId + QStringLiteral(" to unit ") + own +
                      QStringLiteral(", counted at rate 1"));
    return 1.0;
}

// The same rate with the units read on the spot. An empty or own unit needs no read, and a failed
// read is passed on instead of being counted as 1.
database::RepositoryResult<double> SaleEntryCubit::ownUnitsPer(const QString& unitId) {
    if (unitId.isEmpty() || unitId == state().lineBaseUnit.id) return 1.0;
    const auto units = services_.lineSource->unitsOf(unitId);
    if (!units.ok()) return units.failure();
    return ownUnitsPerFrom(unitId, units.value());
}

// Brings the stock's MRP and lowest price to one own unit of the product. A numbered batch is
// priced by its batch record, stock without a batch number by a FIFO layer. None means that there
// is no price record, and applyStockPrices then falls back to the product.
std::optional<SaleEntryCubit::StockPrices> SaleEntryCubit::stockPricesFrom(const products::BatchStock& batch,
                                                                           const StockPriceReads& reads) const {
    double mrp = 0;
    std::optional<double> sale;
    if (!batch.batchNo.isEmpty()) {
        if (!reads.batchPrices) return std::nullopt;
        mrp = reads.batchPrices->mrpPrice;
        sale = reads.batchPrices->salePrice;
    } else {
        if (!reads.lots || reads.lots->isEmpty()) return std::nullopt;
        // The newest layer left in stock, listed last.
        const stock::FifoStockLot& newest = reads.lots->back();
        mrp = newest.mrpPrice;
        sale = newest.salePrice;
    }
    // If the record is per carton of 12 with MRP 600 and sale price 540, r is 12 and the result is
    // 50 and 45. The product's own sale price, taken when the record has none, is not divided.
    const double r = ownUnitsPerFrom(stockPriceUnitId(batch, reads), reads.priceUnits);
    return StockPrices{.mrp = mrp / r, .minimum = sale ? *sale / r : state().lineProduct.salePrice.value_or(0)};
}

// Reads on the spot what stockPricesFrom needs and lets it do the arithmetic, so an edited line
// gets its bounds by the same rules as a picked one.
database::RepositoryResult<std::optional<SaleEntryCubit::StockPrices>> SaleEntryCubit::stockPricesOf(
    const products::BatchStock& batch) {
    const QString productId = state().lineProduct.id;
    StockPriceReads reads;
    if (!batch.batchNo.isEmpty()) {
        const auto prices = services_.lineSource->batchPrices(batch.batchNo, productId);
        if (!prices.ok()) return prices.failure();
        reads.batchPrices = prices.value();
    } else {
        const auto lots = services_.lineSource->fifoLots(productId, std::nullopt);
        if (!lots.ok()) return lots.failure();
        reads.lots = lots.value();
    }
    const QString unitId = stockPriceUnitId(batch, reads);
    // Another unit's conversions matter just when the price is not already per own unit, so the
    // read is skipped otherwise.
    if (!unitId.isEmpty() && unitId != state().lineBaseUnit.id) {
        const auto units = services_.lineSource->unitsOf(unitId);
        if (!units.ok()) return units.failure();
        reads.priceUnits = units.value();
    }
    return stockPricesFrom(batch, reads);
}

// Shows the batch first and prices it when applyBatchPrices gets the answer. Queued codes are kept
// and wait for that answer. An empty choice is ignored, so the present batch stays.
void SaleEntryCubit::selectLineBatch(const std::optional<products::BatchStock>& batch) {
    if (closed_ || !batch || !services_.lineSource) return;
    // The batch shows at once; its prices follow (an earlier choice's answer is dropped).
    std::optional<PickedProductReads> picked = std::exchange(pickedReads_, std::nullopt);
    // This call also clears pickedReads_, which is why they are moved aside and put back: they
    // still describe the same product, and its first batch may be chosen again.
    dropLineStockRead();
    pickedReads_ = std::move(picked);
    stockReadOut_ = true;
    update({.isLoadingLineStock = true, .lineBatch = *batch});
    // As with a pick, the number ties the answer to this choice, and an answer inside the call has
    // already raised the counter, so its subscription is not stored.
    const quint64 choice = lineStockPick_;
    const products::BatchStock chosen = *batch;
    core::Subscription read = services_.lineSource->readStockPrices(
        chosen, state().lineProduct.id, state().lineBaseUnit.id,
        [this, choice, chosen](const database::RepositoryResult<StockPriceReads>& r) {
            if (choice == lineStockPick_) applyBatchPrices(chosen, r);
        });
    if (choice == lineStockPick_ && stockReadOut_) lineStockRead_ = std::move(read);
}

void SaleEntryCubit::applyBatchPrices(const products::BatchStock& batch,
                                      const database::RepositoryResult<StockPriceReads>& read) {
    if (closed_) return;
    // Retires this choice's number, so a second answer from the same read is not taken.
    ++lineStockPick_;
    stockReadOut_ = false;
    lineStockRead_ = core::Subscription();
    if (read.ok()) {
        // Stored with product and batch so that lineCostPrice can check that the reads belong to
        // the line it is costing.
        batchReads_ = BatchReads{.productId = state().lineProduct.id, .batch = batch, .reads = read.value()};
        applyStockPrices(batch, stockPricesFrom(batch, read.value()));
    }
    updateLineWaiting();
    if (!read.ok()) saleEntryFailed(read.failureText());
    applyAnsweredCodes();
}

void SaleEntryCubit::applyStockPrices(const products::BatchStock& batch, const std::optional<StockPrices>& prices) {
    // Without a price record the price in the line stays, the minimum falls back to the product's
    // and the MRP bound is lifted.
    if (!prices) {
        update({.lineBatch = batch,
                .lineMinSalePrice = state().lineProduct.salePrice.value_or(0),
                .lineBatchMrp = std::optional<double>()});
    } else {
        const StockPrices& p = *prices;
        const catalogue::Unit& unit = state().lineUnit;
        const bool own = unit.id == state().lineBaseUnit.id;
        // linePrice takes the MRP per own unit and lineSalePrice the same price per chosen unit:
        // an MRP of 120 per box, sold in pieces at rate 12, gives 120 and 10. The minimum and the
        // MRP bound stay per own unit.
        update({.lineBatch = batch,
                .linePrice = p.mrp,
                .lineSalePrice = own ? p.mrp : p.mrp / books::conversionRateOf(unit),
                .lineMinSalePrice = p.minimum,
                .lineBatchMrp = std::optional<double>(p.mrp)});
    }
    // Choosing the same unit again derives the sale price from the linePrice in the state and
    // brings the discount in line with it, also when there was no price record.
    selectLineUnit(state().lineUnit);
}

// Derives the shown price from linePrice, which itself does not change, so switching units back
// and forth adds no rounding drift. At 120 per box, a piece at rate 12 costs 10, and going back to
// the box gives 120 again.
void SaleEntryCubit::selectLineUnit(const std::optional<catalogue::Unit>& unit) {
    if (closed_ || !unit) return;
    const SaleEntryState& s = state();
    const double price = unit->id == s.lineBaseUnit.id ? s.linePrice : s.linePrice / books::conversionRateOf(*unit);
    update({.lineUnit = *unit, .lineSalePrice = price});
    // Must follow the update, since the discount is worked out from the price now in the state.
    updateLineDiscount({.priceChanged = true});
}

// Reads the units on the spot; a failure is reported and leaves the present units in place.
void SaleEntryCubit::loadLineUnits(const QString& ownUnitId, const std::optional<QString>& unitToSelect) {
    if (closed_ || !services_.lineSource) return;
    const auto units = services_.lineSource->unitsOf(ownUnitId);
    if (!took(units)) return;
    onLineUnitsLoaded(units.value(), ownUnitId, unitToSelect);
}

namespace {

// The edited line's batch among `list`, with the line's own quantity (when stored) counted back
// into its stock; a batch the stored line emptied comes back first with what the line took.
products::BatchStock matchEditedLineBatch(std::vector<products::BatchStock>& list, const SaleLine& editedLine,
                                          const QString& productId, const catalogue::Unit& lineUnit) {
    // A line without a sale id exists just in the cart and has taken nothing from stored stock, so
    // nothing is counted back for it.
    const bool stored = editedLine.saleId && !editedLine.saleId->isEmpty();
    // Stock is counted in own units: a stored line of 24 pieces at 12 to the box gives back 2, so
    // a batch showing 5 is offered with 7.
    const double back = stored ? editedLine.quantity / books::conversionRateOf(lineUnit) : 0.0;
    const QString batchNo = editedLine.batchNo.value_or(QString());
    auto it =
        std::find_if(list.begin(), list.end(), [&](const products::BatchStock& b) { return b.batchNo == batchNo; });
    if (it != list.end()) {
        // Changes the entry in the list and returns a copy of it, so the batch list and the chosen
        // batch show the same stock. The caller has to store the list after this call.
        it->currentStock += back;
        return *it;
    }
    products::BatchStock chosen;
    chosen.productId = productId;
    chosen.batchNo = batchNo;
    chosen.currentStock = back;
    list.insert(list.begin(), chosen);
    return chosen;
}

}  // namespace

// Without an edited line it chooses the first batch and starts its price read through
// selectLineBatch. With one it chooses that line's batch and reads no prices; editSaleLine sets
// the bounds afterwards.
void SaleEntryCubit::loadLineBatches(const QString& productId, const std::optional<SaleLine>& editedLine) {
    if (closed_ || !services_.lineSource) return;
    update({.lineBatches = std::vector<products::BatchStock>{}});
    const auto read = services_.lineSource->batches(productId);
    if (!took(read)) return;
    std::vector<products::BatchStock> list = read.value();
    if (!editedLine) {
        const std::optional<products::BatchStock> first =
            list.empty() ? std::nullopt : std::optional<products::BatchStock>(list.front());
        update({.lineBatches = list, .lineBatch = first});
        selectLineBatch(first);
        return;
    }
    // Converts with the unit in the state, which must already be the edited line's unit.
    const products::BatchStock chosen = matchEditedLineBatch(list, *editedLine, productId, state().lineUnit);
    update({.lineBatches = list, .lineBatch = std::optional<products::BatchStock>(chosen)});
}

// ---------------------------------------------------------------- typed fields

void SaleEntryCubit::updateLineFields(const LineFieldsChange& change) {
    // Fields left out keep their values. Quantity and price are written before the discount is
    // worked out, because the discount rule reads them from the state.
    if (closed_) return;
    SaleEntryStateChanges first;
    first.lineQuantity = change.quantity;
    first.lineVat = change.vat;
    if (change.overwritePrice) first.lineOverwritePrice = std::optional<double>(*change.overwritePrice);
    first.lineNote = change.note;
    update(std::move(first));
    setLinePrice(change.price);
    // A change of VAT, note or overwrite price alone leaves the discount as it is.
    if (change.discountPercentage || change.price || change.quantity || change.discountAmount)
        updateLineDiscount({.percentage = change.discountPercentage,
                            .priceChanged = change.price.has_value(),
                            .quantityChanged = change.quantity.has_value(),
                            .amount = change.discountAmount});
}

// Takes a price typed per chosen unit and stores it both ways, so a later change of unit converts
// from the right base.
void SaleEntryCubit::setLinePrice(std::optional<double> price) {
    if (closed_ || !price) return;
    const SaleEntryState& s = state();
    // A product with neither a unit record nor a unit id counts as different as soon as the line
    // has a unit; otherwise the ids decide.
    const bool differs = s.lineProduct.unitId.isEmpty() && !s.lineProduct.unit
                             ? !s.lineUnit.id.isEmpty()
                             : unitOf(s.lineProduct).id != s.lineUnit.id;
    // The reverse of selectLineUnit: 10 typed per piece at 12 pieces to the box is stored as
    // linePrice 120 and lineSalePrice 10.
    const double own = differs ? *price * books::conversionRateOf(s.lineUnit) : *price;
    update({.linePrice = own, .lineSalePrice = *price});
}

void SaleEntryCubit::toggleOverwritePrice() {
    if (closed_) return;
    // The typed overwrite price stays in the state while hidden, so showing the field again brings
    // it back.
    update({.showOverwritePrice = !state().showOverwritePrice});
}

// ---------------------------------------------------------------- codes and serials

LineCodeOutcome SaleEntryCubit::lookupLineCode(const QString& code, LineCodeMode mode,
                                               std::function<void(LineCodeOutcome)> onOutcome) {
    // Queues the code and starts its read. The return value is the outcome if the code was settled
    // within this call, else pending, with onOutcome told later. A closed tab returns failed
    // without calling onOutcome.
    if (closed_) return LineCodeOutcome::failed;
    if (!services_.lineSource) {
        saleEntryFailed(kNoSource);
        if (onOutcome) onOutcome(LineCodeOutcome::failed);
        return LineCodeOutcome::failed;
    }
    // Shared with the queued callback, which may run long after this function has returned.
    auto decided = std::make_shared<std::optional<LineCodeOutcome>>();
    const quint64 id = ++lastCode_;
    // Queued before the read starts, so that an immediate answer finds its entry and codes keep
    // their scan order even when their answers come out of order.
    pendingCodes_.push_back(PendingCode{.id = id,
                                        .code = code,
                                        .mode = mode,
                                        .onOutcome = [decided, onOutcome = std::move(onOutcome)](LineCodeOutcome o) {
                                            *decided = o;
                                            if (onOutcome) onOutcome(o);
                                        }});
    updateLineWaiting();
    core::Subscription read = services_.lineSource->readScannedCode(
        code, [this, id](const database::RepositoryResult<ScannedCodeReads>& r) { takeCodeAnswer(id, r); });
    // The entry is looked up again by its id: an immediate answer may already have applied and
    // removed it, and then the subscription is simply let go.
    for (PendingCode& c : pendingCodes_)
        if (c.id == id && !c.answer) c.read = std::move(read);
    return decided->value_or(LineCodeOutcome::pending);
}

// Stores the answer with its code and tries the queue. If the second code answers before the
// first, it stays here until the first is in. A code takes one answer, and an unknown id is
// ignored.
void SaleEntryCubit::takeCodeAnswer(quint64 id, const database::RepositoryResult<ScannedCodeReads>& read) {
    if (closed_) return;
    for (PendingCode& c : pendingCodes_)
        if (c.id == id && !c.answer) {
            c.answer = read;
            applyAnsweredCodes();
            // Has to leave at once: applyAnsweredCodes may have removed entries, which makes the
            // loop's iterators invalid.
            return;
        }
}

void SaleEntryCubit::applyAnsweredCodes() {
    // Applying a code or reporting its outcome can lead back here, for instance when onOutcome
    // looks up another code. The running loop picks up what was added, so the order holds and no
    // code is applied inside another.
    if (applyingCodes_) return;
    applyingCodes_ = true;
    // A code waits for the pick or batch before it and for every code before it.
    while (!closed_ && !stockReadOut_ && !pendingCodes_.empty() && pendingCodes_.front().answer) {
        // Taken out of the queue before it is applied, because applying it and calling onOutcome
        // may change the queue. The loop tests its conditions afresh after each code, so a tab
        // closed or a pick started in between stops it.
        PendingCode c = std::move(pendingCodes_.front());
        pendingCodes_.pop_front();
        c.read = core::Subscription();
        const LineCodeOutcome outcome = applyLineCode(c.code, c.mode, *c.answer);
        if (c.onOutcome) c.onOutcome(outcome);
    }
    applyingCodes_ = false;
    // Settles the waiting flag after applyingCodes_ is off, in case codes without an answer are
    // still queued.
    if (!closed_) updateLineWaiting();
}

// Decides what a code means for the line. A failed read and an unknown code are reported; a
// product or serial already added gets its own outcome and leaves the line as it was.
LineCodeOutcome SaleEntryCubit::applyLineCode(const QString& code, LineCodeMode mode,
                                              const database::RepositoryResult<ScannedCodeReads>& read) {
    if (!took(read)) return LineCodeOutcome::failed;
    if (!read.value().match) {
        saleEntryFailed(uikit::tr2(texts::noProductFound));
        return LineCodeOutcome::notFound;
    }
    const ProductCodeMatch& match = *read.value().match;
    const bool serialChosen = match.isSerial && chosenSerialNumbers(state()).contains(code);
    LineCodeOutcome outcome = LineCodeOutcome::selected;
    // Tested in this order: a picker scan of a product in the cart reports the product, even when
    // its serial is also chosen already. Outside picker mode a product in the cart may be scanned
    // again.
    if (mode == LineCodeMode::picker && hasProduct(state().cartProducts, match.product.id))
        outcome = LineCodeOutcome::productAlreadyAdded;
    else if (serialChosen)
        outcome = LineCodeOutcome::serialAlreadyAdded;
    else if (!selectScannedProduct(match.product, match.isSerial ? std::optional<QString>(code) : std::nullopt,
                                   read.value().stock))
        return LineCodeOutcome::failed;
    // Reached for the already added outcomes too, as they end the scan just like a selection; the
    // failures have returned before.
    saleEntryLineDone();
    return outcome;
}

// Puts a scanned product into the editor with the stock that came along with the code, so no
// further read is needed. False means that the line before it could not be added, and the editor
// then still holds that line.
bool SaleEntryCubit::selectScannedProduct(const products::Product& product, const std::optional<QString>& scannedSerial,
                                          const PickedProductReads& reads) {
    if (closed_) return false;
    const QString inEditor = state().lineProduct.id;
    double quantity = state().lineQuantity;
    if (!inEditor.isEmpty() && inEditor == product.id) {
        // Scanning the product in the editor again counts one more, such as 2 becoming 3. With a
        // serial the quantity is left to addLineSerial, which sets it to the number of serials.
        if (!scannedSerial) quantity += 1;
    } else if (!inEditor.isEmpty()) {
        // The product in the editor goes into the cart first; when it cannot, it stays.
        if (!addSaleLine()) return false;
        resetLineProduct();
        // Read again because the local value is still that of the line just added; the reset has
        // put it to 1.
        quantity = state().lineQuantity;
    }
    // The scanned product's stock came with the code: a new line's cost is taken from it.
    pickedReads_ = reads;
    const catalogue::Unit unit = unitOf(product);
    // Comes before the batch prices, which convert against this own unit and fall back to this
    // product's sale price.
    update({.lineProduct = product,
            .lineUnit = unit,
            .lineBaseUnit = unit,
            .lineQuantity = quantity,
            .linePrice = product.mrpPrice,
            .lineSalePrice = product.mrpPrice,
            .lineMinSalePrice = product.salePrice.value_or(0),
            .lineDiscountAmount = product.discountAmount,
            .lineDiscountPercentage = product.discountPercentage,
            .lineVat = product.vat});
    onLineUnitsLoaded(reads.units, reads.lineUnitId);
    // The first batch is chosen, at its stock's prices.
    const std::optional<products::BatchStock> first =
        reads.batches.empty() ? std::nullopt : std::optional<products::BatchStock>(reads.batches.front());
    update({.lineBatches = reads.batches, .lineBatch = first});
    if (first) applyStockPrices(*first, stockPricesFrom(*first, reads.firstBatch));
    // Comes last because addLineSerial takes the product id from the state and replaces the
    // quantity set above.
    applyAvailableSerials(reads.serials, scannedSerial);
    return true;
}

// Offers the serials and chooses the scanned one if it is among them; a scanned serial that is not
// in the list is not added.
void SaleEntryCubit::applyAvailableSerials(const std::vector<products::ProductSerial>& serials,
                                           const std::optional<QString>& scannedSerial) {
    if (closed_) return;
    update({.availableSerials = serials});
    if (!scannedSerial) return;
    if (std::any_of(serials.begin(), serials.end(),
                    [&](const products::ProductSerial& s) { return s.serialNo == *scannedSerial; }))
        addLineSerial(*scannedSerial);
}

// Keeps the quantity equal to the number of chosen serials: the third serial makes it 3. It does
// not look for duplicates itself; applyLineCode turns away a scanned serial that is already
// chosen.
void SaleEntryCubit::addLineSerial(const QString& serialNo) {
    if (closed_) return;
    std::vector<SaleProductSerial> chosen = state().chosenSerials;
    chosen.push_back(vouchers::newSerialRow<SaleProductSerial>(setup_.businessId, setup_.userId, setup_.now(), serialNo,
                                                               state().lineProduct.id));
    // Counted before the list is moved into the update.
    const double count = double(chosen.size());
    update({.lineQuantity = count, .chosenSerials = std::move(chosen)});
}

void SaleEntryCubit::removeLineSerial(const QString& serialNo) {
    if (closed_) return;
    std::vector<SaleProductSerial> chosen = state().chosenSerials;
    std::erase_if(chosen, [&](const SaleProductSerial& s) { return s.serialNo == serialNo; });
    // Removing the last serial puts the quantity back to 1, a fresh line's value, and not to 0.
    const double count = chosen.empty() ? 1.0 : double(chosen.size());
    update({.lineQuantity = count, .chosenSerials = std::move(chosen)});
}

// Filters the available serials by a case-sensitive part of the number. The active flag lets a
// search without hits be told apart from no search, where the full list is given.
void SaleEntryCubit::searchLineSerials(const QString& text) {
    if (closed_) return;
    if (text.isEmpty()) {
        update({.serialSearchResults = state().availableSerials, .serialSearchActive = false});
        return;
    }
    std::vector<products::ProductSerial> found;
    for (const products::ProductSerial& s : state().availableSerials)
        if (s.serialNo.contains(text, Qt::CaseSensitive)) found.push_back(s);
    update({.serialSearchResults = std::move(found), .serialSearchActive = true});
}

// ---------------------------------------------------------------- cost, warranties, the built line

database::RepositoryResult<double> SaleEntryCubit::lineCostPrice(const std::optional<products::BatchStock>& batch,
                                                                 const QString& productId,
                                                                 const std::optional<QString>& lineId,
                                                                 double quantity) {
    // Works out the cost per chosen unit. A numbered batch costs what its price record says; other
    // stock costs the average of the FIFO layers the quantity would use up, oldest first. Missing
    // records give 0, while failed reads are passed on so that no line is built with a wrong cost.
    if (!services_.lineSource) return database::RepositoryFailure{kNoSource};
    const double rate = books::conversionRateOf(state().lineUnit);
    // A new line from the batch its pick, scan or choice read: the cost comes from those reads,
    // not from the database again on the window's thread.
    const StockPriceReads* known = nullptr;
    // Reads from a pick or scan describe the first batch alone, so both product and batch number
    // must match. An edited line is excluded, because its layers are read with its own line id.
    if (!lineId && batch && pickedReads_ && pickedReads_->product.id == productId && !pickedReads_->batches.empty() &&
        pickedReads_->batches.front().batchNo == batch->batchNo)
        known = &pickedReads_->firstBatch;
    else if (!lineId && batch && batchReads_ && batchReads_->productId == productId &&
             batchReads_->batch.batchNo == batch->batchNo)
        known = &batchReads_->reads;
    // The units the price's unit converts to, from those reads when they hold them.
    auto perOwnUnit = [&](const QString& unitId) -> database::RepositoryResult<double> {
        if (known && unitId == stockPriceUnitId(*batch, *known)) return ownUnitsPerFrom(unitId, known->priceUnits);
        return ownUnitsPer(unitId);
    };
    if (batch && !batch->batchNo.isEmpty()) {
        const auto prices = known ? database::RepositoryResult<std::optional<stock::BatchPrices>>(known->batchPrices)
                                  : services_.lineSource->batchPrices(batch->batchNo, productId);
        if (!prices.ok()) return prices.failure();
        // A numbered batch without purchase line or opening entry has no known cost.
        if (!prices.value()) return 0.0;
        const auto per = perOwnUnit(prices.value()->unitId);
        if (!per.ok()) return per.failure();
        // A purchase price of 1200 per carton of 10 boxes, sold in pieces at 12 to the box, is
        // 1200 / 10 / 12 = 10 per piece.
        return prices.value()->purchasePrice / per.value() / rate;
    }
    // The layers are walked in own units: 24 pieces at 12 to the box are 2 boxes.
    const double wanted = quantity / rate;
    // Written as a negation so that NaN is caught along with zero and negative quantities; it also
    // keeps the division by `wanted` below valid.
    if (!(wanted > 0)) return 0.0;
    const auto lots = known ? database::RepositoryResult<std::optional<QList<stock::FifoStockLot>>>(known->lots)
                            : services_.lineSource->fifoLots(productId, lineId);
    if (!lots.ok()) return lots.failure();
    if (!lots.value()) return 0.0;
    // Walk the layers in the product's own unit, oldest first.
    double rest = wanted;
    double sum = 0;
    for (const stock::FifoStockLot& lot : *lots.value()) {
        const auto per = perOwnUnit(lot.unitId);
        if (!per.ok()) return per.failure();
        // Quantity is multiplied and price divided by the same rate, so the layer's total value
        // does not change.
        const double lotQuantity = lot.quantity * per.value();
        const double lotPrice = lot.unitPrice / per.value();
        sum += lotQuantity * lotPrice;
        if (rest <= lotQuantity) {
            // The whole layer was added above, so the part not needed is taken off again. For 4
            // wanted from layers of 3 at 10 and 5 at 12, the sum goes 30, 90, then 90 - 4 × 12 =
            // 42, an average of 10.5 per own unit.
            sum -= (lotQuantity - rest) * lotPrice;
            rest = 0;
            break;
        }
        rest -= lotQuantity;
    }
    return sum / wanted / rate;
}

// Fills pendingWarranties_ with one row for each chosen serial, for buildSaleLine to put on the
// line. `previous` holds the warranties of a line being edited. On false the failure has been
// reported and nothing is pending.
bool SaleEntryCubit::prepareLineWarranties(const std::optional<std::vector<ProductWarranty>>& previous) {
    const SaleEntryState& s = state();
    // Emptied first, so that an early return cannot leave another line's warranties behind.
    pendingWarranties_.clear();
    if (s.lineProduct.id.isEmpty() || !s.lineBatch) {
        saleEntryFailed(uikit::tr2(texts::selectBatchNumber));
        return false;
    }
    const QString batchNo = s.lineBatch->batchNo;
    const auto purchase = services_.lineSource->purchaseOfBatch(s.lineProduct.id, batchNo);
    if (!took(purchase)) return false;
    const auto opening = services_.lineSource->openingBatch(
        s.lineProduct.id, batchNo.isEmpty() ? std::nullopt : std::optional<QString>(batchNo));
    if (!took(opening)) return false;
    const std::optional<vouchers::BatchPurchase>& bought = purchase.value();
    const std::optional<products::OpeningBatch>& opened = opening.value();
    std::vector<ProductWarranty> list;
    for (const SaleProductSerial& serial : state().chosenSerials) {
        std::optional<ProductWarranty> kept;
        // A serial that stays on an edited line keeps its old warranty row with its id and dates;
        // a newly chosen one gets a new row, and one taken off the line drops out.
        if (previous)
            for (const ProductWarranty& w : *previous)
                if (w.productSerialNo == serial.serialNo) kept = w;
        if (kept) {
            list.push_back(*kept);
            continue;
        }
        ProductWarranty w;
        w.id = uikit::generateUuid();
        // The purchase of the batch is preferred and the opening entry is the fallback. With
        // neither, voucher number and supplier stay empty and the check below refuses the line.
        w.purchaseVoucherNo = bought ? bought->billNo : (opened ? opened->id : QString());
        w.purchaseDate = bought ? bought->billDate : (opened ? opened->stamp.createdAt : 0);
        w.supplierId = bought ? bought->supplierId : (opened ? opened->supplierId.value_or(QString()) : QString());
        w.productId = state().lineProduct.id;
        w.productSerialNo = serial.serialNo;
        w.businessId = setup_.businessId;
        w.stamp.createdBy = setup_.userId;
        w.stamp.createdAt = setup_.now();
        w.warrantyDays = state().lineProduct.warrantyDays;
        // A warranty row needs its supplier: refuse the line now, not the whole sale later.
        if (w.purchaseVoucherNo.isEmpty() || w.supplierId.isEmpty()) {
            saleEntryFailed(uikit::tr2(texts::warrantyWithoutPurchase).arg(serial.serialNo));
            return false;
        }
        list.push_back(std::move(w));
    }
    // Handed over after the loop, so a refused serial does not leave half a list pending.
    pendingWarranties_ = std::move(list);
    return true;
}

// Builds the finished line from the state and changes no state itself. Warranties must have been
// prepared before, and the callers clear them afterwards.
database::RepositoryResult<SaleLine> SaleEntryCubit::buildSaleLine(const std::optional<SaleLine>& old) {
    const SaleEntryState& s = state();
    const bool product = s.lineType == SaleLineType::product;
    const int d = s.decimalPoint;
    const qint64 now = setup_.now();
    SaleLine line;
    // An edited line starts as a copy, which keeps its id and whatever is not set below;
    // updateSaleLine finds the line to replace by that id.
    if (old) {
        line = *old;
    } else {
        vouchers::stampNewRow(line, {setup_.businessId, setup_.userId}, now);
    }
    const QString batchNo = product && s.lineBatch ? s.lineBatch->batchNo : QString();
    double cost = 0;
    if (product) {
        const auto priced = lineCostPrice(s.lineBatch, s.lineProduct.id,
                                          old ? std::optional<QString>(old->id) : std::nullopt, s.lineQuantity);
        if (!priced.ok()) return priced.failure();
        cost = priced.value();
    } else if (s.lineService) {
        cost = s.lineService->cost;
    }
    line.quantity = s.lineQuantity;
    // Price and discount are rounded to the tab's decimals: 1.125 at 2 places becomes 1.13. The
    // purchase price is stored unrounded.
    line.price = uikit::roundHalfAwayFromZero(s.lineSalePrice, d);
    line.purchasePrice = cost;
    line.batchNo = batchNo;
    line.discount = uikit::roundHalfAwayFromZero(s.lineDiscountAmount, d);
    line.discountPercentage = uikit::roundHalfAwayFromZero(s.lineDiscountPercentage, d);
    line.vat = s.lineVat;
    if (product) {
        line.productId = s.lineProduct.id;
        line.product = s.lineProduct;
        line.unitId = s.lineUnit.id;
        line.unit = s.lineUnit;
        // Each side clears the other's fields, because an edited line may have changed between
        // product and service.
        line.serviceId = std::nullopt;
        line.service = std::nullopt;
        line.unitConversion = catalogue::UnitConversion{};
        line.productSerials = s.chosenSerials;
        line.brand = s.lineProduct.brand;
    } else {
        line.productId = std::nullopt;
        line.product = std::nullopt;
        line.unitId = std::nullopt;
        line.unit = std::nullopt;
        line.serviceId = s.lineService ? std::optional<QString>(s.lineService->id) : std::nullopt;
        line.service = s.lineService;
        line.unitConversion = std::nullopt;
        line.productSerials = std::vector<SaleProductSerial>{};
        line.brand = std::nullopt;
    }
    line.unitConversionId = std::nullopt;
    line.note = s.lineNote;
    if (!pendingWarranties_.empty()) line.warranties = pendingWarranties_;
    // A hidden overwrite price does not price the line.
    line.overPrice = s.showOverwritePrice ? s.lineOverwritePrice : std::nullopt;
    line.stamp.updatedBy = setup_.userId;
    line.stamp.updatedAt = now;
    return line;
}

// ---------------------------------------------------------------- cart

bool SaleEntryCubit::addSaleLine() {
    // A code being applied adds the product before it while later codes still wait.
    if (closed_ || state().isSubmittingLine || (state().isLoadingLineStock && !applyingCodes_)) return false;
    // From the first attempt on the form shows its errors, and isSubmittingLine turns away a
    // second add while this one runs.
    update({.message = QString(), .isSubmittingLine = true, .lineAutovalidateMode = LineValidationMode::always});
    if (const std::optional<QString> refusal = validateSaleLine(state())) {
        saleEntryFailed(*refusal);
        return false;
    }
    const bool productLine = state().lineType == SaleLineType::product;
    // Runs before the build, which takes the rows from pendingWarranties_. Products without
    // warranty days and services skip it.
    if (productLine && state().lineProduct.warrantyDays > 0 && !prepareLineWarranties(std::nullopt)) return false;
    const auto built = buildSaleLine(std::nullopt);
    // Cleared whether or not the build succeeded, so the next line cannot inherit these
    // warranties.
    pendingWarranties_.clear();
    if (!took(built)) return false;
    std::vector<SaleLine> lines{built.value()};
    lines.insert(lines.end(), state().lines.begin(), state().lines.end());
    std::vector<products::Product> cart = state().cartProducts;
    // The cart holds one entry per product line, duplicates included, so removing one of two lines
    // of a product still leaves the product in the cart.
    if (productLine) cart.push_back(state().lineProduct);
    update({.lines = std::move(lines),
            .isSubmittingLine = false,
            .cartProducts = std::move(cart),
            .lastChangedLine = std::optional<SaleLine>(built.value())});
    // Resets quantity, price, discount and VAT. The product itself stays in the editor until
    // resetLineProduct or the next pick.
    selectLineService(std::nullopt);
    return true;
}

// Needs an open line edit and, unlike addSaleLine, is refused during any wait, even while codes
// are being applied.
bool SaleEntryCubit::updateSaleLine() {
    if (closed_ || state().isSubmittingLine || state().isLoadingLineStock || !state().isEditingLine) return false;
    update({.message = QString(), .isSubmittingLine = true});
    if (const std::optional<QString> refusal = validateSaleLine(state())) {
        saleEntryFailed(*refusal);
        return false;
    }
    // A copy, since the update at the end replaces editingLine while the old values are still
    // needed before it.
    const SaleLine editing = state().editingLine;
    const bool productLine = state().lineType == SaleLineType::product;
    if (productLine && state().lineProduct.warrantyDays > 0 && !prepareLineWarranties(editing.warranties)) return false;
    const auto built = buildSaleLine(editing);
    pendingWarranties_.clear();
    if (!took(built)) return false;
    std::vector<SaleLine> lines = state().lines;
    for (SaleLine& line : lines)
        if (line.id == editing.id) line = built.value();
    std::vector<products::Product> cart = state().cartProducts;
    // Puts back the entry that editSaleLine took out when the edit began.
    if (productLine) cart.push_back(state().lineProduct);
    update({.lines = std::move(lines),
            .isSubmittingLine = false,
            .cartProducts = std::move(cart),
            .isEditingLine = false,
            .editingLine = SaleLine{},
            .lastChangedLine = std::optional<SaleLine>(built.value())});
    selectLineService(std::nullopt);
    return true;
}

bool SaleEntryCubit::submitSaleLine() { return state().isEditingLine ? updateSaleLine() : addSaleLine(); }

// Loads a cart line into the editor. The line stays in the list until updateSaleLine replaces it,
// so cancelling has no line to restore.
void SaleEntryCubit::editSaleLine(const SaleLine& line) {
    if (closed_) return;
    // Ends a pick or batch read still out, whose answer would otherwise overwrite the edited line.
    if (state().isLoadingLineStock) selectLineProduct(std::nullopt);
    dropPendingCodes();
    pickedReads_.reset();
    const bool productLine = line.productId && !line.productId->isEmpty();
    const products::Product product = productLine ? line.product.value_or(products::Product{}) : products::Product{};
    const catalogue::Unit lineUnit = line.unit.value_or(catalogue::Unit{});
    std::vector<products::Product> cart = state().cartProducts;
    // The product leaves the cart while its line is in the editor; updateSaleLine or
    // cancelLineEdit puts an entry back.
    if (productLine) cart = withoutOneOf(std::move(cart), *line.productId);
    // A starting value: a product line with a line source gets it replaced below by the line's own
    // price per own unit, while a service keeps its charge.
    const double own = productLine ? product.mrpPrice : (line.service ? line.service->charge : 0.0);
    update({.lineType = productLine ? SaleLineType::product : SaleLineType::service,
            .lineProduct = product,
            .lineService = std::optional<catalogue::Service>(line.service.value_or(catalogue::Service{})),
            .lineUnit = lineUnit,
            // The product's own unit: prices and quantities convert against it.
            .lineBaseUnit = productLine && product.unit ? *product.unit : lineUnit,
            .lineQuantity = line.quantity,
            .linePrice = own,
            .lineSalePrice = line.price,
            .lineBatchMrp = std::optional<double>(),
            .lineDiscountAmount = line.discount.value_or(0),
            .lineDiscountPercentage = line.discountPercentage.value_or(0),
            .lineVat = line.vat.value_or(0),
            .lineNote = line.note.value_or(QString()),
            .chosenSerials = line.productSerials.value_or(std::vector<SaleProductSerial>{}),
            .cartProducts = std::move(cart),
            .isEditingLine = true,
            .editingLine = line});
    if (!productLine || !services_.lineSource) return;
    // The units come before the batches, because loadLineBatches counts the line's quantity back
    // using the chosen unit.
    loadLineUnits(product.unitId.isEmpty() ? unitOf(product).id : product.unitId, line.unitId);
    loadLineBatches(product.id, line);
    // Written again so that the line's own quantity and price win over what loading the units
    // left. A price of 10 per piece at 12 to the box gives linePrice 120.
    update({.lineQuantity = line.quantity,
            .linePrice = books::conversionRateOf(state().lineUnit) * line.price,
            .lineSalePrice = line.price});
    // The price bounds of the line's stock hold for the edit as for a new line.
    if (state().lineBatch) {
        const auto prices = stockPricesOf(*state().lineBatch);
        // A failed read is reported and ends the loading here; the line stays open for editing.
        if (!took(prices)) return;
        if (prices.value())
            update({.lineMinSalePrice = prices.value()->minimum,
                    .lineBatchMrp = std::optional<double>(prices.value()->mrp)});
        else
            update({.lineMinSalePrice = product.salePrice.value_or(0)});
    }
    const auto serials = services_.lineSource->serialsForSaleEdit(line.saleId.value_or(QString()), product.id);
    if (!took(serials)) return;
    update({.availableSerials = serials.value()});
}

void SaleEntryCubit::cancelLineEdit() {
    // Does nothing without an open edit, so a second cancel cannot add the product to the cart
    // twice.
    if (closed_ || !state().isEditingLine) return;
    const SaleLine& editing = state().editingLine;
    std::vector<products::Product> cart = state().cartProducts;
    // `editing` refers into the state, so the product is copied out before the update below
    // replaces it.
    if (editing.productId && !editing.productId->isEmpty() && editing.product) cart.push_back(*editing.product);
    update({.cartProducts = std::move(cart), .isEditingLine = false, .editingLine = SaleLine{}});
}

// Takes out the line with this id and one cart entry of its product, so other lines of the same
// product keep theirs.
void SaleEntryCubit::removeLine(const SaleLine& line) {
    if (closed_) return;
    std::vector<products::Product> cart = state().cartProducts;
    if (line.productId && !line.productId->isEmpty()) cart = withoutOneOf(std::move(cart), *line.productId);
    std::vector<SaleLine> lines = state().lines;
    const auto it = std::find_if(lines.begin(), lines.end(), [&](const SaleLine& l) { return l.id == line.id; });
    // A line that is no longer in the list is passed over, as end() must not be erased.
    if (it != lines.end()) lines.erase(it);
    update({.lines = std::move(lines), .cartProducts = std::move(cart)});
}

}  // namespace sales
