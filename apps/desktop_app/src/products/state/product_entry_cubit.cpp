/*
 * Holds the entry form of one product, new or stored, and writes it together with its opening
 * batches, serials, variants and picture. The constructor starts the watches behind the pick
 * lists, then either publishes a generated barcode or reads the stored product on a worker.
 * Setters publish partial changes to the state, and typed names and barcodes are also looked up
 * for other holders. A save runs from saveProductEntry through saveCheckedEntry to writeProduct,
 * waiting for pending lookups when there are variants. newProductId_, savedProduct_ and
 * storedImageName_ live outside the state and link these steps, so the order in which they are set
 * matters.
 */
#include "products/state/product_entry_cubit.h"

#include "products/state/product_entry_variants.h"

#include "products/state/product_entry_texts.h"

#include "catalogue/data/record_rows.h"
#include "core/attachments/attachment_store_step.h"
#include "core/foundation/errors.h"
#include "core/foundation/future_steps.h"
#include "database/schema/model_fields.h"
#include "uikit/dates.h"
#include "uikit/file_picking.h"
#include "uikit/number_format.h"
#include "uikit/shared_routines.h"

#include <QDateTime>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace products {
namespace {

namespace et = entry_texts;

qint64 systemNow() { return QDateTime::currentMSecsSinceEpoch(); }

// An empty number counts the same as a missing one. The opening batch without a number is the row
// that carries the stock kept outside the batches.
bool hasBatchNo(const OpeningBatch& batch) { return batch.batchNo && !batch.batchNo->isEmpty(); }

// Works on copies, so the caller's list keeps its old numbers. Any number a serial already had is
// overwritten, which matters when the batch number was changed in the dialog after its serials
// were typed.
QList<ProductSerial> withBatchNo(const QList<ProductSerial>& serials, const std::optional<QString>& batchNo) {
    QList<ProductSerial> stamped;
    for (ProductSerial serial : serials) {
        serial.batchNo = batchNo;
        stamped.append(std::move(serial));
    }
    return stamped;
}

// A removed serial: the list without it and the numbers it releases with it, or why it stays (it
// was sold, or its history could not be read).
struct SerialRemoval {
    // When this is set, the two lists below are empty and must not be published: they would wipe
    // the serials held in the state.
    std::optional<QString> failure;
    QList<ProductSerial> serials;
    // The numbers released earlier plus the one removed now. checkStoredSerialNos subtracts them,
    // so a number taken off this product can be entered again before the save.
    QStringList released;
};

// Asks the history first and touches the lists after that, so a refusal changes nothing. With
// serials A1 and A2 and nothing released, removing A1 returns the list A2 and the released number
// A1. The lookup runs on the calling thread.
SerialRemoval removeUnsoldSerial(const ProductRepository& products, QList<ProductSerial> serials,
                                 QStringList released, const QString& serialNo) {
    const auto sold = products.checkProductSerialHistory(serialNo);
    if (!sold) return {.failure = sold.failureText()};
    if (sold.value()) return {.failure = uikit::tr2(et::soldSerial)};
    serials.removeIf([&](const ProductSerial& s) { return s.serialNo == serialNo; });
    if (!released.contains(serialNo)) released.append(serialNo);
    return {.serials = std::move(serials), .released = std::move(released)};
}

}  // namespace

// The id of a new product is generated here rather than at the save, because serials added in
// between already have to name the product they belong to. An empty clock falls back to the system
// time.
ProductEntryCubit::ProductEntryCubit(ProductEntryRepositories repositories, ProductEntryFiles files,
                                     ProductEntrySession session, std::optional<QString> productId, Clock now,
                                     QObject* parent)
    : core::Cubit<ProductEntryState>(ProductEntryState{}, parent),
      repositories_(repositories),
      files_(std::move(files)),
      session_(std::move(session)),
      productId_(std::move(productId)),
      now_(now ? std::move(now) : Clock(systemNow)),
      newProductId_(uikit::generateUuid()) {
    const QString& business = session_.businessId;
    unitsWatch_ = repositories_.units.watchUnits(business, [this](const QList<catalogue::Unit>& units) {
        // A delivery that arrives after closeProductEntry is dropped; the other watches follow the
        // same rule.
        if (!closed_) publish({.units = units});
    });
    categoriesWatch_ = repositories_.categories.watchProductCategories(
        business, [this](const QList<catalogue::ProductCategory>& categories) {
            if (!closed_) publish({.categories = categories});
        });
    // Opens the first supplier watch with an empty search text, so the picker has a source before
    // anything is typed.
    searchSuppliers(QString());
    brandsWatch_ = repositories_.brands.watchProductBrands(business, [this](const QList<catalogue::ProductBrand>& b) {
        if (!closed_) publish({.brands = b});
    });
    genericNamesWatch_ = repositories_.genericNames.watchGenericNames(
        business, [this](const QList<catalogue::GenericName>& names) {
            if (!closed_) publish({.genericNames = names});
        });

    // The attributes repository is optional: without it no watch is opened and nothing is
    // published to the attribute list.
    if (repositories_.attributes)
        attributesWatch_ = repositories_.attributes->watchActiveAttributes(business, [this](const QList<Attribute>& all) {
            if (!closed_) publish({.attributes = all});
        });

    // A new entry ends here, before readEditedProduct dereferences productId_. Even the generated
    // barcode is looked up, since another product may already hold it.
    if (!productId_) {
        publish({.status = ProductEntryStatus::initial, .barcode = generateProductBarcode()});
        checkKeys({}, {state().barcode});
        return;
    }
    readEditedProduct();
}

