#pragma once
// The state objects of the reuse record history list and of the record entry.
#include "core/foundation/cubit.h"
#include "uikit/l10n.h"
#include "parties/data/party_repository.h"
#include "stock/data/reuse_product_record.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace stock {

inline constexpr uikit::Tx kReuseRecordCreated{"Record created successfully", "রেকর্ড সফলভাবে তৈরি হয়েছে"};
inline constexpr uikit::Tx kReuseRecordUpdated{"Record updated successfully", "রেকর্ড সফলভাবে আপডেট হয়েছে"};
inline const QString kReuseSelectParty = QStringLiteral("Select a Party to Continue");
inline const QString kReuseInvalidAttempt = QStringLiteral("invalid Attempt !");
inline const QString kReuseFieldRequired = QStringLiteral("this field is required!");
inline const QString kReusePermissionRequired = QStringLiteral("Permission Required!");
// The general customer's phone: that party is never offered for a record.
inline const QString kGeneralCustomerPhone = QStringLiteral("N/A");

// What the user may do from the history list (the list route's menu permission).
struct ReuseRights {
    bool isWrite = false;
    bool isDelete = false;
};

enum class ReuseProductHistoryStatus { loading, initial, success, failure };

struct ReuseProductHistoryState {
    ReuseProductHistoryStatus status = ReuseProductHistoryStatus::loading;
    QString message{};
    QList<ReuseProductRecord> records{};
    bool searchActive = false;
    QString searchText{};
    QList<ReuseProductRecord> searchResults{};

    const QList<ReuseProductRecord>& shownRecords() const { return searchActive ? searchResults : records; }
    // Sum of what went out less the sum of what came back, over the shown records.
    double totalBalance() const;
    bool operator==(const ReuseProductHistoryState&) const = default;
};

class ReuseProductHistoryCubit : public core::Cubit<ReuseProductHistoryState> {
    Q_OBJECT
public:
    ReuseProductHistoryCubit(ReuseProductRecordRepository& repository, QString businessId, ReuseRights rights,
                             QObject* parent = nullptr);
    ~ReuseProductHistoryCubit() override;

    const ReuseRights& rights() const { return rights_; }
    // Customer names containing the text, ignoring letter case.
    void searchReuseRecords(const QString& text);
    // Refused (nothing deleted, status failure) without the delete right.
    void deleteReuseRecord(const ReuseProductRecord& record);
    void close();

private:
    void applySearch(ReuseProductHistoryState& s) const;

    ReuseProductRecordRepository& repository_;
    ReuseRights rights_;
    database::engine::WatchSubscription watch_;
    bool closed_ = false;
};

// refused: a rule stopped the save before it ran (the message says which).
enum class ReuseProductRecordEntryStatus { initial, loading, success, failure, refused };

struct ReuseProductRecordEntryState {
    ReuseProductRecordEntryStatus status = ReuseProductRecordEntryStatus::initial;
    QString message{};
    parties::Party customer{};
    double saleQuantity = 0;
    double returnQty = 0;
    // A quantity field whose text is empty.
    bool saleQuantityMissing = false;
    bool returnQtyMissing = false;
    qint64 returnDate = 0;
    double previousBalance = 0;

    double currentBalance() const { return reuseBalanceAfter(previousBalance, saleQuantity, returnQty); }
    bool operator==(const ReuseProductRecordEntryState&) const = default;
};

class ReuseProductRecordEntryCubit : public core::Cubit<ReuseProductRecordEntryState> {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;  // milliseconds since the epoch

    // With an entry, that record is edited (its customer, quantities and date preset).
    ReuseProductRecordEntryCubit(parties::PartyRepository& parties, ReuseProductRecordRepository& repository,
                                 QString businessId, QString userId, std::optional<parties::Party> party = std::nullopt,
                                 std::optional<ReuseProductRecord> entry = std::nullopt, Clock now = {},
                                 QObject* parent = nullptr);
    ~ReuseProductRecordEntryCubit() override;

    bool editing() const { return entry_.has_value(); }
    void selectReuseCustomer(const parties::Party& party);
    // The customer picker's page for a typed text: the parties whose name or phone matches, ranked
    // as the picker ranks them, without the general parties (phone "N/A"), again after every
    // change; each search replaces the one before it.
    void searchReuseCustomers(const QString& text, std::function<void(const QList<parties::Party>&)> onData);
    // The text read as a number; an empty or unreadable text counts 0.
    void setSaleQuantity(const QString& text);
    void setReturnQty(const QString& text);
    void setReturnDate(qint64 ms);
    // Does nothing while a save runs.
    void saveReuseRecord();
    void close();

private:
    void loadPreviousBalance(ReuseProductRecordEntryState& s, const parties::Party& party);

    parties::PartyRepository& parties_;
    ReuseProductRecordRepository& repository_;
    QString businessId_;
    QString userId_;
    std::optional<parties::Party> party_;
    std::optional<ReuseProductRecord> entry_;
    Clock now_;
    // Set while the chosen customer's balance could not be read: a save then would write a wrong balance.
    std::optional<QString> balanceFailure_;
    bool presetDone_ = false;
    // The edited record's customer, read by id.
    database::engine::WatchSubscription watch_;
    database::engine::WatchSubscription search_;
    bool closed_ = false;
};

}  // namespace stock
