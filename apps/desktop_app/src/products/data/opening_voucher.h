#pragma once
// The opening voucher of a product written outside product entry (the bulk grid): stock is read
// from voucher lines only, so opening rows with a quantity always get their voucher and one line
// per row, and an edit keeps the lines in step with the rows.
#include "cash/data/transaction_repository.h"
#include "cash/data/voucher_ledger.h"
#include "products/data/product_repository.h"

#include <QList>
#include <QString>

#include <optional>

namespace products {

struct OpeningVoucherAuthor {
    QString businessId;
    QString userId;
    qint64 now = 0;
};

// The sum of the rows' quantities (absent counts 0).
double openingRowsQuantity(const QList<OpeningBatch>& rows);

// Fills the insert's voucher and lines when its opening rows hold stock; a failure text (no
// "product_opening_entry" kind) means nothing may be written.
std::optional<QString> addOpeningVoucherToInsert(ProductInsert& insert, const cash::TransactionRepository& transactions,
                                                 const OpeningVoucherAuthor& who);

// Fills the update's voucher work for the product's opening rows after the edit (`rows`): the
// stored voucher follows the rows line by line (a row whose line went missing gets one); rows
// with stock and no stored voucher get a new one; without stock management the voucher goes.
std::optional<QString> addOpeningVoucherToUpdate(ProductUpdate& update, const QList<OpeningBatch>& rows,
                                                 const cash::TransactionRepository& transactions,
                                                 const OpeningVoucherAuthor& who);

}  // namespace products