void ProductEntryCubit::searchSuppliers(const QString& text, std::function<void(const QList<parties::Party>&)> onPage) {
    if (closed_) return;
    // One supplier search is live at a time. Without the cancel, an answer to the earlier text
    // could replace the list found for the newer one.
    suppliersWatch_.cancel();
    // The general walk-in party is no supplier; customers may be.
    suppliersWatch_ = repositories_.parties.watchPartySearch(
        session_.businessId, text, database::engine::PickerRanking::containsEither,
        [this, onPage = std::move(onPage)](const QList<parties::Party>& found) {
            if (closed_) return;
            publish({.suppliers = found});
            // Called at each delivery of the watch, not just the first, and after the publish, so
            // the callback finds the same list in the state.
            if (onPage) onPage(found);
        },
        {}, parties::PartyRepository::kPickerPage, true);
}

// The names and barcodes are looked up in the products' indexes on the database's workers; an
// answer adds what another product holds to `takenKeys`. A failed lookup is asked again at the
// next change.
void ProductEntryCubit::checkKeys(const QStringList& names, const QStringList& barcodes) {
    // Keys are compared in lower case and skipped once asked: after "Soap" has been looked up,
    // typing "SOAP" starts nothing. Blank texts are left out, and a call with nothing new returns
    // without a lookup.
    QStringList newNames, newBarcodes;
    for (const QString& name : names)
        if (!name.trimmed().isEmpty() && !askedNames_.contains(name.toLower())) newNames << name.toLower();
    for (const QString& barcode : barcodes)
        if (!barcode.trimmed().isEmpty() && !askedBarcodes_.contains(barcode.toLower()))
            newBarcodes << barcode.toLower();
    if (newNames.isEmpty() && newBarcodes.isEmpty()) return;
    // Marked as asked before the answer is there, so repeating a key while its lookup runs does
    // not start a second one. settle takes the marks off again if the lookup fails.
    for (const QString& name : newNames) askedNames_.insert(name);
    for (const QString& barcode : newBarcodes) askedBarcodes_.insert(barcode);
    // keyChecks_ counts the lookups still running and tells waiters when to go on; lastKeyCheck_
    // only grows and gives each lookup its own key in keyReads_.
    ++keyChecks_;
    const quint64 id = ++lastKeyCheck_;
    // The common end of a lookup, for an answer and for a failure alike; no value means failure.
    // Both must pass through here, or keyChecks_ would stay above zero and a waiting save would
    // hang.
    auto settle = [this, id](const std::optional<TakenProductKeys>& answer, const QStringList& names,
                             const QStringList& barcodes) {
        // Dropped after this delivery, not inside it.
        QMetaObject::invokeMethod(
            this, [this, id] { keyReads_.erase(id); }, Qt::QueuedConnection);
        --keyChecks_;
        if (!answer) {
            for (const QString& name : names) askedNames_.remove(name);
            for (const QString& barcode : barcodes) askedBarcodes_.remove(barcode);
        } else if (!answer->names.isEmpty() || !answer->barcodes.isEmpty()) {
            // Answers are added to what earlier lookups found. Since a key is not asked twice,
            // replacing the sets would lose a taken name that the user types again later.
            TakenProductKeys taken = state().takenKeys;
            taken.names.unite(answer->names);
            taken.barcodes.unite(answer->barcodes);
            taken.heldBarcodes.unite(answer->heldBarcodes);
            publish({.takenKeys = taken});
        }
        // Waiters run when the last lookup has settled. With two running, the first answer brings
        // the count from 2 to 1 and stops here.
        if (keyChecks_ > 0) return;
        // A waiter may close this entry (a save that leaves the page).
        const QPointer<ProductEntryCubit> self(this);
        // The list is emptied before the loop, so a waiter that registers another one adds to a
        // fresh list and not to the one being walked.
        for (auto& [context, then] : std::exchange(afterKeyChecks_, {})) {
            if (!self || closed_) return;
            if (context) then();
        }
    };
    // Because settle queues its erase, an answer delivered before this emplace has finished is
    // still cleaned up: the erase runs later, when the entry is in the map.
    keyReads_.emplace(
        id,
        repositories_.products.readTakenProductKeys(
            session_.businessId, productId_.value_or(QString()), newNames, newBarcodes,
            [settle, newNames, newBarcodes](const TakenProductKeys& taken) { settle(taken, newNames, newBarcodes); },
            [settle, newNames, newBarcodes](const QString&) { settle(std::nullopt, newNames, newBarcodes); }));
}

// Runs `then` at once when no lookup is pending, so checkKeys has to be called before this. A
// failed lookup also releases the waiters, so being called does not prove that each key was
// answered.
void ProductEntryCubit::whenKeysChecked(QObject* context, std::function<void()> then) {
    if (keyChecks_ == 0) return then();
    afterKeyChecks_.emplace_back(context, std::move(then));
}

