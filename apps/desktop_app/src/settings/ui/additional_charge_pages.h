#pragma once
// The additional charge list page and the entry dialog that adds or edits a charge (the voucher
// screens' charge pickers open the same dialog).
#include "core/foundation/page_state.h"
#include "core/navigation/menu_permission.h"
#include "settings/state/additional_charge_cubits.h"
#include "uikit/dialogs.h"

#include <memory>
#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QStackedLayout;

namespace uikit {
class EmptyRecordsView;
class FlexTable;
class LabeledTextField;
class PageHeaderBar;
class PrimaryButton;
class RadioOptionRow;
struct RowActionItem;
}  // namespace uikit

namespace settings {

// The name field's message for a problem in the current language; nothing for none.
std::optional<QString> additionalChargeNameMessage(AdditionalChargeNameProblem problem);

class AdditionalChargeEntryDialog : public QFrame {
    Q_OBJECT
public:
    // Takes the cubit over; its edited charge (if any) pre-fills the name and the type.
    explicit AdditionalChargeEntryDialog(std::unique_ptr<AdditionalChargeEntryCubit> cubit, QWidget* parent = nullptr);
    AdditionalChargeEntryCubit& cubit() { return *cubit_; }
    uikit::LabeledTextField* nameField() const { return name_; }
    uikit::PrimaryButton* saveButton() const { return save_; }
    uikit::RadioOptionRow* amountOption() const { return amount_; }
    uikit::RadioOptionRow* percentageOption() const { return percentage_; }
    // Validates the name and, when it passes, adds or renames the charge.
    void submit();

signals:
    void saved();
    void closeRequested();

protected:
    // Escape closes the dialog as its close icon does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();
    // The name's message shows once the user typed or tried to save, not on opening.
    void validateWhenTouched();
    bool touched_ = false;
    core::PageState<AdditionalChargeEntryCubit> cubit_;
    uikit::LabeledTextField* name_;
    uikit::RadioOptionRow* amount_;
    uikit::RadioOptionRow* percentage_;
    uikit::PrimaryButton* save_;
    AdditionalChargeEntryState shown_;
};

// Opens the entry dialog over the context's window, with its own state object; it closes on a
// successful save or on its close icon. Outcome messages are shown as toasts on the context.
uikit::ModalOverlay* showAdditionalChargeEntryDialog(AdditionalChargeRepository& repository, const QString& businessId,
                                                     const QString& userId, std::optional<AdditionalCharge> charge,
                                                     QWidget* context);

class AdditionalChargeListPage : public QWidget {
    Q_OBJECT
public:
    // Opens the entry dialog for a charge (none: a new one) over the page.
    using OpenEntry = std::function<void(std::optional<AdditionalCharge>, QWidget* over)>;
    // Takes the cubit over.
    AdditionalChargeListPage(std::unique_ptr<AdditionalChargeListCubit> cubit, core::MenuPermission permission,
                             OpenEntry openEntry, QWidget* parent = nullptr);
    AdditionalChargeListCubit& cubit() { return *cubit_; }
    uikit::PageHeaderBar* header() const { return header_; }
    uikit::FlexTable* table() const { return table_; }
    // The row's actions as its action column draws them; none for a global charge's row.
    std::vector<uikit::RowActionItem> rowActions(int row) const;

    void editCharge(const AdditionalCharge& charge);
    void confirmDelete(const AdditionalCharge& charge);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void fillTable();
    core::PageState<AdditionalChargeListCubit> cubit_;
    core::MenuPermission permission_;
    OpenEntry openEntry_;
    QStackedLayout* stack_;
    uikit::PageHeaderBar* header_;
    QStackedLayout* body_;
    uikit::FlexTable* table_;
    QPointer<uikit::EmptyRecordsView> empty_;
    QWidget* emptyHolder_;
    std::optional<QList<AdditionalCharge>> filled_;
    AdditionalChargeListState last_;
};

}  // namespace settings
