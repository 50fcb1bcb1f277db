#pragma once
// The damaged product entry: one product, batch and unit, a quantity and a price in that unit and,
// for serialized goods, the damaged serials; saved as a damage with its "product_damage" voucher.
#include "books/data/transaction_repository.h"
#include "catalogue/data/unit_repository.h"
#include "core/foundation/cubit.h"
#include "stock/data/damaged_product.h"
#include "stock/data/stock_repository.h"

#include <QList>
#include <QString>

#include <optional>

namespace stock {

enum class DamagedProductEntryStatus { initial, loading, success, failure };

struct DamagedProductEntryState {
    DamagedProductEntryStatus status = DamagedProductEntryStatus::initial;
    bool validateAlways = false;
    QString message{};
    // The product picker's page for `pickerText` (a business that manages stock is offered only
    // what is in stock).
    QList<ProductStockItem> pickerProducts{};
    QString pickerText{};
    std::optional<products::Product> product{};
    qint64 date = 0;  // milliseconds
    double quantity = 0;
    double basePrice = 0;  // of one unit of the product's own unit
    std::optional<double> price{};  // of one chosen unit
    QList<catalogue::Unit> units{};
    std::optional<catalogue::Unit> unit{};
    std::optional<catalogue::Unit> baseUnit{};
    bool isEdit = false;
    bool manageStock = false;
    QList<products::BatchStock> batches{products::BatchStock{}};
    products::BatchStock batch{};
    QList<products::ProductSerial> availableSerials{};
    QList<DamagedSerialItem> serialItems{};
    bool operator==(const DamagedProductEntryState&) const = default;
};

struct DamagedProductEntryRepositories {
    catalogue::UnitRepository& units;
    DamagedProductRepository& damages;
    books::TransactionRepository& transactions;
    StockRepository& stock;
};

struct DamagedProductEntryContext {
    QString userId;
    QString businessId;
    bool manageStock = false;
    // The write right of the damaged products menu: without it nothing is saved.
    bool canWrite = false;
};

// The quantity field's check, in the chosen unit: the problem text or none. With manageStock the
// chosen batch's stock (own units × the unit's rate) is the limit.
std::optional<QString> damageQuantityProblem(const QString& text, const DamagedProductEntryState& state);

class DamagedProductEntryCubit : public core::Cubit<DamagedProductEntryState> {
    Q_OBJECT
public:
    DamagedProductEntryCubit(DamagedProductEntryRepositories repositories, DamagedProductEntryContext context,
                             std::optional<DamagedProduct> entry = std::nullopt,
                             std::optional<products::Product> product = std::nullopt, QObject* parent = nullptr);
    ~DamagedProductEntryCubit() override;

    void updateDamageEntry(const std::optional<QString>& productId, std::optional<qint64> date = std::nullopt,
                           std::optional<double> quantity = std::nullopt, std::optional<double> price = std::nullopt);
    void selectDamageBatch(const std::optional<products::BatchStock>& batch);
    void selectDamageUnit(const std::optional<catalogue::Unit>& unit);
    void addDamagedSerial(const QString& serialNo);
    void removeDamagedSerial(const QString& serialNo);
    void markEntrySubmitted();
    // Searches the picker's page for a typed text, again after every commit that changes it; the
    // search before it ends.
    void searchDamageProducts(const QString& text);
    void saveNewDamage();
    void saveDamageUpdate();
    // The save the screen's button means: a new damage or the edited one.
    void save() { state().isEdit ? saveDamageUpdate() : saveNewDamage(); }

    // The rows a save writes, from the current state (the voucher and line ids are kept apart).
    DamagedProduct buildDamagedProduct(qint64 now) const;
    books::VoucherTransaction buildDamageVoucher(const DamagedProduct& damage,
                                                 const std::optional<books::VoucherTransaction>& existing) const;
    books::TransactionDetailLine buildDamageDetailLine(
        const DamagedProduct& damage, const QString& voucherId,
        const std::optional<books::TransactionDetailLine>& existing) const;
    double savePrice() const { return savePrice_; }

private:
    void update(const std::function<void(DamagedProductEntryState&)>& change, bool keepMessage = false);
    void loadDamageBatches(const QString& productId);
    void loadDamageUnits(const QString& unitId, const std::optional<QString>& unitToSelect);
    void loadDamageForEdit(const DamagedProduct& damage);
    // A save may start only when none runs and the user may write.
    bool startSave();
    void finishSave(const database::RepositoryResult<>& result, const QString& successText);
    double chosenRate() const;

    DamagedProductEntryRepositories repos_;
    DamagedProductEntryContext context_;
    std::optional<DamagedProduct> damage_;
    QString transactionTypeId_;
    double savePrice_ = 0;
    database::engine::WatchSubscription productsWatch_;
};

}  // namespace stock