// The product and its opening supplier are read on a worker; the entry shows its loading meanwhile.
void ProductEntryCubit::readEditedProduct() {
    // Carries both results back in one future, so the form is filled in one go instead of showing
    // the product first and its supplier later.
    struct Read {
        database::RepositoryResult<std::optional<Product>> product;
        std::optional<parties::Party> supplier;
    };
    // The worker gets repository pointers and a copy of the id, not `this`, so it doesn't touch
    // the cubit's state from another thread. The repositories must outlive the work.
    const ProductRepository* products = &repositories_.products;
    const parties::PartyRepository* parties = &repositories_.parties;
    auto work = [products, parties, id = *productId_] {
        Read read{products->readProductDetails(id), std::nullopt};
        // A failed read and an unknown id both leave early without a supplier; the continuation
        // below tells them apart and reports each with its own text.
        if (!read.product || !read.product.value()) return read;
        const Product& product = *read.product.value();
        // The first batch speaks for the whole product, because the save stamps the entry's one
        // supplier on the batches it writes.
        const std::optional<QString> supplierId =
            product.openingBatches.isEmpty() ? std::nullopt : product.openingBatches.front().supplierId;
        if (supplierId && !supplierId->isEmpty()) {
            const auto party = parties->getPartyWithBalance(*supplierId);
            // A failed supplier read does not stop the edit: loadProductForEntry still takes the
            // supplier's id from the batch, and just the party record is missing.
            if (party) read.supplier = party.value();
        }
        return read;
    };
    core::whenFinished(this, QtConcurrent::run(std::move(work)), [this](QFuture<Read> done) {
        if (closed_) return;
        const Read read = done.result();
        if (!read.product) return fail(read.product.failureText());
        // An unknown id must end somewhere the page can leave, never in an endless wait.
        if (!read.product.value()) return fail(uikit::tr2(et::productNotFound));
        loadProductForEntry(*read.product.value(), read.supplier);
        loadVariantsForEdit();
    });
}

ProductEntryCubit::~ProductEntryCubit() { closeProductEntry(); }

// closed_ is set first, so anything delivered while the watches are being cancelled is ignored.
// Waiting callbacks are dropped without being run: a save still waiting for its key lookups is
// abandoned. The destructor calls this too, after any explicit close.
void ProductEntryCubit::closeProductEntry() {
    closed_ = true;
    unitsWatch_.cancel();
    unitConversionsWatch_.cancel();
    suppliersWatch_.cancel();
    genericNamesWatch_.cancel();
    brandsWatch_.cancel();
    categoriesWatch_.cancel();
    attributesWatch_.cancel();
    variantsWatch_.cancel();
    valueWatches_.clear();
    keyReads_.clear();
    afterKeyChecks_.clear();
}

// ---------------------------------------------------------------- setters

void ProductEntryCubit::productEntrySetSupplier(const parties::Party& party) {
    // The id and the party are published together so they cannot drift apart; the save reads the
    // id alone.
    publish({.supplierId = party.id, .supplier = party});
}

// Switching off leaves the entered days in the state, so switching on again brings them back.
// buildProductFromEntry writes 0 days while the flag is off.
void ProductEntryCubit::setProductEntryWarranty(bool on) { publish({.hasWarranty = on}); }

// Works like the warranty flag: the rate stays in the state, and the saved product gets a rate of
// 0 while VAT is included.
void ProductEntryCubit::setProductEntryVatIncluded(bool on) { publish({.isVatIncluded = on}); }

// Has to be called when the unit changes, since updateEntryBasics publishes the new unit without
// moving this watch.
void ProductEntryCubit::watchEntryUnitConversions(const catalogue::Unit& unit) {
    unitConversionsWatch_ = repositories_.unitConversions.watchUnitConversionsWithUnits(
        unit.id, [this](const QList<catalogue::UnitConversion>& conversions) {
            if (!closed_) publish({.unitConversions = conversions});
        });
}

// ---------------------------------------------------------------- field updates

void ProductEntryCubit::updateEntryBasics(const EntryBasics& b) {
    // Fields absent from `b` stay absent from the change, so one edited field can be sent without
    // resetting the rest.
    ProductEntryChange change{ROW_COPIED(b, barcode, name, strength, category, genericName, brand, unit, netWeight,
                                         purchasePrice, mrpPrice, salePrice)};
    // When the price changes, the discount percentage is kept and the amount follows it. The
    // product would otherwise be saved with an amount that belongs to the old price.
    if (b.mrpPrice) change.discountAmount = discountAmountForMrp(state().discountPercentage, *b.mrpPrice);
    publish(change);
    if (b.name || b.barcode)
        checkKeys(b.name ? QStringList{*b.name} : QStringList(), b.barcode ? QStringList{*b.barcode} : QStringList());
}

