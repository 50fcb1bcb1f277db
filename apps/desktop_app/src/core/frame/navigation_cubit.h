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

class NavigationCubit : public Cubit<NavigationState> {
    Q_OBJECT
public:
    using Completion = std::function<void(std::exception_ptr)>;
    // A sign-out answers a refusal text (such as "Data sync is not completed") or nothing.
    using SignOutDone = std::function<void(std::optional<QString> refusal, std::exception_ptr error)>;

    struct Sources {
        std::function<Subscription(std::function<void(const UserAccount&)>)> watchCurrentUser;
        std::function<Subscription(std::function<void(const UserBusinessSummary&)>)> watchUserBusiness;
        // Reconnects the sync for the current business, online required.
        std::function<void(Completion)> reconnectSyncForBusiness;
        std::function<void(SignOutDone)> signOut;
        // Replaces the current page with "sign_in".
        std::function<void()> onSignedOut;
    };

    explicit NavigationCubit(Sources sources, QObject* parent = nullptr);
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
    Sources sources_;
    Subscription userWatch_;
    Subscription businessWatch_;
};

}  // namespace core
