#pragma once
// Pay modes: the accounts money moves through (the cash box, bank accounts, mobile-banking
// wallets and the "due" pseudo-account), and the rows of one pay mode's ledger.
#include "core/foundation/errors.h"
#include "database/generated/schema_tables.h"
#include "database/schema/record_stamp.h"

#include <nlohmann/json.hpp>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

namespace settings {

inline const QString kPayModeCash = QStringLiteral("cash");
inline const QString kPayModeBank = QStringLiteral("bank");
inline const QString kPayModeMobileBanking = QStringLiteral("mobile_banking");
inline const QString kPayModeDue = QStringLiteral("due");

// The kind of a pay mode, as its entry form chooses it.
enum class PayModeKind { cash, bank, mobileBanking };

struct PayMode {
    QString id{};
    // Built in: cannot be edited or deleted from the screens.
    bool isGlobal = false;
    std::optional<QString> businessId{};
    database::RecordStamp stamp{};
    QString name{};
    // "cash", "bank", "mobile_banking" or "due".
    std::optional<QString> contentKey{};
    std::optional<QString> bankShortName{};
    std::optional<QString> bankAccountName{};
    std::optional<QString> bankAccountNo{};
    // The wallet number of a mobile-banking pay mode.
    std::optional<QString> bankPhone{};
    std::optional<QString> bankAddress{};
    std::optional<double> openingBalance{};
    std::optional<qint64> openingBalanceDate{};
    // Derived from the vouchers, never stored; set only by the pay-mode list read.
    std::optional<double> balance{};
    friend bool operator==(const PayMode&, const PayMode&) = default;
};

// The fields a copy may replace; a field left out (or none) keeps its value.
struct PayModeChanges {
    std::optional<QString> updatedBy{};
    std::optional<qint64> updatedAt{};
    std::optional<QString> name{};
    // The kind, the account details and the balance of PayMode, in its order.
    std::optional<QString> contentKey{};
    std::optional<QString> bankShortName{};
    std::optional<QString> bankAccountName{};
    std::optional<QString> bankAccountNo{};
    std::optional<QString> bankPhone{};
    std::optional<QString> bankAddress{};
    std::optional<double> openingBalance{};
    std::optional<qint64> openingBalanceDate{};
    std::optional<double> balance{};
};

PayMode payModeCopyWith(const PayMode& payMode, const PayModeChanges& changes);
// Sixteen keys in a fixed order; the balance is not written.
nlohmann::ordered_json payModeToJson(const PayMode& payMode);
PayMode payModeFromRow(const database::PayModeTableData& row);
// Throws database::InvalidDataException ("Field is empty") for an empty id, name or creator.
database::PayModeTableData payModeToRow(const PayMode& payMode);

// The global "cash" pay mode, else the first. The list must not be empty (std::out_of_range).
const PayMode& findCashPayMode(const std::vector<PayMode>& payModes);
// The first "due" pay mode (global or not), else the first. The list must not be empty.
const PayMode& findDuePayMode(const std::vector<PayMode>& payModes);

// True for a pay mode with an account number (such an account may go below zero).
bool hasAccountNo(const std::optional<PayMode>& payMode);
// The pay mode's name as shown: the label of its content key in the language when the name is the
// one the server gave that key ("Cash" -> "ক্যাশ"), else the stored name.
QString shownPayModeName(const PayMode& payMode);
// A pay mode as the pickers show it: its shown name, and " \nA/C: " with its account number.
QString payModeChoiceText(const PayMode& payMode);

// The id of the ledger's opening row.
inline const QString kLedgerOpeningRowId = QStringLiteral("00000000-0000-0000-0000-000000000000");

// One row of a pay mode's ledger.
struct PayModeLedgerEntry {
    QString id{};
    std::optional<qint64> date{};
    QString partyName{};
    // The kind label ("Sales", "Expense (Rent)", " From Cash To Bank", "Opening Balance", ...).
    QString transaction{};
    // The voucher's own amount (the invoice or bill total for sales and purchases).
    double amount = 0;
    double inAmount = 0;
    double outAmount = 0;
    // The running balance after this row.
    double balance = 0;
    bool isOpening = false;
    // The voucher's kind (its transaction type's content key); empty on the opening row and the
    // transfers.
    QString voucherKind{};
    friend bool operator==(const PayModeLedgerEntry&, const PayModeLedgerEntry&) = default;
};

// A ledger row that does not have the entry's shape.
class LedgerFormatError : public core::AppException {
public:
    using core::AppException::AppException;
    QString typeName() const override { return QStringLiteral("FormatException"); }
};

// One result row, by its columns "id", "date", "party_name", "transaction", "amount", "in",
// "out", "balance", "sort_order". Throws LedgerFormatError ("Invalid data " + the row).
PayModeLedgerEntry payModeLedgerEntryFromRow(const QStringList& columns, const QVariantList& row);

bool isPayModeInflow(const QString& label);
bool isPayModeOutflow(const QString& label);

}  // namespace settings