// Keeps discount percentage and amount in step with the MRP. If both are given the percentage
// decides, and the amount is used just when there is no price to compute it from.
void ProductEntryCubit::updateEntryDetails(const EntryDetails& d) {
    ProductEntryChange change{ROW_COPIED(d, openingStock, minStockLevel, warrantyDays, vat, note)};
    const double mrp = state().mrpPrice;
    if (d.discountPercentage) {
        const double p = *d.discountPercentage;
        if (mrp > 0) {
            change.discountPercentage = p;
            change.discountAmount = discountAmountForMrp(p, mrp);
        } else {
            change.discountPercentage = 0.0;
            change.discountAmount = d.discountAmount;
        }
    } else if (d.discountAmount) {
        const double a = *d.discountAmount;
        if (mrp > 0) {
            change.discountAmount = a;
            // With an MRP of 200, an amount of 50 gives 25 percent. An amount of 250 exceeds the
            // price and gives 0 percent, while the amount itself stays as typed. The enclosing
            // test on the MRP rules out a division by zero.
            change.discountPercentage = (a > 0 && a <= mrp) ? a / mrp * 100.0 : 0.0;
        } else {
            change.discountAmount = 0.0;
        }
    }
    publish(change);
}

// Serials on the product itself and batch-wise stock exclude each other; toggleBatchWise enforces
// the same from its side. The second look at the state sees the flag just flipped, so batch-wise
// is cleared when serials go on and left alone when they go off.
void ProductEntryCubit::toggleProductSerials() {
    publish({.hasProductSerials = !state().hasProductSerials});
    if (state().hasProductSerials && state().isBatchWise)
        publish({.isBatchWise = false, .openingStock = 0.0, .minStockLevel = 0.0});
}

// Flips the mark that a batch is open for editing. restoreBatchSerials relies on it to decide
// whether serials have to be put back.
void ProductEntryCubit::toggleProductEntryFlag() { publish({.isEditingBatch = !state().isEditingBatch}); }

// ---------------------------------------------------------------- opening batches and serials

void ProductEntryCubit::setOpeningBatches(const QList<OpeningBatch>& batches) {
    // Adding, replacing and removing a batch all pass through here, which keeps the opening stock
    // equal to the sum of the list: batches of 5 and 7 give 12.
    publish({.openingStock = sumOpeningBatchQuantity(batches), .openingBatches = batches});
}

void ProductEntryCubit::removeOpeningBatch(const OpeningBatch& batch) {
    // A batch without a number has no serials of its own. Skipping this test would compare two
    // missing numbers as equal and drop serials that belong to no batch.
    if (hasBatchNo(batch)) {
        QList<ProductSerial> kept;
        for (const ProductSerial& serial : state().batchSerials)
            if (serial.batchNo != batch.batchNo) kept.append(serial);
        publish({.batchSerials = kept});
    }
    QList<OpeningBatch> rest = state().openingBatches;
    rest.removeOne(batch);
    setOpeningBatches(rest);
}

// Switching off clears the stock figure but leaves the batches in the state, which is how
// switching on can tell whether to return to batch-wise.
void ProductEntryCubit::toggleManageStock() {
    const ProductEntryState& s = state();
    if (!s.isManageStock) {
        publish({.isManageStock = true, .isBatchWise = !productEntryOpeningBatches(s).isEmpty()});
    } else {
        publish({.isManageStock = false, .isBatchWise = false, .openingStock = 0.0});
    }
}

// The stock outside the batches is kept in both directions. With 3 pieces outside and batches of 5
// and 7, switching on gives 15 and switching off gives 3. It is computed before the publish, while
// the state still shows the old mode.
void ProductEntryCubit::toggleBatchWise() {
    const ProductEntryState& s = state();
    const double outside = unbatchedOpeningQuantity(s);
    const bool on = !s.isBatchWise;
    const double stock = on ? outside + sumOpeningBatchQuantity(productEntryOpeningBatches(s)) : outside;
    publish({.isBatchWise = on, .openingStock = stock});
    if (state().hasProductSerials && state().isBatchWise) publish({.hasProductSerials = false});
}

void ProductEntryCubit::toggleBatchSerials() { publish({.hasBatchSerials = !state().hasBatchSerials}); }

// Gives the stored product's id, or before the first save the one generated in the constructor.
// buildProductFromEntry uses the same one, so serials created earlier match the inserted row.
QString ProductEntryCubit::entryProductId() const { return state().product ? state().product->id : newProductId_; }

ProductSerial ProductEntryCubit::newSerial(const QString& serialNo, const std::optional<QString>& batchNo) const {
    return ProductSerial{.id = uikit::generateUuid(),
                         .businessId = session_.businessId,
                         .stamp = {.createdBy = session_.userId, .createdAt = now_()},
                         .serialNo = serialNo,
                         .productId = entryProductId(),
                         .batchNo = batchNo};
}

// For a product with its own serials the stock is the number of serials, so the third one makes it
// 3. Duplicates are not looked for here; the caller checks the number first.
void ProductEntryCubit::addProductSerial(const QString& serialNo) {
    QList<ProductSerial> serials = state().productSerials;
    serials.append(newSerial(serialNo, std::nullopt));
    publish({.openingStock = double(serials.size()), .productSerials = serials});
}

