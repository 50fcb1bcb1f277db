#pragma once
// What the row conversions of a voucher's save share: the check of a charge's row, the lines an
// edit keeps, and the serial rows written once.
#include "database/schema/integrity.h"
#include "uikit/shared_routines.h"

#include <QSet>
#include <QString>

#include <vector>

namespace vouchers {

// The change set of one child table of a voucher, compared by id (uikit::diffListsByKey).
template <typename Item>
using ListChanges = uikit::KeyDiff<Item>;

// Refuses a voucher charge's row (database::InvalidDataException, "Field is empty") for the first
// empty one of the charge's id, its master charge, its voucher (named ownerName), its business
// and its creator.
template <typename Row, typename Charge>
void requireVoucherChargeFields(const Row& row, const Charge& charge, const char* ownerName,
                                const QString& ownerId) {
    database::requireNonEmptyFields([&row] { return row.toString(); },
                                    {{"id", &charge.id},
                                     {"additionalChargeId", &charge.additionalChargeId},
                                     {ownerName, &ownerId},
                                     {"businessId", &charge.businessId},
                                     {"createdBy", &charge.createdBy}});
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
