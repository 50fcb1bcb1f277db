#pragma once
// The state objects of the pay-mode screens: the entry form, the list and the details with
// the ledger of one pay mode.
#include "books/data/transaction_repository.h"
#include "uikit/l10n.h"
#include "core/foundation/cubit.h"
#include "settings/data/pay_mode_repository.h"
#include "uikit/dates.h"
#include "uikit/labels.h"
#include "uikit/validators.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace settings {

inline constexpr uikit::Tx kPayModeAdded{"Pay Mode add successfully", "পেমেন্ট মোড সফলভাবে যোগ হয়েছে"};
inline constexpr uikit::Tx kPayModeUpdated{"Update successfully", "সফলভাবে আপডেট হয়েছে"};
inline const QString kPayModeExistsSuffix = QStringLiteral(" already exists!");
inline constexpr uikit::Tx kPayModeDeletedSuffix{" Delete Successfully", " সফলভাবে মুছে ফেলা হয়েছে"};

// ---- Entry -------------------------------------------------------------------------------

enum class PayModeEntryStatus { initial, loading, success, failure };

struct PayModeEntryState {
    PayModeEntryStatus status = PayModeEntryStatus::initial;
    bool hasOpeningBalance = false;
    QString message;
    PayModeKind kind = PayModeKind::cash;
    bool operator==(const PayModeEntryState&) const = default;
};

// The form's values when Save is pressed: texts trimmed, except the amount.
struct PayModeFormInput {
    QString name;
    QString bankShortName;
    QString bankAccountName;
    QString bankAccountNo;
    QString bankPhone;
    QString bankAddress;
    QString openingBalanceText;
    std::optional<qint64> openingBalanceDate;
    // The decimal places of the device setting, to which the opening balance is rounded.
    int amountDecimals = 2;
};

// The kind a stored pay mode is edited as: its content key when that is one of the three
// kinds, else bank with an account number, mobile banking with a phone, otherwise cash.
PayModeKind payModeKindOf(const PayMode& payMode);

// Who saves, and when.
struct PayModeAuthor {
    QString userId;
    QString businessId;
};

// The pay mode to save. Only the fields of the chosen kind are kept: hidden fields are saved
// empty, so a pay mode never reopens as another kind than the one it was saved as.
PayMode buildPayModeFromForm(const PayModeFormInput& input, const std::optional<PayMode>& edited, PayModeKind kind,
                             bool hasOpeningBalance, const PayModeAuthor& author, qint64 now);
// The "bank_opening" transaction of the pay mode, built new or from the existing one; nothing
// when no such transaction type exists; the read's failure when the type could not be read.
database::RepositoryResult<std::optional<books::VoucherTransaction>> buildOpeningTransaction(
    const books::TransactionRepository& transactions, const PayMode& payMode,
    const std::optional<books::VoucherTransaction>& existing, const PayModeAuthor& author);

// Field rules of the entry form.
uikit::ValidationResult payModeNameValidator(const QString& text, PayModeKind kind, const QStringList& names,
                                             const std::optional<QString>& editedName);
uikit::ValidationResult payModeRequiredValidator(const QString& text, const QString& message);
// A Bangladeshi mobile number, read with the phone-number library.
uikit::ValidationResult payModeMobileValidator(const QString& text);
// The mobile number field of a kind: a bank's is optional (left empty it passes), a wallet's is
// its number and must be valid.
uikit::ValidationResult payModePhoneValidator(const QString& text, PayModeKind kind);
// An ISO date-time or "dd/MM/yyyy".
uikit::ValidationResult payModeDateValidator(const QString& text);

inline const QString kBankShortNameRequired = QStringLiteral("Bank Shot Name is required!");
inline const QString kAccountNameRequired = QStringLiteral("Account Name is required!");
inline const QString kAccountNumberRequired = QStringLiteral("Account Number is required!");