// A sold serial, or one whose history cannot be read, stays, and the stock stays with it.
// Otherwise the stock is counted again from the shortened list.
void ProductEntryCubit::removeProductSerial(const QString& serialNo) {
    const SerialRemoval removal =
        removeUnsoldSerial(repositories_.products, state().productSerials, state().releasedSerialNos, serialNo);
    if (removal.failure) return fail(*removal.failure);
    publish({.openingStock = double(removal.serials.size()),
             .productSerials = removal.serials,
             .releasedSerialNos = removal.released});
}

// ---------------------------------------------------------------- batch dialog

OpeningBatch ProductEntryCubit::buildOpeningBatchFromDialog(const BatchDialogValues& values,
                                                            const std::optional<OpeningBatch>& edited) const {
    // Read once, so a new batch gets the same creation and update time.
    const qint64 stamp = now_();
    // An edited batch is copied first, so its id and creation stamp survive and
    // updateProductFromEntry can match it to its stored row.
    OpeningBatch batch =
        edited ? *edited : newOpeningBatch(QString(), session_.businessId, session_.userId, stamp);
    batch.batchNo = values.batchNo;
    // Text that cannot be read as an amount becomes a quantity of 0 rather than an error.
    batch.quantity = uikit::parseAmountText(values.quantityText, 2).value_or(0.0);
    // A date missing from the dialog leaves the batch's present date as it is.
    if (values.mfgDate) batch.mfgDate = values.mfgDate;
    if (values.expDate) batch.expDate = values.expDate;
    batch.stamp.updatedAt = stamp;
    batch.stamp.updatedBy = session_.userId;
    return batch;
}

// Moves the dialog's serials to the saved batch list under the batch's final number, then empties
// the dialog list so the next batch does not inherit them.
void ProductEntryCubit::addOpeningBatch(const OpeningBatch& batch) {
    QList<OpeningBatch> batches = state().openingBatches;
    batches.append(batch);
    setOpeningBatches(batches);
    QList<ProductSerial> serials = state().batchSerials;
    serials.append(withBatchNo(state().batchEntrySerials, batch.batchNo));
    publish({.batchSerials = serials, .batchEntrySerials = QList<ProductSerial>{}});
}

// An index outside the list, such as -1, appends the batch instead of dropping it.
void ProductEntryCubit::replaceOpeningBatch(const OpeningBatch& batch, qsizetype index) {
    QList<OpeningBatch> batches = state().openingBatches;
    if (index >= 0 && index < batches.size())
        batches[index] = batch;
    else
        batches.append(batch);
    setOpeningBatches(batches);
    QList<ProductSerial> serials = state().batchSerials;
    // Appending makes no doubles, because loadBatchSerialsIntoDialog took this batch's serials out
    // of the list when the dialog opened. The editing mark goes off in the same publish that
    // returns them.
    serials.append(withBatchNo(state().batchEntrySerials, batch.batchNo));
    publish({.isEditingBatch = false, .batchSerials = serials, .batchEntrySerials = QList<ProductSerial>{}});
}

// Reads on a worker and answers through onChecked: an empty list means the numbers are free, no
// value means the check failed. After a close onChecked is not called at all.
void ProductEntryCubit::checkStoredSerialNos(const QStringList& numbers,
                                             std::function<void(const std::optional<QStringList>& taken)> onChecked) {
    const ProductRepository* products = &repositories_.products;
    core::whenFinished(this, QtConcurrent::run([products, numbers] { return products->readStoredSerialNos(numbers); }),
                       [this, onChecked = std::move(onChecked)](QFuture<database::RepositoryResult<QStringList>> done) {
                           if (closed_) return;
                           const auto stored = done.result();
                           if (!stored) {
                               fail(stored.failureText());
                               if (onChecked) onChecked(std::nullopt);
                               return;
                           }
                           QStringList taken;
                           // The released numbers are read when the answer arrives, so a serial
                           // removed while the check was running is counted as free.
                           for (const QString& number : stored.value())
                               if (!state().releasedSerialNos.contains(number)) taken.append(number);
                           if (onChecked) onChecked(taken);
                       });
}

// The batch number given here is provisional: saving the batch stamps its final number over it.
void ProductEntryCubit::addBatchEntrySerial(const QString& serialNo, const QString& batchNo) {
    QList<ProductSerial> serials = state().batchEntrySerials;
    serials.append(newSerial(serialNo, batchNo));
    publish({.batchEntrySerials = serials});
}

// Unlike removeProductSerial this leaves the stock alone, because a batch's quantity comes from
// the dialog's own field.
void ProductEntryCubit::removeBatchEntrySerial(const QString& serialNo) {
    const SerialRemoval removal =
        removeUnsoldSerial(repositories_.products, state().batchEntrySerials, state().releasedSerialNos, serialNo);
    if (removal.failure) return fail(*removal.failure);
    publish({.batchEntrySerials = removal.serials, .releasedSerialNos = removal.released});
}

// Moves one batch's serials into the dialog and keeps a second copy for a cancelled edit. With a
// and b in batch B1 and c in B2, loading B1 leaves c in the list.
void ProductEntryCubit::loadBatchSerialsIntoDialog(const QString& batchNo) {
    QList<ProductSerial> rest, moved;
    for (const ProductSerial& serial : state().batchSerials)
        (serial.batchNo == batchNo ? moved : rest).append(serial);
    publish({.batchSerials = rest, .batchEntrySerials = moved, .editedBatchSerials = moved});
}

