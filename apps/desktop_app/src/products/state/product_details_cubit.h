#pragma once
// One product's details: the product, its stock by batch and its activity, and the voucher behind
// an activity row, opened on the voucher's own page.
#include "books/data/voucher_ledger.h"
#include "core/foundation/cubit.h"
#include "core/navigation/menu_permission.h"
#include "database/engine/repository_result.h"
#include "products/data/product_activity.h"
#include "products/data/product_repository.h"
#include "core/navigation/menu_repository.h"
#include "core/navigation/voucher_openers.h"
#include "products/data/batch_stock_source.h"

#include <QHash>

#include <any>
#include <functional>
#include <optional>
#include <vector>

namespace products {

enum class ProductDetailsStatus { loading, success, failure };

struct ProductDetailsState {
    ProductDetailsStatus status = ProductDetailsStatus::loading;
    std::optional<Product> product{};
    QList<BatchStock> batches{};
    std::vector<books::VoucherTransaction> activity{};
    std::optional<books::VoucherTransaction> selectedTransaction{};
    // The sale, sale return, purchase or purchase return read for the selected row.
    std::any openedVoucher{};
    bool navigate = false;
    core::MenuPermission voucherPermission{};
    // Why a row opened nothing; empty otherwise.
    QString message{};
    // The voucher counts by its presence: it changes only with the selected row.
    bool operator==(const ProductDetailsState& o) const {
        return status == o.status && product == o.product && batches == o.batches && activity == o.activity &&
               selectedTransaction == o.selectedTransaction && openedVoucher.has_value() == o.openedVoucher.has_value() &&
               navigate == o.navigate && voucherPermission == o.voucherPermission && message == o.message;
    }
};

// Reads one kind of voucher by its id: none when it is not there.
using ProductVoucherReader = std::function<database::RepositoryResult<std::optional<std::any>>(const QString& id)>;

// One reader per transaction kind ("sale", "sale_return", "purchase", "purchase_return"); a kind
// without a reader opens nothing.
struct ProductVoucherReaders {
    QHash<QString, ProductVoucherReader> byKind;
};

struct ProductDetailsRepositories {
    ProductRepository& products;
    // The stock area's batches (core::Providers).
    const BatchStockSource& batches;
    ProductActivityRepository& activity;
    core::MenuRepository& menus;
};


class ProductDetailsCubit : public core::Cubit<ProductDetailsState> {
    Q_OBJECT
public:
    ProductDetailsCubit(ProductDetailsRepositories repositories, ProductVoucherReaders readers, core::MenuViewer viewer,
                        QString productId, QObject* parent = nullptr);
    ~ProductDetailsCubit() override;
    // Ends the product, batch and activity subscriptions.
    void closeProductDetails();

    // Reads the row's voucher and its menu's permission once, then asks the page to open it.
    void openActivityEntry(const books::VoucherTransaction& tapped);

    // The menu key whose rights the voucher's page receives, and the page's route (its kind's
    // opener's); empty for other kinds.
    static QString menuKeyOf(const QString& contentKey);
    static QString routeOf(const core::VoucherOpeners& openers, const QString& contentKey);

private:
    void notFound(const QString& text);

    ProductDetailsRepositories repositories_;
    ProductVoucherReaders readers_;
    core::MenuViewer viewer_;
    QString productId_;
    database::engine::WatchSubscription productWatch_, batchesWatch_, activityWatch_;
};

}  // namespace products
