/*
 * Runs the stock-taking grid: it joins the watched ledger with the user's edits and saves the
 * changed rows. ledgerRows_ holds the latest ledger and pendingEdits_ the edits by row key;
 * rebuildRows merges the two into the state's rows, so an edit has to go through storeEdit first
 * and rebuildRows after. The search and the brand only change what visibleRows gives. saveAll
 * hands the modified rows to the service, whose callbacks feed the outcome back into the edits.
 */
#include "stock/state/bulk_stock_adjustment_cubit.h"

#include <algorithm>
#include <optional>

namespace stock {

namespace {

// Gives a copy, so a setter can change it freely while the state's own row stays as it is until
// rebuildRows.
std::optional<BulkStockAdjustmentRow> rowWithKey(const QList<BulkStockAdjustmentRow>& rows, const QString& rowKey) {
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&](const auto& row) { return stockLedgerRowKey(row.ledger) == rowKey; });
    if (found == rows.end()) return std::nullopt;
    return *found;
}

}  // namespace

QList<BulkStockAdjustmentRow> BulkStockAdjustmentState::visibleRows() const {
    const QString query = searchText.trimmed().toLower();
    const QString brandId = selectedBrand.id;
    QList<BulkStockAdjustmentRow> shown;
    for (const BulkStockAdjustmentRow& row : rows) {
        // An empty brand id means no brand filter; with a brand chosen, a row without one never
        // matches.
        if (!brandId.isEmpty() && row.ledger.brandId.value_or(QString()) != brandId) continue;
        if (!query.isEmpty() && !row.ledger.productName.toLower().contains(query) &&
            !(row.ledger.batchNo && row.ledger.batchNo->toLower().contains(query)))
            continue;
        shown.append(row);
    }
    return shown;
}

QList<BulkStockAdjustmentRow> BulkStockAdjustmentState::modifiedRows() const {
    // Goes through all the rows, not just the visible ones: an edit hidden by the search or the
    // brand is still saved.
    QList<BulkStockAdjustmentRow> modified;
    for (const BulkStockAdjustmentRow& row : rows)
        if (isRowModified(row)) modified.append(row);
    return modified;
}

bool BulkStockAdjustmentState::hasModifiedRows() const {
    return std::any_of(rows.begin(), rows.end(), [](const auto& row) { return isRowModified(row); });
}

int BulkStockAdjustmentState::errorRowCount() const {
    return int(std::count_if(rows.begin(), rows.end(), [](const auto& row) { return row.validationError.has_value(); }));
}

bool BulkStockAdjustmentState::canSaveAll() const {
    // Errors are counted over hidden rows too, so one refused count holds back the whole save. A
    // count typed and then cleared is an error as well.
    return hasModifiedRows() && !isSaving && errorRowCount() == 0 && permission.isWrite;
}

BulkStockAdjustmentCubit::BulkStockAdjustmentCubit(BulkStockAdjustmentDeps deps, core::MenuPermission permission,
                                                   QObject* parent)
    : core::Cubit<BulkStockAdjustmentState>(BulkStockAdjustmentState{.permission = permission}, parent),
      service_(deps.businessId, deps.userId, std::move(deps.saveOperations)) {
    // Each answer replaces ledgerRows_ as a whole; the edits are kept apart in pendingEdits_ and
    // so survive it.
    ledgerWatch_ = deps.ledger.bulkAdjustmentLedgerQuery(deps.businessId, [this](const QList<StockLedgerRow>& rows) {
        ledgerRows_ = rows;
        rebuildRows();
    });
    // The brands are read once; brands added later show when the grid is opened again.
    brandsWatch_ = deps.brands.watchProductBrands(deps.businessId, [this](const QList<catalogue::ProductBrand>& list) {
        update([&](BulkStockAdjustmentState& s) { s.brands = list; });
        brandsWatch_.cancel();
    });
}

BulkStockAdjustmentCubit::~BulkStockAdjustmentCubit() {
    // Both callbacks use this object, so the watches are stopped before its members go.
    ledgerWatch_.cancel();
    brandsWatch_.cancel();
}

void BulkStockAdjustmentCubit::update(const std::function<void(BulkStockAdjustmentState&)>& change) {
    BulkStockAdjustmentState s = state();
    change(s);
    emitState(std::move(s));
}

