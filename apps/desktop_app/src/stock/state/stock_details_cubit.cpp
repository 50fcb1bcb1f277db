/*
 * Fills the state of one product's page from three watches and a single price read. Each answer
 * writes its own field through update, so the answers may come in any order, and only the batches
 * turn the status to success. Once closed, the object emits nothing more.
 */
#include "stock/state/stock_details_cubit.h"

namespace stock {

StockDetailsCubit::StockDetailsCubit(QString businessId, QString productId,
                                     products::ProductRepository& productRepository, StockRepository& stockRepository,
                                     QObject* parent)
    : core::Cubit<StockDetailsState>(StockDetailsState{}, parent),
      businessId_(std::move(businessId)),
      productId_(std::move(productId)),
      productRepository_(productRepository),
      stockRepository_(stockRepository) {
    productWatch_ = productRepository_.watchProductById(businessId_, productId_,
                                                        [this](const std::optional<products::Product>& product) {
                                                            update([&](StockDetailsState& s) { s.product = product; });
                                                        });
    // Read once and not watched: the price stays as it was when the page opened. A failed read
    // leaves lastUnitPrice empty and sets no message.
    const auto price = stockRepository_.readLastUnitPrice(businessId_, productId_);
    if (price.ok()) update([&](StockDetailsState& s) { s.lastUnitPrice = price.value(); });
    batchWatch_ = stockRepository_.watchBatchWiseStock(businessId_, productId_,
                                                       [this](const QList<products::BatchStock>& batches) {
                                                           update([&](StockDetailsState& s) {
                                                               s.batches = batches;
                                                               // Set for an empty list too, so a product without
                                                               // batches also leaves the loading status.
                                                               s.status = StockDetailsStatus::success;
                                                           });
                                                       });
    serialWatch_ = stockRepository_.watchAvailableSerials(
        businessId_, productId_, [this](const QList<products::ProductSerial>& serials) {
            update([&](StockDetailsState& s) { s.serials = serials; });
        });
}

// The callbacks capture this, so the watches end here even if the owner never called close.
StockDetailsCubit::~StockDetailsCubit() { close(); }

void StockDetailsCubit::update(const std::function<void(StockDetailsState&)>& change) {
    if (closed_) return;
    StockDetailsState s = state();
    change(s);
    s.message.clear();
    emitState(s);
}

void StockDetailsCubit::close() {
    // Set before the cancels, so that update drops an answer that still arrives while they run.
    closed_ = true;
    productWatch_.cancel();
    batchWatch_.cancel();
    serialWatch_.cancel();
}

}  // namespace stock
