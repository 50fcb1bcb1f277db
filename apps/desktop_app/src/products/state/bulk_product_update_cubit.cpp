/*
 * Keeps the bulk product grid in step from three sources: the loaded product pages, the user's
 * edited rows and the selected keys. Page watches fill loadedProducts_, edits go to editedRows_,
 * and rebuildRows merges both, validates the rows and emits them as the new state. An edit
 * therefore starts from a copy of a row in the current state, is stored or dropped, and ends in a
 * rebuild. Save All hands a snapshot of the rows to the saver, then folds the result back into the
 * same three sources before the state becomes ready again.
 */
#include "products/state/bulk_product_update_cubit.h"

#include "products/state/product_entry_state.h"
#include "uikit/dates.h"
#include "uikit/file_picking.h"

#include <QDateTime>

#include <algorithm>

namespace products {

// ---------------------------------------------------------------- state queries

QList<BulkRow> BulkProductUpdateState::visibleRows() const {
    // Active filters combine: a row has to pass each one that is on. With onlyModified and onlyNew
    // both on, a changed existing row passes the first test but falls at the third, so just new
    // and duplicated rows remain.
    if (filter.activeCount() == 0) return rows;
    QList<BulkRow> out;
    for (const BulkRow& row : rows) {
        const bool existing = row.kind == BulkRowKind::existing;
        // Only existing rows are tested for changes here; new and duplicated rows pass
        // onlyModified as they are.
        if (filter.onlyModified && existing && !isRowModified(row)) continue;
        if (filter.onlyWithErrors && !rowHasErrors(row)) continue;
        if (filter.onlyNew && existing) continue;
        out.append(row);
    }
    return out;
}

bool BulkProductUpdateState::hasUnsavedChanges() const {
    // The deletion mark is tested on its own, so a row whose only change is the mark still counts
    // as unsaved.
    return std::any_of(rows.begin(), rows.end(),
                       [](const BulkRow& row) { return isRowModified(row) || row.markedForDeletion; });
}

// The isSaving test is what stops a second run from starting. Rows with errors do not block saving
// here.
bool BulkProductUpdateState::canSaveAll() const { return hasUnsavedChanges() && !isSaving && permission.isWrite; }

int BulkProductUpdateState::selectedCount() const {
    // The counts go over all rows of the state, including those the filter hides.
    return int(std::count_if(rows.begin(), rows.end(), [](const BulkRow& r) { return r.selected; }));
}
int BulkProductUpdateState::modifiedCount() const {
    return int(std::count_if(rows.begin(), rows.end(), [](const BulkRow& r) { return isRowModified(r); }));
}
int BulkProductUpdateState::errorCount() const {
    return int(std::count_if(rows.begin(), rows.end(), [](const BulkRow& r) { return rowHasErrors(r); }));
}
int BulkProductUpdateState::markedCount() const {
    return int(std::count_if(rows.begin(), rows.end(), [](const BulkRow& r) { return r.markedForDeletion; }));
}

// ---------------------------------------------------------------- life

namespace {

Product emptyProduct() { return Product{}; }

}  // namespace

// deps_ is declared before saver_ in the class, so it is already filled when the writer is built
// from it; the parameter itself has been moved from by then. Copies of the save function share one
// writer through the shared pointer.
BulkProductUpdateCubit::BulkProductUpdateCubit(BulkProductUpdateDeps deps, core::MenuPermission permission,
                                               QObject* parent)
    : core::Cubit<BulkProductUpdateState>(BulkProductUpdateState{.permission = permission}, parent),
      deps_(std::move(deps)),
      saver_(this,
             [w = std::make_shared<BulkRowWriter>(BulkRowWriter::Deps{deps_.products, deps_.transactions, deps_.files,
                                                                      deps_.businessId, deps_.userId, deps_.now})](
                 const BulkRow& row) { return w->saveBulkRow(row); },
             deps_.serverCheck, deps_.serverTimeoutMs) {
    searchTimer_.setSingleShot(true);
    searchTimer_.setInterval(deps_.searchDelayMs);
    connect(&searchTimer_, &QTimer::timeout, this, [this] {
        // searchText_ changes only when the timer fires. Until then loading more pages goes on
        // with the text of the rows already shown.
        searchText_ = pendingSearch_.trimmed();
        loadBulkProducts(true);
    });
    // The four catalogue watches only copy their lists into the state. They leave the rows alone,
    // so no rebuild is needed.
    categoriesWatch_ = deps_.categories.watchProductCategories(
        deps_.businessId, [this](const QList<catalogue::ProductCategory>& list) {
            update([&](BulkProductUpdateState& s) { s.categories = list; });
        });
    brandsWatch_ = deps_.brands.watchProductBrands(deps_.businessId, [this](const QList<catalogue::ProductBrand>& list) {
        update([&](BulkProductUpdateState& s) { s.brands = list; });
    });
    genericNamesWatch_ =
        deps_.genericNames.watchGenericNames(deps_.businessId, [this](const QList<catalogue::GenericName>& list) {
            update([&](BulkProductUpdateState& s) { s.genericNames = list; });
        });
    unitsWatch_ = deps_.units.watchUnits(deps_.businessId, [this](const QList<catalogue::Unit>& list) {
        update([&](BulkProductUpdateState& s) { s.units = list; });
    });
    loadBulkProducts(true);
}

BulkProductUpdateCubit::~BulkProductUpdateCubit() {
    // The watch callbacks capture this, so each subscription is cancelled before the members they
    // use are destroyed. Quick-add watches that have not answered yet are among them.
    pageWatch_.cancel();
    categoriesWatch_.cancel();
    brandsWatch_.cancel();
    genericNamesWatch_.cancel();
    unitsWatch_.cancel();
    for (const auto& watch : quickAddWatches_) watch->cancel();
    searchTimer_.stop();
}

// Without a clock in the deps the system time is used, in milliseconds since the epoch.
qint64 BulkProductUpdateCubit::now() const { return deps_.now ? deps_.now() : QDateTime::currentMSecsSinceEpoch(); }

// The change works on a copy that is then emitted whole. It must not call update itself: the inner
// result would be overwritten when the outer copy is emitted.
void BulkProductUpdateCubit::update(const std::function<void(BulkProductUpdateState&)>& change) {
    BulkProductUpdateState s = state();
    change(s);
    emitState(std::move(s));
}

// ---------------------------------------------------------------- loading

void BulkProductUpdateCubit::loadBulkProducts(bool reset) {
    // A reset drops the loaded pages but keeps editedRows_ and selectedKeys_, so unsaved edits and
    // the selection survive a new search.
    if (reset) {
        offset_ = 0;
        loadedProducts_.clear();
    }
    // The page callback reads this flag to choose between replacing the loaded products and
    // appending to them.
    resetLoad_ = reset;
    update([&](BulkProductUpdateState& s) {
        // During Save All the status stays at saving, even when a search or a further page is
        // loaded.
        if (s.status != BulkProductUpdateStatus::saving)
            s.status = reset ? BulkProductUpdateStatus::loading : BulkProductUpdateStatus::loadingMore;
    });
    // Only the page asked for last is watched. The earlier pages stay in loadedProducts_ as they
    // were loaded.
    pageWatch_.cancel();
    pageWatch_ = deps_.products.watchProductSearch(
        deps_.businessId, searchText_, kPageSize, offset_, [this](const QList<Product>& list) {
            if (resetLoad_) {
                loadedProducts_ = list;
            } else {
                // The watch may report the same page again, and pages may overlap, so only
                // products with an unknown id are appended. A repeated page of 100 known products
                // adds nothing.
                QSet<QString> known;
                for (const Product& p : loadedProducts_) known.insert(p.id);
                for (const Product& p : list)
                    if (!known.contains(p.id)) loadedProducts_.append(p);
            }
            // A full page is taken to mean that more may follow: 100 products give true, 99 give
            // false. With exactly 200 products a third, empty page is loaded before hasMore turns
            // false.
            const bool more = list.size() > kPageSize - 1;
            update([&](BulkProductUpdateState& s) { s.hasMore = more; });
            rebuildRows();
        });
}

void BulkProductUpdateCubit::loadMoreBulkProducts() {
    const BulkProductUpdateStatus status = state().status;
    // Without the status test two quick calls would move offset_ from 0 to 200 and cancel the
    // watch for the page at 100 before it answered.
    if (!state().hasMore || status == BulkProductUpdateStatus::loading ||
        status == BulkProductUpdateStatus::loadingMore)
        return;
    offset_ += kPageSize;
    loadBulkProducts(false);
}

void BulkProductUpdateCubit::setSearchText(const QString& text) {
    // Starting a running timer restarts it, so a series of keystrokes leads to one search, with
    // the last text.
    pendingSearch_ = text;
    searchTimer_.start();
}

// ---------------------------------------------------------------- rows

void BulkProductUpdateCubit::rebuildRows() {
    QSet<QString> loadedIds;
    for (const Product& p : loadedProducts_) loadedIds.insert(p.id);
    QList<BulkRow> rows;
    // Edited rows without a loaded product come first, in the order they were first edited. These
    // are new and duplicated rows, whose key is an id of their own, and existing rows that the
    // current search or pages do not contain.
    for (const auto& [key, row] : editedRows_)
        if (!loadedIds.contains(key)) rows.append(row);
    for (const Product& product : loadedProducts_) {
        // The edited copy wins over the loaded product, so a fresh list from the watch does not
        // overwrite unsaved changes. The match relies on an existing row having its product's id
        // as key.
        const auto edited = std::find_if(editedRows_.begin(), editedRows_.end(),
                                         [&](const auto& entry) { return entry.first == product.id; });
        rows.append(edited != editedRows_.end() ? edited->second : existingBulkRow(product));
    }
    // selectedKeys_ decides the selection; the flag stored in an edited row is overwritten at each
    // rebuild.
    for (BulkRow& row : rows) row.selected = selectedKeys_.contains(row.key);
    // Validation needs its own pass after the list is complete, because each row is checked
    // against all the others.
    for (BulkRow& row : rows) row.errors = validateBulkRow(row, rows);
    update([&](BulkProductUpdateState& s) {
        s.rows = rows;
        // The status follows isSaving, so the end of a save has to clear that flag before it
        // rebuilds.
        s.status = s.isSaving ? BulkProductUpdateStatus::saving : BulkProductUpdateStatus::ready;
    });
}

void BulkProductUpdateCubit::removeEdited(const QString& key) {
    editedRows_.erase(std::remove_if(editedRows_.begin(), editedRows_.end(),
                                     [&](const auto& entry) { return entry.first == key; }),
                      editedRows_.end());
}

void BulkProductUpdateCubit::putEdited(const BulkRow& row) {
    // An entry is replaced in place, which keeps one entry per key and keeps the row from jumping
    // in the grid while it is edited.
    for (auto& entry : editedRows_)
        if (entry.first == row.key) {
            entry.second = row;
            return;
        }
    editedRows_.emplace_back(row.key, row);
}

std::optional<BulkRow> BulkProductUpdateCubit::findRow(const QString& key) const {
    // The search covers the rows of the last emitted state, filtered out or not, and gives back a
    // copy. Changes to it count only once they are stored with putEdited.
    for (const BulkRow& row : state().rows)
        if (row.key == key) return row;
    return std::nullopt;
}

void BulkProductUpdateCubit::updateRow(const QString& key, const std::function<void(BulkRow&)>& change) {
    std::optional<BulkRow> row = findRow(key);
    if (!row) return;
    change(*row);
    // A failed save's mark goes with the edit that follows it.
    if (row->saveStatus != BulkRowSaveStatus::saving) {
        row->saveStatus = BulkRowSaveStatus::clean;
        row->saveError.reset();
    }
    // When nothing is left to save and no mark is set, the edited copy is dropped and rebuildRows
    // shows the loaded product again.
    if (!isRowModified(*row) && !row->markedForDeletion) removeEdited(key);
    else putEdited(*row);
    rebuildRows();
}

void BulkProductUpdateCubit::updateRowProduct(const QString& key, const std::function<void(Product&)>& change) {
    updateRow(key, [&](BulkRow& row) { change(row.product); });
}

void BulkProductUpdateCubit::updateRowBatch(const QString& key, const std::function<void(OpeningBatch&)>& change) {
    updateRow(key, [&](BulkRow& row) {
        if (!row.batch) row.batch = newOpeningBatch(row.product.id, deps_.businessId, deps_.userId, now());
        change(*row.batch);
    });
}

void BulkProductUpdateCubit::setRowSerials(const QString& key, const QStringList& serialNos) {
    updateRow(key, [&](BulkRow& row) {
        QList<ProductSerial> serials;
        for (const QString& text : serialNos) {
            // A serial that stays keeps its row (and so its history).
            const auto kept = std::find_if(row.product.productSerials.begin(), row.product.productSerials.end(),
                                           [&](const ProductSerial& s) { return s.serialNo == text; });
            // Matching is by the serial's text. A serial whose text is missing from the new list
            // is left out and so removed from the product.
            if (kept != row.product.productSerials.end()) {
                serials.append(*kept);
                continue;
            }
            serials.append(ProductSerial{.id = uikit::generateUuid(),
                                         .businessId = deps_.businessId,
                                         .stamp = {.createdBy = deps_.userId, .createdAt = now()},
                                         .serialNo = text,
                                         .productId = row.product.id});
        }
        row.product.productSerials = serials;
        row.product.isSerialized = !serials.isEmpty();
        // The opening quantity follows the serials: three serials set it to 3. An emptied list
        // only clears isSerialized and leaves the batch with its last quantity.
        if (!serials.isEmpty()) {
            if (!row.batch) row.batch = newOpeningBatch(row.product.id, deps_.businessId, deps_.userId, now());
            row.batch->quantity = double(serials.size());
        }
    });
}

void BulkProductUpdateCubit::toggleRowSelection(const QString& key) {
    if (selectedKeys_.contains(key)) selectedKeys_.remove(key);
    else selectedKeys_.insert(key);
    rebuildRows();
}

void BulkProductUpdateCubit::toggleRowDeletion(const QString& key) {
    const std::optional<BulkRow> row = findRow(key);
    if (!row) return;
    // An existing row needs a save to be deleted, so it is only marked, and a second call takes
    // the mark off. A new or duplicated row is dropped at once, together with its selection.
    if (row->kind == BulkRowKind::existing) return updateRow(key, [](BulkRow& r) { r.markedForDeletion = !r.markedForDeletion; });
    removeEdited(key);
    selectedKeys_.remove(key);
    rebuildRows();
}

void BulkProductUpdateCubit::deleteSelectedRows() {
    // The loop can walk the state's rows while entries change, because only editedRows_ and
    // selectedKeys_ are touched and the state is emitted after it. Selected rows hidden by a
    // filter are included.
    for (const BulkRow& row : state().rows) {
        if (!row.selected) continue;
        if (row.kind == BulkRowKind::existing) {
            BulkRow marked = row;
            // Unlike toggleRowDeletion this sets the mark, so rows already marked stay marked.
            marked.markedForDeletion = true;
            putEdited(marked);
        } else {
            removeEdited(row.key);
            selectedKeys_.remove(row.key);
        }
    }
    rebuildRows();
}

void BulkProductUpdateCubit::addProductRow() {
    Product product;
    product.id = uikit::generateUuid();
    product.barcode = generateProductBarcode();
    product.businessId = deps_.businessId;
    product.stamp.createdBy = deps_.userId;
    product.stamp.createdAt = now();
    // The row's key and the product's id are two different ids, and the empty loadedProduct stands
    // for having no loaded original.
    BulkRow row{.key = uikit::generateUuid(), .loadedProduct = emptyProduct(), .product = product,
                .kind = BulkRowKind::newRow};
    // The row goes straight to putEdited, since updateRow would not find its key in the current
    // state.
    putEdited(row);
    rebuildRows();
}

void BulkProductUpdateCubit::duplicateRow(const QString& key) {
    const std::optional<BulkRow> source = findRow(key);
    if (!source) return;
    // The copy starts from the row as shown, unsaved edits included.
    Product product = source->product;
    product.id = uikit::generateUuid();
    product.barcode = generateProductBarcode();
    product.stamp.createdBy = deps_.userId;
    product.stamp.createdAt = now();
    // Serials and opening batches carry ids and a product id of their own, so the copy must not
    // take over those of the source.
    product.productSerials.clear();
    product.isSerialized = false;
    product.openingBatches.clear();
    BulkRow row{.key = uikit::generateUuid(), .loadedProduct = emptyProduct(), .product = product,
                .kind = BulkRowKind::duplicated};
    // The opening batch being edited is copied with its quantity, under a new id and tied to the
    // new product. Keeping the old productId would leave it pointing at the source.
    if (source->batch) {
        OpeningBatch batch = *source->batch;
        batch.id = uikit::generateUuid();
        batch.productId = product.id;
        batch.stamp.createdAt = now();
        row.batch = batch;
    }
    putEdited(row);
    rebuildRows();
}

void BulkProductUpdateCubit::selectAllVisibleBulkRows(bool value) {
    // Only rows that pass the filter are changed; hidden rows keep their selection.
    for (const BulkRow& row : state().visibleRows()) {
        if (value) selectedKeys_.insert(row.key);
        else selectedKeys_.remove(row.key);
    }
    rebuildRows();
}

void BulkProductUpdateCubit::toggleBulkColumn(const QString& key) {
    for (const BulkProductColumn& column : kBulkProductColumns) {
        if (QString::fromLatin1(column.key) != key) continue;
        // A column that may not be hidden is left alone, and an unknown key matches no column and
        // changes nothing.
        if (!column.mayHide) return;
        update([&](BulkProductUpdateState& s) {
            if (s.visibleColumns.contains(key)) s.visibleColumns.remove(key);
            else s.visibleColumns.insert(key);
        });
    }
}

void BulkProductUpdateCubit::toggleBulkFilter(std::optional<bool> modified, std::optional<bool> errors,
                                              std::optional<bool> onlyNew) {
    update([&](BulkProductUpdateState& s) {
        // An empty optional leaves its filter as it is. No rebuild is needed, because visibleRows
        // applies the filter each time it is called.
        if (modified) s.filter.onlyModified = *modified;
        if (errors) s.filter.onlyWithErrors = *errors;
        if (onlyNew) s.filter.onlyNew = *onlyNew;
    });
}

void BulkProductUpdateCubit::pickRowImage(const QString& key) {
    // Clearing first keeps the text of an earlier failure from staying after a pick that works.
    update([](BulkProductUpdateState& s) { s.message.clear(); });
    try {
        const QString path = deps_.files.pickImage ? deps_.files.pickImage() : QString();
        // An empty path, or no picker at all, leaves the row untouched.
        if (!path.isEmpty()) updateRow(key, [&](BulkRow& row) { row.pickedImagePath = path; });
    } catch (const uikit::PickException& error) {
        update([&](BulkProductUpdateState& s) { s.message = error.message(); });
    }
}

namespace {
template <typename Item>
QStringList namesOf(const QList<Item>& items) {
    QStringList names;
    for (const Item& item : items) names << item.name;
    return names;
}

// Sets the quick-added record on the row's product, with its id.
template <typename Item, typename Id>
auto setOnProduct(std::optional<Item> Product::*record, Id Product::*id) {
    return [record, id](Product& p, const Item& item) {
        p.*record = item;
        p.*id = item.id;
    };
}
}  // namespace

void BulkProductUpdateCubit::applyNewlyAddedItem(BulkCatalogue catalogue, const QString& key,
                                                 const QStringList& oldNames) {
    auto watch = std::make_shared<database::engine::WatchSubscription>();
    // The callback holds the subscription only weakly, so it does not keep alive the very
    // subscription it belongs to.
    std::weak_ptr<database::engine::WatchSubscription> weak = watch;
    auto once = [this, weak, key, oldNames](auto list, auto apply) {
        const auto alive = weak.lock();
        if (!alive || !alive->isActive()) return;
        // The watch ends at the first list it accepts, before the list is examined, so a list
        // without a new item ends the wait too. The local pointer keeps the subscription object
        // alive after it leaves quickAddWatches_.
        alive->cancel();
        quickAddWatches_.erase(std::remove(quickAddWatches_.begin(), quickAddWatches_.end(), alive),
                               quickAddWatches_.end());
        const std::optional<int> at = newlyAddedItem(oldNames, namesOf(list));
        if (!at) return;
        const auto item = list.at(*at);
        // The row is looked up again by key; if it has gone in the meantime, nothing happens.
        updateRowProduct(key, [&](Product& p) { apply(p, item); });
    };
    const QString business = deps_.businessId;
    // The callback takes its list and setter as auto parameters, so the same steps serve all four
    // catalogue types.
    switch (catalogue) {
    case BulkCatalogue::genericName:
        *watch = deps_.genericNames.watchGenericNames(business, [once](const QList<catalogue::GenericName>& list) {
            once(list, setOnProduct(&Product::genericName, &Product::genericNameId));
        });
        break;
    case BulkCatalogue::brand:
        *watch = deps_.brands.watchProductBrands(business, [once](const QList<catalogue::ProductBrand>& list) {
            once(list, setOnProduct(&Product::brand, &Product::brandId));
        });
        break;
    case BulkCatalogue::category:
        *watch =
            deps_.categories.watchProductCategories(business, [once](const QList<catalogue::ProductCategory>& list) {
                once(list, setOnProduct(&Product::category, &Product::categoryId));
            });
        break;
    case BulkCatalogue::unit:
        *watch = deps_.units.watchUnits(business, [once](const QList<catalogue::Unit>& list) {
            once(list, setOnProduct(&Product::unit, &Product::unitId));
        });
        break;
    }
    // The list is the lasting owner of the subscription; without it the object would end with this
    // function and the weak pointer could no longer be locked.
    if (watch->isActive()) quickAddWatches_.push_back(watch);
}

void BulkProductUpdateCubit::setSaveProgress(double fraction) {
    update([&](BulkProductUpdateState& s) { s.saveProgress = fraction; });
}

void BulkProductUpdateCubit::replaceRow(const BulkRow& row) {
    // The row is stored as given. Going through updateRow would set its save status back to clean
    // and drop its save error.
    putEdited(row);
    rebuildRows();
}

// ---------------------------------------------------------------- Save All

void BulkProductUpdateCubit::saveAllBulkProducts(std::function<void()> onFinished) {
    // When there is nothing to save or no write permission, the callback runs straight away, so a
    // caller waiting for it can go on.
    if (!state().canSaveAll()) {
        // A second Save All while one runs does nothing, not even finish the first one's leave.
        if (!state().isSaving && onFinished) onFinished();
        return;
    }
    // This is a snapshot: later rebuilds replace the state's rows but leave these lists as they
    // are.
    const QList<BulkRow> all = state().rows;
    const QList<BulkRow> toSave = rowsToSave(all);
    if (toSave.isEmpty()) {
        if (onFinished) onFinished();
        return;
    }
    // isSaving has to be set before the saver starts, since its row callbacks rebuild the grid and
    // rebuildRows would otherwise set the status to ready.
    update([](BulkProductUpdateState& s) {
        s.status = BulkProductUpdateStatus::saving;
        s.isSaving = true;
        s.saveProgress = 0;
        s.message.clear();
    });
    saver_.saveBulkRows(
        all, toSave, [this](double fraction) { setSaveProgress(fraction); },
        [this](const BulkRow& row) { replaceRow(row); },
        [this, onFinished](const BulkSaveResult& result) {
            for (const BulkRow& row : result.rows) {
                // A row that was not saved stays in editedRows_ with the status and error it came
                // back with, so it remains in the grid for another try.
                if (row.saveStatus != BulkRowSaveStatus::saved) {
                    putEdited(row);
                    continue;
                }
                selectedKeys_.remove(row.key);
                removeEdited(row.key);
                // The match uses the product's id and not the row's key, because the two differ
                // for new and duplicated rows.
                const auto at = std::find_if(loadedProducts_.begin(), loadedProducts_.end(),
                                             [&](const Product& p) { return p.id == row.product.id; });
                if (row.markedForDeletion) {
                    if (at != loadedProducts_.end()) loadedProducts_.erase(at);
                } else if (at != loadedProducts_.end()) {
                    *at = row.product;
                } else {
                    // A saved product that is not among the loaded ones goes to the top. That
                    // covers new rows and also existing products outside the current search.
                    loadedProducts_.prepend(row.product);
                }
            }
            // isSaving is cleared before the rebuild, so that the rebuild no longer reports
            // saving. The summary and the count follow after it, so a listener that reacts to
            // saveCount finds the final rows in the same state.
            update([&](BulkProductUpdateState& s) {
                s.isSaving = false;
                s.saveProgress = 1;
            });
            rebuildRows();
            update([&](BulkProductUpdateState& s) {
                s.lastSaveResult = result.summary;
                s.saveCount += 1;
                s.status = BulkProductUpdateStatus::ready;
            });
            // The callback comes last, when the rows, the summary and the ready status have all
            // been emitted.
            if (onFinished) onFinished();
        });
}

}  // namespace products