void BulkStockAdjustmentCubit::rebuildRows() {
    QList<BulkStockAdjustmentRow> rows;
    rows.reserve(ledgerRows_.size());
    for (const StockLedgerRow& ledger : ledgerRows_) {
        const QString key = stockLedgerRowKey(ledger);
        const auto edit = std::find_if(pendingEdits_.begin(), pendingEdits_.end(),
                                       [&](const auto& entry) { return entry.first == key; });
        if (edit == pendingEdits_.end()) {
            rows.append(BulkStockAdjustmentRow{.ledger = ledger});
        } else {
            BulkStockAdjustmentRow row = edit->second;
            // The stored edit still has the ledger figures from when it was typed, so the current
            // ones replace them. With 8 counted against 10 the difference is -2; when the ledger
            // moves to 9 it becomes -1.
            row.ledger = ledger;
            rows.append(row);
        }
    }
    update([&](BulkStockAdjustmentState& s) {
        s.rows = rows;
        // A ledger change in the middle of a save must not make the grid look ready.
        s.status = s.status == BulkStockAdjustmentStatus::saving ? BulkStockAdjustmentStatus::saving
                                                                 : BulkStockAdjustmentStatus::ready;
    });
}

void BulkStockAdjustmentCubit::storeEdit(const BulkStockAdjustmentRow& row) {
    const QString key = stockLedgerRowKey(row.ledger);
    const auto edit = std::find_if(pendingEdits_.begin(), pendingEdits_.end(),
                                   [&](const auto& entry) { return entry.first == key; });
    // Keeps one entry per key, which the lookups here and in rebuildRows count on, as they take
    // the first match.
    if (edit == pendingEdits_.end())
        pendingEdits_.emplace_back(key, row);
    else
        edit->second = row;
}

void BulkStockAdjustmentCubit::setSearchText(const QString& text) {
    update([&](BulkStockAdjustmentState& s) { s.searchText = text; });
}

void BulkStockAdjustmentCubit::selectBrand(const catalogue::ProductBrand& brand) {
    update([&](BulkStockAdjustmentState& s) { s.selectedBrand = brand; });
}

void BulkStockAdjustmentCubit::setPhysicalStock(const QString& rowKey, const QString& text) {
    std::optional<BulkStockAdjustmentRow> row = rowWithKey(state().rows, rowKey);
    if (!row) return;
    row->physicalStockText = text;
    // The text is stored even when it is refused, together with its error; a valid count sets the
    // error back to none.
    row->validationError = validatePhysicalStock(text);
    storeEdit(*row);
    rebuildRows();
}

void BulkStockAdjustmentCubit::setRowNote(const QString& rowKey, const QString& text) {
    std::optional<BulkStockAdjustmentRow> row = rowWithKey(state().rows, rowKey);
    if (!row) return;
    row->note = text;
    storeEdit(*row);
    rebuildRows();
}

void BulkStockAdjustmentCubit::saveAll() {
    if (!state().canSaveAll()) return;
    // A copy taken now, so edits made during the save are not part of this run.
    const QList<BulkStockAdjustmentRow> modified = state().modifiedRows();
    if (modified.isEmpty()) return;
    update([](BulkStockAdjustmentState& s) {
        s.status = BulkStockAdjustmentStatus::saving;
        s.isSaving = true;
        s.saveProgress = 0;
        s.message.clear();
    });
    service_.saveRows(
        modified, [this](double progress) { update([&](auto& s) { s.saveProgress = progress; }); },
        [this](const BulkStockAdjustmentRow& row) {
            storeEdit(row);
            rebuildRows();
        },
        [this](const BulkSaveResult& result) {
            for (const BulkStockAdjustmentRow& row : result.rows) {
                if (row.saveStatus == BulkStockAdjustmentSaveStatus::saved) {
                    const QString key = stockLedgerRowKey(row.ledger);
                    // A saved row's edit is dropped and the row shows the plain ledger again; a
                    // row that was not saved stays among the edits for another try.
                    std::erase_if(pendingEdits_, [&](const auto& entry) { return entry.first == key; });
                } else {
                    storeEdit(row);
                }
            }
            rebuildRows();
            update([&](BulkStockAdjustmentState& s) {
                s.saveResult = result.summary;
                // Goes up with each finished run, so two runs with equal summaries still give
                // different states.
                ++s.saveCount;
                s.saveProgress = 1;
                s.isSaving = false;
                s.status = BulkStockAdjustmentStatus::ready;
            });
        },
        this);
}

}  // namespace stock
