#pragma once
// The state objects of the additional charge list and of its entry dialog.
#include "core/foundation/cubit.h"
#include "uikit/l10n.h"
#include "settings/data/additional_charge_repository.h"
#include "uikit/status_alert.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace settings {

inline constexpr uikit::Tx kAdditionalChargeDeleted{" Delete Successfully", " সফলভাবে মুছে ফেলা হয়েছে"};
inline constexpr uikit::Tx kAdditionalChargeAdded{"Additional charge add successfully", "অতিরিক্ত চার্জ সফলভাবে যোগ হয়েছে"};
inline constexpr uikit::Tx kAdditionalChargeUpdated{"Update successfully", "সফলভাবে আপডেট হয়েছে"};
inline const QString kAdditionalChargeExists = QStringLiteral(" already exists!");

enum class AdditionalChargeListStatus { loading, success, failure };

struct AdditionalChargeListState {
    AdditionalChargeListStatus status = AdditionalChargeListStatus::loading;
    // Kept at the empty info alert; the failure text is in `message`.
    uikit::StatusAlert alert;
    QString message;
    QList<AdditionalCharge> charges;
    QList<AdditionalCharge> searchResults;
    bool isSearching = false;

    // What the table shows: the search results while searching, else every charge.
    const QList<AdditionalCharge>& shownCharges() const { return isSearching ? searchResults : charges; }
    bool operator==(const AdditionalChargeListState& o) const {
        return status == o.status && message == o.message && charges == o.charges && searchResults == o.searchResults &&
               isSearching == o.isSearching;
    }
};

class AdditionalChargeListCubit : public core::Cubit<AdditionalChargeListState> {
    Q_OBJECT
public:
    explicit AdditionalChargeListCubit(AdditionalChargeRepository& repository, QObject* parent = nullptr);
    ~AdditionalChargeListCubit() override;

    // Matches names containing the text, ignoring letter case. The results stay as they are
    // when the list changes, until the text changes.
    void searchAdditionalCharges(const QString& text);
    void deleteCharge(const AdditionalCharge& charge);
    void close();

private:
    AdditionalChargeRepository& repository_;
    database::engine::WatchSubscription watch_;
    bool closed_ = false;
};

enum class AdditionalChargeEntryStatus { initial, loading, success, failure };

struct AdditionalChargeEntryState {
    AdditionalChargeEntryStatus status = AdditionalChargeEntryStatus::initial;
    QString message{};
    AdditionalChargeType chargeType = AdditionalChargeType::amount;
    // The names of the stored charges, the edited one left out.
    QStringList chargeNames{};
    bool operator==(const AdditionalChargeEntryState&) const = default;
};

// What is wrong with a typed charge name: blank, or (untrimmed, ignoring case) one of the names.
enum class AdditionalChargeNameProblem { none, empty, duplicate };
AdditionalChargeNameProblem checkAdditionalChargeName(const QString& text, const QStringList& chargeNames);

class AdditionalChargeEntryCubit : public core::Cubit<AdditionalChargeEntryState> {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;  // milliseconds since the epoch

    // With a charge to edit, the type starts at that charge's type, so a rename keeps it.
    AdditionalChargeEntryCubit(AdditionalChargeRepository& repository, QString businessId, QString userId,
                               std::optional<AdditionalCharge> edited = std::nullopt, Clock now = {},
                               QObject* parent = nullptr);
    ~AdditionalChargeEntryCubit() override;

    const std::optional<AdditionalCharge>& edited() const { return edited_; }

    void setChargeType(AdditionalChargeType type);
    void addCharge(const QString& name);
    void renameCharge(const AdditionalCharge& charge, const QString& name);
    void close();

private:
    // The stored names (the charge of `skipId` left out) matching `name`, or a failure text.
    std::optional<QString> refusal(const QString& name, const QString& skipId, const QString& readFailure);
    // A save under way: loading, with no message.
    void startSave();
    void finish(const std::optional<QString>& failure, const QString& success);

    AdditionalChargeRepository& repository_;
    QString businessId_;
    QString userId_;
    std::optional<AdditionalCharge> edited_;
    Clock now_;
    database::engine::WatchSubscription watch_;
    bool closed_ = false;
};

}  // namespace settings
