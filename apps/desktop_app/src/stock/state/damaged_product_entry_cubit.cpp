/*
 * Holds the form state for one damaged product entry and turns it into a damage, a voucher and a
 * voucher line. Choosing a product runs a chain in which its batches set the price of one own
 * unit, that base price sets the price of the chosen unit, and the unit's rate converts stock and
 * quantity. A rate counts chosen units per own unit, so quantities are multiplied by it on the way
 * from own to chosen units, and prices are divided by it. Editing loads the stored damage in a
 * fixed order, because each step reads the state the one before it left. A save passes through
 * startSave and finishSave, which between them hold the loading status that blocks a second save.
 */
#include "stock/state/damaged_product_entry_cubit.h"

#include "stock/data/damaged_product_texts.h"

#include "books/data/transaction_type.h"
#include "database/schema/model_fields.h"
#include "uikit/dates.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "books/data/voucher_units.h"

#include <QDateTime>

#include <cmath>

namespace stock {

namespace {

// Compares ids only, so two copies of a unit with different details still match. Two missing units
// do not count as the same, and callers then take the branch that converts by rate.
bool sameUnit(const std::optional<catalogue::Unit>& a, const std::optional<catalogue::Unit>& b) {
    return a && b && a->id == b->id;
}

// The damaged serial carries no batch of its own here, so the batch comes from the damage. A
// damage without one gives an empty batch number.
products::ProductSerial serialOfDamage(const DamagedSerialItem& item, const DamagedProduct& damage) {
    return products::ProductSerial{ROW_COPIED(item, id, businessId, stamp, serialNo, productId),
                                   .batchNo = damage.batchNo.value_or(QString())};
}

// A plain real with at least one decimal: 24.0, 2.5.
QString plainReal(double value) {
    // A whole value is printed with a forced decimal, so 24 becomes "24.0". Other values are
    // limited to 12 significant digits, which hides binary rounding: 0.1 + 0.2 prints as "0.3".
    return value == std::floor(value) ? QString::number(value, 'f', 1) : QString::number(value, 'g', 12);
}

}  // namespace

// The checks run from cheapest to most specific and the first problem wins. The value is compared
// only after parsing has succeeded, and zero is refused along with negatives.
std::optional<QString> damageQuantityProblem(const QString& text, const DamagedProductEntryState& s) {
    if (text.trimmed().isEmpty()) return uikit::tr2(damage_texts::quantityRequired);
    const auto value = uikit::parseAmountText(text.trimmed(), 2);
    if (!value) return uikit::tr2(damage_texts::invalidQuantity);
    if (*value <= 0) return uikit::tr2(damage_texts::quantityPositive);
    if (s.manageStock) {
        // Stock is kept in own units while the text is in the chosen unit. With 2 in stock and a
        // rate of 12 the limit is 24, so 24 passes and 25 is refused with "24.0" and the unit's
        // short name in the text.
        const double available = s.batch.currentStock * books::conversionRateOf(s.unit);
        if (*value > available)
            return uikit::tr2(damage_texts::quantityExceeds) + plainReal(available) + QLatin1Char(' ') +
                   (s.unit ? s.unit->shortName : QString()) + QLatin1Char('!');
    }
    return std::nullopt;
}

DamagedProductEntryCubit::DamagedProductEntryCubit(DamagedProductEntryRepositories repositories,
                                                   DamagedProductEntryContext context,
                                                   std::optional<DamagedProduct> entry,
                                                   std::optional<products::Product> product, QObject* parent)
    : core::Cubit<DamagedProductEntryState>(
          [&] {
              // The base class is initialised before the members, so entry and context can still
              // be read here. They are moved into damage_ and context_ afterwards, which is why
              // the constructor body uses damage_ instead of entry.
              DamagedProductEntryState s;
              s.date = entry ? entry->damageDate : QDateTime::currentMSecsSinceEpoch();
              s.isEdit = entry.has_value();
              s.manageStock = context.manageStock;
              return s;
          }(),
          parent),
      repos_(repositories),
      context_(std::move(context)),
      damage_(std::move(entry)) {
    if (damage_) loadDamageForEdit(*damage_);
    // Only the id of the given product is used; the product itself is read again along with its
    // stock. This runs after the edit load, so a product passed with an entry replaces the product
    // loaded from it.
    if (product) updateDamageEntry(product->id);
}

// The search callback captures this object, so the watch has to end before the object does.
DamagedProductEntryCubit::~DamagedProductEntryCubit() { productsWatch_.cancel(); }

// Works on a copy of the state and emits it once, so a change with several fields is seen as one
// step. The message is cleared after the change has run: a change that sets a message must pass
// keepMessage as true, or its text is lost.
void DamagedProductEntryCubit::update(const std::function<void(DamagedProductEntryState&)>& change, bool keepMessage) {
    DamagedProductEntryState s = state();
    change(s);
    if (!keepMessage) s.message.clear();
    emitState(std::move(s));
}

// The earlier watch is cancelled first, so results for an older text cannot replace newer ones.
// The text is captured by value and stored with its items, which keeps pickerText matched to
// pickerProducts on each later delivery.
void DamagedProductEntryCubit::searchDamageProducts(const QString& text) {
    productsWatch_.cancel();
    productsWatch_ = repos_.stock.watchProductSearch(context_.businessId, text, context_.manageStock,
                                                     [this, text](const QList<ProductStockItem>& items) {
                                                         update(
                                                             [&](auto& s) {
                                                                 s.pickerProducts = items;
                                                                 s.pickerText = text;
                                                             },
                                                             true);
                                                     });
}

// Chosen units per one own unit, taken from the current state. Callers must have settled the unit
// before they use it.
double DamagedProductEntryCubit::chosenRate() const { return books::conversionRateOf(state().unit); }

// Missing arguments leave their fields as they are. With a product id, the product is read before
// anything changes, so a failed read drops the whole call, including a date or quantity passed
// with it. Failing to read the serials is milder and gives an empty list.
void DamagedProductEntryCubit::updateDamageEntry(const std::optional<QString>& productId, std::optional<qint64> date,
                                                 std::optional<double> quantity, std::optional<double> price) {
    std::optional<products::Product> read;
    QList<products::ProductSerial> serials;
    if (productId) {
        const auto found = repos_.stock.getCurrentStock(context_.businessId, *productId);
        if (!found.ok()) return;
        read = found.value();
        const auto available = repos_.stock.readAvailableSerials(context_.businessId, *productId);
        if (available.ok()) serials = available.value();
    }
    // The own unit is selected before the batches load, because selecting a batch works out the
    // price for whatever unit the state holds at that moment.
    update([&](DamagedProductEntryState& s) {
        if (date) s.date = *date;
        if (quantity) s.quantity = *quantity;
        if (price) s.price = price;
        if (read) {
            s.product = read;
            s.unit = read->unit;
            s.baseUnit = read->unit;
            s.availableSerials = serials;
        }
    }, true);
    // Without a product id only the date, quantity or price changed, so batches and units need no
    // reload.
    if (!read) return;
    loadDamageBatches(read->id);
    update([&](DamagedProductEntryState& s) {
        s.units.clear();
        s.unit = read->unit;
    }, true);
    // With no unit to select, this only fills the list of choices, and the own unit set above
    // stays selected.
    loadDamageUnits(read->unitId, std::nullopt);
}

void DamagedProductEntryCubit::loadDamageBatches(const QString& productId) {
    // Starts from a single blank batch, so a batch of the previous product does not remain when
    // the read fails or finds nothing.
    update([](DamagedProductEntryState& s) {
        s.batches = {products::BatchStock{}};
        s.batch = products::BatchStock{};
    }, true);
    const auto read = repos_.stock.readBatchWiseStock(context_.businessId, productId);
    QList<products::BatchStock> list = read.ok() ? read.value() : QList<products::BatchStock>{};
    // Applies only while the edited damage's own product is shown. If 24 were damaged in a unit
    // with rate 12, that is 2 own units: a batch now at 5 counts as 7, and the limit becomes 84 of
    // the chosen unit. loadDamageForEdit settles the unit before it calls this, since the division
    // depends on it.
    if (state().isEdit && damage_ && damage_->productId == productId) {
        // The stored damage already lowered the stock: its quantity is given back to its batch.
        const double back = damage_->quantity / chosenRate();
        const QString batchNo = damage_->batchNo.value_or(QString());
        products::BatchStock chosen;
        bool found = false;
        for (auto& batch : list) {
            if (batch.batchNo != batchNo) continue;
            batch.currentStock += back;
            chosen = batch;
            found = true;
            break;
        }
        // The damage's batch may be absent from the list, or the list may be empty after a failed
        // read. The batch is then rebuilt with just the returned quantity and put first, so the
        // entry keeps a batch to select.
        if (!found) {
            chosen = products::BatchStock{.productId = productId, .batchNo = batchNo, .currentStock = back};
            list.prepend(chosen);
        }
        update([&](DamagedProductEntryState& s) {
            s.batches = list;
            s.batch = chosen;
        }, true);
        // Leaves before selectDamageBatch, which would replace the stored price with the purchase
        // price.
        return;
    }
    const products::BatchStock first = list.isEmpty() ? products::BatchStock{} : list.first();
    update([&](DamagedProductEntryState& s) {
        if (!list.isEmpty()) s.batches = list;
        s.batch = first;
    }, true);
    // Also called for a blank batch: it then prices the product from its lots without a batch.
    selectDamageBatch(first);
}

// Finds the purchase price, converts it to the product's own unit, and lets selectDamageUnit
// derive the price of the chosen unit. A failed or empty lookup still selects the batch but leaves
// the base price as it was.
void DamagedProductEntryCubit::selectDamageBatch(const std::optional<products::BatchStock>& batch) {
    if (!batch) return;
    // A blank batch has no product id, so the product in the state stands in for it.
    const QString productId =
        !batch->productId.isEmpty() ? batch->productId : (state().product ? state().product->id : QString());
    std::optional<double> purchase;
    QString priceUnitId;
    if (!batch->batchNo.isEmpty()) {
        const auto prices = repos_.stock.readBatchPrices(context_.businessId, batch->batchNo, productId);
        if (prices.ok() && prices.value()) {
            purchase = prices.value()->purchasePrice;
            priceUnitId = prices.value()->unitId;
        }
    } else if (!productId.isEmpty()) {
        // Stock without batch is priced by its oldest remaining lot.
        const auto lots = repos_.stock.readFifoStockLots(context_.businessId, productId);
        if (lots.ok() && lots.value() && !lots.value()->isEmpty()) {
            purchase = lots.value()->first().unitPrice;
            priceUnitId = lots.value()->first().unitId;
        }
    }
    std::optional<double> basePrice = purchase;
    std::optional<double> price = purchase;
    const auto baseUnit = state().baseUnit;
    // Conversion is needed only when the price was stored in another unit. If the price's unit or
    // the own unit is unknown, the purchase price is taken as the own unit's price unchanged.
    if (purchase && !priceUnitId.isEmpty() && baseUnit && priceUnitId != baseUnit->id) {
        const auto conversions = repos_.units.readUnitConversionsOfProduct(priceUnitId);
        std::optional<double> baseRate;
        if (conversions.ok())
            for (const auto& unit : conversions.value())
                if (unit.id == baseUnit->id) baseRate = books::conversionRateOf(unit);
        // Without a conversion to the own unit the lot's price cannot be trusted in it: keep the old prices.
        if (baseRate) {
            // A purchase price of 120 with a base rate of 12 gives 10 per own unit. If the chosen
            // unit has a rate of 4, its price is 10 / 4 = 2.5.
            basePrice = *purchase / *baseRate;
            price = sameUnit(state().unit, baseUnit) || !state().unit ? *basePrice : *basePrice / chosenRate();
        } else {
            basePrice.reset();
            price.reset();
        }
    }
    update([&](DamagedProductEntryState& s) {
        s.batch = *batch;
        if (price) s.price = price;
        if (basePrice) s.basePrice = *basePrice;
    }, true);
    // Recomputes the price from the base price for the unit in use. This matters when the purchase
    // price was already per own unit: 120 was stored as the price above, and a chosen unit with
    // rate 12 brings it to 10. Without a unit the price set above stands.
    selectDamageUnit(state().unit);
}

// The price is derived from the base price each time, not from the previous price, so switching
// units back and forth adds no rounding error. A price typed by hand is replaced; the quantity is
// left alone.
void DamagedProductEntryCubit::selectDamageUnit(const std::optional<catalogue::Unit>& unit) {
    if (!unit) return;
    update([&](DamagedProductEntryState& s) {
        s.unit = unit;
        s.price = sameUnit(unit, s.baseUnit) ? s.basePrice : s.basePrice / books::conversionRateOf(unit);
    }, true);
}

void DamagedProductEntryCubit::loadDamageUnits(const QString& unitId, const std::optional<QString>& unitToSelect) {
    const auto read = repos_.units.readUnitConversionsOfProduct(unitId);
    const QList<catalogue::Unit> list = read.ok() ? read.value() : QList<catalogue::Unit>{};
    update([&](DamagedProductEntryState& s) {
        s.units = list;
        // This return leaves only the change function, so the new unit list is still emitted.
        if (list.isEmpty() || !unitToSelect) return;
        for (const auto& entry : list) {
            if (entry.id == unitId && s.product) s.product->unit = entry;
            // If no entry matches, the state's unit stays as it was; loadDamageForEdit checks for
            // that after the call.
            if (entry.id == *unitToSelect) {
                s.unit = entry;
                break;
            }
        }
    }, true);
}

// The order matters: product and own unit first, then the chosen unit, then the base price, which
// needs both, and the batches last, because they convert the stored quantity by the chosen unit's
// rate.
void DamagedProductEntryCubit::loadDamageForEdit(const DamagedProduct& damage) {
    // The product with its own unit and stock; the stored one when it is no longer found.
    std::optional<products::Product> product = damage.product;
    const auto current = repos_.stock.getCurrentStock(context_.businessId, damage.productId);
    if (current.ok()) product = current.value();
    QList<products::ProductSerial> serials;
    // The damage's own serials are added first and the available ones after them, so the entry's
    // serials stay in the list even when the second read fails.
    for (const auto& item : damage.serials.value_or(QList<DamagedSerialItem>{}))
        serials.append(serialOfDamage(item, damage));
    const auto available = repos_.stock.readAvailableSerials(context_.businessId, damage.productId);
    if (available.ok()) serials += available.value();
    update([&](DamagedProductEntryState& s) {
        s.product = product;
        s.quantity = damage.quantity;
        s.price = damage.price;
        s.serialItems = damage.serials.value_or(QList<DamagedSerialItem>{});
        s.baseUnit = product ? product->unit : std::nullopt;
        s.availableSerials = serials;
    }, true);
    loadDamageUnits(product ? product->unitId : QString(), damage.unitId);
    if (!state().unit || state().unit->id != damage.unitId) {
        // A unit without conversions lists nothing; the damage keeps the unit it was stored in.
        update([&](DamagedProductEntryState& s) { s.unit = damage.unit ? damage.unit : s.baseUnit; }, true);
    }
    // The stored price is per stored unit: one own unit costs it times the unit's rate.
    update(
        [&](DamagedProductEntryState& s) {
            // Reverses the division in selectDamageUnit. A stored price of 5 in a unit with rate
            // 12 gives a base price of 60, and choosing that unit again gives 60 / 12 = 5.
            s.basePrice = sameUnit(s.unit, s.baseUnit) ? damage.price : damage.price * books::conversionRateOf(s.unit);
        },
        true);
    loadDamageBatches(damage.productId);
}

void DamagedProductEntryCubit::addDamagedSerial(const QString& serialNo) {
    const QString productId = state().product ? state().product->id : QString();
    const auto change =
        stock::addDamagedSerial(state().serialItems, serialNo, {context_.userId, context_.businessId, productId});
    update(
        [&](DamagedProductEntryState& s) {
            s.serialItems = change.items;
            s.quantity = change.quantity;
        },
        true);
}

void DamagedProductEntryCubit::removeDamagedSerial(const QString& serialNo) {
    // With no serial left the quantity is 0, so the form asks for a quantity again.
    const auto change = stock::removeDamagedSerial(state().serialItems, serialNo);
    update(
        [&](DamagedProductEntryState& s) {
            s.serialItems = change.items;
            s.quantity = change.quantity;
        },
        true);
}

void DamagedProductEntryCubit::markEntrySubmitted() {
    update([](DamagedProductEntryState& s) { s.validateAlways = true; }, true);
}

// An edit starts from the stored damage and so keeps its id and creation stamp. isEdit is tested
// as well as damage_ because saving a new entry fills damage_ too; another save from that form
// still gets a fresh id.
DamagedProduct DamagedProductEntryCubit::buildDamagedProduct(qint64 now) const {
    const auto& s = state();
    DamagedProduct base =
        (s.isEdit && damage_)
            ? *damage_
            : DamagedProduct{.id = uikit::generateUuid(),
                             .businessId = context_.businessId,
                             .stamp = {.createdBy = context_.userId, .createdAt = now, .updatedAt = 0}};
    const bool noBatch = s.batch == products::BatchStock{};
    return damagedProductCopyWith(base, {
                                            .damageDate = s.date,
                                            .batchNo = noBatch ? QString() : s.batch.batchNo,
                                            .quantity = s.quantity,
                                            .price = s.price,
                                            .unitId = s.unit ? s.unit->id : QString(),
                                            .productId = s.product ? s.product->id : QString(),
                                            .updatedBy = context_.userId,
                                            .updatedAt = now,
                                            .serials = s.serialItems,
                                        });
}

// A new voucher refers to the damage by its id, which is how saveDamageUpdate finds it later. It
// also copies transactionTypeId_, so that must be set first. An existing voucher keeps its id and
// kind, and gets the new date and total.
books::VoucherTransaction DamagedProductEntryCubit::buildDamageVoucher(
    const DamagedProduct& damage, const std::optional<books::VoucherTransaction>& existing) const {
    const books::VoucherTransaction base =
        existing
            ? *existing
            : books::VoucherTransaction{.id = uikit::generateUuid(),
                                        .transactionTypeId = transactionTypeId_,
                                        .referenceNo = damage.id,
                                        .note = QString(),
                                        .totalAmount = 0.0,
                                        .businessId = context_.businessId,
                                        .stamp = {.createdBy = context_.userId, .createdAt = damage.stamp.createdAt}};
    return books::voucherTransactionCopyWith(base, {.transactionDate = damage.damageDate,
                                                    .totalAmount = savePrice_ * damage.quantity,
                                                    .updatedBy = context_.userId,
                                                    .updatedAt = damage.stamp.updatedAt.value_or(0)});
}

books::TransactionDetailLine DamagedProductEntryCubit::buildDamageDetailLine(
    const DamagedProduct& damage, const QString& voucherId,
    const std::optional<books::TransactionDetailLine>& existing) const {
    // With a quantity of 24, a price of 5 and a rate of 12, the line holds 2 own units at 60 each,
    // and its total of 120 equals the voucher's. The rate comes from the current state, so the
    // unit must not change between building the damage and building this line.
    const double rate = chosenRate();
    const books::TransactionDetailLine base =
        existing ? *existing
                 : books::TransactionDetailLine{
                       .id = uikit::generateUuid(),
                       .transactionId = voucherId,
                       .referenceNo = damage.id,
                       .batchNo = QString(),
                       .businessId = context_.businessId,
                       .stamp = {.createdBy = context_.userId, .createdAt = damage.stamp.createdAt}};
    // Quantity in the own unit and the price of one own unit, so quantity × price is the total.
    return books::transactionDetailLineCopyWith(base, {.productId = damage.productId,
                                                       .batchNo = damage.batchNo,
                                                       .totalAmount = damage.quantity * savePrice_,
                                                       .quantity = damage.quantity / rate,
                                                       .unitPrice = savePrice_ * rate,
                                                       .updatedBy = context_.userId,
                                                       .updatedAt = damage.stamp.updatedAt.value_or(0)});
}

// Returning true leaves the status at loading, so each path after it must reach finishSave;
// otherwise later saves would be turned away here.
bool DamagedProductEntryCubit::startSave() {
    if (state().status == DamagedProductEntryStatus::loading) return false;
    if (!context_.canWrite) {
        update([](DamagedProductEntryState& s) {
            s.status = DamagedProductEntryStatus::failure;
            s.message = uikit::tr2(damage_texts::noWriteAccess);
        }, true);
        return false;
    }
    update([](DamagedProductEntryState& s) {
        s.status = DamagedProductEntryStatus::loading;
        s.message.clear();
    });
    // The price is fixed once per save, so the voucher and its line are computed from the same
    // number.
    if (state().unit && state().price) savePrice_ = *state().price;
    return true;
}

// Ends the loading status either way, which lets the user try again after a failure. The message
// is set inside the change, hence the true that keeps it.
void DamagedProductEntryCubit::finishSave(const database::RepositoryResult<>& result, const QString& successText) {
    update([&](DamagedProductEntryState& s) {
        s.status = result.ok() ? DamagedProductEntryStatus::success : DamagedProductEntryStatus::failure;
        s.message = result.ok() ? successText : result.failure().text;
    }, true);
}

void DamagedProductEntryCubit::saveNewDamage() {
    if (!startSave()) return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    DamagedProduct damage = buildDamagedProduct(now);
    const auto type = repos_.transactions.requireTransactionType(books::TransactionType::productDamage);
    if (!type.ok()) {
        // Without its voucher kind a damage would never leave stock: nothing is written.
        finishSave(type.failure(), {});
        return;
    }
    // Must be stored before the voucher is built, because buildDamageVoucher reads it from the
    // member.
    transactionTypeId_ = type.value().id;
    const auto voucher = buildDamageVoucher(damage, std::nullopt);
    const auto line = buildDamageDetailLine(damage, voucher.id, std::nullopt);
    // The three rows go to the repository in one call, already linked: the voucher refers to the
    // damage's id and the line to both.
    const auto result = repos_.damages.insertDamageProduct(damage, voucher, line);
    if (result.ok()) damage_ = damage;
    finishSave(result, uikit::tr2(damage_texts::added));
}

void DamagedProductEntryCubit::saveDamageUpdate() {
    if (!startSave()) return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    DamagedProduct damage = buildDamagedProduct(now);
    const auto vouchers = repos_.transactions.readTransactionsByReference(damage.id);
    // The stored voucher and its first line supply the ids to update. Without them the builders
    // would make new ids, so the update is refused before anything is written.
    if (!vouchers.ok() || vouchers.value().empty() || vouchers.value().front().details.empty()) {
        finishSave(database::refusal(uikit::tr2(damage_texts::updateFailed)), {});
        return;
    }
    // A reference into the read result, which must stay alive until the voucher and line are
    // built.
    const auto& first = vouchers.value().front();
    const auto voucher = buildDamageVoucher(damage, first);
    const auto line = buildDamageDetailLine(damage, voucher.id, first.details.front());
    const auto result = repos_.damages.updateDamageProduct(damage, voucher, line);
    // Replaced only on success, so the next save starts from what was last stored and a failed one
    // leaves the earlier damage in place.
    if (result.ok()) damage_ = damage;
    finishSave(result, uikit::tr2(damage_texts::updated));
}

}  // namespace stock
