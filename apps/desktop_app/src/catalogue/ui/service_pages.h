#pragma once
// The service screens: the list of all services, the entry page that adds or updates one, and
// the details page of one service.
#include "catalogue/state/service_cubits.h"
#include "catalogue/ui/catalogue_list_page.h"
#include "core/foundation/page_state.h"
#include "core/navigation/menu_permission.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QStackedLayout;
class QToolButton;

namespace uikit {
class LabeledTextField;
class PrimaryButton;
}  // namespace uikit

namespace catalogue {

// The list table's titles and flexes: "SN", "Service Code", "Name", "Service cost",
// "Service charge", "Total Price", "Action"; 1, 3, 4, 3, 3, 3, 3.
std::vector<uikit::Tx> serviceTableHeaders();
std::vector<int> serviceTableFlexes();

struct ServiceListActions {
    std::function<void(const Service&)> openDetails;
    std::function<void(std::optional<Service>)> openEntry;  // none: a new service
};

class ServiceListPage
    : public CatalogueRecordsPage<ServiceListCubit, ServiceListState, ServiceListActions, QList<Service>> {
    Q_OBJECT
public:
    ServiceListPage(std::unique_ptr<ServiceListCubit> cubit, core::MenuPermission permission,
                    ServiceListActions actions, QWidget* parent = nullptr);
    std::vector<uikit::RowActionItem> rowActions(int row) const;
    void confirmDelete(const Service& service);

private:
    void render();
};

class ServiceEntryPage : public QWidget {
    Q_OBJECT
public:
    // `done` runs after a successful save (the page then closes).
    ServiceEntryPage(std::unique_ptr<ServiceEntryCubit> cubit, std::function<void()> done, QWidget* parent = nullptr);
    ServiceEntryCubit& cubit() { return *cubit_; }
    bool isUpdate() const { return cubit_->edited().has_value(); }
    uikit::LabeledTextField* nameField() const { return name_; }
    uikit::LabeledTextField* codeField() const { return code_; }
    uikit::LabeledTextField* costField() const { return cost_; }
    uikit::LabeledTextField* chargeField() const { return charge_; }
    uikit::LabeledTextField* noteField() const { return note_; }
    uikit::PrimaryButton* saveButton() const { return save_; }
    QToolButton* pictureButton() const { return pick_; }
    // Validates the form and saves when every field passes; otherwise validates from then on.
    void submitServiceForm();

private:
    void render();
    core::PageState<ServiceEntryCubit> cubit_;
    std::function<void()> done_;
    ServiceEntryState last_;
    uikit::LabeledTextField* name_;
    uikit::LabeledTextField* code_;
    uikit::LabeledTextField* cost_;
    uikit::LabeledTextField* charge_;
    uikit::LabeledTextField* note_;
    QStackedLayout* picture_;
    QToolButton* pick_;
    QLabel* preview_;
    uikit::PrimaryButton* save_;
};

struct ServiceDetailsActions {
    std::function<void(const Service&)> openEntry;
    std::function<void()> close;
};

class ServiceDetailsPage : public QWidget {
    Q_OBJECT
public:
    ServiceDetailsPage(std::unique_ptr<ServiceDetailsCubit> cubit, core::MenuPermission permission,
                       AttachmentPathOf pathOf, ServiceDetailsActions actions, QWidget* parent = nullptr);
    ServiceDetailsCubit& cubit() { return *cubit_; }
    QWidget* editButton() const { return edit_; }
    QWidget* deleteButton() const { return delete_; }
    void confirmDelete();

private:
    void render();
    core::PageState<ServiceDetailsCubit> cubit_;
    core::MenuPermission permission_;
    AttachmentPathOf pathOf_;
    ServiceDetailsActions actions_;
    QStackedLayout* stack_;
    QWidget* card_;
    QWidget* edit_ = nullptr;
    QWidget* delete_ = nullptr;
};

}  // namespace catalogue
