#pragma once
// State objects of the settings list and of one section's details, and the change handlers of
// the details rows.
#include "core/foundation/cubit.h"
#include "database/engine/database_client.h"
#include "settings/data/setting_details_repository.h"
#include "settings/state/app_state.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace settings {

enum class SettingListStatus { loading, initial };

struct SettingListState {
    SettingListStatus status = SettingListStatus::loading;
    QString message;
    QList<SettingItem> settings;
    bool operator==(const SettingListState&) const = default;
};

class SettingListCubit : public core::Cubit<SettingListState> {
    Q_OBJECT
public:
    explicit SettingListCubit(SettingDetailsRepository& repository, QObject* parent = nullptr);
    ~SettingListCubit() override;
    void close();

private:
    SettingDetailsRepository& repository_;
    database::engine::WatchSubscription watch_;
    bool closed_ = false;
};

// failure: a business row's write failed; the groups still show the stored values.
enum class SettingDetailsStatus { loading, initial, failure };

struct SettingDetailsState {
    SettingDetailsStatus status = SettingDetailsStatus::loading;
    QString message;
    QList<SettingGroupItem> groups;
    bool operator==(const SettingDetailsState&) const = default;
};

// Takes the cubit's reload, registers it with the application state and answers the current
// device settings.
using LocalSettingsSource = std::function<LocalSettings(const SettingDetailsReload&)>;
// The route's source over the application state.
LocalSettingsSource registerSettingsRefresh(AppStateObject& appState);

// Every row of every group passed through localSettingRowValue.
QList<SettingGroupItem> overlayLocalSettings(const QList<SettingGroupItem>& groups, const LocalSettings& settings);

class SettingDetailsCubit : public core::Cubit<SettingDetailsState> {
    Q_OBJECT
public:
    SettingDetailsCubit(SettingDetailsRepository& repository, LocalSettingsSource localSettingsSource,
                        const SettingItem& section, QObject* parent = nullptr);
    ~SettingDetailsCubit() override;

    const QString& sectionId() const { return sectionId_; }
    // Replaces the subscription by a new one of the section's groups.
    void reloadSettingDetails();
    // Writes a business setting row. A failed write ends in `failure` with the repository's text,
    // the rows keeping the stored values; the next list clears it.
    void updateSetting(const SettingDetailItem& item);
    void close();
    bool isClosed() const { return closed_; }
    const SettingDetailsReload& reloadHandle() const { return reload_; }

private:
    void onGroups(const QList<SettingGroupItem>& groups);

    SettingDetailsRepository& repository_;
    LocalSettingsSource localSettingsSource_;
    QString sectionId_;
    SettingDetailsReload reload_;
    database::engine::WatchSubscription watch_;
    bool closed_ = false;
};

// A switch row changed: the item with value 1 or 0, then dispatched by its "is_local".
void onSettingToggled(SettingDetailsCubit& cubit, AppStateObject& appState, const SettingDetailItem& item, bool on);
// A drop-down row changed: the item with the option's index in its list; no option, or one
// that is not in the list, keeps the value.
void onSettingOptionChosen(SettingDetailsCubit& cubit, AppStateObject& appState, const SettingDetailItem& item,
                           const std::optional<QString>& option);

}  // namespace settings
