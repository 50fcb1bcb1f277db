/*
 * Keeps the sale list's state in step with the database and runs the actions of a row. A watch
 * reports the count and total of the selected sales, each answer goes into the state, and the
 * screen then fetches the rows in pages through the same query. Another search or filter replaces
 * the query and the watch together. The row actions read at once: they emit loading first, then
 * end in a failure or in the state their success calls for. A delete does not touch the list
 * itself; the watch brings the change.
 */
#include "sales/state/sale_list_cubit.h"

#include "core/foundation/logger.h"
#include "sales/state/sale_list_texts.h"
#include "vouchers/data/voucher_money_builders.h"
#include "vouchers/lists/state/voucher_list_state.h"
#include "vouchers/state/voucher_list_choice.h"
#include "vouchers/state/voucher_status.h"

#include <utility>

namespace sales {

namespace {
const core::Logger& logger() { return core::Logger::get(QStringLiteral("SaleListCubit")); }
}  // namespace

SaleListPayment saleListPaymentOf(uikit::OptionKey filter) { return vouchers::listPaymentOf<SaleListPayment>(filter); }

// The state starts from its defaults, so the first watch covers all payment states with an empty
// search. The id is moved into businessId_, which is why the body uses the member and not the
// emptied parameter. The business repository is needed only for this one subscription and is not
// kept.
SaleListCubit::SaleListCubit(SaleRepository& sales, accounts::BusinessRepository& businesses,
                             books::TransactionRepository& transactions,
                             stock::ReuseProductRecordRepository& reuseRecords, QString businessId, QObject* parent)
    : Cubit(SaleListState{}, parent),
      sales_(sales),
      transactions_(transactions),
      reuseRecords_(reuseRecords),
      businessId_(std::move(businessId)) {
    stopwatch_.start();
    logger().info(QStringLiteral("streamSalesList subscribe requested"));
    watchList(state().filter, state().searchText);
    businessWatch_ = businesses.watchCurrentBusiness(businessId_, [this](const accounts::Business& business) {
        // Replaces the business alone, so a change to it leaves the summary, search and filter as
        // they are.
        emitState(vouchers::withMember(state(), &SaleListState::business, business));
    });
}

SaleListCubit::~SaleListCubit() = default;

// Both callbacks capture `this`, so dropping the subscriptions is what stops them from reaching
// the cubit. query_ is kept, and pages can still be read afterwards.
void SaleListCubit::close() {
    listWatch_ = {};
    businessWatch_ = {};
}

void SaleListCubit::watchList(uikit::OptionKey filter, const QString& searchText) {
    // The old watch goes first, so that a late answer for the previous search cannot be taken for
    // one of the new list.
    listWatch_ = {};
    // Set before the watch starts because the watch takes its spec from it. Sharing one spec is
    // what keeps the reported count and the paged rows on the same filter. Whoever still holds the
    // previous query keeps it alive through the shared pointer.
    query_ = std::make_shared<const database::engine::PagedQuery>(
        sales_.client(), SaleRepository::saleListQuery(businessId_, saleListPaymentOf(filter), searchText));
    listWatch_ = sales_.watchSaleList(
        query_->spec(), [this](const SaleListSummary& summary) { onSummary(summary); },
        [this](const QString& error) {
            logger().severe(QStringLiteral("streamSalesList failed"), error);
            fail(error);
        });
}

// Valid from construction on, as the constructor sets query_. With offset 50 and limit 25 it asks
// for rows 50 to 74. The row's columns are read by saleListItemOf, so a change to the columns of
// saleListQuery has to be matched there.
std::vector<SaleListItem> SaleListCubit::readRows(int offset, int limit) const {
    std::vector<SaleListItem> items;
    for (const QVariantList& row : query_->rows(offset, limit).rows) items.push_back(saleListItemOf(row));
    return items;
}

void SaleListCubit::onSummary(const SaleListSummary& summary) {
    // The time runs from construction for the first answer and from the previous answer for later
    // ones, so after a quiet spell it shows the gap between answers and not the cost of a query.
    logger().info(QStringLiteral("streamSalesList emitted %1 rows after %2ms")
                      .arg(summary.count)
                      .arg(stopwatch_.elapsed()));
    stopwatch_.restart();
    // The first answer of another search or filter: the screen reads the new list from its start.
    emitState(vouchers::withListAnswer(state(), SaleListStatus::initial, summary, newList_));
}

void SaleListCubit::applySaleListFilter(uikit::OptionKey filter, const QString& searchText) {
    SaleListState next = state();
    const bool another = vouchers::applyListChoice(next, filter, searchText);
    // Applying the same choice again ends here, and the running watch stays untouched.
    if (!another) return;
    // The count and total of the new list are read on a worker; the screen hears of the new list
    // with its first answer (a new generation), so that the rows it reads and the total it shows agree.
    newList_ = true;
    watchList(filter, searchText);
    emitState(std::move(next));
}

void SaleListCubit::startLoading() { emitState(vouchers::withStatus(state(), SaleListStatus::loading)); }

void SaleListCubit::fail(const QString& message) {
    emitState(vouchers::withStatus(state(), SaleListStatus::failure, message));
}

// Everything the delete needs is read first, and each failed read returns before deleteSale, so
// nothing has been removed when one of them fails. Each early return goes through fail(), which
// also replaces the loading status.
void SaleListCubit::deleteSaleEntry(const SaleListItem& row) {
    // A copy: the row may be one of the state's, which the next emission replaces.
    const SaleListItem item = row;
    startLoading();
    const auto transactions = vouchers::readVoucherLedgerIds(transactions_, item.id);
    if (!transactions.ok()) return fail(transactions.failureText());
    const vouchers::VoucherLedgerIds& ledger = transactions.value();
    const auto sale = sales_.readSaleById(businessId_, item.id);
    if (!sale.ok()) return fail(sale.failureText());
    // A read can succeed and still find no sale, for instance when the row was deleted elsewhere
    // while it was on screen.
    if (!sale.value()) return fail(uikit::tr2(texts::saleEntryNotFound));
    const auto record = reuseRecords_.readLatestReuseRecord(item.id);
    if (!record.ok()) return fail(record.failureText());
    const auto deleted = sales_.deleteSale(*sale.value(), record.value(), ledger.detailIds, ledger.transactionIds);
    if (!deleted.ok()) return fail(deleted.failureText());
    // Taken from the state after the delete, not before, so that nothing emitted in between is
    // overwritten by an old copy.
    SaleListState next = state();
    next.status = SaleListStatus::success;
    // The name from the sale just read wins over the one in the list row. The success text starts
    // with its own blank, so the two are joined without a separator.
    const QString name = sale.value()->customer ? sale.value()->customer->partyName : item.customerName;
    next.message = name + uikit::tr2(texts::deleteSuccessfully);
    emitState(std::move(next));
}

void SaleListCubit::readSaleEntry(const QString& id, const SaleCallback& onSale) {
    // Copied for the same reason as the row in deleteSaleEntry: the id may belong to a row of the
    // state that startLoading() replaces.
    const QString saleId = id;
    startLoading();
    const auto sale = sales_.readSaleById(businessId_, saleId);
    if (!sale.ok()) return fail(sale.failureText());
    if (!sale.value()) return fail(uikit::tr2(texts::saleEntryNotFound));
    // Loading is ended before the sale is handed on, so whatever the callback emits or opens comes
    // after it and is not overwritten.
    emitState(vouchers::withMember(state(), &SaleListState::status, SaleListStatus::initial));
    if (onSale) onSale(*sale.value());
}

void SaleListCubit::prepareSaleForPrint(const QString& saleId, const SaleCallback& onSale) {
    // The sale arrives as const, so the missing name is filled in on a copy. Failures are handled
    // in readSaleEntry, and the lambda does not run then.
    readSaleEntry(saleId, [onSale](const Sale& sale) {
        Sale prepared = sale;
        if (!prepared.soldByName) prepared.soldByName = QString();
        if (onSale) onSale(prepared);
    });
}

}  // namespace sales
