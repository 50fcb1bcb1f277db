#pragma once
// The one state object of the product entry page and every dialog it opens: the form's values,
// the watched master lists, opening batches and serials, and the save of a product with its
// opening rows, serials and opening voucher in one batch.
#include "books/data/transaction_repository.h"
#include "catalogue/data/attribute_repository.h"
#include "catalogue/data/named_catalogue_repository.h"
#include "catalogue/data/product_category_repository.h"
#include "catalogue/data/unit_repository.h"
#include "core/attachments/file_repository.h"
#include "core/foundation/cubit.h"
#include "parties/data/party_repository.h"
#include "products/data/opening_voucher.h"
#include "products/data/product_repository.h"
#include "products/state/product_entry_state.h"

#include <QFuture>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace products {

struct ProductEntryRepositories {
    ProductRepository& products;
    catalogue::UnitRepository& units;
    catalogue::ProductCategoryRepository& categories;
    catalogue::ProductBrandRepository& brands;
    catalogue::GenericNameRepository& genericNames;
    books::TransactionRepository& transactions;
    catalogue::UnitConversionRepository& unitConversions;
    parties::PartyRepository& parties;
    // The Variations tab; without them the entry has no variants.
    catalogue::AttributeRepository* attributes = nullptr;
    catalogue::AttributeValueRepository* attributeValues = nullptr;
    ProductVariantRepository* variants = nullptr;
};

// What the entry asks of the file handling.
struct ProductEntryFiles {
    // The picked image's path; throws a uikit::PickException whose message is for the user.
    std::function<QString()> pickImage;
    std::function<QFuture<core::AttachmentChangeResult>(const QString& oldId, const QString& path)>
        storeAttachmentChange;
    std::function<QFuture<std::optional<QString>>(const QString& id)> deleteAttachmentFile;
    // The local file of a stored image name.
    std::function<QString(const QString& name)> pathOf;
};

// Who edits: read from the application state when the page opens.
struct ProductEntrySession {
    QString userId;
    QString businessId;
    // The role's write right on the products menu.
    bool canWrite = false;
};

struct EntryBasics {
    std::optional<QString> barcode, name, strength;
    std::optional<double> netWeight, purchasePrice, mrpPrice, salePrice;
    std::optional<catalogue::ProductCategory> category;
    std::optional<catalogue::ProductBrand> brand;
    std::optional<catalogue::GenericName> genericName;
    std::optional<catalogue::Unit> unit;
};

struct EntryDetails {
    std::optional<double> openingStock, minStockLevel, discountPercentage, discountAmount;
    std::optional<qint64> warrantyDays;
    std::optional<double> vat;
    std::optional<QString> note;
};

// What the batch dialog submits: the typed texts and the picked dates.
struct BatchDialogValues {
    QString batchNo;
    QString quantityText;
    std::optional<qint64> mfgDate{};
    std::optional<qint64> expDate{};
};

class ProductEntryCubit : public core::Cubit<ProductEntryState> {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;  // milliseconds since the epoch
    using OnSaved = std::function<void(const QString& productId)>;

    // Without a product id the entry starts on a new product at once; with one it reads that
    // product and ends in failure ("Product not found") when it is not there.
    ProductEntryCubit(ProductEntryRepositories repositories, ProductEntryFiles files, ProductEntrySession session,
                      std::optional<QString> productId, Clock now = {}, QObject* parent = nullptr);
    ~ProductEntryCubit() override;

    const QString& userId() const { return session_.userId; }
    const QString& businessId() const { return session_.businessId; }
    const std::optional<QString>& productId() const { return productId_; }
    const QString& newProductId() const { return newProductId_; }
    const std::optional<Product>& savedProduct() const { return savedProduct_; }
    const QString& storedImageName() const { return storedImageName_; }

    // The supplier picker's page for a typed text into `suppliers`: the parties whose name or phone
    // contains it, by name, the general walk-in party left out (customers may supply); `onPage` gets
    // each answer while this is the latest search.
    void searchSuppliers(const QString& text, std::function<void(const QList<parties::Party>&)> onPage = {});
    // Runs `then` (while `context` lives) once the database has answered whether another product
    // holds each name and barcode asked so far (the field rules read `takenKeys`); now when none waits.
    void whenKeysChecked(QObject* context, std::function<void()> then);

    // Setters.
    void productEntrySetSupplier(const parties::Party& party);
    void setProductEntryWarranty(bool on);
    void setProductEntryVatIncluded(bool on);
    void watchEntryUnitConversions(const catalogue::Unit& unit);

    // Field updates.
    void updateEntryBasics(const EntryBasics& basics);
    void updateEntryDetails(const EntryDetails& details);
    void toggleProductSerials();
    void toggleProductEntryFlag();

    // Opening batches and serials.
    void setOpeningBatches(const QList<OpeningBatch>& batches);
    void removeOpeningBatch(const OpeningBatch& batch);
    void toggleManageStock();
    void toggleBatchWise();
    void toggleBatchSerials();
    void addProductSerial(const QString& serialNo);
    // Refused with "You cannot remove sales product serials" for a sold serial.
    void removeProductSerial(const QString& serialNo);