// Undoes an abandoned dialog. The saved copy is put back just while an edit is marked as open:
// replaceOpeningBatch leaves that copy in place, and without the mark it would be appended a
// second time. For a new batch the typed serials are simply dropped.
void ProductEntryCubit::restoreBatchSerials() {
    if (state().isEditingBatch) {
        QList<ProductSerial> serials = state().batchSerials;
        serials.append(state().editedBatchSerials);
        publish({.isEditingBatch = false, .batchSerials = serials});
    }
    publish({.batchEntrySerials = QList<ProductSerial>{}});
}

// ---------------------------------------------------------------- save records

OpeningVoucherAuthor ProductEntryCubit::openingVoucherAuthor() const {
    return {session_.businessId, session_.userId, state().supplierId};
}

// Gives 0 until savedProduct_ is set, so callers that need a real creation time must set it first.
qint64 ProductEntryCubit::savedCreatedAt() const { return savedProduct_ ? savedProduct_->stamp.createdAt : 0; }
qint64 ProductEntryCubit::savedUpdatedAt() const {
    return savedProduct_ ? savedProduct_->stamp.updatedAt.value_or(0) : 0;
}

// Starts from the stored record when there is one, so whatever the form does not cover is kept,
// including the id and creation stamp. Values that depend on a switch are written as 0 while it is
// off, although the state still holds them.
Product ProductEntryCubit::buildProductFromEntry(const std::optional<Product>& existing) const {
    const ProductEntryState& s = state();
    const qint64 stamp = now_();
    Product p = existing ? *existing
                         : Product{.id = newProductId_,
                                   .businessId = session_.businessId,
                                   .stamp = {.createdBy = session_.userId, .createdAt = stamp}};
    RECORD_ASSIGNED(p, s, barcode, name, strength, netWeight, purchasePrice, mrpPrice, minStockLevel,
                    discountPercentage, discountAmount, salePrice, note, isBatchWise, isManageStock);
    p.openingStock = s.isManageStock ? s.openingStock : 0.0;
    p.warrantyDays = s.hasWarranty ? s.warrantyDays : 0;
    p.vat = s.isVatIncluded ? 0.0 : s.vat;
    // Taken from the member, not from the state's image path, so writeProduct has to set the name
    // before the product is built.
    p.image = storedImageName_;
    p.categoryId = s.category ? s.category->id : QString();
    p.unitId = s.unit ? s.unit->id : QString();
    if (s.brand) p.brandId = s.brand->id;
    if (s.genericName) p.genericNameId = s.genericName->id;
    p.isSerialized = s.hasProductSerials || s.hasBatchSerials;
    // Without stock management the product is written with an empty serial list, even if serials
    // were typed before the switch went off.
    p.productSerials = !s.isManageStock ? QList<ProductSerial>{} : activeProductSerials(s);
    if (existing) {
        p.stamp.updatedAt = stamp;
        p.stamp.updatedBy = session_.userId;
    }
    return p;
}

// Builds the row for stock that belongs to no numbered batch. Passing the existing row keeps its
// id; without one, the product id and creation time come from savedProduct_.
OpeningBatch ProductEntryCubit::buildUnbatchedOpeningBatch(const std::optional<OpeningBatch>& existing) const {
    OpeningBatch batch = existing ? *existing
                                  : newOpeningBatch(savedProduct_ ? savedProduct_->id : newProductId_,
                                                    session_.businessId, session_.userId, savedCreatedAt());
    batch.quantity = unbatchedOpeningQuantity(state());
    batch.stamp.updatedAt = savedUpdatedAt();
    batch.stamp.updatedBy = session_.userId;
    batch.supplierId = state().supplierId;
    return batch;
}

// The entry has one supplier, so it replaces whatever supplier each batch carried. The batches in
// the state are not changed.
QList<OpeningBatch> ProductEntryCubit::stampOpeningBatchesWithSupplier(const QList<OpeningBatch>& batches,
                                                                       const std::optional<QString>& supplierId) const {
    QList<OpeningBatch> stamped;
    for (const OpeningBatch& batch : batches) stamped.append(openingBatchCopyWith(batch, {.supplierId = supplierId}));
    return stamped;
}

// ---------------------------------------------------------------- load

