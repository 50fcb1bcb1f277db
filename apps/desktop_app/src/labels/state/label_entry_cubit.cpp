#include "labels/state/label_entry_cubit.h"

#include "uikit/state_member.h"

#include <QDateTime>

#include <memory>

namespace labels {
namespace {

// The stock row of the product with the chosen batch, quantity and serials: one line of the job.
BarcodeLabelProduct labelLineOf(const ProductLabelRow& row, const std::optional<products::BatchStock>& batch,
                                int quantity, const QStringList& serialNumbers) {
    const products::BatchStock chosen = batch.value_or(products::BatchStock{});
    BarcodeLabelProduct line;
    line.id = row.id;
    line.name = row.name;
    line.barcode = row.barcode;
    line.unitName = row.unitName;
    line.strength = row.strength;
    line.image = row.image;
    line.netWeight = row.netWeight;
    line.mrpPrice = row.mrpPrice;
    line.vat = row.vat;
    line.currentStock = row.currentStock;
    line.warrantyDays = row.warrantyDays;
    line.businessName = row.businessName;
    line.categoryName = row.categoryName;
    line.batchNumber = chosen.batchNo;
    if (chosen.expiryDate) line.expDate = QDateTime::fromMSecsSinceEpoch(*chosen.expiryDate).toUTC();
    // The batch rows keep no manufacturing date.
    line.mfgDate = std::nullopt;
    line.quantity = quantity;
    line.serialNumbers = serialNumbers;
    return line;
}

}  // namespace

const stock::ProductStockItem& emptyProductStockItem() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const stock::ProductStockItem empty{};
    return empty;
}

const products::BatchStock& emptyBatchStock() {
    static const products::BatchStock empty{};
    return empty;
}

bool BarcodeProductEntryState::hasLine(const QString& productId) const {
    // Matched by product id alone, whatever the batch or quantity, in keeping with one line per
    // product.
    return std::any_of(labelProducts.begin(), labelProducts.end(),
                       [&](const BarcodeLabelProduct& line) { return line.id == productId; });
}

BarcodeProductEntryCubit::BarcodeProductEntryCubit(const stock::StockRepository& stock,
                                                   const LabelProductRepository& labelRows, QString businessId,
                                                   QObject* parent)
    : core::Cubit<BarcodeProductEntryState>(BarcodeProductEntryState{}, parent),
      stock_(stock),
      labelRows_(labelRows),
      businessId_(std::move(businessId)) {
    loadLabelProducts();
}

void BarcodeProductEntryCubit::loadLabelProducts() {
    // Makes the next search answer count as the first again, so that it picks a product.
    loaded_ = false;
    searchLabelProducts(QString());
}

void BarcodeProductEntryCubit::searchLabelProducts(const QString& text) {
    products_ = stock_.watchProductSearch(
        businessId_, text, true,
        [this, text](const QList<stock::ProductStockItem>& items) {
            BarcodeProductEntryState next = state();
            next.stockProducts = items;
            next.searchText = text;
            // Taken before loaded_ is set. Later answers then refresh the list without replacing
            // the product the user has chosen.
            const bool first = !loaded_;
            loaded_ = true;
            // With no product to pick, no pick follows that would end the loading, so it ends
            // here.
            if (first && items.isEmpty()) next.status = BarcodeProductEntryStatus::initial;
            emitState(std::move(next));
            // The page opens with the first in-stock product by name.
            if (first && !items.isEmpty()) pickLabelProduct(items.front());
        },
        [this](const QString&) {
            // A failure after the first answer leaves the list on show as it is.
            if (loaded_) return;
            loaded_ = true;
            BarcodeProductEntryState next = state();
            next.status = BarcodeProductEntryStatus::initial;
            emitState(std::move(next));
        });
}

