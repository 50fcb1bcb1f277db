/*
 * Keeps the product list's state: its filters, row count and the progress of a delete. A change of
 * search, brand or category is put in place first, then loadProductList builds a new query and
 * watches its count; readRows takes its pages from that same query, so count and rows follow one
 * filter. A delete moves through up to three asynchronous steps: asking whether the product is in
 * use, deleting its picture, then deleting the product. The loading status spans these steps and
 * keeps a second delete from starting.
 */
#include "products/state/product_list_cubit.h"

#include "core/foundation/future_steps.h"
#include "products/data/product_deletion.h"
#include "uikit/l10n.h"
#include "uikit/paged_answer.h"
#include "uikit/state_outcome.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace products {

namespace {
// Both texts begin with a space because they are appended directly to the product's name.
constexpr uikit::Tx kDeleteSuccessfully{" Delete Successfully", " সফলভাবে মুছে ফেলা হয়েছে"};
}

// The sales permission goes out with the first state, before any watch is opened, and the list is
// loaded last, with no filter set yet.
ProductListCubit::ProductListCubit(ProductListRepositories repositories, QString businessId,
                                   core::MenuPermission permission, core::MenuPermission salesPermission,
                                   QObject* parent)
    : core::Cubit<ProductListState>(ProductListState{}, parent),
      repositories_(repositories),
      businessId_(std::move(businessId)),
      permission_(std::move(permission)) {
    ProductListState s = state();
    s.salesPermission = std::move(salesPermission);
    emitState(s);
    // The filters' choices are read once, when the list opens.
    categoriesWatch_ = repositories_.categories.watchProductCategories(
        businessId_, [this](const QList<catalogue::ProductCategory>& categories) {
            // `exchange` sets the flag and returns its old value, so only the first answer gets
            // past this line, even if it is an empty list. Later changes to the categories do not
            // reach the filter's choices.
            if (std::exchange(categoriesRead_, true)) return;
            ProductListState next = state();
            next.categories = categories;
            emitState(next);
        });
    brandsWatch_ =
        repositories_.brands.watchProductBrands(businessId_, [this](const QList<catalogue::ProductBrand>& brands) {
            if (std::exchange(brandsRead_, true)) return;
            ProductListState next = state();
            next.brands = brands;
            emitState(next);
        });
    loadProductList();
}

ProductListCubit::~ProductListCubit() {
    // The watches' callbacks hold a bare `this`, so they are cancelled before the members they use
    // go away.
    productsWatch_.cancel();
    categoriesWatch_.cancel();
    brandsWatch_.cancel();
}

void ProductListCubit::loadProductList() {
    productsWatch_.cancel();
    ProductPickerFilter filter;
    // An empty id means no category is selected, and the filter field is then left unset; the
    // brand follows the same rule. Both are read from the state, so a changed selection must be
    // emitted before this runs.
    if (!state().selectedCategory.id.isEmpty()) filter.categoryId = state().selectedCategory.id;
    if (!state().selectedBrand.id.isEmpty()) filter.brandId = state().selectedBrand.id;
    if (search_) filter.search = search_->toLower();
    // Replaces the query that readRows uses, so pages read from now on belong to the new filter
    // even before its count has arrived.
    query_ = std::make_shared<const database::engine::PagedQuery>(
        repositories_.products.client(), ProductRepository::productListQuery(businessId_, filter));
    // Each commit to the products, categories or brands answers the count again (on the
    // database's workers); the screen re-reads the rows it shows. The new watch replaces the
    // older one, whose answers are dropped.
    productsWatch_ = query_->watchCount([this](int count) { onCount(count); },
                                        [this](const QString& error) {
                                            emitState(uikit::withStatus(state(), ProductListStatus::failure, error));
                                        });
}

void ProductListCubit::onCount(int count) {
    ProductListState s = state();
    // The first answer ends the opening's loading; a delete under way keeps it.
    if (s.status != ProductListStatus::loading || !answered_) s.status = ProductListStatus::initial;
    answered_ = true;
    s.count = count;
    // After the first answer of another search or filter the screen reads the new list from its start.
    uikit::countPagedAnswer(s, newList_);
    emitState(s);
}

std::vector<ProductPickItem> ProductListCubit::readRows(int offset, int limit) const {
    // Needs `query_`, which the constructor sets through loadProductList and later loads only
    // replace. The rows are read directly in the caller's thread.
    return ProductRepository::pickItemsOfPage(query_->rows(offset, limit));
}

