#pragma once
// The one application-wide state: who is signed in, the current business, the session token,
// the online flag and sync progress, the menu, the device settings, the business setting flags,
// the chosen receipt printer and the route pair. Built once when start-up has its services and
// kept until exit; the services it listens to are handed in, so that it runs without them in tests.
#include "accounts/data/user_account.h"
#include "core/foundation/app_config.h"
#include "core/foundation/cubit.h"
#include "core/foundation/subscription.h"
#include "core/sync/sync_state.h"
#include "core/tokens/token_record.h"
#include "core/navigation/menu_models.h"
#include "settings/data/printer_selection_store.h"
#include "settings/data/business_setting_flags.h"
#include "settings/data/local_settings.h"
#include "settings/data/setting_details_repository.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace settings {

enum class AppStatus { firstLaunch, authenticated };
// "AppStatus." + the value name.
QString appStatusText(AppStatus status);

// The open setting details screen's re-read; compared by identity, so handing in the same one
// again changes nothing.
using SettingDetailsReload = std::shared_ptr<const std::function<void()>>;

// The location now shown and the one before; none before the first change.
struct RouteMatches {
    std::optional<QUrl> current;
    std::optional<QUrl> previous;
    bool operator==(const RouteMatches&) const = default;
};

struct AppState {
    core::PackageInfo appInfo;
    QString installationId;
    QString currentBusinessId;
    AppStatus status = AppStatus::firstLaunch;
    accounts::UserAccount user;
    bool firstLaunch = true;
    bool unlocked = false;
    bool isOnline = false;
    QList<core::ReportMenuGroup> menuGroups;
    LocalSettings localSettings;
    BusinessSettingFlags businessSettingFlags;
    SettingDetailsReload settingDetailsReload;
    core::TokenRecord tokenRecord;
    core::ReportMenuItem selectedMenuItem;
    QString selectedPrinterAddress;
    core::SyncState syncState;
    RouteMatches routeMatches;

    bool operator==(const AppState& o) const;
};

// The fields a copy may replace; an absent one keeps its value (so nothing is set back to none).
struct AppStateChanges {
    std::optional<QString> currentBusinessId{};
    std::optional<AppStatus> status{};
    std::optional<accounts::UserAccount> user{};
    std::optional<bool> firstLaunch{};
    std::optional<bool> unlocked{};
    std::optional<bool> isOnline{};
    std::optional<QList<core::ReportMenuGroup>> menuGroups{};
    std::optional<LocalSettings> localSettings{};
    std::optional<BusinessSettingFlags> businessSettingFlags{};
    SettingDetailsReload settingDetailsReload{};  // null: keep
    std::optional<core::TokenRecord> tokenRecord{};
    std::optional<core::ReportMenuItem> selectedMenuItem{};
    std::optional<QString> selectedPrinterAddress{};
    std::optional<core::SyncState> syncState{};
    std::optional<RouteMatches> routeMatches{};
};
AppState AppStateCopyWith(const AppState& state, const AppStateChanges& changes);

// What the state reads at construction.
struct AppStateStart {
    core::PackageInfo appInfo;
    QString installationId;
    QString currentBusinessId;   // the first value of the current-business stream
    accounts::UserAccount user;  // the user found at start-up
    bool isOnline = false;       // the start-up internet check
    // Stored "firstLaunch" (true when absent), the device settings, stored
    // "selectedPrinterAddress" (empty when absent) and the stored token record.
    bool firstLaunch = true;
    LocalSettings localSettings;
    QString selectedPrinterAddress;
    core::TokenRecord tokenRecord;
    // The menu selected first: the home screen's (core::dashboardMenuItem).
    core::ReportMenuItem homeMenuItem;
};

// Whose menu the panel shows.
struct MenuViewerIds {
    QString userId;
    QString businessId;
    bool operator==(const MenuViewerIds&) const = default;
};

// The streams the state listens to and the stores it writes, kept by the application root for as
// long as the state. Each does nothing unless a subclass gives it: a stream not given is not
// opened, so a test gives only the ones it drives.
class AppStateServices {
public:
    template <typename T>
    using Listener = std::function<void(const T&)>;

    virtual ~AppStateServices() = default;
    virtual core::Subscription watchCurrentUser(Listener<accounts::UserAccount>) { return {}; }
    virtual core::Subscription watchCurrentBusinessId(Listener<QString>) { return {}; }
    virtual core::Subscription watchOnlineStatus(Listener<bool>) { return {}; }
    // Re-opened whenever the signed-in user or the current business changes.
    virtual core::Subscription watchMenuGroups(const MenuViewerIds&, Listener<QList<core::ReportMenuGroup>>) {
        return {};
    }
    virtual core::Subscription watchBusinessSettingRows(Listener<QList<SettingDetailItem>>) { return {}; }
    virtual core::Subscription watchSyncState(Listener<core::SyncState>) { return {}; }
    virtual core::Subscription watchTokenRecord(Listener<core::TokenRecord>) { return {}; }

    // Started without waiting: (business id or none, online required).
    virtual void reconnectSyncForBusiness(std::optional<QString>, bool) {}
    // Protected storage: writes a key (throws on failure).
    virtual void storageWrite(const QString& /*key*/, const QJsonValue& /*value*/) {}
    // Started without waiting; a failure is the saver's to log.
    virtual void saveLocalSettings(const LocalSettings&) {}
};

// The start values: "firstLaunch" (true when absent or not a boolean), the device settings,
// "selectedPrinterAddress" (empty when absent) and the stored token record (empty when none).
AppStateStart appStateStartFromStorage(const core::StorageClient& storage, const SettingDetailsRepository& repository,
                                       core::PackageInfo appInfo, QString currentBusinessId, accounts::UserAccount user,
                                       bool isOnline);

class AppStateObject : public core::Cubit<AppState>, public settings::PrinterSelectionStore {
    Q_OBJECT
public:
    AppStateObject(AppStateStart start, AppStateServices& services, QObject* parent = nullptr);
    ~AppStateObject() override;

    // Keeps the open setting details screen's reload.
    void storeSettingDetailsResult(SettingDetailsReload reload);
    // A changed local setting row (its value already the new one): new settings, the open
    // details screen re-reads, the state is published, then the settings are stored (not awaited).
    void applyLocalSettingChange(const SettingDetailItem& item);
    void markUnlocked();
    // Stores "firstLaunch" = false, then publishes it. A failed write is thrown to the caller.
    void completeFirstLaunch();
    // Stores the address under "selectedPrinterAddress", then publishes it; none keeps the old one
    // and writes nothing.
    void setSelectedPrinterAddress(const std::optional<QString>& address) override;
    QString selectedPrinterAddress() const override { return state().selectedPrinterAddress; }
    void selectMenuItem(const core::ReportMenuItem& item);
    void onRouteChanged(const RouteMatches& pair);
    void reconnectSyncForBusiness(std::optional<QString> businessId = std::nullopt, bool requireOnline = false);

    // Ends every subscription (sync state, user, business, menu, setting rows, token, online);
    // nothing is published afterwards.
    void close();
    bool isClosed() const { return closed_; }

private:
    void publish(const AppStateChanges& changes);
    void reopenMenuWatch();

    AppStateServices& services_;
    bool closed_ = false;
    core::Subscription userWatch_;
    core::Subscription businessWatch_;
    core::Subscription onlineWatch_;
    core::Subscription menuWatch_;
    core::Subscription settingRowsWatch_;
    core::Subscription syncWatch_;
    core::Subscription tokenWatch_;
    std::optional<MenuViewerIds> menuViewer_;
};

}  // namespace settings
