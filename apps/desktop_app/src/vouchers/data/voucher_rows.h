#pragma once
// What the row conversions of a voucher's save share: the stamp of a row, the check of its
// required texts, the lines an edit keeps, and the serial rows written once.
#include "database/schema/integrity.h"
#include "database/schema/model_fields.h"
#include "database/schema/row_integrity.h"
#include "uikit/shared_routines.h"

#include <QSet>
#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

// The row of a voucher charge c: its stamp, amount and master charge, its voucher in the column
// `owner` (ownerId, else the charge's own) and any further fields given, refused as
// vouchers::requireVoucherChargeFields refuses.
#define VOUCHER_CHARGE_ROW(Row, c, owner, ownerId, ...)                                                                \
    ::vouchers::checkedChargeRow(Row({ROW_STAMP(c), ROW_COPIED(c, amount, additionalChargeId),         \
                                      .owner = (ownerId).value_or((c).owner) __VA_OPT__(, ) __VA_ARGS__}),             \
                                 c, #owner, &Row::owner)

namespace vouchers {

using database::RequiredTexts;
using database::requireRowTexts;
using database::requireStampThenTexts;

// The change set of one child table of a voucher, compared by id (uikit::diffListsByKey).
template <typename Item>
using ListChanges = uikit::KeyDiff<Item>;

// Refuses a voucher charge's row (database::InvalidDataException, "Field is empty") for the first
// empty one of the charge's id, its master charge, its voucher (named ownerName), its business
// and its creator.
template <typename Row, typename Charge>
void requireVoucherChargeFields(const Row& row, const Charge& charge, const char* ownerName,
                                const QString& ownerId) {
    requireRowTexts(row, charge, {{"additionalChargeId", &charge.additionalChargeId}, {ownerName, &ownerId}});
}

// The charge's row once requireVoucherChargeFields passed it; owner reads the row's voucher id.
template <typename Row, typename Charge>
Row checkedChargeRow(Row row, const Charge& charge, const char* ownerName, const QString& (Row::*owner)() const) {
    requireVoucherChargeFields(row, charge, ownerName, (row.*owner)());
    return row;
}

// The lines an edit keeps in the voucher: the inserted ones, then the kept ones.
template <typename Item>
std::vector<Item> insertedThenKept(const uikit::KeyDiff<Item>& changes) {
    std::vector<Item> items = changes.insertedItems;
    items.insert(items.end(), changes.keptItems.begin(), changes.keptItems.end());
    return items;
}

// One row per serial of the lines, lines and serials in order, each serial once by its id: the
// reads give a product's serials to every line of that product (the rows name no line), so the
// same serial may come with two lines, and a second insert would fail.
// serialsOf(line) points to the line's optional serial list (nullptr: a line without serials);
// toRow(serial) makes its row.
template <typename Row, typename Line, typename SerialsOf, typename ToRow>
std::vector<Row> serialRowsOnce(const std::vector<Line>& lines, SerialsOf serialsOf, ToRow toRow) {
    std::vector<Row> rows;
    QSet<QString> written;
    for (const Line& line : lines) {
        const auto* serials = serialsOf(line);
        if (!serials || !*serials) continue;
        for (const auto& serial : **serials) {
            if (written.contains(serial.id)) continue;
            written.insert(serial.id);
            rows.push_back(toRow(serial));
        }
    }
    return rows;
}

}  // namespace vouchers
