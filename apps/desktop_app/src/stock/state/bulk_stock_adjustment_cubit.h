#pragma once
// The stock-taking grid: one row per product and batch with the ledger's stock, the counts the
// user typed kept across ledger refreshes, brand and text filters, and Save All.
#include "catalogue/data/catalogue_models.h"
#include "catalogue/data/named_catalogue_repository.h"
#include "core/foundation/cubit.h"
#include "core/navigation/menu_permission.h"
#include "stock/data/stock_adjustment.h"
#include "stock/data/stock_ledger.h"
#include "stock/data/stock_repository.h"
#include "stock/state/bulk_adjustment_rows.h"
#include "stock/state/bulk_stock_adjustment_service.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace stock {

enum class BulkStockAdjustmentStatus { loading, ready, saving };

struct BulkStockAdjustmentState {
    BulkStockAdjustmentStatus status = BulkStockAdjustmentStatus::loading;
    QString message{};
    QList<BulkStockAdjustmentRow> rows{};
    QString searchText{};
    core::MenuPermission permission{};
    double saveProgress = 0;
    bool isSaving = false;
    std::optional<BulkSaveSummary> saveResult{};
    QList<catalogue::ProductBrand> brands{};
    catalogue::ProductBrand selectedBrand{};
    // Counts each Save All, so two equal summaries in a row are still two results.
    int saveCount = 0;
    bool operator==(const BulkStockAdjustmentState&) const = default;

    QList<BulkStockAdjustmentRow> visibleRows() const;
    QList<BulkStockAdjustmentRow> modifiedRows() const;
    bool hasModifiedRows() const;
    int errorRowCount() const;
    bool canSaveAll() const;
};

struct BulkStockAdjustmentDeps {
    StockLedgerRepository& ledger;
    catalogue::ProductBrandRepository& brands;
    BulkStockAdjustmentService::Operations saveOperations;
    QString businessId;
    QString userId;
};

class BulkStockAdjustmentCubit : public core::Cubit<BulkStockAdjustmentState> {
    Q_OBJECT
public:
    BulkStockAdjustmentCubit(BulkStockAdjustmentDeps deps, core::MenuPermission permission, QObject* parent = nullptr);
    ~BulkStockAdjustmentCubit() override;

    void setSearchText(const QString& text);
    void selectBrand(const catalogue::ProductBrand& brand);
    void setPhysicalStock(const QString& rowKey, const QString& text);
    void setRowNote(const QString& rowKey, const QString& text);
    // Ignored unless canSaveAll; the rows are saved one batch each, the summary lands in saveResult.
    void saveAll();

private:
    void rebuildRows();
    void storeEdit(const BulkStockAdjustmentRow& row);
    void update(const std::function<void(BulkStockAdjustmentState&)>& change);

    BulkStockAdjustmentService service_;
    QList<StockLedgerRow> ledgerRows_;
    // Keeps insertion order: the rows the user touched and those of a running or failed save.
    std::vector<std::pair<QString, BulkStockAdjustmentRow>> pendingEdits_;
    database::engine::WatchSubscription ledgerWatch_;
    database::engine::WatchSubscription brandsWatch_;
};

}  // namespace stock
