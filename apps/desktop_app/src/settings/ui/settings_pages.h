#pragma once
// The settings list (one tile per section) and the details of one section (its groups with a
// switch, a drop-down or an opening tile per row).
#include "core/foundation/page_state.h"
#include "settings/state/setting_cubits.h"

#include <memory>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QScrollArea;

#include <functional>

class QVBoxLayout;

namespace settings {

class SettingListPage : public QWidget {
    Q_OBJECT
public:
    // Takes the cubit over; `onOpen` runs for a clicked tile.
    SettingListPage(std::unique_ptr<SettingListCubit> cubit, std::function<void(const SettingItem&)> onOpen,
                    QWidget* parent = nullptr);
    SettingListCubit& cubit() { return *cubit_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    core::PageState<SettingListCubit> cubit_;
    std::function<void(const SettingItem&)> onOpen_;
    QVBoxLayout* body_;
    int columns_ = 0;
};

// What the details screen needs from outside.
struct SettingDetailsActions {
    std::function<void()> back;
    // Opens the named route ("change_pin_code", "invoice_template") on top of this screen.
    std::function<void(const QString& routeName)> openRoute;
    std::function<void()> showPrinterDevicesSheet;
};

// The tap of a route or bottom-sheet row: nothing without "has_route"; the printer sheet for
// "printer_devices"; else the route named by the content key.
void openSettingTarget(const SettingDetailItem& item, const SettingDetailsActions& actions);

class SettingDetailsPage : public QWidget {
    Q_OBJECT
public:
    SettingDetailsPage(std::unique_ptr<SettingDetailsCubit> cubit, AppStateObject& appState, SettingItem section,
                       SettingDetailsActions actions, QWidget* parent = nullptr);
    SettingDetailsCubit& cubit() { return *cubit_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    // What the rows look like apart from their values; the same shape is updated in place.
    QString shapeOf() const;
    std::optional<SettingDetailItem> currentItem(const QString& id) const;
    QWidget* rowControl(const SettingDetailItem& item, QWidget* parent);
    core::PageState<SettingDetailsCubit> cubit_;
    AppStateObject& appState_;
    SettingItem section_;
    SettingDetailsActions actions_;
    QVBoxLayout* body_;
    int columns_ = 0;
    QString shownShape_;
    QPointer<QScrollArea> scroll_;
    struct ShownControl {
        QString id;
        QPointer<QAbstractButton> toggle;
        QPointer<QComboBox> combo;
    };
    std::vector<ShownControl> controls_;
};

// Keeps the kit's language equal to the device setting (now and after every change) for as
// long as the returned subscription lives.
core::Subscription followAppLanguage(AppStateObject& appState);

}  // namespace settings
