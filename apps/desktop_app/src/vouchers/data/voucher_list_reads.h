#pragma once
// The voucher lists' shared reads: a list's count and total watched from its count query, and the
// filter of a list of whole vouchers (period, due or cash, party, pay mode) as SQL conditions.
#include "database/engine/database_client.h"
#include "database/engine/paged_query.h"
#include "database/engine/repository_result.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>
#include <utility>

namespace vouchers {

// The count and the total of a list's count query (its first row: COUNT(*), TOTAL(amount)); a
// missing total reads 0, no row gives an empty summary. Summary has `count` and `total`.
template <typename Summary>
Summary voucherListSummaryOf(const database::engine::QueryResult& result) {
    Summary summary;
    if (!result.rows.empty()) {
        summary.count = result.rows.front().value(0).toInt();
        const QVariant total = result.rows.front().value(1);
        summary.total = total.isNull() ? 0.0 : total.toDouble();
    }
    return summary;
}

// Watches a list's count and total over these tables.
template <typename Summary>
database::engine::WatchSubscription watchVoucherListSummary(
    database::engine::DatabaseClient& client, const database::engine::PagedQuerySpec& query,
    const QSet<QString>& tables, std::function<void(const Summary&)> onData,
    const database::engine::DatabaseClient::ErrorCallback& onError) {
    return database::startWatch(
        [&] {
            return client.watchMapped<Summary>(query.countSql, query.params, tables, &voucherListSummaryOf<Summary>,
                                               std::move(onData), onError);
        },
        onError);
}

// What a list of whole vouchers is narrowed to; each only when given.
struct VoucherListFilter {
    // Milliseconds, both ends included.
    std::optional<qint64> from;
    std::optional<qint64> to;
    // The kind's due or cash condition; empty for every voucher.
    QString kindCondition;
    std::optional<QString> partyId;
    // The pay mode's content key.
    std::optional<QString> payModeKey;
};

// The filter's conditions, in that order, added to `where` with their bound values added to
// `params`: the date column within the period, the kind's condition, the party column, the pay
// mode's key (the pay mode table joined as "mst_tbl_payment_mode").
void addVoucherListConditions(QStringList& where, QVariantList& params, const QString& dateColumn,
                              const QString& partyColumn, const VoucherListFilter& filter);

// The due or cash condition of a list of returns kept in `table`: due while less than the total
// is paid, cash once anything is paid; empty (every return) for neither. A null total_paid matches
// neither.
QString returnKindCondition(const QString& table, bool due, bool cash);

// A paged list's search, when there is a text: " AND (…)" added to `where` (the party's name or
// phone, or the voucher's number, contains the text, lower-cased as QString does, in every
// script, the text taken literally) and the text to `params`, bound as ?2.
void addVoucherListSearch(QString& where, QVariantList& params, const QString& search, const QString& nameColumn,
                          const QString& phoneColumn, const QString& numberColumn);

}  // namespace vouchers
