#pragma once
// The opening stock of a product as product entry and the bulk grid write it: stock is read from
// voucher lines only, so opening rows with a quantity always get their voucher and one line per
// row, an edit keeps the lines in step with the rows, and serials stand for units in stock.
// Both writers go through these functions, so they cannot write different rows.
#include "books/data/transaction_repository.h"
#include "books/data/voucher_ledger.h"
#include "products/data/product_repository.h"

#include <QList>
#include <QString>

#include <optional>

namespace products {

// Who writes the voucher; its dates come from the product (a new voucher is dated at the
// product's creation, every write stamped with the product's update time).
struct OpeningVoucherAuthor {
    QString businessId;
    QString userId;
    // The supplier the voucher names; none takes the first opening row's.
    std::optional<QString> supplierId{};
};

// The sum of the rows' quantities (absent counts 0).
double openingRowsQuantity(const QList<OpeningBatch>& rows);

// The opening voucher of `product` over `rows`: `stored` brought up to date, or a new one of the
// type `typeId`; its amount is the product's opening stock at its purchase price.
books::VoucherTransaction buildOpeningVoucher(const Product& product, const QList<OpeningBatch>& rows,
                                              const std::optional<books::VoucherTransaction>& stored,
                                              const QString& typeId, const OpeningVoucherAuthor& who);

// The voucher line of one opening row: `stored` brought up to date, or a new one.
books::TransactionDetailLine buildOpeningLine(const Product& product, const OpeningBatch& row, const QString& voucherId,
                                              const std::optional<books::TransactionDetailLine>& stored,
                                              const OpeningVoucherAuthor& who);

// Fills the insert's serials (none without stock management), and its voucher and lines when the
// product's opening stock is above 0; a failure text (no "product_opening_entry" kind) means
// nothing may be written.
std::optional<QString> addOpeningVoucherToInsert(ProductInsert& insert,
                                                 const books::TransactionRepository& transactions,
                                                 const OpeningVoucherAuthor& who);

// Fills the update's voucher work for the product's opening rows after the edit (`rows`): the
// stored voucher follows the rows line by line (a row whose line went missing gets one, a line of
// no row goes); rows with stock and no stored voucher get a new one; without stock management the
// voucher and the serials go.
std::optional<QString> addOpeningVoucherToUpdate(ProductUpdate& update, const QList<OpeningBatch>& rows,
                                                 const books::TransactionRepository& transactions,
                                                 const OpeningVoucherAuthor& who);

}  // namespace products
