#pragma once
// State objects of the business selection page and of the create-business form.
#include "accounts/data/account_sync.h"
#include "accounts/data/auth_service.h"
#include "accounts/data/business_repository.h"
#include "core/foundation/cubit.h"
#include "uikit/status_alert.h"

#include <QTimer>

#include <chrono>
#include <functional>

namespace accounts {

inline const QString kBusinessNotArrived =
    QStringLiteral("The business data has not arrived yet. Please check the connection and press Next again.");
inline const QString kBusinessTypeRequired = QStringLiteral("Business type is required!");

enum class BusinessSelectionStatus { initial, loading, failure };

struct BusinessSelectionState {
    BusinessSelectionStatus status = BusinessSelectionStatus::loading;
    uikit::StatusAlert alert;
    UserBusinessItem selected;
    QList<UserBusinessItem> businesses;
    bool wantsOwnBusiness = true;
    // A local sign-out was stopped because changes still wait for upload; the page asks the
    // user to confirm losing them.
    bool unsentChangesWarning = false;
    // The sync engine, connected for `selected`, has applied that business's download: the page
    // moves on even when the current business id was that business already.
    bool downloaded = false;
    bool operator==(const BusinessSelectionState& o) const {
        return status == o.status && alert.sameAs(o.alert) && selected == o.selected && businesses == o.businesses &&
               wantsOwnBusiness == o.wantsOwnBusiness && unsentChangesWarning == o.unsentChangesWarning &&
               downloaded == o.downloaded;
    }
};

class BusinessSelectionCubit : public core::Cubit<BusinessSelectionState> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultArrivalWait{60000};

    // Loads the businesses at once.
    BusinessSelectionCubit(AuthService& auth, BusinessRepository& businesses, AccountSync& sync, QString userId,
                           QObject* parent = nullptr);
    void loadBusinesses();
    void selectBusiness(const UserBusinessItem& business);
    void setWantsOwnBusiness(bool value);
    // Signs out on this device only. With changes waiting for upload nothing is cleared unless
    // discardUnsent is set; the state then carries unsentChangesWarning.
    void signOutFromSelection(std::function<void()> onSignedOut, bool discardUnsent = false);
    void dismissUnsentChangesWarning();
    // Connects the sync engine for the selected business and waits (with a time-out) for the
    // application to report that business as current.
    void connectSelectedBusiness();
    // The application state's current business changed: the wait is over.
    void businessArrived();
    void setArrivalWait(std::chrono::milliseconds wait) { arrivalWait_ = wait; }
    void arrivalTimedOut();

private:
    void fail(std::exception_ptr error);
    AuthService& auth_;
    BusinessRepository& repository_;
    AccountSync& sync_;
    QString userId_;
    QTimer arrival_;
    quint64 connectAttempt_ = 0;
    std::chrono::milliseconds arrivalWait_ = kDefaultArrivalWait;
};

enum class BusinessEntryStatus { loading, success, failure };

struct BusinessEntryState {
    BusinessEntryStatus status = BusinessEntryStatus::loading;
    BusinessType businessType;
    QList<BusinessType> businessTypes;
    QString name;
    QString address;
    QString message;
    bool showErrors = false;
    bool operator==(const BusinessEntryState&) const = default;
};

class BusinessEntryCubit : public core::Cubit<BusinessEntryState> {
    Q_OBJECT
public:
    // Loads the business types at once.
    BusinessEntryCubit(BusinessRepository& businesses, BusinessTypeRepository& types, QString userId,
                       QObject* parent = nullptr);
    void loadBusinessTypes();
    void setBusinessType(const BusinessType& type);
    void updateBusinessDraft(std::optional<QString> name, std::optional<QString> address);
    // A business needs a type, a name and an address; without them only the errors show.
    void submitBusiness(const QString& failedText, std::function<void()> onDone, std::function<bool()> validate,
                        const QString& successText);
    // The stored session ran out: the server sign-out; when that cannot run at all (no refresh
    // record yet, no connection), the local one, which keeps unsent changes (it refuses with
    // "Data sync is not completed"). A refusal becomes the failure message.
    void signOutAfterTimeOut(AuthService& auth, std::function<void()> onSignedOut);

private:
    BusinessRepository& repository_;
    BusinessTypeRepository& types_;
    QString userId_;
};

}  // namespace accounts