void BarcodeProductEntryCubit::pickLabelProduct(const stock::ProductStockItem& product) {
    // Picking the selected product again keeps its batch, serials and quantity. editLabelProduct
    // has to clear the selection first because of this.
    if (product == state().selectedProduct) return;
    const int pick = ++pick_;
    BarcodeProductEntryState loading = state();
    loading.status = BarcodeProductEntryStatus::loading;
    emitState(std::move(loading));
    // Puts the product and its batches and serials into the state in one step, so those of two
    // products never show together. If A is picked as 1 and then B as 2, a late answer for A finds
    // pick_ at 2 and is dropped.
    auto finish = [this, pick, product](QList<products::BatchStock> batches,
                                        std::optional<products::BatchStock> batch,
                                        QList<products::ProductSerial> serials) {
        if (pick != pick_) return;
        BarcodeProductEntryState next = state();
        next.status = BarcodeProductEntryStatus::initial;
        next.selectedProduct = product;
        next.batches = std::move(batches);
        next.selectedBatch = std::move(batch);
        next.availableSerials = std::move(serials);
        next.selectedSerials.clear();
        next.quantity = 1;
        emitState(std::move(next));
    };
    // Only the first answer of each watch counts: what the product had when it was chosen.
    auto batchesTaken = std::make_shared<bool>(false);
    batchRead_ = stock_.watchBatchWiseStock(
        businessId_, product.item.id,
        [this, pick, product, finish, batchesTaken](const QList<products::BatchStock>& batches) {
            if (*batchesTaken || pick != pick_) return;
            *batchesTaken = true;
            // A product without batches is finished at once, and its serials are not asked for.
            if (batches.isEmpty()) return finish({}, emptyBatchStock(), {});
            auto serialsTaken = std::make_shared<bool>(false);
            // The serials are read after the batches, since finish needs both. The first batch
            // becomes the selected one.
            serialRead_ = stock_.watchAvailableSerials(
                businessId_, product.item.id,
                [finish, batches, serialsTaken](const QList<products::ProductSerial>& serials) {
                    if (*serialsTaken) return;
                    *serialsTaken = true;
                    finish(batches, batches.front(), serials);
                },
                [finish, batches, serialsTaken](const QString&) {
                    if (*serialsTaken) return;
                    *serialsTaken = true;
                    // A failed serial read still completes the pick, with the batches and no
                    // serials, so the page does not stay loading.
                    finish(batches, batches.front(), {});
                });
        },
        [finish, batchesTaken](const QString&) {
            if (*batchesTaken) return;
            *batchesTaken = true;
            // A failed batch read is treated like a product without batches.
            finish({}, emptyBatchStock(), {});
        });
}

void BarcodeProductEntryCubit::selectLabelBatch(const std::optional<products::BatchStock>& batch) {
    // No batch means no change: the one selected before stays.
    if (!batch) return;
    BarcodeProductEntryState next = state();
    next.selectedBatch = batch;
    next.quantity = 1;
    emitState(std::move(next));
}

void BarcodeProductEntryCubit::setLabelQuantity(int quantity) {
    // Zero and negative numbers are ignored, so decrementing from 1 stays at 1.
    if (quantity <= 0) return;
    emitState(uikit::withMember(state(), &BarcodeProductEntryState::quantity, quantity));
}

void BarcodeProductEntryCubit::incrementLabelQuantity() { setLabelQuantity(state().quantity + 1); }

void BarcodeProductEntryCubit::decrementLabelQuantity() { setLabelQuantity(state().quantity - 1); }

void BarcodeProductEntryCubit::addLabelSerial(const QString& serial) {
    BarcodeProductEntryState next = state();
    next.selectedSerials.append(serial);
    // The quantity follows the chosen serials, one label for each: three serials give 3.
    next.quantity = int(next.selectedSerials.size());
    emitState(std::move(next));
}

void BarcodeProductEntryCubit::removeLabelSerial(const QString& serial) {
    BarcodeProductEntryState next = state();
    next.selectedSerials.removeAll(serial);
    // Removing the last serial leaves a quantity of 1, not 0.
    next.quantity = std::max(1, int(next.selectedSerials.size()));
    emitState(std::move(next));
}

// Resets the form but keeps the job's lines, paper type, label size and search. The quantity is
// left to the caller: adding sets the line's, removing sets 1.
BarcodeProductEntryState BarcodeProductEntryCubit::cleared(BarcodeProductEntryState next) const {
    next.status = BarcodeProductEntryStatus::initial;
    next.selectedProduct = emptyProductStockItem();
    next.selectedBatch = emptyBatchStock();
    next.batches.clear();
    next.availableSerials.clear();
    next.selectedSerials.clear();
    next.isEditing = false;
    return next;
}

