#pragma once
// The party entry screen: the party type, the form's fields, the opening balance, the picture and
// the note, and the save button.
#include "core/foundation/page_state.h"
#include "core/foundation/subscription.h"
#include "parties/state/party_entry_cubit.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QGridLayout;
namespace uikit {
class AttachmentPreview;
class EntryNoteButton;
class LabeledTextField;
class PrimaryButton;
class RadioOptionRow;
class ToggleSwitch;
}  // namespace uikit

namespace parties {

// The form of the entry: it reads and changes the state object's fields and hands its values
// to the save.
class PartyEntryForm : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        // The business setting "opening_balance" and its changes.
        std::function<bool()> openingBalanceEnabled;
        std::function<core::Subscription(std::function<void(bool)>)> watchOpeningBalance;
        std::function<QDate()> today;
    };
    PartyEntryForm(PartyEntryCubit& cubit, Setup setup, QWidget* parent = nullptr);

    uikit::LabeledTextField* nameField() const { return name_; }
    uikit::LabeledTextField* mobileField() const { return mobile_; }
    uikit::LabeledTextField* addressField() const { return address_; }
    uikit::LabeledTextField* creditLimitField() const { return creditLimit_; }
    uikit::LabeledTextField* companyField() const { return company_; }
    uikit::LabeledTextField* amountField() const { return amount_; }
    uikit::LabeledTextField* dateField() const { return date_; }
    uikit::ToggleSwitch* openingSwitch() const { return switch_; }
    QWidget* openingHeader() const { return openingHeader_; }
    uikit::RadioOptionRow* customerChoice() const { return customer_; }
    uikit::RadioOptionRow* supplierChoice() const { return supplier_; }
    uikit::RadioOptionRow* dueChoice() const { return due_; }
    uikit::RadioOptionRow* advanceChoice() const { return advance_; }
    uikit::PrimaryButton* saveButton() const { return save_; }

    // Marks the form submitted, validates it and, when it passes, saves the party.
    void submit();
    PartyFormValues values() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    bool validate();
    void placeFields();
    void openDatePicker();

    PartyEntryCubit& cubit_;
    Setup setup_;
    bool openingEnabled_ = false;
    PartyEntryState shown_;
    QGridLayout* grid_;
    uikit::RadioOptionRow* customer_;
    uikit::RadioOptionRow* supplier_;
    uikit::LabeledTextField* name_;
    uikit::LabeledTextField* mobile_;
    uikit::LabeledTextField* address_;
    uikit::LabeledTextField* creditLimit_;
    uikit::LabeledTextField* company_;
    QWidget* openingHeader_;
    QLabel* openingLabel_;
    uikit::ToggleSwitch* switch_;
    QWidget* openingFields_;
    uikit::LabeledTextField* amount_;
    uikit::LabeledTextField* date_;
    QWidget* openingTypes_;
    uikit::RadioOptionRow* due_;
    uikit::RadioOptionRow* advance_;
    uikit::AttachmentPreview* attachment_;
    uikit::EntryNoteButton* note_;
    uikit::PrimaryButton* save_;
    QWidget* progress_;
    core::Subscription flagWatch_;
};

class PartyEntryPage : public QWidget {
    Q_OBJECT
public:
    // `close` leaves the screen after a successful save.
    PartyEntryPage(std::unique_ptr<PartyEntryCubit> cubit, PartyEntryForm::Setup setup, std::function<void()> close,
                   QWidget* parent = nullptr);
    PartyEntryCubit& cubit() { return *cubit_; }
    PartyEntryForm* form() const { return form_; }

private:
    void render();
    core::PageState<PartyEntryCubit> cubit_;
    PartyEntryForm* form_;
    std::function<void()> close_;
    PartyEntryState shown_;
};

}  // namespace parties
