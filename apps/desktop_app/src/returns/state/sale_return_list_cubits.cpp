/*
 * Keeps the sale return list live under a search and a payment filter, reads or deletes single
 * returns, and feeds a second list narrowed by kind, customer, pay mode and period. The first list
 * holds one query and one watch at a time: the watch delivers count and sum, while the rows are
 * fetched page by page through the query. Both are built from the state, so a new choice must be
 * emitted before they are rebuilt. Reads and deletions report their outcome as a status and
 * message in that same state.
 */
#include "returns/state/sale_return_list_cubits.h"

#include "returns/data/sale_return_texts.h"
#include "returns/state/sale_return_list_texts.h"
#include "uikit/number_format.h"
#include "vouchers/data/voucher_money_builders.h"
#include "vouchers/lists/state/voucher_list_state.h"
#include "vouchers/state/voucher_list_choice.h"
#include "vouchers/state/voucher_status.h"

#include <QHash>
#include <QTime>


namespace returns {

// The result is not clamped: a total of 500 with 600 paid gives −100.
double saleReturnRemainder(const SaleReturn& r) { return r.totalAmount - r.totalPaid.value_or(0); }

SaleReturnListPayment saleReturnListPaymentOf(uikit::OptionKey filter) { return vouchers::listPaymentOf<SaleReturnListPayment>(filter); }

QString saleReturnItemsText(const SaleReturn& r) {
    QStringList parts;
    // value_or returns a vector by value and the loop keeps that copy alive to its end. Absent
    // lines give no parts and so an empty text.
    for (const ReturnLine& line : r.lines.value_or(std::vector<ReturnLine>{})) {
        const SaleReturnLineBase& b = baseOf(line);
        // A line without a product has no name to show; skipping it here also keeps an empty entry
        // out of the joined text.
        if (!b.product) continue;
        // With the unit "pc" a line reads like "(2 pc) Rice"; without a unit the blank stays, as
        // in "(2 ) Rice".
        parts << QStringLiteral("(") + uikit::formatNumberOnScreen(b.quantity) + QStringLiteral(" ") +
                     (b.unit ? b.unit->shortName : QString()) + QStringLiteral(") ") + b.product->name;
    }
    const QString text = parts.join(QStringLiteral(", "));
    // A text of exactly 30 characters stays whole; one of 31 becomes its first 30 plus the dots,
    // 33 in all.
    return text.size() > 30 ? text.left(30) + QStringLiteral("...") : text;
}

// ---- The list ----

SaleReturnListCubit::SaleReturnListCubit(SaleReturnRepository& returns, books::TransactionRepository& transactions,
                                         QString businessId, QObject* parent)
    : core::Cubit<SaleReturnListState>(SaleReturnListState{}, parent),
      returns_(returns),
      transactions_(transactions),
      businessId_(std::move(businessId)) {
    // Starts on the default state, that is without a search and with the filter on all; the status
    // stays loading until the watch answers.
    watchList();
}

// The watch's callbacks hold this, so it is let go while the cubit is still whole.
SaleReturnListCubit::~SaleReturnListCubit() { listWatch_ = {}; }

void SaleReturnListCubit::watchList() {
    // The old watch goes before query_ changes, so that an answer to the former search is not
    // taken for one to the new.
    listWatch_ = {};
    // Shared and const: whoever took the former query from query() can go on reading it after this
    // replacement.
    query_ = std::make_shared<const database::engine::PagedQuery>(
        returns_.client(), SaleReturnRepository::saleReturnListQuery(
                               businessId_, saleReturnListPaymentOf(state().statusFilter), state().searchText));
    // The watch runs on the spec of query_, so the count and sum describe the same selection that
    // readRows() pages through. An error ends in the failure status with its text.
    listWatch_ = returns_.watchSaleReturnList(
        query_->spec(), [this](const SaleReturnListSummary& summary) { onSummary(summary); },
        [this](const QString& error) { finish(SaleReturnListStatus::failure, error); });
}

// Applies the conversion that pageRows() hands to the workers, here directly in the caller's
// thread.
std::vector<SaleReturnListItem> SaleReturnListCubit::readRows(int offset, int limit) const {
    return pageRows()(query_->rows(offset, limit));
}

std::function<std::vector<SaleReturnListItem>(const database::engine::QueryResult&)> SaleReturnListCubit::pageRows()
    const {
    // The function takes the repository's address and a copy of the business id instead of this,
    // so it can run on a worker while the cubit changes. The repository must outlive every copy of
    // the function.
    const SaleReturnRepository* returns = &returns_;
    return [returns, businessId = businessId_](const database::engine::QueryResult& page) {
        std::vector<SaleReturnListItem> items;
        QStringList ids;
        for (const QVariantList& row : page.rows) {
            // The items text stays empty in this first pass, which collects the ids and keeps the
            // order of the page.
            items.push_back({saleReturnListRowOf(row), QString()});
            ids << items.back().row.id;
        }
        // The items of the page's returns, from their lines.
        QHash<QString, QString> itemsOf;
        // One read serves the whole page instead of one per row. Its order does not matter, as the
        // texts are looked up by id.
        for (const SaleReturn& r : returns->readSaleReturnsByIds(businessId, ids))
            itemsOf.insert(r.id, saleReturnItemsText(r));
        // A return that the second read did not bring back gets an empty text; its row is still
        // shown.
        for (SaleReturnListItem& item : items) item.items = itemsOf.value(item.row.id);
        return items;
    };
}

void SaleReturnListCubit::onSummary(const SaleReturnListSummary& summary) {
    // The first answer of another search or filter: the screen reads the new list from its start.
    emitState(vouchers::withListAnswer(state(), SaleReturnListStatus::success, summary, newList_));
}

// Works on a copy of the state. The member pointers tell the shared helper which fields hold the
// choice, and its result tells whether the list itself has to change.
void SaleReturnListCubit::filterSaleReturns(uikit::OptionKey filter, const QString& text) {
    SaleReturnListState s = state();
    const bool another =
        vouchers::applyListChoice(s,
                                  {&SaleReturnListState::isSearching, &SaleReturnListState::isFiltered,
                                   &SaleReturnListState::statusFilter, &SaleReturnListState::searchText},
                                  filter, text);
    // Must come before watchList(), which takes filter and search text from state(). It also comes
    // before the early return, so changed flags are published even when the list stays the same.
    emitState(std::move(s));
    // An unchanged choice keeps the running watch and query.
    if (!another) return;
    // The count of the new list is read on a worker; the screen hears of it with its first answer.
    newList_ = true;
    watchList();
}

// Common end of reads, deletions and a failed watch: only a status and a message are handed over
// for the new state.
void SaleReturnListCubit::finish(SaleReturnListStatus status, const QString& message) {
    emitState(vouchers::withStatus(state(), status, message));
}

// Tells two failures apart: a read that went wrong reports its own text, while one that worked but
// found nothing reports a fixed text. Success leaves the state untouched and only calls onReturn,
// if there is one.
void SaleReturnListCubit::readSaleReturn(const QString& id, const ReturnCallback& onReturn) {
    const auto read = returns_.readSaleReturnById(businessId_, id);
    if (!read.ok()) return finish(SaleReturnListStatus::failure, read.failureText());
    if (!read.value()) return finish(SaleReturnListStatus::failure, uikit::tr2(texts::readSaleReturnFailed));
    if (onReturn) onReturn(*read.value());
}

void SaleReturnListCubit::removeSaleReturn(const SaleReturn& chosen) {
    // The copy is needed because finish() notifies subscribers, and they may replace the object
    // that the reference points to.
    const SaleReturn saleReturn = chosen;
    // The empty message clears the last outcome, so a second deletion ending in the same text is
    // still a change of state.
    finish(SaleReturnListStatus::loading, QString());
    // Without its money rows the return cannot go whole: nothing is deleted.
    const auto money = vouchers::readVoucherLedgerIds(transactions_, saleReturn.id);
    if (!money.ok()) return finish(SaleReturnListStatus::failure, money.failureText());
    const vouchers::VoucherLedgerIds& ledger = money.value();
    // The return and the ids of its money rows go to the repository in one call, so nothing is
    // deleted here step by step.
    const auto deleted = returns_.deleteSaleReturn(saleReturn, ledger.detailIds, ledger.transactionIds);
    if (!deleted.ok()) return finish(SaleReturnListStatus::failure, deleted.failureText());
    // For a customer "Karim" the message is "Karim Delete Successfully"; without a customer only
    // the suffix remains.
    finish(SaleReturnListStatus::success,
           (saleReturn.customer ? saleReturn.customer->partyName : QString()) + uikit::tr2(texts::deletedSuffix));
}

// ---- The totals ----

double totalSaleReturnAmount(SaleReturnType type, const std::vector<SaleReturn>& saleReturns) {
    // Both the full amount and the remainder are handed over, because the type decides what is
    // summed.
    return vouchers::totalVoucherAmount(type, saleReturns, &SaleReturn::totalAmount, saleReturnRemainder);
}

SaleReturnFilter totalSaleReturnFilter(SaleReturnType type, const TotalSaleReturnListState& state,
                                       const std::optional<QString>& customerId,
                                       const std::optional<QString>& payModeKey) {
    // The member pointers name the fields of SaleReturnFilter that the shared builder fills from
    // the customer and the period.
    return vouchers::totalVoucherFilter<SaleReturnFilter>(
        {&SaleReturnFilter::customerId, &SaleReturnFilter::startDate, &SaleReturnFilter::endDate}, type, customerId,
        payModeKey, state.dateRange, state.isDateFiltered);
}

// Type, customer and pay mode are fixed for the cubit's life in the captured function; period and
// date switch come from the state it is called with. The repository is captured by address and
// must outlive the cubit.
TotalSaleReturnListCubit::TotalSaleReturnListCubit(SaleReturnRepository& returns, QString businessId,
                                                   SaleReturnType type, uikit::DateRange range, bool isDateFiltered,
                                                   std::optional<QString> customerId,
                                                   std::optional<QString> payModeKey, QObject* parent)
    : TotalSaleReturnListBase(
          TotalSaleReturnListState{.dateRange = range, .isDateFiltered = isDateFiltered},
          {&TotalSaleReturnListState::dateRange, &TotalSaleReturnListState::isDateFiltered,
           &TotalSaleReturnListState::saleReturns},
          [repository = &returns, businessId = std::move(businessId), type, customerId = std::move(customerId),
           payModeKey = std::move(payModeKey)](const TotalSaleReturnListState& s,
                                               SaleReturnRepository::ReturnsCallback deliver) {
              // The filter is built anew on each call, so starting the watch again is enough to
              // apply another period.
              return repository->watchSaleReturns(businessId, totalSaleReturnFilter(type, s, customerId, payModeKey),
                                                  std::move(deliver));
          },
          type, uikit::endOfDay, parent) {
    // Loads the first period once the base holds the watch function.
    loadTotalSaleReturns(range);
}

// Stops deliveries before the base class and its state are torn down.
TotalSaleReturnListCubit::~TotalSaleReturnListCubit() { stopWatch(); }

// Replaces this one field in the state; the returns and the period stay as they are.
void TotalSaleReturnListCubit::setPermission(const core::MenuPermission& permission) {
    emitState(vouchers::withMember(state(), &TotalSaleReturnListState::permission, permission));
}

}  // namespace returns
