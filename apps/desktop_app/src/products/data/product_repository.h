#pragma once
// The products repository: a product with its relations, the paged search, the picker list, the
// checks before a delete or a serial's removal, and the write batches of a product with its
// opening stock, serials, variants and opening voucher. Each write is one database batch.
// Lists are scoped to the given business; global catalogue rows (no business) stay visible.
#include "books/data/voucher_ledger.h"
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/paged_query.h"
#include "database/engine/repository_result.h"
#include "products/data/product_models.h"
#include "products/data/serial_history.h"
#include "uikit/shared_routines.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>

namespace products {

struct SqlQuery {
    QString sql;
    QVariantList params;
};

struct ProductPickerFilter {
    std::optional<QString> search{};
    std::optional<QString> categoryId{};
    std::optional<QString> brandId{};
};

// How a product picker searches.
struct ProductPickSearch {
    bool byBarcode = true;      // the barcode is searched after the name
    bool followChanges = true;  // answered again after each change of the products, else once
    int limit = 50;
};

// What an insert writes besides the product row.
struct ProductInsert {
    Product product;
    QList<OpeningBatch> openingBatches{};
    QList<ProductSerial> serials{};
    std::optional<books::VoucherTransaction> voucher{};
    std::vector<books::TransactionDetailLine> detailLines{};
    QList<ProductVariant> variants{};
    QList<VariantAttributeValue> attributeValues{};
};

// The changes of an edit: each diff holds the ids to delete, the items to insert and the items
// to write again in full.
struct ProductUpdate {
    Product product;
    uikit::KeyDiff<OpeningBatch> openingBatchDiff{};
    std::optional<QString> transactionToDelete{};
    bool transactionExists = false;
    std::optional<books::TransactionDetailLineDiff> detailLineDiff{};
    std::optional<books::VoucherTransaction> voucher{};
    std::optional<uikit::KeyDiff<VariantAttributeValue>> attributeValueDiff{};
    std::optional<uikit::KeyDiff<ProductVariant>> variantDiff{};
};

class ProductRepository {
public:
    using ProductsCallback = std::function<void(const QList<Product>&)>;
    using PickItemsCallback = std::function<void(const QList<ProductPickItem>&)>;
    using ProductCallback = std::function<void(const std::optional<Product>&)>;
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

    explicit ProductRepository(database::engine::DatabaseClient& client);
    database::engine::DatabaseClient& client() const { return client_; }

    // DISTINCT select of every column of the product, its opening entries, generic name, category
    // (inner), brand, opening serials (no purchase) and unit (inner); callers append WHERE.
    static QString productsWithRelationsSelect();
    // Ids and creation times, newest first, LIMIT ? OFFSET ?; the business first, then the
    // category, brand and six text patterns when asked for.
    static QString productSearchQuery(bool byCategory, bool byBrand, bool byText);
    static SqlQuery productPickerQuery(const QString& businessId, const ProductPickerFilter& filter);
    // The product list: the picker's products newest first, read in pages; its count is the
    // filtered products'.
    static database::engine::PagedQuerySpec productListQuery(const QString& businessId,
                                                             const ProductPickerFilter& filter);
    // A page of `productListQuery` (on the database's workers: it touches nothing else).
    static std::vector<ProductPickItem> pickItemsOfPage(const database::engine::QueryResult& page);
    static QString productHasTransactionsQuery();
    // A product picker's page for a typed text: the picker's products (those with a category)
    // whose name or barcode matches, ranked as the drop-down ranks them, newest first within a
    // rank, a page at most; the table's search indexes choose the rows.
    static SqlQuery productPickSearchQuery(const QString& businessId, const QString& text, ProductPickSearch how = {});
    // The products of the picker's list, other than `exceptId`, whose lower-cased name is one of
    // `names` or whose lower-cased barcode is one of `barcodes`: candidates found through the
    // name's lowered index and the barcode's index, never a walk of the products.
    static SqlQuery takenProductKeysQuery(const QString& businessId, const QString& exceptId, const QStringList& names,
                                          const QStringList& barcodes);

