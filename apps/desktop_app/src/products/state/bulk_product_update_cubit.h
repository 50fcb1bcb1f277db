#pragma once
// The bulk product update grid's state object: the products loaded in pages of 100, the rows the
// user changed, added, duplicated or marked, the selection, the filters and the shown columns;
// after each change the rows are rebuilt and validated against each other. Save All writes them.
#include "catalogue/data/catalogue_models.h"
#include "catalogue/data/named_catalogue_repository.h"
#include "catalogue/data/product_category_repository.h"
#include "catalogue/data/unit_repository.h"
#include "core/foundation/cubit.h"
#include "core/navigation/menu_permission.h"
#include "products/state/bulk_product_rows.h"
#include "products/state/bulk_product_saver.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace products {

enum class BulkProductUpdateStatus { loading, loadingMore, ready, saving };
enum class BulkCatalogue { genericName, brand, category, unit };

struct BulkGridFilter {
    bool onlyModified = false;
    bool onlyWithErrors = false;
    bool onlyNew = false;
    int activeCount() const { return int(onlyModified) + int(onlyWithErrors) + int(onlyNew); }
    bool operator==(const BulkGridFilter&) const = default;
};

struct BulkProductUpdateState {
    BulkProductUpdateStatus status = BulkProductUpdateStatus::loading;
    QString message{};
    QList<BulkRow> rows{};
    BulkGridFilter filter{};
    QSet<QString> visibleColumns = allBulkColumnKeys();
    QList<catalogue::ProductCategory> categories{};
    QList<catalogue::ProductBrand> brands{};
    QList<catalogue::GenericName> genericNames{};
    QList<catalogue::Unit> units{};
    core::MenuPermission permission{};
    bool hasMore = true;
    double saveProgress = 0;
    std::optional<BulkSaveSummary> lastSaveResult{};
    bool isSaving = false;
    // Counts each Save All, so two equal summaries in a row are still two results.
    int saveCount = 0;
    bool operator==(const BulkProductUpdateState&) const = default;

    QList<BulkRow> visibleRows() const;
    bool canSaveAll() const;
    bool hasUnsavedChanges() const;
    int selectedCount() const;
    int modifiedCount() const;
    int errorCount() const;
    int markedCount() const;
};

struct BulkProductUpdateDeps {
    ProductRepository& products;
    const books::TransactionRepository& transactions;
    catalogue::ProductCategoryRepository& categories;
    catalogue::ProductBrandRepository& brands;
    catalogue::GenericNameRepository& genericNames;
    catalogue::UnitRepository& units;
    ProductEntryFiles files;
    BulkProductSaver::ServerCheck serverCheck;
    QString businessId;
    QString userId;
    std::function<qint64()> now{};
    int serverTimeoutMs = 6000;
    int searchDelayMs = 300;
};

class BulkProductUpdateCubit : public core::Cubit<BulkProductUpdateState> {
    Q_OBJECT
public:
    static constexpr int kPageSize = 100;

    BulkProductUpdateCubit(BulkProductUpdateDeps deps, core::MenuPermission permission, QObject* parent = nullptr);
    ~BulkProductUpdateCubit() override;

    std::optional<BulkRow> findRow(const QString& key) const;
    void updateRow(const QString& key, const std::function<void(BulkRow&)>& change);
    void updateRowProduct(const QString& key, const std::function<void(Product&)>& change);
    // A missing batch is made first: a fresh opening row with quantity 0.
    void updateRowBatch(const QString& key, const std::function<void(OpeningBatch&)>& change);
    // The row's serials become these texts; a text that was there keeps its serial row.
    void setRowSerials(const QString& key, const QStringList& serialNos);
    void toggleRowSelection(const QString& key);
    void toggleRowDeletion(const QString& key);
    void deleteSelectedRows();
    void addProductRow();
    void duplicateRow(const QString& key);
    void selectAllVisibleBulkRows(bool value);
    void toggleBulkColumn(const QString& key);
    void toggleBulkFilter(std::optional<bool> modified, std::optional<bool> errors, std::optional<bool> onlyNew);
    // Searched 300 ms after the last text, from the first page.
    void setSearchText(const QString& text);
    void loadMoreBulkProducts();
    // The picked picture is stored only when the row is saved; a failed pick is the message.
    void pickRowImage(const QString& key);
    // After a quick-add dialog closed: reads the catalogue once and puts its first item whose
    // name the old list lacked into the row; nothing when there is none.
    void applyNewlyAddedItem(BulkCatalogue catalogue, const QString& key, const QStringList& oldNames);
    void setSaveProgress(double fraction);
    void replaceRow(const BulkRow& row);
    // Ignored unless canSaveAll; `onFinished` runs when the run has ended.
    void saveAllBulkProducts(std::function<void()> onFinished = {});

    QString businessId() const { return deps_.businessId; }
    ProductRepository& productRepository() const { return deps_.products; }

private:
    void loadBulkProducts(bool reset);
    void rebuildRows();
    void removeEdited(const QString& key);
    void putEdited(const BulkRow& row);
    void update(const std::function<void(BulkProductUpdateState&)>& change);
    qint64 now() const;

    BulkProductUpdateDeps deps_;
    BulkProductSaver saver_;
    int offset_ = 0;
    bool resetLoad_ = true;
    QString searchText_;
    QTimer searchTimer_;
    QString pendingSearch_;
    QList<Product> loadedProducts_;
    std::vector<std::pair<QString, BulkRow>> editedRows_;
    QSet<QString> selectedKeys_;
    database::engine::WatchSubscription pageWatch_;
    database::engine::WatchSubscription categoriesWatch_, brandsWatch_, genericNamesWatch_, unitsWatch_;
    std::vector<std::shared_ptr<database::engine::WatchSubscription>> quickAddWatches_;
};

}  // namespace products