void ProductEntryCubit::loadProductForEntry(const Product& product, const std::optional<parties::Party>& supplier) {
    // Kept apart from the editable state: updateProductFromEntry compares the form's batches with
    // this record to find what changed.
    savedProduct_ = product;
    publish({.status = ProductEntryStatus::initial, .barcode = product.barcode, .product = product});
    const std::optional<QString> supplierId =
        product.openingBatches.isEmpty() ? std::nullopt : product.openingBatches.front().supplierId;
    if (supplier) publish({.supplier = supplier});
    if (!product.image.isEmpty()) {
        // Remembered so that saveCheckedEntry can tell an untouched picture from a replaced or
        // cleared one.
        storedImageName_ = product.image;
        if (files_.pathOf) publish({.imagePath = files_.pathOf(product.image)});
    }
    // The product stores its serials in one list, while the form edits those with a batch number
    // separately; which part is filled also sets the two serial flags below.
    QList<ProductSerial> own, batched;
    for (const ProductSerial& serial : product.productSerials)
        (serial.batchNo && !serial.batchNo->isEmpty() ? batched : own).append(serial);
    // Some switches are derived from values, mirroring buildProductFromEntry: a VAT of 0 loads as
    // included, and 0 warranty days load as no warranty.
    publish({.supplierId = supplierId,
             .name = product.name,
             .strength = product.strength,
             .category = product.category,
             .genericName = product.genericName,
             .brand = product.brand,
             .unit = product.unit,
             .netWeight = product.netWeight,
             .purchasePrice = product.purchasePrice,
             .mrpPrice = product.mrpPrice,
             .isManageStock = product.isManageStock,
             .isBatchWise = product.isBatchWise,
             .isVatIncluded = product.vat == 0,
             .openingStock = product.isManageStock ? product.openingStock : 0.0,
             .minStockLevel = product.minStockLevel,
             .salePrice = product.salePrice.value_or(0.0),
             .discountPercentage = product.discountPercentage,
             .discountAmount = product.discountAmount,
             .warrantyDays = product.warrantyDays,
             .hasWarranty = product.warrantyDays > 0,
             .vat = product.vat,
             .note = product.note,
             .openingBatches = product.openingBatches,
             .hasProductSerials = !own.isEmpty(),
             .hasBatchSerials = !batched.isEmpty(),
             .isSerialized = product.isSerialized,
             .productSerials = own,
             .batchSerials = batched});
    watchEntryUnitConversions(product.unit.value_or(catalogue::Unit{}));
}

// ---------------------------------------------------------------- image

void ProductEntryCubit::pickProductImage() {
    publish({.message = QString()});
    try {
        // An empty path, from a closed picker or a missing one, leaves the present picture as it
        // is.
        const QString path = files_.pickImage ? files_.pickImage() : QString();
        if (!path.isEmpty()) publish({.imagePath = path});
    } catch (const uikit::PickException& error) {
        fail(error.message());
    }
}

// Clears the path in the form alone. The stored file stays until a successful save has written a
// row that no longer names it.
void ProductEntryCubit::clearProductImage() { publish({.imagePath = QString()}); }

// ---------------------------------------------------------------- save

void ProductEntryCubit::saveProductEntry(bool isEdit, OnSaved onSaved) {
    // The loading status acts as the lock: a second press while lookups or the picture are still
    // being worked on does nothing. It is set before the first step that may wait.
    if (state().status == ProductEntryStatus::loading) return;
    publish({.status = ProductEntryStatus::loading, .message = QString()});
    if (!session_.canWrite) return fail(uikit::tr2(et::noWriteAccess));
    if (state().variants.isEmpty()) return saveCheckedEntry(isEdit, onSaved);
    // Another product may hold a variant's barcode: the database is asked first.
    QStringList barcodes;
    for (const ProductEntryVariantRow& row : activeVariantRows(state().variants))
        barcodes << row.variant.barcode.trimmed();
    // The lookup must start before the wait below. The other way round, the pending count could
    // still be 0 and the save would go on before the variants' barcodes were answered.
    checkKeys({}, barcodes);
    whenKeysChecked(this, [this, isEdit, onSaved] { saveCheckedEntry(isEdit, onSaved); });
}

// Runs after the key lookups have settled, so the variants are judged with the answers already in
// the state. From here the picture is handled before the row.
void ProductEntryCubit::saveCheckedEntry(bool isEdit, const OnSaved& onSaved) {
    if (!checkVariantsBeforeSave()) return fail(uikit::tr2(kVariantsInvalid));

    // Resolved through the same pathOf as at loading, so an untouched picture compares equal to
    // the state's path. A new entry has nothing to compare with, and any chosen path counts as a
    // change.
    const QString storedPath =
        (!storedImageName_.isEmpty() && files_.pathOf) ? files_.pathOf(storedImageName_) : QString();
    const QString imagePath = state().imagePath;
    const bool changed = isEdit ? imagePath != storedPath : !imagePath.isEmpty();
    // An unchanged picture keeps its stored name, and a cleared one writes an empty name. Neither
    // stores a file, so both pass an empty name for the file to delete on failure.
    if (!changed) return writeProduct(isEdit, storedImageName_, {}, onSaved);
    if (imagePath.isEmpty()) return writeProduct(isEdit, QString(), {}, onSaved);
    if (!files_.storeAttachmentChange) return fail(uikit::tr2(core::FileRepository::kSaveFailure));
    // The new picture goes beside the stored one: the row must never name a file that is gone.
    core::storeAttachmentThen(this, files_.storeAttachmentChange, QString(), imagePath,
                              [this, isEdit, onSaved](const core::AttachmentChangeResult& stored) {
                                  if (stored.failure) return fail(*stored.failure);
                                  // The new name is passed twice: once for the row, and once as
                                  // the file to delete if writing the row fails.
                                  writeProduct(isEdit, stored.id, stored.id, onSaved);
                              });
}