    // The batch dialog.
    OpeningBatch buildOpeningBatchFromDialog(const BatchDialogValues& values,
                                             const std::optional<OpeningBatch>& edited) const;
    void addOpeningBatch(const OpeningBatch& batch);
    void replaceOpeningBatch(const OpeningBatch& batch, qsizetype index);
    void addBatchEntrySerial(const QString& serialNo, const QString& batchNo);
    // Those of `numbers` a stored serial already has (less the ones this entry released), read
    // on a worker and answered on this object's thread; a failed read shows its failure and
    // answers none.
    void checkStoredSerialNos(const QStringList& numbers,
                              std::function<void(const std::optional<QStringList>& taken)> onChecked);
    void removeBatchEntrySerial(const QString& serialNo);
    void loadBatchSerialsIntoDialog(const QString& batchNo);
    void restoreBatchSerials();

    // Save records (pure: they read the state and the working fields, write nothing).
    Product buildProductFromEntry(const std::optional<Product>& existing) const;
    OpeningBatch buildUnbatchedOpeningBatch(const std::optional<OpeningBatch>& existing) const;
    QList<OpeningBatch> stampOpeningBatchesWithSupplier(const QList<OpeningBatch>& batches,
                                                        const std::optional<QString>& supplierId) const;

    // Variants.
    // Appends the attribute to the chosen ones and watches its values.
    void chooseAttribute(const QString& attributeId);
    // An attribute just created: listed and chosen.
    void addCreatedAttribute(const Attribute& attribute);
    void toggleAttributeValue(const QString& attributeId, const AttributeValue& value);
    void removeAttribute(const QString& attributeId);
    void regenerateVariants();
    void updateVariantInEntry(const QString& variantId, const ProductVariant& variant);
    // Only one variant is the default.
    void setDefaultVariant(const QString& variantId);
    void toggleVariantExpanded(const QString& variantId);
    void toggleVariantRemoval(const QString& variantId);
    void assignSerialToVariant(const QString& serialId, const std::optional<QString>& newVariantId,
                               const QString& variantId);
    // Reads the stored variants of the edited product once, with their values.
    void loadVariantsForEdit();
    // Marks the failing variant rows; false when one fails.
    bool checkVariantsBeforeSave();

    // `supplier`: the party of the first opening batch, read with the product.
    void loadProductForEntry(const Product& product, const std::optional<parties::Party>& supplier);
    // Stores a changed picture first, then writes the product in one batch; a failed write
    // removes the picture again. A second call while one runs does nothing.
    void saveProductEntry(bool isEdit, OnSaved onSaved = {});
    void pickProductImage();
    void clearProductImage();
    void closeProductEntry();

private:
    void publish(const ProductEntryChange& change) { emitState(productEntryCopyWith(state(), change)); }
    void fail(const QString& message) { emitState(productEntryFailure(state(), message)); }
    void readEditedProduct();
    ProductSerial newSerial(const QString& serialNo, const std::optional<QString>& batchNo) const;
    QString entryProductId() const;
    OpeningVoucherAuthor openingVoucherAuthor() const;
    qint64 savedCreatedAt() const;
    qint64 savedUpdatedAt() const;
    void writeProduct(bool isEdit, const QString& image, const QString& justStored, const OnSaved& onSaved);
    void saveCheckedEntry(bool isEdit, const OnSaved& onSaved);
    // Asks, on a worker, which of the names and barcodes not asked before another product holds.
    void checkKeys(const QStringList& names, const QStringList& barcodes);
    std::optional<QString> insertProductFromEntry();
    std::optional<QString> updateProductFromEntry();

    ProductEntryRepositories repositories_;
    ProductEntryFiles files_;
    ProductEntrySession session_;
    std::optional<QString> productId_;
    Clock now_;
    QString newProductId_;
    std::optional<Product> savedProduct_;
    QString storedImageName_;
    void loadStoredVariants(const QList<ProductVariant>& stored);
    ProductEntryVariantRow newVariantRow(const QList<AttributeValue>& values, const QSet<QString>& barcodes) const;
    QList<ProductVariant> variantsToInsert() const;
    // The attribute value links of new variants for the given rows.
    QList<VariantAttributeValue> buildNewVariantAttributeValues(const QList<ProductEntryVariantRow>& rows) const;
    VariantAttributeValue newLink(const QString& variantId, const AttributeValue& value) const;

    std::map<QString, database::engine::WatchSubscription> valueWatches_;
    database::engine::WatchSubscription attributesWatch_, variantsWatch_;
    bool variantsRead_ = false;
    bool closed_ = false;
    // The lower-cased keys asked of the database, the questions still waiting and who waits for them.
    QSet<QString> askedNames_, askedBarcodes_;
    int keyChecks_ = 0;
    quint64 lastKeyCheck_ = 0;
    std::map<quint64, database::engine::WatchSubscription> keyReads_;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> afterKeyChecks_;
    database::engine::WatchSubscription unitsWatch_, categoriesWatch_, suppliersWatch_, brandsWatch_,
        genericNamesWatch_, unitConversionsWatch_;
};

}  // namespace products
