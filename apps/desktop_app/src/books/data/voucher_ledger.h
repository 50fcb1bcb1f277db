#pragma once
// The voucher ledger: the money row ("transaction") and the stock rows ("transaction_detail")
// that every voucher writes in its own batch, and the kind row ("transaction_type") they point to.
// Amounts and quantities are magnitudes; whether money or stock goes in or out follows from the
// kind, never from a sign.
#include "database/engine/database_client.h"
#include "database/generated/schema_tables.h"
#include "database/schema/model_fields.h"
#include "database/schema/record_stamp.h"

#include "uikit/shared_routines.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The money row's amounts, which a transaction and its changes both carry in this order: entry(m, name)
// for each, separated by commas (BOOKS_AMOUNT_DECLARED makes them one declaration).
#define BOOKS_TRANSACTION_AMOUNTS(entry, m)                                                                 \
    MODEL_FIELDS_EACH(entry, m, totalAmount, vat, payable, receivable, advancePay, advanceReceive, cash,    \
                      othersIncome, cashIn, cashOut, expenses, capital, purchaseAdditionalCharges,         \
                      purchaseDiscount, salesAdditionalCharges, salesDiscount, paymentDiscount,            \
                      purchaseReturnAdditionalCharges, salesReturnAdditionalCharges)
#define BOOKS_AMOUNT_DECLARED(m, name) name{}

namespace books {

// One row of "transaction_type".
struct TransactionTypeModel {
    QString id{};
    QString name{};
    QString contentKey{};
    bool isStockChange = false;
    // The kind brings money into the pay mode (true) or takes it out (false).
    bool isCredit = false;
    friend bool operator==(const TransactionTypeModel&, const TransactionTypeModel&) = default;
};

// One row of "transaction_detail": the stock effect of one voucher line.
struct TransactionDetailLine {
    QString id{};
    QString transactionId{};
    // Id of the voucher line it mirrors; edits match on it.
    std::optional<QString> referenceNo{};
    std::optional<QString> productId{};
    // Set instead of the product for a service line.
    std::optional<QString> serviceId{};
    std::optional<QString> batchNo{};
    double totalAmount = 0.0;
    // Positive, in the product's stock unit.
    double quantity = 0.0;
    double unitPrice = 0.0;
    std::optional<double> discount{};
    std::optional<double> vat{};
    QString businessId{};
    database::RecordStamp stamp{};
    friend bool operator==(const TransactionDetailLine&, const TransactionDetailLine&) = default;
};

// One row of "transaction" with its lines and, when a read joined it, its kind.
struct VoucherTransaction {
    QString id{};
    QString transactionTypeId{};
    qint64 transactionDate = 0;
    // Id of the voucher row that owns this transaction.
    std::optional<QString> referenceNo{};
    std::optional<QString> note{};
    std::optional<QString> customerId{};
    std::optional<QString> supplierId{};
    // The pay mode through which `cash` moved.
    std::optional<QString> paymentModeId{};
    std::optional<double> BOOKS_TRANSACTION_AMOUNTS(BOOKS_AMOUNT_DECLARED, _);
    QString businessId{};
    database::RecordStamp stamp{};
    std::vector<TransactionDetailLine> details{};
    std::optional<TransactionTypeModel> transactionType{};
    friend bool operator==(const VoucherTransaction&, const VoucherTransaction&) = default;
};

// The fields a copy may replace; a field left out keeps its value. Designated initializers
// follow this order.
struct VoucherTransactionChanges {
    std::optional<QString> transactionTypeId{};
    std::optional<qint64> transactionDate{};
    // The money members of VoucherTransaction, in its order.
    std::optional<QString> note{};
    std::optional<QString> customerId{};
    std::optional<QString> supplierId{};
    std::optional<QString> paymentModeId{};
    std::optional<double> BOOKS_TRANSACTION_AMOUNTS(BOOKS_AMOUNT_DECLARED, _);
    std::optional<QString> updatedBy{};
    std::optional<qint64> updatedAt{};
    std::optional<std::vector<TransactionDetailLine>> details{};
};

struct TransactionDetailLineChanges {
    std::optional<QString> productId{};
    std::optional<QString> serviceId{};
    std::optional<QString> batchNo{};
    std::optional<double> totalAmount{};
    std::optional<double> quantity{};
    std::optional<double> unitPrice{};
    std::optional<double> discount{};
    std::optional<double> vat{};
    std::optional<QString> updatedBy{};
    std::optional<qint64> updatedAt{};
};

// id, referenceNo, businessId, createdBy, createdAt and transactionType are always kept.
VoucherTransaction voucherTransactionCopyWith(const VoucherTransaction& transaction,
                                              const VoucherTransactionChanges& changes);
// id, transactionId, referenceNo, businessId, createdBy and createdAt are always kept.
TransactionDetailLine transactionDetailLineCopyWith(const TransactionDetailLine& line,
                                                    const TransactionDetailLineChanges& changes);

VoucherTransaction voucherTransactionFromTableData(const database::TransactionTableData& row,
                                                   const std::optional<TransactionTypeModel>& transactionType = {},
                                                   std::vector<TransactionDetailLine> details = {});
TransactionTypeModel transactionTypeFromTableData(const database::TransactionTypeTableData& row);
TransactionDetailLine transactionDetailLineFromTableData(const database::TransactionDetailsTableData& row);

inline const QString kFieldIsEmpty = QStringLiteral("Field is empty");

// The rows to write. An empty id, transactionTypeId, businessId or createdBy (for a line: id,
// transactionId, businessId or createdBy) throws database::InvalidDataException with the failure
// "Field is empty" for that field; thrown while a batch is being built, nothing of it is written.
database::TransactionTableData toTransactionData(const VoucherTransaction& transaction);
database::TransactionDetailsTableData toTransactionDetailsData(const TransactionDetailLine& line);

using TransactionDetailLineDiff = uikit::DetailLineDiff<TransactionDetailLine>;

// The edit rule for the lines of an existing transaction. `lineDiff` compares the voucher's old
// and new lines by id (uikit::diffListsByKey); `newLine` turns an added voucher line into a new
// detail line; `updateLine` gives the updated detail line for a kept voucher line when the old
// detail line's referenceNo is that voucher line's id, nothing otherwise. Each old detail line
// serves at most one voucher line; lines nothing matched are neither updated nor deleted.
template <typename Item, typename NewLine, typename UpdateLine>
TransactionDetailLineDiff diffTransactionDetailLines(const std::vector<TransactionDetailLine>& oldDetailLines,
                                                     const uikit::KeyDiff<Item>& lineDiff, NewLine newLine,
                                                     UpdateLine updateLine) {
    return uikit::diffTransactionDetailLines(lineDiff, oldDetailLines, std::move(newLine), std::move(updateLine));
}

// The ids of all lines of the transactions, in order.
QStringList transactionDetailIds(const std::vector<VoucherTransaction>& transactions);

// The batch steps of an edit: delete the removed lines, insert the new ones, replace the updated
// ones (every column rewritten, by id).
void batchWriteDetailLineDiff(database::engine::Batch& batch, const TransactionDetailLineDiff& diff);

}  // namespace books
