/*
 * Turns a product and its opening rows into an opening voucher with one line per row. The two
 * build functions make a single voucher or line, either from a stored one or from scratch; the two
 * add functions decide which of them are needed and put the results into the insert or update they
 * are given. Nothing is written to the database here: the repository is only read, for the voucher
 * type and the stored vouchers. Vouchers are tied to the product, and lines to their row, through
 * the reference number, which is how a later edit finds them again.
 */
#include "products/data/opening_voucher.h"

#include "uikit/dates.h"

namespace products {

// Rows of 5, no quantity and 7 give 12; an empty list gives 0.
double openingRowsQuantity(const QList<OpeningBatch>& rows) {
    double total = 0;
    for (const OpeningBatch& row : rows) total += row.quantity.value_or(0.0);
    return total;
}

// Stored and new vouchers both pass through the same final copy, so note, supplier, amounts and
// update stamp come from the current product and author either way. `typeId` is used for a new
// voucher only.
books::VoucherTransaction buildOpeningVoucher(const Product& product, const QList<OpeningBatch>& rows,
                                              const std::optional<books::VoucherTransaction>& stored,
                                              const QString& typeId, const OpeningVoucherAuthor& who) {
    // Id, type, date, reference and creation stamp are set only on a new voucher; the copy below
    // names none of them. The reference must be the product id, because the update path looks the
    // voucher up by it. The 0.0 amount is replaced below.
    books::VoucherTransaction voucher =
        stored ? *stored
               : books::VoucherTransaction{.id = uikit::generateUuid(),
                                           .transactionTypeId = typeId,
                                           .transactionDate = product.stamp.createdAt,
                                           .referenceNo = product.id,
                                           .note = QString(),
                                           .totalAmount = 0.0,
                                           .businessId = who.businessId,
                                           .stamp = {.createdBy = who.userId, .createdAt = product.stamp.createdAt}};
    // An opening stock of 12 bought at 5 gives 60, used as both total and capital. The lines
    // compute their own amounts from the row quantities, so the sums agree only while the
    // product's opening stock equals the sum of its rows.
    const double total = product.openingStock * product.purchasePrice;
    // The author's supplier wins; otherwise only the first row is asked, even if later rows name
    // another one. With no rows there is no supplier, and the empty check keeps `front()` from
    // being called on an empty list.
    const std::optional<QString> supplier =
        who.supplierId ? who.supplierId : (rows.isEmpty() ? std::nullopt : rows.front().supplierId);
    return books::voucherTransactionCopyWith(voucher, {.note = product.note,
                                                       .supplierId = supplier,
                                                       .totalAmount = total,
                                                       .capital = total,
                                                       .updatedBy = who.userId,
                                                       .updatedAt = product.stamp.updatedAt.value_or(0)});
}

// The row's id becomes the line's reference, the key by which an edit pairs lines with rows again.
// `voucherId` matters for a new line only; a stored line keeps its own voucher.
books::TransactionDetailLine buildOpeningLine(const Product& product, const OpeningBatch& row, const QString& voucherId,
                                              const std::optional<books::TransactionDetailLine>& stored,
                                              const OpeningVoucherAuthor& who) {
    books::TransactionDetailLine line =
        stored ? *stored
               : books::TransactionDetailLine{.id = uikit::generateUuid(),
                                              .transactionId = voucherId,
                                              .referenceNo = row.id,
                                              .productId = product.id,
                                              .batchNo = QString(),
                                              .businessId = who.businessId,
                                              .stamp = {.createdBy = who.userId, .createdAt = row.stamp.createdAt}};
    // A row without a quantity still gets its line, with quantity 0 and amount 0. A row of 5 at a
    // purchase price of 5 gives 25.
    const double quantity = row.quantity.value_or(0.0);
    return books::transactionDetailLineCopyWith(line, {.batchNo = row.batchNo.value_or(QString()),
                                                       .totalAmount = quantity * product.purchasePrice,
                                                       .quantity = quantity,
                                                       .unitPrice = product.purchasePrice,
                                                       .updatedBy = who.userId,
                                                       .updatedAt = product.stamp.updatedAt.value_or(0)});
}

// An empty answer means success, whether or not a voucher was added; only a text means failure.
std::optional<QString> addOpeningVoucherToInsert(ProductInsert& insert,
                                                 const books::TransactionRepository& transactions,
                                                 const OpeningVoucherAuthor& who) {
    // Serials stand for units in stock: none without stock management.
    if (!insert.product.isManageStock) insert.product.productSerials.clear();
    // Copied after the clearing above, so a product without stock management also inserts no
    // serials.
    insert.serials = insert.product.productSerials;
    // Lines and voucher are emptied before the early returns, so nothing left from an earlier call
    // on the same insert can be written.
    insert.detailLines.clear();
    insert.voucher.reset();
    if (!insert.product.isManageStock || insert.product.openingStock <= 0) return std::nullopt;
    // Opening stock without its voucher would be stock nobody can see: refuse instead.
    const auto type = transactions.requireTransactionType(books::TransactionType::productOpeningEntry);
    if (!type) return type.failureText();
    // The voucher is built before the lines because they need its id.
    const books::VoucherTransaction voucher =
        buildOpeningVoucher(insert.product, insert.openingBatches, std::nullopt, type.value().id, who);
    for (const OpeningBatch& row : insert.openingBatches)
        insert.detailLines.push_back(buildOpeningLine(insert.product, row, voucher.id, std::nullopt, who));
    insert.voucher = voucher;
    return std::nullopt;
}

// Finds the product's stored opening voucher, then takes one of three ways: delete it when stock
// management is off, bring it in step with the rows, or create it when there is none. A returned
// text is a failure, and no voucher work has been filled in by then.
std::optional<QString> addOpeningVoucherToUpdate(ProductUpdate& update, const QList<OpeningBatch>& rows,
                                                 const books::TransactionRepository& transactions,
                                                 const OpeningVoucherAuthor& who) {
    if (!update.product.isManageStock) update.product.productSerials.clear();
    const Product& product = update.product;
    // A missing type is no failure at this point: the answer can be empty, in which case no
    // voucher matches. The type is demanded further down, only when a new voucher has to be made.
    const auto type = transactions.getTransactionType(books::TransactionType::productOpeningEntry);
    if (!type) return type.failureText();
    const auto vouchers = transactions.readTransactionsByReference(product.id);
    if (!vouchers) return vouchers.failureText();
    std::optional<books::VoucherTransaction> stored;
    // The reference alone is not enough, since a voucher of another type may carry the same
    // product id. The first one of the opening type is taken.
    for (const books::VoucherTransaction& v : vouchers.value())
        if (type.value() && v.transactionTypeId == type.value()->id) {
            stored = v;
            break;
        }

    if (!product.isManageStock) {
        // Switching stock management off takes the opening rows, their lines and the voucher away.
        if (stored) update.transactionToDelete = stored->id;
        return std::nullopt;
    }
    if (stored) {
        // The stored voucher's own type id is passed, and the voucher stays even when no rows are
        // left; its lines then all go.
        update.voucher = buildOpeningVoucher(product, rows, stored, stored->transactionTypeId, who);
        update.transactionExists = true;
        books::TransactionDetailLineDiff lines;
        // A working copy that shrinks as rows claim their lines; what remains has no row. With
        // stored lines for rows A and B and current rows B and C, B's line is updated, C gets a
        // new one and A's is removed.
        std::vector<books::TransactionDetailLine> unmatched = stored->details;
        // Each line can be claimed once, so a second line with the same reference stays behind and
        // is removed. The line is copied before `erase`, which invalidates the iterator, and the
        // search ends there.
        auto takeLineOf = [&unmatched](const QString& rowId) -> std::optional<books::TransactionDetailLine> {
            for (auto it = unmatched.begin(); it != unmatched.end(); ++it)
                if (it->referenceNo == rowId) {
                    books::TransactionDetailLine line = *it;
                    unmatched.erase(it);
                    return line;
                }
            return std::nullopt;
        };
        for (const OpeningBatch& row : rows) {
            // A row whose line went missing gets one again: stock follows the lines only.
            const std::optional<books::TransactionDetailLine> line = takeLineOf(row.id);
            (line ? lines.updatedDetailLines : lines.newDetailLines)
                .push_back(buildOpeningLine(product, row, stored->id, line, who));
        }
        // A line of no row would be stock without an opening row.
        for (const books::TransactionDetailLine& left : unmatched) lines.removedDetailIds.append(left.id);
        update.detailLineDiff = lines;
        return std::nullopt;
    }
    // Without rows or a positive opening stock there is nothing to put on a voucher, so the
    // update's voucher fields stay as the caller passed them.
    if (rows.isEmpty() || product.openingStock <= 0) return std::nullopt;
    // Opening rows without a voucher (new, or kept from before) get their voucher now.
    const auto required = transactions.requireTransactionType(books::TransactionType::productOpeningEntry);
    if (!required) return required.failureText();
    const books::VoucherTransaction voucher =
        buildOpeningVoucher(product, rows, std::nullopt, required.value().id, who);
    books::TransactionDetailLineDiff lines;
    for (const OpeningBatch& row : rows)
        lines.newDetailLines.push_back(buildOpeningLine(product, row, voucher.id, std::nullopt, who));
    // All lines count as new here, and the false flag sets this voucher apart from the stored one
    // handled above.
    update.voucher = voucher;
    update.transactionExists = false;
    update.detailLineDiff = lines;
    return std::nullopt;
}

}  // namespace products
