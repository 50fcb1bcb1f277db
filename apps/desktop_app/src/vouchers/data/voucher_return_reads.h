#pragma once
// The reads the sale and purchase return repositories share: a return list's query, one return
// read by its id, and the return of a joined row's header with its lines added once.
#include "database/engine/database_client.h"
#include "vouchers/data/voucher_joined_reads.h"
#include "vouchers/data/voucher_list_reads.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace vouchers {

// The returns of one business kept in `table` that `select` gives, narrowed to the period, the
// due or cash kind, the party (in `partyColumn`) and the pay mode, in `order` (" ORDER BY …").
// Query is the kind's {sql, params}.
template <typename Query>
Query returnListQuery(const QString& select, const QString& table, const QString& partyColumn,
                      const QString& businessId, bool due, bool cash, VoucherListFilter filter,
                      const QString& order) {
    const QString quoted = QStringLiteral("\"%1\".").arg(table);
    QStringList where{quoted + QStringLiteral("\"business_id\" = ?")};
    QVariantList params{businessId};
    filter.kindCondition = returnKindCondition(table, due, cash);
    addVoucherListConditions(where, params, quoted + QStringLiteral("\"return_date\""), quoted + partyColumn, filter);
    return {select + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")) + order, params};
}

// The return of this id in this business (kept in `table`) that `select`'s rows, in `order`
// ("ORDER BY …"), fold into; none when there is none.
template <typename Fold>
auto readReturnById(database::engine::DatabaseClient& client, const QString& select, const QString& table,
                    const QString& id, const QString& businessId, const QString& order, Fold fold) {
    return readFirstFolded(client,
                           select + QStringLiteral(" WHERE \"%1\".\"id\" = ? AND \"%1\".\"business_id\" = ? ").arg(table) +
                               order,
                           {id, businessId}, std::move(fold));
}

// The return of this header row, made by fromRow(header) on first sight with an empty list of
// lines.
template <typename Return, typename Header, typename FromRow>
Return& foldedReturnOf(VoucherFolding<Return>& folding, const Header& header, FromRow fromRow) {
    return folding.voucherOf(header.id(), [&] {
        Return made = fromRow(header);
        made.lines.emplace();
        return made;
    });
}

// Whether the lines hold one whose idOf(line) is this id.
template <typename Line, typename IdOf>
bool holdsLine(const std::vector<Line>& lines, const QString& id, IdOf idOf) {
    return std::any_of(lines.begin(), lines.end(), [&](const Line& l) { return idOf(l) == id; });
}

}  // namespace vouchers
