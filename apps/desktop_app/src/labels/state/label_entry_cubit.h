#pragma once
// The label product entry page's state object: the in-stock product being entered (searched in
// stock, a page at a time), its batch, its quantity or serial numbers, the list of lines, and the
// paper type and label size handed to the design page.
#include "core/foundation/cubit.h"
#include "database/engine/database_client.h"
#include "labels/data/label_models.h"
#include "labels/data/label_product_read.h"
#include "stock/data/stock_repository.h"

#include <QList>

#include <functional>
#include <optional>

namespace labels {

enum class BarcodeProductEntryStatus { initial, loading, productsLoading };

// No product chosen: every text empty, every number 0.
const stock::ProductStockItem& emptyProductStockItem();
// No batch: empty product id and batch number, numbers 0, no dates.
const products::BatchStock& emptyBatchStock();

struct BarcodeProductEntryState {
    BarcodeProductEntryStatus status = BarcodeProductEntryStatus::loading;
    std::vector<BarcodeLabelProduct> labelProducts;
    // The in-stock products offered for `searchText` (one page of the search, ranked by name).
    QList<stock::ProductStockItem> stockProducts;
    QString searchText;
    stock::ProductStockItem selectedProduct;
    bool isEditing = false;
    int quantity = 1;
    std::optional<products::BatchStock> selectedBatch;
    QList<products::BatchStock> batches;
    QList<products::ProductSerial> availableSerials;
    QStringList selectedSerials;
    BarcodePaperType paperType = BarcodePaperType::thermal;
    BarcodeLabelSize labelSize = BarcodeLabelSize::mm38x25;

    bool canGenerateLabels() const { return !isEditing && !labelProducts.empty(); }
    bool hasProduct() const { return !(selectedProduct == emptyProductStockItem()); }
    bool hasLine(const QString& productId) const;
    BarcodeLabelEntry entry() const { return {labelSize, paperType, labelProducts}; }
    bool operator==(const BarcodeProductEntryState&) const = default;
};

class BarcodeProductEntryCubit : public core::Cubit<BarcodeProductEntryState> {
    Q_OBJECT
public:
    // Loads at once: the first in-stock product by name is chosen.
    BarcodeProductEntryCubit(const stock::StockRepository& stock, const LabelProductRepository& labelRows,
                             QString businessId, QObject* parent = nullptr);

    void loadLabelProducts();
    // The in-stock products whose name or barcode matches the text (the picker's page).
    void searchLabelProducts(const QString& text);
    void pickLabelProduct(const stock::ProductStockItem& product);
    void selectLabelBatch(const std::optional<products::BatchStock>& batch);
    void setLabelQuantity(int quantity);
    void incrementLabelQuantity();
    void decrementLabelQuantity();
    void addLabelSerial(const QString& serial);
    void removeLabelSerial(const QString& serial);
    void addLabelProduct(std::function<void()> onAdded = {});
    void editLabelProduct(const BarcodeLabelProduct& line);
    void removeLabelProduct(const BarcodeLabelProduct& line);
    void setLabelPaperType(BarcodePaperType type);
    void setLabelSize(BarcodeLabelSize size);

private:
    BarcodeProductEntryState cleared(BarcodeProductEntryState state) const;

    const stock::StockRepository& stock_;
    const LabelProductRepository& labelRows_;
    QString businessId_;
    database::engine::WatchSubscription products_;
    database::engine::WatchSubscription batchRead_;
    database::engine::WatchSubscription serialRead_;
    database::engine::WatchSubscription lineRead_;
    database::engine::WatchSubscription editRead_;
    int pick_ = 0;  // the newest product choice: an older one's answers are dropped
    bool loaded_ = false;
};

}  // namespace labels
