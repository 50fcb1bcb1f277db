/*
 * Builds the application-wide state from stored values, then keeps it current from the service
 * streams and from direct calls. After construction each change takes one path: a method fills an
 * AppStateChanges with just the fields it replaces, publish lays it over the current state through
 * AppStateCopyWith, and emitState hands on the result. The user and business handlers also reopen
 * the menu watch, which depends on both ids. Values to be stored go out through the services
 * object, which must outlive this one.
 */
#include "settings/state/app_state.h"

#include "core/tokens/session_token_repository.h"
#include "database/schema/model_fields.h"

namespace settings {

QString appStatusText(AppStatus status) {
    return QStringLiteral("AppStatus.") +
           (status == AppStatus::firstLaunch ? QStringLiteral("firstLaunch") : QStringLiteral("authenticated"));
}

// Written out by hand, so a new field of AppState has to be added here too; two states differing
// only in a field left out would compare equal.
bool AppState::operator==(const AppState& o) const {
    return appInfo.appName == o.appInfo.appName && appInfo.packageName == o.appInfo.packageName &&
           appInfo.version == o.appInfo.version && appInfo.buildNumber == o.appInfo.buildNumber &&
           installationId == o.installationId && currentBusinessId == o.currentBusinessId && status == o.status &&
           user == o.user && firstLaunch == o.firstLaunch && unlocked == o.unlocked && isOnline == o.isOnline &&
           menuGroups == o.menuGroups && localSettings == o.localSettings &&
           businessSettingFlags == o.businessSettingFlags && settingDetailsReload == o.settingDetailsReload &&
           tokenRecord == o.tokenRecord && selectedMenuItem == o.selectedMenuItem &&
           selectedPrinterAddress == o.selectedPrinterAddress && syncState == o.syncState &&
           routeMatches == o.routeMatches;
}

namespace {

// The members a copy replaces from the like-named optionals of AppStateChanges.
constexpr auto kAppStateChanges = std::tuple{
    MODEL_COPIED(AppState, currentBusinessId, status, user, firstLaunch, unlocked, isOnline, menuGroups, localSettings,
                 businessSettingFlags, tokenRecord, selectedMenuItem, selectedPrinterAddress, syncState, routeMatches),
};

}  // namespace

// Works on a copy, so the given state stays as it is. A field is replaced only if it is listed in
// kAppStateChanges or handled below; appInfo and installationId are neither and keep their start
// values.
AppState AppStateCopyWith(const AppState& state, const AppStateChanges& c) {
    AppState s = database::fields::copyWith(state, c, kAppStateChanges);
    // A reload is not an optional: it counts as given when it asks for one.
    if (c.settingDetailsReload) s.settingDetailsReload = c.settingDetailsReload;
    return s;
}

// Leaves homeMenuItem default-constructed, so the caller fills it in before handing the result to
// AppStateObject.
AppStateStart appStateStartFromStorage(const core::StorageClient& storage, const SettingDetailsRepository& repository,
                                       core::PackageInfo appInfo, QString currentBusinessId, accounts::UserAccount user,
                                       bool isOnline) {
    AppStateStart start;
    start.appInfo = std::move(appInfo);
    start.installationId = storage.installationId();
    start.currentBusinessId = std::move(currentBusinessId);
    start.user = std::move(user);
    start.isOnline = isOnline;
    start.firstLaunch = storage.readStoredValue<bool>(core::storage_keys::kFirstLaunch).value_or(true);
    start.localSettings = repository.readLocalSettings();
    start.selectedPrinterAddress =
        storage.readStoredValue<QString>(core::storage_keys::kSelectedPrinterAddress).value_or(QString());
    start.tokenRecord = core::readTokenRecordOrEmpty(storage);
    return start;
}

namespace {

// Fields not set here keep their defaults, such as locked, status firstLaunch and no menu groups,
// until a watch or a call replaces them.
AppState firstState(const AppStateStart& start) {
    AppState s;
    s.appInfo = start.appInfo;
    s.installationId = start.installationId;
    s.currentBusinessId = start.currentBusinessId;
    s.user = start.user;
    s.firstLaunch = start.firstLaunch;
    s.isOnline = start.isOnline;
    s.localSettings = start.localSettings;
    s.tokenRecord = start.tokenRecord;
    s.selectedPrinterAddress = start.selectedPrinterAddress;
    s.selectedMenuItem = start.homeMenuItem;
    return s;
}

}  // namespace

AppStateObject::AppStateObject(AppStateStart start, AppStateServices& services, QObject* parent)
    : core::Cubit<AppState>(firstState(start), parent),
      services_(services) {
    // The reconnect reads the first state; it starts before any stream is listened to.
    reconnectSyncForBusiness();
    userWatch_ = services_.watchCurrentUser([this](const accounts::UserAccount& user) {
        AppStateChanges c;
        c.user = user;
        if (accounts::userAccountIsEmpty(user)) {
            // Signed out: locked again, and the device settings go back to the defaults in the
            // state only (storage is left alone) - all but the language: the sign-in screen
            // that follows stays in the language the person reads.
            c.unlocked = false;
            LocalSettings reset = kDefaultLocalSettings;
            reset.language = state().localSettings.language;
            c.localSettings = reset;
        }
        // Published first because reopenMenuWatch reads the user id back from state(); in the
        // other order it would compare the old id and keep the old user's menu.
        publish(c);
        reopenMenuWatch();
    });
    businessWatch_ = services_.watchCurrentBusinessId([this](const QString& id) {
        publish({.currentBusinessId = id});
        reopenMenuWatch();
    });
    onlineWatch_ = services_.watchOnlineStatus([this](bool online) {
        // The flag is already in the state when the reconnect is requested, which happens for
        // going offline as well as online.
        publish({.isOnline = online});
        reconnectSyncForBusiness();
    });
    // Opens the menu for the start-up ids; if a handler above has already opened it for the same
    // pair, this does nothing.
    reopenMenuWatch();
    settingRowsWatch_ = services_.watchBusinessSettingRows([this](const QList<SettingDetailItem>& rows) {
        // Folded from the defaults each time, so that a key the rows no longer hold (another
        // business, a deleted row) does not keep an old value.
        publish({.businessSettingFlags = foldSettingsDetailsFlags(kDefaultBusinessSettingFlags, rows)});
    });
    syncWatch_ = services_.watchSyncState([this](const core::SyncState& sync) { publish({.syncState = sync}); });
    tokenWatch_ =
        services_.watchTokenRecord([this](const core::TokenRecord& record) { publish({.tokenRecord = record}); });
}

AppStateObject::~AppStateObject() { close(); }

void AppStateObject::publish(const AppStateChanges& changes) {
    if (closed_) return;
    emitState(AppStateCopyWith(state(), changes));
}

// Keeps one menu watch for the current pair of ids. A user update that changes only other details
// leaves the pair equal and returns early; going from business "1" to "2" cancels the old watch
// and opens a new one.
void AppStateObject::reopenMenuWatch() {
    if (closed_) return;
    const MenuViewerIds viewer{state().user.id, state().currentBusinessId};
    if (menuViewer_ && *menuViewer_ == viewer) return;
    // Recorded before the watch opens, so a call for the same pair made during the opening returns
    // above instead of opening a second one.
    menuViewer_ = viewer;
    menuWatch_.cancel();
    menuWatch_ = services_.watchMenuGroups(
        viewer, [this](const QList<core::ReportMenuGroup>& groups) { publish({.menuGroups = groups}); });
}

void AppStateObject::storeSettingDetailsResult(SettingDetailsReload reload) {
    if (!reload) return;
    AppStateChanges c;
    c.settingDetailsReload = std::move(reload);
    publish(c);
}

// The reload is copied out of the state before it runs, so the function stays alive even if
// running it replaces the stored one. Both the pointer and the function inside may be empty.
void AppStateObject::applyLocalSettingChange(const SettingDetailItem& item) {
    if (closed_) return;
    const LocalSettings settings = applyLocalSettingRow(state().localSettings, item);
    // The reload comes first: the details screen reads the settings only when its new query
    // delivers, after the state below is published.
    if (const auto reload = state().settingDetailsReload; reload && *reload) (*reload)();
    publish({.localSettings = settings});
    services_.saveLocalSettings(settings);
}

void AppStateObject::markUnlocked() {
    AppStateChanges c;
    c.unlocked = true;
    // With a user signed in, both fields go out in one publish, so no listener sees the unlocked
    // state with the old status. Without a user the status keeps its value.
    if (!accounts::userAccountIsEmpty(state().user)) c.status = AppStatus::authenticated;
    publish(c);
}

void AppStateObject::completeFirstLaunch() {
    // A throwing write skips the publish, so the state keeps the old flag when storage did not
    // take the new one.
    services_.storageWrite(core::storage_keys::kFirstLaunch, false);
    publish({.firstLaunch = false});
}

void AppStateObject::setSelectedPrinterAddress(const std::optional<QString>& address) {
    // An absent address differs from an empty one: the empty string is stored and published like
    // any other value.
    if (!address) return;
    services_.storageWrite(core::storage_keys::kSelectedPrinterAddress, *address);
    publish({.selectedPrinterAddress = *address});
}

void AppStateObject::selectMenuItem(const core::ReportMenuItem& item) { publish({.selectedMenuItem = item}); }

void AppStateObject::onRouteChanged(const RouteMatches& pair) { publish({.routeMatches = pair}); }

void AppStateObject::reconnectSyncForBusiness(std::optional<QString> businessId, bool requireOnline) {
    if (closed_) return;
    services_.reconnectSyncForBusiness(std::move(businessId), requireOnline);
}

void AppStateObject::close() {
    if (closed_) return;
    // Set before the cancels, so an event arriving while the watches end is already dropped by
    // publish. It also makes a second call return at once, such as the destructor's after an
    // explicit close.
    closed_ = true;
    syncWatch_.cancel();
    userWatch_.cancel();
    businessWatch_.cancel();
    menuWatch_.cancel();
    settingRowsWatch_.cancel();
    tokenWatch_.cancel();
    onlineWatch_.cancel();
}

}  // namespace settings
