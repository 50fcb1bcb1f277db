/*
 * Shows the products filed under one brand or category, searches them and deletes one. A single
 * watch feeds the state: subscribe replaces it whenever the search text changes, and its
 * deliveries go to either the full list or the search results. A delete removes the picture first
 * and the product after it, with the loading status barring a second delete meanwhile.
 */
#include "catalogue/state/catalogue_details_cubits.h"

#include "catalogue/state/named_catalogue_cubits.h"
#include "uikit/state_outcome.h"

#include <QPointer>

namespace catalogue {

CatalogueDetailsCubit::CatalogueDetailsCubit(Kind kind, database::engine::DatabaseClient& database,
                                             ProductDeletion deletion, QString entryId, QObject* parent)
    : core::Cubit<CatalogueDetailsState>(CatalogueDetailsState{}, parent),
      kind_(kind),
      database_(database),
      deletion_(deletion),
      entryId_(std::move(entryId)) {
    subscribe(std::nullopt);
}

// The watch's callbacks hold a bare this, so the watch must end before the object does.
CatalogueDetailsCubit::~CatalogueDetailsCubit() { watch_.cancel(); }

void CatalogueDetailsCubit::subscribe(const std::optional<QString>& text) {
    watch_.cancel();
    auto onData = [this, searching = text.has_value()](const QList<FiledProduct>& items) {
        CatalogueDetailsState s = state();
        if (searching)
            s.searchResults = items;
        else
            s.products = items;
        // A delivery during a delete must keep loading, or the guard in deleteBrandProduct would
        // let a second delete start. Other statuses fall back to initial.
        if (s.status != CatalogueStatus::loading) s.status = CatalogueStatus::initial;
        emitState(s);
    };
    auto onError = [this](const QString& error) {
        emitState(uikit::withStatus(state(), CatalogueStatus::failure, error));
    };
    watch_ = kind_ == Kind::brand ? watchBrandProducts(database_, entryId_, text, onData, onError)
                                  : watchCategoryProducts(database_, entryId_, text, onData, onError);
}

// Text is not trimmed, so a single space counts as a search. Empty text clears the results and
// watches the full list again.
void CatalogueDetailsCubit::search(const QString& text) {
    CatalogueDetailsState s = state();
    s.isSearching = !text.isEmpty();
    if (!s.isSearching) s.searchResults.clear();
    emitState(s);
    subscribe(s.isSearching ? std::optional<QString>(text) : std::nullopt);
}

void CatalogueDetailsCubit::deleteBrandProduct(const FiledProduct& product) {
    if (state().status == CatalogueStatus::loading) return;
    emitState(uikit::withStatus(state(), CatalogueStatus::loading));
    if (product.image.isEmpty() || !deletion_.files) return finishDelete(product);
    // A product that must stay keeps its picture: the delete's own refusal answers first.
    const auto used = deletion_.products.mustStay(product.id);
    // A failed check also skips the picture, leaving finishDelete to report the outcome.
    if (!used.ok() || used.value()) return finishDelete(product);
    // The file delete answers later, when this object may already be gone.
    QPointer<CatalogueDetailsCubit> self(this);
    deletion_.files->deleteAttachmentFile(product.image)
        .then(this, [self, product](const std::optional<QString>& failure) {
            if (!self) return;
            // The product stays when its picture could not be deleted.
            if (failure) {
                self->emitState(uikit::withStatus(self->state(), CatalogueStatus::failure, *failure));
                return;
            }
            self->finishDelete(product);
        });
}

void CatalogueDetailsCubit::finishDelete(const FiledProduct& product) {
    const std::optional<QString> failure = deletion_.products.deleteWithVouchers(product.id);
    emitState(uikit::settledState(state(), failure, CatalogueStatus::success, CatalogueStatus::failure,
                                  product.name + uikit::tr2(kDeleteSuccessfullyText)));
}

}  // namespace catalogue