void ProductEntryCubit::writeProduct(bool isEdit, const QString& image, const QString& justStored,
                                     const OnSaved& onSaved) {
    // Kept for both outcomes: after a failure the name is put back, after a success the file it
    // names is deleted. The new name has to be in the member before the write, since the product
    // is built from it.
    const QString previousImage = storedImageName_;
    storedImageName_ = image;
    const std::optional<QString> failure = isEdit ? updateProductFromEntry() : insertProductFromEntry();
    if (failure) {
        storedImageName_ = previousImage;
        // The row still names the picture it had; the one stored for this save goes.
        if (!justStored.isEmpty() && files_.deleteAttachmentFile) files_.deleteAttachmentFile(justStored);
        return fail(*failure);
    }
    // The row names the new picture (or none): the one it named before is no longer needed.
    if (!previousImage.isEmpty() && previousImage != image && files_.deleteAttachmentFile)
        files_.deleteAttachmentFile(previousImage);
    const QString savedId = savedProduct_ ? savedProduct_->id : newProductId_;
    emitState(productEntrySuccess(state(), uikit::tr2(isEdit ? et::productUpdated : et::productAdded)));
    // Comes last because the callback may leave the page and close this entry.
    if (onSaved) onSaved(savedId);
}

std::optional<QString> ProductEntryCubit::insertProductFromEntry() {
    const ProductEntryState& s = state();
    // Batches typed before batch-wise or stock management was switched off are still in the state;
    // this keeps them out of the insert.
    QList<OpeningBatch> batches = (s.isManageStock && s.isBatchWise)
                                      ? stampOpeningBatchesWithSupplier(s.openingBatches, s.supplierId)
                                      : QList<OpeningBatch>{};
    // Set before the unbatched row is built, because that row takes its product id and creation
    // time from savedProduct_.
    savedProduct_ = buildProductFromEntry(std::nullopt);
    if (s.isManageStock && hasUnbatchedOpeningStock(s)) batches.append(buildUnbatchedOpeningBatch(std::nullopt));

    ProductInsert insert{.product = *savedProduct_, .openingBatches = batches};
    // Takes the batch list in its final form, so this follows the adding of the unbatched row. A
    // failure returns before insertProduct is called.
    if (auto failure = addOpeningVoucherToInsert(insert, repositories_.transactions, openingVoucherAuthor()))
        return failure;
    insert.variants = variantsToInsert();
    insert.attributeValues = buildNewVariantAttributeValues(activeVariantRows(state().variants));
    return repositories_.products.insertProduct(insert).failureOrNone();
}

std::optional<QString> ProductEntryCubit::updateProductFromEntry() {
    const ProductEntryState& s = state();
    if (!savedProduct_) return uikit::tr2(et::productNotFound);
    // A copy, because savedProduct_ is replaced further down while the old record is still needed
    // for the comparison and for putting it back after a failure.
    const Product stored = *savedProduct_;

    // Collects the batch rows the product should have after the save. With stock management off it
    // stays empty, so none of the stored batches is matched below.
    QList<OpeningBatch> rows;
    if (s.isManageStock) {
        if (s.isBatchWise) rows = stampOpeningBatchesWithSupplier(productEntryOpeningBatches(s), s.supplierId);
        if (hasUnbatchedOpeningStock(s)) {
            // The present unbatched row is looked up and reused. With a new id, the diff would see
            // one row removed and another added instead of a changed quantity.
            std::optional<OpeningBatch> unbatched;
            for (const OpeningBatch& batch : s.openingBatches)
                if (!hasBatchNo(batch)) {
                    unbatched = batch;
                    break;
                }
            rows.append(buildUnbatchedOpeningBatch(unbatched));
        }
    }
    // Rows are matched by id: with 1 and 2 stored and 2 and 3 in the form, 1 is removed, 3 is
    // added and 2 is compared.
    const auto rowDiff = uikit::diffListsByKey(
        std::vector<OpeningBatch>(rows.begin(), rows.end()), [](const OpeningBatch& b) { return b.id; },
        std::optional(std::vector<OpeningBatch>(stored.openingBatches.begin(), stored.openingBatches.end())));

    savedProduct_ = buildProductFromEntry(stored);
    ProductUpdate update{.product = *savedProduct_, .openingBatchDiff = rowDiff};
    if (auto failure =
            addOpeningVoucherToUpdate(update, rows, repositories_.transactions, openingVoucherAuthor())) {
        // Puts the stored record back, so a retry is compared with what the database still holds
        // and not with the product that was not written.
        savedProduct_ = stored;
        return failure;
    }
    if (!s.variants.isEmpty()) {
        QList<ProductEntryVariantRow> rows = s.variants;
        // Stamps the product's id on copies of the rows before the diff is built, so added
        // variants point to their product. The rows in the state are left as they were.
        for (ProductEntryVariantRow& row : rows) row.variant.productId = savedProduct_->id;
        update.variantDiff = buildVariantDiff(rows, s);
        update.attributeValueDiff = buildAttributeValueDiff(
            rows, [this](const QString& variantId, const AttributeValue& value) { return newLink(variantId, value); });
    }
    const auto result = repositories_.products.updateProduct(update);
    if (!result) savedProduct_ = stored;
    return result.failureOrNone();
}

}  // namespace products
