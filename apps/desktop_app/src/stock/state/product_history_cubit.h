#pragma once
// The serial history page's state ("serial_number"): the user looks a serial number up and sees
// its product, whether it is sold, its last sale and sale return and where it came from. The
// purchase and the sale come from readers handed in, so the page's area owns neither record.
#include "core/foundation/cubit.h"
#include "core/navigation/menu_permission.h"
#include "database/engine/repository_result.h"
#include "products/data/product_repository.h"
#include "products/data/serial_history.h"
#include "core/navigation/menu_repository.h"

#include <QString>

#include <functional>

namespace stock {

enum class ProductHistoryStatus { initial, loading, success, failure };

inline const QString kSerialNotFound = QStringLiteral("Product not found by this serial");

// The menu keys whose permissions the page reads.
struct ProductHistoryMenuKeys {
    static inline const QString purchase = QStringLiteral("purchase");
    static inline const QString sales = QStringLiteral("sales");
    static inline const QString productName = QStringLiteral("product_name");
    static inline const QString salesReturn = QStringLiteral("sales_return");
};

// Purchase and Sale must be default constructible, for the empty state, and comparable with ==,
// for the defaulted comparison.
template <typename Purchase, typename Sale>
struct ProductHistoryState {
    ProductHistoryStatus status = ProductHistoryStatus::initial;
    QString message{};
    products::SerialHistoryEntry entry{};
    core::MenuPermission purchasePermission{};
    core::MenuPermission salesPermission{};
    core::MenuPermission salesReturnPermission{};
    core::MenuPermission productPermission{};
    Purchase purchase{};
    Sale sale{};
    bool operator==(const ProductHistoryState&) const = default;
};

template <typename Purchase, typename Sale>
class ProductHistoryCubit : public core::Cubit<ProductHistoryState<Purchase, Sale>> {
public:
    using State = ProductHistoryState<Purchase, Sale>;
    using PurchaseReader = std::function<database::RepositoryResult<Purchase>(const QString& purchaseId)>;
    using SaleReader = std::function<database::RepositoryResult<Sale>(const QString& saleId)>;

    // Reads the four permissions at once.
    ProductHistoryCubit(products::ProductRepository& products, core::MenuRepository& menus, core::MenuViewer viewer,
                        PurchaseReader readPurchase, SaleReader readSale, QObject* parent = nullptr)
        : core::Cubit<State>(State{}, parent),
          products_(products),
          readPurchase_(std::move(readPurchase)),
          readSale_(std::move(readSale)) {
        // The member pointer tells which permission field to fill, so one lambda serves them all.
        // A failed read leaves that field at its default and emits nothing.
        auto read = [&](const QString& key, core::MenuPermission State::*field) {
            const auto permission = menus.readMenuPermission(viewer, key);
            if (!permission.ok()) return;
            State s = this->state();
            s.*field = permission.value();
            this->emitState(std::move(s));
        };
        read(ProductHistoryMenuKeys::purchase, &State::purchasePermission);
        read(ProductHistoryMenuKeys::sales, &State::salesPermission);
        read(ProductHistoryMenuKeys::productName, &State::productPermission);
        read(ProductHistoryMenuKeys::salesReturn, &State::salesReturnPermission);
    }

    // Written by hand because Qt's moc does not support Q_OBJECT in class templates.
    QString typeName() const override { return QStringLiteral("ProductHistoryCubit"); }

    void loadSerialHistory(const QString& serialNo) {
        State s = this->state();
        s.status = ProductHistoryStatus::loading;
        s.message.clear();
        this->emitState(s);
        applySerialHistoryResult(products_.readSerialHistory(serialNo));
    }

    // Stores a read's entry (or its failure), then reads the purchase and the sale it names.
    void applySerialHistoryResult(
        const database::RepositoryResult<std::optional<products::SerialHistoryEntry>>& found) {
        State s = this->state();
        if (!found.ok()) {
            s.status = ProductHistoryStatus::failure;
            s.message = found.failureText();
            this->emitState(std::move(s));
            return;
        }
        s.entry = found.value().value_or(products::SerialHistoryEntry{});
        const bool empty = s.entry == products::SerialHistoryEntry{};
        s.status = empty ? ProductHistoryStatus::failure : ProductHistoryStatus::success;
        s.message = empty ? kSerialNotFound : QString();
        this->emitState(s);
        // Kept from an earlier load unless this entry names another one.
        if (s.entry.purchaseId && readPurchase_) {
            const auto purchase = readPurchase_(*s.entry.purchaseId);
            if (purchase.ok()) store(&State::purchase, purchase.value());
        }
        if (s.entry.salesId && readSale_) {
            const auto sale = readSale_(*s.entry.salesId);
            if (sale.ok()) store(&State::sale, sale.value());
        }
    }

private:
    template <typename T>
    void store(T State::*field, const T& value) {
        // Starts from the current state, not from the caller's copy: otherwise storing the sale
        // would undo the purchase stored just before it.
        State s = this->state();
        s.*field = value;
        this->emitState(std::move(s));
    }

    // Held by reference for later lookups, so it must outlive the cubit; the menu repository is
    // used only during construction.
    products::ProductRepository& products_;
    PurchaseReader readPurchase_;
    SaleReader readSale_;
};

}  // namespace stock
