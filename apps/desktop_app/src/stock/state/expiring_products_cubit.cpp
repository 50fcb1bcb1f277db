#include "stock/state/expiring_products_cubit.h"

#include "stock/data/product_name_search.h"

namespace stock {

namespace {

QDateTime kitNowLocal() {
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(uikit::kitNow().time_since_epoch()).count());
}

// Both ends of a period are inclusive: a batch expiring at its last millisecond is still in it.
qint64 limitAfter(const QDateTime& inclusiveEnd) { return inclusiveEnd.toMSecsSinceEpoch() + 1; }

}  // namespace

uikit::DateRange initialExpiryPeriod() {
    const QDateTime now = kitNowLocal();
    // daysInMonth gives the last day, so on 10 February 2024 the period runs from 10 February
    // 00:00 to 29 February 23:59:59.999.
    const QDate lastOfMonth(now.date().year(), now.date().month(), now.date().daysInMonth());
    return {QDateTime(now.date(), QTime(0, 0)), QDateTime(lastOfMonth, QTime(23, 59, 59, 999))};
}

ExpiringProductListCubit::ExpiringProductListCubit(QString businessId, QString redirectFrom,
                                                   StockRepository& repository, QObject* parent)
    : core::Cubit<ExpiringProductListState>(ExpiringProductListState{.period = initialExpiryPeriod()}, parent),
      businessId_(std::move(businessId)),
      redirectFrom_(std::move(redirectFrom)),
      repository_(repository) {
    // Starts the first watch; the ids and the repository it needs are already set by the
    // initializers above.
    setExpiryPeriod(state().period);
}

ExpiringProductListCubit::~ExpiringProductListCubit() { close(); }

void ExpiringProductListCubit::setExpiryPeriod(const uikit::DateRange& period) {
    if (closed_) return;
    ExpiringProductListState s = state();
    s.period = period;
    s.message.clear();
    emitState(s);
    // The old watch ends first, so a list for the previous period cannot replace one for the new
    // period.
    watch_.cancel();
    const bool expiring = expiringMode();
    const QDateTime today = kitNowLocal();
    // In expiring mode the limit is one millisecond past the period's end, so an end of 30 April
    // 23:59:59.999 gives 1 May 00:00. Otherwise it is taken from the end of today and the chosen
    // period does not move it.
    const qint64 limit = expiring ? limitAfter(period.to) : limitAfter(QDateTime(today.date(), QTime(23, 59, 59, 999)));
    watch_ = repository_.watchProductsWithExpiringBatches(businessId_, limit, expiring,
                                                          [this](const QList<products::Product>& products) {
                                                              if (closed_) return;
                                                              ExpiringProductListState next = state();
                                                              next.products = products;
                                                              next.status = ExpiringProductListStatus::initial;
                                                              next.message.clear();
                                                              emitState(next);
                                                          });
}

void ExpiringProductListCubit::onExpiringSearchChanged(const QString& text) {
    ExpiringProductListState s = state();
    s.searchActive = !text.isEmpty();
    s.searchResults.clear();
    if (s.searchActive)
        s.searchResults = filterItemsByKeys(
            s.products, [](const products::Product& product) { return QStringList{product.name}; }, text.toLower());
    s.message.clear();
    emitState(s);
}

void ExpiringProductListCubit::close() {
    // The flag is set before the cancel, so a callback that still arrives returns without
    // emitting.
    closed_ = true;
    watch_.cancel();
}

}  // namespace stock