// The order matters: loadProductList reads the selection from the emitted state, and `newList_`
// has to be set before the new watch can answer, because onCount passes it on.
void ProductListCubit::changeFilter(const std::function<void(ProductListState&)>& change) {
    ProductListState s = state();
    change(s);
    emitState(s);
    newList_ = true;
    loadProductList();
}

void ProductListCubit::onProductSearchChanged(const QString& text) {
    // The text itself is kept outside the state, which only tells whether a search is active. It
    // has to be set before changeFilter, which loads the list with it.
    search_ = text.isEmpty() ? std::nullopt : std::optional(text);
    changeFilter([&](ProductListState& s) { s.searchActive = !text.isEmpty(); });
}

void ProductListCubit::selectBrand(const catalogue::ProductBrand& brand) {
    changeFilter([&](ProductListState& s) { s.selectedBrand = brand; });
}

// A default brand has an empty id, which loadProductList takes as no brand filter; clearCategory
// works the same way.
void ProductListCubit::clearBrand() { selectBrand(catalogue::ProductBrand{}); }

void ProductListCubit::selectCategory(const catalogue::ProductCategory& category) {
    changeFilter([&](ProductListState& s) { s.selectedCategory = category; });
}

void ProductListCubit::clearCategory() { selectCategory(catalogue::ProductCategory{}); }

// False means only that the user may not delete. True covers both a started delete and a call
// ignored while loading, so the outcome has to be read from the status and message that follow.
bool ProductListCubit::deleteProductFromList(const ProductPickItem& item) {
    if (!permission_.isDelete) return false;
    if (state().status == ProductListStatus::loading) return true;
    ProductListState s = state();
    s.status = ProductListStatus::loading;
    // The message and alert of an earlier attempt are cleared so that they are not shown again
    // along with the loading status.
    s.message.clear();
    s.alert = uikit::StatusAlert{};
    emitState(s);
    if (item.image.isEmpty() || !repositories_.files) {
        finishDelete(item);
        return true;
    }
    // A product that must stay keeps its picture: the delete's own refusal answers first. Both
    // reads run on the database's workers.
    const ProductRepository* products = &repositories_.products;
    core::whenFinished(this, QtConcurrent::run([products, id = item.id] { return products->productDeleteValidation(id); }),
                       [this, item](QFuture<database::RepositoryResult<bool>> done) {
                           const auto used = done.result();
                           // A failed check and a product in use both skip the picture and go
                           // straight to finishDelete, whose own answer supplies the message.
                           if (!used.ok() || used.value()) return finishDelete(item);
                           deletePicture(item);
                       });
    return true;
}

void ProductListCubit::deletePicture(const ProductPickItem& item) {
    QPointer<ProductListCubit> self(this);
    // The answer holds an error text on failure and nothing on success. A failure ends the delete
    // here, so the product stays in the list; only a deleted picture leads on to finishDelete.
    repositories_.files->deleteAttachmentFile(item.image).then(this, [self, item](const std::optional<QString>& failure) {
        if (!self) return;
        if (failure) {
            ProductListState next = self->state();
            next.status = ProductListStatus::failure;
            next.alert.type = uikit::StatusAlertType::error;
            next.alert.message = *failure;
            next.message = *failure;
            self->emitState(next);
            return;
        }
        self->finishDelete(item);
    });
}

void ProductListCubit::finishDelete(const ProductPickItem& item) {
    ProductRepository* products = &repositories_.products;
    books::TransactionRepository* transactions = &repositories_.transactions;
    core::whenFinished(
        this,
        QtConcurrent::run([products, transactions, id = item.id] {
            return deleteProductWithVouchers(*products, *transactions, id);
        }),
        [this, name = item.name](QFuture<std::optional<QString>> done) {
            const std::optional<QString> failure = done.result();
            // The state is read afresh, since the count may have changed while the worker ran; a
            // copy taken before the delete would put the old count back.
            ProductListState s = state();
            s.status = failure ? ProductListStatus::failure : ProductListStatus::success;
            // For a product named Soap the English message reads "Soap Delete Successfully"; a
            // failure shows its own text without the name.
            s.message = failure ? *failure : name + uikit::tr2(kDeleteSuccessfully);
            emitState(s);
        });
}

}  // namespace products
