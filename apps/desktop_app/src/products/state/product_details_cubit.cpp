/*
 * Keeps the state of one product's details page fed by three independent watches: the product, its
 * batches and its activity. Each callback copies the current state, changes its own part and emits
 * it, so no watch overwrites what another delivered. Tapping an activity entry reads its voucher
 * through the reader registered for its kind, stores it with the menu permission, and then raises
 * the navigate flag.
 */
#include "products/state/product_details_cubit.h"

#include "uikit/l10n.h"

namespace products {

namespace {
constexpr uikit::Tx kNotFound{"Not found", "পাওয়া যায়নি"};
}

ProductDetailsCubit::ProductDetailsCubit(ProductDetailsRepositories repositories, ProductVoucherReaders readers,
                                         core::MenuViewer viewer, QString productId, QObject* parent)
    : core::Cubit<ProductDetailsState>(ProductDetailsState{}, parent),
      repositories_(repositories),
      readers_(std::move(readers)),
      viewer_(std::move(viewer)),
      productId_(std::move(productId)) {
    productWatch_ = repositories_.products.watchProductById(
        viewer_.businessId, productId_, [this](const std::optional<Product>& product) {
            ProductDetailsState s = state();
            s.status = product ? ProductDetailsStatus::success : ProductDetailsStatus::failure;
            if (product) s.product = product;  // a product gone keeps the one shown
            s.message.clear();
            emitState(s);
        },
        [this](const QString&) {
            ProductDetailsState s = state();
            // An error counts as a failure only while no product has arrived; later the status and
            // the product shown stay as they were.
            if (!s.product) s.status = ProductDetailsStatus::failure;
            emitState(s);
        });
    batchesWatch_ = repositories_.batches.watchProductBatches(viewer_.businessId, productId_,
                                                              [this](const QList<BatchStock>& batches) {
                                                                  ProductDetailsState s = state();
                                                                  s.batches = batches;
                                                                  emitState(s);
                                                              });
    activityWatch_ = repositories_.activity.watchProductActivity(
        productId_, [this](const std::vector<books::VoucherTransaction>& activity) {
            ProductDetailsState s = state();
            s.activity = activity;
            emitState(s);
        });
}

ProductDetailsCubit::~ProductDetailsCubit() { closeProductDetails(); }

// The callbacks capture this object, so the destructor comes through here to cancel them before
// the members go.
void ProductDetailsCubit::closeProductDetails() {
    productWatch_.cancel();
    batchesWatch_.cancel();
    activityWatch_.cancel();
}

QString ProductDetailsCubit::menuKeyOf(const QString& contentKey) {
    static const QHash<QString, QString> keys{{QStringLiteral("sale"), QStringLiteral("sales")},
                                              {QStringLiteral("sale_return"), QStringLiteral("sales_return")},
                                              {QStringLiteral("purchase"), QStringLiteral("purchase")},
                                              {QStringLiteral("purchase_return"), QStringLiteral("purchase_return")}};
    // An unlisted kind gives an empty text, which routeOf takes as having no route.
    return keys.value(contentKey);
}

QString ProductDetailsCubit::routeOf(const core::VoucherOpeners& openers, const QString& contentKey) {
    // The menu key only decides whether the kind is known; the opener is looked up by the content
    // key, so "sale" is searched, not "sales".
    const core::VoucherOpener* opener = menuKeyOf(contentKey).isEmpty() ? nullptr : openers.find(contentKey);
    return opener ? opener->detailsRoute : QString();
}

void ProductDetailsCubit::notFound(const QString& text) {
    // Nothing opens, and the voucher read before is not opened again in its place.
    ProductDetailsState s = state();
    s.selectedTransaction.reset();
    s.openedVoucher.reset();
    s.voucherPermission = {};
    s.navigate = false;
    s.message = text;
    emitState(s);
}

void ProductDetailsCubit::openActivityEntry(const books::VoucherTransaction& tapped) {
    // A copy: the row may live in the activity list that the next state replaces.
    const books::VoucherTransaction row = tapped;
    ProductDetailsState s = state();
    // The flag drops here and rises again at the end, so tapping the same entry twice still gives
    // a change from false to true.
    s.navigate = false;
    s.message.clear();
    emitState(s);
    // The voucher already held is reused with its permission, without a new read. A failed open
    // clears both, so the next tap reads again.
    const bool same = state().selectedTransaction && state().selectedTransaction->id == row.id &&
                      state().openedVoucher.has_value();
    if (!same) {
        const QString key = row.transactionType ? row.transactionType->contentKey : QString();
        const auto reader = readers_.byKind.constFind(key);
        if (reader == readers_.byKind.constEnd() || !*reader) return notFound(uikit::tr2(kNotFound));
        const auto voucher = (*reader)(row.referenceNo.value_or(QString()));
        if (!voucher.ok()) return notFound(voucher.failureText());
        // The read succeeded but found no voucher, unlike the failure above, which brings its own
        // text.
        if (!voucher.value()) return notFound(uikit::tr2(kNotFound));
        const auto permission = repositories_.menus.readMenuPermission(viewer_, menuKeyOf(key));
        ProductDetailsState next = state();
        next.selectedTransaction = row;
        next.openedVoucher = *voucher.value();
        // An unreadable permission does not stop the opening; the voucher then carries a
        // default-constructed permission.
        next.voucherPermission = permission.ok() ? permission.value() : core::MenuPermission{};
        emitState(next);
    }
    // The state is fetched again because the branch above may have emitted a new one; reusing the
    // earlier copy would drop the voucher just stored.
    ProductDetailsState done = state();
    done.navigate = true;
    emitState(done);
}

}  // namespace products
