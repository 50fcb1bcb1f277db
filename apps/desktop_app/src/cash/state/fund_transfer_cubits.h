#pragma once
// The state objects of the fund transfer entry, list and details.
#include "cash/data/fund_transfer.h"
#include "books/data/transaction_repository.h"
#include "cash/state/cash_book_files.h"
#include "cash/state/voucher_list_cubit.h"
#include "core/foundation/cubit.h"
#include "settings/data/pay_mode_repository.h"
#include "uikit/dates.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace cash {

enum class FormValidationMode { disabled, always };

// "Amount is Required!", "Invalid amount!", "Amount should be greater than 0!", or, unless the
// From pay mode has an account number, "Insufficient balance!" above the balance.
std::optional<QString> validateTransferAmount(const QString& text, bool fromHasAccountNo, double currentBalance);
// "Payment mode is Required!" for a missing one, "From and To must differ" for the same one.
std::optional<QString> validateTransferPayModes(const std::optional<settings::PayMode>& from,
                                                const std::optional<settings::PayMode>& to);

enum class FundTransferEntryStatus { initial, loading, success, failure };

struct FundTransferEntryState {
    FundTransferEntryStatus status = FundTransferEntryStatus::initial;
    QString message{};
    FormValidationMode validationMode = FormValidationMode::disabled;
    double amount = 0.0;
    QDateTime date{};
    std::optional<settings::PayMode> from{};
    std::optional<settings::PayMode> to{};
    std::vector<settings::PayMode> payModes{};
    QString note{};
    // The From pay mode's balance, with the edited transfer's own amount added back.
    double currentBalance = 0.0;
    QString imagePath{};
    friend bool operator==(const FundTransferEntryState&, const FundTransferEntryState&) = default;

    // The To choices: every pay mode but the chosen From.
    std::vector<settings::PayMode> toChoices() const;
};

struct FundTransferFields {
    std::optional<double> amount{};
    std::optional<settings::PayMode> from{};
    std::optional<settings::PayMode> to{};
    std::optional<QString> note{};
    std::optional<QDateTime> date{};
};

class FundTransferEntryCubit : public core::Cubit<FundTransferEntryState> {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;  // milliseconds since the epoch

    FundTransferEntryCubit(settings::PayModeRepository& payModes, books::TransactionRepository& transactions,
                           FundTransferRepository& transfers, CashBookFiles files, CashBookSession session,
                           std::optional<FundTransfer> edited, Clock now = {}, QObject* parent = nullptr);
    ~FundTransferEntryCubit() override;

    const std::optional<FundTransfer>& entry() const { return entry_; }
    const QString& storedAttachmentName() const { return storedAttachmentName_; }

    void changeFundTransferFields(const FundTransferFields& fields);
    void pickTransferImage(uikit::PickSource source);
    void removeTransferImage();
    void enableAlwaysValidate();
    // Checks the right, the pay modes and the amount; ignored while a save runs.
    void saveFundTransfer(bool isUpdate);
    FundTransfer buildFundTransferFromForm(const std::optional<FundTransfer>& base) const;
    void close();

private:
    // The edited transfer's amount, note, pay modes, image and From balance into the form.
    void loadExistingTransfer();
    // The transfer and its money row written; the failure text or nothing.
    std::optional<QString> write(bool isUpdate);
    std::optional<QString> createFundTransfer();
    std::optional<QString> editFundTransfer();
    void fail(const QString& text);
    double balanceOf(const settings::PayMode& payMode) const;

    settings::PayModeRepository& payModes_;
    books::TransactionRepository& transactions_;
    FundTransferRepository& transfers_;
    CashBookFiles files_;
    EntryImage<FundTransferEntryState> image_{&FundTransferEntryState::imagePath, [this] { return state(); },
                          [this](FundTransferEntryState s) { emitState(std::move(s)); }};
    CashBookSession session_;
    std::optional<FundTransfer> edited_;
    std::optional<FundTransfer> entry_;
    QString storedAttachmentName_;
    Clock now_;
    QDateTime openedDate_;  // the date the form opened with
    database::engine::WatchSubscription payModesWatch_;
};

enum class FundTransferListStatus { initial, loading, success, failure };

struct FundTransferListState {
    FundTransferListStatus status = FundTransferListStatus::loading;
    QString message{};
    std::vector<FundTransfer> transfers{};
    uikit::DateRange dateRange{};
    friend bool operator==(const FundTransferListState& a, const FundTransferListState& b) {
        if (!(a.status == b.status && a.message == b.message && a.dateRange == b.dateRange &&
              a.transfers.size() == b.transfers.size()))
            return false;
        // The joined pay modes count too: a renamed pay mode is shown.
        for (size_t i = 0; i < a.transfers.size(); ++i)
            if (!(a.transfers[i] == b.transfers[i] && a.transfers[i].fromPayMode == b.transfers[i].fromPayMode &&
                  a.transfers[i].toPayMode == b.transfers[i].toPayMode))
                return false;
        return true;
    }
};

class FundTransferListCubit : public VoucherListCubit<FundTransferListState> {
    Q_OBJECT
public:
    // Opens with today's transfers.
    FundTransferListCubit(FundTransferRepository& transfers, books::TransactionRepository& transactions,
                          QString businessId, bool canDelete, QObject* parent = nullptr);

    void loadFundTransfers(const uikit::DateRange& period);
    // By value: the caller's row may live in the state this replaces.
    void deleteTransfer(FundTransfer transfer);

private:
    FundTransferRepository& transfers_;
};

enum class FundTransferDetailsStatus { loading, success, failure };

struct FundTransferDetailsState {
    FundTransferDetailsStatus status = FundTransferDetailsStatus::loading;
    QString message{};
    QString creatorName{};
    friend bool operator==(const FundTransferDetailsState&, const FundTransferDetailsState&) = default;
};

class FundTransferDetailsCubit : public core::Cubit<FundTransferDetailsState> {
    Q_OBJECT
public:
    FundTransferDetailsCubit(FundTransferRepository& transfers, QString businessId, FundTransfer transfer,
                             QObject* parent = nullptr);
    const FundTransfer& transfer() const { return transfer_; }
    void loadTransferCreatorName();

private:
    FundTransferRepository& transfers_;
    QString businessId_;
    FundTransfer transfer_;
};

}  // namespace cash
