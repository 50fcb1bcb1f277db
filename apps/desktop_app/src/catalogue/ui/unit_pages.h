#pragma once
// The unit screens: the unit list, the unit entry dialog and its launcher, the unit details page
// (the conversions of one unit), the conversion entry dialog and the unit picker sheet.
#include "catalogue/state/unit_cubits.h"
#include "catalogue/ui/catalogue_list_page.h"
#include "core/foundation/page_state.h"
#include "core/navigation/menu_permission.h"
#include "uikit/dialogs.h"

#include <QFrame>
#include <QPointer>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QStackedLayout;
class QVBoxLayout;

namespace uikit {
class LabeledTextField;
class PrimaryButton;
}  // namespace uikit

namespace catalogue {

// Who writes a new or changed row, and whether they may.
struct UnitAuthor {
    QString userId;
    QString businessId;
    bool canWrite = false;
};

// ---------------------------------------------------------------- unit entry

// What the unit dialog's two fields start with: empty for a new unit, else the unit's name and
// short name as they are (an empty short name stays empty).
struct UnitDialogPrefill {
    QString name;
    QString shortName;
    bool operator==(const UnitDialogPrefill&) const = default;
};
UnitDialogPrefill unitDialogPrefill(const std::optional<Unit>& edited);

class UnitEntryDialog : public QFrame {
    Q_OBJECT
public:
    UnitEntryDialog(std::unique_ptr<UnitEntryCubit> cubit, std::optional<Unit> edited, QWidget* parent = nullptr);
    UnitEntryCubit& cubit() { return *cubit_; }
    bool isEditMode() const { return edited_.has_value(); }
    uikit::LabeledTextField* nameField() const { return name_; }
    uikit::LabeledTextField* shortNameField() const { return shortName_; }
    uikit::PrimaryButton* saveButton() const { return save_; }
    // Validates both fields (from then on after every edit) and, when valid, adds or edits.
    void submit();

signals:
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    core::PageState<UnitEntryCubit> cubit_;
    std::optional<Unit> edited_;
    bool validateAlways_ = false;
    uikit::LabeledTextField* name_;
    uikit::LabeledTextField* shortName_;
    uikit::PrimaryButton* save_;
};

// Opens the unit entry dialog over the context's window with a new UnitEntryCubit; it closes when
// the status turns success (or on a tap outside), and every new message shows as a toast.
uikit::ModalOverlay* showUnitEntryDialog(UnitRepository& repository, const UnitAuthor& author,
                                         std::optional<Unit> edited, QWidget* context);

// ---------------------------------------------------------------- picker

class UnitPickerSheet : public QFrame {
    Q_OBJECT
public:
    using OnSelected = std::function<void(const Unit&)>;
    UnitPickerSheet(QString title, QList<Unit> units, std::optional<Unit> baseUnit, OnSelected onSelected,
                    std::function<void()> onAdd, QWidget* parent = nullptr);
    const QList<Unit>& shownUnits() const { return shown_; }
    // The rows' texts, in order.
    QStringList shownLabels() const;
    QLineEdit* searchField() const { return search_; }
    void select(int row);
    // The list read again while the sheet is open: the typed search is kept.
    void setUnits(QList<Unit> units);

signals:
    void selected();
    void addRequested();

private:
    void showList();
    QList<Unit> units_;
    std::optional<Unit> base_;
    OnSelected onSelected_;
    std::function<void()> onAdd_;
    QList<Unit> shown_;
    QLineEdit* search_;
    QVBoxLayout* list_;
};

// Shows the sheet over the context's window; a chosen unit reaches the caller only through
// `onSelected`, which runs before the sheet closes. "Add" closes the sheet and runs `onAdd`.
uikit::ModalOverlay* showUnitPickerSheet(QWidget* context, const QString& title, QList<Unit> units,
                                         std::optional<Unit> baseUnit, UnitPickerSheet::OnSelected onSelected,
                                         std::function<void()> onAdd);

// ---------------------------------------------------------------- conversion entry

class UnitConversionEntryDialog : public QFrame {
    Q_OBJECT
public:
    // `openPicker` shows the unit picker over the dialog.
    using OpenPicker = std::function<void(QWidget* over, const QList<Unit>& units, UnitPickerSheet::OnSelected)>;
    UnitConversionEntryDialog(std::unique_ptr<UnitConversionEntryCubit> cubit, OpenPicker openPicker,
                              QWidget* parent = nullptr);
    UnitConversionEntryCubit& cubit() { return *cubit_; }
    uikit::LabeledTextField* primaryField() const { return primary_; }
    uikit::LabeledTextField* secondaryField() const { return secondary_; }
    uikit::LabeledTextField* rateField() const { return rate_; }
    QLabel* summary() const { return summary_; }
    uikit::PrimaryButton* saveButton() const { return save_; }
    void openSecondaryPicker();
    void submit();

signals:
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();
    core::PageState<UnitConversionEntryCubit> cubit_;
    OpenPicker openPicker_;
    QStackedLayout* stack_;
    uikit::LabeledTextField* primary_;
    uikit::LabeledTextField* secondary_;
    QPointer<UnitPickerSheet> picker_;  // open while the secondary unit is being chosen
    uikit::LabeledTextField* rate_;
    QLabel* summary_;
    uikit::PrimaryButton* save_;
};

struct UnitConversionServices {
    std::function<UnitConversionRepository&()> conversions;
    std::function<UnitRepository&()> units;
};

// Opens the conversion entry dialog with a new cubit; closes on success, toasts new messages. The
// picker's "Add" opens the unit entry dialog.
uikit::ModalOverlay* showUnitConversionEntryDialog(const UnitConversionServices& services, const UnitAuthor& author,
                                                   const Unit& primaryUnit, std::optional<UnitConversion> conversion,
                                                   QWidget* context);

// ---------------------------------------------------------------- pages

struct UnitListActions {
    std::function<void(std::optional<Unit> edited, QWidget* over)> openEntry;
    std::function<void(const Unit&)> openDetails;
};

class UnitListPage : public CatalogueRecordsPage<UnitListCubit, UnitListState, UnitListActions, QList<Unit>> {
    Q_OBJECT
public:
    UnitListPage(std::unique_ptr<UnitListCubit> cubit, core::MenuPermission permission, UnitListActions actions,
                 QWidget* parent = nullptr);
    std::vector<uikit::RowActionItem> rowActions(int row) const;
    void addUnit();
    void confirmDelete(const Unit& unit);

private:
    void render();
};

struct UnitDetailsActions {
    std::function<void(std::optional<UnitConversion> edited, QWidget* over)> openEntry;
    std::function<void()> back;
};

class UnitDetailsPage
    : public CatalogueRecordsPage<UnitDetailsCubit, UnitDetailsState, UnitDetailsActions, QList<UnitConversion>> {
    Q_OBJECT
public:
    UnitDetailsPage(std::unique_ptr<UnitDetailsCubit> cubit, core::MenuPermission permission,
                    UnitDetailsActions actions, QWidget* parent = nullptr);
    std::vector<uikit::RowActionItem> rowActions(int row) const;
    void addConversion();
    void confirmDelete(const UnitConversion& conversion);

private:
    void render();
};

// The page of the "add_unit" route: the unit entry form on its own; `done` runs after a save.
class AddUnitPage : public QWidget {
    Q_OBJECT
public:
    AddUnitPage(std::unique_ptr<UnitEntryCubit> cubit, std::function<void()> done, QWidget* parent = nullptr);
    UnitEntryDialog* form() const { return form_; }

private:
    UnitEntryDialog* form_;
};

}  // namespace catalogue