    // None for an unknown id.
    database::RepositoryResult<std::optional<Product>> readProductDetails(const QString& productId) const;
    // One product per id, in the order of the ids; ids that found nothing are skipped.
    database::RepositoryResult<QList<Product>> readProductsByIds(const QStringList& ids) const;

    // The business's product with its relations, none when it is not there; re-runs on changes of
    // the tables the joined select reads.
    [[nodiscard]] database::engine::WatchSubscription watchProductById(const QString& businessId,
                                                                       const QString& productId, ProductCallback onData,
                                                                       ErrorCallback onError = {}) const;
    // A blank text means no text filter. Re-runs on changes of the tables the search reads.
    [[nodiscard]] database::engine::WatchSubscription watchProductSearch(const QString& businessId, const QString& text,
                                                                         int limit, int offset, ProductsCallback onData,
                                                                         ErrorCallback onError = {}) const;
    [[nodiscard]] database::engine::WatchSubscription watchProductsForPicker(const QString& businessId,
                                                                             const ProductPickerFilter& filter,
                                                                             PickItemsCallback onData,
                                                                             ErrorCallback onError = {}) const;

    // Of the lower-cased `names` and `barcodes`, those another product of the picker's list holds
    // (takenProductKeysQuery), compared as Qt lower-cases them: read once on a worker; a
    // subscription destroyed first drops the answer.
    [[nodiscard]] database::engine::WatchSubscription readTakenProductKeys(
        const QString& businessId, const QString& exceptId, const QStringList& names, const QStringList& barcodes,
        std::function<void(const TakenProductKeys&)> onData, ErrorCallback onError = {}) const;
    // The picker's page for a typed text (productPickSearchQuery).
    [[nodiscard]] database::engine::WatchSubscription watchProductPickSearch(const QString& businessId,
                                                                             const QString& text,
                                                                             PickItemsCallback onData,
                                                                             ProductPickSearch how = {},
                                                                             ErrorCallback onError = {}) const;

    // Those of `numbers` that a stored serial already has (a lookup in the serial number's index).
    database::RepositoryResult<QStringList> readStoredSerialNos(const QStringList& numbers) const;
    // Its statement for `count` numbers.
    static QString storedSerialNosQuery(qsizetype count);

    // Whether any voucher line names the product.
    database::RepositoryResult<bool> productDeleteValidation(const QString& productId) const;
    // Whether the serial is sold now (sold more often than returned).
    database::RepositoryResult<bool> checkProductSerialHistory(const QString& serialNo) const;
    // The serial's history row, none for an unknown serial.
    database::RepositoryResult<std::optional<SerialHistoryEntry>> readSerialHistory(const QString& serialNo) const;

    database::RepositoryResult<> insertProduct(const ProductInsert& insert);
    database::RepositoryResult<> updateProduct(const ProductUpdate& update);
    // Refused while a voucher line names the product (and when that check cannot run).
    database::RepositoryResult<> deleteProduct(const QString& productId, const QStringList& detailLineIds = {},
                                               const QStringList& transactionIds = {});

private:
    std::vector<database::ResultRow> selectRows(const QString& sql, const QVariantList& params) const;
    // The pick items of `query`, again after each commit to one of `tables`.
    database::engine::WatchSubscription watchPickItems(const SqlQuery& query, const QSet<QString>& tables,
                                                       PickItemsCallback onData, ErrorCallback onError) const;
    database::engine::DatabaseClient& client_;
    const core::Logger& logger_;
};

class ProductVariantRepository {
public:
    using VariantsCallback = std::function<void(const QList<ProductVariant>&)>;

    explicit ProductVariantRepository(database::engine::DatabaseClient& client) : client_(client) {}

    // The active variants of the product with their attribute values, in the order first met.
    [[nodiscard]] database::engine::WatchSubscription watchProductVariants(
        const QString& productId, VariantsCallback onData,
        database::engine::DatabaseClient::ErrorCallback onError = {}) const;

private:
    database::engine::DatabaseClient& client_;
};

}  // namespace products
