#pragma once
// The main frame's state: the signed-in user, the user's current business, the panel's width,
// and the refresh and sign-out that the frame runs.
#include "core/foundation/cubit.h"
#include "core/foundation/subscription.h"
#include "core/startup/session_values.h"
#include "uikit/status_alert.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace core {

enum class NavigationStatus { initial, loading, failure };
enum class NavigationPanelType { navigationBar };

// The user's membership in the current business as the app bar shows it.
struct UserBusinessSummary {
    QString businessId;
    QString businessName;
    QString businessImage;  // attachment name, empty when none
    bool operator==(const UserBusinessSummary&) const = default;
};

struct NavigationState {
    NavigationStatus status = NavigationStatus::initial;
    uikit::StatusAlert alert;
    UserBusinessSummary userBusiness;
    UserAccount user;
    NavigationPanelType panelType = NavigationPanelType::navigationBar;
    bool panelExpanded = false;
    bool operator==(const NavigationState& o) const {
        return status == o.status && sameAlert(alert, o.alert) && userBusiness == o.userBusiness && user == o.user &&
               panelType == o.panelType && panelExpanded == o.panelExpanded;
    }
    // Alerts compare by what they show; their action cannot be compared.
    static bool sameAlert(const uikit::StatusAlert& a, const uikit::StatusAlert& b) {
        return a.type == b.type && a.closeType == b.closeType && a.title == b.title && a.message == b.message &&
               a.detail == b.detail && a.actionLabel == b.actionLabel && a.shown == b.shown;
    }
};

// What the frame's state reads and runs. The application root keeps one that outlives every frame.
class NavigationServices {
public:
    using Completion = std::function<void(std::exception_ptr)>;
    // A sign-out answers a refusal text (such as "Data sync is not completed") or nothing.
    using SignOutDone = std::function<void(std::optional<QString> refusal, std::exception_ptr error)>;

    virtual ~NavigationServices() = default;
    // The signed-in user now and after each change.
    [[nodiscard]] virtual Subscription watchCurrentUser(std::function<void(const UserAccount&)> onUser) = 0;
    // The signed-in user's membership in the business now and after each change.
    [[nodiscard]] virtual Subscription watchUserBusiness(
        const QString& businessId, std::function<void(const UserBusinessSummary&)> onBusiness) = 0;
    // Reconnects the sync for the current business, online required; may throw instead of answering.
    virtual void reconnectSyncForBusiness(Completion done) = 0;
    // May throw instead of answering.
    virtual void signOut(SignOutDone done) = 0;
};

class NavigationCubit : public Cubit<NavigationState> {
    Q_OBJECT
public:
    using Completion = NavigationServices::Completion;
    using SignOutDone = NavigationServices::SignOutDone;

    // Follows the user and the user's membership in `businessId` through the services, which
    // outlive the state object; `onSignedOut` runs after a sign-out went through (it leaves the
    // frame for the sign-in route).
    NavigationCubit(NavigationServices& services, const QString& businessId, std::function<void()> onSignedOut,
                    QObject* parent = nullptr);
    ~NavigationCubit() override;

    void refreshSync();
    void requestSignOut();
    void expandPanel() { emitState(withPanel(true)); }
    void collapsePanel() { emitState(withPanel(false)); }
    // Ends both watches.
    void close();

private:
    NavigationState withPanel(bool expanded) const;
    void fail(std::exception_ptr error);
    // The state with this status and alert (none: no alert).
    void emitStatus(NavigationStatus status, uikit::StatusAlert alert = {});
    NavigationServices& services_;
    std::function<void()> onSignedOut_;
    Subscription userWatch_;
    Subscription businessWatch_;
};

}  // namespace core