class PayModeEntryCubit : public core::Cubit<PayModeEntryState> {
    Q_OBJECT
public:
    PayModeEntryCubit(PayModeRepository& repository, const books::TransactionRepository& transactions,
                      PayModeAuthor author, std::optional<PayMode> edited, QObject* parent = nullptr);

    void setPayModeKind(PayModeKind kind);
    void setHasOpeningBalance(bool on);
    void addPayMode(const PayModeFormInput& input);
    void editPayMode(const PayMode& edited, const PayModeFormInput& input);

private:
    // The failure text when another pay mode (not `except`) has the name, in any letter case.
    std::optional<QString> duplicateName(const QString& name, const std::optional<QString>& except,
                                         const QString& readFailure);
    // The save's outcome with its message (the loading step clears it).
    void emitSaveStatus(PayModeEntryStatus status, const QString& message);
    void failSave(const QString& message) { emitSaveStatus(PayModeEntryStatus::failure, message); }
    PayModeRepository& repository_;
    const books::TransactionRepository& transactions_;
    PayModeAuthor author_;
};

// ---- List --------------------------------------------------------------------------------

enum class PayModeListStatus { initial, loading, success, failure };

struct PayModeListState {
    PayModeListStatus status = PayModeListStatus::initial;
    QString message;
    std::vector<PayMode> payModes;
    std::vector<PayMode> searchResults;
    bool isSearching = false;
    const std::vector<PayMode>& shown() const { return isSearching ? searchResults : payModes; }
    bool operator==(const PayModeListState&) const = default;
};

class PayModeListCubit : public core::Cubit<PayModeListState> {
    Q_OBJECT
public:
    PayModeListCubit(PayModeRepository& repository, const books::TransactionRepository& transactions,
                     QObject* parent = nullptr);

    void searchPayModes(const QString& query);
    void removePayMode(const PayMode& payMode);

private:
    PayModeRepository& repository_;
    const books::TransactionRepository& transactions_;
    database::engine::WatchSubscription watch_;
};

// ---- Details -----------------------------------------------------------------------------

enum class PayModeDetailsStatus { initial, loading, failure };

struct PayModeDetailsState {
    PayModeDetailsStatus status = PayModeDetailsStatus::loading;
    uikit::DateRange range = uikit::todayDateRange();
    bool isSearching = false;
    bool isKindFiltered = false;
    double balance = 0;
    QString searchText;
    uikit::OptionKey kindFilter = uikit::OptionKey::all;
    std::vector<PayModeLedgerEntry> entries;
    std::vector<PayModeLedgerEntry> filteredEntries;
    // Why the ledger could not be shown (status failure).
    QString message;
    const std::vector<PayModeLedgerEntry>& shown() const {
        return isSearching || isKindFiltered ? filteredEntries : entries;
    }
    bool operator==(const PayModeDetailsState&) const = default;
};

// The kind filter's choices, in menu order.
const std::vector<uikit::OptionKey>& payModeLedgerKinds();
bool ledgerEntryMatchesKind(const PayModeLedgerEntry& entry, uikit::OptionKey kind);
// Empty for `all` with no search text; else the entries passing both the party search and the kind.
std::vector<PayModeLedgerEntry> filterPayModeLedger(const std::vector<PayModeLedgerEntry>& entries,
                                                    uikit::OptionKey kind, const QString& searchText);

class PayModeDetailsCubit : public core::Cubit<PayModeDetailsState> {
    Q_OBJECT
public:
    PayModeDetailsCubit(const PayModeRepository& repository, PayMode payMode, QObject* parent = nullptr);

    const PayMode& payMode() const { return payMode_; }
    void loadPayModeLedger(const uikit::DateRange& range, uikit::OptionKey kindFilter, const QString& searchText);

private:
    const PayModeRepository& repository_;
    PayMode payMode_;
    database::engine::WatchSubscription ledger_;
};

}  // namespace settings
