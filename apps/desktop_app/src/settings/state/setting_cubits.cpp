/*
 * Turns repository watches into states for the settings list and for one section's details, and
 * sends row changes to whichever side stores them. Each list of groups passes through onGroups,
 * which asks the source for the device settings, lays them over the rows and emits the result.
 * That same request hands out the reload handle, through which the watch can be restarted later. A
 * successful repository write emits no state of its own. Once closed_ is set, the watch callbacks
 * emit nothing.
 */
#include "settings/state/setting_cubits.h"

#include <QPointer>

namespace settings {

SettingListCubit::SettingListCubit(SettingDetailsRepository& repository, QObject* parent)
    : core::Cubit<SettingListState>(SettingListState{}, parent),
      repository_(repository) {
    watch_ = repository_.watchSettings([this](const QList<SettingItem>& items) {
        if (closed_) return;
        // An empty list also ends `loading`, so a state with `initial` and no settings means
        // loaded but empty.
        emitState(SettingListState{SettingListStatus::initial, QString(), items});
    });
}

SettingListCubit::~SettingListCubit() { close(); }

void SettingListCubit::close() {
    closed_ = true;
    watch_.cancel();
}

LocalSettingsSource registerSettingsRefresh(AppStateObject& appState) {
    QPointer<AppStateObject> app(&appState);
    // Runs for each delivered list, so the handle is stored again every time. The QPointer turns
    // null when the application state is destroyed, and the defaults then stand in.
    return [app](const SettingDetailsReload& reload) {
        if (!app) return kDefaultLocalSettings;
        app->storeSettingDetailsResult(reload);
        return app->state().localSettings;
    };
}

QList<SettingGroupItem> overlayLocalSettings(const QList<SettingGroupItem>& groups, const LocalSettings& settings) {
    QList<SettingGroupItem> out = groups;
    // Iterating by reference writes into `out`; QList's copy-on-write keeps the caller's `groups`
    // unchanged.
    for (auto& group : out)
        for (auto& item : group.detailsList) item = localSettingRowValue(item, settings);
    return out;
}

SettingDetailsCubit::SettingDetailsCubit(SettingDetailsRepository& repository, LocalSettingsSource localSettingsSource,
                                         const SettingItem& section, QObject* parent)
    : core::Cubit<SettingDetailsState>(SettingDetailsState{}, parent),
      repository_(repository),
      localSettingsSource_(std::move(localSettingsSource)),
      sectionId_(section.id) {
    // The application state may keep this after the screen has gone; it then does nothing.
    QPointer<SettingDetailsCubit> self(this);
    reload_ = std::make_shared<const std::function<void()>>([self] {
        if (self) self->reloadSettingDetails();
    });
    // Must stay last: onGroups passes reload_ to the source, so the handle has to exist before a
    // list can arrive.
    reloadSettingDetails();
}

SettingDetailsCubit::~SettingDetailsCubit() { close(); }

void SettingDetailsCubit::reloadSettingDetails() {
    if (closed_) return;
    // The old subscription ends first, so two watches never feed onGroups side by side.
    watch_.cancel();
    watch_ = repository_.watchSettingGroupsWithDetails(
        sectionId_, [this](const QList<SettingGroupItem>& groups) { onGroups(groups); });
}

void SettingDetailsCubit::onGroups(const QList<SettingGroupItem>& groups) {
    if (closed_) return;
    // Calling an empty std::function would throw, hence the fallback to the defaults.
    const LocalSettings settings = localSettingsSource_ ? localSettingsSource_(reload_) : kDefaultLocalSettings;
    emitState(SettingDetailsState{SettingDetailsStatus::initial, QString(), overlayLocalSettings(groups, settings)});
}

void SettingDetailsCubit::updateSetting(const SettingDetailItem& item) {
    // An earlier failure is cleared first, so that a second failed write is announced (and the
    // rows drawn again from the stored values) like the first.
    if (state().status == SettingDetailsStatus::failure)
        emitState(SettingDetailsState{SettingDetailsStatus::initial, QString(), state().groups});
    const auto written = repository_.updateSettingDetails(item);
    if (written.ok() || closed_) return;  // the watch brings the stored value
    // Reuses the groups already held, so the rejected value never enters the state.
    emitState(SettingDetailsState{SettingDetailsStatus::failure, written.failureText(), state().groups});
}

void SettingDetailsCubit::close() {
    closed_ = true;
    watch_.cancel();
}

namespace {

void dispatchChange(SettingDetailsCubit& cubit, AppStateObject& appState, const SettingDetailItem& changed) {
    if (changed.isLocal)
        appState.applyLocalSettingChange(changed);
    else
        cubit.updateSetting(changed);
}

}  // namespace

void onSettingToggled(SettingDetailsCubit& cubit, AppStateObject& appState, const SettingDetailItem& item, bool on) {
    dispatchChange(cubit, appState, item.withValue(on ? 1 : 0));
}

void onSettingOptionChosen(SettingDetailsCubit& cubit, AppStateObject& appState, const SettingDetailItem& item,
                           const std::optional<QString>& option) {
    SettingDetailItem changed = item;
    if (option) {
        // With options A, B, C, choosing C gives index 2 and stores 2. An unknown text gives -1,
        // and the unchanged item is still dispatched below.
        const int index = int(settingOptionsOf(item).indexOf(*option));
        if (index >= 0) changed = item.withValue(index);
    }
    dispatchChange(cubit, appState, changed);
}

}  // namespace settings
