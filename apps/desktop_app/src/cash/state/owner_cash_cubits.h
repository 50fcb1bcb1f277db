#pragma once
// The state objects of the owner cash entry, its two lists and the cash in hand figure it shows.
#include "cash/data/owner_cash.h"
#include "books/data/transaction_repository.h"
#include "cash/state/cash_book_files.h"
#include "cash/state/fund_transfer_cubits.h"
#include "core/foundation/cubit.h"
#include "settings/data/pay_mode_repository.h"
#include "uikit/dates.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace cash {

// In this order: "Amount is Required!", "Invalid amount!", "Invalid Infinite/NaN amount!",
// "Amount should be greater than 0!", and for an owner cash out above the cash in hand
// "Cash out amount should be less than or equal Cash-In Hand!". The amount is taken to 2
// decimals first.
std::optional<QString> ownerCashAmountValidator(const QString& text, bool isCashIn, double cashInHand);

enum class OwnerCashInOutEntryStatus { initial, loading, success, failure };

struct OwnerCashInOutEntryState {
    // The form validates only when Save is pressed.
    FormValidationMode validationMode = FormValidationMode::disabled;
    OwnerCashInOutEntryStatus status = OwnerCashInOutEntryStatus::loading;
    QString message{};
    // The chosen pay mode's balance without the edited record's own effect.
    double cashInHand = 0.0;
    QDateTime date{};
    double amount = 0.0;
    QString note{};
    QString attachmentPath{};
    std::vector<settings::PayMode> payModes{};
    settings::PayMode selectedPayMode{};
    friend bool operator==(const OwnerCashInOutEntryState&, const OwnerCashInOutEntryState&) = default;
};

struct OwnerCashFields {
    std::optional<double> amount{};
    std::optional<QString> note{};
    std::optional<QDateTime> date{};
    std::optional<settings::PayMode> payMode{};
};

class OwnerCashInOutEntryCubit : public core::Cubit<OwnerCashInOutEntryState> {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;  // milliseconds since the epoch

    OwnerCashInOutEntryCubit(OwnerCashInRepository& cashIn, OwnerCashOutRepository& cashOut,
                             books::TransactionRepository& transactions, settings::PayModeRepository& payModes,
                             CashBookFiles files, CashBookSession session, std::optional<OwnerCashEntry> edited,
                             bool isCashIn, Clock now = {}, QObject* parent = nullptr);
    ~OwnerCashInOutEntryCubit() override;

    bool isCashIn() const { return isCashIn_; }
    const std::optional<OwnerCashEntry>& entry() const { return entry_; }

    void changeOwnerCashFields(const OwnerCashFields& fields);
    void pickOwnerCashImage(uikit::PickSource source);
    void removeOwnerCashImage();
    // Checks the right, the pay mode and the amount; ignored while a save runs.
    void saveOwnerCash(bool isUpdate);
    OwnerCashEntry buildOwnerCashEntry(const std::optional<OwnerCashEntry>& base) const;
    void close();

private:
    double cashInHandOf(const settings::PayMode& payMode) const;
    void onPayModes(const std::vector<settings::PayMode>& list);
    // The entry written; the failure text or nothing (the entry kept before it then).
    std::optional<QString> write(bool isUpdate);
    std::optional<QString> insertOwnerCash();
    std::optional<QString> updateOwnerCash();
    // The entry's money row: its stored row changed, else a new one of the kind's type.
    database::RepositoryResult<books::VoucherTransaction> loadOwnerCashTransaction(const OwnerCashEntry& entry) const;
    std::optional<QString> writeEntry(const OwnerCashEntry& entry, bool isUpdate);
    void fail(const QString& text);

    OwnerCashInRepository& cashIn_;
    OwnerCashOutRepository& cashOut_;
    books::TransactionRepository& transactions_;
    settings::PayModeRepository& payModes_;
    CashBookFiles files_;
    EntryImage<OwnerCashInOutEntryState> image_{&OwnerCashInOutEntryState::attachmentPath, [this] { return state(); },
                          [this](OwnerCashInOutEntryState s) { emitState(std::move(s)); }};
    CashBookSession session_;
    std::optional<OwnerCashEntry> edited_;
    std::optional<OwnerCashEntry> entry_;
    bool isCashIn_;
    QString storedAttachmentName_;
    Clock now_;
    QDateTime openedDate_;  // the date the form opened with
    database::engine::WatchSubscription payModesWatch_;
};

double totalOwnerCashAmount(const std::vector<OwnerCashEntry>& entries);

enum class OwnerCashInOutListStatus { initial, loading, success, failure };

struct OwnerCashInOutListState {
    OwnerCashInOutListStatus status = OwnerCashInOutListStatus::initial;
    QString message{};
    std::vector<OwnerCashEntry> entries{};
    uikit::DateRange dateRange{};
    friend bool operator==(const OwnerCashInOutListState&, const OwnerCashInOutListState&) = default;
};

class OwnerCashInOutListCubit : public VoucherListCubit<OwnerCashInOutListState> {
    Q_OBJECT
public:
    // Opens with today's records of the kind.
    OwnerCashInOutListCubit(bool isCashIn, OwnerCashInRepository& cashIn, OwnerCashOutRepository& cashOut,
                            books::TransactionRepository& transactions, QString businessId, bool canDelete,
                            QObject* parent = nullptr);
    bool isCashIn() const { return isCashIn_; }
    void loadOwnerCashList(const uikit::DateRange& period);
    // By value: the caller's row may live in the state this replaces.
    void deleteOwnerCashEntry(OwnerCashEntry entry);

private:
    bool isCashIn_;
    OwnerCashInRepository& cashIn_;
    OwnerCashOutRepository& cashOut_;
};

enum class TotalOwnerCashInOutListStatus { initial };

struct TotalOwnerCashInOutListState {
    TotalOwnerCashInOutListStatus status = TotalOwnerCashInOutListStatus::initial;
    QString message{};
    std::vector<OwnerCashEntry> entries{};
    uikit::DateRange dateRange{};
    bool filterByDate = false;
    friend bool operator==(const TotalOwnerCashInOutListState&, const TotalOwnerCashInOutListState&) = default;
};

class TotalOwnerCashInOutListCubit : public core::Cubit<TotalOwnerCashInOutListState> {
    Q_OBJECT
public:
    // With a period the date filter starts on; without one every record is listed.
    TotalOwnerCashInOutListCubit(bool isCashIn, OwnerCashInRepository& cashIn, OwnerCashOutRepository& cashOut,
                                 QString businessId, std::optional<uikit::DateRange> period,
                                 QObject* parent = nullptr);
    bool isCashIn() const { return isCashIn_; }
    void loadTotalOwnerCashList(const uikit::DateRange& period);
    void setOwnerCashDateFilter(bool on);
    void close();

private:
    bool isCashIn_;
    OwnerCashInRepository& cashIn_;
    OwnerCashOutRepository& cashOut_;
    QString businessId_;
    database::engine::WatchSubscription watch_;
};

}  // namespace cash
