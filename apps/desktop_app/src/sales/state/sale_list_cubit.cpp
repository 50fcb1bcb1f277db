#include "sales/state/sale_list_cubit.h"

#include "core/foundation/logger.h"
#include "sales/state/sale_list_texts.h"

#include <utility>

namespace sales {

namespace {
const core::Logger& logger() { return core::Logger::get(QStringLiteral("SaleListCubit")); }
}  // namespace

double SaleListState::shownTotal() const {
    double sum = 0;
    for (const SaleListItem& item : shownRows()) sum += item.totalInvoiceAmount;
    return sum;
}

bool saleListItemMatches(const SaleListItem& item, const QString& query, uikit::OptionKey filter) {
    const bool text = query.isEmpty() || item.customerName.toLower().contains(query) ||
                      item.customerPhone.toLower().contains(query) || item.invoiceNo.toLower().contains(query);
    if (!text) return false;
    switch (filter) {
        case uikit::OptionKey::due:
            return item.dueCollection > 0;
        case uikit::OptionKey::paid:
            return item.dueCollection == 0;
        default:
            return true;
    }
}

SaleListCubit::SaleListCubit(SaleRepository& sales, accounts::BusinessRepository& businesses,
                             cash::TransactionRepository& transactions,
                             stock::ReuseProductRecordRepository& reuseRecords, QString businessId, QObject* parent)
    : Cubit(SaleListState{}, parent),
      sales_(sales),
      transactions_(transactions),
      reuseRecords_(reuseRecords),
      businessId_(std::move(businessId)) {
    stopwatch_.start();
    logger().info(QStringLiteral("streamSalesList subscribe requested"));
    listWatch_ = sales_.watchSaleList(
        businessId_, [this](const std::vector<SaleListItem>& rows) { onRows(rows); },
        [this](const QString& error) {
            logger().severe(QStringLiteral("streamSalesList failed"), error);
            fail(error);
        });
    businessWatch_ = businesses.watchCurrentBusiness(businessId_, [this](const accounts::Business& business) {
        SaleListState next = state();
        next.business = business;
        emitState(std::move(next));
    });
}

SaleListCubit::~SaleListCubit() = default;

void SaleListCubit::close() {
    listWatch_ = {};
    businessWatch_ = {};
}

void SaleListCubit::onRows(const std::vector<SaleListItem>& rows) {
    logger().info(QStringLiteral("streamSalesList emitted %1 rows after %2ms")
                      .arg(rows.size())
                      .arg(stopwatch_.elapsed()));
    stopwatch_.restart();
    SaleListState next = state();
    next.status = SaleListStatus::initial;
    next.rows = rows;
    emitState(std::move(next));
    if (state().searchActive || state().filterActive) applySaleListFilter(state().filter, state().searchText);
}

void SaleListCubit::applySaleListFilter(uikit::OptionKey filter, const QString& searchText) {
    SaleListState next = state();
    next.searchActive = !searchText.isEmpty();
    next.filterActive = filter != uikit::OptionKey::all;
    next.filter = filter;
    next.searchText = searchText;
    next.filteredRows.clear();
    if (next.searchActive || next.filterActive) {
        const QString query = searchText.toLower();
        for (const SaleListItem& item : next.rows)
            if (saleListItemMatches(item, query, filter)) next.filteredRows.push_back(item);
    }
    emitState(std::move(next));
}

void SaleListCubit::startLoading() {
    SaleListState next = state();
    next.status = SaleListStatus::loading;
    next.message.clear();
    emitState(std::move(next));
}

void SaleListCubit::fail(const QString& message) {
    SaleListState next = state();
    next.status = SaleListStatus::failure;
    next.message = message;
    emitState(std::move(next));
}

void SaleListCubit::deleteSaleEntry(const SaleListItem& row) {
    // A copy: the row may be one of the state's, which the next emission replaces.
    const SaleListItem item = row;
    startLoading();
    const auto transactions = transactions_.readTransactionsByReference(item.id);
    if (!transactions.ok()) return fail(transactions.failureText());
    QStringList transactionIds;
    QStringList detailIds;
    for (const cash::VoucherTransaction& transaction : transactions.value()) {
        transactionIds << transaction.id;
        for (const cash::TransactionDetailLine& line : transaction.details) detailIds << line.id;
    }
    const auto sale = sales_.readSaleById(businessId_, item.id);
    if (!sale.ok()) return fail(sale.failureText());
    if (!sale.value()) return fail(uikit::tr2(texts::saleEntryNotFound));
    const auto record = reuseRecords_.readLatestReuseRecord(item.id);
    if (!record.ok()) return fail(record.failureText());
    const auto deleted = sales_.deleteSale(*sale.value(), record.value(), detailIds, transactionIds);
    if (!deleted.ok()) return fail(deleted.failureText());
    SaleListState next = state();
    next.status = SaleListStatus::success;
    const QString name = sale.value()->customer ? sale.value()->customer->partyName : item.customerName;
    next.message = name + uikit::tr2(texts::deleteSuccessfully);
    emitState(std::move(next));
}

void SaleListCubit::readSaleEntry(const QString& id, const SaleCallback& onSale) {
    const QString saleId = id;
    startLoading();
    const auto sale = sales_.readSaleById(businessId_, saleId);
    if (!sale.ok()) return fail(sale.failureText());
    if (!sale.value()) return fail(uikit::tr2(texts::saleEntryNotFound));
    SaleListState next = state();
    next.status = SaleListStatus::initial;
    emitState(std::move(next));
    if (onSale) onSale(*sale.value());
}

void SaleListCubit::prepareSaleForPrint(const QString& saleId, const SaleCallback& onSale) {
    readSaleEntry(saleId, [onSale](const Sale& sale) {
        Sale prepared = sale;
        if (!prepared.soldByName) prepared.soldByName = QString();
        if (onSale) onSale(prepared);
    });
}

}  // namespace sales