void BarcodeProductEntryCubit::addLabelProduct(std::function<void()> onAdded) {
    if (!state().hasProduct()) return;
    BarcodeProductEntryState building = state();
    building.status = BarcodeProductEntryStatus::productsLoading;
    emitState(std::move(building));
    ++pick_;  // a product choice still on its way is dropped
    lineRead_ = labelRows_.readProductLabelRow(
        businessId_, state().selectedProduct.item.id,
        [this, onAdded, batch = state().selectedBatch, quantity = state().quantity,
         serials = state().selectedSerials](const ProductLabelRow& row) {
            const BarcodeLabelProduct line = labelLineOf(row, batch, quantity, serials);
            BarcodeProductEntryState next = cleared(state());
            // One line a product: an updated line moves to the end.
            std::erase_if(next.labelProducts, [&](const BarcodeLabelProduct& l) { return l.id == line.id; });
            next.labelProducts.push_back(line);
            next.quantity = line.quantity;
            emitState(std::move(next));
            if (onAdded) onAdded();
        },
        [this](const QString&) {
            // The product left the stock rows meanwhile: the list waits no longer.
            BarcodeProductEntryState next = state();
            next.status = BarcodeProductEntryStatus::initial;
            emitState(std::move(next));
        });
}

void BarcodeProductEntryCubit::editLabelProduct(const BarcodeLabelProduct& line) {
    BarcodeProductEntryState editing = state();
    // A finished pick does not end the edit. It lasts until a line is added or removed, or until
    // the product is not found.
    editing.isEditing = true;
    emitState(std::move(editing));
    // The line's product among the in-stock products: a search by its name, matched by id.
    const QString id = line.id;
    auto taken = std::make_shared<bool>(false);
    editRead_ = stock_.watchProductSearch(
        businessId_, line.name, true,
        [this, id, taken](const QList<stock::ProductStockItem>& items) {
            if (*taken) return;
            *taken = true;
            for (const stock::ProductStockItem& item : items) {
                // A search by name can return other products too, so the id decides.
                if (item.item.id == id) {
                    BarcodeProductEntryState reset = state();
                    // pickLabelProduct returns early for the product already selected; without
                    // this reset, editing that product's line would load nothing.
                    reset.selectedProduct = emptyProductStockItem();
                    emitState(std::move(reset));
                    return pickLabelProduct(item);
                }
            }
            // No longer in stock: the edit ends rather than leave the page locked.
            BarcodeProductEntryState ended = state();
            ended.isEditing = false;
            emitState(std::move(ended));
        },
        [this, taken](const QString&) {
            if (*taken) return;
            *taken = true;
            // A failed search ends the edit in the same way as a product that was not found.
            BarcodeProductEntryState ended = state();
            ended.isEditing = false;
            emitState(std::move(ended));
        });
}

void BarcodeProductEntryCubit::removeLabelProduct(const BarcodeLabelProduct& line) {
    // A pick still loading would otherwise finish later and fill the form that is cleared here.
    ++pick_;
    BarcodeProductEntryState next = cleared(state());
    // The whole line is compared, not just its id. If no line is equal, the list stays as it is
    // and the form is still cleared.
    const auto at = std::find(next.labelProducts.begin(), next.labelProducts.end(), line);
    if (at != next.labelProducts.end()) next.labelProducts.erase(at);
    next.quantity = 1;
    emitState(std::move(next));
}

void BarcodeProductEntryCubit::setLabelPaperType(BarcodePaperType type) {
    emitState(uikit::withMember(state(), &BarcodeProductEntryState::paperType, type));
}

// The size belongs to the job as a whole, not to a single line, and the lines already added stay.
void BarcodeProductEntryCubit::setLabelSize(BarcodeLabelSize size) {
    emitState(uikit::withMember(state(), &BarcodeProductEntryState::labelSize, size));
}

}  // namespace labels
